// Time to arrange a large diagram: 1000 entity boxes and 1500 relationships (some of them
// self-joins and repeated pairs, some closing cycles), all boxes or a subject area of them.
#include "zdm/edit/auto_layout.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

using namespace zdm::layout;

Input largeDiagram(int boxes, int links) {
    std::mt19937 random(2026);
    auto between = [&](int lo, int hi) { return std::uniform_int_distribution(lo, hi)(random); };
    Input in;
    for (int b = 0; b < boxes; ++b)
        in.boxes.push_back({between(60, 150), between(20, 60), 0, 0, false});
    for (int k = 0; k < links; ++k) {
        const int p = between(0, boxes - 1);
        // Mostly toward later boxes, as foreign keys mostly point to tables made before.
        int c = between(0, 9) < 8 ? between(p, boxes - 1) : between(0, boxes - 1);
        if (k % 100 == 0) c = p;                             // a self-join now and then
        if (k % 50 == 1 && k > 1) c = in.links.back().child; // and a repeated pair
        in.links.push_back({p, c, {-1, -1}});
    }
    in.stamp = {200, 110};
    return in;
}

// The timed loop; the counter "fits" says whether the boxes found places apart.
void arrangeRepeatedly(benchmark::State& state, const Input& in) {
    bool fits = true;
    for (auto _ : state) {
        Result r = arrange(in);
        fits = r.fits;
        benchmark::DoNotOptimize(r);
    }
    state.counters["fits"] = fits ? 1 : 0;
}

void BM_ArrangeAll(benchmark::State& state) {
    const Input in = largeDiagram(int(state.range(0)), int(state.range(1)));
    arrangeRepeatedly(state, in);
}
BENCHMARK(BM_ArrangeAll)->Args({100, 150})->Args({1000, 1500})->Unit(benchmark::kMillisecond);

// A fifth of the boxes arranged again among the others, which stay.
void BM_ArrangeSubjectArea(benchmark::State& state) {
    Input in = largeDiagram(1000, 1500);
    const Result first = arrange(in);
    for (std::size_t b = 0; b < in.boxes.size(); ++b) {
        in.boxes[b].x = first.boxes[b].x;
        in.boxes[b].y = first.boxes[b].y;
        in.boxes[b].fixed = b % 5 != 0;
    }
    for (std::size_t k = 0; k < in.links.size(); ++k)
        in.links[k].junction = first.junctions[k];
    in.stamp_at = first.stamp;
    arrangeRepeatedly(state, in);
}
BENCHMARK(BM_ArrangeSubjectArea)->Unit(benchmark::kMillisecond);

} // namespace
