// Volume oscillators.
#include <vector>

#include "engine/indicator_math.h"

namespace kvt::indicators {

namespace {

// Turns bars into volume-weighted indicator series, one output value per bar index. The routines
// clear their output first and then fill it forward from the first bar that has enough data, so
// earlier bars keep what Clear left. Obv and AccumulationDistribution are running totals from the
// start of the span, so their level depends on where the span begins. The others look back over n
// bars.
std::size_t U(int n) { return static_cast<std::size_t>(n); }

}  // namespace

void Obv(const Bars& in, Output out) {
    Clear(out);
    std::int64_t obv = 0;
    // The volume counts up, down or not at all by the close's move, as a factor of
    // 1, -1 or 0 rather than a branch on the data.
    for (std::size_t i = 1; i < in.size(); ++i) {
        const std::int64_t direction = static_cast<std::int64_t>(in.Close[i] > in.Close[i - 1]) -
                                       static_cast<std::int64_t>(in.Close[i] < in.Close[i - 1]);
        // The total is a 64-bit integer, so long sums stay exact until the conversion to double on
        // output. Bar 0 has no earlier close and stays cleared.
        obv += direction * in.Volume[i];
        out[i] = static_cast<double>(obv);
    }
}

void VolumeAccumulation(const Bars& in, int n, Output out) {
    Clear(out);
    if (n < 1) return;
    std::vector<double> terms(in.size());
    for (std::size_t i = 0; i < in.size(); ++i)
        terms[i] = MoneyFlowMultiplier(in.High[i], in.Low[i], in.Close[i]) * static_cast<double>(in.Volume[i]);
    Sma(terms, n, out);
}

void Cmf(const Bars& in, int n, Output out) {
    Clear(out);
    // U turns a negative n into a huge index, so such periods must leave before the loop.
    if (n < 1) return;
    double flow = 0;
    std::int64_t volume = 0;
    const auto term = [&](std::size_t k) {
        return static_cast<double>(in.Volume[k]) * MoneyFlowMultiplier(in.High[k], in.Low[k], in.Close[k], true);
    };
    for (std::size_t i = 0; i < in.size(); ++i) {
        flow += term(i);
        volume += in.Volume[i];
        if (i >= U(n)) {
            // Subtracts the term that was added n bars ago, so term must give the same value both
            // times. With n = 3, bar 3 drops bar 0 and covers bars 1 to 3; bars 0 to 2 get no
            // value.
            flow -= term(i - U(n));
            volume -= in.Volume[i - U(n)];
            out[i] = volume == 0 ? 0 : flow / static_cast<double>(volume);
        }
    }
}

void Mfi(const Bars& in, int n, Output mfi, Output average) {
    Clear(mfi);
    Clear(average);
    if (n < 1) return;
    const std::size_t size = in.size();
    std::vector<double> typical(size), rising(size), falling(size);
    for (std::size_t i = 0; i < size; ++i) typical[i] = (in.Close[i] + in.High[i] + in.Low[i]) / 3;
    // The flows of the rising and of the falling bars (selects, not branches on the
    // data), each window's summed in bar order.
    for (std::size_t i = 1; i < size; ++i) {
        const double flow = static_cast<double>(in.Volume[i]) * typical[i];
        rising[i] = typical[i] > typical[i - 1] ? flow : 0.0;
        falling[i] = typical[i] < typical[i - 1] ? flow : 0.0;
    }
    RunningSum positives(ValueOf(rising), n);
    RunningSum negatives(ValueOf(falling), n);
    for (std::size_t i = U(n); i < size; ++i) {
        const double positive = positives(i), negative = negatives(i);
        // With no falling flow the divisor becomes 1, which avoids a division by zero. Flows of
        // 300 rising and 100 falling give a ratio of 3 and an index of 100 - 100 / 4 = 75.
        const double ratio = positive / Select(negative == 0, 1.0, negative);
        mfi[i] = 100 - 100 / (1 + ratio);
    }
    RunningMean mean(ValueOf(mfi), n);
    // The index itself starts at bar n, so its average waits for another n bars: with n = 14, from
    // bar 28.
    for (std::size_t i = 2 * U(n); i < size; ++i) average[i] = mean(i);
}

void AccumulationDistribution(const Bars& in, Output out) {
    Clear(out);
    double ad = 0;
    for (std::size_t i = 0; i < in.size(); ++i) {
        ad += static_cast<double>(in.Volume[i]) * MoneyFlowMultiplier(in.High[i], in.Low[i], in.Close[i]);
        out[i] = ad;
    }
}

void AdColourStates(Values ad, int n, Output out) {
    Clear(out);
    if (n < 1) return;
    double state = 0;
    for (std::size_t i = U(n); i < ad.size(); ++i) {
        // Equal values match neither test and keep the previous state. With n = 1, the values 5,
        // 7, 7, 6 give 1, 1, 2 from the second bar on.
        if (ad[i] > ad[i - U(n)]) state = 1;
        if (ad[i] < ad[i - U(n)]) state = 2;
        out[i] = state;
    }
}

}  // namespace kvt::indicators
