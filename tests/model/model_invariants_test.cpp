// Long random runs of editing operations; after every step the model's invariants hold:
// key block in front, key index in line with the key, migrated keys present in every child,
// usage counts and look-ups equal to plain scans.
#include "model_fixture.h"

#include <random>
#include <set>

namespace zdm::test {
namespace {

// Drives a model through random edits and examines all of it after each one. step() picks an
// entity, an attribute and an action, and writes them to the log before acting, so trace() can
// show what led to a failure. checkAll() then walks the stores, passing entities to checkEntity()
// and relationships to checkMigratedKeys(). A fatal assertion leaves only the helper it stands in,
// so the test wraps both calls to stop the run at the first broken step.
class ModelInvariantsTest : public ModelTest, public ::testing::WithParamInterface<unsigned> {
protected:
    // The test parameter is the seed, so a failing seed can be run again by itself with the same
    // build.
    std::mt19937 random{GetParam()};

    // For an empty range this gives 0 without drawing a number. anyEntity() and anyAttribute()
    // then ask for position 0 of an empty store, which is why step() tests both results for null.
    int pick(int n) { return n <= 0 ? 0 : static_cast<int>(random() % static_cast<unsigned>(n)); }
    Entity* anyEntity() { return model.entityAt(pick(model.entityCount())); }
    Attribute* anyAttribute() { return model.attributeAt(pick(model.attributeCount())); }

    std::vector<std::string> log; // the steps so far, printed when an invariant breaks

    void step() {
        const int action = pick(20);
        log.push_back(std::to_string(action));
        // Both objects are picked before the action is known, so the log shows them even for
        // actions that use neither.
        Entity* e = anyEntity();
        Attribute* a = anyAttribute();
        if (e) log.back() += " e" + std::to_string(e->id);
        if (a) log.back() += " a" + std::to_string(a->id);
        // With fewer than three entities, or after that fewer than five attributes, the step
        // creates one whatever the action was. The later branches can therefore use e and a
        // without null checks.
        if (action < 2 || model.entityCount() < 3) {
            entity("E" + std::to_string(random() % 1000));
        } else if (action < 4 || model.attributeCount() < 5) {
            attribute("A" + std::to_string(random() % 1000));
        } else if (action == 4) {
            model.deriveAttribute(a);
        } else if (action < 8) {
            // Limits direct additions only; columns that arrive by key migration do not pass
            // through here. checkMigratedKeys() uses the same number.
            if (e->attribute_count() < 30) {
                // The mix includes keys with and without NN, and FK set by hand on a column that
                // no relationship brought in.
                const std::uint16_t flags[] = {0, NN, PK | NN, PK, FK};
                model.addEntityAttribute(e, a->id, flags[pick(5)], 0, 0);
            }
        } else if (action == 8) {
            // Migrated columns go only with their relationships in these runs.
            const int position = pick(e->attribute_count() + 1);
            const EntityAttribute* column = e->attributeAt(position);
            if (!column || column->reference_count == 0) model.removeEntityAttributeAt(e, position);
        } else if (action == 9) {
            // Again the position may be one past the end. The flags run from 0 to 15, so they take
            // every combination of the lowest four bits, whether or not it is sensible.
            model.setEntityAttributeFlagsAt(e, pick(e->attribute_count() + 1),
                                            static_cast<std::uint16_t>(pick(16)));
        } else if (action < 12) {
            // At least one time in six the entity is related to itself. That case skips
            // relationshipAllowed(), which is asked only about two different entities.
            Entity* child = pick(6) == 0 ? e : anyEntity();
            if (child == e || model.relationshipAllowed(e->id, child->id))
                relate(e, child, pick(2) == 0, pick(2) == 0);
            if (model.relationship_store_full)
                model.destroyRelationship(model.relationshipAt(model.relationshipCount() - 1));
        } else if (action == 12 && model.relationshipCount() > 0) {
            model.deleteRelationship(model.relationshipAt(pick(model.relationshipCount())));
        } else if (action == 13 && model.relationshipCount() > 0) {
            // The options are stored first and applyNullsOption() is called afterwards, so it
            // works from the new settings.
            Relationship* r = model.relationshipAt(pick(model.relationshipCount()));
            model.setRelationshipOptions(r, pick(2), static_cast<std::int16_t>(pick(3)), r->name,
                                         "");
            model.applyNullsOption(r);
        } else if (action == 14 && e->attribute_count() > 0) {
            // The attribute is drawn from the whole store, so it may already be a column of this
            // entity, even the very one being replaced.
            model.replaceColumnAttribute(e, pick(e->attribute_count()), a->id);
        } else if (action == 15 && e->attribute_count() > 0) {
            Index* index =
                model.createIndex(model.next_index_id, "IX", e->id, pick(2) ? INDEX_UNIQUE : 0);
            // Counting down from 0 to 3 adds one to four columns. The same column can be drawn
            // more than once.
            for (int c = pick(4); c >= 0; --c)
                Model::addIndexColumn(
                    index, e->attributeAt(pick(e->attribute_count()))->attribute_id, pick(2));
        } else if (action == 16 && pick(4) == 0) {
            model.detachRelationships(e);
            model.destroyEntity(e);
        } else if (action == 17) {
            // Columns hold a pointer to their attribute and derived attributes depend on their
            // source, so only an attribute with neither kind of user is destroyed.
            if (model.tablesUsing(a, nullptr, 0) == 0 && !model.hasDerivedAttributes(a))
                model.destroyAttribute(a);
        } else if (action == 18) {
            model.sortEntitiesByPhysicalName();
        } else if (action == 19) {
            model.sortAttributesByPhysicalName();
        }
    }

