// zdm stats MODEL.zer: the figures of the model statistics, one per line.
#include "cli_support.h"

#include <ostream>

namespace zdm::cli {

int runStats(const Invocation& call) {
    int status = STATUS_OK;
    Model model;
    if (!openModel(call, model, &status)) return status;
    call.out << "Number of attributes in repository: " << model.attributeCount() << '\n'
             << "Number of used attributes: " << model.countUsedAttributes() << '\n'
             << "Number of tables: " << model.entityCount() << '\n'
             << "Number of relationships: " << model.relationshipCount() << '\n'
             << "Number of indexes: " << model.countIndexesWithColumns() << '\n';
    return STATUS_OK;
}

} // namespace zdm::cli
