// What the ODBC import tests share: hooks that count connections and skip the pauses, a
// driver wrapper that reads result columns only forwards, and the import into a tree.
#pragma once

#include "odbc_sandbox.h"
#include "tree_dump.h"
#include "zdm/model.h"
#include "zdm/odbc_import.h"
#include "zdm/zer_file.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <initializer_list>
#include <string>
#include <vector>

namespace zdm::test {

// Hooks that record the pauses and check that every connection comes back disconnected; with
// `per_table` the import walks the catalogue table by table on three connections.
struct CountingHooks {
    std::vector<std::chrono::milliseconds> pauses;
    int opened = 0, released = 0, released_connected = 0;
    bool per_table = false;

    OdbcImportHooks hooks() {
        OdbcImportHooks h;
        h.per_table = per_table;
        h.pause = [this](std::chrono::milliseconds t) { pauses.push_back(t); };
        h.open = [this](int kind) {
            Zdbc* db = zdb_init(kind);
            if (db) ++opened;
            return db;
        };
        h.release = [this](Zdbc* db) {
            ++released;
            // A disconnected object refuses to list.
            if (db->listTables() || db->errorCode() != ZDBC_ERR_NOT_CONNECTED) ++released_connected;
            zdb_free(db);
        };
        return h;
    }
};

// A real driver object behind another one: every operation goes to it, except the ones
// with item lists, which are refused (the import reads without them). Tests derive from it
// to make the driver behave like another.
class PassThrough : public Zdbc {
public:
    explicit PassThrough(Zdbc* inner) : inner_(inner) {}
    ~PassThrough() override { zdb_free(inner_); }
    // Hooks whose connections are Wrapper objects over real ones, without pauses.
    template <class Wrapper> static OdbcImportHooks hooksOf(bool per_table) {
        OdbcImportHooks h;
        h.per_table = per_table;
        h.pause = [](std::chrono::milliseconds) {};
        h.open = [](int kind) -> Zdbc* {
            Zdbc* inner = zdb_init(kind);
            return inner ? new Wrapper(inner) : nullptr;
        };
        h.release = [](Zdbc* db) { delete db; };
        return h;
    }

    int connect(const char* d, const char* u, const char* p) override {
        return pass(inner_->connect(d, u, p));
    }
    int disconnect() override { return pass(inner_->disconnect()); }
    int prepare(const char* sql) override { return pass(inner_->prepare(sql)); }
    int prepareBind(const char*, ...) override { return refuse(); }
    int run(const char*, ...) override { return refuse(); }
    int executeBind(void*, ...) override { return refuse(); }
    int execute() override { return pass(inner_->execute()); }
    int bind(void* v, int t, int s) override { return pass(inner_->bind(v, t, s)); }
    int getData(int c, void* b, int t, int s) override { return pass(inner_->getData(c, b, t, s)); }
    int bindAll(void*, ...) override { return refuse(); }
    int fetchInto(void*, ...) override { return refuse(); }
    int fetch() override { return pass(inner_->fetch()); }
    int close() override { return pass(inner_->close()); }
    int errorText(char* b, int s) override { return inner_->errorText(b, s); }
    int setFocus(int l, const char* t) override { return pass(inner_->setFocus(l, t)); }
    int getMeta(int m, void* b, int t, int s) override { return pass(inner_->getMeta(m, b, t, s)); }
    int listDataSources() override { return pass(inner_->listDataSources()); }
    int listCatalogs() override { return pass(inner_->listCatalogs()); }
    int listOwners() override { return pass(inner_->listOwners()); }
    int listTables() override { return pass(inner_->listTables()); }
    int listColumns(const char* p) override { return pass(inner_->listColumns(p)); }
    int listIndexes() override { return pass(inner_->listIndexes()); }
    int listIndexColumns(const char* n) override { return pass(inner_->listIndexColumns(n)); }
    int listPrimaryKeys() override { return pass(inner_->listPrimaryKeys()); }
    int listForeignKeys() override { return pass(inner_->listForeignKeys()); }
    int listForeignKeyColumns(const char* n) override {
        return pass(inner_->listForeignKeyColumns(n));
    }
    int foreignKeysInto(void*, ...) override { return refuse(); }
    int describeColumnType(int c, int* t, int* s) override {
        return pass(inner_->describeColumnType(c, t, s));
    }
    int describeColumn(int c, char* n, int ns, int* t, int* s) override {
        return pass(inner_->describeColumn(c, n, ns, t, s));
    }
    int dbmsName(char* b, int s) override { return pass(inner_->dbmsName(b, s)); }

protected:
    int pass(int result) {
        error_code = inner_->errorCode();
        return result;
    }
    int refuse() {
        error_code = ZDBC_ERR_NO_DATA;
        return 0;
    }

