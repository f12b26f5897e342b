#pragma once
// The few building blocks every indicator rests on: window means and deviations,
// window extremes, the true range, exponential and Wilder smoothing, the money-flow
// multiplier and the commodity channel index at one bar. The series calculators and
// the chart's indicator math both use them, so a fix lands once.
//
// Windows are given by their last index and their length over 0-based spans; the
// callers make sure the window lies inside the span.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

namespace kvt::indicators {

using Values = std::span<const double>;
using Volumes = std::span<const std::int64_t>;
using Output = std::span<double>;

// Mean of v[last - n + 1 .. last]. The values are summed as differences from the
// window's first value, so that a constant window gives that value exactly (and a
// deviation of exactly 0), whatever the rounding of the sum would be.
inline double WindowMean(Values v, std::size_t last, int n) {
    const std::size_t first = last + 1 - static_cast<std::size_t>(n);
    const double base = v[first];
    double sum = 0;
    for (std::size_t k = first + 1; k <= last; ++k) sum += v[k] - base;
    return base + sum / n;
}

// Population standard deviation (division by n) of the same window; mean receives
// the window's mean.
inline double WindowDeviation(Values v, std::size_t last, int n, double& mean) {
    const std::size_t first = last + 1 - static_cast<std::size_t>(n);
    const double base = v[first];
    double sum = 0;
    for (std::size_t k = first + 1; k <= last; ++k) sum += v[k] - base;
    const double shifted = sum / n;
    double squares = 0;
    for (std::size_t k = first; k <= last; ++k) {
        const double d = v[k] - base - shifted;
        squares += d * d;
    }
    mean = base + shifted;
    return std::sqrt(squares / n);
}

inline double WindowHigh(Values v, std::size_t first, std::size_t last) {
    double high = v[first];
    for (std::size_t k = first + 1; k <= last; ++k) high = std::max(high, v[k]);
    return high;
}

inline double WindowLow(Values v, std::size_t first, std::size_t last) {
    double low = v[first];
    for (std::size_t k = first + 1; k <= last; ++k) low = std::min(low, v[k]);
    return low;
}

// The greatest of high - low, |previous close - low| and |previous close - high|.
inline double TrueRange(double high, double low, double previousClose) {
    return std::max({high - low, std::fabs(previousClose - low), std::fabs(previousClose - high)});
}

inline double EmaFactor(int n) { return 2.0 / (n + 1.0); }
inline double EmaStep(double previous, double value, double factor) { return previous + (value - previous) * factor; }
// ((n - 1) x previous + value) / n.
inline double WilderStep(double previous, double value, int n) { return ((n - 1) * previous + value) / n; }

// ((close - low) - (high - close)) / (high - low); 0 when the range is 0, or, with
// positiveRangeOnly, when it is not above 0.
inline double MoneyFlowMultiplier(double high, double low, double close, bool positiveRangeOnly = false) {
    const double range = high - low;
    if (range == 0 || (positiveRangeOnly && range < 0)) return 0;
    return ((close - low) - (high - close)) / range;
}

// Stochastic %K at last over the n bars ending there: lowest of the lows and
// closes, highest of the highs and closes, starting from the bar's own low and
// high; 0 when the two are equal.
inline double StochasticKAt(Values high, Values low, Values close, std::size_t last, int n) {
    double ll = low[last], hh = high[last];
    if (n > 0) {
        for (std::size_t k = last + 1 - static_cast<std::size_t>(n); k <= last; ++k) {
            ll = std::min({ll, low[k], close[k]});
            hh = std::max({hh, high[k], close[k]});
        }
    }
    return hh == ll ? 0 : (close[last] - ll) / (hh - ll) * 100;
}

// The commodity channel index at last over n bars: typical prices (H + L + C) / 3,
// their mean m and mean deviation d; (tp - m) / (0.015 d), 0 when d is 0.
inline double CciAt(Values high, Values low, Values close, std::size_t last, int n) {
    const std::size_t first = last + 1 - static_cast<std::size_t>(n);
    const auto tp = [&](std::size_t k) { return (high[k] + low[k] + close[k]) / 3; };
    const double base = tp(first);
    double sum = 0;
    for (std::size_t k = first + 1; k <= last; ++k) sum += tp(k) - base;
    const double mean = base + sum / n;
    double deviation = 0;
    for (std::size_t k = first; k <= last; ++k) deviation += std::fabs(mean - tp(k));
    deviation /= n;
    return deviation == 0 ? 0 : (tp(last) - mean) / (0.015 * deviation);
}

}  // namespace kvt::indicators
