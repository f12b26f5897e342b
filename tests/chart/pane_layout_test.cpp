#include "chart/pane_layout.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/stock_graph.h"

namespace kvt {
namespace {

TEST(PaneLayout, PaneHeightFollowsTheOscillatorSize) {
    struct Case {
        int windowHeight, size, expected;
    };
    const Case cases[] = {
        {600, 1, 90}, {600, 2, 150}, {600, 3, 60}, {610, 1, 92},  // 91.5 rounds half to even
        {630, 3, 63}, {600, 0, 90},                               // an unknown size counts as 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.windowHeight * 10 + c.size);
        EXPECT_EQ(OscillatorPaneHeight(c.windowHeight, c.size), c.expected);
    }
}

TEST(PaneLayout, WindowHeightForZeroAndTwoPanes) {
    // Opened at 600 pixels: base 596, one pane 90 pixels.
    const PaneLayout none = LayOutPanes(0, 90, 596, 90, false);
    EXPECT_EQ(none.WindowHeight, 506);
    EXPECT_FALSE(none.ImageVisible);
    EXPECT_EQ(none.PanelHeight, 0);

    const PaneLayout two = LayOutPanes(2, 90, 596, 90, false);
    EXPECT_EQ(two.WindowHeight, 686);
    EXPECT_TRUE(two.ImageVisible);
    EXPECT_EQ(two.ImageHeight, 180);
    EXPECT_EQ(two.PanelHeight, 180);
    EXPECT_FALSE(two.Scrolling);
}

TEST(PaneLayout, ScrollingShowsTwoPanesOfMany) {
    const PaneLayout five = LayOutPanes(5, 90, 596, 90, true);
    EXPECT_TRUE(five.Scrolling);
    EXPECT_EQ(five.WindowHeight, 2 * 90 + 596 - 90);
    EXPECT_EQ(five.PanelHeight, 180);
    EXPECT_EQ(five.ImageHeight, 450);
    // One pane does not scroll.
    const PaneLayout one = LayOutPanes(1, 90, 596, 90, true);
    EXPECT_FALSE(one.Scrolling);
    EXPECT_EQ(one.WindowHeight, 596);
}

// Past the work area the window stops at its edge: the oscillator panel keeps what
// the price image leaves (never less than one pane's panel) and scrolls.
TEST(PaneLayout, GrowthStopsAtTheWorkArea) {
    const struct {
        int count;
        bool scrolling;
        int maxHeight;
        int windowHeight, panelHeight;
        bool scrolls, capped;
    } cases[] = {
        {5, false, 0, 5 * 90 + 596 - 90, 450, false, false},    // no limit
        {5, false, 2000, 5 * 90 + 596 - 90, 450, false, false}, // room enough
        {5, false, 700, 700, 450 - 256, true, true},            // 956 wanted: 256 too many
        {2, false, 600, 600, 180 - 86, true, true},             // 686 wanted
        {5, true, 600, 600, 180 - 86, true, true},              // scrolling: two panes shown, 686 wanted
        {5, false, 400, 400, 90, true, true},                   // one pane's panel at least
        {1, false, 500, 500, 90, false, true},                  // one pane does not scroll
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count * 10000 + c.maxHeight);
        const PaneLayout l = LayOutPanes(c.count, 90, 596, 90, c.scrolling, c.maxHeight);
        EXPECT_EQ(l.WindowHeight, c.windowHeight);
        EXPECT_EQ(l.PanelHeight, c.panelHeight);
        EXPECT_EQ(l.ImageHeight, c.count * 90);
        EXPECT_EQ(l.Scrolling, c.scrolls);
        EXPECT_EQ(l.Capped, c.capped);
    }
    // No panes: the window only shrinks.
    EXPECT_EQ(LayOutPanes(0, 90, 596, 90, false, 300).WindowHeight, 506);
}

TEST(PaneLayout, PaneCountTakesMacdAndBollingerOnce) {
    ChartIndicatorSet c;
    EXPECT_EQ(CountOscillatorPanes(c), 0);
    c.Macd = c.MacdHis = 1;
    EXPECT_EQ(CountOscillatorPanes(c), 1);
    c.Bol = 1;  // bands only: no pane
    EXPECT_EQ(CountOscillatorPanes(c), 1);
    c.BolO = 1;
    EXPECT_EQ(CountOscillatorPanes(c), 2);
    c.Rsi = c.Arms = c.Alligator = c.Elder = 1;
    c.Ma1 = c.Ichimoku = c.Psar = 1;  // price-pane overlays take no pane
    EXPECT_EQ(CountOscillatorPanes(c), 6);
}

TEST(PaneLayout, EachSwitchAloneTakesItsPanes) {
    using S = ChartIndicatorSet;
    struct Case {
        std::uint8_t S::*on;
        int panes;
    };
    const Case cases[] = {
        {&S::Ma1, 0},    {&S::Ma2, 0},       {&S::Ma3, 0},      {&S::Ema1, 0},        {&S::Ema2, 0},
        {&S::Ema3, 0},   {&S::Vwap, 0},      {&S::Rsi, 1},      {&S::RsiS, 1},        {&S::Roc, 1},
        {&S::Obv, 1},    {&S::Stoc, 1},      {&S::StocS, 1},    {&S::Dmi, 1},         {&S::Elder, 1},
        {&S::Acds, 1},   {&S::Macd, 1},      {&S::MacdHis, 1},  {&S::Bol, 0},         {&S::BolO, 0},
        {&S::Ichimoku, 0}, {&S::Accel, 0},   {&S::Alligator, 1}, {&S::MaOnMa, 0},     {&S::LeadMa, 0},
        {&S::MaStd, 1},  {&S::HighLowMa, 0}, {&S::MaBands, 0},  {&S::MaEnv, 0},       {&S::Keltner, 0},
        {&S::PriceChannel, 0}, {&S::Force, 1}, {&S::Va, 1},     {&S::Mfi, 1},         {&S::Cmf, 1},
        {&S::Wr, 1},     {&S::Atr, 1},       {&S::AtrIp, 0},    {&S::AtrPerc, 0},     {&S::Obos, 1},
        {&S::Cci, 1},    {&S::Psar, 0},      {&S::Vstop, 0},    {&S::VolMa, 0},       {&S::Ultimate, 1},
        {&S::Detrended, 1}, {&S::SafeZone, 0}, {&S::Chandelier, 0}, {&S::MaAutoBands, 0}, {&S::Ao, 1},
        {&S::Ac, 1},     {&S::Jbb, 0},       {&S::Arms, 1},     {&S::IchimokuNarrow, 0},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(index++);
        ChartIndicatorSet set;
        set.*(c.on) = 1;
        EXPECT_EQ(CountOscillatorPanes(set), c.panes);
    }
}

TEST(PaneLayout, LegendRowByFontSize) {
    struct Case {
        int fontSize, step, top;
    };
    const Case cases[] = {{7, 90, 2}, {8, 90, 2}, {12, 110, 9}, {14, 130, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fontSize);
        PriceLegendRow row(40, c.fontSize);
        EXPECT_EQ(row.X(), 43);
        EXPECT_EQ(row.Y(), c.top);
        row.Advance(row.D());
        EXPECT_EQ(row.X(), 43 + c.step);
    }
    EXPECT_EQ(LegendFontSize(8), 7);
}

// The client area shared out: the price image keeps room for bars of half of it,
// the strip its first row, the oscillator panel its least height; the strip's tool
// rows give way first (they scroll, or fold away) to the picture's volume band and
// date axis, then the read-out rows; the panel takes what it asks while the price
// image keeps its readable height. A window too low for the picture's band and axis
// beside the strip's first row leaves the bars half of it.
TEST(PaneLayout, ClientAreaSharedOut) {
    const StripDemand twoRows{true, 1, 0, 0};
    const StripDemand wrapped{true, 3, 1, 2};        // 900 pixels or so: five rows
    const StripDemand narrow{true, 9, 2, 5};         // about 228 pixels wide
    const StripDemand hidden{false, 1, 0, 0};
    const struct {
        const char* what;
        int client, panelWanted;
        StripDemand strip;
        ClientLayout expected;  // price, panel, gap, strip, cut, tool rows, read-out rows below, least bars
    } cases[] = {
        {"room enough", 600, 0, twoRows, {550, 0, 12, 38, false, 1, 0}},
        {"one pane", 600, 90, twoRows, {460, 90, 12, 38, false, 1, 0}},
        {"strip hidden", 600, 90, hidden, {498, 90, 12, 0, false, 0, 0}},
        {"wrapped strip", 600, 90, wrapped, {403, 90, 12, 95, false, 3, 1}},
        {"five panes: half stays with the price", 600, 450, twoRows, {300, 250, 12, 38, false, 1, 0}},
        {"the readable height beats half", 440, 330, twoRows, {240, 150, 12, 38, false, 1, 0}},
        // 361 left for the strip, the gap and the panel: every row fits.
        {"a tile of 608 x 420", 396, 450, wrapped, {239, 50, 12, 95, false, 3, 1}},
        // Room for the bars is 129; the first row and the panel's least leave 57:
        // three read-out rows, no tool row.
        {"six tile at 1024", 255, 450, narrow, {129, 50, 0, 76, true, 0, 3}},
        // The five read-out rows leave the picture 12 of the 46 rows it asks for its
        // band and axis; the gap gives way.
        {"six tile without panes", 255, 0, narrow, {141, 0, 0, 114, true, 0, 5}},
        // 107 left below the first row: the read-outs' two rows, the picture's band
        // and axis, one tool row (of three) and a gap of 4.
        {"rows scroll", 255, 0, StripDemand{true, 9, 2, 2}, {175, 0, 4, 76, true, 1, 2}},
        // A horizontal tile of eight: the panel cannot have its least height; the
        // bars keep 22 rows and their bottom line.
        {"very low", 44, 450, narrow, {25, 0, 0, 19, true, 0, 0, 22}},
        {"lower than two rows", 10, 0, twoRows, {6, 0, 0, 4, true, 0, 0, 5}},
        {"nothing", 0, 90, twoRows, {1, 0, 0, 0, true, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ClientLayout got = LayOutClient(c.client, c.panelWanted, c.strip);
        EXPECT_EQ(got.PriceHeight, c.expected.PriceHeight);
        EXPECT_EQ(got.PanelHeight, c.expected.PanelHeight);
        EXPECT_EQ(got.GapHeight, c.expected.GapHeight);
        EXPECT_EQ(got.StripHeight, c.expected.StripHeight);
        EXPECT_EQ(got.ToolsCut, c.expected.ToolsCut);
        EXPECT_EQ(got.ToolRowsShown, c.expected.ToolRowsShown);
        EXPECT_EQ(got.ReadoutRowsBelow, c.expected.ReadoutRowsBelow);
        EXPECT_EQ(got.LeastBars, c.expected.LeastBars);
    }
}

// At every height: the parts fill the client area exactly, the price image keeps
// half of it, and on a low window room for bars of half of it; the first read-out
// row is there whenever it fits beside such bars, and the strip never shows more
// rows than it asks for.
TEST(PaneLayout, PriceKeepsHalfAtEveryHeight) {
    const StripDemand strips[] = {{true, 1, 0, 0}, {true, 3, 1, 2}, {true, 9, 2, 5}, {true, 12, 6, 9}, {false, 1, 0, 0}};
    for (int client = 2; client <= 1200; ++client) {
        for (const int wanted : {0, 20, 90, 450, 900}) {
            for (const StripDemand& strip : strips) {
                SCOPED_TRACE(std::to_string(client) + " " + std::to_string(wanted) + " " + std::to_string(strip.ToolRows));
                const ClientLayout got = LayOutClient(client, wanted, strip);
                ASSERT_EQ(got.PriceHeight + got.PanelHeight + got.GapHeight + got.StripHeight, client);
                ASSERT_GE(got.PriceHeight, client - client / 2);
                if (got.LeastBars > 0) {
                    ASSERT_GE(got.LeastBars, (client - got.PanelHeight + 1) / 2);
                    ASSERT_GE(got.PriceHeight, got.LeastBars + kLowChartFrameRows);
                }
                ASSERT_LE(got.PanelHeight, wanted);
                if (strip.Shown && client >= 2 * kStripRowHeight + kLowChartFrameRows + 1) {
                    ASSERT_GE(got.StripHeight, kStripRowHeight);
                }
                ASSERT_LE(got.ToolRowsShown, strip.ToolRows);
                ASSERT_LE(got.StripHeight,
                          strip.Shown ? kStripRowHeight * (1 + strip.ToolRows +
                                                           std::max(strip.ReadoutRowsWithTools, strip.ReadoutRowsApart))
                                      : 0);
                if (got.PanelHeight > 0) {
                    ASSERT_GE(got.PanelHeight, std::min(wanted, kLeastOscillatorPanel));
                }
            }
        }
    }
}

TEST(PaneLayout, AxisLineReachesByOscillatorSize) {
    EXPECT_EQ(OscillatorAxisBottom(2, 600, 1), 300);
    EXPECT_EQ(OscillatorAxisBottom(2, 600, 2), 480);
    EXPECT_EQ(OscillatorAxisBottom(1, 600, 3), 300);
}

}  // namespace
}  // namespace kvt
