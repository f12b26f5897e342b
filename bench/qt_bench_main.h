#pragma once
// The main() of a benchmark program that opens windows: widgets need one
// QApplication for the whole run, offscreen unless a display is asked for.
#include <QApplication>
#include <benchmark/benchmark.h>

#include <functional>

namespace kvt::bench {

// Runs the registered benchmarks inside a QApplication; `afterRun` lets a program
// release its windows and folders while the application still exists.
inline int RunQtBenchmarks(int argc, char** argv, const std::function<void()>& afterRun = {}) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (afterRun) afterRun();
    return 0;
}

}  // namespace kvt::bench
