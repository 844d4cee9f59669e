// How the arrangement's lines meet its boxes: on every script of tests/data/realworld (the
// boxes measured as the modeller draws them) and on random diagrams of 100 and 1000 boxes,
// the counters "crossings" (lines that run under a box or the stamp) and "junctions_in_boxes"
// (junctions that stand on one), besides the time of the arrangement. Both should be 0.
#include "zdm/edit/auto_layout.h"
#include "zdm/measure/box_measure.h"
#include "zdm/model.h"
#include "zdm/reverse_script.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace zdm;
using namespace zdm::layout;

constexpr std::uint32_t kSqlServer = 2, kOracle = 4;

// The area is the farthest right and bottom edge of the boxes, counted from 0, not the width
// between the outermost boxes.
void report(benchmark::State& state, const LineReport& lines, bool fits, Size area) {
    state.counters["crossings"] = lines.crossings;
    state.counters["junctions_in_boxes"] = lines.junctions_in_boxes;
    state.counters["fits"] = fits ? 1 : 0;
    state.counters["reach_x"] = area.width;
    state.counters["reach_y"] = area.height;
}

// ---- the real scripts ----------------------------------------------------------------------

const measure::BoxMeasurer* measurer() {
    // Both statics are set up once, in this order, since open() takes the address of the string. A
    // null result is kept as well, and later calls return it without another attempt.
    static std::string error;
    static const std::unique_ptr<measure::BoxMeasurer> m =
        measure::BoxMeasurer::open(ZDM_BUILD_DATA_DIR, &error);
    return m.get();
}

// Without a measurer the sizes are estimates: an entity of 8 columns becomes 150 by 13 * 9 + 14 =
// 131. The lambda holds a plain pointer to the static measurer, so the request can be returned and
// used after this function ends.
ModelRequest requestFor(const Model& model) {
    ModelRequest request;
    const measure::BoxMeasurer* m = measurer();
    request.stamp_size =
        m ? Size{m->stampBox(model).width, m->stampBox(model).height} : Size{200, 110};
    request.entity_size = [m](const Entity& e) {
        if (!m) return Size{150, 13 * (1 + e.attribute_count()) + 14};
        const measure::BoxSize s =
            m->entityBox(e, measure::NameView::Physical, measure::Detail::Attribute);
        return Size{s.width, s.height};
    };
    return request;
}

void BM_RealScript(benchmark::State& state, fs::path script) {
    // The whole path is searched, folders included and case counting, so a script in a folder
    // named oracle is taken as Oracle and any path without that word as SQL Server.
    const std::uint32_t server =
        script.string().find("oracle") != std::string::npos ? kOracle : kSqlServer;
    // The process id keeps runs going on at the same time out of each other's folder. The script
    // is read from a copy there, and the folder is gone before the timing starts.
    const fs::path folder =
        fs::temp_directory_path() / ("zdm_layout_quality_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path copy = folder / script.filename();
    fs::copy_file(script, copy, fs::copy_options::overwrite_existing);
    Model model;
    // The same server number goes into the stamp and to the script reader, so the two must be
    // changed together.
    model.stamp.db_server = static_cast<std::int32_t>(server);
    reverseEngineerScript(model, copy.string(), server);
    fs::remove_all(folder);
    const ModelRequest request = requestFor(model);
    bool fits = true;
    // Every box is arranged, so where the boxes stood before does not change the result.
    for (auto _ : state)
        fits = arrangeModel(model, request);
    // The positions are read from the model, where the last pass left them, and the sizes come
    // from the same request. A box at x 300 with width 150 reaches 450.
    int right = 0, bottom = 0;
    for (int i = 0; i < model.entityCount(); ++i) {
        const Entity& e = *model.entityAt(i);
        const Size size = request.entity_size(e);
        right = std::max(right, e.x + size.width);
        bottom = std::max(bottom, e.y + size.height);
    }
    report(state, modelLineReport(model, request), fits, {right, bottom});
}

// ---- random diagrams -----------------------------------------------------------------------

Input randomDiagram(int boxes, int links) {
    // The fixed seed gives the same diagram on every run with the same standard library, so
    // figures can be compared. Adding or reordering draws below changes the whole diagram.
    std::mt19937 random(2027);
    auto between = [&](int lo, int hi) { return std::uniform_int_distribution(lo, hi)(random); };
    Input in;
    for (int b = 0; b < boxes; ++b)
        in.boxes.push_back({between(60, 220), between(30, 200), 0, 0, false});
    for (int k = 0; k < links; ++k) {
        const int p = between(0, boxes - 1);
        // Eight draws in ten take a child from p to the last box, the others from all boxes. Both
        // ranges include p, so self-joins also come up by chance. The forced ones at k = 0, 100,
        // 200 replace c after the draws and leave the random sequence as it was.
        int c = between(0, 9) < 8 ? between(p, boxes - 1) : between(0, boxes - 1);
        if (k % 100 == 0) c = p; // a self-join now and then
        in.links.push_back({p, c, {-1, -1}});
    }
    in.stamp = {200, 110};
    return in;
}

void BM_Random(benchmark::State& state) {
    // Multiplying before dividing keeps the ratio of three links to two boxes: 100 boxes get 150
    // links, 1000 get 1500.
    const Input in = randomDiagram(int(state.range(0)), int(state.range(0)) * 3 / 2);
    // Declared outside the loop, because the extent and the line report below are taken from the
    // last arrangement, untimed.
    Result r;
    for (auto _ : state) {
        r = arrange(in);
        benchmark::DoNotOptimize(r);
    }
    Size extent;
    for (std::size_t b = 0; b < in.boxes.size(); ++b)
        extent = {std::max(extent.width, r.boxes[b].x + in.boxes[b].width),
                  std::max(extent.height, r.boxes[b].y + in.boxes[b].height)};
    report(state, lineReport(in, r), r.fits, extent);
}
BENCHMARK(BM_Random)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The folder must exist, since the directory iterator throws when it cannot open it, and here that
// would end the program before main.
int registerScripts() {
    std::vector<fs::path> scripts;
    for (const auto& e :
         fs::recursive_directory_iterator(fs::path(ZDM_SOURCE_DIR) / "tests/data/realworld"))
        if (e.is_regular_file() && e.path().extension() == ".sql") scripts.push_back(e.path());
    // A directory is listed in no particular order; sorting keeps the benchmarks in the same order
    // on every machine.
    std::sort(scripts.begin(), scripts.end());
    for (const fs::path& script : scripts) {
        // The parent folder is part of the name, so scripts with the same file name in differently
        // named folders stay distinct.
        const std::string name =
            script.parent_path().filename().string() + "/" + script.stem().string();
        benchmark::RegisterBenchmark(("BM_RealScript/" + name).c_str(), BM_RealScript, script)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    }
    return 0;
}
// The value itself is not needed: initialising it runs the registration before main, so the
// scripts are known when the benchmarks are started.
const int registered = registerScripts();

} // namespace
