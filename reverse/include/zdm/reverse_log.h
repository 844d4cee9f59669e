// The reverse engineering log "zdmreeng.err": one text file per run from a script,
// created when the parse starts and closed after the semantic checks.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace zdm {

// Line end of every entry: the program writes its files with CR LF.
inline constexpr std::string_view kLogLineEnd = "\r\n";

class ReverseLog {
public:
    ReverseLog() = default;
    ReverseLog(const ReverseLog&) = delete;
    ReverseLog& operator=(const ReverseLog&) = delete;
    ~ReverseLog() { close(); }

    // Creates (or truncates) the file; false when it cannot be created.
    bool open(const std::string& path);
    void close();
    bool isOpen() const { return file_ != nullptr; }
    const std::string& path() const { return path_; }
    // Number of entries written since the log was opened.
    int entries() const { return entries_; }

    // Appends one entry; every "\n" of the entry becomes kLogLineEnd. The entries reach the
    // file as the stream's buffer fills and at close(), not one write each: a script of
    // thousands of statements left out would otherwise cost a system call apiece. Nothing
    // happens while the log is closed.
    void append(std::string_view entry);

private:
    std::FILE* file_ = nullptr;
    std::string path_;
    int entries_ = 0;
};

// The log of the run in progress (only one run exists at a time).
ReverseLog& currentReverseLog();

// "zdmreeng.err" in the folder of the script (up to its last "/"), or in the current folder.
std::string reverseLogPath(std::string_view script_path);

// Entry texts, with "\n" line ends (append converts them).
std::string syntaxErrorEntry(std::string_view heading, std::string_view before_failure,
                             std::string_view rest);
std::string unrecognizedEntry(std::string_view statement);
// A statement the strict grammar skips: its text up to the beginning of the long word.
std::string longWordEntry(std::string_view statement_start);
// A statement read past on purpose, with the reason (a virtual table, ...).
std::string leftOutEntry(std::string_view reason, std::string_view statement);
// A table whose CREATE TABLE failed, named again by a later statement: it stays empty.
std::string lostTableEntry(std::string_view table, std::string_view statement);

} // namespace zdm
