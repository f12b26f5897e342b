// The overlays drawn over a painted chart: the numbered buy and sell marks and the
// rules behind them, the buy mark with its exits, the sequence overlay, Darvas
// boxes, and the Arms band of a breadth series.
#include "engine/overlay_painters.h"

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <memory>
#include <vector>

#include "database/color_themes.h"
#include "database/globals.h"
#include "engine/breadth.h"
#include "engine/indicator_painters.h"
#include "engine/signal_rules.h"
#include "engine/stock_graph.h"
#include "platform/ui/canvas.h"
#include "tests/engine/indicator_test_support.h"
#include "tests/engine/stock_graph_test_support.h"
#include "tests/support/temp_folder.h"
#include "tools/fixtures/history_files.h"

namespace kvt {
namespace {

using test::BarArrays;

TColor PixelAt(const QImage& image, int x, int y) {
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return clInvalid;
    const QRgb p = image.pixel(x, y);
    return MakeTColor(qRed(p), qGreen(p), qBlue(p));
}

// Pixels of the colour within the rectangle.
int CountColor(const QImage& image, TColor color, int left, int top, int right, int bottom) {
    int n = 0;
    for (int x = std::max(left, 0); x <= std::min(right, image.width() - 1); ++x)
        for (int y = std::max(top, 0); y <= std::min(bottom, image.height() - 1); ++y)
            if (PixelAt(image, x, y) == color) ++n;
    return n;
}

const TDateTime kDay = EncodeDate(2024, 1, 1);

// Flat bars around 10 with a three-bar high at bar 6 that starts a down-swing (the
// 5-bar CCI stays above -100); bar 16 closes at 12.5 above the swing's stop and
// turns it up. With a drop, bar 9 falls to 7.9 (a 5-bar CCI near -167) and bar 15
// dips to 9.9, so that bar 16 also crosses its 5-bar average.
BarArrays TurnBars(bool drop, int count = 20) {
    BarArrays bars;
    for (int i = 1; i <= count; ++i) {
        double o = 10, h = 10.5, l = 9.5, c = 10;
        if (i == 6) h = 12;
        if (drop && i == 9) {
            h = 10;
            l = 7.9;
            c = 8;
        }
        if (drop && i == 15) c = 9.9;
        if (i == 16) {
            h = 12.6;
            l = 9.9;
            c = 12.5;
        }
        bars.Add(kDay + i - 1, o, h, l, c, 1000);
    }
    return bars;
}

std::vector<SignalMark> Marks(const BarArrays& bars, SignalSide side, std::uint8_t filters, std::uint8_t letter) {
    const auto s = test::ToSeries(bars);
    return FindSignalMarks(*s, SwingSnapshots(*s), 1, side, filters, filters, letter);
}

bool Has(const std::vector<SignalMark>& marks, std::int32_t bar, std::uint8_t rule) {
    return std::any_of(marks.begin(), marks.end(), [&](const SignalMark& m) { return m.Bar == bar && m.Rule == rule; });
}

TEST(SignalRules, ASwingTurnAfterACciBelowMinus100IsABuySignal) {
    const auto withDrop = Marks(TurnBars(true), SignalSide::Buy, 1, kBuyLetter);
    EXPECT_TRUE(Has(withDrop, 16, 1));
    EXPECT_TRUE(Has(withDrop, 16, 2));  // the close also crossed its 5-bar average
    // Without the CCI extreme the filtered option finds nothing there ...
    const auto flat = Marks(TurnBars(false), SignalSide::Buy, 1, kBuyLetter);
    EXPECT_FALSE(Has(flat, 16, 1));
    EXPECT_FALSE(Has(flat, 16, 2));
    // ... while the unfiltered closing option marks the turn.
    EXPECT_TRUE(Has(Marks(TurnBars(false), SignalSide::Buy, 0, kCloseLetter), 16, 1));
}

TEST(SignalRules, TheBandRulesNeedTheSidesOwnOrTheClosingLetter) {
    // A bar rising to close in its upper half, its high under a band far above.
    BarArrays bars;
    for (int i = 1; i <= 30; ++i) bars.Add(kDay + i, 100, 101, 99, 100, 1000);
    bars.Open[29] = 20.8;
    bars.Close[29] = 20.9;
    bars.High[29] = 21;
    bars.Low[29] = 19.9;  // bar 30 far below every band, open and close in its top third
    EXPECT_TRUE(Has(Marks(bars, SignalSide::Buy, 0, kBuyLetter), 30, 3));
    EXPECT_TRUE(Has(Marks(bars, SignalSide::Buy, 0, kCloseLetter), 30, 3));
    EXPECT_FALSE(Has(Marks(bars, SignalSide::Buy, 0, kSellLetter), 30, 3));
    EXPECT_TRUE(Has(Marks(bars, SignalSide::Buy, 0, kBuyLetter), 30, 4));  // open and close in the top third
}

TEST(SignalRules, NoBandBeforeTheSeriesHasItsBars) {
    // A falling bar on bar 5: no 10-bar band exists yet, so it is never "above" it.
    BarArrays bars;
    for (int i = 1; i <= 30; ++i) bars.Add(kDay + i, 100, 101, 99, 100, 1000);
    bars.Open[4] = 104;
    bars.Close[4] = 100;
    bars.High[4] = 105;
    EXPECT_FALSE(Has(Marks(bars, SignalSide::Sell, 0, kSellLetter), 5, 3));
}

class Overlays : public testing::Test {
protected:
    void SetUp() override { SetThemeColors(0); }
    void Use(const BarArrays& bars, int from = 1) {
        graph = test::ToGraph(bars, 800, 400, from);
        image.fill(Qt::white);
    }

