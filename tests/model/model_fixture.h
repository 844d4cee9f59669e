// Small helpers that build models for the model tests.
#pragma once

#include "zdm/model.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace zdm::test {

// Gives each model test a fresh Model and short calls to fill and read it. Tests derive from
// ModelTest, create attributes and entities first, and then join them with columns and
// relationships, because those later calls read the ids of the objects passed in. New ids come
// from the model's own next_ counters. The list helpers turn columns, index columns and the entity
// store into plain name lists that a test can compare in one step.
constexpr std::int16_t INTEGER_TYPE = 22;
constexpr std::int16_t CHAR_N_TYPE = 7;
constexpr std::int16_t DECIMAL_N_P_TYPE = 15;
constexpr std::int16_t DATE_TYPE = 10;

class ModelTest : public ::testing::Test {
protected:
    Model model;

    Attribute* attribute(const std::string& name, std::int16_t type = INTEGER_TYPE,
                         std::int16_t length = 0, std::int16_t decimals = 0) {
        return model.createAttribute({.id = model.next_attribute_id,
                                      .logical_name = name,
                                      .physical_name = name,
                                      .data_type_id = type,
                                      .length = length,
                                      .decimals = decimals});
    }
    Entity* entity(const std::string& name) {
        return model.createEntity(model.next_entity_id, name, name, 0, 0, "");
    }
    // An entity whose key is the given attributes, in order.
    Entity* entityWithKey(const std::string& name, std::initializer_list<Attribute*> keys) {
        Entity* e = entity(name);
        // The order of the list becomes the order in which the key columns are added.
        for (Attribute* key : keys)
            model.addEntityAttribute(e, key->id, PK | NN, 0, 0);
        return e;
    }
    // Returns void because ASSERT_EQ needs it. A failure leaves only this helper, so the calling
    // test carries on.
    void addColumn(Entity* e, Attribute* a, std::uint16_t flags = 0) {
        ASSERT_EQ(model.addEntityAttribute(e, a->id, flags, 0, 0), 1);
    }
    // The store may adjust what is asked for: relate(b, b, false) comes back with nulls_allowed 1.
    Relationship* relate(Entity* parent, Entity* child, bool identifying,
                         bool nulls_allowed = false) {
        return model.createRelationship({.id = model.next_relationship_id,
                                         .parent_id = parent->id,
                                         .child_id = child->id,
                                         .identifying = identifying ? 1 : 0,
                                         .nulls_allowed = nulls_allowed ? 1 : 0});
    }

    // The physical names of the entity's columns in order.
    static std::vector<std::string> columns(const Entity* e) {
        std::vector<std::string> names;
        for (int i = 0; i < e->attribute_count(); ++i)
            names.push_back(e->attributeAt(i)->physicalName());
        return names;
    }
    static std::vector<std::string> names(std::initializer_list<const char*> list) {
        return {list.begin(), list.end()};
    }
    // An index holds attribute ids, so each name is looked up in the model. Each id must still
    // exist there, because the result is dereferenced.
    std::vector<std::string> indexColumns(const Index* index) const {
        std::vector<std::string> result;
        for (int i = 0; i < index->column_count; ++i)
            result.push_back(model.findAttribute(index->column_attribute[i])->physical_name);
        return result;
    }
    std::vector<std::string> entityOrder() const {
        std::vector<std::string> result;
        for (int i = 0; i < model.entityCount(); ++i)
            result.push_back(model.entityAt(i)->physical_name);
        return result;
    }
};

} // namespace zdm::test
