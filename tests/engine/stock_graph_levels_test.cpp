// The chart's computed levels (from a text file of prices with today's scanner
// statistics, and from its own highs and lows) and the text export of its bars.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "database/event_records.h"
#include "database/globals.h"
#include "engine/stock_graph.h"
#include "engine/tool_store.h"
#include "platform/sys/date_time.h"
#include "platform/sys/record_file.h"
#include "tests/engine/stock_graph_test_support.h"
#include "tests/support/crlf_lines.h"
#include "tests/support/temp_folder.h"

namespace kvt {
namespace {

struct Level {
    double Price;
    TColor Color;
    bool operator==(const Level&) const = default;
};

class ChartLevels : public testing::Test {
protected:
    void TearDown() override { SetClock({}); }

    // A daily chart whose last two closes are given.
    std::unique_ptr<TStockGraph> Chart(double previous, double last) {
        auto g = test::MakeSeries({11, 10, previous, last}, EncodeDate(2024, 3, 3));
        g->Security = share;
        return g;
    }
    std::vector<Level> Stored() const {
        std::vector<Level> levels;
        for (const ChartToolRecord& r : ReadToolFile(share, 'D', 0)) {
            EXPECT_TRUE(IsHorizontalLevel(r));
            EXPECT_EQ(+r.Offset1, 2);
            EXPECT_EQ(+r.Offset2, 2);
            EXPECT_EQ(r.Text.str(), "DOT");
            EXPECT_EQ(+r.Price1, +r.Price2);
            levels.push_back({r.Price1, r.Color});
        }
        return levels;
    }
    void WriteStats(TDateTime day, std::vector<DayStatsRecord> records) const {
        MakeFolders(folder.file("Database/Blist/"));
        ASSERT_TRUE(WriteRecords<DayStatsRecord>(DayStatsFileName(day, share.Group), records));
    }

