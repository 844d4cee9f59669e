// Figures of the generators for models up to the model's capacity (1000 entities, 10000
// attributes, 2000 relationships, 3000 indexes): time per run, bytes written per second, the
// process's peak memory, and beside them a plain copy and a plain write of a file of the same
// size (the floor). The argument is the number of entities; the other stores grow with it, so
// the complexity line shows whether a generator scales linearly.
//
//   zdm_generators_bench [--benchmark_filter=Sql] [--benchmark_out=FILE]
#include "zdm/html_report.h"
#include "zdm/sql_script.h"
#include "zdm/text_export.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <sys/resource.h>

namespace {

namespace fs = std::filesystem;
using namespace zdm;

constexpr std::int16_t INTEGER = 22, VARCHAR_N = 49, DECIMAL_NP = 15, DATE = 10;
constexpr int COLUMNS = 10; // own attributes per entity

// n entities with 10 attributes each (one key), 2n relationships (a tenth identifying) and
// 3n indexes (the primary key and two secondary indexes per entity).
std::unique_ptr<Model> buildModel(int n) {
    // Every id and name below is derived from the entity number, so the same n gives the same
    // model on every run and its figures can be compared.
    auto model = std::make_unique<Model>();
    model->catalogue.buildDataTypeCatalogue();
    model->stamp.db_server = DB_ORACLE;
    model->setBeginText("-- generated for the benchmark\r\n");
    model->setEndText("COMMIT;\r\n");
    for (int e = 0; e < n; ++e) {
        const std::string table = "TABLE_" + std::to_string(e);
        // The two numbers after the names lay the entities out 40 to a row, 150 apart. Entity 999
        // gets 5850 and 3600, so the casts to int16 lose nothing at 1000 entities.
        Entity* entity = model->createEntity(
            static_cast<std::int16_t>(FIRST_ENTITY_ID + e), "Table " + std::to_string(e), table,
            static_cast<std::int16_t>(e % 40 * 150), static_cast<std::int16_t>(e / 40 * 150),
            "Description of the table number " + std::to_string(e));
        for (int c = 0; c < COLUMNS; ++c) {
            // Attribute ids are computed, not taken from a counter: entity 0 owns 1 to 10, entity
            // 999 owns 9991 to 10000. The index columns below use the same formula, so both must
            // change together.
            const auto id = static_cast<std::int16_t>(e * COLUMNS + c + 1);
            const std::string column = table + "_COL_" + std::to_string(c);
            // The types repeat every four columns: columns 0, 4 and 8 are INTEGER, 1, 5 and 9
            // VARCHAR_N. Length and decimals are the same for all of them.
            const std::int16_t types[] = {INTEGER, VARCHAR_N, DECIMAL_NP, DATE};
            model->createAttribute({.id = id,
                                    .logical_name = "Column " + std::to_string(c) + " of " + table,
                                    .physical_name = column,
                                    .data_type_id = types[c % 4],
                                    .length = 40,
                                    .decimals = 2,
                                    .description = "Attribute description"});
            // Column 0 is the key. Of the others, 3, 6 and 9 get no flag and the rest are NN, so
            // the generators meet both kinds of column.
            model->addEntityAttribute(entity, id, c == 0 ? PK | NN : (c % 3 ? NN : 0), 0, 0);
        }
        // Only the two secondary indexes are created here. Ids e * COLUMNS + 2 and + 3 are columns
        // 1 and 2 of this entity, and + 4 is column 3; the loop above must have created them.
        Index* unique =
            model->createIndex(model->next_index_id, "UX_" + table, entity->id, INDEX_UNIQUE);
        Model::addIndexColumn(unique, static_cast<std::int16_t>(e * COLUMNS + 2), 0);
        Model::addIndexColumn(unique, static_cast<std::int16_t>(e * COLUMNS + 3), 0);
        Index* plain = model->createIndex(model->next_index_id, "IX_" + table, entity->id, 0);
        Model::addIndexColumn(plain, static_cast<std::int16_t>(e * COLUMNS + 4), 1);
    }
    // Takes entity numbers and turns them into ids with the same offset that createEntity was
    // given above.
    auto relate = [&](int parent, int child, bool identifying) {
        model->createRelationship({.id = model->next_relationship_id,
                                   .parent_id = static_cast<std::int16_t>(FIRST_ENTITY_ID + parent),
                                   .child_id = static_cast<std::int16_t>(FIRST_ENTITY_ID + child),
                                   .identifying = identifying});
    };
    // Links each entity to the next two, which gives (n - 1) + (n - 2) relationships. The parent
    // always has the lower number, so no cycle can arise. Identifying links run from 0 to 2, 10 to
    // 12 and so on, and never share an entity.
    for (int e = 0; e < n; ++e) {
        if (e + 1 < n) relate(e, e + 1, false);
        if (e + 2 < n) relate(e, e + 2, e % 10 == 0);
    }
    // Supplies the three relationships the loop above falls short of 2n: for 1000 entities 999 +
    // 998 + 3 = 2000. Entity 0 is linked only to 1 and 2 so far, so 3, 4 and 5 make new pairs.
    for (int c = 3; c <= 5 && c < n; ++c)
        relate(0, c, false);
    return model;
}

// Builds the model of a size on its first request and keeps it until the process ends. The
// benchmarks call this before their timed loop, so building is not in their times, but all models
// built so far count in the peak memory. The reference stays valid when other sizes are added,
// because the map holds pointers.
Model& model(int n) {
    static std::map<int, std::unique_ptr<Model>> models;
    auto& slot = models[n];
    if (!slot) slot = buildModel(n);
    return *slot;
}

const fs::path OUT = fs::temp_directory_path() / "zdm-generators-bench";

// ru_maxrss is in KiB on Linux. It is a high-water mark of the whole process and never falls, so a
// benchmark reports at least the peak of those that ran before it; filter down to a single one to
// see its own.
double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// Counts the files directly in the folder and does not descend into subfolders.
std::uintmax_t folderBytes(const fs::path& folder) {
    std::uintmax_t bytes = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file()) bytes += entry.file_size();
    return bytes;
}

