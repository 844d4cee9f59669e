// The ODBC import over the real PostgreSQL ODBC driver, against the private server of the
// zdm_pg_server fixture (two owners, shop and hr): one owner imported of two, its types,
// named keys, the primary key's index, the run into a model; a schema of this test process
// with two two-column keys to one table; wrong passwords and a failure part-way.
#include "odbc_import_support.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <thread>

namespace zdm::test {
namespace {

// A role and a schema of this process alone: test cases run in parallel processes.
const std::string ROLE = "zdm_importer_" + std::to_string(::getpid());
const std::string LAB = "lab_" + std::to_string(::getpid());
const std::string LONG_NAME = "a_table_whose_name_has_exactly_fifty_characters_x"; // 50
// A schema of odd names and odd keys and indexes, named with "_" (a pattern character) and
// letters of both cases.
const std::string ODD = "Odd_" + std::to_string(::getpid());

bool run(Zdbc& db, const std::string& sql) {
    if (db.run(sql.c_str(), (void*)nullptr)) return true;
    ADD_FAILURE() << sql << ": " << errorText(db);
    return false;
}

ZdbcPtr admin() {
    return connected(PG_DSN, "zdm_admin", OdbcSandbox::instance().pg().password.c_str());
}

// How many sessions the user has open, once the count has settled at `expected` (the server
// ends a session shortly after its client has gone), or the last count after five seconds.
int settledSessionsOf(Zdbc& db, const std::string& user, int expected) {
    int count = -1;
    for (int wait = 0; wait < 50; ++wait) {
        char name[64] = {};
        std::strncpy(name, user.c_str(), sizeof name - 1);
        std::int32_t sessions = -1;
        if (db.prepareBind("SELECT count(*) FROM pg_stat_activity WHERE usename = ?", name,
                           ZDBC_TEXT, (int)sizeof name, (void*)nullptr) &&
            db.executeBind(&sessions, ZDBC_LONG, (void*)nullptr) && db.fetch())
            count = sessions;
        db.close();
        if (count == expected) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return count;
}

class PostgresImport : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const PgServer& server = OdbcSandbox::instance().pg();
        if (!server.running) return;
        ZdbcPtr db = lockPostgresSchemas(false);
        ASSERT_TRUE(db);
        const std::string& password = server.password; // letters and digits only
        for (const std::string& sql : {
                 "CREATE ROLE " + ROLE + " LOGIN PASSWORD '" + password + "'",
                 // Connecting through a membership: grants on the database itself would
                 // update one catalogue row from every test process at once.
                 "GRANT shop_owner TO " + ROLE,
                 "CREATE SCHEMA " + LAB + " AUTHORIZATION " + ROLE,
                 "SET ROLE " + ROLE,
                 "CREATE TABLE " + LAB +
                     ".parent (a integer NOT NULL, b integer NOT NULL, name varchar(30),"
                     " CONSTRAINT parent_pk PRIMARY KEY (a, b))",
                 "CREATE TABLE " + LAB +
                     ".child (id integer NOT NULL CONSTRAINT child_pk PRIMARY KEY, x1 integer,"
                     " x2 integer, y1 integer, y2 integer, big bigint, ratio double precision,"
                     " flag char(3), amount numeric(10,2),"
                     " CONSTRAINT child_x_fk FOREIGN KEY (x1, x2) REFERENCES " +
                     LAB + ".parent, CONSTRAINT child_y_fk FOREIGN KEY (y1, y2) REFERENCES " + LAB +
                     ".parent ON DELETE CASCADE)",
                 "CREATE INDEX child_sum_ix ON " + LAB + ".child ((x1 + x2))",
                 "CREATE UNIQUE INDEX child_flag_ux ON " + LAB + ".child (flag DESC)",
                 "CREATE TABLE " + LAB + "." + LONG_NAME + " (z integer PRIMARY KEY)",
                 std::string("RESET ROLE"),
             })
            ASSERT_TRUE(run(*db, sql));
        const std::string odd = "\"" + ODD + "\"";
        for (const std::string& sql : {
                 "CREATE SCHEMA " + odd + " AUTHORIZATION " + ROLE,
                 "SET ROLE " + ROLE,
                 "CREATE TABLE " + odd +
                     ".\"Mixed Case\" (\"Key A\" integer NOT NULL, \"key b\" varchar(10) NOT NULL,"
                     " \"it's\" text, \"per%cent\" numeric(8,3), plain bpchar, raw bytea,"
                     " CONSTRAINT \"Mixed PK\" PRIMARY KEY (\"Key A\", \"key b\"))",
                 "CREATE TABLE " + odd +
                     ".child_1 (id serial PRIMARY KEY, a integer, gone integer, b varchar(10),"
                     " c integer, d integer, at timestamp with time zone, n numeric,"
                     " FOREIGN KEY (a, b) REFERENCES " +
                     odd +
                     ".\"Mixed Case\" ON DELETE SET DEFAULT,"
                     " FOREIGN KEY (c) REFERENCES " +
                     odd +
                     ".child_1 ON DELETE NO ACTION,"
                     " CONSTRAINT \"To Other Owner\" FOREIGN KEY (d) REFERENCES shop.customer)",
                 "ALTER TABLE " + odd + ".child_1 DROP COLUMN gone",
                 "CREATE INDEX \"Desc Ix\" ON " + odd + ".child_1 (b DESC, a, (c + d))",
                 "CREATE INDEX child_hash ON " + odd + ".child_1 USING hash (b)",
                 "CREATE UNIQUE INDEX child_incl ON " + odd + ".child_1 (c) INCLUDE (d)",
                 "CREATE INDEX child_part ON " + odd + ".child_1 (d DESC NULLS LAST) WHERE d > 0",
                 "CLUSTER " + odd + ".child_1 USING child_incl",
                 // No primary key, but an index of the name the driver takes for one.
                 "CREATE TABLE " + odd + ".nokey (x integer, y integer)",
                 "CREATE UNIQUE INDEX nokey_pkey ON " + odd + ".nokey (y, x)",
                 "CREATE TABLE " + odd + ".no_columns ()",
                 "CREATE TABLE " + odd + ".a_b (v integer)",
                 "CREATE TABLE " + odd + ".\"aXb\" (w integer UNIQUE)",
                 "CREATE VIEW " + odd + ".a_view AS SELECT 1 AS one",
                 std::string("RESET ROLE"),
             })
            ASSERT_TRUE(run(*db, sql));
    }
    static void TearDownTestSuite() {
        if (!OdbcSandbox::instance().pg().running) return;
        ZdbcPtr db = lockPostgresSchemas(false);
        if (!db) return;
        run(*db, "DROP SCHEMA IF EXISTS " + LAB + " CASCADE");
        run(*db, "DROP SCHEMA IF EXISTS \"" + ODD + "\" CASCADE");
        run(*db, "DROP ROLE IF EXISTS " + ROLE);
    }
    void SetUp() override {
        ASSERT_TRUE(OdbcSandbox::instance().pg().running)
            << "the PostgreSQL test server is not running: run these tests through ctest, "
               "whose fixture starts it";
        password = OdbcSandbox::instance().pg().password;
    }
    Imported import(const char* user, const std::string& owner) {
        return importInto(PG_DSN, user, password.c_str(), owner.c_str(), counting.hooks());
    }
    std::string password;
    CountingHooks counting;
};

std::vector<std::string> tableNames(const SchemaNode* root) {
    std::vector<std::string> names;
    for (const auto& child : root->children)
        names.push_back(child->name);
    return names;
}

TEST_F(PostgresImport, OneOwnerOfTwoWithServerTypesAndNamedKeys) {
    counting.per_table = true;
    Imported shop = import("shop_owner", "shop");
    ASSERT_EQ(shop.result, 0) << shop.error;
    std::vector<std::string> names = tableNames(shop.root.get());
    std::sort(names.begin(), names.end());
    // The view is no table; hr's customer is not read.
    EXPECT_EQ(names, (std::vector<std::string>{"customer", "order_item", "orders", "product",
                                               "shipment"}));
    ASSERT_EQ(shop.progress.size(), 6u);
    EXPECT_EQ(shop.progress.back(), (std::pair<int, std::string>{5, "<none>"}));
    EXPECT_EQ(tableDump(shop.root.get(), "customer"),
              "COLUMN customer_id\n  DATA_TYPE INTEGER\n  QUALIFIER NOT NULL\n"
              "COLUMN name\n  DATA_TYPE VARCHAR(40)\n  QUALIFIER NOT NULL\n"
              "COLUMN email\n  DATA_TYPE VARCHAR(80)\n  QUALIFIER NULL\n"
              "COLUMN note\n  DATA_TYPE TEXT\n  QUALIFIER NULL\n"
              "PRIMARY_KEY customer_pk\n  COLUMN customer_id\n  INDEX_STRUCTURE BTREE\n"
              "INDEX customer_pk\n  COLUMN customer_id\n    QUALIFIER ASC\n"
              "  INDEX_STRUCTURE BTREE\n  QUALIFIER UNIQUE\n");
    EXPECT_EQ(tableDump(shop.root.get(), "product"),
              "COLUMN product_id\n  DATA_TYPE INTEGER\n  QUALIFIER NOT NULL\n"
              "COLUMN code\n  DATA_TYPE CHAR(10)\n  QUALIFIER NOT NULL\n"
              "COLUMN price\n  DATA_TYPE NUMERIC(10,2)\n  QUALIFIER NOT NULL\n"
              "COLUMN weight\n  DATA_TYPE REAL\n  QUALIFIER NULL\n"
              "PRIMARY_KEY product_pk\n  COLUMN product_id\n  INDEX_STRUCTURE BTREE\n"
              "INDEX product_pk\n  COLUMN product_id\n    QUALIFIER ASC\n"
              "  INDEX_STRUCTURE BTREE\n  QUALIFIER UNIQUE\n"
              "INDEX product_code_ux\n  COLUMN code\n    QUALIFIER ASC\n"
              "  INDEX_STRUCTURE BTREE\n  QUALIFIER UNIQUE\n");
    const std::string item = tableDump(shop.root.get(), "order_item");
    EXPECT_NE(item.find("INDEX order_item_b_ix\n  COLUMN product_id\n    QUALIFIER DESC\n"
                        "  COLUMN quantity\n    QUALIFIER ASC\n  COLUMN discount\n"
                        "    QUALIFIER ASC\n  INDEX_STRUCTURE BTREE\n  QUALIFIER NON UNIQUE\n"),
              std::string::npos)
        << item;
    EXPECT_NE(item.find("FOREIGN_KEY order_item_product_fk\n  COLUMN product_id\n"
                        "  REFERENCED_TABLE product\n    COLUMN product_id\n"
                        "  DELETE_RULE SET NULL\n"),
              std::string::npos)
        << item;
    EXPECT_NE(tableDump(shop.root.get(), "shipment")
                  .find("FOREIGN_KEY shipment_item_fk\n  COLUMN order_id\n  COLUMN line_no\n"
                        "  REFERENCED_TABLE order_item\n    COLUMN order_id\n    COLUMN line_no\n"
                        "  DELETE_RULE RESTRICT\n"),
              std::string::npos);
    EXPECT_EQ(counting.released, 3);
    EXPECT_EQ(counting.released_connected, 0);
}

TEST_F(PostgresImport, TheOtherOwnersTableOfTheSameName) {
    Imported hr = import("shop_owner", "hr");
    ASSERT_EQ(hr.result, 0) << hr.error;
    EXPECT_EQ(tableDump(hr.root.get(), "customer"),
              "COLUMN id\n  DATA_TYPE INTEGER\n  QUALIFIER NOT NULL\n"
              "PRIMARY_KEY hr_customer_pk\n  COLUMN id\n  INDEX_STRUCTURE BTREE\n"
              "INDEX hr_customer_pk\n  COLUMN id\n    QUALIFIER ASC\n"
              "  INDEX_STRUCTURE BTREE\n  QUALIFIER UNIQUE\n");
}

// Without an owner every owner's tables are read, each with the details of its own owner.
TEST_F(PostgresImport, WithoutOwnerEachTableKeepsItsOwnDetails) {
    Imported all = import(ROLE.c_str(), "");
    ASSERT_EQ(all.result, 0) << all.error;
    std::vector<int> customer_columns;
    for (const auto& table : all.root->children)
        if (table->name == "customer") customer_columns.push_back(table->count());
    std::sort(customer_columns.begin(), customer_columns.end());
    // hr.customer: a column, its key and index; shop.customer: four columns, key and index.
    EXPECT_EQ(customer_columns, (std::vector<int>{3, 6}));
}

TEST_F(PostgresImport, WholeRunOfOneOwner) {
    Model model;
    model.clearModel();
    model.stamp.db_server = DB_SPECIAL;
    OdbcRunSummary run =
        reverseEngineerOdbc(model, {PG_DSN, "shop_owner", password, "shop"}, {}, counting.hooks());
    ASSERT_TRUE(run.imported) << run.error;
    EXPECT_EQ(run.tables, 5);
    EXPECT_EQ(run.relationships, 4);
    expectTypes(
        model,
        {TypeCase{"customer.customer_id", "INTEGER", 0, 0},
         TypeCase{"customer.name", "VARCHAR", 40, 0}, TypeCase{"product.code", "CHAR", 10, 0},
         TypeCase{"product.price", "NUMERIC", 10, 2}, TypeCase{"product.weight", "REAL", 0, 0},
         TypeCase{"orders.ordered_on", "DATE", 0, 0}, TypeCase{"orders.status", "SMALLINT", 0, 0}});
    // The server's primary key index is the entity's key index, with its name.
    bool item_key_index = false;
    for (int i = 0; i < model.indexCount(); ++i)
        if (model.indexAt(i)->name == "order_item_pk")
            item_key_index = (model.indexAt(i)->flags & INDEX_PRIMARY) != 0;
    EXPECT_TRUE(item_key_index);
}

// Two two-column keys to one table stay two keys of two columns; an index on an expression
// names no column and is dropped by the checks; a 50-character name is cut in the tree but
// its table keeps its details.
TEST_F(PostgresImport, KeysToOneTableExpressionIndexAndLongName) {
    Imported lab = import(ROLE.c_str(), LAB);
    ASSERT_EQ(lab.result, 0) << lab.error;
    const std::string child = tableDump(lab.root.get(), "child");
    EXPECT_NE(child.find("COLUMN big\n  DATA_TYPE BIGINT\n"), std::string::npos) << child;
    EXPECT_NE(child.find("COLUMN ratio\n  DATA_TYPE DOUBLE PRECISION\n"), std::string::npos);
    EXPECT_NE(child.find("INDEX child_flag_ux\n  COLUMN flag\n    QUALIFIER DESC\n"),
              std::string::npos);
    EXPECT_NE(child.find("FOREIGN_KEY child_x_fk\n  COLUMN x1\n  COLUMN x2\n"
                         "  REFERENCED_TABLE parent\n    COLUMN a\n    COLUMN b\n"
                         "  DELETE_RULE RESTRICT\n"
                         "FOREIGN_KEY child_y_fk\n  COLUMN y1\n  COLUMN y2\n"
                         "  REFERENCED_TABLE parent\n    COLUMN a\n    COLUMN b\n"
                         "  DELETE_RULE CASCADE\n"),
              std::string::npos)
        << child;
    SchemaNode* long_table = findTable(lab.root.get(), LONG_NAME.substr(0, kOdbcNameMax));
    ASSERT_NE(long_table, nullptr);
    ASSERT_NE(childOfKind(long_table, COLUMN), nullptr);
    EXPECT_EQ(childOfKind(long_table, COLUMN)->name, "z");

    Model model;
    model.clearModel();
    OdbcRunSummary run =
        reverseEngineerOdbc(model, {PG_DSN, ROLE, password, LAB}, {}, counting.hooks());
    ASSERT_TRUE(run.imported) << run.error;
    EXPECT_EQ(run.relationships, 2);
    for (int i = 0; i < model.indexCount(); ++i)
        EXPECT_NE(model.indexAt(i)->name, "child_sum_ix");
}

// The sweep reads the keys and indexes from the system catalogue; what it gives must be what
// the driver's lists give: one owner and every owner, odd names, composite and named keys,
// keys to another owner, descending, expression, hash, clustered, partial and covering
// indexes, a dropped column, every delete rule, a table without columns.
TEST_F(PostgresImport, SweepOnOneConnectionEqualsTheWalkTableByTable) {
    expectSweepEqualsWalk(PG_DSN, "shop_owner", password, "shop");
    expectSweepEqualsWalk(PG_DSN, "shop_owner", password, "hr");
    expectSweepEqualsWalk(PG_DSN, ROLE, password, LAB);
    expectSweepEqualsWalk(PG_DSN, ROLE, password, ODD);
    {
        ZdbcPtr alone = lockPostgresSchemas(true);
        expectSweepEqualsWalk(PG_DSN, ROLE, password, "");
    }
    expectSweepEqualsWalk(PG_UNICODE_DSN, ROLE, password, ODD);
    // What the odd schema holds, so that the comparison covers it.
    Imported odd = import(ROLE.c_str(), ODD);
    const std::string tree = dumpTree(odd.root.get());
    for (const char* part : {
             "  PRIMARY_KEY Mixed PK\n    INDEX_STRUCTURE BTREE\n    COLUMN Key A\n"
             "    COLUMN key b\n",
             "    COLUMN b\n      QUALIFIER DESC\n    COLUMN a\n      QUALIFIER ASC\n"
             "    COLUMN (c + d)\n",
             "  INDEX child_hash\n    QUALIFIER NON UNIQUE\n    INDEX_STRUCTURE CLUSTERED\n",
             "  INDEX child_incl\n    QUALIFIER UNIQUE\n    INDEX_STRUCTURE CLUSTERED\n"
             "    COLUMN c\n      QUALIFIER ASC\n    COLUMN d\n",
             "    REFERENCED_TABLE Mixed Case\n      COLUMN Key A\n      COLUMN key b\n"
             "    DELETE_RULE SET NULL\n",
             "  FOREIGN_KEY To Other Owner\n    REFERENCED_TABLE customer\n",
             "TABLE no_columns\nTABLE nokey\n",
             "  PRIMARY_KEY nokey_pkey\n    INDEX_STRUCTURE BTREE\n    COLUMN y\n    COLUMN x\n",
         })
        EXPECT_NE(tree.find(part), std::string::npos) << part << "\n" << tree;
    EXPECT_EQ(tree.find("a_view"), std::string::npos);
}

TEST_F(PostgresImport, ForwardOnlyDriverGivesTheSameKeys) {
    Imported plain = import("shop_owner", "shop");
    Imported forward =
        importInto(PG_DSN, "shop_owner", password.c_str(), "shop", ForwardOnly::hooks());
    ASSERT_EQ(plain.result, 0) << plain.error;
    ASSERT_EQ(forward.result, 0) << forward.error;
    for (const char* table : {"order_item", "shipment"}) {
        SCOPED_TRACE(table);
        auto keys = [](SchemaNode* root, const char* name) {
            SchemaNode* node = findTable(root, name);
            sortSchemaTree(node);
            std::string out;
            for (const auto& child : node->children)
                if (child->kind == PRIMARY_KEY || child->kind == FOREIGN_KEY) {
                    out += kindName(child->kind) + std::string(" ") + child->name + "\n";
                    dumpInto(child.get(), 1, out, false);
                }
            return out;
        };
        const std::string expected = keys(plain.root.get(), table);
        EXPECT_NE(expected.find("FOREIGN_KEY"), std::string::npos);
        EXPECT_EQ(keys(forward.root.get(), table), expected);
    }
}

// ---- failures ----------------------------------------------------------------------------

TEST_F(PostgresImport, WrongPasswordGivesTheServerTextWithoutThePassword) {
    counting.per_table = true;
    const std::string wrong = password + "-wrong";
    Imported bad = importInto(PG_DSN, ROLE.c_str(), wrong.c_str(), "", counting.hooks());
    EXPECT_EQ(bad.result, 1);
    EXPECT_NE(bad.error.find("password authentication failed"), std::string::npos) << bad.error;
    EXPECT_EQ(bad.error.find(wrong), std::string::npos);
    EXPECT_EQ(bad.error.find(password), std::string::npos);
    EXPECT_EQ(bad.root->count(), 0);
    EXPECT_EQ(counting.released, 3);
    ZdbcPtr db = admin();
    ASSERT_TRUE(db);
    EXPECT_EQ(settledSessionsOf(*db, ROLE, 0), 0);
}

// The server ends the import's sessions while the second table is read: the import fails with
// the driver's text, keeps the first table whole and the second as far as it came, and gives
// every connection back.
TEST_F(PostgresImport, FailurePartWayKeepsThePartialTreeAndReleasesEverything) {
    counting.per_table = true;
    ZdbcPtr db = admin();
    ASSERT_TRUE(db);
    Imported partial;
    std::vector<char> error(kOdbcErrorSize, 'x');
    partial.result = importOdbcSchema(
        partial.root.get(), ZDBC_KIND_ODBC, PG_DSN, ROLE.c_str(), password.c_str(), LAB.c_str(),
        error.data(), kOdbcErrorSize,
        [&](int count, const char* table) {
            partial.progress.emplace_back(count, table ? table : "<none>");
            if (count == 1)
                run(*db,
                    "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = '" +
                        ROLE + "'");
        },
        counting.hooks());
    partial.error = error.data();
    EXPECT_EQ(partial.result, 1);
    EXPECT_FALSE(partial.error.empty());
    EXPECT_EQ(partial.error.find(password), std::string::npos);
    ASSERT_EQ(partial.root->count(), 2);
    EXPECT_GT(partial.root->child(0)->count(), 0); // the first table with its details
    EXPECT_EQ(partial.root->child(1)->count(), 0); // the second as far as it came
    EXPECT_EQ(partial.progress.size(), 2u);        // no final report after a failure
    EXPECT_EQ(counting.released, 3);
    EXPECT_EQ(counting.released_connected, 0);
    EXPECT_EQ(settledSessionsOf(*db, ROLE, 0), 0);
}

} // namespace
} // namespace zdm::test
