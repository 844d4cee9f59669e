// Opening a file the program reads (POSIX).
#include "zdm/input_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zdm {

// Reads a regular file through one descriptor under a size limit and remembers the first thing
// that went wrong. open() resets the state and checks what was opened, read() hands out bytes
// while counting them against the same limit, and readAll() repeats read() until it gives 0.
// Failures go through fail(), which closes the descriptor, so later reads give 0 and reason() can
// still explain the first problem.
InputFile::~InputFile() {
    close();
}

void InputFile::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

// Only the first problem since open() is kept. The result is false so that a caller can return it
// directly, and the error number comes as an argument because close() may change errno.
bool InputFile::fail(InputProblem problem, int error_number) {
    if (problem_ == InputProblem::None) {
        problem_ = problem;
        error_number_ = error_number;
    }
    close();
    return false;
}

bool InputFile::open(const std::string& path, std::uint64_t max_size) {
    close();
    problem_ = InputProblem::None;
    error_number_ = 0;
    consumed_ = 0;
    max_size_ = max_size;
    // Not blocking: opening a pipe that has no writer would wait for one.
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    struct stat st {};
    if (fd_ < 0) {
        // A socket cannot be opened at all (ENXIO); it is named for what it is.
        const int code = errno;
        if (::stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode))
            return fail(InputProblem::NotRegular, 0);
        return fail(InputProblem::Open, code);
    }
    // The checks ask the descriptor, not the path, so they hold for the file really opened even if
    // the name is given to another one meanwhile.
    if (::fstat(fd_, &st) != 0) return fail(InputProblem::Open, errno);
    if (S_ISDIR(st.st_mode)) return fail(InputProblem::Folder, EISDIR);
    if (!S_ISREG(st.st_mode)) return fail(InputProblem::NotRegular, 0);
    size_ = static_cast<std::uint64_t>(st.st_size);
    if (size_ > max_size_) return fail(InputProblem::TooLarge, EFBIG);
    return true;
}

std::size_t InputFile::read(char* into, std::size_t count) {
    if (fd_ < 0 || count == 0) return 0;
    ssize_t got;
    while ((got = ::read(fd_, into, count)) < 0 && errno == EINTR) {
    }
    if (got < 0) {
        fail(InputProblem::Read, errno);
        return 0;
    }
    consumed_ += static_cast<std::uint64_t>(got);
    // The size seen by open() can be outdated when the file grows, so the bytes are counted too.
    // With a limit of 10, a read of 8 passes and a further 4 makes 12 and fails.
    if (consumed_ > max_size_) {
        fail(InputProblem::TooLarge, EFBIG);
        return 0;
    }
    return static_cast<std::size_t>(got);
}

bool InputFile::readAll(std::string& bytes) {
    if (fd_ < 0) return false;
    if (size_ <= max_size_) bytes.reserve(bytes.size() + static_cast<std::size_t>(size_));
    char buffer[65536];
    while (const std::size_t got = read(buffer, sizeof buffer))
        bytes.append(buffer, got);
    // read() gives 0 both at the end and on a failure; only problem_ tells them apart. After a
    // failure the bytes read so far stay appended.
    return problem_ == InputProblem::None;
}

std::string InputFile::reason() const {
    switch (problem_) {
    case InputProblem::None:
        return {};
    case InputProblem::NotRegular:
        return "it is not a regular file (a device, a pipe or a socket)";
    case InputProblem::TooLarge:
        return "the file is too large";
    case InputProblem::Folder:
    case InputProblem::Open:
    case InputProblem::Read:
        break;
    }
    return std::strerror(error_number_);
}

bool readInputFile(const std::string& path, std::uint64_t max_size, std::string& bytes,
                   std::string* error) {
    InputFile file;
    bytes.clear();
    if (file.open(path, max_size) && file.readAll(bytes)) return true;
    if (error) *error = file.reason();
    return false;
}

} // namespace zdm
