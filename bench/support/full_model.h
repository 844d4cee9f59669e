// A model at capacity for benchmarks: 10000 repository attributes and 1000 tables of 10
// columns each (the first one the key), built once.
#pragma once

#include "zdm/model.h"

#include <string>

namespace zdm::bench {

inline const Model& fullModel() {
    static const Model* model = [] {
        auto* m = new Model;
        for (int a = 1; a <= MAX_ATTRIBUTES; ++a) {
            const std::string name = "ATTRIBUTE_" + std::to_string(a);
            m->createAttribute({.id = std::int16_t(a),
                                .logical_name = name,
                                .physical_name = name,
                                .data_type_id = 22});
        }
        for (int e = 0; e < MAX_ENTITIES; ++e) {
            const std::string name = "TABLE_" + std::to_string(e);
            Entity* entity =
                m->createEntity(std::int16_t(FIRST_ENTITY_ID + e), name, name, 0, 0, "");
            for (int c = 0; c < 10; ++c)
                m->addEntityAttribute(entity, std::int16_t(1 + e * 10 + c), c == 0 ? PK : 0, 0, 0);
        }
        return m;
    }();
    return *model;
}

} // namespace zdm::bench
