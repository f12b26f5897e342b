/*
 * Computes technical indicators at a single bar by handing shared routines views that end at that
 * bar, so later bars cannot influence the values. The entry points check the period and the bar
 * first, because the views are raw pointers and lengths, and then map 1-based bars to 0-based
 * positions. Routines that produce a whole series write into temporary vectors, from which the
 * last elements are taken. RSI and momentum read the closes directly instead.
 */
#include "engine/series_indicators.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/indicator_math.h"
#include "platform/sys/number_format.h"

namespace kvt {

namespace {

namespace ind = indicators;

// A bar that the series holds.
bool HasBar(const PriceSeries& series, std::int32_t bar) {
    // Both limits matter: a Count above kMaxSeriesBars must not let a view run past the bars the
    // arrays can hold.
    return bar >= 1 && bar <= std::min(series.Count, kMaxSeriesBars);
}

// Views of bars 1..last (index 0 = bar 1).
ind::Values Closes(const PriceSeries& s, std::int32_t last) {
    // Skips the unused slot 0. The view points into the series, so it must not outlive it.
    return {s.Close.data() + 1, static_cast<std::size_t>(last)};
}

// Bars 1..last; the volumes are widened into volumes.
ind::Bars BarsOf(const PriceSeries& s, std::int32_t last, std::vector<std::int64_t>& volumes) {
    const auto count = static_cast<std::size_t>(last);
    // The caller provides the vector so that the widened volumes stay in scope for as long as it
    // works with the returned bars.
    volumes.assign(s.Volume.begin() + 1, s.Volume.begin() + 1 + last);
    return ind::Bars{{s.Open.data() + 1, count}, {s.High.data() + 1, count}, {s.Low.data() + 1, count},
                     {s.Close.data() + 1, count}, volumes,                   {s.Date.data() + 1, count}};
}

// Position of a bar in views that start at bar 1: bar 6 is element 5.
std::size_t Index(std::int32_t bar) { return static_cast<std::size_t>(bar - 1); }

std::uint8_t RoundedByte(double value) { return static_cast<std::uint8_t>(SafeRound(value, 0, 255, 0)); }

}  // namespace

double CalcSMA(const PriceSeries& series, std::int32_t bar, std::uint8_t n) {
    // The guard asks for one bar more than the mean uses: a 5-bar average starts at bar 6, not at
    // bar 5.
    if (n == 0 || n >= bar || !HasBar(series, bar)) return 0;
    return ind::WindowMean(Closes(series, bar), Index(bar), n);
}

double CalcRSI(const PriceSeries& series, std::int32_t bar, std::int32_t n) {
    if (n < 0 || n >= bar || n >= series.Count || !HasBar(series, bar)) return 0;
    double gains = 0, falls = 0;
    // The first change needs the close of bar - n, which the guard keeps at 1 or above. Changes of
    // +2, -1 and +1 give gains 3 and falls 1, so RS is 3 and the RSI 75.
    for (std::int32_t k = bar - n + 1; k <= bar; ++k) {
        const double change = series.Close[static_cast<std::size_t>(k)] - series.Close[static_cast<std::size_t>(k - 1)];
        if (change > 0) gains += change;
        if (change < 0) falls -= change;
    }
    // Avoids dividing by a sum of falls at or near zero. With gains of 4 and no falls RS is 4, so
    // the RSI is 80 rather than 100.
    const double rs = falls > 0.01 ? gains / falls : gains;
    return 100 - 100 / (1 + rs);
}

double CalcForceIndex(const PriceSeries& series, std::int32_t bar, std::int32_t n) {
    if (n > series.Count || !HasBar(series, bar)) return 0;
    std::vector<std::int64_t> volumes;
    const ind::Bars bars = BarsOf(series, bar, volumes);
    std::vector<double> force(bars.size());
    ind::ForceIndex(bars, n, force);
    // Not empty, since HasBar has ensured at least one bar.
    return force.back();
}

std::int32_t CalcCCI(const PriceSeries& series, std::int32_t bar, std::int32_t n) {
    if (n <= 0 || n > bar || !HasBar(series, bar)) return 0;
    const std::size_t count = static_cast<std::size_t>(bar);
    const double cci = ind::CciAt({series.High.data() + 1, count}, {series.Low.data() + 1, count},
                                  Closes(series, bar), Index(bar), n);
    return static_cast<std::int32_t>(SafeRound(cci));
}

double CalcMomentum(const PriceSeries& series, std::uint8_t n) {
    const std::int32_t count = std::min(series.Count, kMaxSeriesBars);
    // Also turns away an empty series, since n is at least 0. Unlike the other routines this one
    // works from the last bar: closes of 110 now and 100 n bars ago give 110.
    if (n >= count) return 0;
    const double before = series.Close[static_cast<std::size_t>(count - n)];
    return before == 0 ? 0 : series.Close[static_cast<std::size_t>(count)] / before * 100;
}

void CalcBollinger(const PriceSeries& series, std::int32_t bar, std::uint8_t n, double k, BollingerResult& result) {
    result = {};
    // The test on Count concerns the whole series, not the bar: a 20-bar band needs at least 22
    // bars. BandAt in the signal rules repeats these limits to tell a missing band from a computed
    // one, so change both together.
    if (n == 0 || n >= bar || n + 1 >= series.Count || !HasBar(series, bar)) return;
    double mean = 0;
    const double deviation = ind::WindowDeviation(Closes(series, bar), Index(bar), n, mean);
    result.Upper = mean + k * deviation;
    result.Lower = mean - k * deviation;
}

void CalcMACD(const PriceSeries& series, std::int32_t bar, std::int32_t shortN, std::int32_t longN,
              std::int32_t signalN, MacdResult& result) {
    result = {};
    if (longN >= bar || !HasBar(series, bar)) return;
    const ind::Values close = Closes(series, bar);
    std::vector<double> macd(close.size()), signal(close.size()), histogram(close.size());
    ind::Macd(close, shortN, longN, signalN, close[0], macd, signal, histogram);
    result.Macd = macd.back();
    result.Signal = signal.back();
}

double CalcStochasticK(const PriceSeries& series, std::int32_t bar, std::int32_t n) {
    if (n < 0 || n >= bar || !HasBar(series, bar)) return 0;
    const std::size_t count = static_cast<std::size_t>(bar);
    return ind::StochasticKAt({series.High.data() + 1, count}, {series.Low.data() + 1, count}, Closes(series, bar),
                              Index(bar), n);
}

void CalcDMI(const PriceSeries& series, std::int32_t bar, std::int32_t n, std::uint8_t& adxRounded,
             std::uint8_t& prevAdxRounded, DmiResult& result) {
    result = {};
    adxRounded = prevAdxRounded = 0;
    // Bar must lie beyond 2n so that the bar before it has an ADX too: with n = 14 the averages
    // start at bar 28, and bar 29 is the first to return both values.
    if (n < 1 || 2 * n >= bar || !HasBar(series, bar)) return;
    std::vector<std::int64_t> volumes;
    const ind::Bars bars = BarsOf(series, bar, volumes);
    std::vector<double> plus(bars.size()), minus(bars.size()), adx(bars.size());
    ind::Dmi(bars, n, Index(2 * n), plus, minus, adx);
    result.PlusDI = plus.back();
    result.MinusDI = minus.back();
    result.Adx = adx.back();
    adxRounded = RoundedByte(adx[Index(bar)]);
    prevAdxRounded = RoundedByte(adx[Index(bar - 1)]);
}

}  // namespace kvt
