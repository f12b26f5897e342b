// The indicator math against values worked out by hand: the textbook formulas
// (simple and exponential average, population deviation, true range, Wilder's
// RSI, CCI, %K) with their source and tolerance per row, the places where the
// chart's definitions depart from the textbook (followed as defined), and the
// edge cases of each family.
#include "engine/indicator_math.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "tests/engine/indicator_test_support.h"

namespace kvt {
namespace {

namespace ind = indicators;
using test::BarArrays;
using test::FromCloses;
using test::MakeBars;
using Line = std::vector<double>;

// One output of a computation over bars.
Line Out(std::size_t size, const std::function<void(ind::Output)>& compute) {
    // The line is sized and zero-filled before the call, because compute gets only a view to write
    // through; an element that the computation leaves alone reads as 0.
    Line out(size);
    compute(out);
    return out;
}

// One expected value of one computation. The computation is kept as a function so that it runs
// inside CheckRows, under the trace that names the row.
struct HandRow {
    const char* what;  // the indicator, the input and where the value comes from
    std::function<Line()> compute;
    // Counts from 0, whereas the descriptions count bars from 1: "at bar 3" is index 2.
    std::size_t index;
    double expected;
    // The largest absolute difference accepted; 0 demands the exact value, as the true range rows
    // do.
    double tolerance;
};

// Runs each row under its own description. A wrong value is reported and the next row still runs,
// but an index outside the line leaves this function at once, since reading it would run past the
// vector, and the remaining rows are then skipped.
void CheckRows(const std::vector<HandRow>& rows) {
    for (const HandRow& row : rows) {
        SCOPED_TRACE(row.what);
        const Line line = row.compute();
        ASSERT_LT(row.index, line.size());
        EXPECT_NEAR(line[row.index], row.expected, row.tolerance);
    }
}

// The lambdas capture the inputs by reference, so the rows may only be evaluated while these
// locals live; CheckRows is called in the same scope for that reason.
TEST(IndicatorMath, TextbookValues) {
    const Line rising{1, 2, 3, 4, 5};
    const Line jump{10, 11, 12, 13, 20};
    const Line steps{10, 11, 12, 13};
    const Line sample{2, 4, 4, 4, 5, 5, 7, 9};
    // Traced with N = 2: bar 2 has gain 1 / 2 and loss 0. Bar 3 falls by 1, so gain (0.5 + 0) / 2
    // = 0.25 and loss (0 + 1) / 2 = 0.5. Bar 4 rises by 2, so gain (0.25 + 2) / 2 = 1.125 and loss
    // 0.5 / 2 = 0.25, a ratio of 4.5.
    const Line wilder{10, 11, 10, 12};
    // The distances from the mean 12 are 2, 0, 1 and 3, on average 1.5; times the usual CCI
    // constant 0.015 that gives the divisor 0.0225, and the last price lies 3 above the mean.
    const BarArrays cci = FromCloses({10, 12, 11, 15});
    // Over the three bars the highest high is 13 and the lowest low 8, so the last close 10 stands
    // at (10 - 8) / 5.
    const BarArrays k = MakeBars({12, 13, 11}, {9, 10, 8}, {10, 12, 10});
    const std::vector<HandRow> rows{
        {"SMA 3 of 1..5 at bar 3: (1 + 2 + 3) / 3, by hand",
         [&] { return Out(5, [&](ind::Output o) { ind::Sma(rising, 3, o); }); }, 2, 2, 1e-12},
        {"SMA 4 of 10, 11, 12, 13, 20 at bar 5: 56 / 4, by hand",
         [&] { return Out(5, [&](ind::Output o) { ind::Sma(jump, 4, o); }); }, 4, 14, 1e-12},
        {"EMA 3 (factor 1/2) of 10..13: 10, 10.5, 11.25, 12.125, by hand",
         [&] { return Out(4, [&](ind::Output o) { ind::Ema(steps, 3, o); }); }, 3, 12.125, 1e-12},
        {"EMA 9 (factor 0.2) of 10, 20: 10 + 0.2 x 10, by hand",
         [&] { return Out(2, [&](ind::Output o) { ind::Ema(Line{10, 20}, 9, o); }); }, 1, 12, 1e-12},
        {"population deviation of 2, 4, 4, 4, 5, 5, 7, 9: the textbook example, mean 5, sigma 2",
         [&] {
             // StdDev also writes the mean line, which needs a buffer of its own. The squared
             // distances from 5 add up to 32; divided by 8, not 7, they give the variance 4.
             Line mean(8);
             return Out(8, [&](ind::Output o) { ind::StdDev(sample, 8, mean, o); });
         },
         7, 2, 1e-12},
        {"Bollinger 8/2 upper of the same closes: 5 + 2 x 2",
         [&] {
             // The outputs come in the order middle, upper, lower, %B, width. Out's line takes the
             // place of the one under test and the others are scratch, so moving an argument here
             // changes which band is checked.
             Line m(8), l(8), b(8), w(8);
             return Out(8, [&](ind::Output o) { ind::Bollinger(sample, 8, 2, m, o, l, b, w); });
         },
         7, 9, 1e-12},
        {"Bollinger 8/2 %B of the close 9: (9 - 1) / (9 - 1)",
         [&] {
             // The bands at the last bar are 5 - 4 = 1 and 5 + 4 = 9, so a close of 9 lies exactly
             // on the upper one.
             Line m(8), u(8), l(8), w(8);
             return Out(8, [&](ind::Output o) { ind::Bollinger(sample, 8, 2, m, u, l, o, w); });
         },
         7, 1, 1e-12},
        {"true range of a bar gapping down (H 10, L 8, previous close 11): 11 - 8",
         [] { return Line{ind::TrueRange(10, 8, 11)}; }, 0, 3, 0},
        {"true range of a bar gapping up (H 12, L 11, previous close 9): 12 - 9",
         [] { return Line{ind::TrueRange(12, 11, 9)}; }, 0, 3, 0},
        {"true range inside the previous close (H 10, L 9, previous close 9.5): 10 - 9",
         [] { return Line{ind::TrueRange(10, 9, 9.5)}; }, 0, 1, 0},
        {"Wilder RSI 2 of 10, 11, 10, 12 at bar 2: gains 1 / 2, no loss, by hand",
         [&] { return Out(4, [&](ind::Output o) { ind::SmoothedRsi(wilder, 2, o); }); }, 1, 100, 1e-12},
        {"Wilder RSI 2 at bar 3: gain 0.25, loss 0.5, 100 - 100 / 1.5, by hand",
         [&] { return Out(4, [&](ind::Output o) { ind::SmoothedRsi(wilder, 2, o); }); }, 2, 100.0 / 3, 1e-9},
        {"Wilder RSI 2 at bar 4: gain 1.125, loss 0.25, 100 - 100 / 5.5, by hand",
         [&] { return Out(4, [&](ind::Output o) { ind::SmoothedRsi(wilder, 2, o); }); }, 3, 900.0 / 11, 1e-9},
        {"CCI 4 of typical prices 10, 12, 11, 15: mean 12, deviation 1.5, 3 / 0.0225, by hand",
         [&] { return Out(4, [&](ind::Output o) { ind::Cci(cci.View(), 4, o); }); }, 3, 400.0 / 3, 1e-9},
        {"%K 3: close 10 in 8 .. 13 is 40 %, by hand",
         [&] { return Out(3, [&](ind::Output o) { ind::StochasticK(k.View(), 3, o); }); }, 2, 40, 1e-12},
    };
    CheckRows(rows);
}

// Where the chart defines an indicator its own way, the values follow that definition.
TEST(IndicatorMath, ChartDefinitionsThatDepartFromTheTextbook) {
    // The changes are 0, +1, -1, +2, the first bar having none. A window of 3 at the last bar sums
    // +1, -1, +2, and a window of 4 adds only the leading 0, which is why both give 75.
    const Line closes{10, 11, 10, 12};
    // The second close, 11, lies above its own high of 10. %K therefore measures in 9 .. 11 and
    // reaches 100, while Williams %R keeps the range 9 .. 10 and comes out as +100, outside its
    // usual -100 .. 0.
    const BarArrays above = MakeBars({10, 10}, {9, 9}, {9.5, 11});
    const std::vector<HandRow> rows{
        {"RSI 3 from plain sums (no smoothing) at bar 3: up 1, down 1",
         [&] { return Out(4, [&](ind::Output o) { ind::Rsi(closes, 3, o); }); }, 2, 50, 1e-12},
        {"RSI 3 from plain sums at bar 4: up 3, down 1, 100 - 100 / 4",
         [&] { return Out(4, [&](ind::Output o) { ind::Rsi(closes, 3, o); }); }, 3, 75, 1e-12},
        {"RSI 4 counts the first bar's change as 0: up 1 + 2, down 1",
         [&] { return Out(4, [&](ind::Output o) { ind::Rsi(closes, 4, o); }); }, 3, 75, 1e-12},
        {"MACD 1/3/1 seeded with the first visible close 8: fast 12, slow 10",
         [&] {
             // The seed stands in for the average at the first bar, so the 10 there is not blended
             // in: the slow line is 8 + 1/2 x (12 - 8) = 10. Blending it in first would give 10.5.
             // The fast line has factor 1 and simply equals the close.
             Line s(2), h(2);
             return Out(2, [&](ind::Output o) { ind::Macd(Line{10, 12}, 1, 3, 1, 8, o, s, h); });
         },
         1, 2, 1e-12},
        {"%K with a close above the high: the close widens the range, 100",
         [&] { return Out(2, [&](ind::Output o) { ind::StochasticK(above.View(), 2, o); }); }, 1, 100, 1e-12},
        {"Williams %R 2 of the same bars reads highs and lows only: (10 - 11) / 1 x -100",
         [&] { return Out(2, [&](ind::Output o) { ind::WilliamsR(above.View(), 2, o); }); }, 1, 100, 1e-12},
        {"ATR 2 of high - low ranges 1, 2, 4: 1, 2, then (2 + 4) / 2",
         [&] {
             // The closes are chosen so that the true range would differ: bar 3 reaches 8 - 3 = 5
             // from the previous close against its own range of 4. The expected 3 thus also shows
             // that the first flag is off.
             const BarArrays bars = MakeBars({2, 4, 8}, {1, 2, 4}, {1.5, 3, 6});
             Line r(3), a(3);
             return Out(3, [&](ind::Output o) { ind::Atr(bars.View(), 2, false, false, o, r, a); });
         },
         2, 3, 1e-12},
    };
    CheckRows(rows);
}

// Neither series has a loss, so the ratio of gains to losses has a zero divisor. Both RSI variants
// are expected to answer exactly 100 there, even for the flat series, which has no gains either.
TEST(IndicatorMath, RsiOfFlatAndRisingSeries) {
    const struct {
        const char* name;
        Line closes;
    } cases[] = {{"flat", Line(30, 50)}, {"rising", [] {
                                              Line v;
                                              for (int i = 0; i < 30; ++i) v.push_back(10 + i);
                                              return v;
                                          }()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int n = 13;
        Line plain(c.closes.size()), smoothed(c.closes.size());
        ind::Rsi(c.closes, n, plain);
        ind::SmoothedRsi(c.closes, n, smoothed);
        for (std::size_t i = 0; i < c.closes.size(); ++i) {
            // The first N - 1 bars hold 0 because their window is not full; with 13 the first
            // value stands at index 12.
            const double expected = i + 1 >= static_cast<std::size_t>(n) ? 100 : 0;
            EXPECT_EQ(plain[i], expected) << i;
            EXPECT_EQ(smoothed[i], expected) << i;
        }
    }
}

TEST(IndicatorMath, DetrendedShift) {
    const struct {
        // The expected shifts agree with n / 2 + 1 rounded to the nearest whole number, halves
        // going to the even one: 13 gives 7.5 and so 8, 11 gives 6.5 and so 6, 14 gives 8, and 1
        // gives 1.5 and so 2. Rounding halves up would break the case of 11.
        int n, shift;
    } cases[] = {{13, 8}, {11, 6}, {14, 8}, {1, 2}};
    for (const auto& c : cases) EXPECT_EQ(ind::DetrendedShift(c.n), c.shift) << c.n;
}

TEST(IndicatorMath, AutoEmaWidthSearch) {
    const BarArrays demo = test::DemoBars(300);
    Line ema(demo.size());
    ind::Ema(demo.Close, 20, ema);
    // Computed before the table because the case with a target of 150 is compared with it.
    const double full = ind::AutoEmaWidth(demo.High, demo.Low, ema, 100);
    const BarArrays zero = test::ZeroBars();
    // Stays all zeros, like the prices. A bar counts only if its low is strictly below the upper
    // edge, and 0 < 0 fails at every width, so the search runs to its cap.
    Line zeroEma(zero.size());
    const struct {
        const char* what;
        double width;
        double expected;
    } cases[] = {
        {"a target of 0 stops at the first step", ind::AutoEmaWidth(demo.High, demo.Low, ema, 0), 0.001},
        {"a negative target too", ind::AutoEmaWidth(demo.High, demo.Low, ema, -5), 0.001},
        {"a target above 100 aims at 100", ind::AutoEmaWidth(demo.High, demo.Low, ema, 150), full},
        {"zero prices never reach it: the cap", ind::AutoEmaWidth(zero.High, zero.Low, zeroEma, 50), 1.0},
        {"no bars: the cap", ind::AutoEmaWidth({}, {}, {}, 50), 1.0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(c.width, c.expected) << c.what;
    // Keeps the case of 150 meaningful: if the width for 100 were the first step or the cap, a
    // search stuck at either end would pass it too.
    EXPECT_GT(full, 0.001);
    EXPECT_LT(full, 1.0);
}

// The comparison is exact although 101.37 has no exact binary form and a sum of twenty of them may
// round. Any residue would pull the bands apart by a hair and turn %B into a quotient of two
// rounding errors.
TEST(IndicatorMath, ConstantPricesGiveCoincidingBollingerBands) {
    const Line closes(30, 101.37);
    Line m(30), u(30), l(30), b(30), w(30);
    ind::Bollinger(closes, 20, 2, m, u, l, b, w);
    // Index 19 ends the first full window of 20.
    for (std::size_t i = 19; i < closes.size(); ++i) {
        EXPECT_EQ(m[i], 101.37);
        EXPECT_EQ(u[i], 101.37);
        EXPECT_EQ(l[i], 101.37);
        // With no spread between the bands %B would be 0 / 0; it is defined as 0 instead.
        EXPECT_EQ(b[i], 0);
        EXPECT_EQ(w[i], 0);
    }
}

// Highest high and lowest low coincide, so both oscillators would divide 0 by 0. They have to give
// 0 from the very first bar, windows that are not yet full included.
TEST(IndicatorMath, ZeroRangeGivesZeroOscillators) {
    const BarArrays flat = test::ConstantBars(20, 55);
    Line k(20), r(20);
    ind::StochasticK(flat.View(), 5, k);
    ind::WilliamsR(flat.View(), 5, r);
    for (std::size_t i = 0; i < 20; ++i) {
        EXPECT_EQ(k[i], 0);
        EXPECT_EQ(r[i], 0);
    }
}

TEST(IndicatorMath, DirectionalMovementCases) {
    // Bar 1 H 10 L 8; bar 2 as given. DMI 2 starting at bar 2 shows bar 2's own values.
    const struct {
        const char* what;
        double high, low;
        // Only the larger of the two moves counts, and equal moves cancel. For 12 / 7.5 the move
        // up is 2 and the move down 0.5; the true range is 12 - 7.5 = 4.5, more than either
        // distance from the previous close 9.
        double plusDi, minusDi;
    } cases[] = {
        {"inside bar: no movement", 9.5, 8.5, 0, 0},
        {"outside bar with equal moves: none", 11, 7, 0, 0},
        {"outside bar, larger move up: +DM 2 of TR 4.5", 12, 7.5, 2 / 4.5 * 100, 0},
        {"lower high and lower low: -DM 1 of TR 2.5", 9.5, 7, 0, 1 / 2.5 * 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const BarArrays bars = MakeBars({10, c.high}, {8, c.low}, {9, (c.high + c.low) / 2});
        Line plus(2), minus(2), adx(2);
        ind::Dmi(bars.View(), 2, 1, plus, minus, adx);
        EXPECT_NEAR(plus[1], c.plusDi, 1e-9);
        EXPECT_NEAR(minus[1], c.minusDi, 1e-9);
        // In the last two cases all movement is on one side, yet the ADX line still holds 0 at
        // this bar: it starts later than the two DI lines.
        EXPECT_EQ(adx[1], 0);
    }
}

TEST(IndicatorMath, AtrFlags) {
    // A gap up from 10 to 20 between bars 2 and 3.
    const BarArrays bars = MakeBars({11, 11, 21, 21}, {9, 9, 19, 19}, {10, 10, 20, 20});
    Line value(4), range(4), average(4);
    // The first flag selects the true range, the second the result in percent of the close. The
    // three calls switch them on one after the other over the same bars.
    ind::Atr(bars.View(), 2, false, false, value, range, average);
    EXPECT_EQ(range[2], 2) << "without the true-range flag the gap does not count";
    ind::Atr(bars.View(), 2, true, false, value, range, average);
    EXPECT_EQ(range[2], 11) << "with it the range reaches back to the previous close";
    ind::Atr(bars.View(), 2, true, true, value, range, average);
    EXPECT_EQ(value[0], 0);
    EXPECT_EQ(value[1], 0) << "in percent nothing for the first N bars";
    // The ranges are 2 and 11, their average 6.5, and the close of this bar is 20, so the value is
    // 32.5 %.
    EXPECT_NEAR(value[2], (range[1] + range[2]) / 2 / 20 * 100, 1e-12);
}

TEST(IndicatorMath, PsarReversesOnALowTouchingTheStop) {
    BarArrays bars = MakeBars({10, 12, 11.5, 11.5}, {10, 11, 10.9, 10.9}, {10, 11.5, 11, 11});
    Line sar(4), isLong(4);
    ind::Psar(bars.View(), 0.02, 0.2, sar, isLong);
    // The trend must still be long here, otherwise the value read next would not be a stop below
    // the price and the rest of the test would mean nothing.
    ASSERT_EQ(isLong[2], 1);
    // The stop of a bar has to follow from the bars before it: the next run changes only this
    // bar's low and relies on meeting the same stop.
    const double stop = sar[2];
    // The low of bar 3 exactly at its stop reverses the trend: the stop jumps to
    // the trend's highest price.
    bars.Low[2] = stop;
    ind::Psar(bars.View(), 0.02, 0.2, sar, isLong);
    EXPECT_EQ(isLong[2], 0);
    // 12 is the high of the second bar, the highest price the long trend has reached.
    EXPECT_EQ(sar[2], 12);
    // A hair above it does not.
    bars.Low[2] = stop + 1e-9;
    ind::Psar(bars.View(), 0.02, 0.2, sar, isLong);
    EXPECT_EQ(isLong[2], 1);
}

// While a trend lasts its stop moves only towards the price: the long stop may not fall and the
// short stop may not rise. Pairs of bars across a turn are exempt, because there the stop starts
// anew on the other side.
TEST(IndicatorMath, ChandelierLongStopNeverFalls) {
    const BarArrays demo = test::DemoBars(600);
    const std::size_t n = demo.size();
    Line stop(n), longStop(n), shortStop(n), direction(n);
    ind::Chandelier(demo.View(), 20, 3, stop, longStop, shortStop, direction);
    // Counts only the turns from long to short, the ones whose first short stop is checked.
    int turns = 0;
    for (std::size_t i = 2; i < n; ++i) {
        if (direction[i] > 0 && direction[i - 1] > 0) {
            EXPECT_GE(longStop[i], longStop[i - 1]) << i;
        }
        if (direction[i] < 0 && direction[i - 1] < 0) {
            EXPECT_LE(shortStop[i], shortStop[i - 1]) << i;
        }
        if (direction[i] < 0 && direction[i - 1] > 0) {
            ++turns;
            // The short line starts at the turning bar.
            EXPECT_GT(shortStop[i], 0) << i;
            EXPECT_EQ(stop[i], shortStop[i]) << i;
        }
    }
    // Without at least one turn in the demo bars the checks at the turning bar would never have
    // run and the test would pass for nothing.
    EXPECT_GT(turns, 0);
}

TEST(IndicatorMath, SafeZoneStartsOnceBothStopsExist) {
    const BarArrays demo = test::DemoBars(100);
    Line shortStop(100), longStop(100);
    ind::SafeZone(demo.View(), 10, 2, shortStop, longStop);
    // The long stop is pinned only at the first bar and from index 3 on; its values at indices 1
    // and 2 are left open.
    EXPECT_EQ(longStop[0], 0);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(shortStop[i], 0) << i;
    for (std::size_t i = 3; i < 100; ++i) {
        EXPECT_GT(shortStop[i], 0) << i;
        EXPECT_GT(longStop[i], 0) << i;
    }
}

TEST(IndicatorMath, AdColourChangesOnlyWithTheSignOfTheChange) {
    // State 1 stands for a rise and 2 for a fall. The two pauses, 2 to 2 and 1 to 1, keep the
    // state of the change before them, and the first bar has no change and stays 0.
    const Line ad{0, 1, 2, 2, 1, 1, 3};
    Line states(ad.size());
    ind::AdColourStates(ad, 1, states);
    EXPECT_EQ(states, (Line{0, 1, 1, 1, 2, 2, 1}));
}

TEST(IndicatorMath, MoneyFlowWithoutFalls) {
    Line closes, highs, lows;
    // Each typical price is 1 above the one before at constant volume, so every money flow after
    // the first bar is positive.
    for (int i = 0; i < 20; ++i) closes.push_back(10 + i), highs.push_back(10.5 + i), lows.push_back(9.5 + i);
    const BarArrays bars = MakeBars(highs, lows, closes, std::vector<std::int64_t>(20, 1000));
    Line mfi(20), average(20), cmf(20);
    ind::Mfi(bars.View(), 5, mfi, average);
    EXPECT_GT(mfi[10], 99.99);
    // Strictly below 100, unlike the RSI without losses, which is exactly 100: the missing
    // negative flow must not be answered by a special case that returns the limit itself.
    EXPECT_LT(mfi[10], 100);
    ind::Cmf(bars.View(), 5, cmf);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(cmf[i], 0) << "no money flow for the first N bars";
}

TEST(IndicatorMath, AcceleratorEqualsAwesomeAtFirst) {
    const BarArrays demo = test::DemoBars(120);
    Line ao(120), ac(120);
    ind::AoAc(demo.View(), 5, 34, ao, ac);
    for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(ac[i], ao[i]) << i;
    // The inequality is what gives the loop above its worth: an accelerator that merely copied the
    // other line would pass the first nine bars and fail here.
    EXPECT_NE(ac[9], ao[9]);
}

TEST(IndicatorMath, IchimokuEarlyBarsUseTheirOwnMedian) {
    const BarArrays demo = test::DemoBars(60);
    Line conversion(60), base(60), spanB(60), spanA(60);
    ind::Ichimoku(demo.View(), 9, 26, 52, conversion, base, spanB, spanA);
    for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(conversion[i], (demo.High[i] + demo.Low[i]) / 2) << i;
    // Index 51 is the 52nd bar, where a window of 52 would fit for the first time, yet the bar's
    // own median is still expected; windows start one bar later. The loop above ends at index 8
    // for the same reason.
    EXPECT_EQ(spanB[51], (demo.High[51] + demo.Low[51]) / 2);
    // Span A is the midpoint of the two lines at the same index, so the output carries no forward
    // shift. Index 30 is past the early bars of both lines.
    EXPECT_EQ(spanA[30], (conversion[30] + base[30]) / 2);
}

TEST(IndicatorMath, GatorReadsTheShiftedLinesAndZeroBeyondTheData) {
    const Line jaw{0, 5, 6, 7}, teeth{0, 0, 4, 4}, lips{2, 3, 3, 3};
    // Two elements longer than the inputs, to hold the bars that the largest shift pushes beyond
    // the data.
    Line upper(6), lower(6);
    ind::Gator(jaw, teeth, lips, 2, 1, 0, upper, lower);
    // Index 3: jaw of 1 (5), teeth of 2 (4), lips of 3 (3).
    EXPECT_EQ(upper[3], 1);
    EXPECT_EQ(lower[3], 1);
    EXPECT_EQ(upper[1], 0) << "before the largest shift";
    // The jaw for this index does exist (7, from index 3), but the teeth would come from index 4
    // of a line of four. One missing line makes the difference 0 instead of leaving the other
    // line's value standing.
    EXPECT_EQ(upper[5], 0) << "teeth of bar 5 lies beyond the data";
}

TEST(IndicatorMath, VwapStartsAfreshEachDay) {
    BarArrays bars;
    const TDateTime day = EncodeDate(2024, 5, 5);
    // Three days of three hourly bars. A date value counts in days, hence the hour divided by 24,
    // and the volumes 100, 200, 300 differ so that the weighting matters.
    for (int d = 0; d < 3; ++d)
        for (int h = 10; h < 13; ++h)
            bars.Add(day + d + h / 24.0, 10 + d, 11 + d, 9 + d, 10 + d + h / 100.0, 100 * (h - 9));
    Line vwap(bars.size()), starts(bars.size());
    ind::Vwap(bars.View(), true, vwap, starts);
    // The first bar of the data is not marked although it opens a day; only the changes of day at
    // indices 3 and 6 are.
    EXPECT_EQ(starts, (Line{0, 0, 0, 1, 0, 0, 1, 0, 0}));
    // At the first bar of a day the average is that bar's own typical price, which holds at
    // indices 3 and 6 only if the sums of the day before have been dropped.
    for (const std::size_t first : {0u, 3u, 6u})
        EXPECT_DOUBLE_EQ(vwap[first], (bars.High[first] + bars.Low[first] + bars.Close[first]) / 3);
    ind::Vwap(bars.View(), false, vwap, starts);
    EXPECT_EQ(starts, Line(9, 0)) << "a daily chart never restarts";
}

TEST(IndicatorMath, PriceChannelLowerLineStartsLater) {
    const BarArrays demo = test::DemoBars(20);
    Line upper(20), lower(20);
    // The upper line looks back 3 bars and the lower one 5. Since the bar itself is excluded, the
    // first values stand at indices 3 and 5, where that many earlier bars exist.
    ind::PriceChannel(demo.High, demo.Low, 3, 5, upper, lower);
    EXPECT_EQ(upper[2], 0);
    EXPECT_GT(upper[3], 0);
    EXPECT_EQ(lower[4], 0);
    EXPECT_GT(lower[5], 0);
    EXPECT_EQ(upper[3], std::max({demo.High[0], demo.High[1], demo.High[2]})) << "the bars before, not the bar itself";
}

// The windows moved along a series against the same windows taken whole, over a
// demo walk, a walk with flat stretches inside it (windows that turn constant after
// other values), zeros and one constant run: extremes equal, means and deviations
// within rounding, and exactly equal where the whole window is constant or summed
// whole anyway; window sums of terms that are all 0 exactly 0.
TEST(IndicatorMath, WindowsMovedAlongASeriesAgreeWithWholeWindows) {
    Line flats = test::DemoBars(400).Close;
    // Eighty equal bars, twice the longest window, so that every window length turns wholly
    // constant and then leaves the stretch again.
    for (std::size_t i = 100; i < 180; ++i) flats[i] = 123.45;
    // Twelve zeros fill the windows of 1, 2 and 5 completely but those of 20 and 40 only in part.
    for (std::size_t i = 250; i < 262; ++i) flats[i] = 0;
    const struct {
        const char* name;
        Line values;
    } series[] = {{"demo", test::DemoBars(600).Close}, {"flat stretches", flats}, {"zeros", Line(60, 0)},
                  {"constant", Line(60, 101.37)}};
    for (const auto& s : series) {
        for (const int n : {1, 2, 5, 20, 40}) {
            SCOPED_TRACE(std::string(s.name) + ", n " + std::to_string(n));
            const ind::Values v = s.values;
            // The running windows carry state from bar to bar, so the loop below asks each of them
            // once per bar, in rising order and starting with the first full window.
            ind::RunningMean mean(ind::ValueOf(v), n);
            ind::RunningDeviation deviation(ind::ValueOf(v), n);
            auto highest = ind::RunningHigh(ind::ValueOf(v), n);
            auto lowest = ind::RunningLow(ind::ValueOf(v), n);
            // Terms that are 0 wherever the value does not rise.
            const auto rise = [&v](std::size_t k) { return k > 0 ? std::max(v[k] - v[k - 1], 0.0) : 0.0; };
            ind::RunningSum rises(rise, n);
            for (std::size_t last = static_cast<std::size_t>(n) - 1; last < v.size(); ++last) {
                const std::size_t first = last + 1 - static_cast<std::size_t>(n);
                const double wholeMean = ind::WindowMean(v, last, n);
                double wholeMeanOfDeviation = 0;
                const double wholeDeviation = ind::WindowDeviation(v, last, n, wholeMeanOfDeviation);
                double movedDeviation = 0;
                // The moving deviation returns the mean and hands the deviation back through its
                // second argument, the reverse of WindowDeviation.
                const double movedMean = mean(last), movedMeanOfDeviation = deviation(last, movedDeviation);
                const bool constant = std::all_of(v.begin() + first, v.begin() + last + 1, [&](double x) { return x == v[last]; });
                // True where the window starts at a multiple of n: for n = 5 at the bars 4, 9, 14
                // and so on. There the sums are taken afresh, so nothing from earlier sliding may
                // remain and equality is exact.
                const bool summedWhole = (last + 1 - static_cast<std::size_t>(n)) % static_cast<std::size_t>(n) == 0;
                if (constant || summedWhole) {
                    ASSERT_EQ(movedMean, wholeMean) << last;
                    ASSERT_EQ(movedMeanOfDeviation, wholeMeanOfDeviation) << last;
                    ASSERT_EQ(movedDeviation, wholeDeviation) << last;
                } else {
                    // The bounds scale with the mean because the rounding of sums grows with the
                    // size of the values. A mean of 0 cannot arrive here with these non-negative
                    // series, as such a window is constant.
                    ASSERT_NEAR(movedMean, wholeMean, 1e-12 * std::fabs(wholeMean)) << last;
                    ASSERT_NEAR(movedDeviation, wholeDeviation, 1e-9 * std::fabs(wholeMean)) << last;
                }
                // Extremes pick one of the values without any arithmetic, so they must agree
                // exactly at every bar.
                ASSERT_EQ(highest(last), ind::WindowHigh(v, first, last)) << last;
                ASSERT_EQ(lowest(last), ind::WindowLow(v, first, last)) << last;
                double plain = 0;
                for (std::size_t k = first; k <= last; ++k) plain += rise(k);
                const double moved = rises(last);
                // No term is negative, so the plain sum is 0 only if every term is. A sliding sum
                // that kept a rounding residue of terms long gone would show up here.
                if (plain == 0)
                    ASSERT_EQ(moved, 0) << last;
                else
                    ASSERT_NEAR(moved, plain, 1e-12 * plain * n) << last;
            }
        }
    }
}

// The moving deviation, the standard deviation and the Bollinger bands of v over
// windows of n equal the two-pass window to 1e-12 of the deviation itself (the
// bands and means also to the rounding of the mean's own size, %B to what those
// bounds leave of it over the bands' spread).
void ExpectMovingDeviationEqualsTwoPasses(const Line& v, int n) {
    const ind::Values values = v;
    ind::RunningDeviation deviation(ind::ValueOf(values), n);
    Line mean(v.size()), sd(v.size()), middle(v.size()), upper(v.size()), lower(v.size()), pb(v.size()),
        width(v.size());
    ind::StdDev(values, n, mean, sd);
    ind::Bollinger(values, n, 2, middle, upper, lower, pb, width);
    for (std::size_t last = static_cast<std::size_t>(n) - 1; last < v.size(); ++last) {
        double wholeMean = 0;
        const double sigma = ind::WindowDeviation(values, last, n, wholeMean);
        // Relative to the deviation alone, so a window of deviation 0 has to come out as exactly
        // 0.
        const double bound = 1e-12 * sigma;
        // Means and bands cannot be better than the spacing of doubles at their own size. For
        // values near 10000 this allows about 9e-12, far more than the 5e-15 that the bound above
        // leaves for a deviation of 0.005.
        const double rounding = 4 * std::numeric_limits<double>::epsilon() * (std::fabs(wholeMean) + 2 * sigma);
        double moved = 0;
        const double movedMean = deviation(last, moved);
        ASSERT_NEAR(moved, sigma, bound) << last;
        ASSERT_NEAR(sd[last], sigma, bound) << last;
        ASSERT_NEAR(movedMean, wholeMean, bound + rounding) << last;
        ASSERT_NEAR(upper[last], wholeMean + 2 * sigma, 2 * bound + rounding) << last;
        ASSERT_NEAR(lower[last], wholeMean - 2 * sigma, 2 * bound + rounding) << last;
        // Without spread the quotient below would divide by 0.
        if (sigma > 0) {
            const double spread = 4 * sigma, exact = (v[last] - (wholeMean - 2 * sigma)) / spread;
            const double band = 2 * bound + rounding;
            // An error of one band in the numerator counts once; the spread may be off by two,
            // which weighs in proportion to the quotient itself. The last term covers the rounding
            // of the division.
            ASSERT_NEAR(pb[last], exact, band * (1 + 2 * std::fabs(exact)) / spread + 1e-15) << last;
        }
    }
}

// Series that jump by 10^5 and more of their later spread and then move by a tick
// at most, the jump between two whole sums: once it has left the window, sliding
// sums about a base from before it would cancel nearly every digit of the
// variance.
TEST(IndicatorMath, MovingDeviationAfterALargeJumpEqualsTwoPasses) {
    const struct {
        const char* name;
        double before, after, noise;
    } jumps[] = {{"fall", 1e5, 5, 1}, {"rise", 100, 10000, 0.01}};
    for (const auto& jump : jumps) {
        Line v;
        // A fixed seed gives the same series on every run, so a failing bar can be found again.
        std::uint32_t seed = 12345;
        const auto next = [&seed] {
            // Unsigned arithmetic wraps modulo 2^32 by definition. The lowest bits of such a
            // generator repeat quickly and are shifted away, and the 24 bits left always fit a
            // non-negative int, so the remainders below are never negative.
            seed = seed * 1664525u + 1013904223u;
            return static_cast<int>(seed >> 8);
        };
        // 37 is a multiple of none of the window lengths below, so no window that is summed whole
        // begins exactly at the jump.
        for (int i = 0; i < 37; ++i) v.push_back(jump.before + (next() % 201 - 100) / 100.0 * jump.noise);
        double level = jump.after;
        // Far longer than the longest window of 40, so the jump leaves every window and the sums
        // go on sliding well after it.
        for (int i = 0; i < 300; ++i) {
            level += (next() % 3 - 1) * 0.01;
            v.push_back(level);
        }
        for (const int n : {2, 5, 7, 20, 40}) {
            SCOPED_TRACE(std::string(jump.name) + ", n " + std::to_string(n));
            ExpectMovingDeviationEqualsTwoPasses(v, n);
        }
    }
}

// Nearly equal values (a tick apart) with one or two bars far from them: the window
// stays near its base throughout, so the variance about it never cancels, but the
// sum of squares held the far bar's square and keeps its rounding once the bar has
// left. Far bars below and above the level, at every phase of the whole sums.
TEST(IndicatorMath, MovingDeviationAfterAFarBarLeavesEqualsTwoPasses) {
    const struct {
        const char* name;
        double level, tick;
        std::vector<double> far;  // the far bars, 11 bars apart
        bool alternate;           // the values alternate level, level + tick; else a walk by ticks
    } shapes[] = {
        {"10000.00/10000.01 and 100", 10000, 0.01, {100}, true},
        {"10000.00/10000.01 and 0.01", 10000, 0.01, {0.01}, true},
        {"100.00/100.01 and 1e6", 100, 0.01, {1e6}, true},
        {"1.2345/1.2346 and 50", 1.2345, 0.0001, {50}, true},
        {"a walk by cents at 5000 and 1", 5000, 0.01, {1}, false},
        {"a walk at 10000 and two far bars", 10000, 0.01, {100, 1e5}, false},
    };
    for (const auto& shape : shapes) {
        // Twenty neighbouring positions give every remainder for the window lengths up to 20, so
        // the far bar enters and leaves at each distance from a fresh sum.
        for (int at = 30; at < 50; ++at) {
            Line v;
            std::uint32_t seed = 777 + static_cast<std::uint32_t>(at);
            double level = shape.level;
            for (int i = 0; i < 160; ++i) {
                if (shape.alternate) {
                    v.push_back(i % 2 == 0 ? shape.level : shape.level + shape.tick);
                } else {
                    seed = seed * 1664525u + 1013904223u;
                    level += (static_cast<int>(seed >> 8) % 3 - 1) * shape.tick;
                    v.push_back(level);
                }
            }
            // Written over the finished series, so the walk does not continue from the far value.
            // The last position is 49 + 11 = 60, well inside the 160 bars. Being 11 apart, two far
            // bars share a window of 14 or more but never one of 5.
            for (std::size_t k = 0; k < shape.far.size(); ++k) v[static_cast<std::size_t>(at) + 11 * k] = shape.far[k];
            for (const int n : {5, 14, 20, 40}) {
                SCOPED_TRACE(std::string(shape.name) + ", far bar at " + std::to_string(at) + ", n " + std::to_string(n));
                ExpectMovingDeviationEqualsTwoPasses(v, n);
            }
        }
    }
}

// The case as a user sees it: 10000.00/10000.01 with one bar at 100, 20 bars, the
// close at the lower half of the alternation sits a quarter up the bands.
TEST(IndicatorMath, BollingerPercentBAfterAFarBarLeavesIsExact) {
    Line v;
    // Any 20 of these bars without the far one hold each price ten times: mean 10000.005,
    // deviation 0.005, bands 9999.995 and 10000.015. The lower price is then 0.005 / 0.02 = 0.25
    // of the way up, the higher one 0.75.
    for (int i = 0; i < 80; ++i) v.push_back(i % 2 == 0 ? 10000.00 : 10000.01);
    v[40] = 100;
    Line middle(v.size()), upper(v.size()), lower(v.size()), pb(v.size()), width(v.size());
    ind::Bollinger(v, 20, 2, middle, upper, lower, pb, width);
    // Index 60 is the first whose window, 41 .. 60, no longer holds the far bar at 40.
    for (std::size_t i = 60; i < v.size(); ++i) ASSERT_NEAR(pb[i], v[i] == 10000.00 ? 0.25 : 0.75, 1e-9) << i;
}

// The width search by halving finds the step that the search step by step finds.
TEST(IndicatorMath, AutoEmaWidthIsTheFirstStepThatReachesTheTarget) {
    const BarArrays demo = test::DemoBars(300);
    Line ema(demo.size());
    ind::Ema(demo.Close, 20, ema);
    const auto stepByStep = [&](int target) {
        for (int step = 1; step <= ind::kAutoEmaSteps; ++step) {
            // Divided afresh at each step rather than added up, so that the width is the same
            // double as the result it is compared with exactly.
            const double w = step / 1000.0;
            std::size_t met = 0;
            // A bar is met if its range overlaps the band around the average. With positive
            // averages a wider band never loses a bar, so the count cannot fall from step to step,
            // which is what makes a search by halving possible.
            for (std::size_t i = 0; i < demo.size(); ++i)
                if (demo.Low[i] < ema[i] * (1 + w) && demo.High[i] > ema[i] * (1 - w)) ++met;
            // The percentage is rounded before the comparison, so 100 does not need every bar: 299
            // of 300 is 99.67 and counts as 100, while 298 is 99.33 and does not.
            if (static_cast<int>(std::nearbyint(static_cast<double>(met) * 100 / demo.size())) >= std::min(target, 100))
                return w;
        }
        return ind::kAutoEmaSteps / 1000.0;
    };
    // Runs past both ends of the percentages, so targets below 0 and above 100 are compared as
    // well.
    for (int target = -5; target <= 101; ++target)
        EXPECT_EQ(ind::AutoEmaWidth(demo.High, demo.Low, ema, target), stepByStep(target)) << target;
}

}  // namespace
}  // namespace kvt
