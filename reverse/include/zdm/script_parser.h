// The forgiving SQL script parser: reads a DDL script statement by statement into a
// schema tree; what it does not understand goes to the reverse engineering log.
#pragma once

#include "zdm/schema_tree.h"
#include "zdm/script_source.h"

#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace zdm {

class ReverseLog;
class ColumnTypes;

// Capacities of the texts the parser builds.
inline constexpr std::size_t kMaxIdentifier = 48;
inline constexpr std::size_t kMaxTypeText = 71;
inline constexpr std::size_t kMaxConstraintText = 51;
inline constexpr std::size_t kMaxUserTypeText = 51;
// Words: read at most this many characters at a time; a longer one spoils its statement.
inline constexpr std::size_t kMaxWordRead = 200;
inline constexpr std::size_t kMaxWord = 100;
// A statement text stops growing here; such a statement is logged, never parsed.
inline constexpr std::size_t kMaxStatement = 1u << 20;

// DbServer code of Oracle, the one server whose scripts may hold a statement per line.
inline constexpr std::uint32_t kOracleServer = 4;

// The grammar a script is read by: the forms of today's scripts (the default), or the
// strict grammar alone, whose results stay the same from release to release.
enum class ScriptGrammar { Extended, Strict };

// What StatementReader::next delivered.
enum class StatementEnd {
    Complete,  // a whole statement
    Truncated, // it outgrew kMaxStatement: the text holds only its beginning
    LongWord,  // a word longer than kMaxWord spoilt it (strict grammar): the text holds the
               // words up to and including the beginning of that word
};

// Examines the first 2000 bytes: true when they hold no ";", "/" or GO separator, so that
// each line is a statement. Empty when the file cannot be opened.
std::optional<bool> detectLineMode(const std::string& path);
// The same on the first bytes of a script (only its first 2000 are looked at).
bool detectLineModeIn(std::string_view head);

// Reads a script word by word and joins the words of each statement with single spaces.
class StatementReader {
public:
    // Reads the decoded text of a script, block by block as the source decodes it.
    StatementReader(ScriptSource& source, bool line_mode,
                    ScriptGrammar grammar = ScriptGrammar::Extended);
    // Reads the bytes of a file as they are.
    StatementReader(std::FILE* file, bool line_mode,
                    ScriptGrammar grammar = ScriptGrammar::Extended);
    StatementReader(const StatementReader&) = delete;
    StatementReader& operator=(const StatementReader&) = delete;

    // Reads the next statement into `text`; false at the end of the script. A statement
    // left unfinished by the end of the script is dropped by the strict grammar and read by
    // the extended one. In the strict grammar a word
    // longer than kMaxWord spoils its statement, which is skipped (`end` LongWord); the
    // extended grammar keeps such words (a long ENUM or SET list).
    bool next(std::string& text, StatementEnd& end);
    bool next(std::string& text, bool& truncated);

private:
    int get();
    void unget(int c);
    // One word into word_; false at the end of the script. last_of_line_ tells whether it
    // ended its line (line mode only).
    bool readWord();
    void skipStatement();
    // Skips white space and "--" comments up to the next word, whose first character is
    // left unread; false at the end of the script.
    bool skipToWord();
    // The word's characters into word_, the character after it left unread.
    void readWordChars();
    // At "--": skips the comment up to its line feed, which is left in `c`.
    bool skipLineComment(int& c);
    // REM, REMARK or PROMPT (and in the extended grammar SPOOL, @file and the like): a
    // script tool's line command.
    bool isScriptCommand() const;
    // At "#" (extended grammar): a comment up to the line end unless a name follows
    // directly inside a line (a temporary table #t).
    bool skipHashComment(int& c);
    // At "/*" (extended grammar): the comment up to its "*/"; `c` becomes a space.
    bool skipBlockComment(int& c);
    // A "/" that ends the word just read ends the statement: always in the strict grammar,
    // outside parentheses in the extended one (a division in an expression does not).
    bool slashEnds(const std::string& text) const;
    // True when the statement so far, and `more_quotes` quotes after it, end inside a quoted
    // text (extended grammar), where nothing is a comment.
    bool insideQuote(std::size_t more_quotes);
    void skipLine();

    StatementReader(std::function<std::string_view()> next_block, bool line_mode,
                    ScriptGrammar grammar);

    std::function<std::string_view()> next_block_; // empty at the end of the script
    bool line_mode_;
    bool extended_;
    const std::string* text_ = nullptr; // the statement being read
    std::size_t quotes_scanned_ = 0;    // how far its quotes are counted
    bool in_quote_ = false;             // and whether they leave a text open
    std::size_t max_read_;              // the longest word read at once
    bool at_start_ = true;
    bool line_start_pending_ = true;  // the next word starts a line
    bool word_at_line_start_ = false; // the word just read is the first of its line
    static constexpr std::size_t kBufferSize = 1 << 16;
    std::unique_ptr<char[]> file_buffer_; // what is read of a file
    const char* block_ = nullptr;         // the block being read
    std::size_t pos_ = 0, len_ = 0;
    int pushed_[2] = {0, 0};
    int pushed_count_ = 0;
    // The word just read: in the buffer, or in spanning_word_ when it ran across a refill.
    std::string_view word_;
    std::string spanning_word_;
    bool last_of_line_ = false;
};

