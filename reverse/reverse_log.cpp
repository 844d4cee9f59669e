/*
 * Keeps the error log of a reverse engineering run and words its entries. A ReverseLog handles one
 * log at a time: open() resets the counts and starts the file, append() adds entries up to the
 * byte limit, and close() commits the file. The other functions build the log's path and the entry
 * texts with plain "\n", which append() turns into the log's line ends.
 */
#include "zdm/reverse_log.h"

namespace zdm {

namespace {

// The entry as written: every "\n" becomes kLogLineEnd.
std::string withLogLineEnds(std::string_view entry) {
    std::string out;
    out.reserve(entry.size() + 16);
    for (char c : entry) {
        if (c == '\n')
            out.append(kLogLineEnd);
        else
            out.push_back(c);
    }
    return out;
}

} // namespace

// A log that is still counting is closed, and committed if it has a file, before the new one
// starts. If the new file cannot be opened, the result is false and problem_ holds the reason, but
// counting_ stays true, so append() goes on counting without a file.
bool ReverseLog::open(const std::string& path, std::uint64_t byte_limit) {
    close();
    problem_.clear();
    counting_ = true;
    path_ = path;
    entries_ = 0;
    entries_cut_ = 0;
    written_ = 0;
    limit_ = byte_limit;
    // The previous log stays whole until this one replaces it at close().
    file_.emplace(path, OutputFileOptions{.own_name = true});
    if (file_->open()) return true;
    problem_ = file_->reason();
    file_.reset();
    return false;
}

// True only if the file was both closed and committed; a failed close skips the commit. After a
// failed open() there is no file, so the result is false and problem_ keeps the reason from
// open(). A second call changes nothing.
bool ReverseLog::close() {
    if (!counting_) return false;
    counting_ = false;
    if (!file_) return false;
    const bool written = file_->close() && file_->commit();
    if (!written) problem_ = file_->reason();
    file_.reset();
    return written;
}

// The first entry that does not fit is replaced by the cut notice, and later ones are only
// tallied, even short ones that would fit. If three entries come too late, entries_cut_ ends at 3,
// whether or not they were marked as counted.
void ReverseLog::append(std::string_view entry, bool counted) {
    if (!counting_) return;
    if (entries_cut_ > 0) {
        ++entries_cut_;
        return;
    }
    std::string out = withLogLineEnds(entry);
    // The last entry that fits leaves room for the one that says the rest was cut.
    const std::uint64_t room = limit_ > kLogCutReserve ? limit_ - kLogCutReserve : 0;
    // The size is taken after the line ends are converted, so it is the number of bytes written.
    // If the limit is no larger than the reserve, room is 0 and the first non-empty entry already
    // brings the notice.
    if (written_ + out.size() > room) {
        entries_cut_ = 1;
        out = withLogLineEnds(logCutEntry(limit_));
    } else if (counted) {
        ++entries_;
    }
    if (file_) file_->write(out);
    written_ += out.size();
}

// The log goes into the script's own directory: "in/db.sql" gives "in/zdmreeng.err", and a bare
// "db.sql" gives "zdmreeng.err". Scripts in one directory therefore share one log path.
std::string reverseLogPath(std::string_view script_path) {
    std::size_t slash = script_path.rfind('/');
    std::string path;
    if (slash != std::string_view::npos) path.assign(script_path.substr(0, slash + 1));
    path += "zdmreeng.err";
    return path;
}

std::string syntaxErrorEntry(std::string_view heading, std::string_view before_failure,
                             std::string_view rest) {
    std::string e = "\n\nSYNTAX CHECK ERROR AT COMMAND:\n";
    e.append(heading).append(" ").append(before_failure).append(" ## ");
    e.append(rest).append("\n");
    return e;
}

std::string unrecognizedEntry(std::string_view statement) {
    std::string e = "\n\nUNRECOGNIZED KEYWORD: ";
    e.append(statement).append("\n");
    return e;
}

std::string longWordEntry(std::string_view statement_start) {
    std::string e = "\n\nSTATEMENT LEFT OUT, A WORD IS LONGER THAN 100 CHARACTERS: ";
    e.append(statement_start).append(" ...\n");
    return e;
}

std::string leftOutEntry(std::string_view reason, std::string_view statement) {
    std::string e = "\n\nSTATEMENT LEFT OUT (";
    e.append(reason).append("): ").append(statement).append("\n");
    return e;
}

std::string readPastEntry(int count, std::string_view kind) {
    std::string e = "\n\n" + std::to_string(count) + " ";
    e.append(kind).append(count == 1 ? " statement read past\n" : " statements read past\n");
    return e;
}

std::string lostTableEntry(std::string_view table, std::string_view statement) {
    std::string e = "\n\nTABLE ";
    e.append(table).append(" HAS NO DEFINITION: its CREATE TABLE failed (see above), so the ");
    e.append("table stays empty; this statement names it: ").append(statement).append("\n");
    return e;
}

std::string logCutEntry(std::uint64_t limit) {
    return "\n\nLOG CUT: the log has reached its limit of " + std::to_string(limit) +
           " bytes; the entries after this one are left out.\n";
}

std::string scriptCutEntry(std::uint64_t limit) {
    return "\n\nSCRIPT CUT: the script is longer than " + std::to_string(limit) +
           " bytes; the rest of it was not read.\n";
}

std::string replacedCharactersEntry(std::uint64_t count) {
    return "\n\nCHARACTERS REPLACED: " + std::to_string(count) +
           " characters of the script have no place in code page 1250 and were read as \"?\".\n";
}

} // namespace zdm
