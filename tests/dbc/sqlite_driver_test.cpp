// The ODBC driver library over the SQLite 3 ODBC driver: states and error codes, the focus
// key, catalogue lists with grouping and filtering, derived values, statements and bounded
// buffers.
#include "odbc_sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>

namespace zdm::test {
namespace {

// Gives each test a new object with its own connection, so focus, open lists and temporary tables
// do not carry over. The database file is shared by all tests of the process, so a test that
// writes does it in temporary tables.
class SqliteDriver : public ::testing::Test {
protected:
    static void SetUpTestSuite() { OdbcSandbox::instance(); }
    void SetUp() override {
        db = connected(SQLITE_DSN);
        ASSERT_TRUE(db);
    }
    ZdbcPtr db;
};

// ---- without a connection --------------------------------------------------------------

TEST(SqliteUnconnected, DataSourcesNeedNoConnection) {
    OdbcSandbox::instance();
    ZdbcPtr db = newObject();
    ASSERT_TRUE(db);
    ASSERT_EQ(db->listDataSources(), 1) << errorText(*db);
    EXPECT_EQ(db->getMeta(ZDBC_META_DATA_SOURCE, nullptr, ZDBC_TEXT, 0), 0);
    EXPECT_EQ(db->errorCode(), ZDBC_ERR_NO_META_DATA); // before the first fetch
    Rows rows = readList(*db, {ZDBC_META_DATA_SOURCE});
    ASSERT_EQ(rows.size(), OdbcSandbox::instance().dataSourceCount());
    EXPECT_EQ(rows[0][0], SQLITE_DSN);
    // The end of the list is no error, and the list can be read again.
    EXPECT_EQ(db->errorCode(), 0);
    EXPECT_EQ(db->fetch(), 0);
    EXPECT_EQ(db->errorCode(), ZDBC_ERR_NO_RESULT);
    ASSERT_EQ(db->listDataSources(), 1);
    EXPECT_EQ(readList(*db, {ZDBC_META_DATA_SOURCE}), rows);
}

TEST(SqliteUnconnected, DataSourceMetaColumnsOtherThanTheNameAreNotInTheList) {
    OdbcSandbox::instance();
    ZdbcPtr db = newObject();
    ASSERT_TRUE(db);
    ASSERT_EQ(db->listDataSources(), 1);
    ASSERT_EQ(db->fetch(), 1);
    // A data source row holds only the name. Code 10 says that the column is not part of the
    // current list, unlike code 8, which says that there is no current row.
    for (int column : {2, 4, 7, 21})
        EXPECT_EQ(meta(*db, column), "<error 10>") << column;
    char small[5] = "xxxx";
    // Five bytes take four characters of "zdm_sqlite" and the terminator.
    EXPECT_EQ(db->getMeta(ZDBC_META_DATA_SOURCE, small, ZDBC_TEXT, sizeof small), 1);
    EXPECT_STREQ(small, "zdm_"); // cut to size - 1 and terminated
}

// One call on an object without a connection, with the error code it has to leave. The call is a
// plain function pointer, so only lambdas without captures fit.
struct UnconnectedCase {
    const char* name;
    int (*call)(Zdbc&);
    int code;
};

// GoogleTest finds this function through the namespace of the type. Without it a failure would
// print the raw bytes of the struct.
void PrintTo(const UnconnectedCase& c, std::ostream* out) {
    *out << c.name;
}

class SqliteUnconnectedCalls : public ::testing::TestWithParam<UnconnectedCase> {};

TEST_P(SqliteUnconnectedCalls, FailWithTheirCode) {
    OdbcSandbox::instance();
    // A new object per case, so the code can come only from the call under test.
    ZdbcPtr db = newObject();
    ASSERT_TRUE(db);
    EXPECT_EQ(GetParam().call(*db), 0);
    EXPECT_EQ(db->errorCode(), GetParam().code);
}

// The codes show which condition a call checks first. Lists, prepare, close and dbmsName report
// the missing connection (2), while execute, bind, describeColumnType, fetch, getData and getMeta
// report the statement, result or row they lack (3 to 8).
INSTANTIATE_TEST_SUITE_P(
    Calls, SqliteUnconnectedCalls,
    ::testing::Values(
        UnconnectedCase{"listTables", [](Zdbc& d) { return d.listTables(); }, 2},
        UnconnectedCase{"listCatalogs", [](Zdbc& d) { return d.listCatalogs(); }, 2},
        UnconnectedCase{"listColumns", [](Zdbc& d) { return d.listColumns(nullptr); }, 2},
        UnconnectedCase{"listForeignKeys", [](Zdbc& d) { return d.listForeignKeys(); }, 2},
        UnconnectedCase{"prepare", [](Zdbc& d) { return d.prepare("select 1"); }, 2},
        UnconnectedCase{"close", [](Zdbc& d) { return d.close(); }, 2},
        UnconnectedCase{"execute", [](Zdbc& d) { return d.execute(); }, 3},
        UnconnectedCase{"bind",
                        [](Zdbc& d) {
                            // Left without a value, as bind is refused before anything could read
                            // it.
                            int v;
                            return d.bind(&v, ZDBC_LONG, 0);
                        },
                        4},
        UnconnectedCase{"describeColumn",
                        [](Zdbc& d) { return d.describeColumnType(1, nullptr, nullptr); }, 5},
        UnconnectedCase{"fetch", [](Zdbc& d) { return d.fetch(); }, 6},
        UnconnectedCase{"dbmsName",
                        [](Zdbc& d) {
                            char b[4];
                            return d.dbmsName(b, 4);
                        },
                        2},
        UnconnectedCase{"getData",
                        [](Zdbc& d) {
                            char b[4];
                            return d.getData(1, b, ZDBC_TEXT, 4);
                        },
                        7},
        UnconnectedCase{"getMeta",
                        [](Zdbc& d) {
                            char b[4];
                            return d.getMeta(4, b, ZDBC_TEXT, 4);
                        },
                        8}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SqliteUnconnected, ErrorTextOfNotConnected) {
    OdbcSandbox::instance();
    ZdbcPtr db = newObject();
    ASSERT_TRUE(db);
    char text[200] = "unchanged";
    EXPECT_EQ(db->errorText(text, sizeof text), 0); // no error yet: nothing written
    EXPECT_STREQ(text, "unchanged");
    EXPECT_EQ(db->listTables(), 0);
    EXPECT_EQ(db->errorCode(), ZDBC_ERR_NOT_CONNECTED);
    EXPECT_EQ(db->errorText(text, sizeof text), 1);
    EXPECT_STREQ(text, "Not connected - this operation requires data source connection.");
    char ten[10];
    // Filled with 'x' so that a missing terminator would show. Ten bytes take the nine characters
    // "Not conne" and the zero.
    std::memset(ten, 'x', sizeof ten);
    EXPECT_EQ(db->errorText(ten, sizeof ten), 1);
    EXPECT_STREQ(ten, "Not conne");
    // With a single byte only the terminator fits, and the call still counts as a success.
    char one[1] = {'x'};
    EXPECT_EQ(db->errorText(one, 1), 1);
    EXPECT_EQ(one[0], '\0');
}

TEST(SqliteUnconnected, UnknownDataSourceGivesTheDriverManagerText) {
    OdbcSandbox::instance();
    ZdbcPtr db = newObject();
    ASSERT_TRUE(db);
    // The name is not in the sandbox's odbc.ini, so the failure comes from the driver manager and
    // no driver is involved.
    EXPECT_EQ(db->connect("zdm_no_such_source", "someone", "secret-word"), 0);
    EXPECT_EQ(db->errorCode(), ZDBC_ERR_ODBC);
    std::string text = errorText(*db);
    EXPECT_NE(text.find("not found"), std::string::npos) << text;
    // The password passed to connect() must not appear in the error text.
    EXPECT_EQ(text.find("secret-word"), std::string::npos);
    char small[8];
    EXPECT_EQ(db->errorText(small, sizeof small), 1);
    // Exactly seven characters, which holds only because the message is longer than the buffer.
    EXPECT_EQ(std::strlen(small), 7u);
    // The failed connection was released: the object is simply not connected.
    EXPECT_EQ(db->listTables(), 0);
    EXPECT_EQ(db->errorCode(), ZDBC_ERR_NOT_CONNECTED);
}

// ---- catalogue lists -------------------------------------------------------------------

TEST_F(SqliteDriver, DatabaseSystemNameAsTheDriverReportsIt) {
    char name[32] = "x";
    EXPECT_EQ(db->dbmsName(name, sizeof name), 1);
    EXPECT_STREQ(name, "SQLite");
    // Three bytes leave room for "SQ" and the terminator.
    char three[3];
    EXPECT_EQ(db->dbmsName(three, sizeof three), 1);
    EXPECT_STREQ(three, "SQ");
}

TEST_F(SqliteDriver, TablesListsOnlyTablesWithTheirMetaColumns) {
    ASSERT_EQ(db->listTables(), 1) << errorText(*db);
    // The list is open here, so this is the missing row (code 8), not a missing list.
    EXPECT_EQ(meta(*db, ZDBC_META_TABLE), "<error 8>"); // getMeta before the first fetch
    Rows rows = readList(*db, {ZDBC_META_TABLE, ZDBC_META_TABLE_TYPE});
    std::vector<std::string> names;
    for (auto& row : rows) {
        names.push_back(row[0]);
        EXPECT_EQ(row[1], "TABLE") << row[0];
    }
    std::sort(names.begin(), names.end()); // this driver lists in creation order
    // The seven tables of the schema; the view big_orders must not be among them.
    EXPECT_EQ(names, (std::vector<std::string>{
                         "a_b", "a_table_whose_name_is_much_longer_than_fifty_characters_yes",
                         "axb", "customer", "order_item", "orders", "product"}));
}

TEST_F(SqliteDriver, MetaColumnsOutsideTheListFailWithCode10) {
    ASSERT_EQ(db->listTables(), 1);
    ASSERT_EQ(db->fetch(), 1);
    // Covers negative and zero numbers as well as numbers that other lists may use. Each is
    // refused with code 10 without losing the current row.
    for (int column : {0, 1, 7, 12, 15, 21, 22, -3})
        EXPECT_EQ(meta(*db, column), "<error 10>") << column;
    EXPECT_EQ(meta(*db, ZDBC_META_TABLE), "customer"); // the row is still readable
}

TEST_F(SqliteDriver, ColumnsGiveTypeNamesAsTheDriverHasThem) {
    // The PostgreSQL drivers report the type "bpchar" and the length 10 separately for a CHAR(10)
    // column, so callers cannot rely on one form of type name.
    db->setFocus(ZDBC_FOCUS_TABLE, "product");
    ASSERT_EQ(db->listColumns(nullptr), 1) << errorText(*db);
    Rows rows = readList(*db, {ZDBC_META_COLUMN, ZDBC_META_TYPE_NAME, ZDBC_META_TABLE});
    // This driver keeps the declared type text, sizes included.
    EXPECT_EQ(rows, (Rows{{"product_id", "INTEGER", "product"},
                          {"code", "CHAR(10)", "product"},
                          {"price", "NUMERIC(10,2)", "product"}}));
}

TEST_F(SqliteDriver, NullableIsDerivedAsANumberInEveryType) {
    db->setFocus(ZDBC_FOCUS_TABLE, "customer");
    ASSERT_EQ(db->listColumns(nullptr), 1);
    std::vector<int> nullable;
    while (db->fetch()) {
        // The variables start at -1, which no nullable value equals, so a read that returns 1
        // without writing would be noticed.
        std::int32_t as_long = -1;
        double as_double = -1;
        float as_float = -1;
        // The same column is read four times in one row, each time in another type. A derived
        // value can be read again without a new fetch.
        ASSERT_EQ(db->getMeta(ZDBC_META_NULLABLE, &as_long, ZDBC_LONG, 0), 1);
        ASSERT_EQ(db->getMeta(ZDBC_META_NULLABLE, &as_double, ZDBC_DOUBLE, 0), 1);
        ASSERT_EQ(db->getMeta(ZDBC_META_NULLABLE, &as_float, ZDBC_FLOAT, 0), 1);
        EXPECT_EQ(as_double, as_long);
        EXPECT_EQ(as_float, as_long);
        nullable.push_back(metaShort(*db, ZDBC_META_NULLABLE));
    }
    // customer_id and name are declared NOT NULL and give 0, note is not and gives 1.
    EXPECT_EQ(nullable, (std::vector<int>{0, 0, 1}));
}

TEST_F(SqliteDriver, ColumnPatternRestrictsTheColumns) {
    db->setFocus(ZDBC_FOCUS_TABLE, "order_item");
    // Unlike the focus names, this argument is a pattern: '%' stands for any run of characters and
    // '_' for any single one. order_id and product_id match; line_no, quantity and discount do
    // not.
    ASSERT_EQ(db->listColumns("%_id"), 1);
    EXPECT_EQ(readList(*db, {ZDBC_META_COLUMN}), (Rows{{"order_id"}, {"product_id"}}));
}

TEST_F(SqliteDriver, FocusTableIsAnExactNameNotAPattern) {
    // As a pattern "a_b" would match "axb" too, and its column y would come as a second row.
    db->setFocus(ZDBC_FOCUS_TABLE, "a_b");
    ASSERT_EQ(db->listColumns(nullptr), 1);
    EXPECT_EQ(readList(*db, {ZDBC_META_TABLE, ZDBC_META_COLUMN}), (Rows{{"a_b", "x"}}));
    ASSERT_EQ(db->listTables(), 1);
    EXPECT_EQ(readList(*db, {ZDBC_META_TABLE}), (Rows{{"a_b"}}));
}

TEST_F(SqliteDriver, LongNamesAreCutToTheBuffer) {
    const char* table = "a_table_whose_name_is_much_longer_than_fifty_characters_yes";
    // The full table name has 59 characters and would be refused as a focus key, whose limit is
    // 50. This text has 45 and is accepted.
    db->setFocus(ZDBC_FOCUS_TABLE, "a_table_whose_name_is_much_longer_than_fifty%");
    ASSERT_EQ(db->listTables(), 1);
    ASSERT_EQ(db->fetch(), 0); // the "%" is part of the exact name, so nothing matches
    // Setting the owner level, even without a text, empties the table level, so all tables are
    // listed again.
    db->setFocus(ZDBC_FOCUS_OWNER, nullptr);
    ASSERT_EQ(db->listTables(), 1);
    std::vector<std::string> names;
    while (db->fetch()) {
        char name[50];
        std::memset(name, 'x', sizeof name);
        ASSERT_EQ(db->getMeta(ZDBC_META_TABLE, name, ZDBC_TEXT, sizeof name), 1);
        // Checked before the buffer becomes a string, since without a terminator the copy would
        // run past its end.
        ASSERT_NE(std::memchr(name, '\0', sizeof name), nullptr);
        names.emplace_back(name);
    }
    // A buffer of 50 bytes keeps the first 49 of the 59 characters.
    EXPECT_NE(std::find(names.begin(), names.end(), std::string(table, 49)), names.end());
    // A text read into a one-character buffer is empty and terminated.
    char tiny[1] = {'x'};
    // The loop above ran to the end of the list, so the list has to be opened again.
    ASSERT_TRUE(db->listTables());
    ASSERT_EQ(db->fetch(), 1);
    EXPECT_EQ(db->getMeta(ZDBC_META_TABLE, tiny, ZDBC_TEXT, 1), 1);
    EXPECT_EQ(tiny[0], '\0');
}

TEST_F(SqliteDriver, PrimaryKeyColumnsInKeyOrder) {
    db->setFocus(ZDBC_FOCUS_TABLE, "order_item");
    ASSERT_EQ(db->listPrimaryKeys(), 1);
    // The sequence counts from 1 in the order of PRIMARY KEY (order_id, line_no).
    EXPECT_EQ(readList(*db, {ZDBC_META_TABLE, ZDBC_META_COLUMN, ZDBC_META_SEQUENCE}),
              (Rows{{"order_item", "order_id", "1"}, {"order_item", "line_no", "2"}}));
}

TEST_F(SqliteDriver, IndexesOneRowPerIndexAndColumnsOfOneIndex) {
    db->setFocus(ZDBC_FOCUS_TABLE, "order_item");
    ASSERT_EQ(db->listIndexes(), 1);
    Rows indexes = readList(*db, {ZDBC_META_INDEX_NAME});
    std::sort(indexes.begin(), indexes.end()); // this driver gives them newest first
    // The third index is the one SQLite makes by itself for the two-column primary key.
    EXPECT_EQ(indexes,
              (Rows{{"order_item_a_ix"}, {"order_item_b_ix"}, {"sqlite_autoindex_order_item_1"}}));
    ASSERT_EQ(db->listIndexColumns("order_item_b_ix"), 1);
    // Only the rows of the named index remain, and their sequence counts from 1 within that index.
    EXPECT_EQ(readList(*db, {ZDBC_META_INDEX_NAME, ZDBC_META_COLUMN, ZDBC_META_SEQUENCE}),
              (Rows{{"order_item_b_ix", "product_id", "1"},
                    {"order_item_b_ix", "quantity", "2"},
                    {"order_item_b_ix", "discount", "3"}}));
}

TEST_F(SqliteDriver, IndexColumnsDefaultToTheFocusSubObject) {
    db->setFocus(ZDBC_FOCUS_TABLE, "order_item");
    db->setFocus(ZDBC_FOCUS_SUBOBJECT, "order_item_a_ix");
    ASSERT_EQ(db->listIndexColumns(nullptr), 1);
    EXPECT_EQ(readList(*db, {ZDBC_META_COLUMN}),
              (Rows{{"order_id"}, {"product_id"}, {"quantity"}}));
    // Setting the table again clears the sub-object: no filter, every index row.
    db->setFocus(ZDBC_FOCUS_TABLE, "order_item");
    ASSERT_EQ(db->listIndexColumns(nullptr), 1);
    // Three columns of each named index and two of the automatic one make eight rows.
    EXPECT_EQ(readList(*db, {ZDBC_META_COLUMN}).size(), 8u);
}

TEST_F(SqliteDriver, IndexDerivedValues) {
    db->setFocus(ZDBC_FOCUS_TABLE, "product");
    ASSERT_EQ(db->listIndexes(), 1);
    ASSERT_EQ(db->fetch(), 1);
    // rfind() with position 0 can match only at the start, so this tests for a prefix. The rest of
    // the name is left open.
    EXPECT_EQ(meta(*db, ZDBC_META_INDEX_NAME).rfind("sqlite_autoindex_", 0), 0u);
    EXPECT_EQ(metaShort(*db, ZDBC_META_UNIQUENESS), 1); // unique
    EXPECT_EQ(metaShort(*db, ZDBC_META_INDEX_TYPE), 1); // neither clustered nor hashed
    // Sort order belongs to a column of an index, so the list of whole indexes does not have it.
    EXPECT_EQ(meta(*db, ZDBC_META_SORT_ORDER), "<error 10>");
    db->setFocus(ZDBC_FOCUS_TABLE, "order_item");
    ASSERT_EQ(db->listIndexes(), 1);
    ASSERT_EQ(db->fetch(), 1);
    // The driver gives the newest index first, so this row is order_item_b_ix. The automatic index
    // would give 1 for unique.
    EXPECT_EQ(metaShort(*db, ZDBC_META_UNIQUENESS), 2); // not unique
    ASSERT_EQ(db->listIndexColumns("order_item_a_ix"), 1);
    ASSERT_EQ(db->fetch(), 1);
    EXPECT_EQ(metaShort(*db, ZDBC_META_SORT_ORDER), 1);
    // The reverse of the check above: uniqueness belongs to the index and is missing from the list
    // of its columns.
    EXPECT_EQ(meta(*db, ZDBC_META_UNIQUENESS), "<error 10>");
}

// This driver gives foreign keys no names: each key is still one row, told apart by its key
// sequence, and the columns of all keys come in one unfiltered list.
TEST_F(SqliteDriver, UnnamedForeignKeysStayApart) {
    db->setFocus(ZDBC_FOCUS_TABLE, "order_item");
    ASSERT_EQ(db->listForeignKeys(), 1) << errorText(*db);
    Rows keys = readList(*db, {ZDBC_META_KEY_NAME, ZDBC_META_REFERENCED_TABLE});
    // Each key has one column, so its key sequence starts at 1 again. That restart is what
    // separates the two keys when both names are empty.
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0][0], "");
    EXPECT_EQ(keys[1][0], "");
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (Rows{{"", "orders"}, {"", "product"}}));
    ASSERT_EQ(db->listForeignKeyColumns(""), 1);
    Rows columns = readList(*db, {ZDBC_META_COLUMN, ZDBC_META_REFERENCED_TABLE,
                                  ZDBC_META_REFERENCED_COLUMN, ZDBC_META_SEQUENCE});
    // Sorted first, because the order in which this driver gives the keys is not part of the test.
    std::sort(columns.begin(), columns.end());
    // Both sequences are 1: they count the columns within a key, not the rows of the list.
    EXPECT_EQ(columns, (Rows{{"order_id", "orders", "order_id", "1"},
                             {"product_id", "product", "product_id", "1"}}));
}

