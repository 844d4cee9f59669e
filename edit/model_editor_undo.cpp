// The undo layer of the model editor: steps, undo and redo, the clean mark, the arrangement.
#include "zdm/edit/model_editor.h"

#include <algorithm>
#include <tuple>
#include <unordered_map>

namespace zdm {

namespace {

// What the diagram has objects for: the entities, and the relationships with their ends.
using DiagramRecords = std::pair<std::vector<std::int16_t>,
                                 std::vector<std::tuple<std::int16_t, std::int16_t, std::int16_t>>>;

DiagramRecords diagramRecords(const Model& model) {
    DiagramRecords records;
    for (int i = 0; i < model.entityCount(); ++i)
        records.first.push_back(model.entityAt(i)->id);
    for (int i = 0; i < model.relationshipCount(); ++i) {
        const Relationship* r = model.relationshipAt(i);
        records.second.emplace_back(r->id, r->parent_id, r->child_id);
    }
    std::sort(records.first.begin(), records.first.end());
    std::sort(records.second.begin(), records.second.end());
    return records;
}

} // namespace

void ModelEditor::keepUndoHistory() {
    keep_history_ = true;
    absorb_ = false;
    history_.reset(model_);
}

void ModelEditor::startHistory() {
    if (keep_history_) history_.reset(model_);
    absorb_ = true;
}

void ModelEditor::settle() {
    // Every change of the model is an operation's record(): when none came since the last
    // settle, the model is still the history's latest state (and writing a model at capacity
    // out to compare costs milliseconds, at the start and the end of every command).
    if (keep_history_ && changed_) {
        if (absorb_) {
            history_.amend(model_);
        } else {
            const bool merge = series_ != 0 && series_ == last_series_;
            if (history_.commit(model_, merge)) last_series_ = series_;
        }
    }
    absorb_ = false;
    changed_ = false;
    series_ = 0;
}

void ModelEditor::beginStep() {
    beginStep(0);
}

void ModelEditor::beginStep(std::uint64_t series) {
    if (depth_++ > 0) return;
    settle(); // whatever changed outside a step is a step before this one
    series_ = series;
}

void ModelEditor::endStep() {
    if (depth_ == 0) return;
    if (--depth_ == 0) settle();
}

void ModelEditor::markClean() {
    settle();
    history_.markClean();
}

EditOutcome ModelEditor::undo() {
    return travel(false);
}

EditOutcome ModelEditor::redo() {
    return travel(true);
}

EditOutcome ModelEditor::travel(bool forward) {
    settle();
    last_series_ = 0; // a series goes on only from the step it made
    if (forward ? !history_.canRedo() : !history_.canUndo()) return refused(EditRefusal::NotFound);
    const DiagramRecords before = diagramRecords(model_);
    std::string reason;
    const bool moved = forward ? history_.redo(model_, &reason) : history_.undo(model_, &reason);
    if (!moved) return refused(EditRefusal::Failed);
    // Junctions the rebuilt diagram places belong to the state taken back.
    absorb_ = true;
    EditOutcome outcome;
    outcome.done = true;
    outcome.afterwards = diagramRecords(model_) == before
                             ? Afterwards(AFTER_POSITIONS | AFTER_REFRESH | AFTER_STAMP)
                             : Afterwards(AFTER_REPLACE);
    changes_.merge(outcome);
    if (depth_ == 0) settle();
    return outcome;
}

EditOutcome ModelEditor::arrangeDiagram(const layout::ModelRequest& request) {
    const bool fits = layout::arrangeModel(model_, request);
    EditOutcome outcome;
    outcome.done = true;
    outcome.afterwards = AFTER_POSITIONS | AFTER_REFRESH | AFTER_MODIFIED;
    if (!fits) outcome.refusal = EditRefusal::Full;
    return record(std::move(outcome));
}

} // namespace zdm
