/*
 * Checks the arithmetic and the texts behind the chart's mouse tools with fixed numbers, without
 * opening a chart window. The helpers take plain values such as pixels, bar positions, prices and
 * tag strings, and the results are compared directly. Each test builds its own input, so their
 * order doesn't matter. Only the zoom history carries state from call to call, in an array and a
 * depth that the test owns and passes in.
 */
#include "chart/mouse_tool_logic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/tools_form.h"

namespace kvt {
namespace {

TEST(MouseToolLogic, LineRateInDailyBarsPerPriceUnit) {
    struct Case {
        double bar1, bar2, price1, price2;
        char period;
        double rate;
    };
    // The rate is bars over price: (30 - 10) / (110 - 100) = 2 on daily bars. Weekly bars multiply
    // it by 4.7 to 9.4, and monthly, quarterly and yearly bars all by 20.4 to 40.8. Drawing
    // leftwards turns the sign, and equal prices give 0 instead of a division by zero.
    const Case cases[] = {
        {10, 30, 100, 110, 'D', 2.0},   {10, 30, 100, 110, 'W', 9.4},  {10, 30, 100, 110, 'M', 40.8},
        {10, 30, 100, 110, 'Q', 40.8},  {10, 30, 100, 110, 'Y', 40.8}, {30, 10, 100, 110, 'D', -2.0},
        {10, 10, 100, 110, 'D', 0},     {10, 30, 100, 100, 'D', 0},    {10.5, 30.5, 100, 110, 'D', 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.period) + " " + std::to_string(c.bar1));
        EXPECT_NEAR(InverseSlope(c.bar1, c.bar2, c.price1, c.price2, c.period), c.rate, 1e-9);
    }
}

TEST(MouseToolLogic, ChannelThirdPoint) {
    // The third point's height is halfway between the clicks: (50 + 70) / 2 = 60.
    EXPECT_EQ(ChannelThirdPoint({100, 50}, {200, 70}), (PixelPoint{200, 60}));
    // Halves go to the even neighbour.
    EXPECT_EQ(ChannelThirdPoint({10, 1}, {11, 2}), (PixelPoint{14, 2}));
}

TEST(MouseToolLogic, DragMovesTheStartScrollBarByOneTwoOrThree) {
    // The step runs against the drag, so moving right lowers the scroll bar. Up to 150 pixels give
    // one step, 151 to 255 two, and 256 or more three, in both directions.
    const std::pair<int, int> cases[] = {{0, 0},    {1, -1},  {150, -1}, {151, -2}, {255, -2}, {256, -3}, {900, -3},
                                         {-1, 1},   {-150, 1}, {-151, 2}, {-255, 2}, {-256, 3}};
    for (const auto& [dx, step] : cases) EXPECT_EQ(DragScrollStep(dx), step) << dx;
}

TEST(MouseToolLogic, ZoomHistoryKeepsTheLastTen) {
    ZoomRanges history{};
    std::uint8_t depth = 0;
    // Slots count from 1 and the newest range sits at the slot equal to depth. The eleventh push
    // finds the history full: depth stays 10, and slots 1 to 10 hold the ranges starting at 2 to
    // 11.
    for (int i = 1; i <= 11; ++i) PushZoomRange(history, depth, {static_cast<double>(i), static_cast<double>(100 + i)});
    EXPECT_EQ(depth, 10);
    // The first range went; the others moved down a slot.
    for (int slot = 1; slot <= 10; ++slot) EXPECT_EQ(history[static_cast<std::size_t>(slot)].From, slot + 1);
}

TEST(MouseToolLogic, ZoomInLimits) {
    // Exactly 20 days is still allowed. With the second argument true the limit is far smaller,
    // somewhere between 0.05 and 0.2 of a day.
    EXPECT_TRUE(ZoomRangeAllowed({100, 120}, false));
    EXPECT_FALSE(ZoomRangeAllowed({100, 119.9}, false));
    EXPECT_TRUE(ZoomRangeAllowed({100, 100.2}, true));
    EXPECT_FALSE(ZoomRangeAllowed({100, 100.05}, true));
    const DateRange clamped = ClampToData({10, 500}, 40, 300);
    EXPECT_EQ(clamped.From, 40);
    EXPECT_EQ(clamped.Until, 300);
}

TEST(MouseToolLogic, PriceLabelAndReadoutTexts) {
    // Decimals shrink as the price grows: four for 4.5, two for 12.345 and none above 1000, with
    // 1000 itself still at two. The size counts without its sign, and 0 gives an empty label.
    EXPECT_EQ(PriceLabelText(1500), "1500");
    EXPECT_EQ(PriceLabelText(-1500), "-1500");
    EXPECT_EQ(PriceLabelText(1000), "1000.00");
    EXPECT_EQ(PriceLabelText(12.345), "12.35");
    EXPECT_EQ(PriceLabelText(4.5), "4.5000");
    EXPECT_EQ(PriceLabelText(0), "");

    struct Case {
        const char* in;
        const char* out;
    };
    // Only decimals are given up. "1,234.5678" is cut to seven characters, and "12,345.67" also
    // loses the point that would be left at its end. "1,234,567" is as long but has no decimals,
    // so it stays whole.
    const Case cuts[] = {{"1,234,567", "1,234,567"}, {"12,345.67", "12,345"}, {"1,234.5678", "1,234.5"},
                         {"123,456.7", "123,456"},   {"99.1234", "99.1234"},  {"1,234.56", "1,234.56"}};
    for (const Case& c : cuts) EXPECT_EQ(CutReadoutPrice(c.in), c.out) << c.in;
}

TEST(MouseToolLogic, RulerAndSlopeTexts) {
    // Bars are counted with both ends: 10 to 30 is 21. In the leftward case the percentage is
    // still taken from the earlier bar's price, 10 / 100, while the difference stays second minus
    // first, -10.
    EXPECT_EQ(RulerMeasureText(100, 110, 10, 30, false, 0), "10.00%, 21, 10.00");
    EXPECT_EQ(RulerMeasureText(110, 100, 30, 10, true, 0), "10.00%, 21, -10.00");
    EXPECT_EQ(RulerMeasureText(100, 110, 10, 30, false, 1), "10.00%, 21, 10.00");
    EXPECT_EQ(SlopeCaption(1.0, false), " שיפוע : 1.00 נק ליחידת זמן ");
    EXPECT_EQ(SlopeCaption(-0.5, true), " Slope\\Points per Unit : -0.50");
}

TEST(MouseToolLogic, TextBoxSizesByFontSize) {
    // Font size 8, ten characters: the frame runs from x - 5 to x + 95.
    const TextBoxLayout small = TextBoxGeometry(8, 10, 100);
    EXPECT_EQ(small.Width, 90);
    EXPECT_EQ(small.LineHeight, 15);
    // Midway between the frame's edges: (95 + 195) / 2.
    EXPECT_EQ(small.CentreX, 145);
    EXPECT_EQ(TextBoxGeometry(7, 10, 100).Width, 90);
    EXPECT_EQ(TextBoxGeometry(12, 10, 100).Width, 100);
    EXPECT_EQ(TextBoxGeometry(12, 10, 100).CentreX, 145);
    EXPECT_EQ(TextBoxGeometry(14, 10, 100).Width, 120);
    EXPECT_EQ(TextBoxGeometry(14, 10, 100).TextStep, 24);
    EXPECT_EQ(TextBoxGeometry(10, 10, 100).Width, 90);
}

TEST(MouseToolLogic, FibonacciTagFlags) {
    // Flags are numbered from 1, after the three letters. Digits missing from a bare "FIB" count
    // as 0, but an empty tag stays empty.
    EXPECT_EQ(ToggleFibFlag("FIB1000", 2), "FIB1100");
    EXPECT_EQ(ToggleFibFlag("FIB1111", 1), "FIB0111");
    EXPECT_EQ(ToggleFibFlag("FIB", 3), "FIB0010");
    EXPECT_EQ(ToggleFibFlag("", 3), "");
    EXPECT_TRUE(FibFlagOn("FIB0010", 3));
    EXPECT_FALSE(FibFlagOn("FIB0010", 4));
    const FibGroupTexts full = FibTagTexts("FIB1111");
    // The Hebrew words mean extended, basic (בסיסי) and none (ללא).
    EXPECT_EQ(full.Retracements, "מורחב");
    EXPECT_EQ(full.Targets, "מורחב");
    EXPECT_EQ(FibTagTexts("FIB1010").Targets, "בסיסי");
    EXPECT_EQ(FibTagTexts("FIB1000").Targets, "ללא");
    EXPECT_EQ(FibTagTexts("FIB1000").Retracements, "בסיסי");
    EXPECT_EQ(FibTagTexts("").Retracements, "בסיסי");
}

TEST(MouseToolLogic, PaletteKindToMarkKind) {
    // Annotations 1 to 4 become marks 8 to 11, and 7 to 10 become 16 to 19. The others give 0,
    // meaning no mark.
    const std::pair<int, int> cases[] = {{0, 0},  {1, 8},  {2, 9},  {3, 10}, {4, 11}, {5, 0},
                                         {6, 0},  {7, 16}, {8, 17}, {9, 18}, {10, 19}, {11, 0}};
    for (const auto& [annotation, kind] : cases)
        EXPECT_EQ(MarkKindOfAnnotation(static_cast<std::uint8_t>(annotation)), kind) << annotation;
}

TEST(MouseToolLogic, AnnotationTextOfThreeLinesWithAnEmptyMiddle) {
    const AnnotationTextResult r = BuildAnnotationText({"abc", "", "Breakout"});
    EXPECT_EQ(r.Lines, 3);
    // The longest line's length, here that of "Breakout", not the total.
    EXPECT_EQ(r.Chars, 8);
    EXPECT_EQ(std::count(r.Text.begin(), r.Text.end(), '\r'), 3);
    EXPECT_EQ(r.Text, "abc\r\rBreakout\r");
    EXPECT_FALSE(r.Cut);
}

TEST(MouseToolLogic, AnnotationTextClampsAt255) {
    const std::vector<std::string> many(300, "x");
    const AnnotationTextResult r = BuildAnnotationText(many);
    EXPECT_EQ(r.Lines, 255);
    EXPECT_TRUE(r.Cut);
    // The text has its own limit: 255 lines of "x" with their line ends would need 510 characters.
    EXPECT_EQ(r.Text.size(), 255u);
    const AnnotationTextResult wide = BuildAnnotationText({std::string(300, 'y')});
    EXPECT_EQ(wide.Chars, 255);
    EXPECT_TRUE(wide.Cut);
}

}  // namespace
}  // namespace kvt
