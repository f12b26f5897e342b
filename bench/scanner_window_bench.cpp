// The scanner window over a data folder of 20,000 securities (the master table's
// capacity) with the day's event files of every security: the window's creation
// (every criteria page, the lists, the set-up's reads) and one events-only scan
// from the scan button to a filled and sized result grid; and the same scan over
// the whole market (13,073 result rows) from the scan button to the grid filled
// and drawn, against the scan run alone in the same iterations; and the first scan
// over the whole market of a window opened in a freshly started process (and of one
// opened after others in the same process), against the warm scans after it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QProcess>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_folder.h"
#include "bench/qt_bench_main.h"
#include "database/globals.h"
#include "database/master_table.h"
#include "main/control_form.h"
#include "platform/sys/paths.h"
#include "platform/ui/application.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/string_grid.h"
#include "scanner/scan_criteria.h"
#include "scanner/scan_driver.h"
#include "scanner/scanner_hooks.h"
#include "scanner/super_kvt_form.h"
#include "tools/fixtures/demo_folder.h"
#include "tools/fixtures/event_files.h"
#include "tools/fixtures/trend_pictures.h"

namespace {

// The rows of the whole market's scan: every share and US security with its day's
// buy and sell signals.
constexpr int kWholeMarketRows = 13073;

class ScanMarket {
public:
    // The market where one security in four has a buy signal and one in eight a sell.
    static ScanMarket& Get() {
        static ScanMarket market(0);
        return market;
    }
    // The whole market: the shares (group 2) and the US securities (group 9), each
    // with eight signals until the window deals them out (DealSignals).
    static ScanMarket& Whole() {
        static ScanMarket market(8);
        return market;
    }
    const std::string& folder() const { return folder_.path(); }
    std::int32_t day() const { return day_; }

    // Rewrites the day's event files so that of the shares and US securities only
    // those whose code (the grid's code column) is listed have signals, dealt one per
    // security in turn (up to eight each) until there are `rows` of them.
    void DealSignals(const std::set<std::string>& codes, int rows) {
        for (int slot = 0; slot < 8; ++slot)
            for (std::uint8_t g : {std::uint8_t{2}, std::uint8_t{9}})
                for (std::size_t k = 0; k < events_[g].size(); ++k) {
                    kvt::fixtures::DayEventEntry& e = events_[g][k];
                    if (slot == 0) e.Slots.clear();
                    if (rows == 0 || !codes.contains(codes_[g][k])) continue;
                    e.Slots.push_back(Signal(e.Number, slot));
                    --rows;
                }
        WriteFiles();
    }

private:
    // The whole market's signal `slot` of a security: a buy and a sell on each chart.
    static kvt::fixtures::EventSlot Signal(std::int32_t number, int slot) {
        const int k = static_cast<int>(number) + slot;
        return {slot % 2 == 0 ? 'B' : 'S', "DWM"[(slot / 2) % 3], (slot % 2 == 0 ? 51 : 151) + k % 9};
    }

    void WriteFiles() const {
        for (const auto& [g, list] : events_) {
            (void)kvt::fixtures::WriteDayEventFile(folder(), day_, g, list);
            (void)kvt::fixtures::WriteDayStatsFile(folder(), day_, g, stats_.at(g));
        }
    }

    // wholeSignals: 0 for the sparse market, else the signals of every share and US
    // security.
    explicit ScanMarket(int wholeSignals) {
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
            if (wholeSignals == 0) {
                if (i % 4 == 0) e.Slots.push_back({'B', "DWM"[i % 3], 51 + i % 9});
                if (i % 8 == 1) e.Slots.push_back({'S', "DWM"[i % 3], 151 + i % 9});
            } else if (g == 2 || g == 9) {
                for (int slot = 0; slot < wholeSignals; ++slot) e.Slots.push_back(Signal(e.Number, slot));
            }
            events_[g].push_back(e);
            // The code the grid shows: a foreign security's symbol, else its number.
            codes_[g].push_back(g == 3 || g == 9 ? s.Symbol.str() : std::to_string(s.Number));
            kvt::DayStatsRecord r{};
            r.Number = s.Number;
            stats_[g].push_back(r);
        }
        WriteFiles();
    }
    std::map<std::uint8_t, std::vector<kvt::fixtures::DayEventEntry>> events_;
    std::map<std::uint8_t, std::vector<std::string>> codes_;
    std::map<std::uint8_t, std::vector<kvt::DayStatsRecord>> stats_;
    kvt::bench::BenchFolder folder_{"kvt-scanner-bench"};
    std::int32_t day_ = 0;
};

