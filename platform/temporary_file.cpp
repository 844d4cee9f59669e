// The temporary files of OutputFile (Linux): unnamed files linked in at the end, named ones
// that say who made them, and the removal of those left by a run that was killed.
#include "zdm/temporary_file.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <random>
#include <set>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace zdm::platform {

namespace {

// The target's name in the temporary file's name is cut so that a long name still leaves
// room for the rest within the 255 bytes of a file name.
constexpr std::size_t NAME_IN_TEMPORARY = 150;
// With the cuts at 150 and 40, the name takes 1 + 150 + 4 + 1 + 40 + 1 + 6 + 4 = 207 bytes without
// the process number, which leaves 48 for its digits.
constexpr std::size_t HOST_IN_TEMPORARY = 40;
constexpr std::string_view MARK = "~zdm";
constexpr std::string_view SUFFIX = ".tmp";
// `mkostemps` needs exactly six "X" before the suffix, and `isStaleTemporary` counts back by this
// length, so it cannot change alone.
constexpr std::size_t RANDOM_LENGTH = 6;
constexpr int NAME_ATTEMPTS = 100;

// The machine's name as it may stand in a file name: letters, digits and "-".
const std::string& hostTag() {
    // Computed once per process. Dropping other characters, so that "pc.lan" becomes "pclan",
    // keeps "~", "@" and "." free as the separators `isStaleTemporary` relies on.
    static const std::string tag = [] {
        char host[256] = {};
        if (::gethostname(host, sizeof host - 1) != 0) return std::string("host");
        std::string kept;
        for (const char* c = host; *c && kept.size() < HOST_IN_TEMPORARY; ++c) {
            const unsigned char u = static_cast<unsigned char>(*c);
            if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
                u == '-')
                kept.push_back(*c);
        }
        return kept.empty() ? std::string("host") : kept;
    }();
    return tag;
}

std::string nameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// ".<target>~zdm<pid>@<host>." : what comes before the random part.
std::string temporaryPrefix(const std::string& target, long pid) {
    return "." + nameOf(target).substr(0, NAME_IN_TEMPORARY) + std::string(MARK) +
           std::to_string(pid) + "@" + hostTag() + ".";
}

std::string randomPart() {
    static constexpr char LETTERS[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // One generator per thread, so concurrent writers need no lock.
    thread_local std::mt19937 generator{std::random_device{}()};
    // `sizeof` counts the terminating zero and the upper bound is inclusive: 63 - 2 = 61, the
    // index of the last of 62 characters.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof LETTERS - 2);
    std::string part(RANDOM_LENGTH, 'x');
    for (char& c : part)
        c = LETTERS[pick(generator)];
    return part;
}

bool processHasEnded(long pid) {
    if (pid <= 0 || pid == ::getpid()) return false;
    // Signal 0 is not delivered and only tests for the process. EPERM means it exists under
    // another user, so ESRCH alone proves that it has ended.
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

} // namespace

std::string temporaryFileName(const std::string& target, long pid, const std::string& random) {
    return temporaryPrefix(target, pid) + random + std::string(SUFFIX);
}

void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

int openUnnamedFile(const std::string& folder) {
    // The file is named later through /proc; without it an unnamed file could not be kept.
    static const bool can_name = ::access("/proc/self/fd", X_OK) == 0;
    if (!can_name) {
        // An error that `unnamedFilesUnsupported` accepts, so `OutputFile` goes on to a named
        // temporary file.
        errno = EOPNOTSUPP;
        return -1;
    }
    return ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
}

bool unnamedFilesUnsupported(int error_number) {
    // EISDIR comes from a kernel that does not know O_TMPFILE and sees a folder being opened for
    // writing. Any other error makes `OutputFile::open` fail.
    return error_number == EOPNOTSUPP || error_number == EISDIR || error_number == EINVAL;
}

int openNamedTemporary(const std::string& folder, const std::string& target, std::string& name) {
    // The "X" characters are a template that `mkostemps` overwrites inside `name`, so the caller
    // receives the final name.
    name = folder + "/" + temporaryFileName(target, ::getpid(), std::string(RANDOM_LENGTH, 'X'));
    const int fd = ::mkostemps(name.data(), static_cast<int>(SUFFIX.size()), O_CLOEXEC);
    if (fd < 0) name.clear();
    return fd;
}

bool nameUnnamedFile(int fd, const std::string& folder, const std::string& target,
                     std::string& name) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < NAME_ATTEMPTS; ++attempt) {
        name = folder + "/" + temporaryFileName(target, ::getpid(), randomPart());
        // Following the /proc link reaches the open file itself and gives it a name. `linkat`
        // never overwrites, so a name already taken shows up as EEXIST.
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        // Only a taken name is worth another random part; other errors would come back each time.
        if (errno != EEXIST) break;
    }
    name.clear();
    return false;
}

bool makeStagingFolder(const std::string& folder, const std::string& target, std::string& name) {
    for (int attempt = 0; attempt < NAME_ATTEMPTS; ++attempt) {
        name = folder + "/" + temporaryFileName(target, ::getpid(), randomPart());
        if (::mkdir(name.c_str(), 0700) == 0) return true;
        if (errno != EEXIST) break;
    }
    name.clear();
    return false;
}

