/*
 * Checks the rules that keep an open chart current: when a quote opens a new bar, how it is folded
 * into the last one, which intraday file to fetch and which news a click finds. The merge is
 * driven at three depths: on a bare MergeBar with made-up quotes, on quotes put together from day
 * files, intraday files and the real-time quote, and on a whole TStockGraph read from a history
 * file. The clock, the data folder, the real-time quote and the ticker values are shared state, so
 * a test sets what it relies on before it asks for a quote.
 */
#include "chart/refresh_rules.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "database/day_quotes.h"
#include "database/globals.h"
#include "database/intraday_files.h"
#include "database/price_series.h"
#include "database/security_news_file.h"
#include "database/ticker_values.h"
#include "engine/aggregation.h"
#include "engine/stock_graph.h"
#include "platform/sys/date_time.h"
#include "platform/sys/paths.h"
#include "tests/database/quote_test_env.h"
#include "tests/engine/stock_graph_test_support.h"
#include "tests/support/temp_folder.h"
#include "tools/fixtures/history_files.h"
#include "tools/fixtures/quote_files.h"

namespace kvt {
namespace {

using test::DataFolderScope;
using test::TempFolder;

// March 2026: the 5th is a Thursday, the 8th a Sunday.
TDateTime Mar(int day) { return EncodeDate(2026, 3, day); }

// Fills the three fields that the tables vary and leaves the rest as MergeContext starts them.
// WeekStart is among the rest: a test that depends on it has to set it afterwards, as the one on
// today's data over an earlier record does.
MergeContext Context(const char* period, std::uint8_t group, std::uint8_t subtype = 0) {
    MergeContext c;
    c.Period = period;
    c.Group = group;
    c.Subtype = subtype;
    return c;
}

TEST(RefreshRules, NewBarsByInterval) {
    // One quote day set against the date of the chart's last bar. The rows give the bar's date
    // first, while StartsNewBar takes the quote's day first.
    struct Case {
        const char* name;
        MergeContext c;
        TDateTime end, quote;
        bool newBar;
    };
    // What counts is whether a period boundary lies between the two dates, not whether the quote
    // falls on the period's first day. Wednesday the 11th opens a TA week after a bar of Thursday
    // the 5th, though no quote came from Sunday to Tuesday; Monday the 9th opens none after a bar
    // of Sunday the 8th. Years stand apart: 4 January 2026 opens no bar after 31 December 2025.
    const Case cases[] = {
        {"TA week on Sunday", Context("WEEKS", 2), Mar(5), Mar(8), true},
        {"TA Monday after a Thursday week", Context("WEEKS", 2), Mar(5), Mar(9), true},
        {"TA Wednesday after a Thursday week", Context("WEEKS", 2), Mar(5), Mar(11), true},
        {"TA Monday in a week that began Sunday", Context("WEEKS", 2), Mar(8), Mar(9), false},
        {"TA Friday", Context("WEEKS", 2), Mar(5), Mar(6), false},
        {"foreign Monday", Context("WEEKS", 3), Mar(6), Mar(9), true},
        {"foreign Tuesday after a Friday week", Context("WEEKS", 3), Mar(6), Mar(10), true},
        {"foreign Tuesday in the week", Context("WEEKS", 3), Mar(9), Mar(10), false},
        {"local index Sunday", Context("WEEKS", 1, 2), Mar(5), Mar(8), true},
        {"world index Monday", Context("WEEKS", 1, 5), Mar(6), Mar(9), true},
        {"month's first quote", Context("MONTHS", 2), EncodeDate(2026, 2, 26), Mar(1), true},
        {"month's second quote", Context("MONTHS", 2), Mar(1), Mar(2), false},
        {"quarter starts", Context("QUATERS", 2), Mar(31), EncodeDate(2026, 4, 1), true},
        {"quarter goes on", Context("QUATERS", 2), EncodeDate(2026, 1, 30), EncodeDate(2026, 2, 1), false},
        {"year never", Context("YEARS", 2), EncodeDate(2025, 12, 31), EncodeDate(2026, 1, 4), false},
        {"days always", Context("DAYS", 2), Mar(9), Mar(10), true},
    };
    for (const Case& c : cases) {
        bool newPeriod = false;
        // Only the returned answer is compared; the call also needs a variable for newPeriod,
        // which is made afresh for each row.
        EXPECT_EQ(StartsNewBar(c.c, c.quote, c.end, newPeriod), c.newBar) << c.name;
    }
}

// A quote whose range is its close plus and minus 1, so a close of 52.5 has a low of 51.5 and a
// high of 53.5. An open of 0 means that the quote has none.
PriceBar Quote(TDateTime day, double close, std::int32_t volume, double open = 0) {
    // PriceBar lists open, close, low, high, while the MergeBar rows in these tests list open,
    // high, low, close. Swapping the two orders still compiles and gives wrong prices. The cast
    // drops the time of day from the date.
    return PriceBar{static_cast<std::int32_t>(day), open, close, close - 1, close + 1, volume};
}

TEST(RefreshRules, MergesTheDayQuote) {
    // One quote in a sequence, with whether the merge should report that it changed the bar.
    struct Step {
        PriceBar quote;
        bool applied;
    };
    // A starting bar, the quotes merged into it one after another, and a check of the bar and the
    // day's volume left at the end. newBar tells whether some step should have opened a bar.
    struct Case {
        const char* name;
        MergeContext c;
        MergeBar last;
        // The part of the bar's volume that came from the latest day's quotes. A quote carries the
        // day's running total, so this part has to be replaced rather than added to.
        std::int64_t lastDayVolume;
        std::vector<Step> steps;
        std::function<void(const MergeBar&, std::int64_t)> check;
        bool newBar;
    };
    const std::vector<Case> cases = {
        {"three quotes of a day on a week", Context("WEEKS", 2), {Mar(9), 50, 52, 49, 51, 1000}, 0,
         {{Quote(Mar(10), 51.5, 100), true}, {Quote(Mar(10), 52, 150), true}, {Quote(Mar(10), 52.5, 180), true}},
         [](const MergeBar& b, std::int64_t ldv) {
             // The totals 100, 150 and 180 belong to one day, so the bar gains 100, then 50, then
             // 30: 1000 + 180 = 1180. Adding each total in full would give 1430.
             EXPECT_EQ(b.Volume, 1180);
             EXPECT_EQ(ldv, 180);
             EXPECT_EQ(b.Close, 52.5);
             EXPECT_EQ(b.High, 53.5);
             // The week's open stays 50, as these quotes bring no open of their own.
             EXPECT_EQ(b.Open, 50);
         },
         false},
        {"a new week starts with its first day's volume", Context("WEEKS", 2), {Mar(5), 50, 52, 49, 51, 5000}, 300,
         {{Quote(Mar(8), 53, 200, 52), true}},
         [](const MergeBar& b, std::int64_t ldv) {
             // The new week counts from zero: the 300 remembered from the old week's last day is
             // neither added nor subtracted, and the old bar's 5000 does not carry over.
             EXPECT_EQ(b.Volume, 200);
             EXPECT_EQ(ldv, 200);
             EXPECT_EQ(b.Open, 52);
             EXPECT_EQ(b.Low, 52);
             // When a bar is opened, the MergeBar passed in is overwritten with the new one, so a
             // caller that needs the old bar has to keep it beforehand.
             EXPECT_EQ(b.Date, Mar(8));
         },
         true},
        {"unchanged quote repaints nothing", Context("DAYS", 2), {Mar(10), 50, 51, 49, 50, 100}, 0,
         {{Quote(Mar(10), 50, 100), false}},
         [](const MergeBar& b, std::int64_t) { EXPECT_EQ(b.High, 51); }, false},
        {"an earlier day's quote changes nothing", Context("DAYS", 2), {Mar(10), 50, 51, 49, 50, 100}, 0,
         {{Quote(Mar(9), 60, 900), false}},
         [](const MergeBar& b, std::int64_t) {
             // A quote older than the bar is dropped whole: neither its close of 60 nor its volume
             // of 900 gets in.
             EXPECT_EQ(b.Close, 50);
             EXPECT_EQ(b.Date, Mar(10));
         },
         false},
        {"next day on a daily chart", Context("DAYS", 2), {Mar(9), 50, 51, 49, 50, 100}, 0,
         {{Quote(Mar(10), 55, 700, 54), true}},
         [](const MergeBar& b, std::int64_t) {
             // The new daily bar takes everything from the quote: open 54, range 54 to 56 around
             // the close of 55, and volume 700. Nothing of the 9th remains.
             EXPECT_EQ(b.Open, 54);
             EXPECT_EQ(b.High, 56);
             EXPECT_EQ(b.Low, 54);
             EXPECT_EQ(b.Close, 55);
             EXPECT_EQ(b.Volume, 700);
             EXPECT_EQ(b.Date, Mar(10));
         },
         true},
        {"same day, new close", Context("DAYS", 2), {Mar(10), 50, 51, 49, 50, 100}, 0,
         {{Quote(Mar(10), 53, 0), true}},
         [](const MergeBar& b, std::int64_t) {
             EXPECT_EQ(b.Close, 53);
             EXPECT_EQ(b.High, 54);
             // A quote with volume 0 leaves the volume the bar already had.
             EXPECT_EQ(b.Volume, 100);
         },
         false},
        {"a year keeps its bar", Context("YEARS", 2), {EncodeDate(2025, 12, 31), 40, 60, 30, 50, 9000}, 0,
         {{Quote(EncodeDate(2026, 1, 4), 61, 10, 58), true}},
         [](const MergeBar& b, std::int64_t) {
             // The January quote widens the old year's bar: its high of 61 + 1 passes 60, its
             // volume of 10 is added to 9000, and its open of 58 does not displace the year's 40.
             EXPECT_EQ(b.High, 62);
             EXPECT_EQ(b.Open, 40);
             EXPECT_EQ(b.Volume, 9010);
         },
         false},
        {"no quote outside a build", Context("DAYS", 2), {Mar(10), 50, 51, 49, 50, 100}, 0,
         {{Quote(0, 0, 0), false}}, [](const MergeBar&, std::int64_t) {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Working copies, because the merge changes both in place and the steps of a case build on
        // each other's result.
        MergeBar last = c.last;
        std::int64_t ldv = c.lastDayVolume;
        bool newBar = false;
        for (const Step& s : c.steps) {
            const MergeOutcome out = MergeDayQuote(c.c, s.quote, last, ldv);
            EXPECT_EQ(out.Applied, s.applied);
            // Gathered over the steps: a bar opened by an early quote still counts when the later
            // ones only update it.
            newBar |= out.NewBar;
        }
        EXPECT_EQ(newBar, c.newBar);
        c.check(last, ldv);
    }
}

// Today's bar of a share abroad is today's, whatever day the record found is of:
// the foreign day cache keeps the last closed day's record until today's file
// comes, and today's intraday file or real-time quote lies over it. The record's
// close is the previous close; the new bar of a day, of a week's first day and of
// a month's first day opens at today's first price; today's own day file keeps its
// open.
class TodaysBar : public test::QuoteTestEnv {};

// Each case writes a day record, lays today's trading over it, and follows the result through
// GetDayQuote, GetLastQuote and MergeDayQuote. The three have to agree on what today is and on
// which close came before it.
TEST_F(TodaysBar, IsMadeOfTodaysDataOverAnEarlierDaysRecord) {
    // December 2026: the 1st is a Tuesday, the 4th a Friday, the 7th a Monday.
    const int tuesday1 = static_cast<int>(EncodeDate(2026, 12, 1));
    // Dates are whole day numbers, so neighbouring days are reached by adding. monday30 is 30
    // November, which puts a month boundary just before tuesday1.
    const int friday4 = tuesday1 + 3, monday7 = tuesday1 + 6, tuesday8 = tuesday1 + 7, wednesday9 = tuesday1 + 8;
    const int monday30 = tuesday1 - 1;
    // Where today's prices come from: the minutes of an intraday file or the single real-time
    // quote.
    enum class Today { IntradayFile, RealTimeQuote };
    struct Case {
        const char* name;
        int today, recordDay;  // the clock's day; the day of the record in the cache
        std::uint8_t group;
        const char* period;
        Today source;
        bool todaysOwnFile;  // today's day file is there (its record is today's)
        MergeBar last;       // the chart's last bar before the merge
    };
    // Yesterday's bar: its open lies above the whole of today's range.
    const auto dayBar = [](int day) { return MergeBar{static_cast<TDateTime>(day), 48.29, 48.60, 47.50, 47.70, 900}; };
    // Each row's last bar is of an earlier day, week or month than today, so every merge here must
    // open a new bar. Each of them also closes at 47.70, the close that today's change is measured
    // from.
    const Case cases[] = {
        {"yesterday's .kv3 with today's intraday file", wednesday9, tuesday8, 3, "DAYS", Today::IntradayFile, false,
         dayBar(tuesday8)},
        {"a share abroad with a real-time quote", wednesday9, tuesday8, 3, "DAYS", Today::RealTimeQuote, false,
         dayBar(tuesday8)},
        {"yesterday's .kv9 with a real-time quote", wednesday9, tuesday8, 9, "DAYS", Today::RealTimeQuote, false,
         dayBar(tuesday8)},
        {"today's own .kv3: its open stays", wednesday9, wednesday9, 3, "DAYS", Today::IntradayFile, true,
         dayBar(tuesday8)},
        {"a Monday on a daily chart", monday7, friday4, 3, "DAYS", Today::IntradayFile, false, dayBar(friday4)},
        {"a Monday on a weekly chart", monday7, friday4, 3, "WEEKS", Today::IntradayFile, false,
         {static_cast<TDateTime>(friday4), 49.10, 49.80, 47.40, 47.70, 4500}},
        {"a Monday on a weekly chart of a US share", monday7, friday4, 9, "WEEKS", Today::RealTimeQuote, false,
         {static_cast<TDateTime>(friday4), 49.10, 49.80, 47.40, 47.70, 4500}},
        {"a month's first trading day on a monthly chart", tuesday1, monday30, 3, "MONTHS", Today::IntradayFile,
         false, {static_cast<TDateTime>(monday30), 50.20, 51.00, 47.10, 47.70, 21000}},
        {"a month's first trading day of a US share", tuesday1, monday30, 9, "MONTHS", Today::RealTimeQuote, false,
         {static_cast<TDateTime>(monday30), 50.20, 51.00, 47.10, 47.70, 21000}},
    };
    // Today's trading: first 47.32, range 46.93-47.72, last 47.31.
    const double open = 47.32, high = 47.72, low = 46.93, last = 47.31;
    // In an earlier day's record this is the Close; in today's own record it is the PreviousClose.
    // The code under test has to pick the right field by the record's date.
    const double yesterdaysClose = 47.70;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case, so that a day file or intraday file of one row cannot be found
        // by the next. The real-time quote lives outside the folder and is cleared separately.
        TempFolder folder;
        DataFolderScope scope(folder.path());
        RealTimeQuote.set({});
        const std::int32_t number = c.group == 3 ? 62000001 : 70000001;
        const TDateTime now = test::At(c.today, 22, 50);
        SetNow(now);
        DayQuote record;
        record.Number = number;
        if (c.todaysOwnFile) {
            record.PreviousClose = yesterdaysClose;
            // Set apart from the 47.32 of the intraday file, so that the check of the open can
            // tell which of the two was used.
            record.Open = 47.40;
            record.Close = last;
            record.Low = low;
            record.High = high;
        } else {
            // A decoy: the close of two sessions back. Measured from it, today's change would be
            // about -3.17% instead of the -0.82% that 47.70 gives.
            record.PreviousClose = 48.86;
            record.Open = 48.29;
            record.Close = yesterdaysClose;
            record.Low = 47.50;
            record.High = 48.60;
        }
        record.Volume = 900;
        ASSERT_TRUE(fixtures::WriteDayFile(folder.path(), c.recordDay, c.group, std::vector{record}));
        if (c.source == Today::IntradayFile) {
            fixtures::RtBlock block{number, yesterdaysClose, {}};
            // The values after the minute of the day are high, low, open, last and volume. The
            // day's open is in the first minute, its low in the second, its high and last in the
            // third, so the right bar comes only from going over all of them.
            block.Minutes.push_back({16 * 60 + 30, 47.50, 47.20, open, 47.40, 30});
            block.Minutes.push_back({19 * 60, 47.10, low, 47.05, 47.00, 20});
            block.Minutes.push_back({22 * 60 + 45, high, 47.25, 47.30, last, 10});
            ASSERT_TRUE(fixtures::WriteRtFile(folder.path(), c.today, kRtForeignSubtype, std::vector{block}));
        } else {
            // A day is 1440 minutes, so the quote was made five minutes before the clock's 22:50,
            // still today.
            test::SetRealTimeQuote(number, now - 5 / 1440.0, last, high, low, open, 1234);
        }
        // Has to follow the writing of the files: the reads below would otherwise be answered from
        // what was cached for the previous case's folder.
        ReloadCaches();

        SecurityRecord security{};
        security.Number = number;
        security.Group = c.group;
        security.Subtype = c.group == 3 ? 35 : 0;
        const DayQuoteBar q = GetDayQuote(number, c.group, security.Subtype, 0, now, true);
        // The date is today's even where the record found is of an earlier day; otherwise the
        // merge would take the quote for the last bar's own day and open no new bar. The unary
        // plus hands the macro a copy of the field.
        EXPECT_EQ(+q.Date, c.today);
        EXPECT_DOUBLE_EQ(q.PreviousClose, yesterdaysClose);
        // A second route to the same figures, which has to name the same previous close as the day
        // quote.
        const LastQuote quote = GetLastQuote(number, c.group, security.Subtype, 0, 0, true, false);
        EXPECT_DOUBLE_EQ(quote.PreviousClose, yesterdaysClose);
        EXPECT_NEAR(quote.ChangePercent, (last - yesterdaysClose) / yesterdaysClose * 100, 1e-9);

        MergeContext context = Context(c.period, c.group, security.Subtype);
        // The weekly rows need the first day of the week for this market, which Context does not
        // set.
        context.WeekStart = WeekStartFor(c.group, security.Subtype);
        MergeBar bar = c.last;
        std::int64_t lastDayVolume = 0;
        const MergeOutcome out = MergeDayQuote(context, q, bar, lastDayVolume);
        EXPECT_TRUE(out.Applied);
        EXPECT_TRUE(out.NewBar);
        EXPECT_EQ(bar.Date, c.today);
        // Only today's own day file knows a better open than the first intraday price. An open of
        // 48.29, taken from yesterday's record, would also lie above today's high of 47.72 and
        // fail the range check below.
        EXPECT_DOUBLE_EQ(bar.Open, c.todaysOwnFile ? 47.40 : open) << "the open is today's first";
        EXPECT_DOUBLE_EQ(bar.Close, last);
        EXPECT_DOUBLE_EQ(bar.High, high);
        EXPECT_DOUBLE_EQ(bar.Low, low);
        EXPECT_TRUE(bar.Low <= bar.Open && bar.Open <= bar.High) << bar.Low << " " << bar.Open << " " << bar.High;
        EXPECT_TRUE(bar.Low <= bar.Close && bar.Close <= bar.High);
    }
}

// The ticker's value is the close of the indices it shows, when it is a price: a
// negative or overflowed value gives no close (as a ticker not read yet), and the
// chart merges nothing of it.
TEST_F(TodaysBar, TakesTheTickersValueOnlyWhenItIsAPrice) {
    const int today = test::TestToday();
    // Gives the index a day record of 1800, so that a close of 0 below also shows that a bad
    // ticker value is not replaced from the day file.
    WriteDay(today, 1, {test::MakeDayQuote(1334, 1800)});
    SecurityRecord index{};
    index.Number = 1334;
    index.Group = 1;
    index.Subtype = 1;
    // Pairs of ticker value and expected close. Of the four only 1850 passes as a price; -5, 1e12
    // and 0 all come out as 0, which stands for no close.
    for (const auto& [value, close] : {std::pair{1850.0, 1850.0}, {-5.0, 0.0}, {1e12, 0.0}, {0.0, 0.0}}) {
        SCOPED_TRACE(value);
        // The value is copied into a capture of its own, as a structured binding cannot be
        // captured by name before C++20.
        TickerValues.with([value = value](TickerValueBlock& b) { b[static_cast<std::size_t>(TickerLineOf(1334))].Value = value; });
        EXPECT_DOUBLE_EQ(+ChartDayQuote(index, CurrentDateTime.load()).Close, close);
    }
}

// A quote whose open lies outside its own low and high (a day file's open with an
// intraday file that began after it) widens the merged bar's range; a new bar
// without an open opens at its first price.
TEST(RefreshRules, AMergedBarHoldsItsOpenAndClose) {
    // The expected open, low and high after one merge; the close is only checked to lie between
    // the last two.
    struct Case {
        const char* name;
        const char* period;
        PriceBar quote;
        MergeBar last;
        double open, low, high;
    };
    // The quotes read open, close, low, high. In the first row the open of 47 lies under the low
    // of 48, so the bar's low becomes 47; in the second the open of 60 lifts the high from 58 to
    // 60. In the last three the open is 0 and the bar opens at the quote's 54, not at 0, which
    // would drag the low down with it.
    const Case cases[] = {
        {"a day's open below its intraday low", "DAYS", {static_cast<std::int32_t>(Mar(10)), 47, 54, 48, 58, 0},
         {Mar(10), 49, 56, 48, 50, 100}, 47, 47, 58},
        {"a day's open above its intraday high", "DAYS", {static_cast<std::int32_t>(Mar(10)), 60, 54, 48, 58, 0},
         {Mar(9), 50, 51, 49, 50, 100}, 60, 48, 60},
        {"a new day without an open", "DAYS", {static_cast<std::int32_t>(Mar(10)), 0, 54, 48, 58, 0},
         {Mar(9), 50, 51, 49, 50, 100}, 54, 48, 58},
        {"a new week without an open", "WEEKS", {static_cast<std::int32_t>(Mar(8)), 0, 54, 48, 58, 0},
         {Mar(5), 50, 51, 49, 50, 100}, 54, 48, 58},
        {"a new month without an open", "MONTHS", {static_cast<std::int32_t>(Mar(2)), 0, 54, 48, 58, 0},
         {EncodeDate(2026, 2, 26), 50, 51, 49, 50, 100}, 54, 48, 58},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MergeBar bar = c.last;
        std::int64_t lastDayVolume = 0;
        EXPECT_TRUE(MergeDayQuote(Context(c.period, 2), c.quote, bar, lastDayVolume).Applied);
        EXPECT_DOUBLE_EQ(bar.Open, c.open);
        EXPECT_DOUBLE_EQ(bar.Low, c.low);
        EXPECT_DOUBLE_EQ(bar.High, c.high);
        EXPECT_TRUE(bar.Low <= bar.Close && bar.Close <= bar.High);
    }
}

// Today's quote merged into a chart's series, whatever prices it lacks: a last
// alone, no open, no high, no low, on the day of the series' last bar and on the
// next, on daily, weekly and monthly charts, in prices and in percent. A price the
// quote lacks leaves the bar's; the bar's open (today's first trade, known before
// the quote) stays its open; and the bar's low and high hold its open and close.
TEST(RefreshRules, TodaysBarHoldsItsOpenAndCloseWhateverTheQuoteLacks) {
    test::EngineStateScope state;
    TempFolder folder;
    DataFolderScope scope(folder.path());
    constexpr std::int32_t kShare = 604611;
    // Seven weeks of a share from Sunday 4 January 2026, then Sunday 1 March alone:
    // the last bar of the day, of the week and of the month.
    std::vector<PriceBar> bars = fixtures::MakeDailyBars(static_cast<std::int32_t>(EncodeDate(2026, 1, 4)), 35, 40);
    // Open 47.32, close 47.50, low 47.10, high 47.90: the prices that stay wherever a row's quote
    // lacks its own.
    bars.push_back(test::Bar(Mar(1), 47.32, 47.50, 47.10, 47.90, 900));
    ASSERT_TRUE(fixtures::WriteHistory(folder.path(), 2, kShare, bars));
    // The evening of the 2nd, so that neither of the two quote days lies ahead of the clock.
    CurrentDateTime = Mar(2) + EncodeTime(20, 0, 0);
    const SecurityRecord share = test::MakeSecurity(2, kShare);

    struct Case {
        const char* name;
        const char* period;
        bool percent;
        TDateTime day;
        double qOpen, qClose, qLow, qHigh;  // 0: the quote lacks it
        double open, high, low, close;       // the last bar after the merge
        bool newBar;
    };
    // A daily bar takes the quote's range for its own, a longer one only widens. With a quote
    // range of 48.0 to 48.5 and no open, the daily low becomes 48.0 and is pulled down to the
    // open, 47.32, while the weekly low stays at 47.10. Monday the 2nd opens a bar on the daily
    // chart alone, as it shares its week and month with Sunday the 1st.
    const Case cases[] = {
        {"a last alone", "DAYS", false, Mar(1), 0, 49, 0, 0, 47.32, 49, 47.10, 49, false},
        {"a last alone", "WEEKS", false, Mar(1), 0, 49, 0, 0, 47.32, 49, 47.10, 49, false},
        {"a last alone", "MONTHS", false, Mar(1), 0, 49, 0, 0, 47.32, 49, 47.10, 49, false},
        {"no open, a range above the open", "DAYS", false, Mar(1), 0, 48.2, 48.0, 48.5, 47.32, 48.5, 47.32, 48.2,
         false},
        {"no open, a range above the open", "WEEKS", false, Mar(1), 0, 48.2, 48.0, 48.5, 47.32, 48.5, 47.10, 48.2,
         false},
        {"no open, a range above the open", "MONTHS", false, Mar(1), 0, 48.2, 48.0, 48.5, 47.32, 48.5, 47.10, 48.2,
         false},
        {"no high", "DAYS", false, Mar(1), 0, 46.5, 46.0, 0, 47.32, 47.90, 46.0, 46.5, false},
        {"no high", "WEEKS", false, Mar(1), 0, 46.5, 46.0, 0, 47.32, 47.90, 46.0, 46.5, false},
        {"no high", "MONTHS", false, Mar(1), 0, 46.5, 46.0, 0, 47.32, 47.90, 46.0, 46.5, false},
        {"no low", "DAYS", false, Mar(1), 0, 48.8, 0, 49.0, 47.32, 49.0, 47.10, 48.8, false},
        {"no low", "WEEKS", false, Mar(1), 0, 48.8, 0, 49.0, 47.32, 49.0, 47.10, 48.8, false},
        {"no low", "MONTHS", false, Mar(1), 0, 48.8, 0, 49.0, 47.32, 49.0, 47.10, 48.8, false},
        {"an open, no high or low", "DAYS", false, Mar(1), 48.0, 48.6, 0, 0, 48.0, 48.6, 47.10, 48.6, false},
        {"an open, no high or low", "WEEKS", false, Mar(1), 48.0, 48.6, 0, 0, 48.0, 48.6, 47.10, 48.6, false},
        {"the next day, a last alone", "DAYS", false, Mar(2), 0, 49, 0, 0, 49, 49, 49, 49, true},
        {"the next day, a last alone", "WEEKS", false, Mar(2), 0, 49, 0, 0, 47.32, 49, 47.10, 49, false},
        {"the next day, a last alone", "MONTHS", false, Mar(2), 0, 49, 0, 0, 47.32, 49, 47.10, 49, false},
        {"the next day, no open", "DAYS", false, Mar(2), 0, 46.2, 46.0, 46.8, 46.2, 46.8, 46.0, 46.2, true},
        {"the next day, no open", "WEEKS", false, Mar(2), 0, 46.2, 46.0, 46.8, 47.32, 47.90, 46.0, 46.2, false},
        {"in percent, a last alone", "DAYS", true, Mar(1), 0, 49, 0, 0, 47.32, 49, 47.10, 49, false},
        {"in percent, no open", "WEEKS", true, Mar(1), 0, 48.2, 48.0, 48.5, 47.32, 48.5, 47.10, 48.2, false},
        {"in percent, no low", "MONTHS", true, Mar(1), 0, 48.8, 0, 49.0, 47.32, 49.0, 47.10, 48.8, false},
    };
    for (const Case& c : cases) {
        // Names repeat between rows, so the period and the percent mode are needed to tell a
        // failure's row.
        SCOPED_TRACE(std::string(c.name) + " on " + c.period + (c.percent ? " in percent" : ""));
        // Built anew from the history file for each row, so that no merge carries over into the
        // next.
        const std::unique_ptr<TStockGraph> g = TStockGraph::Create(share, test::ChartArgs(c.period));
        ASSERT_GE(g->BarCount(), 2);
        // The expected figures rest on the last bar being that of 1 March in all three periods, so
        // the row stops here if it is not.
        ASSERT_EQ(g->LastBarDate(), Mar(1));
        const std::int32_t count = g->BarCount();
        // Read before the switch to percent, so that they can be compared with the prices at the
        // end.
        const double before[] = {g->LastOpen(), g->LastHigh(), g->LastLow(), g->LastClose()};
        if (c.percent) g->ConvertToPercent();
        std::int64_t lastDayVolume = 0;
        const PriceBar q{static_cast<std::int32_t>(c.day), c.qOpen, c.qClose, c.qLow, c.qHigh, 500};
        const MergeOutcome out =
            MergeDayQuoteIntoSeries(*g, ChartMergeContext(share, c.period, false), q, lastDayVolume, c.percent);
        // The merge itself runs on the percent series. Turning it back to prices lets the same
        // expected figures serve both modes, and shows that the merged bar survives the way back.
        if (c.percent) g->RestorePrices();
        EXPECT_TRUE(out.Applied);
        EXPECT_EQ(out.NewBar, c.newBar);
        // Fatal on a mismatch, because the indexing of the bars below relies on this count.
        ASSERT_EQ(g->BarCount(), count + (c.newBar ? 1 : 0));
        EXPECT_DOUBLE_EQ(g->LastOpen(), c.open);
        EXPECT_DOUBLE_EQ(g->LastHigh(), c.high);
        EXPECT_DOUBLE_EQ(g->LastLow(), c.low);
        EXPECT_DOUBLE_EQ(g->LastClose(), c.close);
        // A bar that is only updated takes the quote's day too: a weekly bar of the 1st is dated
        // the 2nd after Monday's quote.
        EXPECT_EQ(std::floor(g->LastBarDate()), c.day);
        // Every bar holds its open and its close; the bar before a new one is as it was.
        auto series = std::make_unique<PriceSeries>();
        g->CopyToSeries(*series);
        // Bars are numbered from 1 to Count.
        for (std::int32_t b = 1; b <= series->Count; ++b) {
            const double o = series->Open[b], cl = series->Close[b], lo = series->Low[b], hi = series->High[b];
            EXPECT_TRUE(lo <= o && o <= hi && lo <= cl && cl <= hi)
                << "bar " << b << ": O " << o << " H " << hi << " L " << lo << " C " << cl;
        }
        if (c.newBar) {
            // count was taken before the merge, so it is the number of the bar just before the new
            // one. The order is that of before: open, high, low, close.
            const double kept[] = {series->Open[count], series->High[count], series->Low[count], series->Close[count]};
            for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(kept[i], before[i]);
        }
    }
}

// With the flag on, 739037 has its price divided by 100, 12345 becoming 123.45; 1234 keeps its
// price even then. RealTimeQuoteLands compares days alone when its flag is off. When it is on, the
// bar must be of the quote's day and not later than it: a quote of 11:30 lands on a bar of 11:25,
// not on one of 11:35.
TEST(RefreshRules, RealTimePrices) {
    EXPECT_DOUBLE_EQ(RealTimeBarPrice(739037, 12345, true), 123.45);
    EXPECT_DOUBLE_EQ(RealTimeBarPrice(739037, 12345, false), 12345);
    EXPECT_DOUBLE_EQ(RealTimeBarPrice(1234, 12345, true), 12345);
    const TDateTime quote = Mar(10) + EncodeTime(11, 30, 0);
    EXPECT_TRUE(RealTimeQuoteLands(Mar(10), quote, false));
    EXPECT_FALSE(RealTimeQuoteLands(Mar(9), quote, false));
    EXPECT_TRUE(RealTimeQuoteLands(Mar(10) + EncodeTime(11, 25, 0), quote, true));
    EXPECT_FALSE(RealTimeQuoteLands(Mar(10) + EncodeTime(11, 35, 0), quote, true));
    EXPECT_FALSE(RealTimeQuoteLands(Mar(9) + EncodeTime(11, 25, 0), quote, true));
}

// The sector code chooses the scheme: IndayV names a file by day and security number, RtV by day
// and a suffix that depends on the subtype.
TEST(RefreshRules, IntradayFetchPlans) {
    TempFolder folder;
    DataFolderScope scope(folder.path());
    SecurityRecord s{};
    s.Group = 7;
    s.Number = 1234;
    s.SectorCode.set("IndayV");
    // Half a day is added to show that the time does not reach the file name.
    auto plan = PlanIndayFetch(s, Mar(10) + 0.5);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->ServerName, "indayv/20260310.1234");
    EXPECT_TRUE(plan->FromDatabaseArea);
    EXPECT_FALSE(plan->Kind);
    // Subtype and the server file expected for it. The security's number has no part in these
    // names.
    const std::pair<std::uint8_t, const char*> kinds[] = {
        {100, "20260310.Tas_kvi"}, {105, "20260310.Tab_kvi"}, {220, "20260310.Hul_kvi1"},
        {101, "20260310.Maof_kvi"}, {102, "20260310.Dol_kvi"}};
    s.SectorCode.set("RtV");
    for (const auto& [subtype, name] : kinds) {
        s.Subtype = subtype;
        plan = PlanIndayFetch(s, Mar(10) + 0.5);
        ASSERT_TRUE(plan) << name;
        EXPECT_EQ(plan->ServerName, name);
        EXPECT_EQ(plan->UnzipFolder, folder.path() + "Database/RtV/");
        EXPECT_FALSE(plan->FromDatabaseArea);
        EXPECT_TRUE(plan->Kind);
    }
    // A subtype without a file gives an empty plan, so the result has to be tested before it is
    // used.
    s.Subtype = 99;
    EXPECT_FALSE(PlanIndayFetch(s, Mar(10)));
}

// The share whose news the tests read (news file "604611.kvt").
SecurityRecord NewsShare() {
    SecurityRecord share{};
    share.Group = 2;
    share.Number = 604611;
    return share;
}

// Follows a news file from its name through its parsing to the item that a click on the chart
// finds.
TEST(RefreshRules, NewsItems) {
    TempFolder folder;
    DataFolderScope scope(folder.path());
    const std::string name = NewsFileName(NewsShare());
    EXPECT_EQ(name, folder.path() + "Database/DataNews/604611.kvt");
    // Reading a missing file finds nothing.
    EXPECT_TRUE(ReadNewsFile(name).empty());
    // 0 stands for no news near the click, and an empty list gives it too.
    EXPECT_EQ(NearestNewsDate(ReadNewsFile(name), Mar(10), "DAYS"), 0);
    // Five lines, three items: the id x1 is not a number and 31 February is not a date, so those
    // lines are skipped without losing the ones after them.
    folder.write("Database/DataNews/604611.kvt",
                 "11|10/03/2026|a|b|First\n12|10/03/2026|a|b|Second\nx1|11/03/2026|a|b|Bad id\n"
                 "13|31/02/2026|a|b|Bad date\n14|20/03/2026|a|b|Later\n");
    const std::vector<NewsItem> items = ReadNewsFile(name);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].Headline, "First");
    // On a daily chart news three days off is found and five days off is not: the 15th lies five
    // days from both the 10th and the 20th and gets 0. On a weekly chart the 17th finds the 20th,
    // three days away, rather than the 10th, seven away. A monthly chart finds nothing even on the
    // very day.
    const struct {
        TDateTime click;
        const char* period;
        TDateTime found;
    } cases[] = {{Mar(13), "DAYS", Mar(10)}, {Mar(7) + 0.4, "DAYS", Mar(10)}, {Mar(15), "DAYS", 0},
                 {Mar(10), "MONTHS", 0},     {Mar(17), "WEEKS", Mar(20)},     {Mar(5), "DAYS", 0}};
    for (const auto& c : cases) EXPECT_EQ(NearestNewsDate(items, c.click, c.period), c.found) << c.click;
    // A symbol with a slash stays in the news folder.
    SecurityRecord foreign{};
    foreign.Group = 3;
    // A share abroad is filed by its symbol, and this slash would otherwise turn BRK into a
    // folder.
    foreign.Symbol.set("BRK/B");
    const std::string foreignName = NewsFileName(foreign);
    EXPECT_EQ(foreignName.rfind(folder.path() + "Database/DataNews/", 0), 0u);
    // The search starts after the folder part, whose own slashes are expected.
    EXPECT_EQ(foreignName.find('/', (folder.path() + "Database/DataNews/").size()), std::string::npos);
}

