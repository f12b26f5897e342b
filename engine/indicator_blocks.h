#pragma once
// The few building blocks every indicator rests on: window means and deviations,
// window extremes, the true range, exponential and Wilder smoothing, the money-flow
// multiplier and the commodity channel index at one bar. The series calculators and
// the chart's indicator math both use them, so a fix lands once.
//
// Windows are given by their last index and their length over 0-based spans; the
// callers make sure the window lies inside the span.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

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

// a when c holds, else b, bit for bit, by masks rather than a branch: the kernels
// that run over a whole series pick with it where the pick depends on the data and
// a value is costly (a compiler turns a plain ?: over a division into a branch),
// so that a series the processor has not seen costs what a repeated one does. A
// pick between values at hand (a max, a term or 0) stays a plain ?:, which needs
// no branch.
inline double Select(bool c, double a, double b) {
    const std::uint64_t mask = std::uint64_t{0} - static_cast<std::uint64_t>(c);
    return std::bit_cast<double>((std::bit_cast<std::uint64_t>(a) & mask) | (std::bit_cast<std::uint64_t>(b) & ~mask));
}

// The typical price (H + L + C) / 3 of a bar.
inline double TypicalPrice(double high, double low, double close) { return (high + low + close) / 3; }

// The commodity channel index at last over n typical prices tp(k): their mean m
// (summed as WindowMean sums) and mean deviation d; (tp - m) / (0.015 d), 0 when d
// is 0.
template <class Typical>
double CciOf(const Typical& tp, std::size_t last, int n) {
    const std::size_t first = last + 1 - static_cast<std::size_t>(n);
    const double base = tp(first);
    double sum = 0;
    for (std::size_t k = first + 1; k <= last; ++k) sum += tp(k) - base;
    const double mean = base + sum / n;
    double deviation = 0;
    for (std::size_t k = first; k <= last; ++k) deviation += std::fabs(mean - tp(k));
    deviation /= n;
    return deviation == 0 ? 0 : (tp(last) - mean) / (0.015 * deviation);
}

// The same from the bars' prices.
inline double CciAt(Values high, Values low, Values close, std::size_t last, int n) {
    return CciOf([&](std::size_t k) { return TypicalPrice(high[k], low[k], close[k]); }, last, n);
}

// ---- Windows moved along a series ----
// The functions above take one window whole. A series calculator moves a window of
// n values along the series one value at a time, so these keep what the window
// holds up to date as one value enters and one leaves. Each is called with the
// index of its window's last value, first with any index from n - 1 on, then with
// each next index in turn; value(k) (or term(k)) gives the series' value at k, and
// n is at least 1.

// The mean of each window, and with Deviations its population deviation, as
// WindowMean and WindowDeviation give them. The values are summed as differences
// from a base value, their way: every n windows (from the first one) the window is
// summed whole with its own first value as the base, giving exactly their values;
// in between the sums follow the values that enter and leave, so their rounding
// builds up over fewer than n steps. The variance taken that way, mean square less
// squared mean about the base, cancels when the window lies far from its base
// compared with its spread (after a jump): whenever it falls below a thousandth of
// the mean square, the window is summed whole at once. The sum of squares itself
// keeps the rounding of the largest square it held, so when a value far from the
// others leaves a window of nearly equal values the variance loses digits too:
// whenever n times the variance falls below a thousandth of the square that just
// left, the window is summed whole at once as well. Every square leaves in its
// turn, so no square's rounding outlives a variance it would spoil. A window of n
// equal finite values gives that value and a deviation of 0 exactly, as the
// whole-window functions do.
template <class Value, bool Deviations = false>
class RunningMean {
public:
    RunningMean(const Value& value, int n) : value_(value), width_(static_cast<std::size_t>(n)), n_(n) {}

    double operator()(std::size_t last) {
        double deviation = 0;
        return step(last, deviation);
    }
    double operator()(std::size_t last, double& deviation) { return step(last, deviation); }

private:
    double step(std::size_t last, double& deviation) {
        const std::size_t start = last + 1 - width_;
        const double current = value_(last);
        double mean;
        if (--untilWhole_ == 0) {
            untilWhole_ = width_;
            mean = Whole(start, last, deviation);
        } else {
            const double out = value_(start - 1);
            sum_ += current - out;
            const double shifted = sum_ / n_;
            mean = base_ + shifted;
            if constexpr (Deviations) {
                const double in = current - base_, gone = out - base_, goneSquare = gone * gone;
                squares_ += in * in - goneSquare;
                const double meanSquare = squares_ / n_, variance = meanSquare - shifted * shifted;
                // Each digit the subtraction cancels is one the variance lacks, and
                // each digit the sum of squares lost to the square that just left
                // likewise (n times the variance is at most the sum of squares, so
                // one test covers both). The whole sums every n windows keep their
                // places.
                if (variance * n_ < kMostCancelled * std::max(squares_, goneSquare))
                    mean = Whole(start, last, deviation);
                else
                    deviation = std::sqrt(variance);
            }
        }
        // Only a value equal to the one before can end a window of equal values.
        if (width_ > 1 && last > 0 && current == value_(last - 1) && std::isfinite(current) && Equal(start, current)) {
            mean = current + 0.0;  // the base plus a sum of zeros
            deviation = 0;
        }
        return mean;
    }

