/*
 * Checks the aggregation of daily price records into day, week, month, quarter and year bars,
 * along with the helpers that read period names, choose the week's start and repair bad ticks.
 * Most tests build records with Rec or Day, run them through AggregateBars, directly or by way of
 * Weeks, and compare the result with values worked out by hand. Bars are read from index 1 up to
 * Count, while SlotOfRecord has one entry per input record, starting at index 0, that gives the
 * bar the record belongs to. The tests share no changing state, so their order does not matter.
 */
#include "engine/aggregation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/sys/date_time.h"

// Fields of packed records are read as +record.Field inside the checks: the copy
// keeps a reference from binding to a misaligned address.
namespace kvt {
namespace {

// 7 January 2024 is a Sunday.
const TDateTime kSunday = EncodeDate(2024, 1, 7);

// The prices go in as open, close, low, high, not in the usual open, high, low, close order;
// swapped arguments would still compile.
PriceBar Rec(TDateTime day, double open, double close, double low, double high, std::int32_t volume = 10) {
    return PriceBar{static_cast<std::int32_t>(day), open, close, low, high, volume};
}

// A plain day whose open, low and high sit around the close.
PriceBar Day(TDateTime day, double close, std::int32_t volume = 10) {
    // A close of 100 gives open 99.5, low 99 and high 101, so the open already lies inside the
    // range and no price is missing.
    return Rec(day, close - 0.5, close, close - 1, close + 1, volume);
}

// The default group 2 is one whose open is pulled into the day's range; group 6 widens the range
// instead.
AggregatedBars Weeks(const std::vector<PriceBar>& records, std::uint8_t weekStart, std::uint8_t group = 2) {
    return AggregateBars(records, AggregateOptions{ChartPeriod::Weeks, weekStart, group, false});
}

TEST(Aggregation, PeriodNamesAndLetters) {
    struct Case {
        const char* name;
        ChartPeriod period;
        char letter;
    };
    // Names match exactly, case included: "QUATERS" is the spelling that selects quarters, while
    // "QUARTERS" and "days" fall to Other with letter 0.
    const Case cases[] = {
        {"DAYS", ChartPeriod::Days, 'D'},     {"WEEKS", ChartPeriod::Weeks, 'W'},
        {"MONTHS", ChartPeriod::Months, 'M'}, {"QUATERS", ChartPeriod::Quarters, 'Q'},
        {"YEARS", ChartPeriod::Years, 'Y'},   {"QUARTERS", ChartPeriod::Other, 0},
        {"days", ChartPeriod::Other, 0},      {"", ChartPeriod::Other, 0},
    };
    for (const Case& c : cases) {
        // Adds the case to a failure's message, since all the cases share the same check lines.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PeriodFromName(c.name), c.period);
        EXPECT_EQ(PeriodLetterOf(c.name), c.letter);
    }
}

TEST(Aggregation, WeekStartByGroupAndSubtype) {
    struct Case {
        std::uint8_t group, subtype, weekStart;
    };
    // The subtype counts together with the group: subtype 15 gives 61 in group 1 but 5 in group 5,
    // and subtype 4 gives 6 in group 1 but 5 in group 2.
    const Case cases[] = {
        {1, 3, 5}, {1, 4, 6}, {1, 12, 6}, {1, 13, 5}, {1, 15, 61}, {2, 4, 5},
        {3, 0, 6}, {9, 1, 6}, {5, 15, 5}, {6, 0, 5},  {4, 8, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("group " + std::to_string(c.group) + " subtype " + std::to_string(c.subtype));
        EXPECT_EQ(WeekStartFor(c.group, c.subtype), c.weekStart);
    }
}

TEST(Aggregation, BadTicksBecomeTheClose) {
    struct Case {
        double close, low, high, wantLow, wantHigh;
    };
    // The limits differ by side: a high at exactly 50 times the close is kept, while a high at
    // exactly a fiftieth of it (0.2 against 10) is replaced. A low above the close is replaced at
    // 40 times already.
    const Case cases[] = {
        {10, 9, 1000, 9, 10},    // high 100 times the close
        {10, 0.1, 11, 10, 11},   // low a hundredth of the close
        {10, 400, 11, 10, 11},   // low 40 times the close
        {10, 9, 0.2, 9, 10},     // high a fiftieth of the close
        {10, 9, 500, 9, 500},    // exactly 50 times stays
        {10, 0, 0, 0, 0},        // missing prices stay missing
        {0, 5, 6, 5, 6},         // no close: nothing to compare with
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("close " + std::to_string(c.close) + " low " + std::to_string(c.low) + " high " +
                     std::to_string(c.high));
        // RepairBadTicks changes its low and high arguments in place, so it works on copies and
        // the case keeps its inputs.
        double low = c.low, high = c.high;
        RepairBadTicks(c.close, low, high);
        EXPECT_DOUBLE_EQ(low, c.wantLow);
        EXPECT_DOUBLE_EQ(high, c.wantHigh);
    }
}

TEST(Aggregation, DaysDropLeadingMissingClosesAndRepeatLaterOnes) {
    const std::vector<PriceBar> records = {
        Rec(kSunday, 0, 0, 0, 0),      Rec(kSunday + 1, 9, 10, 9, 11), Rec(kSunday + 2, 0, 0, 0, 0),
        Rec(kSunday + 3, 12, 12, 11, 13),
    };
    const AggregatedBars bars = AggregateBars(records, AggregateOptions{});
    // ASSERT rather than EXPECT: a wrong count ends the test here, before Bars is read at an index
    // it may not have.
    ASSERT_EQ(bars.Count, 3);
    EXPECT_EQ(bars.Bars[1].Date, kSunday + 1);
    // The record without prices repeats the previous close and opens there.
    EXPECT_EQ(bars.Bars[2].Close, 10);
    EXPECT_EQ(bars.Bars[2].Open, 10);
    // Only the close and the open are filled in; the missing high stays 0.
    EXPECT_EQ(bars.Bars[2].High, 0);
    EXPECT_EQ(bars.Bars[3].Close, 12);
    // The dropped first record has no bar of its own and points to bar 1, the first one made.
    EXPECT_EQ((std::vector<std::int32_t>{1, 1, 2, 3}), bars.SlotOfRecord);
}

TEST(Aggregation, OpenIsKeptInsideTheRangeExceptForFunds) {
    // Both days range from 9 to 11, with one open above it (15) and one below it (5).
    const std::vector<PriceBar> records = {Rec(kSunday, 15, 10, 9, 11), Rec(kSunday + 1, 5, 10, 9, 11)};
    const AggregatedBars shares = AggregateBars(records, AggregateOptions{ChartPeriod::Days, 5, 2, false});
    EXPECT_EQ(shares.Bars[1].Open, 11);
    EXPECT_EQ(shares.Bars[2].Open, 9);
    // For group 6 the open is trusted over the range: the high rises to 15 and the low falls to 5.
    const AggregatedBars funds = AggregateBars(records, AggregateOptions{ChartPeriod::Days, 5, 6, false});
    EXPECT_EQ(funds.Bars[1].High, 15);
    EXPECT_EQ(funds.Bars[2].Low, 5);
}

TEST(Aggregation, WeeksCloseOnTheirLastDayOrAtTheNextWeeksFirst) {
    struct Case {
        const char* name;
        std::uint8_t weekStart;
        std::vector<int> offsets;  // days after the first Sunday
        std::vector<TDateTime> dates;
        std::vector<std::int32_t> slots;
    };
    // A record that starts a new week after one whose last day is missing still gets the old
    // week's slot. In "Thursday missing" the Sunday at offset 7 has slot 1, though bar 1 is dated
    // offset 2; slot 2 starts at offset 8. With 61, Friday at offset 5 does not end the week, so
    // the Sunday at offset 7 does so in the same way.
    const Case cases[] = {
        {"Sunday to Thursday", 5, {0, 1, 2, 3, 4}, {kSunday + 4}, {1, 1, 1, 1, 1}},
        {"Thursday missing", 5, {0, 1, 2, 7, 8, 9, 10, 11}, {kSunday + 2, kSunday + 11}, {1, 1, 1, 1, 2, 2, 2, 2}},
        {"Monday to Friday", 6, {1, 2, 3, 4, 5, 8, 9}, {kSunday + 5, kSunday + 9}, {1, 1, 1, 1, 1, 2, 2}},
        {"weeks from Sunday", 61, {0, 1, 2, 3, 4, 5, 7, 8}, {kSunday + 5, kSunday + 8}, {1, 1, 1, 1, 1, 1, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PriceBar> records;
        for (int offset : c.offsets) records.push_back(Day(kSunday + offset, 100 + offset));
        const AggregatedBars bars = Weeks(records, c.weekStart);
        ASSERT_EQ(bars.Count, static_cast<std::int32_t>(c.dates.size()));
        for (std::size_t i = 0; i < c.dates.size(); ++i) EXPECT_EQ(bars.Bars[i + 1].Date, c.dates[i]) << i;
        EXPECT_EQ(bars.SlotOfRecord, c.slots);
    }
}

TEST(Aggregation, WeekBarTakesFirstOpenExtremesLastCloseAndVolumeSum) {
    const std::vector<PriceBar> records = {
        Rec(kSunday, 10, 11, 9, 12, 100), Rec(kSunday + 1, 11, 13, 10, 14, 200),
        Rec(kSunday + 2, 13, 12, 8, 13, 300), Rec(kSunday + 4, 12, 12.5, 12, 13, 400),
    };
    // Week start 5 ends the week on Thursday, the last record's day, so the four records make one
    // bar although Wednesday is missing.
    const AggregatedBars bars = Weeks(records, 5);
    ASSERT_EQ(bars.Count, 1);
    const SeriesBar& w = bars.Bars[1];
    EXPECT_EQ(w.Open, 10);
    EXPECT_EQ(w.High, 14);
    EXPECT_EQ(w.Low, 8);
    EXPECT_EQ(w.Close, 12.5);
    EXPECT_EQ(w.Volume, 1000);
    EXPECT_EQ(w.Date, kSunday + 4);
}

TEST(Aggregation, WeekWithoutItsOpeningDayOpensAtThePreviousClose) {
    // Monday-to-Friday weeks; the second week trades from Thursday and is closed
    // by the next Monday.
    const std::vector<PriceBar> records = {
        Day(kSunday + 1, 100), Day(kSunday + 5, 105), Rec(kSunday + 11, 107, 108, 106, 109),
        Rec(kSunday + 12, 108, 109, 107, 110), Day(kSunday + 15, 111),
    };
    const AggregatedBars bars = Weeks(records, 6);
    // The third bar is the week so far, holding only the Monday at offset 15.
    ASSERT_EQ(bars.Count, 3);
    EXPECT_EQ(bars.Bars[2].Date, kSunday + 12);
    // 105 is the Friday close of the week before; the Thursday record's own open, 107, is not
    // used.
    EXPECT_EQ(bars.Bars[2].Open, 105);
    // The same week closed on its own last day (Friday) takes the same open.
    std::vector<PriceBar> closedOnFriday(records.begin(), records.end() - 1);
    closedOnFriday.back().Date = static_cast<std::int32_t>(kSunday + 12);
    const AggregatedBars friday = Weeks(closedOnFriday, 6);
    ASSERT_EQ(friday.Count, 2);
    EXPECT_EQ(friday.Bars[2].Open, 105);
    // The very first week of a chart opens at its first day's open.
    const AggregatedBars first = Weeks({Rec(kSunday + 4, 7, 8, 6, 9), Rec(kSunday + 5, 8, 9, 8, 9)}, 6);
    // There is no earlier close to open at, so the late start on Thursday does not matter here.
    ASSERT_EQ(first.Count, 1);
    EXPECT_EQ(first.Bars[1].Open, 7);
}

TEST(Aggregation, WeekWithoutAnyCloseSitsAtTheMiddleOfItsRange) {
    const std::vector<PriceBar> records = {
        Rec(kSunday, 10, 0, 8, 11), Rec(kSunday + 1, 10, 0, 9, 10), Rec(kSunday + 4, 10, 0, 9, 10),
    };
    const AggregatedBars bars = Weeks(records, 5);
    ASSERT_EQ(bars.Count, 1);
    // The week's range runs from 8 to 11, over all three records, and (8 + 11) / 2 = 9.5.
    EXPECT_DOUBLE_EQ(bars.Bars[1].Close, 9.5);
    EXPECT_DOUBLE_EQ(bars.Bars[1].High, 11);
    EXPECT_DOUBLE_EQ(bars.Bars[1].Low, 8);
    // Without lows either, the week sits at its high.
    const AggregatedBars noLow = Weeks({Rec(kSunday, 0, 0, 0, 7), Rec(kSunday + 4, 0, 0, 0, 6)}, 5);
    ASSERT_EQ(noLow.Count, 1);
    EXPECT_DOUBLE_EQ(noLow.Bars[1].Close, 7);
    EXPECT_DOUBLE_EQ(noLow.Bars[1].Low, 7);
}

TEST(Aggregation, AnyPositivePriceCanBeTheLow) {
    // Far above the old start values of the running low.
    const std::vector<PriceBar> records = {Day(kSunday, 2e8), Day(kSunday + 4, 2.5e8)};
    // Day sets the low 1 under the close, so the first day's 199999999 is the lowest price of both
    // records.
    EXPECT_DOUBLE_EQ(Weeks(records, 5).Bars[1].Low, 2e8 - 1);
    const AggregatedBars months = AggregateBars(records, AggregateOptions{ChartPeriod::Months, 5, 2, false});
    EXPECT_DOUBLE_EQ(months.Bars[1].Low, 2e8 - 1);
}

TEST(Aggregation, MaofHistoryBefore1996IsOneWeekPerRecord) {
    // DayOfWeek counts Sunday as 1, so this steps back to the Sunday on or before day 35399.
    const TDateTime sunday1996 = 35399 - DayOfWeek(35399) + 1;
    const std::vector<PriceBar> records = {Day(sunday1996, 10), Day(sunday1996 + 1, 11), Day(sunday1996 + 2, 12)};
    // The two calls differ only in the last option: with it three days in a row give three bars,
    // without it they fall into one week.
    EXPECT_EQ(AggregateBars(records, AggregateOptions{ChartPeriod::Weeks, 5, 1, true}).Count, 3);
    EXPECT_EQ(AggregateBars(records, AggregateOptions{ChartPeriod::Weeks, 5, 1, false}).Count, 1);
}

TEST(Aggregation, CalendarPeriodsEndWithThePeriodSoFar) {
    // Every weekday from 1 January 2023 to 15 February 2024.
    std::vector<PriceBar> records;
    // The range stops in the middle of a month, a quarter and a year, so each period's last bar is
    // an unfinished one.
    const TDateTime first = EncodeDate(2023, 1, 1), last = EncodeDate(2024, 2, 15);
    for (TDateTime d = first; d <= last; d += 1)
        if (DayOfWeek(d) <= 5) records.push_back(Day(d, 100 + (d - first) / 10));
    struct Case {
        ChartPeriod period;
        std::int32_t count;
        TDateTime secondBarDate;
    };
    // January 2023 to February 2024 touches 14 months, 5 quarters and 2 years. The second year is
    // also the last bar, hence its date is that of the last record.
    const Case cases[] = {
        {ChartPeriod::Months, 14, EncodeDate(2023, 2, 28)},
        {ChartPeriod::Quarters, 5, EncodeDate(2023, 6, 29)},  // 30 June 2023 is a Friday
        {ChartPeriod::Years, 2, static_cast<TDateTime>(records.back().Date)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.period));
        const AggregatedBars bars = AggregateBars(records, AggregateOptions{c.period, 5, 2, false});
        ASSERT_EQ(bars.Count, c.count);
        EXPECT_EQ(bars.Bars[2].Date, c.secondBarDate);
        EXPECT_EQ(bars.Bars[static_cast<std::size_t>(c.count)].Date, records.back().Date);
        EXPECT_EQ(bars.Bars[static_cast<std::size_t>(c.count)].Close, +records.back().Close);
    }
}

TEST(Aggregation, QuarterStartsOnlyAtItsFirstMonth) {
    // March, then May: no April record, so no new quarter before July.
    const std::vector<PriceBar> records = {Day(EncodeDate(2023, 3, 1), 10), Day(EncodeDate(2023, 5, 2), 11),
                                           Day(EncodeDate(2023, 7, 3), 12), Day(EncodeDate(2023, 7, 4), 13)};
    const AggregatedBars bars = AggregateBars(records, AggregateOptions{ChartPeriod::Quarters, 5, 2, false});
    ASSERT_EQ(bars.Count, 2);
    EXPECT_EQ(bars.Bars[1].Date, EncodeDate(2023, 5, 2));
    EXPECT_EQ(bars.Bars[1].Close, 11);
    // The 3 July record gives bar 2 its open (12 - 0.5 = 11.5), yet its slot below is 1, as it is
    // the record that closes the quarter before.
    EXPECT_EQ(bars.Bars[2].Open, 11.5);
    EXPECT_EQ(bars.SlotOfRecord, (std::vector<std::int32_t>{1, 1, 1, 2}));
}

TEST(Aggregation, YearVolumeAddsUpIn64Bits) {
    std::vector<PriceBar> records;
    // Two such days already exceed what 32 bits hold, while each record's volume still fits its
    // own field.
    const std::int32_t perDay = std::numeric_limits<std::int32_t>::max() - 7;
    for (int i = 0; i < 250; ++i) records.push_back(Day(EncodeDate(2023, 1, 2) + i, 50, perDay));
    const AggregatedBars bars = AggregateBars(records, AggregateOptions{ChartPeriod::Years, 5, 2, false});
    ASSERT_EQ(bars.Count, 1);
    // Widening perDay before the multiplication keeps the expected value itself from overflowing.
    EXPECT_EQ(bars.Bars[1].Volume, std::int64_t{perDay} * 250);
}

TEST(Aggregation, SparseRecordsGiveABarEachWithoutCap) {
    // One record a week for 5000 weeks: more periods than a chart holds.
    std::vector<PriceBar> records;
    // The dates are 7 days apart from a Thursday on, so with week start 5 each record is the last
    // day of its own week.
    for (int i = 0; i < 5000; ++i) records.push_back(Day(EncodeDate(1930, 1, 2) + 7 * i, 10 + i % 7));
    const AggregatedBars bars = Weeks(records, 5);
    EXPECT_EQ(bars.Count, 5000);
    EXPECT_EQ(bars.Bars[5000].Date, records.back().Date);
    const AggregatedBars months = AggregateBars(records, AggregateOptions{ChartPeriod::Months, 5, 2, false});
    // 5000 weeks are nearly 96 years, or about 1150 months; the bound is left loose.
    EXPECT_GT(months.Count, 1100);
    EXPECT_EQ(months.Bars[static_cast<std::size_t>(months.Count)].Date, records.back().Date);
}

TEST(Aggregation, NoRecordsNoBars) {
    for (ChartPeriod p : {ChartPeriod::Days, ChartPeriod::Weeks, ChartPeriod::Months, ChartPeriod::Years}) {
        // Empty input has to give a count of 0, not one blank bar for a period so far.
        const AggregatedBars bars = AggregateBars({}, AggregateOptions{p, 5, 2, false});
        EXPECT_EQ(bars.Count, 0);
    }
}

}  // namespace
}  // namespace kvt