TEST_F(SqliteDriver, DeleteRuleAsNumberAndAsText) {
    db->setFocus(ZDBC_FOCUS_TABLE, "orders");
    ASSERT_EQ(db->listForeignKeys(), 1);
    ASSERT_EQ(db->fetch(), 1);
    EXPECT_EQ(meta(*db, ZDBC_META_REFERENCED_TABLE), "customer");
    // The converted number. foreignKeysInto() gives 0 for the same key, which is the raw ODBC
    // code.
    EXPECT_EQ(metaShort(*db, ZDBC_META_DELETE_RULE), 3); // CASCADE
    char text[8] = "kept";
    // As text the call succeeds but leaves the buffer alone, so a return of 1 does not mean that a
    // text was written. Callers read this column as a number.
    EXPECT_EQ(db->getMeta(ZDBC_META_DELETE_RULE, text, ZDBC_TEXT, sizeof text), 1);
    EXPECT_STREQ(text, "kept");
    std::int16_t wrong = 7;
    // 8 is no known data type. The call fails but leaves the list open, so the next fetch()
    // reaches its normal end with code 0.
    EXPECT_EQ(db->getMeta(ZDBC_META_DELETE_RULE, &wrong, 8, 0), 0);
    EXPECT_EQ(db->errorCode(), ZDBC_ERR_DATA_TYPE);
    EXPECT_EQ(db->fetch(), 0);
    EXPECT_EQ(db->errorCode(), 0);
}

