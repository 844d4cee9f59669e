// Figures of the diagram built from a model on the offscreen platform: refreshDiagram creating
// every object, refreshDiagram refilling them in place, and the picture of `zdm render`,
// for 100 and 1000 entities with 1500 relationships; the canvas holds every box, junction and
// the stamp of such a model. The Scaled runs grow entities and relationships together
// (1.5 relationships per entity) and fit the growth of the time to the number of objects.
#include "zdm/diagram/app_state.h"
#include "zdm/diagram/canvas.h"
#include "zdm/diagram/render.h"
#include "zdm/diagram/views.h"
#include "zdm/ui/fonts.h"

#include "zdm/edit/model_editor.h"
#include "zdm/model.h"
#include "zdm/zer_file.h"

#include "qt_bench_main.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

namespace {

using namespace zdm;

class QuietHandler : public NotificationHandler {
public:
    int notify(Message, ObjectKind, int, int, int) override { return 0; }
};

// n entities on a grid, each with a key and two columns, and the given number of
// non-identifying relationships from earlier to later entities (so no cycle), with stored
// junction places.
std::unique_ptr<Model> makeModel(int n, int relationships) {
    auto model = std::make_unique<Model>();
    const std::int16_t int_type = model->catalogue.findDataTypeId("INTEGER", 0);
    const std::int16_t text_type = model->catalogue.findDataTypeId("VARCHAR", 1);
    for (int i = 0; i < n; ++i) {
        const std::string name = "TABLE_" + std::to_string(i);
        const std::int16_t x = static_cast<std::int16_t>(20 + (i % 25) * 155);
        const std::int16_t y = static_cast<std::int16_t>(150 + (i / 25) * 95);
        Entity* e = model->createEntity(model->next_entity_id, name, name, x, y, "");
        for (int c = 0; c < 3; ++c) {
            const std::int16_t id = model->next_attribute_id;
            // Appended piece by piece: "T" + std::to_string(i) trips a false -Wrestrict of GCC 12.
            std::string column = "T";
            column += std::to_string(i);
            column += "_COL";
            column += std::to_string(c);
            model->createAttribute({.id = id,
                                    .logical_name = column,
                                    .physical_name = column,
                                    .data_type_id = c == 0 ? int_type : text_type,
                                    .length = std::int16_t(c == 0 ? 0 : 40)});
            model->addEntityAttribute(e, id, c == 0 ? (PK | NN) : 0, 0, 0);
        }
    }
    for (int r = 0; r < relationships; ++r) {
        const int parent = r % (n - 1);
        const int child = parent + 1 + (r / (n - 1)) % (n - parent - 1);
        const Entity* p = model->entityAt(parent);
        const Entity* c = model->entityAt(child);
        Relationship* rel =
            model->createRelationship({.id = model->next_relationship_id,
                                       .parent_id = p->id,
                                       .child_id = c->id,
                                       .x = static_cast<std::int16_t>((p->x + c->x) / 2),
                                       .y = static_cast<std::int16_t>((p->y + c->y) / 2 + 60),
                                       .nulls_allowed = 1});
        if (model->relationship_store_full) model->deleteRelationship(rel);
    }
    return model;
}

Model& modelOf(int entities, int relationships) {
    static std::map<std::pair<int, int>, std::unique_ptr<Model>> models;
    std::unique_ptr<Model>& m = models[{entities, relationships}];
    if (!m) m = makeModel(entities, relationships);
    return *m;
}

Model& modelOf(const benchmark::State& state) {
    return modelOf(int(state.range(0)), int(state.range(1)));
}

struct Diagram {
    explicit Diagram(Model& model)
        : canvas(nullptr, &handler, 0, 0, 1200, 900, Canvas::kAreaSize, Canvas::kAreaSize,
                 QColor(200, 224, 240)),
          editor(model), view(editor, canvas, state, fonts) {
        initFonts(fonts);
    }
    QuietHandler handler;
    ViewSettings state;
    DiagramFonts fonts;
    Canvas canvas;
    ModelEditor editor;
    DiagramView view;
};

void BM_RefreshCreate(benchmark::State& state) {
    Model& model = modelOf(state);
    int objects = 0;
    for (auto _ : state) {
        auto diagram = std::make_unique<Diagram>(model);
        diagram->view.refreshDiagram(false);
        objects = diagram->canvas.objectCount();
        state.PauseTiming();
        diagram.reset(); // the canvas and its objects go; the model stays
        state.ResumeTiming();
    }
    state.counters["entities"] = model.entityCount();
    state.counters["relationships"] = model.relationshipCount();
    state.counters["objects"] = objects;
    state.SetComplexityN(objects);
}

void BM_RefreshInPlace(benchmark::State& state) {
    Model& model = modelOf(state);
    Diagram diagram(model);
    diagram.view.refreshDiagram(false);
    for (auto _ : state) {
        diagram.view.refreshDiagram(true);
        QApplication::processEvents();
    }
    state.counters["objects"] = diagram.canvas.objectCount();
    state.SetComplexityN(diagram.canvas.objectCount());
}

// What an undo costs the diagram: objects moved to their records' places and refilled
// (the same records), or every object made anew (records came back or went).
void BM_UndoPlaceObjects(benchmark::State& state) {
    Model& model = modelOf(state);
    Diagram diagram(model);
    diagram.view.refreshDiagram(false);
    for (auto _ : state) {
        diagram.view.placeObjects();
        diagram.view.refreshDiagram(true);
        QApplication::processEvents();
    }
    state.counters["objects"] = diagram.canvas.objectCount();
}

void BM_UndoReplaceDiagram(benchmark::State& state) {
    Model& model = modelOf(state);
    Diagram diagram(model);
    diagram.view.refreshDiagram(false);
    for (auto _ : state) {
        diagram.view.replaceDiagram();
        QApplication::processEvents(); // the removed objects are deleted
    }
    state.counters["objects"] = diagram.canvas.objectCount();
}

void BM_RenderPng(benchmark::State& state) {
    Model& model = modelOf(state);
    QTemporaryDir dir;
    const std::string out = (dir.path() + "/diagram.png").toStdString();
    for (auto _ : state) {
        std::string error;
        if (!renderDiagram(model, out, RenderOptions{}, &error)) state.SkipWithError(error.c_str());
    }
}

// The whole command as a user runs it: a new process that reads the model file and writes
// the picture.
void BM_ZdmRenderCommand(benchmark::State& state) {
    QTemporaryDir dir;
    const std::string model_file = (dir.path() + "/model.zer").toStdString();
    std::string reason;
    if (!saveModel(modelOf(state), model_file, &reason)) {
        state.SkipWithError(reason.c_str());
        return;
    }
    const QString zdm = QStringLiteral(ZDM_BINARY_DIR "/cli/zdm");
    for (auto _ : state) {
        QProcess process;
        process.start(
            zdm, {"render", QString::fromStdString(model_file), "-o", dir.path() + "/model.png"});
        if (!process.waitForFinished(120000) || process.exitCode() != 0)
            state.SkipWithError("zdm render failed");
    }
}

#define ZDM_FULL Args({100, 1500})->Args({1000, 1500})->Unit(benchmark::kMillisecond)
#define ZDM_SCALED                                                                                 \
    Args({100, 150})                                                                               \
        ->Args({250, 375})                                                                         \
        ->Args({500, 750})                                                                         \
        ->Args({1000, 1500})                                                                       \
        ->Complexity(benchmark::oN)                                                                \
        ->Unit(benchmark::kMillisecond)
BENCHMARK(BM_RefreshCreate)->ZDM_FULL;
BENCHMARK(BM_RefreshInPlace)->ZDM_FULL;
BENCHMARK(BM_RefreshCreate)->Name("BM_RefreshCreateScaled")->ZDM_SCALED;
BENCHMARK(BM_RefreshInPlace)->Name("BM_RefreshInPlaceScaled")->ZDM_SCALED;
BENCHMARK(BM_UndoPlaceObjects)->ZDM_FULL;
BENCHMARK(BM_UndoReplaceDiagram)->ZDM_FULL;
BENCHMARK(BM_RenderPng)->ZDM_FULL;
BENCHMARK(BM_ZdmRenderCommand)->ZDM_FULL->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return zdm::bench::runWithQt(argc, argv);
}
