// The ODBC import over the real SQLite 3 ODBC driver: the tree of each table as the database
// declares it, the adaptations to what this driver reports, the run into a model, the
// pauses and progress, and the ways an import fails with its connections released.
#include "odbc_import_support.h"

#include "zdm/model_builder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace zdm::test {
namespace {

constexpr const char* LAB_DSN = "zdm_import_lab";
constexpr const char* EMPTY_DSN = "zdm_import_empty";
constexpr const char* WIDE_DSN = "zdm_import_wide";

// A database of this test beside the sandbox's: types as SQLite keeps them, unnamed
// two-column keys to one table, an integer key, a unique column.
const char* const LAB_SCHEMA[] = {
    "CREATE TABLE p (a INT NOT NULL, b INT NOT NULL, name VARCHAR(40), PRIMARY KEY (a, b))",
    "CREATE TABLE c (id INTEGER NOT NULL PRIMARY KEY, x1 INT, x2 INT, y1 INT, y2 INT,"
    " n NUMERIC (10, 2), q int identity, v varchar, lv long varchar, code CHAR(10) UNIQUE,"
    " FOREIGN KEY (x1, x2) REFERENCES p, FOREIGN KEY (y1, y2) REFERENCES p (a, b)"
    " ON DELETE CASCADE)",
    "CREATE INDEX c_ix ON c (y2 DESC, x1)",
};

// Keys and indexes the SQLite driver lists in its own ways, one database each: the sweep
// reads them from the database's pragma tables and must give what the driver's lists give.
struct PragmaCase {
    const char* name;
    std::vector<const char*> schema;
};

void PrintTo(const PragmaCase& c, std::ostream* out) {
    *out << c.name;
}

const PragmaCase PRAGMA_CASES[] = {
    {"integer_keys_of_the_row",
     {"CREATE TABLE t (id INTEGER PRIMARY KEY, v INT)",
      "CREATE TABLE u (id integer NOT NULL, w INT, CONSTRAINT u_pk PRIMARY KEY (id))",
      "CREATE TABLE d (id Integer PRIMARY KEY DESC, v INT)",
      "CREATE TABLE n (v INT, id INTEGER PRIMARY KEY, w INT UNIQUE) WITHOUT ROWID"}},
    {"one_column_keys_that_are_no_integer",
     {"CREATE TABLE t (id INT PRIMARY KEY)", "CREATE TABLE u (id INTEGER(10) PRIMARY KEY)",
      "CREATE TABLE w (id BIGINT PRIMARY KEY)", "CREATE TABLE x (id TEXT PRIMARY KEY)"}},
    {"key_columns_out_of_the_tables_order",
     {"CREATE TABLE t (k INT, j INT, PRIMARY KEY (j, k)) WITHOUT ROWID",
      "CREATE TABLE w (a INTEGER, b INTEGER, c INT, PRIMARY KEY (c, a, b))"}},
    {"unique_partial_expression_and_descending_indexes",
     {"CREATE TABLE t (k TEXT PRIMARY KEY, u INT UNIQUE, w INT, UNIQUE (w, u))",
      "CREATE INDEX t_expr ON t (lower(k), w)",
      "CREATE UNIQUE INDEX t_partial ON t (w) WHERE w > 0",
      "CREATE INDEX t_desc ON t (w DESC, u)"}},
    {"delete_rules_and_references_without_columns",
     {"CREATE TABLE p (a INT, b INT, PRIMARY KEY (a, b))",
      "CREATE TABLE c (id INTEGER PRIMARY KEY)",
      "CREATE TABLE f (a INT, b INT, x INT REFERENCES c ON DELETE RESTRICT,"
      " y INT REFERENCES c ON DELETE NO ACTION, z INT REFERENCES c (id) ON DELETE SET DEFAULT,"
      " FOREIGN KEY (a, b) REFERENCES p ON DELETE SET NULL ON UPDATE CASCADE,"
      " FOREIGN KEY (b, a) REFERENCES p (a, b) ON DELETE cascade)"}},
    {"quoted_and_long_names",
     {"CREATE TABLE \"Mixed Case\" (\"Id\" INTEGER PRIMARY KEY, \"a b\" INT UNIQUE)",
      "CREATE TABLE a_table_whose_name_is_much_longer_than_fifty_characters_yes"
      " (a_column_whose_name_is_much_longer_than_fifty_characters_too INT UNIQUE,"
      " r INT REFERENCES \"Mixed Case\")",
      "CREATE INDEX \"an index name with blanks that is longer than fifty characters\""
      " ON \"Mixed Case\" (\"a b\")"}},
    {"autoincrement_with_its_sequence_table",
     {"CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, v INT)"}},
    {"tables_without_keys_and_a_view",
     {"CREATE TABLE t (x INT)", "CREATE TABLE u (y INT, z INT)", "CREATE INDEX u_ix ON u (z, y)",
      "CREATE VIEW v AS SELECT * FROM u"}},
};

// Data source names are short: the case's place in the table.
std::string pragmaDsn(const PragmaCase& c) {
    const auto same = [&c](const PragmaCase& other) {
        return std::strcmp(other.name, c.name) == 0;
    };
    return "zdm_pragma_" +
           std::to_string(std::find_if(std::begin(PRAGMA_CASES), std::end(PRAGMA_CASES), same) -
                          std::begin(PRAGMA_CASES));
}

// Counts the lists a sweep asks for table by table.
class CountsTableLists : public PassThrough {
public:
    using PassThrough::PassThrough;
    static inline int lists = 0;
    int listPrimaryKeys() override { return count(PassThrough::listPrimaryKeys()); }
    int listIndexes() override { return count(PassThrough::listIndexes()); }
    int listIndexColumns(const char* n) override { return count(PassThrough::listIndexColumns(n)); }
    int listForeignKeyColumns(const char* n) override {
        return count(PassThrough::listForeignKeyColumns(n));
    }

private:
    static int count(int result) {
        ++lists;
        return result;
    }
};

// A connection on which no query of the pragma tables runs.
class RefusesPragmas : public CountsTableLists {
public:
    using CountsTableLists::CountsTableLists;
    int prepare(const char* sql) override {
        return std::strstr(sql, "pragma_") ? refuse() : CountsTableLists::prepare(sql);
    }
};

class SqliteImport : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        OdbcSandbox& sandbox = OdbcSandbox::instance();
        std::ofstream(sandbox.folder() + "/odbc.ini", std::ios::app)
            << "\n[" << LAB_DSN << "]\nDriver=SQLite3\nDatabase=" << sandbox.folder()
            << "/lab.sqlite\n\n[" << EMPTY_DSN << "]\nDriver=SQLite3\nDatabase=" << sandbox.folder()
            << "/empty.sqlite\n\n[" << WIDE_DSN
            << "]\nDriver=SQLite3\nDatabase=" << sandbox.folder() << "/wide.sqlite\n";
        for (const PragmaCase& c : PRAGMA_CASES)
            std::ofstream(sandbox.folder() + "/odbc.ini", std::ios::app)
                << "\n[" << pragmaDsn(c) << "]\nDriver=SQLite3\nDatabase=" << sandbox.folder()
                << "/" << c.name << ".sqlite\n";
        ZdbcPtr db = connected(LAB_DSN);
        ASSERT_TRUE(db);
        for (const char* statement : LAB_SCHEMA)
            ASSERT_EQ(db->run(statement, (void*)nullptr), 1) << statement << ": " << errorText(*db);
    }
    CountingHooks counting;
};

