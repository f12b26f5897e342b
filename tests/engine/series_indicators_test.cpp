// The single-bar calculators on a PriceSeries: their guards and edge cases, and
// their agreement bar by bar with the chart's drawn indicators over the same bars
// viewed from bar 1.
#include "engine/series_indicators.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <vector>

#include "database/color_themes.h"
#include "engine/indicator_math.h"
#include "engine/indicator_painters.h"
#include "platform/ui/canvas.h"
#include "tests/engine/indicator_test_support.h"
#include "tests/engine/stock_graph_test_support.h"

namespace kvt {
namespace {

namespace ind = indicators;
using test::BarArrays;

// Built on the first call and shared by the tests below. It is handed out as const, so a test that
// needs different bars changes its own copy.
const BarArrays& Demo() {
    static const BarArrays demo = test::DemoBars();
    return demo;
}

TEST(SeriesIndicators, GuardsGiveZero) {
    const auto s = test::ToSeries(Demo());
    // The results start at 1 and the two ADX bytes at 9, so a zero found later was written by the
    // refused call and is not a leftover initial value.
    BollingerResult bands{1, 1};
    MacdResult macd{1, 1};
    DmiResult dmi{1, 1, 1};
    std::uint8_t adx = 9, previous = 9;
    const struct {
        const char* what;
        double value;
    } cases[] = {
        {"SMA with N equal to the bar", CalcSMA(*s, 20, 20)},
        {"SMA with N 0", CalcSMA(*s, 20, 0)},
        {"SMA beyond the last bar", CalcSMA(*s, 1351, 5)},
        {"RSI with N equal to the bar", CalcRSI(*s, 13, 13)},
        {"force index with N above the count", CalcForceIndex(*s, 100, 1351)},
        {"CCI with N above the bar", static_cast<double>(CalcCCI(*s, 4, 5))},
        {"CCI with N 0", static_cast<double>(CalcCCI(*s, 40, 0))},
        {"momentum with N at the count", CalcMomentum(*test::ToSeries(test::ConstantBars(10)), 10)},
        {"stochastic with N equal to the bar", CalcStochasticK(*s, 5, 5)},
    };
    for (const auto& c : cases) EXPECT_EQ(c.value, 0) << c.what;
    // With N 20, N + 1 is 21, which is not below the count of 21, so the bands are refused
    // although bar 20 itself exists.
    CalcBollinger(*test::ToSeries(test::ConstantBars(21)), 20, 20, 2, bands);
    EXPECT_EQ(bands.Upper, 0) << "Bollinger needs N + 1 below the count";
    CalcMACD(*s, 17, 8, 17, 9, macd);
    EXPECT_EQ(macd.Macd, 0) << "MACD needs the long period below the bar";
    // Bar 28 is exactly 2 * 14 and the last one refused; bar 29 gives a result in the DMI test
    // further down. A refusal also clears both ADX bytes.
    CalcDMI(*s, 28, 14, adx, previous, dmi);
    EXPECT_EQ(dmi.Adx, 0) << "DMI 14 needs a bar above 28";
    EXPECT_EQ(adx, 0);
    EXPECT_EQ(previous, 0);
    CalcDMI(*s, 100, 0, adx, previous, dmi);
    EXPECT_EQ(dmi.PlusDI, 0) << "DMI with N 0 is refused";
}

TEST(SeriesIndicators, EdgeCases) {
    // Closes 10, 11, 12 gain 1 + 1, so G is the sum 2 and the RSI is about 66.7. The same shape at
    // ten times the prices has G 20 and about 95.2: without falls the result depends on the price
    // level.
    const auto rising = test::ToSeries(test::FromCloses({10, 11, 12}));
    const auto risingHigher = test::ToSeries(test::FromCloses({100, 110, 120}));
    const auto unchanged = test::ToSeries(test::FromCloses({10, 10, 10, 10}));
    // The last close of 12 lies above every high. Unbounded, the stochastic would be (12 - 9) /
    // (10 - 9) * 100 = 300.
    BarArrays above = test::MakeBars({10, 10, 10}, {9, 9, 9}, {9.5, 9.7, 12});
    const auto bad = test::ToSeries(above);
    // Momentum takes no bar number and measures from the last close: N 2 reaches back to the 0 and
    // gives 0 instead of dividing by it, while N 1 gives 11 / 10 * 100 = 110.
    const auto zeroClose = test::ToSeries(test::FromCloses({0, 10, 11}));
    // Typical prices 3, 20 and (32 + 23 + 23) / 3 = 26: a CCI of exactly 72.5.
    const auto half = test::ToSeries(test::MakeBars({3, 20, 32}, {3, 20, 23}, {3, 20, 23}));
    // Bar 1 has no earlier close to form a change from. The two volumes differ widely, so reading
    // the wrong bar would show.
    const auto volumes = test::ToSeries(test::MakeBars({10, 11}, {9, 10}, {9.5, 10.5}, {4321, 10}));
    const struct {
        const char* what;
        double value;
        double expected;
    } cases[] = {
        {"RSI without falls is 100 - 100 / (1 + G): G 2", CalcRSI(*rising, 3, 2), 100 - 100 / 3.0},
        {"the same at ten times the prices: G 20", CalcRSI(*risingHigher, 3, 2), 100 - 100 / 21.0},
        {"RSI without any change", CalcRSI(*unchanged, 4, 2), 0},
        {"force index at bar 1 is its volume", CalcForceIndex(*volumes, 1, 2), 4321},
        {"stochastic with a close above the high stays within 100", CalcStochasticK(*bad, 3, 2), 100},
        {"momentum against a zero close", CalcMomentum(*zeroClose, 2), 0},
        {"momentum 1 of 10 to 11", CalcMomentum(*zeroClose, 1), 110},
        {"a CCI of 72.5 rounds to the even 72", static_cast<double>(CalcCCI(*half, 3, 3)), 72},
    };
    for (const auto& c : cases) EXPECT_NEAR(c.value, c.expected, 1e-9) << c.what;
}

TEST(SeriesIndicators, DmiAtBar29ReadsTwoBarsOfHistory) {
    BarArrays changed = Demo();
    const auto s = test::ToSeries(Demo());
    // Indexes 0 to 25 are bars 1 to 26, so only bars 27, 28 and 29 stay equal in both series. A
    // calculation at bar 29 that reached further back would give different results.
    for (std::size_t i = 0; i < 26; ++i) changed.High[i] += 50, changed.Low[i] -= 50, changed.Close[i] += 7;
    const auto t = test::ToSeries(changed);
    DmiResult a, b;
    std::uint8_t adxA = 0, prevA = 0, adxB = 0, prevB = 0;
    CalcDMI(*s, 29, 14, adxA, prevA, a);
    CalcDMI(*t, 29, 14, adxB, prevB, b);
    // Two refused calls would also agree, at zero; this proves that the equalities below compare
    // computed values.
    EXPECT_GT(a.PlusDI + a.MinusDI, 0);
    EXPECT_EQ(a.PlusDI, b.PlusDI);
    EXPECT_EQ(a.MinusDI, b.MinusDI);
    EXPECT_EQ(a.Adx, b.Adx);
    EXPECT_EQ(prevA, 0) << "the ADX of bar 28, where the run starts, is 0";
    EXPECT_EQ(adxA, static_cast<std::uint8_t>(std::nearbyint(a.Adx)));
}

// The calculators against the same math the chart draws with, at every bar.
TEST(SeriesIndicators, AgreeWithTheChartMathAtEveryBar) {
    const BarArrays& demo = Demo();
    const auto s = test::ToSeries(demo);
    const std::size_t n = demo.size();
    std::vector<double> sma(n), k(n), cci(n), middle(n), upper(n), lower(n), pb(n), width(n);
    std::vector<double> macd(n), signal(n), hist(n), plus(n), minus(n), adx(n);
    ind::Sma(demo.Close, 20, sma);
    ind::StochasticK(demo.View(), 5, k);
    ind::Cci(demo.View(), 5, cci);
    ind::Bollinger(demo.Close, 20, 2, middle, upper, lower, pb, width);
    ind::Macd(demo.Close, 8, 17, 9, demo.Close[0], macd, signal, hist);
    ind::Dmi(demo.View(), 14, 27, plus, minus, adx);
    // Starting at 30 keeps every calculator past its guard, the strictest being DMI 14, which
    // needs a bar above 28. The chart math fills 0-based arrays, hence bar - 1 for the index.
    for (std::int32_t bar = 30; bar <= static_cast<std::int32_t>(n); ++bar) {
        SCOPED_TRACE(bar);
        const auto i = static_cast<std::size_t>(bar - 1);
        EXPECT_NEAR(CalcSMA(*s, bar, 20), sma[i], 1e-9 * sma[i]);
        EXPECT_NEAR(CalcStochasticK(*s, bar, 5), k[i], 1e-9);
        // CalcCCI rounds to a whole number while the chart math keeps the fraction, so they may
        // lie up to half a unit apart.
        EXPECT_LE(std::fabs(CalcCCI(*s, bar, 5) - cci[i]), 0.5 + 1e-9);
        BollingerResult bands;
        CalcBollinger(*s, bar, 20, 2, bands);
        EXPECT_NEAR(bands.Upper, upper[i], 1e-9 * upper[i]);
        // The tolerance is scaled by the upper band because a lower band near or below zero would
        // make its own tolerance vanish or turn negative.
        EXPECT_NEAR(bands.Lower, lower[i], 1e-9 * upper[i]);
        MacdResult m;
        CalcMACD(*s, bar, 8, 17, 9, m);
        // This allows only a few units in the last place, so a different starting value or
        // smoothing order in either implementation can fail here. The chart side is seeded with
        // the first close.
        EXPECT_DOUBLE_EQ(m.Macd, macd[i]);
        EXPECT_DOUBLE_EQ(m.Signal, signal[i]);
        DmiResult d;
        std::uint8_t a = 0, p = 0;
        CalcDMI(*s, bar, 14, a, p, d);
        EXPECT_DOUBLE_EQ(d.Adx, adx[i]);
        EXPECT_DOUBLE_EQ(d.PlusDI, plus[i]);
    }
}

// And against the painters themselves: a chart viewed from bar 1 up to a bar
// returns the value at that bar.
TEST(SeriesIndicators, AgreeWithThePaintersViewedFromBar1) {
    test::EngineStateScope state;
    SetThemeColors(0);
    const BarArrays& demo = Demo();
    const auto s = test::ToSeries(demo);
    auto g = test::ToGraph(demo);
    // The canvases draw into these images, so the images are declared first and destroyed last.
    QImage priceImage(900, 500, QImage::Format_RGB32), oscillatorImage(900, 500, QImage::Format_RGB32);
    Canvas price(priceImage), oscillator(oscillatorImage);
    const PainterTarget target{price, oscillator, 0, 100, 0};
    for (std::int32_t bar = 25; bar <= static_cast<std::int32_t>(demo.size()); bar += 35) {
        SCOPED_TRACE(bar);
        // The painters return the value at the last visible bar, so moving it selects the bar to
        // compare. Layout and scale range follow from the visible bars and are redone before
        // anything is drawn.
        g->LastVisibleBar = bar;
        g->LayoutBars();
        g->ComputeScaleRange(1, 0, 0);
        BandScale scale;
        // The tolerance is tied to one fixed close, so it stays the same for every sampled bar.
        EXPECT_NEAR(CalcSMA(*s, bar, 20), DrawMovingAverage(*g, target, 20, clBlack), 1e-9 * s->Close[1]);
        const BollingerValues bands = DrawBollingerBands(*g, target, 20, 2, 1);
        BollingerResult calc;
        CalcBollinger(*s, bar, 20, 2, calc);
        EXPECT_NEAR(calc.Upper, bands.Upper, 1e-9 * bands.Upper);
        EXPECT_NEAR(calc.Lower, bands.Lower, 1e-9 * bands.Upper);
        EXPECT_NEAR(CalcStochasticK(*s, bar, 5), DrawStochastic(*g, target, 5, 3, 0, scale), 1e-9);
        const double cci = DrawCci(*g, target, 5);
        EXPECT_LE(std::fabs(CalcCCI(*s, bar, 5) - cci), 0.5 + 1e-9) << cci;
    }
}

}  // namespace
}  // namespace kvt
