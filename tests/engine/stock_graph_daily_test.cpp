#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "database/dates.h"
#include "database/master_table.h"
#include "engine/stock_graph.h"
#include "tests/engine/stock_graph_test_support.h"
#include "tests/support/temp_folder.h"
#include "tools/fixtures/history_files.h"
#include "tools/fixtures/master_files.h"
#include "tools/fixtures/quote_files.h"

// Fields of packed records are read as +record.Field inside the checks: the copy
// keeps a reference from binding to a misaligned address.
namespace kvt {
namespace {

using test::Bar;
using test::ChartArgs;
using test::EngineStateScope;
using test::MakeSecurity;

constexpr std::int32_t kShare = 604611;
const TDateTime kSunday = EncodeDate(2010, 1, 3);

// count records on consecutive Sunday-to-Thursday days from the first Sunday;
// close 100 + i % 50, open/low/high around it.
std::vector<PriceBar> TradingDays(std::int32_t count, TDateTime first = kSunday) {
    std::vector<PriceBar> bars;
    TDateTime day = first;
    for (std::int32_t i = 0; i < count; ++i) {
        while (DayOfWeek(day) > 5) day += 1;
        const double close = 100 + i % 50;
        bars.push_back(Bar(day, close - 0.5, close, close - 1, close + 1, 1000 + i));
        day += 1;
    }
    return bars;
}

// A data folder with the history files a test writes, as DataFolder.
class DailyLoad : public ::testing::Test {
protected:
    void write(std::uint8_t group, std::int32_t number, const std::vector<PriceBar>& bars) {
        ASSERT_TRUE(fixtures::WriteHistory(folder_.path(), group, number, bars));
    }
    std::unique_ptr<TStockGraph> load(const std::string& period, std::uint8_t group = 2, std::int32_t number = kShare,
                                      TDateTime from = 0, TDateTime until = 0, std::int32_t relative = 0,
                                      const std::string& symbol = "") {
        GraphCreateArgs args = ChartArgs(period, from, until);
        args.RelativeMode = relative;
        return TStockGraph::Create(MakeSecurity(group, number, 0, symbol), args);
    }

