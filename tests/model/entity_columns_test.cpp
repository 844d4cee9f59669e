// Columns of an entity: the key block in front, flags, removal and the key index.
#include "model_fixture.h"

namespace zdm::test {
namespace {

class EntityColumnsTest : public ModelTest {};

TEST_F(EntityColumnsTest, NewKeyColumnJoinsTheEndOfTheKeyBlock) {
    Attribute* k1 = attribute("K1");
    Attribute* k2 = attribute("K2");
    Entity* e = entityWithKey("E", {k1});
    addColumn(e, attribute("A"));
    addColumn(e, attribute("B"));
    // K2 is added last but is a key column, so it goes in at position 1, behind K1 and before A,
    // and the key index is brought up to date in the same call.
    addColumn(e, k2, PK);
    EXPECT_EQ(columns(e), names({"K1", "K2", "A", "B"}));
    EXPECT_EQ(e->key_count, 2);
    EXPECT_EQ(Model::keyCount(e), 2);
    EXPECT_EQ(indexColumns(e->primary_key), names({"K1", "K2"}));
}

// The position is the one before the call; the expected result is the one after it, or -1 for a
// position outside the entity. A caller must go on with the result, because the column may have
// moved.
struct FlagCase {
    const char* name;
    int position;
    std::uint16_t flags;
    int expected_result;
    std::vector<std::string> expected_order;
    int expected_keys;
};

// ModelTest is already a test class, so only the parameter interface is added to it.
class SetFlags : public ModelTest, public ::testing::WithParamInterface<FlagCase> {};

// Every case starts from K1, K2 (key), A, B.
TEST_P(SetFlags, KeyBlockStaysInFront) {
    Entity* e = entityWithKey("E", {attribute("K1"), attribute("K2")});
    addColumn(e, attribute("A"));
    addColumn(e, attribute("B"));
    const FlagCase& c = GetParam();
    EXPECT_EQ(model.setEntityAttributeFlagsAt(e, c.position, c.flags), c.expected_result) << c.name;
    EXPECT_EQ(columns(e), c.expected_order) << c.name;
    EXPECT_EQ(e->key_count, c.expected_keys) << c.name;
    // The key columns are the first key_count columns, so the expected key index can be cut from
    // the front of the expected order. A case with wrong numbers in either field fails here.
    std::vector<std::string> key(c.expected_order.begin(),
                                 c.expected_order.begin() + c.expected_keys);
    EXPECT_EQ(indexColumns(e->primary_key), key) << c.name;
}

// A column that leaves the key goes right behind the remaining key columns: K1 moves from 0 to 1
// and K2 to 0. One that joins goes to the end of the key block: B moves from 3 to 2, before A, and
// the block grows to 3. Without a change of PK the column stays where it is, and an outside
// position changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetFlags,
    ::testing::Values(
        FlagCase{"first key column leaves the key", 0, NN, 1, {"K2", "K1", "A", "B"}, 1},
        FlagCase{"last key column leaves the key", 1, 0, 1, {"K1", "K2", "A", "B"}, 1},
        FlagCase{"last column joins the key", 3, PK, 2, {"K1", "K2", "B", "A"}, 3},
        FlagCase{"first non-key column joins the key", 2, PK | NN, 2, {"K1", "K2", "A", "B"}, 3},
        FlagCase{
            "flags without key change keep the place", 3, NN | WD, 3, {"K1", "K2", "A", "B"}, 2},
        FlagCase{"key column keeps the key", 0, PK | FK, 0, {"K1", "K2", "A", "B"}, 2},
        FlagCase{"position past the end", 4, PK, -1, {"K1", "K2", "A", "B"}, 2},
        FlagCase{"negative position", -1, PK, -1, {"K1", "K2", "A", "B"}, 2}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(EntityColumnsTest, ClearingTheFirstKeyOfThreeColumns) {
    Entity* e = entityWithKey("E", {attribute("K1"), attribute("K2")});
    addColumn(e, attribute("A"));
    EXPECT_EQ(model.setEntityAttributeFlagsAt(e, 0, 0), 1);
    EXPECT_EQ(columns(e), names({"K2", "K1", "A"}));
    // The cleared flags must travel with K1 to position 1; K2, now at 0, is still the key.
    EXPECT_EQ(e->attributeAt(1)->flags, 0);
}

TEST_F(EntityColumnsTest, TheTwoHundredFirstColumnIsRefused) {
    Entity* e = entity("E");
    Attribute* a = attribute("A");
    // The same attribute may be added repeatedly, so one attribute is enough to fill the entity.
    for (int i = 0; i < MAX_ENTITY_ATTRIBUTES; ++i)
        ASSERT_EQ(model.addEntityAttribute(e, a->id, 0, 0, 0), 1);
    // The refused column carries PK, so key_count staying at 0 shows that the key block is not
    // touched before the limit is checked.
    EXPECT_EQ(model.addEntityAttribute(e, a->id, PK, 0, 0), 0);
    EXPECT_EQ(e->attribute_count(), MAX_ENTITY_ATTRIBUTES);
    EXPECT_EQ(e->key_count, 0);
}

TEST_F(EntityColumnsTest, ColumnOfAMissingAttributeIsRefused) {
    Entity* e = entity("E");
    // No attribute has the identifier 999. The call must fail before it changes the entity, or a
    // column without an attribute would remain.
    EXPECT_EQ(model.addEntityAttribute(e, 999, PK, 0, 0), 0);
    EXPECT_EQ(e->attribute_count(), 0);
    EXPECT_EQ(e->key_count, 0);
}

TEST_F(EntityColumnsTest, ColumnWithReferenceKeepsIt) {
    Entity* e = entity("E");
    Attribute* a = attribute("A");
    // The last two arguments become the column's first reference: the relationship 7 and the
    // parent's attribute 3. The test creates neither, so the numbers are stored as given, without
    // a look-up.
    ASSERT_EQ(model.addEntityAttribute(e, a->id, FK | NN, 7, 3), 1);
    const EntityAttribute* column = e->attributeAt(0);
    EXPECT_EQ(column->attribute, a);
    EXPECT_EQ(column->reference_count, 1);
    EXPECT_EQ(column->reference_relationship[0], 7);
    EXPECT_EQ(column->reference_parent_attribute[0], 3);
    EXPECT_EQ(model.findEntityAttribute(e, a->id), column);
    EXPECT_EQ(model.findEntityAttribute(e, 999), nullptr);
}

TEST_F(EntityColumnsTest, SixthReferenceIsRefused) {
    Entity* e = entity("E");
    addColumn(e, attribute("A"));
    EntityAttribute* column = e->attributeAt(0);
    for (int i = 1; i <= MAX_REFERENCES; ++i)
        EXPECT_EQ(Model::addReference(column, i, 1), 1);
    EXPECT_EQ(Model::addReference(column, 6, 1), 0);
    EXPECT_EQ(column->reference_count, MAX_REFERENCES);
    // The last place still holds 5, so the refused sixth reference has not overwritten it.
    EXPECT_EQ(column->reference_relationship[4], 5);
}

TEST_F(EntityColumnsTest, RemovalClosesTheGapInOrder) {
    Entity* e = entityWithKey("E", {attribute("K1"), attribute("K2")});
    addColumn(e, attribute("A"));
    addColumn(e, attribute("B"));
    // Unlike the removal of an entity from the store, this one keeps the order of the rest.
    // Removing K1 also shrinks the key block to 1 and takes K1 out of the key index.
    EXPECT_EQ(model.removeEntityAttributeAt(e, 0), 1);
    EXPECT_EQ(columns(e), names({"K2", "A", "B"}));
    EXPECT_EQ(e->key_count, 1);
    EXPECT_EQ(indexColumns(e->primary_key), names({"K2"}));
    // Position 1 is A by now, since the first removal moved the later columns down by one.
    EXPECT_EQ(model.removeEntityAttributeAt(e, 1), 1);
    EXPECT_EQ(columns(e), names({"K2", "B"}));
    // Two columns are left, so 2 is the first position past the end; it is refused with 0, as is
    // -1, and the columns stay as they are.
    EXPECT_EQ(model.removeEntityAttributeAt(e, 2), 0);
    EXPECT_EQ(model.removeEntityAttributeAt(e, -1), 0);
    EXPECT_EQ(columns(e), names({"K2", "B"}));
}

TEST_F(EntityColumnsTest, RemovingAColumnDestroysTheSecondaryIndexesWithIt) {
    Attribute* a = attribute("A");
    Attribute* b = attribute("B");
    Entity* e = entity("E");
    Entity* other = entity("OTHER");
    addColumn(e, a);
    addColumn(e, b);
    addColumn(other, a);
    Index* first = model.createIndex(model.next_index_id, "IX_1", e->id, 0);
    Model::addIndexColumn(first, a->id, 0);
    // IX_2 also contains B, which stays in the entity. The index must go all the same: an index
    // that uses the removed column is destroyed whole and not shortened.
    Index* second = model.createIndex(model.next_index_id, "IX_2", e->id, INDEX_UNIQUE);
    Model::addIndexColumn(second, b->id, 0);
    Model::addIndexColumn(second, a->id, 1);
    Index* unrelated = model.createIndex(model.next_index_id, "IX_3", e->id, 0);
    Model::addIndexColumn(unrelated, b->id, 0);
    // This index uses the same attribute, but in another entity, so it must survive; the match has
    // to include the entity and not just the attribute.
    Index* elsewhere = model.createIndex(model.next_index_id, "IX_OTHER", other->id, 0);
    Model::addIndexColumn(elsewhere, a->id, 0);
    // The identifiers are copied first because the removal destroys both indexes, and reading them
    // through the old pointers afterwards would be invalid.
    const std::int16_t first_id = first->id, second_id = second->id;

    ASSERT_EQ(model.removeEntityAttributeAt(e, 0), 1);
    EXPECT_EQ(model.findIndex(first_id), nullptr);
    EXPECT_EQ(model.findIndex(second_id), nullptr);
    EXPECT_EQ(model.indexPosition(unrelated) >= 0, true);
    EXPECT_EQ(model.indexPosition(elsewhere) >= 0, true);
    // The key index is exempt and stays with the entity, even when it has no columns.
    EXPECT_NE(e->primary_key, nullptr);
}

// The limit of ten applies to the index and not to the key: the entity counts twelve key columns,
// and K10 and K11 are missing from the index alone.
TEST_F(EntityColumnsTest, KeyIndexTakesTheFirstTenOfTwelveKeyColumns) {
    Entity* e = entity("E");
    std::vector<std::string> expected;
    for (int i = 0; i < 12; ++i) {
        addColumn(e, attribute("K" + std::to_string(i)), PK);
        if (i < 10) expected.push_back("K" + std::to_string(i));
    }
    EXPECT_EQ(e->key_count, 12);
    EXPECT_EQ(e->primary_key->column_count, 10);
    EXPECT_EQ(indexColumns(e->primary_key), expected);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(e->primary_key->column_descending[i], 0);
}

TEST_F(EntityColumnsTest, SetAttributeIdLooksUpTheNewAttribute) {
    Entity* e = entity("E");
    Attribute* a = attribute("A");
    Attribute* b = attribute("B");
    addColumn(e, a);
    // A column holds both an identifier and a pointer to its attribute. They have to change
    // together, so the identifier must be set through the model, which can look up the pointer.
    model.setAttributeId(e->attributeAt(0), b->id);
    EXPECT_EQ(e->attributeAt(0)->attribute, b);
    EXPECT_EQ(e->attributeAt(0)->attribute_id, b->id);
    // With null and 0 there is no list to fill; the call still returns the number of tables, 1 for
    // B.
    EXPECT_EQ(model.tablesUsing(a, nullptr, 0), 0);
    EXPECT_EQ(model.tablesUsing(b, nullptr, 0), 1);
}

TEST_F(EntityColumnsTest, AccessorsGoThroughTheRepositoryAttribute) {
    Entity* e = entity("E");
    // The column has no texts or lengths of its own and reads them from this attribute, so a
    // change to the attribute shows in the entities that use it.
    Attribute* a = model.createAttribute({.id = model.next_attribute_id,
                                          .logical_name = "Price",
                                          .physical_name = "PRICE",
                                          .data_type_id = DECIMAL_N_P_TYPE,
                                          .length = 8,
                                          .decimals = 2,
                                          .description = "unit price"});
    addColumn(e, a);
    const EntityAttribute* column = e->attributeAt(0);
    EXPECT_STREQ(column->physicalName(), "PRICE");
    EXPECT_STREQ(column->logicalName(), "Price");
    // The text is put together from the type name, the length 8 and the decimals 2.
    EXPECT_STREQ(column->dataTypeText(), "DECIMAL (8,2)");
    EXPECT_STREQ(column->description(), "unit price");
    EXPECT_EQ(column->length(), 8);
    EXPECT_EQ(column->decimals(), 2);
    // This attribute was made without naming another one as its origin, so it is the root of its
    // own family.
    EXPECT_EQ(Model::familyRootOfColumn(column), a->id);
}

} // namespace
} // namespace zdm::test
