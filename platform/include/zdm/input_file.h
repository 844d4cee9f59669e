// Opening a file the program reads: a regular file only, and no larger than the reader allows.
//
// A pipe would keep the reader waiting for a writer (or for ever), a device such as /dev/zero
// never ends, and a folder or a socket is no file at all; none of them is opened as one.
// Opening never blocks and never makes a terminal the program's own.
#pragma once

#include <cstdint>
#include <string>

namespace zdm {

enum class InputProblem {
    None,
    Open,       // the file cannot be opened (errorNumber() says why)
    Folder,     // it is a folder
    NotRegular, // a device, a pipe or a socket
    TooLarge,   // larger than the reader takes
    Read,       // reading failed (errorNumber() says why)
};

inline constexpr std::uint64_t NO_SIZE_LIMIT = UINT64_MAX;

class InputFile {
public:
    InputFile() = default;
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Opens `path` when it is a regular file of at most `max_size` bytes (one fstat). False
    // with problem() set otherwise.
    bool open(const std::string& path, std::uint64_t max_size);
    // Up to `count` bytes; 0 at the end and on failure (problem() then says Read). A file
    // that grows beyond `max_size` while it is read fails with TooLarge.
    std::size_t read(char* into, std::size_t count);
    // The rest of the file appended to `bytes`; false on failure.
    bool readAll(std::string& bytes);
    void close();

    int descriptor() const { return fd_; }
    std::uint64_t size() const { return size_; }
    InputProblem problem() const { return problem_; }
    int errorNumber() const { return error_number_; }
    // The problem in words, as it follows "<file>: " ("Is a directory", "the file is too
    // large"); empty when there is none.
    std::string reason() const;

private:
    bool fail(InputProblem problem, int error_number);

    int fd_ = -1;
    std::uint64_t size_ = 0;     // as fstat gave it at the opening
    std::uint64_t max_size_ = 0; // bytes the reader takes at most
    std::uint64_t consumed_ = 0;
    InputProblem problem_ = InputProblem::None;
    int error_number_ = 0;
};

// The whole regular file at `path`, at most `max_size` bytes; false with the reason in
// `error` (when given) otherwise.
bool readInputFile(const std::string& path, std::uint64_t max_size, std::string& bytes,
                   std::string* error);

} // namespace zdm
