// The price chart painted into images and read back pixel by pixel: the grid, the
// candles, the closing-line switch, the volume pane, period marks and date labels,
// Elder colours, dividend marks, the last-price boxes, the cursor and the candle
// window.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

#include "database/color_themes.h"
#include "database/globals.h"
#include "database/settings_record.h"
#include "engine/candle_window.h"
#include "engine/canvas_primitives.h"
#include "engine/chart_flags.h"
#include "engine/price_chart_rules.h"
#include "engine/stock_graph.h"
#include "platform/sys/date_time.h"
#include "platform/ui/canvas.h"
#include "tests/engine/stock_graph_test_support.h"

namespace kvt {
namespace {

using test::MakeSeries;

// A TColor keeps red in its lowest byte, then green, then blue: 32768 is green at half strength,
// 65280 at full, and 33023 is full red with half green.
constexpr TColor kRed = 255;
constexpr TColor kGreen = 32768;
constexpr TColor kBrightGreen = 65280;
constexpr TColor kOrange = 33023;
constexpr TColor kBlue = 16711680;

TColor At(const QImage& image, int x, int y) {
    // A point outside the image gives a colour no painting produces, so callers may probe past the
    // edges. An inequality check there passes without proving anything.
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return clInvalid;
    const QRgb p = image.pixel(x, y);
    // QRgb holds red in the higher byte and blue in the lowest, the reverse of TColor, so the
    // channels are repacked before comparing.
    return MakeTColor(qRed(p), qGreen(p), qBlue(p));
}

// Whether a pixel of the colour lies in the rectangle (inclusive).
bool AnyIn(const QImage& image, int left, int top, int right, int bottom, TColor color) {
    // The bounds need no clipping, because At answers for points outside the image.
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            if (At(image, x, y) == color) return true;
    return false;
}

// Each test builds a chart, changes the few fields it is about, paints it and compares pixels.
// Positions come from the graph itself through X and PriceToY, so they must be read after the
// paint that lays the chart out.
class StockGraphPaint : public testing::Test {
protected:
    // A chart of the closes (one bar a day from 1 March 2024), with the pane sizes
    // given, no volumes and no grid lines.
    static std::unique_ptr<TStockGraph> Chart(const std::vector<double>& closes, int plotWidth = 300,
                                              int plotHeight = 400, TDateTime firstDay = EncodeDate(2024, 3, 1),
                                              double daysApart = 1.0) {
        auto g = MakeSeries(closes, firstDay, daysApart);
        g->PlotWidth = plotWidth;
        g->PlotHeight = plotHeight;
        g->GridCount = 9;
        g->GridLines = 0;
        // Volumes and grid lines are off by default so that their pixels cannot satisfy a check on
        // the bars. Tests about them switch them on.
        g->ShowVolumes = 0;
        g->GraphKind = "BARS";
        g->Period = "DAYS";
        // Group 1 gets no dividend marks. The dividend test switches to group 2 to see them.
        g->Security.Group = 1;
        g->Security.Number = 5;
        return g;
    }

    static QImage PaintImage(TStockGraph& g, std::uint8_t dateLabels = 1) {
        // The extra 35 columns hold the price labels right of the plot and the extra 15 rows the
        // dates below it.
        QImage image(g.PlotWidth + 35, g.PlotHeight + 15, QImage::Format_RGB32);
        Canvas canvas(image);
        // A new QImage has undefined contents, so the background must be filled before pixels can
        // be compared.
        FillBackground(canvas, 0, 0, image.width(), image.height());
        g.Paint(canvas, dateLabels, 0, 0, 1);
        return image;
    }

    static int X(const TStockGraph& g, int bar) {
        // VisibleX counts from 1 at the first visible bar: with FirstVisibleBar 4, bar 6 is in
        // slot 3. A bar left of the visible range would give an index below 1.
        return g.VisibleX[static_cast<std::size_t>(bar - g.FirstVisibleBar + 1)];
    }

