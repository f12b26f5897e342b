// The main window: creation to a shown window over a data folder of 20,000
// securities (the master table's capacity), as the program starts.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "database/globals.h"
#include "main/control_form.h"
#include "tools/fixtures/demo_folder.h"

namespace {

// A demo folder with the full master table and no history files, built once.
const std::string& DemoFolder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/kvt-main-bench-XXXXXX";
        const char* made = mkdtemp(pattern);
        std::string path = made ? std::string(made) + "/" : std::string();
        kvt::fixtures::DemoOptions options;
        options.Securities = 20000;
        options.Years = 0;
        if (path.empty() || !kvt::fixtures::BuildDemoFolder(path, options)) {
            std::fprintf(stderr, "main_bench: cannot build the demo folder\n");
            std::exit(1);
        }
        return path;
    }();
    return folder;
}

void BM_MainWindowCreation(benchmark::State& state) {
    kvt::DataFolder = DemoFolder();
    kvt::LoggingOn = 1;  // as the program runs: every step is logged
    for (auto _ : state) {
        auto form = std::make_unique<kvt::TControlForm>();  // the layout step shows it
        QApplication::processEvents();
        benchmark::DoNotOptimize(form->isVisible());
        state.PauseTiming();
        form->hide();
        form.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MainWindowCreation)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(DemoFolder(), ignored);
    return 0;
}
