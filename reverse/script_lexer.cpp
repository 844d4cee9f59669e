#include "zdm/script_parser.h"

#include "text_case.h"

namespace zdm {
namespace {

// Characters that end a name; a space ends only an unquoted one, a backtick only a name
// that a backtick opened.
bool endsName(char c, char quote) {
    if (c == '`') return quote == '`';
    bool quoted = quote != 0;
    switch (c) {
    case '\0':
    case '\n':
    case '\r':
    case '\t':
    case '"':
    case '.':
    case ',':
    case ';':
    case '(':
    case ')':
    case '[':
    case ']':
    case '-':
    case '/':
    case '\\':
        return true;
    case ' ':
        return !quoted;
    default:
        return false;
    }
}

// Characters that cannot begin a name: those that end an unquoted one, but for quotes.
bool cannotStartName(char c) {
    return c != '"' && endsName(c, '\0');
}

bool isSizedType(std::string_view w) {
    static constexpr std::string_view sized[] = {
        "CHAR",      "VARCHAR", "VARCHAR2", "CHARACTER", "NCHAR",  "NVARCHAR", "BINARY",
        "VARBINARY", "RAW",     "DECIMAL",  "NUMERIC",   "NUMBER", "DEC"};
    for (std::string_view s : sized)
        if (equalsNoCase(w, s)) return true;
    return false;
}

bool takesScale(std::string_view w) {
    return equalsNoCase(w, "DECIMAL") || equalsNoCase(w, "NUMERIC") || equalsNoCase(w, "NUMBER") ||
           equalsNoCase(w, "DEC");
}

// A default value: an unsigned number or an identifier.
// A default value: an unsigned number, with decimal places if it has them, or an identifier.
bool scanValue(Cursor& cur, std::string& value) {
    if (!cur.scanNumber(value)) return cur.scanIdentifier(value);
    std::size_t after = cur.pos();
    std::string fraction;
    if (cur.peek() == '.' && (cur.setPos(after + 1), cur.peek() >= '0' && cur.peek() <= '9') &&
        cur.scanNumber(fraction))
        value += "." + fraction;
    else
        cur.setPos(after);
    return true;
}

// IDENTITY's "(s, i)" after the word; yields "IDENTITY (s,i)".
bool scanIdentityPair(Cursor& cur, std::string& text) {
    std::size_t start = cur.pos();
    std::string seed, step;
    if (cur.matchChar('(') && cur.scanNumber(seed) && cur.matchChar(',') && cur.scanNumber(step) &&
        cur.matchChar(')')) {
        text = "IDENTITY (" + seed + "," + step + ")";
        return true;
    }
    cur.setPos(start);
    return false;
}

// After NOT NULL WITH DEFAULT and NOT NULL DEFAULT v only IDENTITY (s, i) may follow, and
// then replaces the text; no other word may.
bool takeTrailingIdentity(Cursor& cur, std::string& text) {
    std::size_t start = cur.pos();
    std::string word;
    if (!cur.scanIdentifier(word)) return true;
    if (equalsNoCase(word, "identity") && scanIdentityPair(cur, text)) return true;
    cur.setPos(start);
    return false;
}

} // namespace

void Cursor::skipSpaces() {
    while (pos_ < text_.size() && text_[pos_] == ' ')
        ++pos_;
}

bool Cursor::matchKeyword(std::string_view keyword) {
    std::size_t start = pos_;
    skipSpaces();
    if (startsWithNoCase(text_.substr(pos_), keyword)) {
        pos_ += keyword.size();
        return true;
    }
    pos_ = start;
    return false;
}

bool Cursor::matchChar(char c) {
    std::size_t start = pos_;
    skipSpaces();
    if (pos_ < text_.size() && text_[pos_] == c) {
        ++pos_;
        return true;
    }
    pos_ = start;
    return false;
}

bool Cursor::scanNumber(std::string& digits) {
    std::size_t start = pos_;
    skipSpaces();
    std::size_t end = pos_;
    while (end < text_.size() && text_[end] >= '0' && text_[end] <= '9')
        ++end;
    if (end == pos_ || end >= text_.size()) {
        pos_ = start;
        return false;
    }
    digits.assign(text_.substr(pos_, end - pos_));
    pos_ = end;
    return true;
}

bool Cursor::scanIdentifier(std::string& name) {
    std::size_t start = pos_;
    skipSpaces();
    std::size_t p = pos_;
    for (;;) {
        char quote = at(p) == '[' || at(p) == '"' || at(p) == '`' ? at(p) : '\0';
        if (quote) ++p;
        if (cannotStartName(at(p))) break;
        std::size_t end = p;
        while (!endsName(at(end), quote))
            ++end;
        if (end >= text_.size()) break;
        char stop = at(end);
        bool closes = quote && (stop == ']' || stop == '"' || stop == '`');
        if (stop == '.') {
            p = end + 1; // an owner or database qualifier
            continue;
        }
        if (closes && at(end + 1) == '.') {
            p = end + 2;
            continue;
        }
        std::size_t length = end - p;
        if (length == 0 || length > kMaxIdentifier) break;
        name.assign(text_.substr(p, length));
        pos_ = closes ? end + 1 : end;
        return true;
    }
    pos_ = start;
    return false;
}

bool Cursor::matchWord(std::string_view word) {
    std::size_t start = pos_;
    std::string w;
    if (scanIdentifier(w) && equalsNoCase(w, word)) return true;
    pos_ = start;
    return false;
}

std::optional<std::string> parseColumnType(Cursor& cur, const std::string& type_word) {
    std::size_t start = cur.pos();
    std::string text = type_word;
    if (isSizedType(type_word)) {
        if (cur.matchChar('(')) {
            std::string length, scale;
            if (!cur.scanNumber(length)) {
                cur.setPos(start);
                return std::nullopt;
            }
            text += "(" + length;
            if (takesScale(type_word) && cur.matchChar(',')) {
                if (!cur.scanNumber(scale)) {
                    cur.setPos(start);
                    return std::nullopt;
                }
                text += "," + scale;
            }
            if (!cur.matchChar(')')) {
                cur.setPos(start);
                return std::nullopt;
            }
            text += ")";
        }
    } else if (startsWithNoCase(type_word, "LONG")) {
        std::string second;
        if (cur.scanIdentifier(second)) text += " " + second;
    } else if (startsWithNoCase(type_word, "DOUBLE") && cur.matchKeyword("PRECISION")) {
        text += " PRECISION";
    } else if (cur.matchChar('(')) {
        cur.setPos(start);
        return std::nullopt;
    }
    if (text.size() > kMaxTypeText) {
        // Too long to be a type this program can keep: the statement is in error.
        cur.setPos(start);
        return std::nullopt;
    }
    return upperAscii(text);
}

std::optional<std::string> parseColumnConstraint(Cursor& cur, bool& enable_allowed) {
    std::size_t start = cur.pos();
    std::string text, value;
    enable_allowed = true;
    auto fail = [&]() -> std::optional<std::string> {
        cur.setPos(start);
        return std::nullopt;
    };
    if (cur.matchKeyword("NULL")) {
        text = "NULL";
    } else if (cur.matchKeyword("NOT ")) {
        if (!cur.matchKeyword("NULL")) return fail();
        text = "NOT NULL";
        if (cur.matchKeyword("WITH ")) {
            if (!cur.matchKeyword("DEFAULT")) return fail();
            text = "NOT NULL WITH DEFAULT";
            enable_allowed = false;
            if (!takeTrailingIdentity(cur, text)) return fail();
        } else if (cur.matchKeyword("DEFAULT ")) {
            if (!scanValue(cur, value)) return fail();
            text = "NOT NULL DEFAULT " + value;
            enable_allowed = false;
            if (!takeTrailingIdentity(cur, text)) return fail();
        }
    } else if (cur.matchKeyword("DEFAULT ")) {
        if (!scanValue(cur, value)) return fail();
        if (cur.matchKeyword("NULL")) {
            text = "NULL DEFAULT " + value;
        } else if (cur.matchKeyword("NOT ")) {
            if (!cur.matchKeyword("NULL")) return fail();
            text = "NOT NULL DEFAULT " + value;
        } else {
            text = "NULL DEFAULT " + value;
        }
    } else if (cur.matchWord("identity")) {
        if (!scanIdentityPair(cur, text)) return fail();
        std::size_t after = cur.pos();
        if (cur.matchKeyword("NOT ") && !cur.matchKeyword("NULL")) {
            cur.setPos(after);
            return fail();
        }
    } else {
        return fail();
    }
    // The text keeps its meaning (nullability first) when cut to its capacity.
    if (text.size() > kMaxConstraintText) text.resize(kMaxConstraintText);
    return upperAscii(text);
}

} // namespace zdm