    test::EngineStateScope state_;
    test::PaintingStateScope painting_;
};

// The rows of grid lines at a column right of every bar.
std::vector<int> GridRows(const QImage& image, int x) {
    // One column is enough because grid lines run the full width, but it has to lie clear of the
    // bars, which would hide a line. Rows come out from top to bottom.
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y)
        if (At(image, x, y) == ChartColors[7]) rows.push_back(y);
    return rows;
}

TEST_F(StockGraphPaint, GridLinesAndLabelsSitAtTheMultiplesOfTheStep) {
    struct Case {
        std::vector<double> closes;
        double first, step;
        int lines;
    };
    const Case cases[] = {
        {{100, 110, 120, 130, 140, 150, 160, 170, 180, 190}, 100, 10, 10},
        {{10.0, 10.05, 10.1, 10.15, 10.2, 10.25, 10.3, 10.35, 10.4, 10.45, 10.5}, 10.0, 0.05, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        auto g = Chart(c.closes);
        g->GridLines = 1;
        const QImage image = PaintImage(*g);
        const double h = g->PricePaneHeight();

        std::vector<int> expected;
        for (int n = 0; n < c.lines; ++n) {
            const double price = c.first + n * c.step;
            const int y = g->PriceToY(price);
            // Prices within ten pixels of the pane's top or bottom are expected to have no line,
            // and the comparison below fails if one is drawn there.
            if (y > 10 && y < h - 10) {
                expected.push_back(y);
                // Its label, in the label column beside the plot.
                EXPECT_TRUE(AnyIn(image, g->LabelX, y - 7, g->LabelX + 30, y + 6, ChartColors[9])) << price;
            }
        }
        // Guards against a pass on an almost empty list, for instance if the scale pushed most
        // prices out of the pane.
        ASSERT_GE(expected.size(), 8u);
        // Rising prices have falling y values, so the list is sorted to match the top-down order
        // of GridRows.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(GridRows(image, g->PlotWidth - 2), expected);
    }
}

// A low pane keeps every grid line but labels only those a text's height apart:
// each label stands whole in the label column (as tall as on a roomy pane), none
// cut short by the next one printed over it.
TEST_F(StockGraphPaint, LabelsOfALowPaneStandApart) {
    // The label column's rows of text, in blocks separated by blank rows.
    auto labelBlocks = [](const QImage& image, const TStockGraph& g) {
        // Each pair holds the first and last row of a run of text. A row directly below the last
        // run extends it, and a row after a gap starts a new one.
        std::vector<std::pair<int, int>> blocks;
        for (int y = 0; y < image.height(); ++y) {
            if (!AnyIn(image, g.LabelX, y, g.LabelX + 30, y, ChartColors[9])) continue;
            if (!blocks.empty() && blocks.back().second == y - 1)
                blocks.back().second = y;
            else
                blocks.emplace_back(y, y);
        }
        return blocks;
    };
    const std::vector<double> closes{100, 110, 120, 130, 140, 150, 160, 170, 180, 190};
    auto roomy = Chart(closes, 300, 400);
    // The roomy chart keeps GridLines at 0, so its labels do not depend on the lines. LabelX is
    // read inside the lambda, after the image argument has been painted.
    const std::vector<std::pair<int, int>> whole = labelBlocks(PaintImage(*roomy), *roomy);
    ASSERT_GE(whole.size(), 8u);
    // The height is measured from a real label instead of being written down, so the test holds
    // for whatever font is in use.
    const int labelHeight = whole.front().second - whole.front().first + 1;
    for (const int plotHeight : {60, 90, 150}) {
        SCOPED_TRACE(plotHeight);
        auto g = Chart(closes, 300, plotHeight);
        g->GridLines = 1;
        const QImage image = PaintImage(*g);
        const double h = g->PricePaneHeight();
        std::vector<int> lines;
        for (int price = 100; price <= 190; price += 10)
            if (const int y = g->PriceToY(price); y > 10 && y < h - 10) lines.push_back(y);
        std::sort(lines.begin(), lines.end());
        // Low panes may drop labels but not lines, so the rows must match in full at each height.
        EXPECT_EQ(GridRows(image, g->PlotWidth - 2), lines);
        const std::vector<std::pair<int, int>> blocks = labelBlocks(image, *g);
        // At least two labels must remain, or one if the pane has a single line. Otherwise
        // dropping nearly all labels would pass.
        EXPECT_GE(blocks.size(), std::min<std::size_t>(lines.size(), 2));
        // A taller block means two labels ran into each other, a shorter one that a label was cut.
        for (const auto& [top, bottom] : blocks) EXPECT_EQ(bottom - top + 1, labelHeight) << top;
    }
}

TEST_F(StockGraphPaint, WideCandlesHaveTheirBodiesAndWicksAtTheBarsPrices) {
    // 20 bars on 300 pixels: spacing 13.6, candle half-width 3, one-pixel lines.
    std::vector<double> closes(20, 108);
    struct Case {
        std::uint8_t fullCandles;
        double open, close;
        TColor color;
        bool hollow;
    };
    // A falling bar is filled red. A rising bar is green, filled when FullCandles is 1 and only
    // outlined when it is 0.
    const Case cases[] = {
        {1, 112, 104, kRed, false},
        {1, 104, 112, kGreen, false},
        {0, 104, 112, kGreen, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.open) + " to " + std::to_string(c.close));
        Settings.FullCandles = c.fullCandles;
        auto g = Chart(closes);
        g->GraphKind = "CANDLES";
        // The same range on every bar fixes the price scale at 100 to 116, so the tested candle's
        // wicks reach beyond its body on both sides.
        for (int i = 1; i <= 20; ++i) g->Low[i] = 100, g->High[i] = 116;
        g->Open[10] = c.open;
        g->Close[10] = c.close;
        const QImage image = PaintImage(*g);
        // The pixel offsets below are built on a half-width of 3, so another width has to stop the
        // test here.
        ASSERT_EQ(g->CandleBodyWidth, 3);

        const int x = X(*g, 10);
        const int yo = g->PriceToY(c.open), yc = g->PriceToY(c.close);
        const int yh = g->PriceToY(116), yl = g->PriceToY(100);
        // y grows downwards, so the higher of open and close gives the smaller y. Taking min and
        // max serves both directions.
        const int top = std::min(yo, yc), bottom = std::max(yo, yc);
        // Body corners and edges.
        EXPECT_EQ(At(image, x - 3, top), c.color);
        EXPECT_EQ(At(image, x + 3, top), c.color);
        EXPECT_EQ(At(image, x - 3, bottom - 1), c.color);
        EXPECT_EQ(At(image, x + 3, bottom - 1), c.color);
        // A half-width of 3 covers seven columns, x - 3 to x + 3, so the columns at a distance of
        // 4 must show the background.
        EXPECT_EQ(At(image, x - 4, (top + bottom) / 2), ChartColors[1]);
        EXPECT_EQ(At(image, x + 4, (top + bottom) / 2), ChartColors[1]);
        // One column left of the middle lies inside the body but off the wick, which makes it the
        // place to tell a hollow body from a filled one.
        EXPECT_EQ(At(image, x - 1, (top + bottom) / 2), c.hollow ? ChartColors[1] : c.color);
        // Wicks: one pixel wide, from the high down (its end pixel left out) and
        // down to the low.
        EXPECT_EQ(At(image, x, yh + 1), c.color);
        EXPECT_EQ(At(image, x - 1, yh + 1), ChartColors[1]);
        EXPECT_EQ(At(image, x + 1, yh + 1), ChartColors[1]);
        EXPECT_EQ(At(image, x, yl - 1), c.color);
        EXPECT_EQ(At(image, x + 1, yl - 1), ChartColors[1]);
    }
}

TEST_F(StockGraphPaint, NarrowCandlesAreThreePixelsWide) {
    // 80 bars on 300 pixels: spacing 3.5, candle half-width 1. The neighbours sit
    // far below the candle.
    std::vector<double> closes(80, 50);
    for (const bool falling : {true, false}) {
        SCOPED_TRACE(falling ? "falling" : "rising");
        auto g = Chart(closes);
        g->GraphKind = "CANDLES";
        g->Open[40] = falling ? 112 : 104;
        g->Close[40] = falling ? 104 : 112;
        g->Low[40] = 100;
        g->High[40] = 116;
        const QImage image = PaintImage(*g);
        // The half-width of 1 gives the columns x - 1 to x + 1, and the checks below rely on it.
        ASSERT_EQ(g->CandleBodyWidth, 1);
        const int x = X(*g, 40);
        const int top = g->PriceToY(112), bottom = g->PriceToY(104), middle = (top + bottom) / 2;
        const TColor color = falling ? kRed : kGreen;
        EXPECT_EQ(At(image, x - 1, middle), color);
        EXPECT_EQ(At(image, x + 1, middle), color);
        // Only the middle column can show the hollow inside of a three-pixel candle. FullCandles
        // is not set here, so the expected hollow body depends on the value Settings already has.
        EXPECT_EQ(At(image, x, middle), falling ? color : ChartColors[1]);
        // At a spacing of 3.5 the neighbours' edges come within two or three pixels. The check
        // works only because they stand at 50, well below this body at 104 to 112.
        EXPECT_EQ(At(image, x - 2, middle), ChartColors[1]);
        EXPECT_EQ(At(image, x + 2, middle), ChartColors[1]);
        EXPECT_EQ(At(image, x, g->PriceToY(116) + 1), color);
        EXPECT_EQ(At(image, x, g->PriceToY(100) - 1), color);
    }
}

TEST_F(StockGraphPaint, MostlyFlatBarsAreDrawnAsAClosingLine) {
    struct Case {
        int flat;
        const char* kind;
        const char* after;
    };
    // The switch needs more than 80 flat bars of 100: 81 changes the drawing, 80 does not. Candles
    // keep their kind even when all 100 are flat.
    const Case cases[] = {
        {81, "BARS", "CLOSING"},
        {80, "BARS", "BARS"},
        {100, "CANDLES", "CANDLES"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.flat) + " " + c.kind);
        std::vector<double> closes;
        for (int i = 0; i < 100; ++i) closes.push_back(100 + i % 7);
        auto g = Chart(closes, 500);
        g->GraphKind = c.kind;
        // Widens the bars after the flat ones, so exactly c.flat bars keep a low equal to their
        // high.
        for (int i = c.flat + 1; i <= 100; ++i) g->Low[i] -= 1, g->High[i] += 1;
        PaintImage(*g);
        // The switch affects only what is drawn. GraphKind keeps the chosen kind, so a later paint
        // with livelier bars can use it again.
        EXPECT_EQ(g->DrawnKind(), c.after);
        EXPECT_EQ(g->GraphKind, c.kind);
    }
}

