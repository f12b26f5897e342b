// Moving averages, bands and channels.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/indicator_math.h"
#include "platform/sys/date_time.h"
#include "platform/sys/number_format.h"

namespace kvt::indicators {

namespace {

// Fills caller-supplied output series, one place per bar, with moving averages and the bands and
// channels drawn around them. Sma is the shared base: the typical-price, double, leading, band and
// envelope averages pass their series through it. The other windowed studies slide a running mean,
// deviation or extreme along the bars in ascending order, while the exponential ones step from
// their own previous output. A period below 1 leaves the outputs at zero, and no state survives a
// call, so a longer history means computing the series again.
std::size_t U(int n) { return static_cast<std::size_t>(n); }

// The true ranges of a run whose bar before closed at priorClose; without one the
// first range is high - low.
void TrueRanges(const Bars& in, std::optional<double> priorClose, Output out) {
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (i > 0)
            out[i] = TrueRange(in.High[i], in.Low[i], in.Close[i - 1]);
        else
            out[i] = priorClose ? TrueRange(in.High[0], in.Low[0], *priorClose) : in.High[0] - in.Low[0];
    }
}

}  // namespace

Bars Bars::subspan(std::size_t offset, std::size_t count) const {
    // A column that was not supplied stays empty, because cutting an empty span at a nonzero
    // offset would be out of range. Columns that are present must all cover offset + count.
    const auto cut = [&](auto span) { return span.empty() ? span : span.subspan(offset, count); };
    return Bars{cut(Open), cut(High), cut(Low), cut(Close), cut(Volume), cut(Dates)};
}

void Clear(Output out) { std::fill(out.begin(), out.end(), 0.0); }

void Sma(Values in, int n, Output out) {
    // This test has to come first: for a period of 0 the unsigned U(n) - 1 below would wrap to a
    // huge index.
    if (n < 1) return Clear(out);
    // Every place from n - 1 on is written.
    Clear(out.first(std::min(U(n) - 1, out.size())));
    RunningMean mean(ValueOf(in), n);
    // With n = 3 and five bars, places 0 and 1 are zeroed and places 2 to 4 get means.
    for (std::size_t i = U(n) - 1; i < in.size(); ++i) out[i] = mean(i);
    if (in.size() < out.size()) Clear(out.subspan(std::max(in.size(), U(n) - 1)));
}

void VolumeSma(Volumes in, int n, Output out) {
    Clear(out);
    if (n < 1) return;
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < in.size(); ++i) {
        sum += in[i];
        // The sum is kept in integers, so adding and removing volumes leaves no rounding residue.
        // With n = 3, bar 3 adds in[3] and drops in[0], leaving bars 1 to 3.
        if (i >= U(n)) sum -= in[i - U(n)];
        if (i + 1 >= U(n)) out[i] = static_cast<double>(sum) / n;
    }
}

void Ema(Values in, int n, Output out) {
    Clear(out);
    if (n < 1 || in.empty()) return;
    const double f = EmaFactor(n);
    // The first value seeds the average, so there is no run of leading zeros and early results
    // lean on that one bar.
    out[0] = in[0];
    for (std::size_t i = 1; i < in.size(); ++i) out[i] = EmaStep(out[i - 1], in[i], f);
}

void TypicalPriceSma(const Bars& in, int n, Output out) {
    Clear(out);
    if (n < 1) return;
    std::vector<double> typical(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) typical[i] = (in.Close[i] + in.High[i] + in.Low[i]) / 3;
    Sma(typical, n, out);
}

void MaOnMa(Values close, int n1, int n2, Output first, Output second) {
    // Both periods are tested up front, since Sma alone would still fill first when just n2 is
    // invalid.
    if (n1 < 1 || n2 < 1) {
        Clear(first);
        Clear(second);
        return;
    }
    Sma(close, n1, first);
    // The second average also runs over the leading zeros of first, so it is free of them from bar
    // n1 + n2 - 2 on: with periods 3 and 2, from bar 3.
    Sma(first, n2, second);
}

// Gives 1 when first lies more than 0.05% above second, 2 when it lies more than 0.05% below, and
// 0 in between. For a second of 100 the neutral zone runs from 99.95 to 100.05.
int MaOnMaDirection(double first, double second) {
    if (second * 1.0005 < first) return 1;
    if (second * 0.9995 > first) return 2;
    return 0;
}

