// A model at every store's capacity, for the benchmarks of files and comparisons.
#pragma once

#include "zdm/model.h"

#include <algorithm>
#include <string>

namespace zdm::bench {

// Every store full: 1000 entities of 10 own columns (each repository attribute used once),
// the first column the key; 2000 relationships from an entity to later ones, each migrating
// the parent's key; 2000 secondary indexes beside the 1000 keys.
inline void buildCapacityModel(Model& m) {
    const std::int16_t varchar = m.catalogue.findDataTypeId("VARCHAR", 1);
    const std::int16_t integer = m.catalogue.findDataTypeId("INTEGER", 0);
    for (int i = 0; i < MAX_ATTRIBUTES; ++i) {
        const std::string n = std::to_string(i);
        m.createAttribute({.id = m.next_attribute_id,
                           .logical_name = "Attribute number " + n,
                           .physical_name = "ATTRIBUTE_" + n,
                           .data_type_id = i % 10 == 0 ? integer : varchar,
                           .length = static_cast<std::int16_t>(i % 10 ? 40 : 0),
                           .description = "Description of attribute " + n + " in the repository"});
    }
    for (int e = 0; e < MAX_ENTITIES; ++e) {
        const std::string n = std::to_string(e);
        Entity* entity = m.createEntity(m.next_entity_id, "Entity " + n, "TABLE_" + n,
                                        static_cast<std::int16_t>(e % 40 * 220),
                                        static_cast<std::int16_t>(e / 40 * 300),
                                        "Table number " + n + " of the benchmark model");
        for (int c = 0; c < 10; ++c)
            m.addEntityAttribute(entity, m.attributeAt(e * 10 + c)->id,
                                 static_cast<std::uint16_t>(c == 0 ? PK | NN : NN), 0, 0);
    }
    // First each entity to the next (every other one identifying), then each to the fourth
    // after it: no cycles, and keys grow by at most one column along a chain.
    for (int r = 0; r < MAX_RELATIONSHIPS; ++r) {
        const int parent = r % (MAX_ENTITIES - 1);
        const int child = std::min(MAX_ENTITIES - 1, parent + 1 + r / (MAX_ENTITIES - 1) * 3);
        m.createRelationship({.id = m.next_relationship_id,
                              .parent_id = m.entityAt(parent)->id,
                              .child_id = m.entityAt(child)->id,
                              .identifying = r < MAX_ENTITIES - 1 && r % 2 == 0});
    }
    for (int i = 0; m.indexCount() < MAX_INDEXES; ++i) {
        const Entity* entity = m.entityAt(i % MAX_ENTITIES);
        Index* index = m.createIndex(m.next_index_id, "IX_" + std::to_string(i), entity->id,
                                     i % 3 == 0 ? INDEX_UNIQUE : 0);
        Model::addIndexColumn(index, entity->attributeAt(1 + i % 5)->attribute_id, 0);
        Model::addIndexColumn(index, entity->attributeAt(2 + i % 5)->attribute_id, 1);
    }
}

} // namespace zdm::bench