// `bytes` is the output of one run, so the rate needs it times the iterations. Call this after the
// timed loop, when the iteration count is final. The complexity N matters only to benchmarks
// registered with Complexity.
void finish(benchmark::State& state, std::uintmax_t bytes) {
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes * state.iterations()));
    state.SetComplexityN(state.range(0));
    state.counters["output_bytes"] = static_cast<double>(bytes);
    state.counters["peak_rss_MB"] = peakMegabytes();
}

// Shows the record counts beside the times, so that a model which did not reach its intended size
// is noticed: 125 entities should come with 250 relationships.
void checkModel(benchmark::State& state, const Model& m) {
    state.counters["entities"] = m.entityCount();
    state.counters["attributes"] = m.attributeCount();
    state.counters["relationships"] = m.relationshipCount();
    state.counters["indexes"] = m.indexCount();
}

void BM_SqlScript(benchmark::State& state) {
    Model& m = model(static_cast<int>(state.range(0)));
    fs::create_directories(OUT);
    // Each run overwrites the same file, so its size after the loop is the output of one run.
    const std::string path = (OUT / "script.sql").string();
    for (auto _ : state)
        if (!writeSqlScript(m, path, nullptr)) state.SkipWithError("SQL script failed");
    checkModel(state, m);
    finish(state, fs::file_size(path));
}

void BM_TextExport(benchmark::State& state) {
    Model& m = model(static_cast<int>(state.range(0)));
    fs::create_directories(OUT);
    const std::string path = (OUT / "repository.txt").string();
    for (auto _ : state)
        if (!writeTextExport(m, path, nullptr)) state.SkipWithError("text export failed");
    finish(state, fs::file_size(path));
}

void BM_HtmlReport(benchmark::State& state) {
    Model& m = model(static_cast<int>(state.range(0)));
    // One folder per size: the report's file count depends on the model, and files left by a
    // larger model would otherwise be counted for a smaller one.
    const fs::path folder = OUT / ("html_" + std::to_string(state.range(0)));
    fs::create_directories(folder);
    const std::string data = std::string(ZDM_SOURCE_DIR) + "/resources";
    for (auto _ : state)
        if (!writeHtmlReport(m, (folder / "report.htm").string(), data, nullptr))
            state.SkipWithError("HTML report failed");
    finish(state, folderBytes(folder));
}

// The floor for each generator: a file of the size that generator writes for this model,
// copied by the file system and written in one piece.
enum Generator { SQL, TXT, HTML };

