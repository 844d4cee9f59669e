#include "zdm/script_parser.h"

#include "script_columns.h"
#include "zdm/text_case.h"

#include <algorithm>
#include <array>

namespace zdm {
namespace {

// Characters that end a name, as a table per byte: names make up most of a statement's text.
// A space ends only an unquoted name, a backtick only a name that a backtick opened.
using NameEnds = std::array<bool, 256>;
constexpr auto kNameEnds = [] {
    struct Tables {
        NameEnds plain{}, quoted{}, backquoted{};
    } t;
    for (unsigned char c :
         {'\0', '\n', '\r', '\t', '"', '.', ',', ';', '(', ')', '[', ']', '-', '/', '\\'})
        t.plain[c] = t.quoted[c] = t.backquoted[c] = true;
    t.plain[' '] = true;
    t.backquoted['`'] = true;
    return t;
}();

const NameEnds& nameEnds(char quote) {
    return quote == '`' ? kNameEnds.backquoted : quote ? kNameEnds.quoted : kNameEnds.plain;
}

bool endsName(char c, const NameEnds& ends) {
    return ends[static_cast<unsigned char>(c)];
}

// Characters that cannot begin a name: those that end an unquoted one, but for quotes.
bool cannotStartName(char c) {
    return c != '"' && endsName(c, kNameEnds.plain);
}

constexpr WordList<13> kSizedTypes({"CHAR", "VARCHAR", "VARCHAR2", "CHARACTER", "NCHAR", "NVARCHAR",
                                    "BINARY", "VARBINARY", "RAW", "DECIMAL", "NUMERIC", "NUMBER",
                                    "DEC"});

constexpr WordList<22> kColumnOptions({"AUTO_INCREMENT",
                                       "AUTOINCREMENT",
                                       "ROWGUIDCOL",
                                       "UNSIGNED",
                                       "SIGNED",
                                       "ZEROFILL",
                                       "COLLATE",
                                       "CHARACTER",
                                       "CHARSET",
                                       "COMMENT",
                                       "ON",
                                       "CHECK",
                                       "UNIQUE",
                                       "REFERENCES",
                                       "CONSTRAINT",
                                       "GENERATED",
                                       "SPARSE",
                                       "BINARY",
                                       "PRIMARY",
                                       "AS",
                                       "FOR",
                                       "FOREIGN"});

bool isSizedType(std::string_view w) {
    return kSizedTypes.contains(w);
}

bool takesScale(std::string_view w) {
    return equalsNoCase(w, "DECIMAL") || equalsNoCase(w, "NUMERIC") || equalsNoCase(w, "NUMBER") ||
           equalsNoCase(w, "DEC");
}

// Skips the spaces at the cursor and yields the character there.
char peekPastSpaces(Cursor& cur) {
    std::size_t p = cur.pos();
    while (p < cur.text().size() && cur.text()[p] == ' ')
        ++p;
    cur.setPos(p);
    return cur.peek();
}

// A text in single quotes (a doubled quote stands for one), with an N, E, B or X prefix.
bool scanQuotedText(Cursor& cur, std::string& text) {
    std::size_t start = cur.pos();
    std::string_view all = cur.text();
    std::size_t p = start;
    if (p < all.size() && std::string_view("NnEeBbXx").find(all[p]) != std::string_view::npos &&
        p + 1 < all.size() && all[p + 1] == '\'')
        ++p;
    if (p >= all.size() || all[p] != '\'') return false;
    for (++p; p < all.size(); ++p) {
        if (all[p] != '\'') continue;
        if (p + 1 < all.size() && all[p + 1] == '\'') {
            ++p;
            continue;
        }
        text.assign(all.substr(start, p + 1 - start));
        cur.setPos(p + 1);
        return true;
    }
    return false;
}

// The digits after a sign, with decimal places if they follow.
bool scanNumberValue(Cursor& cur, std::string& value) {
    if (!cur.scanNumber(value)) return false;
    std::size_t after = cur.pos();
    std::string fraction;
    if (cur.peek() == '.' && (cur.setPos(after + 1), cur.peek() >= '0' && cur.peek() <= '9') &&
        cur.scanNumber(fraction))
        value += "." + fraction;
    else
        cur.setPos(after);
    return true;
}

} // namespace

bool scanIdentityPair(Cursor& cur, std::string& text, bool strict) {
    std::size_t start = cur.pos();
    std::string_view seed, step;
    if (cur.matchChar('(') && cur.scanNumber(seed) && cur.matchChar(',') && cur.scanNumber(step) &&
        cur.matchChar(')')) {
        text.assign("IDENTITY (");
        text += seed;
        text += ',';
        text += step;
        text += ')';
        std::size_t after = cur.pos();
        if (strict ||
            !(cur.matchKeyword("NOT ") && cur.matchKeyword("FOR ") && cur.matchWord("REPLICATION")))
            cur.setPos(after);
        return true;
    }
    cur.setPos(start);
    return false;
}

bool takeNotNullAfterIdentity(Cursor& cur) {
    std::size_t after = cur.pos();
    if (!cur.matchKeyword("NOT ")) return true;
    if (cur.matchKeyword("NULL")) return true;
    cur.setPos(after);
    return false;
}

bool takeTrailingIdentity(Cursor& cur, std::string& identity, bool strict) {
    std::size_t start = cur.pos();
    std::string_view word;
    if (!cur.scanIdentifier(word)) return true;
    if (equalsNoCase(word, "identity")) {
        if (scanIdentityPair(cur, identity, strict)) return true;
        if (!strict) {
            identity = "IDENTITY";
            return true;
        }
    }
    cur.setPos(start);
    return !strict && beginsColumnOption(word);
}

namespace {} // namespace

bool matchDefault(Cursor& cur) {
    if (cur.matchKeyword("DEFAULT ")) return true;
    // DEFAULT('USA'), DEFAULT'x': the value written without a blank
    std::size_t start = cur.pos();
    if (cur.matchKeyword("DEFAULT") && (cur.peek() == '(' || cur.peek() == '\'')) return true;
    cur.setPos(start);
    return false;
}

bool Cursor::matchKeyword(std::string_view keyword) {
    std::size_t start = pos_;
    skipSpaces();
    // Most tries fail on the first character.
    if ((keyword.empty() || lowerAscii(at(pos_)) == lowerAscii(keyword[0])) &&
        startsWithNoCase(text_.substr(pos_), keyword)) {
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
    std::string_view found;
    if (!scanNumber(found)) return false;
    digits.assign(found);
    return true;
}

bool Cursor::scanNumber(std::string_view& digits) {
    std::size_t start = pos_;
    skipSpaces();
    std::size_t end = pos_;
    while (end < text_.size() && text_[end] >= '0' && text_[end] <= '9')
        ++end;
    if (end == pos_ || end >= text_.size()) {
        pos_ = start;
        return false;
    }
    digits = text_.substr(pos_, end - pos_);
    pos_ = end;
    return true;
}

namespace {

// Where the quoted name from `p` on closes (the extended grammar): at the first `close` that is
// not doubled, a doubled one standing for one character of the name; npos when it does not
// close. When the name holds a doubled quote, `unescaped` receives it as it is meant.
std::size_t closingQuote(std::string_view text, std::size_t p, char close, std::string& unescaped) {
    unescaped.clear();
    std::size_t from = p;
    for (std::size_t e = p; e < text.size(); ++e) {
        if (text[e] != close) continue;
        if (e + 1 < text.size() && text[e + 1] == close) {
            unescaped.append(text.substr(from, e + 1 - from));
            from = ++e + 1;
            continue;
        }
        if (!unescaped.empty()) unescaped.append(text.substr(from, e - from));
        return e;
    }
    return std::string_view::npos;
}

// A name from `p` on (spaces already skipped), owner and database qualifiers dropped; a
// name longer than kMaxIdentifier fails, or is cut to it when `cut_long`. Yields where the
// name ends, past its closing quote, or npos. The extended grammar also knows names in
// backticks, and takes an unquoted name that ends the text (the last word of a statement
// that the end of its line or of the script ends: REFERENCES parent).
std::size_t readName(std::string_view text, std::size_t p, std::string_view& name, bool cut_long,
                     bool extended, std::string& unescaped) {
    const bool backticks = extended;
    auto at = [&](std::size_t i) { return i < text.size() ? text[i] : '\0'; };
    for (;;) {
        char quote = at(p) == '[' || at(p) == '"' || (backticks && at(p) == '`') ? at(p) : '\0';
        if (quote) ++p;
        if (quote && extended) {
            std::size_t close = closingQuote(text, p, quote == '[' ? ']' : quote, unescaped);
            if (close == std::string_view::npos || close == p) return std::string_view::npos;
            if (at(close + 1) == '.') {
                p = close + 2; // an owner or database qualifier
                continue;
            }
            name = unescaped.empty() ? text.substr(p, close - p) : std::string_view(unescaped);
            if (name.size() > kMaxIdentifier && !cut_long) return std::string_view::npos;
            name = name.substr(0, kMaxIdentifier);
            return close + 1;
        }
        if (cannotStartName(at(p))) return std::string_view::npos;
        const NameEnds& ends = nameEnds(quote);
        std::size_t end = p;
        while (end < text.size() && !endsName(text[end], ends))
            ++end;
        if (end >= text.size() && (quote || !extended)) return std::string_view::npos;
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
        if (length == 0 || (length > kMaxIdentifier && !cut_long)) return std::string_view::npos;
        name = text.substr(p, std::min(length, kMaxIdentifier));
        return closes ? end + 1 : end;
    }
}

} // namespace

bool Cursor::scanIdentifier(std::string_view& name) {
    std::size_t start = pos_;
    skipSpaces();
    std::string unescaped;
    std::size_t end = readName(text_, pos_, name, false, !strict_names_, unescaped);
    pos_ = end == std::string_view::npos ? start : end;
    if (end == std::string_view::npos) return false;
    // A name that differs from its text is kept as long as the cursor (they are rare).
    if (!unescaped.empty()) {
        if (!unescaped_) unescaped_ = std::make_shared<std::deque<std::string>>();
        name = unescaped_->emplace_back(name);
    }
    return true;
}

bool Cursor::scanIdentifier(std::string& name) {
    std::string_view found;
    if (!scanIdentifier(found)) return false;
    name.assign(found);
    return true;
}

bool scanKeyName(Cursor& cur, std::string& name) {
    std::size_t start = cur.pos();
    peekPastSpaces(cur);
    std::string_view found;
    std::string unescaped;
    std::size_t end = readName(cur.text(), cur.pos(), found, true, !cur.strictNames(), unescaped);
    cur.setPos(end == std::string_view::npos ? start : end);
    if (end == std::string_view::npos) return false;
    name.assign(found);
    return true;
}

namespace {

// Whether the name at `p` is certainly not `word`, seen from its first character alone: an
// unquoted name read to its end (readName's rule) that no "." makes a qualifier is the name
// itself, and it starts with another letter. Most tries of a word fail so.
bool startsOtherName(std::string_view text, std::size_t p, std::string_view word) {
    if (p >= text.size() || word.empty() || lowerAscii(text[p]) == lowerAscii(word[0]))
        return false;
    if (text[p] == '[' || text[p] == '"' || text[p] == '`') return false;
    std::size_t end = p;
    while (end < text.size() && !endsName(text[end], kNameEnds.plain))
        ++end;
    return end == text.size() || text[end] != '.';
}

} // namespace

bool Cursor::matchWord(std::string_view word) {
    std::size_t start = pos_;
    skipSpaces();
    const bool other = startsOtherName(text_, pos_, word);
    pos_ = start;
    if (other) return false;
    std::string_view w;
    if (scanIdentifier(w) && equalsNoCase(w, word)) return true;
    pos_ = start;
    return false;
}

namespace {

// The values of ENUM ('a', 'bc') or SET (...) as the length of a text that holds one of
// them, "(2)", or all of a set's, "(4)" for 'a,bc'; nothing when the list holds no value.
bool readValueListLength(Cursor& cur, bool set, std::string& text) {
    std::size_t start = cur.pos();
    if (!cur.matchChar('(')) return false;
    std::size_t longest = 0, all = 0, values = 0;
    do {
        std::string value;
        peekPastSpaces(cur);
        if (!scanQuotedText(cur, value)) {
            cur.setPos(start);
            return skipParenthesised(cur);
        }
        // The quoted text without its quotes, a doubled quote counted once.
        std::size_t length = value.size() - 2, doubled = 0;
        for (std::size_t i = 1; i + 1 < value.size(); ++i)
            if (value[i] == '\'' && value[i + 1] == '\'') ++doubled, ++i;
        length -= doubled;
        longest = std::max(longest, length);
        all += length + (values++ > 0 ? 1 : 0);
    } while (cur.matchChar(','));
    if (!cur.matchChar(')')) {
        cur.setPos(start);
        return skipParenthesised(cur);
    }
    std::size_t n = set ? all : longest;
    if (n > 0) text += "(" + std::to_string(n) + ")";
    return true;
}

// "(n)" or "(n,m)" after a type word that the grammar does not size (INT(11), FLOAT(53),
// DATETIME2(7), DOUBLE(10,2)): kept with the word. ENUM and SET list their values instead,
// XML names its schema collection; that is no length and is dropped. `sized` types take MAX and
// CHAR or BYTE too.
bool readTypeParameters(Cursor& cur, std::string_view word, bool sized, std::string& text) {
    std::size_t start = cur.pos();
    auto fail = [&] {
        cur.setPos(start);
        return false;
    };
    if (!cur.matchChar('(')) return true;
    if (!sized && (equalsNoCase(word, "ENUM") || equalsNoCase(word, "SET"))) {
        cur.setPos(start);
        return readValueListLength(cur, equalsNoCase(word, "SET"), text);
    }
    if (!sized && equalsNoCase(word, "XML")) {
        cur.setPos(start);
        return skipParenthesised(cur);
    }
    std::string_view length, scale;
    if (sized && cur.matchWord("MAX")) {
        length = "MAX";
    } else if (takesScale(word) && cur.matchChar('*')) {
        length = "38"; // NUMBER(*,s): the largest precision
    } else if (!cur.scanNumber(length)) {
        return fail();
    } else {
        // Oracle's length semantics (VARCHAR2(20 CHAR)) do not change the length.
        std::size_t after = cur.pos();
        if (!cur.matchWord("CHAR") && !cur.matchWord("BYTE")) cur.setPos(after);
    }
    text += '(';
    text += length;
    if ((!sized || takesScale(word)) && length != "MAX" && cur.matchChar(',')) {
        if (!cur.scanNumber(scale)) return fail();
        text += ',';
        text += scale;
    }
    if (!cur.matchChar(')')) return fail();
    text += ')';
    return true;
}

// Informix's qualifier of DATETIME and INTERVAL: first TO last, each of YEAR, MONTH, DAY, HOUR,
// MINUTE, SECOND and FRACTION, with a precision on FRACTION and on an interval's first field.
// The type text becomes the standard type of that range: DATE, TIME or DATETIME, and INTERVAL
// YEAR TO MONTH or INTERVAL DAY TO SECOND.
bool readInformixQualifier(Cursor& cur, std::string_view word, std::string& text) {
    static constexpr std::string_view kFields[] = {"YEAR",   "MONTH",  "DAY",     "HOUR",
                                                   "MINUTE", "SECOND", "FRACTION"};
    auto field = [&](int& rank) {
        std::string_view name, digits;
        if (!cur.scanIdentifier(name)) return false;
        for (rank = 0; rank < 7; ++rank)
            if (equalsNoCase(name, kFields[rank])) break;
        if (rank == 7) return false;
        std::size_t before = cur.pos();
        if (!(cur.matchChar('(') && cur.scanNumber(digits) && cur.matchChar(')')))
            cur.setPos(before);
        return true;
    };
    std::size_t start = cur.pos();
    int first = 0, last = 0;
    if (!field(first) || !cur.matchWord("TO") || !field(last) || last < first) {
        cur.setPos(start);
        return false;
    }
    if (equalsNoCase(word, "INTERVAL"))
        text = last <= 1 ? "INTERVAL YEAR TO MONTH" : "INTERVAL DAY TO SECOND";
    else
        text = last <= 2 ? "DATE" : first >= 3 ? "TIME" : "DATETIME";
    return true;
}

// The words that complete some types: WITH [LOCAL] TIME ZONE or WITHOUT TIME ZONE after
// TIME and TIMESTAMP (WITHOUT is the plain type), YEAR TO MONTH and DAY TO SECOND after
// INTERVAL, SUB_TYPE after BLOB, and [] after an array type.
void readTypeTail(Cursor& cur, std::string_view word, std::string& text) {
    std::size_t start = cur.pos();
    if (equalsNoCase(word, "TIME") || equalsNoCase(word, "TIMESTAMP")) {
        if (cur.matchKeyword("WITHOUT ") && cur.matchKeyword("TIME ") && cur.matchWord("ZONE"))
            return;
        cur.setPos(start);
        if (cur.matchKeyword("WITH ")) {
            bool local = cur.matchKeyword("LOCAL ");
            if (cur.matchKeyword("TIME ") && cur.matchWord("ZONE")) {
                text += local ? " WITH LOCAL TIME ZONE" : " WITH TIME ZONE";
                return;
            }
        }
        cur.setPos(start);
    } else if (equalsNoCase(word, "DATETIME") && readInformixQualifier(cur, word, text)) {
        return;
    } else if (equalsNoCase(word, "INTERVAL")) {
        std::string from, to;
        if (cur.scanIdentifier(from) && (equalsNoCase(from, "YEAR") || equalsNoCase(from, "DAY"))) {
            std::string first = " " + from, second;
            if (readTypeParameters(cur, from, false, first) && cur.matchKeyword("TO ") &&
                cur.scanIdentifier(to) &&
                (equalsNoCase(to, "MONTH") || equalsNoCase(to, "SECOND"))) {
                second = " TO " + to;
                if (readTypeParameters(cur, to, false, second)) {
                    text += first + second;
                    return;
                }
            }
        }
        cur.setPos(start);
        if (readInformixQualifier(cur, word, text)) return;
    } else if (equalsNoCase(word, "BLOB")) {
        std::string sub;
        if (cur.matchKeyword("SUB_TYPE ") && cur.scanIdentifier(sub)) {
            text += " SUB_TYPE " + sub;
            return;
        }
        cur.setPos(start);
    }
    if (cur.text().substr(cur.pos(), 2) == "[]") {
        cur.setPos(cur.pos() + 2);
        text += "[]";
    }
}

} // namespace

std::optional<std::string> parseColumnType(Cursor& cur, std::string_view type_word) {
    std::size_t start = cur.pos();
    // Informix's LVARCHAR(n) is a VARCHAR(n) longer than 255.
    if (equalsNoCase(type_word, "LVARCHAR")) type_word = "VARCHAR";
    std::string text(type_word);
    bool sized = isSizedType(type_word);
    auto fail = [&]() -> std::optional<std::string> {
        cur.setPos(start);
        return std::nullopt;
    };
    // CHARACTER VARYING, CHAR VARYING and BINARY VARYING are sized like VARCHAR.
    if ((equalsNoCase(type_word, "CHARACTER") || equalsNoCase(type_word, "CHAR") ||
         equalsNoCase(type_word, "BINARY")) &&
        cur.matchWord("VARYING"))
        text += " VARYING";
    if (startsWithNoCase(type_word, "LONG")) {
        // LONG takes the next word (LONG VARCHAR, LONG RAW); a longer word such as LONGTEXT
        // is a type of its own and leaves a constraint or option that follows it alone.
        std::size_t before = cur.pos();
        std::string second;
        if (cur.scanIdentifier(second)) {
            bool own_word = equalsNoCase(type_word, "LONG") ||
                            !(equalsNoCase(second, "NOT") || equalsNoCase(second, "NULL") ||
                              equalsNoCase(second, "DEFAULT") || beginsColumnOption(second));
            if (own_word)
                text += " " + second;
            else
                cur.setPos(before);
        }
    } else if (startsWithNoCase(type_word, "DOUBLE") && cur.matchKeyword("PRECISION")) {
        text += " PRECISION";
    } else if (!readTypeParameters(cur, type_word, sized, text)) {
        return fail();
    } else if (!sized) {
        readTypeTail(cur, type_word, text);
    }
    if (text.size() > kMaxTypeText) {
        // Too long to be a type this program can keep: the statement is in error.
        return fail();
    }
    upperAsciiInPlace(text);
    return text;
}

bool readConstraintForm(Cursor& cur, ColumnConstraint& c, bool& enable_allowed) {
    std::size_t start = cur.pos();
    ColumnConstraint read;
    enable_allowed = true;
    auto fail = [&] {
        cur.setPos(start);
        return false;
    };
    if (cur.matchKeyword("NULL")) {
        read.nullability = ColumnConstraint::Null;
    } else if (cur.matchKeyword("NOT ")) {
        if (!cur.matchKeyword("NULL")) return fail();
        read.nullability = ColumnConstraint::NotNull;
        if (cur.matchKeyword("WITH ")) {
            if (!cur.matchKeyword("DEFAULT")) return fail();
            read.with_default = true;
            enable_allowed = false;
            // DB2 may name the default: NOT NULL WITH DEFAULT CURRENT TIMESTAMP.
            std::size_t before_value = cur.pos();
            std::string ignored;
            if (!scanDefaultValue(cur, ignored) || startsWithNoCase(ignored, "identity") ||
                beginsColumnOption(ignored))
                cur.setPos(before_value);
            if (!takeTrailingIdentity(cur, read.identity, false)) return fail();
        } else if (matchDefault(cur)) {
            if (!scanDefaultValue(cur, read.default_value)) return fail();
            read.has_default = true;
            enable_allowed = false;
            if (!takeTrailingIdentity(cur, read.identity, false)) return fail();
        }
    } else if (matchDefault(cur)) {
        if (!scanDefaultValue(cur, read.default_value)) return fail();
        read.has_default = true;
        if (cur.matchKeyword("NULL")) {
            read.nullability = ColumnConstraint::Null;
        } else if (cur.matchKeyword("NOT ")) {
            if (!cur.matchKeyword("NULL")) return fail();
            read.nullability = ColumnConstraint::NotNull;
        }
    } else if (cur.matchWord("identity")) {
        // Without its pair the identity starts at 1 and counts by 1.
        if (!scanIdentityPair(cur, read.identity, false)) read.identity = "IDENTITY";
        if (!takeNotNullAfterIdentity(cur)) return fail();
    } else {
        return fail();
    }
    // What this form says adds to what options around it said.
    if (read.nullability != ColumnConstraint::Unsaid) c.nullability = read.nullability;
    if (read.has_default) {
        c.has_default = true;
        c.default_value = read.default_value;
    }
    c.with_default = c.with_default || read.with_default;
    if (!read.identity.empty()) c.identity = read.identity;
    return true;
}

std::string columnConstraintText(const ColumnConstraint& c) {
    std::string text;
    if (!c.identity.empty())
        text = c.identity;
    else if (c.nullability == ColumnConstraint::NotNull)
        text = c.with_default  ? "NOT NULL WITH DEFAULT"
               : c.has_default ? "NOT NULL DEFAULT " + c.default_value
                               : "NOT NULL";
    else
        text = c.has_default ? "NULL DEFAULT " + c.default_value : "NULL";
    // The text keeps its meaning (nullability first) when cut to its capacity.
    if (text.size() > kMaxConstraintText) text.resize(kMaxConstraintText);
    // Only a default value can bring lower case letters.
    if (c.has_default || !c.identity.empty()) upperAsciiInPlace(text);
    return text;
}

std::optional<std::string> parseColumnConstraint(Cursor& cur, bool& enable_allowed) {
    ColumnConstraint c;
    if (!readConstraintForm(cur, c, enable_allowed)) return std::nullopt;
    return columnConstraintText(c);
}

bool skipParenthesised(Cursor& cur, std::string* text) {
    std::size_t start = cur.pos();
    if (peekPastSpaces(cur) != '(') {
        cur.setPos(start);
        return false;
    }
    std::string_view all = cur.text();
    std::size_t open = cur.pos();
    int depth = 0;
    bool quoted = false;
    for (std::size_t p = open; p < all.size(); ++p) {
        char ch = all[p];
        if (quoted) {
            quoted = ch != '\'';
        } else if (ch == '\'') {
            quoted = true;
        } else if (ch == '(') {
            ++depth;
        } else if (ch == ')' && --depth == 0) {
            if (text) text->assign(all.substr(open, p + 1 - open));
            cur.setPos(p + 1);
            return true;
        }
    }
    cur.setPos(start);
    return false;
}

bool scanDefaultValue(Cursor& cur, std::string& value) {
    std::size_t start = cur.pos();
    char c = peekPastSpaces(cur);
    std::string_view all = cur.text();
    std::size_t here = cur.pos();
    bool ok;
    if (c == '(') {
        ok = skipParenthesised(cur, &value);
    } else if ((c == '-' || c == '+') && here + 1 < all.size() && all[here + 1] >= '0' &&
               all[here + 1] <= '9') {
        cur.setPos(here + 1);
        ok = scanNumberValue(cur, value);
        if (ok) value.insert(value.begin(), c);
    } else if (scanQuotedText(cur, value)) {
        ok = true;
    } else if (scanNumberValue(cur, value)) {
        ok = true;
    } else if (cur.scanIdentifier(value)) {
        // A name runs over "::"; the cast that starts there is read below.
        std::size_t cast = value.find("::");
        if (cast != std::string::npos &&
            all.substr(here, cast) == std::string_view(value).substr(0, cast)) {
            value.resize(cast);
            cur.setPos(here + cast);
        }
        // A function call: the name directly followed by its arguments.
        std::string arguments;
        if (cur.peek() == '(' && skipParenthesised(cur, &arguments)) value += arguments;
        // CURRENT TIMESTAMP, CURRENT DATE, ... written as two words (DB2, SQL Anywhere)
        std::string_view second;
        std::size_t after = cur.pos();
        if (equalsNoCase(value, "CURRENT") && cur.scanIdentifier(second) &&
            !beginsColumnOption(second) && !equalsNoCase(second, "NOT") &&
            !equalsNoCase(second, "NULL"))
            value.append(" ").append(second);
        else
            cur.setPos(after);
        ok = true;
    } else {
        ok = false;
    }
    if (!ok) {
        cur.setPos(start);
        return false;
    }
    // Casts (PostgreSQL writes 'G'::mpaa_rating, NULL::character varying) belong to the value.
    for (;;) {
        std::string type;
        std::size_t before_cast = cur.pos();
        if (all.substr(before_cast, 2) != "::" ||
            (cur.setPos(before_cast + 2), !cur.scanIdentifier(type))) {
            cur.setPos(before_cast);
            return true;
        }
        std::optional<std::string> full = parseColumnType(cur, type);
        value += "::" + (full ? *full : type);
    }
}

bool beginsColumnOption(std::string_view word) {
    return kColumnOptions.contains(word);
}

} // namespace zdm