TEST_F(StockGraphPaint, ClosingLineJoinsTheClosesInTheBarColour) {
    auto g = Chart({100, 120, 100, 120, 100, 120, 100, 120, 100, 120});
    g->GraphKind = "CLOSING";
    const QImage image = PaintImage(*g);
    // Halfway between a bar at 100 and the next at 120 the line passes near 110.
    const int x = (X(*g, 3) + X(*g, 4)) / 2, y = g->PriceToY(110);
    // The tolerance of three rows absorbs the rounding of the middle column on a steep line.
    EXPECT_TRUE(AnyIn(image, x, y - 3, x, y + 3, ChartColors[2]));
}

TEST_F(StockGraphPaint, ConstantLastVolumesHideTheVolumePane) {
    struct Case {
        std::vector<std::int64_t> lastVolumes;  // the last six bars' volumes
        bool allZero;                           // every volume 0
        std::uint8_t shown;
    };
    // One differing value among the last six is enough to keep the pane, as 999 beside five times
    // 1000 shows.
    const Case cases[] = {
        {{1000, 1000, 1000, 1000, 1000, 1000}, false, 0},
        {{999, 1000, 1000, 1000, 1000, 1000}, false, 1},
        {{0, 0, 0, 0, 0, 0}, false, 1},  // zero volumes are not a constant volume
        {{0, 0, 0, 0, 0, 0}, true, 0},   // but a chart without any volume has no pane
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lastVolumes[0]) + (c.allZero ? " all zero" : ""));
        std::vector<double> closes;
        for (int i = 0; i < 30; ++i) closes.push_back(100 + (i % 2) * 5);
        auto g = Chart(closes);
        g->ShowVolumes = 1;
        // The earlier volumes differ from bar to bar, so only the last six, slots 25 to 30 filled
        // below, decide the outcome.
        for (int i = 1; i <= 30; ++i) g->Volume[i] = c.allZero ? 0 : 500 + i;
        for (int j = 0; j < 6; ++j) g->Volume[25 + j] = c.lastVolumes[j];
        const QImage image = PaintImage(*g);
        // Paint itself writes this field: it went in as 1 and comes back 0 when the pane is left
        // out.
        EXPECT_EQ(g->ShowVolumes, c.shown);
        const int edge = g->PlotWidth - 2;
        // The volume pane's frame lines, and the volume bars.
        EXPECT_EQ(At(image, edge, g->PlotHeight) == ChartColors[6], c.shown == 1);
        EXPECT_EQ(At(image, edge, g->PlotHeight + 1) == ChartColors[6], c.shown == 1);
        // The volume pane takes the bottom fifth, here rows 320 to 399. Either direction colour
        // counts as a bar.
        const bool bars = AnyIn(image, 0, g->PlotHeight * 8 / 10, g->PlotWidth, g->PlotHeight - 1, kGreen) ||
                          AnyIn(image, 0, g->PlotHeight * 8 / 10, g->PlotWidth, g->PlotHeight - 1, kRed);
        EXPECT_EQ(bars, c.shown == 1 && !c.allZero);
    }
}

