#include "database/intraday_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/dates.h"
#include "tests/database/quote_test_env.h"
#include "tools/fixtures/quote_files.h"

// Fields of packed records are read as +record.Field inside the checks: the copy
// keeps a reference from binding to a misaligned address.
namespace kvt {
namespace {

using fixtures::RtBlock;
using fixtures::RtMinute;
using fixtures::Tick;
using test::At;
using test::IntradayRecord;
using test::TestToday;

constexpr int M(int hour, int minute) { return hour * 60 + minute; }

struct Bar {
    int minute;
    double open, high, low, close;
    std::int32_t volume;
};

void ExpectBars(const IntradayDayBars& bars, int day, const std::vector<Bar>& expected) {
    ASSERT_EQ(bars.Count, static_cast<std::int32_t>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "bar " << i + 1);
        const Bar& e = expected[i];
        const int slot = static_cast<int>(i) + 1;
        EXPECT_NEAR(bars.Date[slot], day + e.minute / 1440.0, 1e-9);
        EXPECT_DOUBLE_EQ(bars.Open[slot], e.open);
        EXPECT_DOUBLE_EQ(bars.High[slot], e.high);
        EXPECT_DOUBLE_EQ(bars.Low[slot], e.low);
        EXPECT_DOUBLE_EQ(bars.Close[slot], e.close);
        EXPECT_EQ(bars.Volume[slot], e.volume);
    }
}

class IntradayFiles : public test::QuoteTestEnv {};

TEST_F(IntradayFiles, TickBarsCloseAtMultiplesOfTheBarLength) {
    struct Case {
        const char* name;
        int n;
        std::vector<Tick> ticks;
        std::vector<Bar> bars;
    } cases[] = {
        {"first bar holds 10:00-10:03 and is dated 10:05; the last is dated 10:06",
         5,
         {{M(10, 0), 100, 1}, {M(10, 1), 101, 2}, {M(10, 3), 99, 3}, {M(10, 6), 102, 4}},
         {{M(10, 5), 100, 101, 99, 99, 6}, {M(10, 6), 102, 102, 102, 102, 4}}},
        {"a first tick on 10:00 makes no bar of that minute alone",
         5,
         {{M(10, 0), 100, 1}, {M(10, 2), 101, 1}},
         {{M(10, 2), 100, 101, 100, 101, 2}}},
        {"with 1-minute bars the first minute closes a bar",
         1,
         {{M(10, 0), 100, 1}, {M(10, 0), 103, 1}, {M(10, 1), 101, 5}},
         {{M(10, 0), 100, 103, 100, 103, 2}, {M(10, 1), 101, 101, 101, 101, 5}}},
        {"a gap from 11:02 to 11:21 closes bars at the last price",
         5,
         {{M(11, 2), 50, 7}, {M(11, 21), 51, 8}},
         {{M(11, 5), 50, 50, 50, 50, 7},
          {M(11, 10), 50, 50, 50, 50, 0},
          {M(11, 15), 50, 50, 50, 50, 0},
          {M(11, 20), 50, 50, 50, 50, 0},
          {M(11, 21), 51, 51, 51, 51, 8}}},
        {"a bar length below 1 counts as 1",
         0,
         {{M(10, 0), 100, 1}, {M(10, 1), 101, 1}},
         {{M(10, 0), 100, 100, 100, 100, 1}, {M(10, 1), 101, 101, 101, 101, 1}}},
        {"minutes no day has are passed over",
         5,
         {{-7, 1, 1}, {M(10, 0), 100, 1}, {5000, 1, 1}, {1440, 1, 1}, {M(10, 6), 102, 4}},
         {{M(10, 5), 100, 100, 100, 100, 1}, {M(10, 6), 102, 102, 102, 102, 4}}},
    };
    const int day = TestToday();
    SetNow(At(day, 11, 30));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(fixtures::WriteTickFile(folder(), day, 1334, 98.5, c.ticks));
        IntradayDayBars bars;
        const PriceBar summary = LoadIntradayDay(IntradayRecord(1334, kTickSourceTag, 1), c.n, day, bars);
        ExpectBars(bars, day, c.bars);
        EXPECT_DOUBLE_EQ(bars.PreviousClose, 98.5);
        EXPECT_EQ(+summary.Volume, 0);
    }
}