    EngineStateScope state_;
    test::TempFolder folder_;
    test::DataFolderScope data_{folder_.path()};
};

TEST_F(DailyLoad, DaysReadTheNewest1345Records) {
    auto records = TradingDays(3000);
    write(2, kShare, records);
    auto g = load("DAYS");
    ASSERT_EQ(g->BarCount(), 1345);
    EXPECT_EQ(g->FirstDate(), records[3000 - 1345].Date);
    EXPECT_EQ(g->EndDate(), records.back().Date);
    EXPECT_EQ(g->FirstVisible(), 1);
    EXPECT_EQ(g->LastVisible(), 1345);
    EXPECT_EQ(g->FromDate, g->FirstDate());
    EXPECT_EQ(g->UntilDate, g->EndDate());
    EXPECT_EQ(g->LastVolume(), 1000 + 2999);

    // Records without a close at the start of the window are left out.
    for (int i = 3000 - 1345; i < 3000 - 1340; ++i) records[static_cast<std::size_t>(i)].Close = 0;
    write(2, kShare, records);
    g = load("DAYS");
    EXPECT_EQ(g->BarCount(), 1340);
}

TEST_F(DailyLoad, VisibleRangeFromTheRequestedDates) {
    const auto records = TradingDays(100);
    write(2, kShare, records);
    CurrentDateTime = records.back().Date + 400;
    auto g = load("DAYS", 2, kShare, records[10].Date, records[20].Date + 0.5);
    EXPECT_EQ(g->FirstVisible(), 11);
    EXPECT_EQ(g->LastVisible(), 21);
    EXPECT_EQ(g->FromDate, records[10].Date);
    // A date between trading days takes the next bar; an until-date of today the last bar.
    CurrentDateTime = records[30].Date + 0.4;
    g = load("DAYS", 2, kShare, records[10].Date - 0.5, records[30].Date);
    EXPECT_EQ(g->FirstVisible(), 11);
    EXPECT_EQ(g->LastVisible(), 100);
}

TEST_F(DailyLoad, BadTicksAreRepairedAgainstTheClose) {
    const std::vector<PriceBar> records = {
        Bar(kSunday, 10, 10, 9, 1000), Bar(kSunday + 1, 10, 10, 0.1, 11), Bar(kSunday + 2, 10, 10, 400, 11),
        Bar(kSunday + 3, 10, 10, 9.5, 10.5)};
    write(2, kShare, records);
    const auto g = load("DAYS");
    ASSERT_EQ(g->BarCount(), 4);
    EXPECT_EQ(g->HighAt(1), 10);
    EXPECT_EQ(g->LowAt(2), 10);
    EXPECT_EQ(g->LowAt(3), 10);
    EXPECT_EQ(g->HighAt(4), 10.5);
}

TEST_F(DailyLoad, BadFilesGiveNoChartOrTheWholeRecords) {
    // A torn last record is not a record.
    const auto records = TradingDays(10);
    folder_.write(fixtures::HistoryPath("", 2, kShare), fixtures::EncodeHistoryBytes(records, 2, 7) + "torn record");
    EXPECT_EQ(load("DAYS")->BarCount(), 10);
    // Missing and empty files, and a security without history files.
    EXPECT_EQ(load("DAYS", 2, 999)->BarCount(), 0);
    folder_.write(fixtures::HistoryPath("", 2, 5), "");
    EXPECT_EQ(load("DAYS", 2, 5)->BarCount(), 0);
    EXPECT_EQ(load("DAYS", 8, 5)->BarCount(), 0);
    // Nothing but zero closes: no daily bar at all.
    std::vector<PriceBar> zeros = TradingDays(20);
    for (PriceBar& r : zeros) r.Close = 0;
    write(2, kShare, zeros);
    for (const char* period : {"DAYS", "MONTHS", "YEARS"}) {
        SCOPED_TRACE(period);
        const auto g = load(period);
        EXPECT_LE(g->BarCount(), 1);
        EXPECT_LE(g->LastVisible(), std::max(1, g->BarCount()));
    }
    // Weekly bars of zero closes sit in the middle of their ranges.
    const auto weeks = load("WEEKS");
    ASSERT_EQ(weeks->BarCount(), 4);
    EXPECT_DOUBLE_EQ(weeks->CloseAt(1), (zeros[0].High + zeros[4].Low) / 2);
}

TEST_F(DailyLoad, SparseWeeklyDataKeepsTheNewest1350Weeks) {
    std::vector<PriceBar> records;
    for (int i = 0; i < 5000; ++i) records.push_back(Bar(kSunday - 7.0 * (4999 - i), 10, 10 + i % 9, 9, 20));
    write(2, kShare, records);
    const auto g = load("WEEKS");
    ASSERT_EQ(g->BarCount(), kMaxChartBars);
    EXPECT_EQ(g->EndDate(), kSunday);
    EXPECT_EQ(g->FirstDate(), records[5000 - 1350].Date);
    EXPECT_EQ(g->FirstVisible(), 1);
    EXPECT_EQ(g->LastVisible(), kMaxChartBars);
    // A from-date inside the kept weeks still finds its week; a record that opens a
    // week while the previous one is open marks the week it closes.
    const auto from = load("WEEKS", 2, kShare, records[4000].Date);
    EXPECT_EQ(from->FirstVisible(), 4000 - (5000 - 1350));
}

TEST_F(DailyLoad, YearlyVolumeOfAVeryLiquidSecurity) {
    std::vector<PriceBar> records = TradingDays(600);
    for (PriceBar& r : records) r.Volume = 2'000'000'000;
    write(2, kShare, records);
    const auto g = load("YEARS");
    ASSERT_GE(g->BarCount(), 2);
    EXPECT_GT(g->Volume[1], std::int64_t{std::numeric_limits<std::int32_t>::max()});
    std::int64_t total = 0;
    for (std::int32_t i = 1; i <= g->BarCount(); ++i) total += g->Volume[static_cast<std::size_t>(i)];
    EXPECT_EQ(total, 600LL * 2'000'000'000);
}

TEST_F(DailyLoad, MonthlyVisibleBarIsTheMonthOfTheFromDate) {
    const auto records = TradingDays(300);
    write(2, kShare, records);
    CurrentDateTime = records.back().Date + 100;
    // 14 January 2010 lies inside the first month.
    auto g = load("MONTHS", 2, kShare, EncodeDate(2010, 1, 14));
    EXPECT_EQ(g->FirstVisible(), 1);
    // 1 February 2010 is that month's first trading day: the bar being built when it
    // is met is January's, which it closes.
    g = load("MONTHS", 2, kShare, EncodeDate(2010, 2, 1));
    EXPECT_EQ(g->FirstVisible(), 1);
    g = load("MONTHS", 2, kShare, EncodeDate(2010, 2, 2));
    EXPECT_EQ(g->FirstVisible(), 2);
    // The month in progress ends the chart, dated on the last record.
    EXPECT_EQ(g->EndDate(), records.back().Date);
    EXPECT_EQ(g->LastClose(), +records.back().Close);
    // An until-date within five days of now shows up to the last bar.
    std::size_t monthEnd = 200;
    while (MonthChanged(records[monthEnd].Date, records[monthEnd + 1].Date) == false) ++monthEnd;
    g = load("MONTHS", 2, kShare, 0, records[monthEnd].Date);
    ASSERT_LT(g->LastVisible(), g->BarCount());
    EXPECT_EQ(g->UntilDate, records[monthEnd].Date);
    CurrentDateTime = records[monthEnd].Date + 4.9;
    g = load("MONTHS", 2, kShare, 0, records[monthEnd].Date);
    EXPECT_EQ(g->LastVisible(), g->BarCount());
}

TEST_F(DailyLoad, RelativeViewsDivideByTheBase) {
    const std::vector<PriceBar> share = {Bar(kSunday, 0, 100, 100, 100), Bar(kSunday + 1, 0, 120, 120, 120),
                                         Bar(kSunday + 2, 0, 150, 150, 150), Bar(kSunday + 3, 0, 200, 200, 200)};
    write(2, kShare, share);
    // View 1 reads the base in hundredths and divides by the base day before.
    write(1, 1002, {Bar(kSunday, 0, 200, 200, 200), Bar(kSunday + 1, 0, 400, 400, 400),
                    Bar(kSunday + 2, 0, 500, 500, 500), Bar(kSunday + 3, 0, 800, 800, 800)});
    // View 2 scales its base to end at 100 and divides by hundredths of it.
    write(1, 18000238, {Bar(kSunday, 0, 50, 50, 50), Bar(kSunday + 1, 0, 100, 100, 100),
                        Bar(kSunday + 2, 0, 200, 200, 200), Bar(kSunday + 3, 0, 400, 400, 400)});
    struct Case {
        std::int32_t mode;
        std::vector<double> closes;
        double lastDivisor;
    };
    const Case cases[] = {
        {1, {100 / 2.0, 120 / 2.0, 150 / 4.0, 200 / 8.0}, 8},
        {2, {100 / 0.125, 120 / 0.25, 150 / 0.5, 200 / 1.0}, 1},
        {3, {100, 120, 150, 200}, 0},  // 3 is no relative view
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const auto g = load("DAYS", 2, kShare, 0, 0, c.mode);
        ASSERT_EQ(g->BarCount(), 4);
        for (std::int32_t i = 1; i <= 4; ++i) EXPECT_DOUBLE_EQ(g->CloseAt(i), c.closes[static_cast<std::size_t>(i - 1)]);
        EXPECT_DOUBLE_EQ(g->RelativeDivisor, c.lastDivisor);
    }
}

TEST_F(DailyLoad, RelativeToAnotherSecurity) {
    ASSERT_TRUE(fixtures::WriteIndexFile(folder_.path(), std::vector<fixtures::IndexEntry>{
                                                             {kShare, "Share", 2}, {629014, "Other", 2}}));
    LoadMasterTables();
    write(2, kShare, {Bar(kSunday, 0, 100, 100, 100), Bar(kSunday + 1, 0, 120, 120, 120),
                      Bar(kSunday + 2, 0, 150, 150, 150)});
    write(2, 629014, {Bar(kSunday + 1, 0, 40, 40, 40), Bar(kSunday + 2, 0, 50, 50, 50)});
    const auto g = load("DAYS", 2, kShare, 0, 0, 629014);
    ASSERT_EQ(g->BarCount(), 3);
    // Days before the base's history are divided by 1.
    EXPECT_DOUBLE_EQ(g->CloseAt(1), 100);
    EXPECT_DOUBLE_EQ(g->CloseAt(2), 120);  // first base day: divided by 1
    EXPECT_DOUBLE_EQ(g->CloseAt(3), 3);
    // A base security missing from the table: plain prices.
    EXPECT_DOUBLE_EQ(load("DAYS", 2, kShare, 0, 0, 777)->CloseAt(3), 150);
    InstallMasterTables(std::make_shared<MasterTables>());
}

TEST_F(DailyLoad, ZeroBaseValueGivesNoChart) {
    write(2, kShare, TradingDays(10));
    std::vector<PriceBar> base = TradingDays(10);
    base[5].Close = 0;
    write(1, 1002, base);
    const auto g = load("DAYS", 2, kShare, 0, 0, 1);
    EXPECT_EQ(g->BarCount(), 0);
    for (std::int32_t i = 0; i <= kMaxChartBars; ++i) ASSERT_TRUE(std::isfinite(g->Close[static_cast<std::size_t>(i)]));
    // A view-2 base ending at 0 cannot be scaled: plain prices.
    std::vector<PriceBar> ends = TradingDays(10);
    ends.back().Close = 0;
    write(1, 18000238, ends);
    EXPECT_EQ(load("DAYS", 2, kShare, 0, 0, 2)->CloseAt(1), 100);
}

TEST_F(DailyLoad, DividendHalvesEarlierPricesAndMarksTheExDate) {
    const auto records = TradingDays(10);
    write(2, kShare, records);
    const std::int32_t exDate = records[6].Date;
    const DividendRecord dividends[] = {fixtures::MakeDividend(kShare, exDate, 0.5),
                                        fixtures::MakeDividend(1234, exDate, 0.1),
                                        DividendRecord{kShare, exDate, 0}};
    ASSERT_TRUE(fixtures::WriteDividendFile(folder_.path(), 2, dividends));
    CurrentDateTime = records.back().Date + 1;
    const auto g = load("DAYS");
    ASSERT_EQ(g->BarCount(), 10);
    for (std::int32_t i = 1; i <= 10; ++i) {
        SCOPED_TRACE(i);
        const double raw = records[static_cast<std::size_t>(i - 1)].Close;
        EXPECT_DOUBLE_EQ(g->CloseAt(i), i <= 6 ? raw / 2 : raw);
        EXPECT_EQ(g->Dividend[static_cast<std::size_t>(i)], i == 7 ? 50000 : 0);
    }
    // Removing the adjustment restores the prices; applying it again halves them.
    g->AdjustForDividends(0);
    EXPECT_DOUBLE_EQ(g->CloseAt(1), +records[0].Close);
    EXPECT_DOUBLE_EQ(g->HighAt(6), +records[5].High);
    g->AdjustForDividends(1);
    EXPECT_DOUBLE_EQ(g->CloseAt(1), records[0].Close / 2);
    // Weekly bars are built from adjusted days; marks are kept on daily charts only.
    const auto weeks = load("WEEKS");
    EXPECT_DOUBLE_EQ(weeks->Open[1], records[0].Open / 2);
    EXPECT_EQ(weeks->Dividend[2], 0);
}

TEST_F(DailyLoad, DividendOfTodayWaitsInTheNextSlot) {
    const auto records = TradingDays(10);
    write(2, kShare, records);
    const std::int32_t today = records.back().Date + 1;
    const DividendRecord dividends[] = {fixtures::MakeDividend(kShare, today, 0.8)};
    ASSERT_TRUE(fixtures::WriteDividendFile(folder_.path(), 2, dividends));
    CurrentDateTime = today + 0.5;
    const auto g = load("DAYS");
    ASSERT_EQ(g->BarCount(), 10);
    EXPECT_DOUBLE_EQ(g->CloseAt(10), records.back().Close * 0.8);
    EXPECT_EQ(g->Dividend[11], 80000);
    g->AppendBar();
    EXPECT_EQ(g->Dividend[static_cast<std::size_t>(g->BarCount())], 80000);
}

TEST_F(DailyLoad, PercentFormCoversTheVisibleBarsOnly) {
    write(2, kShare, {Bar(kSunday, 0, 40, 40, 40), Bar(kSunday + 1, 0, 50, 45, 55), Bar(kSunday + 2, 0, 60, 58, 75),
                      Bar(kSunday + 3, 0, 100, 90, 100)});
    const auto g = load("DAYS", 2, kShare, kSunday + 1, kSunday + 2);
    ASSERT_EQ(g->FirstVisible(), 2);
    ASSERT_EQ(g->LastVisible(), 3);
    g->ConvertToPercent();
    EXPECT_EQ(g->PercentApplied, 1);
    EXPECT_DOUBLE_EQ(g->CloseAt(1), 40);
    EXPECT_DOUBLE_EQ(g->CloseAt(2), 0);
    EXPECT_DOUBLE_EQ(g->LowAt(2), -10);
    EXPECT_DOUBLE_EQ(g->CloseAt(3), 20);
    EXPECT_DOUBLE_EQ(g->HighAt(3), 50);
    EXPECT_DOUBLE_EQ(g->CloseAt(4), 100);
    g->RestorePrices();
    EXPECT_EQ(g->PercentApplied, 0);
    EXPECT_DOUBLE_EQ(g->CloseAt(2), 50);
    EXPECT_DOUBLE_EQ(g->HighAt(3), 75);
    // A first visible close of 0 leaves the prices as they are.
    g->Close[2] = 0;
    g->ConvertToPercent();
    EXPECT_EQ(g->PercentApplied, 1);
    EXPECT_DOUBLE_EQ(g->CloseAt(3), 60);
    g->RestorePrices();
    EXPECT_DOUBLE_EQ(g->CloseAt(3), 60);
}

}  // namespace
}  // namespace kvt