TEST_F(SqliteDriver, CatalogueOfAFailedListIsNotReadable) {
    // Statistics need a table: the driver manager refuses the list, the object stays usable.
    ASSERT_EQ(db->listIndexes(), 0);
    EXPECT_EQ(db->errorCode(), ZDBC_ERR_ODBC);
    EXPECT_FALSE(errorText(*db).empty());
    EXPECT_EQ(db->fetch(), 0);
    // The failed list left no result behind, so fetch() reports that and does not repeat the ODBC
    // error.
    EXPECT_EQ(db->errorCode(), ZDBC_ERR_NO_RESULT);
    ASSERT_EQ(db->listTables(), 1);
    EXPECT_EQ(db->fetch(), 1);
}

// ---- the focus key ---------------------------------------------------------------------

TEST_F(SqliteDriver, FocusLevelsAndLimits) {
    // Levels 0 and 5 lie just outside the accepted range.
    EXPECT_EQ(db->setFocus(0, "x"), 0);
    EXPECT_EQ(db->setFocus(5, "x"), 0);
    db->setFocus(ZDBC_FOCUS_TABLE, "customer");
    // One key at the limit of 50 characters and one just beyond it.
    std::string fifty(50, 'c'), fifty_one(51, 'c');
    EXPECT_EQ(db->setFocus(ZDBC_FOCUS_TABLE, fifty_one.c_str()), 0);
    EXPECT_EQ(db->errorCode(), ZDBC_ERR_FOCUS_TOO_LONG);
    EXPECT_EQ(errorText(*db),
              "Focus key too long - given key exceeds maximum length of the focus key.");
    // Nothing changed: the table is still customer.
    ASSERT_EQ(db->listColumns(nullptr), 1);
    // customer has three columns, so the refused key did not replace or empty the table level.
    EXPECT_EQ(readList(*db, {ZDBC_META_TABLE}).size(), 3u);
    EXPECT_EQ(db->setFocus(ZDBC_FOCUS_TABLE, fifty.c_str()), 1);
    ASSERT_EQ(db->listColumns(nullptr), 1);
    // No table has this name of fifty letters: the list itself succeeds and is empty.
    EXPECT_EQ(db->fetch(), 0);
    // No text: only the deeper levels are emptied, so the table stays.
    EXPECT_EQ(db->setFocus(ZDBC_FOCUS_TABLE, "customer"), 1);
    EXPECT_EQ(db->setFocus(ZDBC_FOCUS_TABLE, nullptr), 1);
    ASSERT_EQ(db->listColumns(nullptr), 1);
    EXPECT_EQ(readList(*db, {ZDBC_META_TABLE}).size(), 3u);
    // An owner level set to nothing empties table and sub-object.
    EXPECT_EQ(db->setFocus(ZDBC_FOCUS_OWNER, nullptr), 1);
    ASSERT_EQ(db->listTables(), 1);
    // All seven tables are back, so the table level is empty again.
    EXPECT_EQ(readList(*db, {ZDBC_META_TABLE}).size(), 7u);
}

