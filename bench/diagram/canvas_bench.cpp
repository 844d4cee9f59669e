// Canvas figures on the offscreen platform. One drag step is what a mouse move costs while a
// box is dragged: erase the lines, move the box, route its connections, redraw and paint the
// window; it has to fit in one frame at 60 Hz (16.7 ms). Run: zdm_canvas_bench
// Instruction counts of the timed loops alone: valgrind --tool=callgrind --collect-atstart=no
// zdm_canvas_bench --benchmark_filter=... (the loops switch collecting on and off), then divide
// the total by the iterations printed.
// With ZDM_BENCH_GRAB=<folder> each drag benchmark also writes the canvas window as it stands
// after its steps to <folder>/<benchmark>.png, to check that nothing was left unpainted.
#include "zdm/diagram/canvas.h"
#include "zdm/diagram/entity_box.h"
#include "zdm/diagram/line_object.h"
#include "zdm/ui/colours.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QScreen>

#include <benchmark/benchmark.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define ZDM_COLLECT_TOGGLE() CALLGRIND_TOGGLE_COLLECT
#else
#define ZDM_COLLECT_TOGGLE()
#endif

#include <memory>
#include <random>

using namespace zdm;

namespace {

// Collects under callgrind while it lives (nothing without valgrind).
struct Collect {
    Collect() { ZDM_COLLECT_TOGGLE(); }
    ~Collect() { ZDM_COLLECT_TOGGLE(); }
    Collect(const Collect&) = delete;
    Collect& operator=(const Collect&) = delete;
};

class Quiet : public NotificationHandler {
public:
    int notify(Message, ObjectKind, int, int, int) override { return 0; }
};

struct Diagram {
    Quiet quiet;
    std::unique_ptr<Canvas> canvas;

    // entities boxes of a title and three rows on a grid over the area, joined by
    // relationships between near neighbours.
    Diagram(int entities, int relationships) {
        canvas =
            std::make_unique<Canvas>(nullptr, &quiet, 0, 0, 1024, 720, 4000, 4000,
                                     colours::toQColor(colours::kTrueColours.canvas_background));
        canvas->resize(1024, 720);
        canvas->show();
        QFont font(QStringLiteral("MS Sans Serif"));
        font.setPixelSize(11);
        QFont bold = font;
        bold.setBold(true);
        const int columns = 25;
        for (int i = 0; i < entities; ++i) {
            const int id = 10001 + i;
            canvas->addEntityBox(id, (i % columns) * 160 + 5, (i / columns) * 100 + 5,
                                 colours::toQColor(colours::kTrueColours.box_fill), true);
            const int t =
                canvas->addSection(id, SectionKind::Title, 1, kTextCentre, bold, Qt::black);
            canvas->addTitleText(id, t, QStringLiteral("ENT_%1").arg(id));
            const int r = canvas->addSection(id, SectionKind::Rows, 3, kTextLeft, font, Qt::black);
            canvas->addBoxRow(id, r, "ID:  INTEGER", Qt::black, RowIcon::Key);
            canvas->addBoxRow(id, r, "NAME:  VARCHAR (20)", Qt::black, RowIcon::NotNull);
            canvas->addBoxRow(id, r, "PARENT_ID:  INTEGER", Qt::blue, RowIcon::None);
            canvas->layoutObject(id);
        }
        std::mt19937 random(7);
        for (int k = 0; k < relationships; ++k) {
            const int parent = int(random() % entities);
            const int step = (k % 3 == 0) ? columns : 1;
            const int child = (parent + step) % entities;
            canvas->addLineObject(k + 1, -1, -1, 10001 + parent, 10001 + child);
        }
        settle();
    }

