// The script of a reverse engineering run as the parser reads it: a regular file, at most so
// many bytes of it, decoded into code page 1250.
//
// A script is single-byte text in code page 1250 (passed through as it is), UTF-8 (with or
// without its byte-order mark; recognised by its first character beyond ASCII) or UTF-16
// with its byte-order mark. Characters the code page cannot hold are read as "?" and counted.
// Folders, devices, pipes and sockets are refused, and so is a file whose beginning holds NUL
// bytes (binary data, or UTF-16 without a byte-order mark): none of them can be a script.
#pragma once

#include "zdm/input_file.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace zdm {

// What one run reads and writes at most.
struct ScriptLimits {
    std::uint64_t script_bytes = std::uint64_t{64} << 20; // of the script, as stored
    std::uint64_t log_bytes = std::uint64_t{16} << 20;    // of the log "zdmreeng.err"
};

enum class ScriptEncoding { Cp1250, Utf8, Utf16Le, Utf16Be };

// Why a script is not read (after "SCRIPT: ").
inline constexpr const char* kScriptIsFolder = "cannot open the script: Is a directory";
inline constexpr const char* kScriptNotRegular =
    "it is not a regular file (a device, a pipe or a socket), so it is not read as an SQL script";
inline constexpr const char* kScriptIsBinary =
    "it holds binary data (NUL bytes), not the text of an SQL script (a UTF-16 script needs its "
    "byte-order mark)";
inline constexpr const char* kScriptCannotOpen = "cannot open the script: ";

class ScriptSource {
public:
    explicit ScriptSource(std::uint64_t byte_limit = ScriptLimits{}.script_bytes);
    ScriptSource(const ScriptSource&) = delete;
    ScriptSource& operator=(const ScriptSource&) = delete;

    // Opens the script file; false when it is refused (refusal() says why).
    bool open(const std::string& path);
    // The same for the bytes of a script in memory (kept by the caller while they are read).
    bool openBytes(std::string_view bytes);

    const std::string& refusal() const { return refusal_; }
    ScriptEncoding encoding() const { return encoding_; }
    // The first `count` bytes of the decoded text (fewer in a shorter script); nextBlock()
    // still delivers them.
    std::string_view head(std::size_t count);
    // The next piece of the decoded text, as it was decoded: valid up to the next call; empty
    // at the end of the script and when nothing is open.
    std::string_view nextBlock();

    // Characters read as "?" so far.
    std::uint64_t replaced() const { return replaced_; }
    // Reading stopped at the byte limit with more of the script left.
    bool cut() const { return cut_; }
    std::uint64_t byteLimit() const { return limit_; }

private:
    bool start();
    std::size_t readRaw(char* into, std::size_t count);
    void readMore();
    bool fill();
    void decode(bool at_end);
    std::size_t decodeSingleByte(std::size_t from, bool at_end);
    std::size_t decodeUtf16(std::size_t from, bool at_end);
    void put(char32_t code_point);

    std::uint64_t limit_;
    std::uint64_t consumed_ = 0;
    InputFile file_;
    std::string_view memory_;
    bool from_memory_ = false;
    bool raw_end_ = false;
    ScriptEncoding encoding_ = ScriptEncoding::Cp1250;
    bool decided_ = false; // single-byte text: UTF-8 or code page 1250 is known
    std::string raw_;      // read, not yet decoded (the start of a cut sequence)
    std::string decoded_;  // decoded, not yet delivered
    std::size_t delivered_ = 0;
    std::uint64_t replaced_ = 0;
    bool cut_ = false;
    std::string refusal_;
};

} // namespace zdm
