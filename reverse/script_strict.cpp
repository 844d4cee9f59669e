// The strict grammar's CREATE TABLE: columns, then a PRIMARY KEY clause and named FOREIGN KEY
// clauses; column types and the constraint forms of its table, nothing more.
#include "script_forms.h"

#include "script_columns.h"

#include "zdm/text_case.h"

namespace zdm {
namespace {

// Only these words may carry a parenthesised length, and the length stays optional: both CHAR and
// CHAR(10) read as types.
bool isStrictSizedType(std::string_view w) {
    static constexpr std::string_view sized[] = {
        "CHAR",      "VARCHAR", "VARCHAR2", "CHARACTER", "NCHAR",  "NVARCHAR", "BINARY",
        "VARBINARY", "RAW",     "DECIMAL",  "NUMERIC",   "NUMBER", "DEC"};
    for (std::string_view s : sized)
        if (equalsNoCase(w, s)) return true;
    return false;
}

// A subset of the sized types. For the others a comma after the length is not consumed, so
// VARCHAR(10,2) fails where the closing parenthesis is expected.
bool takesStrictScale(std::string_view w) {
    return equalsNoCase(w, "DECIMAL") || equalsNoCase(w, "NUMERIC") || equalsNoCase(w, "NUMBER") ||
           equalsNoCase(w, "DEC");
}

// A default value: an unsigned number or an identifier.
bool scanStrictValue(Cursor& cur, std::string& value) {
    return cur.scanNumber(value) || cur.scanIdentifier(value);
}

// A word that begins with LONG takes the next identifier (LONG VARCHAR, LONG RAW); a longer
// word such as LONGTEXT does not take a NOT, NULL or DEFAULT that follows it.
void readLongType(Cursor& cur, std::string_view type_word, std::string& text) {
    // Kept so that a constraint word read as a possible second type word can be handed back: in
    // LONGTEXT NOT NULL the cursor returns to NOT, and the constraint parser reads it.
    std::size_t before = cur.pos();
    std::string second;
    if (!cur.scanIdentifier(second)) return;
    bool constraint_word = equalsNoCase(second, "NOT") || equalsNoCase(second, "NULL") ||
                           equalsNoCase(second, "DEFAULT");
    if (equalsNoCase(type_word, "LONG") || !constraint_word)
        text += " " + second;
    else
        cur.setPos(before);
}

} // namespace

// Expects the cursor just after type_word and returns the type in upper case without inner blanks
// around the numbers: decimal (10, 2) gives DECIMAL(10,2). On failure the cursor goes back to
// where it started, which is where the syntax error entry then splits the statement.
std::optional<std::string> parseStrictColumnType(Cursor& cur, std::string_view type_word) {
    std::size_t start = cur.pos();
    std::string text(type_word);
    auto fail = [&]() -> std::optional<std::string> {
        cur.setPos(start);
        return std::nullopt;
    };
    if (isStrictSizedType(type_word)) {
        if (cur.matchChar('(')) {
            std::string length, scale;
            if (!cur.scanNumber(length)) return fail();
            text += "(" + length;
            if (takesStrictScale(type_word) && cur.matchChar(',')) {
                if (!cur.scanNumber(scale)) return fail();
                text += "," + scale;
            }
            if (!cur.matchChar(')')) return fail();
            text += ")";
        }
    } else if (startsWithNoCase(type_word, "LONG")) {
        readLongType(cur, type_word, text);
    } else if (startsWithNoCase(type_word, "DOUBLE") && cur.matchKeyword("PRECISION")) {
        // DOUBLE without PRECISION falls through to the next test and stands as a type by itself.
        text += " PRECISION";
    } else if (cur.matchChar('(')) {
        // An unlisted type takes no parentheses, so FLOAT(8) puts the whole CREATE TABLE in error.
        return fail();
    }
    // Too long to be a type this program can keep: the statement is in error.
    if (text.size() > kMaxTypeText) return fail();
    return upperAscii(text);
}

// Reduces the accepted spellings to one text that starts with the nullability, except for the
// identity form, whose text scanIdentityPair supplies. enable_allowed tells the caller whether an
// ENABLE may follow; it is cleared once NOT NULL is followed by a default.
std::optional<std::string> parseStrictColumnConstraint(Cursor& cur, bool& enable_allowed) {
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
            if (!takeTrailingIdentity(cur, text, true)) return fail();
        } else if (cur.matchKeyword("DEFAULT ")) {
            if (!scanStrictValue(cur, value)) return fail();
            text = "NOT NULL DEFAULT " + value;
            enable_allowed = false;
            if (!takeTrailingIdentity(cur, text, true)) return fail();
        }
    } else if (cur.matchKeyword("DEFAULT ")) {
        if (!scanStrictValue(cur, value)) return fail();
        // A default alone leaves the column nullable: DEFAULT 0 gives NULL DEFAULT 0. With NOT
        // NULL after it the text becomes NOT NULL DEFAULT 0, the same as when NOT NULL comes
        // first.
        text = "NULL DEFAULT " + value;
        if (cur.matchKeyword("NOT ")) {
            if (!cur.matchKeyword("NULL")) return fail();
            text = "NOT NULL DEFAULT " + value;
        } else {
            // An explicit NULL after the default is consumed but adds nothing, as the text already
            // says so.
            cur.matchKeyword("NULL");
        }
    } else if (cur.matchWord("identity")) {
        if (!scanIdentityPair(cur, text, true) || !takeNotNullAfterIdentity(cur)) return fail();
    } else {
        return fail();
    }
    // The text keeps its meaning (nullability first) when cut to its capacity.
    if (text.size() > kMaxConstraintText) text.resize(kMaxConstraintText);
    return upperAscii(text);
}

