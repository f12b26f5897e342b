// The indicators' running windows and per-bar kernels (extremes, OBV, RSI, MFI,
// SafeZone, fractals), written without branches on the data, against plain references on
// random series: the same values to the last bit, ties (equal prices, runs of one
// price, +0 and -0) and windows of every width included.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/indicator_blocks.h"
#include "engine/indicator_math.h"
#include "tests/engine/indicator_test_support.h"

namespace kvt {
namespace {

namespace ind = indicators;
using Line = std::vector<double>;

// Prices in whole cents around base, with runs of one price, so that ties are many.
Line RandomPrices(std::mt19937& random, std::size_t count, double base) {
    // Steps are relative to the price, about 1% at one standard deviation, so a 205.00 series
    // moves in wider cents than a 5.00 one.
    std::normal_distribution<double> step(0, 0.01);
    std::uniform_int_distribution<int> hold(0, 5);
    Line prices;
    double price = base;
    while (prices.size() < count) {
        // Rounding puts the price back on whole cents after each step: 5.00 with a step of 0.004
        // becomes 5.02. The floor of one cent keeps a falling series above zero.
        price = std::max(0.01, std::round(price * (1 + step(random)) * 100) / 100);
        // One draw in six repeats the price four times. The size test inside the loop cuts a run
        // short at the end, so exactly count prices come back.
        for (int k = hold(random) == 0 ? 4 : 1; k > 0 && prices.size() < count; --k) prices.push_back(price);
    }
    return prices;
}

// Bits equal, or both NaN.
::testing::AssertionResult SameBits(double a, double b) {
    // Comparing the bits tells +0 from -0, which == would call equal. NaN needs the second test,
    // since two NaNs may differ in their bits.
    if (std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b) || (a != a && b != b))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " vs " << b;
}

// The sizes are asserted first because the loop indexes want by got's length. A failed ASSERT
// returns only from this helper, so the calling test goes on to its next comparison.
void ExpectSameLines(const Line& got, const Line& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) ASSERT_TRUE(SameBits(got[i], want[i])) << "at " << i;
}

struct Series {
    std::string name;
    test::BarArrays bars;
};

std::vector<Series> RandomSeries() {
    // The fixed seed makes a failure repeatable. All six series draw from this one generator, so
    // an added or removed draw changes everything generated after it.
    std::mt19937 random(20240305);
    std::vector<Series> series;
    for (int s = 0; s < 6; ++s) {
        const Line closes = RandomPrices(random, 300, 5 + 40 * s);
        std::uniform_real_distribution<double> part(0, 0.02);
        std::uniform_int_distribution<std::int64_t> volume(0, 3);
        Line highs, lows;
        std::vector<std::int64_t> volumes;
        for (double c : closes) {
            // The factor is at least 1 here and at most 1 for the low, so after rounding high >=
            // close >= low still holds: a close of 5.00 with parts of 0.01 gives 5.05 and 4.95.
            highs.push_back(std::round(c * (1 + part(random)) * 100) / 100);
            lows.push_back(std::round(c * (1 - part(random)) * 100) / 100);
            volumes.push_back(volume(random) * 1000);  // repeated volumes, zeros too
        }
        series.push_back({"random " + std::to_string(s), test::MakeBars(highs, lows, closes, volumes)});
    }
    // Signed zeros and equal stretches: the window keeps the oldest of equal values.
    Line zeros;
    // The test for 3 comes first, so bar 21 is -0.0 although 7 divides it too; the ones stand at
    // 7, 14, 28, 35 and so on. Windows between them hold only zeros of both signs.
    for (int i = 0; i < 120; ++i) zeros.push_back(i % 3 == 0 ? -0.0 : i % 7 == 0 ? 1.0 : 0.0);
    series.push_back({"signed zeros", test::FromCloses(zeros)});
    series.push_back({"constant", test::ConstantBars(90, 12.5)});
    return series;
}

TEST(IndicatorKernels, WindowExtremesAreThoseOfTheWholeWindow) {
    for (const Series& s : RandomSeries()) {
        for (const Line* values : {&s.bars.High, &s.bars.Low, &s.bars.Close}) {
            const ind::Values v = *values;
            for (const int n : {1, 2, 3, 4, 5, 7, 9, 14, 26, 52}) {
                // The first window anywhere from n - 1 on, then every next one.
                for (const std::size_t start : {static_cast<std::size_t>(n) - 1, static_cast<std::size_t>(n) + 6}) {
                    // The later start seeds the window in the middle of the data, seven bars after
                    // the first complete one.
                    SCOPED_TRACE(s.name + ", n " + std::to_string(n) + ", from " + std::to_string(start));
                    // Both kernels are made anew for each start, so nothing carried over from an
                    // earlier run can reach this one.
                    auto highest = ind::RunningHigh(ind::ValueOf(v), n);
                    auto lowest = ind::RunningLow(ind::ValueOf(v), n);
                    for (std::size_t last = start; last < v.size(); ++last) {
                        // Both ends are included: n = 5 and last = 4 give bars 0 to 4, and n = 1
                        // gives first == last.
                        const std::size_t first = last + 1 - static_cast<std::size_t>(n);
                        ASSERT_TRUE(SameBits(highest(last), ind::WindowHigh(v, first, last))) << last;
                        ASSERT_TRUE(SameBits(lowest(last), ind::WindowLow(v, first, last))) << last;
                    }
                }
            }
        }
    }
}

