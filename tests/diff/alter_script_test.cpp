// The ALTER script: one golden script per server for the same edits, with and without the
// statements that may lose data, and the order of renames that take each other's names.
#include "diff_models.h"

#include "zdm/alter_script.h"

#include <gtest/gtest.h>

namespace zdm::test {
namespace {

// Compares and scripts in one step. With allow_drop false, a statement that drops something is
// still written, but behind "-- ", as the last test of this suite shows for DROP TABLE CUSTOMER.
std::string scriptOf(const ModelPair& models, bool allow_drop,
                     diff::MatchBy match = diff::MatchBy::Identifiers) {
    const auto comparison = diff::compareModels(models.old_model, models.new_model, {match, 0});
    diff::AlterOptions options;
    options.allow_drop = allow_drop;
    options.old_label = "shop.zer";
    options.new_label = "shop-2.zer";
    return diff::alterScript(comparison, options);
}

struct ServerCase {
    const char* name;
    std::int32_t server;
};
// GoogleTest finds this by the argument's type and prints the server's name for a failed row,
// where it would otherwise print raw bytes.
void PrintTo(const ServerCase& row, std::ostream* out) {
    *out << row.name;
}
class AlterScriptServer : public ::testing::TestWithParam<ServerCase> {};

TEST_P(AlterScriptServer, EveryKindOfChangeMatchesGoldenScript) {
    ModelPair models(GetParam().server, editEverything);
    // The row's name is part of the file name: "oracle" reads everything_oracle.sql here and
    // everything_oracle_allow_drop.sql below. Renaming a row means renaming both golden files.
    expectGolden(std::string("../diff/everything_") + GetParam().name + ".sql",
                 scriptOf(models, false));
}

TEST_P(AlterScriptServer, AllowedDropsMatchGoldenScript) {
    ModelPair models(GetParam().server, editEverything);
    expectGolden(std::string("../diff/everything_") + GetParam().name + "_allow_drop.sql",
                 scriptOf(models, true));
}

INSTANTIATE_TEST_SUITE_P(
    AllServers, AlterScriptServer,
    ::testing::Values(ServerCase{"sqlbase", DB_SQLBASE}, ServerCase{"mssql", DB_MSSQL},
                      ServerCase{"oracle", DB_ORACLE}, ServerCase{"sybase", DB_SYBASE},
                      ServerCase{"mysql", DB_MYSQL}, ServerCase{"postgresql", DB_POSTGRESQL},
                      ServerCase{"sqlite", DB_SQLITE}, ServerCase{"mariadb", DB_MARIADB},
                      ServerCase{"special", DB_SPECIAL}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AlterScript, NoChangesGiveAnEmptyScript) {
    // An empty edit leaves two equal models. Not even the header is written then.
    ModelPair models(DB_ORACLE, {});
    EXPECT_EQ(scriptOf(models, true), "");
}

TEST(AlterScript, TablesThatSwapNamesGoThroughATemporaryName) {
    ModelPair models(DB_ORACLE, [](Model& m) {
        // table() finds by the current name, so the edit needs a detour too: naming ORDERS
        // "CUSTOMER" first would leave two tables with that name.
        m.setPhysicalName(table(m, "CUSTOMER"), "X");
        m.setPhysicalName(table(m, "ORDERS"), "CUSTOMER");
        m.setPhysicalName(table(m, "X"), "ORDERS");
    });
    const std::string script = scriptOf(models, false);
    // A missing text is reported with the whole script, and the test goes on to its remaining
    // checks.
    const auto at = [&](const std::string& text) {
        const std::size_t found = script.find(text);
        EXPECT_NE(found, std::string::npos) << text << " missing in\n" << script;
        return found;
    };
    const std::size_t aside = at("ALTER TABLE CUSTOMER RENAME TO ZDM_RENAME_1;\r\n");
    const std::size_t second = at("ALTER TABLE ORDERS RENAME TO CUSTOMER;\r\n");
    const std::size_t back = at("ALTER TABLE ZDM_RENAME_1 RENAME TO ORDERS;\r\n");
    // Each name must be free before it is taken: CUSTOMER moves aside, ORDERS becomes CUSTOMER,
    // and then the table set aside becomes ORDERS.
    EXPECT_LT(aside, second);
    EXPECT_LT(second, back);
}

TEST(AlterScript, ALineBreakInANameCannotEndTheHeaderComment) {
    ModelPair models(
        DB_ORACLE, [](Model& m) { m.setPhysicalName(table(m, "CUSTOMER"), "A\r\nDROP TABLE B"); });
    const std::string script = scriptOf(models, false);
    // CR and LF are each replaced by one underscore, which gives "A__DROP". An unreplaced line
    // break would start a new line outside the comment, and the rest of the name would be run as a
    // statement.
    EXPECT_EQ(script.find("\r\nDROP TABLE B"), std::string::npos) << script;
    EXPECT_NE(script.find("--   Table CUSTOMER renamed to A__DROP TABLE B"), std::string::npos)
        << script;
}

TEST(AlterScript, NamesMatchingSaysSoInTheHeader) {
    ModelPair models(DB_ORACLE,
                     [](Model& m) { m.setPhysicalName(table(m, "CUSTOMER"), "CLIENT"); });
    const std::string script = scriptOf(models, false, diff::MatchBy::Names);
    EXPECT_NE(script.find("-- Tables and columns matched by names: a renamed table or column "
                          "shows as dropped and added.\r\n"),
              std::string::npos)
        << script;
    // Matching by names cannot see that CLIENT was CUSTOMER, so the old table shows up as a drop,
    // commented out because drops are not allowed here.
    EXPECT_NE(script.find("-- DROP TABLE CUSTOMER;\r\n"), std::string::npos) << script;
}

} // namespace
} // namespace zdm::test