// Lets the window lay out and draw what is due: a layout that changes asks its
// parent's in a later round of the event loop, so one round may leave work for
// the next, which would count in the next iteration.
void DrawWhatIsDue() {
    for (int round = 0; round < 12; ++round) QApplication::processEvents();
}

void Prepare(const std::string& folder, std::int32_t day) {
    kvt::DataFolder = folder;
    kvt::CurrentDateTime = day + 0.6;
    // No download: the day's files are there.
    kvt::ScannerHooks.DownloadServerFile = [](const std::string&, const std::string&, const std::string&, bool, bool,
                                              const std::atomic<bool>*) {
        return false;
    };
}

void Prepare(const ScanMarket& market = ScanMarket::Get()) { Prepare(market.folder(), market.day()); }

void BM_ScannerWindowCreation(benchmark::State& state) {
    Prepare();
    for (auto _ : state) {
        auto form = std::make_unique<kvt::TSuperKvtForm>();
        form->FormCreate();
        benchmark::DoNotOptimize(form.get());
    }
}
BENCHMARK(BM_ScannerWindowCreation)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A scanner window on the market's day with the shares and the US securities ticked,
// and the buy and sell signals.
std::unique_ptr<kvt::TSuperKvtForm> SignalScanWindow(std::int32_t day) {
    auto form = std::make_unique<kvt::TSuperKvtForm>();
    form->FormCreate();
    form->DatePicker->setDate(kvt::ToQDate(day));
    kvt::EventsFileTime = kvt::CurrentDateTime.load();  // fresh: no offer
    QListWidget* groups = form->CheckList("GroupsListBox");
    for (int i = 0; i < groups->count(); ++i)
        if (groups->item(i)->text() == QString::fromStdString("כל מניות ת\"א") ||
            groups->item(i)->text() == QString::fromStdString("כל ניירות ארה\"ב"))
            kvt::TSuperKvtForm::SetItemTicked(groups, i, true);
    form->CheckBox("BuySignal_CB")->setChecked(true);
    form->CheckBox("SellSignal_CB")->setChecked(true);
    // The page of the button the user presses is the one in view.
    for (int i = 0; i < form->CriteriaPages->count(); ++i)
        if (form->CriteriaPages->widget(i)->isAncestorOf(form->SrikaBut2)) form->CriteriaPages->setCurrentIndex(i);
    return form;
}

void BM_ScanButtonToFilledGrid(benchmark::State& state) {
    Prepare();
    auto form = SignalScanWindow(ScanMarket::Get().day());
    for (auto _ : state) {
        form->SrikaBut2Click();
        benchmark::DoNotOptimize(form->ResultsList->RowCount());
    }
    state.counters["rows"] = form->ResultsList->RowCount() - 1;
}
BENCHMARK(BM_ScanButtonToFilledGrid)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The whole market: the window on screen (1024 x 768), timed from the scan button
// until the grid is filled, sized and drawn. Each iteration also runs the scan
// alone (RunScan with the window's criteria, on tables of its own), so that
// "vs_RunScan" is the window's time over the scan's own, measured side by side.
// The whole market with its signals dealt to the securities the scan lists,
// kWholeMarketRows in all (once per process, by a window of its own), ready for a
// scan.
ScanMarket& WholeMarket() {
    ScanMarket& market = ScanMarket::Whole();
    Prepare(market);
    static const bool dealt = [&] {
        const auto form = SignalScanWindow(market.day());
        form->SrikaBut2Click();
        std::set<std::string> codes;
        for (int r = 1; r < form->ResultsList->RowCount(); ++r) codes.insert(form->ResultsList->Cells(9, r));
        market.DealSignals(codes, kWholeMarketRows);
        return true;
    }();
    (void)dealt;
    return market;
}

// The window of the whole market's scan on screen (1024 x 768), drawn.
std::unique_ptr<kvt::TSuperKvtForm> ShownWholeMarketWindow(std::int32_t day) {
    auto form = SignalScanWindow(day);
    form->setGeometry(0, 0, 1024, 768);
    form->show();
    DrawWhatIsDue();
    return form;
}

