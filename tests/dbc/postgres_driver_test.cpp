// The ODBC driver library over the PostgreSQL ODBC drivers, against the private server that
// the zdm_pg_server test fixture starts (pg-server-start.sh): connections and their release,
// owners and the owner focus, keys and indexes with their grouping, derived values.
#include "odbc_sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

namespace zdm::test {
namespace {

// Each test of this suite runs once per driver: GetParam() is the data source name, either PG_DSN
// or PG_UNICODE_DSN. A test starts with db logged on to that source as shop_owner.
class PostgresDriver : public ::testing::TestWithParam<const char*> {
protected:
    static void SetUpTestSuite() { OdbcSandbox::instance(); }
    void SetUp() override {
        const PgServer& server = OdbcSandbox::instance().pg();
        // A failure here keeps the test body from running, so the tests may rely on both password
        // and db.
        ASSERT_TRUE(server.running) << "the PostgreSQL test server is not running: run these "
                                       "tests through ctest, whose fixture starts it";
        password = server.password;
        db = connected(GetParam(), "shop_owner", password.c_str());
        ASSERT_TRUE(db);
    }
    // Takes its rows by value and returns them ordered by their texts, column by column. It is for
    // lists whose order is not part of the check; comparisons without it also check the order.
    Rows sorted(Rows rows) {
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    // The user whose sessions a test counts: one per driver, as the drivers' tests run at once
    // (only failed logins use hr_owner).
    const char* probe() const {
        // Turning the parameter into a std::string compares the characters; comparing the two
        // pointers would compare addresses.
        return std::string(GetParam()) == PG_DSN ? "probe_ansi" : "probe_unicode";
    }
    std::string password;
    ZdbcPtr db;
};

INSTANTIATE_TEST_SUITE_P(Drivers, PostgresDriver, ::testing::Values(PG_DSN, PG_UNICODE_DSN),
                         [](const auto& info) {
                             // The returned word becomes the end of the test's name, where
                             // GoogleTest accepts only letters, digits and underscores.
                             return std::string(info.param) == PG_DSN ? "Ansi" : "Unicode";
                         });

// How many sessions the user has open on the server, counted from another session.
int sessionsOf(Zdbc& db, const char* user) {
    // At most 63 characters are copied into a zeroed array of 64, so the text stays terminated
    // even when a longer user name is cut.
    char name[64] = {};
    std::strncpy(name, user, sizeof name - 1);
    std::int32_t count = -1;
    // The steps depend on one another: prepareBind() binds the name to the question mark,
    // executeBind() binds count for the result and fetch() fills it. The first failure ends the
    // chain and gives -1, which cannot be mistaken for a real count.
    if (!db.prepareBind("SELECT count(*) FROM pg_stat_activity WHERE usename = ?", name, ZDBC_TEXT,
                        (int)sizeof name, (void*)nullptr) ||
        !db.executeBind(&count, ZDBC_LONG, (void*)nullptr) || !db.fetch())
        return -1;
    // The result is closed because settledSessionsOf() runs this query on the same object again
    // and again.
    db.close();
    return count;
}

// The server ends a session shortly after its client has gone: the count of a user's sessions
// once it has settled at the expected number, or the last count after five seconds.
int settledSessionsOf(Zdbc& db, const char* user, int expected) {
    int count = sessionsOf(db, user);
    // The first count is taken without a wait, so a number that already fits costs no time.
    // Otherwise up to 50 pauses of 100 ms follow, with a new count after each.
    for (int wait = 0; wait < 50 && count != expected; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        count = sessionsOf(db, user);
    }
    return count;
}

TEST_P(PostgresDriver, WrongPasswordGivesTheServerTextAndKeepsNoSession) {
    ZdbcPtr other = newObject();
    ASSERT_TRUE(other);
    // The wrong password is made from the right one, which gives a text distinctive enough to
    // search for in the error message.
    std::string wrong = password + "-wrong";
    EXPECT_EQ(other->connect(GetParam(), "hr_owner", wrong.c_str()), 0);
    EXPECT_EQ(other->errorCode(), ZDBC_ERR_ODBC);
    std::string text = errorText(*other);
    EXPECT_NE(text.find("password authentication failed"), std::string::npos) << text;
    // The message must not repeat the password that was sent.
    EXPECT_EQ(text.find(wrong), std::string::npos);
    // A failed connect leaves the object unconnected: the next call is refused with its own code,
    // which replaces the ODBC error.
    EXPECT_EQ(other->listTables(), 0);
    EXPECT_EQ(other->errorCode(), ZDBC_ERR_NOT_CONNECTED);
    // The count runs over db, whose user is shop_owner, so the counting session is not part of the
    // number.
    EXPECT_EQ(settledSessionsOf(*db, "hr_owner", 0), 0);
}

TEST_P(PostgresDriver, DisconnectAndFreeReleaseEverySession) {
    // Sessions of an earlier test with the same user may still be closing, so the test waits for
    // zero before it opens its own.
    EXPECT_EQ(settledSessionsOf(*db, probe(), 0), 0);
    {
        ZdbcPtr objects[3] = {newObject(), newObject(), newObject()};
        for (auto& object : objects) {
            ASSERT_EQ(object->connect(GetParam(), probe(), password.c_str()), 1)
                << errorText(*object);
            ASSERT_EQ(object->listTables(), 1); // an open result must not keep a session
        }
        // No waiting is needed here, since a session exists on the server by the time connect()
        // has succeeded.
        EXPECT_EQ(sessionsOf(*db, probe()), 3);
        // Connecting again drops the old connection first.
        ASSERT_EQ(objects[0]->connect(GetParam(), probe(), password.c_str()), 1);
        // For a moment the server may still show the replaced session beside the new one, which
        // makes four; the count has to settle back to three.
        EXPECT_EQ(settledSessionsOf(*db, probe(), 3), 3);
        EXPECT_EQ(objects[1]->disconnect(), 1);
        EXPECT_EQ(objects[1]->disconnect(), 1); // twice is harmless
        EXPECT_EQ(settledSessionsOf(*db, probe(), 2), 2);
        // objects[2] goes without a disconnect: its destructor disconnects.
        Zdbc* raw = objects[2].release();
        // release() takes the object away from ZdbcFree, which would have called disconnect()
        // first, so this shows that zdb_free() alone ends the session.
        zdb_free(raw);
    }
    // The end of the block has freed the other two objects through ZdbcFree, including the one
    // that was already disconnected.
    EXPECT_EQ(settledSessionsOf(*db, probe(), 0), 0);
}

TEST_P(PostgresDriver, OwnersAndCatalogs) {
    ASSERT_EQ(db->listOwners(), 1) << errorText(*db);
    Rows owners = readList(*db, {ZDBC_META_OWNER});
    // The three owners are looked up one by one, because the list may hold further schemas, such
    // as those that other test processes add for a while.
    for (const char* owner : {"hr", "shop", "public"})
        EXPECT_NE(std::find(owners.begin(), owners.end(), std::vector<std::string>{owner}),
                  owners.end())
            << owner;
    ASSERT_EQ(db->listCatalogs(), 1) << errorText(*db);
    // The catalogue list is compared as a whole: it holds just the database of the connection.
    EXPECT_EQ(readList(*db, {ZDBC_META_CATALOG}), (Rows{{"zdmtest"}}));
}

TEST_P(PostgresDriver, OwnerFocusRestrictsTablesAndTheirDetails) {
    db->setFocus(ZDBC_FOCUS_OWNER, "shop");
    ASSERT_EQ(db->listTables(), 1) << errorText(*db);
    EXPECT_EQ(sorted(readList(*db, {ZDBC_META_OWNER, ZDBC_META_TABLE})),
              (Rows{{"shop", "customer"},
                    {"shop", "order_item"},
                    {"shop", "orders"},
                    {"shop", "product"},
                    {"shop", "shipment"}})); // the view is not a table
    db->setFocus(ZDBC_FOCUS_OWNER, "hr");
    ASSERT_EQ(db->listTables(), 1);
    // Both owners have a table named customer, so this list also shows that the new owner took the
    // place of shop.
    EXPECT_EQ(sorted(readList(*db, {ZDBC_META_TABLE})),
              (Rows{{"customer"}, {"department"}, {"employee"}}));
    // The same table name in the other owner: its own columns and key only.
    db->setFocus(ZDBC_FOCUS_TABLE, "customer");
    ASSERT_EQ(db->listColumns(nullptr), 1);
    // One row means that the columns of shop.customer were kept out, although the table name is
    // the same.
    EXPECT_EQ(readList(*db, {ZDBC_META_OWNER, ZDBC_META_COLUMN}), (Rows{{"hr", "id"}}));
    ASSERT_EQ(db->listPrimaryKeys(), 1);
    EXPECT_EQ(readList(*db, {ZDBC_META_KEY_NAME, ZDBC_META_COLUMN}),
              (Rows{{"hr_customer_pk", "id"}}));
    // Setting the owner again with no text keeps it and clears the table.
    db->setFocus(ZDBC_FOCUS_OWNER, nullptr);
    ASSERT_EQ(db->listTables(), 1);
    // Three tables are those of hr; shop would give five. The full count also shows that the focus
    // on customer is gone.
    EXPECT_EQ(readList(*db, {ZDBC_META_TABLE}).size(), 3u);
}

TEST_P(PostgresDriver, ColumnsWithTypeLengthScaleAndNullable) {
    db->setFocus(ZDBC_FOCUS_OWNER, "shop");
    db->setFocus(ZDBC_FOCUS_TABLE, "product");
    ASSERT_EQ(db->listColumns(nullptr), 1);
    Rows rows;
    while (db->fetch()) {
        // Read in increasing order of the driver's columns.
        std::string column = meta(*db, ZDBC_META_COLUMN);
        std::string type = meta(*db, ZDBC_META_TYPE_NAME);
        std::string length = meta(*db, ZDBC_META_LENGTH);
        std::string scale = meta(*db, ZDBC_META_SCALE);
        std::string nullable = std::to_string(metaShort(*db, ZDBC_META_NULLABLE));
        rows.push_back({column, type, length, scale, nullable});
    }
    // The type names are PostgreSQL's internal ones: int4 for integer and bpchar for char(n). A
    // numeric(10,2) gives length 10 and scale 2, while the character column has no scale and reads
    // as an empty text. The last value is 1 only for weight, which allows null.
    EXPECT_EQ(rows, (Rows{{"product_id", "int4", "10", "0", "0"},
                          {"code", "bpchar", "10", "", "0"},
                          {"price", "numeric", "10", "2", "0"},
                          {"weight", "float4", "9", "0", "1"}}));
}

TEST_P(PostgresDriver, PrimaryKeyWithItsName) {
    db->setFocus(ZDBC_FOCUS_OWNER, "shop");
    db->setFocus(ZDBC_FOCUS_TABLE, "order_item");
    ASSERT_EQ(db->listPrimaryKeys(), 1);
    // The rows are compared unsorted, because the order of the columns belongs to the key:
    // order_id comes first, then line_no.
    EXPECT_EQ(readList(*db, {ZDBC_META_COLUMN, ZDBC_META_KEY_NAME}),
              (Rows{{"order_id", "order_item_pk"}, {"line_no", "order_item_pk"}}));
}

TEST_P(PostgresDriver, TwoThreeColumnIndexesGroupedAndFiltered) {
    db->setFocus(ZDBC_FOCUS_OWNER, "shop");
    db->setFocus(ZDBC_FOCUS_TABLE, "order_item");
    ASSERT_EQ(db->listIndexes(), 1);
    Rows indexes;
    // An index of three columns still gives a single row here; its columns come from
    // listIndexColumns().
    while (db->fetch())
        indexes.push_back({meta(*db, ZDBC_META_INDEX_NAME),
                           std::to_string(metaShort(*db, ZDBC_META_UNIQUENESS))});
    // The second value tells unique indexes from others: 1 for the index of the primary key and 2
    // for the two plain ones.
    EXPECT_EQ(sorted(indexes),
              (Rows{{"order_item_a_ix", "2"}, {"order_item_b_ix", "2"}, {"order_item_pk", "1"}}));
    ASSERT_EQ(db->listIndexColumns("order_item_b_ix"), 1);
    Rows columns;
    while (db->fetch())
        columns.push_back({meta(*db, ZDBC_META_INDEX_NAME), meta(*db, ZDBC_META_COLUMN),
                           std::to_string(metaShort(*db, ZDBC_META_SORT_ORDER))});
    // The sort order belongs to the single column and not to the index: product_id gives 2 and the
    // other two give 1. Columns of order_item_a_ix must not slip in, although both indexes share
    // product_id and quantity.
    EXPECT_EQ(columns, (Rows{{"order_item_b_ix", "product_id", "2"},
                             {"order_item_b_ix", "quantity", "1"},
                             {"order_item_b_ix", "discount", "1"}}));
    db->setFocus(ZDBC_FOCUS_SUBOBJECT, "order_item_a_ix");
    // Without a name argument the index comes from the subobject focus set just before.
    ASSERT_EQ(db->listIndexColumns(nullptr), 1);
    EXPECT_EQ(readList(*db, {ZDBC_META_COLUMN}),
              (Rows{{"order_id"}, {"product_id"}, {"quantity"}}));
}

TEST_P(PostgresDriver, ForeignKeysOneRowEachWithDeleteRules) {
    db->setFocus(ZDBC_FOCUS_OWNER, "shop");
    db->setFocus(ZDBC_FOCUS_TABLE, "order_item");
    ASSERT_EQ(db->listForeignKeys(), 1) << errorText(*db);
    Rows keys;
    while (db->fetch())
        keys.push_back({meta(*db, ZDBC_META_KEY_NAME), meta(*db, ZDBC_META_REFERENCED_TABLE),
                        std::to_string(metaShort(*db, ZDBC_META_DELETE_RULE)),
                        meta(*db, ZDBC_META_REFERENCED_KEY)});
    // A delete rule of 3 stands for CASCADE and 2 for SET NULL, the rules that the sandbox's
    // SQLite schema gives to the same two references. The last column names the key in the
    // referenced table.
    EXPECT_EQ(sorted(keys), (Rows{{"order_item_order_fk", "orders", "3", "orders_pk"},
                                  {"order_item_product_fk", "product", "2", "product_pk"}}));
    db->setFocus(ZDBC_FOCUS_OWNER, "hr");
    // The table is set after the owner, because setting the owner clears the table focus.
    db->setFocus(ZDBC_FOCUS_TABLE, "employee");
    ASSERT_EQ(db->listForeignKeys(), 1);
    keys.clear();
    while (db->fetch())
        keys.push_back(
            {meta(*db, ZDBC_META_KEY_NAME), std::to_string(metaShort(*db, ZDBC_META_DELETE_RULE))});
    EXPECT_EQ(sorted(keys), (Rows{{"employee_dept_fk", "2"}, {"employee_manager_fk", "1"}}));
}

TEST_P(PostgresDriver, ColumnsOfOneTwoColumnForeignKey) {
    db->setFocus(ZDBC_FOCUS_OWNER, "shop");
    db->setFocus(ZDBC_FOCUS_TABLE, "shipment");
    ASSERT_EQ(db->listForeignKeys(), 1);
    ASSERT_EQ(db->fetch(), 1);
    EXPECT_EQ(meta(*db, ZDBC_META_KEY_NAME), "shipment_item_fk");
    EXPECT_EQ(metaShort(*db, ZDBC_META_DELETE_RULE), 0); // RESTRICT
    EXPECT_EQ(db->fetch(), 0);                           // both rows of the key were one
    // Here the key is spread out again, one row per column pair with a sequence that starts at 1.
    ASSERT_EQ(db->listForeignKeyColumns("shipment_item_fk"), 1);
    Rows columns;
    while (db->fetch())
        columns.push_back({meta(*db, ZDBC_META_REFERENCED_TABLE),
                           meta(*db, ZDBC_META_REFERENCED_COLUMN), meta(*db, ZDBC_META_COLUMN),
                           meta(*db, ZDBC_META_SEQUENCE), meta(*db, ZDBC_META_KEY_NAME)});
    EXPECT_EQ(columns, (Rows{{"order_item", "order_id", "order_id", "1", "shipment_item_fk"},
                             {"order_item", "line_no", "line_no", "2", "shipment_item_fk"}}));
    // An unknown key is not an error: the call succeeds with an empty list, and the error code
    // stays 0 after the first fetch().
    ASSERT_EQ(db->listForeignKeyColumns("no_such_key"), 1);
    EXPECT_EQ(db->fetch(), 0);
    EXPECT_EQ(db->errorCode(), 0);
}

TEST_P(PostgresDriver, ForeignKeysIntoBoundColumns) {
    db->setFocus(ZDBC_FOCUS_OWNER, "shop");
    db->setFocus(ZDBC_FOCUS_TABLE, "shipment");
    char catalog[2], owner[2], pk_table[80], pk_column[80], fk_catalog[2], fk_owner[2],
        fk_table[80], fk_column[80], fk_name[80], pk_name[80];
    // The rule starts at -1, a value no delete rule has, so a variable left unfilled would show in
    // the rows.
    std::int16_t sequence = 0, update_rule = 0, delete_rule = -1;
    // The targets follow the column order of the ODBC foreign key result. A text target takes a
    // pointer, a type and a buffer size, a short one only a pointer and a type, and a null pointer
    // ends the list. A wrong order or a missing size would shift the meaning of the arguments
    // behind it, and the compiler cannot notice.
    ASSERT_EQ(db->foreignKeysInto(catalog, ZDBC_TEXT, 2, owner, ZDBC_TEXT, 2, pk_table, ZDBC_TEXT,
                                  80, pk_column, ZDBC_TEXT, 80, fk_catalog, ZDBC_TEXT, 2, fk_owner,
                                  ZDBC_TEXT, 2, fk_table, ZDBC_TEXT, 80, fk_column, ZDBC_TEXT, 80,
                                  &sequence, ZDBC_SHORT, &update_rule, ZDBC_SHORT, &delete_rule,
                                  ZDBC_SHORT, fk_name, ZDBC_TEXT, 80, pk_name, ZDBC_TEXT, 80,
                                  (void*)nullptr),
              1)
        << errorText(*db);
    Rows rows;
    // Each fetch() writes into the same buffers, so the row is copied into strings before the next
    // one overwrites it.
    while (db->fetch())
        rows.push_back({owner, pk_table, pk_column, fk_column, std::to_string(sequence),
                        std::to_string(delete_rule), fk_name});
    // Cutting a text to fit its buffer does not count as an error.
    EXPECT_EQ(db->errorCode(), 0) << errorText(*db);
    // Two-character buffers hold one character of the owner.
    EXPECT_EQ(rows,
              (Rows{{"s", "order_item", "order_id", "order_id", "1", "1", "shipment_item_fk"},
                    {"s", "order_item", "line_no", "line_no", "2", "1", "shipment_item_fk"}}));
}

TEST_P(PostgresDriver, NestedListsOnThreeConnections) {
    // Three lists are open at once, one per level, and each has its own object. Starting an inner
    // list therefore leaves the position of the outer ones alone.
    ZdbcPtr detail = connected(GetParam(), "shop_owner", password.c_str());
    ZdbcPtr part = connected(GetParam(), "shop_owner", password.c_str());
    ASSERT_TRUE(detail && part);
    for (Zdbc* each : {db.get(), detail.get(), part.get()})
        each->setFocus(2, "shop");
    ASSERT_EQ(db->listTables(), 1);
    Rows found;
    while (db->fetch()) {
        std::string table = meta(*db, ZDBC_META_TABLE);
        detail->setFocus(ZDBC_FOCUS_TABLE, table.c_str());
        part->setFocus(ZDBC_FOCUS_TABLE, table.c_str());
        ASSERT_EQ(detail->listForeignKeys(), 1);
        while (detail->fetch()) {
            std::string key = meta(*detail, ZDBC_META_KEY_NAME);
            // The key name is copied from the middle list before it is used to start the inner
            // one.
            ASSERT_EQ(part->listForeignKeyColumns(key.c_str()), 1);
            while (part->fetch())
                found.push_back({table, key, meta(*part, ZDBC_META_COLUMN),
                                 meta(*part, ZDBC_META_REFERENCED_COLUMN)});
        }
    }
    // The outer loop ended because the tables ran out and not because a read failed.
    EXPECT_EQ(db->errorCode(), 0);
    // The tables customer and product have no foreign keys and add no rows. Sorting puts line_no
    // before order_id in the shipment key, although the key itself has them the other way round.
    EXPECT_EQ(sorted(found),
              (Rows{{"order_item", "order_item_order_fk", "order_id", "order_id"},
                    {"order_item", "order_item_product_fk", "product_id", "product_id"},
                    {"orders", "orders_customer_fk", "customer_id", "customer_id"},
                    {"shipment", "shipment_item_fk", "line_no", "line_no"},
                    {"shipment", "shipment_item_fk", "order_id", "order_id"}}));
}

TEST_P(PostgresDriver, StatementThatOutlastsTheQueryTimeoutFailsWithItsText) {
    // The second argument is the query timeout in seconds, as the error text below confirms.
    ASSERT_EQ(db->setTimeouts(0, 1), 1);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(db->run("SELECT pg_sleep(6)", (void*)nullptr), 0);
    // The statement sleeps for six seconds and the limit is one, so staying under five proves that
    // it was cut short and leaves room for a slow machine.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_EQ(errorText(*db), "the server did not answer within 1 s");
    // The connection goes on with the next statement.
    std::int32_t one = 0;
    ASSERT_EQ(db->run("SELECT 1", &one, ZDBC_LONG, (void*)nullptr), 1) << errorText(*db);
    ASSERT_EQ(db->fetch(), 1);
    EXPECT_EQ(one, 1);
}

TEST_P(PostgresDriver, DatabaseSystemNameAsTheDriverReportsIt) {
    char name[32] = {};
    EXPECT_EQ(db->dbmsName(name, sizeof name), 1);
    EXPECT_STREQ(name, "PostgreSQL");
}

TEST_P(PostgresDriver, StatementsRoundTrip) {
    // A temporary table is visible only to its own session and goes with it, so the runs of both
    // drivers can use the same name at once.
    ASSERT_EQ(db->run("CREATE TEMP TABLE note (id integer, body varchar(20), weight real)",
                      (void*)nullptr),
              1)
        << errorText(*db);
    std::int32_t id = 5;
    char body[21] = "twenty characters!!!";
    float weight = 1.25f;
    // The text has 20 characters and fills varchar(20) exactly; the buffer of 21 adds the
    // terminator. The inputs are passed by address, with a size only for the text.
    ASSERT_EQ(db->run("INSERT INTO note VALUES (?, ?, ?)", &id, ZDBC_LONG, body, ZDBC_TEXT,
                      (int)sizeof body, &weight, ZDBC_FLOAT, (void*)nullptr),
              1)
        << errorText(*db);
    // prepare() and execute() take no targets here, so the result can be described before the
    // variables for it are chosen.
    ASSERT_EQ(db->prepare("SELECT id, body, weight FROM note"), 1);
    ASSERT_EQ(db->execute(), 1);
    int type = 0, size = 0;
    char name[3];
    // Columns are numbered from 1, so 2 is body. The buffer of three holds "bo" and the
    // terminator, and a cut name still counts as success.
    ASSERT_EQ(db->describeColumn(2, name, sizeof name, &type, &size), 1);
    EXPECT_STREQ(name, "bo");
    EXPECT_EQ(type, ZDBC_TEXT);
    // The size is the declared length without a terminator, so a buffer for the column needs one
    // more byte.
    EXPECT_EQ(size, 20);
    // A null pointer leaves out the size when it is not wanted.
    ASSERT_EQ(db->describeColumnType(3, &type, nullptr), 1);
    EXPECT_EQ(type, ZDBC_FLOAT);
    std::int16_t got_id = 0;
    char got_body[21] = {};
    double got_weight = 0;
    // Binds the targets and reads the first row in one call. The types differ from those that were
    // stored, so the values are converted: the integer to 16 bits and the real to a double.
    ASSERT_EQ(db->fetchInto(&got_id, ZDBC_SHORT, got_body, ZDBC_TEXT, (int)sizeof got_body,
                            &got_weight, ZDBC_DOUBLE, (void*)nullptr),
              1)
        << errorText(*db);
    EXPECT_EQ(got_id, 5);
    EXPECT_STREQ(got_body, "twenty characters!!!");
    // 1.25 has an exact binary form, so it survives the way through real and back to double
    // unchanged.
    EXPECT_DOUBLE_EQ(got_weight, 1.25);
    // One row was inserted, so the second read meets the end.
    EXPECT_EQ(db->fetch(), 0);
}

} // namespace
} // namespace zdm::test