// A filter name may have at most 49 characters, one less than a focus key.
TEST_F(SqliteDriver, FilterNamesLongerThanAGroupNameAreRefused) {
    db->setFocus(ZDBC_FOCUS_TABLE, "order_item");
    std::string fifty(50, 'i');
    EXPECT_EQ(db->listIndexColumns(fifty.c_str()), 0);
    EXPECT_EQ(db->errorCode(), ZDBC_ERR_FOCUS_TOO_LONG);
    EXPECT_EQ(db->listForeignKeyColumns(fifty.c_str()), 0);
    EXPECT_EQ(db->errorCode(), ZDBC_ERR_FOCUS_TOO_LONG);
    // The focus accepts 50 characters, but the null argument below makes this key the filter,
    // where the lower limit applies. The error thus comes from the list and not from setFocus().
    db->setFocus(ZDBC_FOCUS_SUBOBJECT, fifty.c_str());
    EXPECT_EQ(db->listIndexColumns(nullptr), 0);
    EXPECT_EQ(db->errorCode(), ZDBC_ERR_FOCUS_TOO_LONG);
    std::string forty_nine(49, 'i');
    // 49 characters are accepted, so the list opens and merely finds no match.
    ASSERT_EQ(db->listIndexColumns(forty_nine.c_str()), 1);
    EXPECT_EQ(db->fetch(), 0); // no index of that name
}

