// Writing a file so that a failure never loses its previous contents (POSIX).
#include "zdm/output_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zdm {

namespace {

constexpr std::size_t BUFFER_SIZE = 1 << 16;
// The target's name in the temporary file's name is cut so that a long name still leaves
// room for the rest.
constexpr std::size_t NAME_IN_TEMPORARY = 200;
constexpr int MAX_LINK_HOPS = 40;

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (written == 0) {
            errno = ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

mode_t newFileMode(unsigned requested) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(requested) & 07777 & ~mask;
}

// The name a chain of symbolic links ends at (the path itself when it is no link). Used for
// links that name no file yet, where the system cannot resolve the path.
std::string linkTarget(std::string path) {
    for (int hop = 0; hop < MAX_LINK_HOPS; ++hop) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
        std::string target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length <= 0) break;
        target.resize(static_cast<std::size_t>(length));
        path = target.front() == '/' ? target : folderOf(path) + "/" + target;
    }
    return path;
}

} // namespace

OutputFile::OutputFile(std::string path, OutputFileOptions options)
    : path_(std::move(path)), options_(std::move(options)) {}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : path_(std::move(other.path_)), options_(std::move(other.options_)),
      final_(std::move(other.final_)), temporary_(std::move(other.temporary_)),
      existed_(other.existed_), direct_(other.direct_), fd_(other.fd_), closed_(other.closed_),
      committed_(other.committed_), buffer_(std::move(other.buffer_)), step_(other.step_),
      error_number_(other.error_number_) {
    other.fd_ = -1;
    other.temporary_.clear();
}

OutputFile::~OutputFile() {
    discard();
}

bool OutputFile::fail(FileStep step, int error_number) {
    if (step_ == FileStep::None) {
        step_ = step;
        error_number_ = error_number;
    }
    return false;
}

std::string OutputFile::reason() const {
    return error_number_ ? std::string(std::strerror(error_number_)) : std::string();
}

bool OutputFile::open() {
    if (failed() || fd_ >= 0 || closed_) return false;
    if (path_.empty()) return fail(FileStep::Open, ENOENT);
    mode_t mode = 0;
    struct stat st {};
    if (::stat(path_.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return fail(FileStep::Open, EISDIR);
        final_ = path_;
        if (!S_ISREG(st.st_mode)) return openDirect(); // a device or a pipe
        // A file the user may not write is not replaced either. Opening it for writing
        // without truncating changes nothing.
        const int probe = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (probe < 0) return fail(FileStep::Open, errno);
        ::close(probe);
        existed_ = true;
        mode = st.st_mode & 07777;
        if (char* resolved = ::realpath(path_.c_str(), nullptr)) {
            final_ = resolved;
            std::free(resolved);
        }
    } else if (errno == ENOENT || errno == ENOTDIR) {
        final_ = linkTarget(path_); // a link that names no file yet: create that file
        mode = newFileMode(options_.new_file_mode);
    } else {
        return fail(FileStep::Create, errno);
    }

    const std::string folder = folderOf(final_);
    temporary_ = folder + "/." + nameOf(final_).substr(0, NAME_IN_TEMPORARY) + ".XXXXXX.tmp";
    fd_ = ::mkostemps(temporary_.data(), 4, O_CLOEXEC);
    if (fd_ < 0) {
        const int code = errno;
        temporary_.clear();
        if (existed_ && options_.direct_when_folder_refuses && (code == EACCES || code == EPERM))
            return openDirect();
        return fail(FileStep::Create, code);
    }
    if (::fchmod(fd_, mode) != 0) {
        fail(FileStep::Create, errno);
        discard();
        return false;
    }
    buffer_.reserve(BUFFER_SIZE);
    return true;
}

bool OutputFile::openDirect() {
    direct_ = true;
    fd_ = ::open(path_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0) return fail(FileStep::Create, errno);
    buffer_.reserve(BUFFER_SIZE);
    return true;
}

bool OutputFile::flush() {
    if (failed()) return false;
    const bool written = writeAll(fd_, buffer_);
    buffer_.clear();
    return written || fail(FileStep::Write, errno);
}

void OutputFile::write(std::string_view bytes) {
    if (fd_ < 0 || failed() || bytes.empty()) return;
    if (buffer_.size() + bytes.size() > BUFFER_SIZE) {
        if (!flush()) return;
        if (bytes.size() >= BUFFER_SIZE) {
            if (!writeAll(fd_, bytes)) fail(FileStep::Write, errno);
            return;
        }
    }
    buffer_.append(bytes);
}

bool OutputFile::close() {
    if (fd_ < 0) {
        if (!closed_) fail(FileStep::Write, EBADF);
        return !failed();
    }
    if (flush() && ::fsync(fd_) != 0) {
        // Devices and pipes may not sync; a file that replaces another must.
        if (!direct_ || (errno != EINVAL && errno != EROFS)) fail(FileStep::Write, errno);
    }
    if (::close(fd_) != 0) fail(FileStep::Write, errno);
    fd_ = -1;
    closed_ = true;
    return !failed();
}

bool OutputFile::commit() {
    if (failed() || !closed_) return false;
    if (direct_ || committed_) return true;
    if (temporary_.empty()) return false; // discarded
    // The previous file is kept first. A hard link keeps the target in place until the
    // rename below replaces it in one step; where links are refused the file is moved.
    // Failures here leave the previous file where it was and are not reported.
    const std::string& backup = options_.backup;
    if (existed_ && !backup.empty() && backup != path_ && backup != final_) {
        ::unlink(backup.c_str());
        if (::link(final_.c_str(), backup.c_str()) != 0) ::rename(final_.c_str(), backup.c_str());
    }
    if (::rename(temporary_.c_str(), final_.c_str()) != 0) {
        fail(FileStep::Replace, errno);
        discard();
        return false;
    }
    temporary_.clear();
    committed_ = true;
    syncFolder(folderOf(final_));
    return true;
}

void OutputFile::discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    buffer_.clear();
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
}

bool replaceFile(const std::string& path, std::string_view bytes, const std::string& backup,
                 std::string* error) {
    return replaceFile(path, bytes, OutputFileOptions{.backup = backup}, error);
}

bool replaceFile(const std::string& path, std::string_view bytes, const OutputFileOptions& options,
                 std::string* error) {
    OutputFile file(path, options);
    if (file.open()) {
        file.write(bytes);
        if (file.close() && file.commit()) return true;
    }
    if (error) *error = file.reason();
    return false;
}

} // namespace zdm
