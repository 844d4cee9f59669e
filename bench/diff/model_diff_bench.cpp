// Comparing two models at capacity (1000 tables, 10000 attributes, 2000 relationships, 3000
// indexes) and writing their ALTER script, beside loading the two model files, the time it
// should stay well under. The new model is the old one with tables and columns renamed,
// retyped, added and taken away, keys and indexes changed.
#include "capacity_model.h"

#include "zdm/alter_script.h"
#include "zdm/output_file.h"
#include "zdm/zer_file.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

using namespace zdm;

namespace {

// Edits by position in steps that keep the kinds of change apart: renamed entities sit at 0, 10,
// 20 and so on while those losing a column sit at 5, 25, 45, and no attribute position is both 1 +
// 50i and 2 + 70j, so none is retyped and renamed at once.
void editModel(Model& m) {
    const std::int16_t varchar = m.catalogue.findDataTypeId("VARCHAR", 1);
    for (int e = 0; e < m.entityCount(); e += 10)
        m.setPhysicalName(m.entityAt(e), m.entityAt(e)->physical_name + "_R");
    for (int a = 1; a < m.attributeCount(); a += 50)
        m.setDataType(m.attributeAt(a), {.data_type_id = varchar, .length = 80});
    for (int a = 2; a < m.attributeCount(); a += 70) {
        Attribute* attribute = m.attributeAt(a);
        // The current logical name, type, length and decimals are handed back, so that among these
        // only the physical name differs.
        m.updateAttribute(attribute, attribute->logical_name, attribute->physical_name + "_R",
                          {.data_type_id = attribute->data_type_id,
                           .length = attribute->length,
                           .decimals = attribute->decimals},
                          "");
    }
    for (int e = 5; e < m.entityCount(); e += 20) {
        Entity* entity = m.entityAt(e);
        // The last column goes first, so an entity needs at least three columns for position 1 to
        // exist still when its flags are set.
        m.removeEntityAttributeAt(entity, entity->attribute_count() - 1);
        m.setEntityAttributeFlagsAt(entity, 1, NN);
    }
    // Walking down from the end means a removal cannot shift the positions still to be visited.
    for (int i = m.indexCount() - 1; i >= 0; i -= 30)
        if (!(m.indexAt(i)->flags & INDEX_PRIMARY)) m.destroyIndex(m.indexAt(i));
}

// The new model is read back from the old one's bytes and edited afterwards, so the differences
// between the two come from editModel and not from building twice.
struct Fixture {
    Model old_model, new_model;
    std::string folder, old_path, new_path;
    Fixture() {
        bench::buildCapacityModel(old_model);
        const std::string bytes = modelFileBytes(old_model);
        readModelBytes(new_model, bytes, LoadMode::Full, nullptr);
        editModel(new_model);
        std::string pattern =
            (std::filesystem::temp_directory_path() / "zdm-diff-bench-XXXXXX").string();
        // mkdtemp writes the folder's final name over the X characters, so it needs a buffer of
        // its own that can be changed.
        folder = ::mkdtemp(pattern.data());
        old_path = folder + "/old.zer";
        new_path = folder + "/new.zer";
        replaceFile(old_path, bytes, "", nullptr);
        replaceFile(new_path, modelFileBytes(new_model), "", nullptr);
        // One comparison outside the timing shows how much work the figures stand for; it goes to
        // stderr, apart from the results on stdout.
        const auto comparison = diff::compareModels(old_model, new_model);
        std::fprintf(stderr, "%zu changes, script of %zu bytes\n", comparison.changes.size(),
                     diff::alterScript(comparison, {}).size());
    }
    ~Fixture() { std::filesystem::remove_all(folder); }
};

Fixture& fixture() {
    // Built on the first call and shared by the benchmarks, which fetch it before their timed
    // loops; its folder is removed when the program exits.
    static Fixture f;
    return f;
}

// The floor: reading the two model files, as `zdm diff` does before it compares.
void BM_LoadBothModels(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        // New models in each pass, so every load starts from empty ones; making and destroying
        // them is part of the measured time.
        Model old_model, new_model;
        if (!loadModel(old_model, f.old_path, LoadMode::Full, nullptr) ||
            !loadModel(new_model, f.new_path, LoadMode::Full, nullptr))
            state.SkipWithError("load failed");
    }
}

void BM_CompareModels(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(diff::compareModels(f.old_model, f.new_model));
}

// The comparison is timed here too, so the cost of the script alone is this figure less that of
// BM_CompareModels.
void BM_CompareAndWriteScript(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            diff::alterScript(diff::compareModels(f.old_model, f.new_model), {}));
}

void BM_CompareByNames(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            diff::compareModels(f.old_model, f.new_model, {diff::MatchBy::Names, 0}));
}

} // namespace

BENCHMARK(BM_LoadBothModels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompareModels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompareAndWriteScript)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompareByNames)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