TEST_F(SqliteImport, TablesInTheDriversOrderWithProgress) {
    counting.per_table = true;
    Imported lab = importInto(LAB_DSN, "", "", nullptr, counting.hooks());
    ASSERT_EQ(lab.result, 0) << lab.error;
    EXPECT_EQ(lab.error, "");
    EXPECT_EQ(lab.progress,
              (std::vector<std::pair<int, std::string>>{{0, "p"}, {1, "c"}, {2, "<none>"}}));
    EXPECT_EQ(odbcProgressText(1, "c"), "1 entities completed. Processing: c");
    EXPECT_EQ(odbcProgressText(2, nullptr), "2 entities completed. Processing: ");
    // Two pauses of 500 ms, before the second and the third connection.
    EXPECT_EQ(counting.pauses,
              (std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(500),
                                                      std::chrono::milliseconds(500)}));
    EXPECT_EQ(counting.opened, 3);
    EXPECT_EQ(counting.released, 3);
    EXPECT_EQ(counting.released_connected, 0);
}

TEST_F(SqliteImport, DeclaredTypesKeysAndIndexes) {
    Imported lab = importInto(LAB_DSN, "", "", "", counting.hooks());
    ASSERT_EQ(lab.result, 0) << lab.error;
    // Types keep the sizes the database declares (the driver's size columns are not used),
    // " IDENTITY" goes, a type without a size stays without one. The unnamed keys stay two,
    // each with its own two columns; the invented index of the integer key is left out (the
    // key marked as having an index of its own), the index of the unique column kept. This
    // driver lists indexes newest first and every index column ascending.
    EXPECT_EQ(tableDump(lab.root.get(), "c"),
              "COLUMN id\n"
              "  DATA_TYPE INTEGER\n"
              "  QUALIFIER NOT NULL\n"
              "COLUMN x1\n  DATA_TYPE INT\n  QUALIFIER NULL\n"
              "COLUMN x2\n  DATA_TYPE INT\n  QUALIFIER NULL\n"
              "COLUMN y1\n  DATA_TYPE INT\n  QUALIFIER NULL\n"
              "COLUMN y2\n  DATA_TYPE INT\n  QUALIFIER NULL\n"
              "COLUMN n\n  DATA_TYPE NUMERIC(10,2)\n  QUALIFIER NULL\n"
              "COLUMN q\n  DATA_TYPE INT\n  QUALIFIER NULL\n"
              "COLUMN v\n  DATA_TYPE VARCHAR\n  QUALIFIER NULL\n"
              "COLUMN lv\n  DATA_TYPE LONG VARCHAR\n  QUALIFIER NULL\n"
              "COLUMN code\n  DATA_TYPE CHAR(10)\n  QUALIFIER NULL\n"
              "PRIMARY_KEY\n"
              "  COLUMN id\n"
              "  INDEX_STRUCTURE BTREE\n"
              "  QUALIFIER OWN INDEX\n"
              "INDEX c_ix\n"
              // The driver gives every index column ascending; the database tells y2 DESC.
              "  COLUMN y2\n    QUALIFIER DESC\n"
              "  COLUMN x1\n    QUALIFIER ASC\n"
              "  INDEX_STRUCTURE BTREE\n"
              "  QUALIFIER NON UNIQUE\n"
              "INDEX sqlite_autoindex_c_1\n"
              "  COLUMN code\n    QUALIFIER ASC\n"
              "  INDEX_STRUCTURE BTREE\n"
              "  QUALIFIER UNIQUE\n"
              "FOREIGN_KEY\n"
              "  COLUMN y1\n  COLUMN y2\n"
              "  REFERENCED_TABLE p\n    COLUMN a\n    COLUMN b\n"
              "  DELETE_RULE CASCADE\n"
              "FOREIGN_KEY\n"
              "  COLUMN x1\n  COLUMN x2\n"
              "  REFERENCED_TABLE p\n    COLUMN\n    COLUMN\n"
              "  DELETE_RULE RESTRICT\n");
    // The index the database keeps for a two-column key is left out as well.
    EXPECT_EQ(tableDump(lab.root.get(), "p"),
              "COLUMN a\n  DATA_TYPE INT\n  QUALIFIER NOT NULL\n"
              "COLUMN b\n  DATA_TYPE INT\n  QUALIFIER NOT NULL\n"
              "COLUMN name\n  DATA_TYPE VARCHAR(40)\n  QUALIFIER NULL\n"
              "PRIMARY_KEY\n  COLUMN a\n  COLUMN b\n  INDEX_STRUCTURE BTREE\n"
              "  QUALIFIER OWN INDEX\n");
}