    test::EngineStateScope state;
    std::unique_ptr<TStockGraph> graph;
    QImage image{900, 460, QImage::Format_RGB32};
    Canvas canvas{image};
};

TEST_F(Overlays, BuyMarksStack25PixelsBelowTheBar) {
    Use(TurnBars(true));
    DrawBuySignals(*graph, canvas, 1, 1, kBuyLetter, 'D');
    const int x = graph->DateToX(graph->Dates[16]);
    const int y0 = graph->PriceToY(graph->LowAt(16)) + 6;
    // Two circles of radius 10 around (x, y0 + 10) and (x, y0 + 35).
    for (const int centre : {y0 + 10, y0 + 35}) {
        SCOPED_TRACE(centre);
        EXPECT_GT(CountColor(image, clGreen, x - 11, centre - 11, x - 9, centre + 1), 0);  // left edge
        EXPECT_GT(CountColor(image, clGreen, x - 1, centre - 11, x + 1, centre - 9), 0);   // top
    }
    EXPECT_EQ(CountColor(image, clGreen, x - 12, y0 + 47, x + 12, y0 + 60), 0);  // no third mark
    EXPECT_EQ(CountColor(image, clLime, 0, 0, 899, 459), 0);                     // not the last bar
    EXPECT_EQ(Settings.LineWidth, DefaultSettings().LineWidth);
}

TEST_F(Overlays, ClosingOfBuysMarksAboveTheBarUnfiltered) {
    Use(TurnBars(false));
    graph->PriceMax = 15;  // room above the highest bar
    DrawBuySignals(*graph, canvas, 1, 1, kBuyLetter, 'D');
    EXPECT_EQ(CountColor(image, clGreen, 0, 0, 899, 459), 0);
    DrawBuySignals(*graph, canvas, 0, 0, kCloseLetter, 'U');
    const int x = graph->DateToX(graph->Dates[16]);
    const int y0 = graph->PriceToY(graph->HighAt(16)) - 25;
    EXPECT_GT(CountColor(image, clGreen, x - 1, y0 - 1, x + 1, y0 + 1), 0);
    EXPECT_EQ(CountColor(image, clGreen, x - 12, y0 + 22, x + 12, graph->PriceToY(graph->HighAt(16))), 0);
}

TEST_F(Overlays, TheLastBarsMarksGetTwoMoreCircles) {
    Use(TurnBars(true, 16));
    DrawBuySignals(*graph, canvas, 1, 1, kBuyLetter, 'D');
    const int x = graph->DateToX(graph->Dates[16]);
    const int y0 = graph->PriceToY(graph->LowAt(16)) + 6;
    EXPECT_GT(CountColor(image, clLime, x - 1, y0 + 10 - 13, x + 1, y0 + 10 - 11), 0);
    // Sell marks on the last bar get red ones.
    image.fill(Qt::white);
    DrawSellSignals(*graph, canvas, 0, 0, kCloseLetter, 'D');
    EXPECT_EQ(CountColor(image, clLime, 0, 0, 899, 459), 0);
}

// The exits after every possible entry of a long series: one Stop at most, before
// any up-swing, and at most three exits, each once.
TEST(ExitMarks, StopThenAtMostThreeExits) {
    const auto s = test::ToSeries(test::DemoBars(1350));
    const auto swings = SwingSnapshots(*s);
    int withStopAndThree = 0;
    for (std::int32_t entry = 1; entry <= 1350; entry += 7) {
        const std::vector<ExitMark> marks = FindExitMarks(*s, swings, entry);
        int stops = 0, exits = 0;
        std::array<int, 5> kinds{};
        std::int32_t previous = 0;
        for (const ExitMark& m : marks) {
            ASSERT_GE(m.Bar, entry);
            ASSERT_GE(m.Bar, previous);
            previous = m.Bar;
            ++kinds[m.Kind];
            if (m.Kind == 0) {
                ++stops;
                EXPECT_GT(m.Bar, entry);
                EXPECT_LT(s->Close[static_cast<std::size_t>(m.Bar)], s->Low[static_cast<std::size_t>(entry)]);
                for (std::int32_t k = entry; k <= m.Bar; ++k) EXPECT_NE(swings[static_cast<std::size_t>(k)].State, 1);
            } else {
                ++exits;
            }
        }
        EXPECT_LE(stops, 1);
        EXPECT_LE(exits, 3);
        for (const int n : kinds) EXPECT_LE(n, 1);
        if (stops == 1 && exits == 3) ++withStopAndThree;
    }
    EXPECT_GT(withStopAndThree, 0);
    EXPECT_TRUE(FindExitMarks(*s, swings, 0).empty());
    EXPECT_TRUE(FindExitMarks(*s, swings, 1351).empty());
}

TEST_F(Overlays, TheBuyMarkDrawsItsArrowAndItsExits) {
    Use(test::DemoBars(200), 100);
    const auto s = test::ToSeries(test::DemoBars(200));
    const auto swings = SwingSnapshots(*s);
    std::int32_t entry = 0;
    for (std::int32_t e = 110; e < 190 && entry == 0; ++e)
        if (FindExitMarks(*s, swings, e).size() >= 2) entry = e;
    ASSERT_NE(entry, 0);
    const int x = graph->DateToX(graph->Dates[static_cast<std::size_t>(entry)]);
    const int y = graph->PriceToY(graph->LowAt(entry));
    DrawBuyWithExits(*graph, canvas, entry, 1, 1);
    EXPECT_GT(CountColor(image, clGreen, x - 3, y + 14, x + 3, y + 24), 10);  // the filled arrow
    EXPECT_EQ(CountColor(image, clRed, 0, 0, 899, 459), 0);                  // arrow only
    DrawBuyWithExits(*graph, canvas, entry, 1, 0);
    EXPECT_GT(CountColor(image, clRed, 0, 0, 899, 459), 20);
    // Nothing without the arrow flag or beyond the series.
    image.fill(Qt::white);
    DrawBuyWithExits(*graph, canvas, entry, 0, 0);
    DrawBuyWithExits(*graph, canvas, 201, 1, 0);
    EXPECT_EQ(CountColor(image, clGreen, 0, 0, 899, 459), 0);
}

TEST_F(Overlays, ASequenceFromBeforeTheRangeShowsItsLineWithoutATriangle) {
    // A rising sequence that starts at bar 5 of a steady rise on a monthly chart is
    // under way when the visible range begins at bar 30.
    BarArrays bars;
    for (int i = 1; i <= 60; ++i) bars.Add(kDay + 30 * i, 100 + i - 0.5, 100 + i + 0.5, 100 + i - 1, 100 + i, 100);
    SetThemeColors(3);  // the triangles in lime, apart from the green line
    Use(bars, 30);
    graph->Period = "MONTHS";
    const SequenceState s = DrawSequences(*graph, canvas, 1, 1);
    EXPECT_EQ(s.Result, 1);
    EXPECT_GT(CountColor(image, clGreen, 0, 0, 899, 459), 20);          // the dotted level line
    EXPECT_EQ(CountColor(image, MarkerColors[2], 0, 0, 899, 459), 0);  // no triangle, no word
    EXPECT_EQ(Settings.LineWidth, DefaultSettings().LineWidth);
    // The whole range shows the start's triangle and the strength word.
    Use(bars, 1);
    graph->Period = "MONTHS";
    const SequenceState whole = DrawSequences(*graph, canvas, 1, 1);
    EXPECT_GT(CountColor(image, MarkerColors[2], 0, 0, 899, 459), 10);
    EXPECT_EQ(whole.Strength, 2);  // a white bar, not closing in the top quarter
    EXPECT_EQ(DrawSequences(*graph, canvas, 0, 0).Level, whole.Level);
}

TEST_F(Overlays, UnderFiveBarsNoSequence) {
    BarArrays bars;
    for (int i = 1; i <= 4; ++i) bars.Add(kDay + i, 100, 101, 99, 100, 100);
    Use(bars);
    const SequenceState s = DrawSequences(*graph, canvas, 1, 1);
    EXPECT_EQ(s.Result, 0);
    EXPECT_EQ(s.Level, 0);
}

TEST_F(Overlays, ADarvasBoxIsOutlinedWithItsTopAndBottomLines) {
    BarArrays bars;
    for (int i = 1; i <= 30; ++i) bars.Add(kDay + i, 100, 101, 99, 100, 100);
    bars.High[4] = 110;
    bars.Low[7] = 90;
    bars.Close[12] = 111;
    bars.High[12] = 112;
    Use(bars);
    DrawDarvasBoxes(*graph, canvas, 0, 2);
    const int yTop = graph->PriceToY(110);
    const int xs = graph->VisibleX[3], xe = graph->VisibleX[12];
    EXPECT_GT(CountColor(image, clGreen, xs + 1, yTop - 1, xe - 1, yTop - 1), (xe - xs) / 2);
    EXPECT_GT(CountColor(image, clRed, xs + 1, graph->PriceToY(90) + 1, xe - 1, graph->PriceToY(90) + 1), 0);
}

class Breadth : public Overlays {
protected:
    // Records on the chart's days whose Arms value is 100 + k for the k-th day.
    void WriteBreadth(std::int32_t number, int count, TDateTime first) {
        std::vector<PriceBar> records;
        for (int k = 1; k <= count; ++k)
            records.push_back(PriceBar{static_cast<std::int32_t>(first) + k - 1, 1, 1, 1, 1 + k / 100.0, 0});
        ASSERT_TRUE(fixtures::WriteHistory(folder.path(), 1, number, records));
    }