TEST_F(IntradayFiles, TheSummaryCountsOnlyWhileFresh) {
    const int day = TestToday();
    const std::vector<Tick> ticks{{M(10, 0), 100, 1}, {M(10, 1), 104, 2}, {M(10, 3), 97, 3}, {M(10, 6), 102, 4}};
    ASSERT_TRUE(fixtures::WriteTickFile(folder(), day, 1334, 98.5, ticks));
    struct Case {
        TDateTime now;
        int expectDate;
    } cases[] = {{At(day, 10, 30), day}, {At(day, 10, 46), 0}, {At(day + 1, 10, 0), 0}};
    for (const Case& c : cases) {
        SetNow(c.now);
        IntradayDayBars bars;
        const PriceBar s = LoadIntradayDay(IntradayRecord(1334, kTickSourceTag, 1), 5, day, bars);
        EXPECT_EQ(+s.Date, c.expectDate);
        EXPECT_DOUBLE_EQ(+s.Open, 100);
        EXPECT_DOUBLE_EQ(+s.High, 104);
        EXPECT_DOUBLE_EQ(+s.Low, 97);
        EXPECT_DOUBLE_EQ(+s.Close, 102);
        EXPECT_EQ(bars.Count, 2);  // the bars do not go stale
    }
}

TEST_F(IntradayFiles, DamagedTickFilesGiveNothing) {
    const int day = TestToday();
    const std::vector<Tick> ticks{{M(10, 0), 100, 1}, {M(10, 6), 102, 4}};
    const std::string good = fixtures::EncodeTickFileBytes(98.5, ticks);
    std::string wrongMinute = good;
    const std::int32_t zero = 0;
    std::memcpy(wrongMinute.data(), &zero, 4);
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"cut short", good.substr(0, good.size() - 5)},
        {"cut at a record", good.substr(0, good.size() - 12)},
        {"header alone", good.substr(0, 12)},
        {"header minute not -1", wrongMinute},
        {"empty", ""},
    };
    SetNow(At(day, 10, 10));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder_.write("Database/IndayV/" + DateToYmd(day) + ".1334", c.bytes);
        IntradayDayBars bars;
        const PriceBar s = LoadIntradayDay(IntradayRecord(1334, kTickSourceTag, 1), 5, day, bars);
        EXPECT_EQ(bars.Count, 0);
        EXPECT_EQ(bars.PreviousClose, 0);
        EXPECT_EQ(+s.Date, 0);
    }
    IntradayDayBars bars;
    EXPECT_EQ(+LoadIntradayDay(IntradayRecord(1335, kTickSourceTag, 1), 5, day, bars).Date, 0);
    EXPECT_EQ(+LoadIntradayDay(IntradayRecord(1334, "other", 1), 5, day, bars).Date, 0);
}