TEST_F(StockGraphPaint, VolumeBarsRiseFromThePaneBottomInTheDirectionColour) {
    std::vector<double> closes{100, 104, 102, 106, 106, 101, 103, 108, 107, 109};
    auto g = Chart(closes);
    g->ShowVolumes = 1;
    for (int i = 1; i <= 10; ++i) g->Volume[i] = 100 * i;
    const QImage image = PaintImage(*g);
    // The expected heights divide by 1000, so the scale's maximum has to be exactly the last bar's
    // volume.
    ASSERT_EQ(g->VolumeMax, 1000);
    for (int i = 1; i <= 10; ++i) {
        SCOPED_TRACE(i);
        // closes counts from 0 and the bars from 1, so closes[i - 1] belongs to bar i. An
        // unchanged close counts as rising, as at bar 5 with 106 after 106, and so does the first
        // bar.
        const TColor color = (i == 1 || closes[i - 1] >= closes[i - 2]) ? kGreen : kRed;
        // With a plot height of 400 this is 400 - 8i: bar 1 starts at row 392 and bar 10 at 320.
        const int top = static_cast<int>(std::nearbyint(g->PlotHeight - 0.2 * g->PlotHeight * (100.0 * i) / 1000));
        EXPECT_EQ(At(image, X(*g, i), top), color);
        EXPECT_EQ(At(image, X(*g, i), g->PlotHeight - 1), color);
        // The row above the top must differ, which pins the exact height and not just a minimum.
        EXPECT_NE(At(image, X(*g, i), top - 1), color);
    }
}

TEST_F(StockGraphPaint, DividendArrowPointsUpAtTheBarWithItsFactorBelow) {
    for (const std::uint8_t group : {2, 1}) {
        SCOPED_TRACE(group);
        std::vector<double> closes(20, 100);
        // The marked bar towers over its neighbours at 100, which leaves room below it for the
        // arrow and its text.
        closes[4] = 140;
        auto g = Chart(closes);
        g->Security.Group = group;
        g->ShowDividendMarks = 1;
        for (int i = 1; i <= 20; ++i) g->Low[i] = g->Close[i] - 1, g->High[i] = g->Close[i] + 1;
        // The factor is stored in hundred-thousandths: 97000 is written as 0.97000.
        g->Dividend[5] = 97000;
        const QImage image = PaintImage(*g);
        const int x = X(*g, 5), y = g->PriceToY(140);
        const bool marked = group == 2;
        // Comparing the result with marked lets the same line demand the arrow for group 2 and its
        // absence for group 1. The shaft is probed from y + 20 to y + 49 and must have ended at y
        // + 50.
        EXPECT_EQ(At(image, x, y + 20) == kOrange, marked);
        EXPECT_EQ(At(image, x, y + 35) == kOrange, marked);
        EXPECT_EQ(At(image, x, y + 49) == kOrange, marked);
        EXPECT_NE(At(image, x, y + 50), kOrange);
        // About ten rows below the tip the head has spread three to five pixels to each side,
        // which shows that the arrow points up.
        EXPECT_EQ(AnyIn(image, x - 5, y + 28, x - 3, y + 32, kOrange), marked);
        EXPECT_EQ(AnyIn(image, x + 3, y + 28, x + 5, y + 32, kOrange), marked);
        EXPECT_EQ(AnyIn(image, 0, 0, image.width() - 1, image.height() - 1, kOrange), marked);
        // "0.97000" in size 7 from (x - 15, y + 53).
        EXPECT_EQ(AnyIn(image, x - 15, y + 53, x + 25, y + 66, ChartColors[9]), marked);
    }
}

