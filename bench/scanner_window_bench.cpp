// The scanner window over a data folder of 20,000 securities (the master table's
// capacity) with the day's event files of every security: the window's creation
// (every criteria page, the lists, the set-up's reads) and one events-only scan
// from the scan button to a filled and sized result grid.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_folder.h"
#include "bench/qt_bench_main.h"
#include "database/globals.h"
#include "database/master_table.h"
#include "platform/sys/paths.h"
#include "platform/ui/date_edit.h"
#include "scanner/scan_criteria.h"
#include "scanner/scanner_hooks.h"
#include "scanner/super_kvt_form.h"
#include "tools/fixtures/demo_folder.h"
#include "tools/fixtures/event_files.h"
#include "tools/fixtures/trend_pictures.h"

namespace {

class ScanMarket {
public:
    static ScanMarket& Get() {
        static ScanMarket market;
        return market;
    }
    const std::string& folder() const { return folder_.path(); }
    std::int32_t day() const { return day_; }

private:
    ScanMarket() {
        kvt::fixtures::DemoOptions options;
        options.Securities = 20000;
        options.Years = 0;  // the master files; the scanner reads no history
        if (!kvt::fixtures::BuildDemoFolder(folder(), options)) {
            std::fprintf(stderr, "scanner_bench: cannot build the demo folder\n");
            std::exit(1);
        }
        (void)kvt::fixtures::WriteTrendPictures(folder());
        kvt::DataFolder = folder();
        kvt::WlistFolder = folder() + "Wlist/";
        kvt::LoadMasterTables();
        day_ = kvt::fixtures::DemoLastDay();
        // Every security's event record of the day, in its group's file: one in four
        // with a buy or sell signal on one of its charts.
        const auto tables = kvt::MasterTablesSnapshot();
        std::map<std::uint8_t, std::vector<kvt::fixtures::DayEventEntry>> events;
        std::map<std::uint8_t, std::vector<kvt::DayStatsRecord>> stats;
        for (std::int32_t i = 1; i <= tables->SecurityCount; ++i) {
            const kvt::SecurityRecord& s = tables->security(i);
            const std::uint8_t g = s.Group;
            if (g != 1 && g != 2 && g != 3 && g != 5 && g != 6 && g != 9) continue;
            kvt::fixtures::DayEventEntry e;
            e.Number = s.Number;
            e.LastPrice = 10 + i % 500;
            e.TrendMonthly = static_cast<std::uint8_t>(i % 3);
            e.TrendWeekly = static_cast<std::uint8_t>((i / 3) % 3);
            e.TrendDaily = static_cast<std::uint8_t>((i / 9) % 3);
            if (i % 4 == 0) e.Slots.push_back({'B', "DWM"[i % 3], 51 + i % 9});
            if (i % 8 == 1) e.Slots.push_back({'S', "DWM"[i % 3], 151 + i % 9});
            events[g].push_back(e);
            kvt::DayStatsRecord r{};
            r.Number = s.Number;
            stats[g].push_back(r);
        }
        for (const auto& [g, list] : events) {
            (void)kvt::fixtures::WriteDayEventFile(folder(), day_, g, list);
            (void)kvt::fixtures::WriteDayStatsFile(folder(), day_, g, stats[g]);
        }
    }
    kvt::bench::BenchFolder folder_{"kvt-scanner-bench"};
    std::int32_t day_ = 0;
};

void Prepare() {
    ScanMarket& market = ScanMarket::Get();
    kvt::DataFolder = market.folder();
    kvt::CurrentDateTime = market.day() + 0.6;
    // No download: the day's files are there.
    kvt::ScannerHooks.DownloadServerFile = [](const std::string&, const std::string&, const std::string&, bool, bool,
                                              const std::atomic<bool>*) {
        return false;
    };
}

void BM_ScannerWindowCreation(benchmark::State& state) {
    Prepare();
    for (auto _ : state) {
        auto form = std::make_unique<kvt::TSuperKvtForm>();
        form->FormCreate();
        benchmark::DoNotOptimize(form.get());
    }
}
BENCHMARK(BM_ScannerWindowCreation)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ScanButtonToFilledGrid(benchmark::State& state) {
    Prepare();
    auto form = std::make_unique<kvt::TSuperKvtForm>();
    form->FormCreate();
    form->DatePicker->setDate(kvt::ToQDate(ScanMarket::Get().day()));
    kvt::EventsFileTime = kvt::CurrentDateTime.load();  // fresh: no offer
    QListWidget* groups = form->CheckList("GroupsListBox");
    for (int i = 0; i < groups->count(); ++i)
        if (groups->item(i)->text() == QString::fromStdString("כל מניות ת\"א") ||
            groups->item(i)->text() == QString::fromStdString("כל ניירות ארה\"ב"))
            kvt::TSuperKvtForm::SetItemTicked(groups, i, true);
    form->CheckBox("BuySignal_CB")->setChecked(true);
    form->CheckBox("SellSignal_CB")->setChecked(true);
    for (auto _ : state) {
        form->SrikaBut2Click();
        benchmark::DoNotOptimize(form->ResultsList->RowCount());
    }
    state.counters["rows"] = form->ResultsList->RowCount() - 1;
}
BENCHMARK(BM_ScanButtonToFilledGrid)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) { return kvt::bench::RunQtBenchmarks(argc, argv); }
