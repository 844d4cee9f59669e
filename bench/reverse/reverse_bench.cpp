// Figures of reverse engineering from a script: generated scripts of 100, 1000 and 5000
// tables (15 columns, a primary key, foreign keys and indexes each). Prints the time of each
// stage and its peak heap, beside the floor: reading the file and splitting it into words.
#include "zdm/model_builder.h"
#include "zdm/reverse_log.h"
#include "zdm/reverse_script.h"
#include "zdm/schema_resolver.h"
#include "zdm/script_parser.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <string>

namespace fs = std::filesystem;
using namespace zdm;

// Heap accounting: the live bytes and their peak since the last reset. The replaced
// operators below pair malloc with free themselves, which GCC cannot see.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#pragma GCC diagnostic ignored "-Warray-bounds"
namespace {
std::atomic<std::size_t> g_live{0}, g_peak{0};

void noteAlloc(std::size_t n) {
    std::size_t now = g_live.fetch_add(n) + n;
    std::size_t peak = g_peak.load();
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
}
} // namespace

void* operator new(std::size_t n) {
    void* p = std::malloc(n + sizeof(std::max_align_t));
    if (!p) throw std::bad_alloc();
    *static_cast<std::size_t*>(p) = n;
    noteAlloc(n);
    return static_cast<char*>(p) + sizeof(std::max_align_t);
}
void operator delete(void* p) noexcept {
    if (!p) return;
    char* base = static_cast<char*>(p) - sizeof(std::max_align_t);
    g_live.fetch_sub(*reinterpret_cast<std::size_t*>(base));
    std::free(base);
}
void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}
// The same for aligned blocks (the schema tree's large ones): the size lies just before the
// block, in the room its alignment leaves.
void* operator new(std::size_t n, std::align_val_t align) {
    const std::size_t a = std::max(static_cast<std::size_t>(align), sizeof(std::max_align_t));
    void* p = std::aligned_alloc(a, (n + a + a - 1) / a * a);
    if (!p) throw std::bad_alloc();
    char* block = static_cast<char*>(p) + a;
    reinterpret_cast<std::size_t*>(block)[-1] = n;
    noteAlloc(n);
    return block;
}
void operator delete(void* p, std::align_val_t align) noexcept {
    if (!p) return;
    const std::size_t a = std::max(static_cast<std::size_t>(align), sizeof(std::max_align_t));
    g_live.fetch_sub(static_cast<std::size_t*>(p)[-1]);
    std::free(static_cast<char*>(p) - a);
}
void operator delete(void* p, std::size_t, std::align_val_t align) noexcept {
    operator delete(p, align);
}

