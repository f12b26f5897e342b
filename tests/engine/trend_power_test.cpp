// The trend-power score and pivot levels of a bar, the chart's trend-power
// readout, and the text export of the chart's bars.
#include "engine/trend_power.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "database/globals.h"
#include "engine/stock_graph.h"
#include "platform/sys/cp1255.h"
#include "platform/sys/date_time.h"
#include "tests/engine/stock_graph_test_support.h"
#include "tests/support/crlf_lines.h"
#include "tests/support/temp_folder.h"

namespace kvt {
namespace {

// n bars rising 1 % a bar: open at the previous close, range 1 % around the close.
std::unique_ptr<TStockGraph> Rising(std::int32_t n, double first = 100) {
    // Closes compound from the first one, for example 100, 101, 102.01. The vector starts at 0 but
    // the graph's bars start at 1, so bar i has the close first * 1.01^(i - 1).
    std::vector<double> closes;
    for (std::int32_t i = 0; i < n; ++i) closes.push_back(first * std::pow(1.01, i));
    auto g = test::MakeSeries(closes, EncodeDate(2024, 1, 1));
    for (std::int32_t i = 1; i <= n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // Bar 1 has no previous close to open at, so it opens at its own.
        g->Open[k] = i > 1 ? g->Close[k - 1] : g->Close[k];
        g->High[k] = g->Close[k] * 1.005;
        g->Low[k] = g->Close[k] * 0.995;
    }
    return g;
}

std::int32_t ScoreAt(const TStockGraph& g, std::int32_t bar) {
    // For tests that look at the score alone: the levels are written to a local set and dropped.
    PivotLevelSet pivots{};
    return g.ComputeTrendPower(bar, pivots);
}

TEST(TrendPower, BarsTwentyAndTwentyOneScoreAtMost85) {
    const auto g = Rising(40);
    // Every indicator rises but the detrended close, which needs more than 21 bars.
    EXPECT_EQ(ScoreAt(*g, 20), 85);
    EXPECT_EQ(ScoreAt(*g, 21), 85);
    EXPECT_EQ(ScoreAt(*g, 22), 100);
    EXPECT_EQ(ScoreAt(*g, 19), 0);
}

TEST(TrendPower, IdenticalBarsScoreNothing) {
    const auto g = test::MakeSeries(std::vector<double>(60, 50), EncodeDate(2024, 1, 1));
    // With equal prices no indicator rises, so the score stays 0 at the first scored bars, in the
    // middle and at the last bar.
    for (const std::int32_t bar : {20, 21, 40, 60}) EXPECT_EQ(ScoreAt(*g, bar), 0) << bar;
}

TEST(TrendPower, PivotsFromTheBarsOpenAndThePreviousBar) {
    auto g = Rising(30);
    // Bar 24 supplies high, low and close, bar 25 its open: P = (12 + 8 + 11 + 10) / 4 = 10.25.
    // Then R1 = 2P - 8 = 12.5, S1 = 2P - 12 = 8.5, and R2 and S2 lie the range of 4 above and
    // below P. These values are exact in binary, so they can be compared with ==.
    g->High[24] = 12;
    g->Low[24] = 8;
    g->Close[24] = 11;
    g->Open[25] = 10;
    PivotLevelSet pivots{};
    g->ComputeTrendPower(25, pivots);
    // P, R1, R2, S1, S2.
    EXPECT_EQ(pivots, (PivotLevelSet{10.25, 12.5, 14.25, 8.5, 6.25}));
    // Another open, other pivots.
    g->Open[25] = 14;
    g->ComputeTrendPower(25, pivots);
    // Raising the open by 4 lifts P by 1: 45 / 4 = 11.25.
    EXPECT_EQ(pivots[0], 11.25);
}

TEST(TrendPower, BelowBarTwentyTheLevelsStay) {
    auto g = Rising(30);
    // Recognisable values, so that a call which returns 0 but still writes to the set would be
    // noticed. They are checked before the bar 0 calls, the second of which does compute.
    PivotLevelSet pivots{1, 2, 3, 4, 5};
    EXPECT_EQ(g->ComputeTrendPower(19, pivots), 0);
    EXPECT_EQ(g->ComputeTrendPower(31, pivots), 0);  // beyond the last bar
    EXPECT_EQ(pivots, (PivotLevelSet{1, 2, 3, 4, 5}));
    // Bar 0 is the last visible bar.
    g->LastVisibleBar = 19;
    EXPECT_EQ(g->ComputeTrendPower(0, pivots), 0);
    g->LastVisibleBar = 22;
    EXPECT_EQ(g->ComputeTrendPower(0, pivots), 100);
}

TEST(TrendPower, TheReadoutCarriesItForABarIndex) {
    const auto g = Rising(40);
    const BarReadout withTrend = g->GetBarReadout(22, g->Dates[22], 1);
    EXPECT_EQ(withTrend.TrendPower, 100);
    EXPECT_NE(withTrend.Pivots[0], 0);
    EXPECT_EQ(g->GetBarReadout(22, g->Dates[22], 0).TrendPower, 0);
    // The flag is 1 here as well; index 0 makes the readout look the bar up by its date, and the
    // score then stays 0.
    EXPECT_EQ(g->GetBarReadout(0, g->Dates[22], 1).TrendPower, 0);  // found by date: not asked
}

// ---- the text export ----

class TextExport : public testing::Test {
protected:
    std::vector<std::string> Lines(const std::string& name) const {
        // The export is written in Windows-1255, so the bytes are converted to UTF-8 before being
        // compared with the literals here.
        return test::CrLfLines(Cp1255ToUtf8(folder.read(name)));
    }