// ---- statements ------------------------------------------------------------------------

TEST_F(SqliteDriver, StatementsWithParametersAndResultColumns) {
    // A temporary table belongs to this connection, so the shared shop.sqlite keeps its schema and
    // the table counts of other tests stay right.
    ASSERT_EQ(db->run("CREATE TEMP TABLE t (id INTEGER, name VARCHAR(30), amount DOUBLE)",
                      (void*)nullptr),
              1)
        << errorText(*db);
    std::int32_t id = 0;
    char name[31] = {};
    double amount = 0;
    // Binds the variables by address: execute() uses what they hold when it runs, so the loop can
    // change them after this call. They have to stay alive that long.
    ASSERT_EQ(db->prepareBind("INSERT INTO t VALUES (?, ?, ?)", &id, ZDBC_LONG, name, ZDBC_TEXT,
                              (int)sizeof name, &amount, ZDBC_DOUBLE, (void*)nullptr),
              1)
        << errorText(*db);
    const std::pair<const char*, double> rows[] = {{"alpha", 1.5}, {"beta", -2.25}, {"", 0}};
    for (const auto& [text, value] : rows) {
        ++id;
        // The longest text has five characters and the buffer 31 bytes, so the copy fits. A longer
        // row text would need that checked again.
        std::strcpy(name, text);
        amount = value;
        ASSERT_EQ(db->execute(), 1) << errorText(*db);
        // Closing drops the prepared statement together with its bindings, so each round prepares
        // and binds anew for the next one.
        db->close();
        ASSERT_EQ(db->prepareBind("INSERT INTO t VALUES (?, ?, ?)", &id, ZDBC_LONG, name, ZDBC_TEXT,
                                  (int)sizeof name, &amount, ZDBC_DOUBLE, (void*)nullptr),
                  1);
    }
    std::int16_t got_id = 0;
    char got_name[4] = {};
    // For a SELECT the trailing arguments are result columns that fetch() fills; for an INSERT
    // they would be parameters. The leading blanks and small letters check that the statement is
    // still treated as a query.
    ASSERT_EQ(db->run("  select id, name from t order by id", &got_id, ZDBC_SHORT, got_name,
                      ZDBC_TEXT, (int)sizeof got_name, (void*)nullptr),
              1)
        << errorText(*db);
    std::vector<std::pair<int, std::string>> got;
    // Both variables are overwritten by every fetch(), so each row is copied before the next.
    while (db->fetch())
        got.emplace_back(got_id, got_name);
    EXPECT_EQ(db->errorCode(), 0);
    // Bound text columns are cut to their buffer and terminated.
    EXPECT_EQ(got, (std::vector<std::pair<int, std::string>>{{1, "alp"}, {2, "bet"}, {3, ""}}));
    EXPECT_EQ(db->fetch(), 0);
    EXPECT_EQ(db->errorCode(), ZDBC_ERR_NO_RESULT); // the end closed the statement
}

