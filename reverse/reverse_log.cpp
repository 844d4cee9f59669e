#include "zdm/reverse_log.h"

namespace zdm {

bool ReverseLog::open(const std::string& path) {
    close();
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) return false;
    path_ = path;
    entries_ = 0;
    return true;
}

void ReverseLog::close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

void ReverseLog::append(std::string_view entry) {
    if (!file_) return;
    std::string out;
    out.reserve(entry.size() + 16);
    for (char c : entry) {
        if (c == '\n')
            out.append(kLogLineEnd);
        else
            out.push_back(c);
    }
    std::fwrite(out.data(), 1, out.size(), file_);
    ++entries_;
}

ReverseLog& currentReverseLog() {
    static ReverseLog log;
    return log;
}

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

std::string lostTableEntry(std::string_view table, std::string_view statement) {
    std::string e = "\n\nTABLE ";
    e.append(table).append(" HAS NO DEFINITION: its CREATE TABLE failed (see above), so the ");
    e.append("table stays empty; this statement names it: ").append(statement).append("\n");
    return e;
}

} // namespace zdm
