// The ODBC catalogue import: tables, columns, primary keys, indexes and foreign keys of one
// owner read on three connections into a schema tree.
#include "odbc_import_parts.h"
#include "odbc_import_sweep.h"

#include <array>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace zdm {

namespace {

constexpr std::chrono::milliseconds CONNECT_PAUSE{500};

using namespace odbc;

// The three connections, disconnected and released on every way out of the import.
class Connections {
public:
    explicit Connections(const OdbcImportHooks& hooks)
        : release_(hooks.release ? hooks.release : [](Zdbc* db) { zdb_free(db); }) {}
    Connections(const Connections&) = delete;
    Connections& operator=(const Connections&) = delete;
    ~Connections() {
        for (Zdbc*& db : all)
            if (db) {
                db->disconnect();
                release_(db);
                db = nullptr;
            }
    }
    std::array<Zdbc*, 3> all{}; // table, detail, part

private:
    std::function<void(Zdbc*)> release_;
};

class CatalogueImport {
public:
    CatalogueImport(SchemaNode* root, Zdbc& tables, Zdbc& detail, Zdbc& part, bool per_table_owner)
        : root_(root), tables_(tables), detail_(detail), part_(part),
          per_table_owner_(per_table_owner) {}

    // False when a connection failed; `failed` then names it.
    bool run(const OdbcProgress& progress);
    Zdbc* failed = nullptr;

private:
    bool fail(Zdbc& db) {
        failed = &db;
        return false;
    }
    bool focusOn(const FocusName& owner, const FocusName& table);
    bool readColumns(SchemaNode* table);
    void readPrimaryKey(SchemaNode* table, std::vector<std::string>& key_columns);
    bool readIndexes(SchemaNode* table, const std::vector<std::string>& key_columns);
    bool readForeignKeys(SchemaNode* table);
    bool readKeyColumns(SchemaNode* key, SchemaNode* referenced, const Name& name, int position);
    bool readKeyThroughBoundColumns(SchemaNode* key, const Name& name, int position);

