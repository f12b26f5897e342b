// The Point & Figure window and the stock report: drawing 1350 daily bars with the
// price-table boxes (columns, ladder, cells and the grid filled), a grid of 5000
// rows, and a whole report built from ten years of history with the day's event
// files present.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include "bench/bench_folder.h"
#include "bench/qt_bench_main.h"
#include "chart/pf_form.h"
#include "chart/pf_grid.h"
#include "chart/stk_report_form.h"
#include "database/globals.h"
#include "platform/sys/date_time.h"
#include "platform/ui/string_grid.h"
#include "tools/fixtures/event_files.h"
#include "tools/fixtures/history_files.h"

namespace {

// Trading days (Sunday to Thursday) of a wave around 100.
std::vector<kvt::PriceBar> WaveBars(std::int32_t lastDay, int count) {
    // Bars are made from the newest day backwards, so count is met exactly however many weekend
    // days are skipped. Day numbers 6 and 7 are Friday and Saturday.
    std::vector<kvt::PriceBar> bars;
    for (std::int32_t day = lastDay; static_cast<int>(bars.size()) < count; --day) {
        const int weekday = kvt::DayOfWeek(day);
        if (weekday == 6 || weekday == 7) continue;
        const double i = static_cast<double>(bars.size());
        const double close = 100 + 30 * std::sin(i / 40) + 10 * std::sin(i / 7);
        // The index runs back from lastDay, so the newest bar is the same for any count: i = 0
        // gives a close of 100, the other prices 99.5, 98.5 and 101.5, and a volume of 1000. The
        // two sines keep every close between 60 and 140.
        bars.push_back({day, close - 0.5, close, close - 1.5, close + 1.5, 1000 + static_cast<std::int32_t>(i)});
    }
    // Built newest first, the bars are turned round to run in ascending date order.
    std::reverse(bars.begin(), bars.end());
    return bars;
}

// Shared set-up, built on the first Get() and kept for the process. The constructor also points
// the global data folder and clock at it, so a benchmark must call Get() before it creates a form
// that reads them.
class Data {
public:
    static Data& Get() {
        static Data data;
        return data;
    }
    const kvt::bench::BenchFolder folder;
    const std::int32_t today = static_cast<std::int32_t>(kvt::EncodeDate(2024, 6, 12));

private:
    Data() {
        kvt::bench::EnsureQtApplication();
        kvt::DataFolder = folder.path();
        kvt::CurrentDateTime = today + 0.75;
        // At five bars a week, 1350 bars cover a little over five years for security 604, and 2600
        // cover ten years for 605.
        if (!kvt::fixtures::WriteHistory(folder.path(), 2, 604, WaveBars(today, 1350)).ok() ||
            !kvt::fixtures::WriteHistory(folder.path(), 2, 605, WaveBars(today, 2600)).ok())
            throw std::runtime_error("history failed");
        // One record for each kind of event file, all for 605 in group 2 and dated today, to match
        // the security and clock the report benchmark uses.
        kvt::fixtures::DayEventEntry e;
        e.Number = 605;
        e.Slots = {{'B', 'D', 3}, {'S', 'W', 4}};
        kvt::DayStatsRecord stats{};
        stats.Number = 605;
        kvt::BuySellAreaRecord areas{};
        areas.Number = 605;
        areas.AreaTrendDaily = 1;
        if (!kvt::fixtures::WriteDayEventFile(folder.path(), today, 2, std::span(&e, 1)).ok() ||
            !kvt::fixtures::WriteDayStatsFile(folder.path(), today, 2, std::span(&stats, 1)).ok() ||
            !kvt::fixtures::WriteBuySellAreaFile(folder.path(), today, 2, std::span(&areas, 1)).ok())
            throw std::runtime_error("event files failed");
    }
};

void BM_PFDrawTheGraph1350Daily(benchmark::State& state) {
    Data& data = Data::Get();
    kvt::TPFForm form;
    kvt::SecurityRecord share{};
    share.Number = 604;
    share.Group = 2;
    form.LoadSecurity(share);
    // Stops the run if the history was not read, since drawing an empty series would give a
    // meaninglessly short time. One bar fewer than the 1350 written is tolerated.
    if (form.Series().Count < 1349) throw std::runtime_error("series not loaded");
    for (auto _ : state) form.DrawTheGraph(0, data.today + 0.75);
    state.counters["bars"] = form.Series().Count;
    state.counters["rows"] = form.Cells().RowCount();
    state.counters["columns"] = form.Cells().ColCount();
}
BENCHMARK(BM_PFDrawTheGraph1350Daily)->Unit(benchmark::kMillisecond);

void BM_PFGrid5000Rows(benchmark::State& state) {
    // This benchmark does not go through Data, so it has to make sure of the Qt application itself
    // before the grid is constructed.
    kvt::bench::EnsureQtApplication();
    auto series = std::make_unique<kvt::PriceSeries>();
    series->Count = 2;
    series->Date[1] = 45000;
    series->Date[2] = 45001;
    // Two bars are enough for a tall grid: prices from 10 to 5005 span 4,995 points. The series
    // arrays are filled from index 1, up to Count.
    series->Close[1] = series->Low[1] = series->High[1] = 10;
    series->Close[2] = series->High[2] = 5005;
    series->Low[2] = 5000;
    kvt::PFDrawRequest request;
    request.Scale = {kvt::kPFBoxFixed, 0, 1, 3};
    request.UntilDate = 45001;
    kvt::StringGrid grid;
    grid.SetFixedCols(1);
    auto columns = std::make_unique<kvt::PFColumnTable>();
    kvt::PFCellTable cells;
    for (auto _ : state) {
        const auto drawn = kvt::DrawPFGrid(*series, request, *columns, cells);
        if (!drawn) throw std::runtime_error(drawn.error());
        // Filling the grid control is part of the timed pass, along with the calculation of the
        // cells.
        grid.SetColCount(cells.ColCount());
        grid.SetBodyRows(cells.Rows());
    }
    state.counters["rows"] = cells.RowCount();
}
BENCHMARK(BM_PFGrid5000Rows)->Unit(benchmark::kMillisecond);

void BM_BuildReport10Years(benchmark::State& state) {
    // Called for its side effects: the files, data folder and clock must be in place before the
    // form is built.
    Data::Get();
    kvt::TStkReportForm form;
    kvt::StockReportArgs args;
    args.Number = 605;
    args.Group = 2;
    for (auto _ : state) form.BuildReport(args);
}
BENCHMARK(BM_BuildReport10Years)->Unit(benchmark::kMillisecond);

}  // namespace
