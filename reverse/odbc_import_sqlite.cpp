// The keys and indexes of every table of an SQLite database in a few queries of its pragma
// tables, giving for each table the rows the SQLite driver's own catalogue lists give for it:
// the same rows in the same order, with the same names and numbers.
//
// What the driver lists, and the queries follow:
// - the primary key: the key columns in the order of the table's columns, without a name;
// - the indexes: first, for a key of one column declared INTEGER (the row identifier, or a
//   key that could have been one), an index of its own named "sqlite_autoindex_0"; then the
//   database's indexes in the order it lists them, each unique (1) or not (2), of type 1, every
//   column ascending, a column of an expression without a name;
// - the foreign keys: in the order the database lists them, each column pair with its
//   sequence from 1, the referenced column empty where the key names none, no name, and the
//   delete rule 3 cascade, 2 set null or set default, 0 restrict, 1 no action.
#include "odbc_import_parts.h"

#include <set>

namespace zdm::odbc {

namespace {

constexpr const char* TABLES = "SELECT name FROM sqlite_master WHERE type = 'table'";

// The third column tells whether the key is one column declared INTEGER.
constexpr const char* PRIMARY_KEYS = R"(
SELECT m.name, c.name,
       lower(c.type) = 'integer'
         AND (SELECT count(*) FROM pragma_table_info(m.name) k WHERE k.pk > 0) = 1
FROM sqlite_master m, pragma_table_info(m.name) c
WHERE m.type = 'table' AND c.pk > 0
ORDER BY m.name, c.cid)";

constexpr const char* INDEXES = R"(
SELECT m.name, i.name, CASE WHEN i."unique" THEN 1 ELSE 2 END, x.name
FROM sqlite_master m, pragma_index_list(m.name) i, pragma_index_info(i.name) x
WHERE m.type = 'table'
ORDER BY m.name, i.seq, x.seqno)";

constexpr const char* FOREIGN_KEYS = R"(
SELECT m.name, f."table", f."to", f."from", f.seq + 1,
       CASE upper(f.on_delete) WHEN 'CASCADE' THEN 3 WHEN 'SET NULL' THEN 2
            WHEN 'SET DEFAULT' THEN 2 WHEN 'RESTRICT' THEN 0 ELSE 1 END
FROM sqlite_master m, pragma_foreign_key_list(m.name) f
WHERE m.type = 'table'
ORDER BY m.name, f.id, f.seq)";

// The name the driver gives the index of a key of one INTEGER column.
constexpr const char* ROW_KEY_INDEX = "sqlite_autoindex_0";

// Runs the query and hands each row of a listed table (result column 1) to `read` with that
// table's details.
template <class Read>
bool readRows(Zdbc& db, const char* query, DetailsByTable& details, Read read) {
    if (!db.prepare(query) || !db.execute()) return false;
    while (db.fetch()) {
        FocusName table{};
        readColumnText(db, 1, table);
        const auto found = details.find({"", table.data()});
        if (found != details.end()) read(found->second);
    }
    return db.errorCode() == ZDBC_OK;
}

bool readPrimaryKeys(Zdbc& db, DetailsByTable& details) {
    return readRows(db, PRIMARY_KEYS, details, [&](TableDetails& table) {
        Name column{};
        readColumnText(db, 2, column);
        table.primary_key.push_back({"", column.data()});
        if (readColumnShort(db, 3) == 1) table.indexes.push_back({ROW_KEY_INDEX, column.data(), 1});
    });
}

bool readIndexes(Zdbc& db, DetailsByTable& details) {
    return readRows(db, INDEXES, details, [&](TableDetails& table) {
        Name name{}, column{};
        readColumnText(db, 2, name);
        const std::int16_t uniqueness = readColumnShort(db, 3);
        readColumnText(db, 4, column);
        table.indexes.push_back({name.data(), column.data(), uniqueness});
    });
}

bool readForeignKeys(Zdbc& db, DetailsByTable& details) {
    return readRows(db, FOREIGN_KEYS, details, [&](TableDetails& table) {
        Name parent{}, referenced_column{}, column{};
        readColumnText(db, 2, parent);
        readColumnText(db, 3, referenced_column);
        readColumnText(db, 4, column);
        const std::int16_t sequence = readColumnShort(db, 5);
        const std::int16_t rule = readColumnShort(db, 6);
        table.foreign_keys.push_back(
            {"", parent.data(), column.data(), referenced_column.data(), sequence, rule});
    });
}

} // namespace

bool readSqliteDetails(Zdbc& db, DetailsByTable& details) {
    std::set<std::string> tables;
    if (!db.prepare(TABLES) || !db.execute()) return false;
    while (db.fetch()) {
        FocusName table{};
        readColumnText(db, 1, table);
        tables.insert(table.data());
    }
    if (db.errorCode() != ZDBC_OK) return false;
    if (!readPrimaryKeys(db, details) || !readIndexes(db, details) || !readForeignKeys(db, details))
        return false;
    // Tables the database's own list names (a listed table it does not name, if any, is read
    // through the driver's lists).
    for (auto& [key, table] : details)
        table.catalogued = key.first.empty() && tables.count(key.second) != 0;
    return true;
}

} // namespace zdm::odbc
