// Recognition of the statement forms: CREATE TABLE, ALTER TABLE ... PRIMARY KEY / FOREIGN
// KEY, CREATE [UNIQUE] [CLUSTERED] INDEX and sp_addtype.
#include "zdm/reverse_log.h"
#include "zdm/script_parser.h"

#include "script_columns.h"
#include "text_case.h"

namespace zdm {
namespace {

// Logs a syntax error: the text from `from` up to the failure point, the marker, the rest.
void logSyntaxError(ReverseLog& log, std::string_view heading, const Cursor& cur,
                    std::size_t from) {
    std::string_view text = cur.text();
    std::size_t at = cur.pos() < from ? from : cur.pos();
    log.append(syntaxErrorEntry(heading, text.substr(from, at - from), text.substr(at)));
}

// True when "," or ")" comes next; the cursor does not move.
bool elementEndsHere(const Cursor& cur) {
    std::string_view text = cur.text();
    std::size_t p = text.find_first_not_of(' ', cur.pos());
    return p != std::string_view::npos && (text[p] == ',' || text[p] == ')');
}

// One or more column names separated by ",", then ")"; each becomes a COLUMN child.
bool readColumnList(Cursor& cur, SchemaNode* parent) {
    std::string_view name;
    do {
        if (!cur.scanIdentifier(name)) return false;
        appendChild(parent, COLUMN, name);
    } while (cur.matchChar(','));
    return cur.matchChar(')');
}

bool readParenthesisedColumns(Cursor& cur, SchemaNode* parent) {
    return cur.matchChar('(') && readColumnList(cur, parent);
}

// The rule word after ON DELETE (or ON UPDATE): SET takes one more word and gives SET NULL;
// NO takes the ACTION that follows it and stays NO.
bool readRuleWord(Cursor& cur, std::string& rule) {
    std::string_view word;
    if (!cur.scanIdentifier(word)) return false;
    if (equalsNoCase(word, "SET")) {
        std::string_view second;
        if (!cur.scanIdentifier(second)) return false;
        rule = "SET NULL";
        return true;
    }
    if (equalsNoCase(word, "NO")) cur.matchWord("ACTION");
    rule = word;
    return true;
}

// ON DELETE rule, and ON UPDATE rule which the model does not keep, in either order.
bool readReferentialActions(Cursor& cur, std::string& rule) {
    while (cur.matchKeyword("ON ")) {
        std::string ignored;
        if (cur.matchKeyword("DELETE ")) {
            if (!readRuleWord(cur, rule)) return false;
        } else if (!cur.matchKeyword("UPDATE ") || !readRuleWord(cur, ignored)) {
            return false;
        }
    }
    return true;
}

SchemaNode* findOrAddTable(SchemaNode* root, const std::string& name) {
    SchemaNode* table = findTable(root, name);
    return table ? table : appendChild(root, TABLE, name);
}

SchemaNode* appendIndex(SchemaNode* table, std::string_view name, bool unique, bool clustered) {
    SchemaNode* index = appendChild(table, INDEX, name);
    appendChild(index, QUALIFIER, unique ? "UNIQUE" : "NON UNIQUE");
    appendChild(index, INDEX_STRUCTURE, clustered ? "CLUSTERED" : "BTREE");
    return index;
}

// The columns of an index after its "(": for each a name, the length of a prefix index
// ("(10)", which the model does not keep) and an order word (ASC when none), up to ")".
bool readIndexColumns(Cursor& cur, SchemaNode* index) {
    for (;;) {
        std::string_view column, order, length;
        if (!cur.scanIdentifier(column)) return false;
        SchemaNode* c = appendChild(index, COLUMN, column);
        std::size_t after = cur.pos();
        if (!(cur.matchChar('(') && cur.scanNumber(length) && cur.matchChar(')')))
            cur.setPos(after);
        appendChild(c, QUALIFIER, cur.scanIdentifier(order) ? order : std::string_view("ASC"));
        if (cur.matchChar(',')) continue;
        return cur.matchChar(')');
    }
}

// A column's own REFERENCES parent [(columns)] [ON DELETE ...]: a foreign key of that column.
bool readColumnReference(Cursor& cur, SchemaNode* table, std::string_view column,
                         std::string_view key_name) {
    std::string_view parent;
    std::string rule = "RESTRICT";
    if (!cur.scanIdentifier(parent)) return false;
    SchemaNode* key = appendChild(table, FOREIGN_KEY, key_name);
    appendChild(key, COLUMN, column);
    SchemaNode* referenced = appendChild(key, REFERENCED_TABLE, parent);
    if ((cur.matchChar('(') && !readColumnList(cur, referenced)) ||
        !readReferentialActions(cur, rule)) {
        removeLastChild(table);
        return false;
    }
    appendChild(key, DELETE_RULE, rule);
    return true;
}

// GENERATED {ALWAYS | BY DEFAULT [ON NULL]} AS IDENTITY [(options)], or GENERATED ALWAYS
// AS (expression) [STORED | VIRTUAL]; cursor after GENERATED.
bool readGenerated(Cursor& cur, ColumnConstraint& c) {
    bool on_null = false;
    if (!cur.matchWord("ALWAYS")) {
        if (!cur.matchWord("BY") || !cur.matchWord("DEFAULT")) return false;
        on_null = cur.matchKeyword("ON ") && cur.matchWord("NULL");
    }
    if (!cur.matchWord("AS")) return false;
    if (cur.matchWord("IDENTITY")) {
        skipParenthesised(cur);
        // ON NULL puts the next value where a null is written: the column is never null.
        if (on_null && c.nullability == ColumnConstraint::Unsaid)
            c.nullability = ColumnConstraint::NotNull;
        return true;
    }
    if (!skipParenthesised(cur)) return false;
    if (!cur.matchWord("STORED")) cur.matchWord("VIRTUAL");
    return true;
}

// What may follow CONSTRAINT name on a column: NOT NULL, NULL, DEFAULT v, CHECK (...),
// UNIQUE or REFERENCES ..., then ENABLE. A key (PRIMARY KEY) is not read on a column.
bool readNamedColumnConstraint(Cursor& cur, SchemaNode* table, std::string_view column,
                               std::string_view name, ColumnConstraint& c) {
    std::string value;
    if (cur.matchKeyword("NOT ")) {
        if (!cur.matchKeyword("NULL")) return false;
        c.nullability = ColumnConstraint::NotNull;
    } else if (cur.matchKeyword("NULL")) {
        c.nullability = ColumnConstraint::Null;
    } else if (cur.matchKeyword("DEFAULT ")) {
        if (!scanDefaultValue(cur, value)) return false;
        c.has_default = true;
        c.default_value = value;
    } else if (cur.matchWord("CHECK")) {
        if (!skipParenthesised(cur)) return false;
    } else if (cur.matchWord("UNIQUE")) {
        bool clustered = cur.matchWord("CLUSTERED");
        if (!clustered) cur.matchWord("NONCLUSTERED");
        appendChild(appendChild(appendIndex(table, name, true, clustered), COLUMN, column),
                    QUALIFIER, "ASC");
    } else if (cur.matchWord("REFERENCES")) {
        if (!readColumnReference(cur, table, column, name)) return false;
    } else {
        return false;
    }
    cur.matchWord("ENABLE");
    return true;
}

// One column option this program reads past: AUTO_INCREMENT, ROWGUIDCOL, UNSIGNED, BINARY
// (a binary collation) and the like, COLLATE, CHARACTER SET, COMMENT, ON UPDATE, CHECK, GENERATED
// ... AS IDENTITY, and the constraints of a column: UNIQUE (a unique index named after the column),
// REFERENCES (a foreign key of the column) and CONSTRAINT name .... False, cursor unchanged,
// otherwise.
bool readColumnOption(Cursor& cur, SchemaNode* table, std::string_view column,
                      ColumnConstraint& c) {
    std::size_t start = cur.pos();
    std::string_view word, ignored_name;
    std::string ignored;
    auto is = [&](std::string_view w) { return equalsNoCase(word, w); };
    bool ok = false;
    if (!cur.scanIdentifier(word) || !beginsColumnOption(word)) {
        ok = false;
    } else if (is("AUTO_INCREMENT") || is("AUTOINCREMENT") || is("ROWGUIDCOL") || is("UNSIGNED") ||
               is("SIGNED") || is("ZEROFILL") || is("SPARSE") || is("BINARY")) {
        ok = true;
    } else if (is("COLLATE") || is("CHARSET")) {
        ok = cur.scanIdentifier(ignored_name);
    } else if (is("CHARACTER")) {
        ok = cur.matchWord("SET") && cur.scanIdentifier(ignored_name);
    } else if (is("COMMENT")) {
        ok = scanDefaultValue(cur, ignored);
    } else if (is("ON")) {
        ok = cur.matchWord("UPDATE") && scanDefaultValue(cur, ignored);
    } else if (is("CHECK")) {
        ok = skipParenthesised(cur);
        if (ok) cur.matchWord("ENABLE");
    } else if (is("UNIQUE")) {
        cur.matchWord("KEY");
        appendChild(appendChild(appendIndex(table, column, true, false), COLUMN, column), QUALIFIER,
                    "ASC");
        ok = true;
    } else if (is("REFERENCES")) {
        ok = readColumnReference(cur, table, column, "");
        if (ok) cur.matchWord("ENABLE");
    } else if (is("GENERATED")) {
        ok = readGenerated(cur, c);
    } else if (is("CONSTRAINT")) {
        std::string name;
        ok = scanKeyName(cur, name) && readNamedColumnConstraint(cur, table, column, name, c);
    }
    if (!ok) cur.setPos(start);
    return ok;
}

// What follows a column's type up to its "," or ")": the constraint text. Options may
// stand before and after the constraint form; after it, a nullability or default it left
// unsaid may follow (NULL DEFAULT NULL), but not IDENTITY.
bool readColumnTail(Cursor& cur, SchemaNode* table, std::string_view column, std::string& text) {
    ColumnConstraint c;
    bool form_read = false;
    while (!elementEndsHere(cur)) {
        if (readColumnOption(cur, table, column, c)) continue;
        std::size_t here = cur.pos();
        if (form_read && cur.matchWord("identity")) {
            cur.setPos(here);
            return false;
        }
        bool enable_allowed = false;
        if (!readConstraintForm(cur, c, enable_allowed)) return false;
        form_read = true;
        if (enable_allowed) cur.matchWord("ENABLE");
    }
    text = columnConstraintText(c);
    return true;
}

// True when the element at the cursor starts with an unquoted CHECK, KEY, INDEX, UNIQUE,
// FULLTEXT, SPATIAL or CONSTRAINT: it may then be a table constraint or an index line rather
// than a column. The cursor does not move.
bool opensTableConstraint(Cursor& cur) {
    std::size_t start = cur.pos();
    std::string_view rest = cur.rest();
    std::size_t lead = rest.find_first_not_of(' ');
    if (lead == std::string_view::npos) return false;
    char first = rest[lead];
    if (first == '"' || first == '[' || first == '`') return false; // a quoted column name
    std::string_view word;
    static constexpr WordList<7> opening(
        {"CHECK", "KEY", "INDEX", "UNIQUE", "FULLTEXT", "SPATIAL", "CONSTRAINT"});
    bool opens = cur.scanIdentifier(word) && opening.contains(word);
    cur.setPos(start);
    return opens;
}

// An index line of CREATE TABLE: {KEY | INDEX} [name] (columns), UNIQUE [KEY | INDEX] [name]
// (columns), FULLTEXT or SPATIAL [KEY | INDEX] [name] (columns), CONSTRAINT name UNIQUE
// [CLUSTERED | NONCLUSTERED] (columns); USING method before or after the columns. An index
// without a name takes its first column's. False, with nothing added and the cursor
// unchanged, when the element is not one of them (a column named KEY, for instance). The
// caller has seen that the element opens with one of those words (opensTableConstraint).
bool readIndexElement(Cursor& cur, SchemaNode* table) {
    std::size_t start = cur.pos();
    std::string_view word, method;
    std::string name;
    bool unique = false, clustered = false, has_name = false;
    if (!cur.scanIdentifier(word)) return false;
    if (equalsNoCase(word, "CONSTRAINT")) {
        if (!scanKeyName(cur, name) || !cur.matchWord("UNIQUE")) {
            cur.setPos(start);
            return false;
        }
        has_name = unique = true;
        if (!cur.matchWord("KEY")) cur.matchWord("INDEX");
        clustered = cur.matchWord("CLUSTERED");
        if (!clustered) cur.matchWord("NONCLUSTERED");
    } else if (equalsNoCase(word, "KEY") || equalsNoCase(word, "INDEX")) {
    } else if (equalsNoCase(word, "UNIQUE") || equalsNoCase(word, "FULLTEXT") ||
               equalsNoCase(word, "SPATIAL")) {
        unique = equalsNoCase(word, "UNIQUE");
        if (!cur.matchWord("KEY")) cur.matchWord("INDEX");
    } else {
        cur.setPos(start);
        return false;
    }
    if (!has_name) {
        std::size_t before = cur.pos();
        has_name = scanKeyName(cur, name) && !equalsNoCase(name, "USING");
        if (!has_name) cur.setPos(before);
    }
    std::size_t before_method = cur.pos();
    if (!(cur.matchKeyword("USING ") && cur.scanIdentifier(method))) cur.setPos(before_method);
    std::int32_t children = table->count();
    SchemaNode* index = appendIndex(table, name, unique, clustered);
    bool ok = cur.matchChar('(') && readIndexColumns(cur, index);
    if (ok) {
        before_method = cur.pos();
        if (!(cur.matchKeyword("USING ") && cur.scanIdentifier(method))) cur.setPos(before_method);
        ok = elementEndsHere(cur);
    }
    if (ok && !has_name) {
        const SchemaNode* column = childOfKind(index, COLUMN);
        ok = column && column->hasName();
        if (ok) index->name = column->name;
    }
    if (!ok) {
        while (table->count() > children)
            removeLastChild(table);
        cur.setPos(start);
    }
    return ok;
}

// The expression of a computed column, up to the "," or ")" that ends its element (outside
// parentheses and quotes); false when there is none.
bool skipComputedExpression(Cursor& cur) {
    std::string_view text = cur.text();
    int depth = 0;
    bool quoted = false;
    for (std::size_t p = cur.pos(); p < text.size(); ++p) {
        char c = text[p];
        if (quoted) {
            quoted = c != '\'';
        } else if (c == '\'') {
            quoted = true;
        } else if (c == '(') {
            ++depth;
        } else if ((c == ',' || c == ')') && depth == 0) {
            cur.setPos(p);
            return true;
        } else if (c == ')') {
            --depth;
        }
    }
    return false;
}

// The elements of CREATE TABLE after its name, up to the closing parenthesis.
bool readTableElements(Cursor& cur, SchemaNode* table) {
    if (!cur.matchChar('(')) return false;
    if (cur.matchChar(')')) return true;
    bool have_column = false, have_key = false, have_primary = false;
    for (;;) {
        std::size_t element = cur.pos();
        std::string_view first, second;
        std::string name;
        bool keyword = opensTableConstraint(cur);
        // An unnamed CHECK (condition) of the table: the model keeps no conditions.
        if (keyword && cur.matchWord("CHECK")) {
            if (!skipParenthesised(cur)) return false;
            if (cur.matchChar(',')) continue;
            return cur.matchChar(')');
        }
        if (keyword && readIndexElement(cur, table)) {
            if (!have_column) {
                cur.setPos(element);
                return false;
            }
            have_key = true;
            if (cur.matchChar(',')) continue;
            return cur.matchChar(')');
        }
        if (!cur.scanIdentifier(first)) return false;
        bool constraint = equalsNoCase(first, "CONSTRAINT");
        std::string key_name;
        if (constraint ? !scanKeyName(cur, key_name) : !cur.scanIdentifier(second)) return false;
        if (constraint) second = key_name;
        // CONSTRAINT name PRIMARY KEY ... / FOREIGN KEY ...: a key clause with that name.
        if (constraint) {
            std::size_t after_name = cur.pos();
            std::string_view third, fourth;
            if (cur.scanIdentifier(third) && cur.scanIdentifier(fourth) &&
                (equalsNoCase(third, "PRIMARY") || equalsNoCase(third, "FOREIGN")) &&
                equalsNoCase(fourth, "KEY")) {
                name = second;
                first = third;
                second = fourth;
            } else {
                cur.setPos(after_name);
                // CONSTRAINT name CHECK (condition): read past like the unnamed form.
                if (cur.matchWord("CHECK")) {
                    if (!skipParenthesised(cur)) return false;
                    if (cur.matchChar(',')) continue;
                    return cur.matchChar(')');
                }
            }
        }
        if (equalsNoCase(first, "PRIMARY") && equalsNoCase(second, "KEY")) {
            if (!have_column || have_primary) {
                cur.setPos(element);
                return false;
            }
            if (!cur.matchKeyword("clustered")) cur.matchKeyword("nonclustered");
            if (!cur.matchChar('(')) return false;
            if (!readColumnList(cur, appendChild(table, PRIMARY_KEY, name))) return false;
            have_primary = have_key = true;
        } else if (equalsNoCase(first, "FOREIGN") && equalsNoCase(second, "KEY")) {
            if (!have_column) {
                cur.setPos(element);
                return false;
            }
            std::string_view parent;
            std::string rule = "RESTRICT";
            // The key's name stands here unless CONSTRAINT gave it; it may be left out.
            if (name.empty()) scanKeyName(cur, name);
            SchemaNode* key = appendChild(table, FOREIGN_KEY, name);
            if (!readParenthesisedColumns(cur, key) || !cur.matchKeyword("REFERENCES ") ||
                !cur.scanIdentifier(parent))
                return false;
            SchemaNode* referenced = appendChild(key, REFERENCED_TABLE, parent);
            if (cur.matchChar('(') && !readColumnList(cur, referenced)) return false;
            if (!readReferentialActions(cur, rule)) return false;
            appendChild(key, DELETE_RULE, rule);
            have_key = true;
        } else {
            if (have_key) {
                cur.setPos(element);
                return false;
            }
            if (!constraint && equalsNoCase(second, "AS")) {
                // A computed column (name AS expression): it has no type to keep and is
                // left out, while the rest of the table is read.
                if (!skipComputedExpression(cur)) return false;
                if (cur.matchChar(',')) continue;
                return cur.matchChar(')');
            }
            std::optional<std::string> type = parseColumnType(cur, second);
            if (!type) return false;
            // The column goes first: its own foreign keys and unique indexes follow it.
            SchemaNode* column = appendChild(table, COLUMN, first);
            appendChild(column, DATA_TYPE, *type);
            std::string constraint = "NULL";
            if (equalsNoCase(first, "CONSTRAINT")) {
                // A column named CONSTRAINT: the word more likely opens a table constraint
                // this program does not read, so its column takes no options.
                if (!elementEndsHere(cur)) {
                    bool enable_allowed = false;
                    std::optional<std::string> c = parseColumnConstraint(cur, enable_allowed);
                    if (!c) return false;
                    constraint = *c;
                    if (enable_allowed) cur.matchWord("ENABLE");
                }
            } else if (!readColumnTail(cur, table, first, constraint)) {
                return false;
            }
            appendChild(column, QUALIFIER, constraint);
            have_column = true;
        }
        if (cur.matchChar(',')) continue;
        return cur.matchChar(')');
    }
}

void parseCreateTable(SchemaNode* root, Cursor& cur, ReverseLog& log) {
    std::size_t from = cur.pos();
    std::string name;
    if (!cur.scanIdentifier(name)) {
        logSyntaxError(log, "CREATE TABLE", cur, from);
        return;
    }
    SchemaNode* table = appendChild(root, TABLE, name);
    if (!readTableElements(cur, table)) {
        removeLastChild(root);
        logSyntaxError(log, "CREATE TABLE", cur, from);
    }
}

void parseAlterForeignKey(SchemaNode* root, Cursor& cur, const std::string& table_name,
                          const std::string& key_name, ReverseLog& log);

void parseAlterPrimaryKey(SchemaNode* root, Cursor& cur, const std::string& table_name,
                          const std::string& key_name, ReverseLog& log) {
    std::size_t from = cur.pos();
    SchemaNode* table = findOrAddTable(root, table_name);
    SchemaNode* key = appendChild(table, PRIMARY_KEY, key_name);
    if (cur.matchKeyword("clustered")) {
        appendChild(key, INDEX_STRUCTURE, "CLUSTERED");
    } else {
        appendChild(key, INDEX_STRUCTURE, "BTREE");
        cur.matchKeyword("nonclustered");
    }
    if (!readParenthesisedColumns(cur, key)) {
        removeLastChild(table);
        logSyntaxError(log, "ALTER TABLE " + table_name + " (ADD) PRIMARY KEY", cur, from);
        return;
    }
    // ", CONSTRAINT name FOREIGN KEY ..." after the key adds foreign keys in the same way.
    std::string next;
    if (cur.matchChar(',') && cur.matchKeyword("constraint ") && scanKeyName(cur, next) &&
        cur.matchKeyword("foreign ") && cur.matchKeyword("key"))
        parseAlterForeignKey(root, cur, table_name, next, log);
}

void parseAlterForeignKey(SchemaNode* root, Cursor& cur, const std::string& table_name,
                          const std::string& key_name, ReverseLog& log) {
    std::size_t from = cur.pos();
    SchemaNode* table = findOrAddTable(root, table_name);
    SchemaNode* key = appendChild(table, FOREIGN_KEY, key_name);
    auto fail = [&] {
        // Only the key being built goes; keys finished earlier in the statement stay.
        if (key && table->count() > 0 && table->children.back().get() == key)
            removeLastChild(table);
        logSyntaxError(log, "ALTER TABLE " + table_name + " (ADD) FOREIGN KEY", cur, from);
    };
    for (;;) {
        std::string_view parent;
        std::string rule = "RESTRICT";
        if (!readParenthesisedColumns(cur, key) || !cur.matchKeyword("REFERENCES") ||
            !cur.scanIdentifier(parent))
            return fail();
        SchemaNode* referenced = appendChild(key, REFERENCED_TABLE, parent);
        if (cur.matchChar('(') && !readColumnList(cur, referenced)) return fail();
        if (!readReferentialActions(cur, rule)) return fail();
        appendChild(key, DELETE_RULE, rule);
        key = nullptr;
        if (!cur.matchChar(',')) return;
        std::string next;
        if (!cur.matchKeyword("constraint") || !scanKeyName(cur, next)) return fail();
        key = appendChild(table, FOREIGN_KEY, next);
        if (!cur.matchKeyword("foreign ") || !cur.matchKeyword("key")) return fail();
    }
}

void parseCreateIndex(SchemaNode* root, Cursor& cur, bool unique, bool clustered, ReverseLog& log) {
    std::size_t from = cur.pos();
    std::string index_name, table_name;
    if (!scanKeyName(cur, index_name) || !cur.matchKeyword("ON ") ||
        !cur.scanIdentifier(table_name)) {
        logSyntaxError(log, "CREATE ... INDEX", cur, from);
        return;
    }
    SchemaNode* table = findOrAddTable(root, table_name);
    SchemaNode* index = appendIndex(table, index_name, unique, clustered);
    std::string_view method;
    std::size_t before_method = cur.pos();
    if (!(cur.matchKeyword("using ") && cur.scanIdentifier(method))) cur.setPos(before_method);
    if (cur.matchChar('(') && readIndexColumns(cur, index)) return;
    removeLastChild(table);
    logSyntaxError(log, "CREATE ... INDEX", cur, from);
}

// ALTER TABLE t ADD CONSTRAINT name UNIQUE [CLUSTERED | NONCLUSTERED] (columns): a unique
// index of the table (cursor after UNIQUE). Anything after the columns is ignored.
void parseAlterUnique(SchemaNode* root, Cursor& cur, const std::string& table_name,
                      const std::string& name, ReverseLog& log) {
    std::size_t from = cur.pos();
    SchemaNode* table = findOrAddTable(root, table_name);
    bool clustered = cur.matchWord("clustered");
    if (!clustered) cur.matchWord("nonclustered");
    SchemaNode* index = appendIndex(table, name, true, clustered);
    if (cur.matchChar('(') && readIndexColumns(cur, index)) return;
    removeLastChild(table);
    logSyntaxError(log, "ALTER TABLE " + table_name + " (ADD) UNIQUE", cur, from);
}

// CREATE TYPE name FROM type [NULL | NOT NULL]: a user data type as sp_addtype declares it
// (cursor after "type ").
void parseCreateType(SchemaNode* root, Cursor& cur, ReverseLog& log) {
    std::size_t from = cur.pos();
    std::string name, word;
    std::optional<std::string> type;
    if (cur.scanIdentifier(name) && name.size() <= kMaxUserTypeText && cur.matchKeyword("from ") &&
        cur.scanIdentifier(word) && (type = parseColumnType(cur, word)) &&
        type->size() <= kMaxUserTypeText) {
        appendChild(appendChild(root, USER_TYPE, name), DATA_TYPE, *type);
        return;
    }
    logSyntaxError(log, "define USER DATA TYPE:", cur, from);
}

// The next text in single quotes from the cursor; the cursor moves past its closing quote.
bool readQuoted(Cursor& cur, std::string& text) {
    std::string_view all = cur.text();
    std::size_t open = all.find('\'', cur.pos());
    if (open == std::string_view::npos) return false;
    std::size_t close = all.find('\'', open + 1);
    if (close == std::string_view::npos) return false;
    text.assign(all.substr(open + 1, close - open - 1));
    cur.setPos(close + 1);
    return true;
}

void parseUserType(SchemaNode* root, Cursor& cur, ReverseLog& log) {
    std::size_t from = cur.pos();
    std::string name, type;
    // The type's name may also stand unquoted before the first comma (exec sp_addtype id, ...).
    std::size_t first = cur.text().find_first_not_of(' ', from);
    bool quoted_name = first != std::string_view::npos && cur.text()[first] == '\'';
    bool named =
        quoted_name ? readQuoted(cur, name) : cur.scanIdentifier(name) && cur.matchChar(',');
    if (!named || name.empty() || name.size() > kMaxUserTypeText) {
        logSyntaxError(log, "define USER DATA TYPE:", cur, from);
        return;
    }
    SchemaNode* user_type = appendChild(root, USER_TYPE, name);
    std::string quoted;
    if (readQuoted(cur, quoted)) {
        for (char c : quoted)
            if (c != ' ') type.push_back(c);
    }
    if (type.empty() || type.size() > kMaxUserTypeText) {
        removeLastChild(root);
        logSyntaxError(log, "define USER DATA TYPE:", cur, from);
        return;
    }
    appendChild(user_type, DATA_TYPE, type);
}

// The next "exec sp_addtype " (or "execute sp_addtype ") that starts a word at or after
// `from`: where it starts and where its arguments start; false when there is none.
bool findNextUserType(std::string_view text, std::size_t from, std::size_t& exec,
                      std::size_t& arguments) {
    for (std::size_t p = from; p + 1 < text.size(); ++p) {
        if (text[p] != ' ' || lowerAscii(text[p + 1]) != 'e') continue;
        Cursor at(text, p + 1);
        if ((at.matchKeyword("exec ") || at.matchKeyword("execute ")) &&
            at.matchKeyword("sp_addtype ")) {
            exec = p;
            arguments = at.pos();
            return true;
        }
    }
    return false;
}

// The user types of one statement: a batch may declare several, one EXEC after the other;
// each reads only the text up to the next.
void parseUserTypes(SchemaNode* root, std::string_view text, std::size_t arguments,
                    ReverseLog& log) {
    for (;;) {
        std::size_t next_exec = text.size(), next_arguments = 0;
        bool more = findNextUserType(text, arguments, next_exec, next_arguments);
        Cursor part(text.substr(0, next_exec), arguments);
        parseUserType(root, part, log);
        if (!more) return;
        arguments = next_arguments;
    }
}

// ALTER TABLE name [WITH] [NOCHECK] [ADD] ... ; false when the form is not recognised.
bool parseAlterTable(SchemaNode* root, Cursor& cur, ReverseLog& log) {
    std::string table;
    if (!cur.matchKeyword("alter ") || !cur.matchKeyword("table ")) return false;
    cur.matchKeyword("only "); // ALTER TABLE ONLY t: t without its inheriting tables
    if (!cur.scanIdentifier(table)) return false;
    if (cur.matchKeyword("with ")) {
        // WITH CHECK is the other spelling tools write; it means nothing to the model.
        if (!cur.matchKeyword("nocheck ")) cur.matchKeyword("check ");
    } else {
        cur.matchKeyword("nocheck ");
    }
    cur.matchKeyword("add ");
    cur.matchChar('('); // ADD ( CONSTRAINT ... ) reads like ADD CONSTRAINT ...
    std::size_t here = cur.pos();
    std::string name;
    if (cur.matchKeyword("constraint ")) {
        scanKeyName(cur, name);
        std::size_t after_name = cur.pos();
        if (cur.matchKeyword("primary ") && cur.matchKeyword("key")) {
            parseAlterPrimaryKey(root, cur, table, name, log);
            return true;
        }
        cur.setPos(after_name);
        if (cur.matchKeyword("foreign ") && cur.matchKeyword("key")) {
            parseAlterForeignKey(root, cur, table, name, log);
            return true;
        }
        cur.setPos(after_name);
        if (!name.empty() && cur.matchWord("unique")) {
            parseAlterUnique(root, cur, table, name, log);
            return true;
        }
        return false;
    }
    cur.setPos(here);
    if (cur.matchKeyword("primary ") && cur.matchKeyword("key")) {
        parseAlterPrimaryKey(root, cur, table, "", log);
        return true;
    }
    cur.setPos(here);
    if (cur.matchKeyword("foreign ") && cur.matchKeyword("key ")) {
        scanKeyName(cur, name);
        parseAlterForeignKey(root, cur, table, name, log);
        return true;
    }
    return false;
}

} // namespace

void parseStatement(SchemaNode* root, std::string_view statement, ReverseLog& log) {
    Cursor cur(statement);
    if (cur.matchKeyword("create ") && cur.matchKeyword("table ")) {
        cur.matchKeyword("if not exists "); // the table is read all the same
        parseCreateTable(root, cur, log);
        return;
    }
    cur.setPos(0);
    if (cur.matchKeyword("create ")) {
        bool unique = cur.matchKeyword("unique ");
        bool clustered = cur.matchKeyword("clustered ");
        if (!clustered) cur.matchKeyword("nonclustered ");
        if (cur.matchKeyword("index ")) {
            cur.matchKeyword("if not exists ");
            parseCreateIndex(root, cur, unique, clustered, log);
            return;
        }
    }
    cur.setPos(0);
    if (parseAlterTable(root, cur, log)) return;
    cur.setPos(0);
    if (cur.matchKeyword("create ") && cur.matchKeyword("type ")) {
        // Only the form that names a base type; object and enumeration types are left.
        std::size_t at = cur.pos();
        std::string name;
        if (cur.scanIdentifier(name) && cur.matchKeyword("from ")) {
            cur.setPos(at);
            parseCreateType(root, cur, log);
            return;
        }
    }
    cur.setPos(0);
    // EXECUTE is the long spelling of EXEC.
    if ((cur.matchKeyword("exec ") || cur.matchKeyword("execute ")) &&
        cur.matchKeyword("sp_addtype ")) {
        parseUserTypes(root, statement, cur.pos(), log);
        return;
    }
    log.append(unrecognizedEntry(statement));
}

} // namespace zdm