    Zdbc* inner_;
};

// The real driver behind, but like drivers that read the result columns of a row only in
// increasing order: a read of a column at or before the last one read fails and gives
// nothing. The grouping of key and index lists reads the name and sequence columns itself.
class ForwardOnly : public PassThrough {
public:
    using PassThrough::PassThrough;
    // The walk table by table, which reads the columns of a row in the order the import asks.
    static OdbcImportHooks hooks() { return hooksOf<ForwardOnly>(true); }
    int reads_refused = 0;

    int fetch() override {
        last_ = 0;
        if (list_ == ZDBC_LIST_FOREIGN_KEYS) last_ = 12;
        if (list_ == ZDBC_LIST_INDEXES) last_ = 8;
        if (list_ == ZDBC_LIST_FOREIGN_KEY_COLUMNS && filtered_) last_ = 12;
        if (list_ == ZDBC_LIST_INDEX_COLUMNS && filtered_) last_ = 6;
        return pass(inner_->fetch());
    }
    int getMeta(int meta_column, void* buffer, int type, int size) override {
        const int column = odbcColumn(meta_column);
        if (column > 0) {
            if (column <= last_) {
                ++reads_refused;
                return refuse();
            }
            last_ = column;
        }
        return pass(inner_->getMeta(meta_column, buffer, type, size));
    }
    int listDataSources() override {
        return list(ZDBC_LIST_DATA_SOURCES, inner_->listDataSources());
    }
    int listCatalogs() override { return list(ZDBC_LIST_TABLES, inner_->listCatalogs()); }
    int listOwners() override { return list(ZDBC_LIST_TABLES, inner_->listOwners()); }
    int listTables() override { return list(ZDBC_LIST_TABLES, inner_->listTables()); }
    int listColumns(const char* p) override {
        return list(ZDBC_LIST_COLUMNS, inner_->listColumns(p));
    }
    int listIndexes() override { return list(ZDBC_LIST_INDEXES, inner_->listIndexes()); }
    int listIndexColumns(const char* n) override {
        filtered_ = n && *n;
        return list(ZDBC_LIST_INDEX_COLUMNS, inner_->listIndexColumns(n));
    }
    int listPrimaryKeys() override {
        return list(ZDBC_LIST_PRIMARY_KEYS, inner_->listPrimaryKeys());
    }
    int listForeignKeys() override {
        return list(ZDBC_LIST_FOREIGN_KEYS, inner_->listForeignKeys());
    }
    int listForeignKeyColumns(const char* n) override {
        filtered_ = n && *n;
        return list(ZDBC_LIST_FOREIGN_KEY_COLUMNS, inner_->listForeignKeyColumns(n));
    }
    // The import binds the thirteen columns of the foreign keys result.
    int foreignKeysInto(void* first, ...) override {
        struct Item {
            void* value;
            int type, size;
        } items[13] = {};
        va_list args;
        va_start(args, first);
        void* value = first;
        int n = 0;
        for (; value && n < 13; ++n) {
            items[n].value = value;
            items[n].type = va_arg(args, int);
            items[n].size = items[n].type == ZDBC_TEXT ? va_arg(args, int) : 0;
            value = va_arg(args, void*);
        }
        va_end(args);
        // Texts, then key sequence, update and delete rule as numbers, then texts.
        for (int i = 0; i < n; ++i)
            if ((items[i].type == ZDBC_TEXT) != (i < 8 || i > 10)) return refuse();
        if (n != 13) return refuse();
        list_ = ZDBC_LISTS;
#define ZDM_TEXT(i) items[i].value, ZDBC_TEXT, items[i].size
#define ZDM_SHORT(i) items[i].value, ZDBC_SHORT
        return pass(inner_->foreignKeysInto(ZDM_TEXT(0), ZDM_TEXT(1), ZDM_TEXT(2), ZDM_TEXT(3),
                                            ZDM_TEXT(4), ZDM_TEXT(5), ZDM_TEXT(6), ZDM_TEXT(7),
                                            ZDM_SHORT(8), ZDM_SHORT(9), ZDM_SHORT(10), ZDM_TEXT(11),
                                            ZDM_TEXT(12), static_cast<void*>(nullptr)));
#undef ZDM_TEXT
#undef ZDM_SHORT
    }

private:
    int list(int which, int result) {
        list_ = which;
        return pass(result);
    }
    // The driver's result column a meta column is read from; 0 when none is read.
    int odbcColumn(int meta_column) const {
        if (meta_column < 1 || meta_column > ZDBC_META_COLUMNS || list_ >= ZDBC_LISTS) return 0;
        const int source = ZDBC_META_SOURCES[meta_column - 1][list_];
        switch (source) {
        case ZDBC_SRC_NULLABLE:
        case ZDBC_SRC_DELETE_RULE:
            return 11;
        case ZDBC_SRC_INDEX_TYPE:
            return 7;
        case ZDBC_SRC_UNIQUENESS:
            return 4;
        case ZDBC_SRC_SORT_ORDER:
            return 10;
        case ZDBC_SRC_FILTER:
            return filtered_ ? 0 : (list_ == ZDBC_LIST_FOREIGN_KEY_COLUMNS ? 12 : 6);
        default:
            return source > 0 ? source : 0;
        }
    }

