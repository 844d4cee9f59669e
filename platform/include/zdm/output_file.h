// Writing a file so that a failure never loses its previous contents.
//
// The bytes go to a temporary file in the target's folder, which is synced and renamed over
// the target only after every byte has been written; a failure at any step removes the
// temporary file and leaves an existing target as it was. Where the file system allows it the
// temporary file has no name while it is written, so a program killed meanwhile leaves
// nothing behind; it is named just before it replaces the target. Named temporary files that
// an earlier, killed run left in the folder are removed when a file is next written there.
//
// A symbolic link is followed: the file it names is the one replaced, and a link that names
// no file yet gets that file. A target that exists and is not a regular file (a device such
// as /dev/stdout, a pipe) is written directly, since it cannot be replaced by renaming. A
// regular file is never written in place: in a folder that takes no new file it is refused,
// since a failure part-way would leave it half written. A file the user may not write is
// refused too, and a new file keeps the mode of the one it replaces.
//
// A file whose name the program chose itself (a page of the HTML report, the reverse
// engineering log) follows none of that: see OutputFileOptions::own_name.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace zdm {

// What the file was doing when it failed.
enum class FileStep {
    None,    // no failure
    Open,    // the target refuses to be written: a folder, a read-only file, no name
    Create,  // the temporary file (or the device or pipe written directly) cannot be opened
    Write,   // writing, flushing, syncing or closing
    Replace, // putting the temporary file in place of the target
    Refused, // under a name of the program's own stands what it does not replace (reason())
};

struct OutputFileOptions {
    // Where the previous file is kept when it is replaced (empty: not kept). A hard link
    // keeps the target in place until the replacement; where links are refused the file is
    // moved. A backup that cannot be made does not stop the replacement.
    std::string backup = {};
    // The permissions of a new file, before the umask takes its bits away (a replaced file
    // keeps the permissions it had).
    unsigned new_file_mode = 0666;
    // The program named the file itself, so whatever already stands under that name was put
    // there by someone else: a symbolic link is never followed, and a link, a device, a pipe,
    // a socket or a further name (hard link) of another file is refused (a folder too); a
    // regular file is replaced whole by a rename, never opened.
    bool own_name = false;
    // With own_name: the file is written under its own name into this folder (one of this
    // run's alone, on the target's file system, see OutputFileSet) and renamed from there.
    std::string staging_folder = {};
    // The folder is synced after the rename, so that the new name survives a crash. The files
    // of an OutputFileSet leave it to the set, which syncs the folder once for all of them.
    bool sync_folder = true;
    // close() syncs the file, waiting until its bytes are on the disk. Without it close()
    // only starts writing them out, and whoever turned it off syncs the file before it is
    // committed: an OutputFileSet waits for all of its files at once when it is sealed.
    bool sync_on_close = true;
};

class OutputFile {
public:
    explicit OutputFile(std::string path, OutputFileOptions options = {});
    ~OutputFile(); // an unfinished or uncommitted temporary file is removed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&&) = delete;

    bool open();
    // Bytes as they are, buffered. After the first failure further writes are ignored.
    void write(std::string_view bytes);
    // Flushes, syncs and closes; the target is not touched yet. (The complete file may stay
    // open without a name until the commit.)
    bool close();
    // Puts the closed file in place of the target (keeping the backup first).
    bool commit();
    // Removes the temporary file; the target keeps its previous content.
    void discard();

    bool failed() const { return step_ != FileStep::None; }
    FileStep failedStep() const { return step_; }
    // The system's error number of the failure (0 when none is known).
    int errorNumber() const { return error_number_; }
    // The system's text for the failure ("No space left on device"); empty without one.
    std::string reason() const;
    const std::string& path() const { return path_; }

private:
    bool fail(FileStep step, int error_number);
    bool flush();
    bool openDirect();
    bool openOwnName();
    bool openTemporary(unsigned mode);
    bool refuse(const char* why);
    void releaseUnnamed();

    std::string path_; // the target as the caller named it
    OutputFileOptions options_;
    std::string final_;  // the file the temporary file replaces (symbolic links resolved)
    std::string folder_; // the folder of `final_`
    std::string
        temporary_; // the named temporary file; empty while it is unnamed or written directly
    bool existed_ = false; // `final_` was there when the file was opened
    bool direct_ = false;  // written in place: a device, a pipe
    int fd_ = -1;
    bool closed_ = false;
    bool held_unnamed_ = false; // closed, but kept open (and unnamed) until the commit
    bool committed_ = false;
    std::string buffer_;
    FileStep step_ = FileStep::None;
    int error_number_ = 0;
    const char* refusal_ = nullptr; // the reason of FileStep::Refused
};

// Writes `bytes` as the new contents of `path` through an OutputFile, keeping the previous
// file under `backup` when that is not empty. True only when every byte reached the file; on
// failure `error` (when given) holds the reason.
bool replaceFile(const std::string& path, std::string_view bytes, const std::string& backup,
                 std::string* error);
// The same with every option of OutputFile.
bool replaceFile(const std::string& path, std::string_view bytes, const OutputFileOptions& options,
                 std::string* error);
// The same with the bytes that `write` writes into the opened file.
bool replaceFileWith(const std::string& path, const OutputFileOptions& options,
                     const std::function<void(OutputFile&)>& write, std::string* error);

} // namespace zdm
