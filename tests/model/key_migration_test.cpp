// Key migration along relationships and everything that keeps it consistent.
#include "model_fixture.h"

namespace zdm::test {
namespace {

// Checks how the key columns of a parent entity travel to its children as foreign key columns and
// stay in step with later changes. A migrated column records one reference per relationship that
// brought it, made of the relationship id and the parent's attribute id, and it disappears when
// its last reference goes. An identifying relationship puts the column into the child's key, from
// where it travels on to the next level; a non-identifying one leaves it outside the key, so it
// stops there. The tests alter one entity and compare columns, flags and references in the others.
class KeyMigrationTest : public ModelTest {
protected:
    // Joins entry i of a column's two parallel reference arrays. The defaulted operator== lets
    // EXPECT_EQ compare whole vectors of these.
    struct Reference {
        std::int16_t relationship;
        std::int16_t parent_attribute;
        bool operator==(const Reference&) const = default;
    };
    // Reads just the first reference_count entries of the arrays and keeps their order, so the
    // expected lists also fix the order in which references were added.
    static std::vector<Reference> references(const EntityAttribute* column) {
        std::vector<Reference> result;
        for (int i = 0; i < column->reference_count; ++i)
            result.push_back(
                {column->reference_relationship[i], column->reference_parent_attribute[i]});
        return result;
    }
    const EntityAttribute* column(const Entity* e, const Attribute* a) const {
        return model.findEntityAttribute(e, a->id);
    }
};

// expected_child_keys is compared with both the child's key_count and the column count of its key
// index, as the two must agree.
struct NewRelationshipCase {
    const char* name;
    bool identifying;
    std::uint16_t expected_flags;
    int expected_child_keys;
};

class NewRelationship : public KeyMigrationTest,
                        public ::testing::WithParamInterface<NewRelationshipCase> {};

TEST_P(NewRelationship, CarriesTheParentKeyIntoAnEmptyChild) {
    const NewRelationshipCase& c = GetParam();
    Attribute* k = attribute("K");
    Entity* parent = entityWithKey("PARENT", {k});
    Entity* child = entity("CHILD");
    Relationship* r = relate(parent, child, c.identifying);
    EXPECT_FALSE(model.relationship_store_full) << c.name;
    ASSERT_EQ(child->attribute_count(), 1) << c.name;
    const EntityAttribute* migrated = child->attributeAt(0);
    // The child column points at the parent's own attribute record, not at a copy. A self
    // relationship differs and derives a new attribute.
    EXPECT_EQ(migrated->attribute, k) << c.name;
    EXPECT_EQ(migrated->flags, c.expected_flags) << c.name;
    EXPECT_EQ(references(migrated), (std::vector<Reference>{{r->id, k->id}})) << c.name;
    EXPECT_EQ(child->key_count, c.expected_child_keys) << c.name;
    EXPECT_EQ(child->primary_key->column_count, c.expected_child_keys) << c.name;
}

// gtest test names may hold only letters, digits and underscores, so the hyphen is dropped here.
// Each name must also be unique: a third case would need its own branch in the lambda.
INSTANTIATE_TEST_SUITE_P(
    Cases, NewRelationship,
    ::testing::Values(NewRelationshipCase{"identifying", true, PK | FK | NN, 1},
                      NewRelationshipCase{"non-identifying", false, FK | NN, 0}),
    [](const auto& info) { return info.index == 0 ? "identifying" : "nonidentifying"; });

TEST_F(KeyMigrationTest, IdentifyingChainCarriesKeyChangesThroughEveryLevel) {
    Attribute* id = attribute("ID");
    Attribute* extra = attribute("EXTRA");
    Entity* first = entityWithKey("FIRST", {id});
    Entity* second = entityWithKey("SECOND", {attribute("SECOND_NO")});
    Entity* third = entity("THIRD");
    relate(first, second, true);
    relate(second, third, true);
    // The child's own key column keeps its place and the migrated one follows it. THIRD starts
    // empty and takes over SECOND's whole key in that order.
    EXPECT_EQ(columns(second), names({"SECOND_NO", "ID"}));
    EXPECT_EQ(columns(third), names({"SECOND_NO", "ID"}));

    // One change at the top has to reach THIRD through SECOND, where EXTRA becomes a key column
    // and is therefore carried on.
    addColumn(first, extra, PK);
    EXPECT_EQ(columns(second), names({"SECOND_NO", "ID", "EXTRA"}));
    EXPECT_EQ(columns(third), names({"SECOND_NO", "ID", "EXTRA"}));
    EXPECT_EQ(third->key_count, 3);
    EXPECT_EQ(indexColumns(third->primary_key), names({"SECOND_NO", "ID", "EXTRA"}));
    EXPECT_EQ(model.keyList(third), "SECOND_NO,ID,EXTRA");

    // Position 1 of FIRST is EXTRA. Setting NN alone takes PK away, which removes the migrated
    // columns below just as deleting the column would.
    ASSERT_EQ(model.setEntityAttributeFlagsAt(first, 1, NN), 1);
    EXPECT_EQ(columns(second), names({"SECOND_NO", "ID"}));
    EXPECT_EQ(columns(third), names({"SECOND_NO", "ID"}));
    EXPECT_EQ(indexColumns(third->primary_key), names({"SECOND_NO", "ID"}));

    // ID goes from FIRST itself this time. SECOND_NO stays at both levels because it originates in
    // SECOND.
    ASSERT_EQ(model.removeEntityAttributeAt(first, 0), 1);
    EXPECT_EQ(columns(second), names({"SECOND_NO"}));
    EXPECT_EQ(columns(third), names({"SECOND_NO"}));
}

TEST_F(KeyMigrationTest, DeepIdentifyingChainPropagatesToTheEnd) {
    Attribute* root_key = attribute("ROOT_ID");
    std::vector<Entity*> chain{entityWithKey("L0", {root_key})};
    // Makes L1 to L49, each related to the level before it as soon as it exists, so ROOT_ID passes
    // through 49 relationships.
    for (int level = 1; level < 50; ++level) {
        chain.push_back(entity("L" + std::to_string(level)));
        relate(chain[level - 1], chain[level], true);
    }
    Attribute* added = attribute("ADDED");
    addColumn(chain[0], added, PK);
    EXPECT_EQ(columns(chain.back()), names({"ROOT_ID", "ADDED"}));
    // Flags of 0 take ROOT_ID out of the key of L0, and the last level must lose it while keeping
    // ADDED.
    model.setEntityAttributeFlagsAt(chain[0], 0, 0);
    EXPECT_EQ(columns(chain.back()), names({"ADDED"}));
}

TEST_F(KeyMigrationTest, NonIdentifyingRelationshipStopsTheChain) {
    Entity* first = entityWithKey("FIRST", {attribute("ID")});
    Entity* second = entityWithKey("SECOND", {attribute("SECOND_NO")});
    Entity* third = entity("THIRD");
    relate(first, second, false);
    relate(second, third, true);
    Attribute* extra = attribute("EXTRA");
    addColumn(first, extra, PK);
    // EXTRA reaches SECOND as a plain foreign key column. Its key still holds SECOND_NO alone, and
    // that is all THIRD receives.
    EXPECT_EQ(columns(second), names({"SECOND_NO", "ID", "EXTRA"}));
    EXPECT_EQ(column(second, extra)->flags, FK | NN);
    EXPECT_EQ(second->key_count, 1);
    EXPECT_EQ(columns(third), names({"SECOND_NO"}));
}

TEST_F(KeyMigrationTest, SharedKeyAttributeGivesOneColumnWithTwoReferences) {
    Attribute* k = attribute("K");
    Entity* left = entityWithKey("LEFT", {k});
    Entity* right = entityWithKey("RIGHT", {k});
    Entity* child = entity("CHILD");
    Relationship* r1 = relate(left, child, true);
    Relationship* r2 = relate(right, child, false);
    ASSERT_EQ(child->attribute_count(), 1);
    const EntityAttribute* shared = child->attributeAt(0);
    // The second relationship finds K already in the child and adds a reference to it. PK, given
    // by the identifying relationship, is not taken away by the non-identifying one.
    EXPECT_EQ(shared->flags, PK | FK | NN);
    EXPECT_EQ(references(shared), (std::vector<Reference>{{r1->id, k->id}, {r2->id, k->id}}));

    // Only the reference of r1 goes. The column keeps PK although the remaining relationship is
    // non-identifying, so flags are not worked out again from the references left.
    model.deleteRelationship(r1);
    ASSERT_EQ(child->attribute_count(), 1);
    EXPECT_EQ(references(child->attributeAt(0)), (std::vector<Reference>{{r2->id, k->id}}));
    EXPECT_EQ(child->attributeAt(0)->flags, PK | FK | NN);
    EXPECT_EQ(model.relationshipCount(), 1);

    // r2 is now the sole relationship, at position 0. With it goes the last reference, and so the
    // column and its place in the key.
    model.deleteRelationship(model.relationshipAt(0));
    EXPECT_EQ(child->attribute_count(), 0);
    EXPECT_EQ(child->key_count, 0);
}

TEST_F(KeyMigrationTest, IdentifyingRelationshipPullsAnExistingColumnIntoTheKey) {
    Attribute* k = attribute("K");
    Entity* parent = entityWithKey("PARENT", {k});
    Entity* child = entityWithKey("CHILD", {attribute("OWN")});
    addColumn(child, attribute("A"));
    addColumn(child, k, NN);
    Relationship* r = relate(parent, child, true);
    // K was the last column, at position 2. On joining the key it moves to position 1, behind OWN
    // and ahead of A, because key columns come before the others. It is therefore looked up by
    // attribute below, not by its old position.
    EXPECT_EQ(columns(child), names({"OWN", "K", "A"}));
    EXPECT_EQ(column(child, k)->flags, PK | FK | NN);
    EXPECT_EQ(references(column(child, k)), (std::vector<Reference>{{r->id, k->id}}));
}

TEST_F(KeyMigrationTest, ColumnWithFiveReferencesStillTakesTheFlags) {
    Attribute* k = attribute("K");
    Entity* child = entity("CHILD");
    std::vector<Entity*> parents;
    for (int i = 0; i < 5; ++i) {
        parents.push_back(entityWithKey("P" + std::to_string(i), {k}));
        relate(parents.back(), child, false);
    }
    ASSERT_EQ(child->attributeAt(0)->reference_count, 5);
    EXPECT_EQ(child->key_count, 0);
    // The column keeps five references, so the sixth relationship leaves none. It still puts the
    // column into the key, taking key_count from 0 to 1, and the missing reference is not reported
    // as a failure.
    Relationship* sixth = relate(entityWithKey("P5", {k}), child, true);
    EXPECT_FALSE(model.relationship_store_full);
    EXPECT_EQ(child->attribute_count(), 1);
    EXPECT_EQ(child->attributeAt(0)->reference_count, 5);
    EXPECT_EQ(child->key_count, 1);
    model.deleteRelationship(sixth); // has no reference: the column stays
    EXPECT_EQ(child->attribute_count(), 1);
}

TEST_F(KeyMigrationTest, SelfRelationshipDerivesAnAttribute) {
    // Logical and physical names differ here so that the prefix can be checked on each of them.
    Attribute* id = model.createAttribute({.id = model.next_attribute_id,
                                           .logical_name = "Employee id",
                                           .physical_name = "ID",
                                           .data_type_id = INTEGER_TYPE});
    Entity* employee = entityWithKey("EMPLOYEE", {id});
    Relationship* r = relate(employee, employee, true);
    // relate was asked for an identifying relationship, but on a single entity it becomes
    // non-identifying with nulls allowed. The derived column thus carries FK without NN.
    EXPECT_EQ(r->identifying, 0);
    EXPECT_EQ(r->nulls_allowed, 1);
    ASSERT_EQ(employee->attribute_count(), 2);
    const EntityAttribute* manager = employee->attributeAt(1);
    EXPECT_EQ(manager->flags, FK);
    EXPECT_STREQ(manager->physicalName(), "__ID");
    EXPECT_STREQ(manager->logicalName(), "__Employee id");
    EXPECT_STREQ(manager->description(), "automatically derived attribute");
    EXPECT_EQ(manager->attribute->parent_id, id->id);
    // The reference names the original key attribute, not the derived one, so the derived column
    // can be traced back to ID.
    EXPECT_EQ(references(manager), (std::vector<Reference>{{r->id, id->id}}));
    // The derived column stays outside the key; as a key column it would itself have to be carried
    // over the same relationship.
    EXPECT_EQ(employee->key_count, 1);
    EXPECT_EQ(model.foreignKeyList(employee, r), "__ID");

    // A new key column of the entity is carried over its own relationship as well.
    addColumn(employee, attribute("BRANCH"), PK);
    // BRANCH goes in behind ID as a key column, while its derived counterpart is added at the end.
    EXPECT_EQ(columns(employee), names({"ID", "BRANCH", "__ID", "__BRANCH"}));

    // Detaching removes the relationship together with both columns it derived, leaving the
    // entity's own two.
    model.detachRelationships(employee);
    EXPECT_EQ(columns(employee), names({"ID", "BRANCH"}));
    EXPECT_EQ(model.relationshipCount(), 0);
}

TEST_F(KeyMigrationTest, SelfDerivationUsesTheMigratedAttributeAsParent) {
    Attribute* root = attribute("ROOT");
    // deriveAttribute returns an id, which findAttribute turns into the record. The role is named
    // __ROOT.
    Attribute* role = model.findAttribute(model.deriveAttribute(root));
    Entity* e = entityWithKey("E", {role});
    relate(e, e, false);
    const EntityAttribute* derived = e->attributeAt(1);
    // Deriving from __ROOT adds the prefix once more, giving ____ROOT, and the parent is the role
    // attribute, not ROOT at the start of the line.
    EXPECT_EQ(derived->attribute->parent_id, role->id);
    EXPECT_EQ(derived->attribute->physical_name, "____ROOT");
}

struct NullsCase {
    const char* name;
    std::uint16_t start_flags;
    bool nulls_allowed;
    std::uint16_t expected_flags;
};

class ApplyNulls : public KeyMigrationTest, public ::testing::WithParamInterface<NullsCase> {};

// BYSTANDER hangs on the same parent through another relationship and holds the same attribute, so
// it shows that the option reaches just the columns of the given relationship.
TEST_P(ApplyNulls, BringsTheNotNullFlagsInLine) {
    const NullsCase& c = GetParam();
    Attribute* k = attribute("K");
    Entity* parent = entityWithKey("PARENT", {k});
    Entity* child = entity("CHILD");
    Entity* bystander = entity("BYSTANDER");
    Relationship* r = relate(parent, child, false);
    relate(parent, bystander, false);
    // Overwrites the flags the migration gave, so that each case starts from a state of its own.
    model.setEntityAttributeFlagsAt(child, 0, c.start_flags);
    // The option has to be stored in the relationship first, since applyNullsOption takes nothing
    // but the relationship.
    model.setRelationshipOptions(r, c.nulls_allowed ? 1 : 0, Restrict, r->name, "");
    model.applyNullsOption(r);
    EXPECT_EQ(child->attributeAt(0)->flags, c.expected_flags) << c.name;
    EXPECT_EQ(bystander->attributeAt(0)->flags, FK | NN) << c.name;
}

// WD is cleared only along with NN: FK | NN | WD becomes FK, while FK | WD stays as it is. Key
// columns are left alone when nulls are allowed. When they are not, NN is added and WD is kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, ApplyNulls,
    ::testing::Values(NullsCase{"allowed clears NN", FK | NN, true, FK},
                      NullsCase{"allowed clears NN and WD", FK | NN | WD, true, FK},
                      NullsCase{"allowed leaves WD without NN", FK | WD, true, FK | WD},
                      NullsCase{"allowed never touches a key column", PK | FK | NN, true,
                                PK | FK | NN},
                      NullsCase{"not allowed sets NN", FK, false, FK | NN},
                      NullsCase{"not allowed keeps WD", FK | WD, false, FK | NN | WD}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(KeyMigrationTest, NullsAllowedAndBackAgain) {
    Entity* parent = entityWithKey("PARENT", {attribute("K1"), attribute("K2")});
    Entity* child = entity("CHILD");
    Relationship* r = relate(parent, child, false);
    model.setRelationshipOptions(r, 1, SetNull, r->name, "");
    EXPECT_EQ(r->on_delete, SetNull);
    model.applyNullsOption(r);
    EXPECT_EQ(child->attributeAt(0)->flags, FK);
    EXPECT_EQ(child->attributeAt(1)->flags, FK);
    // SetNull is accepted while nulls are allowed. Asked for together with 0, it is stored as
    // Restrict, since a column that must not be null cannot be set to null.
    model.setRelationshipOptions(r, 0, SetNull, r->name, "");
    EXPECT_EQ(r->on_delete, Restrict);
    model.applyNullsOption(r);
    EXPECT_EQ(child->attributeAt(0)->flags, FK | NN);
    EXPECT_EQ(child->attributeAt(1)->flags, FK | NN);
}

TEST_F(KeyMigrationTest, ChildNearTheLimitRefusesTheWholeKey) {
    Entity* parent = entityWithKey("PARENT", {attribute("K1"), attribute("K2")});
    Entity* child = entity("CHILD");
    Attribute* filler = attribute("FILLER");
    // The same attribute may be added to an entity many times, so one filler is enough.
    for (int i = 0; i < 199; ++i)
        addColumn(child, filler);
    Relationship* r = relate(parent, child, true);
    // Two key columns would bring the child to 201. The count stays at 199, so K1 is not added
    // either, although it alone would have made 200. The refusal is reported through
    // relationship_store_full.
    EXPECT_TRUE(model.relationship_store_full);
    EXPECT_EQ(child->attribute_count(), 199);
    // relate returns the relationship even after the refusal, so the test has to destroy it. No
    // migrated columns exist that would need removing.
    model.destroyRelationship(r);
    EXPECT_EQ(model.relationshipCount(), 0);
    EXPECT_FALSE(model.relationshipExists(1));
}

TEST_F(KeyMigrationTest, KeyAddedLaterToAParentOfAFullChildIsSkipped) {
    Entity* parent = entityWithKey("PARENT", {attribute("K1")});
    Entity* child = entity("CHILD");
    // Related before the filling, so K1 holds one of the child's places and only the later K2
    // finds none.
    relate(parent, child, false);
    Attribute* filler = attribute("FILLER");
    while (child->attribute_count() < MAX_ENTITY_ATTRIBUTES)
        addColumn(child, filler);
    addColumn(parent, attribute("K2"), PK);
    // The parent's change goes through on its own: its key grows to 2 while the full child is
    // passed over, without K2.
    EXPECT_EQ(parent->key_count, 2);
    EXPECT_EQ(child->attribute_count(), MAX_ENTITY_ATTRIBUTES);
}

TEST_F(KeyMigrationTest, DeletingAParentRemovesTheMigratedColumnsFirst) {
    Attribute* k = attribute("K");
    Entity* parent = entityWithKey("PARENT", {k});
    Entity* first = entity("FIRST");
    Entity* second = entity("SECOND");
    Entity* grandchild = entity("GRANDCHILD");
    relate(parent, first, true);
    relate(parent, second, false);
    relate(first, grandchild, true);
    Relationship* unrelated = relate(second, grandchild, false); // second has no key: nothing
    std::vector<std::int16_t> detached;
    // The callback runs once for each relationship detached. It stores the id and not the
    // reference, because the relationship is destroyed by the detaching.
    model.detachRelationships(parent, [&](const Relationship& r) { detached.push_back(r.id); });
    model.destroyEntity(parent);
    EXPECT_EQ(detached, (std::vector<std::int16_t>{1, 2}));
    EXPECT_EQ(first->attribute_count(), 0);
    EXPECT_EQ(second->attribute_count(), 0);
    // K came here through FIRST, so its removal has to go on a level further, even though the
    // relationship from FIRST to GRANDCHILD remains.
    EXPECT_EQ(grandchild->attribute_count(), 0);
    EXPECT_EQ(model.relationshipCount(), 2);
    EXPECT_EQ(model.relationshipPosition(unrelated) >= 0, true);
}

TEST_F(KeyMigrationTest, DetachingAChildRemovesItsIncomingRelationships) {
    Entity* a = entityWithKey("A", {attribute("KA")});
    Entity* b = entityWithKey("B", {attribute("KB")});
    Entity* c = entity("C");
    Entity* d = entity("D");
    relate(a, c, true);
    relate(c, d, true);
    relate(b, c, false);
    std::vector<std::int16_t> detached;
    // The relationships were created as 1 for A to C, 2 for C to D and 3 for B to C. Destroying 2
    // leaves 1, 3 in the store, and destroying 1 leaves 3.
    model.detachRelationships(c, [&](const Relationship& r) { detached.push_back(r.id); });
    // First the relationship where C is the parent, then the ones where it is the child;
    // each destruction moves the last relationship into the freed place.
    EXPECT_EQ(detached, (std::vector<std::int16_t>{2, 1, 3}));
    EXPECT_EQ(d->attribute_count(), 0);
    EXPECT_EQ(c->attribute_count(), 0);
    EXPECT_EQ(model.relationshipCount(), 0);
}

TEST_F(KeyMigrationTest, ChangeRolenameOfAKeyColumn) {
    Attribute* k = attribute("K");
    Entity* parent = entityWithKey("PARENT", {k});
    Entity* child = entity("CHILD");
    Entity* grandchild = entity("GRANDCHILD");
    Relationship* r1 = relate(parent, child, true);
    Relationship* r2 = relate(child, grandchild, false);
    addColumn(child, attribute("A"));
    Index* secondary = model.createIndex(model.next_index_id, "IX_CHILD", child->id, 0);
    // Puts another attribute ahead of K, so the replacement has to search the index and cannot
    // just take its first column. K then follows twice with different sort directions.
    Model::addIndexColumn(secondary, attribute("UNUSED")->id, 0);
    Model::addIndexColumn(secondary, k->id, 1);
    Model::addIndexColumn(secondary, k->id, 0);

    Attribute* role = model.findAttribute(model.deriveAttribute(k));
    model.replaceColumnAttribute(child, 0, role->id);

    const EntityAttribute* renamed = child->attributeAt(0);
    EXPECT_EQ(renamed->attribute, role);
    // The column changed its attribute, but the parent's key is still K, so the reference must
    // keep naming K.
    EXPECT_EQ(references(renamed), (std::vector<Reference>{{r1->id, k->id}}));
    EXPECT_EQ(indexColumns(child->primary_key), names({"__K"}));
    // In this secondary index the first entry for K is replaced and keeps its descending mark; the
    // second entry still names K.
    EXPECT_EQ(secondary->column_attribute[1], role->id);
    EXPECT_EQ(secondary->column_descending[1], 1);
    EXPECT_EQ(secondary->column_attribute[2], k->id);
    // The grandchild's column still uses K, but its reference names the new parent attribute.
    ASSERT_EQ(grandchild->attribute_count(), 1);
    EXPECT_EQ(grandchild->attributeAt(0)->attribute, k);
    EXPECT_EQ(references(grandchild->attributeAt(0)), (std::vector<Reference>{{r2->id, role->id}}));
    // The lists give the child's own column names: the grandchild finds its column through the
    // reference to the role attribute, yet writes K.
    EXPECT_EQ(model.foreignKeyList(grandchild, r2), "K");
    EXPECT_EQ(model.foreignKeyList(child, r1), "__K");

    // The grandchild's migrated column still goes when the child's key column goes.
    model.setEntityAttributeFlagsAt(child, 0, FK | NN);
    EXPECT_EQ(grandchild->attribute_count(), 0);
}

TEST_F(KeyMigrationTest, ReplaceParentAttributeTouchesOnlyMatchingReferences) {
    Attribute* k = attribute("K");
    Attribute* j = attribute("J");
    Entity* parent = entityWithKey("PARENT", {k, j});
    Entity* child = entity("CHILD");
    Relationship* r = relate(parent, child, false);
    // The test creates no attribute 99; the new id is stored as given. The reference to J belongs
    // to the same relationship but names another parent attribute, so it stays.
    EXPECT_EQ(model.replaceParentAttribute(child, r, k->id, 99), 1);
    EXPECT_EQ(references(child->attributeAt(0)), (std::vector<Reference>{{r->id, 99}}));
    EXPECT_EQ(references(child->attributeAt(1)), (std::vector<Reference>{{r->id, j->id}}));
}

TEST_F(KeyMigrationTest, RolenameOfOneOfTwoEqualKeyColumnsKeepsTheOtherReference) {
    Attribute* k = attribute("K");
    Entity* parent = entityWithKey("PARENT", {k, k});
    Entity* child = entity("CHILD");
    Relationship* r = relate(parent, child, false);
    // Both key columns share one attribute, so the child gets a single column that holds the same
    // reference twice.
    ASSERT_EQ(references(child->attributeAt(0)),
              (std::vector<Reference>{{r->id, k->id}, {r->id, k->id}}));
    Attribute* role = model.findAttribute(model.deriveAttribute(k));
    model.replaceColumnAttribute(parent, 1, role->id);
    // One rename may change one reference only. Had both been changed, the parent's remaining K
    // column would have no counterpart in the child.
    EXPECT_EQ(references(child->attributeAt(0)),
              (std::vector<Reference>{{r->id, role->id}, {r->id, k->id}}));
    // The list has one entry for each key column of the parent, and both lead to the same child
    // column, hence the repeated name.
    EXPECT_EQ(model.foreignKeyList(child, r), "K,K");
}

TEST_F(KeyMigrationTest, KeyListsFollowTheKeyOrders) {
    Attribute* order_id = attribute("ORDER_ID");
    Attribute* line_no = attribute("LINE_NO");
    Entity* orders = entityWithKey("ORDERS", {order_id, line_no});
    Entity* shipment = entityWithKey("SHIPMENT", {attribute("SHIP_NO"), line_no});
    Relationship* r = relate(orders, shipment, false);
    EXPECT_EQ(model.keyList(orders), "ORDER_ID,LINE_NO");
    EXPECT_EQ(model.keyList(shipment), "SHIP_NO,LINE_NO");
    EXPECT_EQ(columns(shipment), names({"SHIP_NO", "LINE_NO", "ORDER_ID"}));
    // The order is that of the parent's key, ORDER_ID then LINE_NO, although the child holds
    // LINE_NO first.
    EXPECT_EQ(model.foreignKeyList(shipment, r), "ORDER_ID,LINE_NO");
    EXPECT_EQ(model.keyList(entity("EMPTY")), "");
}

TEST_F(KeyMigrationTest, ForeignKeyListLeavesOutAMissingColumn) {
    Attribute* a = attribute("A");
    Attribute* b = attribute("B");
    Entity* parent = entityWithKey("PARENT", {a, b});
    Entity* child = entity("CHILD");
    Relationship* r = relate(parent, child, false);
    model.removeEntityAttributeAt(child, 0);
    // Column A was removed from the child by hand. Its key position is skipped altogether, with no
    // empty entry or stray comma before B.
    EXPECT_EQ(model.foreignKeyList(child, r), "B");
}

struct CycleCase {
    const char* name;
    int parent; // positions in A, B, C, D
    int child;
    bool expected;
};

class RelationshipAllowed : public KeyMigrationTest,
                            public ::testing::WithParamInterface<CycleCase> {};

// A -> B -> C, D apart.
TEST_P(RelationshipAllowed, RefusesPairsThatCloseACycle) {
    Entity* a = entity("A");
    Entity* b = entity("B");
    Entity* c = entity("C");
    entity("D");
    relate(a, b, false);
    relate(b, c, false);
    const CycleCase& cycle = GetParam();
    // Positions stand for the entities in order of creation, which holds because none is removed
    // or sorted here.
    EXPECT_EQ(model.relationshipAllowed(model.entityAt(cycle.parent)->id,
                                        model.entityAt(cycle.child)->id),
              cycle.expected)
        << cycle.name;
}

// An edge is refused when its child already leads to its parent: C to A fails because A reaches C
// through B, while A to C runs in the existing direction. One entity on both ends is refused here
// too, though relate accepts such a pair in the self relationship tests.
INSTANTIATE_TEST_SUITE_P(Cases, RelationshipAllowed,
                         ::testing::Values(CycleCase{"same entity", 1, 1, false},
                                           CycleCase{"direct back edge", 1, 0, false},
                                           CycleCase{"closing the chain", 2, 0, false},
                                           CycleCase{"a second parallel edge", 0, 1, true},
                                           CycleCase{"a shortcut", 0, 2, true},
                                           CycleCase{"to an unrelated entity", 2, 3, true},
                                           CycleCase{"from an unrelated entity", 3, 0, true}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(KeyMigrationTest, RelationshipAllowedRefusesMissingEntities) {
    Entity* a = entity("A");
    // The unknown id is tried on either side, since each end needs a check of its own.
    EXPECT_FALSE(model.relationshipAllowed(a->id, 12345));
    EXPECT_FALSE(model.relationshipAllowed(12345, a->id));
}

TEST_F(KeyMigrationTest, CycleFromDamagedInputEndsTheMigration) {
    // Relationships loaded without migration may form a cycle; changes must still end.
    Attribute* k = attribute("K");
    Entity* a = entityWithKey("A", {k});
    Entity* b = entity("B");
    model.createRelationship({.id = model.next_relationship_id,
                              .parent_id = a->id,
                              .child_id = b->id,
                              .identifying = 1});
    // This edge leads back from B to A. relationshipAllowed refuses such a pair, but
    // createRelationship accepts it, which is how the cycle comes about.
    model.createRelationship({.id = model.next_relationship_id,
                              .parent_id = b->id,
                              .child_id = a->id,
                              .identifying = 1});
    EXPECT_EQ(columns(a), names({"K"}));
    // B was made without columns, so its K came over the first relationship. A already had K and
    // gets no second column from the way back.
    EXPECT_EQ(columns(b), names({"K"}));
    Attribute* extra = attribute("EXTRA");
    // EXTRA goes from A to B and from there back towards A, which already has it. The migration
    // must stop at that point instead of going round again.
    addColumn(a, extra, PK);
    EXPECT_EQ(columns(a), names({"K", "EXTRA"}));
    EXPECT_EQ(columns(b), names({"K", "EXTRA"}));
    model.removeEntityAttributeAt(a, 1);
    EXPECT_EQ(columns(b), names({"K"}));
    // A is an end of both relationships, so detaching it empties the relationship store before the
    // entity is destroyed.
    model.detachRelationships(a);
    model.destroyEntity(a);
    EXPECT_EQ(model.relationshipCount(), 0);
}

} // namespace
} // namespace zdm::test