namespace {

void resetPeak() {
    g_peak.store(g_live.load());
}
double peakSince(std::size_t base) {
    return static_cast<double>(g_peak.load() - base);
}

// T<i>: 15 columns; a key; foreign keys to two earlier tables (chained to T1 as well);
// a unique index and a plain one, as ALTER TABLE and CREATE INDEX statements.
const std::string& scriptFor(int tables) {
    static std::map<int, std::string> paths;
    auto found = paths.find(tables);
    if (found != paths.end()) return found->second;
    fs::path dir = fs::temp_directory_path() / "zdm_reverse_bench";
    fs::create_directories(dir);
    std::string path = (dir / ("tables" + std::to_string(tables) + ".sql")).string();
    std::ofstream out(path, std::ios::binary);
    for (int i = 1; i <= tables; ++i) {
        std::string t = "T" + std::to_string(i);
        out << "-- table " << t << "\r\nCREATE TABLE [dbo].[" << t << "] (\r\n";
        out << "  [" << t << "_id] INT NOT NULL,\r\n";
        int a = i > 1 ? 1 + (i * 7) % (i - 1) : 0, b = i > 2 ? 1 + (i * 13) % (i - 1) : 0;
        out << "  [ref_a] INT NULL,\r\n  [ref_b] INT NULL,\r\n";
        for (int c = 0; c < 10; ++c)
            out << "  [col" << c << "] VARCHAR(" << (10 + c) << ") NULL,\r\n";
        out << "  [amount] DECIMAL(10,2) NOT NULL DEFAULT 0,\r\n";
        out << "  [created] DATETIME NOT NULL\r\n)\r\nGO\r\n";
        out << "ALTER TABLE [dbo].[" << t << "] WITH NOCHECK ADD CONSTRAINT [PK_" << t
            << "] PRIMARY KEY CLUSTERED ([" << t << "_id])\r\nGO\r\n";
        if (a) {
            out << "ALTER TABLE " << t << " ADD CONSTRAINT FK_" << t << "_a FOREIGN KEY (ref_a) "
                << "REFERENCES T" << a << " (T" << a << "_id)";
            if (b) out << ", CONSTRAINT FK_" << t << "_b FOREIGN KEY (ref_b) REFERENCES T" << b;
            out << ";\r\n";
        }
        out << "CREATE UNIQUE INDEX UX_" << t << " ON " << t << " (col0, col1 DESC);\r\n";
        out << "CREATE INDEX IX_" << t << " ON " << t << " (created);\r\n";
    }
    return paths.emplace(tables, path).first->second;
}

void setFigures(benchmark::State& state, const std::string& path, double peak) {
    auto bytes = static_cast<std::int64_t>(fs::file_size(path));
    state.SetBytesProcessed(bytes * static_cast<std::int64_t>(state.iterations()));
    state.counters["file_bytes"] = static_cast<double>(bytes);
    state.counters["peak_heap"] = peak;
}

// The floor: every byte read and split into words, nothing kept. Yields the word count.
std::size_t readWords(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return 0;
    static char buffer[1 << 16];
    std::size_t n, words = 0;
    bool in_word = false;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        for (std::size_t i = 0; i < n; ++i) {
            char c = buffer[i];
            bool white = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
            words += !white && !in_word;
            in_word = !white;
        }
    }
    std::fclose(f);
    return words;
}

// The floor's time in seconds: the best of a few passes.
double floorSeconds(const std::string& path) {
    double best = 1e9;
    for (int pass = 0; pass < 5; ++pass) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(readWords(path));
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

void BM_ReadWords(benchmark::State& state) {
    const std::string& path = scriptFor(static_cast<int>(state.range(0)));
    std::size_t base = g_live.load();
    resetPeak();
    for (auto _ : state)
        benchmark::DoNotOptimize(readWords(path));
    setFigures(state, path, peakSince(base));
}

// The parser's own reader: words joined into statements.
void BM_ReadStatements(benchmark::State& state) {
    const std::string& path = scriptFor(static_cast<int>(state.range(0)));
    std::size_t base = g_live.load();
    resetPeak();
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        StatementReader reader(f, false);
        std::string text;
        bool truncated = false;
        std::size_t statements = 0;
        while (reader.next(text, truncated))
            ++statements;
        std::fclose(f);
        benchmark::DoNotOptimize(statements);
    }
    setFigures(state, path, peakSince(base));
}

void BM_Parse(benchmark::State& state) {
    const std::string& path = scriptFor(static_cast<int>(state.range(0)));
    double peak = 0;
    for (auto _ : state) {
        std::size_t base = g_live.load();
        resetPeak();
        auto root = newSchemaRoot();
        ReverseLog log;
        parseScript(root.get(), path, 2, log);
        log.close();
        peak = peakSince(base);
        state.PauseTiming();
        root.reset();
        state.ResumeTiming();
    }
    setFigures(state, path, peak);
}

void BM_SortAndResolve(benchmark::State& state) {
    const std::string& path = scriptFor(static_cast<int>(state.range(0)));
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto root = newSchemaRoot();
        ReverseLog log;
        parseScript(root.get(), path, 2, log);
        std::size_t base = g_live.load();
        resetPeak();
        state.ResumeTiming();
        sortSchemaTree(root.get());
        resolveSchema(root.get(), log);
        state.PauseTiming();
        peak = peakSince(base);
        log.close();
        root.reset();
        state.ResumeTiming();
    }
    setFigures(state, path, peak);
}

