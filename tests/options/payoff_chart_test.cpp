/*
 * Checks the payoff chart at three depths: the layout arithmetic, the pixels it paints into an
 * off-screen image, and the click-to-level mapping. The fixture puts one call option in the global
 * option table. The drawing tests build a strategy's payoff table, draw it, then count pixels by
 * colour. Both the table and the line width are shared state, so they are restored after each
 * test.
 */
#include "options/payoff_chart.h"

#include <gtest/gtest.h>

#include <QImage>

#include "database/settings_record.h"
#include "options/option_table.h"
#include "platform/ui/canvas.h"
#include "platform/ui/qt_color.h"
#include "tests/options/options_test_env.h"

namespace kvt {
namespace {

class PayoffChartTest : public testing::Test {
protected:
    // ResetOptionGlobals does not touch Settings, so the line width is saved by hand. The option
    // goes in entry 1 with a count of 1, since the table is counted from 1.
    void SetUp() override {
        test::ResetOptionGlobals();
        OptionEntry& call = OptionTable[1];
        call.Number = 7654321;
        call.Kind = "C";
        call.MonthCode = "Dec";
        call.Strike = 1800;
        call.Last = 3000;
        OptionCount = 1;
        savedWidth_ = Settings.LineWidth;
        Settings.LineWidth = 1;
    }
    void TearDown() override {
        Settings.LineWidth = savedWidth_;
        test::ResetOptionGlobals();
    }
    // The entry price is set before the table is built, so profit runs 3000 below value. At the
    // level 1900 the call is 100 points in the money: value 10000, profit 7000.
    static OptionStrategy LongCall() {
        OptionStrategy s = EmptyStrategy();
        AddStrategyLeg(s, 1, 1, kLongSide);
        s.Legs[0].EntryPrice = 3000;
        BuildPayoffTable(s, 1700, 1900, 'P', false);
        return s;
    }
    // Counts exact colour matches in columns x0 up to but not including x1; a negative x1 means
    // the full width. The mask drops the alpha byte on both sides, so only red, green and blue are
    // compared.
    static int Count(const QImage& image, TColor color, int x0 = 0, int x1 = -1) {
        const QRgb want = ToQColor(color).rgb() & 0xFFFFFF;
        int n = 0;
        if (x1 < 0) x1 = image.width();
        for (int y = 0; y < image.height(); ++y)
            for (int x = x0; x < x1; ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) == want) ++n;
        return n;
    }
    std::uint8_t savedWidth_ = 0;
};

TEST_F(PayoffChartTest, LayoutOfAChart) {
    const OptionStrategy s = LongCall();
    const PayoffChartLayout l = MakePayoffLayout(s, 300, 500);
    EXPECT_EQ(l.X0, 50);
    EXPECT_EQ(l.H, 270);
    // The levels 1700 to 1900 make 201 slots; the 450 pixels right of the margin are divided by
    // one more than that. Slot 0 lies one step in: 50 + 2.23, cut to 52.
    EXPECT_DOUBLE_EQ(l.Step, 450.0 / 202);
    EXPECT_EQ(l.AxisY, 284);   // nint(283.5), to even
    EXPECT_EQ(l.AxisEnd, 297);
    // Values 0 .. 10000, profits -3000 .. 7000.
    EXPECT_EQ(l.Min, -3000);
    EXPECT_EQ(l.Max, 10000);
    EXPECT_EQ(l.Y(-3000), 270);
    EXPECT_EQ(l.Y(10000), 0);
    EXPECT_EQ(l.Y(0), 270 - 62);  // trunc(3000 / 13000 x 270) = 62
    EXPECT_EQ(l.ZeroY(), l.Y(0) + 1);
    EXPECT_EQ(l.X(0), 52);
    EXPECT_EQ(l.X(200), 497);
}

TEST_F(PayoffChartTest, DrawsCurvesScaleAndTheMark) {
    const OptionStrategy s = LongCall();
    QImage image(500, 300, QImage::Format_RGB32);
    image.fill(Qt::gray);
    {
        // The inner block ends the canvas before any pixel is read back.
        Canvas canvas(image);
        DrawPayoffChart(s, 300, 500, 1850, canvas);
    }
    EXPECT_EQ(PayoffFirstLevel, 1700);
    EXPECT_EQ(PayoffLastLevel, 1900);
    EXPECT_GT(Count(image, kPayoffValueColor), 300);
    EXPECT_GT(Count(image, kPayoffProfitColor), 300);
    EXPECT_GT(Count(image, clRed), 40);  // the two square marks
    EXPECT_GT(Count(image, clNavy), 200);
    // The curves are three pixels wide, and the setting is back afterwards.
    EXPECT_EQ(Settings.LineWidth, 1);
    // The mark sits at the level 1850 (slot 150).
    const PayoffChartLayout l = MakePayoffLayout(s, 300, 500);
    int red = 0;
    // At 1850 the call is worth 5000, so this 6 by 7 pixel window is centred on the value curve's
    // mark.
    for (int y = l.Y(5000) - 3; y < l.Y(5000) + 4; ++y)
        for (int x = l.X(150) - 3; x < l.X(150) + 3; ++x)
            red += (image.pixel(x, y) & 0xFFFFFF) == (ToQColor(clRed).rgb() & 0xFFFFFF);
    EXPECT_GT(red, 10);
    test::SaveShot(image, "payoff-long-call.png");
}

TEST_F(PayoffChartTest, AFlatPayoffDrawsOnlyGroundAxesAndZeroLine) {
    OptionStrategy s = EmptyStrategy();
    AddStrategyLeg(s, 1, 1, kLongSide);
    // With the strike at 5000 and no entry price, value and profit are 0 at each level, so the
    // chart has no range to scale by.
    OptionTable[1].Strike = 5000;  // never in the money over the levels
    s.Legs[0].EntryPrice = 0;
    BuildPayoffTable(s, 1700, 1900, 'P', false);
    QImage image(500, 300, QImage::Format_RGB32);
    {
        Canvas canvas(image);
        DrawPayoffChart(s, 300, 500, 1800, canvas);
    }
    EXPECT_EQ(Count(image, kPayoffValueColor), 0);
    EXPECT_EQ(Count(image, clWhite), 0);  // no curve, no label
    EXPECT_EQ(Count(image, clGray), 0);   // no scale, no level grid
    EXPECT_GT(Count(image, clNavy), 200);
    EXPECT_GT(Count(image, clGreen), 100);  // the zero line at y 1
    int onRow1 = 0;
    for (int x = 0; x < 500; ++x) onRow1 += (image.pixel(x, 1) & 0xFFFFFF) == (ToQColor(clGreen).rgb() & 0xFFFFFF);
    EXPECT_GT(onRow1, 100);
}

TEST_F(PayoffChartTest, NothingWithoutLegs) {
    QImage image(100, 60, QImage::Format_RGB32);
    image.fill(Qt::gray);
    {
        Canvas canvas(image);
        DrawPayoffChart(EmptyStrategy(), 60, 100, 0, canvas);
    }
    EXPECT_EQ(Count(image, clBlack), 0);
}

TEST_F(PayoffChartTest, LevelOfAClick) {
    EXPECT_EQ(PayoffLevelAtX(49, 500, 1700, 1900), std::nullopt);  // left of the margin
    EXPECT_EQ(PayoffLevelAtX(50, 500, 1700, 1900), 1700);
    // 275 is 225 of the 450 pixels past the margin, halfway between 1700 and 1900.
    EXPECT_EQ(PayoffLevelAtX(275, 500, 1700, 1900), 1800);
    EXPECT_EQ(PayoffLevelAtX(500, 500, 1700, 1900), 1900);
}

}  // namespace
}  // namespace kvt