TEST_F(StockGraphPaint, DailyPeriodMarksFollowTheMonthStep) {
    struct Case {
        const char* period;
        TDateTime firstDay;
        int bars;
        double daysApart;
        std::vector<std::pair<int, int>> marks;  // (year, month) of the marked bars
    };
    // January breaks the two-month step and restarts it: from February 2023 the marks run to
    // December, then January 2024, then March. The weekly case covers 500 * 7 = 3500 days. Yearly
    // and quarterly charts may mark their very first bar.
    const Case cases[] = {
        // 300 days: every month; January starts a year.
        {"DAYS",
         EncodeDate(2023, 6, 15),
         300,
         1,
         {{2023, 7},
          {2023, 8},
          {2023, 9},
          {2023, 10},
          {2023, 11},
          {2023, 12},
          {2024, 1},
          {2024, 2},
          {2024, 3},
          {2024, 4}}},
        // 500 days: every second month, and every January.
        {"DAYS",
         EncodeDate(2023, 1, 15),
         500,
         1,
         {{2023, 3}, {2023, 5}, {2023, 7}, {2023, 9}, {2023, 11}, {2024, 1}, {2024, 3}, {2024, 5}}},
        {"DAYS",
         EncodeDate(2023, 2, 15),
         500,
         1,
         {{2023, 4}, {2023, 6}, {2023, 8}, {2023, 10}, {2023, 12}, {2024, 1}, {2024, 3}, {2024, 5}}},
        // 3500 days of weeks: the first January, then every 24 months.
        {"WEEKS", EncodeDate(2010, 3, 1), 500, 7, {{2011, 1}, {2013, 1}, {2015, 1}, {2017, 1}, {2019, 1}}},
        // Years divisible by 3.
        {"YEARS",
         EncodeDate(2010, 6, 30),
         16,
         365.25,
         {{2010, 6}, {2013, 6}, {2016, 6}, {2019, 6}, {2022, 6}, {2025, 6}}},
        // Quarters dated in March.
        {"QUATERS", EncodeDate(2020, 3, 31), 12, 91.3, {{2020, 3}, {2021, 3}, {2022, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.period) + " " + std::to_string(c.bars));
        std::vector<double> closes(static_cast<std::size_t>(c.bars));
        for (int i = 0; i < c.bars; ++i) closes[static_cast<std::size_t>(i)] = 100 + i % 9;
        auto g = Chart(closes, 900, 400, c.firstDay, c.daysApart);
        g->Period = c.period;
        const QImage image = PaintImage(*g);

        std::vector<std::pair<int, int>> marks;
        for (int i = 1; i <= g->Count; ++i) {
            // Zero means no mark. The marked bars are gathered in order, so the final comparison
            // catches missing, extra and misplaced ones alike.
            if (g->PeriodMark[i] == 0) continue;
            int y = 0, m = 0, d = 0;
            DecodeDate(g->Dates[i], y, m, d);
            marks.emplace_back(y, m);
            // The period line, in the January colour for a year start.
            EXPECT_EQ(At(image, X(*g, i), 1), m == 1 ? ChartColors[8] : ChartColors[10]) << y << "-" << m;
        }
        EXPECT_EQ(marks, c.marks);
    }
}

TEST_F(StockGraphPaint, ShortDailyChartsLabelTheirFirstAndLastDay) {
    std::vector<double> closes(25);
    for (int i = 0; i < 25; ++i) closes[static_cast<std::size_t>(i)] = 100 + i % 4;
    // The 25 days from 3 May end on 27 May, so no month begins inside the chart and the loop below
    // finds no period mark.
    auto g = Chart(closes, 500, 400, EncodeDate(2024, 5, 3));
    const QImage image = PaintImage(*g);
    // VolumeBottom is read after painting, since the row of the labels depends on the layout.
    const int top = PeriodLabelTop(g->VolumeBottom, g->PlotHeight, Settings.LineWidth);
    const int height = image.height() - 1;
    // One label at each end of the date row and nothing between them.
    EXPECT_TRUE(AnyIn(image, X(*g, 1) - 8, top, X(*g, 1) + 20, height, ChartColors[9]));
    EXPECT_TRUE(AnyIn(image, X(*g, 25) - 8, top, X(*g, 25) + 20, height, ChartColors[9]));
    // The gap begins 30 pixels right of the first bar, past its label, and stops 10 pixels short
    // of the last bar, before the other label.
    EXPECT_FALSE(AnyIn(image, X(*g, 1) + 30, top + 1, X(*g, 25) - 10, height, ChartColors[9]));
    for (int i = 1; i <= 25; ++i) EXPECT_EQ(g->PeriodMark[i], 0);

    // Without date labels (the comparison window's other series) nothing is written.
    auto quiet = Chart(closes, 500, 400, EncodeDate(2024, 5, 3));
    // The second argument switches the date labels off for an otherwise identical chart.
    const QImage plain = PaintImage(*quiet, 0);
    EXPECT_FALSE(AnyIn(plain, 0, top + 1, quiet->PlotWidth, plain.height() - 1, ChartColors[9]));
}

TEST_F(StockGraphPaint, IntradayDayLinesMarkEachNewDayAtLeastEightyPixelsApart) {
    // Three days of 20 bars on 900 pixels: about 14 pixels a bar.
    std::vector<double> closes(60);
    for (int i = 0; i < 60; ++i) closes[static_cast<std::size_t>(i)] = 100 + i % 5;
    auto g = Chart(closes, 900, 400);
    g->Intraday = 1;
    // Bars 1 to 20 fall on 3 March, 21 to 40 on the 4th and 41 to 60 on the 5th, each day starting
    // at minute 600 with five minutes between bars.
    for (int i = 1; i <= 60; ++i)
        g->Dates[i] = EncodeDate(2024, 3, 3 + (i - 1) / 20) + (600 + ((i - 1) % 20) * 5) / 1440.0;
    const QImage image = PaintImage(*g);
    std::vector<int> marked;
    for (int i = 1; i <= 60; ++i)
        if (g->PeriodMark[i] == 1) marked.push_back(i);
    // The chart's first day gets no mark, only changes of day do. Twenty bars of about 14 pixels
    // put the lines some 280 pixels apart, well over the minimum.
    EXPECT_EQ(marked, (std::vector<int>{21, 41}));
    EXPECT_EQ(At(image, X(*g, 21), 1), ChartColors[10]);
    const int top = DayLabelTop(g->VolumeBottom, g->PlotHeight);
    EXPECT_TRUE(AnyIn(image, X(*g, 21), top, X(*g, 21) + 30, image.height() - 1, ChartColors[9]));
}

TEST_F(StockGraphPaint, ElderImpulseColoursTheBars) {
    // Twenty flat closes, a climb from 100 to 142 in steps of 3 and a fall to 86 in steps of 4
    // make the impulse take on each of its three codes.
    std::vector<double> closes;
    for (int i = 0; i < 20; ++i) closes.push_back(100);
    for (int i = 0; i < 15; ++i) closes.push_back(100 + 3 * i);
    for (int i = 0; i < 15; ++i) closes.push_back(142 - 4 * i);
    for (const int theme : {0, 3}) {
        SCOPED_TRACE(theme);
        Settings.ColorTheme = static_cast<std::uint8_t>(theme);
        // The theme has to be set in Settings and loaded into the colour table, both before the
        // chart is painted.
        SetThemeColors(theme);
        auto g = Chart(closes, 600);
        g->GraphKind = "CANDLES";
        g->ElderBars = 1;
        for (int i = 1; i <= g->Count; ++i) g->Low[i] = g->Close[i] - 2, g->High[i] = g->Close[i] + 2;
        const QImage image = PaintImage(*g);
        // Elder colouring replaces candles with bars in the drawing even though GraphKind asks for
        // candles.
        EXPECT_EQ(g->DrawnKind(), "BARS");

        std::array<std::uint8_t, kBarSlots> codes{};
        // The expected codes come from the same function as the rule itself, so this test covers
        // the colouring of the bars and not the impulse arithmetic.
        ComputeImpulseCodes(g->Close, g->Count, g->FirstVisibleBar, codes);
        std::set<int> seen;
        for (int i = 1; i <= g->Count; ++i) {
            // Code 1 is green, brighter in theme 3, code 2 is red and the remaining code is blue.
            const TColor expected = codes[i] == 1 ? (theme == 3 ? kBrightGreen : kGreen) : codes[i] == 2 ? kRed : kBlue;
            seen.insert(codes[i]);
            // The second line of the bar, left of its close tick.
            EXPECT_EQ(At(image, X(*g, i) - 1, g->PriceToY(g->Close[i]) + 1 - 3), expected) << i;
        }
        // Without this the loop could pass on a series that shows only one of the colours.
        EXPECT_EQ(seen.size(), 3u);
    }
}

TEST_F(StockGraphPaint, CandleOpensAreRepairedAndKept) {
    std::vector<double> closes{100, 101, 102, 103, 104, 105, 106, 107};
    auto g = Chart(closes);
    g->GraphKind = "CANDLES";
    // Each bar spans its close minus 2 to its close plus 2, for example 103 to 107 for bar 6.
    for (int i = 1; i <= 8; ++i) g->Low[i] = g->Close[i] - 2, g->High[i] = g->Close[i] + 2;
    g->Open[5] = 0;
    g->Open[6] = 90;   // below the low
    g->Open[7] = 120;  // above the high
    g->Open[1] = 0;    // the first bar has no previous close
    g->RepairCandleOpens();
    // A missing open takes the previous close, bar 4's 103. Opens outside the range move to its
    // nearer end: 90 up to bar 6's low of 103, 120 down to bar 7's high of 108.
    EXPECT_EQ(g->Open[5], 103);
    EXPECT_EQ(g->Open[6], 103);
    EXPECT_EQ(g->Open[7], 108);
    // With no earlier close to take, the zero open is raised to the first bar's low, 100 - 2 = 98.
    EXPECT_EQ(g->Open[1], 98);
}

// Painting leaves the series and the kind as they were: a second paint draws the
// same picture, in every kind, with Elder bars, mostly flat bars, missing and
// out-of-range opens and the percent scale.
TEST_F(StockGraphPaint, PaintingTwiceDrawsTheSamePictureAndKeepsTheSeries) {
    struct Case {
        const char* kind;
        std::uint8_t elder;
        std::uint8_t percent;
        bool flat;
    };
    const Case cases[] = {
        {"BARS", 0, 0, false},    {"CANDLES", 0, 0, false}, {"CANDLES4", 0, 1, false}, {"CLOSING", 0, 0, false},
        {"CANDLES", 1, 0, false}, {"BARS", 0, 0, true},     {"CANDLES", 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " elder " + std::to_string(c.elder) + " percent " +
                     std::to_string(c.percent) + (c.flat ? " flat" : ""));
        std::vector<double> closes;
        for (int i = 0; i < 60; ++i) closes.push_back(100 + (i * 7 % 11));
        auto g = Chart(closes, 400);
        g->GraphKind = c.kind;
        g->ElderBars = c.elder;
        g->PriceScale = c.percent;
        // In the flat case low and high stay equal to the close, which brings the switch to the
        // closing line into the test.
        if (!c.flat)
            for (int i = 1; i <= g->Count; ++i) g->Low[i] = g->Close[i] - 2, g->High[i] = g->Close[i] + 3;
        g->Open[20] = 0;
        g->Open[30] = 1;    // below the low
        g->Open[40] = 500;  // above the high
        // These copies must be taken before the first paint, as they stand for the untouched
        // series.
        const auto open = g->Open, close = g->Close, low = g->Low, high = g->High;

        const QImage first = PaintImage(*g);
        // A second set of copies records the state after one paint, so the checks below can tell
        // whether painting again changes anything more.
        const auto paintedOpen = g->Open, paintedClose = g->Close;
        const QImage second = PaintImage(*g);
        EXPECT_TRUE(first == second);
        EXPECT_EQ(g->GraphKind, c.kind);
        EXPECT_EQ(g->ElderBars, c.elder);
        EXPECT_TRUE(g->Open == paintedOpen);
        EXPECT_TRUE(g->Close == paintedClose);
        // With the percent scale the original values are not required back, only that the second
        // paint leaves the first one's result alone.
        if (c.percent == 0) {
            EXPECT_TRUE(g->Open == open);
            EXPECT_TRUE(g->Close == close);
            EXPECT_TRUE(g->Low == low);
            EXPECT_TRUE(g->High == high);
        }
    }
}

TEST_F(StockGraphPaint, LastPriceBoxesTakeTheThemeColours) {
    struct Case {
        int theme;
        TColor fill;
    };
    // Theme 0 covers the orange box with black and theme 3 with white. The other three keep the
    // orange.
    const Case cases[] = {
        {0, clBlack}, {3, clWhite}, {1, kOrange},
        {2, kOrange}, {4, kOrange},  // no second box: the first pass's orange stays
    };
    Settings.LastPriceLine = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.theme);
        Settings.ColorTheme = static_cast<std::uint8_t>(c.theme);
        SetThemeColors(c.theme);
        auto g = Chart({100, 104, 102, 108, 103, 107, 101, 105});
        const QImage image = PaintImage(*g);
        // The box and the dotted line belong to the last close, 105.
        const int y = g->PriceToY(105);
        // One pixel in from the corner reads the fill rather than a border or the digits.
        EXPECT_EQ(At(image, g->LabelX + 1, y + 1), c.fill);
        // The dotted line across the plot.
        EXPECT_TRUE(AnyIn(image, g->PlotWidth - 20, y, g->PlotWidth - 2, y, clGray));
    }
}