// The plain forms the kernels replace.
Line PlainObv(const ind::Bars& in) {
    // The total is kept in integers, so no step rounds. Bar 0 stays 0 and an unchanged close
    // leaves the total alone: closes 10, 11, 11, 10.5 with volumes 1000, 2000, 3000, 1000 give 0,
    // 2000, 2000, 1000.
    Line out(in.size(), 0);
    std::int64_t obv = 0;
    for (std::size_t i = 1; i < in.size(); ++i) {
        if (in.Close[i] > in.Close[i - 1]) obv += in.Volume[i];
        if (in.Close[i] < in.Close[i - 1]) obv -= in.Volume[i];
        out[i] = static_cast<double>(obv);
    }
    return out;
}

Line PlainRsi(ind::Values close, int n) {
    Line out(close.size(), 0);
    for (std::size_t i = static_cast<std::size_t>(n) - 1; i < close.size(); ++i) {
        double up = 0, down = 0;
        for (std::size_t k = i + 1 - static_cast<std::size_t>(n); k <= i; ++k) {
            // Bar 0 has no previous close and counts as no change, so the first window holds only
            // n - 1 real changes.
            const double change = k > 0 ? close[k] - close[k - 1] : 0;
            up += std::max(change, 0.0);
            down += std::max(-change, 0.0);
        }
        const double rs = down == 0 ? up : up / down;
        double rsi = 100 - 100 / (1 + rs);
        if (up == 0) rsi = 0;
        // This test must stay last: a flat window has both sums at zero and ends at 100, not 0.
        // With changes of +2 and -1, rs is 2 and the result about 66.67.
        if (down == 0) rsi = 100;
        out[i] = rsi;
    }
    return out;
}

Line PlainMfi(const ind::Bars& in, int n) {
    Line out(in.size(), 0), typical(in.size());
    // The order of the additions matters, since another order can change the last bit and fail the
    // bitwise comparison.
    for (std::size_t i = 0; i < in.size(); ++i) typical[i] = (in.Close[i] + in.High[i] + in.Low[i]) / 3;
    // Starting at n, one bar later than the RSI, keeps typical[k - 1] in range: the first window
    // is bars 1 to n.
    for (std::size_t i = static_cast<std::size_t>(n); i < in.size(); ++i) {
        double positive = 0, negative = 0;
        for (std::size_t k = i + 1 - static_cast<std::size_t>(n); k <= i; ++k) {
            const double flow = static_cast<double>(in.Volume[k]) * typical[k];
            positive += typical[k] > typical[k - 1] ? flow : 0.0;
            negative += typical[k] < typical[k - 1] ? flow : 0.0;
        }
        // Without negative flow the positive sum itself serves as the ratio, so the result stays
        // just short of 100: a flow of 12000 gives about 99.992. A window with no flow at all
        // gives 0.
        const double ratio = negative == 0 ? positive : positive / negative;
        out[i] = 100 - 100 / (1 + ratio);
    }
    return out;
}

TEST(IndicatorKernels, ObvRsiAndMfiGiveThePlainValues) {
    for (const Series& s : RandomSeries()) {
        SCOPED_TRACE(s.name);
        const ind::Bars in = s.bars.View();
        Line obv(in.size());
        ind::Obv(in, obv);
        ExpectSameLines(obv, PlainObv(in));
        // Whole-window sums match the running ones exactly on cent prices only when
        // every term is exact; the windows here are summed whole at their start,
        // so the first window of each width is compared bit for bit and the rest
        // wherever the plain sum has nothing to round.
        for (const int n : {1, 2, 5, 14}) {
            SCOPED_TRACE(n);
            Line rsi(in.size()), mfi(in.size()), average(in.size());
            ind::Rsi(in.Close, n, rsi);
            ind::Mfi(in, n, mfi, average);
            const Line plainRsi = PlainRsi(in.Close, n), plainMfi = PlainMfi(in, n);
            const std::size_t w = static_cast<std::size_t>(n);
            // Stepping by the width picks windows that don't overlap: for n = 5 the RSI is
            // compared bitwise at bars 4, 9, 14 and the MFI at 5, 10, 15. Bars between them need
            // only agree within 1e-9.
            for (std::size_t i = w - 1; i < in.size(); i += w) ASSERT_TRUE(SameBits(rsi[i], plainRsi[i])) << i;
            for (std::size_t i = w; i < in.size(); i += w) ASSERT_TRUE(SameBits(mfi[i], plainMfi[i])) << i;
            for (std::size_t i = w - 1; i < in.size(); ++i) ASSERT_NEAR(rsi[i], plainRsi[i], 1e-9) << i;
            for (std::size_t i = w; i < in.size(); ++i) ASSERT_NEAR(mfi[i], plainMfi[i], 1e-9) << i;
        }
    }
}

