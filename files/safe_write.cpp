// Safe replacement and whole reads of files (POSIX).
#include "zdm/safe_write.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zdm {

namespace {

// The result is false in every case, so a caller can report and return in one statement.
bool setError(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

bool systemError(std::string* error, int code) {
    return setError(error, std::strerror(code));
}

// One write may take only part of the bytes, so the view shrinks by what was taken until it is
// empty. On failure errno holds the reason for the caller.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (written == 0) {
            // A write of zero bytes sets no errno, and without this the caller would report a
            // stale one.
            errno = ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// "a.zer" gives ".", "/a.zer" gives "/" and "/x/a.zer" gives "/x".
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The rename is durable only once the folder entry is on disk. Failures are ignored because the
// new file is already in place.
void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// A device or pipe cannot be replaced; its bytes go straight in.
bool writeInPlace(const std::string& path, std::string_view bytes, std::string* error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return systemError(error, errno);
    if (!writeAll(fd, bytes)) {
        // Saved first, because close may overwrite errno.
        const int code = errno;
        ::close(fd);
        return systemError(error, code);
    }
    // Pipes and many devices cannot be synced and answer with EINVAL or EROFS; that does not count
    // as a failed write.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
        const int code = errno;
        ::close(fd);
        return systemError(error, code);
    }
    if (::close(fd) != 0) return systemError(error, errno);
    return true;
}

mode_t newFileMode() {
    // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives mode
    // 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

bool replaceFile(const std::string& path, std::string_view bytes, const std::string& backup,
                 std::string* error) {
    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) return systemError(error, EISDIR);
    if (exists && !S_ISREG(st.st_mode)) return writeInPlace(path, bytes, error);
    // A rename needs write permission on the folder only, so without this test a read-only file
    // would be replaced.
    if (exists && ::access(path.c_str(), W_OK) != 0) return systemError(error, errno);

    // A link is followed: the file it names is the one replaced.
    std::string target = path;
    // Renaming over a link would replace the link itself and leave the file it names unchanged.
    if (exists) {
        if (char* resolved = ::realpath(path.c_str(), nullptr)) {
            target = resolved;
            std::free(resolved);
        }
    }
    const std::string folder = folderOf(target);
    const std::string name =
        target.substr(target.rfind('/') == std::string::npos ? 0 : target.rfind('/') + 1);
    // In the target's folder, because a rename cannot cross file systems. "/x/a.zer" gives
    // "/x/.a.zer.XXXXXX", and mkostemp fills in the last six characters.
    std::string temporary = folder + "/." + name + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return systemError(error, errno);

    // The code is passed by value, so errno is read before close and unlink can change it.
    auto abandon = [&](int code) {
        ::close(fd);
        ::unlink(temporary.c_str());
        return systemError(error, code);
    };
    // mkostemp creates the file for its owner only; the replaced file's permission bits are
    // carried over.
    if (::fchmod(fd, exists ? (st.st_mode & 07777) : newFileMode()) != 0) return abandon(errno);
    if (!writeAll(fd, bytes)) return abandon(errno);
    if (::fsync(fd) != 0) return abandon(errno);
    // Not through abandon, which would close the descriptor a second time.
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(temporary.c_str());
        return systemError(error, code);
    }

    // Keep the previous file as the backup. A hard link keeps `target` in place until the
    // rename below replaces it in one step; where links are refused the file is moved.
    // Failures here leave the previous file where it was and are not reported.
    if (exists && !backup.empty() && backup != path && backup != target) {
        ::unlink(backup.c_str());
        // A link fails when its name is taken, which is why the old backup is removed first.
        if (::link(target.c_str(), backup.c_str()) != 0) ::rename(target.c_str(), backup.c_str());
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const int code = errno;
        ::unlink(temporary.c_str());
        return systemError(error, code);
    }
    syncFolder(folder);
    return true;
}

bool readWholeFile(const std::string& path, std::size_t max_size, std::string& bytes,
                   std::string* error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return systemError(error, errno);
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return systemError(error, EISDIR);
    }
    bytes.clear();
    // Only a size hint. If fstat failed, the zeroed st is not a regular file and nothing is
    // reserved.
    if (S_ISREG(st.st_mode) && static_cast<std::size_t>(st.st_size) <= max_size)
        bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            const int code = errno;
            ::close(fd);
            return systemError(error, code);
        }
        if (got == 0) break;
        // Tested on each block before appending, since a file can grow while it is read and a pipe
        // has no size.
        if (bytes.size() + static_cast<std::size_t>(got) > max_size) {
            ::close(fd);
            return setError(error, "the file is too large");
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return true;
}

} // namespace zdm
