// What the drivers' lists do not say right, read from the database itself.
// MariaDB: the column types as declared (the driver gives TINYINT(1) as TINYINT, drops the
// UNSIGNED of BIGINT and the fractional digits of DATETIME(6), names every blob by its largest
// kind, and JSON, which the server keeps as LONGTEXT with a check, as LONGTEXT) and their NULL
// options (it gives every TIMESTAMP column as nullable); the key a table without one seems to
// have (the first unique index of NOT NULL columns); the indexes the server makes for foreign
// keys on its own, which no script declares, and the one name it gives every primary key.
// PostgreSQL: a NUMERIC declared without sizes, which the driver gives as NUMERIC(28,6), and
// the SERIAL and BIGSERIAL columns, which it gives as the plain integers.
// SQLite: the declared type of every column as it was written (the driver adds a size of its
// own to a NUMERIC declared without one), and which index columns are descending (the driver
// gives every one ascending).
#include "odbc_import_parts.h"

#include "zdm/text_case.h"
#include "zdm/type_conversion.h"

#include <algorithm>
#include <cstdio>

namespace zdm::odbc {

namespace {

// One row per column of every table of the database, the owner bound as a parameter (the
// connection's database when the import reads every owner).
constexpr const char* COLUMNS = R"(
SELECT TABLE_NAME, COLUMN_NAME, COLUMN_TYPE, IS_NULLABLE
FROM information_schema.COLUMNS
WHERE TABLE_SCHEMA = %s
ORDER BY TABLE_NAME, ORDINAL_POSITION)";

// The columns MariaDB keeps as LONGTEXT with a check of their own that the text is JSON:
// its JSON type (MySQL 8 has a JSON type of its own, and no table names in this view).
constexpr const char* JSON_COLUMNS = R"(
SELECT TABLE_NAME, CONSTRAINT_NAME
FROM information_schema.CHECK_CONSTRAINTS
WHERE CONSTRAINT_SCHEMA = %s AND LEVEL = 'Column'
  AND CHECK_CLAUSE = concat('json_valid(`', CONSTRAINT_NAME, '`)'))";

} // namespace

std::string mariaDbTypeText(std::string_view column_type) {
    std::string text = upperAscii(column_type);
    // An enumeration's or set's values are no size: the type alone.
    for (const std::string_view listed : {"ENUM", "SET"})
        if (text.rfind(std::string(listed) + "(", 0) == 0) return std::string(listed);
    if (const std::size_t zerofill = text.find(" ZEROFILL"); zerofill != std::string::npos)
        text.erase(zerofill);
    bool is_unsigned = false;
    if (const std::size_t word = text.find(" UNSIGNED"); word != std::string::npos) {
        text.erase(word);
        is_unsigned = true;
    }
    const std::size_t open = text.find('(');
    const std::string name = text.substr(0, open);
    if (name == "YEAR") return name;
    if (open != std::string::npos &&
        isDefaultIntegerWidth(name, text.substr(open + 1, text.find(')') - open - 1), is_unsigned))
        text = name;
    // Only BIGINT has an unsigned type of its own; the others keep their signed type.
    if (is_unsigned && name == "BIGINT" && text == name) text += " UNSIGNED";
    return text;
}

bool MariaDbDeclarations::read(Zdbc& db, const std::string& owner, bool is_mariadb) {
    char sql[400];
    std::snprintf(sql, sizeof sql, COLUMNS, owner.empty() ? "DATABASE()" : "?");
    FocusName bound{};
    if (!runWithOwner(db, sql, owner, owner.empty() ? 0 : 1, bound)) return false;
    while (db.fetch()) {
        FocusName table{};
        Name column{};
        std::array<char, 256> type{};
        std::array<char, 8> nullable{};
        readColumnText(db, 1, table);
        readColumnText(db, 2, column);
        readColumnText(db, 3, type);
        readColumnText(db, 4, nullable);
        columns_[{table.data(), column.data()}] = {mariaDbTypeText(type.data()),
                                                   std::string_view(nullable.data()) == "YES"};
    }
    if (db.errorCode() != ZDBC_OK) return false;
    if (is_mariadb) readJsonColumns(db, owner);
    return true;
}