    // Writes the entity id, then for each column its attribute, flags and references. "10001:
    // 5/0[3:5 ]" is a column of attribute 5 without flags, brought in by relationship 3 from the
    // parent's attribute 5.
    static std::string describe(const Entity* e) {
        std::string text = std::to_string(e->id) + ":";
        for (int i = 0; i < e->attribute_count(); ++i) {
            const EntityAttribute* c = e->attributeAt(i);
            text += " " + std::to_string(c->attribute_id) + "/" + std::to_string(c->flags) + "[";
            for (int j = 0; j < c->reference_count; ++j)
                text += std::to_string(c->reference_relationship[j]) + ":" +
                        std::to_string(c->reference_parent_attribute[j]) + " ";
            text += "]";
        }
        return text;
    }

    std::string trace() const {
        std::string text;
        // Shows at most the last eight steps. The size is compared before subtracting because it
        // is unsigned: with three entries, 3 - 8 would wrap to a huge start index.
        for (std::size_t i = log.size() > 8 ? log.size() - 8 : 0; i < log.size(); ++i)
            text += log[i] + "; ";
        return text;
    }

    void checkEntity(const Entity* e) {
        int keys = 0;
        // Turns false at the first column outside the key, after which another key column is an
        // error: key, key, plain passes, while key, plain, key fails at the third.
        bool key_block = true;
        for (int i = 0; i < e->attribute_count(); ++i) {
            const EntityAttribute* column = e->attributeAt(i);
            const bool is_key = column->flags & PK;
            ASSERT_TRUE(!is_key || key_block)
                << e->physical_name << " key column after the key block";
            if (!is_key) key_block = false;
            keys += is_key;
            // The pointer kept in the column must be the object the look-up gives for its id, or
            // the two have drifted apart.
            ASSERT_EQ(column->attribute, model.findAttribute(column->attribute_id));
            ASSERT_NE(column->attribute, nullptr);
            ASSERT_GE(column->reference_count, 0);
            ASSERT_LE(column->reference_count, MAX_REFERENCES);
        }
        ASSERT_EQ(e->key_count, keys) << e->physical_name;
        // An entity without key columns still owns a key index, which then has no columns. A key
        // longer than an index can hold fills it with its first MAX_INDEX_COLUMNS columns.
        ASSERT_NE(e->primary_key, nullptr);
        ASSERT_GE(model.indexPosition(e->primary_key), 0);
        ASSERT_EQ(e->primary_key->column_count, std::min(keys, MAX_INDEX_COLUMNS));
        for (int i = 0; i < e->primary_key->column_count; ++i)
            ASSERT_EQ(e->primary_key->column_attribute[i], e->attributeAt(i)->attribute_id);
        std::vector<Index*> own;
        for (int i = 0; i < model.indexCount(); ++i)
            if (model.indexAt(i)->entity_id == e->id) own.push_back(model.indexAt(i));
        // Comparing the lists also compares their order, so indexesOf() must follow the order of
        // the index store.
        ASSERT_EQ(model.indexesOf(e), own);
    }

