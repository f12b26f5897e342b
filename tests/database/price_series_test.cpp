/*
 * Checks how stored daily bars become a series of days, weeks or months, how a series is searched
 * and extended with today's quote, and how tick files become intraday bars. The load tests write
 * history and dividend files into the test's own data folder and compare the loaded series with
 * values worked out by hand. The query tests fill a series directly instead. Series arrays count
 * from 1 and vectors from 0, so bar i is compared with element i - 1. Many dates hang on the
 * fixture's clock, a Wednesday, so moving it shifts the weekdays behind the expected values.
 */
#include "database/price_series.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "database/day_files.h"
#include "database/dividends.h"
#include "database/intraday_files.h"
#include "database/dates.h"
#include "platform/sys/paths.h"
#include "tests/database/quote_test_env.h"
#include "tools/fixtures/history_files.h"
#include "tools/fixtures/quote_files.h"

// Fields of packed records are read as +record.Field inside the checks: the copy
// keeps a reference from binding to a misaligned address.
namespace kvt {
namespace {

using test::At;
using test::TestToday;

// Takes the prices in the order open, high, low, close, while the record is filled as open, close,
// low, high. The swap happens here alone, so the tables of bars below must keep to the parameter
// order.
PriceBar Bar(int day, double open, double high, double low, double close, std::int32_t volume = 100) {
    return PriceBar{day, open, close, low, high, volume};
}

// The Sunday on or before the day.
int SundayOf(int day) { return day - (DayOfWeek(day) - 1); }

// count bars on the days of the week the calendar trades (1 = Sunday ... 7),
// prices cycling between 100 and 149.
std::vector<PriceBar> TradingBars(int firstDay, int count, std::initializer_list<int> weekdays) {
    std::vector<PriceBar> bars;
    // The count is of bars, not calendar days. Twelve Tel Aviv bars from a Sunday fall on offsets
    // 0 to 4, 7 to 11, 14 and 15.
    for (int day = firstDay; static_cast<int>(bars.size()) < count; ++day) {
        const int dow = DayOfWeek(day);
        if (std::find(weekdays.begin(), weekdays.end(), dow) == weekdays.end()) continue;
        const double close = 100 + static_cast<int>(bars.size()) % 50;
        // The size is read before the bar is added, so the volume is 1000 plus the bar's index
        // from 0. Volumes therefore differ even where the prices repeat after 50 bars.
        bars.push_back(Bar(day, close - 1, close + 2, close - 2, close, 1000 + static_cast<std::int32_t>(bars.size())));
    }
    return bars;
}

// A list only points to its elements; at namespace scope they live as long as the program, so a
// table of cases can copy the list freely.
const std::initializer_list<int> kTelAvivDays{1, 2, 3, 4, 5};
const std::initializer_list<int> kUsDays{2, 3, 4, 5, 6};

// Writes a history file and loads it back, so each check covers the path from stored record to
// finished series.
class PriceSeriesLoad : public test::QuoteTestEnv {
protected:
    void Write(std::uint8_t group, std::int32_t number, const std::vector<PriceBar>& bars) {
        ASSERT_TRUE(fixtures::WriteHistory(folder(), group, number, bars));
    }
    // Gives a new series for each call, so bars of an earlier load can't satisfy a later check.
    std::unique_ptr<PriceSeries> Load(std::int32_t number, std::uint8_t group, std::string_view period) {
        auto s = std::make_unique<PriceSeries>();
        LoadPriceSeries(number, group, period, *s);
        return s;
    }
};

// 3000 stored bars are more than a series takes, so the oldest are left out: bar 1 is element 3000
// - 1349 = 1651 and bar 1349 is the newest.
TEST_F(PriceSeriesLoad, DaysKeepTheLast1349TradingDays) {
    const auto bars = TradingBars(40000, 3000, kTelAvivDays);
    Write(2, 604611, bars);
    const auto s = Load(604611, 2, "DAYS");
    ASSERT_EQ(s->Count, 1349);
    EXPECT_EQ(s->Date[1], bars[3000 - 1349].Date);
    EXPECT_EQ(s->Date[1349], bars.back().Date);
    EXPECT_DOUBLE_EQ(s->Close[1349], bars.back().Close);
    EXPECT_EQ(s->Volume[1349], bars.back().Volume);
    // The slot after the last bar stays zero: a load of days ends one short of the 1350 bars the
    // intraday and query tests reach.
    EXPECT_EQ(s->Close[1350], 0);

    EXPECT_EQ(Load(604612, 2, "DAYS")->Count, 0);  // no history file
    // The history of this number exists, so the empty result comes from the period's name alone.
    EXPECT_EQ(Load(604611, 2, "QUATERS")->Count, 0);
    Write(2, 604613, {});
    EXPECT_EQ(Load(604613, 2, "DAYS")->Count, 0);
}

// Repairs lean on each other. In the third case the first bar's missing high and low become the
// close of 10 and then pull its open from 12 to 10. In the second, 250 is exactly 25 times 10 and
// 0.4 exactly a 25th of it, so the limits themselves count as bad. A zero open in group 2 rises to
// the low of 9, but in group 6 it takes the previous close of 10.
TEST_F(PriceSeriesLoad, DailyBadTicksAreRepaired) {
    const int d = 40000;
    struct Case {
        const char* name;
        std::uint8_t group;
        std::vector<PriceBar> bars;
        std::vector<PriceBar> expected;  // Date, Open, Close, Low, High of each bar
    } cases[] = {
        {"a zero close takes the day before's; a leading one is dropped",
         2,
         {Bar(d, 5, 6, 4, 0), Bar(d + 1, 10, 11, 9, 10), Bar(d + 2, 10, 12, 9, 0), Bar(d + 3, 11, 12, 10, 11)},
         {Bar(d + 1, 10, 11, 9, 10), Bar(d + 2, 10, 12, 9, 10), Bar(d + 3, 11, 12, 10, 11)}},
        {"a high 25 times the close and a low a 25th of it become the close",
         2,
         {Bar(d, 10, 250, 9, 10), Bar(d + 1, 10, 11, 0.4, 10)},
         {Bar(d, 10, 10, 9, 10), Bar(d + 1, 10, 11, 10, 10)}},
        {"missing high and low take the close; the open stays within them",
         2,
         {Bar(d, 12, 0, 0, 10), Bar(d + 1, 15, 11, 9, 10), Bar(d + 2, 7, 11, 9, 10), Bar(d + 3, 0, 11, 9, 10)},
         {Bar(d, 10, 10, 10, 10), Bar(d + 1, 11, 11, 9, 10), Bar(d + 2, 9, 11, 9, 10), Bar(d + 3, 9, 11, 9, 10)}},
        {"a fund's zero open is the close before",
         6,
         {Bar(d, 10, 11, 9, 10), Bar(d + 1, 0, 12, 9, 11)},
         {Bar(d, 10, 11, 9, 10), Bar(d + 1, 10, 12, 9, 11)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(c.group, 604611, c.bars);
        const auto s = Load(604611, c.group, "DAYS");
        // Stops the test on a wrong count, since the loop runs to the series' own count and would
        // read past the expected bars.
        ASSERT_EQ(s->Count, static_cast<std::int32_t>(c.expected.size()));
        for (int i = 1; i <= s->Count; ++i) {
            SCOPED_TRACE(i);
            const PriceBar& e = c.expected[i - 1];
            EXPECT_EQ(s->Date[i], +e.Date);
            EXPECT_DOUBLE_EQ(s->Open[i], +e.Open);
            EXPECT_DOUBLE_EQ(s->Close[i], +e.Close);
            EXPECT_DOUBLE_EQ(s->Low[i], +e.Low);
            EXPECT_DOUBLE_EQ(s->High[i], +e.High);
        }
    }
}

// None of the daily repairs applies to this number: the leading bar with a zero close is kept, and
// a low of 300 stays above a high of 1.
TEST_F(PriceSeriesLoad, BreadthSeriesAreTakenAsStored) {
    Write(1, 18000002, {Bar(40000, 0, 0, 0, 0), Bar(40001, 5, 1, 300, 2)});
    const auto s = Load(18000002, 1, "DAYS");
    ASSERT_EQ(s->Count, 2);
    EXPECT_DOUBLE_EQ(s->Low[2], 300);
    EXPECT_DOUBLE_EQ(s->High[2], 1);
}

// A week's bar carries the date of its last trading day, and a week cut short by the end of the
// history carries that of its last bar. Twelve US bars from this Sunday fall on offsets 1 to 5, 8
// to 12, 15 and 16, which gives 5, 12 and 16.
TEST_F(PriceSeriesLoad, WeeksEndOnTheMarketsLastTradingDay) {
    const int sunday = SundayOf(TestToday() - 28);
    struct Case {
        const char* name;
        std::uint8_t group;
        std::int32_t number;
        std::initializer_list<int> weekdays;
        int days;
        std::vector<int> expectedDates;  // offsets from the Sunday
    } cases[] = {
        {"Tel Aviv share: Sunday to Thursday", 2, 604611, kTelAvivDays, 12, {4, 11, 15}},
        {"US share: Monday to Friday", 9, 70000001, kUsDays, 12, {5, 12, 16}},
        {"share abroad: Monday to Friday", 3, 62000001, kUsDays, 11, {5, 12, 15}},
        {"foreign index in group 1: Monday to Friday", 1, 11111026, kUsDays, 6, {5, 8}},
        {"Tel Aviv index: Sunday to Thursday", 1, 1334, kTelAvivDays, 6, {4, 7}},
        {"weeks from Sunday without a fixed last day", 1, 11112030, {1, 2, 3}, 5, {2, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bars = TradingBars(sunday, c.days, c.weekdays);
        Write(c.group, c.number, bars);
        const auto s = Load(c.number, c.group, "WEEKS");
        ASSERT_EQ(s->Count, static_cast<std::int32_t>(c.expectedDates.size()));
        for (int i = 1; i <= s->Count; ++i) EXPECT_EQ(s->Date[i], sunday + c.expectedDates[i - 1]) << i;
    }
}

TEST_F(PriceSeriesLoad, RecordsDatedOutsideTheCalendarAreSkippedLikeDamagedOnes) {
    // A damaged file decodes to any day at all; such a record stands for the one
    // before it, and no period's calendar arithmetic sees its day.
    const int sunday = SundayOf(TestToday() - 28);
    auto bars = TradingBars(sunday, 12, kTelAvivDays);
    // The damaged records are a Thursday, a Monday and a Wednesday, so the week bars lose both an
    // ending day and days inside a week. The last bar keeps its date because it serves as the
    // upper bound below.
    bars[4].Date = std::numeric_limits<std::int32_t>::min();
    bars[6].Date = std::numeric_limits<std::int32_t>::max();
    bars[8].Date = 0;
    Write(2, 604611, bars);
    for (const char* period : {"DAYS", "WEEKS", "MONTHS"}) {
        SCOPED_TRACE(period);
        const auto s = Load(604611, 2, period);
        ASSERT_GT(s->Count, 0);
        for (int i = 1; i <= s->Count; ++i) {
            EXPECT_GE(s->Date[i], sunday) << i;
            EXPECT_LE(s->Date[i], bars.back().Date) << i;
        }
    }
}

TEST_F(PriceSeriesLoad, AWeekBarGathersItsDays) {
    const int s0 = SundayOf(TestToday() - 14);
    Write(2, 604611,
          {Bar(s0, 10, 12, 9, 11, 5), Bar(s0 + 1, 11, 14, 10, 13, 6), Bar(s0 + 4, 13, 13.5, 8, 12, 7),
           // A week whose first trading day is its Thursday opens with that day.
           Bar(s0 + 11, 15, 16, 14, 15.5, 8),
           // A week without any close stands at the middle of its range.
           Bar(s0 + 14, 0, 10, 7, 0, 1), Bar(s0 + 15, 0, 9, 8, 0, 1)});
    // The first week opens with Sunday's 10, takes its high of 14 from Monday and its low of 8
    // from Thursday, and closes at Thursday's 12.
    const auto s = Load(604611, 2, "WEEKS");
    ASSERT_EQ(s->Count, 3);
    EXPECT_EQ(s->Date[1], s0 + 4);
    EXPECT_DOUBLE_EQ(s->Open[1], 10);
    EXPECT_DOUBLE_EQ(s->High[1], 14);
    EXPECT_DOUBLE_EQ(s->Low[1], 8);
    EXPECT_DOUBLE_EQ(s->Close[1], 12);
    // 5 + 6 + 7, the volumes of the three days present.
    EXPECT_EQ(s->Volume[1], 18);
    EXPECT_EQ(s->Date[2], s0 + 11);
    EXPECT_DOUBLE_EQ(s->Open[2], 15);
    // Both days lack a close, so the middle of their joint range stands in: (10 + 7) / 2.
    EXPECT_DOUBLE_EQ(s->Close[3], 8.5);
    EXPECT_DOUBLE_EQ(s->High[3], 10);
    EXPECT_DOUBLE_EQ(s->Low[3], 7);
}

TEST_F(PriceSeriesLoad, AWeeksBadTicksAreFiltered) {
    const int s0 = SundayOf(TestToday() - 7);
    // A high more than three times the week's last close takes that day's close.
    Write(2, 604611, {Bar(s0, 10, 11, 9, 10), Bar(s0 + 1, 10, 40, 9, 10), Bar(s0 + 4, 10, 11, 9.5, 10.5)});
    auto s = Load(604611, 2, "WEEKS");
    ASSERT_EQ(s->Count, 1);
    // The week closes at 10.5, so a high above 31.5 is refused. Monday's 40 becomes its close of
    // 10, and the week's high is left to the 11 of the other days.
    EXPECT_DOUBLE_EQ(s->High[1], 11);
    EXPECT_DOUBLE_EQ(s->Low[1], 9);
}

TEST_F(PriceSeriesLoad, TheTa35HistoryBeforeDecember1996IsWeekly) {
    const int first = 35393;  // Sunday 24 November 1996
    std::vector<PriceBar> bars;
    for (int day : {first, first + 1, first + 2, first + 3, first + 4, 35400, 35401, 35402, 35403, 35404})
        bars.push_back(Bar(day, 100, 102, 98, 101));
    Write(1, 1334, bars);
    const auto s = Load(1334, 1, "WEEKS");
    // The bars up to 35400, Sunday 1 December, each stand as a week of their own and keep their
    // dates. The four from 35401 to 35404 join into the seventh bar.
    ASSERT_EQ(s->Count, 7);
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(s->Date[i], +bars[i - 1].Date);
    EXPECT_EQ(s->Date[7], 35404);
}

TEST_F(PriceSeriesLoad, MonthsEndOnTheirLastTradingDay) {
    const int first = static_cast<int>(EncodeDate(2026, 9, 1));
    // Sixty bars at five a week cover twelve weeks, from 1 September to 23 November, hence three
    // months with the last one unfinished.
    const auto bars = TradingBars(first, 60, kTelAvivDays);
    Write(2, 604611, bars);
    const auto s = Load(604611, 2, "MONTHS");
    ASSERT_EQ(s->Count, 3);
    int y = 0, m = 0, d = 0;
    for (int i = 1; i <= 3; ++i) {
        DecodeDate(s->Date[i], y, m, d);
        EXPECT_EQ(m, 8 + i);
    }
    // September: the first day's open, the last day's close, extremes and volume.
    std::int64_t volume = 0;
    // The starting high and low give way to the first September bar, while close and lastDay are
    // overwritten by each one and so end on the month's last.
    double high = 0, low = 1e9, close = 0;
    int lastDay = 0;
    for (const PriceBar& b : bars) {
        DecodeDate(b.Date, y, m, d);
        if (m != 9) continue;
        volume += b.Volume;
        high = std::max(high, +b.High);
        low = std::min(low, +b.Low);
        close = b.Close;
        lastDay = b.Date;
    }
    EXPECT_EQ(s->Date[1], lastDay);
    EXPECT_DOUBLE_EQ(s->Open[1], bars[0].Open);
    EXPECT_DOUBLE_EQ(s->Close[1], close);
    EXPECT_DOUBLE_EQ(s->High[1], high);
    EXPECT_DOUBLE_EQ(s->Low[1], low);
    EXPECT_EQ(s->Volume[1], volume);
    // The unfinished month closes with the newest bar there is.
    EXPECT_DOUBLE_EQ(s->Close[3], bars.back().Close);
}

TEST_F(PriceSeriesLoad, ADividendHalvesThePricesBeforeItsExDate) {
    // The second week ends on s0 + 8, Monday 30 November, so all seven bars lie in one month and
    // the monthly load gives a single bar.
    const int s0 = SundayOf(TestToday() - 14);
    std::vector<PriceBar> bars;
    for (int day : {s0, s0 + 1, s0 + 2, s0 + 3, s0 + 4, s0 + 7, s0 + 8}) bars.push_back(Bar(day, 20, 22, 18, 20, 10));
    Write(2, 604611, bars);
    const int exDate = s0 + 2;  // Tuesday of the first week
    // The factor of 0 would wipe out every earlier price if it were applied, and the 0.1 belongs
    // to another number, so only the 0.5 may show in the results.
    ASSERT_TRUE(fixtures::WriteDividendFile(folder(), 2,
                                            std::vector{fixtures::MakeDividend(604611, exDate, 0.5),
                                                        fixtures::MakeDividend(604611, s0 + 8, 0),  // ignored
                                                        fixtures::MakeDividend(604699, s0 + 8, 0.1)}));

    const auto days = Load(604611, 2, "DAYS");
    ASSERT_EQ(days->Count, 7);
    for (int i = 1; i <= days->Count; ++i) {
        SCOPED_TRACE(i);
        // The ex-date itself already trades without the dividend, so it keeps its full price and
        // only the days before it are scaled. Volumes are never scaled.
        const double f = days->Date[i] < exDate ? 0.5 : 1.0;
        EXPECT_DOUBLE_EQ(days->Close[i], 20 * f);
        EXPECT_DOUBLE_EQ(days->High[i], 22 * f);
        EXPECT_DOUBLE_EQ(days->Open[i], 20 * f);
        EXPECT_EQ(days->Volume[i], 10);
    }
    // The days before the ex-date are halved before they enter their week or month.
    const auto weeks = Load(604611, 2, "WEEKS");
    ASSERT_EQ(weeks->Count, 2);
    EXPECT_DOUBLE_EQ(weeks->Open[1], 10);
    EXPECT_DOUBLE_EQ(weeks->Low[1], 9);
    // The ex-date's full high of 22 stands beside the low of 9 from the halved days. Scaling a
    // finished week could not give both: it would yield 22 with 18, or 11 with 9.
    EXPECT_DOUBLE_EQ(weeks->High[1], 22);
    EXPECT_DOUBLE_EQ(weeks->Close[1], 20);
    EXPECT_EQ(weeks->Volume[1], 50);
    const auto months = Load(604611, 2, "MONTHS");
    ASSERT_EQ(months->Count, 1);
    EXPECT_DOUBLE_EQ(months->Open[1], 10);
    EXPECT_DOUBLE_EQ(months->Low[1], 9);
    EXPECT_DOUBLE_EQ(months->Close[1], 20);

    // Without a dividend file nothing changes.
    ASSERT_TRUE(RemoveFile(folder() + DividendFileRelativePath(2)));
    // The full price is back once the file is gone, so the factor is applied while loading and the
    // stored history is left as it was.
    EXPECT_DOUBLE_EQ(Load(604611, 2, "DAYS")->Close[1], 20);
    EXPECT_TRUE(LoadDividends(1, 604611).empty());
}

// Holds a series filled by hand, so the searches and sums can be checked without a history file.
class PriceSeriesQueries : public test::QuoteTestEnv {
protected:
    PriceSeriesQueries() : s(std::make_unique<PriceSeries>()) {}
    // Clears the whole series first, so a shorter fill leaves no bars of a longer one. Bars lie
    // two days apart, which leaves dates between them to search for, and the last of five falls on
    // firstDay + 8.
    void Fill(int count, int firstDay = 40000) {
        *s = PriceSeries{};
        for (int i = 1; i <= count; ++i) {
            s->Date[i] = firstDay + 2 * (i - 1);
            s->Close[i] = 100 + i;
            s->Open[i] = 100 + i;
            s->Low[i] = 99 + i;
            s->High[i] = 102 + i;
            s->Volume[i] = 10 * i;
        }
        s->Count = count;
    }
    std::unique_ptr<PriceSeries> s;
};

// The time of day is ignored, so 40000.7 finds bar 1. A day between two bars finds the later one,
// and dates outside the series find its first or last bar. An empty series gives 0, which is no
// bar's index.
TEST_F(PriceSeriesQueries, FindBarByDate) {
    EXPECT_EQ(FindBarByDate(*s, 40000), 0);
    Fill(10);
    struct Case {
        TDateTime date;
        std::int32_t expected;
    } cases[] = {{39000, 1}, {40000, 1}, {40000.7, 1}, {40001, 2}, {40002.5, 2}, {40018, 10}, {50000, 10}};
    for (const Case& c : cases) EXPECT_EQ(FindBarByDate(*s, c.date), c.expected) << c.date;
    Fill(kMaxSeriesBars);
    s->Close[kMaxSeriesBars] = 0;
    EXPECT_EQ(FindBarByDate(*s, 90000), 599);
    // The last date goes by the count, even where the last close is zero: 40000 + 2 * 1349 =
    // 42698.
    EXPECT_DOUBLE_EQ(GetLastBarDate(*s), 40000 + 2 * (kMaxSeriesBars - 1));
}

TEST_F(PriceSeriesQueries, ChangeAndAverageVolume) {
    EXPECT_EQ(GetLastBarDate(*s), 0);
    EXPECT_EQ(GetLastClose(*s), 0);
    Fill(10);
    EXPECT_DOUBLE_EQ(GetLastClose(*s), 110);
    // Five bars back from bar 10 is bar 5, with a close of 105.
    EXPECT_NEAR(GetChangePercent(*s, 5), (110.0 - 105) / 105 * 100, 1e-9);
    // Going back n bars averages n + 1 volumes, here those of bars 9 and 10.
    EXPECT_DOUBLE_EQ(GetAverageVolume(*s, 1), (90 + 100) / 2.0);
    // With ten bars, going back 9 would reach bar 1 and is already refused, as are longer and
    // negative distances.
    for (int n : {9, 10, 50, -1}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(GetChangePercent(*s, n), 0);
        EXPECT_EQ(GetAverageVolume(*s, n), 0);
    }
    s->Close[10] = s->Close[8] * 1.000001;  // a change below 0.001 %
    EXPECT_EQ(GetChangePercent(*s, 2), 0);
    s->Close[8] = 0;
    EXPECT_EQ(GetChangePercent(*s, 2), 0);
    // The volumes of bars 8 to 10 are still there; the missing close of the bar gone back to is
    // enough to give 0.
    EXPECT_EQ(GetAverageVolume(*s, 2), 0);
}

TEST_F(PriceSeriesQueries, TodaysQuoteExtendsOrUpdatesTheLastBar) {
    const int today = TestToday();  // Wednesday
    DayQuote q;
    q.Number = 604611;
    // The low of 40 and high of 160 lie outside anything a five-bar fill holds, so an updated bar
    // must widen both ways.
    q.Open = 48;
    q.Close = 50;
    q.Low = 40;
    q.High = 160;
    q.Volume = 999;
    ASSERT_TRUE(fixtures::WriteDayFile(folder(), today, 2, std::vector{q}));
    struct Case {
        const char* name;
        std::string_view period;
        int lastBarDay;
        bool newBar;
    } cases[] = {
        {"days: a new bar", "DAYS", today - 1, true},
        {"days: today's bar updated", "DAYS", today, false},
        {"weeks: a Wednesday joins the week", "WEEKS", today - 2, false},
        {"months: the same month", "MONTHS", today - 2, false},
        {"months: a new month", "MONTHS", static_cast<int>(EncodeDate(2026, 11, 30)), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the fifth bar on lastBarDay, as the fill starts eight days earlier.
        Fill(5, c.lastBarDay - 8);
        AppendTodayQuote(*s, c.period, 604611, 2, 1);
        ASSERT_EQ(s->Count, c.newBar ? 6 : 5);
        EXPECT_EQ(s->Date[s->Count], today);
        EXPECT_DOUBLE_EQ(s->Close[s->Count], 50);
        if (c.newBar) {
            EXPECT_DOUBLE_EQ(s->Open[6], 48);
            EXPECT_DOUBLE_EQ(s->Low[6], 40);
            EXPECT_DOUBLE_EQ(s->High[6], 160);
            // The quote's volume of 999 is not taken: a new bar starts at 0 and an updated one
            // keeps its 50.
            EXPECT_EQ(s->Volume[6], 0);
        } else {
            // An update keeps the bar's own open and changes the close, the range and the date.
            EXPECT_DOUBLE_EQ(s->Open[5], 105);
            EXPECT_DOUBLE_EQ(s->Low[5], 40);
            EXPECT_DOUBLE_EQ(s->High[5], 160);
            EXPECT_EQ(s->Volume[5], 50);
        }
    }

    // The series takes the day file's quote, never a fresh real-time one.
    test::SetRealTimeQuote(604611, CurrentDateTime.load() - 1 / 1440.0, 77, 77, 77, 77);
    // The last bar falls on yesterday, so a new bar is due, and a close of 77 would betray the
    // real-time quote.
    Fill(5, today - 9);
    AppendTodayQuote(*s, "DAYS", 604611, 2, 1);
    EXPECT_DOUBLE_EQ(s->Close[s->Count], 50);
    RealTimeQuote.set(RealTimeQuoteRecord{});

    // A quote older than the last bar, or without a close, changes nothing.
    Fill(5, today - 6);
    // The last bar now falls on today + 2, later than the quote.
    AppendTodayQuote(*s, "DAYS", 604611, 2, 1);
    EXPECT_EQ(s->Count, 5);
    EXPECT_DOUBLE_EQ(s->Close[5], 105);
    AppendTodayQuote(*s, "DAYS", 604612, 2, 1);
    EXPECT_EQ(s->Count, 5);

    // A full series drops its oldest bar.
    Fill(kMaxSeriesBars, today - 2 * kMaxSeriesBars);
    // The last bar lies two days back, so the quote needs a slot of its own: the bars move down by
    // one and the former second becomes the first.
    const double second = s->Date[2];
    AppendTodayQuote(*s, "DAYS", 604611, 2, 1);
    ASSERT_EQ(s->Count, kMaxSeriesBars);
    EXPECT_EQ(s->Date[1], second);
    EXPECT_EQ(s->Date[kMaxSeriesBars], today);
}

TEST_F(PriceSeriesQueries, AWeeklyBarStartsOnTheMarketsFirstDay) {
    const int sunday = SundayOf(TestToday()) + 7;  // 13 December 2026
    SetNow(At(sunday + 1, 12, 0));                  // Monday
    DayQuote q;
    q.Number = 1;
    q.Close = 50;
    q.Open = q.Low = q.High = 50;
    for (std::uint8_t group : {2, 3}) {
        q.Number = group == 2 ? 604611 : 62000001;
        ASSERT_TRUE(fixtures::WriteDayFile(folder(), sunday + 1, group, std::vector{q}));
    }
    // The caches were built during set-up, before these files were written and the clock was
    // moved.
    ReloadCaches();
    struct Case {
        std::uint8_t group;
        std::int32_t number;
        bool newBar;
    } cases[] = {{2, 604611, false}, {3, 62000001, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.group));
        // The last bar is Friday 11 December for both shares. On this Monday only the share abroad
        // starts a new bar, since the Tel Aviv week begins on Sunday.
        Fill(5, sunday - 10);
        AppendTodayQuote(*s, "WEEKS", c.number, c.group, 1);
        EXPECT_EQ(s->Count, c.newBar ? 6 : 5);
    }
}

// Builds series from tick files, with the source chosen by the tag in the security's record.
class IntradaySeries : public test::QuoteTestEnv {
protected:
    static SecurityRecord Ta35() {
        SecurityRecord r{};
        r.Group = 7;
        r.Number = 1334;
        r.SectorCode.setRaw(kTickSourceTag);
        return r;
    }
    // Writes one tick a minute at 1000 plus a hundredth of the minute, so a price tells its time:
    // 1006.19 is minute 619. It hides the base fixture's WriteDay, which writes day files.
    void WriteDay(int day, double previousClose, int firstMinute, int lastMinute) {
        std::vector<fixtures::Tick> ticks;
        for (int m = firstMinute; m <= lastMinute; ++m) ticks.push_back({m, 1000 + m / 100.0, 1});
        ASSERT_TRUE(fixtures::WriteTickFile(folder(), day, 1334, previousClose, ticks));
    }
};

TEST_F(IntradaySeries, KeepsTheNewest1350Bars) {
    const int today = TestToday();
    WriteDay(today, 1010, 0, 1439);
    WriteDay(today - 1, 1005, 0, 1439);
    const auto s = LoadIntradaySeries(Ta35(), 1, false, today);
    ASSERT_EQ(s.Count, kMaxSeriesBars);
    EXPECT_NEAR(s.Date[kMaxSeriesBars], today + 1439 / 1440.0, 1e-9);
    // Today alone has 1440 one-minute bars, so its first 90 are dropped and nothing of yesterday
    // remains.
    EXPECT_NEAR(s.Date[1], today + 90 / 1440.0, 1e-9);
}

TEST_F(IntradaySeries, DaysAreJoinedOldestFirst) {
    const int today = TestToday();
    // The previous closes differ, so a joined price shows which file it came from. Yesterday has
    // no file and doesn't use up one of the days collected.
    WriteDay(today, 1777, 600, 619);
    WriteDay(today - 2, 1666, 600, 619);
    WriteDay(today - 3, 1555, 600, 619);
    // Compact 2-minute bars: two days, the older one from the middle of its bars.
    auto s = LoadIntradaySeries(Ta35(), 2, true, today);
    // Twenty minutes make ten bars a day; the older day gives its bars 5 to 10 and today all ten.
    ASSERT_EQ(s.Count, 6 + 10);
    EXPECT_EQ(DatePart(s.Date[1]), today - 2);
    EXPECT_NEAR(s.Date[1], today - 2 + 610 / 1440.0, 1e-9);  // bar 5 of 10
    EXPECT_DOUBLE_EQ(s.Close[6], 1777);  // the next day's previous close
    EXPECT_EQ(DatePart(s.Date[7]), today);
    EXPECT_DOUBLE_EQ(s.Close[16], 1000 + 619 / 100.0);

    // Five-minute bars collect five days but look back only ten calendar days.
    WriteDay(today - 11, 1444, 600, 619);
    s = LoadIntradaySeries(Ta35(), 5, false, today);
    // The file eleven days back is out of reach, so the series begins three days back although
    // fewer than five days were found.
    EXPECT_EQ(DatePart(s.Date[1]), today - 3);
}

}  // namespace
}  // namespace kvt
