// Writing and reading a model file at the model's capacity (1000 entities, 10000
// attributes, 2000 relationships, 3000 indexes), beside a plain copy of a file of the same
// size, which is the floor for the disk part. Prints times, bytes per second and the peak
// memory of the process.
#include "capacity_model.h"
#include "zdm/output_file.h"
#include "zdm/zer_file.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

using namespace zdm;

namespace {

struct Fixture {
    Model model;
    std::string folder;
    std::string bytes;
    Fixture() {
        bench::buildCapacityModel(model);
        bytes = modelFileBytes(model);
        std::string pattern =
            (std::filesystem::temp_directory_path() / "zdm-bench-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        std::fprintf(stderr,
                     "model: %d entities, %d attributes, %d relationships, %d indexes; "
                     "file %zu bytes\n",
                     model.entityCount(), model.attributeCount(), model.relationshipCount(),
                     model.indexCount(), bytes.size());
    }
    ~Fixture() { std::filesystem::remove_all(folder); }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void reportMemory(benchmark::State& state) {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["file_bytes"] = static_cast<double>(fixture().bytes.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(fixture().bytes.size()));
}

void BM_FormatModelFile(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(modelFileBytes(f.model));
    reportMemory(state);
}

void BM_SaveModelFile(benchmark::State& state) {
    Fixture& f = fixture();
    const std::string path = f.folder + "/model.zer";
    for (auto _ : state)
        if (!saveModel(f.model, path, nullptr)) state.SkipWithError("save failed");
    reportMemory(state);
}

void BM_ParseModelBytes(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        Model model;
        if (!readModelBytes(model, f.bytes, LoadMode::Full, nullptr)) state.SkipWithError("read");
    }
    reportMemory(state);
}

void BM_LoadModelFile(benchmark::State& state) {
    Fixture& f = fixture();
    const std::string path = f.folder + "/load.zer";
    replaceFile(path, f.bytes, "", nullptr);
    for (auto _ : state) {
        Model model;
        if (!loadModel(model, path, LoadMode::Full, nullptr)) state.SkipWithError("load failed");
    }
    reportMemory(state);
}

// The floor: the same bytes copied from one file into a new one, synced like a save.
void BM_PlainFileCopy(benchmark::State& state) {
    Fixture& f = fixture();
    const std::string source = f.folder + "/source.bin", target = f.folder + "/copy.bin";
    replaceFile(source, f.bytes, "", nullptr);
    std::string buffer(1 << 16, '\0');
    for (auto _ : state) {
        const int in = ::open(source.c_str(), O_RDONLY);
        const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ssize_t got;
        while ((got = ::read(in, buffer.data(), buffer.size())) > 0)
            if (::write(out, buffer.data(), static_cast<std::size_t>(got)) != got)
                state.SkipWithError("copy failed");
        ::fsync(out);
        ::close(out);
        ::close(in);
    }
    reportMemory(state);
}

} // namespace

BENCHMARK(BM_FormatModelFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveModelFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseModelBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadModelFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainFileCopy)->Unit(benchmark::kMillisecond);
// "--write-model PATH" writes the capacity model's file and ends, for the whole-process
// figures of bench/speed.sh (`zdm resave` beside `cp`).
int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--write-model") {
        Model model;
        bench::buildCapacityModel(model);
        std::string error;
        if (replaceFile(argv[2], modelFileBytes(model), "", &error)) return 0;
        std::fprintf(stderr, "%s: %s\n", argv[2], error.c_str());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
