// Undo and redo on a large model (1000 entities of 8 columns, 2000 attributes, 1500
// relationships): the time one edit takes as an undo step, the time of one undo and one redo,
// and the memory a step keeps (counter step_bytes) beside the one whole saved form the
// history holds (state_bytes).
#include "zdm/edit/model_editor.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace {

using namespace zdm;

void buildLargeModel(Model& model) {
    std::mt19937 random(13);
    for (int a = 1; a <= 2000; ++a) {
        const std::string name = "ATTRIBUTE_" + std::to_string(a);
        model.createAttribute({.id = std::int16_t(a),
                               .logical_name = name,
                               .physical_name = name,
                               .data_type_id = 22,
                               .description = "an attribute"});
    }
    for (int e = 0; e < 1000; ++e) {
        const std::string name = "TABLE_" + std::to_string(e);
        Entity* entity =
            model.createEntity(std::int16_t(FIRST_ENTITY_ID + e), name, name,
                               std::int16_t(e % 30 * 130), std::int16_t(e / 30 * 110), "a table");
        for (int c = 0; c < 8; ++c)
            model.addEntityAttribute(entity, std::int16_t(1 + (e * 8 + c) % 2000), c == 0 ? PK : 0,
                                     0, 0);
    }
    for (int r = 1; r <= 1500; ++r) {
        const int parent = int(random() % 999);
        const int child = parent + 1 + int(random() % (999 - parent));
        Relationship* made =
            model.createRelationship({.id = std::int16_t(r),
                                      .parent_id = std::int16_t(FIRST_ENTITY_ID + parent),
                                      .child_id = std::int16_t(FIRST_ENTITY_ID + child),
                                      .x = 100,
                                      .y = 100});
        if (model.relationship_store_full) {
            model.deleteRelationship(made);
            model.relationship_store_full = false;
        }
    }
}

struct LargeModel {
    LargeModel() {
        buildLargeModel(model);
        editor = std::make_unique<ModelEditor>(model);
        editor->keepUndoHistory();
    }
    Model model;
    std::unique_ptr<ModelEditor> editor;
};

void countMemory(benchmark::State& state, const ModelEditor& editor) {
    const UndoHistory& history = editor.history();
    state.counters["step_bytes"] =
        history.stepCount() ? double(history.stepMemory()) / history.stepCount() : 0;
    state.counters["state_bytes"] = double(history.stateMemory());
    state.counters["steps"] = history.stepCount();
}

// One edit as a step of its own, as a drag or a command makes it.
void BM_StepMoveEntity(benchmark::State& state) {
    LargeModel m;
    int i = 0;
    for (auto _ : state) {
        m.editor->moveEntity(std::int16_t(FIRST_ENTITY_ID + i % 1000), 1000 + i % 2000, 7);
        ++i;
    }
    countMemory(state, *m.editor);
}
BENCHMARK(BM_StepMoveEntity)->Unit(benchmark::kMillisecond);

// A step that inserts and removes lines in several sections: an entity with its key index.
void BM_StepCreateEntity(benchmark::State& state) {
    LargeModel m;
    m.editor->deleteEntity(FIRST_ENTITY_ID + 5); // room for one
    for (auto _ : state) {
        m.editor->createEntity(5, 5);
        state.PauseTiming();
        m.editor->undo();
        state.ResumeTiming();
    }
    countMemory(state, *m.editor);
}
BENCHMARK(BM_StepCreateEntity)->Unit(benchmark::kMillisecond);

// Deleting an entity that is the parent of relationships (columns go from its children).
void BM_StepDeleteEntity(benchmark::State& state) {
    LargeModel m;
    int i = 0;
    for (auto _ : state) {
        m.editor->deleteEntity(std::int16_t(FIRST_ENTITY_ID + i++));
        if (i == 900) state.SkipWithError("ran out of entities");
    }
    countMemory(state, *m.editor);
}
BENCHMARK(BM_StepDeleteEntity)->Iterations(200)->Unit(benchmark::kMillisecond);

// The arrangement: every entity, junction and the stamp move in one step.
void BM_StepArrange(benchmark::State& state) {
    LargeModel m;
    layout::ModelRequest request;
    request.entity_size = [](const Entity& e) { return layout::Size{100 + e.id % 50, 40}; };
    request.stamp_size = {200, 110};
    int i = 0;
    for (auto _ : state) {
        request.options.gap = 20 + i++ % 2 * 4; // a different result each time
        m.editor->arrangeDiagram(request);
    }
    countMemory(state, *m.editor);
}
BENCHMARK(BM_StepArrange)->Iterations(10)->Unit(benchmark::kMillisecond);

// One undo and one redo of a move.
void BM_UndoRedoMove(benchmark::State& state) {
    LargeModel m;
    m.editor->moveEntity(FIRST_ENTITY_ID + 500, 3000, 3000);
    for (auto _ : state) {
        m.editor->undo();
        m.editor->redo();
    }
    countMemory(state, *m.editor);
}
BENCHMARK(BM_UndoRedoMove)->Unit(benchmark::kMillisecond);

} // namespace