// A failure leaves the columns' types as the columns' list gives them.
void MariaDbDeclarations::readJsonColumns(Zdbc& db, const std::string& owner) {
    char sql[400];
    std::snprintf(sql, sizeof sql, JSON_COLUMNS, owner.empty() ? "DATABASE()" : "?");
    FocusName bound{};
    if (!runWithOwner(db, sql, owner, owner.empty() ? 0 : 1, bound)) return;
    std::vector<std::pair<std::string, std::string>> json;
    while (db.fetch()) {
        FocusName table{};
        Name column{};
        readColumnText(db, 1, table);
        readColumnText(db, 2, column);
        json.emplace_back(table.data(), column.data());
    }
    if (db.errorCode() != ZDBC_OK) return;
    for (const auto& key : json) {
        const auto found = columns_.find(key);
        if (found != columns_.end() && found->second.first == "LONGTEXT")
            found->second.first = "JSON";
    }
}

namespace {

std::vector<std::string> columnNames(const SchemaNode& node) {
    std::vector<std::string> names;
    for (const auto& child : node.children)
        if (child->kind == COLUMN) names.push_back(child->name);
    return names;
}

// The server's index of the key, or one it made for a foreign key of the table (named as the
// key, on exactly its columns).
bool madeByTheServer(const SchemaNode& table, const SchemaNode& index) {
    if (index.name == "PRIMARY") return true;
    for (const auto& key : table.children)
        if (key->kind == FOREIGN_KEY && key->name == index.name &&
            columnNames(*key) == columnNames(index))
            return true;
    return false;
}

} // namespace

void MariaDbDeclarations::apply(SchemaNode* root) const {
    for (const auto& table : root->children) {
        if (table->kind != TABLE) continue;
        // A table without a primary key shows the columns of a unique index of NOT NULL
        // columns as its key: that index stays an index, the table without a key.
        const bool keyed = std::any_of(table->children.begin(), table->children.end(),
                                       [](const SchemaChild& child) {
                                           return child->kind == INDEX && child->name == "PRIMARY";
                                       });
        if (!keyed)
            removeChildrenIf(table.get(),
                             [](const SchemaNode& child) { return child.kind == PRIMARY_KEY; });
        removeChildrenIf(table.get(), [&](const SchemaNode& child) {
            return child.kind == INDEX && madeByTheServer(*table, child);
        });
        markOwnKeyIndex(childOfKind(table.get(), PRIMARY_KEY));
        for (const auto& child : table->children) {
            if (child->kind == PRIMARY_KEY && child->name == "PRIMARY") child->name.clear();
            if (child->kind != COLUMN) continue;
            const auto found = columns_.find({table->name, child->name});
            if (found == columns_.end()) continue;
            for (const auto& part : child->children) {
                if (part->kind == DATA_TYPE) part->name = found->second.first;
                if (part->kind == QUALIFIER)
                    part->name = found->second.second ? "NULL" : "NOT NULL";
            }
        }
    }
}

namespace {

constexpr const char* SQLITE_COLUMNS = "SELECT m.name, p.name, p.type FROM sqlite_master m, "
                                       "pragma_table_info(m.name) p WHERE m.type = 'table'";
constexpr const char* DESCENDING = "SELECT m.tbl_name, m.name, x.name FROM sqlite_master m, "
                                   "pragma_index_xinfo(m.name) x "
                                   "WHERE m.type = 'index' AND x.key = 1 AND x.desc = 1";

} // namespace

