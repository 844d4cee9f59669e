// Writing a file so that a failure never loses its previous contents (POSIX).
#include "zdm/output_file.h"

#include "zdm/temporary_file.h"

#include <atomic>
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
constexpr int MAX_LINK_HOPS = 40;
// Complete files a process keeps open, and so unnamed, until they replace their targets (the
// pages of an HTML report wait for each other); beyond these they are named at once.
constexpr int MAX_HELD_UNNAMED = 128;
std::atomic<int> held_unnamed{0};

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
      final_(std::move(other.final_)), folder_(std::move(other.folder_)),
      temporary_(std::move(other.temporary_)), existed_(other.existed_), direct_(other.direct_),
      fd_(other.fd_), closed_(other.closed_), held_unnamed_(other.held_unnamed_),
      committed_(other.committed_), buffer_(std::move(other.buffer_)), step_(other.step_),
      error_number_(other.error_number_), refusal_(other.refusal_) {
    other.fd_ = -1;
    other.held_unnamed_ = false;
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

bool OutputFile::refuse(const char* why) {
    if (step_ == FileStep::None) refusal_ = why;
    return fail(FileStep::Refused, 0);
}

std::string OutputFile::reason() const {
    if (step_ == FileStep::Refused && refusal_) return refusal_;
    return error_number_ ? std::string(std::strerror(error_number_)) : std::string();
}

bool OutputFile::open() {
    if (failed() || fd_ >= 0 || closed_) return false;
    if (path_.empty()) return fail(FileStep::Open, ENOENT);
    if (options_.own_name || !options_.staging_folder.empty()) return openOwnName();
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

    return openTemporary(mode);
}

// Nothing under the name is followed or opened: what is there is looked at, and only a
// regular file of one name that the user may write is replaced.
bool OutputFile::openOwnName() {
    final_ = path_;
    struct stat st {};
    if (::lstat(path_.c_str(), &st) != 0) {
        if (errno != ENOENT && errno != ENOTDIR) return fail(FileStep::Create, errno);
        return openTemporary(newFileMode(options_.new_file_mode));
    }
    if (S_ISLNK(st.st_mode)) return refuse("it is a symbolic link");
    if (S_ISDIR(st.st_mode)) return fail(FileStep::Open, EISDIR);
    if (!S_ISREG(st.st_mode)) return refuse("it is not a regular file");
    if (st.st_nlink > 1) return refuse("it is a further name (hard link) of another file");
    // Should the name have changed meanwhile, this open neither follows a link nor waits on
    // a pipe.
    const int probe =
        ::open(path_.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (probe < 0) return fail(FileStep::Open, errno);
    ::close(probe);
    existed_ = true;
    return openTemporary(st.st_mode & 07777);
}

bool OutputFile::openTemporary(unsigned mode) {
    folder_ = folderOf(final_);
    platform::removeStaleTemporaries(folder_);
    if (!options_.staging_folder.empty()) {
        temporary_ = options_.staging_folder + "/" + final_.substr(final_.rfind('/') + 1);
        fd_ = ::open(temporary_.c_str(),
                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
        if (fd_ < 0) temporary_.clear();
    } else {
        fd_ = platform::openUnnamedFile(folder_);
        if (fd_ < 0 && platform::unnamedFilesUnsupported(errno))
            fd_ = platform::openNamedTemporary(folder_, final_, temporary_);
    }
    if (fd_ < 0) return fail(FileStep::Create, errno);
    if (::fchmod(fd_, static_cast<mode_t>(mode)) != 0) {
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
    if (fd_ < 0 || closed_ || failed() || bytes.empty()) return;
    if (buffer_.size() + bytes.size() > BUFFER_SIZE && !flush()) return;
    // A piece of half the buffer or more (a writer's own buffer handed over) goes to the file
    // as it is, not copied through the buffer.
    if (buffer_.empty() && bytes.size() >= BUFFER_SIZE / 2) {
        if (!writeAll(fd_, bytes)) fail(FileStep::Write, errno);
        return;
    }
    buffer_.append(bytes);
}

bool OutputFile::close() {
    if (closed_) return !failed();
    if (fd_ < 0) return fail(FileStep::Write, EBADF);
    if (flush() && !options_.sync_on_close && !direct_) {
        // The disk starts on the bytes now; the sync that waits for them comes later.
        ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
    } else if (!failed() && ::fsync(fd_) != 0) {
        // Devices and pipes may not sync; a file that replaces another must.
        if (!direct_ || (errno != EINVAL && errno != EROFS)) fail(FileStep::Write, errno);
    }
    if (!failed() && !direct_ && temporary_.empty()) {
        // A complete unnamed file stays so until it replaces the target, when there is room.
        if (held_unnamed.fetch_add(1) < MAX_HELD_UNNAMED) {
            held_unnamed_ = true;
            closed_ = true;
            return true;
        }
        held_unnamed.fetch_sub(1);
        if (!platform::nameUnnamedFile(fd_, folder_, final_, temporary_))
            fail(FileStep::Create, errno);
    }
    if (::close(fd_) != 0) fail(FileStep::Write, errno);
    fd_ = -1;
    closed_ = true;
    if (failed()) discard();
    return !failed();
}

void OutputFile::releaseUnnamed() {
    if (!held_unnamed_) return;
    ::close(fd_);
    fd_ = -1;
    held_unnamed_ = false;
    held_unnamed.fetch_sub(1);
}

bool OutputFile::commit() {
    if (failed() || !closed_) return false;
    if (direct_ || committed_) return true;
    if (held_unnamed_) {
        // The complete file gets its temporary name now, to be renamed over the target.
        const bool named = platform::nameUnnamedFile(fd_, folder_, final_, temporary_);
        const int code = errno;
        releaseUnnamed();
        if (!named) return fail(FileStep::Replace, code);
    }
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
    if (options_.sync_folder) platform::syncFolder(folderOf(final_));
    return true;
}

void OutputFile::discard() {
    releaseUnnamed();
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
    return replaceFileWith(
        path, options, [bytes](OutputFile& file) { file.write(bytes); }, error);
}

bool replaceFileWith(const std::string& path, const OutputFileOptions& options,
                     const std::function<void(OutputFile&)>& write, std::string* error) {
    OutputFile file(path, options);
    if (file.open()) {
        write(file);
        if (file.close() && file.commit()) return true;
    }
    if (error) *error = file.reason();
    return false;
}

} // namespace zdm
