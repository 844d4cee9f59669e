// The identifier look-ups agree with a plain scan of the store through long random runs of
// creation, removal and sorting, duplicate identifiers included.
#include "model_fixture.h"

#include <random>
#include <type_traits>
#include <utility>

namespace zdm::test {
namespace {

// Compares the model's look-ups by identifier and position with results read straight from the
// stores. One test applies thousands of pseudo-random changes to entities and attributes and
// checks at intervals; another removes linked entities and checks the relationships and indexes
// that remain. The compile-time checks and the last test cover the const side of the same
// functions. When an identifier occurs more than once, the record nearest the front of the store
// is the expected answer, so sorting can change which record a look-up must return.
class LookupTest : public ModelTest {
protected:
    // Stops at the first match, which settles the answer for repeated identifiers; nullptr stands
    // for none.
    const Entity* scanEntity(std::int16_t id) const {
        for (int i = 0; i < model.entityCount(); ++i)
            if (model.entityAt(i)->id == id) return model.entityAt(i);
        return nullptr;
    }
    const Attribute* scanAttribute(std::int16_t id) const {
        for (int i = 0; i < model.attributeCount(); ++i)
            if (model.attributeAt(i)->id == id) return model.attributeAt(i);
        return nullptr;
    }
    // Identifier 0 is never created by the random run, so it always tests a miss. A failed ASSERT
    // leaves just this function, not the calling test, so the run goes on after it.
    void expectAgreement(std::int16_t max_id) const {
        for (std::int16_t id = 0; id <= max_id; ++id) {
            ASSERT_EQ(model.findEntity(10000 + id), scanEntity(10000 + id)) << id;
            ASSERT_EQ(model.findAttribute(id), scanAttribute(id)) << id;
        }
        for (int i = 0; i < model.entityCount(); ++i)
            ASSERT_EQ(model.entityPosition(model.entityAt(i)), i);
        for (int i = 0; i < model.attributeCount(); ++i)
            ASSERT_EQ(model.attributePosition(model.attributeAt(i)), i);
    }
};

TEST_F(LookupTest, RandomRunsAgreeWithAScan) {
    // The C++ standard fixes the output of mt19937 for a given seed, and the plain remainders keep
    // it that way, so a failing run can be repeated exactly.
    std::mt19937 random(12345);
    constexpr std::int16_t MAX_ID = 40; // small, so identifiers repeat often
    for (int step = 0; step < 4000; ++step) {
        // Three values in ten create an entity and three an attribute, against one in ten for each
        // kind of removal, so the stores tend to grow. A removal drawn on an empty store matches
        // no later branch and does nothing.
        const int action = static_cast<int>(random() % 10);
        const auto id = static_cast<std::int16_t>(random() % MAX_ID + 1);
        if (action < 3) {
            model.createEntity(static_cast<std::int16_t>(10000 + id), "E",
                               "E" + std::to_string(random() % 100), 0, 0, "");
        } else if (action < 6) {
            model.createAttribute({.id = id,
                                   .logical_name = "A",
                                   .physical_name = "A" + std::to_string(random() % 100),
                                   .data_type_id = 1});
        } else if (action == 6 && model.entityCount() > 0) {
            model.destroyEntity(model.entityAt(static_cast<int>(random() % model.entityCount())));
        } else if (action == 7 && model.attributeCount() > 0) {
            model.destroyAttribute(
                model.attributeAt(static_cast<int>(random() % model.attributeCount())));
        } else if (action == 8) {
            model.sortEntitiesByPhysicalName();
        } else if (action == 9) {
            model.sortAttributesByPhysicalName();
        }
        // Checks after steps 0, 50 and so on up to 3950. The call behind the loop covers the last
        // 49 steps.
        if (step % 50 == 0) expectAgreement(MAX_ID);
    }
    expectAgreement(MAX_ID);
}

TEST_F(LookupTest, RelationshipsAndIndexesAgreeAfterRemovals) {
    std::vector<Entity*> entities;
    for (int i = 0; i < 20; ++i)
        entities.push_back(
            entityWithKey("E" + std::to_string(i), {attribute("K" + std::to_string(i))}));
    for (int i = 1; i < 20; ++i)
        relate(entities[i - 1], entities[i], i % 2 == 0);
    // Removes entities 0, 3 and so on up to 18, seven of the twenty. Relationships must be
    // detached before their entity is destroyed. Six survive, those whose two ends both remain,
    // such as 1 to 2 and 4 to 5.
    for (int i = 0; i < 20; i += 3) {
        model.detachRelationships(entities[i]);
        model.destroyEntity(entities[i]);
    }
    for (int i = 0; i < model.relationshipCount(); ++i) {
        Relationship* r = model.relationshipAt(i);
        EXPECT_EQ(model.findRelationship(r->id), r);
        EXPECT_EQ(model.relationshipPosition(r), i);
        EXPECT_EQ(model.entityExists(r->parent_id), 1);
        EXPECT_EQ(model.entityExists(r->child_id), 1);
    }
    for (int i = 0; i < model.indexCount(); ++i) {
        Index* index = model.indexAt(i);
        EXPECT_EQ(model.findIndex(index->id), index);
        EXPECT_EQ(model.entityExists(index->entity_id), 1);
    }
    // Each entity brought one key index, which has to go with it, so 13 of each are left.
    EXPECT_EQ(model.indexCount(), model.entityCount());
}

// Through a const model every look-up gives const records; only a model that may be changed
// hands out records to change.
template <class M> using Found = decltype(std::declval<M&>().findEntity(0));
static_assert(std::is_same_v<Found<const Model>, const Entity*>);
static_assert(std::is_same_v<Found<Model>, Entity*>);
static_assert(std::is_same_v<decltype(std::declval<const Model&>().entityAt(0)), const Entity*>);
static_assert(
    std::is_same_v<decltype(std::declval<const Model&>().attributeAt(0)), const Attribute*>);
static_assert(
    std::is_same_v<decltype(std::declval<const Model&>().findAttribute(0)), const Attribute*>);
static_assert(
    std::is_same_v<decltype(std::declval<const Model&>().relationshipAt(0)), const Relationship*>);
static_assert(std::is_same_v<decltype(std::declval<const Model&>().findRelationship(0)),
                             const Relationship*>);
static_assert(std::is_same_v<decltype(std::declval<const Model&>().indexAt(0)), const Index*>);
static_assert(std::is_same_v<decltype(std::declval<const Model&>().findIndex(0)), const Index*>);
// The nullptr only selects the function and is never used, since the call is not evaluated.
static_assert(std::is_same_v<decltype(std::declval<const Model&>().indexesOf(nullptr)),
                             std::vector<const Index*>>);
static_assert(
    std::is_same_v<decltype(std::declval<const Entity&>().attributeAt(0)), const EntityAttribute*>);
// Records reach other records read-only: an entity its key index, and through a const entity
// its columns; a column its repository attribute.
static_assert(std::is_same_v<decltype(Entity::primary_key), const Index*>);
// A plain std::unique_ptr would hand out a pointer to a changeable record even through a const
// entity, so this holds only while the element type passes constness on.
static_assert(std::is_same_v<decltype(std::declval<const Entity&>().attributes[0].get()),
                             const EntityAttribute*>);
static_assert(std::is_same_v<decltype(EntityAttribute::attribute), const Attribute*>);

TEST_F(LookupTest, ConstAndMutableLookUpsFindTheSameRecords) {
    const std::int16_t id = 10001;
    Entity* entity = model.createEntity(id, "E", "E", 0, 0, "");
    ASSERT_NE(entity, nullptr);
    const Model& reading = model;
    EXPECT_EQ(reading.findEntity(id), entity);
    EXPECT_EQ(reading.entityAt(0), model.entityAt(0));
    // The two vectors have different element types and cannot be compared directly, so their sizes
    // are.
    EXPECT_EQ(reading.indexesOf(entity).size(), model.indexesOf(entity).size());
    EXPECT_EQ(reading.findEntity(id + 1), nullptr);
}

} // namespace
} // namespace zdm::test
