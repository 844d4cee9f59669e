// The ODBC driver library over the MariaDB ODBC driver, against the private server that the
// zdm_maria_server test fixture starts (maria-server-start.sh): the connection, the name the
// server gives itself, and its databases as the catalogues of the lists.
#include "odbc_sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace zdm::test {
namespace {

// Fixture that gives a test its own object, logged on to MARIA_DSN as the user named in the
// server's state file. ZdbcPtr disconnects and frees it when the fixture goes.
class MariaDbDriver : public ::testing::Test {
protected:
    // Making the sandbox first matters because its constructor sets ODBCSYSINI and ODBCINI,
    // through which the driver manager finds MARIA_DSN. Later calls of instance() return the same
    // object.
    static void SetUpTestSuite() { OdbcSandbox::instance(); }
    void SetUp() override {
        const MariaServer& server = OdbcSandbox::instance().maria();
        // A fatal failure in SetUp() makes GoogleTest skip the test body, so the tests use db
        // without checking it for null.
        ASSERT_TRUE(server.running) << "the MariaDB test server is not running: run these "
                                       "tests through ctest, whose fixture starts it";
        db = connected(MARIA_DSN, server.user.c_str(), server.password.c_str());
        ASSERT_TRUE(db);
    }
    ZdbcPtr db;
};

TEST_F(MariaDbDriver, WrongPasswordIsRefusedWithTheServersText) {
    ZdbcPtr other = newObject();
    ASSERT_TRUE(other);
    EXPECT_EQ(other->connect(MARIA_DSN, OdbcSandbox::instance().maria().user.c_str(), "wrong"), 0);
    EXPECT_NE(errorText(*other).find("Access denied"), std::string::npos) << errorText(*other);
}

TEST_F(MariaDbDriver, NamesItselfMariaDb) {
    char name[64] = {};
    ASSERT_EQ(db->dbmsName(name, sizeof name), 1) << errorText(*db);
    EXPECT_EQ(std::string(name), "MariaDB");
}

TEST_F(MariaDbDriver, DatabasesAreTheCataloguesOfTheLists) {
    // A run that stopped half-way may have left the database behind, and CREATE DATABASE would
    // then fail. The null pointer ends the variable argument list of run(); the cast gives it the
    // width of a pointer there.
    ASSERT_EQ(db->run("DROP DATABASE IF EXISTS zdm_driver_test", (void*)nullptr), 1)
        << errorText(*db);
    ASSERT_EQ(db->run("CREATE DATABASE zdm_driver_test", (void*)nullptr), 1) << errorText(*db);
    ASSERT_EQ(db->run("CREATE TABLE zdm_driver_test.parts (part_no INT NOT NULL PRIMARY KEY,"
                      " name VARCHAR(30))",
                      (void*)nullptr),
              1)
        << errorText(*db);
    ASSERT_EQ(db->listCatalogs(), 1) << errorText(*db);
    Rows catalogues = readList(*db, {ZDBC_META_CATALOG});
    EXPECT_NE(std::find(catalogues.begin(), catalogues.end(),
                        std::vector<std::string>{"zdm_driver_test"}),
              catalogues.end());
    // The connection's own database is zdmtest, so parts can appear in the list only if the
    // catalogue focus is honoured.
    ASSERT_EQ(db->setFocus(ZDBC_FOCUS_CATALOG, "zdm_driver_test"), 1);
    ASSERT_EQ(db->listTables(), 1) << errorText(*db);
    EXPECT_EQ(readList(*db, {ZDBC_META_TABLE}), Rows{{"parts"}});
    ASSERT_EQ(db->setFocus(ZDBC_FOCUS_TABLE, "parts"), 1);
    // With a null column name the list holds both columns of the table in focus, in the order of
    // their definition.
    ASSERT_EQ(db->listColumns(nullptr), 1) << errorText(*db);
    std::vector<std::pair<std::string, int>> columns;
    while (db->fetch())
        columns.emplace_back(meta(*db, ZDBC_META_COLUMN), metaShort(*db, ZDBC_META_NULLABLE));
    // NOT NULL reads as 0 and a column that allows null as 1, so part_no gives 0 and name gives 1.
    EXPECT_EQ(columns, (std::vector<std::pair<std::string, int>>{{"part_no", 0}, {"name", 1}}));
    EXPECT_EQ(db->run("DROP DATABASE zdm_driver_test", (void*)nullptr), 1) << errorText(*db);
}

// The server closes the connection (as it does under load, or on KILL): the call that meets
// it fails with the driver's words, and every later call is refused as not connected without
// touching the broken statement again, until a new connection.
TEST_F(MariaDbDriver, ALostConnectionTakesNoMoreCalls) {
    std::int32_t id = 0;
    ASSERT_EQ(db->run("SELECT CONNECTION_ID()", &id, ZDBC_LONG, (void*)nullptr), 1)
        << errorText(*db);
    // The variable bound by run() is filled by fetch(), so id is checked only after this call.
    ASSERT_EQ(db->fetch(), 1) << errorText(*db);
    ASSERT_GT(id, 0);
    const MariaServer& server = OdbcSandbox::instance().maria();
    // The kill has to come from a second session, so that db learns of the loss only on its own
    // next call.
    ZdbcPtr other = connected(MARIA_DSN, server.user.c_str(), server.password.c_str());
    ASSERT_TRUE(other);
    const std::string kill = "KILL CONNECTION " + std::to_string(id);
    ASSERT_EQ(other->run(kill.c_str(), (void*)nullptr), 1) << errorText(*other);
    // Whether prepare() or execute() meets the closed connection is left open. The && stops at the
    // first failure, so the error read below is that of the call that met it.
    const bool ran = db->prepare("SELECT 1") && db->execute();
    EXPECT_FALSE(ran);
    EXPECT_EQ(db->errorCode(), ZDBC_ERR_ODBC);
    const std::string said = errorText(*db);
    // The MariaDB client has two wordings for a lost connection, and either one counts.
    EXPECT_TRUE(said.find("Lost connection") != std::string::npos ||
                said.find("gone away") != std::string::npos)
        << said;
    const std::vector<std::pair<const char*, std::function<int()>>> calls = {
        {"prepare", [&] { return db->prepare("SELECT 1"); }},
        {"execute", [&] { return db->execute(); }},
        {"fetch", [&] { return db->fetch(); }},
        {"close", [&] { return db->close(); }},
        {"listTables", [&] { return db->listTables(); }},
        {"listColumns", [&] { return db->listColumns(nullptr); }},
        {"dbmsName", [&] {
             char name[32];
             return db->dbmsName(name, sizeof name);
         }}};
    for (const auto& [what, call] : calls) {
        EXPECT_EQ(call(), 0) << what;
        // A code that is neither ZDBC_OK nor ZDBC_ERR_ODBC shows that the refusal came from the
        // object itself and not from another trip to the ODBC driver.
        EXPECT_NE(db->errorCode(), ZDBC_OK) << what;
        EXPECT_NE(db->errorCode(), ZDBC_ERR_ODBC) << what << ": " << errorText(*db);
    }
    // Disconnecting succeeds even though the server has already ended the session, and the same
    // object can then connect again.
    EXPECT_EQ(db->disconnect(), 1);
    ASSERT_EQ(db->connect(MARIA_DSN, server.user.c_str(), server.password.c_str()), 1)
        << errorText(*db);
    std::int32_t one = 0;
    ASSERT_EQ(db->run("SELECT 1", &one, ZDBC_LONG, (void*)nullptr), 1) << errorText(*db);
    ASSERT_EQ(db->fetch(), 1);
    EXPECT_EQ(one, 1);
}

} // namespace
} // namespace zdm::test