bool SqliteDeclarations::read(Zdbc& db) {
    if (!db.prepare(SQLITE_COLUMNS) || !db.execute()) return false;
    while (db.fetch()) {
        FocusName table{};
        Name column{};
        std::array<char, 256> type{};
        readColumnText(db, 1, table);
        readColumnText(db, 2, column);
        readColumnText(db, 3, type);
        types_[{table.data(), column.data()}] = odbcTypeText(type.data(), "", "");
    }
    if (db.errorCode() != ZDBC_OK) return false;
    if (!db.prepare(DESCENDING) || !db.execute()) return false;
    while (db.fetch()) {
        FocusName table{};
        Name index{}, column{};
        readColumnText(db, 1, table);
        readColumnText(db, 2, index);
        readColumnText(db, 3, column);
        descending_.insert({table.data(), index.data(), column.data()});
    }
    return db.errorCode() == ZDBC_OK;
}

void SqliteDeclarations::apply(SchemaNode* root) const {
    for (const auto& table : root->children) {
        if (table->kind != TABLE) continue;
        for (const auto& child : table->children) {
            if (child->kind == COLUMN) {
                const auto found = types_.find({table->name, child->name});
                if (found == types_.end() || found->second.empty()) continue;
                for (const auto& type : child->children)
                    if (type->kind == DATA_TYPE) type->name = found->second;
            } else if (child->kind == INDEX) {
                for (const auto& column : child->children) {
                    if (column->kind != COLUMN ||
                        !descending_.count({table->name, child->name, column->name}))
                        continue;
                    for (const auto& order : column->children)
                        if (order->kind == QUALIFIER) order->name = "DESC";
                }
            }
        }
    }
}

namespace {

// The columns whose declared type the driver does not give: a NUMERIC without sizes, and the
// integers a sequence of their own numbers (SERIAL, BIGSERIAL: the default is the sequence's
// next value and the sequence belongs to the column).
constexpr const char* DECLARED = R"(
SELECT c.relname, a.attname,
       CASE WHEN a.atttypid = 'pg_catalog.numeric'::pg_catalog.regtype THEN 'NUMERIC'
            WHEN a.atttypid = 'pg_catalog.int8'::pg_catalog.regtype THEN 'BIGSERIAL'
            ELSE 'SERIAL' END
FROM pg_catalog.pg_attribute a
JOIN pg_catalog.pg_class c ON c.oid = a.attrelid
JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace
WHERE a.attnum > 0 AND NOT a.attisdropped AND c.relkind IN ('r', 'p')
  AND ((a.atttypid = 'pg_catalog.numeric'::pg_catalog.regtype AND a.atttypmod = -1)
       OR (a.atttypid IN ('pg_catalog.int4'::pg_catalog.regtype, 'pg_catalog.int8'::pg_catalog.regtype)
           AND pg_catalog.pg_get_serial_sequence(pg_catalog.quote_ident(n.nspname) || '.' ||
                                                 pg_catalog.quote_ident(c.relname), a.attname)
               IS NOT NULL))%s)";

} // namespace

bool PostgresDeclarations::read(Zdbc& db, const std::string& owner) {
    char sql[1200];
    std::snprintf(sql, sizeof sql, DECLARED, owner.empty() ? "" : " AND n.nspname = ?");
    FocusName bound{};
    if (!runWithOwner(db, sql, owner, owner.empty() ? 0 : 1, bound)) return false;
    while (db.fetch()) {
        FocusName table{};
        Name column{};
        std::array<char, 16> type{};
        readColumnText(db, 1, table);
        readColumnText(db, 2, column);
        readColumnText(db, 3, type);
        types_[{table.data(), column.data()}] = type.data();
    }
    return db.errorCode() == ZDBC_OK;
}

void PostgresDeclarations::apply(SchemaNode* root) const {
    for (const auto& table : root->children) {
        if (table->kind != TABLE) continue;
        for (const auto& column : table->children) {
            if (column->kind != COLUMN) continue;
            const auto found = types_.find({table->name, column->name});
            if (found == types_.end()) continue;
            for (const auto& type : column->children)
                if (type->kind == DATA_TYPE) type->name = found->second;
        }
    }
}

} // namespace zdm::odbc
