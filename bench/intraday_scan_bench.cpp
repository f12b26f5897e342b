// The intraday scanner over a full day: 2,500 intraday event records (the table's
// capacity) in five files, every event item of the three lists and three technical
// filters ticked, from the scan to a filled and sized result grid.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "bench/bench_folder.h"
#include "bench/bench_market.h"
#include "bench/qt_bench_main.h"
#include "database/globals.h"
#include "database/master_table.h"
#include "scanner/intraday_events.h"
#include "scanner/intraday_scan.h"
#include "scanner/super_kvt_form.h"
#include "tools/fixtures/demo_folder.h"
#include "tools/fixtures/event_files.h"
#include "tools/fixtures/trend_pictures.h"

namespace {

// Builds one market folder on first use and measures the intraday scan over it in two benchmarks:
// the whole run through the form, and the filters and rows alone. Both call Prepare, which points
// the program's globals at the folder, then create a form and tick its controls before the timed
// loop. The first times Run_Inday_Scan; the second reads the settings and loads the event table
// once, so that its loop holds just RunIntradayScan.
class IntradayMarket {
public:
    // The static local is built on the first call and kept until the program exits, so both
    // benchmarks scan the same files and the costly setup stays out of the timed loops.
    static IntradayMarket& Get() {
        static IntradayMarket market;
        return market;
    }
    const std::string& folder() const { return folder_.path(); }
    std::int32_t day() const { return day_; }

private:
    IntradayMarket() {
        kvt::bench::BuildBenchMarket(folder(), 2500, 14, "intraday_scan_bench");
        (void)kvt::fixtures::WriteTrendPictures(folder());
        day_ = kvt::fixtures::DemoLastDay();
        const auto tables = kvt::MasterTablesSnapshot();
        static constexpr std::uint8_t kMinutes[7] = {1, 5, 15, 30, 60, 120, 240};
        static constexpr std::int32_t kCodes[6] = {223, 224, 232, 160, 7, 83};
        static constexpr char kLetters[6] = {'U', 'D', 'U', 'S', 'B', 'B'};
        std::vector<kvt::fixtures::IntradayEventEntry> entries;
        for (int i = 0; i < kvt::kIntradayEventCapacity; ++i) {
            // Securities count from 1, and the records go round them when there are fewer than
            // records. The max keeps the remainder from dividing by zero on an empty table.
            const kvt::SecurityRecord& s = tables->security(1 + i % std::max(1, tables->SecurityCount));
            kvt::fixtures::IntradayEventEntry e;
            e.Number = s.Number;
            e.BarMinutes = kMinutes[i % 7];
            e.Group = 2;
            e.Subtype = 100;
            e.LastPrice = 10 + i % 300;
            e.LastBarChange = (i % 11) - 5;
            e.RsiValues = {i % 100, (i * 7) % 100};
            e.StochasticValues = {(i * 3) % 100, (i * 5) % 100};
            e.MaStates.fill(static_cast<std::uint8_t>(1 + i % 2));
            // One to three slots, with letter and code taken at the same index so that their
            // pairing stays fixed. Record 5 gets three, from indices 5, 0 and 1: B 83, U 223, D
            // 224.
            for (int k = 0; k < 1 + i % 3; ++k)
                e.Slots.push_back({kLetters[(i + k) % 6], kCodes[(i + k) % 6], {0.5, 0.75, 101.25, 99.5}});
            entries.push_back(e);
        }
        // Five runs of 500 cover records 0 to 2,499. The subspan needs at least 2,500 entries, so
        // a smaller table capacity would make the last run reach past the end.
        for (int f = 0; f < 5; ++f)
            (void)kvt::fixtures::WriteIntradayEventFile(
                folder(), day_, f,
                std::span<const kvt::fixtures::IntradayEventEntry>(entries).subspan(static_cast<std::size_t>(f) * 500, 500));
    }
    kvt::bench::BenchFolder folder_{"kvt-intraday-scan-bench"};
    std::int32_t day_ = 0;
};

// Sets the globals anew for each benchmark. The fraction is a part of the day: 0.6 is 14:24 on the
// day the event files carry.
void Prepare() {
    IntradayMarket& market = IntradayMarket::Get();
    kvt::DataFolder = market.folder();
    kvt::CurrentDateTime = market.day() + 0.6;
}

// Called after FormCreate and before the settings are read or a scan is run, as both take what is
// ticked here.
void TickEverything(kvt::TSuperKvtForm& form) {
    form.Scn_Group1AllClick();
    form.Scn_Group2AllClick();
    for (const char* name : {"BuyEventsList", "SellEventsList", "SignalsList"}) {
        QListWidget* l = form.CheckList(name);
        for (int i = 0; i < l->count(); ++i) kvt::TSuperKvtForm::SetItemTicked(l, i, true);
    }
    // Three filters: the moving average 5 above, RSI 14 below 50, a price above 1.
    form.CheckBox("ScnInd_Ma1Cb")->setChecked(true);
    form.CheckBox("ScnInd_RsiCb")->setChecked(true);
    form.Combo("ScnInd_RsiStatus")->setCurrentIndex(3);
    form.CheckBox("PriceUp_Cb")->setChecked(true);
    form.Edit("PriceUp_Edit")->setText("1");
}

void BM_Run_Inday_Scan(benchmark::State& state) {
    Prepare();
    auto form = std::make_unique<kvt::TSuperKvtForm>();
    form->FormCreate();
    TickEverything(*form);
    for (auto _ : state) {
        form->Run_Inday_Scan();
        benchmark::DoNotOptimize(form->Scn_Results->RowCount());
    }
    // Read after the loop, so it is the row count left by the last scan.
    state.counters["rows"] = kvt::IntradayResultCount;
}
BENCHMARK(BM_Run_Inday_Scan)->Unit(benchmark::kMillisecond);

// The filters and rows alone, over the loaded table.
void BM_IntradayFiltersAndRows(benchmark::State& state) {
    Prepare();
    auto form = std::make_unique<kvt::TSuperKvtForm>();
    form->FormCreate();
    TickEverything(*form);
    // Read once from the ticked panel, so reading the controls is not part of the measured time.
    const kvt::IntradayScanSettings settings = kvt::ReadIntradayScanSettings(form->PanelValues());
    kvt::IntradayEventTable table;
    kvt::LoadIntradayEventFiles(table, IntradayMarket::Get().day());
    std::size_t rows = 0;
    for (auto _ : state) {
        rows = kvt::RunIntradayScan(settings, table.Records).size();
        benchmark::DoNotOptimize(rows);
    }
    // Reported beside the rows to show how many of the loaded records the filters had to go
    // through.
    state.counters["records"] = table.count();
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_IntradayFiltersAndRows)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return kvt::bench::RunQtBenchmarks(argc, argv); }