TEST_F(SqliteDriver, FetchIntoGetDataAndDescribeColumn) {
    ASSERT_EQ(db->prepare("SELECT 'a long text value', 42, 2.5, NULL"), 1);
    // A prepared statement is not enough: its result columns can be described only after
    // execute().
    EXPECT_EQ(db->describeColumnType(1, nullptr, nullptr), 0);
    EXPECT_EQ(db->errorCode(), ZDBC_ERR_NOT_EXECUTED);
    ASSERT_EQ(db->execute(), 1);
    char name[6];
    int type = -1, size = -1;
    ASSERT_EQ(db->describeColumn(2, name, sizeof name, &type, &size), 1) << errorText(*db);
    // A column that is an expression without an alias takes the text of the expression as its
    // name.
    EXPECT_STREQ(name, "42");
    EXPECT_EQ(type, ZDBC_LONG);
    char text[7] = {};
    std::int32_t number = 0;
    double real = 0;
    // Starts with a text so that the check below proves the null value overwrote it.
    char null_text[5] = "full";
    ASSERT_EQ(db->fetchInto(text, ZDBC_TEXT, (int)sizeof text, &number, ZDBC_LONG, &real,
                            ZDBC_DOUBLE, null_text, ZDBC_TEXT, (int)sizeof null_text,
                            (void*)nullptr),
              1)
        << errorText(*db);
    // Seven bytes hold six characters and the terminator.
    EXPECT_STREQ(text, "a long");
    EXPECT_EQ(number, 42);
    EXPECT_DOUBLE_EQ(real, 2.5);
    EXPECT_STREQ(null_text, ""); // a null value is an empty text
    std::int16_t null_number = 9;
    // Reads column 4 of the current row a second time, now as a number. A null value gives 0 and
    // still counts as a success, so a caller cannot tell it from a real zero.
    EXPECT_EQ(db->getData(4, &null_number, ZDBC_SHORT, 0), 1);
    EXPECT_EQ(null_number, 0);
    // 0 is no data type. The call is refused and the current row stays.
    EXPECT_EQ(db->getData(2, &null_number, 0, 0), 0);
    EXPECT_EQ(db->errorCode(), ZDBC_ERR_DATA_TYPE);
    EXPECT_EQ(db->fetch(), 0);
}

