// The indicator painters on images read back pixel by pixel: every painter puts
// back the line width, the thick-line flag and the pen styles and survives bad
// input; the frame's coordinates; levels and period lines where they belong; the
// edge cases of the families that only show in the drawing; and the value export.
#include "engine/indicator_painters.h"

#include <gtest/gtest.h>

#include <QImage>
#include <functional>
#include <string>
#include <vector>

#include "database/color_themes.h"
#include "database/globals.h"
#include "database/settings_record.h"
#include "engine/canvas_primitives.h"
#include "engine/indicator_frame.h"
#include "engine/indicator_math.h"
#include "engine/stock_graph.h"
#include "platform/sys/date_time.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/sys/text_file.h"
#include "platform/ui/canvas.h"
#include "tests/engine/indicator_test_support.h"
#include "tests/engine/stock_graph_test_support.h"
#include "tests/support/crlf_lines.h"
#include "tests/support/temp_folder.h"

namespace kvt {
namespace {

namespace ind = indicators;
using test::BarArrays;

// Coordinates outside the image give clInvalid instead of reading the pixel, so callers may probe
// rows or columns past the border. The pixel is rebuilt through MakeTColor, so it can be compared
// directly with the palette and the painters' TColor arguments.
TColor PixelAt(const QImage& image, int x, int y) {
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return clInvalid;
    const QRgb p = image.pixel(x, y);
    return MakeTColor(qRed(p), qGreen(p), qBlue(p));
}

// Columns (left to right) that hold the colour between top and bottom.
std::vector<int> ColumnsWith(const QImage& image, TColor color, int top = 0, int bottom = -1) {
    // A negative bottom stands for the last row, which makes the default arguments search the full
    // height.
    if (bottom < 0) bottom = image.height() - 1;
    std::vector<int> columns;
    for (int x = 0; x < image.width(); ++x)
        for (int y = std::max(top, 0); y <= std::min(bottom, image.height() - 1); ++y)
            if (PixelAt(image, x, y) == color) {
                // The break after this takes each column at most once, so size() counts columns
                // rather than pixels, front() is the leftmost hit and back() the rightmost.
                columns.push_back(x);
                break;
            }
    return columns;
}

// A chart of bars on a 800 x 400 plot with a 500-pixel oscillator image, theme 0.
class IndicatorPainters : public testing::Test {
protected:
    // The palette and the thick-line flag are global, and the tests compare exact colours and
    // stroke ends, so both are set before each test draws anything.
    void SetUp() override {
        SetThemeColors(0);
        ThickLineFlag = 0;
    }
    // The state test ends its last round with the flag at 1; clearing it here keeps that from
    // reaching later tests.
    void TearDown() override { ThickLineFlag = 0; }

    // Bars count from 1, and from is the first visible one. A second call in the same test
    // replaces the graph and wipes both images, so pixels read afterwards come from later
    // painters. It leaves Settings and csv_ as they are, and graph fields changed by hand must be
    // set again.
    void Use(const BarArrays& bars, int from = 1) {
        graph_ = test::ToGraph(bars, 800, 400, from);
        price_.fill(Qt::white);
        oscillator_.fill(Qt::white);
    }
    // With csv set the painters hand their export values to csv_; WriteCsv writes them.
    PainterTarget Target(int top = 100, int height = 150, std::uint8_t csv = 0) {
        return PainterTarget{priceCanvas_, oscillatorCanvas_, top, height, csv ? &csv_ : nullptr};
    }
    void WriteCsv() {
        for (const IndicatorCsvValues& values : csv_) WriteIndicatorCsv(*graph_, values);
        // Emptying the list makes the next call write just what was drawn since, so an earlier
        // export cannot account for a file found later.
        csv_.clear();
    }

