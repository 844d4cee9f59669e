// The relationship store: options fixed at creation, later option changes, look-ups and the
// store order that key propagation follows.
#include "model_fixture.h"

namespace zdm::test {
namespace {

// Checks relationships from creation to removal, together with the rules that tie the identifying
// flag, the NULL option and the delete rule to each other. The option table covers creation, and
// the tests after it cover later changes, a full store and deletion. Parents and children are
// built through the ModelTest helpers, and a test must give the parent its key before it can
// expect key columns in a child. The last test shows that the order of the store, not the order of
// ids, decides the order of the references in a migrated column.
class RelationshipStoreTest : public ModelTest {};

struct OptionsCase {
    const char* name;
    // When set, the parent is also the child.
    bool self;
    std::int32_t identifying, nulls_allowed;
    std::int16_t on_delete;
    std::int32_t expected_identifying, expected_nulls;
    std::int16_t expected_on_delete;
};

// Uses WithParamInterface instead of TestWithParam because ModelTest already brings the
// ::testing::Test base.
class RelationshipOptions : public ModelTest, public ::testing::WithParamInterface<OptionsCase> {};

TEST_P(RelationshipOptions, CreationKeepsTheInvariants) {
    const OptionsCase& c = GetParam();
    Entity* parent = entityWithKey("PARENT", {attribute("K")});
    Entity* child = c.self ? parent : entity("CHILD");
    // The id is given and the name is not, so the name is built from the id as REL_7 and the
    // counter moves on to 8.
    Relationship* r = model.createRelationship({.id = 7,
                                                .parent_id = parent->id,
                                                .child_id = child->id,
                                                .x = 40,
                                                .y = 50,
                                                .identifying = c.identifying,
                                                .nulls_allowed = c.nulls_allowed,
                                                .on_delete = c.on_delete,
                                                .description = "text"});
    EXPECT_EQ(r->identifying, c.expected_identifying) << c.name;
    EXPECT_EQ(r->nulls_allowed, c.expected_nulls) << c.name;
    EXPECT_EQ(r->on_delete, c.expected_on_delete) << c.name;
    EXPECT_EQ(r->name, "REL_7") << c.name;
    EXPECT_EQ(r->description, "text") << c.name;
    EXPECT_EQ(r->x, 40) << c.name;
    EXPECT_EQ(r->y, 50) << c.name;
    EXPECT_EQ(model.next_relationship_id, 8) << c.name;
}

// The last row asks for SetNull without NULLs on a self-relationship. It expects Restrict even
// though NULLs end up allowed, so forcing NULLs on does not bring SetNull back. The row names
// contain blanks, which test names may not, so the tests are numbered and the row name appears in
// the failure message.
INSTANTIATE_TEST_SUITE_P(
    Cases, RelationshipOptions,
    ::testing::Values(
        OptionsCase{"identifying never allows NULLs", false, 1, 1, SetNull, 1, 0, Restrict},
        OptionsCase{"identifying with cascade", false, 1, 0, Cascade, 1, 0, Cascade},
        OptionsCase{"non-identifying with NULLs keeps set null", false, 0, 1, SetNull, 0, 1,
                    SetNull},
        OptionsCase{"set null needs NULLs", false, 0, 0, SetNull, 0, 0, Restrict},
        OptionsCase{"self-relationship made identifying", true, 1, 0, Restrict, 0, 1, Restrict},
        OptionsCase{"self-relationship keeps the adjusted delete rule", true, 0, 0, SetNull, 0, 1,
                    Restrict}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(RelationshipStoreTest, GivenNameIsKept) {
    Entity* a = entityWithKey("A", {attribute("K")});
    Relationship* r = model.createRelationship(
        {.id = 3, .parent_id = a->id, .child_id = entity("B")->id, .name = "FK_B_A"});
    EXPECT_EQ(r->name, "FK_B_A");
    // No position was given, and -1 stands until one is set.
    EXPECT_EQ(r->x, -1);
    model.setRelationshipPosition(r, 10, 20);
    EXPECT_EQ(r->x, 10);
    EXPECT_EQ(r->y, 20);
}

TEST_F(RelationshipStoreTest, LaterOptionsKeepTheInvariants) {
    Entity* a = entityWithKey("A", {attribute("K")});
    Entity* b = entity("B");
    Relationship* identifying = relate(a, b, true);
    // NULLs and SetNull are both turned down for an identifying relationship, while the name and
    // description of the same call are taken.
    model.setRelationshipOptions(identifying, 1, SetNull, "FK_1", "one");
    EXPECT_EQ(identifying->identifying, 1);
    EXPECT_EQ(identifying->nulls_allowed, 0);
    EXPECT_EQ(identifying->on_delete, Restrict);
    EXPECT_EQ(identifying->name, "FK_1");
    EXPECT_EQ(identifying->description, "one");

    Relationship* self = relate(b, b, false);
    EXPECT_EQ(self->nulls_allowed, 1);
    // Creation forces NULLs on for a self-relationship, but a later change may switch them off
    // again, so 0 is expected here.
    model.setRelationshipOptions(self, 0, Cascade, self->name, "");
    EXPECT_EQ(self->nulls_allowed, 0);
    EXPECT_EQ(self->on_delete, Cascade);
}

TEST_F(RelationshipStoreTest, FullRelationshipStoreLeavesTheRelationshipOutside) {
    Entity* a = entity("A");
    Entity* b = entity("B");
    // Fills the store exactly to its limit. Only the next creation raises the flag.
    for (int i = 0; i < MAX_RELATIONSHIPS; ++i)
        relate(a, b, false);
    EXPECT_FALSE(model.relationship_store_full);
    Relationship* extra = relate(a, b, false);
    EXPECT_TRUE(model.relationship_store_full);
    EXPECT_EQ(model.relationshipPosition(extra), -1);
    // The relationship left outside still uses up an id: ids start at 1, and MAX_RELATIONSHIPS + 1
    // creations leave the counter at MAX_RELATIONSHIPS + 2.
    EXPECT_EQ(model.next_relationship_id, MAX_RELATIONSHIPS + 2);
    // It has no place in the store, so destroying it must leave the count alone.
    model.destroyRelationship(extra);
    EXPECT_EQ(model.relationshipCount(), MAX_RELATIONSHIPS);
    // Another relationship in the same direction is allowed, but the opposite direction is refused
    // while a is already the parent of b.
    EXPECT_TRUE(model.relationshipAllowed(a->id, b->id));
    EXPECT_FALSE(model.relationshipAllowed(b->id, a->id));
}

TEST_F(RelationshipStoreTest, KeyChangesReachTheChildrenInStoreOrder) {
    Attribute* k = attribute("K");
    Entity* parent = entityWithKey("PARENT", {k});
    Entity* other = entity("OTHER");
    Entity* child = entity("CHILD");
    relate(parent, other, false);
    Relationship* second = relate(parent, child, false);
    Relationship* third = relate(parent, child, false);
    model.deleteRelationship(model.relationshipAt(0)); // `third` moves to the front of the store
    ASSERT_EQ(model.relationshipAt(0), third);
    Attribute* j = attribute("J");
    // The key grows after the relationships exist, so the new column has to migrate. Both
    // relationships lead to the same child, which gets one column with two references.
    addColumn(parent, j, PK);
    const EntityAttribute* migrated = model.findEntityAttribute(child, j->id);
    ASSERT_NE(migrated, nullptr);
    ASSERT_EQ(migrated->reference_count, 2);
    // Relationship 3 comes before relationship 2 because it now stands first in the store.
    EXPECT_EQ(migrated->reference_relationship[0], third->id);
    EXPECT_EQ(migrated->reference_relationship[1], second->id);
    EXPECT_EQ(model.findRelationship(second->id), second);
    EXPECT_EQ(model.relationshipExists(1), 0); // the deleted one
}

} // namespace
} // namespace zdm::test
