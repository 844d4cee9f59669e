// The star-schema generator and the table name check of its dialog.
#include "zdm/multidim.h"

#include <gtest/gtest.h>

namespace zdm::test {
namespace {

// The checks return these texts whole, line breaks included, so the tests compare them exactly. An
// empty string is the answer for an accepted name.
const std::string INCORRECT =
    "Incorrect physical name of table\n\n- name can contain only characters A-Z, 0-9 and _";
const std::string DUPLICATE =
    "Duplicate physical name of table\n\n- table with the same name exists.";

// Each test gets a model of its own, so the counters start afresh and ids such as 10001 for the
// first entity can be written out as expected values. The catalogue is built first so that the
// generated columns find their data types.
class Multidim : public ::testing::Test {
protected:
    void SetUp() override { model.catalogue.buildDataTypeCatalogue(); }
    Entity* entity(const char* name) {
        for (int e = 0; e < model.entityCount(); ++e)
            if (model.entityAt(e)->physical_name == name) return model.entityAt(e);
        return nullptr;
    }
    // Lists the physical names in column order, migrated key columns among them. The table must
    // exist, since the result of entity() is used directly.
    std::vector<std::string> columns(const char* table) {
        std::vector<std::string> names;
        for (const auto& column : entity(table)->attributes)
            names.push_back(column->physicalName());
        return names;
    }
    Model model;
};

TEST_F(Multidim, TimeAndShopExample) {
    generateMultidimModel(model, {{"Time", {"DAY", "MONTH"}}, {"Shop", {"SHOP"}}});
    ASSERT_EQ(model.entityCount(), 4);
    struct Box {
        const char* name;
        std::int16_t id, x, y;
    };
    // Ids follow creation: the fact table, then dimension by dimension. The next dimension stands
    // 200 to the right, so SHOP has 10 + 200 = 210, and the next level 120 down, so MONTH has 200
    // + 120 = 320.
    for (const Box& box : {Box{"FACT", 10001, 300, 20}, Box{"DAY", 10002, 10, 200},
                           Box{"MONTH", 10003, 10, 320}, Box{"SHOP", 10004, 210, 200}}) {
        const Entity* e = entity(box.name);
        ASSERT_NE(e, nullptr) << box.name;
        EXPECT_EQ(e->id, box.id) << box.name;
        EXPECT_EQ(e->x, box.x) << box.name;
        EXPECT_EQ(e->y, box.y) << box.name;
    }
    EXPECT_EQ(entity("FACT")->logical_name, "Fact table");
    EXPECT_EQ(entity("DAY")->logical_name, "DAY");

    // Relationship names hold the dimension's and the level's index, counted from 0. Level 0 is an
    // identifying parent of the fact table; the next level is a non-identifying parent of the
    // level before it, so R_0_1 joins MONTH (10003) to DAY (10002).
    struct Link {
        const char* name;
        std::int16_t parent, child;
        std::int32_t identifying;
    };
    ASSERT_EQ(model.relationshipCount(), 3);
    int r = 0;
    for (const Link& link : {Link{"R_0_0", 10002, 10001, 1}, Link{"R_0_1", 10003, 10002, 0},
                             Link{"R_1_0", 10004, 10001, 1}}) {
        const Relationship* rel = model.relationshipAt(r++);
        EXPECT_EQ(rel->name, link.name);
        EXPECT_EQ(rel->parent_id, link.parent) << link.name;
        EXPECT_EQ(rel->child_id, link.child) << link.name;
        EXPECT_EQ(rel->identifying, link.identifying) << link.name;
        EXPECT_EQ(rel->nulls_allowed, 0) << link.name;
        EXPECT_EQ(rel->on_delete, Cascade) << link.name;
        EXPECT_EQ(rel->x, -1);
        EXPECT_EQ(rel->y, -1);
    }

    // The identifying relationships bring DAY_ID and SHOP_ID into the fact table's key, ahead of
    // its own VALUE, so key_count is 2 of 3 columns.
    EXPECT_EQ(columns("FACT"), (std::vector<std::string>{"DAY_ID", "SHOP_ID", "VALUE"}));
    EXPECT_EQ(entity("FACT")->key_count, 2);
    // MONTH's key became a non-key NOT NULL column of DAY.
    EXPECT_EQ(columns("DAY"), (std::vector<std::string>{"DAY_ID", "DAY_NAME", "MONTH_ID"}));
    EXPECT_EQ(entity("DAY")->key_count, 1);
    EXPECT_EQ(entity("DAY")->attributes[2]->flags, FK | NN);
    EXPECT_EQ(entity("MONTH")->attributes[0]->flags, PK | NN);
    EXPECT_EQ(entity("MONTH")->attributes[1]->flags, 0);

    // Attribute ids run on table by table, an identifier and a name for each: DAY takes 1 and 2,
    // MONTH and SHOP share 3 to 6, and VALUE comes last with 7.
    const Attribute* id = model.findAttribute(1);
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(id->physical_name, "DAY_ID");
    EXPECT_EQ(id->logical_name, "DAY identifier");
    EXPECT_EQ(id->data_type_text, "INTEGER");
    const Attribute* name = model.findAttribute(2);
    EXPECT_EQ(name->logical_name, "DAY name");
    EXPECT_EQ(name->data_type_text, "CHAR (30)");
    const Attribute* value = model.findAttribute(7);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->physical_name, "VALUE");
    EXPECT_EQ(value->logical_name, "Value");
    EXPECT_EQ(value->description, "Value of the fact");
    // 3 x 2 + VALUE: the migrated DAY_ID, MONTH_ID and SHOP_ID reuse their parents' attributes and
    // add none to the store.
    EXPECT_EQ(model.attributeCount(), 7);
}

TEST_F(Multidim, NoDimensionsGivesOnlyTheFactTable) {
    generateMultidimModel(model, {});
    ASSERT_EQ(model.entityCount(), 1);
    EXPECT_EQ(columns("FACT"), (std::vector<std::string>{"VALUE"}));
    EXPECT_EQ(model.relationshipCount(), 0);
}

TEST_F(Multidim, DimensionWithoutTablesKeepsTheNextDimensionsPlace) {
    // The empty dimension takes no place on the diagram, so SHOP stands at the first x of 10, yet
    // it still counts in the relationship's name, which therefore starts with R_1.
    generateMultidimModel(model, {{"Empty", {}}, {"Shop", {"SHOP"}}});
    EXPECT_EQ(entity("SHOP")->x, 10);
    EXPECT_EQ(model.relationshipAt(0)->name, "R_1_0");
}

TEST_F(Multidim, GeneratedIdentifiersContinueTheModelsCounters) {
    // Counting from 40, SHOP_ID takes 40, the name column 41 and VALUE 42; the first relationship
    // takes 7.
    model.next_attribute_id = 40;
    model.next_relationship_id = 7;
    generateMultidimModel(model, {{"Shop", {"SHOP"}}});
    EXPECT_NE(model.findAttribute(40), nullptr);
    EXPECT_EQ(model.findAttribute(42)->physical_name, "VALUE");
    EXPECT_NE(model.findRelationship(7), nullptr);
}

// The name becomes part of the test's name, so GoogleTest needs it to be unique and free of blanks
// and punctuation.
struct NameCase {
    const char* name;
    const char* table;
    const std::string* message; // null: accepted
};
// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of the
// bytes of the struct.
void PrintTo(const NameCase& row, std::ostream* out) {
    *out << row.name;
}
class MultidimTableName : public ::testing::TestWithParam<NameCase> {};

TEST_P(MultidimTableName, GivesTheDialogsMessage) {
    const std::vector<MultidimDimension> dimensions = {{"Time", {"DAY", "MONTH"}},
                                                       {"Shop", {"SHOP"}}};
    const std::string message = checkMultidimTableName(dimensions, GetParam().table);
    EXPECT_EQ(message, GetParam().message ? *GetParam().message : std::string());
}

// Names are compared whole and in any letter case: month meets MONTH, while FACTS passes beside
// FACT. The fact table's name is taken although no dimension lists it, and an empty name counts as
// incorrect.
INSTANTIATE_TEST_SUITE_P(Names, MultidimTableName,
                         ::testing::Values(NameCase{"NewName", "YEAR", nullptr},
                                           NameCase{"UnderscoreFirst", "_WEEK_2", nullptr},
                                           NameCase{"DigitFirst", "1DAY", &INCORRECT},
                                           NameCase{"Empty", "", &INCORRECT},
                                           NameCase{"Blank", "MY DAY", &INCORRECT},
                                           NameCase{"SameNameOtherCase", "month", &DUPLICATE},
                                           NameCase{"OtherDimension", "Shop", &DUPLICATE},
                                           NameCase{"FactTablesName", "fact", &DUPLICATE},
                                           NameCase{"LongerThanFact", "FACTS", nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MultidimDimensions, WholeListIsCheckedInOrder) {
    EXPECT_EQ(checkMultidimDimensions({{"Time", {"DAY", "MONTH"}}, {"Shop", {"SHOP"}}}), "");
    EXPECT_EQ(checkMultidimDimensions({{"Time", {"DAY"}}, {"Other", {"Day"}}}), DUPLICATE);
    EXPECT_EQ(checkMultidimDimensions({{"Time", {"DAY", "DAY"}}}), DUPLICATE);
    EXPECT_EQ(checkMultidimDimensions({{"Time", {"DAY", "9X"}}}), INCORRECT);
    // The second argument receives the offending name as it was given, here Fact and not the FACT
    // it collides with.
    std::string refused;
    EXPECT_EQ(checkMultidimDimensions({{"Time", {"DAY"}}, {"Shop", {"SHOP", "Fact"}}}, &refused),
              DUPLICATE);
    EXPECT_EQ(refused, "Fact");
}

TEST(MultidimDimensions, ADimensionNameIsRefusedOnlyWhenListedInAnyLetterCase) {
    const std::vector<MultidimDimension> dimensions = {{"Time", {"DAY"}}, {"Shop", {}}};
    const std::string duplicate =
        "Duplicate name of dimension\n\n- dimension with the same name exists.";
    EXPECT_EQ(checkMultidimDimensionName(dimensions, "TIME"), duplicate);
    EXPECT_EQ(checkMultidimDimensionName(dimensions, "shop"), duplicate);
    EXPECT_EQ(checkMultidimDimensionName(dimensions, "Times"), "");
    // Dimension names never reach the model: any characters may stand in them.
    EXPECT_EQ(checkMultidimDimensionName(dimensions, "Day of week"), "");
}

TEST_F(Multidim, FitsOnlyWhileEveryStoreHasRoomForTheWholeStar) {
    const std::vector<MultidimDimension> star = {{"Time", {"DAY", "MONTH"}}}; // 3 entities
    EXPECT_TRUE(multidimModelFits(model, star));
    // The loop stops with three places left, just enough for the star's three entities. One more
    // entity leaves two, which still hold a fact table with one level.
    while (model.entityCount() < MAX_ENTITIES - 3)
        model.createEntity(model.next_entity_id, "E", "E", 0, 0, "");
    EXPECT_TRUE(multidimModelFits(model, star));
    model.createEntity(model.next_entity_id, "E", "E", 0, 0, "");
    EXPECT_FALSE(multidimModelFits(model, star));
    EXPECT_TRUE(multidimModelFits(model, {{"Time", {"DAY"}}}));

    Model attributes;
    // Four places are left: the star needs five attributes, while a single level with its fact
    // table needs 2 + 1 = 3.
    while (attributes.attributeCount() < MAX_ATTRIBUTES - 4)
        attributes.createAttribute({.id = attributes.next_attribute_id,
                                    .logical_name = "A",
                                    .physical_name = "A",
                                    .data_type_id = 1});
    EXPECT_FALSE(multidimModelFits(attributes, star)); // 2 x 2 + VALUE
    EXPECT_TRUE(multidimModelFits(attributes, {{"Time", {"DAY"}}}));
}

} // namespace
} // namespace zdm::test
