// The options window's heavy paths over a demo market with more index options than
// the table holds: building the option table (quotes and model of every option, both
// searches each) followed by a forced re-price of all 500, and one window refresh
// of the ticker when no option moved.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/bench_folder.h"
#include "bench/qt_bench_main.h"
#include "database/globals.h"
#include "database/master_table.h"
#include "database/quote_caches.h"
#include "options/maof_sys.h"
#include "options/option_table.h"
#include "platform/sys/date_time.h"
#include "tools/fixtures/demo_folder.h"

namespace {

// 6000 securities hold some 570 index options; the table keeps 500.
const std::string& DemoFolder() {
    static const kvt::bench::BenchFolder folder("kvt-options-bench");
    static const bool built = [] {
        kvt::fixtures::DemoOptions options;
        options.Securities = 6000;
        options.Years = 1;
        if (!kvt::fixtures::BuildDemoFolder(folder.path(), options)) {
            std::fprintf(stderr, "options_bench: cannot build the demo folder\n");
            std::exit(1);
        }
        return true;
    }();
    (void)built;
    return folder.path();
}

void UseDemoMarket() {
    kvt::DataFolder = DemoFolder();
    kvt::WlistFolder = kvt::DataFolder + "Wlist/";
    const kvt::TDateTime day = kvt::fixtures::DemoLastDay();
    kvt::CurrentDateTime = day + kvt::EncodeTime(14, 0, 0);
    kvt::LoadMasterTables();
    kvt::LoadOptionsRtCache(static_cast<int>(day));
    kvt::OptionMarket = kvt::kIndexMarket;
    kvt::SetUnderlyingFromMarket();
    kvt::LoadMarketRates();
}

void BM_BuildOptionTableAndForcedReprice(benchmark::State& state) {
    UseDemoMarket();
    int searches = 0;
    for (auto _ : state) {
        kvt::BuildOptionTable();
        kvt::ForceReprice = 1;
        kvt::RefreshOptionChain();
        kvt::ForceReprice = 0;
        benchmark::DoNotOptimize(kvt::OptionTable[kvt::OptionCount].ImpliedVol);
    }
    for (int i = 1; i <= kvt::OptionCount; ++i) searches += kvt::OptionTable[i].Last > 0 ? 2 : 0;
    state.counters["options"] = kvt::OptionCount;
    state.counters["searches"] = searches;
}
BENCHMARK(BM_BuildOptionTableAndForcedReprice)->Unit(benchmark::kMillisecond);

void BM_WindowRefreshWithNothingChanged(benchmark::State& state) {
    UseDemoMarket();
    auto form = std::make_unique<kvt::TMaofSys>();
    form->resize(1280, 820);
    form->show();
    QApplication::processEvents();
    for (auto _ : state) form->UpdateGridTimerTimer();
    state.counters["options"] = kvt::OptionCount;
    form->close();
}
BENCHMARK(BM_WindowRefreshWithNothingChanged)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return kvt::bench::RunQtBenchmarks(argc, argv); }