namespace {

constexpr const char* SEALED_MARK = ".complete";

bool isEntry(std::string_view name) {
    return name != "." && name != ".." && name != SEALED_MARK;
}

// Puts a file of a sealed staging folder in place, unless what stands under its name in the
// folder is anything but a regular file of one name.
void finishFile(int staging, int parent, const char* name) {
    struct stat st {};
    if (::fstatat(staging, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) return;
    if (::fstatat(parent, name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        (!S_ISREG(st.st_mode) || st.st_nlink > 1))
        return;
    ::renameat(staging, name, parent, name);
}

// Empties the folder `name` of `parent` (a staging folder: files only), first putting its
// files in place when it was sealed, and removes it.
void removeFolderAt(int parent, const char* name) {
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    const bool sealed = ::faccessat(fd, SEALED_MARK, F_OK, AT_SYMLINK_NOFOLLOW) == 0;
    if (DIR* dir = ::fdopendir(fd)) {
        while (const dirent* entry = ::readdir(dir)) {
            if (sealed && isEntry(entry->d_name)) finishFile(fd, parent, entry->d_name);
            if (std::string_view(entry->d_name) != "." && std::string_view(entry->d_name) != "..")
                ::unlinkat(fd, entry->d_name, 0);
        }
        ::closedir(dir);
    } else {
        ::close(fd);
    }
    ::unlinkat(parent, name, AT_REMOVEDIR);
}

} // namespace

namespace {

// A sync waits for the disk; a few at once let it take them together. Fewer files than
// FILES_PER_THREAD for each further thread are synced on the calling thread alone.
constexpr std::size_t SYNC_THREADS = 4;
constexpr std::size_t FILES_PER_THREAD = 32;

// Syncs the files of `names` at positions first, first + step, ... of the folder `folder`;
// the error number of the first that fails, 0 when none does.
int syncEvery(int folder, const std::vector<std::string>& names, std::size_t first,
              std::size_t step) {
    for (std::size_t i = first; i < names.size(); i += step) {
        const int fd = ::openat(folder, names[i].c_str(),
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0 && errno == ENOENT) continue;
        if (fd < 0) return errno;
        const int code = ::fsync(fd) == 0 ? 0 : errno;
        ::close(fd);
        if (code != 0) return code;
    }
    return 0;
}

} // namespace

bool syncStagedFiles(const std::string& path, const std::vector<std::string>& names) {
    const int folder = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) return false;
    const std::size_t shares =
        std::clamp<std::size_t>(names.size() / FILES_PER_THREAD, 1, SYNC_THREADS);
    std::vector<int> codes(shares, 0);
    std::vector<std::thread> helpers;
    std::size_t started = 1;
    for (; started < shares; ++started) {
        try {
            helpers.emplace_back(
                [&, started] { codes[started] = syncEvery(folder, names, started, shares); });
        } catch (const std::system_error&) {
            break; // the shares of threads that could not start are synced here
        }
    }
    codes[0] = syncEvery(folder, names, 0, shares);
    for (std::size_t share = started; share < shares; ++share)
        codes[share] = syncEvery(folder, names, share, shares);
    for (std::thread& helper : helpers)
        helper.join();
    ::close(folder);
    for (const int code : codes) {
        if (code != 0) {
            errno = code;
            return false;
        }
    }
    return true;
}

bool sealStagingFolder(const std::string& path) {
    const int folder = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) return false;
    const int mark =
        ::openat(folder, SEALED_MARK, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    const bool sealed = mark >= 0 && ::close(mark) == 0 && ::fsync(folder) == 0;
    const int code = errno;
    ::close(folder);
    errno = code;
    return sealed;
}

void removeStagingFolder(const std::string& path) {
    removeFolderAt(AT_FDCWD, path.c_str());
}

bool isStaleTemporary(const std::string& file_name) {
    // .<target>~zdm<pid>@<host>.<random>.tmp
    const std::size_t tail = 1 + RANDOM_LENGTH + SUFFIX.size();
    // The shortest length let through is 1 + 4 + 11 = 16, which keeps the subtractions below from
    // wrapping.
    if (file_name.size() < 1 + MARK.size() + tail || file_name.front() != '.' ||
        file_name.compare(file_name.size() - SUFFIX.size(), SUFFIX.size(), SUFFIX) != 0)
        return false;
    const std::string head = file_name.substr(0, file_name.size() - tail);
    if (file_name[head.size()] != '.') return false;
    const std::size_t mark = head.rfind(MARK);
    if (mark == std::string::npos || mark == 0) return false;
    const std::string who = head.substr(mark + MARK.size());
    const std::size_t at = who.find('@');
    // At most nine digits keep the number within the range of `pid_t`. Another host's file in a
    // shared folder is left alone, since its process number means nothing here.
    if (at == std::string::npos || at == 0 || at > 9 || who.substr(at + 1) != hostTag())
        return false;
    long pid = 0;
    for (std::size_t i = 0; i < at; ++i) {
        if (who[i] < '0' || who[i] > '9') return false;
        pid = pid * 10 + (who[i] - '0');
    }
    return processHasEnded(pid);
}

void removeStaleTemporaries(const std::string& folder) {
    static std::mutex mutex;
    static std::set<std::string> done;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (!done.insert(folder).second) return;
    }
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    const int dir_fd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (!isStaleTemporary(entry->d_name)) continue;
        struct stat st {};
        if (::fstatat(dir_fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (st.st_uid != ::geteuid()) continue;
        if (S_ISREG(st.st_mode))
            ::unlinkat(dir_fd, entry->d_name, 0);
        else if (S_ISDIR(st.st_mode))
            removeFolderAt(dir_fd, entry->d_name);
    }
    ::closedir(dir);
}

} // namespace zdm::platform