// Seconds from the scan button until the grid is filled, sized and drawn.
double ScanToDrawnGrid(kvt::TSuperKvtForm& form) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    form.SrikaBut2Click();
    DrawWhatIsDue();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_WholeMarketScanToDrawnGrid(benchmark::State& state) {
    const ScanMarket& market = WholeMarket();
    auto form = ShownWholeMarketWindow(market.day());
    // Warm scans are timed here; the window's first is BM_WholeMarketFirstScanInNewWindow's.
    (void)ScanToDrawnGrid(*form);
    kvt::ScanRequest request;
    request.Panel = form->PanelValues();
    request.Date = kvt::FromQDate(form->DatePicker->date());
    kvt::ScanTables tables;
    using Clock = std::chrono::steady_clock;
    double window = 0, scan = 0;
    for (auto _ : state) {
        const double w = ScanToDrawnGrid(*form);
        const auto shown = Clock::now();
        const kvt::ScanRunResult run = kvt::RunScan(request, tables);
        const auto scanned = Clock::now();
        benchmark::DoNotOptimize(run.FoundCount);
        window += w;
        scan += std::chrono::duration<double>(scanned - shown).count();
        state.SetIterationTime(w);
    }
    state.counters["rows"] = form->ResultsList->RowCount() - 1;
    state.counters["RunScan_ms"] = scan * 1000 / static_cast<double>(state.iterations());
    state.counters["vs_RunScan"] = scan > 0 ? window / scan : 0;
    form->hide();
}
BENCHMARK(BM_WholeMarketScanToDrawnGrid)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The first scan of a window opened after others in the same process: each iteration
// opens a new scanner window on the whole market (untimed) and times its first scan
// from the button to the drawn grid; the same window's second scan is timed beside
// it ("warm_ms"), so that "vs_warm" is that first scan over a warm one. The window is
// closed before the next opens, as a user closes it. (What a freshly started program
// costs is BM_WholeMarketFirstScanInNewWindow's.)
void BM_WholeMarketFirstScanInLaterWindow(benchmark::State& state) {
    const ScanMarket& market = WholeMarket();
    double first = 0, warm = 0;
    int rows = 0;
    for (auto _ : state) {
        auto form = ShownWholeMarketWindow(market.day());
        const double f = ScanToDrawnGrid(*form);
        warm += ScanToDrawnGrid(*form);
        first += f;
        rows = form->ResultsList->RowCount() - 1;
        form->hide();
        form.reset();
        state.SetIterationTime(f);
    }
    state.counters["rows"] = rows;
    state.counters["warm_ms"] = warm * 1000 / static_cast<double>(state.iterations());
    state.counters["vs_warm"] = warm > 0 ? first / warm : 0;
}
// Each iteration opens a window (a twentieth of a second untimed): four first scans
// a repetition.
BENCHMARK(BM_WholeMarketFirstScanInLaterWindow)
    ->UseManualTime()
    ->Iterations(4)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// ---- the first scan of a freshly started program ----

constexpr const char* kFirstScanChild = "--first-scan-child";
// The warm scans a child times after its first.
constexpr int kChildWarmScans = 3;

