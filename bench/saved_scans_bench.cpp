// Loading a full saved scan file (575 lines and 50 watch lists) into a scanner
// window. Target: under 20 ms.
#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>

#include "bench/bench_folder.h"
#include "bench/qt_bench_main.h"
#include "database/globals.h"
#include "database/watch_list.h"
#include "platform/sys/date_time.h"
#include "platform/sys/paths.h"
#include "platform/sys/save_file.h"
#include "platform/sys/text_file.h"
#include "scanner/saved_scan_file.h"
#include "scanner/scanner_hooks.h"
#include "scanner/super_kvt_form.h"
#include "tools/fixtures/demo_folder.h"
#include "tools/fixtures/event_files.h"

namespace {

void BM_TzuraLoadFullFile(benchmark::State& state) {
    const kvt::bench::BenchFolder data("kvt-saved-scans-bench");
    const std::string& folder = data.path();
    kvt::DataFolder = folder;
    kvt::WlistFolder = folder + "Wlist/";
    kvt::MakeFolders(kvt::WatchListFolder());
    for (int i = 0; i < 50; ++i)
        (void)kvt::WriteFileAtomic(kvt::WatchListFolder() + "list" + std::to_string(100 + i), std::string(804, '\0'));
    // The day's first events file is there, so the window asks for no download.
    kvt::CurrentDateTime = kvt::fixtures::DemoLastDay() + 0.6;
    (void)kvt::fixtures::WriteDayEventFile(folder, kvt::fixtures::DemoLastDay(), 1, {});
    kvt::ScannerHooks.DownloadServerFile = [](const std::string&, const std::string&, const std::string&, bool, bool,
                                              const std::atomic<bool>*) {
        return false;
    };
    auto form = std::make_unique<kvt::TSuperKvtForm>();
    form->FormCreate();
    // Two files that differ in every other box, list item and watch list (and edit or
    // combo that stands at "0"), loaded in turn so that each load changes the panel.
    const kvt::ScanPanelValues first = form->PanelValues();
    kvt::ScanPanelValues second = first;
    int n = 0;
    for (auto& [key, value] : second)
        if (value == "0" && ++n % 2 == 0) value = "1";
    kvt::MakeFolders(kvt::WlistFolder + "Super");
    const std::string paths[2] = {kvt::WlistFolder + "Super/first", kvt::WlistFolder + "Super/second"};
    const auto lines = kvt::SavedScanLines(second);
    (void)kvt::WriteTextLines(paths[0], kvt::SavedScanLines(first));
    (void)kvt::WriteTextLines(paths[1], lines);
    std::size_t turn = 1;
    for (auto _ : state) {
        form->TzuraLoad(paths[turn]);
        turn ^= 1;
    }
    state.counters["lines"] = static_cast<double>(lines.size());
    form.reset();
}
BENCHMARK(BM_TzuraLoadFullFile)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return kvt::bench::RunQtBenchmarks(argc, argv); }
