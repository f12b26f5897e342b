// Loading a full saved scan file (575 lines and 50 watch lists) into a scanner
// window. Target: under 20 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <filesystem>
#include <memory>
#include <unistd.h>

#include "database/globals.h"
#include "database/watch_list.h"
#include "platform/sys/date_time.h"
#include "platform/sys/paths.h"
#include "platform/sys/save_file.h"
#include "platform/sys/text_file.h"
#include "scanner/saved_scan_file.h"
#include "scanner/scanner_hooks.h"
#include "scanner/super_kvt_form.h"

namespace {

void BM_TzuraLoadFullFile(benchmark::State& state) {
    const std::string folder =
        (std::filesystem::temp_directory_path() / ("kvt-saved-scans-bench-" + std::to_string(::getpid()))).string() + "/";
    kvt::DataFolder = folder;
    kvt::WlistFolder = folder + "Wlist/";
    kvt::MakeFolders(kvt::WatchListFolder());
    for (int i = 0; i < 50; ++i)
        (void)kvt::WriteFileAtomic(kvt::WatchListFolder() + "list" + std::to_string(100 + i), std::string(804, '\0'));
    kvt::ScannerHooks.DownloadServerFile = [](const std::string&, const std::string&, const std::string&, bool, bool) {
        return false;
    };
    auto form = std::make_unique<kvt::TSuperKvtForm>();
    form->FormCreate();
    // Every other box, list item and watch list ticked; every combo on its second item.
    kvt::ScanPanelValues panel = form->PanelValues();
    int n = 0;
    for (auto& [key, value] : panel)
        if (value == "0" && ++n % 2 == 0) value = "1";
    const std::string path = kvt::WlistFolder + "Super/full";
    kvt::MakeFolders(kvt::WlistFolder + "Super");
    const auto lines = kvt::SavedScanLines(panel);
    (void)kvt::WriteTextLines(path, lines);
    for (auto _ : state) form->TzuraLoad(path);
    state.counters["lines"] = static_cast<double>(lines.size());
    form.reset();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_TzuraLoadFullFile)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
