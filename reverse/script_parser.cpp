#include "zdm/script_parser.h"

#include "zdm/input_file.h"
#include "zdm/reverse_log.h"
#include "zdm/script_source.h"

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
    InputFile file;
    if (!file.open(path, NO_SIZE_LIMIT)) return std::nullopt;
    char bytes[kLineModeProbe];
    std::size_t n = 0;
    while (n < sizeof bytes) {
        const std::size_t got = file.read(bytes + n, sizeof bytes - n);
        if (got == 0) break;
        n += got;
    }
    return detectLineModeIn(std::string_view(bytes, n));
}

bool detectLineModeIn(std::string_view head) {
    const char* bytes = head.data();
    const std::size_t n = std::min(head.size(), kLineModeProbe);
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
                 ReverseLog& log, ScriptGrammar grammar) {
    ParseState state(log);
    state.grammar = grammar;
    parseScript(root, script_path, db_server, state);
}

void parseScript(SchemaNode* root, const std::string& script_path, std::uint32_t db_server,
                 ParseState& state) {
    ScriptSource source(state.limits.script_bytes);
    const bool opened = source.open(script_path);
    state.read.refusal = source.refusal();
    if (!opened) return;
    ReverseLog& log = state.log;
    std::string log_path = reverseLogPath(script_path);
    // A script that is itself named like the log is read, never overwritten.
    if (!sameFile(log_path, script_path)) log.open(log_path, state.limits.log_bytes);
    parseScriptSource(root, source, db_server, log, state);
    state.read.encoding = source.encoding();
    state.read.replaced = source.replaced();
    state.read.cut = source.cut();
}

void parseScriptSource(SchemaNode* root, ScriptSource& source, std::uint32_t db_server,
                       ReverseLog& log, ParseState& state) {
    const bool line_mode =
        db_server == kOracleServer && detectLineModeIn(source.head(kLineModeProbe));
    StatementReader reader(source, line_mode, state.grammar);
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
    logStatementsReadPast(log, state);
    if (source.cut()) log.append(scriptCutEntry(source.byteLimit()), false);
    if (source.replaced() > 0) log.append(replacedCharactersEntry(source.replaced()), false);
}

} // namespace zdm