long MinorPageFaults() {
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// The child's part: a process started for one first scan, as a user starts the
// program, opens the scanner and scans. It takes the whole market's folder as the
// parent built it, reads the master tables as the program's start does, opens the
// window with the scan's criteria and draws it, and lets the window end what it
// does on its own at opening: reading the day's event tables ahead of the scan
// (the time from the window's creation until that ends is "ready", untimed in the
// scans). Then it presses the scan button and prints the seconds of its first scan
// and of the warm scans after it in the same window, the rows found, the new
// memory pages of each, and the seconds to ready.
int RunFirstScanChild(const std::string& folder, std::int32_t day) {
    using Clock = std::chrono::steady_clock;
    kvt::WlistFolder = folder + "Wlist/";
    Prepare(folder, day);
    kvt::LoadMasterTables();
    // The program's main window, shown and drawn, as at every start: a user opens
    // the scanner from it.
    kvt::TControlForm main;
    main.show();
    DrawWhatIsDue();
    const auto opened = Clock::now();
    auto form = ShownWholeMarketWindow(day);
    while (form->DayTablesTask.Busy()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        QApplication::processEvents();
    }
    const double ready = std::chrono::duration<double>(Clock::now() - opened).count();
    const long before = MinorPageFaults();
    const double first = ScanToDrawnGrid(*form);
    const long afterFirst = MinorPageFaults();
    double warm = 0;
    for (int i = 0; i < kChildWarmScans; ++i) warm += ScanToDrawnGrid(*form);
    const long afterWarm = MinorPageFaults();
    std::printf("%.9f %.9f %d %ld %ld %.9f\n", first, warm / kChildWarmScans, form->ResultsList->RowCount() - 1,
                afterFirst - before, (afterWarm - afterFirst) / kChildWarmScans, ready);
    form->hide();
    return 0;
}

// What a child reported.
struct ChildScan {
    double First = 0, Warm = 0, Ready = 0;
    int Rows = 0;
    long FirstFaults = 0, WarmFaults = 0;
};

std::optional<ChildScan> StartFirstScanChild(const ScanMarket& market) {
    QProcess child;
    // The child's own notes (Qt's, the offscreen platform's) are not the figures.
    child.setStandardErrorFile(QProcess::nullDevice());
    child.start(QCoreApplication::applicationFilePath(),
                {kFirstScanChild, QString::fromStdString(market.folder()), QString::number(market.day())});
    if (!child.waitForFinished(-1) || child.exitCode() != 0) return std::nullopt;
    ChildScan scan;
    const QStringList figures = QString::fromUtf8(child.readAllStandardOutput()).split(' ', Qt::SkipEmptyParts);
    if (figures.size() != 6) return std::nullopt;
    scan.First = figures[0].toDouble();
    scan.Warm = figures[1].toDouble();
    scan.Rows = figures[2].toInt();
    scan.FirstFaults = figures[3].toLong();
    scan.WarmFaults = figures[4].toLong();
    scan.Ready = figures[5].trimmed().toDouble();
    return scan;
}

// The first scan a user waits for after starting the program: each iteration starts
// a process of its own (untimed), which opens the scanner window on the whole market
// and, once the window is ready, times its first scan from the button to the drawn
// grid, then the warm scans of the same window ("warm_ms"); "vs_warm" is the first
// scan over a warm one, "faults" and "warm_faults" the new memory pages each took,
// and "ready_ms" the time from the window's creation until it has read the day's
// event tables ahead (a scan pressed sooner waits for the rest of that read).
void BM_WholeMarketFirstScanInNewWindow(benchmark::State& state) {
    const ScanMarket& market = WholeMarket();
    // The day's files as a user finds them, written a while before: a file written a
    // moment before is read again by each scan, since it may change again unseen.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    double first = 0, warm = 0, ready = 0, firstFaults = 0, warmFaults = 0;
    int rows = 0;
    for (auto _ : state) {
        const std::optional<ChildScan> scan = StartFirstScanChild(market);
        if (!scan) {
            state.SkipWithError("the first-scan process failed");
            break;
        }
        first += scan->First;
        warm += scan->Warm;
        ready += scan->Ready;
        firstFaults += static_cast<double>(scan->FirstFaults);
        warmFaults += static_cast<double>(scan->WarmFaults);
        rows = scan->Rows;
        state.SetIterationTime(scan->First);
    }
    if (state.iterations() == 0) return;
    const auto n = static_cast<double>(state.iterations());
    state.counters["rows"] = rows;
    state.counters["warm_ms"] = warm * 1000 / n;
    state.counters["vs_warm"] = warm > 0 ? first / warm : 0;
    state.counters["ready_ms"] = ready * 1000 / n;
    // New pages the scans took (each costs the time to establish it).
    state.counters["faults"] = firstFaults / n;
    state.counters["warm_faults"] = warmFaults / n;
}
// Each iteration starts a process (about a second untimed): two a repetition.
BENCHMARK(BM_WholeMarketFirstScanInNewWindow)
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == kFirstScanChild) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        kvt::ConfigureApplication("bench");
        return RunFirstScanChild(argv[2], static_cast<std::int32_t>(std::atol(argv[3])));
    }
    return kvt::bench::RunQtBenchmarks(argc, argv);
}