// Runs the generator once to learn how much it writes. The floor benchmarks call it before their
// timed loop, so that run is not measured. It also creates OUT on the way to its own folder, which
// the floors that write straight into OUT rely on.
std::uintmax_t outputBytes(Generator generator, int n) {
    Model& m = model(n);
    const fs::path folder = OUT / ("floor_" + std::to_string(n));
    fs::create_directories(folder);
    const std::string data = std::string(ZDM_SOURCE_DIR) + "/resources";
    switch (generator) {
    case SQL:
        writeSqlScript(m, (folder / "out.sql").string(), nullptr);
        return fs::file_size(folder / "out.sql");
    case TXT:
        writeTextExport(m, (folder / "out.txt").string(), nullptr);
        return fs::file_size(folder / "out.txt");
    case HTML:
        writeHtmlReport(m, (folder / "report.htm").string(), data, nullptr);
        break;
    }
    const std::uintmax_t bytes = folderBytes(folder);
    fs::remove_all(folder);
    return bytes;
}

void BM_FloorFileCopy(benchmark::State& state, Generator generator) {
    const std::uintmax_t size = outputBytes(generator, static_cast<int>(state.range(0)));
    const fs::path source = OUT / "floor_source";
    const fs::path target = OUT / "floor_copy";
    {
        // The inner block frees this buffer before the timed loop starts; the copy needs only the
        // file.
        const std::string bytes(size, 'x');
        std::FILE* file = std::fopen(source.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    // The target exists from the second iteration on, and without overwrite_existing copy_file
    // would throw.
    for (auto _ : state)
        fs::copy_file(source, target, fs::copy_options::overwrite_existing);
    finish(state, size);
}

void BM_FloorFileWrite(benchmark::State& state, Generator generator) {
    const std::string bytes(outputBytes(generator, static_cast<int>(state.range(0))), 'x');
    const std::string target = (OUT / "floor_write").string();
    // Opening and closing are timed along with the write. Nothing forces the data to disk, so this
    // measures handing it to the operating system.
    for (auto _ : state) {
        std::FILE* file = std::fopen(target.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    finish(state, bytes.size());
}

// The floor of the HTML report, which writes one file per table besides its four pages: as
// many plain files of the same total size, written in place without a temporary file.
void BM_FloorManyFiles(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::uintmax_t total = outputBytes(HTML, n);
    const int files = n + 4;
    // The division drops the remainder: 1000000 bytes over 129 files give 7751 each, 999879 in
    // all. That is why the throughput below is worked out from what is really written and not from
    // `total`.
    const std::string bytes(total / files, 'x');
    const fs::path folder = OUT / "floor_many";
    fs::create_directories(folder);
    for (auto _ : state) {
        // Building the path is part of the timed work. Larger sizes reuse the names of smaller
        // ones, and files left in the folder do not affect the reported size.
        for (int f = 0; f < files; ++f) {
            const std::string path = (folder / ("f_" + std::to_string(f) + ".htm")).string();
            std::FILE* file = std::fopen(path.c_str(), "wb");
            std::fwrite(bytes.data(), 1, bytes.size(), file);
            std::fclose(file);
        }
    }
    finish(state, bytes.size() * files);
}

// Starts with an arrow so that it continues a BENCHMARK expression and can itself be continued.
// Wall-clock time is used because waiting for the file system does not show up in CPU time.
#define SIZES                                                                                      \
    ->Arg(125)->Arg(250)->Arg(500)->Arg(1000)->UseRealTime()->Unit(benchmark::kMillisecond)
// Each generator is followed by its floors, so they stand together in the output. Only the
// generators ask for the complexity fit.
BENCHMARK(BM_SqlScript) SIZES->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(BM_FloorFileCopy, sql_size, SQL) SIZES;
BENCHMARK_CAPTURE(BM_FloorFileWrite, sql_size, SQL) SIZES;
BENCHMARK(BM_TextExport) SIZES->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(BM_FloorFileCopy, txt_size, TXT) SIZES;
BENCHMARK_CAPTURE(BM_FloorFileWrite, txt_size, TXT) SIZES;
BENCHMARK(BM_HtmlReport) SIZES->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(BM_FloorFileCopy, html_size, HTML) SIZES;
BENCHMARK_CAPTURE(BM_FloorFileWrite, html_size, HTML) SIZES;
BENCHMARK(BM_FloorManyFiles) SIZES;

} // namespace

// Defines main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