TEST_F(SqliteDriver, StatementStateErrors) {
    // The object is connected this time, so the refusal is about the missing statement alone.
    EXPECT_EQ(db->execute(), 0);
    EXPECT_EQ(db->errorCode(), ZDBC_ERR_NOT_PREPARED);
    EXPECT_EQ(errorText(*db),
              "Cannot execute command which is not prepared - prepare has to precede execute.");
    std::int32_t value = 0;
    EXPECT_EQ(db->bind(&value, ZDBC_LONG, 0), 0);
    EXPECT_EQ(db->errorCode(), ZDBC_ERR_BIND_NOT_PREPARED);
    ASSERT_EQ(db->prepare("SELECT ?"), 1);
    // The statement is prepared now, so only the unknown type 6 can be the reason.
    EXPECT_EQ(db->bind(&value, 6, 0), 0);
    EXPECT_EQ(db->errorCode(), ZDBC_ERR_DATA_TYPE);
    // Prepared but not executed: there is no row to read from.
    EXPECT_EQ(db->getData(1, &value, ZDBC_LONG, 0), 0);
    EXPECT_EQ(db->errorCode(), ZDBC_ERR_NO_DATA);
    EXPECT_EQ(db->run("   ", (void*)nullptr), 0);
    // Only a failure is asked for here; which code a blank statement gives is left open.
    EXPECT_NE(db->errorCode(), 0);
    EXPECT_EQ(db->run("SELEC nonsense", (void*)nullptr), 0);
    EXPECT_EQ(db->errorCode(), ZDBC_ERR_ODBC);
    EXPECT_FALSE(errorText(*db).empty());
    // After an error the object goes on.
    value = 7;
    std::int32_t result = 0;
    // run() prepares and executes by itself, so neither close() nor a new connection is needed
    // after the failed statements.
    ASSERT_EQ(db->run("SELECT 6 * 7", &result, ZDBC_LONG, (void*)nullptr), 1);
    ASSERT_EQ(db->fetch(), 1);
    EXPECT_EQ(result, 42);
}