    SchemaNode* root_;
    Zdbc& tables_;
    Zdbc& detail_;
    Zdbc& part_;
    bool per_table_owner_;
};

bool CatalogueImport::run(const OdbcProgress& progress) {
    if (!tables_.listTables()) return fail(tables_);
    int completed = 0;
    for (;;) {
        FocusName owner{}, table{};
        if (!tables_.fetch()) {
            if (tables_.errorCode() != ZDBC_OK) return fail(tables_);
            break;
        }
        if (per_table_owner_) readText(tables_, ZDBC_META_OWNER, owner);
        readText(tables_, ZDBC_META_TABLE, table);
        const std::string name(cutName(table.data(), table.size()));
        SchemaNode* node = appendChild(root_, TABLE, name);
        if (progress) progress(completed, name.c_str());
        // A name the focus key cannot hold cannot be looked up: the table keeps no details
        // rather than the details of another table.
        if (fits(owner) && fits(table) && focusOn(owner, table)) {
            std::vector<std::string> key_columns;
            if (!readColumns(node)) return false;
            readPrimaryKey(node, key_columns);
            if (!readIndexes(node, key_columns) || !readForeignKeys(node)) return false;
        }
        ++completed;
    }
    if (progress) progress(completed, nullptr);
    return true;
}

bool CatalogueImport::focusOn(const FocusName& owner, const FocusName& table) {
    for (Zdbc* db : {&detail_, &part_}) {
        if (per_table_owner_ && !db->setFocus(ZDBC_FOCUS_OWNER, owner.data())) return false;
        if (!db->setFocus(ZDBC_FOCUS_TABLE, table.data())) return false;
    }
    return true;
}

bool CatalogueImport::readColumns(SchemaNode* table) {
    if (!detail_.listColumns(nullptr)) return fail(detail_);
    while (detail_.fetch())
        appendColumn(table, readColumnRow(detail_));
    return detail_.errorCode() == ZDBC_OK || fail(detail_);
}

// Drivers that read result columns only forwards cannot give the key column after the key
// name: the list is then read a second time for the columns alone, the name kept from the
// first pass.
void CatalogueImport::readPrimaryKey(SchemaNode* table, std::vector<std::string>& key_columns) {
    if (!detail_.listPrimaryKeys()) return;
    SchemaNode* key = nullptr;
    bool first = true, restarted = false;
    while (detail_.fetch()) {
        if (first && !restarted) {
            Name name{};
            readText(detail_, ZDBC_META_KEY_NAME, name);
            key = appendChild(table, PRIMARY_KEY, name.data());
            appendChild(key, INDEX_STRUCTURE, "BTREE");
        }
        Name column{};
        const bool read = readText(detail_, ZDBC_META_COLUMN, column);
        if (!read && first && !restarted) {
            restarted = true;
            if (!detail_.listPrimaryKeys()) return;
            continue;
        }
        first = false;
        if (!read) continue;
        appendChild(key, COLUMN, column.data());
        key_columns.emplace_back(column.data());
    }
}

bool CatalogueImport::readIndexes(SchemaNode* table, const std::vector<std::string>& key_columns) {
    if (!detail_.listIndexes()) return true;
    std::set<std::string, std::less<>> seen;
    while (detail_.fetch()) {
        Name name{};
        readText(detail_, ZDBC_META_INDEX_NAME, name);
        const std::int16_t uniqueness = readShort(detail_, ZDBC_META_UNIQUENESS);
        const std::int16_t type = readShort(detail_, ZDBC_META_INDEX_TYPE);
        // The statistics row of the table has no index name.
        if (static_cast<unsigned char>(name[0]) < '0') continue;
        if (!seen.emplace(name.data()).second) continue; // rows of one index that came apart
        SchemaNode* index = appendChild(table, INDEX, name.data());
        appendChild(index, QUALIFIER, uniquenessText(uniqueness));
        appendChild(index, INDEX_STRUCTURE, indexStructureText(type));
        if (!part_.listIndexColumns(name.data())) return fail(part_);
        std::vector<std::string> columns;
        while (part_.fetch()) {
            Name column{};
            readText(part_, ZDBC_META_COLUMN, column);
            const bool descending = readShort(part_, ZDBC_META_SORT_ORDER) == 2;
            appendChild(appendChild(index, COLUMN, column.data()), QUALIFIER,
                        descending ? "DESC" : "ASC");
            columns.emplace_back(column.data());
        }
        if (part_.errorCode() != ZDBC_OK) return fail(part_);
        leaveOutDatabaseKeyIndex(table, name.data(), columns, key_columns);
    }
    return true;
}

bool CatalogueImport::readForeignKeys(SchemaNode* table) {
    if (!detail_.listForeignKeys()) return true;
    int position = 0; // of the key among the rows of the list, from 1
    std::set<std::string, std::less<>> seen;
    while (detail_.fetch()) {
        ++position;
        Name name{}, parent{};
        readText(detail_, ZDBC_META_KEY_NAME, name);
        // Drivers that order the rows of two keys to one table by key sequence give a named
        // key more than once.
        if (name[0] && !seen.emplace(name.data()).second) continue;
        SchemaNode* key = appendChild(table, FOREIGN_KEY, name.data());
        if (readText(detail_, ZDBC_META_REFERENCED_TABLE, parent)) {
            const std::int16_t rule = readShort(detail_, ZDBC_META_DELETE_RULE);
            SchemaNode* referenced = appendChild(key, REFERENCED_TABLE, parent.data());
            appendChild(key, DELETE_RULE, deleteRuleText(rule));
            if (!readKeyColumns(key, referenced, name, position)) return false;
        } else if (!readKeyThroughBoundColumns(key, name, position)) {
            return false;
        }
    }
    return true;
}

// The columns of a named key are the rows of its name. Keys without a name (the SQLite
// driver names none) all share the empty name: the key at `position` takes the rows of the
// group at the same position, the groups told apart by their key sequence.
bool CatalogueImport::readKeyColumns(SchemaNode* key, SchemaNode* referenced, const Name& name,
                                     int position) {
    if (!part_.listForeignKeyColumns(name.data())) return fail(part_);
    const bool unnamed = name[0] == '\0';
    KeyGroups groups;
    while (part_.fetch()) {
        // In increasing order of the driver's result columns.
        Name referenced_column{}, column{}, key_name{};
        readText(part_, ZDBC_META_REFERENCED_COLUMN, referenced_column);
        readText(part_, ZDBC_META_COLUMN, column);
        if (unnamed) {
            const std::int16_t sequence = readShort(part_, ZDBC_META_SEQUENCE);
            readText(part_, ZDBC_META_KEY_NAME, key_name);
            if (groups.next(key_name.data(), sequence) != position) continue;
        }
        appendChild(key, COLUMN, column.data());
        appendChild(referenced, COLUMN, referenced_column.data());
    }
    return part_.errorCode() == ZDBC_OK || fail(part_);
}

// For drivers that cannot give the referenced table after the key name: the foreign keys
// result read into bound columns, the rows of this key taken from it.
bool CatalogueImport::readKeyThroughBoundColumns(SchemaNode* key, const Name& name, int position) {
    char catalog[2], owner[2], fk_catalog[2], fk_owner[2];
    char pk_table[80], pk_column[80], fk_table[80], fk_column[80], fk_name[80], pk_name[80];
    std::int16_t sequence = 0, update_rule = 0, delete_rule = 0;
    const auto clear = [&] {
        for (char* text : {catalog, owner, fk_catalog, fk_owner})
            std::memset(text, 0, 2);
        for (char* text : {pk_table, pk_column, fk_table, fk_column, fk_name, pk_name})
            std::memset(text, 0, 80);
        sequence = update_rule = delete_rule = 0;
    };
    clear();
    if (!part_.foreignKeysInto(catalog, ZDBC_TEXT, 2, owner, ZDBC_TEXT, 2, pk_table, ZDBC_TEXT, 80,
                               pk_column, ZDBC_TEXT, 80, fk_catalog, ZDBC_TEXT, 2, fk_owner,
                               ZDBC_TEXT, 2, fk_table, ZDBC_TEXT, 80, fk_column, ZDBC_TEXT, 80,
                               &sequence, ZDBC_SHORT, &update_rule, ZDBC_SHORT, &delete_rule,
                               ZDBC_SHORT, fk_name, ZDBC_TEXT, 80, pk_name, ZDBC_TEXT, 80,
                               static_cast<void*>(nullptr)))
        return fail(part_);
    const bool unnamed = name[0] == '\0';
    KeyGroups groups;
    SchemaNode* referenced = nullptr;
    for (;;) {
        clear(); // a null value leaves a bound buffer as it was
        if (!part_.fetch()) break;
        const std::string_view row_name = cutName(fk_name, sizeof fk_name);
        const int group = groups.next(row_name, sequence);
        if (unnamed ? group != position : row_name != name.data()) continue;
        if (!referenced) {
            referenced = appendChild(key, REFERENCED_TABLE, cutName(pk_table, sizeof pk_table));
            // The raw ODBC delete rule.
            appendChild(key, DELETE_RULE,
                        delete_rule == 0   ? "CASCADE"
                        : delete_rule == 2 ? "SET NULL"
                                           : "RESTRICT");
        }
        appendChild(key, COLUMN, cutName(fk_column, sizeof fk_column));
        appendChild(referenced, COLUMN, cutName(pk_column, sizeof pk_column));
    }
    return part_.errorCode() == ZDBC_OK || fail(part_);
}

// Copies a failure text into the caller's buffer, cut and terminated, with every occurrence
// of the password blotted out.
void reportFailure(char* error, int error_size, const char* text, const char* password) {
    if (!error || error_size <= 0) return;
    std::strncpy(error, text, static_cast<std::size_t>(error_size) - 1);
    error[error_size - 1] = '\0';
    // Short passwords would blot out ordinary words and are not told apart from them.
    const std::size_t length = password ? std::strlen(password) : 0;
    if (length < 4) return;
    for (char* found = std::strstr(error, password); found; found = std::strstr(found, password))
        std::memset(found, '*', length);
}

void reportFailureOf(Zdbc& db, char* error, int error_size, const char* password) {
    char text[1024] = {};
    if (!db.errorText(text, sizeof text) || !text[0])
        std::strncpy(text, "The database catalogue could not be read.", sizeof text - 1);
    reportFailure(error, error_size, text, password);
}

// What the database itself says beside the driver's lists, where the import knows of it
// (the declared types of PostgreSQL's bare numbers, of MariaDB and SQLite, ...). Where the database
// does not answer, the driver's lists stand as they are.
int readDeclarations(SchemaNode* root, Zdbc& db, const char* owner) {
    char system[64] = {};
    db.dbmsName(system, sizeof system);
    if (std::string_view(system) == "SQLite") {
        SqliteDeclarations declarations;
        if (declarations.read(db)) declarations.apply(root);
    } else if (std::string_view(system) == "PostgreSQL") {
        PostgresDeclarations declarations;
        if (declarations.read(db, owner ? owner : "")) declarations.apply(root);
    } else if (ownersAreCatalogues(system)) {
        MariaDbDeclarations declarations;
        if (declarations.read(db, owner ? owner : "", std::string_view(system) == "MariaDB"))
            declarations.apply(root);
    }
    return 0;
}

} // namespace

