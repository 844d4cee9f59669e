// Saving and loading model files on disk.
#include "zdm/zer_file.h"

#include "zdm/output_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zdm {

namespace {

// No model this program can hold comes near this; a larger file is not a model.
constexpr std::size_t MAX_FILE_SIZE = 128u << 20;

// Builds the text of the message box: "Cannot open ZER file", a blank line, then "- No such file
// or directory." for a missing file.
bool fail(std::string* message, const char* what, const std::string& reason) {
    if (message) *message = std::string(what) + "\n\n- " + reason + ".";
    return false;
}

bool readFailure(std::string* error, int code) {
    if (error) *error = std::strerror(code);
    return false;
}

// The whole file, at most `max_size` bytes; false with the reason in `error` when it cannot
// be read or is larger.
bool readWholeFile(const std::string& path, std::size_t max_size, std::string& bytes,
                   std::string* error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return readFailure(error, errno);
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return readFailure(error, EISDIR);
    }
    bytes.clear();
    // The size is used only to reserve memory; a larger file is turned away in the loop below.
    if (S_ISREG(st.st_mode) && static_cast<std::size_t>(st.st_size) <= max_size)
        bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            const int code = errno;
            ::close(fd);
            return readFailure(error, code);
        }
        if (got == 0) break;
        // Counts the bytes really read, so the limit also holds for input that reports no size.
        if (bytes.size() + static_cast<std::size_t>(got) > max_size) {
            ::close(fd);
            if (error) *error = "the file is too large";
            return false;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return true;
}

} // namespace

std::string backupPath(const std::string& path) {
    // "plan.zer" gives "plan.bak". ".zer" has only four characters and "plan.json" has no dot in
    // fourth place from the end; both give an empty path, and replaceFile then keeps no backup.
    if (path.size() > 4 && path[path.size() - 4] == '.')
        return path.substr(0, path.size() - 3) + "bak";
    return {};
}

bool saveModel(Model& model, const std::string& path, std::string* message) {
    // Comes before modelFileBytes so that the file carries the new date. The model keeps that date
    // even when the write fails.
    model.touchModified();
    std::string error;
    if (!replaceFile(path, modelFileBytes(model), backupPath(path), &error))
        return fail(message, "Cannot save ZER file", error);
    if (message) message->clear();
    return true;
}

bool loadModel(Model& model, const std::string& path, LoadMode mode, std::string* message) {
    std::string bytes, error;
    // The file is read completely before the model is passed on, so a read failure cannot leave it
    // half loaded.
    if (!readWholeFile(path, MAX_FILE_SIZE, bytes, &error))
        return fail(message, "Cannot open ZER file", error);
    return readModelBytes(model, bytes, mode, message);
}

} // namespace zdm
