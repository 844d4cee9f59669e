// Find in the window at each keystroke on a model at capacity (1000 tables, 10000
// attributes): the search and the refilled list of the panel, on the offscreen platform.
#include "zdm/diagram/find_panel.h"

#include "full_model.h"
#include "qt_bench_main.h"

#include <QLineEdit>

namespace {

using namespace zdm;

void BM_FindPanelKeystroke(benchmark::State& state, const char* part) {
    FindPanel panel(
        nullptr, [](std::string_view p) { return findNames(bench::fullModel(), p, false); },
        [](const NameMatch&) {});
    auto* text = panel.findChild<QLineEdit*>("findText");
    std::size_t found = 0;
    for (auto _ : state) {
        text->setText(QString::fromLatin1(part));
        state.PauseTiming();
        found = panel.matches().size();
        text->clear();
        state.ResumeTiming();
    }
    state.counters["matches"] = double(found);
}

BENCHMARK_CAPTURE(BM_FindPanelKeystroke, one_letter, "t")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindPanelKeystroke, table_name, "table_99")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindPanelKeystroke, nothing, "invoice")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return zdm::bench::runWithQt(argc, argv);
}
