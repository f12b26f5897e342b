/*
 * Looks for candlestick patterns in a window of ten bars, numbered 1 (oldest) to 10. Small
 * measures of body, shadows, position in the range and near equality feed the shorthand of Terms,
 * and each row of the rule table joins such terms into one yes-or-no function. FindCandlePattern
 * runs a window through the table in row order and copies the data of a row that holds into its
 * result. A later match overwrites an earlier one, so the order of the rows is part of the
 * behaviour. Nothing is kept between calls.
 */
#include "engine/candle_patterns.h"

#include <array>
#include <cmath>

namespace kvt {

// Measures the body of bar k against the mean body of all ten bars, its own included. Nine bodies
// of 1 and one of 2 average 1.1, so the body of 2 is long (1.82) and the others are not (0.91).
bool IsLongBody(const CandleWindow& w, int k) {
    double sum = 0;
    for (int j = 1; j <= 10; ++j) sum += std::fabs(w.Close[j] - w.Open[j]);
    const double average = sum / 10;
    // A window whose bars all open and close at one price has no long bar; this also avoids
    // dividing zero by zero.
    if (average == 0) return false;
    return std::fabs(w.Close[k] - w.Open[k]) / average > 1.0;
}

// Adds the upper and lower shadow together and relates them to the body. Open 10, close 11, high
// 11.2 and low 8 give a range of 3.2, shadows of 2.2 and a ratio of 2.2. The ratio doesn't tell on
// which side the shadow lies, so the rules pair it with a position test.
double ShadowRatio(const CandleWindow& w, int k) {
    const double body = std::fabs(w.Close[k] - w.Open[k]);
    const double shadows = std::fabs(w.High[k] - w.Low[k]) - body;
    // Without a body there is nothing to divide by, and the result is the shadow length in price
    // units instead of a ratio.
    return body == 0 ? shadows : shadows / body;
}

// Gives 0 for x at the low of bar k and 1 at its high; with low 10 and high 14, a price of 13
// gives 0.75. A bar without a range gives 0, which fails the "near the top" tests.
double RangePosition(const CandleWindow& w, double x, int k) {
    const double range = w.High[k] - w.Low[k];
    return range == 0 ? 0 : (x - w.Low[k]) / range;
}

// Equality within about 0.1 % of the price, so the tolerance grows with it: 50.00 and 50.04 match
// (ratio 0.9992), 50.00 and 50.10 don't (0.998). A zero y never matches, not even a zero x.
bool NearlyEqual(double x, double y) {
    if (y == 0) return false;
    const double ratio = x / y;
    return ratio > 0.999 && ratio < 1.001;
}

namespace {

// The terms of the table over one window: bars 1 (oldest) to 10 (examined).
class Terms {
public:
    // Keeps a reference to the window, not a copy, so a Terms must not outlive it; the rules build
    // theirs as a local for one test.
    explicit Terms(const CandleWindow& w) : w_(w) {}
    // The bar number is the array index itself, so k runs from 1 to 10 and isn't checked here.
    double O(int k) const { return w_.Open[static_cast<std::size_t>(k)]; }
    double H(int k) const { return w_.High[static_cast<std::size_t>(k)]; }
    double L(int k) const { return w_.Low[static_cast<std::size_t>(k)]; }
    double C(int k) const { return w_.Close[static_cast<std::size_t>(k)]; }
    // Strict, like Black: a bar that closes exactly at its open is neither white nor black and
    // fails both tests.
    bool White(int k) const { return C(k) > O(k); }
    bool Black(int k) const { return C(k) < O(k); }
    bool Long(int k) const { return IsLongBody(w_, k); }
    // The plain opposite of Long, so a body exactly as long as the average, or no body, counts as
    // short.
    bool Short(int k) const { return !Long(k); }
    double SR(int k) const { return ShadowRatio(w_, k); }
    double P(double x, int k) const { return RangePosition(w_, x, k); }
    // Lk <= La..Lb (each of them).
    bool LowAtMost(int k, int a, int b) const {
        // Ties pass: a low that only equals an earlier one still counts as the lowest.
        for (int j = a; j <= b; ++j)
            if (!(L(k) <= L(j))) return false;
        return true;
    }
    // Hk >= Ha..Hb.
    bool HighAtLeast(int k, int a, int b) const {
        for (int j = a; j <= b; ++j)
            if (!(H(k) >= H(j))) return false;
        return true;
    }
    // Bars a..b inside bar k.
    bool Inside(int a, int b, int k) const {
        // Compares full ranges, shadows included, and lets bars touch the limits of bar k.
        for (int j = a; j <= b; ++j)
            if (!(L(j) >= L(k) && H(j) <= H(k))) return false;
        return true;
    }
    // The small real body at the top (white: its open, black: its close in the
    // lowest 15 % of the range) of an inverted hammer or a shooting star.
    bool BodyAtBottom(int k) const {
        // Tests the lower end of the body only. The rules add a shadow ratio above 2, which keeps
        // the body under a third of the range, so its upper end stays in the lower half. A bar
        // without a body fails.
        return (White(k) && P(O(k), k) < 0.15) || (Black(k) && P(C(k), k) < 0.15);
    }

private:
    const CandleWindow& w_;
};

using F = CandleFlag;

// Each row: code, name, direction, bars, rating, flag and its conditions, in the
// order they are tested; conditions stop at the first that fails.
const std::array<CandleRule, 53> kRules{{
    {1, "Hammer", 1, 9, 9, 1, F::None,
     [](const CandleWindow& cw) {
         const Terms w(cw);
         // Bar 9 must reach the low of bars 5 to 8 and close in its top quarter; its colour
         // doesn't matter. The higher low of bar 10 is the confirmation. Low 10, high 14, open 13
         // and close 13.8 give a shadow ratio of 4 and a position of 0.95.
         return w.LowAtMost(9, 5, 8) && w.SR(9) > 2 && w.P(w.C(9), 9) > 0.75 && w.L(10) > w.L(9);
     }},
    {1, "Hammer", 1, 8, 8, 1, F::ExtraSingle,
     [](const CandleWindow& cw) {
         const Terms w(cw);
         // The hammer one bar earlier: bar 9 may pause but not break the high or low of bar 8, and
         // bar 10 then confirms.
         return w.LowAtMost(8, 4, 7) && w.L(8) <= w.L(9) && w.SR(8) > 2 && w.P(w.C(8), 8) > 0.75 &&
                w.H(9) <= w.H(8) && w.L(10) > w.L(9) && w.L(10) > w.L(8);
     }},
    {2, "Engulfing", 1, 8, 9, 2, F::None,
     [](const CandleWindow& cw) {
         const Terms w(cw);
         // Bar 9 covers bar 8 twice, by range and by body, and equal ends count. A black body from
         // 12 to 11 is engulfed by a white one from 10.9 to 12.2.
         return w.LowAtMost(9, 4, 8) && w.H(9) >= w.H(8) && w.Black(8) && w.White(9) && w.Long(9) &&
                w.O(9) <= w.C(8) && w.C(9) >= w.O(8) && w.L(10) > w.L(9);
     }},
    {3, "Harami", 1, 8, 9, 1, F::None,
     [](const CandleWindow& cw) {
         const Terms w(cw);
         // The reverse of engulfing: the long body comes first, and the white body must lie
         // strictly within it.
         return w.LowAtMost(8, 4, 7) && w.L(8) <= w.L(9) && w.Black(8) && w.Long(8) && w.White(9) &&
                w.O(9) > w.C(8) && w.C(9) < w.O(8) && w.L(10) > w.L(9);
     }},
    {3, "Harami", 1, 7, 8, 1, F::None,
     [](const CandleWindow& cw) {
         const Terms w(cw);
         // Bar 9 must stay within the range of bar 7, so that the pattern is still intact when bar
         // 10 makes its higher low.
         return w.LowAtMost(7, 4, 6) && w.L(7) <= w.L(8) && w.Black(7) && w.Long(7) && w.White(8) &&
                w.O(8) > w.C(7) && w.C(8) < w.O(7) && w.H(9) <= w.H(7) && w.L(9) >= w.L(7) && w.L(10) > w.L(8);
     }},
    {4, "Inverted Hammer", 1, 9, 9, 1, F::None,
     [](const CandleWindow& cw) {
         const Terms w(cw);
         // Shares the shadow test with the hammer, but has the body at the other end of the range.
         return w.LowAtMost(9, 5, 8) && w.SR(9) > 2 && w.BodyAtBottom(9) && w.L(10) > w.L(9);
     }},
    {4, "Inverted Hammer", 1, 8, 8, 1, F::None,
     [](const CandleWindow& cw) {
         const Terms w(cw);
         return w.LowAtMost(8, 4, 7) && w.L(8) <= w.L(9) && w.SR(8) > 2 && w.BodyAtBottom(8) &&
                w.H(9) <= w.H(8) && w.L(10) > w.L(8);
     }},
    {5, "Piercing Line", 1, 8, 9, 2, F::None,
     [](const CandleWindow& cw) {
         const Terms w(cw);
         // The close must pass the middle of the black body without reaching its open. For a body
         // from 20 down to 16, it has to lie between 18 and 20, both excluded.
         return w.LowAtMost(9, 5, 8) && w.Black(8) && w.Long(8) && w.White(9) && w.Long(9) && w.O(9) < w.L(8) &&
                w.C(9) > (w.O(8) + w.C(8)) / 2 && w.C(9) < w.O(8) && w.L(10) > w.L(9);
     }},
    {6, "Tri Star", 1, 7, 9, 2, F::None,
     [](const CandleWindow& cw) {
         const Terms w(cw);
         // Both ends of the middle body must lie under both ends of its neighbours' bodies, so the
         // bodies leave a gap on each side.
         const auto below = [&](double x) { return x < w.O(7) && x < w.C(7) && x < w.O(9) && x < w.C(9); };
         return w.LowAtMost(8, 3, 7) && w.L(8) <= w.L(9) && NearlyEqual(w.O(7), w.C(7)) &&
                NearlyEqual(w.O(8), w.C(8)) && NearlyEqual(w.O(9), w.C(9)) && below(w.O(8)) && below(w.C(8)) &&
                w.H(8) < w.H(7) && w.H(8) < w.H(9) && w.L(10) > w.L(9);
     }},
    {7, "Meeting Lines", 1, 8, 9, 2, F::None,
     [](const CandleWindow& cw) {
         const Terms w(cw);
         // The two long bodies run in opposite directions and end at nearly the same close.
         return w.LowAtMost(9, 5, 8) && w.Black(8) && w.Long(8) && w.White(9) && w.Long(9) &&
                NearlyEqual(w.C(8), w.C(9)) && w.L(10) > w.L(9);
     }},
    {8, "Breakaway", 1, 5, 9, 2, F::None,
     [](const CandleWindow& cw) {
         const Terms w(cw);
         // Bar 6 lies wholly below bar 5. Bars 7 and 8 are only held under the high of bar 6, not
         // ordered between themselves, and the close of bar 9 must stay below bar 5, leaving the
         // gap partly open.
         return w.Black(5) && w.Long(5) && w.Black(6) && w.H(6) < w.L(5) && w.H(7) < w.H(6) && w.H(8) < w.H(6) &&
                w.Short(7) && w.Short(8) && w.White(9) && w.Long(9) && w.C(9) < w.L(5) && w.L(10) > w.L(9);
     }},
    {8, "Breakaway", 1, 4, 9, 2, F::None,
     [](const CandleWindow& cw) {
         const Terms w(cw);
         // The same shape with one more short bar in the middle, so it starts at bar 4.
         return w.Black(4) && w.Long(4) && w.Black(5) && w.H(5) < w.L(4) && w.H(6) < w.H(5) && w.H(7) < w.H(5) &&
                w.H(8) < w.H(5) && w.Short(6) && w.Short(7) && w.Short(8) && w.White(9) && w.Long(9) &&
                w.C(9) < w.L(4) && w.L(10) > w.L(9);
     }},
    {9, "Kicking", 1, 8, 9, 3, F::None,
     [](const CandleWindow& cw) {
         const Terms w(cw);
         // Each of the two long bars needs a missing shadow at one end only, and the white bar
         // must lie wholly above the black one.
         return w.LowAtMost(8, 4, 7) && w.L(8) <= w.L(9) && w.Black(8) && w.Long(8) &&
                (NearlyEqual(w.L(8), w.C(8)) || NearlyEqual(w.H(8), w.O(8))) && w.White(9) && w.Long(9) &&
                (NearlyEqual(w.L(9), w.O(9)) || NearlyEqual(w.H(9), w.C(9))) && w.L(9) > w.H(8) &&
                w.L(10) > w.L(9);
     }},
    {21, "Hammer (No-Confirm)", 1, 10, 10, 1, F::LatestBar,
     [](const CandleWindow& cw) {
         const Terms w(cw);
         // Bar 10 is itself the hammer, so no later bar can confirm it. In exchange the bar must
         // be white and close in the top 15 % instead of the top quarter.
         return w.LowAtMost(10, 6, 9) && w.White(10) && w.SR(10) > 2 && w.P(w.C(10), 10) > 0.85;
     }},
    {22, "Engulfing (No-Confirm)", 1, 9, 10, 2, F::LatestBar,
     [](const CandleWindow& cw) {
         const Terms w(cw);
         // The confirmed engulfing rule moved one bar to the right, without the test of a
         // following low.
         return w.LowAtMost(10, 5, 9) && w.H(10) >= w.H(9) && w.Black(9) && w.White(10) && w.Long(10) &&
                w.O(10) <= w.C(9) && w.C(10) >= w.O(9);
     }},
    {23, "Harami (No-Confirm)", 1, 9, 10, 1, F::LatestBar,
     [](const CandleWindow& cw) {
         const Terms w(cw);
         return w.LowAtMost(9, 5, 8) && w.L(9) <= w.L(10) && w.Black(9) && w.Long(9) && w.White(10) &&
                w.O(10) > w.C(9) && w.C(10) < w.O(9);
     }},
    {24, "Inverted Hammer (No-Confirm)", 1, 10, 10, 1, F::LatestBar,
     [](const CandleWindow& cw) {
         const Terms w(cw);
         return w.LowAtMost(10, 6, 9) && w.SR(10) > 2 && w.BodyAtBottom(10);
     }},
    {25, "Piercing Line (No-Confirm)", 1, 9, 10, 2, F::LatestBar,
     [](const CandleWindow& cw) {
         const Terms w(cw);
         return w.LowAtMost(10, 6, 9) && w.Black(9) && w.Long(9) && w.White(10) && w.Long(10) &&
                w.O(10) < w.L(9) && w.C(10) > (w.O(9) + w.C(9)) / 2 && w.C(10) < w.O(9);
     }},
    {10, "Morning Star", 1, 8, 10, 3, F::LatestBar,
     [](const CandleWindow& cw) {
         const Terms w(cw);
         // The whole of bar 9 must lie below the body of bar 8, though it may overlap its lower
         // shadow. The close of bar 10 has to regain more than half of that body but not pass the
         // high of bar 8.
         return w.LowAtMost(9, 4, 8) && w.Black(8) && w.Long(8) && w.H(9) < w.C(8) && w.Short(9) &&
                w.White(10) && w.Long(10) && w.C(10) > (w.C(8) + w.O(8)) / 2 && w.C(10) <= w.H(8);
     }},
    {11, "Abandoned Baby", 1, 8, 10, 3, F::LatestBar,
     [](const CandleWindow& cw) {
         const Terms w(cw);
         // Stricter than the morning star about the gap: the middle bar clears the low of bar 8,
         // shadows included, and at most touches bar 10 from below.
         return w.LowAtMost(9, 4, 8) && w.L(9) <= w.L(10) && w.Black(8) && w.Long(8) && w.H(9) < w.L(8) &&
                w.H(9) <= w.L(10) && NearlyEqual(w.O(9), w.C(9)) && w.White(10) &&
                w.C(10) > (w.O(8) + w.C(8)) / 2 && w.H(10) < w.H(8);
     }},
    {12, "Three White-Soldiers", 1, 8, 10, 3, F::LatestBar,
     [](const CandleWindow& cw) {
         const Terms w(cw);
         // Each open must fall inside the body before it and each close must be higher, which
         // gives a staircase without gaps between the bodies.
         return w.LowAtMost(8, 3, 6) && w.L(8) <= w.L(9) && w.L(8) <= w.L(10) && w.White(8) && w.White(9) &&
                w.White(10) && w.Long(8) && w.Long(9) && w.Long(10) && w.O(8) < w.O(9) && w.O(9) < w.C(8) &&
                w.O(9) < w.O(10) && w.O(10) < w.C(9) && w.C(8) < w.C(9) && w.C(9) < w.C(10);
     }},
    {13, "Three Inside-Up", 1, 8, 10, 3, F::LatestBar,
     [](const CandleWindow& cw) {
         const Terms w(cw);
         // Bar 9 may also be an almost bodiless bar, which White alone could refuse. With a white
         // bar 9 the harami of bars 8 and 9 holds as well, and this later row replaces it.
         return w.LowAtMost(8, 4, 7) && w.L(8) <= w.L(9) && w.Black(8) && w.Long(8) &&
                (w.White(9) || NearlyEqual(w.C(9), w.O(9))) && w.O(9) > w.C(8) && w.C(9) < w.O(8) &&
                w.C(10) > w.H(8) && w.L(9) < w.L(10) && w.L(10) < w.H(9) && w.White(10);
     }},
    {14, "Three Outside-Up", 1, 8, 10, 3, F::LatestBar,
     [](const CandleWindow& cw) {
         const Terms w(cw);
         // When this holds, the engulfing of bars 8 and 9 holds too, since bar 10 has a higher low
         // than bar 8. Standing later in the table, this row gives the final name.
         return w.LowAtMost(9, 4, 8) && w.H(9) >= w.H(8) && w.Black(8) && w.White(9) && w.Long(9) &&
                w.O(9) <= w.C(8) && w.C(9) >= w.O(8) && w.White(10) && w.C(10) > w.H(9) && w.L(8) < w.L(10) &&
                w.L(10) < w.H(8);
     }},
    {15, "Concealing Baby-Swallow", 1, 7, 9, 3, F::LatestBar,
     [](const CandleWindow& cw) {
         const Terms w(cw);
         // One of bars 7 and 8 must be without shadows at both ends; either will do. Bar 10 takes
         // part as the confirmation but isn't counted in the pattern's span, which ends at bar 9.
         return w.LowAtMost(10, 5, 9) && w.Black(7) && w.Black(8) &&
                ((NearlyEqual(w.H(7), w.O(7)) && NearlyEqual(w.L(7), w.C(7))) ||
                 (NearlyEqual(w.H(8), w.O(8)) && NearlyEqual(w.L(8), w.C(8)))) &&
                w.Black(9) && NearlyEqual(w.L(9), w.C(9)) && (w.O(9) < w.C(8) || NearlyEqual(w.O(9), w.C(8))) &&
                w.C(10) > w.H(9);
     }},
    {16, "Rising 3-Methods", 1, 6, 10, 3, F::LatestBar,
     [](const CandleWindow& cw) {
         const Terms w(cw);
         // Three bars rest inside the full range of bar 6, whatever their colours, before bar 10
         // closes above its high.
         return w.HighAtLeast(6, 3, 5) && w.White(6) && w.Long(6) && w.Inside(7, 9, 6) && w.White(10) &&
                w.Long(10) && w.C(10) > w.H(6);
     }},
    {17, "Rising 4-Methods", 1, 5, 10, 3, F::LatestBar,
     [](const CandleWindow& cw) {
         const Terms w(cw);
         return w.HighAtLeast(5, 2, 4) && w.White(5) && w.Long(5) && w.Inside(6, 9, 5) && w.White(10) &&
                w.Long(10) && w.C(10) > w.H(5);
     }},
    {18, "Mat Hold", 1, 6, 10, 3, F::LatestBar,
     [](const CandleWindow& cw) {
         const Terms w(cw);
         // Unlike the rising methods, the pause starts with a gap: bar 7 opens above the high of
         // bar 6. Bars 8 and 9 then keep between the low of bar 6 and the high of bar 7, and the
         // closing breakout is measured from that higher bar.
         return w.HighAtLeast(7, 3, 6) && w.White(6) && w.Long(6) && w.Black(7) && w.Short(7) && w.O(7) > w.H(6) &&
                w.L(8) >= w.L(6) && w.L(9) >= w.L(6) && w.H(8) <= w.H(7) && w.H(9) <= w.H(7) && w.White(10) &&
                w.Long(10) && w.C(10) > w.H(7);
     }},
    {18, "Mat Hold", 1, 5, 10, 3, F::LatestBar,
     [](const CandleWindow& cw) {
         const Terms w(cw);
         // The same with one more resting bar, every index of the start moved back by one.
         return w.HighAtLeast(6, 2, 5) && w.White(5) && w.Long(5) && w.Black(6) && w.Short(6) && w.O(6) > w.H(5) &&
                w.L(7) >= w.L(5) && w.L(8) >= w.L(5) && w.L(9) >= w.L(5) && w.H(7) <= w.H(6) &&
                w.H(8) <= w.H(6) && w.H(9) <= w.H(6) && w.White(10) && w.Long(10) && w.C(10) > w.H(6);
     }},
    {101, "Hanging Man", 2, 9, 9, 1, F::None,
     [](const CandleWindow& cw) {
         const Terms w(cw);
         // Not an exact mirror of the hammer: the bar must be black, a shadow ratio above 1.5 is
         // enough, and its open, the upper end of a black body, must lie in the top fifth.
         return w.HighAtLeast(9, 5, 8) && w.Black(9) && w.SR(9) > 1.5 && w.P(w.O(9), 9) > 0.8 && w.H(10) < w.H(9);
     }},
    {101, "Hanging Man", 2, 8, 8, 1, F::None,
     [](const CandleWindow& cw) {
         const Terms w(cw);
         return w.HighAtLeast(8, 4, 7) && w.Black(8) && w.SR(8) > 1.5 && w.P(w.O(8), 8) > 0.8 &&
                w.H(9) <= w.H(8) && w.L(9) >= w.L(8) && w.H(10) < w.H(8) && w.H(10) < w.H(9);
     }},
    {102, "Engulfing", 2, 8, 9, 2, F::None,
     [](const CandleWindow& cw) {
         const Terms w(cw);
         // Mirror of the bullish engulfing; here bar 10 confirms with a lower high instead of a
         // higher low.
         return w.HighAtLeast(9, 4, 8) && w.L(9) <= w.L(8) && w.White(8) && w.Black(9) && w.Long(9) &&
                w.O(9) >= w.C(8) && w.C(9) <= w.O(8) && w.H(10) < w.H(9);
     }},
    {103, "Harami", 2, 8, 9, 1, F::None,
     [](const CandleWindow& cw) {
         const Terms w(cw);
         return w.HighAtLeast(8, 3, 7) && w.H(8) >= w.H(9) && w.White(8) && w.Long(8) && w.Black(9) &&
                w.O(9) < w.C(8) && w.C(9) > w.O(8) && w.H(10) < w.H(9);
     }},
    {103, "Harami", 2, 7, 8, 1, F::None,
     [](const CandleWindow& cw) {
         const Terms w(cw);
         // Bar 9 stays inside the range of bar 7, and bar 10 has to make a lower high than both
         // bars before it.
         return w.HighAtLeast(7, 2, 6) && w.H(7) >= w.H(8) && w.White(7) && w.Long(7) && w.Black(8) &&
                w.O(8) < w.C(7) && w.C(8) > w.O(7) && w.H(9) <= w.H(7) && w.L(9) >= w.L(7) && w.H(10) < w.H(9) &&
                w.H(10) < w.H(8);
     }},
    {104, "Shooting Star", 2, 9, 9, 1, F::ExtraSingle,
     [](const CandleWindow& cw) {
         const Terms w(cw);
         // The same bar shape as the inverted hammer. Only the place differs: at the high of bars
         // 5 to 8 instead of at their low.
         return w.HighAtLeast(9, 5, 8) && w.H(9) >= w.H(10) && w.SR(9) > 2 && w.BodyAtBottom(9) && w.H(10) < w.H(9);
     }},
    {104, "Shooting Star", 2, 8, 8, 1, F::None,
     [](const CandleWindow& cw) {
         const Terms w(cw);
         return w.HighAtLeast(8, 4, 7) && w.H(8) >= w.H(9) && w.SR(8) > 2 && w.BodyAtBottom(8) &&
                w.L(9) >= w.L(8) && w.H(10) < w.H(8) && w.H(10) < w.H(9);
     }},
    {105, "Dark Cloud-Cover", 2, 8, 9, 3, F::None,
     [](const CandleWindow& cw) {
         const Terms w(cw);
         // Here the limits themselves count, unlike in the piercing line: after a white body from
         // 16 to 20, a close from 16 to 18 inclusive passes, and the open may equal the high of
         // bar 8.
         return w.HighAtLeast(9, 5, 8) && w.White(8) && w.Long(8) && w.Black(9) && w.Long(9) && w.O(9) >= w.H(8) &&
                w.C(9) <= (w.O(8) + w.C(8)) / 2 && w.C(9) >= w.O(8) && w.H(10) < w.H(9);
     }},
    {106, "Tri Star", 2, 7, 9, 2, F::None,
     [](const CandleWindow& cw) {
         const Terms w(cw);
         // Mirror of the bullish star: the middle body must stand above both ends of its
         // neighbours' bodies.
         const auto above = [&](double x) { return x > w.O(7) && x > w.C(7) && x > w.O(9) && x > w.C(9); };
         return w.HighAtLeast(8, 3, 7) && w.H(8) >= w.H(9) && w.H(8) >= w.H(10) && NearlyEqual(w.O(7), w.C(7)) &&
                NearlyEqual(w.O(8), w.C(8)) && NearlyEqual(w.O(9), w.C(9)) && above(w.O(8)) && above(w.C(8)) &&
                w.H(7) < w.H(8) && w.H(9) < w.H(8) && w.H(10) < w.H(9);
     }},
    {107, "Meeting Lines", 2, 8, 9, 2, F::None,
     [](const CandleWindow& cw) {
         const Terms w(cw);
         return w.HighAtLeast(9, 5, 8) && w.White(8) && w.Long(8) && w.Black(9) && w.Long(9) &&
                NearlyEqual(w.C(8), w.C(9)) && w.H(10) < w.H(9);
     }},
    {108, "Three Black-Crows", 2, 8, 10, 3, F::None,
     [](const CandleWindow& cw) {
         const Terms w(cw);
         // Each open falls strictly inside the previous black body. The row carries no flag, so it
         // is tested even when the latest-bar patterns are switched off, although it uses bar 10.
         return w.HighAtLeast(8, 3, 7) && w.H(8) >= w.H(9) && w.H(8) >= w.H(10) && w.Black(8) && w.Black(9) &&
                w.Black(10) && w.Long(8) && w.Long(9) && w.Long(10) && w.C(8) < w.O(9) && w.O(9) < w.O(8) &&
                w.C(9) < w.O(10) && w.O(10) < w.O(9) && w.C(10) < w.C(9) && w.C(9) < w.C(8);
     }},
    {109, "Breakaway", 2, 5, 9, 2, F::None,
     [](const CandleWindow& cw) {
         const Terms w(cw);
         // The gap lies between the high of bar 5 and the low of bar 6, and the black close of bar
         // 9 must not fall back to the high of bar 5.
         return w.White(5) && w.Long(5) && w.White(6) && w.L(6) > w.H(5) && w.L(7) > w.L(6) && w.L(8) > w.L(6) &&
                w.Short(7) && w.Short(8) && w.Black(9) && w.Long(9) && w.C(9) > w.H(5) && w.H(10) < w.H(9);
     }},
    {109, "Breakaway", 2, 4, 9, 2, F::None,
     [](const CandleWindow& cw) {
         const Terms w(cw);
         return w.White(4) && w.Long(4) && w.White(5) && w.L(5) > w.H(4) && w.L(6) > w.L(5) && w.L(7) > w.L(5) &&
                w.L(8) > w.L(5) && w.Short(6) && w.Short(7) && w.Short(8) && w.Black(9) && w.Long(9) &&
                w.C(9) > w.H(4) && w.H(10) < w.H(9);
     }},
    {110, "Kicking", 2, 8, 9, 3, F::None,
     [](const CandleWindow& cw) {
         const Terms w(cw);
         // For a white bar the missing shadow is at low and open or at high and close; for the
         // black bar it is the other way round.
         return w.HighAtLeast(8, 4, 7) && w.H(8) >= w.H(9) && w.White(8) && w.Long(8) &&
                (NearlyEqual(w.L(8), w.O(8)) || NearlyEqual(w.H(8), w.C(8))) && w.Black(9) && w.Long(9) &&
                (NearlyEqual(w.L(9), w.C(9)) || NearlyEqual(w.H(9), w.O(9))) && w.H(9) < w.L(8) &&
                w.H(10) < w.H(9);
     }},
    {121, "Hanging Man (No-Confirm)", 2, 10, 10, 1, F::LatestBar,
     [](const CandleWindow& cw) {
         const Terms w(cw);
         return w.HighAtLeast(10, 6, 9) && w.Black(10) && w.SR(10) > 1.5 && w.P(w.O(10), 10) > 0.8;
     }},
    {122, "Engulfing (No-Confirm)", 2, 9, 10, 2, F::LatestBar,
     [](const CandleWindow& cw) {
         const Terms w(cw);
         return w.HighAtLeast(10, 5, 9) && w.L(10) <= w.L(9) && w.White(9) && w.Black(10) && w.Long(10) &&
                w.O(10) >= w.C(9) && w.C(10) <= w.O(9);
     }},
    {123, "Harami (No-Confirm)", 2, 9, 10, 1, F::LatestBar,
     [](const CandleWindow& cw) {
         const Terms w(cw);
         return w.HighAtLeast(9, 4, 8) && w.H(9) >= w.H(10) && w.White(9) && w.Long(9) && w.Black(10) &&
                w.O(10) < w.C(9) && w.C(10) > w.O(9);
     }},
    {124, "Shooting Star (No-Confirm)", 2, 10, 10, 1, F::LatestBar,
     [](const CandleWindow& cw) {
         const Terms w(cw);
         // Looks back over five bars, one more than the confirmed rows for this pattern.
         return w.HighAtLeast(10, 5, 9) && w.SR(10) > 2 && w.BodyAtBottom(10);
     }},
    {111, "Evening Star", 2, 8, 10, 3, F::LatestBar,
     [](const CandleWindow& cw) {
         const Terms w(cw);
         // Bar 9 lies wholly above the body of bar 8. Bar 10 closes below the middle of that body
         // but not below the low of bar 8.
         return w.HighAtLeast(9, 4, 8) && w.White(8) && w.Long(8) && w.L(9) > w.C(8) && w.Short(9) &&
                w.Black(10) && w.Long(10) && w.C(10) < (w.C(8) + w.O(8)) / 2 && w.C(10) >= w.L(8);
     }},
    {112, "Abandoned Baby", 2, 8, 10, 3, F::LatestBar,
     [](const CandleWindow& cw) {
         const Terms w(cw);
         return w.HighAtLeast(9, 4, 8) && w.H(9) >= w.H(10) && w.White(8) && w.Long(8) &&
                NearlyEqual(w.O(9), w.C(9)) && w.L(9) > w.H(8) && w.L(9) > w.H(10) && w.Black(10) &&
                w.C(10) < (w.O(8) + w.C(8)) / 2 && w.L(10) > w.L(8);
     }},
    {113, "Identical Three Crows", 2, 8, 10, 3, F::LatestBar,
     [](const CandleWindow& cw) {
         const Terms w(cw);
         // Differs from the three crows in where the bars open: near the previous close, not
         // inside the body. With a close of 50 and an open of 50.03 both rows can hold, and this
         // later one wins.
         return w.HighAtLeast(8, 3, 7) && w.H(8) >= w.H(9) && w.H(8) >= w.H(10) && w.Black(8) && w.Black(9) &&
                w.Black(10) && w.Long(8) && w.Long(9) && w.Long(10) && NearlyEqual(w.C(8), w.O(9)) &&
                NearlyEqual(w.C(9), w.O(10)) && w.C(10) < w.C(9) && w.C(9) < w.C(8);
     }},
    {114, "Three Inside-Down", 2, 8, 10, 3, F::LatestBar,
     [](const CandleWindow& cw) {
         const Terms w(cw);
         return w.HighAtLeast(8, 3, 7) && w.H(8) >= w.H(9) && w.White(8) && w.Long(8) &&
                (w.Black(9) || NearlyEqual(w.C(9), w.O(9))) && w.O(9) < w.C(8) && w.C(9) > w.O(8) &&
                w.C(10) < w.L(8) && w.L(9) < w.H(10) && w.H(10) < w.H(9) && w.Black(10);
     }},
    {115, "Three Outside-Down", 2, 8, 10, 3, F::LatestBar,
     [](const CandleWindow& cw) {
         const Terms w(cw);
         // Contains the whole bearish engulfing of bars 8 and 9, so that row matches as well and
         // is overwritten here.
         return w.HighAtLeast(9, 4, 8) && w.L(9) <= w.L(8) && w.White(8) && w.Black(9) && w.Long(9) &&
                w.O(9) >= w.C(8) && w.C(9) <= w.O(8) && w.C(10) < w.L(9) && w.L(8) < w.H(10) && w.H(10) < w.H(8) &&
                w.Black(10);
     }},
    {116, "Falling 3-Methods", 2, 6, 10, 3, F::LatestBar,
     [](const CandleWindow& cw) {
         const Terms w(cw);
         // Mirror of the rising form: the rest inside bar 6 ends with a long black bar closing
         // below its low.
         return w.LowAtMost(6, 3, 5) && w.Black(6) && w.Long(6) && w.Inside(7, 9, 6) && w.Black(10) &&
                w.Long(10) && w.C(10) < w.L(6);
     }},
    {117, "Falling 4-Methods", 2, 5, 10, 3, F::LatestBar,
     [](const CandleWindow& cw) {
         const Terms w(cw);
         return w.LowAtMost(5, 2, 4) && w.Black(5) && w.Long(5) && w.Inside(6, 9, 5) && w.Black(10) &&
                w.Long(10) && w.C(10) < w.L(5);
     }},
}};

}  // namespace

// The span views the table itself, in the order of testing, and copies no row.
std::span<const CandleRule> CandleRules() { return kRules; }

CandlePattern FindCandlePattern(const CandleWindow& window, std::uint8_t WithLatestBarPatterns,
                                std::uint8_t WithExtraSingles) {
    CandlePattern pattern;
    // Returns the empty pattern, whose code 0 the chart marks read as "nothing found", for an
    // unusable window or a last bar without an open or close.
    if (window.Valid == 0 || window.Open[10] == 0 || window.Close[10] == 0) return pattern;
    // There is no exit on a match: a later row that holds replaces the earlier result, and a
    // bearish row wins over a bullish one. Inserting or moving a row can therefore change which
    // name a window gets.
    for (const CandleRule& rule : kRules) {
        // The flags are checked before the conditions, so a row that is switched off can't
        // overwrite an earlier match. Rows without a flag are tested whatever the two switches
        // say.
        if (rule.Flag == CandleFlag::LatestBar && WithLatestBarPatterns == 0) continue;
        if (rule.Flag == CandleFlag::ExtraSingle && WithExtraSingles == 0) continue;
        if (!rule.Holds(window)) continue;
        pattern.Code = rule.Code;
        pattern.Name = rule.Name;
        pattern.Direction = rule.Direction;
        pattern.FirstBar = rule.FirstBar;
        pattern.LastBar = rule.LastBar;
        pattern.Rating = rule.Rating;
    }
    return pattern;
}

}  // namespace kvt
