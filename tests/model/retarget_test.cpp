// Moving a model to another server: the nearest type for every attribute the new server
// does not offer, the list of changes, and nothing lost or changed besides.
#include "zdm/retarget.h"

#include <gtest/gtest.h>

namespace zdm::test {
namespace {

// Runs a retarget in its two steps: planRetarget works out the changes for a target server and
// applyRetarget carries them out on the model. Each table row puts one attribute of a given type
// into a model of the source server, moves the model and compares the new type text, the catalogue
// entry and the printed change. Two further tests cover attributes that share a change and a
// target that is not a server. The stamp's db_server must be set before planning, as it says where
// the model comes from.
struct RetargetCase {
    const char* name;
    std::int32_t from_server;
    const char* type; // name and form of the catalogue
    // Chosen together with the name: in the rows below 0 goes with types without parameters, 1
    // with a length, and 2 with length and decimals.
    std::int16_t form;
    std::int16_t length, decimals;
    std::int32_t to_server;
    const char* expected; // the new type text; "" when the type stays
};
// GoogleTest finds this overload through the namespace of the type and prints the row's name.
// Without it a failure would show the raw bytes of the struct.
void PrintTo(const RetargetCase& row, std::ostream* out) {
    *out << row.name;
}

class Retarget : public ::testing::TestWithParam<RetargetCase> {};

TEST_P(Retarget, GivesTheNearestTypeOfTheServer) {
    const RetargetCase& c = GetParam();
    Model model;
    model.catalogue.buildDataTypeCatalogue();
    model.stamp.db_server = c.from_server;
    // The source server takes part in the look-up. A result of 0 means that the catalogue has no
    // such type, and the test stops there.
    const std::int16_t type = model.catalogue.findDataTypeId(c.type, c.form, c.from_server);
    ASSERT_NE(type, 0) << c.type;
    model.createAttribute({.id = 1,
                           .logical_name = "Attribute",
                           .physical_name = "ATTR",
                           .data_type_id = type,
                           .length = c.length,
                           .decimals = c.decimals});
    // Copied before the plan is applied, because applying it may rewrite the attribute's text and
    // the old one is needed for both comparisons below.
    const std::string before = model.findAttribute(1)->data_type_text;
    const RetargetPlan plan = planRetarget(model, c.to_server);
    applyRetarget(model, plan);
    // The server changes even when no attribute has to.
    EXPECT_EQ(model.stamp.db_server, c.to_server);
    const Attribute& attribute = *model.findAttribute(1);
    if (std::string(c.expected).empty()) {
        EXPECT_TRUE(plan.changes.empty());
        EXPECT_EQ(attribute.data_type_text, before);
        return;
    }
    EXPECT_EQ(attribute.data_type_text, c.expected);
    const DataType* now = model.catalogue.findDataType(attribute.data_type_id);
    ASSERT_NE(now, nullptr);
    // The mask holds one bit for each server that offers the type, so the target's bit must be
    // set.
    EXPECT_TRUE(now->server_mask & c.to_server) << now->display_name;
    ASSERT_EQ(plan.changes.size(), 1u);
    // The first row gives "NVARCHAR (40) -> VARCHAR (40): ATTR" and a line break. The list shows
    // the physical name, not the logical one.
    EXPECT_EQ(retargetText(plan), before + " -> " + c.expected + ": ATTR\n");
}

// The new type may need a length that the old one lacked: BIT has none, yet on MariaDB it becomes
// TINYINT (1). Row names serve as test names here, so they must be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    Cases, Retarget,
    ::testing::Values(
        RetargetCase{"NationalTextKeepsItsLength", DB_MSSQL, "NVARCHAR", 1, 40, 0, DB_POSTGRESQL,
                     "VARCHAR (40)"},
        RetargetCase{"NationalCharacters", DB_MSSQL, "NCHAR", 1, 5, 0, DB_SQLITE, "CHAR (5)"},
        RetargetCase{"BitIsBoolean", DB_MSSQL, "BIT", 0, 0, 0, DB_POSTGRESQL, "BOOLEAN"},
        RetargetCase{"BitOnMariaDb", DB_MSSQL, "BIT", 0, 0, 0, DB_MARIADB, "TINYINT (1)"},
        RetargetCase{"DecimalIsNumericOnPostgreSql", DB_ORACLE, "DECIMAL", 2, 10, 2, DB_POSTGRESQL,
                     "NUMERIC (10,2)"},
        RetargetCase{"OracleNumber", DB_ORACLE, "NUMBER", 2, 12, 4, DB_MARIADB, "DECIMAL (12,4)"},
        RetargetCase{"ImageIsBinary", DB_MSSQL, "IMAGE", 0, 0, 0, DB_SQLITE, "BLOB"},
        RetargetCase{"TodaysTypeToSpecial", DB_POSTGRESQL, "BOOLEAN", 0, 0, 0, DB_SPECIAL, "BIT"},
        RetargetCase{"UuidToSqlServer", DB_POSTGRESQL, "UUID", 0, 0, 0, DB_MSSQL,
                     "UNIQUEIDENTIFIER"},
        RetargetCase{"OfferedTypeStays", DB_MSSQL, "VARCHAR", 1, 30, 0, DB_POSTGRESQL, ""},
        RetargetCase{"SharedTypeStays", DB_POSTGRESQL, "INTEGER", 0, 0, 0, DB_SQLITE, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RetargetPlan, GroupsTheAttributesOfOneChange) {
    Model model;
    model.catalogue.buildDataTypeCatalogue();
    model.stamp.db_server = DB_MSSQL;
    const std::int16_t nvarchar = model.catalogue.findDataTypeId("NVARCHAR", 1);
    const std::int16_t bit = model.catalogue.findDataTypeId("BIT", 0);
    model.createAttribute({.id = 1,
                           .logical_name = "A",
                           .physical_name = "A",
                           .data_type_id = nvarchar,
                           .length = 20});
    model.createAttribute(
        {.id = 2, .logical_name = "B", .physical_name = "B", .data_type_id = bit});
    // Same type and length as A, so it joins A's line although B was created between them.
    model.createAttribute({.id = 3,
                           .logical_name = "C",
                           .physical_name = "C",
                           .data_type_id = nvarchar,
                           .length = 20});
    const RetargetPlan plan = planRetarget(model, DB_POSTGRESQL);
    EXPECT_EQ(retargetText(plan), "NVARCHAR (20) -> VARCHAR (20): A, C\nBIT -> BOOLEAN: B\n");
    // Grouping affects only the changes. The plan still holds an entry for each of the three
    // attributes.
    EXPECT_EQ(plan.attributes.size(), 3u);
}

TEST(RetargetPlan, UnknownServerChangesNothing) {
    Model model;
    model.catalogue.buildDataTypeCatalogue();
    model.stamp.db_server = DB_MSSQL;
    model.createAttribute({.id = 1,
                           .logical_name = "A",
                           .physical_name = "A",
                           .data_type_id = model.catalogue.findDataTypeId("BIT", 0)});
    // 16 is no server code. The plan comes out empty, and applying it must leave the stamp's
    // server alone too.
    const RetargetPlan plan = planRetarget(model, 16);
    applyRetarget(model, plan);
    EXPECT_TRUE(plan.changes.empty());
    EXPECT_EQ(model.stamp.db_server, DB_MSSQL);
    EXPECT_EQ(model.findAttribute(1)->data_type_text, "BIT");
}

} // namespace
} // namespace zdm::test
