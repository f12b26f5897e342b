// RSI and MACD; range and momentum oscillators; trend and volatility oscillators.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/indicator_math.h"
#include "platform/sys/number_format.h"

namespace kvt::indicators {

namespace {

// Turns closes or whole bars into oscillator series, one value per bar, written to outputs that
// are zeroed first. One group prepares an intermediate series, such as price changes, typical
// prices or ranges, and then slides sums, means or extremes along it. The other group, with Macd,
// SmoothedRsi, Dmi, Atr and ForceIndex, carries smoothed values from bar to bar, so each result
// depends on the whole run before it and on how the first bar was seeded. Where an output is
// itself averaged into another, it has to be filled first.
std::size_t U(int n) { return static_cast<std::size_t>(n); }

// The change of each bar against the bar before; the first bar's is 0.
std::vector<double> Changes(Values close) {
    std::vector<double> changes(close.size());
    for (std::size_t i = 1; i < close.size(); ++i) changes[i] = close[i] - close[i - 1];
    return changes;
}

// +DM and -DM of bar i against bar i - 1: only an outward move counts, the larger
// of two outward moves alone, and none when they are equal.
void DirectionalMovement(const Bars& in, std::size_t i, double& plus, double& minus) {
    // A move counts when it is outward and the larger (selects, not branches).
    const double up = in.High[i] - in.High[i - 1], down = in.Low[i - 1] - in.Low[i];
    // With highs going from 10 to 13 and lows from 8 to 7, up is 3 and down is 1, so plus is 3 and
    // minus 0.
    plus = Select((up > 0) & (up > down), up, 0.0);
    minus = Select((down > 0) & (down > up), down, 0.0);
}

}  // namespace

void Rsi(Values close, int n, Output out) {
    Clear(out);
    if (n < 1) return;
    // The rises and the falls of the window, each summed in bar order. A rise is
    // std::max(change, 0.0) and a fall std::max(-change, 0.0), picked by selects:
    // the sign of a change is what a branch would mispredict.
    const std::vector<double> changes = Changes(close);
    std::vector<double> gains(close.size()), losses(close.size());
    for (std::size_t k = 0; k < close.size(); ++k) {
        gains[k] = Select(changes[k] < 0.0, 0.0, changes[k]);
        losses[k] = Select(-changes[k] < 0.0, 0.0, -changes[k]);
    }
    // These are plain window sums, so a change stops counting after n bars, unlike in SmoothedRsi,
    // where it only fades. The first window includes bar 0, whose change is 0.
    RunningSum rises(ValueOf(gains), n);
    RunningSum falls(ValueOf(losses), n);
    // Selects rather than branches on the data.
    for (std::size_t i = U(n) - 1; i < close.size(); ++i) {
        const double up = rises(i), down = falls(i);
        const double rs = up / Select(down == 0, 1.0, down);
        const double rsi = 100 - 100 / (1 + rs);
        // The test for no falls comes first, so a window without any movement gives 100. Rises of
        // 6 against falls of 2 give rs = 3 and an RSI of 75.
        out[i] = Select(down == 0, 100.0, Select(up == 0, 0.0, rsi));
    }
}

void SmoothedRsi(Values close, int n, Output out) {
    Clear(out);
    // The seed loop reads the first n changes, so a shorter series must stop here.
    if (n < 1 || close.size() < U(n)) return;
    const std::vector<double> changes = Changes(close);
    double gain = 0, loss = 0;
    for (std::size_t k = 0; k < U(n); ++k) {
        gain += std::max(changes[k], 0.0);
        loss += std::max(-changes[k], 0.0);
    }
    gain /= n;
    loss /= n;
    for (std::size_t i = U(n) - 1; i < close.size(); ++i) {
        // Bar n - 1 reports the seed means themselves; smoothing begins with the next bar, so no
        // change is counted twice.
        if (i >= U(n)) {
            gain = WilderStep(gain, std::max(changes[i], 0.0), n);
            loss = WilderStep(loss, std::max(-changes[i], 0.0), n);
        }
        out[i] = loss == 0 ? 100 : 100 - 100 / (1 + gain / loss);
    }
}

void Macd(Values close, int shortN, int longN, int signalN, double seed, Output macd, Output signal,
          Output histogram) {
    for (Output out : {macd, signal, histogram}) Clear(out);
    if (shortN < 1 || longN < 1 || signalN < 1) return;
    const double fs = EmaFactor(shortN), fl = EmaFactor(longN), fp = EmaFactor(signalN);
    // Both averages start from the caller's seed, which makes their difference 0 at bar 0. The
    // first close is not read, so a seed unlike the early prices shows up in the first results.
    double fast = seed, slow = seed;
    for (std::size_t i = 1; i < close.size(); ++i) {
        fast = EmaStep(fast, close[i], fs);
        slow = EmaStep(slow, close[i], fl);
        macd[i] = fast - slow;
        // At bar 1 this reads the 0 that Clear left in signal[0], which is the signal line's
        // starting value.
        signal[i] = EmaStep(signal[i - 1], macd[i], fp);
        histogram[i] = macd[i] - signal[i];
    }
}

void StochasticK(const Bars& in, int n, Output out) {
    Clear(out);
    if (n < 1) return;
    // StochasticKAt's extremes: of the lows and closes, of the highs and closes.
    auto lowest = RunningLow([&in](std::size_t k) { return std::min(in.Low[k], in.Close[k]); }, n);
    // Taking the close into both extremes keeps it between them even if it lies outside its bar's
    // high and low, so the result stays within 0 to 100.
    auto highest = RunningHigh([&in](std::size_t k) { return std::max(in.High[k], in.Close[k]); }, n);
    for (std::size_t i = U(n) - 1; i < in.size(); ++i) {
        const double ll = lowest(i), hh = highest(i);
        // A low of 10, a high of 20 and a close of 17 give 70. A window without any range gives 0.
        out[i] = Select(hh == ll, 0.0, (in.Close[i] - ll) / (hh - ll) * 100);
    }
}

void StochasticLines(Values k, int d, Output slowK, Output fastD, Output slowD) {
    for (Output out : {slowK, fastD, slowD}) Clear(out);
    if (d < 1) return;
    // slower averages slowK, so the loop that fills slowK must finish before slower is asked for a
    // value.
    RunningMean slow(ValueOf(k), 3), fast(ValueOf(k), d), slower(ValueOf(slowK), d);
    for (std::size_t j = 3; j < k.size(); ++j) slowK[j] = slow(j);
    for (std::size_t j = U(d) + 1; j < k.size(); ++j) fastD[j] = fast(j);
    // The later starts keep unfilled places out of the windows. With d = 3, slowK begins at bar 3,
    // fastD at bar 4 and slowD at bar 7, which averages slowK over bars 5 to 7.
    for (std::size_t j = 2 * U(d) + 1; j < k.size(); ++j) slowD[j] = slower(j);
}

void WilliamsR(const Bars& in, int n, Output out) {
    Clear(out);
    if (n < 1) return;
    auto highest = RunningHigh(ValueOf(in.High), n);
    auto lowest = RunningLow(ValueOf(in.Low), n);
    for (std::size_t i = U(n) - 1; i < in.size(); ++i) {
        const double hh = highest(i), ll = lowest(i);
        // The scale runs from 0 at the window's high down to -100 at its low: a high of 20, a low
        // of 10 and a close of 17 give -30.
        out[i] = Select(hh == ll, 0.0, (hh - in.Close[i]) / (hh - ll) * -100);
    }
}

void Cci(const Bars& in, int n, Output out) {
    Clear(out);
    if (n < 1) return;
    std::vector<double> typical(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) typical[i] = TypicalPrice(in.High[i], in.Low[i], in.Close[i]);
    for (std::size_t i = U(n) - 1; i < in.size(); ++i) out[i] = CciOf(ValueOf(typical), i, n);
}

void Roc(Values close, int n, Output roc, Output average) {
    Clear(roc);
    Clear(average);
    if (n < 1) return;
    for (std::size_t i = U(n); i < close.size(); ++i) {
        const double reference = close[i - U(n)];
        // This is a ratio, not a difference: an unchanged price gives 100, and a move from 50 to
        // 55 gives 110. A reference of 0 yields 0 instead of a division by zero.
        roc[i] = reference == 0 ? 0 : close[i] / reference * 100;
    }
    RunningMean mean(ValueOf(roc), n);
    // The first window to hold only computed rates ends at 2n - 1: with n = 3 the rates begin at
    // bar 3 and their average at bar 5.
    for (std::size_t i = 2 * U(n) - 1; i < close.size(); ++i) average[i] = mean(i);
}

void Ultimate(const Bars& in, int t1, int t2, int t3, Output out) {
    Clear(out);
    if (t1 < 1 || t2 < 1 || t3 < 1) return;
    const std::size_t size = in.size();
    std::vector<double> pressure(size), range(size);
    for (std::size_t i = 1; i < size; ++i) {
        const double previous = in.Close[i - 1];
        // Pressure is how far the close stands above the lower of the previous close and the bar's
        // low. Bar 0 has no previous close, so its pressure and range stay 0.
        pressure[i] = in.Close[i] - std::min(previous, in.Low[i]);
        range[i] = std::max(in.High[i], previous) - std::min(in.Low[i], previous);
    }
    RunningSum r1(ValueOf(range), t1), r2(ValueOf(range), t2), r3(ValueOf(range), t3);
    RunningSum p1(ValueOf(pressure), t1), p2(ValueOf(pressure), t2), p3(ValueOf(pressure), t3);
    double raw = 0;
    // Starting at the longest period, not one bar earlier, keeps the empty bar 0 out of all three
    // windows.
    for (std::size_t i = U(std::max({t1, t2, t3})); i < size; ++i) {
        const double range1 = r1(i), range2 = r2(i), range3 = r3(i);
        const double pressure1 = p1(i), pressure2 = p2(i), pressure3 = p3(i);
        // If any window has no range, raw keeps its last value, so the line holds level instead of
        // dropping to 0.
        if (range1 > 0 && range2 > 0 && range3 > 0)
            raw = 4 * pressure1 / range1 + 2 * pressure2 / range2 + pressure3 / range3;
        // The weights 4, 2 and 1 add up to 7, so dividing by 7 brings the sum back to a
        // percentage. Ratios of 0.7, 0.5 and 0.2 give a raw value of 4 and a result of about 57.1.
        out[i] = raw / 7 * 100;
    }
}

// Half the period plus one bar: 11 for a period of 20.
int DetrendedShift(int n) { return static_cast<int>(SafeRound(n / 2.0 + 1)); }

void Detrended(Values close, int n, Output out) {
    Clear(out);
    if (n < 1) return;
    const std::size_t shift = U(DetrendedShift(n));
    std::vector<double> average(close.begin(), close.end());
    RunningMean mean(ValueOf(close), n);
    for (std::size_t i = U(n); i < close.size(); ++i) average[i] = mean(i);
    // The close is set against an average from shift bars earlier. With n = 20 the shift is 11, so
    // the first result, at bar 31, uses the average of bar 20.
    for (std::size_t i = U(n) + shift; i < close.size(); ++i) out[i] = close[i] - average[i - shift];
}

void Dmi(const Bars& in, int n, std::size_t start, Output plusDi, Output minusDi, Output adx) {
    for (Output out : {plusDi, minusDi, adx}) Clear(out);
    // Each bar is compared with the one before it, so start must be at least 1.
    if (n < 1 || start < 1) return;
    double sPlus = 0, sMinus = 0, sRange = 0, average = 0;
    for (std::size_t i = start; i < in.size(); ++i) {
        double plus = 0, minus = 0;
        DirectionalMovement(in, i, plus, minus);
        const double range = TrueRange(in.High[i], in.Low[i], in.Close[i - 1]);
        // The first bar's raw values seed the smoothing. Since plus, minus and range are all
        // smoothed alike, their ratios are meaningful from this bar on.
        if (i == start) {
            sPlus = plus, sMinus = minus, sRange = range;
        } else {
            sPlus = WilderStep(sPlus, plus, n);
            sMinus = WilderStep(sMinus, minus, n);
            sRange = WilderStep(sRange, range, n);
        }
        plusDi[i] = sRange == 0 ? 0 : sPlus / sRange * 100;
        minusDi[i] = sRange == 0 ? 0 : sMinus / sRange * 100;
        const double total = std::fabs(plusDi[i] + minusDi[i]);
        // A plusDi of 30 and a minusDi of 10 give 20 / 40, so dx is 50. When neither side moved,
        // dx is 0.
        const double dx = total == 0 ? 0 : std::fabs(plusDi[i] - minusDi[i]) / total * 100;
        // The average starts at 0 and not at the first dx, so adx climbs gradually from the start
        // bar.
        average = i == start ? 0 : WilderStep(average, dx, n);
        adx[i] = average;
    }
}

void Atr(const Bars& in, int n, bool trueRange, bool percent, Output value, Output range, Output average) {
    for (Output out : {value, range, average}) Clear(out);
    if (n < 1) return;
    for (std::size_t i = 0; i < in.size(); ++i) {
        const double previous = i > 0 ? in.Close[i - 1] : 0;
        range[i] = trueRange ? TrueRange(in.High[i], in.Low[i], previous) : in.High[i] - in.Low[i];
        // The first n bars report their own range. Smoothing then starts from the single range of
        // bar n - 1, not from a mean of the early ones.
        const bool early = i < U(n);
        average[i] = early ? range[i] : WilderStep(average[i - 1], range[i], n);
        // As a percentage, an average of 2 on a close of 50 gives 4. The early bars and bars
        // closing at 0 keep the cleared 0.
        if (!percent)
            value[i] = average[i];
        else if (!early && in.Close[i] != 0)
            value[i] = average[i] / in.Close[i] * 100;
    }
}

void ElderRay(const Bars& in, int n, Output bull, Output bear) {
    Clear(bull);
    Clear(bear);
    if (n < 1) return;
    std::vector<double> ema(in.size());
    Ema(in.Close, n, ema);
    for (std::size_t i = 0; i < in.size(); ++i) {
        // A high or low of 0 is taken as absent and the close stands in, which avoids a spike the
        // size of the whole average.
        bull[i] = (in.High[i] == 0 ? in.Close[i] : in.High[i]) - ema[i];
        bear[i] = (in.Low[i] == 0 ? in.Close[i] : in.Low[i]) - ema[i];
    }
}

void ForceIndex(const Bars& in, int n, Output out) {
    Clear(out);
    if (n < 0 || in.size() == 0) return;
    const double f = EmaFactor(n);
    // Bar 0 has no earlier close to form a force from, so its volume alone seeds the average.
    out[0] = static_cast<double>(in.Volume[0]);
    for (std::size_t i = 1; i < in.size(); ++i) {
        // The sign follows the price: a rise of 0.5 on a volume of 1000 gives 500, the same fall
        // -500.
        const double force = (in.Close[i] - in.Close[i - 1]) * static_cast<double>(in.Volume[i]);
        out[i] = EmaStep(out[i - 1], force, f);
    }
}

}  // namespace kvt::indicators