int importOdbcSchema(SchemaNode* root, int kind, const char* data_source, const char* user,
                     const char* password, const char* owner, char* error, int error_size,
                     const OdbcProgress& progress, const OdbcImportHooks& hooks) {
    if (error && error_size > 0) error[0] = '\0';
    if (!root) return 1;
    const auto open = hooks.open ? hooks.open : [](int k) { return zdb_init(k); };
    const auto pause = hooks.pause ? hooks.pause : [](std::chrono::milliseconds t) {
        std::this_thread::sleep_for(t);
    };
    data_source = data_source ? data_source : "";
    user = user ? user : "";
    password = password ? password : "";

    // The walk table by table obtains its three connections before it connects the first;
    // the sweep needs only the first, and the other two follow when the driver cannot be
    // swept.
    Connections connections(hooks);
    const bool owner_given = owner && owner[0];
    const auto obtain = [&](std::size_t i) {
        if ((connections.all[i] = open(kind))) {
            connections.all[i]->setTimeouts(hooks.timeouts.login_seconds,
                                            hooks.timeouts.query_seconds);
            return true;
        }
        reportFailure(error, error_size, ZDBC_LOADER_MESSAGE, nullptr);
        return false;
    };
    // Where the databases are the catalogues (MariaDB), the owner names the catalogue.
    int owner_level = ZDBC_FOCUS_OWNER;
    const auto connectOne = [&](std::size_t i) {
        Zdbc& db = *connections.all[i];
        if (i > 0) pause(CONNECT_PAUSE);
        const bool connected = db.connect(data_source, user, password);
        if (connected && i == 0) {
            char system[64] = {};
            db.dbmsName(system, sizeof system);
            if (ownersAreCatalogues(system)) owner_level = ZDBC_FOCUS_CATALOG;
            if (hooks.system) hooks.system(system);
        }
        // An owner the focus key cannot hold would quietly widen the import to every owner.
        if (connected && (!owner_given || db.setFocus(owner_level, owner))) return true;
        reportFailureOf(db, error, error_size, password);
        return false;
    };
    for (std::size_t i = 0; i < (hooks.per_table ? 3u : 1u); ++i)
        if (!obtain(i)) return 1;
    if (!connectOne(0)) return 1;
    if (!hooks.per_table) {
        Sweep sweep(root, *connections.all[0], owner_given ? owner : "");
        switch (sweep.run(progress)) {
        case SweepResult::Done:
            // The sweep holds on to the password: a driver that cannot be swept needs it for
            // the two further connections.
            if (hooks.connected) hooks.connected();
            return readDeclarations(root, *connections.all[0], owner);
        case SweepResult::Failed:
            reportFailureOf(*connections.all[0], error, error_size, password);
            return 1;
        case SweepResult::Unsupported:
            if (!obtain(1) || !obtain(2)) return 1;
            break;
        }
    }
    if (!connectOne(1) || !connectOne(2)) return 1;
    if (hooks.connected) hooks.connected();
    auto [tables, detail, part] = connections.all;
    CatalogueImport import(root, *tables, *detail, *part, !owner_given);
    if (!import.run(progress)) {
        reportFailureOf(*import.failed, error, error_size, password);
        return 1;
    }
    return readDeclarations(root, *tables, owner);
}

} // namespace zdm