TEST_F(IntradayFiles, RealTimeBlocksAreFoundAndTheirPricesRepaired) {
    const int day = TestToday();
    struct Case {
        const char* name;
        std::uint8_t subtype;
        std::vector<RtMinute> minutes;
        std::vector<Bar> bars;
        double summaryOpen, summaryHigh, summaryLow, summaryClose;
    } cases[] = {
        {"a last outside the record's range is brought into it",
         kRtSharesSubtype,
         {{M(10, 1), 11, 9, 10, 12, 5}, {M(10, 2), 11, 9.5, 10, 8, 5}},
         {{M(10, 2), 10, 11, 9, 9.5, 10}},
         10, 11, 9, 9.5},
        {"a negative last takes the last positive one; a negative volume counts 0",
         kRtSharesSubtype,
         {{M(10, 1), 11, 9, 10, 10.5, 5}, {M(10, 3), 0, 0, 0, -1, -4}, {M(10, 7), 12, 10, 11, 11.5, 1}},
         {{M(10, 5), 10, 11, 9, 10.5, 5}, {M(10, 7), 10.5, 12, 10, 11.5, 1}},
         10, 12, 9, 11.5},
        {"a bar starting 2 to 4 minutes after the last close opens at the last price",
         kRtSharesSubtype,
         {{M(10, 1), 11, 9, 10, 10.5, 5}, {M(10, 8), 12.5, 11, 11.5, 12, 2}},
         {{M(10, 5), 10, 11, 9, 10.5, 5}, {M(10, 8), 10.5, 12.5, 10.5, 12, 2}},
         10, 12.5, 9, 12},
        {"abroad, negative volumes mark records to skip until a positive one",
         kRtForeignSubtype,
         {{M(10, 1), 11, 9, 10, 10.5, 5}, {M(10, 2), 50, 40, 45, 45, -1}, {M(10, 3), 50, 40, 45, 45, 0},
          {M(10, 4), 11, 10, 10.6, 10.8, 3}},
         {{M(10, 4), 10, 11, 9, 10.8, 8}},
         10, 11, 9, 10.8},
    };
    SetNow(At(day, 10, 20));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<RtBlock> blocks{{111, 7, {{M(10, 0), 8, 6, 7, 7, 1}}}, {604611, 9.8, c.minutes}, {222, 1, {}}};
        ASSERT_TRUE(fixtures::WriteRtFile(folder(), day, c.subtype, blocks));
        IntradayDayBars bars;
        const PriceBar s = LoadIntradayDay(IntradayRecord(604611, kRtSourceTag, c.subtype), 5, day, bars);
        ExpectBars(bars, day, c.bars);
        EXPECT_DOUBLE_EQ(bars.PreviousClose, 9.8);
        EXPECT_EQ(+s.Date, day);
        EXPECT_DOUBLE_EQ(+s.Open, c.summaryOpen);
        EXPECT_DOUBLE_EQ(+s.High, c.summaryHigh);
        EXPECT_DOUBLE_EQ(+s.Low, c.summaryLow);
        EXPECT_DOUBLE_EQ(+s.Close, c.summaryClose);
    }
    // A block without minutes, and a security without a block, give nothing.
    IntradayDayBars bars;
    EXPECT_EQ(+LoadIntradayDay(IntradayRecord(222, kRtSourceTag, kRtForeignSubtype), 5, day, bars).Date, 0);
    EXPECT_EQ(bars.Count, 0);
    EXPECT_EQ(+LoadIntradayDay(IntradayRecord(333, kRtSourceTag, kRtForeignSubtype), 5, day, bars).Date, 0);
    EXPECT_EQ(bars.PreviousClose, 0);
    EXPECT_EQ(+LoadIntradayDay(IntradayRecord(604611, kRtSourceTag, 55), 5, day, bars).Date, 0);
}

TEST_F(IntradayFiles, AWholeDayOfMinutesKeepsEveryBar) {
    const int day = TestToday();
    RtBlock block{604611, 10, {}};
    for (int m = 0; m < 1440; ++m) block.Minutes.push_back({m, 10.5, 9.5, 10, 10 + m / 10000.0, 1});
    ASSERT_TRUE(fixtures::WriteRtFile(folder(), day, kRtSharesSubtype, std::vector{block}));
    IntradayDayBars bars;
    LoadIntradayDay(IntradayRecord(604611, kRtSourceTag, kRtSharesSubtype), 1, day, bars);
    ASSERT_EQ(bars.Count, 1440);
    EXPECT_NEAR(bars.Date[1440], day + 1439 / 1440.0, 1e-9);
    EXPECT_DOUBLE_EQ(bars.Close[1440], 10.1439);
    EXPECT_DOUBLE_EQ(bars.Close[1350], 10 + 1349 / 10000.0);
}

// Two legs: index option 1 bought, option 2 sold.
StrategyChartRecord TwoLegs() {
    StrategyChartRecord s;
    s.OptionNumbers[0] = 80000001;
    s.Quantities[0] = 1;
    s.OptionNumbers[1] = 80000002;
    s.Quantities[1] = -1;
    s.LegCount = 2;
    s.OptionKind = 101;
    s.Name.set("פוזיציה");
    return s;
}

