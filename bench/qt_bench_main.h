#pragma once
// The main() of a benchmark program that opens windows: widgets need one
// QApplication for the whole run, offscreen unless a display is asked for, set up
// as the program's own (its font, and its style that shows Hebrew texts).
#include <QApplication>
#include <benchmark/benchmark.h>

#include <functional>

#include "platform/ui/application.h"

namespace kvt::bench {

// Runs the registered benchmarks inside a QApplication; `afterRun` lets a program
// release its windows and folders while the application still exists.
inline int RunQtBenchmarks(int argc, char** argv, const std::function<void()>& afterRun = {}) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ConfigureApplication("bench");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (afterRun) afterRun();
    return 0;
}

// For a program on benchmark_main: the first benchmark that needs widgets creates
// the application, which lives until the program ends.
inline void EnsureQtApplication() {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    static const bool configured = (ConfigureApplication("bench"), true);
    (void)configured;
}

}  // namespace kvt::bench
