/*
 * Checks how an intraday chart gets its bars: first the plan of bar length and days, then the
 * collecting itself fed by a made-up day loader, and last whole charts created from files in a
 * temporary folder. CollectIntraday takes a plan and a loader, asks for days from the newest
 * backwards and leaves the bars oldest first, numbered from 1. The created charts also draw on the
 * global RealTimeQuote and StrategyChart records, so those and the files have to be in place
 * before TStockGraph::Create runs.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "database/dividends.h"
#include "database/intraday_files.h"
#include "database/real_time_quote.h"
#include "database/strategy_chart.h"
#include "engine/stock_graph.h"
#include "tests/engine/stock_graph_test_support.h"
#include "tests/support/temp_folder.h"
#include "tools/fixtures/quote_files.h"

namespace kvt {
namespace {

using test::ChartArgs;
using test::EngineStateScope;
using test::MakeSecurity;

// Monday 4 March 2024.
const TDateTime kMonday = EncodeDate(2024, 3, 4);

// The table pins the special cases: a compact one-minute chart becomes two minutes, and a length
// of zero or below becomes one. Number 999 asks for 120 days, but a strategy chart with that
// number gets 5.
TEST(StockGraphIntraday, DaysToCollectByBarLength) {
    struct Case {
        std::int32_t minutes;
        bool compact, strategy;
        std::int32_t number;
        std::int32_t wantMinutes, wantDays;
    };
    const Case cases[] = {
        {5, false, false, 1, 5, 10},   {5, true, false, 1, 5, 4},      {1, true, false, 1, 2, 1},
        {10, true, false, 1, 10, 9},   {15, true, false, 1, 15, 14},   {30, true, false, 1, 30, 28},
        {240, true, false, 1, 240, 180}, {0, false, false, 1, 1, 3},   {-5, false, true, 1, 1, 2},
        {60, false, false, 1, 60, 60}, {120, false, true, 1, 120, 60}, {14, false, true, 1, 14, 10},
        {5, false, false, 999, 5, 120}, {1, true, false, 999, 2, 120}, {5, false, true, 999, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.minutes) + (c.compact ? " compact" : "") + (c.strategy ? " strategy" : "") +
                     " #" + std::to_string(c.number));
        const IntradayPlan plan = PlanIntradayDays(c.minutes, c.compact, c.strategy, c.number);
        EXPECT_EQ(plan.Minutes, c.wantMinutes);
        EXPECT_EQ(plan.Days, c.wantDays);
    }
}

// A day loader over made-up days: barsPerDay bars on the days that trade, closes
// counting up, each day reporting the previous close 1000 + its day number.
struct FakeDays {
    std::int32_t barsPerDay = 3;
    std::vector<int> tradingDays;  // day numbers that have data
    std::vector<int> asked;

    IntradayDayLoader loader() {
        // The loader captures this, so the FakeDays object has to outlive every call made through
        // it.
        return [this](TDateTime day, IntradayDayBars& bars) {
            const int d = DatePart(day);
            // Recorded before the trading check, so idle days show up in asked as well.
            asked.push_back(d);
            // An idle day returns with bars untouched, which the collector has to take as a day
            // without data.
            if (std::find(tradingDays.begin(), tradingDays.end(), d) == tradingDays.end()) return;
            for (int j = 1; j <= barsPerDay; ++j) {
                const auto s = static_cast<std::size_t>(j);
                // Slots count from 1, and bar j is stamped 600 + 5j minutes after midnight: bar 1
                // at 605 (10:05), bar 3 at 615.
                bars.Date[s] = d + (600 + 5 * j) / 1440.0;
                bars.Close[s] = bars.Open[s] = bars.Low[s] = bars.High[s] = d % 100 + j / 100.0;
                bars.Volume[s] = j;
            }
            bars.Count = barsPerDay;
            // Values above 1000 cannot be mistaken for the small closes made above, so a replaced
            // close is easy to recognise.
            bars.PreviousClose = 1000 + d;
        };
    }
};

TEST(StockGraphIntraday, CollectsTradingDaysNewestFirst) {
    TStockGraph g;
    FakeDays days;
    const int newest = DatePart(kMonday);
    days.tradingDays = {newest, newest - 1, newest - 3, newest - 4};  // Friday and Saturday idle
    // The start time of 0.75 is 18:00, yet the loader is asked for whole days. The idle newest - 2
    // does not count towards the three wanted days, so newest - 3 is asked too and newest - 4 is
    // not.
    g.CollectIntraday(IntradayPlan{5, 3}, kMonday + 0.75, days.loader());
    EXPECT_EQ(days.asked, (std::vector<int>{newest, newest - 1, newest - 2, newest - 3}));
    ASSERT_EQ(g.BarCount(), 9);
    EXPECT_EQ(g.FirstVisible(), 1);
    EXPECT_EQ(g.LastVisible(), 9);
    EXPECT_EQ(g.FirstDate(), newest - 3 + 605 / 1440.0);
    EXPECT_EQ(g.EndDate(), newest + 615 / 1440.0);
    // Each earlier day's last bar closes at the previous close the next day reports.
    EXPECT_EQ(g.CloseAt(3), 1000 + newest - 1);
    // Bar 6 is the last of the middle day, so it takes the previous close reported by the newest
    // day. Bar 9 has no later day and keeps its own close.
    EXPECT_EQ(g.CloseAt(6), 1000 + newest);
    EXPECT_EQ(g.CloseAt(9), newest % 100 + 0.03);
    EXPECT_EQ(g.Volume[9], 3);
}

// Ten wanted days allow 2 * 10 + 1 = 21 requests. The only trading day lies 30 days back, out of
// reach, so the chart stays empty.
TEST(StockGraphIntraday, GivesUpAfterTwiceTheDaysPlusOne) {
    TStockGraph g;
    FakeDays days;
    days.tradingDays = {DatePart(kMonday) - 30};
    g.CollectIntraday(IntradayPlan{5, 10}, kMonday, days.loader());
    EXPECT_EQ(days.asked.size(), 21u);
    EXPECT_EQ(g.BarCount(), 0);
}

// Five days of 500 bars offer 2500. The two newest days fill 1000 places and the third supplies
// the remaining 350, its bars 151 to 500, which is why the first date uses 5 * 151.
TEST(StockGraphIntraday, KeepsTheNewest1350Bars) {
    TStockGraph g;
    FakeDays days;
    days.barsPerDay = 500;
    const int newest = DatePart(kMonday);
    for (int d = 0; d < 5; ++d) days.tradingDays.push_back(newest - d);
    g.CollectIntraday(IntradayPlan{1, 5}, kMonday, days.loader());
    ASSERT_EQ(g.BarCount(), kMaxChartBars);
    EXPECT_EQ(g.EndDate(), newest + 3100 / 1440.0);
    EXPECT_EQ(g.FirstDate(), newest - 2 + (600 + 5 * 151) / 1440.0);
}

TEST(StockGraphIntraday, FirstVisibleIsTheLastBarUpToTheFromDate) {
    TStockGraph g;
    FakeDays days;
    const int newest = DatePart(kMonday);
    days.tradingDays = {newest, newest - 1};
    // The day's bars stand at 605, 610 and 615 minutes. The last one not after 611 is bar 2.
    g.FromDate = newest - 1 + 611 / 1440.0;
    g.CollectIntraday(IntradayPlan{5, 2}, kMonday, days.loader());
    EXPECT_EQ(g.FirstVisible(), 2);
    // A from date before all bars falls back to bar 1. Collecting again into the same graph has to
    // replace the earlier result.
    g.FromDate = newest - 5;
    g.CollectIntraday(IntradayPlan{5, 2}, kMonday, days.loader());
    EXPECT_EQ(g.FirstVisible(), 1);
}

TEST(StockGraphIntraday, LegsOfTheSameOptionMerge) {
    StrategyChartRecord s;
    const std::int32_t numbers[] = {11, 22, 11, 33, 22};
    const std::int32_t quantities[] = {3, 1, -1, 2, 4};
    for (int i = 0; i < 5; ++i) {
        s.OptionNumbers[static_cast<std::size_t>(i)] = numbers[i];
        s.Quantities[static_cast<std::size_t>(i)] = quantities[i];
    }
    s.LegCount = 5;
    // Quantities add up with their signs in order of first appearance: 11 gives 3 - 1 = 2, 22
    // gives 1 + 4 = 5, 33 keeps 2.
    MergeStrategyLegs(s);
    EXPECT_EQ(s.LegCount, 3);
    EXPECT_EQ(s.OptionNumbers[0], 11);
    EXPECT_EQ(s.Quantities[0], 2);
    EXPECT_EQ(s.OptionNumbers[1], 22);
    EXPECT_EQ(s.Quantities[1], 5);
    EXPECT_EQ(s.OptionNumbers[2], 33);
    // This slot held 33's quantity before the merge moved it to slot 2, so the vacated slots must
    // be cleared.
    EXPECT_EQ(s.Quantities[3], 0);
    // A damaged leg count is taken into the table.
    StrategyChartRecord bad;
    bad.LegCount = 1000;
    MergeStrategyLegs(bad);
    EXPECT_EQ(bad.LegCount, 1);
}

// A data folder with intraday files, "now" on a Monday evening.
class IntradayLoad : public ::testing::Test {
protected:
    IntradayLoad() { CurrentDateTime = kMonday + 18 / 24.0; }
    ~IntradayLoad() override {
        // Both records are global. Emptying them keeps one test's quote or strategy from reaching
        // the next test's chart.
        RealTimeQuote.set(RealTimeQuoteRecord{});
        StrategyChart.set(StrategyChartRecord{});
    }

    static std::vector<fixtures::RtMinute> Minutes(int from, int to, double last) {
        std::vector<fixtures::RtMinute> minutes;
        // Both ends are included, so 600 to 630 gives 31 minutes, each with its four prices equal.
        for (int m = from; m <= to; ++m) minutes.push_back({m, last, last, last, last, 10});
        return minutes;
    }
    static SecurityRecord Chart(std::int32_t number, std::uint8_t subtype, const char* source, std::int32_t minutes,
                                const std::string& symbol = "") {
        SecurityRecord s = MakeSecurity(7, number, subtype, symbol, source);
        // For these charts IndexCode carries the bar length in minutes, the value
        // SetIntradayMinutes changes later.
        s.IndexCode = minutes;
        return s;
    }

    EngineStateScope state_;
    // The folder must be declared before data_, which is initialised from its path and destroyed
    // before it.
    test::TempFolder folder_;
    test::DataFolderScope data_{folder_.path()};
};

TEST_F(IntradayLoad, TickFilesOfSeveralDays) {
    const int today = DatePart(kMonday);
    for (int back : {0, 1, 3}) {
        std::vector<fixtures::Tick> ticks;
        // An hour of ticks from 10:00, priced 100 + back, while the file's previous close is 95 +
        // back. The gap tells a replaced close from a traded one.
        for (int m = 600; m <= 660; ++m) ticks.push_back({m, 100.0 + back, 5});
        ASSERT_TRUE(fixtures::WriteTickFile(folder_.path(), today - back, 1, 95.0 + back, ticks));
    }
    const auto g = TStockGraph::Create(Chart(1, 0, "IndayV", 5), ChartArgs("DAYS"));
    EXPECT_EQ(g->IsIntraday(), 1);
    ASSERT_GT(g->BarCount(), 30);
    EXPECT_EQ(DatePart(g->FirstDate()), today - 3);
    EXPECT_EQ(DatePart(g->EndDate()), today);
    EXPECT_EQ(g->LastVisible(), g->BarCount());
    // Yesterday's last bar shows the close that today's file reports.
    std::int32_t yesterdayLast = 0;
    // The scan keeps the last match, so it ends on yesterday's final bar. Bars count from 1, which
    // leaves 0 to mean none found.
    for (std::int32_t i = 1; i <= g->BarCount(); ++i)
        if (DatePart(g->Dates[static_cast<std::size_t>(i)]) == today - 1) yesterdayLast = i;
    ASSERT_GT(yesterdayLast, 0);
    EXPECT_EQ(g->CloseAt(yesterdayLast), 95.0);
    EXPECT_EQ(g->CloseAt(yesterdayLast - 1), 101.0);
    // Another bar length reloads in place.
    const std::int32_t fiveMinuteBars = g->BarCount();
    g->SetIntradayMinutes(15);
    // The unary plus passes a plain value, as EXPECT_EQ would otherwise bind a reference to the
    // record's field.
    EXPECT_EQ(+g->Security.IndexCode, 15);
    EXPECT_LT(g->BarCount(), fiveMinuteBars);
}

// The quote counts only if it has the chart's security number, is valid, has a price and is later
// than the last bar. It then sets the close and the date but only widens the range: 49 on a bar at
// 52 lowers the low and leaves the high at 52.
TEST_F(IntradayLoad, LiveQuoteOverlaysTheLastBar) {
    const int today = DatePart(kMonday);
    const std::int32_t number = 604611;
    const fixtures::RtBlock blocks[] = {{number, 50, Minutes(600, 630, 52)}};
    ASSERT_TRUE(fixtures::WriteRtFile(folder_.path(), today, 100, blocks));
    struct Case {
        const char* name;
        std::int32_t quoteNumber;
        double last;
        TDateTime time;
        std::uint8_t valid;
        double wantClose, wantHigh, wantLow;
        TDateTime wantDate;
    };
    const TDateTime lastBar = today + 630 / 1440.0, quoteTime = today + 640 / 1440.0;
    const Case cases[] = {
        {"newer quote", number, 55, quoteTime, 1, 55, 55, 52, quoteTime},
        {"lower quote", number, 49, quoteTime, 1, 49, 52, 49, quoteTime},
        {"older quote", number, 55, lastBar - 0.001, 1, 52, 52, 52, lastBar},
        {"another security", 629014, 55, quoteTime, 1, 52, 52, 52, lastBar},
        {"not valid", number, 55, quoteTime, 0, 52, 52, 52, lastBar},
        {"no price", number, 0, quoteTime, 1, 52, 52, 52, lastBar},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RealTimeQuoteRecord quote;
        quote.Security = MakeSecurity(2, c.quoteNumber);
        quote.Last = c.last;
        quote.QuoteTime = c.time;
        quote.Valid = c.valid;
        // Set before Create, since the overlay happens while the chart loads.
        RealTimeQuote.set(quote);
        const auto g = TStockGraph::Create(Chart(number, 100, "RtV", 5), ChartArgs("DAYS"));
        ASSERT_GT(g->BarCount(), 0);
        EXPECT_EQ(g->LastClose(), c.wantClose);
        EXPECT_EQ(g->LastHigh(), c.wantHigh);
        EXPECT_EQ(g->LastLow(), c.wantLow);
        EXPECT_EQ(g->LastBarDate(), c.wantDate);
    }
}

TEST_F(IntradayLoad, RealTimeChartsOfSharesAreAdjustedForDividends) {
    const int today = DatePart(kMonday);
    const std::int32_t number = 99900001;
    const fixtures::RtBlock yesterday[] = {{number, 40, Minutes(600, 620, 40)}};
    const fixtures::RtBlock todays[] = {{number, 40, Minutes(600, 620, 20)}};
    ASSERT_TRUE(fixtures::WriteRtFile(folder_.path(), today - 1, 100, yesterday));
    ASSERT_TRUE(fixtures::WriteRtFile(folder_.path(), today, 100, todays));
    // The chart's own number is 99900001, so it finds this dividend through its symbol text
    // "604611". Yesterday's 40 times the factor 0.5 gives 20.
    const DividendRecord dividends[] = {fixtures::MakeDividend(604611, today, 0.5)};
    ASSERT_TRUE(fixtures::WriteDividendFile(folder_.path(), 2, dividends));
    const auto g = TStockGraph::Create(Chart(number, 100, "RtV", 5, "604611"), ChartArgs("DAYS"));
    ASSERT_GT(g->BarCount(), 4);
    EXPECT_EQ(g->CloseAt(1), 20);
    // Today's bars fall on the dividend's own date and stay at 20. Adjusting them too would give
    // 10.
    EXPECT_EQ(g->LastClose(), 20);
    // Tick-file charts are not adjusted.
    EXPECT_EQ(TStockGraph::Create(Chart(number, 100, "IndayV", 5, "604611"), ChartArgs("DAYS"))->BarCount(), 0);
}

TEST_F(IntradayLoad, OptionsPositionChartsMergedLegs) {
    const int today = DatePart(kMonday);
    const fixtures::RtBlock blocks[] = {{5001, 10, Minutes(571, 600, 11)}};
    ASSERT_TRUE(fixtures::WriteRtFile(folder_.path(), today, 101, blocks));
    StrategyChartRecord strategy;
    // Both legs are the same option, so they merge to 3 - 1 = 2 pieces, and 2 * 11 gives the close
    // of 22 expected below.
    strategy.OptionNumbers[0] = strategy.OptionNumbers[1] = 5001;
    strategy.Quantities[0] = 3;
    strategy.Quantities[1] = -1;
    strategy.LegCount = 2;
    strategy.OptionKind = 101;
    StrategyChart.set(strategy);
    const auto g = TStockGraph::Create(Chart(kStrategyChartNumber, 101, "", 5), ChartArgs("DAYS"));
    ASSERT_GT(g->BarCount(), 0);
    EXPECT_EQ(g->LastClose(), 22);
    // One leg is no position chart.
    strategy.LegCount = 1;
    StrategyChart.set(strategy);
    EXPECT_EQ(TStockGraph::Create(Chart(kStrategyChartNumber, 101, "", 5), ChartArgs("DAYS"))->BarCount(), 0);
}

}  // namespace
}  // namespace kvt
