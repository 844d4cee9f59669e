#include "zdm/script_parser.h"

#include "zdm/reverse_log.h"

#include <filesystem>
#include <system_error>

namespace zdm {
namespace {

constexpr std::size_t kLineModeProbe = 2000;

bool sameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

} // namespace

std::optional<bool> detectLineMode(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    char bytes[kLineModeProbe];
    std::size_t n = std::fread(bytes, 1, sizeof bytes, f);
    std::fclose(f);
    bool in_quotes = false, in_parentheses = false, at_line_start = false;
    for (std::size_t i = 0; i < n; ++i) {
        char c = bytes[i];
        switch (c) {
        case '"':
        case '\'':
            in_quotes = !in_quotes;
            continue;
        case '(':
            in_parentheses = true;
            continue;
        case ')':
            in_parentheses = false;
            continue;
        case '\n':
            at_line_start = true;
            continue;
        case ' ':
        case '\t':
        case '\r':
            continue;
        default:
            break;
        }
        if (!in_quotes && (c == ';' || c == '/')) return false;
        if (!in_quotes && !in_parentheses && at_line_start && (c == 'g' || c == 'G') && i + 1 < n &&
            (bytes[i + 1] == 'o' || bytes[i + 1] == 'O')) {
            if (i + 2 == n) return false;
            char after = bytes[i + 2];
            if (after == ' ' || after == '\t' || after == '\r' || after == '\n') return false;
        }
        at_line_start = false;
    }
    return true;
}

void parseScript(SchemaNode* root, const std::string& script_path, std::uint32_t db_server,
                 ScriptGrammar grammar) {
    ParseState state;
    state.grammar = grammar;
    parseScript(root, script_path, db_server, state);
}

void parseScript(SchemaNode* root, const std::string& script_path, std::uint32_t db_server,
                 ParseState& state) {
    bool line_mode = false;
    if (db_server == kOracleServer) line_mode = detectLineMode(script_path).value_or(false);
    std::FILE* script = std::fopen(script_path.c_str(), "rb");
    if (!script) return;
    ReverseLog& log = currentReverseLog();
    std::string log_path = reverseLogPath(script_path);
    // A script that is itself named like the log is read, never overwritten.
    if (!sameFile(log_path, script_path)) log.open(log_path);
    StatementReader reader(script, line_mode, state.grammar);
    std::string text;
    StatementEnd end = StatementEnd::Complete;
    while (reader.next(text, end)) {
        if (end == StatementEnd::Truncated)
            log.append(unrecognizedEntry(text));
        else if (end == StatementEnd::LongWord)
            log.append(longWordEntry(text));
        else
            parseStatement(root, text, log, state);
    }
    std::fclose(script);
}

} // namespace zdm