TEST_F(StockGraphPaint, ScanResultsViewLeavesOutTheLastPriceLines) {
    Settings.LastPriceLine = 1;
    Settings.LastRangeLine = 1;
    // The flag must override both settings, so they stay on for this paint. The second paint turns
    // everything off and has to give the same picture.
    ScanResultsView = 1;
    auto g = Chart({100, 104, 102, 108, 103, 107, 101, 105});
    const QImage scan = PaintImage(*g);
    Settings.LastPriceLine = 0;
    Settings.LastRangeLine = 0;
    ScanResultsView = 0;
    const QImage plain = PaintImage(*g);
    EXPECT_EQ(scan, plain);
}

TEST_F(StockGraphPaint, EqualBoundsOrNoDataPaintOnlyTheFrame) {
    for (const bool empty : {true, false}) {
        SCOPED_TRACE(empty ? "no bars" : "one price");
        // Thirty bars at 50 make the lowest and highest price equal, which leaves no range to
        // scale by. Both cases must come out without a pixel in the bar colour.
        auto g = empty ? Chart({}) : Chart(std::vector<double>(30, 50));
        g->GridLines = 1;
        const QImage image = PaintImage(*g);
        EXPECT_FALSE(AnyIn(image, 1, 0, g->PlotWidth - 1, g->PlotHeight - 10, ChartColors[2]));
        // The price pane's bottom line (nine bands of 397 / 9 pixels, each sum
        // rounded, end at 396) and the axis.
        EXPECT_EQ(At(image, g->PlotWidth / 2, 396), ChartColors[6]);
        // The bands measure 397 / 9 = 44.11 pixels. Rounding after each addition gives 44, 88 and
        // so on to 396, while the axis runs down the left edge.
        EXPECT_EQ(At(image, 0, g->PlotHeight / 2), ChartColors[6]);
    }
}

