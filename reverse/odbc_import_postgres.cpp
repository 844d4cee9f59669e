// The keys and indexes of every table of a PostgreSQL database in three queries of its
// system catalogue, giving for each table the rows the driver's own catalogue lists give for
// it: the same rows in the same order, with the same names and numbers.
#include "odbc_import_parts.h"

#include <cstdio>

namespace zdm::odbc {

namespace {

// Every query ends with this condition on the table's schema, bound as a parameter, when
// the import reads one owner; the rows of a table are in the order of the driver's list.
constexpr const char* OWNER_CONDITION = " AND n.nspname = ?";

// The primary key index's columns in index order; a table without one takes the columns of
// an index named after it with "_pkey", as the driver does. The index's positions come from
// its column count (an index's own attributes are numbered 1 to it and never dropped), so
// that the table's attribute is found by its number rather than by a join of all of them.
constexpr const char* PRIMARY_KEYS = R"(
SELECT n.nspname, tc.relname, ta.attname, ic.relname, k.n
FROM pg_catalog.pg_index i
JOIN pg_catalog.pg_class tc ON tc.oid = i.indrelid
JOIN pg_catalog.pg_namespace n ON n.oid = tc.relnamespace
JOIN pg_catalog.pg_class ic ON ic.oid = i.indexrelid
CROSS JOIN LATERAL generate_series(1, i.indnatts) AS k(n)
JOIN pg_catalog.pg_attribute ta
  ON ta.attrelid = i.indrelid AND ta.attnum = i.indkey[k.n - 1] AND NOT ta.attisdropped
WHERE i.indisprimary%1$s
UNION ALL
SELECT n.nspname, t.relname, ta.attname, ic.relname, k.n
FROM pg_catalog.pg_class t
JOIN pg_catalog.pg_namespace n ON n.oid = t.relnamespace
JOIN pg_catalog.pg_class ic ON ic.relname = t.relname || '_pkey' AND ic.relnamespace = n.oid
JOIN pg_catalog.pg_index i ON i.indexrelid = ic.oid
CROSS JOIN LATERAL generate_series(1, i.indnatts) AS k(n)
JOIN pg_catalog.pg_attribute ta
  ON ta.attrelid = i.indrelid AND ta.attnum = i.indkey[k.n - 1] AND NOT ta.attisdropped
WHERE t.relkind IN ('r', 'p')
  AND NOT EXISTS (SELECT 1 FROM pg_catalog.pg_index p WHERE p.indrelid = t.oid AND p.indisprimary)%1$s
ORDER BY 1, 2, 5)";

// One row per column of every index: the primary key's index first, then the indexes that
// are not unique, then the unique ones, each by name. An expression gives its text, a column
// the database does not show "UNKNOWN". Derived as the driver's lists deliver them: 1 unique
// or 2; 2 clustered (or hashed) or 1; 1 descending or 0.
constexpr const char* INDEXES = R"(
SELECT n.nspname, d.relname, c.relname,
       CASE WHEN i.indisunique THEN 1 ELSE 2 END,
       CASE WHEN i.indisclustered THEN 2 WHEN a.amname LIKE 'hash%%' THEN 3 ELSE 1 END,
       CASE WHEN i.indkey[k.n - 1] = 0 THEN pg_catalog.pg_get_indexdef(i.indexrelid, k.n, true)
            WHEN i.indkey[k.n - 1] = -2 THEN 'oid'
            ELSE coalesce(ta.attname::text, 'UNKNOWN') END,
       i.indoption[k.n - 1] & 1
FROM pg_catalog.pg_index i
JOIN pg_catalog.pg_class c ON c.oid = i.indexrelid
JOIN pg_catalog.pg_class d ON d.oid = i.indrelid
JOIN pg_catalog.pg_am a ON a.oid = c.relam
JOIN pg_catalog.pg_namespace n ON n.oid = d.relnamespace
CROSS JOIN LATERAL generate_series(1, i.indnatts) AS k(n)
LEFT JOIN pg_catalog.pg_attribute ta
  ON ta.attrelid = d.oid AND ta.attnum = i.indkey[k.n - 1] AND ta.attnum > 0
     AND NOT ta.attisdropped
WHERE true%1$s
ORDER BY n.nspname, d.relname, i.indisprimary DESC, i.indisunique, c.relname, k.n)";

// Every column pair of every foreign key, in the order of the keys' creation. The delete rule
// as the driver's lists deliver it: 3 cascade, 2 set null or set default, 0 restrict, 1 no
// action.
constexpr const char* FOREIGN_KEYS = R"(
SELECT ref.nspname, c1.relname, c2.relname, a2.attname, a1.attname, ref.i,
       CASE ref.confdeltype WHEN 'c' THEN 3 WHEN 'n' THEN 2 WHEN 'd' THEN 2 WHEN 'r' THEN 0
            ELSE 1 END,
       ref.conname