    void checkMigratedKeys(const Relationship* r) {
        const Entity* parent = model.findEntity(r->parent_id);
        Entity* child = model.findEntity(r->child_id);
        ASSERT_NE(parent, nullptr);
        ASSERT_NE(child, nullptr);
        // Reads the first key_count columns as the key, which holds only because the key block
        // stands in front.
        for (int i = 0; i < parent->key_count; ++i) {
            const std::int16_t k = parent->attributeAt(i)->attribute_id;
            bool found = false, refused = false;
            for (int c = 0; c < child->attribute_count(); ++c) {
                const EntityAttribute* column = child->attributeAt(c);
                // A full reference list on any column of the child is accepted as the reason for a
                // missing key, without asking whether that column was the one concerned.
                refused = refused || column->reference_count == MAX_REFERENCES;
                // The match goes by the reference, not by the child column's own attribute,
                // because replaceColumnAttribute() can give a column another attribute.
                for (int j = 0; j < column->reference_count; ++j)
                    found = found || (column->reference_relationship[j] == r->id &&
                                      column->reference_parent_attribute[j] == k);
            }
            refused = refused || child->attribute_count() >= 30; // the run's own column cap
            ASSERT_TRUE(found || refused)
                << "relationship " << r->id << " lacks key " << k << "\nparent " << describe(parent)
                << "\nchild " << describe(child);
        }
    }

    void checkAll() {
        std::set<std::int16_t> used;
        for (int i = 0; i < model.entityCount(); ++i) {
            const Entity* e = model.entityAt(i);
            ASSERT_EQ(model.findEntity(e->id), e);
            ASSERT_EQ(model.entityPosition(e), i);
            checkEntity(e);
            for (int c = 0; c < e->attribute_count(); ++c)
                used.insert(e->attributeAt(c)->attribute_id);
        }
        for (int i = 0; i < model.relationshipCount(); ++i) {
            ASSERT_EQ(model.findRelationship(model.relationshipAt(i)->id), model.relationshipAt(i));
            checkMigratedKeys(model.relationshipAt(i));
        }
        int used_count = 0;
        for (int i = 0; i < model.attributeCount(); ++i) {
            const Attribute* a = model.attributeAt(i);
            ASSERT_EQ(model.findAttribute(a->id), a);
            // The set holds an identifier once however many columns use it, so this adds 0 or 1
            // per attribute.
            used_count += used.count(a->id) != 0;
            int tables = 0;
            // Each entity counts once, as the question is only whether it has a column with this
            // attribute.
            for (int e = 0; e < model.entityCount(); ++e)
                tables += model.findEntityAttribute(model.entityAt(e), a->id) != nullptr;
            ASSERT_EQ(model.tablesUsing(a, nullptr, 0), tables);
        }
        ASSERT_EQ(model.countUsedAttributes(), used_count);
    }
};

TEST_P(ModelInvariantsTest, HoldAfterEveryStep) {
    for (int i = 0; i < 1500; ++i) {
        ASSERT_NO_FATAL_FAILURE(step());
        ASSERT_NO_FATAL_FAILURE(checkAll()) << "after step " << i << ": " << trace();
    }
    // Clears a model that has been through the whole run. The counts cannot be negative, so a sum
    // of zero means that all four stores are empty.
    model.clearModel();
    EXPECT_EQ(model.entityCount() + model.attributeCount() + model.relationshipCount() +
                  model.indexCount(),
              0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ModelInvariantsTest,
                         ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u));

} // namespace
} // namespace zdm::test