    static void settle() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    void send(QWidget* w, QEvent::Type type, QPoint p, Qt::KeyboardModifiers mods = {}) {
        QMouseEvent e(type, QPointF(p), w->mapToGlobal(QPointF(p)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, mods);
        QApplication::sendEvent(w, &e);
    }
};

// The window as the screen shows it after the steps (what the partial repaints left) is
// compared with a fresh picture of the whole canvas: pixels that differ were left stale. A
// handful always differ where a long slanting line was redrawn in part: its clipped piece
// may step one pixel elsewhere than the whole line (ZDM_BENCH_STALE_DEBUG=1 lists them).
void grabIfAsked(Canvas& canvas, const char* what, benchmark::State& state) {
    const QString folder = qEnvironmentVariable("ZDM_BENCH_GRAB");
    if (folder.isEmpty()) return;
    QWidget* view = canvas.viewport();
    const QImage shown = canvas.screen()
                             ->grabWindow(canvas.winId(), 0, 0, view->width(), view->height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    const QImage fresh = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int stale = 0;
    for (int y = 0; y < std::min(shown.height(), fresh.height()); ++y)
        for (int x = 0; x < std::min(shown.width(), fresh.width()); ++x)
            if (shown.pixel(x, y) != fresh.pixel(x, y)) {
                if (qEnvironmentVariableIsSet("ZDM_BENCH_STALE_DEBUG"))
                    qWarning("stale %d %d shown %08x fresh %08x", x, y, shown.pixel(x, y),
                             fresh.pixel(x, y));
                ++stale;
            }
    state.counters["stale_pixels"] = stale;
    const QString name =
        QStringLiteral("%1_%2_%3").arg(QLatin1String(what)).arg(state.range(0)).arg(state.range(1));
    shown.save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

void dragSteps(benchmark::State& state, Qt::KeyboardModifiers mods, bool paint = true) {
    Diagram d(int(state.range(0)), int(state.range(1)));
    // The box on the screen with the most relationships.
    DiagramObject* box = nullptr;
    for (DiagramObject* o : d.canvas->objects())
        if (o->kind() == ObjectKind::Entity &&
            QRect(100, 100, 800, 500).contains(o->canvasRect()) &&
            (!box || o->connections().size() > box->connections().size()))
            box = o;
    d.send(box, QEvent::MouseButtonPress, {20, 10});
    int dx = 4;
    {
        const Collect collect;
        for (auto _ : state) {
            d.send(box, QEvent::MouseMove, {20 + dx, 10 + dx / 2}, mods);
            if (paint) Diagram::settle(); // the repaint of everything the step changed
            dx = -dx;
        }
    }
    Diagram::settle();
    d.send(box, QEvent::MouseButtonRelease, {20, 10});
    Diagram::settle();
    grabIfAsked(*d.canvas, mods ? "DragStepCtrl" : paint ? "DragStep" : "DragStepNoPaint", state);
    state.counters["connections"] = double(box->connections().size());
    state.counters["objects"] = double(d.canvas->objectCount());
}

// Drag steps with the mouse held still 10 pixels below the window's bottom edge: every step
// scrolls the canvas by one line (the throttle is 0 with more than 40 objects) and the box
// follows the mouse by the distance scrolled.
void BM_DragStepAutoScroll(benchmark::State& state) {
    Diagram d(int(state.range(0)), int(state.range(1)));
    DiagramObject* box = nullptr;
    for (DiagramObject* o : d.canvas->objects())
        if (o->kind() == ObjectKind::Entity && QRect(100, 100, 800, 500).contains(o->canvasRect()))
            box = o;
    d.send(box, QEvent::MouseButtonPress, {20, 10});
    const QPoint mouse(box->pos().x() + 20, d.canvas->viewport()->height() + 10);
    int steps = 0;
    {
        const Collect collect;
        for (auto _ : state) {
            // Back to the top after a long way down, so the scroll never reaches its end.
            if (++steps % 100 == 0) {
                state.PauseTiming();
                d.canvas->resetScroll();
                Diagram::settle();
                state.ResumeTiming();
            }
            d.send(box, QEvent::MouseMove, mouse - box->pos());
            Diagram::settle();
        }
    }
    d.send(box, QEvent::MouseButtonRelease, mouse - box->pos());
    Diagram::settle();
    grabIfAsked(*d.canvas, "DragStepAutoScroll", state);
    state.counters["scroll_y"] = d.canvas->scrollY();
}

void BM_DragStep(benchmark::State& state) {
    dragSteps(state, {});
}
void BM_DragStepCtrl(benchmark::State& state) {
    dragSteps(state, Qt::ControlModifier);
}
// The step without its repaint: erasing, moving and routing only.
void BM_DragStepNoPaint(benchmark::State& state) {
    dragSteps(state, {}, false);
}

// One mouse step of a drag of 200 selected boxes of a 1000-box diagram (range 0: boxes,
// range 1: relationships, range 2: boxes selected), with the repaint it causes.
void BM_GroupDragStep(benchmark::State& state) {
    Diagram d(int(state.range(0)), int(state.range(1)));
    std::vector<int> ids;
    for (int i = 0; i < int(state.range(2)); ++i)
        ids.push_back(10001 + 5 * i);
    d.canvas->selectEntities(ids);
    DiagramObject* box = d.canvas->findObject(ObjectKind::Entity, ids.front());
    d.send(box, QEvent::MouseButtonPress, {20, 10});
    int dx = 4;
    {
        const Collect collect;
        for (auto _ : state) {
            d.send(box, QEvent::MouseMove, {20 + dx, 10 + dx / 2});
            Diagram::settle();
            dx = -dx;
        }
    }
    d.send(box, QEvent::MouseButtonRelease, {20, 10});
    Diagram::settle();
    state.counters["selected"] = double(d.canvas->selectedEntities().size());
}

void BM_ScrollStep(benchmark::State& state) {
    Diagram d(int(state.range(0)), int(state.range(1)));
    bool forward = true;
    {
        const Collect collect;
        for (auto _ : state) {
            d.canvas->scrollRequest(Qt::Vertical, forward ? geometry::ScrollRequest::LineForward
                                                          : geometry::ScrollRequest::LineBack);
            Diagram::settle();
            forward = !forward;
        }
    }
}

void BM_FullRepaint(benchmark::State& state) {
    Diagram d(int(state.range(0)), int(state.range(1)));
    {
        const Collect collect;
        for (auto _ : state) {
            d.canvas->redraw(1);
            d.canvas->invalidateVisibleObjects();
            Diagram::settle();
        }
    }
}

void BM_BuildDiagram(benchmark::State& state) {
    for (auto _ : state) {
        Diagram d(int(state.range(0)), int(state.range(1)));
        benchmark::DoNotOptimize(d.canvas->objectCount());
    }
}

} // namespace

// Steps of a fixed count with ZDM_BENCH_ITERATIONS=<n> (for instruction counts under callgrind).
static void registerSteps(const char* name, void (*function)(benchmark::State&)) {
    benchmark::internal::Benchmark* b = benchmark::RegisterBenchmark(name, function);
    b->Args({100, 150})->Args({400, 600})->Args({1000, 1500})->Unit(benchmark::kMillisecond);
    const int fixed = qEnvironmentVariableIntValue("ZDM_BENCH_ITERATIONS");
    if (fixed > 0) b->Iterations(fixed);
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The canvas holds every object of a full model: 1000 boxes, 1500 junctions and their lines.
    registerSteps("BM_DragStep", BM_DragStep);
    registerSteps("BM_DragStepNoPaint", BM_DragStepNoPaint);
    registerSteps("BM_DragStepCtrl", BM_DragStepCtrl);
    registerSteps("BM_DragStepAutoScroll", BM_DragStepAutoScroll);
    registerSteps("BM_ScrollStep", BM_ScrollStep);
    registerSteps("BM_FullRepaint", BM_FullRepaint);
    benchmark::RegisterBenchmark("BM_GroupDragStep", BM_GroupDragStep)
        ->Args({1000, 1500, 200})
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_BuildDiagram", BM_BuildDiagram)
        ->Args({100, 150})
        ->Args({400, 600})
        ->Args({1000, 1500})
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
