// A table's details turned from catalogue rows into tree nodes, and the reads the ways of
// reading a catalogue share.
#include "odbc_import_parts.h"

#include <cstdio>

#include <algorithm>
#include <set>

namespace zdm::odbc {

// Builds the child nodes of one table from rows already gathered, and supplies the small helpers
// with which catalogue readers run a query and fetch single values. appendTableDetails is the way
// in: columns, then the primary key, then indexes, then foreign keys. The key also leaves behind
// its list of column names, against which each SQLite index is checked, so it has to be built
// before the indexes. Building the nodes makes no database call.
bool runWithOwner(Zdbc& db, const std::string& sql, const std::string& owner, int places,
                  FocusName& bound) {
    // Cuts an owner longer than the buffer and still ends it with a null.
    std::snprintf(bound.data(), bound.size(), "%s", owner.c_str());
    if (!db.prepare(sql.c_str())) return false;
    // Every place takes the same buffer, so `places` must match the number of owner markers in the
    // query.
    for (int i = 0; i < places; ++i)
        if (!db.bind(bound.data(), ZDBC_TEXT, static_cast<int>(bound.size()))) return false;
    return db.execute() != 0;
}

std::int16_t readShort(Zdbc& db, int meta_column) {
    // Stays 0 when the read stores nothing, so callers cannot tell that from a real 0.
    std::int16_t value = 0;
    db.getMeta(meta_column, &value, ZDBC_SHORT, 0);
    return value;
}

std::int16_t readColumnShort(Zdbc& db, int column) {
    std::int16_t value = 0;
    db.getData(column, &value, ZDBC_SHORT, 0);
    return value;
}

// The text need not be null-terminated within `size`. The view points into it, so the text must
// outlive the result.
std::string_view cutName(const char* text, std::size_t size) {
    return {text, strnlen(text, std::min<std::size_t>(size, kOdbcNameMax))};
}

void leaveOutDatabaseKeyIndex(SchemaNode* table, std::string_view name,
                              const std::vector<std::string>& columns,
                              const std::vector<std::string>& key_columns) {
    // The order of columns counts: for a key on (a, b), an index on (b, a) stays.
    if (name.rfind("sqlite_autoindex_", 0) != 0 || key_columns.empty() || columns != key_columns)
        return;
    // Relies on the index being the table's last child, so call this right after building it and
    // before appending anything else to the table.
    removeLastChild(table);
    markOwnKeyIndex(childOfKind(table, PRIMARY_KEY));
}

// Reads in increasing order of result columns; a caller that needs the owner and table must read
// them first.
ColumnRow readColumnRow(Zdbc& db) {
    Name name{}, type{};
    std::array<char, kOdbcSizeTextMax + 1> length{}, scale{};
    readText(db, ZDBC_META_COLUMN, name);
    readText(db, ZDBC_META_TYPE_NAME, type);
    readText(db, ZDBC_META_LENGTH, length);
    readText(db, ZDBC_META_SCALE, scale);
    const bool nullable = readShort(db, ZDBC_META_NULLABLE) != 0;
    // For example "numeric" with length "10" and scale "2" gives "NUMERIC(10,2)".
    return {name.data(), odbcTypeText(type.data(), length.data(), scale.data()), nullable};
}

void appendColumn(SchemaNode* table, const ColumnRow& row) {
    SchemaNode* column = appendChild(table, COLUMN, row.name);
    appendChild(column, DATA_TYPE, row.type);
    appendChild(column, QUALIFIER, row.nullable ? "NULL" : "NOT NULL");
}

namespace {

// The key's name from its first row, then every row's column.
void appendPrimaryKey(SchemaNode* table, const std::vector<PrimaryKeyRow>& rows,
                      std::vector<std::string>& key_columns) {
    // Without a key `key_columns` stays empty, and then no index is left out.
    if (rows.empty()) return;
    SchemaNode* key = appendChild(table, PRIMARY_KEY, rows.front().name);
    appendChild(key, INDEX_STRUCTURE, "BTREE");
    for (const PrimaryKeyRow& row : rows) {
        appendChild(key, COLUMN, row.column);
        key_columns.push_back(row.column);
    }
}

// One index per name, at its first row and with that row's kind; its columns are every row
// of the name. Rows without a name (the table's statistics) are passed over.
void appendIndexes(SchemaNode* table, const std::vector<IndexRow>& rows,
                   const std::vector<std::string>& key_columns) {
    std::set<std::string, std::less<>> seen;
    for (const IndexRow& row : rows) {
        // The cast keeps a first byte above 127 from comparing as negative, which would drop names
        // starting with a non-ASCII letter.
        if (row.name.empty() || static_cast<unsigned char>(row.name[0]) < '0') continue;
        if (!seen.emplace(row.name).second) continue;
        SchemaNode* index = appendChild(table, INDEX, row.name);
        appendChild(index, QUALIFIER, uniquenessText(row.uniqueness));
        appendChild(index, INDEX_STRUCTURE, indexStructureText(row.type));
        std::vector<std::string> columns;
        // Scans all rows, so the rows of one index need not be adjacent.
        for (const IndexRow& part : rows)
            if (part.name == row.name) {
                appendChild(appendChild(index, COLUMN, part.column), QUALIFIER,
                            part.descending ? "DESC" : "ASC");
                columns.push_back(part.column);
            }
        leaveOutDatabaseKeyIndex(table, row.name, columns, key_columns);
    }
}

// One key per group of rows (KeyGroups); a named key takes every row of its name, a key
// without a name the rows of its own group.
void appendForeignKeys(SchemaNode* table, const std::vector<ForeignKeyRow>& rows) {
    KeyGroups groups;
    std::vector<int> group_of;
    group_of.reserve(rows.size());
    for (const ForeignKeyRow& row : rows)
        group_of.push_back(groups.next(row.name, row.sequence));
    std::set<std::string, std::less<>> seen;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0 && group_of[i] == group_of[i - 1]) continue;
        const ForeignKeyRow& row = rows[i];
        // A named key spread over several groups was already completed at its first row.
        if (!row.name.empty() && !seen.emplace(row.name).second) continue;
        SchemaNode* key = appendChild(table, FOREIGN_KEY, row.name);
        SchemaNode* referenced = appendChild(key, REFERENCED_TABLE, row.referenced_table);
        appendChild(key, DELETE_RULE, deleteRuleText(row.delete_rule));
        // With unnamed rows in groups 0, 0, 1, the first pass takes rows 0 and 1, row 1 is skipped
        // above, and row 2 starts the second key.
        for (std::size_t j = 0; j < rows.size(); ++j)
            if (row.name.empty() ? group_of[j] == group_of[i] : rows[j].name == row.name) {
                // Both columns are appended in the same step, even if the referenced one is empty,
                // so the nth column pairs with the nth referenced column.
                appendChild(key, COLUMN, rows[j].column);
                appendChild(referenced, COLUMN, rows[j].referenced_column);
            }
    }
}

} // namespace

void appendTableDetails(SchemaNode* table, const TableDetails& details) {
    for (const ColumnRow& row : details.columns)
        appendColumn(table, row);
    std::vector<std::string> key_columns;
    appendPrimaryKey(table, details.primary_key, key_columns);
    appendIndexes(table, details.indexes, key_columns);
    appendForeignKeys(table, details.foreign_keys);
}

} // namespace zdm::odbc
