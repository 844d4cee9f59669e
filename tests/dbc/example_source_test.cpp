// The sample data source of examples/: its configuration reaches the committed SQLite
// database through the real driver, and the database holds every table of its script.
#include "odbc_sandbox.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

namespace zdm::test {
namespace {

const std::string EXAMPLES = std::string(ZDM_SOURCE_DIR) + "/examples";

// The example's own configuration, as its guide says, with the program started in examples/.
const bool configured = setenv("ODBCSYSINI", EXAMPLES.c_str(), 1) == 0 &&
                        setenv("ODBCINI", (EXAMPLES + "/odbc.ini").c_str(), 1) == 0 &&
                        chdir(EXAMPLES.c_str()) == 0;

std::vector<std::string> tablesOfScript() {
    std::ifstream in(EXAMPLES + "/shop-sqlite.sql");
    std::stringstream text;
    text << in.rdbuf();
    std::string script = text.str();
    std::regex create(R"(CREATE TABLE (\w+))");
    std::vector<std::string> names;
    for (std::sregex_iterator it(script.begin(), script.end(), create), end; it != end; ++it)
        names.push_back((*it)[1]);
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ExampleSource, ListsTheShopTablesWithTheirKeys) {
    ASSERT_TRUE(configured);
    ZdbcPtr db = newObject();
    ASSERT_TRUE(db);
    ASSERT_EQ(db->listDataSources(), 1);
    EXPECT_EQ(readList(*db, {ZDBC_META_DATA_SOURCE}), (Rows{{"ZorvuShop"}}));
    ASSERT_EQ(db->connect("ZorvuShop", "", ""), 1) << errorText(*db);
    ASSERT_EQ(db->listTables(), 1);
    std::vector<std::string> tables;
    for (const auto& row : readList(*db, {ZDBC_META_TABLE}))
        tables.push_back(row[0]);
    std::sort(tables.begin(), tables.end());
    std::vector<std::string> expected = tablesOfScript();
    ASSERT_EQ(expected.size(), 6u);
    EXPECT_EQ(tables, expected) << "shop.sqlite is older than shop-sqlite.sql: run "
                                   "examples/make-shop-sqlite";
    db->setFocus(ZDBC_FOCUS_TABLE, "order_item");
    ASSERT_EQ(db->listForeignKeys(), 1);
    Rows keys;
    while (db->fetch())
        keys.push_back({meta(*db, ZDBC_META_REFERENCED_TABLE),
                        std::to_string(metaShort(*db, ZDBC_META_DELETE_RULE))});
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (Rows{{"orders", "3"}, {"product", "1"}}));
}

} // namespace
} // namespace zdm::test
