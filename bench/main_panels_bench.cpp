// The main window's left panel over a data folder of 20,000 securities (the master
// table's capacity) with the day files of their last days: the rebuild of the price
// grid for a group of 2,000 rows with their quotes and alert files, and the rebuild
// of the alerts view over ten watch lists of 150 records.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QComboBox>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_folder.h"
#include "bench/bench_market.h"
#include "bench/qt_bench_main.h"
#include "database/globals.h"
#include "database/master_table.h"
#include "database/quote_caches.h"
#include "database/settings_record.h"
#include "database/watch_list.h"
#include "main/control_form.h"
#include "platform/sys/paths.h"
#include "platform/ui/transparent_button.h"
#include "tools/fixtures/demo_folder.h"
#include "workspace/browse_state.h"

namespace {

// The demo folder, built once: 20,000 securities, two weeks of history (so that
// every security has the day files a quote walks back over), ten watch lists of 150
// records with levels, and, in a list folder of its own, a list of 2,000.
class PanelMarket {
public:
    static PanelMarket& Get() {
        static PanelMarket market;
        return market;
    }
    const std::string& folder() const { return folder_.path(); }
    // The 2,000 securities of the price-grid benchmark, as a watch list of the
    // second list folder.
    static constexpr const char* kGroupList = "קבוצה של 2000";
    std::string groupListFolder() const { return folder() + "WlistGrid/"; }

private:
    PanelMarket() {
        kvt::bench::BuildBenchMarket(folder(), 20000, 14, "main_panels_bench");
        const auto tables = kvt::MasterTablesSnapshot();
        // Tel Aviv shares and bonds from the start of the table: all quoted daily.
        std::vector<kvt::PortfolioRecord> records;
        for (std::int32_t i = 1; i <= tables->SecurityCount && records.size() < 2000; ++i) {
            const kvt::SecurityRecord& s = tables->security(i);
            if (s.Group != 2 && s.Group != 5) continue;
            kvt::PortfolioRecord r{};
            r.TheNrNum = s.Number;
            r.TheMainSug = s.Group;
            r.TheSubSug = s.Subtype;
            r.Top_Limit = i % 3 == 0 ? 1 : 1e9;  // every third record's up level fires
            r.Bot_Limit = 0.001;
            records.push_back(r);
        }
        const auto write = [&](const std::string& list, std::size_t from, std::size_t count) {
            kvt::MakeFolders(kvt::WatchListFolder());
            for (std::size_t k = from; k < from + count && k < records.size(); ++k)
                kvt::AddToWatchList(list, kvt::WatchListAddMode::Append, records[k], 1, false);
        };
        for (int n = 0; n < 10; ++n) write("רשימה " + std::to_string(n + 1), static_cast<std::size_t>(n) * 150, 150);
        kvt::WlistFolder = groupListFolder();
        write(kGroupList, 0, 2000);
        kvt::WlistFolder = folder() + "Wlist/";
    }

    kvt::bench::BenchFolder folder_{"kvt-panels-bench"};
};

struct Window {
    Window() {
        PanelMarket& market = PanelMarket::Get();
        kvt::DataFolder = market.folder();
        kvt::LoggingOn = 1;
        form = std::make_unique<kvt::TControlForm>();
        kvt::CurrentDateTime = kvt::fixtures::DemoLastDay() + 0.5;
        kvt::LoadForeignDayCache();
        kvt::Settings.AlertBeep = 0;
        if (!form->PassingHLOBut->Down()) form->PassingHLOButClick();
        if (!form->PassingAlertsBut->Down()) form->PassingAlertsButClick();
    }
    std::unique_ptr<kvt::TControlForm> form;
};

void BM_LoadLeftGrid(benchmark::State& state) {
    Window w;
    kvt::WlistFolder = PanelMarket::Get().groupListFolder();
    w.form->SetBrowseCategory("PORTFOLIOS");
    w.form->PassingComboBox->hidePopup();
    w.form->PassingComboBox->setEditText(QString::fromUtf8(PanelMarket::kGroupList));
    for (auto _ : state) {
        w.form->Load_Left_Grid();
        benchmark::DoNotOptimize(w.form->OOList->RowCount());
    }
    state.counters["rows"] = w.form->OOList->RowCount() - 1;
    kvt::WlistFolder = PanelMarket::Get().folder() + "Wlist/";
}
BENCHMARK(BM_LoadLeftGrid)->Unit(benchmark::kMillisecond);

// The same rows as a group of the master table: the membership test over the whole
// table and each row's alert file.
void BM_LoadLeftGridGroup(benchmark::State& state) {
    Window w;
    w.form->SetBrowseCategory("GENERAL");
    w.form->PassingComboBox->hidePopup();
    w.form->PassingComboBox->setEditText(QString::fromUtf8("כל מניות ת\"א"));
    for (auto _ : state) {
        w.form->Load_Left_Grid();
        benchmark::DoNotOptimize(w.form->OOList->RowCount());
    }
    state.counters["rows"] = w.form->OOList->RowCount() - 1;
}
BENCHMARK(BM_LoadLeftGridGroup)->Unit(benchmark::kMillisecond);

void BM_CheckPortfolioAlerts(benchmark::State& state) {
    Window w;
    kvt::AlertShowAll = 0;
    kvt::AlertView = 0;
    std::int32_t rows = 0;
    for (auto _ : state) {
        rows = w.form->CheckPortfolioAlerts(0);
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = rows;
    state.counters["fired"] = kvt::AlertFired;
}
BENCHMARK(BM_CheckPortfolioAlerts)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return kvt::bench::RunQtBenchmarks(argc, argv); }
