// The entity store: identifiers, store order, the primary-key index, names, clearing.
#include "model_fixture.h"

namespace zdm::test {
namespace {

class EntityStoreTest : public ModelTest {};

TEST_F(EntityStoreTest, RemovingTheOnlyEntityResetsTheIdentifier) {
    Entity* first = entity("A");
    EXPECT_EQ(first->id, 10001);
    EXPECT_EQ(model.next_entity_id, 10002);
    model.destroyEntity(first);
    // An empty store starts numbering from 10001 again, so an identifier kept from before may
    // later belong to a different entity.
    EXPECT_EQ(model.next_entity_id, 10001);
    EXPECT_EQ(entity("B")->id, 10001);
}

TEST_F(EntityStoreTest, RemovingAnotherEntityKeepsTheIdentifier) {
    entity("A");
    Entity* b = entity("B");
    model.destroyEntity(b);
    // A is still there, so the counter does not go back, and B's identifier 10002 is left unused.
    EXPECT_EQ(model.next_entity_id, 10003);
}

TEST_F(EntityStoreTest, RemovalMovesTheLastEntityIntoTheGap) {
    Entity* a = entity("A");
    entity("B");
    entity("C");
    model.destroyEntity(a);
    // C, the last entity, takes position 0 and B stays at 1. Look-ups by identifier must follow
    // the move: 10003 is now found at 0, and 10001 no longer at all.
    EXPECT_EQ(entityOrder(), names({"C", "B"}));
    EXPECT_EQ(model.entityPositionById(10003), 0);
    EXPECT_EQ(model.entityPositionById(10002), 1);
    EXPECT_EQ(model.findEntity(10001), nullptr);
}

TEST_F(EntityStoreTest, IdentifierCounterTakesTheLargest) {
    model.createEntity(10005, "E5", "E5", 0, 0, "");
    EXPECT_EQ(model.next_entity_id, 10006);
    // A smaller identifier is accepted but must not lower the counter; otherwise 10005 would in
    // time be given out a second time.
    model.createEntity(10002, "E2", "E2", 0, 0, "");
    EXPECT_EQ(model.next_entity_id, 10006);
}

TEST_F(EntityStoreTest, PrimaryKeyIndexIsMadeWithTheEntity) {
    // The counter is read beforehand because creating the entity uses it up for the key index,
    // which exists from the start, still without columns.
    const std::int16_t index_id = model.next_index_id;
    Entity* e = model.createEntity(model.next_entity_id, "Orders", "ORDERS", 5, 6, "All orders");
    ASSERT_NE(e->primary_key, nullptr);
    EXPECT_EQ(e->primary_key->id, index_id);
    EXPECT_EQ(e->primary_key->name, "IPK_ORDERS");
    EXPECT_EQ(e->primary_key->flags, 0x11);
    EXPECT_EQ(e->primary_key->entity_id, e->id);
    EXPECT_EQ(e->primary_key->column_count, 0);
    EXPECT_EQ(model.next_index_id, index_id + 1);
    EXPECT_EQ(e->description, "All orders");
    EXPECT_EQ(e->x, 5);
    EXPECT_EQ(e->y, 6);
}

TEST_F(EntityStoreTest, PrimaryKeyNameIsCutToThirtyCharacters) {
    const std::string name(30, 'N');
    Entity* e = entity(name);
    // The prefix takes four of the thirty characters, so 26 of the 30 letters remain. Two long
    // names that differ only in their last four letters thus get the same index name.
    EXPECT_EQ(e->primary_key->name, "IPK_" + std::string(26, 'N'));
}

TEST_F(EntityStoreTest, RenamingThePhysicalNameRenamesTheKeyIndex) {
    Entity* e = entity("ORDERS");
    Index* secondary = model.createIndex(model.next_index_id, "IX_ORDERS", e->id, 0);
    // The name of the key index is derived from the physical name, so the rename must go through
    // the model; assigning the field directly would leave the old index name behind. Other indexes
    // keep their names.
    model.setPhysicalName(e, "PURCHASE_ORDERS");
    EXPECT_EQ(e->physical_name, "PURCHASE_ORDERS");
    EXPECT_EQ(e->primary_key->name, "IPK_PURCHASE_ORDERS");
    EXPECT_EQ(secondary->name, "IX_ORDERS");
}

TEST_F(EntityStoreTest, DestroyingAnEntityDestroysItsIndexesOnly) {
    Entity* a = entity("A");
    Entity* b = entity("B");
    model.createIndex(model.next_index_id, "IX_A", a->id, 0);
    model.createIndex(model.next_index_id, "IX_B", b->id, 0);
    // Two were created here and two came with the entities as their key indexes. Destroying A
    // takes its key index and IX_A along, which leaves two.
    EXPECT_EQ(model.indexCount(), 4);
    model.destroyEntity(a);
    ASSERT_EQ(model.indexCount(), 2);
    for (Index* index : model.indexesOf(b))
        EXPECT_EQ(index->entity_id, b->id);
    EXPECT_EQ(model.indexesOf(b).size(), 2u);
}

// The expected result says which name clashes: 0 for none, 1 for the logical name and 2 for the
// physical one.
struct DuplicateNameCase {
    const char* name;
    const char* logical;
    const char* physical;
    int except; // position of the entity excepted, -1 for none
    int expected;
};

class DuplicateEntityName : public ModelTest,
                            public ::testing::WithParamInterface<DuplicateNameCase> {};

TEST_P(DuplicateEntityName, FirstMatchingEntityDecides) {
    model.createEntity(model.next_entity_id, "Customer", "CUSTOMER", 0, 0, "");
    model.createEntity(model.next_entity_id, "Order", "ORDERS", 0, 0, "");
    const DuplicateNameCase& c = GetParam();
    const Entity* except = c.except >= 0 ? model.entityAt(c.except) : nullptr;
    EXPECT_EQ(model.duplicateEntityName(c.logical, c.physical, except), c.expected) << c.name;
}

// Entities are checked one after the other, and the first with a match decides. "ORDER" equals the
// second entity's logical name, but "customer" already matches the first one's physical name, so
// the answer is 2 and not 1. With Order excepted in the last case, Customer still matches by its
// physical name.
INSTANTIATE_TEST_SUITE_P(
    Cases, DuplicateEntityName,
    ::testing::Values(
        DuplicateNameCase{"no match", "Invoice", "INVOICE", -1, 0},
        DuplicateNameCase{"logical name in other case", "customer", "X", -1, 1},
        DuplicateNameCase{"physical name in other case", "X", "orders", -1, 2},
        DuplicateNameCase{"later logical, earlier physical", "ORDER", "customer", -1, 2},
        DuplicateNameCase{"the excepted entity is skipped", "Customer", "CUSTOMER", 0, 0},
        DuplicateNameCase{"another entity still matches", "Order", "CUSTOMER", 1, 2}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(EntityStoreTest, SortingByPhysicalNameIgnoresCaseAndKeepsLookUps) {
    Entity* c = entity("charlie");
    Entity* a = entity("ALPHA");
    Entity* b = entity("Bravo");
    // Sorting changes positions but leaves the entities where they are in memory, so the pointers
    // taken above stay valid, while positions have to be looked up again.
    model.sortEntitiesByPhysicalName();
    EXPECT_EQ(entityOrder(), names({"ALPHA", "Bravo", "charlie"}));
    EXPECT_EQ(model.findEntity(c->id), c);
    EXPECT_EQ(model.entityPosition(a), 0);
    EXPECT_EQ(model.entityPositionById(b->id), 1);
    model.destroyEntity(a);
    // The store's removal rule also applies after sorting: charlie, the last one, fills the gap at
    // 0, so the list is no longer in order by name.
    EXPECT_EQ(entityOrder(), names({"charlie", "Bravo"}));
    EXPECT_EQ(model.entityPosition(c), 0);
}

TEST_F(EntityStoreTest, FullStoreLeavesTheEntityOutside) {
    for (int i = 0; i < MAX_ENTITIES; ++i)
        ASSERT_NE(entity("E" + std::to_string(i)), nullptr);
    EXPECT_FALSE(model.entity_store_full);
    const int indexes = model.indexCount();
    // The entity is created and returned although there is no room for it. It gets no key index,
    // yet the identifier counter still moves on to 12001.
    Entity* extra = model.createEntity(12000, "X", "X", 0, 0, "");
    ASSERT_NE(extra, nullptr);
    EXPECT_TRUE(model.entity_store_full);
    EXPECT_EQ(model.entityCount(), MAX_ENTITIES);
    EXPECT_EQ(extra->primary_key, nullptr);
    EXPECT_EQ(model.indexCount(), indexes);
    EXPECT_EQ(model.next_entity_id, 12001);
    EXPECT_EQ(model.entityPosition(extra), -1);
    // An entity outside the store takes no columns; with PK set, the call would otherwise have to
    // update a key index that does not exist.
    EXPECT_EQ(model.addEntityAttribute(extra, attribute("A")->id, PK, 0, 0), 0);
    model.destroyEntity(extra); // frees it; the store is untouched
    EXPECT_EQ(model.entityCount(), MAX_ENTITIES);
    model.destroyEntity(model.entityAt(0));
    // Once a place is free, the next creation succeeds and also resets the flag, which therefore
    // tells about the latest attempt.
    EXPECT_NE(entity("Y"), nullptr);
    EXPECT_FALSE(model.entity_store_full);
}

TEST_F(EntityStoreTest, ClearModelKeepsCountersButTheEntityOne) {
    Attribute* k = attribute("K");
    Entity* a = entityWithKey("A", {k});
    Entity* b = entity("B");
    relate(a, b, true);
    model.setBeginText("-- begin");
    model.setProject("Project");
    // The counters are saved before clearing because they must come out unchanged; only the one
    // for entities goes back to its start.
    const std::int16_t next_attribute = model.next_attribute_id;
    const std::int16_t next_relationship = model.next_relationship_id;
    const std::int16_t next_index = model.next_index_id;
    model.clearModel();
    EXPECT_EQ(model.entityCount(), 0);
    EXPECT_EQ(model.attributeCount(), 0);
    EXPECT_EQ(model.relationshipCount(), 0);
    EXPECT_EQ(model.indexCount(), 0);
    EXPECT_EQ(model.add_in.begin_text, "");
    EXPECT_EQ(model.stamp.project, "");
    // The catalogue is not left empty but holds the standard types, so the cleared model can be
    // used at once.
    EXPECT_EQ(model.catalogue.count(), BUILT_IN_DATA_TYPES + TODAYS_DATA_TYPES);
    EXPECT_EQ(model.next_entity_id, 10001);
    EXPECT_EQ(model.next_attribute_id, next_attribute);
    EXPECT_EQ(model.next_relationship_id, next_relationship);
    EXPECT_EQ(model.next_index_id, next_index);
    // The attribute counter runs on, so the first attribute after clearing does not get 1 again.
    EXPECT_NE(attribute("NEW")->id, 1);
}

TEST_F(EntityStoreTest, SettersReplaceTexts) {
    Entity* e = entity("A");
    model.setLogicalName(e, "Alpha");
    model.setDescription(e, "first");
    // Negative coordinates are valid and are kept as given.
    model.setPosition(e, 100, -20);
    EXPECT_EQ(e->logical_name, "Alpha");
    EXPECT_EQ(e->description, "first");
    EXPECT_EQ(e->x, 100);
    EXPECT_EQ(e->y, -20);
}

} // namespace
} // namespace zdm::test