// Appends nodes while reading, so a false return can leave the table partly filled;
// parseCreateTable then removes the whole table. Columns must come before the keys, while the
// primary key and foreign keys may follow in either order.
bool readStrictTableElements(Cursor& cur, SchemaNode* table) {
    if (!cur.matchChar('(')) return false;
    if (cur.matchChar(')')) return true;
    bool have_column = false, have_key = false, have_primary = false;
    for (;;) {
        // Out-of-order elements move the cursor back here, so that the log points at the start of
        // the element and not past its first two words.
        std::size_t element = cur.pos();
        std::string first, second;
        if (!cur.scanIdentifier(first) || !cur.scanIdentifier(second)) return false;
        if (equalsNoCase(first, "PRIMARY") && equalsNoCase(second, "KEY")) {
            // A primary key needs a column before it and may appear once.
            if (!have_column || have_primary) {
                cur.setPos(element);
                return false;
            }
            if (!cur.matchChar('(')) return false;
            if (!readColumnList(cur, appendChild(table, PRIMARY_KEY, ""))) return false;
            have_primary = have_key = true;
        } else if (equalsNoCase(first, "FOREIGN") && equalsNoCase(second, "KEY")) {
            if (!have_column) {
                cur.setPos(element);
                return false;
            }
            // RESTRICT is stored when the clause has no ON DELETE.
            std::string name, parent, rule = "RESTRICT";
            if (!cur.scanIdentifier(name)) return false;
            SchemaNode* key = appendChild(table, FOREIGN_KEY, name);
            if (!readParenthesisedColumns(cur, key) || !cur.matchKeyword("REFERENCES ") ||
                !cur.scanIdentifier(parent))
                return false;
            appendChild(key, REFERENCED_TABLE, parent);
            // Either the element ends after the parent's name or ON DELETE must follow; ON UPDATE
            // is refused.
            if (!elementEndsHere(cur) && !(cur.matchKeyword("ON ") && readDeleteRule(cur, rule)))
                return false;
            appendChild(key, DELETE_RULE, rule);
            have_key = true;
        } else {
            if (have_key) {
                cur.setPos(element);
                return false;
            }
            std::optional<std::string> type = parseStrictColumnType(cur, second);
            if (!type) return false;
            // A column with nothing after its type is nullable, and its qualifier says so
            // explicitly.
            std::string constraint = "NULL";
            if (!elementEndsHere(cur)) {
                bool enable_allowed = false;
                std::optional<std::string> c = parseStrictColumnConstraint(cur, enable_allowed);
                if (!c) return false;
                constraint = *c;
                // ENABLE is dropped, not stored. Where it is not allowed it stays unread, and the
                // test for a comma or closing parenthesis fails on it.
                if (enable_allowed) cur.matchWord("ENABLE");
            }
            SchemaNode* column = appendChild(table, COLUMN, first);
            appendChild(column, DATA_TYPE, *type);
            appendChild(column, QUALIFIER, constraint);
            have_column = true;
        }
        // A comma requires another element, so a trailing comma before the closing parenthesis
        // fails at the next identifier.
        if (cur.matchChar(',')) continue;
        return cur.matchChar(')');
    }
}

} // namespace zdm
