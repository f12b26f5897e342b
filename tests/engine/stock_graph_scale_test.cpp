/*
 * Checks how a stock graph turns its series into screen geometry and back. The visible range picks
 * the bars, the layout gives each of them an x, the scale range finds the price and volume bounds,
 * and the conversions then map pixels to dates, bars and prices. Most conversion tests write the
 * fields of the earlier steps by hand, so a failure there points at the conversion itself. Bars
 * count from 1 in the series, and VisibleX counts from 1 within the visible run. Tests that change
 * the global Settings create an EngineStateScope first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/stock_graph.h"
#include "tests/engine/stock_graph_test_support.h"

namespace kvt {
namespace {

using test::EngineStateScope;
using test::MakeSeries;

// Dates count in days, so in a series with the default step bar i lies at kDay + i - 1.
const TDateTime kDay = EncodeDate(2024, 3, 3);

// 101 bars whose closes run from 100 to 200.
std::unique_ptr<TStockGraph> Closes100To200() {
    std::vector<double> closes;
    for (int i = 0; i <= 100; ++i) closes.push_back(100 + i);
    auto g = MakeSeries(closes, kDay);
    g->GraphKind = "CLOSING";
    return g;
}

TEST(StockGraphScale, BarWidthsBySpacing) {
    struct Case {
        double spacing;
        BarWidths want;
    };
    // The four widths grow at different spacings: at 2.5 only the closing line widens, while the
    // candle line stays 1 until 17.5. The closing line stops at 3.
    const Case cases[] = {
        {1, {1, 1, 1, 1}},    {2, {1, 1, 1, 1}},     {2.5, {1, 1, 1, 2}},   {4.5, {2, 1, 1, 2}},
        {7.5, {2, 1, 2, 3}},  {9.5, {3, 1, 2, 3}},   {12.5, {3, 1, 3, 3}},  {17.5, {5, 2, 5, 3}},
        {22.5, {9, 3, 5, 3}}, {25.5, {9, 3, 7, 3}},  {31, {11, 4, 7, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spacing);
        const BarWidths w = ChooseBarWidths(c.spacing, false);
        EXPECT_EQ(w.CandleBody, c.want.CandleBody);
        EXPECT_EQ(w.CandleLine, c.want.CandleLine);
        EXPECT_EQ(w.BarTick, c.want.BarTick);
        EXPECT_EQ(w.ClosingLine, c.want.ClosingLine);
    }
    // With the second argument true the widths stay small: at spacing 31 the body is 2 instead of
    // 11 and the tick 1 instead of 7.
    EXPECT_EQ(ChooseBarWidths(31, true).CandleBody, 2);
    EXPECT_EQ(ChooseBarWidths(31, true).BarTick, 1);
    EXPECT_EQ(ChooseBarWidths(4, true).CandleBody, 1);
}

TEST(StockGraphScale, LayoutSpreadsTheVisibleBars) {
    EngineStateScope state;
    std::vector<double> closes(120, 10.0);
    auto g = MakeSeries(closes, kDay);
    g->FirstVisibleBar = 11;
    g->LastVisibleBar = 109;  // 99 visible bars
    g->PlotWidth = 1000;
    g->PlotHeight = 400;
    g->LayoutBars();
    EXPECT_DOUBLE_EQ(g->BarSpacing, 9.5);
    EXPECT_EQ(g->CandleWidth(), 3);
    EXPECT_EQ(g->VisibleX[1], 10);  // 9.5 rounds to the even neighbour
    EXPECT_EQ(g->VisibleX[3], 28);  // 28.5 likewise
    // The k-th visible bar sits at k times the spacing: 99 * 9.5 = 940.5, again rounded to the
    // even neighbour.
    EXPECT_EQ(g->VisibleX[99], 940);
    EXPECT_EQ(g->PlotLeft, 0);
    EXPECT_EQ(g->LabelX, 1000);
    EXPECT_EQ(g->VolumeBottom, 400);
    // BarX takes the index in the series: bar 12 is the second visible one, so 2 * 9.5 = 19.
    EXPECT_EQ(g->BarX(12), 19);
    EXPECT_EQ(g->FirstVisibleX(), 10);
    // A price scale on the left takes its share of the width.
    g->ScalePosition = 1;
    g->LayoutBars();
    EXPECT_EQ(g->PlotLeft, 50);
    EXPECT_EQ(g->LabelX, 3);
    EXPECT_EQ(g->PlotRight, 1100);
    // The left edge is added before rounding: 50 + 9.5 = 59.5 gives 60.
    EXPECT_EQ(g->VisibleX[1], 60);
}

TEST(StockGraphScale, ScaleRangeMargins) {
    EngineStateScope state;
    struct Case {
        const char* name;
        bool intraday;
        std::uint8_t changePercent;
        double maxMargin, minMargin;
        double wantMin, wantMax;
    };
    // Daily bounds are padded to 99% of the lowest and 100.5% of the highest price, intraday
    // bounds by 0.2% each way. Relative margins multiply the padded bound, in percent for daily
    // bars (201 * 1.1 = 221.1) and in tenths of a percent for intraday ones. With ChangePercent at
    // 1 a margin is the bound itself, and 0 keeps the padded bound.
    const Case cases[] = {
        {"daily, no margins", false, 0, 0, 0, 99, 201},
        {"daily, 10% above", false, 0, 10, 0, 99, 221.1},
        {"daily, 10% below", false, 0, 0, 10, 89.1, 201},
        {"intraday, no margins", true, 0, 0, 0, 99.8, 200.4},
        {"intraday, 10 tenths above", true, 0, 10, 0, 99.8, 200.4 * 1.01},
        {"intraday, negative margins are ignored", true, 0, -5, -5, 99.8, 200.4},
        {"daily, absolute", false, 1, 210, 95, 95, 210},
        {"intraday, absolute", true, 1, 210, 95, 95, 210},
        {"absolute, only the top", false, 1, 300, 0, 99, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto g = Closes100To200();
        g->Intraday = c.intraday ? 1 : 0;
        Settings.ChangePercent = c.changePercent;
        g->ComputeScaleRange(0, c.maxMargin, c.minMargin);
        EXPECT_NEAR(g->ScaleMin(), c.wantMin, 1e-9);
        EXPECT_NEAR(g->ScaleMax(), c.wantMax, 1e-9);
    }
}

// In comparison mode the margins are percentages even with ChangePercent at 1. Negative ones count
// here and draw both bounds inwards, to 99.99 and 198.99.
TEST(StockGraphScale, ComparisonMarginsStayRelative) {
    EngineStateScope state;
    Settings.ChangePercent = 1;
    auto g = Closes100To200();
    g->ComparisonMode = 1;
    g->ComputeScaleRange(1, -1, -1);
    EXPECT_NEAR(g->ScaleMin(), 99 * 1.01, 1e-9);
    EXPECT_NEAR(g->ScaleMax(), 201 * 0.99, 1e-9);
}

TEST(StockGraphScale, WicksCountOnlyForBarAndCandleStyles) {
    EngineStateScope state;
    for (const char* kind : {"BARS", "CANDLES", "CANDLES4", "CLOSING"}) {
        SCOPED_TRACE(kind);
        auto g = Closes100To200();
        g->GraphKind = kind;
        g->Low[50] = 50;
        g->High[60] = 300;
        g->Low[70] = 0;  // a missing low never lowers the scale
        g->PriceScale = 2;  // no padding on the logarithmic scale
        g->ComputeScaleRange(0, 0, 0);
        const bool wicks = std::string(kind) != "CLOSING";
        EXPECT_EQ(g->ScaleMin(), wicks ? 50 : 100);
        EXPECT_EQ(g->ScaleMax(), wicks ? 300 : 200);
    }
}

// Zero closes count as missing prices, so both bounds end at 0 instead of a padded range.
TEST(StockGraphScale, NoVisiblePriceGivesAnEmptyScale) {
    EngineStateScope state;
    auto g = MakeSeries({0, 0, 0}, kDay);
    g->ComputeScaleRange(1, 10, 10);
    EXPECT_EQ(g->ScaleMin(), 0);
    EXPECT_EQ(g->ScaleMax(), 0);
}

TEST(StockGraphScale, VolumeScaleLeavesOutMarkedVolumes) {
    EngineStateScope state;
    // The day whose volumes of a few securities are left out of the scale.
    auto g = MakeSeries({10, 11, 12, 13}, 40322);
    // The series starts at day 40322, which puts bar 3 on day 40324.
    g->Volume[3] = 90000;  // 26 May 2010
    g->Security.Number = 604611;
    g->ComputeScaleRange(1, 0, 0);
    EXPECT_EQ(g->VolumeMin, 0);
    EXPECT_EQ(g->MaxVolume(), 103);
    // The same volume on the same day counts again for another security number.
    g->Security.Number = 604612;
    g->ComputeScaleRange(1, 0, 0);
    EXPECT_EQ(g->MaxVolume(), 90000);
    // With 0 as first argument the volume scale is not recomputed, so the value set by hand
    // survives.
    g->SetMaxVolume(7);
    g->ComputeScaleRange(0, 0, 0);
    EXPECT_EQ(g->MaxVolume(), 7);
}

TEST(StockGraphScale, ExtremeIntradayVolumesCanBeLeftOut) {
    EngineStateScope state;
    // Two days of five bars each.
    const std::vector<double> closes(10, 10.0);
    auto g = MakeSeries(closes, kDay, 0.01);
    // Moves bars 6 to 10 to the next day, which makes bars 1, 5, 6 and 10 the day edges.
    for (std::size_t i = 6; i <= 10; ++i) g->Dates[i] = kDay + 1 + 0.01 * static_cast<double>(i);
    const std::int64_t volumes[] = {0, 5000, 100, 120, 1300, 7000, 9000, 110, 130, 115, 8000};
    for (std::size_t i = 1; i <= 10; ++i) g->Volume[i] = volumes[i];
    g->Intraday = 1;
    g->ComputeScaleRange(1, 0, 0);
    EXPECT_EQ(g->MaxVolume(), 9000);
    // Day edges and a bar of more than ten times a neighbour are left out.
    g->SetCancelExtremeVolumes(1);
    g->ComputeScaleRange(1, 0, 0);
    // Without the edges, bar 4 goes too, since 1300 is more than ten times its neighbour's 120. Of
    // the remaining 100, 120, 110, 130 and 115 the largest is 130.
    EXPECT_EQ(g->MaxVolume(), 130);
}

TEST(StockGraphScale, VisibleRangeFromDates) {
    auto g = MakeSeries({1, 2, 3, 4, 5, 6}, kDay, 2);
    struct Case {
        const char* name;
        TDateTime from, until;
        std::int32_t first, last;
    };
    // Bars lie at kDay, kDay + 2 and so on to kDay + 10. Each end picks the first bar on or after
    // its date, by whole days: 6.5 counts as day 6 and gives bar 4, while 7 gives bar 5. An unset
    // end, or one past the last bar, falls back to the full series, and a first bar beyond the
    // last is pulled back to it.
    const Case cases[] = {
        {"both unset", 0, 0, 1, 6},
        {"inside", kDay + 2, kDay + 6.5, 2, 4},
        {"between bars", kDay + 3, kDay + 7, 3, 5},
        {"from after the last bar", kDay + 50, 0, 1, 6},
        {"from on the last bar", kDay + 10, kDay + 10, 6, 6},
        {"until before the first bar", 0, kDay - 5, 1, 1},
        {"from after until", kDay + 8, kDay + 2, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g->SetVisibleRange(c.from, c.until);
        EXPECT_EQ(g->FirstVisible(), c.first);
        EXPECT_EQ(g->LastVisible(), c.last);
    }
    // Intraday charts compare full times.
    g->Intraday = 1;
    g->SetVisibleRange(kDay + 2.5, 0);
    // By whole days 2.5 would match bar 2; with times compared, the next bar is bar 3.
    EXPECT_EQ(g->FirstVisible(), 3);
}

// Ten visible bars (3..12) at x 100, 110, ... 190, one every 0.9 days on average.
std::unique_ptr<TStockGraph> PaintedRun() {
    std::vector<double> closes(14, 10.0);
    auto g = MakeSeries(closes, kDay);
    g->FirstVisibleBar = 3;
    g->LastVisibleBar = 12;
    for (std::size_t k = 1; k <= 10; ++k) g->VisibleX[k] = static_cast<std::int32_t>(90 + 10 * k);
    return g;
}

TEST(StockGraphScale, PixelToDateAndBar) {
    const auto g = PaintedRun();
    const TDateTime first = kDay + 2, last = kDay + 11;
    struct Case {
        const char* name;
        std::int32_t x;
        TDateTime date;
        double bar;
    };
    // Outside the run a bar width is 90 pixels / 10 bars = 9, so x 235 lies 45 / 9 = 5 widths past
    // 190. The date and the index both run on to the right, but on the left the index stops at the
    // first visible bar.
    const Case cases[] = {
        {"on a bar", 130, kDay + 5, 6},
        {"nearer the left bar", 154, kDay + 7, 8},
        {"halfway goes right", 155, kDay + 8, 9},
        {"five bar widths right of the run", 235, last + 5 * 0.9, 12 + 5},
        {"left of the run", 55, first - 5 * 0.9, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(g->XToDate(c.x), c.date, 1e-9);
        EXPECT_NEAR(g->XToBarIndex(c.x), c.bar, 1e-9);
    }
}

TEST(StockGraphScale, DateToPixel) {
    auto g = PaintedRun();
    struct Case {
        const char* name;
        TDateTime date;
        std::int32_t x;
    };
    // The inverse of the steps above: 4.5 days / 0.9 = 5 widths of 9 pixels, so 190 + 45 = 235.
    // Inside the run a date between two bars takes the later one, as kDay + 4.5 does. Results are
    // clamped to a million pixels.
    const Case cases[] = {
        {"on a bar", kDay + 5, 130},
        {"within a bar's day", kDay + 4.5, 130},
        {"right of the run", kDay + 11 + 4.5, 235},
        {"left of the run", kDay + 2 - 2.7, 73},
        {"not a date", 0.5, 0},
        {"beyond any date", 2e7, 0},
        {"far right: clamped", 9.9e6, 1'000'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(g->DateToX(c.date), c.x);
    }
    // One visible bar has no date step: dates outside it sit on its edge.
    g->FirstVisibleBar = g->LastVisibleBar = 5;
    g->VisibleX[1] = 300;
    EXPECT_EQ(g->DateToX(kDay + 40), 300);
    EXPECT_EQ(g->DateToX(kDay - 40), 300);
}

TEST(StockGraphScale, PriceToPixelAndBack) {
    EngineStateScope state;
    TStockGraph g;
    // Without a volume pane three pixels of the height stay unused, leaving 500 for the prices.
    g.PlotHeight = 503;
    g.PriceMin = 100;
    g.PriceMax = 200;
    struct Case {
        double price;
        std::int32_t y;
    };
    // y grows downwards from the highest price, and prices outside the bounds continue past the
    // pane. The clamp keeps a huge price such as 1e300 within the range of the integer result.
    for (const Case& c : {Case{150, 250}, Case{100, 500}, Case{200, 0}, Case{250, -250}, Case{1e300, -1'000'000}}) {
        SCOPED_TRACE(c.price);
        EXPECT_EQ(g.PriceToY(c.price), c.y);
    }
    EXPECT_DOUBLE_EQ(g.YToPrice(250), 150);
    EXPECT_DOUBLE_EQ(g.YToPrice(0), 200);
    // With the volume pane the price pane is 80% of the plot.
    g.ShowVolumes = 1;
    g.PlotHeight = 500;
    EXPECT_EQ(g.PriceToY(150), 200);
    EXPECT_DOUBLE_EQ(g.YToPrice(200), 150);
    // Equal bounds place nothing.
    g.PriceMax = 100;
    EXPECT_EQ(g.PriceToY(150), 0);
    g.PlotHeight = 0;
    EXPECT_EQ(g.YToPrice(10), 0);
}

TEST(StockGraphScale, LogarithmicScale) {
    TStockGraph g;
    g.PlotHeight = 503;
    g.PriceScale = 2;
    g.PriceMin = 10;
    g.PriceMax = 1000;
    // Equal ratios take equal heights: 100 is midway between 10 and 1000.
    EXPECT_EQ(g.PriceToY(100), 250);
    EXPECT_EQ(g.PriceToY(10), 500);
    EXPECT_NEAR(g.YToPrice(250), 100, 1e-9);
    // No logarithm for prices at or below 0: they sit on the pane's bottom.
    EXPECT_EQ(g.PriceToY(0), 500);
    EXPECT_EQ(g.PriceToY(-3), 500);
    // A bound at or below 0 counts as 1.
    g.PriceMin = 0;
    EXPECT_EQ(g.PriceToY(1), 500);
    // With bounds 1 and 1000, 10 is a third of the way up: 500 * 2 / 3 rounds to 333.
    EXPECT_EQ(g.PriceToY(10), 333);
    g.PriceMax = -1;
    // Both bounds now count as 1, so the range is empty and the result is 0.
    EXPECT_EQ(g.PriceToY(10), 0);
}

}  // namespace
}  // namespace kvt