void WriteLegs(const std::string& folder, int day) {
    const std::vector<RtBlock> blocks{
        {80000009, 3, {{M(10, 0), 4, 2, 3, 3, 1}}},
        {80000001, 10, {{M(10, 0), 11, 9.5, 10, 10.5, 2}, {M(10, 10), 11.2, 10.8, 10.9, 11, 3}}},
        {80000002, 4, {{M(10, 0), 4.4, 4.0, 4.1, 4.2, 1}, {M(10, 5), 4.1, 3.8, 4.0, 3.9, 1}}},
    };
    ASSERT_TRUE(fixtures::WriteRtFile(folder, day, kRtIndexOptionsSubtype, blocks));
}

TEST_F(IntradayFiles, APositionIsTheWeightedSumOfItsLegs) {
    const int day = TestToday();  // a Wednesday, before today
    WriteLegs(folder(), day);
    SetNow(At(day + 1, 12, 0));

    IntradayDayBars bars;
    PriceBar summary = BuildStrategySeries(TwoLegs(), 1, day, bars);
    EXPECT_DOUBLE_EQ(bars.PreviousClose, 6);  // 10 - 4
    // One-minute bars from 9:30 to 17:40; the bar dated 10:01 holds minute 10:00.
    ASSERT_EQ(bars.Count, M(17, 40) - M(9, 30));
    const int at1001 = M(10, 1) - M(9, 30);
    EXPECT_NEAR(bars.Date[at1001], day + M(10, 1) / 1440.0, 1e-9);
    EXPECT_NEAR(bars.Close[at1001], 10.5 - 4.2, 1e-9);
    EXPECT_NEAR(bars.High[at1001], 11 - 4.0, 1e-9);  // the sold leg's low
    EXPECT_NEAR(bars.Low[at1001], 9.5 - 4.4, 1e-9);
    EXPECT_NEAR(bars.Open[at1001], 10 - 4.1, 1e-9);
    EXPECT_EQ(bars.Volume[at1001], 3);
    EXPECT_NEAR(bars.Close[1], 6, 1e-9);  // before the first trade the previous closes stand
    EXPECT_NEAR(bars.Close[bars.Count], 11 - 3.9, 1e-9);
    EXPECT_NEAR(bars.Date[bars.Count], day + M(17, 40) / 1440.0, 1e-9);
    EXPECT_EQ(+summary.Date, day);
    EXPECT_NEAR(+summary.High, 11.2 - 3.9, 1e-9);
    EXPECT_NEAR(+summary.Low, 5.1, 1e-9);
    EXPECT_NEAR(+summary.Close, 7.1, 1e-9);

    // Five-minute bars: the bar dated 10:05 holds 10:00-10:04.
    summary = BuildStrategySeries(TwoLegs(), 5, day, bars);
    const int at1005 = (M(10, 5) - M(9, 30)) / 5;
    EXPECT_NEAR(bars.Date[at1005], day + M(10, 5) / 1440.0, 1e-9);
    EXPECT_NEAR(bars.Open[at1005], 5.9, 1e-9);
    EXPECT_NEAR(bars.Close[at1005], 6.3, 1e-9);
    EXPECT_NEAR(bars.High[at1005], 7.0, 1e-9);
    EXPECT_NEAR(bars.Low[at1005], 5.1, 1e-9);
    EXPECT_EQ(bars.Volume[at1005], 3);
}

