// The comparison window's heavy paths: a relative chart of ten slots on ten-year
// daily histories (no downloads), and the fund comparison over 3,000 fund records
// with a 20,000-security master table.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>
#include <stdexcept>

#include "bench/bench_folder.h"
#include "bench/qt_bench_main.h"
#include "comparison/comperator_form.h"
#include "comparison/fund_table.h"
#include "comparison/relative_chart.h"
#include "platform/ui/string_grid.h"
#include "database/color_themes.h"
#include "database/globals.h"
#include "database/settings_record.h"
#include "platform/sys/record_file.h"
#include "tools/fixtures/event_files.h"
#include "tools/fixtures/history_files.h"
#include "tools/fixtures/master_files.h"

namespace {

using kvt::fixtures::IndexEntry;

// Ten shares with ten years of daily bars, 2,980 funds among 20,000 securities, and
// the fund table of 3,000 records (twenty of them not in the master table).
class ComparisonData {
public:
    // The first call builds the folder and sets the program-wide globals (data folder, clock,
    // theme, master tables); later calls only return the same object. A benchmark therefore calls
    // this before it touches any of those globals.
    static ComparisonData& Get() {
        static ComparisonData data;
        return data;
    }
    // Slots 1 to 10 are filled by the constructor; slot 0 keeps its default value.
    kvt::RelativeChartRequest request;

private:
    // The order matters: the index and type files must be on disk before the master tables load,
    // and the tables must be loaded before the slots look their securities up.
    ComparisonData() {
        kvt::DataFolder = folder_.path();
        kvt::WlistFolder = folder_.path() + "Wlist/";
        std::vector<IndexEntry> index;
        for (int i = 0; i < 20000; ++i) {
            // Entries 0 to 2979 are the funds (group 6, numbers 100000 to 102979); the rest are
            // shares of group 2.
            const std::uint8_t group = i < 2980 ? 6 : 2;
            index.push_back({100000 + i, (group == 6 ? "קרן " : "מניה ") + std::to_string(i), group,
                             static_cast<std::uint8_t>(1 + i % 5), "S" + std::to_string(i), "", "7"});
        }
        if (!kvt::fixtures::WriteIndexFile(folder_.path(), index)) throw std::runtime_error("index");
        std::vector<kvt::fixtures::TypeEntry> types;
        // Codes 1 to 5 cover what 1 + i % 5 gives both the securities above and the fund records
        // below.
        for (int t = 1; t <= 5; ++t)
            types.push_back({6, t, "סוג " + std::to_string(t), static_cast<std::uint8_t>(t), "ראשי",
                             static_cast<std::uint8_t>(t), "משני"});
        if (!kvt::fixtures::WriteTypeFile(folder_.path(), types)) throw std::runtime_error("types");
        kvt::LoadMasterTables();

        const std::int32_t first = static_cast<std::int32_t>(kvt::EncodeDate(2014, 1, 5));
        kvt::TDateTime last = 0;
        for (int s = 1; s <= 10; ++s) {
            auto bars = kvt::fixtures::MakeDailyBars(first, 2600, 50.0 + s);
            for (std::size_t b = 0; b < bars.size(); ++b) {
                // A sawtooth that climbs for 400 bars and drops back to 50, steeper for each later
                // share. Share 10 reaches 50 * 1.399 = 69.95 at bar 399, share 1 only 51.995, so
                // the ten lines differ although all start at 50. The generated prices are
                // overwritten; the dates stay.
                const double f = 1.0 + 0.0001 * s * static_cast<double>(b % 400);
                bars[b].Close = bars[b].Open = bars[b].Low = bars[b].High = 50.0 * f;
            }
            // Share 1 is number 102981, past the last fund, so it is in group 2 as the history
            // file written below expects.
            const std::int32_t number = 100000 + 2980 + s;
            if (!kvt::fixtures::WriteHistory(folder_.path(), 2, number, bars)) throw std::runtime_error("history");
            last = bars.back().Date;
            request.Slots[static_cast<std::size_t>(s)].Security = kvt::FindSecurity({}, 0, number, {}, 0);
        }
        // Half a day added to the last bar's date puts the clock at noon of that day.
        kvt::CurrentDateTime = last + 0.5;
        // The chart asks for the last 365 calendar days, a small part of the 2,600 bars in each
        // file.
        request.From = last - 365;
        request.Until = last;
        kvt::Settings.UpdateServerMode = 0;
        kvt::SetThemeColors(0);

        std::vector<kvt::fixtures::FundEntry> funds;
        for (int i = 0; i < 3000; ++i) {
            kvt::fixtures::FundEntry e;
            e.Number = 100000 + i;  // the last twenty are shares: not funds of the table
            e.TypeCode = 1 + i % 5;
            e.Assets = i % 900;
            // Both exposures follow i % 7 and so move together: record 8 gets 'A' and 1.
            e.ForexExposure = "0ABCDEF"[i % 7];
            e.SharesExposure = static_cast<std::uint8_t>(i % 7);
            e.ManagerName = "מנהל " + std::to_string(i % 40);
            e.Returns = {1.5, -2.25, 3, 4};
            funds.push_back(e);
        }
        if (!kvt::fixtures::WriteFundsFile(folder_.path(), funds)) throw std::runtime_error("funds");
    }
    // As a member it is ready before the constructor's body runs, which takes its path from the
    // first line on.
    kvt::bench::BenchFolder folder_{"kvt-comparison-bench"};
};

// A redraw with nothing changed: the decoded series come from the window's cache.
void BM_RelativeChartTenSlotsRedraw(benchmark::State& state) {
    kvt::bench::EnsureQtApplication();
    ComparisonData& data = ComparisonData::Get();
    QImage image(820, 560, QImage::Format_RGB32);
    kvt::ComparisonSeriesCache cache;
    // This untimed draw fills the cache, so the loop does not pay for reading the histories.
    kvt::DrawRelativeChart(image, data.request, cache);
    int drawn = 0;
    for (auto _ : state) {
        const auto result = kvt::DrawRelativeChart(image, data.request, cache);
        // Reset on each pass, so the counter shows the slots of one draw and not a sum over the
        // iterations.
        drawn = 0;
        for (const auto& slot : result.Slots) drawn += slot.Loaded ? 1 : 0;
    }
    state.counters["slots_drawn"] = drawn;
}
BENCHMARK(BM_RelativeChartTenSlotsRedraw)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The first drawing of a range: every history file read and built into bars.
void BM_RelativeChartTenSlotsFirstDraw(benchmark::State& state) {
    kvt::bench::EnsureQtApplication();
    ComparisonData& data = ComparisonData::Get();
    QImage image(820, 560, QImage::Format_RGB32);
    for (auto _ : state) {
        // Declared inside the loop so that each pass starts with an empty cache; creating and
        // destroying it is timed too.
        kvt::ComparisonSeriesCache cache;
        const auto result = kvt::DrawRelativeChart(image, data.request, cache);
        benchmark::DoNotOptimize(result.ScaleMax);
    }
}
BENCHMARK(BM_RelativeChartTenSlotsFirstDraw)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The selection and the row texts alone, without the window.
void BM_SelectFunds3000(benchmark::State& state) {
    // Called for its side effects: the next line needs the data folder it sets.
    ComparisonData::Get();
    const auto records = kvt::ReadRecords<kvt::FundRecord>(kvt::DataFolder + kvt::kFundsFile);
    kvt::FundsFilterValues values;
    // The corrections go into the values before they are turned into numbers, so the filter is
    // read from the corrected ones.
    kvt::ApplyFundFromCorrections(values);
    const kvt::FundFilterNumbers filter = kvt::ReadFundFilterNumbers(values);
    const auto tables = kvt::MasterTablesSnapshot();
    std::size_t rows = 0;
    // Each pass builds the complete result, though only its row count is kept.
    for (auto _ : state) rows = kvt::SelectFunds(records, *tables, kvt::FundSelection{}, filter).Rows.size();
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_SelectFunds3000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The fund comparison's show over the whole table, into the window's grid.
void BM_ShowFunds3000(benchmark::State& state) {
    kvt::bench::EnsureQtApplication();
    ComparisonData::Get();
    // One window serves all iterations, so its construction is not timed and later passes refill a
    // grid that already holds rows.
    kvt::TComperatorForm form;
    for (auto _ : state) {
        form.ShowFunds(1);
        benchmark::DoNotOptimize(form.NumOfFundsLabel);
    }
    state.counters["rows"] = form.FundsList->RowCount() - 1;
}
BENCHMARK(BM_ShowFunds3000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