    test::TempFolder folder;
    test::DataFolderScope scope{folder.path()};
    QImage band{900, 300, QImage::Format_RGB32};
    Canvas bandCanvas{band};
};

TEST_F(Breadth, FilesReadTheirNewestRecords) {
    WriteBreadth(18000001, 1350, kDay);
    WriteBreadth(18000002, 1351, kDay);
    EXPECT_EQ(ReadBreadthRecords(18000001).size(), 1350u);
    const std::vector<PriceBar> newest = ReadBreadthRecords(18000002);
    ASSERT_EQ(newest.size(), 1349u);
    EXPECT_EQ(+newest.front().Date, static_cast<std::int32_t>(kDay) + 2);
    EXPECT_EQ(+newest.back().Date, static_cast<std::int32_t>(kDay) + 1350);
    EXPECT_TRUE(ReadBreadthRecords(18000003).empty());
}

TEST_F(Breadth, ArmsValuesAndTheFirstRecordOnOrAfterADay) {
    EXPECT_DOUBLE_EQ(ArmsValue(PriceBar{1, 2, 4, 1, 2, 0}), 0.5 / 0.5 * 100);
    EXPECT_EQ(ArmsValue(PriceBar{1, 2, 0, 1, 2, 0}), 0);
    EXPECT_EQ(ArmsValue(PriceBar{1, 2, 4, 0, 2, 0}), 0);
    EXPECT_EQ(ArmsValue(PriceBar{1, 2, 4, 1, 0, 0}), 0);
    const std::vector<PriceBar> records{{10, 1, 1, 1, 1.1, 0}, {12, 1, 1, 1, 1.2, 0}};
    EXPECT_DOUBLE_EQ(BreadthValueAt(records, 11.5), 120);
    EXPECT_DOUBLE_EQ(BreadthValueAt(records, 9), 110);
    EXPECT_EQ(BreadthValueAt(records, 13), 0);
}

TEST_F(Breadth, Period10Over30VisibleBars) {
    BarArrays bars;
    for (int i = 1; i <= 40; ++i) bars.Add(kDay + i - 1, 100, 101, 99, 100, 100);
    WriteBreadth(18000001, 40, kDay);
    Use(bars, 11);  // visible positions 1-30 are bars 11-40
    band.fill(Qt::white);
    const PainterTarget target{canvas, bandCanvas, 50, 200, 0};
    const double last = DrawArms(*graph, target, 10, 18000001);
    // Position p shows bar 10 + p, valued 110 + p: the average of positions 21-30.
    EXPECT_DOUBLE_EQ(last, 110 + 25.5);
    const TColor line = ChartColors[6];
    const std::vector<int> columns = [&] {
        std::vector<int> xs;
        for (int x = 0; x < band.width(); ++x)
            if (CountColor(band, line, x, 50, x, 250) > 0) xs.push_back(x);
        return xs;
    }();
    ASSERT_FALSE(columns.empty());
    EXPECT_GE(columns.front(), graph->VisibleX[11] - 1);
    EXPECT_LE(columns.back(), graph->VisibleX[30] + 1);
    EXPECT_GE(columns.back(), graph->VisibleX[30] - 1);
    // The scale runs from 115.5 to 135.5, so "100" falls below the band and its
    // level line is outside it too.
    EXPECT_EQ(CountColor(band, ChartColors[7], 0, 50, 899, 250), 0);
}

TEST_F(Breadth, AMissingFileDrawsNothing) {
    BarArrays bars;
    for (int i = 1; i <= 40; ++i) bars.Add(kDay + i - 1, 100, 101, 99, 100, 100);
    Use(bars, 11);
    band.fill(Qt::white);
    const PainterTarget target{canvas, bandCanvas, 50, 200, 0};
    EXPECT_EQ(DrawArms(*graph, target, 10, 18000004), 0);
    EXPECT_EQ(CountColor(band, clWhite, 0, 0, 899, 299), 900 * 300);
}

}  // namespace
}  // namespace kvt