// The model from a resolved tree; the model holds at most 1000 entities, so the run of 5000
// tables builds the first 1000 and their relationships.
void BM_Build(benchmark::State& state) {
    const std::string& path = scriptFor(static_cast<int>(state.range(0)));
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto root = newSchemaRoot();
        ReverseLog log;
        parseScript(root.get(), path, 2, log);
        sortSchemaTree(root.get());
        resolveSchema(root.get(), log);
        log.close();
        auto model = std::make_unique<Model>();
        std::size_t base = g_live.load();
        resetPeak();
        state.ResumeTiming();
        buildModelFromSchema(*model, root.get());
        state.PauseTiming();
        peak = peakSince(base);
        state.counters["entities"] = model->entityCount();
        state.counters["relationships"] = model->relationshipCount();
        model.reset();
        root.reset();
        state.ResumeTiming();
    }
    setFigures(state, path, peak);
}

// The whole run as the program performs it, with its ratio to the floor (x_floor: the time of
// one run over the time of reading and splitting the file into words).
void BM_WholeRun(benchmark::State& state) {
    const std::string& path = scriptFor(static_cast<int>(state.range(0)));
    double peak = 0, seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto model = std::make_unique<Model>();
        std::size_t base = g_live.load();
        resetPeak();
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        reverseEngineerScript(*model, path, 2);
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        seconds += took.count();
        state.PauseTiming();
        peak = peakSince(base);
        model.reset();
        state.ResumeTiming();
    }
    setFigures(state, path, peak);
    state.counters["x_floor"] =
        seconds / static_cast<double>(state.iterations()) / floorSeconds(path);
}

// A MySQL dump of `tables` tables into `path`, as mysqldump writes one: per table a comment,
// DROP TABLE IF EXISTS (which the log names as unrecognised), CREATE TABLE with 15 columns,
// the key, a unique and a plain index, and a foreign key to an earlier table. 5000 tables
// make about 4.8 MB. For the whole-process figures of bench/speed.sh.
bool writeMysqlScript(int tables, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    out << "-- MySQL dump\n/*!40101 SET NAMES utf8mb4 */;\nSET FOREIGN_KEY_CHECKS=0;\n\n";
    for (int i = 1; i <= tables; ++i) {
        const std::string t = "t" + std::to_string(i);
        const int a = i > 1 ? 1 + (i * 7) % (i - 1) : 0;
        out << "--\n-- Table structure for table `" << t << "`\n--\n\n";
        out << "DROP TABLE IF EXISTS `" << t << "`;\n";
        out << "CREATE TABLE `" << t << "` (\n  `" << t
            << "_id` int(11) NOT NULL AUTO_INCREMENT,\n";
        out << "  `ref_a` int(11) DEFAULT NULL,\n";
        for (int c = 0; c < 10; ++c)
            out << "  `col" << c << "` varchar(" << (10 + c) << ") NOT NULL DEFAULT '',\n";
        out << "  `amount` decimal(10,2) NOT NULL DEFAULT '0.00',\n";
        out << "  `created` datetime NOT NULL DEFAULT CURRENT_TIMESTAMP,\n";
        out << "  PRIMARY KEY (`" << t << "_id`),\n  UNIQUE KEY `ux_" << t
            << "` (`col0`,`col1`),\n";
        out << "  KEY `ix_" << t << "` (`created`)";
        if (a)
            out << ",\n  KEY `fk_" << t << "_a` (`ref_a`),\n  CONSTRAINT `fk_" << t
                << "_a` FOREIGN KEY (`ref_a`) REFERENCES `t" << a << "` (`t" << a
                << "_id`) ON DELETE CASCADE";
        out << "\n) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;\n\n";
    }
    return static_cast<bool>(out.flush());
}

} // namespace

BENCHMARK(BM_Build)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeRun)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadWords)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadStatements)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Parse)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortAndResolve)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// "--write-mysql-script TABLES PATH" writes the MySQL dump and ends.
int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--write-mysql-script") {
        if (writeMysqlScript(std::atoi(argv[2]), argv[3])) return 0;
        std::fprintf(stderr, "%s: cannot be written\n", argv[3]);
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
