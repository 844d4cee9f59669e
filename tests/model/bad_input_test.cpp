// Identifiers that do not exist, positions out of range, null records and damaged input:
// every operation answers with its refusal result and nothing crashes.
#include "model_fixture.h"

namespace zdm::test {
namespace {

// Calls the model's operations with arguments they must refuse and checks both the answer and that
// the stored records stay as they were. Refusals follow the result type: 0 for counts and success
// values, -1 for positions and flags, null for pointers and an empty text for lists. Later tests
// build inconsistent models, with relationships lacking an end, repeated identifiers or impossible
// counts, and check that these can still be read and cleaned up.
class BadInputTest : public ModelTest {};

TEST_F(BadInputTest, LookUpsOfMissingIdentifiers) {
    // With a record in both stores the look-ups have something to compare with, and do not fail
    // merely because a store is empty.
    entity("E");
    attribute("A");
    // Covers zero, a negative value, both ends of the 16-bit range, and 9999, an ordinary number
    // that nothing uses.
    for (std::int16_t id : {std::int16_t(0), std::int16_t(-1), std::int16_t(32767),
                            std::int16_t(-32768), std::int16_t(9999)}) {
        EXPECT_EQ(model.findEntity(id), nullptr) << id;
        EXPECT_EQ(model.entityExists(id), 0) << id;
        EXPECT_EQ(model.entityPositionById(id), -1) << id;
        EXPECT_EQ(model.findAttribute(id), nullptr) << id;
        EXPECT_EQ(model.attributeExists(id), 0) << id;
        EXPECT_EQ(model.findRelationship(id), nullptr) << id;
        EXPECT_EQ(model.relationshipExists(id), 0) << id;
        EXPECT_EQ(model.findIndex(id), nullptr) << id;
    }
}

TEST_F(BadInputTest, PositionsOutOfRange) {
    Entity* e = entity("E");
    // With one entity stored, 1 is the first position past the end.
    for (int position : {-1, 1, 1000, -100000}) {
        EXPECT_EQ(model.entityAt(position), nullptr);
        EXPECT_EQ(model.attributeAt(position), nullptr);
        EXPECT_EQ(model.relationshipAt(position), nullptr);
        // Indexes are asked one position further on, so 1 becomes 2. The -1 is kept, since adding
        // one would give 0, where the entity's own key index can be.
        EXPECT_EQ(model.indexAt(position + 1 == 0 ? -1 : position + 1), nullptr);
        EXPECT_EQ(e->attributeAt(position), nullptr);
        EXPECT_EQ(model.removeEntityAttributeAt(e, position), 0);
        EXPECT_EQ(model.setEntityAttributeFlagsAt(e, position, PK), -1);
        model.replaceColumnAttribute(e, position, 1);
    }
    // The refused attempts to set PK must not have been counted.
    EXPECT_EQ(e->key_count, 0);
}

// Null stands in for the record in turn. A position answers -1 because 0 is a valid position.
TEST_F(BadInputTest, NullRecordsAreRefused) {
    EXPECT_EQ(model.addEntityAttribute(nullptr, 1, PK, 0, 0), 0);
    EXPECT_EQ(model.removeEntityAttributeAt(nullptr, 0), 0);
    EXPECT_EQ(model.setEntityAttributeFlagsAt(nullptr, 0, 0), -1);
    EXPECT_EQ(model.findEntityAttribute(nullptr, 1), nullptr);
    EXPECT_EQ(Model::addReference(nullptr, 1, 1), 0);
    EXPECT_EQ(Model::addIndexColumn(nullptr, 1, 0), 0);
    EXPECT_EQ(model.entityPosition(nullptr), -1);
    EXPECT_EQ(model.attributePosition(nullptr), -1);
    EXPECT_EQ(model.relationshipPosition(nullptr), -1);
    EXPECT_EQ(model.indexPosition(nullptr), -1);
    EXPECT_EQ(model.tablesUsing(nullptr, nullptr, 0), 0);
    EXPECT_EQ(model.hasDerivedAttributes(nullptr), 0);
    EXPECT_EQ(model.deriveAttribute(nullptr), 0);
    EXPECT_EQ(Model::familyRoot(nullptr), 0);
    EXPECT_EQ(Model::familyRootOfColumn(nullptr), 0);
    EXPECT_EQ(model.parentLogicalName(nullptr), nullptr);
    EXPECT_EQ(model.migrateKeys(nullptr, nullptr), 0);
    EXPECT_EQ(model.migrateKeyAttribute(nullptr, nullptr, 1), 0);
    EXPECT_EQ(model.removeMigratedAttribute(nullptr, nullptr, 1), 0);
    EXPECT_EQ(model.removeMigratedAttributes(nullptr, nullptr), 0);
    EXPECT_EQ(model.replaceParentAttribute(nullptr, nullptr, 1, 2), 0);
    EXPECT_EQ(model.keyList(nullptr), "");
    EXPECT_EQ(model.foreignKeyList(nullptr, nullptr), "");
    EXPECT_EQ(model.indexColumnList(nullptr), "");
    EXPECT_EQ(model.createIndexStatement(nullptr, ";"), "");
    EXPECT_TRUE(model.indexesOf(nullptr).empty());
    // These calls return nothing to compare; coming through them without a crash is what is
    // tested.
    model.destroyEntity(nullptr);
    model.destroyAttribute(nullptr);
    model.destroyRelationship(nullptr);
    model.destroyIndex(nullptr);
    model.deleteRelationship(nullptr);
    model.detachRelationships(nullptr);
    model.applyNullsOption(nullptr);
    model.rebuildPrimaryKey(nullptr);
    model.setAttributeId(nullptr, 1);
    model.setPhysicalName(nullptr, "X");
    model.setLogicalName(nullptr, "X");
    model.setDescription(nullptr, "X");
    model.setPosition(nullptr, 1, 1);
    model.updateAttribute(nullptr, "a", "b", {.data_type_id = 1, .length = 1, .decimals = 1}, "");
    model.setDataType(nullptr, {.data_type_id = 1, .length = 1, .decimals = 1});
    model.setRelationshipOptions(nullptr, 1, 0, "", "");
    model.setRelationshipPosition(nullptr, 1, 1);
    model.setIndexName(nullptr, "X");
    model.replaceColumnAttribute(nullptr, 0, 1);
    EXPECT_EQ(model.entityCount(), 0);
}

TEST_F(BadInputTest, RelationshipToMissingEntitiesSetsTheFullFlag) {
    Entity* parent = entityWithKey("PARENT", {attribute("K")});
    // The child 4444 does not exist. A record is returned all the same, and the full flag is what
    // reports that the relationship could not be completed.
    Relationship* to_nowhere = model.createRelationship({.id = model.next_relationship_id,
                                                         .parent_id = parent->id,
                                                         .child_id = 4444,
                                                         .identifying = 1});
    EXPECT_TRUE(model.relationship_store_full);
    model.destroyRelationship(to_nowhere);
    Entity* child = entity("CHILD");
    Relationship* from_nowhere = model.createRelationship({.id = model.next_relationship_id,
                                                           .parent_id = 4444,
                                                           .child_id = child->id,
                                                           .identifying = 1});
    EXPECT_TRUE(model.relationship_store_full);
    // Without a parent there is no key to migrate, so the child gets no columns.
    EXPECT_EQ(child->attribute_count(), 0);
    model.deleteRelationship(from_nowhere);
    EXPECT_EQ(model.relationshipCount(), 0);
}

TEST_F(BadInputTest, LoadedRelationshipWithoutParentIsStillRemovable) {
    Attribute* k = attribute("K");
    Entity* child = entity("CHILD");
    Relationship* r = model.createRelationship({.id = model.next_relationship_id,
                                                .parent_id = 4444,
                                                .child_id = child->id,
                                                .name = "FK_LOST",
                                                .no_migration = 1});
    // With no_migration set, a missing parent does not raise the flag, unlike in the test before.
    EXPECT_FALSE(model.relationship_store_full);
    // The foreign key column is added by hand, with a reference to the relationship and to the
    // parent's attribute, since nothing was migrated.
    ASSERT_EQ(model.addEntityAttribute(child, k->id, FK | NN, r->id, k->id), 1);
    EXPECT_EQ(model.foreignKeyList(child, r), "");
    model.applyNullsOption(r);
    // The column goes with its relationship, although the parent's key cannot be read to find out
    // which columns were migrated.
    model.deleteRelationship(r);
    EXPECT_EQ(child->attribute_count(), 0);
    EXPECT_EQ(model.relationshipCount(), 0);
}

TEST_F(BadInputTest, ChangeRolenameToAMissingAttributeChangesNothing) {
    Attribute* k = attribute("K");
    Entity* parent = entityWithKey("PARENT", {k});
    Entity* child = entity("CHILD");
    relate(parent, child, true);
    // The identifying relationship has put K into the child and its key index. The new identifier
    // must be checked before either is touched, or column and index would disagree.
    model.replaceColumnAttribute(child, 0, 999);
    EXPECT_EQ(child->attributeAt(0)->attribute, k);
    EXPECT_EQ(indexColumns(child->primary_key), names({"K"}));
}

TEST_F(BadInputTest, DuplicateIdentifiersFindTheFirstInStoreOrder) {
    Entity* first = model.createEntity(10001, "A", "A", 0, 0, "");
    Entity* second = model.createEntity(10001, "B", "B", 0, 0, "");
    EXPECT_EQ(model.findEntity(10001), first);
    EXPECT_EQ(model.entityPosition(second), 1);
    model.destroyEntity(first); // destroys both key indexes, which name the same entity
    EXPECT_EQ(model.findEntity(10001), second);
    // The second entity survives without a key index, so code that reads primary_key must allow
    // for null.
    EXPECT_EQ(second->primary_key, nullptr);
    Attribute* k = attribute("K");
    // A key column is still accepted and counted when there is no key index to put it in.
    EXPECT_EQ(model.addEntityAttribute(second, k->id, PK, 0, 0), 1);
    EXPECT_EQ(second->key_count, 1);
}

TEST_F(BadInputTest, IdentifiersAtTheEndOfTheRangeKeepTheCounterInRange) {
    // Past the last identifier the counters go round to the first free one.
    model.createEntity(32767, "LAST", "LAST", 0, 0, "");
    // 32767 is the largest 16-bit value, so adding one would leave the range.
    EXPECT_EQ(model.next_entity_id, FIRST_ENTITY_ID);
    model.createAttribute(
        {.id = 32767, .logical_name = "A", .physical_name = "A", .data_type_id = 1});
    EXPECT_EQ(model.next_attribute_id, 1);
    // A negative identifier is stored and can be found, but does not move the counter.
    model.createAttribute({.id = -5, .logical_name = "N", .physical_name = "N", .data_type_id = 1});
    EXPECT_EQ(model.next_attribute_id, 1);
    EXPECT_NE(model.findAttribute(-5), nullptr);
}

TEST_F(BadInputTest, DamagedCountsInRecordsAreClamped) {
    Attribute* k = attribute("K");
    Entity* e = entityWithKey("E", {k});
    // Only one column is real. Each further slot adds the separator, an empty name and " ASC",
    // which makes ",  ASC" nine times over.
    model.findIndex(e->primary_key->id)->column_count = 50;
    std::string expected = "K ASC"; // ten columns at most; the others name no attribute
    for (int i = 1; i < MAX_INDEX_COLUMNS; ++i)
        expected += ",  ASC";
    EXPECT_EQ(model.indexColumnList(e->primary_key), expected);
    EntityAttribute* column = e->attributeAt(0);
    // A count past the limit must be refused as full; trusting it would write behind the reference
    // array.
    column->reference_count = 40;
    EXPECT_EQ(Model::addReference(column, 1, 1), 0);
    // The entity is its own parent and child, and no_migration keeps K from being copied, so only
    // the damaged column is read.
    Relationship* r = model.createRelationship({.id = model.next_relationship_id,
                                                .parent_id = e->id,
                                                .child_id = e->id,
                                                .nulls_allowed = 1,
                                                .no_migration = 1});
    EXPECT_EQ(model.removeMigratedAttribute(e, r, k->id), 1);
    EXPECT_EQ(model.foreignKeyList(e, r), "");
    model.applyNullsOption(r);
    // A negative count must act like an empty list: the call gives the same answer and the column
    // stays in the entity.
    column->reference_count = -3;
    EXPECT_EQ(model.removeMigratedAttribute(e, r, k->id), 1);
    EXPECT_EQ(e->attribute_count(), 1);
}

} // namespace
} // namespace zdm::test
