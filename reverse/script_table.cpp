// The elements of CREATE TABLE in the extended grammar: columns with their options, key
// clauses, index lines and table constraints.
#include "script_forms.h"

#include "script_columns.h"
#include "script_tolerance.h"
#include "zdm/text_case.h"
#include "zdm/type_mapping.h"

namespace zdm {
namespace {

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

// PRIMARY KEY written on a column (cursor after KEY): the table's key of that column, with
// an order word and the options of a key after it. A second primary key is an error. With a
// column list ([CLUSTERED] (id)) it is the table's key clause, its "," before it left out.
bool readColumnKey(Cursor& cur, SchemaNode* table, std::string_view column, std::string_view name) {
    if (childOfKind(table, PRIMARY_KEY)) return false;
    std::size_t after_key = cur.pos();
    if (!cur.matchKeyword("clustered")) cur.matchKeyword("nonclustered");
    if (cur.matchChar('(')) {
        if (!readKeyColumnList(cur, appendChild(table, PRIMARY_KEY, name))) return false;
        skipConstraintTail(cur);
        return true;
    }
    cur.setPos(after_key);
    appendChild(appendChild(table, PRIMARY_KEY, name), COLUMN, column);
    if (!cur.matchWord("ASC")) cur.matchWord("DESC");
    skipConstraintTail(cur);
    return true;
}

// What may follow CONSTRAINT name on a column: NOT NULL, NULL, DEFAULT v, CHECK (...),
// UNIQUE, PRIMARY KEY or REFERENCES ..., then ENABLE.
bool readNamedColumnConstraint(Cursor& cur, SchemaNode* table, std::string_view column,
                               std::string_view name, ColumnConstraint& c) {
    std::string value;
    if (cur.matchKeyword("NOT ")) {
        if (!cur.matchKeyword("NULL")) return false;
        c.nullability = ColumnConstraint::NotNull;
    } else if (cur.matchKeyword("NULL")) {
        c.nullability = ColumnConstraint::Null;
    } else if (matchDefault(cur)) {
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
    } else if (cur.matchWord("PRIMARY")) {
        if (!cur.matchWord("KEY") || !readColumnKey(cur, table, column, name)) return false;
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
    if (!cur.scanIdentifier(word)) {
        ok = false;
    } else if (!beginsColumnOption(word)) {
        // COMMENT'text', the text written without a blank, reads as one name
        ok = startsWithNoCase(word, "comment'") &&
             (cur.setPos(start), cur.matchKeyword("comment") && scanDefaultValue(cur, ignored));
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
        // ON UPDATE value; ON CONFLICT resolution after a key on the column
        ok = (cur.matchWord("UPDATE") && scanDefaultValue(cur, ignored)) ||
             (cur.matchWord("CONFLICT") && cur.scanIdentifier(ignored_name));
    } else if (is("CHECK")) {
        ok = skipParenthesised(cur);
        if (ok) cur.matchWord("ENABLE");
    } else if (is("UNIQUE")) {
        cur.matchWord("KEY");
        appendChild(appendChild(appendIndex(table, column, true, false), COLUMN, column), QUALIFIER,
                    "ASC");
        ok = true;
    } else if (is("FOREIGN")) {
        // SQL Server: FOREIGN KEY REFERENCES parent (columns) written on the column
        ok = cur.matchWord("KEY") && cur.matchWord("REFERENCES") &&
             readColumnReference(cur, table, column, "");
    } else if (is("REFERENCES")) {
        ok = readColumnReference(cur, table, column, "");
        if (ok) cur.matchWord("ENABLE");
    } else if (is("PRIMARY")) {
        ok = cur.matchWord("KEY") && readColumnKey(cur, table, column, "");
    } else if (is("GENERATED")) {
        ok = readGenerated(cur, c);
    } else if (is("AS")) {
        // MySQL's generated column without GENERATED ALWAYS: AS (expression) [STORED | VIRTUAL]
        ok = skipParenthesised(cur);
        if (ok && !cur.matchWord("STORED") && !cur.matchWord("VIRTUAL"))
            cur.matchWord("PERSISTENT");
    } else if (is("FOR")) {
        ok = cur.matchWord("BIT") && cur.matchWord("DATA"); // DB2's binary texts
    } else if (is("CONSTRAINT")) {
        std::string name;
        ok = scanKeyName(cur, name) && readNamedColumnConstraint(cur, table, column, name, c);
    }
    if (!ok) cur.setPos(start);
    return ok;
}

// What follows a column's type up to its "," or ")": the constraint text. Options may
// stand before and after the constraint form; after it, a nullability, default or IDENTITY
// it left unsaid may follow (NULL DEFAULT NULL, NOT NULL IDENTITY (1,1)).
bool readColumnTail(Cursor& cur, SchemaNode* table, std::string_view column, std::string& text) {
    ColumnConstraint c;
    while (!elementEndsHere(cur)) {
        if (readColumnOption(cur, table, column, c)) continue;
        bool enable_allowed = false;
        if (!readConstraintForm(cur, c, enable_allowed)) return false;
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
// KEY, INDEX, FULLTEXT and SPATIAL lines and CLUSTERED are read where `tolerated` says so.
bool readIndexElement(Cursor& cur, SchemaNode* table, const TableTolerance& tolerated) {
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
        clustered = tolerated.clustered_keys && cur.matchWord("CLUSTERED");
        if (tolerated.clustered_keys && !clustered) cur.matchWord("NONCLUSTERED");
    } else if (!equalsNoCase(word, "UNIQUE") && !tolerated.index_lines) {
        cur.setPos(start);
        return false;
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
        skipConstraintTail(cur); // USING method, WITH (...), ON [PRIMARY], ENABLE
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

// True when the word after a column's name opens a constraint: the column has no type
// (SQLite).
bool typelessColumn(std::string_view second) {
    static constexpr WordList<7> constraint_words(
        {"PRIMARY", "NOT", "NULL", "DEFAULT", "REFERENCES", "UNIQUE", "CHECK"});
    return constraint_words.contains(second);
}

// One CREATE TABLE being read: where its elements go and what the grammar tolerates.
struct TableReading {
    Cursor& cur;
    SchemaNode* table;
    ColumnTypes* types;
    const TableTolerance& tolerated;
    // Computed columns whose type their expression gives once the whole table is read (it may
    // name columns declared after it).
    std::vector<std::pair<SchemaNode*, std::string_view>> computed = {};
    const std::string& typeText(const std::string& text) const {
        return types ? types->map(text) : text;
    }
};

// A COLUMN node of that name with its type, mapped to the model's server when asked.
SchemaNode* appendColumn(TableReading& r, std::string_view name, const std::string& type) {
    SchemaNode* column = appendChild(r.table, COLUMN, name);
    appendChild(column, DATA_TYPE, r.typeText(type));
    return column;
}

// A column of the type `type`, its options and constraint up to the end of its element. The
// column goes first: its own foreign keys and unique indexes follow it.
bool readColumnOfType(TableReading& r, std::string_view name, const std::string& type) {
    SchemaNode* column = appendColumn(r, name, type);
    std::string text = "NULL";
    if (!readColumnTail(r.cur, r.table, name, text)) return false;
    appendChild(column, QUALIFIER, text);
    return true;
}

bool readTypedColumn(TableReading& r, std::string_view name, std::string_view type_word) {
    std::optional<std::string> type = parseColumnType(r.cur, type_word);
    return type && readColumnOfType(r, name, *type);
}

// A computed column (name AS expression, cursor after AS): its type is the one a CAST or
// CONVERT of the expression names, else the type of a plain expression, UNKNOWN otherwise.
bool readComputedColumn(TableReading& r, std::string_view name) {
    std::size_t expression = r.cur.pos();
    if (!skipComputedExpression(r.cur)) return false;
    std::string_view text = r.cur.text().substr(expression, r.cur.pos() - expression);
    SchemaNode* column = appendColumn(r, name, castType(text));
    appendChild(column, QUALIFIER, "NULL");
    if (*textOfKind(column, DATA_TYPE) == "UNKNOWN") r.computed.emplace_back(column, text);
    return true;
}

// A column named CONSTRAINT whose element opens no constraint this program reads: the word
// more likely opens a table constraint it does not know, so the column takes no options.
bool readColumnNamedConstraint(TableReading& r, std::string_view name, std::string_view type_word) {
    std::optional<std::string> type = parseColumnType(r.cur, type_word);
    if (!type) return false;
    SchemaNode* column = appendColumn(r, name, *type);
    std::string text = "NULL";
    if (!elementEndsHere(r.cur)) {
        bool enable_allowed = false;
        std::optional<std::string> c = parseColumnConstraint(r.cur, enable_allowed);
        if (!c) return false;
        text = *c;
        if (enable_allowed) r.cur.matchWord("ENABLE");
    }
    appendChild(column, QUALIFIER, text);
    return true;
}

// PRIMARY KEY [CLUSTERED | NONCLUSTERED] (columns) after KEY. A second primary key is an
// error at the start of its element (`element`).
bool readPrimaryKeyClause(TableReading& r, const std::string& name, std::size_t element) {
    if (childOfKind(r.table, PRIMARY_KEY)) {
        r.cur.setPos(element);
        return false;
    }
    if (r.tolerated.clustered_keys && !r.cur.matchKeyword("clustered"))
        r.cur.matchKeyword("nonclustered");
    if (!r.cur.matchChar('(')) return false;
    if (!readKeyColumnList(r.cur, appendChild(r.table, PRIMARY_KEY, name))) return false;
    skipConstraintTail(r.cur);
    return true;
}

// FOREIGN KEY [index name] (columns) REFERENCES parent [(columns)] and its actions, after
// KEY.
bool readForeignKeyClause(TableReading& r, std::string name) {
    Cursor& cur = r.cur;
    std::string_view parent;
    std::string rule = "RESTRICT";
    // The key's name (MySQL: its index's name) may stand here; CONSTRAINT gives the key's
    // name when both are written.
    std::string index_name;
    if (r.tolerated.key_index_names && cur.peek() != '(' && scanKeyName(cur, index_name) &&
        name.empty())
        name = index_name;
    SchemaNode* key = appendChild(r.table, FOREIGN_KEY, name);
    if (!(cur.matchChar('(') && readKeyColumnList(cur, key)) || !cur.matchKeyword("REFERENCES ") ||
        !cur.scanIdentifier(parent))
        return false;
    SchemaNode* referenced = appendChild(key, REFERENCED_TABLE, parent);
    if (cur.matchChar('(') && !readColumnList(cur, referenced)) return false;
    if (!readReferentialActions(cur, rule)) return false;
    skipConstraintTail(cur); // ENABLE, DEFERRABLE, NOT FOR REPLICATION, ...
    if (!readReferentialActions(cur, rule)) return false;
    appendChild(key, DELETE_RULE, rule);
    return true;
}

// PRIMARY KEY or FOREIGN KEY next: its clause, named `name`. False, cursor unchanged, when
// the element is no key clause.
bool readKeyClause(TableReading& r, const std::string& name, std::size_t element, bool& read) {
    std::size_t start = r.cur.pos();
    std::string_view word;
    if (!r.cur.scanIdentifier(word)) return false;
    bool primary = equalsNoCase(word, "PRIMARY");
    if ((primary || equalsNoCase(word, "FOREIGN")) && r.cur.matchWord("KEY")) {
        read = primary ? readPrimaryKeyClause(r, name, element) : readForeignKeyClause(r, name);
        return true;
    }
    r.cur.setPos(start);
    return false;
}

// CONSTRAINT name and what follows (cursor after the word, `word` as written): a named key
// clause, a CHECK or EXCLUDE constraint read past (the model keeps no conditions), or else a
// column named CONSTRAINT.
bool readConstraintElement(TableReading& r, std::string_view word, std::size_t element) {
    Cursor& cur = r.cur;
    std::string name;
    if (!scanKeyName(cur, name)) return false;
    bool read = false;
    if (readKeyClause(r, name, element, read)) return read;
    if (cur.matchWord("CHECK")) return skipParenthesised(cur);
    if (r.tolerated.exclude_constraints && cur.matchWord("EXCLUDE"))
        return skipComputedExpression(cur);
    return readColumnNamedConstraint(r, word, name);
}

// An element that opens with a name (cursor after it): a key clause without a name or a
// column, typed, computed or without a type.
bool readColumnElement(TableReading& r, std::string_view first, std::size_t element) {
    Cursor& cur = r.cur;
    std::size_t before_second = cur.pos();
    std::string_view second;
    bool has_second = cur.scanIdentifier(second);
    if (!has_second || typelessColumn(second)) {
        if (!r.tolerated.typeless_columns || (!has_second && !elementEndsHere(cur))) return false;
        // SQLite: a column without a type, perhaps with constraints (a PRIMARY KEY).
        cur.setPos(before_second);
        return readColumnOfType(r, first, "UNKNOWN");
    }
    if (equalsNoCase(second, "KEY")) {
        if (equalsNoCase(first, "PRIMARY")) return readPrimaryKeyClause(r, "", element);
        if (equalsNoCase(first, "FOREIGN")) return readForeignKeyClause(r, "");
    }
    if (r.tolerated.computed_columns && equalsNoCase(second, "AS"))
        return readComputedColumn(r, first);
    return readTypedColumn(r, first, second);
}

// One element of CREATE TABLE up to its "," or ")": a CHECK or index line, a constraint, a
// key clause or a column.
bool readTableElement(TableReading& r) {
    Cursor& cur = r.cur;
    std::size_t element = cur.pos();
    if (opensTableConstraint(cur)) {
        // An unnamed CHECK (condition) of the table: the model keeps no conditions.
        if (cur.matchWord("CHECK")) return skipParenthesised(cur);
        if (readIndexElement(cur, r.table, r.tolerated)) return true;
    }
    std::string_view first;
    if (!cur.scanIdentifier(first)) return false;
    if (equalsNoCase(first, "CONSTRAINT")) return readConstraintElement(r, first, element);
    return readColumnElement(r, first, element);
}

} // namespace

bool readColumnDefinition(Cursor& cur, SchemaNode* table, ColumnTypes* types) {
    TableReading reading{cur, table, types, extendedTableTolerance()};
    std::size_t start = cur.pos();
    std::string_view name;
    if (opensTableConstraint(cur)) return false;
    if (!cur.scanIdentifier(name) || equalsNoCase(name, "PRIMARY") ||
        equalsNoCase(name, "FOREIGN")) {
        cur.setPos(start);
        return false;
    }
    return readColumnElement(reading, name, start);
}

bool readTableElements(Cursor& cur, SchemaNode* table, ColumnTypes* types) {
    if (!cur.matchChar('(')) return false;
    if (cur.matchChar(')')) return true;
    TableReading reading{cur, table, types, extendedTableTolerance()};
    // Keys, index lines and columns may come in any order; the table keeps one primary key.
    for (;;) {
        if (cur.matchChar(')')) return true; // a "," right before the ")"
        if (!readTableElement(reading)) return false;
        // The end of every element: "," leads to the next, ")" closes the table.
        if (cur.matchChar(',')) continue;
        if (!cur.matchChar(')')) return false;
        for (auto [column, expression] : reading.computed)
            for (const auto& d : column->children)
                if (d->kind == DATA_TYPE)
                    d->name = reading.typeText(expressionType(expression, table));
        return true;
    }
}
} // namespace zdm
