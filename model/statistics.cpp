/*
 * Gathers five labelled counts from a const model in a fixed order, each taken from the model's
 * own counting methods at the call.
 */
#include "zdm/statistics.h"

#include "zdm/model.h"

namespace zdm {

std::array<ModelFigure, 5> modelStatistics(const Model& model) {
    return {{
        {"Number of attributes in repository", model.attributeCount()},
        {"Number of used attributes", model.countUsedAttributes()},
        {"Number of tables", model.entityCount()},
        {"Number of relationships", model.relationshipCount()},
        {"Number of indexes", model.countIndexesWithColumns()},
    }};
}

} // namespace zdm
