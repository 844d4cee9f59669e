// Field-by-field comparison of two models, as the model file must keep them.
#pragma once

#include "zdm/model.h"

#include <gtest/gtest.h>

#include <string>

namespace zdm::test {

// Checks that a second model matches a first one, reporting differences through GoogleTest.
// expectSameModel goes through stamp, attributes, entities, relationships and indexes, handing
// columns and indexes to the two helpers. Records are paired by position, so a changed order
// counts as a difference. The two sides are not equal in role: b, the model read back, must also
// have its internal links set and its next identifiers beyond those in use. A failed ASSERT leaves
// only the function it stands in, so after one in a helper the caller carries on.
inline void expectSameColumns(const Entity& a, const Entity& b) {
    ASSERT_EQ(a.attribute_count(), b.attribute_count()) << "entity " << a.id;
    EXPECT_EQ(a.key_count, b.key_count) << "entity " << a.id;
    for (int c = 0; c < a.attribute_count(); ++c) {
        const EntityAttribute& x = *a.attributeAt(c);
        const EntityAttribute& y = *b.attributeAt(c);
        SCOPED_TRACE("entity " + std::to_string(a.id) + " column " + std::to_string(c));
        EXPECT_EQ(x.attribute_id, y.attribute_id);
        EXPECT_EQ(x.flags, y.flags);
        // Checked on b alone: the column must be linked to its attribute record, and to the one
        // its identifier names. The ASSERT keeps the next line from following a null pointer.
        ASSERT_NE(y.attribute, nullptr);
        EXPECT_EQ(y.attribute->id, y.attribute_id);
        // The count must agree before the loop, which uses a's count to read both sides' reference
        // arrays.
        ASSERT_EQ(x.reference_count, y.reference_count);
        for (int r = 0; r < x.reference_count; ++r) {
            EXPECT_EQ(x.reference_relationship[r], y.reference_relationship[r]);
            EXPECT_EQ(x.reference_parent_attribute[r], y.reference_parent_attribute[r]);
        }
    }
}

// Only the first column_count slots are compared, so whatever lies behind them in the arrays does
// not matter.
inline void expectSameIndex(const Index& a, const Index& b) {
    SCOPED_TRACE("index " + std::to_string(a.id));
    EXPECT_EQ(a.id, b.id);
    EXPECT_EQ(a.entity_id, b.entity_id);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.flags, b.flags);
    ASSERT_EQ(a.column_count, b.column_count);
    for (int c = 0; c < a.column_count; ++c) {
        EXPECT_EQ(a.column_attribute[c], b.column_attribute[c]);
        // Compared as yes or no, so 1 on one side and 2 on the other count as the same direction.
        EXPECT_EQ(a.column_descending[c] != 0, b.column_descending[c] != 0);
    }
}