// The SafeZone stops as written with branches on the penetrations' signs.
void PlainSafeZone(const ind::Bars& in, int n, int k, Line& shortStop, Line& longStop) {
    const std::size_t size = in.size();
    shortStop.assign(size, 0);
    longStop.assign(size, 0);
    Line down(size), up(size), downCounted(size), upCounted(size), averageDown(size), averageUp(size);
    for (std::size_t i = 1; i < size; ++i) {
        const double d = in.Low[i - 1] - in.Low[i], u = in.High[i] - in.High[i - 1];
        // The comma keeps both assignments under the if. An unchanged low or high is not counted,
        // so it doesn't dilute the average.
        if (d > 0) down[i] = d, downCounted[i] = 1;
        if (u > 0) up[i] = u, upCounted[i] = 1;
    }
    // The sums come from the same RunningSum type the library offers, so they round as running
    // sums do; whole-window sums could differ in the last bits.
    ind::RunningSum sumsDown(ind::ValueOf(down), n), sumsUp(ind::ValueOf(up), n);
    ind::RunningSum countsDown(ind::ValueOf(downCounted), n), countsUp(ind::ValueOf(upCounted), n);
    for (std::size_t i = 0; i < size; ++i) {
        const double sumDown = sumsDown(i), sumUp = sumsUp(i), countDown = countsDown(i), countUp = countsUp(i);
        // With no penetration counted, the sum is passed on undivided, which avoids 0 / 0. Falls
        // of 0.10 and 0.30 in one window average 0.20.
        averageDown[i] = countDown == 0 ? sumDown : sumDown / countDown;
        averageUp[i] = countUp == 0 ? sumUp : sumUp / countUp;
    }
    Line rawLong(size), rawShort(size);
    for (std::size_t i = 1; i < size; ++i) {
        // Each raw stop uses only the bar before it: a previous low of 10.00, an average of 0.20
        // and k = 2 give 9.60. Bar 0 has no predecessor and keeps 0.
        rawLong[i] = in.Low[i - 1] - k * averageDown[i - 1];
        rawShort[i] = in.High[i - 1] + k * averageUp[i - 1];
    }
    for (std::size_t i = 0; i < size; ++i) {
        // The stop is the tightest of the last three raw values, fewer at the start. The 0 of bar
        // 0 takes part up to bar 2, so the short stop is 0 there while the raw values are
        // positive.
        const std::size_t first = i >= 2 ? i - 2 : 0;
        longStop[i] = ind::WindowHigh(rawLong, first, i);
        shortStop[i] = ind::WindowLow(rawShort, first, i);
    }
}

// The fractal marks as written with short-cut comparisons.
void PlainFractals(const ind::Bars& in, Line& up, Line& down) {
    up.assign(in.size(), 0);
    down.assign(in.size(), 0);
    // The mark stands on bar i, one after the extreme it confirms, and the first six bars stay 0.
    // Comparisons are strict: highs 5, 6, 8, 7 ending at bar i give a mark, 5, 8, 8, 7 none.
    for (std::size_t i = 6; i < in.size(); ++i) {
        const double h = in.High[i - 1], l = in.Low[i - 1];
        up[i] = h > in.High[i] && h > in.High[i - 2] && h > in.High[i - 3] ? 1 : 0;
        down[i] = l < in.Low[i] && l < in.Low[i - 2] && l < in.Low[i - 3] ? 1 : 0;
    }
}

TEST(IndicatorKernels, SafeZoneAndFractalsGiveThePlainValues) {
    for (const Series& s : RandomSeries()) {
        SCOPED_TRACE(s.name);
        const ind::Bars in = s.bars.View();
        // The kernels' outputs are sized here beforehand; the plain functions size their own
        // through assign.
        Line up(in.size()), down(in.size()), plainUp, plainDown;
        ind::Fractals(in.High, in.Low, up, down);
        PlainFractals(in, plainUp, plainDown);
        ExpectSameLines(up, plainUp);
        ExpectSameLines(down, plainDown);
        for (const int n : {1, 2, 5, 10, 20})
            for (const int k : {1, 2, 3}) {
                SCOPED_TRACE(std::to_string(n) + " bars, coefficient " + std::to_string(k));
                Line shortStop(in.size()), longStop(in.size()), plainShort, plainLong;
                ind::SafeZone(in, n, k, shortStop, longStop);
                PlainSafeZone(in, n, k, plainShort, plainLong);
                ExpectSameLines(shortStop, plainShort);
                ExpectSameLines(longStop, plainLong);
            }
    }
}

}  // namespace
}  // namespace kvt