    test::TempFolder folder;
    test::EngineStateScope state;
};

TEST_F(TextExport, DailyBarsOfTheVisibleRangeWithTheirTrendPower) {
    auto g = Rising(40, 20);
    g->Security = test::MakeSecurity(2, 604611, 0, "DEMO");
    g->Security.Name.set("דמו בע\"מ");
    g->FirstVisibleBar = 20;
    g->LastVisibleBar = 23;
    // The argument 1 asks for the line with name, symbol and number. With it the file has that
    // line, the header and bars 20 to 23, six lines; the exports that pass 0 begin with the
    // header.
    ASSERT_TRUE(g->ExportToText(folder.file("out.xls"), 0, 1, 0));
    const std::vector<std::string> lines = Lines("out.xls");
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "דמו בע\"מ\tDEMO\t604611");
    EXPECT_EQ(lines[1], "Date\tOpen\tHigh\tLow\tClose\tVolume\tTrendPower");
    EXPECT_EQ(lines[2].substr(0, 11), "20/01/2024\t");
    EXPECT_EQ(lines[2].substr(lines[2].rfind('\t')), "\t85");
    EXPECT_EQ(lines[5].substr(lines[5].rfind('\t')), "\t100");
    // The volume as an integer before the score.
    EXPECT_NE(lines[2].find("\t119\t"), std::string::npos);
}

TEST_F(TextExport, PricesAreFormattedByTheLastClose) {
    const struct {
        double last;
        // The last close picks the decimals: 9.87 gets four, 15200 none, and 10 and 10000
        // themselves both get two.
        const char* firstClose;
    } cases[] = {{25.4, "25.40"}, {9.87, "9.8700"}, {15200, "15200"}, {10000, "10000.00"}, {10, "10.00"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.last);
        auto g = test::MakeSeries({c.last, c.last}, EncodeDate(2024, 1, 1));
        ASSERT_TRUE(g->ExportToText(folder.file("p.csv"), 0, 0, 0));
        const std::vector<std::string> lines = Lines("p.csv");
        ASSERT_EQ(lines.size(), 3u);
        const std::string expected = std::string(c.firstClose) + "\t";
        // Bar 1 has one price for open, high, low and close, then volume 100 and a score of 0, as
        // it lies below bar 20.
        EXPECT_EQ(lines[1], "01/01/2024\t" + expected + expected + expected + expected + "100\t0");
    }
}

TEST_F(TextExport, TheThousandsHeader) {
    const auto g = Rising(5);
    ASSERT_TRUE(g->ExportToText(folder.file("01083484.xls"), 0, 0, 0));
    EXPECT_EQ(Lines("01083484.xls")[0], "Date\tOpen\tHigh\tLow\tClose\tVolume\tTrendPower(In K NIS)");
}

TEST_F(TextExport, IntradayBarsAllOrTheLastDays) {
    std::vector<double> closes(6, 12.5);
    const TDateTime day = EncodeDate(2024, 3, 3);
    // A step of 0.25 day is six hours: bars 1 to 3 fall on 3 March at 09:30, 15:30 and 21:30, and
    // bar 4 opens the next day at 03:30.
    auto g = test::MakeSeries(closes, day + EncodeTime(9, 30, 0), 0.25);
    g->Intraday = 1;
    g->FirstVisibleBar = 5;  // the visible range does not limit an intraday export
    ASSERT_TRUE(g->ExportToText(folder.file("i.xls"), 1, 0, 0));
    std::vector<std::string> lines = Lines("i.xls");
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "Date\tTime\tOpen\tHigh\tLow\tClose\tVolume");
    EXPECT_EQ(lines[1], "03/03/2024\t09:30:00\t12.50\t12.50\t12.50\t12.50\t100");
    EXPECT_EQ(lines[2], "03/03/2024\t15:30:00\t12.50\t12.50\t12.50\t12.50\t101");
    EXPECT_EQ(lines[6], "04/03/2024\t15:30:00\t12.50\t12.50\t12.50\t12.50\t105");
    // The last argument limits the export to that many days, counted back from the last bar. The
    // same file name is used again, so the four lines also show that the earlier export was
    // replaced and not extended.
    ASSERT_TRUE(g->ExportToText(folder.file("i.xls"), 1, 0, 1));
    lines = Lines("i.xls");
    ASSERT_EQ(lines.size(), 4u);  // the last bar's day: bars 4 to 6
    EXPECT_EQ(lines[1], "04/03/2024\t03:30:00\t12.50\t12.50\t12.50\t12.50\t103");
}

}  // namespace
}  // namespace kvt