// The chart reads a news file as the real-time window lists it: megabytes of line
// ends make no items, a list of thousands keeps its first kNewsRowLimit rows, a line
// of megabytes is one cut row; and the items are read once for each state of the file.
TEST(RefreshRules, NewsFileReadWithinTheListsBoundsOncePerState) {
    TempFolder folder;
    DataFolderScope scope(folder.path());
    const std::string name = NewsFileName(NewsShare());
    // One line of the file: id, date, two fillers, headline and link, ended by CR LF.
    const auto item = [](int id, int day) {
        return std::to_string(id) + "|" + FormatDateTime("dd/mm/yyyy", Mar(day)) + "|a|b|headline " +
               std::to_string(id) + "|https://e/" + std::to_string(id) + "\r\n";
    };
    std::string items3000;
    // Ids up to 1000 are dated the 10th and the rest the 20th, so the date of the last item kept
    // shows that the list was cut from its end.
    for (int id = 1; id <= 3000; ++id) items3000 += item(id, id <= 1000 ? 10 : 20);
    // count and last together tell which lines survived. The 3 MiB line has no separators, so it
    // uses up a row but makes no item, and the item after it is still read.
    const struct {
        const char* what;
        std::string bytes;
        std::size_t count;
        TDateTime last;
    } cases[] = {
        {"4 MiB of line ends, then an item", std::string(4 << 20, '\n') + item(1, 12), 1, Mar(12)},
        {"an item, then 4 MiB of line ends", item(1, 12) + std::string(4 << 20, '\n'), 1, Mar(12)},
        {"3000 items", items3000, kNewsRowLimit, Mar(10)},
        {"a line of megabytes, then an item", std::string(3 << 20, '7') + "\n" + item(2, 13), 1, Mar(13)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        folder.write("Database/DataNews/604611.kvt", c.bytes);
        const std::vector<NewsItem> items = ReadNewsFile(name);
        // Fatal, since back() on an empty list is undefined.
        ASSERT_EQ(items.size(), c.count);
        EXPECT_EQ(items.back().Date, c.last);
        // A file changed a moment ago is read again by every reader: this one has settled.
        std::filesystem::last_write_time(name, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
        const auto cached = NewsFileItems(name);
        ASSERT_TRUE(cached);
        EXPECT_EQ(cached->size(), c.count);
        // Compares pointers, not contents: the second call must hand out the very same list.
        EXPECT_EQ(NewsFileItems(name), cached) << "read again though the file stayed the same";
    }
    // A missing file gives a null pointer here, where ReadNewsFile gives an empty list.
    EXPECT_EQ(NewsFileItems(folder.file("Database/DataNews/missing.kvt")), nullptr);
}

}  // namespace
}  // namespace kvt