TEST_F(StockGraphPaint, SiteStampWritesTheAddressOnSavedImages) {
    auto g = Chart({100, 104, 102, 108, 103, 107, 101, 105}, 600, 400);
    g->Security.Name.set("לאומי");
    const int top = SiteStampTop(g->PlotHeight, Settings.FontSize);
    const QImage plain = PaintImage(*g);
    // The area must be free of black first, or the black found later could come from something
    // other than the stamp.
    EXPECT_FALSE(AnyIn(plain, 5, top, 300, top + 20, clBlack));
    // The stamp is switched by a global and not by the graph, so the same chart can be painted
    // again with it.
    SiteStamp = 1;
    const QImage stamped = PaintImage(*g);
    EXPECT_TRUE(AnyIn(stamped, 5, top, 300, top + 20, clBlack));
}

TEST_F(StockGraphPaint, CursorMarksTheVisibleCursorBarOnly) {
    auto g = Chart({100, 104, 102, 108, 103, 107, 101, 105, 106, 104});
    // Bars 1 to 3 are now left of the visible range, which gives the cursor a place to be out of
    // sight.
    g->FirstVisibleBar = 4;
    QImage image(g->PlotWidth + 35, g->PlotHeight + 15, QImage::Format_RGB32);
    // The canvas is kept open here instead of using PaintImage, because DrawCursor has to draw on
    // the picture that Paint just laid out.
    Canvas canvas(image);
    FillBackground(canvas, 0, 0, image.width(), image.height());
    g->Paint(canvas, 1, 0, 0, 1);

    // Left of the visible range on a daily chart: nothing drawn, the date stays.
    g->CursorIndex = 2;
    // A value that matches no bar shows whether DrawCursor wrote to the date.
    TDateTime date = 12345;
    // copy() makes a deep copy, so later drawing on the canvas cannot change it.
    const QImage before = image.copy();
    g->DrawCursor(canvas, kOrange, date);
    EXPECT_EQ(date, 12345);
    EXPECT_EQ(image, before);

    g->CursorIndex = 6;
    g->DrawCursor(canvas, kOrange, date);
    EXPECT_EQ(date, g->Dates[6]);
    // Circles of radius 5 down to 2 in the boxes (x - r, y - r)-(x + r, y + r).
    const int x = X(*g, 6), y = g->PriceToY(107);
    EXPECT_EQ(At(image, x - 5, y), kOrange);
    // The right edge of the box is not drawn, so the circle reaches x - 5 on the left but only x +
    // 4 on the right.
    EXPECT_EQ(At(image, x + 4, y), kOrange);
    EXPECT_EQ(At(image, x, y - 5), kOrange);
    EXPECT_EQ(At(image, x - 2, y), kOrange);
    EXPECT_NE(At(image, x - 6, y), kOrange);

    // An intraday cursor is first brought into the visible range.
    g->Intraday = 1;
    g->CursorIndex = 1;
    g->DrawCursor(canvas, kOrange, date);
    // The cursor at bar 1 moves to the first visible bar, 4, and CursorIndex keeps the new place.
    // On the daily chart above it was left at 2.
    EXPECT_EQ(g->CursorIndex, 4);
    EXPECT_EQ(date, g->Dates[4]);
}