    // The window summed whole about its first value.
    double Whole(std::size_t start, std::size_t last, [[maybe_unused]] double& deviation) {
        base_ = value_(start);
        sum_ = 0;
        for (std::size_t k = start + 1; k <= last; ++k) sum_ += value_(k) - base_;
        const double shifted = sum_ / n_;
        if constexpr (Deviations) {
            double around = 0;
            squares_ = 0;
            for (std::size_t k = start; k <= last; ++k) {
                const double raw = value_(k) - base_, d = raw - shifted;
                around += d * d;
                squares_ += raw * raw;
            }
            deviation = std::sqrt(around / n_);
        }
        return base_ + shifted;
    }

    // The share of the mean square (and of the square that left) below which the
    // sliding variance has lost more digits (three) than a deviation compared with
    // exact values can spare.
    static constexpr double kMostCancelled = 1e-3;

    bool Equal(std::size_t start, double current) const {
        for (std::size_t k = start; k + 1 < start + width_; ++k)
            if (value_(k) != current) return false;
        return true;
    }

    Value value_;
    std::size_t width_;
    int n_;
    std::size_t untilWhole_ = 1;  // windows until the next one summed whole
    double base_ = 0, sum_ = 0, squares_ = 0;
};

// A class of its own rather than an alias, so that its value type is deduced from
// the constructor's arguments by every compiler (clang 14, which builds the
// sanitized programs, deduces none through an alias template).
template <class Value>
class RunningDeviation : public RunningMean<Value, true> {
public:
    using RunningMean<Value, true>::RunningMean;
};
template <class Value>
RunningDeviation(const Value&, int) -> RunningDeviation<Value>;

// The plain sum (first term to last) of the terms of each window of n terms; a
// window ending before n - 1 reaches back to index 0 only. Every n windows (from
// the first one) the window is summed whole; in between the sum follows the terms
// that enter and leave. A window none of whose terms is other than 0 sums to
// exactly 0, as the plain sum does.
template <class Term>
class RunningSum {
public:
    RunningSum(const Term& term, int n) : term_(term), width_(static_cast<std::size_t>(n)) {}

    double operator()(std::size_t last) {
        const std::size_t start = last + 1 >= width_ ? last + 1 - width_ : 0;
        if (--untilWhole_ == 0) {
            untilWhole_ = width_;
            sum_ = 0;
            nonzero_ = 0;
            for (std::size_t k = start; k <= last; ++k) {
                const double t = term_(k);
                sum_ += t;
                nonzero_ += NotZero(t);
            }
            return sum_;
        }
        const double in = term_(last);
        const double out = start > 0 ? term_(start - 1) : 0.0;
        sum_ += in - out;
        nonzero_ += NotZero(in) - NotZero(out);
        sum_ = nonzero_ == 0 ? 0.0 : sum_;
        return sum_;
    }

private:
    // 1 for any value but +0 and -0 (its bits without the sign are not all zero).
    static std::size_t NotZero(double v) { return (std::bit_cast<std::uint64_t>(v) << 1) != 0; }

    Term term_;
    std::size_t width_;
    std::size_t untilWhole_ = 1;  // windows until the next one summed whole
    double sum_ = 0;
    std::size_t nonzero_ = 0;  // terms of the window other than 0
};

// The highest (Better: >) or lowest (<) value of each window, as WindowHigh and
// WindowLow. The series is cut into blocks of n values (the first one ending at
// the first window's end); a window then covers the end of one block and the start
// of the next, and its extreme is the better of the previous block's extreme from
// the window's first value on (kept for the whole block, worked out when the block
// ends) and the current block's extreme so far. Every value is picked by a select
// rather than a branch on the data, so a series the processor has not seen costs
// what a repeated one does. Ties keep the oldest value, as the whole-window loop
// does.
template <class Value, class Better>
class RunningExtreme {
public:
    RunningExtreme(const Value& value, int n, Better better = {})
        : value_(value), better_(better), width_(static_cast<std::size_t>(n)), suffix_(width_ + 1) {}

    double operator()(std::size_t last) {
        if (!started_) {
            started_ = true;
            blockStart_ = last + 1 - width_;
            prefix_ = value_(blockStart_);
            for (std::size_t k = blockStart_ + 1; k <= last; ++k) prefix_ = Pick(prefix_, value_(k));
            return prefix_;
        }
        if (last == blockStart_ + width_) {
            // The block that ended: the extreme of each of its tails, newest first.
            double tail = value_(last - 1);
            suffix_[width_ - 1] = tail;
            for (std::size_t k = width_ - 1; k-- > 0;) {
                tail = Pick(value_(blockStart_ + k), tail);
                suffix_[k] = tail;
            }
            blockStart_ = last;
            prefix_ = value_(last);
        } else {
            prefix_ = Pick(prefix_, value_(last));
        }
        // The window's first value is the offset-th of the block that ended; at the
        // end of a block the window is that block.
        const std::size_t offset = last - blockStart_ + 1;
        return offset == width_ ? prefix_ : Pick(suffix_[offset], prefix_);
    }

private:
    // The newer value when it is better, else the older one: one max or min
    // instruction, no branch.
    double Pick(double older, double newer) const { return better_(newer, older) ? newer : older; }

    Value value_;
    Better better_;
    std::size_t width_;
    bool started_ = false;
    std::size_t blockStart_ = 0;
    double prefix_ = 0;
    std::vector<double> suffix_;  // [k]: the extreme of the ended block from its k-th value on
};

template <class Value>
RunningExtreme<Value, std::greater<double>> RunningHigh(const Value& value, int n) {
    return {value, n};
}
template <class Value>
RunningExtreme<Value, std::less<double>> RunningLow(const Value& value, int n) {
    return {value, n};
}

// value(k) of a span.
inline auto ValueOf(Values v) {
    return [v](std::size_t k) { return v[k]; };
}

}  // namespace kvt::indicators