void LeadMa(Values close, int n, int lead, Output out) {
    Clear(out);
    if (n < 1 || lead < 0) return;
    std::vector<double> average(close.size());
    Sma(close, n, average);
    // The average is moved lead bars to the right. With n = 3 and lead = 2 the first place written
    // is 5, which takes the average of bar 3.
    for (std::size_t i = U(n) + U(lead); i < close.size(); ++i) out[i] = average[i - U(lead)];
}

void Vwap(const Bars& in, bool intraday, Output vwap, Output dayStart) {
    Clear(vwap);
    Clear(dayStart);
    double volume = 0, weighted = 0, value = 0;
    for (std::size_t i = 0; i < in.size(); ++i) {
        // Dates are read only for intraday data, so other callers may leave that column empty. The
        // first bar is not marked as a day start.
        if (intraday && i > 0 && DatePart(in.Dates[i]) != DatePart(in.Dates[i - 1])) {
            dayStart[i] = 1;
            volume = weighted = 0;
        }
        const double v = static_cast<double>(in.Volume[i]);
        volume += v;
        weighted += v * (in.High[i] + in.Low[i] + in.Close[i]) / 3;
        // While no volume has been summed the last value is repeated. Because value is not reset
        // with the sums, a new day that opens on bars without volume carries on the previous day's
        // figure.
        if (volume != 0) value = weighted / volume;
        vwap[i] = value;
    }
}

void MaBands(Values high, Values low, int n, Output upper, Output lower) {
    Sma(high, n, upper);
    Sma(low, n, lower);
}

void MaEnvelope(Values close, int n, double percent, Output middle, Output upper, Output lower) {
    Sma(close, n, middle);
    Clear(upper);
    Clear(lower);
    // Sma has already zeroed middle for such a period, and U(n) - 1 must not be formed from 0.
    if (n < 1) return;
    for (std::size_t i = U(n) - 1; i < close.size(); ++i) {
        // A percent of 2 around an average of 50 gives 51 and 49.
        upper[i] = middle[i] * (1 + percent / 100);
        lower[i] = middle[i] * (1 - percent / 100);
    }
}

// Finds the smallest band half-width, in thousandths of the average, at which the rounded
// percentage of bars touching the bands reaches the target. If even the widest step falls short,
// that widest width is returned.
double AutoEmaWidth(Values high, Values low, Values ema, int target) {
    const std::size_t bars = ema.size();
    // Coverage cannot exceed 100 percent, so a higher target would never be met.
    const int goal = std::min(target, 100);
    const auto reaches = [&](int step) {
        const double w = step / 1000.0;
        std::size_t met = 0;
        for (std::size_t i = 0; i < bars; ++i)
            if (low[i] < ema[i] * (1 + w) && high[i] > ema[i] * (1 - w)) ++met;
        const std::int64_t coverage = bars == 0 ? 0 : SafeRound(static_cast<double>(met) * 100 / bars);
        return coverage >= goal;
    };
    // Around an average that is nowhere negative the bands only widen as the step
    // grows, so the bars they meet only grow in number: the first step that reaches
    // the goal is found by halving. Any other average is searched step by step.
    if (!std::all_of(ema.begin(), ema.end(), [](double e) { return e >= 0; })) {
        for (int step = 1; step <= kAutoEmaSteps; ++step)
            if (reaches(step)) return step / 1000.0;
        return kAutoEmaSteps / 1000.0;
    }
    // Testing the widest step first establishes what the halving relies on: reaching is a step
    // known to meet the goal.
    if (!reaches(kAutoEmaSteps)) return kAutoEmaSteps / 1000.0;
    int failing = 0, reaching = kAutoEmaSteps;  // 0: no step tried below
    // Each round keeps reaching on a step that meets the goal and failing on one that does not, or
    // on 0. From 4 and 7 it tries 5. Once the two are neighbours, reaching is the smallest step
    // that works.
    while (reaching - failing > 1) {
        const int middle = failing + (reaching - failing) / 2;
        (reaches(middle) ? reaching : failing) = middle;
    }
    return reaching / 1000.0;
}