TEST_F(StockGraphPaint, CandleWindowHoldsTheTenBarsEndingAtABar) {
    std::vector<double> closes;
    for (int i = 1; i <= 12; ++i) closes.push_back(100 + i);
    auto g = Chart(closes);
    CandleWindow window;
    // Preset to 1 so that the zero below proves the call cleared it. Bar 9 has only nine bars up
    // to it, one short of a full window.
    window.Valid = 1;
    g->FillCandleWindow(9, window);
    EXPECT_EQ(window.Valid, 0);

    g->FillCandleWindow(10, window);
    EXPECT_EQ(window.Valid, 1);
    for (int n = 1; n <= 10; ++n) {
        // Ending at bar 10, the window's slot n holds bar n, whose close is 100 + n.
        EXPECT_EQ(window.Close[n], 100 + n);
        EXPECT_EQ(window.DateText[n], YearMonthDayText(g->Dates[n]));
    }
    EXPECT_EQ(window.DateText[1], "20240301");

    g->Open[5] = 0;
    g->FillCandleWindow(12, window);
    // The window now holds bars 3 to 12, so bar 5 with its missing open sits in slot 3. One such
    // bar makes the window invalid, yet its slots are still filled.
    EXPECT_EQ(window.Valid, 0);
    EXPECT_EQ(window.Close[1], 103);
    EXPECT_EQ(window.Open[3], 0);
}

}  // namespace
}  // namespace kvt
