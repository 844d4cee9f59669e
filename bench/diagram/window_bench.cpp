// Figures of the main window on a model at capacity (1000 tables of 10 columns, 2000
// relationships) on the offscreen platform, each ending in a repaint of the whole window:
// - Arrange diagram as the user runs it (the arrangement and the window's part), the
//   arrangement alone, and the window's part alone (boxes and junctions placed, the boxes
//   refilled, the area fitted, everything painted);
// - Undo and Redo of an arrangement (the state read back from the history, the diagram
//   placed and painted);
// - the undo history after 100 arrangements: what it keeps by its own count (steps,
//   step_bytes, kept_bytes) beside what the heap grew by (heap_bytes), and the limit.
#include "zdm/diagram/canvas.h"
#include "zdm/diagram/commands.h"
#include "zdm/diagram/main_window.h"
#include "zdm/diagram/views.h"
#include "zdm/ui/fonts.h"

#include "zdm/edit/auto_layout.h"
#include "zdm/edit/model_editor.h"
#include "zdm/model.h"
#include "zdm/zer_file.h"

#include "capacity_model.h"
#include "qt_bench_main.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>

namespace {

using namespace zdm;

// The model file's bytes of the capacity model, from which each benchmark reads its own.
const std::string& capacityBytes() {
    static const std::string bytes = [] {
        Model m;
        bench::buildCapacityModel(m);
        return modelFileBytes(m);
    }();
    return bytes;
}

void readInto(Model& model, const std::string& bytes) {
    std::string reason;
    if (!readModelBytes(model, bytes, LoadMode::Full, &reason)) std::abort();
}

// The window on the capacity model's file, with its own settings, every question answered Ok.
struct Window {
    Window() {
        qputenv("ZORVUDM_CONFIG", (dir.path() + "/zorvudm.ini").toLocal8Bit());
        const std::string file = (dir.path() + "/capacity.zer").toStdString();
        Model capacity;
        readInto(capacity, capacityBytes());
        std::string reason;
        if (!saveModel(capacity, file, &reason)) error = reason;
        WindowDialogs dialogs;
        dialogs.ask = [](const MessageRequest&) { return MessageAnswer::Ok; };
        dialogs.default_printer = [] { return std::unique_ptr<QPrinter>(); };
        window = std::make_unique<MainWindow>(model, file, dialogs);
        window->resize(1280, 960);
        window->show();
        paint();
    }
    ~Window() {
        window.reset();
        qunsetenv("ZORVUDM_CONFIG");
    }
    void paint() {
        QApplication::processEvents(); // objects that went are deleted
        window->repaint();
    }

