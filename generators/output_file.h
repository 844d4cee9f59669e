// A generated file that is written completely or not at all.
//
// The text goes to a temporary file in the target's folder, which replaces the target only
// after every byte has been written and the file has been flushed and closed without error;
// a failed run removes the temporary file and leaves an existing target as it was. A target
// that exists and is not a regular file (a device such as /dev/stdout, a pipe) is written
// directly, since it cannot be replaced by renaming.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace zdm::generators {

class OutputFile {
public:
    explicit OutputFile(std::string path);
    ~OutputFile(); // an unfinished or uncommitted temporary file is removed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&&) = delete;

    bool open();
    // Bytes as they are. After the first failure further writes are ignored.
    void write(std::string_view bytes);
    // Flushes and closes; the target is not touched yet.
    bool close();
    // Puts the closed file in place of the target.
    bool commit();
    // Removes the temporary file; the target keeps its previous content.
    void discard();

    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    const std::string& path() const { return path_; }

private:
    void fail(const char* what, int error_number);

    std::string path_;      // the target as the caller named it
    std::string final_;     // the file the temporary file replaces (symbolic links resolved)
    std::string temporary_; // empty when writing directly
    std::FILE* file_ = nullptr;
    bool closed_ = false;
    std::string error_;
};

// Joins the message of a failed file to the caller's error text.
bool reportFailure(const OutputFile& file, std::string* error);

} // namespace zdm::generators
