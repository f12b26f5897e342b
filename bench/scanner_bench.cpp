// A whole scan of a 20,000-security demo folder, from the day's event files to the
// finished result table (the files are read again in every run): every group of the
// group list with the short-events preset's twelve event criteria, and the same
// groups with the moving-average, RSI, MACD and Bollinger state filters on the
// daily, weekly and monthly charts.
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

#include "bench/bench_folder.h"
#include "database/globals.h"
#include "database/master_table.h"
#include "scanner/scan_driver.h"
#include "tools/fixtures/demo_folder.h"

namespace {

class DemoMarket {
public:
    static DemoMarket& Get() {
        static DemoMarket market;
        return market;
    }
    const std::string& folder() const { return folder_.path(); }

private:
    DemoMarket() {
        kvt::fixtures::DemoOptions options;
        options.Securities = kvt::kMaxSecurities;
        options.HistoryDays = 800;
        options.Seed = 3;
        if (!kvt::fixtures::BuildDemoFolder(folder_.path(), options)) throw std::runtime_error("demo folder failed");
        kvt::DataFolder = folder_.path();
        kvt::LoggingOn = 0;
        kvt::LoadMasterTables();
    }
    kvt::bench::BenchFolder folder_{"kvt-scan-bench"};
};

kvt::ScanPanelValues EveryGroup() {
    kvt::ScanPanelValues panel;
    for (int i = 0; i < kvt::kScanGroupCount; ++i) panel["GroupsListBox," + std::to_string(i)] = "1";
    return panel;
}

void RunScans(benchmark::State& state, const kvt::ScanPanelValues& panel) {
    DemoMarket& market = DemoMarket::Get();
    kvt::DataFolder = market.folder();
    const kvt::ScanRequest request{panel, static_cast<kvt::TDateTime>(kvt::fixtures::DemoLastDay()), 0};
    kvt::ScanTables tables;
    std::int64_t rows = 0;
    for (auto _ : state) {
        const kvt::ScanRunResult result = kvt::RunScan(request, tables);
        rows = result.Table.resultCount();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["events"] = tables.Day->EventCount;
    state.counters["rows"] = static_cast<double>(rows);
}

void BM_ScanShortEventsEveryGroup(benchmark::State& state) {
    kvt::ScanPanelValues panel = EveryGroup();
    for (const char* box : {"DishdoshBreakUp_CB", "DishdoshBreakDown_CB", "SideWays_CB", "BuySignal_CB",
                            "SellSignal_CB", "Stiya_Buy_CB", "Stiya_Sell_CB", "Rezef_Up_CB", "Rezef_Down_CB",
                            "JcsBuy_CB", "JcsSell_CB", "FourSignalsBuy_CB"})
        panel[box] = "1";
    RunScans(state, panel);
}
BENCHMARK(BM_ScanShortEventsEveryGroup)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ScanIndicatorStatesEveryGroup(benchmark::State& state) {
    kvt::ScanPanelValues panel = EveryGroup();
    for (const char* period : {"Daily", "Weekly", "Monthly"}) {
        const std::string p = period;
        panel["MAFilter_" + p + "_CB"] = "1";    // above the 13 average
        panel["RsiFilter_" + p + "_CB"] = "1";   // above 50
        panel["MacdFilter_" + p + "_Cb"] = "1";  // above its signal and above 0
        panel["BolFilter_" + p + "_Cb"] = "1";
        panel["BolFilter_" + p + "_Opt"] = "3";  // between the bands
    }
    RunScans(state, panel);
}
BENCHMARK(BM_ScanIndicatorStatesEveryGroup)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