    int list_ = ZDBC_LISTS;
    bool filtered_ = false;
    int last_ = 0;
};

// An import into a new tree.
struct Imported {
    std::unique_ptr<SchemaNode> root = newSchemaRoot();
    int result = -1;
    std::string error;
    std::vector<std::pair<int, std::string>> progress; // count, table ("<none>" at the end)
};

inline Imported importInto(const char* dsn, const char* user, const char* password,
                           const char* owner, const OdbcImportHooks& hooks,
                           int error_size = kOdbcErrorSize) {
    Imported imported;
    std::vector<char> error(static_cast<std::size_t>(error_size), 'x');
    imported.result = importOdbcSchema(
        imported.root.get(), ZDBC_KIND_ODBC, dsn, user, password, owner, error.data(), error_size,
        [&](int count, const char* table) {
            imported.progress.emplace_back(count, table ? table : "<none>");
        },
        hooks);
    imported.error = error.data();
    return imported;
}

// One source imported both ways, the sweep on one connection and the walk table by table:
// the same tree node for node in the same order, the same progress, and whole runs into
// models that are saved as the same bytes. The sweep needs one connection and no pause.
inline void expectSweepEqualsWalk(const char* dsn, const std::string& user,
                                  const std::string& password, const std::string& owner) {
    SCOPED_TRACE(std::string(dsn) + " owner '" + owner + "'");
    CountingHooks sweeping, walking;
    walking.per_table = true;
    Imported swept =
        importInto(dsn, user.c_str(), password.c_str(), owner.c_str(), sweeping.hooks());
    Imported walked =
        importInto(dsn, user.c_str(), password.c_str(), owner.c_str(), walking.hooks());
    ASSERT_EQ(swept.result, 0) << swept.error;
    ASSERT_EQ(walked.result, 0) << walked.error;
    EXPECT_GT(swept.root->count(), 0);
    EXPECT_EQ(dumpTree(swept.root.get()), dumpTree(walked.root.get()));
    EXPECT_EQ(swept.progress, walked.progress);
    EXPECT_EQ(sweeping.opened, 1);
    EXPECT_TRUE(sweeping.pauses.empty());
    EXPECT_EQ(sweeping.released_connected, 0);

    Model sweep_model, walk_model;
    sweep_model.clearModel();
    walk_model.clearModel();
    const OdbcRunSummary sweep_run =
        reverseEngineerOdbc(sweep_model, {dsn, user, password, owner, false}, {}, sweeping.hooks());
    const OdbcRunSummary walk_run =
        reverseEngineerOdbc(walk_model, {dsn, user, password, owner, true}, {}, walking.hooks());
    ASSERT_TRUE(sweep_run.imported) << sweep_run.error;
    ASSERT_TRUE(walk_run.imported) << walk_run.error;
    walk_model.stamp.created = sweep_model.stamp.created;
    walk_model.stamp.modified = sweep_model.stamp.modified;
    EXPECT_GT(sweep_model.entityCount(), 0);
    EXPECT_EQ(modelFileBytes(sweep_model), modelFileBytes(walk_model));
}

// The dump of one table of a tree, its children sorted as the worker sorts them.
inline std::string tableDump(SchemaNode* root, const std::string& table) {
    SchemaNode* node = findTable(root, table);
    if (!node) return "<no table " + table + ">";
    sortSchemaTree(node);
    std::string out;
    dumpInto(node, 0, out, false);
    return out;
}

// The data type, length and decimal places an imported column's attribute got; the attribute
// is named by its logical name, "table.column".
struct TypeCase {
    const char* attribute;
    const char* type;
    int length, decimals;
};

inline void expectTypes(const Model& model, std::initializer_list<TypeCase> cases) {
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.attribute);
        const Attribute* a = nullptr;
        for (int i = 0; i < model.attributeCount() && !a; ++i)
            if (model.attributeAt(i)->logical_name == c.attribute) a = model.attributeAt(i);
        ASSERT_NE(a, nullptr);
        const DataType* type = model.catalogue.findDataType(a->data_type_id);
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->name, c.type);
        EXPECT_EQ(a->length, c.length);
        EXPECT_EQ(a->decimals, c.decimals);
    }
}

} // namespace zdm::test
