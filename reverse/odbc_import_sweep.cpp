// The import on one connection: the table list, every column of the owner in one list, then
// the keys and indexes, from the database's own catalogue where it is known (PostgreSQL) or
// else per table, each list read whole, so that no list is read while another is open.
#include "odbc_import_sweep.h"

#include <tuple>

namespace zdm::odbc {

namespace {

// The names the PostgreSQL and SQLite drivers report for their databases.
constexpr const char* POSTGRES_NAME = "PostgreSQL";
constexpr const char* SQLITE_NAME = "SQLite";
constexpr const char* MARIADB_NAME = "MariaDB";

} // namespace

Sweep::Sweep(SchemaNode* root, Zdbc& db, const std::string& owner)
    : root_(root), db_(db), owner_(owner) {}

TableKey Sweep::keyOf(const FocusName& owner, const FocusName& table) const {
    return {owner_.empty() ? std::string(owner.data()) : std::string(), table.data()};
}

SweepResult Sweep::run(const OdbcProgress& progress) {
    char system[64] = {};
    if (db_.dbmsName(system, sizeof system) && std::string_view(system) == POSTGRES_NAME)
        preparePostgresSession(db_); // before the driver's list of every column
    if (!readTables()) return SweepResult::Failed;
    if (!db_.listColumns(nullptr)) return SweepResult::Unsupported;
    int matched = 0;
    if (!readColumns(matched)) return SweepResult::Failed;
    // A driver that gives no columns without a table name cannot be read this way.
    if (matched == 0 && !details_.empty()) return SweepResult::Unsupported;

    readCatalogue();

    int completed = 0;
    for (const ListedTable& listed : tables_) {
        const std::string name(cutName(listed.table.data(), listed.table.size()));
        SchemaNode* node = appendChild(root_, TABLE, name);
        if (progress) progress(completed, name.c_str());
        const auto found = details_.find(keyOf(listed.owner, listed.table));
        if (found != details_.end()) {
            if (!found->second.catalogued && !readTableLists(listed, found->second))
                return SweepResult::Failed;
            appendTableDetails(node, found->second);
        }
        ++completed;
    }
    if (progress) progress(completed, nullptr);
    return SweepResult::Done;
}

void Sweep::readCatalogue() {
    char system[64] = {};
    if (!db_.dbmsName(system, sizeof system)) return;
    const std::string_view name(system);
    bool read = false;
    if (name == POSTGRES_NAME) {
        read = readPostgresDetails(db_, owner_, details_);
        for (auto& [key, details] : details_)
            details.catalogued = read;
    } else if (name == SQLITE_NAME) {
        read = readSqliteDetails(db_, details_);
    } else if (name == MARIADB_NAME) {
        read = readMariaDetails(db_, owner_, tables_, details_);
    }
    if (read) return;
    for (auto& [key, details] : details_) { // a failed query leaves nothing half read
        details.primary_key.clear();
        details.indexes.clear();
        details.foreign_keys.clear();
        details.catalogued = false;
    }
}

bool Sweep::readTables() {
    if (!db_.listTables()) return false;
    while (db_.fetch()) {
        ListedTable& listed = tables_.emplace_back();
        if (owner_.empty()) readText(db_, ZDBC_META_OWNER, listed.owner);
        readText(db_, ZDBC_META_TABLE, listed.table);
        // A name the focus key cannot hold cannot be looked up: the table keeps no details,
        // as when it is read on its own.
        if (fits(listed.owner) && fits(listed.table))
            details_.try_emplace(keyOf(listed.owner, listed.table));
    }
    return db_.errorCode() == ZDBC_OK;
}

bool Sweep::readColumns(int& matched) {
    while (db_.fetch()) {
        // In increasing order of the driver's result columns.
        FocusName owner{}, table{};
        readText(db_, ZDBC_META_OWNER, owner);
        readText(db_, ZDBC_META_TABLE, table);
        ColumnRow row = readColumnRow(db_);
        const auto found = details_.find(keyOf(owner, table));
        if (found == details_.end()) continue; // a view, or another owner's table
        found->second.columns.push_back(std::move(row));
        ++matched;
    }
    return db_.errorCode() == ZDBC_OK;
}

bool Sweep::readTableLists(const ListedTable& listed, TableDetails& details) {
    if (owner_.empty() && !db_.setFocus(ZDBC_FOCUS_OWNER, listed.owner.data())) return true;
    if (!db_.setFocus(ZDBC_FOCUS_TABLE, listed.table.data())) return true;
    readPrimaryKey(details);
    return readIndexes(details) && readForeignKeys(details);
}

void Sweep::readPrimaryKey(TableDetails& details) {
    if (!db_.listPrimaryKeys()) return;
    while (db_.fetch()) {
        Name column{}, name{};
        if (!readText(db_, ZDBC_META_COLUMN, column)) continue;
        readText(db_, ZDBC_META_KEY_NAME, name);
        details.primary_key.push_back({name.data(), column.data()});
    }
}

// The list of indexes gives each index's kind, the unfiltered list of index columns every
// column of every index.
bool Sweep::readIndexes(TableDetails& details) {
    if (!db_.listIndexes()) return true;
    std::map<std::string, std::pair<std::int16_t, std::int16_t>, std::less<>> kinds;
    while (db_.fetch()) {
        const std::int16_t uniqueness = readShort(db_, ZDBC_META_UNIQUENESS);
        Name name{};
        readText(db_, ZDBC_META_INDEX_NAME, name);
        const std::int16_t type = readShort(db_, ZDBC_META_INDEX_TYPE);
        kinds.try_emplace(name.data(), uniqueness, type);
    }
    if (!db_.listIndexColumns("")) return false;
    while (db_.fetch()) {
        Name name{}, column{};
        readText(db_, ZDBC_META_INDEX_NAME, name);
        readText(db_, ZDBC_META_COLUMN, column);
        const bool descending = readShort(db_, ZDBC_META_SORT_ORDER) == 2;
        IndexRow row{name.data(), column.data(), 2, 1, descending};
        if (const auto kind = kinds.find(row.name); kind != kinds.end())
            std::tie(row.uniqueness, row.type) = kind->second;
        details.indexes.push_back(std::move(row));
    }
    return db_.errorCode() == ZDBC_OK;
}

// Every row of every foreign key of the table in one list.
bool Sweep::readForeignKeys(TableDetails& details) {
    if (!db_.listForeignKeyColumns("")) return true;
    while (db_.fetch()) {
        // In increasing order of the driver's result columns.
        Name parent{}, referenced_column{}, column{}, name{};
        readText(db_, ZDBC_META_REFERENCED_TABLE, parent);
        readText(db_, ZDBC_META_REFERENCED_COLUMN, referenced_column);
        readText(db_, ZDBC_META_COLUMN, column);
        const std::int16_t sequence = readShort(db_, ZDBC_META_SEQUENCE);
        const std::int16_t rule = readShort(db_, ZDBC_META_DELETE_RULE);
        readText(db_, ZDBC_META_KEY_NAME, name);
        details.foreign_keys.push_back(
            {name.data(), parent.data(), column.data(), referenced_column.data(), sequence, rule});
    }
    return db_.errorCode() == ZDBC_OK;
}

} // namespace zdm::odbc
