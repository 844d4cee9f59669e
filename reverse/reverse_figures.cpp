/*
 * Takes the four totals of a model and words them as one line of text.
 */
#include "zdm/reverse_figures.h"

#include <sstream>

namespace zdm {

ReverseFigures reverseFigures(const Model& model) {
    // The values are positional, so their order must follow the fields of ReverseFigures.
    return {model.entityCount(), model.attributeCount(), model.relationshipCount(),
            model.countIndexesWithColumns()};
}

std::string reverseFiguresText(const ReverseFigures& figures) {
    std::ostringstream text;
    text << figures.tables << " tables, " << figures.attributes << " attributes, "
         << figures.relationships << " relationships, " << figures.indexes << " indexes";
    return text.str();
}

} // namespace zdm
