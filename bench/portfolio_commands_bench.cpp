// The portfolio window's bulk list commands on a 150-row list of a demo folder:
// deleting every ticked row (one rewrite of the list, then the reload), and the
// stop and target levels for the whole list (backup copy, both levels set on every
// row, the rows written back and the reload).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/bench_folder.h"
#include "database/globals.h"
#include "database/master_table.h"
#include "database/watch_list.h"
#include "platform/sys/paths.h"
#include "platform/ui/dialogs.h"
#include "portfolio/portfolio_form.h"
#include "portfolio/portfolio_tr.h"
#include "tools/fixtures/demo_folder.h"
#include "workspace/main_window_state.h"

namespace {

constexpr const char* kList = "רשימה של 150";
// Both the number of rows WriteList aims for and the figure the loaded and deleted counts are
// checked against.
constexpr int kRows = 150;

class CommandsMarket {
public:
    static CommandsMarket& Get() {
        static CommandsMarket market;
        return market;
    }
    const std::string& folder() const { return folder_.path(); }

    // The list written anew: 150 Tel Aviv shares and bonds held long.
    void WriteList() const {
        // Records are appended below, so the old file must go first; otherwise a second call on an
        // untouched list would leave 300 records.
        kvt::RemoveFile(kvt::WatchListFolder() + kList);
        const auto tables = kvt::MasterTablesSnapshot();
        int n = 0;
        // n counts accepted securities and i the table position, which starts at 1. The rows
        // differ by n: the first has amount 100 and price 1000, the 150th 249 and 1149. A table
        // with too few matches gives a shorter list.
        for (std::int32_t i = 1; i <= tables->SecurityCount && n < kRows; ++i) {
            const kvt::SecurityRecord& s = tables->security(i);
            if (s.Group != 2 && s.Group != 5) continue;
            kvt::PortfolioRecord r{};
            r.TheNrNum = s.Number;
            r.TheMainSug = s.Group;
            r.TheSubSug = s.Subtype;
            r.TheStatus = 1;
            r.Amount = 100 + n;
            r.Enter_Price = 1000 + n;
            r.Enter_Date.set("01/06/2026");
            r.Remark.set("קנייה בפריצה");
            kvt::AddToWatchList(kList, kvt::WatchListAddMode::Append, r, 1, false);
            ++n;
        }
    }

private:
    CommandsMarket() {
        kvt::fixtures::DemoOptions options;
        options.Securities = 1000;
        options.HistoryDays = 14;
        if (!kvt::fixtures::BuildDemoFolder(folder(), options)) {
            std::fprintf(stderr, "portfolio_commands_bench: cannot build the demo folder\n");
            std::exit(1);
        }
        // The global folders are set before the lists are cleared and the tables loaded, as both
        // steps work on the current data folder.
        kvt::DataFolder = folder();
        kvt::WlistFolder = folder() + "Wlist/";
        // Clears out the lists that came with the demo folder, leaving the benchmark's own as the
        // one for the window to load.
        for (const std::string& name : kvt::ListFolder(kvt::WatchListFolder()))
            kvt::RemoveFile(kvt::WatchListFolder() + name);
        kvt::LoadMasterTables();
    }

    kvt::bench::BenchFolder folder_{"kvt-portfolio-commands-bench"};
};

struct Window {
    Window() {
        CommandsMarket& market = CommandsMarket::Get();
        kvt::DataFolder = market.folder();
        kvt::WlistFolder = market.folder() + "Wlist/";
        kvt::CurrentDateTime = kvt::fixtures::DemoLastDay() + 0.5;
        // The list is written before FormCreate starts loading it. Doing so for each window
        // restores the 150 rows that an earlier delete pass removed.
        market.WriteList();
        form = std::make_unique<kvt::TPortfolioForm>();
        kvt::PortfolioWindowOpen = 1;
        form->FormCreate();
        Settle();
    }
    ~Window() {
        // The form goes first, then the worker gets a bounded time to finish, so that it is not
        // still busy when the next window rewrites the list.
        form.reset();
        kvt::PortfolioTr::WaitIdle(10000);
    }
    // Runs the hand-offs until the reload has ended in the window.
    void Settle() const {
        while (kvt::PortfolioBusy.IsSet()) QCoreApplication::processEvents(QEventLoop::AllEvents);
        // The loop above pumps events because the worker's hand-offs run on this thread. The timer
        // is then stopped and its handler called directly, which keeps the timer's delay out of
        // the measurement and the handler from running a second time.
        form->FinishTimer.stop();
        form->FinishTimerTimer();
    }
    std::unique_ptr<kvt::TPortfolioForm> form;
};

void BM_DeleteTickedRows150(benchmark::State& state) {
    // Answers are queued before the click that opens the dialog; with none waiting, the command
    // would have no reply to go on with.
    kvt::DialogScript script;
    int deleted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Deleting empties the list, so each pass needs a new window over a rewritten list. Its
        // construction falls in the paused part.
        Window w;
        if (w.form->ListRowCount != kRows) state.SkipWithError("the list did not load");
        w.form->PSelectAllButClick();
        script.answerButton(kvt::MsgButton::Yes);
        state.ResumeTiming();
        w.form->popup_DelPapersClick();
        // The click returns while the reload is still under way; settling inside the timed part
        // makes the reload count.
        w.Settle();
        state.PauseTiming();
        // Counted from the list file and not from the grid, so it shows what was really removed:
        // 150 - 0 = 150 when every row is gone.
        deleted = kRows - kvt::CountWatchListRecords(kList);
        state.ResumeTiming();
    }
    state.counters["deleted"] = deleted;
}
// The fixed count bounds the run, since the untimed set-up of each pass costs far more than the
// library's timing would account for.
BENCHMARK(BM_DeleteTickedRows150)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_StopTakeWholeList150(benchmark::State& state) {
    kvt::DialogScript script;
    // One window serves all passes, as setting levels leaves the rows in place.
    Window w;
    int round = 0;
    for (auto _ : state) {
        // Other percentages each round, so that every row is written each time.
        const std::string percent = std::to_string(5 + (round++ % 2));
        // One answer for each of the two levels: 5 and 5 in the first round, 6 and 6 in the
        // second, then 5 again.
        script.answerText(percent);
        script.answerText(percent);
        w.form->StopTakeButClick();
        w.Settle();
    }
    state.counters["rows"] = w.form->ListRowCount;
}
BENCHMARK(BM_StopTakeWholeList150)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    // Must come before QApplication, which picks its platform plugin when constructed. A value
    // already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Constructed ahead of the benchmarks, which create widgets, and alive until they have all
    // finished. Qt takes its own options out of argv before the benchmark library parses the rest.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
