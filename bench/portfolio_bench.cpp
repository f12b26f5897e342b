// The portfolio window over a demo data folder of 2,000 securities with the day
// files of their last two weeks: a 200-row list loaded by the worker (the rows, their
// quotes and figures, the hand-offs and the end of the load in the grid, without the
// 500 ms timer that shows it), and the refresh button on the loaded list (every row
// written back, the prices, the summary, the layout and the sort). The bulk list
// commands on a 150-row list: every ticked row deleted (one rewrite, then the
// reload), and the stop and target levels of the whole list (backup copy, both
// levels on every row written back, the reload).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QComboBox>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_folder.h"
#include "bench/bench_market.h"
#include "bench/qt_bench_main.h"
#include "database/globals.h"
#include "database/master_table.h"
#include "database/quote_caches.h"
#include "database/watch_list.h"
#include "platform/sys/paths.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/transparent_button.h"
#include "portfolio/portfolio_form.h"
#include "portfolio/portfolio_tr.h"
#include "tools/fixtures/demo_folder.h"
#include "workspace/main_window_state.h"

namespace {

constexpr const char* kList = "רשימה של 200";

class PortfolioMarket {
public:
    static PortfolioMarket& Get() {
        static PortfolioMarket market;
        return market;
    }
    const std::string& folder() const { return folder_.path(); }

private:
    PortfolioMarket() {
        kvt::bench::BuildBenchMarket(folder(), 2000, 14, "portfolio_bench");
        // Only the benchmark's list in the folder, so the window shows it first.
        for (const std::string& name : kvt::ListFolder(kvt::WatchListFolder()))
            kvt::RemoveFile(kvt::WatchListFolder() + name);
        const auto tables = kvt::MasterTablesSnapshot();
        // Tel Aviv shares and bonds, held long with levels, some watched and some closed.
        int n = 0;
        for (std::int32_t i = 1; i <= tables->SecurityCount && n < 200; ++i) {
            const kvt::SecurityRecord& s = tables->security(i);
            if (s.Group != 2 && s.Group != 5) continue;
            kvt::PortfolioRecord r{};
            r.TheNrNum = s.Number;
            r.TheMainSug = s.Group;
            r.TheSubSug = s.Subtype;
            r.TheStatus = static_cast<std::uint8_t>(n % 10 == 0 ? 0 : n % 10 == 1 ? 3 : 1);
            r.Amount = 100 + n;
            r.Enter_Price = 1000 + n;
            r.Exit_Price = n % 10 == 1 ? 1100 + n : 0;
            r.Top_Limit = 2000 + n;
            r.Bot_Limit = 500 + n;
            r.Enter_Date.set("01/06/2026");
            r.Remark.set("קנייה בפריצה, ת\"א 125");
            kvt::AddToWatchList(kList, kvt::WatchListAddMode::Append, r, 1, false);
            ++n;
        }
    }

    kvt::bench::BenchFolder folder_{"kvt-portfolio-bench"};
};

struct Window {
    Window() {
        PortfolioMarket& market = PortfolioMarket::Get();
        kvt::DataFolder = market.folder();
        kvt::WlistFolder = market.folder() + "Wlist/";
        kvt::CurrentDateTime = kvt::fixtures::DemoLastDay() + 0.5;
        form = std::make_unique<kvt::TPortfolioForm>();
        kvt::PortfolioWindowOpen = 1;
        form->FormCreate();
        Settle();
        if (form->FinishTimer.isActive()) form->FinishTimerTimer();
    }
    ~Window() {
        form.reset();
        kvt::PortfolioTr::WaitIdle(10000);
    }
    // Runs the hand-offs until the run has ended in the window.
    void Settle() const {
        while (kvt::PortfolioBusy.IsSet()) QCoreApplication::processEvents(QEventLoop::AllEvents);
        form->FinishTimer.stop();
    }
    std::unique_ptr<kvt::TPortfolioForm> form;
};

void BM_LoadList200(benchmark::State& state) {
    Window w;
    for (auto _ : state) {
        w.form->LoadList();
        w.Settle();
        benchmark::DoNotOptimize(w.form->ListRowCount);
    }
    state.counters["rows"] = w.form->ListRowCount;
}
BENCHMARK(BM_LoadList200)->Unit(benchmark::kMillisecond);

void BM_RefreshList200(benchmark::State& state) {
    Window w;
    w.form->LoadList();
    w.Settle();
    w.form->FinishTimerTimer();
    for (auto _ : state) {
        w.form->Refresh_TBClick();
        benchmark::DoNotOptimize(w.form->PList->RowCount());
    }
    state.counters["rows"] = w.form->PList->RowCount() - 1;
}
BENCHMARK(BM_RefreshList200)->Unit(benchmark::kMillisecond);

// The first 150 rows of the 200-row list as a list of their own, shown in the window.
constexpr const char* kList150 = "רשימה של 150";
void Show150(Window& w) {
    std::vector<kvt::PortfolioRecord> records = kvt::ReadWatchList(kList);
    records.resize(std::min<std::size_t>(records.size(), 150));
    if (!kvt::WriteWatchList(kList150, records)) throw std::runtime_error("list of 150 failed");
    w.form->LoadList(kvt::WatchListFolder() + kList150);
    w.Settle();
    w.form->FinishTimerTimer();
}

void BM_DeleteTickedRows150(benchmark::State& state) {
    kvt::DialogScript script;
    Window w;
    int deleted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Show150(w);
        w.form->PSelectAllButClick();
        if (w.form->PSelectAllBut->Caption() == QStringLiteral("בחר הכל")) w.form->PSelectAllButClick();
        script.answerButton(kvt::MsgButton::Yes);
        state.ResumeTiming();
        w.form->popup_DelPapersClick();
        w.Settle();
        state.PauseTiming();
        deleted = 150 - kvt::CountWatchListRecords(kList150);
        state.ResumeTiming();
    }
    state.counters["deleted"] = deleted;
}
BENCHMARK(BM_DeleteTickedRows150)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_StopTakeWholeList150(benchmark::State& state) {
    kvt::DialogScript script;
    Window w;
    Show150(w);
    int round = 0;
    for (auto _ : state) {
        // Other percentages each round, so that every row is written each time.
        const std::string percent = std::to_string(5 + (round++ % 2));
        script.answerText(percent);
        script.answerText(percent);
        w.form->StopTakeButClick();
        w.Settle();
    }
    state.counters["rows"] = w.form->ListRowCount;
}
BENCHMARK(BM_StopTakeWholeList150)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) { return kvt::bench::RunQtBenchmarks(argc, argv); }