// Every record and field the file keeps. Indexes without columns are not kept by the file;
// of those only the primary-key index of each entity is compared, without its identifier.
inline void expectSameModel(const Model& a, const Model& b) {
    EXPECT_EQ(a.stamp.project, b.stamp.project);
    EXPECT_EQ(a.stamp.version, b.stamp.version);
    EXPECT_EQ(a.stamp.author, b.stamp.author);
    EXPECT_EQ(a.stamp.company, b.stamp.company);
    EXPECT_EQ(a.stamp.created, b.stamp.created);
    // The time stamps are compared as well, so b must carry the stored values and not the moment
    // of reading.
    EXPECT_EQ(a.stamp.modified, b.stamp.modified);
    EXPECT_EQ(a.stamp.db_server, b.stamp.db_server);
    EXPECT_EQ(a.stamp.x, b.stamp.x);
    EXPECT_EQ(a.stamp.y, b.stamp.y);
    EXPECT_EQ(a.add_in.begin_text, b.add_in.begin_text);
    EXPECT_EQ(a.add_in.end_text, b.add_in.end_text);

    // Stops the whole comparison on a mismatch, since the loop takes its limit from a and would
    // otherwise ask b for positions it may not have.
    ASSERT_EQ(a.attributeCount(), b.attributeCount());
    for (int i = 0; i < a.attributeCount(); ++i) {
        const Attribute& x = *a.attributeAt(i);
        const Attribute& y = *b.attributeAt(i);
        SCOPED_TRACE("attribute " + std::to_string(x.id));
        EXPECT_EQ(x.id, y.id);
        EXPECT_EQ(x.parent_id, y.parent_id);
        EXPECT_EQ(x.logical_name, y.logical_name);
        EXPECT_EQ(x.physical_name, y.physical_name);
        EXPECT_EQ(x.data_type_id, y.data_type_id);
        EXPECT_EQ(x.data_type_text, y.data_type_text);
        EXPECT_EQ(x.length, y.length);
        EXPECT_EQ(x.decimals, y.decimals);
        EXPECT_EQ(x.description, y.description);
    }

    ASSERT_EQ(a.entityCount(), b.entityCount());
    for (int i = 0; i < a.entityCount(); ++i) {
        const Entity& x = *a.entityAt(i);
        const Entity& y = *b.entityAt(i);
        SCOPED_TRACE("entity " + std::to_string(x.id));
        EXPECT_EQ(x.id, y.id);
        EXPECT_EQ(x.logical_name, y.logical_name);
        EXPECT_EQ(x.physical_name, y.physical_name);
        EXPECT_EQ(x.description, y.description);
        EXPECT_EQ(x.x, y.x);
        EXPECT_EQ(x.y, y.y);
        expectSameColumns(x, y);
        // Even an entity without key columns must have a primary-key index on both sides; the
        // checks below follow both pointers.
        ASSERT_NE(x.primary_key, nullptr);
        ASSERT_NE(y.primary_key, nullptr);
        EXPECT_EQ(y.primary_key->entity_id, y.id);
        EXPECT_TRUE(y.primary_key->flags & INDEX_PRIMARY);
        // The index the entity points to must also be found among b's own indexes, not just hang
        // on the entity.
        EXPECT_GE(b.indexPosition(y.primary_key), 0);
        // The full comparison includes identifiers, so it is used only when the key has columns.
        // For an empty key, b's must be empty too, with the same name and flags.
        if (x.primary_key->column_count > 0) {
            expectSameIndex(*x.primary_key, *y.primary_key);
        } else {
            EXPECT_EQ(y.primary_key->column_count, 0);
            EXPECT_EQ(x.primary_key->name, y.primary_key->name);
            EXPECT_EQ(x.primary_key->flags, y.primary_key->flags);
        }
    }

    ASSERT_EQ(a.relationshipCount(), b.relationshipCount());
    for (int i = 0; i < a.relationshipCount(); ++i) {
        const Relationship& x = *a.relationshipAt(i);
        const Relationship& y = *b.relationshipAt(i);
        SCOPED_TRACE("relationship " + std::to_string(x.id));
        EXPECT_EQ(x.id, y.id);
        EXPECT_EQ(x.parent_id, y.parent_id);
        EXPECT_EQ(x.child_id, y.child_id);
        EXPECT_EQ(x.x, y.x);
        EXPECT_EQ(x.y, y.y);
        EXPECT_EQ(x.identifying, y.identifying);
        EXPECT_EQ(x.nulls_allowed, y.nulls_allowed);
        EXPECT_EQ(x.on_delete, y.on_delete);
        EXPECT_EQ(x.name, y.name);
        EXPECT_EQ(x.description, y.description);
    }

    // Empty indexes are dropped from both lists before pairing by position. If a holds indexes
    // with 2, 0 and 1 columns and b holds 2 and 1, both lists have two entries and still line up.
    // Primary keys with columns are compared here a second time, now for their place in the order.
    std::vector<const Index*> xs, ys;
    for (int i = 0; i < a.indexCount(); ++i)
        if (a.indexAt(i)->column_count > 0) xs.push_back(a.indexAt(i));
    for (int i = 0; i < b.indexCount(); ++i)
        if (b.indexAt(i)->column_count > 0) ys.push_back(b.indexAt(i));
    ASSERT_EQ(xs.size(), ys.size());
    for (std::size_t i = 0; i < xs.size(); ++i)
        expectSameIndex(*xs[i], *ys[i]);

    // Identifiers handed out after the read never meet one of the file's.
    EXPECT_GE(b.next_attribute_id, a.attributeCount() ? 2 : 1);
    // The comparison is strict: if the highest identifier is 7, the next one must be at least 8.
    // This covers b's empty indexes too, which the lists above left out.
    for (int i = 0; i < b.indexCount(); ++i)
        EXPECT_LT(b.indexAt(i)->id, b.next_index_id);
    for (int i = 0; i < b.relationshipCount(); ++i)
        EXPECT_LT(b.relationshipAt(i)->id, b.next_relationship_id);
    // Stricter than the fixed lower bound above, which is the only check left for this counter
    // when there are no attributes and the loop does not run.
    for (int i = 0; i < b.attributeCount(); ++i)
        EXPECT_LT(b.attributeAt(i)->id, b.next_attribute_id);
    for (int i = 0; i < b.entityCount(); ++i)
        EXPECT_LT(b.entityAt(i)->id, b.next_entity_id);
}

} // namespace zdm::test
