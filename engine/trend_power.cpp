/*
 * Scores the trend at one bar from six indicator tests and derives five pivot levels from the same
 * prices. ComputeTrendPower picks and bounds the bar, then passes the chart's price arrays to
 * TrendPowerAt, which does all the calculation and keeps no state between calls. A result of 0 can
 * mean too little data, with the pivots left untouched, or a real score of 0 with the pivots
 * filled.
 */
#include "engine/trend_power.h"

#include <algorithm>
#include <cmath>

#include "engine/stock_graph.h"

namespace kvt {

namespace {

// Both ends are included, so last must not be below first.
double Mean(std::span<const double> values, std::int32_t first, std::int32_t last) {
    double sum = 0;
    for (std::int32_t k = first; k <= last; ++k) sum += values[static_cast<std::size_t>(k)];
    return sum / (last - first + 1);
}

}  // namespace

std::int32_t TrendPowerAt(std::span<const double> O, std::span<const double> H, std::span<const double> L,
                          std::span<const double> C, std::int32_t n, PivotLevelSet& pivots) {
    // From bar 20 on, the longest average starts at index 1, so element 0 is not read. The spans
    // must reach index n.
    if (n < 20) return 0;
    const auto at = [](std::span<const double> a, std::int32_t k) { return a[static_cast<std::size_t>(k)]; };

    const double sma10 = Mean(C, n - 9, n);
    const double sma20 = Mean(C, n - 19, n);

    double gains = 0, falls = 0;
    for (std::int32_t k = n - 12; k <= n; ++k) {
        const double change = at(C, k) - at(C, k - 1);
        if (change > 0) gains += change;
        if (change < 0) falls -= change;
    }
    // Sums serve as well as averages, since the common divisor cancels: gains 6 and falls 4 give
    // rs 1.5 and rsi 60.
    const double rs = falls == 0 ? gains : gains / falls;
    const double rsi = 100 - 100 / (1 + rs);

    // MACD 8/17/9 from bar 1: both averages start at the first close.
    double fast = at(C, 1), slow = at(C, 1), signal = 0, macd = 0;
    for (std::int32_t k = 2; k <= n; ++k) {
        // The factors are 2 / (period + 1): 2/9 for 8 bars, 1/9 for 17 and 0.2 for 9.
        fast += (at(C, k) - fast) * 2.0 / 9.0;
        slow += (at(C, k) - slow) * 1.0 / 9.0;
        macd = fast - slow;
        signal += (macd - signal) * 0.2;
    }

    double typical[13];
    double typicalMean = 0;
    for (std::int32_t k = n - 12; k <= n; ++k) {
        const double tp = (at(H, k) + at(L, k) + at(C, k)) / 3;
        typical[k - (n - 12)] = tp;
        typicalMean += tp;
    }
    typicalMean /= 13;
    double deviation = 0;
    for (const double tp : typical) deviation += std::fabs(typicalMean - tp);
    deviation /= 13;
    // Identical typical prices give deviation 0, and the test avoids dividing by it.
    const double cci = deviation == 0 ? 0 : (typical[12] - typicalMean) / (0.015 * deviation);

    // The close against the 13-bar average of eight bars before.
    const double detrended = n > 21 ? at(C, n) - Mean(C, n - 20, n - 8) : 0;

    // Directional movement with Wilder smoothing from bar 14.
    double plusDm = 0, minusDm = 0, trueRange = 0;
    for (std::int32_t k = 14; k <= n; ++k) {
        const double up = at(H, k) - at(H, k - 1);
        const double down = at(L, k - 1) - at(L, k);
        double plus = 0, minus = 0;
        if (up > 0 && down <= 0) plus = up;
        if (up <= 0 && down > 0) minus = down;
        // When both sides widen, the larger move counts alone; equal moves count for neither.
        if (up > 0 && down > 0) {
            if (up > down) plus = up;
            if (down > up) minus = down;
        }
        const double range = std::max({std::fabs(at(C, k - 1) - at(H, k)), std::fabs(at(C, k - 1) - at(L, k)),
                                       at(H, k) - at(L, k)});
        if (k == 14) {
            plusDm = plus;
            minusDm = minus;
            trueRange = range;
        } else {
            // An old value of 2 and a new one of 16 give (26 + 16) / 14 = 3.
            plusDm = (13 * plusDm + plus) / 14;
            minusDm = (13 * minusDm + minus) / 14;
            trueRange = (13 * trueRange + range) / 14;
        }
    }
    const double plusDi = trueRange == 0 ? 0 : 100 * plusDm / trueRange;
    const double minusDi = trueRange == 0 ? 0 : 100 * minusDm / trueRange;

    // The weights add up to 100, and ties earn nothing. Up to bar 21 detrended stays 0, so the
    // highest score is 85.
    std::int32_t score = 0;
    if (sma10 > sma20) score += 22;
    if (rsi > 50) score += 15;
    if (macd > signal) score += 15;
    if (cci > 0) score += 11;
    if (detrended > 0) score += 15;
    if (plusDi > minusDi) score += 22;

    // Open 10 with the previous bar's high 12, low 8 and close 10 gives pivot 10, r1 12, s1 8 and
    // outer levels 14 and 6.
    const double pivot = (at(O, n) + at(H, n - 1) + at(L, n - 1) + at(C, n - 1)) / 4;
    const double r1 = 2 * pivot - at(L, n - 1);
    const double s1 = 2 * pivot - at(H, n - 1);
    pivots = {pivot, r1, pivot + (r1 - s1), s1, pivot - (r1 - s1)};
    return score;
}

std::int32_t TStockGraph::ComputeTrendPower(std::int32_t bar, PivotLevelSet& pivots) const {
    const std::int32_t n = bar == 0 ? LastVisibleBar : bar;
    if (n > std::min(Count, kMaxChartBars)) return 0;
    return TrendPowerAt(Open, High, Low, Close, n, pivots);
}

}  // namespace kvt