TEST_F(IntradayFiles, APositionEndsAtTheSessionsLastMinuteOrNow) {
    const int wednesday = TestToday();
    const int sunday = wednesday - 3;
    WriteLegs(folder(), wednesday);
    WriteLegs(folder(), sunday);
    struct Case {
        const char* name;
        int day;
        TDateTime now;
        int lastMinute;
    } cases[] = {
        {"a past weekday ends at 17:40", wednesday, At(wednesday + 1, 9, 0), M(17, 40)},
        {"a past Sunday ends at 16:40", sunday, At(wednesday, 9, 0), M(16, 40)},
        {"today ends at the current minute", wednesday, At(wednesday, 10, 7), M(10, 7)},
        {"today after the session ends at 17:40", wednesday, At(wednesday, 19, 0), M(17, 40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetNow(c.now);
        IntradayDayBars bars;
        BuildStrategySeries(TwoLegs(), 1, c.day, bars);
        ASSERT_GT(bars.Count, 0);
        EXPECT_NEAR(bars.Date[bars.Count], c.day + c.lastMinute / 1440.0, 1e-9);
    }
}

TEST_F(IntradayFiles, LegCountsOutsideTheTableAreClamped) {
    const int day = TestToday();
    WriteLegs(folder(), day);
    SetNow(At(day + 1, 12, 0));
    struct Case {
        std::int32_t legCount;
        bool anyBars;
    } cases[] = {{25, true}, {1000000, true}, {-3, false}, {0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.legCount);
        StrategyChartRecord s = TwoLegs();
        s.LegCount = c.legCount;
        EXPECT_EQ(StrategyLegCount(s), std::clamp(c.legCount, 0, 20));
        IntradayDayBars bars;
        BuildStrategySeries(s, 5, day, bars);
        EXPECT_EQ(bars.Count > 0, c.anyBars);
    }
    StrategyChartRecord wrongKind = TwoLegs();
    wrongKind.OptionKind = 7;
    IntradayDayBars bars;
    EXPECT_EQ(+BuildStrategySeries(wrongKind, 5, day, bars).Date, 0);

    // The caller's record is not marked.
    StrategyChartRecord s = TwoLegs();
    BuildStrategySeries(s, 5, day, bars);
    EXPECT_EQ(FindStrategyLeg(s, 80000002), 1);
    EXPECT_FALSE(AllStrategyLegsRead(s));
}

TEST_F(IntradayFiles, IntradayChartsAreOfferedByGroup) {
    const int today = TestToday();
    ASSERT_TRUE(fixtures::WriteTickFile(folder(), today - 7, 1334, 1, std::vector<Tick>{{600, 1, 1}}));
    ASSERT_TRUE(fixtures::WriteTickFile(folder(), today - 8, 1339, 1, std::vector<Tick>{{600, 1, 1}}));
    const auto rec = [](std::uint8_t group, std::int32_t number, std::uint8_t subtype, const char* name) {
        SecurityRecord r{};
        r.Group = group;
        r.Number = number;
        r.Subtype = subtype;
        r.Name.set(name);
        return r;
    };
    struct Case {
        SecurityRecord security;
        bool expected;
    } cases[] = {
        {rec(1, 1334, 1, "ת\"א 35"), true},   {rec(1, 1339, 1, "ת\"א 125"), false},
        {rec(3, 62000001, 23, "A"), true},     {rec(3, 62000001, 27, "A"), true},
        {rec(3, 62000001, 35, "A"), false},    {rec(6, 5100001, 1, "*קרן"), true},
        {rec(6, 5100001, 1, "קרן"), false},    {rec(2, 604611, 1, "טבע"), true},
        {rec(4, 80000001, 101, "C1500"), true}, {rec(5, 1110001, 1, "אג\"ח"), true},
        {rec(7, 99900001, 100, "x"), true},    {rec(9, 70000001, 0, "Apple"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.security.Group) << " " << +c.security.Number << " "
                                        << c.security.Name.str());
        EXPECT_EQ(HasIntradayData(c.security), c.expected);
    }
}

TEST_F(IntradayFiles, BondIndicesTakeTheBondFeed) {
    InstallSecurities({{1334, "ת\"א 35", 1, 1, "TA35"},
                       {700, "תל בונד 60", 1, 3, "TLBD60"},
                       {701, "ממשלתי כללי", 1, 9, "GOVT"},
                       {702, "תל בונד תשואות", 1, 1, "TBND-Y"}});
    struct Case {
        std::int32_t number;
        std::uint8_t expected;
    } cases[] = {{1334, 100}, {198, 100}, {199, 100}, {700, 105}, {701, 105}, {702, 105}, {4444, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(GetIndexIntradaySource(c.number), c.expected);
    }
}

}  // namespace
}  // namespace kvt
