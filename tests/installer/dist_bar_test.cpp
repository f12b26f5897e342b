// The busy bar: its patterns tick by tick, where its bars stand, the colour blend,
// the caption's place, the property refusals and the timer that drives it.
#include "installer/dist_bar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <stdexcept>
#include <vector>

namespace kvt {
namespace {

// The lit bars after each of n ticks, as a list of bar numbers per tick.
std::vector<std::vector<int>> Ticks(TDistractBar& bar, int n) {
    std::vector<std::vector<int>> out;
    for (int t = 0; t < n; ++t) {
        bar.Animate();
        std::vector<int> lit;
        for (int i = 0; i < bar.BarCount(); ++i)
            if (bar.IsBarOn(i)) lit.push_back(i);
        out.push_back(lit);
    }
    return out;
}

// The single lit bar of each tick (-1 when not exactly one).
std::vector<int> Singles(const std::vector<std::vector<int>>& ticks) {
    std::vector<int> out;
    for (const auto& t : ticks) out.push_back(t.size() == 1 ? t[0] : -1);
    return out;
}

TEST(DistractBar, MovingPatternsLightOneBarATick) {
    const struct {
        TDBAnimProcessType process;
        int bars;
        std::vector<int> lit;
    } cases[] = {
        {TDBAnimProcessType::apBounce, 5, {0, 1, 2, 3, 4, 3, 2, 1, 0, 1}},
        {TDBAnimProcessType::apToRight, 10, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 9}},
        {TDBAnimProcessType::apToLeft, 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.process));
        TDistractBar bar;
        bar.SetBarCount(c.bars);
        bar.SetProcess(c.process);
        bar.SetAnimated(true);
        bar.AnimTimer.stop();  // the test ticks by hand
        EXPECT_EQ(Singles(Ticks(bar, static_cast<int>(c.lit.size()))), c.lit);
    }
}

TEST(DistractBar, FillRightLightsFromTheLastBarThenDarkensInTheSameOrder) {
    TDistractBar bar;
    bar.SetProcess(TDBAnimProcessType::apFillRight);
    bar.SetAnimated(true);
    bar.AnimTimer.stop();
    const auto ticks = Ticks(bar, 21);
    for (int t = 0; t < 10; ++t) {
        SCOPED_TRACE(t);
        // Tick t + 1 has lit bars 9 down to 9 - t.
        std::vector<int> expected;
        for (int i = 9 - t; i <= 9; ++i) expected.push_back(i);
        EXPECT_EQ(ticks[t], expected);
        // Tick 11 + t has darkened them again from 9 down.
        std::vector<int> left;
        for (int i = 0; i < 9 - t; ++i) left.push_back(i);
        EXPECT_EQ(ticks[10 + t], left);
    }
    EXPECT_EQ(ticks[20], std::vector<int>{9});  // and again
}

TEST(DistractBar, FillBounceLightsUpDarkensDownLightsDownDarkensUp) {
    TDistractBar bar;
    bar.SetBarCount(3);
    bar.SetProcess(TDBAnimProcessType::apFillBounce);
    bar.SetAnimated(true);
    bar.AnimTimer.stop();
    const std::vector<std::vector<int>> expected = {
        {0}, {0, 1}, {0, 1, 2},  // lighting up
        {0, 1}, {0}, {},         // darkening down
        {2}, {1, 2}, {0, 1, 2},  // lighting down
        {1, 2}, {2}, {},         // darkening up
        {0},
    };
    EXPECT_EQ(Ticks(bar, 13), expected);
}

TEST(DistractBar, SkipsSlowThePatternDown) {
    TDistractBar bar;
    bar.SetProcess(TDBAnimProcessType::apToLeft);
    bar.SetAnimProcessSkip(2);
    bar.SetAnimated(true);
    bar.AnimTimer.stop();
    EXPECT_EQ(Singles(Ticks(bar, 7)), (std::vector<int>{-1, -1, 0, 0, 0, 1, 1}));
}