void Bollinger(Values close, int n, double k, Output middle, Output upper, Output lower, Output percentB,
               Output width) {
    for (Output out : {middle, upper, lower, percentB, width}) Clear(out);
    if (n < 1) return;
    RunningDeviation deviation(ValueOf(close), n);
    for (std::size_t i = U(n) - 1; i < close.size(); ++i) {
        double s = 0;
        // One call returns the window's mean and stores its deviation in s.
        const double m = deviation(i, s);
        middle[i] = m;
        upper[i] = m + k * s;
        lower[i] = m - k * s;
        const double spread = upper[i] - lower[i];
        // 0 is the lower band and 1 the upper. With mean 10, deviation 1 and k = 2 the bands are
        // 12 and 8, so a close of 11 gives 0.75 and the width is 0.4. A flat window has no spread
        // and gives 0.
        percentB[i] = spread <= 0 ? 0 : (close[i] - lower[i]) / spread;
        width[i] = m <= 0 ? 0 : spread / m;
    }
}

void AccelerationBands(Values high, Values low, int n, double factor, Output upper, Output lower) {
    Clear(upper);
    Clear(lower);
    if (n < 1) return;
    auto highest = RunningHigh(ValueOf(high), n);
    auto lowest = RunningLow(ValueOf(low), n);
    for (std::size_t i = U(n) - 1; i < high.size(); ++i) {
        const double hh = highest(i), ll = lowest(i);
        const double centre = (hh + ll) / 2;
        // The range relative to its centre sets how far the bands move out. A high of 110, a low
        // of 90 and a factor of 0.5 give a = 0.2, hence bands at 132 and 72.
        const double a = centre == 0 ? 0 : (hh - ll) / centre * factor * 2;
        upper[i] = hh * (1 + a);
        lower[i] = ll * (1 - a);
    }
}

void Keltner(const Bars& in, std::optional<double> priorClose, int n, int l, double x, Output centre, Output upper,
             Output lower) {
    for (Output out : {centre, upper, lower}) Clear(out);
    if (n < 1 || l < 1 || in.size() == 0) return;
    std::vector<double> ranges(in.size());
    TrueRanges(in, priorClose, ranges);
    const double f = EmaFactor(n);
    centre[0] = priorClose ? *priorClose : in.Close[0];
    for (std::size_t i = 1; i < in.size(); ++i) centre[i] = EmaStep(centre[i - 1], in.Close[i], f);
    RunningMean mean(ValueOf(ranges), l);
    for (std::size_t i = 0; i < in.size(); ++i) {
        // The mean starts at bar l, not l - 1, so it never includes bar 0, whose range may lack a
        // prior close. Until then the bands lie on the centre line.
        const double average = i >= U(l) ? mean(i) : 0;
        upper[i] = centre[i] + x * average;
        lower[i] = centre[i] - x * average;
    }
}

void Jbb(const Bars& in, std::optional<double> priorClose, int n, Output middle, Output upper2, Output lower2,
         Output upper4, Output lower4) {
    for (Output out : {middle, upper2, lower2, upper4, lower4}) Clear(out);
    if (n < 1 || in.size() == 0) return;
    std::vector<double> ranges(in.size());
    TrueRanges(in, priorClose, ranges);
    RunningMean meanRange(ValueOf(ranges), n), meanClose(ValueOf(in.Close), n);
    // Starting at n keeps bar 0's range out of the first window: with n = 3, bar 3 averages bars 1
    // to 3.
    for (std::size_t i = U(n); i < in.size(); ++i) {
        const double atr = meanRange(i), m = meanClose(i);
        middle[i] = m;
        upper2[i] = m + 2 * atr;
        lower2[i] = m - 2 * atr;
        upper4[i] = m + 4 * atr;
        lower4[i] = m - 4 * atr;
    }
}

void PriceChannel(Values high, Values low, int n1, int n2, Output upper, Output lower) {
    Clear(upper);
    Clear(lower);
    if (n1 < 1 || n2 < 1) return;
    // The windows end at the bar before.
    auto highest = RunningHigh(ValueOf(high), n1);
    auto lowest = RunningLow(ValueOf(low), n2);
    // The current bar is left out, so its price can be compared with a channel it did not shape.
    // With n1 = 3 the first value is at bar 3, from bars 0 to 2.
    for (std::size_t i = U(n1); i < high.size(); ++i) upper[i] = highest(i - 1);
    for (std::size_t i = U(n2); i < low.size(); ++i) lower[i] = lowest(i - 1);
}

void StdDev(Values close, int n, Output mean, Output deviation) {
    Clear(mean);
    Clear(deviation);
    if (n < 1) return;
    RunningDeviation window(ValueOf(close), n);
    // The deviation is written straight into its output through the reference argument, while the
    // mean comes back as the result.
    for (std::size_t i = U(n) - 1; i < close.size(); ++i) mean[i] = window(i, deviation[i]);
}

}  // namespace kvt::indicators