// Unnamed two-column keys to one table, an integer key and its invented index, descending and
// unique indexes, long names and "_" in names: the sweep gives what the walk gives.
TEST_F(SqliteImport, SweepOnOneConnectionEqualsTheWalkTableByTable) {
    expectSweepEqualsWalk(LAB_DSN, "", "", "");
    expectSweepEqualsWalk(SQLITE_DSN, "", "", "");
}

class SqlitePragmas : public SqliteImport, public ::testing::WithParamInterface<PragmaCase> {};

TEST_P(SqlitePragmas, SweepFromThePragmaTablesEqualsTheWalk) {
    const std::string dsn = pragmaDsn(GetParam());
    {
        ZdbcPtr db = connected(dsn.c_str());
        ASSERT_TRUE(db);
        for (const char* statement : GetParam().schema)
            ASSERT_EQ(db->run(statement, (void*)nullptr), 1) << statement << ": " << errorText(*db);
    }
    expectSweepEqualsWalk(dsn.c_str(), "", "", "");

    counting.per_table = true;
    Imported walked = importInto(dsn.c_str(), "", "", "", counting.hooks());
    ASSERT_EQ(walked.result, 0) << walked.error;
    CountsTableLists::lists = 0;
    Imported swept =
        importInto(dsn.c_str(), "", "", "", PassThrough::hooksOf<CountsTableLists>(false));
    ASSERT_EQ(swept.result, 0) << swept.error;
    EXPECT_EQ(dumpTree(swept.root.get()), dumpTree(walked.root.get()));
    EXPECT_EQ(CountsTableLists::lists, 0) << "the keys and indexes came table by table";

    // Where the pragma tables cannot be read, the driver's lists give the same, table by table
    // (and, as the database cannot tell its declared types and descending columns either, the
    // same as a walk that cannot read them).
    CountsTableLists::lists = 0;
    Imported listed =
        importInto(dsn.c_str(), "", "", "", PassThrough::hooksOf<RefusesPragmas>(false));
    ASSERT_EQ(listed.result, 0) << listed.error;
    Imported walked_without =
        importInto(dsn.c_str(), "", "", "", PassThrough::hooksOf<RefusesPragmas>(true));
    ASSERT_EQ(walked_without.result, 0) << walked_without.error;
    EXPECT_EQ(dumpTree(listed.root.get()), dumpTree(walked_without.root.get()));
    EXPECT_GT(CountsTableLists::lists, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, SqlitePragmas, ::testing::ValuesIn(PRAGMA_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// A driver that says its database is PostgreSQL but is not: the queries of the system
// catalogue fail, and the keys and indexes are read per table on the same connection.
class ClaimsPostgres : public PassThrough {
public:
    using PassThrough::PassThrough;
    int dbmsName(char* buffer, int size) override {
        std::snprintf(buffer, static_cast<std::size_t>(size), "%s", "PostgreSQL");
        return 1;
    }
};

// A driver that lists no columns without a table name: the import walks table by table on
// three connections.
class ColumnsOfOneTableOnly : public PassThrough {
public:
    using PassThrough::PassThrough;
    int setFocus(int level, const char* text) override {
        if (level <= ZDBC_FOCUS_TABLE) table_ = level == ZDBC_FOCUS_TABLE && text ? text : "";
        return PassThrough::setFocus(level, text);
    }
    int listColumns(const char* pattern) override {
        if (table_.empty()) return refuse();
        return PassThrough::listColumns(pattern);
    }

private:
    std::string table_;
};

TEST_F(SqliteImport, SweepFallsBackWhereTheDriverCannotBeSwept) {
    counting.per_table = true;
    Imported walked = importInto(LAB_DSN, "", "", "", counting.hooks());
    ASSERT_EQ(walked.result, 0) << walked.error;
    const std::string expected = dumpTree(walked.root.get());
    EXPECT_NE(expected.find("FOREIGN_KEY"), std::string::npos);

    // What the database says beside the lists is read only from the database the driver
    // names, so the claimed one is compared with a walk that claims the same.
    Imported claimed = importInto(LAB_DSN, "", "", "", PassThrough::hooksOf<ClaimsPostgres>(false));
    ASSERT_EQ(claimed.result, 0) << claimed.error;
    Imported claimed_walk =
        importInto(LAB_DSN, "", "", "", PassThrough::hooksOf<ClaimsPostgres>(true));
    ASSERT_EQ(claimed_walk.result, 0) << claimed_walk.error;
    EXPECT_EQ(dumpTree(claimed.root.get()), dumpTree(claimed_walk.root.get()));

    OdbcImportHooks hooks = PassThrough::hooksOf<ColumnsOfOneTableOnly>(false);
    int opened = 0, pauses = 0;
    hooks.open = [&, open = hooks.open](int kind) {
        ++opened;
        return open(kind);
    };
    hooks.pause = [&](std::chrono::milliseconds) { ++pauses; };
    Imported walked_again = importInto(LAB_DSN, "", "", "", hooks);
    ASSERT_EQ(walked_again.result, 0) << walked_again.error;
    EXPECT_EQ(dumpTree(walked_again.root.get()), expected);
    EXPECT_EQ(walked_again.progress, walked.progress);
    EXPECT_EQ(opened, 3);
    EXPECT_EQ(pauses, 2);
}

TEST_F(SqliteImport, LongTableNamesAreCutAndKeepNoOtherTablesDetails) {
    Imported shop = importInto(SQLITE_DSN, "", "", nullptr, counting.hooks());
    ASSERT_EQ(shop.result, 0) << shop.error;
    // 59 characters: cut to 49 in the tree; the focus key cannot hold it, so the table has
    // no columns rather than those of the table before it.
    const std::string cut =
        std::string("a_table_whose_name_is_much_longer_than_fifty_characters_yes", 49);
    SchemaNode* table = findTable(shop.root.get(), cut);
    ASSERT_NE(table, nullptr) << dumpTree(shop.root.get());
    EXPECT_EQ(table->count(), 0);
    // The view is no table.
    EXPECT_EQ(findTable(shop.root.get(), "big_orders"), nullptr);
    EXPECT_EQ(shop.root->count(), 7);
}

// A run without a server takes the database system's, SQLite, and its types.
TEST_F(SqliteImport, RunWithoutAServerIsTheDatabaseSystems) {
    Model model;
    model.clearModel();
    model.stamp.db_server = DB_SPECIAL;
    OdbcRunSummary run = reverseEngineerOdbc(model, {SQLITE_DSN, "", "", ""}, {}, counting.hooks());
    ASSERT_TRUE(run.imported) << run.error;
    EXPECT_EQ(model.stamp.db_server, DB_SQLITE);
    expectTypes(model, {TypeCase{"customer.name", "VARCHAR", 40, 0},
                        TypeCase{"product.price", "NUMERIC", 10, 2},
                        TypeCase{"customer.note", "TEXT", 0, 0}});
}

TEST_F(SqliteImport, WholeRunGivesTypesKeysAndOneRelationshipPerForeignKey) {
    Model model;
    model.clearModel();
    model.stamp.db_server = DB_SPECIAL;
    OdbcSource source{SQLITE_DSN, "", "", ""};
    source.server = DB_SPECIAL; // without one, the run would be SQLite's (below)
    OdbcRunSummary run = reverseEngineerOdbc(model, source, {}, counting.hooks());
    ASSERT_TRUE(run.imported) << run.error;
    EXPECT_EQ(run.tables, 7);
    EXPECT_EQ(run.relationships, 3); // orders-customer, order_item-orders, order_item-product
    // Indexes are counted as the model file keeps them, like a run from a script: the key
    // indexes of the three tables without a primary key have no columns and do not count.
    EXPECT_EQ(run.indexes, model.countIndexesWithColumns());
    EXPECT_EQ(run.indexes, model.indexCount() - 3);
    expectTypes(model, {TypeCase{"customer.name", "VARCHAR", 40, 0},
                        TypeCase{"product.code", "CHAR", 10, 0},
                        TypeCase{"product.price", "NUMERIC", 10, 2},
                        TypeCase{"orders.total", "DECIMAL", 12, 2},
                        TypeCase{"order_item.line_no", "SMALLINT", 0, 0},
                        TypeCase{"customer.note", "LONG VARCHAR", 0, 0}});
    // order_id of order_item is the attribute of orders: one identifying relationship.
    int identifying = 0;
    for (int r = 0; r < model.relationshipCount(); ++r)
        identifying += model.relationshipAt(r)->identifying ? 1 : 0;
    EXPECT_EQ(identifying, 1);
}

// Drivers that read the columns of a row only forwards: the primary key list is read again
// for its columns, the foreign keys through bound columns; keys and columns come out alike.
TEST_F(SqliteImport, ForwardOnlyDriverGivesTheSameKeys) {
    Imported plain = importInto(LAB_DSN, "", "", nullptr, counting.hooks());
    Imported forward = importInto(LAB_DSN, "", "", nullptr, ForwardOnly::hooks());
    ASSERT_EQ(plain.result, 0) << plain.error;
    ASSERT_EQ(forward.result, 0) << forward.error;
    for (const char* table : {"p", "c"}) {
        SCOPED_TRACE(table);
        sortSchemaTree(findTable(plain.root.get(), table));
        sortSchemaTree(findTable(forward.root.get(), table));
        auto keys = [](SchemaNode* root, const char* name) {
            std::string out;
            for (const auto& child : findTable(root, name)->children)
                if (child->kind == PRIMARY_KEY || child->kind == FOREIGN_KEY ||
                    child->kind == COLUMN) {
                    out += kindName(child->kind) + std::string(" ") + child->name + "\n";
                    dumpInto(child.get(), 1, out, false);
                }
            return out;
        };
        EXPECT_EQ(keys(forward.root.get(), table), keys(plain.root.get(), table));
    }
}

// A table of 201 columns with an index of 12: the model keeps 200 columns and leaves the
// index out, and the run's summary says so, as for a script.
TEST_F(SqliteImport, ATableLargerThanAnEntityHoldsLosesOnlyWhatDoesNotFit) {
    {
        ZdbcPtr db = connected(WIDE_DSN);
        ASSERT_TRUE(db);
        std::string table = "CREATE TABLE wide (id INTEGER NOT NULL PRIMARY KEY";
        std::string index = "CREATE INDEX wide_ix ON wide (c0";
        for (int c = 0; c < 200; ++c)
            table += ", c" + std::to_string(c) + " INT";
        for (int c = 1; c < 12; ++c)
            index += ", c" + std::to_string(c);
        for (const std::string& statement : {table + ")", index + ")"})
            ASSERT_EQ(db->run(statement.c_str(), (void*)nullptr), 1) << errorText(*db);
    }
    Model model;
    model.clearModel();
    model.stamp.db_server = DB_SPECIAL;
    OdbcRunSummary run = reverseEngineerOdbc(model, {WIDE_DSN, "", "", ""}, {}, counting.hooks());
    ASSERT_TRUE(run.imported) << run.error;
    ASSERT_EQ(model.entityCount(), 1);
    const Entity* wide = model.entityAt(0);
    EXPECT_EQ(wide->attribute_count(), 200);
    EXPECT_STREQ(wide->attributeAt(199)->physicalName(), "c198");
    EXPECT_EQ(model.indexCount(), 1) << "only the key index";
    EXPECT_EQ(run.fill.parts.columns, 1);
    EXPECT_EQ(run.fill.parts.indexes, 1);
    EXPECT_EQ(fillUpSummary(run.fill),
              "1 tables are larger than the model holds (at most 200 columns in a table, 10 "
              "columns in an index, 5 references on a column): 1 columns, 1 indexes and 0 "
              "relationships of theirs were left out.");
}

TEST_F(SqliteImport, EmptyDatabaseGivesAnEmptyTreeAndOneReport) {
    Imported empty = importInto(EMPTY_DSN, "", "", nullptr, counting.hooks());
    ASSERT_EQ(empty.result, 0) << empty.error;
    EXPECT_EQ(empty.root->count(), 0);
    EXPECT_EQ(empty.progress, (std::vector<std::pair<int, std::string>>{{0, "<none>"}}));
}

// ---- failures ----------------------------------------------------------------------------

TEST_F(SqliteImport, UnknownDataSourceFailsWithTheDriverManagerText) {
    counting.per_table = true;
    Imported bad =
        importInto("zdm_no_such_source", "someone", "secret-word", nullptr, counting.hooks());
    EXPECT_EQ(bad.result, 1);
    EXPECT_NE(bad.error.find("not found"), std::string::npos) << bad.error;
    EXPECT_EQ(bad.error.find("secret-word"), std::string::npos);
    EXPECT_LT(bad.error.size(), static_cast<std::size_t>(kOdbcErrorSize));
    EXPECT_EQ(bad.root->count(), 0);
    EXPECT_TRUE(bad.progress.empty());
    EXPECT_TRUE(counting.pauses.empty()); // the first connection failed
    EXPECT_EQ(counting.opened, 3);
    EXPECT_EQ(counting.released, 3);
    EXPECT_EQ(counting.released_connected, 0);
}

TEST_F(SqliteImport, FailureTextIsCutToTheBuffer) {
    Imported bad = importInto("zdm_no_such_source", "", "", nullptr, counting.hooks(), 12);
    EXPECT_EQ(bad.result, 1);
    EXPECT_EQ(bad.error.size(), 11u);
}

TEST_F(SqliteImport, MissingLoaderGivesTheLoaderMessageAndFreesWhatItGot) {
    counting.per_table = true;
    OdbcImportHooks hooks = counting.hooks();
    int calls = 0;
    hooks.open = [&, open = hooks.open](int kind) -> Zdbc* {
        return ++calls == 3 ? nullptr : open(kind);
    };
    Imported none = importInto(LAB_DSN, "", "", nullptr, hooks);
    EXPECT_EQ(none.result, 1);
    EXPECT_EQ(none.error, std::string(ZDBC_LOADER_MESSAGE).substr(0, kOdbcErrorSize - 1));
    EXPECT_EQ(counting.opened, 2);
    EXPECT_EQ(counting.released, 2);
}

// The database goes away between the first and the second connection (a folder takes the
// place of its file): the second connection's text is reported and the first comes back
// disconnected.
TEST_F(SqliteImport, SecondConnectionFailingReleasesTheFirst) {
    counting.per_table = true;
    namespace fs = std::filesystem;
    const fs::path database = OdbcSandbox::instance().folder() + "/lab.sqlite";
    const fs::path kept = OdbcSandbox::instance().folder() + "/lab.kept";
    OdbcImportHooks hooks = counting.hooks();
    hooks.pause = [&](std::chrono::milliseconds) {
        if (fs::exists(kept)) return;
        fs::rename(database, kept);
        fs::create_directory(database);
    };
    Imported bad = importInto(LAB_DSN, "", "", nullptr, hooks);
    fs::remove(database);
    fs::rename(kept, database);
    EXPECT_EQ(bad.result, 1);
    EXPECT_NE(bad.error.find("connect failed"), std::string::npos) << bad.error;
    EXPECT_EQ(counting.pauses.size(), 0u); // the pauses were this test's own
    EXPECT_EQ(counting.opened, 3);
    EXPECT_EQ(counting.released, 3);
    EXPECT_EQ(counting.released_connected, 0);
    EXPECT_EQ(bad.root->count(), 0);
}

// The caller wipes the password once no further connection will be made: before a walk table
// by table reads the catalogue, after a sweep (a driver that cannot be swept needs the password
// for two more connections). A run that cannot connect never gets there.
TEST_F(SqliteImport, PasswordCanBeWipedOnceConnected) {
    for (const bool per_table : {true, false}) {
        SCOPED_TRACE(per_table ? "per table" : "sweep");
        std::string password = "not-needed-by-sqlite";
        int connected_calls = 0;
        std::size_t progress_before = 0;
        OdbcImportHooks hooks = counting.hooks();
        hooks.per_table = per_table;
        Imported lab;
        hooks.connected = [&] {
            ++connected_calls;
            progress_before = lab.progress.size();
            std::fill(password.begin(), password.end(), '\0');
        };
        lab.result = importOdbcSchema(
            lab.root.get(), ZDBC_KIND_ODBC, LAB_DSN, "", password.c_str(), nullptr, nullptr, 0,
            [&](int count, const char* table) {
                lab.progress.emplace_back(count, table ? table : "");
            },
            hooks);
        EXPECT_EQ(lab.result, 0);
        EXPECT_EQ(connected_calls, 1);
        if (per_table) {
            EXPECT_EQ(progress_before, 0u);
        } else {
            EXPECT_EQ(progress_before, lab.progress.size());
        }
        EXPECT_GT(lab.progress.size(), 1u);
        EXPECT_EQ(password, std::string(password.size(), '\0'));
        Imported bad = importInto("zdm_no_such_source", "", "secret-word", nullptr, hooks);
        EXPECT_EQ(bad.result, 1);
        EXPECT_EQ(connected_calls, 1);
    }
}

TEST_F(SqliteImport, OwnerLongerThanTheFocusKeyFails) {
    const std::string owner(51, 'o');
    Imported bad = importInto(LAB_DSN, "", "", owner.c_str(), counting.hooks());
    EXPECT_EQ(bad.result, 1);
    EXPECT_EQ(bad.error, "Focus key too long - given key exceeds maximum length of the focus key.");
    EXPECT_EQ(bad.root->count(), 0);
    EXPECT_EQ(counting.released_connected, 0);
}

// ---- type texts --------------------------------------------------------------------------

struct TypeCase {
    const char* name;
    const char* type;
    const char* length;
    const char* scale;
    const char* text;
};

void PrintTo(const TypeCase& c, std::ostream* out) {
    *out << c.name;
}

class TypeTexts : public ::testing::TestWithParam<TypeCase> {};

TEST_P(TypeTexts, FromNameLengthAndScale) {
    EXPECT_EQ(odbcTypeText(GetParam().type, GetParam().length, GetParam().scale), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Drivers, TypeTexts,
    ::testing::Values(
        TypeCase{"varchar_with_length", "varchar", "20", "", "VARCHAR(20)"},
        TypeCase{"long_varchar_without_length", "long varchar", "32700", "", "LONG VARCHAR"},
        TypeCase{"numeric_with_length_and_scale", "numeric", "10", "2", "NUMERIC(10,2)"},
        TypeCase{"decimal_without_scale", "decimal", "8", "", "DECIMAL(8,0)"},
        TypeCase{"number", "NUMBER", "12", "3", "NUMBER(12,3)"},
        TypeCase{"int_identity", "int identity", "10", "0", "INT"},
        TypeCase{"numeric_identity_of_a_server", "numeric() identity", "18", "0", "NUMERIC(18,0)"},
        TypeCase{"binary_blob_raw", "raw", "16", "", "RAW(16)"},
        TypeCase{"integer_takes_no_size", "integer", "10", "0", "INTEGER"},
        TypeCase{"declared_sizes_win_over_odd_columns", "NUMERIC(10,2)", "2", "10",
                 "NUMERIC(10,2)"},
        TypeCase{"declared_sizes_with_blanks", "numeric (10, 2)", "2", "10", "NUMERIC(10,2)"},
        TypeCase{"declared_varchar", "varchar(40)", "40", "10", "VARCHAR(40)"},
        TypeCase{"zero_length_is_no_size", "varchar", "0", "10", "VARCHAR"},
        TypeCase{"negative_length_is_no_size", "bytea", "-4", "", "BYTEA"},
        TypeCase{"server_name_int4", "int4", "10", "0", "INTEGER"},
        TypeCase{"server_name_int2", "int2", "5", "0", "SMALLINT"},
        TypeCase{"server_name_int8", "int8", "19", "0", "BIGINT"},
        TypeCase{"server_name_float4", "float4", "9", "0", "REAL"},
        TypeCase{"server_name_float8", "float8", "17", "0", "DOUBLE PRECISION"},
        TypeCase{"server_name_bpchar", "bpchar", "10", "", "CHAR(10)"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace zdm::test
