// Trailing stops.
#include <algorithm>
#include <vector>

#include "engine/indicator_math.h"

namespace kvt::indicators {

namespace {

std::size_t U(int n) { return static_cast<std::size_t>(n); }

// The average of n true ranges: the range itself up to index n - 1, Wilder
// smoothing after. The first bar's range is first (its own, or with the zero slot
// before it).
std::vector<double> WilderRanges(const Bars& in, int n, double first) {
    std::vector<double> atr(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        const double range = i == 0 ? first : TrueRange(in.High[i], in.Low[i], in.Close[i - 1]);
        atr[i] = i < U(n) ? range : WilderStep(atr[i - 1], range, n);
    }
    return atr;
}

}  // namespace

void Psar(const Bars& in, double step, double maximum, Output sar, Output isLong) {
    Clear(sar);
    Clear(isLong);
    // The factors are fractions of the distance to the extreme.
    if (in.size() == 0 || step <= 0 || maximum <= 0 || step > 1 || maximum > 1) return;
    bool up = true;
    double factor = step, extreme = in.Close[0], stop = in.Close[0];
    bool hasX = false;
    double x = 0;  // the highest (lowest) price of the trend so far
    sar[0] = stop;
    isLong[0] = 1;
    for (std::size_t i = 1; i < in.size(); ++i) {
        const double high = in.High[i], low = in.Low[i], close = in.Close[i];
        if (up) {
            stop += (extreme - stop) * factor;
            if (high > extreme) {
                extreme = high;
                factor += step;
            }
            factor = std::min(factor, maximum);
            x = hasX ? std::max({x, high, close}) : std::max(high, close);
        } else {
            stop -= (stop - extreme) * factor;
            if (low < extreme) {
                extreme = low;
                factor += step;
            }
            factor = std::min(factor, maximum);
            x = hasX ? std::min({x, low, close}) : std::min(low, close);
        }
        hasX = true;
        if (up && low <= stop) {
            factor = step;
            up = false;
            extreme = low;
            stop = std::max(high, x);
            x = low;
        } else if (!up && stop <= high) {
            factor = step;
            up = true;
            extreme = high;
            stop = std::min(low, x);
            x = high;
        }
        sar[i] = stop;
        isLong[i] = up ? 1 : 0;
    }
}

void Vstop(const Bars& in, int n, double x, Output stop, Output isLong) {
    Clear(stop);
    Clear(isLong);
    if (n < 1 || in.size() == 0) return;
    const std::vector<double> atr = WilderRanges(in, n, TrueRange(in.High[0], in.Low[0], 0));
    bool up = true;
    double extreme = in.Close[0];
    isLong[0] = 1;
    for (std::size_t i = 1; i < in.size(); ++i) {
        const double close = in.Close[i];
        extreme = up ? std::max(extreme, close) : std::min(extreme, close);
        stop[i] = up ? extreme - x * atr[i] : extreme + x * atr[i];
        if (up && close <= stop[i]) up = false;
        if (!up && close >= stop[i]) up = true;
        isLong[i] = up ? 1 : 0;
    }
}

void SafeZone(const Bars& in, int n, int k, Output shortStop, Output longStop) {
    Clear(shortStop);
    Clear(longStop);
    const std::size_t size = in.size();
    if (n < 1 || size == 0) return;
    // Penetrations of bar i (none at the first bar) and 1 where one counts, picked
    // by selects: the sign of a move is what a branch would mispredict.
    std::vector<double> down(size), up(size), downCounted(size), upCounted(size);
    for (std::size_t i = 1; i < size; ++i) {
        const double d = in.Low[i - 1] - in.Low[i], u = in.High[i] - in.High[i - 1];
        down[i] = Select(d > 0, d, 0.0);
        up[i] = Select(u > 0, u, 0.0);
        downCounted[i] = Select(d > 0, 1.0, 0.0);
        upCounted[i] = Select(u > 0, 1.0, 0.0);
    }
    // The sums and counts of the (up to) n penetrations ending at each bar, their
    // averages, and from them the next bar's raw stops.
    RunningSum sumsDown(ValueOf(down), n), sumsUp(ValueOf(up), n);
    RunningSum countsDown(ValueOf(downCounted), n), countsUp(ValueOf(upCounted), n);
    std::vector<double> rawLong(size), rawShort(size);
    for (std::size_t i = 0; i + 1 < size; ++i) {
        const double sumDown = sumsDown(i), sumUp = sumsUp(i), countDown = countsDown(i), countUp = countsUp(i);
        const double averageDown = Select(countDown == 0, sumDown, sumDown / Select(countDown == 0, 1.0, countDown));
        const double averageUp = Select(countUp == 0, sumUp, sumUp / Select(countUp == 0, 1.0, countUp));
        rawLong[i + 1] = in.Low[i] - k * averageDown;
        rawShort[i + 1] = in.High[i] + k * averageUp;
    }
    for (std::size_t i = 0; i < size; ++i) {
        const std::size_t first = i >= 2 ? i - 2 : 0;
        longStop[i] = WindowHigh(rawLong, first, i);
        shortStop[i] = WindowLow(rawShort, first, i);
    }
}

void Chandelier(const Bars& in, int n, int k, Output stop, Output longStop, Output shortStop, Output direction) {
    for (Output out : {stop, longStop, shortStop, direction}) Clear(out);
    const std::size_t size = in.size();
    if (n < 1 || size == 0) return;
    const std::vector<double> atr = WilderRanges(in, n, in.High[0] - in.Low[0]);
    bool up = true;
    // The trend's extremes of the highs and closes (lows and closes) from its first bar.
    double highest = std::max(in.High[0], in.Close[0]), lowest = std::min(in.Low[0], in.Close[0]);
    double previousLong = 0, previousShort = 0;
    direction[0] = 1;
    for (std::size_t i = 1; i < size; ++i) {
        const double high = in.High[i], low = in.Low[i], close = in.Close[i];
        double longValue = 0, shortValue = 0;
        if (up) {
            highest = std::max({highest, high, close});
            longValue = highest - k * atr[i];
            if (previousLong != 0 && previousLong > longValue) longValue = previousLong;
            if (low < longValue) {
                up = false;
                lowest = std::min(low, close);
                shortValue = low + k * atr[i];
            }
        } else {
            lowest = std::min({lowest, low, close});
            shortValue = lowest + k * atr[i];
            if (previousShort != 0 && previousShort <= shortValue) shortValue = previousShort;
            if (high > shortValue) {
                up = true;
                highest = std::max(high, close);
                longValue = high - k * atr[i];
            }
        }
        longStop[i] = longValue;
        shortStop[i] = shortValue;
        direction[i] = up ? 1 : -1;
        stop[i] = up ? longValue : shortValue;
        previousLong = longValue;
        previousShort = shortValue;
    }
}

}  // namespace kvt::indicators
