#pragma once
// The values of the chart's indicators as pure functions: spans in, spans out, no
// canvas, no globals. The chart's painters feed them either the bars from bar 1
// (windows over bars) or the visible bars only (windows over visible positions),
// as each indicator is defined, and only place and draw what comes back; the
// registry (indicator_registry.h) lists them for the tests and benchmarks.
//
// Conventions: index 0 is the first bar (or visible position) handed in; every
// output span is as long as the inputs (the gator's may be longer) and holds 0
// where its value is not defined yet; a period below 1 (or another unusable
// parameter) gives all zeros. Replacements of zero parameters by defaults are the
// painters' business, as the chart defines them per routine.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "engine/indicator_blocks.h"

namespace kvt::indicators {

// Equal-length views of one run of bars.
struct Bars {
    Values Open, High, Low, Close;
    Volumes Volume;
    Values Dates;
    std::size_t size() const { return Close.size(); }
    Bars subspan(std::size_t offset, std::size_t count) const;
};

// Sets every element to 0.
void Clear(Output out);

// ---- moving averages ----

// Simple average of the n values ending at each index; from index n - 1.
void Sma(Values in, int n, Output out);
// The same over volumes (summed as integers).
void VolumeSma(Volumes in, int n, Output out);
// Exponential average with the factor 2 / (n + 1), seeded with in[0]; from index 0.
void Ema(Values in, int n, Output out);
// The n-bar average of the typical price (close + high + low) / 3; from n - 1.
void TypicalPriceSma(const Bars& in, int n, Output out);
// First: the n1-average of the closes (from n1 - 1); second: the n2-average of the
// first, whose undefined values count as 0 (from n2 - 1).
void MaOnMa(Values close, int n1, int n2, Output first, Output second);
// 1 when second x 1.0005 < first, 2 when second x 0.9995 > first, else 0.
int MaOnMaDirection(double first, double second);
// The n-average shown lead places later: out[i] = average at i - lead, from n + lead.
void LeadMa(Values close, int n, int lead, Output out);
// Volume-weighted typical price from the first bar; on an intraday chart a bar of
// another day than the bar before starts afresh (dayStart 1 there). A bar with no
// volume so far carries the previous value.
void Vwap(const Bars& in, bool intraday, Output vwap, Output dayStart);

// ---- bands and channels ----

// Averages of the highs and of the lows; from n - 1.
void MaBands(Values high, Values low, int n, Output upper, Output lower);
// The n-average of the closes and its envelope at +/- percent; from n - 1.
void MaEnvelope(Values close, int n, double percent, Output middle, Output upper, Output lower);
// The smallest width w (a fraction, in steps of 0.001) for which the bands ema x
// (1 +/- w) meet the ranges of at least min(target, 100) percent of the bars. The
// search first widens, then tests, and stops at 1.0 after 1000 steps: that cap is
// the result when no width reaches the target (flat or zero prices).
double AutoEmaWidth(Values high, Values low, Values ema, int target);
inline constexpr int kAutoEmaSteps = 1000;
// Bands k population deviations around the n-average; %B = (close - lower) /
// (upper - lower) (0 when upper - lower <= 0); width = (upper - lower) / middle
// (0 when middle <= 0); from n - 1.
void Bollinger(Values close, int n, double k, Output middle, Output upper, Output lower, Output percentB,
               Output width);
// Highest high HH and lowest low LL of n bars; a = (HH - LL) / ((HH + LL) / 2) x f x 2;
// upper HH x (1 + a), lower LL x (1 - a); from n - 1.
void AccelerationBands(Values high, Values low, int n, double factor, Output upper, Output lower);
// Keltner channels over a run whose bar before is priorClose (none for bar 1): the
// centre is an exponential average seeded with priorClose (the first close without
// one) and updated from index 1; upper and lower are the centre +/- x times the
// l-average of the true ranges from index l on, the centre itself before.
void Keltner(const Bars& in, std::optional<double> priorClose, int n, int l, double x, Output centre, Output upper,
             Output lower);
// JBB: the n-average m of the closes and the n-average r of the true ranges from
// index n on; lines m +/- 2r and m +/- 4r.
void Jbb(const Bars& in, std::optional<double> priorClose, int n, Output middle, Output upper2, Output lower2,
         Output upper4, Output lower4);
// Highest high of the n1 bars before each bar (from index n1) and lowest low of the
// n2 bars before it (from index n2).
void PriceChannel(Values high, Values low, int n1, int n2, Output upper, Output lower);
// The n-average and the population deviation of the closes; from n - 1.
void StdDev(Values close, int n, Output mean, Output deviation);

// ---- RSI and MACD ----

// RSI from plain sums of the gains and losses of the n changes ending at each bar
// (the first bar's change counts 0); 0 without gains, 100 without losses; from n - 1.
void Rsi(Values close, int n, Output out);
// Wilder's RSI: plain means of bars 0..n-1 at n - 1, Wilder smoothing after; 100
// without losses; from n - 1.
void SmoothedRsi(Values close, int n, Output out);
// MACD with both averages seeded with seed and updated from index 1; macd and
// signal are 0 at index 0; histogram = macd - signal.
void Macd(Values close, int shortN, int longN, int signalN, double seed, Output macd, Output signal,
          Output histogram);

// ---- range and momentum ----

// Stochastic %K over the lows and closes, highs and closes of n bars; from n - 1.
void StochasticK(const Bars& in, int n, Output out);
// The stochastic's derived lines over %K values from its start (index 0): slow %K
// (3-mean) from index 3, fast %D (d-mean of %K) from d + 1, slow %D (d-mean of slow
// %K) from 2d + 1.
void StochasticLines(Values k, int d, Output slowK, Output fastD, Output slowD);
// Williams %R: (HH - close) / (HH - LL) x -100 over the highs and lows of n bars
// (0 when HH = LL); from n - 1.
void WilliamsR(const Bars& in, int n, Output out);
// The commodity channel index over n bars; from n - 1.
void Cci(const Bars& in, int n, Output out);
// close / close n bars before x 100 (0 when that close is 0) from index n; its
// n-average from 2n - 1.
void Roc(Values close, int n, Output roc, Output average);
// The ultimate oscillator over periods t1, t2, t3, defined from index max(t1, t2, t3);
// where a true-range sum is not above 0 the previous raw value is carried.
void Ultimate(const Bars& in, int t1, int t2, int t3, Output out);
// The detrended price oscillator's shift: rnd(n / 2 + 1).
int DetrendedShift(int n);
// close - m(i - shift), where m is the n-average (the close itself up to index
// n - 1); from n + shift.
void Detrended(Values close, int n, Output out);

// ---- trend and volatility ----

// Directional movement with Wilder smoothing from index start (at least 1: the bar
// before is read), where the smoothed values are the bar's own and ADX is 0.
void Dmi(const Bars& in, int n, std::size_t start, Output plusDi, Output minusDi, Output adx);
// Average true range: the range is the true range (trueRange) or high - low; the
// average is the range itself up to index n - 1, then Wilder-smoothed. The plotted
// value is the average, or with percent the average / close x 100 (0 up to n - 1).
// The first bar's previous close is 0.
void Atr(const Bars& in, int n, bool trueRange, bool percent, Output value, Output range, Output average);
// Bull and bear power against the n-EMA of the close (a high or low of 0 replaced
// by the close).
void ElderRay(const Bars& in, int n, Output bull, Output bear);
// Force index: seeded with the first volume, then the n-EMA of (close - previous
// close) x volume. n 0 gives the factor 2.
void ForceIndex(const Bars& in, int n, Output out);

// ---- volume ----

// On-balance volume from 0 at index 0 (integer sums).
void Obv(const Bars& in, Output out);
// Money-flow multiplier x volume, averaged over n bars; from n - 1.
void VolumeAccumulation(const Bars& in, int n, Output out);
// Chaikin money flow over the n bars ending at each index from index n (0 before).
void Cmf(const Bars& in, int n, Output out);
// Money flow index over the n changes of the typical price ending at each index,
// from index n; its n-average from 2n.
void Mfi(const Bars& in, int n, Output mfi, Output average);
// Accumulation/distribution line from the first bar's own term.
void AccumulationDistribution(const Bars& in, Output out);
// The A/D line's colour state per index: 0 the start colour, 1 rising (above the
// value n before), 2 falling; from index n on it changes, an equal value keeps it.
void AdColourStates(Values ad, int n, Output out);

// ---- trailing stops ----

// Parabolic stop and reverse from sar = the first close, long; long 1 or 0 per bar.
void Psar(const Bars& in, double step, double maximum, Output sar, Output isLong);
// Volatility stop (extreme close -/+ x Wilder ATR of n bars) from index 1; long 1 or 0.
void Vstop(const Bars& in, int n, double x, Output stop, Output isLong);
// SafeZone stops with coefficient k over n-bar average penetrations.
void SafeZone(const Bars& in, int n, int k, Output shortStop, Output longStop);
// Chandelier stop of n-bar Wilder ATR times k: the stop in force, the long and the
// short stop (0 where not in force) and the direction (1 long, -1 short).
void Chandelier(const Bars& in, int n, int k, Output stop, Output longStop, Output shortStop, Output direction);

// ---- Ichimoku, Alligator, AO/AC ----

// Conversion, base and span B: midpoints (highest high + lowest low) / 2 of p1, p2,
// p3 bars (a bar with no more bars before it than the period: its own median);
// span A = (conversion + base) / 2.
void Ichimoku(const Bars& in, int p1, int p2, int p3, Output conversion, Output base, Output spanB, Output spanA);
// Smoothed median (high + low) / 2 (a median of 0 replaced by the close) from index n - 1.
void SmoothedMedian(const Bars& in, int n, Output out);
// The gator's two histograms at index j: |jaw(j - jawShift) - teeth(j - teethShift)|
// and |lips(j - lipsShift) - teeth(j - teethShift)|, 0 when a value is 0 or lies
// outside the data; from the largest shift on. The outputs may reach beyond the data.
void Gator(Values jaw, Values teeth, Values lips, int jawShift, int teethShift, int lipsShift, Output upper,
           Output lower);
// Fractal marks at index i >= 6 (bar 7 on): 1 when the bar before has a higher high
// (lower low) than bars i, i - 2 and i - 3.
void Fractals(Values high, Values low, Output up, Output down);
// Awesome oscillator (p1- less p2-average of the medians, the own median before a
// period is full) and accelerator (AO less its p1-average, from index 2 p1 - 1).
void AoAc(const Bars& in, int p1, int p2, Output ao, Output ac);

}  // namespace kvt::indicators
