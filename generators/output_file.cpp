// A generated file that is written completely or not at all.
#include "output_file.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

namespace zdm::generators {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t BUFFER_SIZE = 1 << 16;

// The seed is drawn once per process and the counter changes with each call, so names differ
// within a run and most likely between processes. The counter part repeats after 65536 names; the
// exclusive open in open() catches a name that is taken. The file lies in the target's folder
// because a rename cannot cross file systems.
std::string temporaryName(const fs::path& folder) {
    static std::atomic<unsigned> counter{0};
    static const unsigned seed = std::random_device{}();
    char name[48];
    std::snprintf(name, sizeof name, ".zdm-%08x-%04x.tmp", seed, counter++ & 0xFFFFu);
    return (folder / name).string();
}

std::string inQuotes(const std::string& path) {
    return "\"" + path + "\"";
}

} // namespace

OutputFile::OutputFile(std::string path) : path_(std::move(path)) {}

// The source must give up both the handle and the temporary name, or its destructor would close
// the file and delete it under the new owner. The name is cleared explicitly because a moved-from
// string need not be empty.
OutputFile::OutputFile(OutputFile&& other) noexcept
    : path_(std::move(other.path_)), final_(std::move(other.final_)),
      temporary_(std::move(other.temporary_)), file_(other.file_), closed_(other.closed_),
      error_(std::move(other.error_)) {
    other.file_ = nullptr;
    other.temporary_.clear();
}

OutputFile::~OutputFile() {
    discard();
}

// Keeps the first message only: when a write fails and the close then fails too, the write's
// reason is reported.
void OutputFile::fail(const char* what, int error_number) {
    if (!error_.empty()) return;
    error_ = std::string(what) + " " + inQuotes(path_) + ": " +
             (error_number ? std::strerror(error_number) : "unknown error");
}

bool OutputFile::open() {
    std::error_code ec;
    const fs::path target(path_);
    if (path_.empty()) {
        error_ = "No file name given";
        return false;
    }
    const fs::file_status status = fs::status(target, ec);
    bool direct = false;
    if (fs::is_directory(status)) {
        error_ = "Cannot write " + inQuotes(path_) + ": it is a folder";
        return false;
    }
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        direct = true; // a device or a pipe
    } else if (!fs::exists(status) && fs::is_symlink(fs::symlink_status(target, ec))) {
        direct = true; // a dangling link: create the file it names
    }
    final_ = path_;
    if (fs::is_regular_file(status)) {
        // A file the user may not write is not replaced either (opening it for update
        // changes nothing).
        errno = 0;
        std::FILE* probe = std::fopen(path_.c_str(), "r+b");
        if (!probe) {
            fail("Cannot write", errno);
            return false;
        }
        std::fclose(probe);
        // Resolving links makes commit() replace the file a link points to and not the link
        // itself. If that fails, the path stays as given.
        const fs::path resolved = fs::canonical(target, ec);
        if (!ec) final_ = resolved.string();
    }

    if (!direct) {
        fs::path folder = fs::path(final_).parent_path();
        // A bare name such as "out.sql" has no parent path, so the current folder is meant.
        if (folder.empty()) folder = ".";
        for (int attempt = 0; attempt < 100 && !file_; ++attempt) {
            temporary_ = temporaryName(folder);
            errno = 0;
            // The "x" mode refuses a name that exists, so no other file is overwritten. Only that
            // case is retried with a new name; any other error ends the loop.
            file_ = std::fopen(temporary_.c_str(), "wbx");
            if (!file_ && errno != EEXIST) break;
        }
        if (!file_) {
            // Saved at once, before another call can change errno.
            const int reason = errno;
            // No temporary file was created, and an empty name tells commit() and discard() that
            // there is none to rename or remove.
            temporary_.clear();
            // A folder that takes no new file may still hold a writable target.
            if (reason == EACCES && fs::is_regular_file(status)) {
                direct = true;
            } else {
                fail("Cannot create", reason);
                return false;
            }
        } else if (fs::is_regular_file(status)) {
            fs::permissions(temporary_, status.permissions(), ec); // keep the target's mode
        }
    }
    if (direct) {
        errno = 0;
        file_ = std::fopen(path_.c_str(), "wb");
        if (!file_) {
            fail("Cannot create", errno);
            return false;
        }
    }
    // The buffer has to be set before the first write to the stream.
    std::setvbuf(file_, nullptr, _IOFBF, BUFFER_SIZE);
    return true;
}

void OutputFile::write(std::string_view bytes) {
    if (!file_ || failed() || bytes.empty()) return;
    errno = 0;
    // A successful fwrite may only have filled the buffer, so a full disk can show up as late as
    // close().
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size() || std::ferror(file_))
        fail("Cannot write", errno);
}

bool OutputFile::close() {
    if (!file_) {
        // A file that was never opened, or was discarded, counts as failed; a repeated close()
        // just returns the earlier result.
        if (!closed_) fail("Cannot write", EBADF);
        return !failed();
    }
    errno = 0;
    if (std::fflush(file_) != 0 || std::ferror(file_)) fail("Cannot write", errno);
    errno = 0;
    // The handle is gone even when fclose reports an error, so file_ is reset in both cases.
    if (std::fclose(file_) != 0) fail("Cannot write", errno);
    file_ = nullptr;
    closed_ = true;
    return !failed();
}

bool OutputFile::commit() {
    // Requires a close() without error, so a half-written temporary file can never replace the
    // target.
    if (failed() || !closed_) return false;
    if (temporary_.empty()) return true; // written directly
    std::error_code ec;
    fs::rename(temporary_, final_, ec);
    if (ec) {
        fail("Cannot replace", ec.value());
        discard();
        return false;
    }
    // The file now is the target; forgetting the temporary name leaves the destructor nothing to
    // remove.
    temporary_.clear();
    return true;
}

void OutputFile::discard() {
    if (file_) {
        // Closed before removal, since Windows does not delete a file that is open this way. A
        // second call finds nothing left to do.
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!temporary_.empty()) {
        std::error_code ec;
        fs::remove(temporary_, ec);
        temporary_.clear();
    }
}

bool reportFailure(const OutputFile& file, std::string* error) {
    if (error) *error = file.error();
    return false;
}

} // namespace zdm::generators