    test::TempFolder folder;
    test::DataFolderScope scope{folder.path()};
    test::EngineStateScope state;
    const SecurityRecord share = test::MakeSecurity(2, 604611);
    const std::string levels = folder.file("LvlTmp.dat");
};

constexpr TColor kGreen = 32768, kRed = 255, kGrey = 8421504;

TEST_F(ChartLevels, SupportsBelowTheCloseAndResistancesAbove) {
    folder.write("LvlTmp.dat", "10\r\n12\r\n14\r\n");
    const auto g = Chart(11.5, 12.5);
    EXPECT_EQ(g->LoadSupportResistance(levels, 'D', 0, 0), 3);
    EXPECT_EQ(Stored(), (std::vector<Level>{{10, kGreen}, {12, kGreen}, {14, kRed}}));
}

TEST_F(ChartLevels, OnlyTheLevelsCrossedSinceThePreviousClose) {
    folder.write("LvlTmp.dat", "10\r\n12\r\n14\r\n");
    const auto g = Chart(11.5, 12.5);
    EXPECT_EQ(g->LoadSupportResistance(levels, 'D', 0, 1), 1);
    EXPECT_EQ(Stored(), (std::vector<Level>{{12, kGreen}}));
    // A fall through 11 makes it a crossed resistance.
    folder.write("LvlTmp.dat", "11\n");
    EXPECT_EQ(Chart(11.5, 10.5)->LoadSupportResistance(levels, 'D', 0, 1), 1);
    EXPECT_EQ(Stored().back(), (Level{11, kRed}));
}

TEST_F(ChartLevels, TwoCallsAddEachLevelOnce) {
    folder.write("LvlTmp.dat", "10\r\n12\r\n14\r\n");
    const auto g = Chart(11.5, 12.5);
    EXPECT_EQ(g->LoadSupportResistance(levels, 'D', 0, 0), 3);
    EXPECT_EQ(g->LoadSupportResistance(levels, 'D', 0, 0), 0);
    EXPECT_EQ(Stored().size(), 3u);
}

TEST_F(ChartLevels, LinesWithoutANumberAreNoLevels) {
    folder.write("LvlTmp.dat", "abc\r\n\r\n12.5\r\n");
    EXPECT_EQ(Chart(11.5, 12.5)->LoadSupportResistance(levels, 'D', 0, 0), 1);
    EXPECT_EQ(Stored(), (std::vector<Level>{{12.5, kGreen}}));
}

TEST_F(ChartLevels, TodaysScannerStatisticsAddTheirTwoLevels) {
    const TDateTime today = EncodeDate(2026, 12, 10);
    SetClock([today] { return today + EncodeTime(18, 0, 0); });
    DayStatsRecord other{}, mine{};
    other.Number = 1;
    other.Support = 1;
    other.Resistance = 2;
    mine.Number = share.Number;
    mine.Support = 9.5;
    mine.Resistance = 15.25;
    WriteStats(today, {other, mine});
    folder.write("LvlTmp.dat", "10\r\n");
    const auto g = Chart(11.5, 12.5);
    EXPECT_EQ(g->LoadSupportResistance(levels, 'D', 0, 1), 2);
    EXPECT_EQ(Stored(), (std::vector<Level>{{15.25, kRed}, {9.5, kGreen}}));
    // The next day's call does not find that file: only the text file's level.
    SetClock([today] { return today + 1; });
    EXPECT_EQ(g->LoadSupportResistance(levels, 'D', 0, 0), 1);
    EXPECT_EQ(Stored().back(), (Level{10, kGreen}));
}

TEST_F(ChartLevels, MissingFilesAddNothing) {
    const TDateTime today = EncodeDate(2026, 12, 10);
    SetClock([today] { return today; });
    DayStatsRecord mine{};
    mine.Number = share.Number;
    mine.Support = 9.5;
    mine.Resistance = 15.25;
    WriteStats(today, {mine});
    const auto g = Chart(11.5, 12.5);
    // Without the levels file not even the scanner's levels are read.
    EXPECT_EQ(g->LoadSupportResistance(levels, 'D', 0, 0), 0);
    folder.write("LvlTmp.dat", "");
    EXPECT_EQ(g->LoadSupportResistance(levels, 'D', 0, 0), 0);
    EXPECT_FALSE(ToolFileExists(share, 'D', 0));
    // Without today's scanner file only the text file's levels.
    SetClock([today] { return today + 7; });
    folder.write("LvlTmp.dat", "12\r\n");
    EXPECT_EQ(g->LoadSupportResistance(levels, 'D', 0, 0), 1);
}

// An intraday chart: a V of 40 bars with its lowest low at bar 20 and its highest
// high at bar 3 (within five bars of the start).
std::unique_ptr<TStockGraph> IntradayChart(std::int32_t count, std::int32_t lowBar, std::int32_t highBar) {
    std::vector<double> closes;
    for (std::int32_t i = 1; i <= count; ++i) closes.push_back(100 + std::abs(i - lowBar) * 0.5);
    auto g = test::MakeSeries(closes, EncodeDate(2024, 3, 3) + EncodeTime(10, 0, 0), 1.0 / 24 / 12);
    g->Intraday = 1;
    for (std::int32_t i = 1; i <= count; ++i) {
        g->High[static_cast<std::size_t>(i)] = g->Close[static_cast<std::size_t>(i)] + 0.2;
        g->Low[static_cast<std::size_t>(i)] = g->Close[static_cast<std::size_t>(i)] - 0.2;
    }
    g->High[static_cast<std::size_t>(highBar)] = 150;
    return g;
}

TEST_F(ChartLevels, FortyIntradayBarsGetOnlyTheirExtremes) {
    auto g = IntradayChart(40, 20, 30);
    g->Security = share;
    EXPECT_EQ(g->AddAutoLevels('D', 0), 2);
    EXPECT_EQ(Stored(), (std::vector<Level>{{150, kGrey}, {99.8, kGrey}}));
    // An extreme within five bars of either end is no level.
    auto edge = IntradayChart(40, 37, 3);
    edge->Security = test::MakeSecurity(2, 604612);
    EXPECT_EQ(edge->AddAutoLevels('D', 0), 0);
}

TEST_F(ChartLevels, TheLast53BarsAddTheirLocalLowsAndHighs) {
    // 80 bars: the lowest low at bar 20; a local low at bar 60 (no lower low from
    // 41 to 65) and a local high at bar 70.
    std::vector<double> closes(80, 100);
    auto g = test::MakeSeries(closes, EncodeDate(2024, 3, 3));
    g->Security = share;
    for (std::int32_t i = 1; i <= 80; ++i) {
        g->High[static_cast<std::size_t>(i)] = 101;
        g->Low[static_cast<std::size_t>(i)] = 99;
    }
    g->Low[20] = 90;
    g->Low[60] = 95;
    g->High[70] = 105;
    g->High[50] = 110;  // the highest high
    EXPECT_TRUE(g->IsLocalLow(60));
    EXPECT_TRUE(g->IsLocalHigh(70));
    EXPECT_FALSE(g->IsLocalLow(19));
    EXPECT_FALSE(g->IsLocalHigh(76));  // fewer than five bars after it
    g->AddAutoLevels('D', 0);
    const std::vector<Level> stored = Stored();
    EXPECT_EQ(stored[0], (Level{110, kGrey}));
    EXPECT_EQ(stored[1], (Level{90, kGrey}));
    EXPECT_NE(std::find(stored.begin(), stored.end(), Level{95, kGrey}), stored.end());
    EXPECT_NE(std::find(stored.begin(), stored.end(), Level{105, kGrey}), stored.end());
    // The highest high is not added again by the scan of the last bars.
    EXPECT_EQ(std::count(stored.begin(), stored.end(), Level{110, kGrey}), 1);
}

TEST_F(ChartLevels, ZeroLowsTakeNoPart) {
    auto g = IntradayChart(40, 20, 30);
    g->Security = share;
    g->Low[25] = 0;  // damaged bar
    g->AddAutoLevels('D', 0);
    EXPECT_EQ(Stored(), (std::vector<Level>{{150, kGrey}, {99.8, kGrey}}));
}

}  // namespace
}  // namespace kvt
