// Ichimoku, the Alligator with its gator histogram and fractals, and the awesome
// and accelerator oscillators.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/indicator_math.h"

namespace kvt::indicators {

namespace {

std::size_t U(int n) { return static_cast<std::size_t>(n); }

double Median(const Bars& in, std::size_t i) { return (in.High[i] + in.Low[i]) / 2; }

// The midpoint of the p bars ending at i; a bar with no more bars before it than
// the period gives its own median.
void Midpoints(const Bars& in, int p, Output out) {
    auto highest = RunningHigh(ValueOf(in.High), p);
    auto lowest = RunningLow(ValueOf(in.Low), p);
    for (std::size_t i = 0; i < in.size(); ++i) out[i] = i < U(p) ? Median(in, i) : (highest(i) + lowest(i)) / 2;
}

// The value of bar j - shift, 0 outside the data.
double Shifted(Values v, std::size_t j, int shift) {
    return j >= U(shift) && j - U(shift) < v.size() ? v[j - U(shift)] : 0;
}

}  // namespace

void Ichimoku(const Bars& in, int p1, int p2, int p3, Output conversion, Output base, Output spanB, Output spanA) {
    for (Output out : {conversion, base, spanB, spanA}) Clear(out);
    if (p1 < 1 || p2 < 1 || p3 < 1) return;
    Midpoints(in, p1, conversion);
    Midpoints(in, p2, base);
    Midpoints(in, p3, spanB);
    for (std::size_t i = 0; i < in.size(); ++i) spanA[i] = (conversion[i] + base[i]) / 2;
}

void SmoothedMedian(const Bars& in, int n, Output out) {
    Clear(out);
    if (n < 1) return;
    const auto median = [&](std::size_t i) {
        const double m = Median(in, i);
        return m == 0 ? in.Close[i] : m;
    };
    for (std::size_t i = U(n) - 1; i < in.size(); ++i)
        out[i] = i == U(n) - 1 ? median(i) : out[i - 1] + (median(i) - out[i - 1]) / n;
}

void Gator(Values jaw, Values teeth, Values lips, int jawShift, int teethShift, int lipsShift, Output upper,
           Output lower) {
    Clear(upper);
    Clear(lower);
    if (jawShift < 0 || teethShift < 0 || lipsShift < 0) return;
    const std::size_t first = U(std::max({jawShift, teethShift, lipsShift}));
    for (std::size_t j = first; j < upper.size(); ++j) {
        const double a = Shifted(jaw, j, jawShift), t = Shifted(teeth, j, teethShift), l = Shifted(lips, j, lipsShift);
        upper[j] = a == 0 || t == 0 ? 0 : std::fabs(a - t);
        lower[j] = l == 0 || t == 0 ? 0 : std::fabs(l - t);
    }
}

void Fractals(Values high, Values low, Output up, Output down) {
    Clear(up);
    Clear(down);
    // All three comparisons made (not cut short by the first false one): a branch on
    // each would be mispredicted on a series the processor has not seen.
    for (std::size_t i = 6; i < high.size(); ++i) {
        const double h = high[i - 1], l = low[i - 1];
        up[i] = static_cast<double>(int{h > high[i]} & int{h > high[i - 2]} & int{h > high[i - 3]});
        down[i] = static_cast<double>(int{l < low[i]} & int{l < low[i - 2]} & int{l < low[i - 3]});
    }
}

void AoAc(const Bars& in, int p1, int p2, Output ao, Output ac) {
    Clear(ao);
    Clear(ac);
    if (p1 < 1 || p2 < 1) return;
    std::vector<double> medians(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) medians[i] = Median(in, i);
    RunningMean fast(ValueOf(medians), p1), slow(ValueOf(medians), p2), acceleration(ValueOf(ao), p1);
    for (std::size_t i = 0; i < in.size(); ++i)
        ao[i] = (i + 1 < U(p1) ? medians[i] : fast(i)) - (i + 1 < U(p2) ? medians[i] : slow(i));
    for (std::size_t i = 0; i < in.size(); ++i) ac[i] = i + 1 >= 2 * U(p1) ? ao[i] - acceleration(i) : ao[i];
}

}  // namespace kvt::indicators
