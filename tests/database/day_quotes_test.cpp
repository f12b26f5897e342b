/*
 * Exercises GetDayQuote and GetLastQuote over files that each test writes into the fixture's own
 * data folder. A test writes day files, real-time blocks or ticks, sets the clock, and compares
 * the bar that comes back with prices chosen so that the value tells which source answered. The
 * quotes also depend on state outside the files: CurrentDateTime, RealTimeQuote, TickerValues and
 * DollarRate, while LastPreviousClose and LastBondYield are read after a call as further results.
 * The order in a test therefore matters: files and clock first, then ReloadCaches where it is
 * used, and a real-time quote only once the clock stands, because its time is counted back from
 * it.
 */
#include "database/day_quotes.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <vector>

#include "database/day_files.h"
#include "database/intraday_files.h"
#include "platform/sys/paths.h"
#include "tests/database/quote_test_env.h"
#include "tools/fixtures/quote_files.h"

// Fields of packed records are read as +record.Field inside the checks: the copy
// keeps a reference from binding to a misaligned address.
namespace kvt {
namespace {

using test::At;
using test::TestToday;

using test::MakeDayQuote;
using test::SetRealTimeQuote;

class DayQuotes : public test::QuoteTestEnv {
protected:
    // A real-time block of one security for today, last trade at lastMinute.
    void WriteRt(std::uint8_t subtype, std::int32_t number, int lastMinute, double last) {
        fixtures::RtBlock block{number, last - 3, {}};
        // The two minutes split the extremes: the low, last - 6, is in the first and the high,
        // last + 4, in the second. With last 54 a summary over both gives low 48, high 58 and
        // close 54; one that read only the last minute would give low 53.
        block.Minutes.push_back({lastMinute - 10, last + 1, last - 6, last - 5, last - 5, 10});
        block.Minutes.push_back({lastMinute, last + 4, last - 1, last, last, 20});
        const std::vector<fixtures::RtBlock> blocks{block};
        // A failed ASSERT leaves only this helper. The calling test is marked as failed but runs
        // on.
        ASSERT_TRUE(fixtures::WriteRtFile(folder(), TestToday(), subtype, blocks));
    }
};

TEST_F(DayQuotes, TheClockChoosesTheDayFile) {
    const int today = TestToday();
    // Group 2 has a file for yesterday only, so a share's bar can come from nowhere else. Group 1
    // has both days with different closes (1800 and 1810, 50 and 51), so the close shows which
    // file was read.
    WriteDay(today - 1, 2, {MakeDayQuote(604611, 100, 98)});
    WriteDay(today - 1, 1, {MakeDayQuote(1335, 1800), MakeDayQuote(1400, 50)});
    WriteDay(today, 1, {MakeDayQuote(1335, 1810), MakeDayQuote(1400, 51)});

    // An expectDate of 0 stands for no quote. The same share at 03:00 gives yesterday's 100 and at
    // 05:00 gives date 0, so the change of rule lies between these hours. At 03:00 the subtype
    // alone parts the two group-1 series: 1335 takes yesterday's file, 1400 today's.
    struct Case {
        const char* name;
        int hour;
        std::int32_t number;
        std::uint8_t group, subtype;
        int expectDate;
        double expectClose;
    } cases[] = {
        {"03:00 a share: yesterday's file stands in", 3, 604611, 2, 1, today - 1, 100},
        {"05:00 a share: today's file or nothing", 5, 604611, 2, 1, 0, 0},
        {"03:00 an index: yesterday's file although today's exists", 3, 1335, 1, 1, today - 1, 1800},
        {"03:00 a subtype-6 series keeps today's file", 3, 1400, 1, 6, today, 51},
        {"12:00 an index: today's file", 12, 1335, 1, 1, today, 1810},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The clock has to be set before the call, which takes its date from CurrentDateTime.
        SetNow(At(today, c.hour, 0));
        const DayQuoteBar q = GetDayQuote(c.number, c.group, c.subtype, 0, CurrentDateTime.load(), false);
        EXPECT_EQ(+q.Date, c.expectDate);
        EXPECT_DOUBLE_EQ(+q.Close, c.expectClose);
    }
    // The last row left the clock at 12:00, when yesterday's file no longer stands in for the
    // share.
    SetNow(At(today, 3, 0));
    const DayQuoteBar q = GetDayQuote(604611, 2, 1, 0, CurrentDateTime.load(), false);
    EXPECT_DOUBLE_EQ(q.PreviousClose, 98);
    // The call also leaves the previous close of the record in this global, besides the field of
    // the bar.
    EXPECT_DOUBLE_EQ(LastPreviousClose, 98);
    EXPECT_EQ(+q.Volume, 500);
}

TEST_F(DayQuotes, IntradaySummaryAndRealTimeQuoteLayOverTheDayFile) {
    const int today = TestToday();
    WriteDay(today, 2, {MakeDayQuote(604611, 100, 98), MakeDayQuote(759019, 40, 39)});
    // The open is set to 47, a price that no minute of the real-time block has, so the check on
    // Open below can tell the day record from the summary.
    DayQuote abroad = MakeDayQuote(62000001, 50, 49);
    abroad.Open = 47;
    WriteDay(today, 3, {abroad});
    WriteRt(kRtSharesSubtype, 604611, 18 * 60 + 20, 104);
    WriteRt(kRtForeignSubtype, 62000001, 18 * 60 + 20, 54);
    SetNow(At(today, 18, 30));
    // Comes after both real-time files are written, so that what the caches load is already on
    // disk.
    ReloadCaches();

    // After 18:00 a Tel Aviv share keeps the day file's quote; a share abroad still
    // takes its intraday summary.
    DayQuoteBar q = GetDayQuote(604611, 2, 1, 0, CurrentDateTime.load(), true);
    EXPECT_DOUBLE_EQ(+q.Close, 100);
    q = GetDayQuote(62000001, 3, 35, 0, CurrentDateTime.load(), true);
    EXPECT_EQ(+q.Date, today);
    EXPECT_DOUBLE_EQ(+q.Close, 54);
    // The high is 54 + 4 from the second minute and the low 54 - 6 from the first. The day record
    // alone, with a close of 50, would give neither.
    EXPECT_DOUBLE_EQ(+q.High, 58);
    EXPECT_DOUBLE_EQ(+q.Low, 48);
    EXPECT_DOUBLE_EQ(+q.Open, 47);  // the day file's open stays
    EXPECT_DOUBLE_EQ(q.PreviousClose, 49);

    // Before 18:00 the share's intraday summary counts (and 759019 never takes it).
    WriteRt(kRtSharesSubtype, 604611, 17 * 60, 104);
    // The clock goes back to 17:10, ten minutes after the last trade now in the file. Only the
    // hour has changed sides of 18:00; the day record is the same as above.
    SetNow(At(today, 17, 10));
    q = GetDayQuote(604611, 2, 1, 0, CurrentDateTime.load(), true);
    EXPECT_DOUBLE_EQ(+q.Close, 104);
    // The same moment without the intraday flag gives the day file's 100, so the 104 above is due
    // to the flag.
    EXPECT_DOUBLE_EQ(GetDayQuote(604611, 2, 1, 0, CurrentDateTime.load(), false).Close, 100);

    // A real-time quote counts while it is younger than 20 minutes.
    struct Case {
        int minutesAgo;
        double expectClose;
    } cases[] = {{19, 107.5}, {21, 104}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minutesAgo);
        // Times are counted in days, so a minute is 1/1440. The divisor must stay a double: 19 /
        // 1440 in integers is 0 and would make both quotes brand new.
        SetRealTimeQuote(604611, CurrentDateTime.load() - c.minutesAgo / 1440.0, 107.5, 109, 95, 99, 4321);
        q = GetDayQuote(604611, 2, 1, 0, CurrentDateTime.load(), true);
        EXPECT_DOUBLE_EQ(+q.Close, c.expectClose);
        // The high, low and volume belong to the real-time quote, so they are compared only in the
        // row where it counts.
        if (c.expectClose == 107.5) {
            EXPECT_DOUBLE_EQ(+q.High, 109);
            EXPECT_DOUBLE_EQ(+q.Low, 95);
            EXPECT_EQ(+q.Volume, 4321);
        }
    }
}

TEST_F(DayQuotes, AFreshRealTimeQuoteCountsWhateverTheIntradayFlag) {
    const int today = TestToday();
    WriteDay(today, 2, {MakeDayQuote(604611, 100, 98)});
    WriteDay(today - 1, 2, {MakeDayQuote(604611, 98, 95)});
    // No real-time block or tick file is written here, so 107.5 can come only from the real-time
    // quote, 100 from today's record and 98 from yesterday's. In the last row the quote is fresh,
    // yet the day asked for is yesterday, and the answer stays 98.
    struct Case {
        const char* name;
        int hour, minute;
        int dayBack;
        bool useIntraday;
        RealTimeUse realTime;
        double expectClose;
        int expectDate;
    } cases[] = {
        {"without the intraday flag", 12, 0, 0, false, RealTimeUse::Apply, 107.5, today},
        {"with the intraday flag", 12, 0, 0, true, RealTimeUse::Apply, 107.5, today},
        {"after 18:00, when the intraday files no longer count", 18, 30, 0, false, RealTimeUse::Apply, 107.5, today},
        {"skipped on request", 12, 0, 0, false, RealTimeUse::Skip, 100, today},
        {"not the quote of an earlier day", 12, 0, 1, false, RealTimeUse::Apply, 98, today - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetNow(At(today, c.hour, c.minute));
        // Set anew for each row, since its age is measured against the row's clock. A quote left
        // from the 12:00 row would be more than six hours old at 18:30 and would not count.
        SetRealTimeQuote(604611, CurrentDateTime.load() - 5 / 1440.0, 107.5, 109, 95, 99, 4321);
        const DayQuoteBar q =
            GetDayQuote(604611, 2, 1, 0, CurrentDateTime.load() - c.dayBack, c.useIntraday, c.realTime);
        EXPECT_EQ(+q.Date, c.expectDate);
        EXPECT_DOUBLE_EQ(+q.Close, c.expectClose);
        if (c.expectClose == 107.5) {
            EXPECT_DOUBLE_EQ(+q.High, 109);
            EXPECT_EQ(+q.Volume, 4321);
        }
    }

    // An index's change is taken against the day before, not against the quote itself.
    WriteDay(today, 1, {MakeDayQuote(1335, 1810)});
    WriteDay(today - 1, 1, {MakeDayQuote(1335, 1800)});
    SetNow(At(today, 12, 0));
    // The real-time 1818 has to replace today's 1810 as the last price, while 1800 from
    // yesterday's file stays the base: (1818 - 1800) / 1800 is 1%. Against the quote itself the
    // change would be 0, against today's record about 0.44%.
    SetRealTimeQuote(1335, CurrentDateTime.load() - 1 / 1440.0, 1818, 1818, 1818, 1818);
    const LastQuote index = GetLastQuote(1335, 1, 1, 0, 0, false, false);
    EXPECT_DOUBLE_EQ(index.Last, 1818);
    EXPECT_DOUBLE_EQ(index.PreviousClose, 1800);
    EXPECT_NEAR(index.ChangePercent, 1, 1e-9);
}

// Before 05:00 an index quote comes from yesterday's day file; a rate that trades
// through the night has today's ticks by then, which make today's bar, and
// yesterday's close is its previous close (not the close of the day before).
TEST_F(DayQuotes, TodaysTicksOverYesterdaysRecordMakeTheBarOfAnIndex) {
    const int today = TestToday();
    // The two closes differ so that the previous close shows its day: 3.60 is right, and 3.50
    // would mean the search went one day too far.
    WriteDay(today - 1, 1, {MakeDayQuote(11111000, 3.60)});
    WriteDay(today - 2, 1, {MakeDayQuote(11111000, 3.50)});
    // The first number is the minute of the day: 00:10, 01:30, 02:30 and 02:55, all before the
    // clock's 03:00. Open, high, low and close each fall on a different tick (3.66, 3.70, 3.62,
    // 3.64), so a mix-up of the four cannot pass.
    const std::vector<fixtures::Tick> ticks{{10, 3.66, 5}, {90, 3.70, 5}, {150, 3.62, 5}, {175, 3.64, 5}};
    ASSERT_TRUE(fixtures::WriteTickFile(folder(), today, 11111000, 3.60, ticks));
    SetNow(At(today, 3, 0));
    const DayQuoteBar bar = GetDayQuote(11111000, 1, 8, 0, CurrentDateTime.load(), true);
    EXPECT_EQ(+bar.Date, today);
    EXPECT_DOUBLE_EQ(+bar.Open, 3.66);
    EXPECT_DOUBLE_EQ(+bar.High, 3.70);
    EXPECT_DOUBLE_EQ(+bar.Low, 3.62);
    EXPECT_DOUBLE_EQ(+bar.Close, 3.64);
    EXPECT_DOUBLE_EQ(bar.PreviousClose, 3.60);
    // GetLastQuote has to agree with the bar. Its change is 0.04 on 3.60, about 1.11%; on the 3.50
    // of the day before it would be 4%.
    const LastQuote last = GetLastQuote(11111000, 1, 8, 0, 0, true, false);
    EXPECT_DOUBLE_EQ(last.Last, 3.64);
    EXPECT_DOUBLE_EQ(last.Open, 3.66);
    EXPECT_DOUBLE_EQ(last.PreviousClose, 3.60);
    EXPECT_NEAR(last.ChangePercent, (3.64 - 3.60) / 3.60 * 100, 1e-9);
}

// Today's data and day records whose prices are no prices of the security reach no
// quote: a real-time quote written with a negative last, a high no record of the
// group can hold or a low that is not a number; a real-time quote without a last; an
// index's ticks with a negative one; a damaged day record with a negative close.
// Their day's record (or the day before) answers instead. A real-time last alone
// leaves the record's high and low (the chart's merge widens them to the last).
TEST_F(DayQuotes, PricesThatAreNoneReachNoQuote) {
    const int today = TestToday();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::int32_t number;
        std::uint8_t group, subtype;
        // Runs after the common files, clock and empty real-time quote are in place, so a row only
        // adds or replaces what makes it special.
        std::function<void()> setup;
        int date;
        double close, high, low, last;  // GetDayQuote's bar; GetLastQuote's last
    };
    // Gives back a function instead of setting the quote at once: CurrentDateTime is then read
    // after the loop has set the clock, and the quote is 5 minutes old at that time. The inner
    // lambda captures by copy because it runs after this one has returned and its parameters are
    // gone.
    const auto realTime = [](double last, double high, double low) {
        return [=] { SetRealTimeQuote(604611, CurrentDateTime.load() - 5 / 1440.0, last, high, low, 0); };
    };
    const Case cases[] = {
        {"a real-time last alone", 604611, 2, 1, realTime(107.5, 0, 0), today, 107.5, 102, 98, 107.5},
        {"a real-time quote without a last", 604611, 2, 1, realTime(0, 109, 95), today, 100, 102, 98, 100},
        {"a negative real-time last", 604611, 2, 1, realTime(-5, 109, 95), today, 100, 102, 98, 100},
        {"a real-time high beyond the group's prices", 604611, 2, 1, realTime(107.5, 1e9, 95), today, 100, 102, 98,
         100},
        {"a real-time low that is not a number", 604611, 2, 1, realTime(107.5, 109, nan), today, 100, 102, 98, 100},
        {"an index's negative tick", 1335, 1, 1,
         [this] {
             // Only the middle tick is bad. If just that one were dropped, the bar would close at
             // 1815; the expected 1810, 1812 and 1808 are the day record's, so one bad price
             // discards the day's ticks as a whole.
             const std::vector<fixtures::Tick> ticks{{600, 1811, 5}, {605, -5, 5}, {610, 1815, 5}};
             ASSERT_TRUE(fixtures::WriteTickFile(folder(), TestToday(), 1335, 1800, ticks));
         },
         today, 1810, 1812, 1808, 1810},
        {"a day record with a negative close", 604611, 2, 1,
         [this] {
             // The two functions part here. GetDayQuote answers for the day asked and gives an
             // empty bar with date 0, while GetLastQuote walks back and finds yesterday's 98.
             DayQuote damaged = MakeDayQuote(604611, 100, 98);
             damaged.Close = -5;
             WriteDay(TestToday(), 2, {damaged});
         },
         0, 0, 0, 0, 98},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All four day files are written again for each row, because a setup may have replaced one
        // of them.
        WriteDay(today, 2, {MakeDayQuote(604611, 100, 98)});
        WriteDay(today - 1, 2, {MakeDayQuote(604611, 98, 95)});
        WriteDay(today, 1, {MakeDayQuote(1335, 1810)});
        WriteDay(today - 1, 1, {MakeDayQuote(1335, 1800)});
        // Clears the quote that an earlier row has set; five minutes old, it would still count in
        // the rows about ticks and day records.
        RealTimeQuote.set({});
        SetNow(At(today, 10, 15));
        c.setup();
        const DayQuoteBar q = GetDayQuote(c.number, c.group, c.subtype, 0, CurrentDateTime.load(), true);
        EXPECT_EQ(+q.Date, c.date);
        EXPECT_DOUBLE_EQ(+q.Close, c.close);
        EXPECT_DOUBLE_EQ(+q.High, c.high);
        EXPECT_DOUBLE_EQ(+q.Low, c.low);
        EXPECT_DOUBLE_EQ(GetLastQuote(c.number, c.group, c.subtype, 0, 0, true, false).Last, c.last);
        // Keeps the ticks of one row out of the next. In most rows there is no such file, so the
        // result is not checked.
        RemoveFile(fixtures::TickFilePath(folder(), today, 1335));
    }
}

TEST_F(DayQuotes, ABondNumberPlusTheOffsetAsksForTheYield) {
    const int today = TestToday();
    DayQuote bond = MakeDayQuote(1110001, 101.5, 101);
    // The record holds the yield in hundredths: 345 is read back as 3.45.
    bond.LastField = 345;
    WriteDay(today, 5, {bond});
    const DayQuoteBar price = GetDayQuote(1110001, 5, 1, 0, today, false);
    EXPECT_DOUBLE_EQ(+price.Close, 101.5);
    EXPECT_DOUBLE_EQ(price.BondYield, 3.45);

    // The offset is added to the number only for the question; the record found is still that of
    // 1110001. The yield takes the place of the close, and open, high, low and volume are 0, so a
    // caller must not read this bar as a traded range.
    const DayQuoteBar yield = GetDayQuote(1110001 + kBondYieldNumberOffset, 5, 1, 0, today, false);
    EXPECT_EQ(+yield.Date, today);
    EXPECT_DOUBLE_EQ(+yield.Close, 3.45);
    EXPECT_DOUBLE_EQ(+yield.Open, 0);
    EXPECT_DOUBLE_EQ(+yield.High, 0);
    EXPECT_DOUBLE_EQ(+yield.Low, 0);
    EXPECT_EQ(+yield.Volume, 0);
    EXPECT_DOUBLE_EQ(LastBondYield, 3.45);
}

TEST_F(DayQuotes, CachesAnswerForeignAndOptionQuotesWithTheirDay) {
    const int today = TestToday();
    // The only file of this group is yesterday's. Asked for today, the quote still comes, but with
    // yesterday's date, so the date tells the caller how old it is.
    WriteDay(today - 1, 9, {MakeDayQuote(70000001, 200, 190)});
    fixtures::RtBlock option{80000001, 12, {{600, 13, 11, 12, 12.5, 5}}};
    const std::vector<fixtures::RtBlock> blocks{option};
    ASSERT_TRUE(fixtures::WriteRtFile(folder(), today, kRtIndexOptionsSubtype, blocks));
    ReloadCaches();

    DayQuoteBar q = GetDayQuote(70000001, 9, 0, 0, today, false);
    EXPECT_EQ(+q.Date, today - 1);
    EXPECT_DOUBLE_EQ(+q.Close, 200);
    q = GetDayQuote(80000001, 4, 101, 0, today, false);
    EXPECT_EQ(+q.Date, today);
    EXPECT_DOUBLE_EQ(+q.Close, 12.5);

    // After midnight the options cache still holds yesterday's day: no quote.
    SetNow(At(today + 1, 0, 30));
    EXPECT_EQ(+GetDayQuote(80000001, 4, 101, 0, today + 1, false).Date, 0);
}

TEST_F(DayQuotes, AShareAbroadWithoutADayRecordTakesItsSummary) {
    const int today = TestToday();
    // Both securities get the same block and neither has a day record. Only the one in group 3 may
    // live on its summary alone, and RecordFound stays false to say so; the group-2 share gets
    // date 0.
    WriteRt(kRtForeignSubtype, 62000002, 15 * 60, 33);
    WriteRt(kRtSharesSubtype, 604611, 15 * 60, 33);
    SetNow(At(today, 15, 5));
    const DayQuoteBar abroad = GetDayQuote(62000002, 3, 35, 0, today, true);
    EXPECT_EQ(+abroad.Date, today);
    EXPECT_DOUBLE_EQ(+abroad.Close, 33);
    EXPECT_FALSE(abroad.RecordFound);
    EXPECT_EQ(+GetDayQuote(604611, 2, 1, 0, today, true).Date, 0);
}

TEST_F(DayQuotes, LastQuoteWalksBackForTheQuoteAndThePreviousClose) {
    const int today = TestToday();
    // Both distances are days before today. A quote 4 days back is taken and one 5 back refused; a
    // previous close 7 back is taken and one 8 back refused. Without a previous close the change
    // is 0, not a division by zero; with both, 110 over 100 gives 10.
    struct Case {
        const char* name;
        int quoteBack, previousBack;
        double expectLast, expectPrevious, expectChange;
    } cases[] = {
        {"quote 4 days back, previous 7 back", 4, 7, 110, 100, 10},
        {"quote 5 days back is too old", 5, 7, 0, 0, 0},
        {"previous 8 days back is too old", 4, 8, 110, 0, 0},
        {"today and yesterday", 0, 1, 110, 100, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row needs an empty folder: the file 4 days back from the first row would answer the
        // second, which expects nothing.
        test::TempFolder f;
        // Declared after the folder, so it is destroyed first and the data folder no longer points
        // there when the folder goes.
        test::DataFolderScope scope(f.path());
        ASSERT_TRUE(fixtures::WriteDayFile(f.path(), today - c.quoteBack, 1, std::vector{MakeDayQuote(1335, 110)}));
        ASSERT_TRUE(fixtures::WriteDayFile(f.path(), today - c.previousBack, 1, std::vector{MakeDayQuote(1335, 100)}));
        const LastQuote q = GetLastQuote(1335, 1, 1, 0, 0, false, false);
        EXPECT_DOUBLE_EQ(q.Last, c.expectLast);
        EXPECT_DOUBLE_EQ(q.PreviousClose, c.expectPrevious);
        EXPECT_NEAR(q.ChangePercent, c.expectChange, 1e-9);
    }
}

TEST_F(DayQuotes, LastQuoteOfAShareUsesTheDayFilesPreviousClose) {
    const int today = TestToday();
    // One file is enough for a share: the previous close of 100 is in its own record, where the
    // index above needed an earlier day's file.
    WriteDay(today - 2, 2, {MakeDayQuote(604611, 105, 100)});
    const LastQuote q = GetLastQuote(604611, 2, 1, 0, 0, false, false);
    EXPECT_DOUBLE_EQ(q.Last, 105);
    EXPECT_DOUBLE_EQ(q.PreviousClose, 100);
    EXPECT_NEAR(q.ChangePercent, 5, 1e-9);
    EXPECT_DOUBLE_EQ(q.High, 107);
    EXPECT_EQ(q.Volume, 500);
    // A number without a record gives a last of 0, not an error.
    EXPECT_EQ(GetLastQuote(999, 2, 1, 0, 0, false, false).Last, 0);
}

TEST_F(DayQuotes, TickerValuesAndTheDollarRateReplaceTheClose) {
    const int today = TestToday();
    WriteDay(today, 1, {MakeDayQuote(1334, 2000), MakeDayQuote(1221, 3.6)});
    WriteDay(today - 1, 1, {MakeDayQuote(1334, 1980), MakeDayQuote(1221, 3.5)});
    // Checked before the ticker values are set, to show that the file's 2000 is the answer until
    // something replaces it.
    EXPECT_DOUBLE_EQ(GetLastQuote(1334, 1, 1, 0, 0, false, false).Last, 2000);
    // The percent is taken over as given along with the value: 2011.5 against yesterday's 1980
    // would work out at about 1.59, not 1.25.
    TickerValues.with([](TickerValueBlock& b) { b[TickerLineOf(1334)] = {2011.5, 1.25}; });
    DollarRate = 3.71;
    const LastQuote ta35 = GetLastQuote(1334, 1, 1, 0, 0, false, false);
    EXPECT_DOUBLE_EQ(ta35.Last, 2011.5);
    EXPECT_DOUBLE_EQ(ta35.ChangePercent, 1.25);
    EXPECT_DOUBLE_EQ(GetLastQuote(1221, 1, 4, 0, 0, false, false).Last, 3.71);
}

TEST_F(DayQuotes, AShareAbroadWithoutAQuoteFollowsItsOtherListing) {
    const int today = TestToday();
    // The two listings are tied by the symbol they share; their numbers, names and groups differ.
    InstallSecurities({{604611, "טבע", 2, 1, "TEVA"}, {62000005, "Teva Pharma", 3, 35, "TEVA"}});
    WriteDay(today, 2, {MakeDayQuote(604611, 105, 100)});
    // Only the last argument differs between the two calls. With true the share abroad takes the
    // 105 of the listing in group 2; with false its last stays 0.
    EXPECT_DOUBLE_EQ(GetLastQuote(62000005, 3, 35, 0, 0, false, true).Last, 105);
    EXPECT_DOUBLE_EQ(GetLastQuote(62000005, 3, 35, 0, 0, false, false).Last, 0);
}

}  // namespace
}  // namespace kvt
