/*
 * Finds three kinds of structure in a run of price bars: rising and falling sequences with the
 * level that turns them, Darvas boxes, and lines drawn from local lows and highs. Each function
 * walks the bars forward once and reads prices by bar number through View. ScanSequences and
 * FindDarvasBoxes carry a state from bar to bar, so the order of the tests within a bar matters.
 * FindMinMaxAreas compares a window around each bar instead. Nothing is kept between calls.
 */
#include "engine/price_structure.h"

#include <algorithm>

namespace kvt {

namespace {

// Holds a reference, so the bars must outlive it. An index outside a span reads as 0 instead of
// failing, which means that a short span shows up as zero prices.
class View {
public:
    explicit View(const StructureBars& b) : b_(b) {}
    double O(std::int32_t k) const { return Get(b_.Open, k); }
    double H(std::int32_t k) const { return Get(b_.High, k); }
    double L(std::int32_t k) const { return Get(b_.Low, k); }
    double C(std::int32_t k) const { return Get(b_.Close, k); }
    std::int32_t Count() const { return b_.Count; }

private:
    static double Get(std::span<const double> a, std::int32_t k) {
        return k >= 0 && static_cast<std::size_t>(k) < a.size() ? a[static_cast<std::size_t>(k)] : 0;
    }
    const StructureBars& b_;
};

// value(b) strictly beyond value of the three bars on each side (below: lower).
template <class Get>
bool BeyondNeighbours(const Get& value, std::int32_t b, bool below, bool after = true) {
    for (std::int32_t d = 1; d <= 3; ++d) {
        // Strict on both sides, so an equal neighbour rules the bar out. With after false, the
        // three earlier bars alone decide.
        const bool before = below ? value(b) < value(b - d) : value(b) > value(b - d);
        const bool later = !after || (below ? value(b) < value(b + d) : value(b) > value(b + d));
        if (!before || !later) return false;
    }
    return true;
}

}  // namespace

SequenceScan ScanSequences(const StructureBars& bars, bool longPeriod, bool fundDaily) {
    SequenceScan scan;
    const View v(bars);
    const std::int32_t n = v.Count();
    if (n < 5) return scan;
    // Indexed by bar number, hence the extra slot. Bars 0 to 4 keep their defaults, as the walk
    // starts at 5.
    scan.Bars.resize(static_cast<std::size_t>(n) + 1);

    std::uint8_t state = 0, code = 0;
    double D = 0;
    std::int32_t o = 0, w = 0, vb = 0;
    double C = 0, B = 0;  // highest high of the rising stretch, lowest low of the falling one
    std::int32_t u = 0, t = 0;
    std::uint8_t previousState = 0;

    const auto low = [&](std::int32_t k) { return v.L(k); };
    const auto high = [&](std::int32_t k) { return v.H(k); };
    const auto close = [&](std::int32_t k) { return v.C(k); };
    // The new sequence remembers its first bar in o, which the code tests below compare closes
    // with, and its highest bar so far in w.
    const auto startRising = [&](double level, std::int32_t b) {
        state = 1;
        D = level;
        w = b;
        code = 2;
        o = b;
    };
    const auto startFalling = [&](double level, std::int32_t b) {
        state = 2;
        D = level;
        vb = b;
        code = 4;
        o = b;
    };

    for (std::int32_t b = 5; b <= n; ++b) {
        const bool threeAfter = b + 3 <= n;
        // The state leaves 0 once and never returns. When several tests match the same bar, the
        // last one that runs wins.
        if (state == 0) {
            if (threeAfter && BeyondNeighbours(low, b, true)) startRising(v.L(b), b);
            if (threeAfter && BeyondNeighbours(high, b, false)) startFalling(v.H(b), b);
            if (longPeriod && b > 10 && BeyondNeighbours(high, b, false, false)) startRising(v.L(b), b);
            // Closes are tried after highs and lows, and only while those have started nothing on
            // this bar.
            if (fundDaily && b > 30 && state == 0 && threeAfter) {
                if (BeyondNeighbours(close, b, true)) startRising(v.C(b), b);
                if (BeyondNeighbours(close, b, false)) startFalling(v.C(b), b);
            }
        }
        bool turnedFalling = false;
        if (state == 1) {
            // A new high that closes above the level moves the level to that bar's low: with level
            // 95, a bar with low 101 and close 104 raises it to 101. On the last bar the level
            // stays put.
            if (v.H(b) > v.H(w) && v.C(b) > D) {
                if (b != n) D = v.L(b);
                w = b;
            }
            // A close below the level is not enough by itself: the bar must also close below its
            // open or below the previous low.
            if (v.C(b) < D && (v.C(b) < v.O(b) || v.C(b) < v.L(b - 1))) {
                startFalling(v.H(b), b);
                // Keeps the falling block from also handling the bar that has just turned.
                turnedFalling = true;
            }
            // Runs after the turn test, so the turning bar's own high still counts for the
            // sequence it ends.
            if (C == 0 || v.H(b) > C) {
                C = v.H(b);
                u = b;
            }
            if (o < b && v.C(b) >= v.H(o)) code = 2;
            // Two closes in a row below the first bar's high are needed for code 3; a single one
            // leaves the code as it was. With a first high of 50, closes of 49 and 49 give 3, and
            // a later 50 gives 2 again.
            if (o + 1 < b && v.C(b) < v.H(o) && v.C(b - 1) < v.H(o)) code = 3;
        }
        if (state == 2 && !turnedFalling) {
            if (v.L(b) < v.L(vb) && v.C(b) < D) {
                if (b != n) D = v.H(b);
                vb = b;
            }
            // On a turn o becomes this bar, so the code tests below do not apply and the code of
            // the new sequence stands.
            if (v.C(b) > D && (v.C(b) > v.O(b) || v.C(b) > v.H(b - 1))) startRising(v.L(b), b);
            if (B == 0 || v.L(b) < B) {
                B = v.L(b);
                t = b;
            }
            if (o < b && v.C(b) <= v.L(o)) code = 4;
            if (o + 1 < b && v.L(o) < v.C(b) && v.L(o) < v.C(b - 1)) code = 1;
        }

        SequenceBar& out = scan.Bars[static_cast<std::size_t>(b)];
        out.State = state;
        out.Level = D;
        // The first sequence has nothing before it, so its ended extreme and bar are recorded as
        // 0.
        if (state != previousState) {
            // The extreme of the sequence that ended marks the turn; the tracker of the
            // new direction starts again at this bar.
            if (state == 1) {
                out.EndedExtreme = B;
                out.EndedExtremeBar = t;
                C = v.H(b);
                u = b;
            } else {
                out.EndedExtreme = C;
                out.EndedExtremeBar = u;
                B = v.L(b);
                t = b;
            }
        }
        previousState = state;
    }
    scan.State = state;
    scan.Code = code;
    scan.Level = D;
    return scan;
}

std::vector<DarvasBox> FindDarvasBoxes(const StructureBars& bars, int percent, int candles) {
    std::vector<DarvasBox> boxes;
    const View v(bars);
    const std::int32_t n = std::min<std::int32_t>(v.Count(), 1350);
    const int N = candles;
    if (N < 0) return boxes;

    int state = 0;
    std::int32_t start = 0;  // 0 = none
    double top = 0, bottom = 0;
    const auto reset = [&] {
        state = 0;
        start = 0;
        top = bottom = 0;
    };
    // Bar b is the first bar holding the extreme of bars b - N..b + N (within 1..1350).
    const auto firstExtreme = [&](std::int32_t b, bool highest) {
        const std::int32_t from = std::max(b - N, 1), to = b + N;
        if (to > 1350) return false;
        std::int32_t at = from;
        // The strict comparison keeps the earliest of equal bars, so within a flat top only its
        // first bar can qualify.
        for (std::int32_t k = from + 1; k <= to; ++k)
            if (highest ? v.H(k) > v.H(at) : v.L(k) < v.L(at)) at = k;
        return at == b;
    };

    for (std::int32_t b = std::max(N, 1); b <= n; ++b) {
        const bool bothSet = top != 0 && bottom != 0;
        // With both sides set, or too few bars left to confirm an extreme, the bar can only test,
        // end or drop a box.
        if (bothSet || b > n - N) {
            // A box that is too tall is dropped unreported: top 110 over bottom 100 is 10 percent
            // and fails a limit of 5. A percent of 0 turns the limit off.
            if (percent != 0 && bottom != 0 && (top - bottom) / bottom > percent / 100.0) reset();
            if (v.C(b) > top || v.C(b) < bottom || b == n) {
                if (top != 0 && bottom != 0) {
                    // A close outside the box ends it on the bar before; a box that reaches the
                    // last bar includes that bar.
                    const std::int32_t end = b == n ? b : b - 1;
                    boxes.push_back({start, end, b, top, bottom});
                }
                reset();
            }
            continue;
        }
        // State 1 means that the top was found last, 2 the bottom. Either side may come first, and
        // one bar can supply both.
        if ((state == 0 || state == 2) && firstExtreme(b, true)) {
            state = 1;
            // The box begins N bars before whichever side was found first: with N 3 and a first
            // side at bar 20, it starts at 17.
            if (start == 0) start = b - N;
            top = v.H(b);
        }
        if (state < 2 && firstExtreme(b, false)) {
            state = 2;
            if (start == 0) start = b - N;
            bottom = v.L(b);
        }
    }
    return boxes;
}

std::vector<AreaLine> FindMinMaxAreas(const StructureBars& bars, std::int32_t first, std::int32_t last, int n) {
    std::vector<AreaLine> lines;
    const View v(bars);
    if (n < 1 || first < 1 || last > v.Count()) return lines;
    const auto position = [first](std::int32_t bar) { return bar - first + 1; };
    std::int32_t lastLow = 0, lastHigh = 0;
    // These limits keep the window inside first..last: with first 101 and n 3, the walk starts at
    // 103 and looks at bars 101 to 106.
    for (std::int32_t b = first - 1 + n; b <= last - n; ++b) {
        bool isLow = true, isHigh = true;
        for (std::int32_t k = b - n + 1; k <= b + n; ++k) {
            // Equal prices are allowed, so several bars of a flat stretch can qualify, and one bar
            // can be both a low and a high.
            isLow = isLow && v.L(b) <= v.L(k);
            isHigh = isHigh && v.H(b) >= v.H(k);
        }
        if (isLow) {
            // A line is written when the next low turns up, because it ends on the bar before it.
            // With first 101 and n 3, lows at bars 110 and 125 give a line from position 7 to 24.
            if (lastLow != 0)
                lines.push_back({true, v.L(lastLow), std::max(position(lastLow) - n, 0), position(b) - 1});
            lastLow = b;
        }
        if (isHigh) {
            if (lastHigh != 0)
                lines.push_back({false, v.H(lastHigh), std::max(position(lastHigh) - n, 0), position(b) - 1});
            lastHigh = b;
        }
    }
    // The last low and the last high have no successor, so their lines run to the last bar.
    if (lastLow != 0) lines.push_back({true, v.L(lastLow), std::max(position(lastLow) - n, 0), position(last)});
    if (lastHigh != 0) lines.push_back({false, v.H(lastHigh), std::max(position(lastHigh) - n, 0), position(last)});
    return lines;
}

}  // namespace kvt
