// The reverse engineering log "zdmreeng.err": one text file per run from a script,
// created when the parse starts and closed after the semantic checks.
//
// Anyone who may write into the script's folder could put something else in the log's place,
// so the log replaces only a regular file of that name with no other name: never through a
// symbolic link, into a device, a pipe or a file with further hard links. It is written like
// every other output, into a temporary file that replaces the previous log when the run closes
// it, so a full disk or a killed run leaves the previous log whole. Its size is bounded: the
// entry that would pass the limit is replaced by one saying the rest was cut.
#pragma once

#include "zdm/output_file.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zdm {

// Line end of every entry: the program writes its files with CR LF.
inline constexpr std::string_view kLogLineEnd = "\r\n";

inline constexpr std::uint64_t kDefaultLogLimit = std::uint64_t{16} << 20;
// Room kept under the limit for the last entry, which says that the log was cut.
inline constexpr std::uint64_t kLogCutReserve = 256;

class ReverseLog {
public:
    ReverseLog() = default;
    ReverseLog(const ReverseLog&) = delete;
    ReverseLog& operator=(const ReverseLog&) = delete;
    ~ReverseLog() { close(); }

    // Starts the log of a run; false when its file cannot be created or is refused, with the
    // reason in problem(). Its entries are counted either way (isCounting()). At most
    // `byte_limit` bytes are written.
    bool open(const std::string& path, std::uint64_t byte_limit = kDefaultLogLimit);
    // Ends the run's log: the file replaces the previous log. True when it was written;
    // otherwise problem() says why (until the next open()).
    bool close();
    // The log's file is being written.
    bool isOpen() const { return file_.has_value(); }
    // A run's log was opened and not closed yet: entries are counted, written or not.
    bool isCounting() const { return counting_; }
    const std::string& path() const { return path_; }
    // Number of entries since the log was opened, written or not.
    int entries() const { return entries_; }
    // Entries left out because the log reached its limit.
    int entriesCut() const { return entries_cut_; }
    // Why the log of the last run is not written (empty when it is).
    const std::string& problem() const { return problem_; }

    // Appends one entry; every "\n" of the entry becomes kLogLineEnd. The entries reach the
    // file as its buffer fills and at close(), not one write each: a script of thousands of
    // statements left out would otherwise cost a system call apiece. Nothing happens while no
    // run's log is open. An entry about the run rather than about a statement
    // (the script cut, characters replaced) is not `counted` in entries().
    void append(std::string_view entry, bool counted = true);

private:
    std::optional<OutputFile> file_;
    bool counting_ = false;
    std::string path_;
    std::string problem_;
    int entries_ = 0;
    int entries_cut_ = 0;
    std::uint64_t written_ = 0;
    std::uint64_t limit_ = 0;
};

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
// `count` statements of one kind ("INSERT") read past on purpose.
std::string readPastEntry(int count, std::string_view kind);
// A table whose CREATE TABLE failed, named again by a later statement: it stays empty.
std::string lostTableEntry(std::string_view table, std::string_view statement);
// The last entry of a log that reached its limit of `limit` bytes.
std::string logCutEntry(std::uint64_t limit);
// The script was longer than `limit` bytes; the rest was not read.
std::string scriptCutEntry(std::uint64_t limit);
// `count` characters of the script have no place in code page 1250.
std::string replacedCharactersEntry(std::uint64_t count);

} // namespace zdm