    // Members are built in this order and destroyed in reverse, so this scope exists before the
    // graph and the canvases and outlives them.
    test::EngineStateScope state_;
    std::unique_ptr<TStockGraph> graph_;
    // The image is larger than the 800 x 400 plot, which leaves room to see strokes that run past
    // the last bar.
    QImage price_{900, 420, QImage::Format_RGB32};
    QImage oscillator_{900, 500, QImage::Format_RGB32};
    // The canvases are bound to the images, so they have to be declared after them.
    Canvas priceCanvas_{price_};
    Canvas oscillatorCanvas_{oscillator_};
    std::vector<IndicatorCsvValues> csv_;
};

using Painter = std::function<void(TStockGraph&, const PainterTarget&, int)>;

// Every painter, its periods all n (or derived from n).
std::vector<std::pair<const char*, Painter>> AllPainters() {
    // The lambdas capture this by value and are mutable: each painter writes into its own copy.
    // The copy lives as long as its table entry, so the scale left by one period is what the next
    // call of the same painter starts from.
    BandScale scale;
    // Derived periods widen the range of bad input. With n = 14 the MACD gets 7, 14 and 7; with n
    // = 1 the halves become 0; with n = 5000 the doubled periods reach 10000.
    return {
        {"DrawMovingAverage", [](TStockGraph& g, const PainterTarget& t, int n) { DrawMovingAverage(g, t, n, clRed); }},
        {"DrawEma", [](TStockGraph& g, const PainterTarget& t, int n) { DrawEma(g, t, n, clBlue); }},
        {"DrawMaOnMa", [](TStockGraph& g, const PainterTarget& t, int n) { DrawMaOnMa(g, t, n, n / 2); }},
        {"DrawLeadMa", [](TStockGraph& g, const PainterTarget& t, int n) { DrawLeadMa(g, t, n, n); }},
        {"DrawHighLowMa", [](TStockGraph& g, const PainterTarget& t, int n) { DrawHighLowMa(g, t, n); }},
        {"DrawMaBands", [](TStockGraph& g, const PainterTarget& t, int n) { DrawMaBands(g, t, n); }},
        {"DrawMaEnvelope", [](TStockGraph& g, const PainterTarget& t, int n) { DrawMaEnvelope(g, t, n, 5); }},
        {"DrawVwap", [](TStockGraph& g, const PainterTarget& t, int) { DrawVwap(g, t, clBlack); }},
        {"DrawVolumeMovingAverage",
         [](TStockGraph& g, const PainterTarget& t, int n) { DrawVolumeMovingAverage(g, t, n, clBlack); }},
        {"DrawAutoEmaBands", [](TStockGraph& g, const PainterTarget& t, int n) { DrawAutoEmaBands(g, t, n, 5 * n); }},
        {"DrawAccelerationBands",
         [](TStockGraph& g, const PainterTarget& t, int n) { DrawAccelerationBands(g, t, n, 0.001); }},
        {"DrawKeltnerChannels",
         [](TStockGraph& g, const PainterTarget& t, int n) { DrawKeltnerChannels(g, t, n, n / 2, 1.5); }},
        {"DrawJbb", [](TStockGraph& g, const PainterTarget& t, int n) { DrawJbb(g, t, n); }},
        {"DrawPriceChannel", [](TStockGraph& g, const PainterTarget& t, int n) { DrawPriceChannel(g, t, n, n + 2); }},
        {"DrawIchimoku",
         [](TStockGraph& g, const PainterTarget& t, int n) { DrawIchimoku(g, t, n / 2, n, 2 * n, clGray, 0); }},
        {"DrawAlligator",
         [](TStockGraph& g, const PainterTarget& t, int n) { DrawAlligator(g, t, 1, 1, n, n / 2, n / 2, n / 3, n / 3, n / 4); }},
        {"DrawBollingerBands", [](TStockGraph& g, const PainterTarget& t, int n) { DrawBollingerBands(g, t, n, 2, 1); }},
        {"DrawPsar", [](TStockGraph& g, const PainterTarget& t, int n) { DrawPsar(g, t, clRed, n * 0.001, n * 0.01); }},
        {"DrawVstop", [](TStockGraph& g, const PainterTarget& t, int n) { DrawVstop(g, t, n, clRed, 2); }},
        {"DrawSafeZoneStop", [](TStockGraph& g, const PainterTarget& t, int n) { DrawSafeZoneStop(g, t, n, 2); }},
        {"DrawChandelierStop", [](TStockGraph& g, const PainterTarget& t, int n) { DrawChandelierStop(g, t, n, 3); }},
        {"DrawRsi", [scale](TStockGraph& g, const PainterTarget& t, int n) mutable { DrawRsi(g, t, n, 5, 1, scale); }},
        {"DrawSmoothedRsi",
         [scale](TStockGraph& g, const PainterTarget& t, int n) mutable { DrawSmoothedRsi(g, t, n, n, 1, scale); }},
        {"DrawObv", [](TStockGraph& g, const PainterTarget& t, int) { DrawObv(g, t); }},
        {"DrawMacd", [](TStockGraph& g, const PainterTarget& t, int n) { DrawMacd(g, t, n / 2, n, n / 2, 1, 1, 1); }},
        {"DrawMacd lines", [](TStockGraph& g, const PainterTarget& t, int n) { DrawMacd(g, t, n / 2, n, n / 2, 1, 0, 1); }},
        {"DrawMacd histogram",
         [](TStockGraph& g, const PainterTarget& t, int n) { DrawMacd(g, t, n / 2, n, n / 2, 0, 1, 1); }},
        {"DrawRoc", [scale](TStockGraph& g, const PainterTarget& t, int n) mutable { DrawRoc(g, t, n, scale); }},
        {"DrawStochastic",
         [scale](TStockGraph& g, const PainterTarget& t, int n) mutable { DrawStochastic(g, t, n, 3, 0, scale); }},
        {"DrawStochastic slow",
         [scale](TStockGraph& g, const PainterTarget& t, int n) mutable { DrawStochastic(g, t, n, 3, 1, scale); }},
        {"DrawForceIndex", [](TStockGraph& g, const PainterTarget& t, int n) { DrawForceIndex(g, t, n, 1); }},
        {"DrawForceIndex line", [](TStockGraph& g, const PainterTarget& t, int n) { DrawForceIndex(g, t, n, 0); }},
        {"DrawVolumeAccumulation", [](TStockGraph& g, const PainterTarget& t, int n) { DrawVolumeAccumulation(g, t, n); }},
        {"DrawAccumulationDistribution",
         [](TStockGraph& g, const PainterTarget& t, int n) { DrawAccumulationDistribution(g, t, n); }},
        {"DrawMfi", [](TStockGraph& g, const PainterTarget& t, int n) { DrawMfi(g, t, n); }},
        {"DrawCmf", [](TStockGraph& g, const PainterTarget& t, int n) { DrawCmf(g, t, n); }},
        {"DrawWilliamsR", [](TStockGraph& g, const PainterTarget& t, int n) { DrawWilliamsR(g, t, n); }},
        {"DrawAtr", [](TStockGraph& g, const PainterTarget& t, int n) { DrawAtr(g, t, n, 1, 0); }},
        {"DrawAtr percent", [](TStockGraph& g, const PainterTarget& t, int n) { DrawAtr(g, t, n, 0, 1); }},
        {"DrawObos", [](TStockGraph& g, const PainterTarget& t, int n) { DrawObos(g, t, n); }},
        {"DrawDmi", [scale](TStockGraph& g, const PainterTarget& t, int n) mutable { DrawDmi(g, t, n, scale); }},
        {"DrawCci", [](TStockGraph& g, const PainterTarget& t, int n) { DrawCci(g, t, n); }},
        {"DrawMaStdDev", [scale](TStockGraph& g, const PainterTarget& t, int n) mutable { DrawMaStdDev(g, t, n, scale); }},
        {"DrawUltimateOscillator",
         [](TStockGraph& g, const PainterTarget& t, int n) { DrawUltimateOscillator(g, t, n / 2, n, 2 * n); }},
        {"DrawDetrended", [](TStockGraph& g, const PainterTarget& t, int n) { DrawDetrended(g, t, n); }},
        {"DrawAoAc awesome", [](TStockGraph& g, const PainterTarget& t, int n) { DrawAoAc(g, t, n / 3, 2 * n, 'O'); }},
        {"DrawAoAc accelerator", [](TStockGraph& g, const PainterTarget& t, int n) { DrawAoAc(g, t, n / 3, 2 * n, 'C'); }},
        {"DrawElderRay bull", [](TStockGraph& g, const PainterTarget& t, int n) { DrawElderRay(g, t, n, 1); }},
        {"DrawElderRay bear", [](TStockGraph& g, const PainterTarget& t, int n) { DrawElderRay(g, t, n, 2); }},
        {"DrawArms", [](TStockGraph& g, const PainterTarget& t, int n) { DrawArms(g, t, n, 18000001); }},
    };
}

// Every painter over good and bad input restores what it may change, with the
// thick-line flag found set or clear and dotted pens on both canvases.
TEST_F(IndicatorPainters, EveryPainterRestoresTheDrawingStateAndSurvivesBadInput) {
    const BarArrays demo = test::DemoBars(300);
    // Starting at bar 120 leaves 119 bars of history before the first visible one, while starting
    // at bar 1 leaves none, so both ways of beginning a series are run.
    const struct {
        const char* name;
        BarArrays bars;
        int from;
        std::uint8_t scale;
    } charts[] = {{"demo from bar 120", demo, 120, 0}, {"demo from bar 1", demo, 1, 0},
                  {"logarithmic from bar 1", demo, 1, 2}, {"zero prices and volumes", test::ZeroBars(60), 1, 0},
                  {"one bar", test::ConstantBars(1, 10), 1, 0}, {"flat prices", test::ConstantBars(60, 10), 1, 0}};
    for (const auto& chart : charts) {
        // Called once per chart, so all painters draw over each other on the same images. That
        // does no harm here, since this test reads state and no pixels.
        Use(chart.bars, chart.from);
        // Set after Use, which builds a new graph and would drop the value.
        graph_->PriceScale = chart.scale;
        for (const auto& [name, paint] : AllPainters()) {
            // 14 is an ordinary period, 0 and -1 are no periods at all, 1 and 2 are the shortest,
            // and 5000 is longer than the longest chart of 300 bars.
            for (const int n : {14, 0, -1, 1, 2, 5000}) {
                for (const std::uint8_t thick : {0, 1}) {
                    // The trace names chart, painter and period but not the thick flag; a failed
                    // flag comparison prints that value itself.
                    SCOPED_TRACE(std::string(chart.name) + " / " + name + " / " + std::to_string(n));
                    // The whole state is set again before each call, so every painter starts from
                    // the same values. The two canvases get different pen styles, so restoring one
                    // canvas with the other's style would fail too.
                    Settings.LineWidth = 3;
                    ThickLineFlag = thick;
                    priceCanvas_.Pen.SetStyle(PenStyle::Dot);
                    oscillatorCanvas_.Pen.SetStyle(PenStyle::DashDot);
                    paint(*graph_, Target(), n);
                    // ASSERT ends the test at the first painter that leaves something changed, and
                    // a crash or hang on bad input shows up as this test not finishing.
                    ASSERT_EQ(Settings.LineWidth, 3);
                    ASSERT_EQ(ThickLineFlag, thick);
                    ASSERT_EQ(priceCanvas_.Pen.Style(), PenStyle::Dot);
                    ASSERT_EQ(oscillatorCanvas_.Pen.Style(), PenStyle::DashDot);
                }
            }
        }
    }
}

TEST_F(IndicatorPainters, FrameCoordinates) {
    // The four values are top, height, lowest and highest value. Y rounds the whole distance from
    // the top, while TruncY cuts the scaled value before subtracting it from the height, so the
    // two can differ by a pixel. Tests that look for a line must use the one its painter uses.
    const BandMap map{100, 80, 20, 60};
    EXPECT_EQ(map.Y(60), 100);
    EXPECT_EQ(map.Y(20), 180);
    EXPECT_EQ(map.Y(40), 140);
    EXPECT_EQ(map.Y(41), 138);  // 80 - 80 x 0.525 = 38
    EXPECT_EQ(map.TruncY(41), 138);
    EXPECT_EQ(map.Y(40.75), 138);       // 80 - 41.5 = 38.5 rounds to the even 38
    EXPECT_EQ(map.Y(40.35), 139);       // rnd(80 - 40.7)
    EXPECT_EQ(map.TruncY(40.35), 140);  // 80 - trunc(40.7)
    EXPECT_EQ((BandMap{0, 50, 5, 5}.Y(7)), 50) << "a flat scale places everything at the bottom";
    // The inner height is 8 less than the band's. The RSI test below relies on it to find its
    // rows.
    EXPECT_EQ(InnerHeight(150), 142);

    // The band starts at row 10, is 100 high and spans -50 to 150. Base is the share of the height
    // above zero, 100 x 150 / 200 = 75, so zero lies at row 85 and negative values hang below it.
    const SplitBand split = SplitBand::Make(10, 100, -50, 150);
    EXPECT_EQ(split.Base, 75);
    EXPECT_EQ(split.Y(0), 85);
    EXPECT_EQ(split.Y(150), 10);
    EXPECT_EQ(split.Y(-50), 110);
    EXPECT_EQ(split.Y(-25), 97);  // 10 + 75 + rnd(0.5 x 25), 12.5 rounding to the even 12
    // Equal ends leave no span to divide by, and the base falls back to 0.
    EXPECT_EQ((SplitBand::Make(0, 40, 3, 3).Base), 0);

    // Bars 41 to 100 are visible, which makes 60 positions. Position p shows bar First + p - 1, so
    // position 1 is bar 41.
    Use(test::DemoBars(100), 41);
    const VisibleBars v = VisibleRangeOf(*graph_);
    EXPECT_EQ(v.First, 41);
    EXPECT_EQ(v.Count, 60);
    EXPECT_EQ(v.Bar(1), 41);
    // Both ends count: 100 - 41 + 1 = 60. The next two lines check that a range is cut to the bars
    // that exist and that a reversed one is empty.
    EXPECT_EQ(SeriesBars(*graph_, 41, 100).size(), 60u);
    EXPECT_EQ(SeriesBars(*graph_, -5, 1000).size(), 100u) << "never beyond the series";
    EXPECT_EQ(SeriesBars(*graph_, 50, 10).size(), 0u);
    // ASSERT, because the next line dereferences the result. The prior close belongs to the bar
    // just before the first visible one, here bar 40.
    ASSERT_TRUE(PriorClose(*graph_, v));
    EXPECT_EQ(*PriorClose(*graph_, v), graph_->Close[40]);
    const int step = PositionX(*graph_, 60) - PositionX(*graph_, 59);
    EXPECT_EQ(ExtendedX(*graph_, v, 60), PositionX(*graph_, 60));
    // Position 86 has no bar. It is placed 26 spacings after position 60, using the distance
    // between the last two real positions.
    EXPECT_EQ(ExtendedX(*graph_, v, 86), PositionX(*graph_, 60) + 26 * step);
    graph_->PlotLeft = 40;
    EXPECT_EQ(PositionX(*graph_, 0), 40) << "position 0 stands at the plot's left edge";

    Use(test::DemoBars(100), 1);
    // A chart that begins at bar 1 has no earlier bar to take a close from.
    EXPECT_FALSE(PriorClose(*graph_, VisibleRangeOf(*graph_)));
    // A default-built graph holds no bars, and asking for its range must give an empty one.
    EXPECT_TRUE(VisibleRangeOf(TStockGraph()).Empty());
}

// The 0-100 oscillators: the 70 level at its y and the period lines in the band.
TEST_F(IndicatorPainters, LevelsAndPeriodLinesOfTheRsiBand) {
    Use(test::DemoBars(200), 1);
    // The chart starts at bar 1, so bar 100 is also position 100, which is where the line is
    // looked for below.
    graph_->PeriodMark[100] = 1;
    BandScale scale;
    DrawRsi(*graph_, Target(100, 150), 14, 5, 0, scale);
    // The painter reports the scale it used through the caller's object, here the fixed 0 to 100.
    EXPECT_EQ(scale.Low, 0);
    EXPECT_EQ(scale.High, 100);
    const BandMap map{100, InnerHeight(150), 0, 100};
    // 142 x 70 / 100 = 99.4 is cut to 99, so the level is expected at row 100 + 142 - 99 = 143.
    const int level = map.TruncY(70);
    int silver = 0;
    for (int x = graph_->PlotLeft; x < graph_->PlotRight; ++x) silver += PixelAt(oscillator_, x, level) == ChartColors[7];
    // More than half of the plot's width is enough, since the curves and the period line may cover
    // pixels of the level.
    EXPECT_GT(silver, (graph_->PlotRight - graph_->PlotLeft) / 2);
    // The dashed red 50 line.
    EXPECT_FALSE(ColumnsWith(oscillator_, clRed, map.Y(50), map.Y(50)).empty());
    // The period line of bar 100 runs down the band, and only there.
    const int x = PositionX(*graph_, 100);
    int marked = 0;
    // The rows run from 100 to 242, the inner height, and again half of them suffices because
    // other strokes cross the column.
    for (int y = 100; y <= 100 + map.Height; ++y) marked += PixelAt(oscillator_, x, y) == ChartColors[10];
    EXPECT_GT(marked, map.Height / 2);
    EXPECT_EQ(PixelAt(oscillator_, x, 99), clWhite);
    // Row 244 lies two below the inner band and must still be background, as must row 99 just
    // above it.
    EXPECT_EQ(PixelAt(oscillator_, x, 100 + map.Height + 2), clWhite);
}

TEST_F(IndicatorPainters, StochasticLevelsOnItsFixedScale) {
    Use(test::DemoBars(200), 1);
    BandScale scale;
    const double k = DrawStochastic(*graph_, Target(50, 110), 14, 3, 0, scale);
    // The scale goes 5 beyond 0 and 100 on both sides, a span of 110.
    EXPECT_EQ(scale.High, 105);
    EXPECT_EQ(scale.Low, -5);
    EXPECT_GE(k, 0);
    EXPECT_LE(k, 100);
    for (const int level : {80, 50, 20}) {
        // The band is 110 high as well, so one unit is one pixel: level 80 lies at row 160 - 85 =
        // 75, level 50 at 105 and level 20 at 135. The full height is used here, not the inner
        // height.
        const int y = 50 + 110 - 110 * (level + 5) / 110;  // 110 x (level + 5) / 110 is whole here
        EXPECT_GT(ColumnsWith(oscillator_, ChartColors[7], y, y).size(), 400u) << level;
    }
}

// A DMI over a chart from bar 1 with N 14: +DI and -DI from position 14, ADX
// from 29. The first values lie outside the scale (taken beyond bar 28 only), so the
// band sits in the middle of a tall image.
TEST_F(IndicatorPainters, DmiLinesStartWhereTheyExist) {
    Use(test::DemoBars(200), 1);
    // A width of 1 makes the first coloured column of +DI the exact x of its first point.
    Settings.LineWidth = 1;
    QImage tall(900, 4000, QImage::Format_RGB32);
    tall.fill(Qt::white);
    Canvas canvas(tall);
    // The band covers rows 1900 to 2100 of 4000, so points far above or below the scale still land
    // inside the image and can be found. The final 0 is a null export pointer.
    const PainterTarget target{priceCanvas_, canvas, 1900, 200, 0};
    BandScale scale;
    const DmiValues v = DrawDmi(*graph_, target, 14, scale);
    EXPECT_GT(v.Adx, 0);
    EXPECT_NE(v.AdxChange, 0);
    EXPECT_LT(scale.Low, scale.High);
    const std::vector<int> plus = ColumnsWith(tall, clGreen);
    const std::vector<int> adx = ColumnsWith(tall, IndicatorColors[5]);
    ASSERT_FALSE(plus.empty());
    ASSERT_FALSE(adx.empty());
    EXPECT_EQ(plus.front(), PositionX(*graph_, 14));
    EXPECT_NEAR(adx.front(), PositionX(*graph_, 29), 1);  // width 2, round ends
    // A period below 2 is raised to 2.
    const DmiValues one = DrawDmi(*graph_, target, 1, scale);
    const DmiValues two = DrawDmi(*graph_, target, 2, scale);
    // The same bars with the same effective period must give exactly the same value, so no
    // tolerance is used.
    EXPECT_EQ(one.Adx, two.Adx);
}

TEST_F(IndicatorPainters, NoVolumeScaleNoObvNorAccumulation) {
    Use(test::DemoBars(200), 1);
    graph_->VolumeMax = 0;
    // A deep copy, so later drawing cannot change the picture it is compared with.
    const QImage before = oscillator_.copy();
    DrawObv(*graph_, Target());
    DrawVolumeAccumulation(*graph_, Target(), 14);
    EXPECT_EQ(oscillator_, before);
    // Recomputing the range brings the volume maximum back. OBV then draws, which shows that the
    // blank image came from the missing scale and not from the bars.
    graph_->ComputeScaleRange(1, 0, 0);
    DrawObv(*graph_, Target());
    EXPECT_NE(oscillator_, before);
}

TEST_F(IndicatorPainters, ZeroStopParametersTakeTheirDefaults) {
    Use(test::DemoBars(300), 100);
    // The painters run while this array is being filled; what they return is compared, and their
    // pixels are ignored.
    const struct {
        const char* what;
        double zero, defaults;
    } cases[] = {
        {"PSAR step and maximum", DrawPsar(*graph_, Target(), clRed, 0, 0), DrawPsar(*graph_, Target(), clRed, 0.02, 0.2)},
        {"VSTOP period and multiple", DrawVstop(*graph_, Target(), 0, clRed, 0), DrawVstop(*graph_, Target(), 20, clRed, 3.0)},
    };
    for (const auto& c : cases) {
        // Without this check, two painters that both gave up and returned 0 would pass as equal.
        EXPECT_NE(c.defaults, 0) << c.what;
        EXPECT_EQ(c.zero, c.defaults) << c.what;
    }
}

TEST_F(IndicatorPainters, LogarithmicChartFromBar1ShowsNoStops) {
    Use(test::DemoBars(200), 1);
    graph_->PriceScale = 2;
    // The same 200 bars are used on both scales; the PSAR drawn at the end with PriceScale 0
    // proves that they do hold a stop to show.
    const QImage before = price_.copy();
    DrawPsar(*graph_, Target(), clRed, 0.02, 0.2);
    DrawVstop(*graph_, Target(), 20, clRed, 3);
    DrawSafeZoneStop(*graph_, Target(), 10, 2);
    DrawChandelierStop(*graph_, Target(), 20, 3);
    EXPECT_EQ(price_, before);
    graph_->PriceScale = 0;
    DrawPsar(*graph_, Target(), clRed, 0.02, 0.2);
    EXPECT_NE(price_, before);
}

TEST_F(IndicatorPainters, IchimokuCloudReaches26SpacingsPastTheLastBar) {
    Use(test::DemoBars(300), 151);
    Settings.LineWidth = 1;
    DrawIchimoku(*graph_, Target(), 9, 26, 52, clGray, 1);
    const VisibleBars v = VisibleRangeOf(*graph_);
    // The spacing is taken from the last two positions, because x values are whole pixels and
    // spacings need not be equal across the plot.
    const int step = PositionX(*graph_, v.Count) - PositionX(*graph_, v.Count - 1);
    // With bars 151 to 300 visible the last position is 150, and the cloud ends where position 176
    // would stand.
    const int end = PositionX(*graph_, v.Count) + 26 * step;
    const std::vector<int> spanB = ColumnsWith(price_, 0x8080FF);
    ASSERT_FALSE(spanB.empty());
    EXPECT_EQ(spanB.back(), end - 1) << "the line leaves out its end pixel";
    // The cloud's vertical lines stand at the shifted positions.
    const std::vector<int> green = ColumnsWith(price_, clGreen), red = ColumnsWith(price_, clRed);
    EXPECT_TRUE(std::find(green.begin(), green.end(), end) != green.end() ||
                std::find(red.begin(), red.end(), end) != red.end());
}

TEST_F(IndicatorPainters, VwapOverThreeDaysDrawsThreePieces) {
    BarArrays bars;
    // Each day has 20 bars, 15 minutes apart, from 10:00 (600 minutes) to 14:45 (885 minutes).
    // Prices start 3 higher each day, so a stroke joining two days would cross the empty columns
    // between them.
    const TDateTime day = EncodeDate(2024, 5, 5);
    for (int d = 0; d < 3; ++d)
        for (int m = 0; m < 20; ++m)
            bars.Add(day + d + (600 + 15 * m) / 1440.0, 100 + 3 * d, 101 + 3 * d + m * 0.1, 99 + 3 * d,
                     100 + 3 * d + m * 0.05, 100 + m);
    Use(bars, 1);
    // The flag is set by hand after Use; this is the case in which the average is drawn day by
    // day.
    graph_->Intraday = 1;
    Settings.LineWidth = 1;
    const TColor colour = 0x123456;
    DrawVwap(*graph_, Target(), colour);
    const std::vector<int> columns = ColumnsWith(price_, colour);
    ASSERT_FALSE(columns.empty());
    // No stroke between the last bar of a day and the first of the next.
    for (const int lastOfDay : {20, 40}) {
        // Bars 20 and 40 end a day, and 21 and 41 begin the next. Two pixels are left out on each
        // side for the ends of the strokes.
        const int gapLeft = PositionX(*graph_, lastOfDay) + 2, gapRight = PositionX(*graph_, lastOfDay + 1) - 2;
        for (const int x : columns) EXPECT_FALSE(x >= gapLeft && x <= gapRight) << x;
    }
    int pieces = 1;
    // Columns of one stroke follow each other closely, so a jump of more than 2 starts a new
    // piece. Two day changes add 2 to the first piece.
    for (std::size_t i = 1; i < columns.size(); ++i) pieces += columns[i] - columns[i - 1] > 2;
    EXPECT_EQ(pieces, 3);
}

TEST_F(IndicatorPainters, AutoEmaBandsSearchEnds) {
    Use(test::ZeroBars(60), 1);
    EXPECT_EQ(DrawAutoEmaBands(*graph_, Target(), 20, 90), 1.0) << "zero prices: the cap";
    Use(test::DemoBars(200), 50);
    // A last argument of 0 or below gives 0.001, while 80 must give a width strictly between that
    // and the cap of 1.0.
    EXPECT_EQ(DrawAutoEmaBands(*graph_, Target(), 20, 0), 0.001);
    EXPECT_EQ(DrawAutoEmaBands(*graph_, Target(), 20, -10), 0.001);
    const double width = DrawAutoEmaBands(*graph_, Target(), 20, 80);
    EXPECT_GT(width, 0.001);
    EXPECT_LT(width, 1.0);
}

TEST_F(IndicatorPainters, FlatScaleDrawsNothing) {
    Use(test::DemoBars(100), 1);
    // Equal ends make the price scale flat, although the demo bars themselves vary. The moving
    // average then returns 0 as well as drawing nothing.
    graph_->PriceMax = graph_->PriceMin;
    const QImage before = price_.copy();
    EXPECT_EQ(DrawMovingAverage(*graph_, Target(), 10, clRed), 0);
    DrawMaBands(*graph_, Target(), 10);
    DrawBollingerBands(*graph_, Target(), 10, 2, 0);
    DrawIchimoku(*graph_, Target(), 9, 26, 52, clGray, 0);
    DrawPsar(*graph_, Target(), clRed, 0.02, 0.2);
    EXPECT_EQ(price_, before);
}

TEST_F(IndicatorPainters, ForceIndexAllNegativeDrawsNothing) {
    std::vector<double> closes;
    // Closes fall by 1 per bar, from 200 to 141, so each price change, and with it each force
    // value, is negative.
    for (int i = 0; i < 60; ++i) closes.push_back(200 - i);
    Use(test::FromCloses(closes), 10);
    const QImage before = oscillator_.copy();
    DrawForceIndex(*graph_, Target(), 5, 1);
    // The whole image is compared, so even a level or a period line would fail the test.
    EXPECT_EQ(oscillator_, before);
}

TEST_F(IndicatorPainters, MovingAverageLine) {
    Use(test::DemoBars(120), 61);
    Settings.LineWidth = 1;
    const TColor colour = 0x224466;
    const double last = DrawMovingAverage(*graph_, Target(), 10, colour);
    double sum = 0;
    // With 120 bars and a period of 10, the last value averages the closes of bars 111 to 120.
    for (int b = 111; b <= 120; ++b) sum += graph_->Close[static_cast<std::size_t>(b)];
    EXPECT_NEAR(last, sum / 10, 1e-9);
    // The line passes through the last point's neighbourhood and starts at position 1.
    const std::vector<int> columns = ColumnsWith(price_, colour);
    ASSERT_FALSE(columns.empty());
    // The 60 bars before the first visible one fill the window, so the line needs no run-in and
    // begins at position 1.
    EXPECT_EQ(columns.front(), PositionX(*graph_, 1));
    // The stroke leaves out its end pixel, so its last column is one short of position 60.
    EXPECT_EQ(columns.back(), PositionX(*graph_, 60) - 1);
    const int x = PositionX(*graph_, 60) - 1;
    bool near = false;
    // The column read lies one pixel before the last point, where a sloping line has not quite
    // reached its final height, hence three rows of tolerance either way.
    for (int y = PriceY(*graph_, last) - 3; y <= PriceY(*graph_, last) + 3; ++y) near |= PixelAt(price_, x, y) == colour;
    EXPECT_TRUE(near);
    // Periods longer than the history before a bar: nothing there, 0 when never.
    Use(test::DemoBars(30), 1);
    // No bar of 30 has 31 closes behind it, so there is no value to return.
    EXPECT_EQ(DrawMovingAverage(*graph_, Target(), 31, colour), 0);
}

// A constant price (a cash entry) has a flat scale; its EMA is the constant, drawn
// where the closes are.
TEST_F(IndicatorPainters, EmaOnAConstantPriceIsTheConstant) {
    Use(test::ConstantBars(100, 50), 1);
    graph_->ComputeScaleRange(1, 0, 0);
    // This guards the test itself: if the scale were not flat, the checks below would not cover
    // the case meant here.
    ASSERT_TRUE(PriceScaleFlat(*graph_));
    Settings.LineWidth = 1;
    const TColor colour = 0x224466;
    EXPECT_EQ(DrawEma(*graph_, Target(), 10, colour), 50);
    const std::vector<int> columns = ColumnsWith(price_, colour);
    ASSERT_FALSE(columns.empty());
    const int x = columns.back();
    // A flat scale still gives the price a row, and a constant average must lie exactly on it.
    // This differs from the moving average above, which is not drawn on a flat scale.
    EXPECT_EQ(PixelAt(price_, x, PriceY(*graph_, 50)), colour);
}

TEST_F(IndicatorPainters, EmaOnOneBarReturnsZero) {
    Use(test::ConstantBars(1, 50), 1);
    // One bar gives no line, and the result is 0, not the price of 50.
    EXPECT_EQ(DrawEma(*graph_, Target(), 5, clRed), 0);
}

TEST_F(IndicatorPainters, VolumeAverageOnlyWithVolumesShown) {
    Use(test::DemoBars(100), 1);
    // Both runs use the same bars, so the flag alone decides between 0 and a real average.
    graph_->ShowVolumes = 0;
    EXPECT_EQ(DrawVolumeMovingAverage(*graph_, Target(), 10, clRed), 0);
    graph_->ShowVolumes = 1;
    EXPECT_GT(DrawVolumeMovingAverage(*graph_, Target(), 10, clRed), 0);
}

// The bands in dark gray on the light themes and silver on the dark ones (the
// dark blue theme 4 included); the %B band's 0.5 level dashed red in its upper part.
TEST_F(IndicatorPainters, BollingerColoursAndPercentBLevels) {
    const struct {
        int theme;
        TColor bands;
    } cases[] = {{0, 0x464646}, {1, 0x464646}, {2, clSilver}, {3, clSilver}, {4, clSilver}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.theme);
        Settings.ColorTheme = static_cast<std::uint8_t>(c.theme);
        // The setting and the loaded palette are separate and must be changed together. Use comes
        // afterwards and fills the images with white even for the dark themes, so light gray bands
        // can still be told apart.
        SetThemeColors(c.theme);
        Use(test::DemoBars(200), 50);
        const BollingerValues v = DrawBollingerBands(*graph_, Target(100, 200), 20, 2, 1);
        EXPECT_GT(v.Upper, v.Middle);
        EXPECT_LT(v.Lower, v.Middle);
        EXPECT_GT(ColumnsWith(price_, c.bands).size(), 300u);
    }
    // %B's own scale: the lowest and highest %B of the visible positions.
    SetThemeColors(0);
    Settings.ColorTheme = 0;
    Use(test::DemoBars(200), 50);
    DrawBollingerBands(*graph_, Target(100, 200), 20, 2, 1);
    // Bars 50 to 200 make 151 values, index 0 being bar 50. The expected scale is worked out from
    // the visible bars alone, without the history before them.
    const ind::Bars bars = SeriesBars(*graph_, 50, 200);
    std::vector<double> m(151), u(151), l(151), b(151), w(151);
    ind::Bollinger(bars.Close, 20, 2, m, u, l, b, w);
    // The low end starts far too high and the high end at 0, so the first values taken pull both
    // into place.
    RunningScale range{100000, 0};
    // Index 19 is the first with 20 closes in its window; the unfilled entries before it must not
    // stretch the scale.
    for (std::size_t i = 19; i < 151; ++i) range.Take(b[i]);
    // %B takes the upper 45 percent of the band, here 90 of 200 rows from row 100 down.
    const BandMap map{100, Rnd(0.45 * 200), range.Low, range.High};
    EXPECT_GT(ColumnsWith(oscillator_, clRed, map.TruncY(0.5), map.TruncY(0.5)).size(), 200u);
}

TEST_F(IndicatorPainters, ObvReferenceLines) {
    Use(test::DemoBars(200), 1);
    DrawObv(*graph_, Target(100, 200));
    for (const double share : {0.75, 0.5}) {
        // The rows are measured over the full height: 0.75 gives 300 - 150 = 150 and 0.5 gives 300
        // - 100 = 200.
        const int y = 100 + 200 - Rnd(share * 200);
        EXPECT_GT(ColumnsWith(oscillator_, ChartColors[7], y, y).size(), 400u) << share;
    }
}

// ---- value export ----

class IndicatorCsv : public IndicatorPainters {
protected:
    void SetUp() override {
        // The base class prepares palette and flag first; the data folder is then pointed at this
        // test's own temporary folder.
        IndicatorPainters::SetUp();
        scope_ = std::make_unique<test::DataFolderScope>(folder_.path());
    }
    test::TempFolder folder_;
    // Declared after folder_, so it is destroyed first and the folder still exists while the scope
    // ends.
    std::unique_ptr<test::DataFolderScope> scope_;
};

TEST_F(IndicatorCsv, FileNamesStayInsideCsv) {
    EXPECT_EQ(IndicatorCsvPath("A\"B|C", "_Rsi", 14), "") << "no Csv folder, no file";
    MakeFolders(folder_.file("Csv"));
    // The function returns a resolved path, so the expected folder must be resolved too, or a link
    // in the temporary path would make the two differ.
    const std::string csv = ResolvePath(folder_.file("Csv"));
    // A quote becomes a hyphen, and a bar, slash or backslash an underscore; leading dots are
    // dropped and other letters stay. So "../../etc/x" turns into ".._.._etc_x" and then
    // "_.._etc_x", while ".." leaves nothing before the suffix.
    const struct {
        const char* name;
        const char* file;
    } cases[] = {{"A\"B|C", "A-B_C_Rsi14.csv"},
                 {"../../etc/x", "_.._etc_x_Rsi14.csv"},
                 {"..", "_Rsi14.csv"},
                 {"a/b\\c", "a_b_c_Rsi14.csv"},
                 {"לאומי", "לאומי_Rsi14.csv"}};
    for (const auto& c : cases) {
        const std::string path = IndicatorCsvPath(c.name, "_Rsi", 14);
        EXPECT_EQ(path, csv + "/" + c.file) << c.name;
        // Checked separately from the exact name, since staying in the folder is the rule that
        // matters if the replacements ever change.
        EXPECT_TRUE(IsInsideFolder(csv, path)) << c.name;
    }
}

TEST_F(IndicatorCsv, RsiExportFromItsFirstValue) {
    MakeFolders(folder_.file("Csv"));
    Use(test::DemoBars(60), 1);
    // The name contains characters that must be replaced, so the file is found below under its
    // altered name.
    graph_->Security.Name.set("A\"B|C");
    BandScale scale;
    const double last = DrawRsi(*graph_, Target(100, 150, 1), 14, 5, 1, scale);
    WriteCsv();
    const std::string bytes = folder_.read("Csv/A-B_C_Rsi14.csv");
    const std::vector<std::string> lines = test::CrLfLines(bytes);
    // One header line and one row for each position from 14 to 60, 47 rows. Line k therefore holds
    // position 13 + k.
    ASSERT_EQ(lines.size(), 1u + (60 - 14 + 1));
    EXPECT_EQ(lines[0], "Date,Time,Open,High,Low,Close,Volume,Rsi,RsiMa");
    // From bar 1 the RSI starts at position 14 and its average at position 19.
    const auto field = [](const std::string& line, int k) {
        // Fields count from 0. For the last field find returns npos, and the resulting oversized
        // length makes substr run to the end of the line.
        std::size_t start = 0;
        for (int i = 0; i < k; ++i) start = line.find(',', start) + 1;
        return line.substr(start, line.find(',', start) - start);
    };
    EXPECT_EQ(field(lines[1], 0), FormatDateTime("dd/MM/yyyy", graph_->Dates[14]));
    EXPECT_EQ(field(lines[1], 1), "00:00:00");
    EXPECT_EQ(field(lines[1], 5), FloatToStr(graph_->Close[14]));
    EXPECT_EQ(field(lines[1], 6), IntToStr(graph_->Volume[14]));
    for (int p = 14; p <= 18; ++p) EXPECT_EQ(field(lines[static_cast<std::size_t>(p - 13)], 8), "0") << p;
    EXPECT_NE(field(lines[6], 8), "0");
    // The last row must show the same number the painter returned to its caller.
    EXPECT_EQ(field(lines.back(), 7), FloatToStr(last));
}

TEST_F(IndicatorCsv, ExportWritesNothingWithoutTheFolderOrAFlatScale) {
    Use(test::DemoBars(60), 1);
    // The band is 0 high because this painter draws on the price image; the final 1 turns the
    // export on.
    DrawMovingAverage(*graph_, Target(0, 0, 1), 10, clRed);
    WriteCsv();
    EXPECT_FALSE(FolderExists(folder_.file("Csv"))) << "the folder is not created";
    MakeFolders(folder_.file("Csv"));
    // The folder now exists, so an empty listing can only come from the flat scale.
    graph_->PriceMax = graph_->PriceMin;
    DrawMovingAverage(*graph_, Target(0, 0, 1), 10, clRed);
    WriteCsv();
    EXPECT_TRUE(ListFolder(folder_.file("Csv")).empty());
    // The EMA keeps its value on a flat scale, and exports it.
    DrawEma(*graph_, Target(0, 0, 1), 10, clRed);
    WriteCsv();
    // The file name joins the share's name, the indicator's suffix and the period.
    EXPECT_EQ(ListFolder(folder_.file("Csv")), std::vector<std::string>{"Demo share_Ema10.csv"});
    // With a real price range again the moving average exports too. The EMA is written a second
    // time under the same name, so four painters add three new files to the one already there.
    graph_->ComputeScaleRange(1, 0, 0);
    DrawMovingAverage(*graph_, Target(0, 0, 1), 10, clRed);
    DrawEma(*graph_, Target(0, 0, 1), 10, clRed);
    BandScale scale;
    DrawSmoothedRsi(*graph_, Target(0, 100, 1), 14, 5, 1, scale);
    // Of the three periods 12, 26 and 9, the first one goes into the file name.
    DrawMacd(*graph_, Target(0, 100, 1), 12, 26, 9, 1, 1, 1);
    WriteCsv();
    const std::vector<std::string> files = ListFolder(folder_.file("Csv"));
    EXPECT_EQ(files, (std::vector<std::string>{"Demo share_Ema10.csv", "Demo share_Ma10.csv",
                                               "Demo share_MACD12.csv", "Demo share_SRsi14.csv"}));
    const std::vector<std::string> macd = test::CrLfLines(folder_.read("Csv/Demo share_MACD12.csv"));
    EXPECT_EQ(macd[0], "Date,Time,Open,High,Low,Close,Volume,Macd,Sl");
    // The header plus 59 rows, for positions 2 to 60.
    EXPECT_EQ(macd.size(), 60u) << "positions 2..V";
}

}  // namespace
}  // namespace kvt
