// The main function of benchmarks that need a Qt application: on the offscreen platform unless
// the run names another, then every registered benchmark.
#pragma once

#include <QApplication>

#include <benchmark/benchmark.h>

namespace zdm::bench {

inline int runWithQt(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace zdm::bench