TEST(DistractBar, TheWizardsBarGeometry) {
    const BarLayout l = ComputeBarLayout(329, 10, 3);
    EXPECT_EQ(l.size, 30);
    EXPECT_EQ(l.start(0, 3), 1);
    EXPECT_EQ(l.start(1, 3), 34);
    EXPECT_EQ(l.start(2, 3), 67);
    EXPECT_EQ(l.start(9, 3), 298);

    // Painted: bar 1 lit, its frame at x = 34 and its inside green.
    TDistractBar bar;
    bar.resize(329, 25);
    bar.SetBarEnabled(1, true);
    const QImage image = bar.Render();
    EXPECT_EQ(image.pixelColor(0, 12), QColor(240, 240, 240));   // background before bar 0
    EXPECT_EQ(image.pixelColor(1, 12), QColor(0, 0, 0));         // bar 0's frame
    EXPECT_EQ(image.pixelColor(10, 12), QColor(0, 128, 0));      // bar 0, dark
    EXPECT_EQ(image.pixelColor(34, 12), QColor(0, 0, 0));        // bar 1's frame
    EXPECT_EQ(image.pixelColor(40, 12), QColor(0, 255, 0));      // bar 1, lit
    EXPECT_EQ(image.pixelColor(32, 12), QColor(240, 240, 240));  // the spacing
}

TEST(DistractBar, BlendChannel) {
    const struct {
        int a, b;
        float f;
        int expected;
    } cases[] = {
        {0, 255, 0.5f, 127}, {255, 0, 0.5f, 128}, {10, 10, 0.7f, 10}, {0, 255, 1.0f, 255}, {200, 100, 0.1f, 190},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a);
        EXPECT_EQ(BlendChannel(c.a, c.b, c.f), c.expected);
    }
    EXPECT_EQ(BlendColor(MakeTColor(0, 255, 10), MakeTColor(255, 0, 10), 0.5f), MakeTColor(127, 128, 10));
}

TEST(DistractBar, CaptionStandsOneCharacterPerBarFromTextSkip) {
    TDistractBar bar;
    bar.SetCaption("abc");
    bar.SetTextSkip(2);
    std::vector<int> chars;
    for (int i = 0; i < 10; ++i) chars.push_back(bar.CaptionCharOnBar(i));
    EXPECT_EQ(chars, (std::vector<int>{0, 0, 1, 2, 3, 0, 0, 0, 0, 0}));
    // Near the end the caption wraps round to the first bars.
    bar.SetTextSkip(9);
    EXPECT_EQ(bar.CaptionCharOnBar(9), 1);
    EXPECT_EQ(bar.CaptionCharOnBar(0), 2);
    EXPECT_EQ(bar.CaptionCharOnBar(1), 3);
}

TEST(DistractBar, RefusedValuesKeepTheOldOne) {
    TDistractBar bar;
    const struct {
        std::function<void()> set;
        const char* text;
    } cases[] = {
        {[&] { bar.SetBarCount(0); }, "Invalid count"},
        {[&] { bar.SetBarSpacing(-1); }, "Invalid width"},
        {[&] { bar.SetBarBorderWidth(0); }, "Invalid width"},
        {[&] { bar.SetTextSkip(-1); }, "Invalid value"},
        {[&] { bar.SetAnimProcessSkip(-1); }, "Invalid value"},
        {[&] { bar.SetAnimTextSkip(-1); }, "Invalid value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            c.set();
            ADD_FAILURE() << "not refused";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), c.text);
        }
    }
    EXPECT_EQ(bar.BarCount(), 10);
    EXPECT_EQ(bar.BarSpacing(), 3);
}

TEST(DistractBar, TheTimerDrivesItAndSwitchingOffDarkensEveryBar) {
    TDistractBar bar;
    bar.SetProcess(TDBAnimProcessType::apToLeft);
    bar.SetInterval(5);
    int ticks = 0;
    bar.OnAnimate = [&] { ++ticks; };
    bar.SetAnimated(true);
    EXPECT_TRUE(bar.AnimTimer.isActive());
    QElapsedTimer waited;
    waited.start();
    while (ticks < 3 && waited.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_GE(ticks, 3);
    EXPECT_NE(bar.EnableMask(), 0u);
    bar.SetAnimated(false);
    EXPECT_FALSE(bar.AnimTimer.isActive());
    EXPECT_EQ(bar.EnableMask(), 0u);
}

}  // namespace
}  // namespace kvt