// A position in a statement text and the lexical primitives that move it. Each primitive
// first skips spaces; on success it moves past what it read, on failure it stays put.
class Cursor {
public:
    explicit Cursor(std::string_view text, std::size_t pos = 0) : text_(text), pos_(pos) {}

    std::size_t pos() const { return pos_; }
    void setPos(std::size_t p) { pos_ = p; }
    // The strict grammar knows no names in backticks: a backtick is then a name's character.
    void setStrictNames(bool strict) { strict_names_ = strict; }
    bool strictNames() const { return strict_names_; }
    std::string_view text() const { return text_; }
    std::string_view rest() const { return text_.substr(pos_); }
    char peek() const { return at(pos_); }

    // `keyword` as a case-blind prefix of what follows (its trailing space included).
    bool matchKeyword(std::string_view keyword);
    bool matchChar(char c);
    // Decimal digits followed by some character.
    bool scanNumber(std::string& digits);
    bool scanNumber(std::string_view& digits);
    // A table, column, key or index name: quoted in [] or "", owner prefixes dropped.
    bool scanIdentifier(std::string& name);
    // The same, the name left in the statement text (valid while the text is).
    bool scanIdentifier(std::string_view& name);
    // An identifier equal to `word`, letter case ignored.
    bool matchWord(std::string_view word);

private:
    char at(std::size_t i) const { return i < text_.size() ? text_[i] : '\0'; }
    void skipSpaces() {
        while (pos_ < text_.size() && text_[pos_] == ' ')
            ++pos_;
    }

    std::string_view text_;
    std::size_t pos_;
    bool strict_names_ = false;
    // Names whose text holds doubled quotes, as they are meant; shared by copies of the cursor.
    std::shared_ptr<std::deque<std::string>> unescaped_;
};

// Column type text and constraint text as the grammar reads them; empty on failure
// (the cursor then stays where it was).
std::optional<std::string> parseColumnType(Cursor& cur, std::string_view type_word);
std::optional<std::string> parseColumnConstraint(Cursor& cur, bool& enable_allowed);

// How the script of a run was read.
struct ScriptReadReport {
    std::string refusal; // why the script was not read at all (empty: it was read)
    ScriptEncoding encoding = ScriptEncoding::Cp1250;
    std::uint64_t replaced = 0; // characters read as "?"
    bool cut = false;           // the script was longer than the limit
};

// What the parse of one script remembers from statement to statement.
struct ParseState {
    explicit ParseState(ReverseLog& run_log) : log(run_log) {}

    // The log of the run the statements are read for.
    ReverseLog& log;
    ScriptGrammar grammar = ScriptGrammar::Extended;
    // Tables whose CREATE TABLE failed: a later statement that names one says so in the log.
    std::unordered_set<std::string> lost_tables;
    // Empty tables that statements naming a table before its CREATE TABLE made (upper-case
    // name): the extended grammar's CREATE TABLE fills them.
    std::unordered_map<std::string, SchemaNode*> placeholders;
    // Statements of kinds the model has no place for (INSERT, SET, CREATE SEQUENCE, ...) that
    // the extended grammar read past, counted by kind: the log names each kind once.
    std::vector<std::pair<std::string_view, int>> read_past;
    // Views the script creates (upper case): the model holds no views, nor their indexes.
    std::unordered_set<std::string> views;
    // When set, user types and column types become the model server's types as they are read.
    ColumnTypes* types = nullptr;
    // Columns whose type lost something by becoming the server's (counted after the parse).
    int narrowed_columns = 0;
    // Where the statements of the batch being read start (kept to spare an allocation).
    std::vector<std::size_t> batch_starts;
    // What a run from a script file reads and writes at most, and how it read the script.
    ScriptLimits limits;
    ScriptReadReport read;
};

// Recognises one statement text and records what it declares under the root; syntax
// errors and unrecognised statements go to the log (when it is open).
void parseStatement(SchemaNode* root, std::string_view statement, ReverseLog& log,
                    ParseState& state);
void parseStatement(SchemaNode* root, std::string_view statement, ReverseLog& log,
                    ScriptGrammar grammar = ScriptGrammar::Extended);

// The kinds of statement the extended grammar reads past without a log entry each, and
// the entries that count them ("142 INSERT statements read past"), appended to the log.
void logStatementsReadPast(ReverseLog& log, ParseState& state);

// Parses a whole script into the root. Opens the run's log (the state's, or `log`) beside
// the script; the caller closes it after resolving. A script that cannot be opened or is
// refused (see ScriptSource) leaves the tree empty and creates no log; how it was read goes to
// state.read.
void parseScript(SchemaNode* root, const std::string& script_path, std::uint32_t db_server,
                 ReverseLog& log, ScriptGrammar grammar = ScriptGrammar::Extended);
void parseScript(SchemaNode* root, const std::string& script_path, std::uint32_t db_server,
                 ParseState& state);
// The statements of an opened script into the root; what the reading left out (the part past
// the limit, characters read as "?") is logged last.
void parseScriptSource(SchemaNode* root, ScriptSource& source, std::uint32_t db_server,
                       ReverseLog& log, ParseState& state);

} // namespace zdm