TEST_F(SqliteDriver, ForeignKeysIntoFillsBoundColumns) {
    db->setFocus(ZDBC_FOCUS_TABLE, "orders");
    // The two-byte buffers hold one character and the terminator, enough for columns the test does
    // not look at.
    char catalog[2], owner[2], pk_table[80], pk_column[80], fk_catalog[2], fk_owner[2],
        fk_table[80], fk_column[80], fk_name[80], pk_name[80];
    // Starts at -1 because the expected code is 0, which an untouched zero could not be told from.
    std::int16_t sequence = 0, update_rule = 0, delete_rule = -1;
    ASSERT_EQ(db->foreignKeysInto(catalog, ZDBC_TEXT, 2, owner, ZDBC_TEXT, 2, pk_table, ZDBC_TEXT,
                                  80, pk_column, ZDBC_TEXT, 80, fk_catalog, ZDBC_TEXT, 2, fk_owner,
                                  ZDBC_TEXT, 2, fk_table, ZDBC_TEXT, 80, fk_column, ZDBC_TEXT, 80,
                                  &sequence, ZDBC_SHORT, &update_rule, ZDBC_SHORT, &delete_rule,
                                  ZDBC_SHORT, fk_name, ZDBC_TEXT, 80, pk_name, ZDBC_TEXT, 80,
                                  (void*)nullptr),
              1)
        << errorText(*db);
    // foreignKeysInto() only binds the columns; the buffers hold nothing to read before this call.
    ASSERT_EQ(db->fetch(), 1) << errorText(*db);
    EXPECT_STREQ(pk_table, "customer");
    EXPECT_STREQ(pk_column, "customer_id");
    EXPECT_STREQ(fk_table, "orders");
    EXPECT_STREQ(fk_column, "customer_id");
    EXPECT_EQ(sequence, 1);
    EXPECT_EQ(delete_rule, 0); // the raw ODBC code of CASCADE
    // The key has one column, and this list has one row per key column.
    EXPECT_EQ(db->fetch(), 0);
}

} // namespace
} // namespace zdm::test
