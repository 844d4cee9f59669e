// Figures of the grid with 10000 rows on the offscreen platform: filling the rows, sorting by
// a text and by a numeric column, scrolling through the rows page by page with painting, and
// moving the selection down through all rows by the keyboard. Run: zdm_grid_bench
#include "zdm/dialogs/grid_control.h"

#include "qt_bench_main.h"

#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>

using namespace zdm;

namespace {

enum Column : int { kKey = 1, kName = 2, kType = 3, kLength = 4, kNotNull = 5 };

std::unique_ptr<GridControl> makeGrid() {
    auto grid = std::make_unique<GridControl>(nullptr, 101, 0, 0, 480, 320);
    grid->addColumn(-1, kKey, 30, "PK", GRID_CHECKBOX | GRID_SORTABLE);
    grid->addColumn(-1, kName, 180, "Name", GRID_SORTABLE);
    grid->addColumn(-1, kType, 120, "Type", GRID_SORTABLE);
    grid->addColumn(-1, kLength, 60, "Length", GRID_NUMERIC | GRID_RIGHT | GRID_SORTABLE);
    grid->addColumn(-1, kNotNull, 30, "NN", GRID_CHECKBOX);
    const std::uint32_t backgrounds[] = {0xFFFFFF, 0xE8F0F8};
    const std::uint32_t texts[] = {0x000000, 0x000000};
    grid->setStripeColours(backgrounds, texts);
    return grid;
}

void fill(GridControl& grid, int rows) {
    std::mt19937 random(7);
    for (int r = 0; r < rows; ++r) {
        GridRow* row = grid.addRow();
        row->setInt(kKey, r < 3);
        row->setText(kName, "attribute_" + std::to_string(random() % 100000));
        row->setText(kType, r % 3 ? "VARCHAR" : "INTEGER");
        row->setInt(kLength, int(random() % 4000));
        row->setInt(kNotNull, r % 2);
    }
}

void BM_FillRows(benchmark::State& state) {
    for (auto _ : state) {
        auto grid = makeGrid();
        fill(*grid, int(state.range(0)));
        benchmark::DoNotOptimize(grid->rowCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FillRows)->Arg(10000)->Unit(benchmark::kMillisecond);

void sortBy(benchmark::State& state, int column) {
    auto grid = makeGrid();
    fill(*grid, int(state.range(0)));
    for (auto _ : state)
        grid->sortByColumn(column); // alternates ascending and descending
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SortByText(benchmark::State& state) {
    sortBy(state, kName);
}
BENCHMARK(BM_SortByText)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_SortByNumber(benchmark::State& state) {
    sortBy(state, kLength);
}
BENCHMARK(BM_SortByNumber)->Arg(10000)->Unit(benchmark::kMillisecond);

// A filled grid on the screen, its vertical scroll bar, and a picture to paint it into.
struct ShownGrid {
    std::unique_ptr<GridControl> grid = makeGrid();
    QImage image;
    QScrollBar* bar;
    explicit ShownGrid(int rows) {
        fill(*grid, rows);
        grid->show();
        image = QImage(grid->viewport()->size(), QImage::Format_RGB32);
        bar = grid->verticalScrollBar();
    }
    void paint() { grid->viewport()->render(&image); }
};

// One page down on the scroll bar and the whole window painted, as a user paging through.
void BM_ScrollPageAndPaint(benchmark::State& state) {
    ShownGrid shown(int(state.range(0)));
    for (auto _ : state) {
        if (shown.bar->value() == shown.bar->maximum()) shown.bar->setValue(0);
        shown.bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        shown.paint();
    }
}
BENCHMARK(BM_ScrollPageAndPaint)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Dragging the thumb from one end to the other, painting at every step.
void BM_ThumbTrackAndPaint(benchmark::State& state) {
    ShownGrid shown(int(state.range(0)));
    int step = 0;
    for (auto _ : state) {
        shown.bar->setSliderPosition((step += 97) % (shown.bar->maximum() + 1));
        shown.paint();
    }
}
BENCHMARK(BM_ThumbTrackAndPaint)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The Down key from the first row to the last: the grid logic alone, without painting.
void BM_KeyDownThroughAllRows(benchmark::State& state) {
    GridCore core(16, 320);
    core.addColumn(-1, kName, 100, "Name", 0, GRID_STRIPE_COLOUR, GRID_STRIPE_COLOUR);
    for (int r = 0; r < state.range(0); ++r)
        core.addRow();
    for (auto _ : state) {
        core.select(0);
        for (int r = 1; r < core.rowCount(); ++r)
            benchmark::DoNotOptimize(core.key(GridKey::Down));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_KeyDownThroughAllRows)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return zdm::bench::runWithQt(argc, argv);
}
