// The keys and indexes of every table of the current database of a MariaDB server in three
// queries of its information_schema, giving for each table the rows the MariaDB driver's own
// catalogue lists give for it: the same rows in the same order, with the same names and
// numbers. The driver reads only the current database, ordering each table's rows as the
// queries below do: the key columns by their place in the table, the index columns by
// uniqueness, index name and place in the index, the foreign key columns by their place in
// the key and the referenced table. Where two foreign keys of a table tie in that order, the
// order between them is the server's, so such a table is read through the driver's lists.
#include "odbc_import_parts.h"
#include "zdm/text_case.h"

#include <cstdio>
#include <map>

namespace zdm::odbc {

namespace {

constexpr const char* PRIMARY_KEYS = R"(
SELECT TABLE_NAME, COLUMN_NAME
FROM INFORMATION_SCHEMA.COLUMNS
WHERE COLUMN_KEY = 'pri' AND TABLE_SCHEMA = DATABASE()
ORDER BY TABLE_NAME, ORDINAL_POSITION)";

// Uniqueness 1 unique or 2, every index of type 1 (other), descending 2 or ascending 1.
constexpr const char* INDEXES = R"(
SELECT TABLE_NAME, INDEX_NAME, CASE WHEN NON_UNIQUE = 0 THEN 1 ELSE 2 END, COLUMN_NAME,
       CASE WHEN COLLATION = 'D' THEN 2 ELSE 1 END
FROM INFORMATION_SCHEMA.STATISTICS
WHERE TABLE_SCHEMA = DATABASE()
ORDER BY TABLE_NAME, NON_UNIQUE, INDEX_NAME, SEQ_IN_INDEX)";

// The keys that reference a primary key. The delete rule as the driver's lists deliver it:
// 3 cascade, 2 set null or set default, 1 no action, 0 restrict.
constexpr const char* FOREIGN_KEYS = R"(
SELECT A.TABLE_NAME, A.REFERENCED_TABLE_NAME, A.REFERENCED_COLUMN_NAME, A.COLUMN_NAME,
       A.POSITION_IN_UNIQUE_CONSTRAINT,
       CASE RC.DELETE_RULE WHEN 'CASCADE' THEN 3 WHEN 'SET NULL' THEN 2 WHEN 'NO ACTION' THEN 1
            WHEN 'SET DEFAULT' THEN 2 ELSE 0 END,
       A.CONSTRAINT_NAME
FROM INFORMATION_SCHEMA.KEY_COLUMN_USAGE A
JOIN INFORMATION_SCHEMA.KEY_COLUMN_USAGE B
  ON B.TABLE_SCHEMA = A.REFERENCED_TABLE_SCHEMA AND B.TABLE_NAME = A.REFERENCED_TABLE_NAME
     AND B.COLUMN_NAME = A.REFERENCED_COLUMN_NAME
JOIN INFORMATION_SCHEMA.REFERENTIAL_CONSTRAINTS RC
  ON RC.CONSTRAINT_NAME = A.CONSTRAINT_NAME AND RC.TABLE_NAME = A.TABLE_NAME
     AND RC.CONSTRAINT_SCHEMA = A.TABLE_SCHEMA
WHERE B.CONSTRAINT_NAME = 'PRIMARY' AND A.TABLE_SCHEMA = DATABASE()
ORDER BY A.TABLE_NAME, A.POSITION_IN_UNIQUE_CONSTRAINT, A.REFERENCED_TABLE_NAME)";

// Runs the query and hands each row of a table (result column 1) that the import files
// under an empty owner to `read` with that table's details.
// The database is the connection's current one, or the owner of the import, which names a
// database of the server (bound in place of DATABASE()).
template <class Read>
bool readRows(Zdbc& db, const char* query, const std::string& owner, DetailsByTable& details,
              Read read) {
    std::string sql(query);
    if (!owner.empty()) {
        const std::size_t current = sql.find("DATABASE()");
        if (current != std::string::npos) sql.replace(current, 10, "?");
    }
    FocusName bound{};
    if (!runWithOwner(db, sql, owner, owner.empty() ? 0 : 1, bound)) return false;
    while (db.fetch()) {
        FocusName table{};
        readColumnText(db, 1, table);
        const auto found = details.find({"", table.data()});
        if (found != details.end()) read(found->second);
    }
    return db.errorCode() == ZDBC_OK;
}

bool readPrimaryKeys(Zdbc& db, const std::string& owner, DetailsByTable& details) {
    return readRows(db, PRIMARY_KEYS, owner, details, [&](TableDetails& table) {
        Name column{};
        readColumnText(db, 2, column);
        table.primary_key.push_back({"PRIMARY", column.data()});
    });
}

bool readIndexes(Zdbc& db, const std::string& owner, DetailsByTable& details) {
    return readRows(db, INDEXES, owner, details, [&](TableDetails& table) {
        Name name{}, column{};
        readColumnText(db, 2, name);
        const std::int16_t uniqueness = readColumnShort(db, 3);
        readColumnText(db, 4, column);
        const bool descending = readColumnShort(db, 5) == 2;
        table.indexes.push_back({name.data(), column.data(), uniqueness, 1, descending});
    });
}

bool readForeignKeys(Zdbc& db, const std::string& owner, DetailsByTable& details) {
    return readRows(db, FOREIGN_KEYS, owner, details, [&](TableDetails& table) {
        Name parent{}, referenced_column{}, column{}, name{};
        readColumnText(db, 2, parent);
        readColumnText(db, 3, referenced_column);
        readColumnText(db, 4, column);
        const std::int16_t sequence = readColumnShort(db, 5);
        const std::int16_t rule = readColumnShort(db, 6);
        readColumnText(db, 7, name);
        table.foreign_keys.push_back(
            {name.data(), parent.data(), column.data(), referenced_column.data(), sequence, rule});
    });
}

// Whether the server's collation may hold two referenced table names equal: equal but for
// the case of ASCII letters, or either with a character beyond ASCII.
bool mayCompareEqual(std::string_view a, std::string_view b) {
    const auto wide = [](std::string_view s) {
        for (const char c : s)
            if (static_cast<unsigned char>(c) >= 0x80) return true;
        return false;
    };
    if (wide(a) || wide(b)) return true;
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}

// Two keys with a row each at the same place in the key, to tables the order cannot tell
// apart.
bool keysTie(const std::vector<ForeignKeyRow>& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = i + 1; j < rows.size() && rows[j].sequence == rows[i].sequence; ++j)
            if (rows[j].name != rows[i].name &&
                mayCompareEqual(rows[j].referenced_table, rows[i].referenced_table))
                return true;
    return false;
}

} // namespace

bool readMariaDetails(Zdbc& db, const std::string& owner, const std::vector<ListedTable>& listed,
                      DetailsByTable& details) {
    if (!readPrimaryKeys(db, owner, details) || !readIndexes(db, owner, details) ||
        !readForeignKeys(db, owner, details))
        return false;
    // A name listed twice (tables of two databases) is read once for each listing by the
    // driver's lists; so is a table whose keys tie.
    std::map<std::string, int> listings;
    for (const ListedTable& table : listed)
        ++listings[table.table.data()];
    for (auto& [key, table] : details) {
        const auto count = listings.find(key.second);
        table.catalogued = key.first.empty() && count != listings.end() && count->second == 1 &&
                           !keysTie(table.foreign_keys);
        if (table.catalogued) continue;
        table.primary_key.clear();
        table.indexes.clear();
        table.foreign_keys.clear();
    }
    return true;
}

} // namespace zdm::odbc
