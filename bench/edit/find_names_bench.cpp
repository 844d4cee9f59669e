// Find at each keystroke on a model at capacity: 1000 tables of 10 columns over 10000
// repository attributes. One figure per typed part, from one letter (many matches, cut at the
// list's limit) to a whole name (one match) and a part nothing holds.
#include "zdm/edit/find_names.h"

#include "full_model.h"

#include <benchmark/benchmark.h>

namespace {

using namespace zdm;

void BM_FindKeystroke(benchmark::State& state, const char* part) {
    const Model& model = bench::fullModel();
    std::size_t found = 0;
    for (auto _ : state) {
        found = findNames(model, part, false).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["matches"] = double(found);
}

BENCHMARK_CAPTURE(BM_FindKeystroke, one_letter, "t")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindKeystroke, table_name, "table_99")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindKeystroke, column_name, "attribute_9999")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindKeystroke, nothing, "invoice")->Unit(benchmark::kMillisecond);

} // namespace
