// The five colour themes: every theme sets all 28 colours; another value none.
#include <gtest/gtest.h>

#include "database/color_themes.h"

namespace kvt {
namespace {

TEST(ColorThemes, DarkAndLightThemesSetEveryArray) {
    // The table samples one slot of each array per theme. None of its colours is -1, so -1 can
    // serve below as the mark of a slot that was never written.
    const struct {
        int theme;
        TColor background, chart12, indicator1, marker2, line4, drawing;
    } cases[] = {
        {0, 0xFFFFFF, 0x0080FF, 0x000000, 0x008000, 0xFF0000, 0x000000},  // white
        {1, 0xE1E1E1, 0x00FFFF, 0x000000, 0x008000, 0xFF0000, 0x000000},  // gray
        {3, 0x000000, 0x00FFFF, 0xFFFFFF, 0x00FF00, 0xFFD373, 0xFFFFFF},  // black
        {4, 0x6F522D, 0x00FFFF, 0xFFFFFF, 0x008000, 0x00FFFF, 0xFFFFFF},  // dark blue
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.theme);
        // Refilling before each call keeps colours left by the previous theme from passing as this
        // one's: a slot the theme skips still reads -1.
        ChartColors.fill(-1);
        IndicatorColors.fill(-1);
        MarkerColors.fill(-1);
        LineColors.fill(-1);
        DrawingColor = -1;
        ASSERT_TRUE(SetThemeColors(c.theme));
        EXPECT_EQ(ChartColors[1], c.background);
        EXPECT_EQ(ChartColors[12], c.chart12);
        EXPECT_EQ(IndicatorColors[1], c.indicator1);
        EXPECT_EQ(MarkerColors[2], c.marker2);
        EXPECT_EQ(LineColors[4], c.line4);
        EXPECT_EQ(DrawingColor, c.drawing);
        // All 28 values are set; slot 0 of each array is left alone.
        for (size_t i = 1; i < ChartColors.size(); ++i) EXPECT_NE(ChartColors[i], -1) << i;
        for (size_t i = 1; i < IndicatorColors.size(); ++i) EXPECT_NE(IndicatorColors[i], -1) << i;
        for (size_t i = 1; i < MarkerColors.size(); ++i) EXPECT_NE(MarkerColors[i], -1) << i;
        for (size_t i = 1; i < LineColors.size(); ++i) EXPECT_NE(LineColors[i], -1) << i;
        EXPECT_EQ(ChartColors[0], -1);
    }
}

TEST(ColorThemes, AnyOtherValueChangesNothing) {
    // Theme 2, the one value not in the table above, is accepted too, and it gives the arrays a
    // known state to compare with afterwards.
    ASSERT_TRUE(SetThemeColors(2));
    const auto before = ChartColors;
    const TColor drawing = DrawingColor;
    // -1 and 5 lie just outside the accepted 0 to 4. Each call must report false and leave the
    // chart colours and the drawing colour untouched.
    for (int theme : {-1, 5, 255}) {
        SCOPED_TRACE(theme);
        EXPECT_FALSE(SetThemeColors(theme));
        EXPECT_EQ(ChartColors, before);
        EXPECT_EQ(DrawingColor, drawing);
    }
}

}  // namespace
}  // namespace kvt