FROM (SELECT cn.oid, cn.conrelid, cn.conkey, cn.confrelid, cn.confkey, cn.confdeltype,
             cn.conname, n.nspname,
             generate_series(array_lower(cn.conkey, 1), array_upper(cn.conkey, 1)) AS i
      FROM pg_catalog.pg_constraint cn, pg_catalog.pg_class c, pg_catalog.pg_namespace n
      WHERE cn.contype = 'f' AND cn.conrelid = c.oid AND n.oid = c.relnamespace%1$s) ref
JOIN pg_catalog.pg_class c1 ON c1.oid = ref.conrelid
JOIN pg_catalog.pg_attribute a1 ON a1.attrelid = c1.oid AND a1.attnum = ref.conkey[ref.i]
JOIN pg_catalog.pg_class c2 ON c2.oid = ref.confrelid
JOIN pg_catalog.pg_attribute a2 ON a2.attrelid = c2.oid AND a2.attnum = ref.confkey[ref.i]
ORDER BY ref.nspname, c1.relname, ref.oid, ref.i)";

// The query with the owner condition where it has its place (each place binds the owner once).
std::string withOwner(const char* query, const std::string& owner, int& places) {
    const std::string condition = owner.empty() ? "" : OWNER_CONDITION;
    std::string text;
    places = 0;
    for (const char* c = query; *c; ++c) {
        if (c[0] == '%' && c[1] == '1') {
            text += condition;
            places += owner.empty() ? 0 : 1;
            c += 3; // "%1$s"
        } else if (c[0] == '%' && c[1] == '%') {
            text += '%';
            ++c;
        } else {
            text += *c;
        }
    }
    return text;
}

// Runs a query whose parameters are all the owner; its rows then follow with fetch().
bool runQuery(Zdbc& db, const char* query, const std::string& owner, FocusName& bound) {
    int places = 0;
    const std::string sql = withOwner(query, owner, places);
    return runWithOwner(db, sql, owner, places, bound);
}

// The details of the table of the current row (result columns 1 and 2), or null for a table
// that is not imported.
TableDetails* tableOfRow(Zdbc& db, const std::string& owner, DetailsByTable& details) {
    FocusName schema{}, table{};
    readColumnText(db, 1, schema);
    readColumnText(db, 2, table);
    const auto found = details.find({owner.empty() ? schema.data() : "", table.data()});
    return found == details.end() ? nullptr : &found->second;
}

// Runs a query and hands each row of an imported table to `read` with that table's details.
template <class Read>
bool readRows(Zdbc& db, const char* query, const std::string& owner, DetailsByTable& details,
              Read read) {
    FocusName bound{};
    if (!runQuery(db, query, owner, bound)) return false;
    while (db.fetch())
        if (TableDetails* table = tableOfRow(db, owner, details)) read(*table);
    return db.errorCode() == ZDBC_OK;
}

bool readPrimaryKeys(Zdbc& db, const std::string& owner, DetailsByTable& details) {
    return readRows(db, PRIMARY_KEYS, owner, details, [&](TableDetails& table) {
        Name column{}, name{};
        readColumnText(db, 3, column);
        readColumnText(db, 4, name);
        table.primary_key.push_back({name.data(), column.data()});
    });
}

bool readIndexes(Zdbc& db, const std::string& owner, DetailsByTable& details) {
    return readRows(db, INDEXES, owner, details, [&](TableDetails& table) {
        Name name{}, column{};
        readColumnText(db, 3, name);
        const std::int16_t uniqueness = readColumnShort(db, 4);
        const std::int16_t type = readColumnShort(db, 5);
        readColumnText(db, 6, column);
        const bool descending = readColumnShort(db, 7) != 0;
        table.indexes.push_back({name.data(), column.data(), uniqueness, type, descending});
    });
}

bool readForeignKeys(Zdbc& db, const std::string& owner, DetailsByTable& details) {
    return readRows(db, FOREIGN_KEYS, owner, details, [&](TableDetails& table) {
        Name parent{}, referenced_column{}, column{}, name{};
        readColumnText(db, 3, parent);
        readColumnText(db, 4, referenced_column);
        readColumnText(db, 5, column);
        const std::int16_t sequence = readColumnShort(db, 6);
        const std::int16_t rule = readColumnShort(db, 7);
        readColumnText(db, 8, name);
        table.foreign_keys.push_back(
            {name.data(), parent.data(), column.data(), referenced_column.data(), sequence, rule});
    });
}

} // namespace

void preparePostgresSession(Zdbc& db) {
    db.run("SET jit = off", static_cast<void*>(nullptr));
}

bool readPostgresDetails(Zdbc& db, const std::string& owner, DetailsByTable& details) {
    return readPrimaryKeys(db, owner, details) && readIndexes(db, owner, details) &&
           readForeignKeys(db, owner, details);
}

} // namespace zdm::odbc