    QTemporaryDir dir;
    std::string error;
    Model model;
    std::unique_ptr<MainWindow> window;
};

// Arrange diagram from the menu: the command, then the window painted. Between runs (not
// timed) the arrangement is undone, so every run arranges the same grid.
void BM_WindowArrange(benchmark::State& state) {
    Window w;
    if (!w.error.empty()) state.SkipWithError(w.error.c_str());
    for (auto _ : state) {
        w.window->command(CMD_ARRANGE_DIAGRAM);
        w.paint();
        state.PauseTiming();
        w.window->command(CMD_UNDO);
        w.paint();
        state.ResumeTiming();
    }
    state.counters["boxes"] = w.model.entityCount();
}
BENCHMARK(BM_WindowArrange)->Iterations(3)->Unit(benchmark::kMillisecond);

// A canvas and its view as the window has them, shown at the window's size.
struct Diagram {
    explicit Diagram(Model& model) : editor(model), view(editor, canvas, settings, fonts) {
        initFonts(fonts);
        canvas.resize(1280, 900);
        canvas.show();
        view.refreshDiagram(false);
        QApplication::processEvents();
    }
    struct QuietHandler : NotificationHandler {
        int notify(Message, ObjectKind, int, int, int) override { return 0; }
    } handler;
    ViewSettings settings;
    DiagramFonts fonts;
    Canvas canvas{nullptr,
                  &handler,
                  0,
                  0,
                  1280,
                  900,
                  Canvas::kAreaSize,
                  Canvas::kAreaSize,
                  QColor(200, 224, 240)};
    ModelEditor editor;
    DiagramView view;
};

// The arrangement alone, with the request the window makes (the boxes' drawn sizes).
void BM_ArrangementAlone(benchmark::State& state) {
    Model model;
    readInto(model, capacityBytes());
    Diagram diagram(model);
    const layout::ModelRequest request = diagram.view.arrangeRequest({});
    for (auto _ : state) {
        state.PauseTiming();
        readInto(model, capacityBytes());
        state.ResumeTiming();
        layout::arrangeModel(model, request);
    }
}
BENCHMARK(BM_ArrangementAlone)->Iterations(3)->Unit(benchmark::kMillisecond);

// The window's part of Arrange diagram (and of its Undo): the model's boxes and junctions
// moved from the grid to the arrangement or back, the diagram placed, refilled and painted.
void BM_WindowPartOfArrange(benchmark::State& state) {
    Model model;
    readInto(model, capacityBytes());
    Diagram diagram(model);
    layout::arrangeModel(model, diagram.view.arrangeRequest({}));
    const std::string arranged = modelFileBytes(model);
    readInto(model, capacityBytes());
    bool to_arranged = true;
    for (auto _ : state) {
        state.PauseTiming();
        readInto(model, to_arranged ? arranged : capacityBytes());
        to_arranged = !to_arranged;
        state.ResumeTiming();
        diagram.view.placeObjects();
        diagram.view.refreshDiagram(true);
        diagram.canvas.repaint();
    }
    state.counters["objects"] = diagram.canvas.objectCount();
    state.counters["area_width"] = diagram.canvas.areaWidth();
}
BENCHMARK(BM_WindowPartOfArrange)->Unit(benchmark::kMillisecond);

// Edit > Undo of an arrangement, and Redo of it, each with the window painted.
void BM_WindowUndoArrange(benchmark::State& state) {
    const bool redo = state.range(0) != 0;
    Window w;
    if (!w.error.empty()) state.SkipWithError(w.error.c_str());
    w.window->command(CMD_ARRANGE_DIAGRAM);
    w.paint();
    if (redo) w.window->command(CMD_UNDO);
    for (auto _ : state) {
        w.window->command(redo ? CMD_REDO : CMD_UNDO);
        w.paint();
        state.PauseTiming();
        w.window->command(redo ? CMD_UNDO : CMD_REDO);
        w.paint();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WindowUndoArrange)->ArgName("redo")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The history's part of that Undo: the state before the arrangement read back into the model.
void BM_HistoryUndoArrange(benchmark::State& state) {
    Model model;
    readInto(model, capacityBytes());
    Diagram diagram(model);
    const layout::ModelRequest request = diagram.view.arrangeRequest({});
    ModelEditor editor(model);
    editor.keepUndoHistory();
    editor.arrangeDiagram(request);
    for (auto _ : state) {
        editor.undo();
        state.PauseTiming();
        editor.redo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HistoryUndoArrange)->Unit(benchmark::kMillisecond);

// Every box, junction and the stamp moved in one step, as an arrangement moves them (the
// same lines of the model file change), without the arrangement's time.
void moveEverything(ModelEditor& editor, std::mt19937& random) {
    editor.beginStep();
    const Model& model = editor.model();
    for (int i = 0; i < model.entityCount(); ++i)
        editor.moveEntity(model.entityAt(i)->id, int(random() % 9000), int(random() % 9000));
    for (int i = 0; i < model.relationshipCount(); ++i)
        editor.moveJunction(model.relationshipAt(i)->id, int(random() % 9000),
                            int(random() % 9000));
    editor.moveStamp(int(random() % 9000), int(random() % 9000));
    editor.endStep();
}

std::size_t heapInUse() {
    return mallinfo2().uordblks;
}

// The undo history of a window after 100 arrangements of the model at capacity (the first a
// real one, the others moves of everything, which change the same lines).
void BM_HistoryAfter100Arrangements(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Model model;
        readInto(model, capacityBytes());
        Diagram diagram(model);
        const layout::ModelRequest request = diagram.view.arrangeRequest({});
        ModelEditor editor(model);
        editor.keepUndoHistory();
        std::mt19937 random(7);
        const std::size_t heap_before = heapInUse();
        state.ResumeTiming();
        for (int i = 0; i < 100; ++i) {
            if (i == 0) {
                editor.beginStep();
                editor.arrangeDiagram(request);
                editor.endStep();
                state.counters["arranged_step_bytes"] = double(editor.history().stepMemory());
            } else {
                moveEverything(editor, random);
            }
        }
        state.PauseTiming();
        const UndoHistory& history = editor.history();
        state.counters["steps"] = history.stepCount();
        state.counters["step_bytes"] = double(history.stepMemory()) / history.stepCount();
        state.counters["kept_bytes"] = double(history.stepMemory() + history.stateMemory());
        state.counters["heap_bytes"] = double(heapInUse() - heap_before);
        state.counters["limit_bytes"] = double(UndoHistory::kDefaultMemoryLimit);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HistoryAfter100Arrangements)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return zdm::bench::runWithQt(argc, argv);
}
