// The star schema as one editing operation.
#include "zdm/edit/model_editor.h"

#include "zdm/multidim.h"

namespace zdm {

EditOutcome ModelEditor::generateStarSchema(const std::vector<MultidimDimension>& dimensions) {
    // Both checks come before generateMultidimModel, so a refusal returns before any part of the
    // star schema is added.
    if (!checkMultidimDimensions(dimensions).empty()) return refused(EditRefusal::Failed);
    if (!multidimModelFits(model_, dimensions)) return refused(EditRefusal::Full);
    // Read before generating: the outcome reports the counter's earlier value, which adding
    // entities can move.
    const std::int16_t fact_id = model_.next_entity_id;
    generateMultidimModel(model_, dimensions);
    EditOutcome outcome;
    outcome.done = true;
    outcome.afterwards = AFTER_REBUILD | AFTER_MODIFIED;
    outcome.id = fact_id;
    return record(std::move(outcome));
}

} // namespace zdm
