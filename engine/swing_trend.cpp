/*
 * Follows the swings of a price series bar by bar and derives trend, break, signal and target
 * codes from them; two volume-weighted average price calculations stand apart at the end.
 * SwingCore::Advance is the state machine and must see the bars in rising order, as each step
 * builds on the stop, peaks and troughs left by the one before. AnalyzeSwingTrend runs it up to
 * one last bar, updates break and structure after each step, then takes the signal and the targets
 * from the final registers. SwingSnapshots runs the same machine once and copies the registers out
 * bar by bar.
 */
#include "engine/swing_trend.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kvt {

namespace {

// The bars of a series; a bar number of 0 (a swing point not found yet) reads 0.
class BarView {
public:
    BarView(const PriceSeries& series, std::int32_t count) : s_(series), count_(count) {}
    double O(std::int32_t b) const { return In(b) ? s_.Open[Slot(b)] : 0; }
    double H(std::int32_t b) const { return In(b) ? s_.High[Slot(b)] : 0; }
    double L(std::int32_t b) const { return In(b) ? s_.Low[Slot(b)] : 0; }
    double C(std::int32_t b) const { return In(b) ? s_.Close[Slot(b)] : 0; }
    std::int32_t Count() const { return count_; }

private:
    // Bars past count_ read 0 too, so a view cut at an earlier last bar hides what follows it.
    // Comparisons with such a bar still run: a positive high counts as above it.
    bool In(std::int32_t b) const { return b >= 1 && b <= count_; }
    static std::size_t Slot(std::int32_t b) { return static_cast<std::size_t>(b); }
    const PriceSeries& s_;
    std::int32_t count_;
};

std::int32_t UsableCount(const PriceSeries& series) { return std::clamp(series.Count, 0, kMaxSeriesBars); }

// Bar i is a first pivot low (high): strictly below (above) the three bars on each side.
bool IsThreeBarLow(const BarView& v, std::int32_t i) {
    // Reads bars i - 3 to i + 3. Near the end of the view the missing bars would read 0 and make a
    // high look like a pivot, which is why callers pass mayStart as false there.
    for (std::int32_t d = 1; d <= 3; ++d)
        if (!(v.L(i) < v.L(i - d) && v.L(i) < v.L(i + d))) return false;
    return true;
}
bool IsThreeBarHigh(const BarView& v, std::int32_t i) {
    for (std::int32_t d = 1; d <= 3; ++d)
        if (!(v.H(i) > v.H(i - d) && v.H(i) > v.H(i + d))) return false;
    return true;
}

// A list of the newest bar numbers of finished swings: at most kCapacity entries,
// the oldest dropped when a newer one arrives, entries numbered 1 (oldest) to Size().
class SwingLog {
public:
    static constexpr int kCapacity = 500;
    void Add(std::int32_t bar) {
        // A full ring gives up its oldest slot first. The 501st entry moves start_ to 1 and lands
        // in slot 0.
        if (size_ == kCapacity) {
            start_ = (start_ + 1) % kCapacity;
            --size_;
        }
        bars_[static_cast<std::size_t>((start_ + size_) % kCapacity)] = bar;
        ++size_;
    }
    int Size() const { return size_; }
    // k must lie between 1 and Size(); it is not checked. After 501 entries, k = 1 reads slot 1
    // and k = 500 reads slot 0.
    std::int32_t operator[](int k) const { return bars_[static_cast<std::size_t>((start_ + k - 1) % kCapacity)]; }

private:
    std::array<std::int32_t, kCapacity> bars_{};
    int start_ = 0;
    int size_ = 0;
};

// The swing registers and the per-bar steps that do not depend on the last bar of
// the call: the first pivot, the trailing stop and the reversals.
struct SwingCore {
    // 0 before the first pivot, 1 in an up swing, 2 in a down swing.
    std::uint8_t State = 0;
    std::uint8_t StateBefore = 0;
    // The low of StopBar in an up swing, its high in a down swing; a close beyond it can reverse
    // the swing.
    double StopLevel = 0;
    std::int32_t StopBar = 0;
    // In an up swing PeakBar is the running high and PrevPeakBar the last finished peak; in a down
    // swing PeakBar is itself the finished one. The troughs work the other way round. Readers must
    // therefore look at State before comparing them.
    std::int32_t PeakBar = 0, PrevPeakBar = 0, PrevPeak2Bar = 0;
    std::int32_t TroughBar = 0, PrevTroughBar = 0, PrevTrough2Bar = 0;
    std::int32_t StateStart = 0, PrevStateStart = 0;
    std::uint8_t SwingLength = 0;  // one byte, wraps after 255
    // Bars of the last finished swing, its reversal bar included. The first swing also counts the
    // bars before its start: begun at bar 12 and reversed at bar 15 it gives 11, counted from bar
    // 5.
    std::uint8_t FinishedLength = 0;
    bool Logging = false;
    SwingLog PeakLog, TroughLog;

    // Bar i moves the swing on: a first pivot starts one, the trailing stop follows
    // the swing and a close through it reverses it. mayStart: a first swing may
    // start here.
    void Advance(const BarView& v, std::int32_t i, bool mayStart) {
        StateBefore = State;
        ++SwingLength;
        if (State == 0 && mayStart) {
            // A bar that is both pivots starts a down swing, because the second call overwrites
            // the first.
            if (IsThreeBarLow(v, i)) Start(1, v.L(i), i);
            if (IsThreeBarHigh(v, i)) Start(2, v.H(i), i);
        }
        if (State == 1) {
            bool raised = false;
            // The stop follows each bar with a higher high than the last stop bar. It can also
            // drop: with a stop of 50, such a bar with low 49 and close 56 sets it to 49.
            if (v.H(i) > v.H(StopBar) && v.C(i) > StopLevel) {
                StopLevel = v.L(i);
                StopBar = i;
                raised = true;
            }
            // A close below the stop is not enough; the bar must also close below its open or
            // below the previous low. With a stop of 50, an open of 49, a close of 49.5 and a
            // previous low of 49.2 the swing goes on.
            if (!raised && v.C(i) < StopLevel && (v.C(i) < v.O(i) || v.C(i) < v.L(i - 1))) {
                State = 2;
                Reverse(v.H(i), i);
                // The trough of the swing before moves back one register before the new down swing
                // starts its own at bar i. On the first reversal out of an up start there is none
                // to move.
                if (TroughBar != 0) {
                    PrevTrough2Bar = PrevTroughBar;
                    PrevTroughBar = TroughBar;
                }
                TroughBar = i;
                // The reversal bar may have made the highest high before closing weak, so it
                // competes with PeakBar for the log entry.
                if (Logging) PeakLog.Add(v.H(i) > v.H(PeakBar) ? i : PeakBar);
            }
            // Runs after a reversal as well, so the reversal bar can still become the peak of the
            // swing it ends.
            if (PeakBar == 0 || v.H(i) > v.H(PeakBar)) PeakBar = i;
        } else if (State == 2) {
            bool lowered = false;
            // Mirror of the up swing. As an else branch it is first reached on the bar after a
            // reversal, so one bar cannot reverse twice.
            if (v.L(i) < v.L(StopBar) && v.C(i) < StopLevel) {
                StopLevel = v.H(i);
                StopBar = i;
                lowered = true;
            }
            if (!lowered && v.C(i) > StopLevel && (v.C(i) > v.O(i) || v.C(i) > v.H(i - 1))) {
                State = 1;
                Reverse(v.L(i), i);
                if (PeakBar != 0) {
                    PrevPeak2Bar = PrevPeakBar;
                    PrevPeakBar = PeakBar;
                }
                PeakBar = i;
                if (Logging) TroughLog.Add(v.L(i) < v.L(TroughBar) ? i : TroughBar);
            }
            if (TroughBar == 0 || v.L(i) < v.L(TroughBar)) TroughBar = i;
        }
    }

private:
    void Start(std::uint8_t state, double stop, std::int32_t i) {
        State = state;
        StopLevel = stop;
        StopBar = i;
        StateStart = i;
    }
    // FinishedLength and PrevStateStart must take the old values before SwingLength and StateStart
    // are overwritten.
    void Reverse(double stop, std::int32_t i) {
        FinishedLength = SwingLength;
        SwingLength = 0;
        StopLevel = stop;
        StopBar = i;
        PrevStateStart = StateStart;
        StateStart = i;
    }
};

// Number of recent bars the target analysis looks at; 0 switches it off, and the swing logs with
// it.
int Lookback(std::uint8_t mode) {
    switch (mode) {
        case 1: return 90;
        case 2: return 26;
        case 3: return 36;
        default: return 0;
    }
}

// The break state and the structure of bar i as seen from the call's last bar L.
void TrackBreakAndStructure(const BarView& v, const SwingCore& s, std::int32_t i, std::int32_t L,
                            SwingTrendResult& r) {
    // 10 is the provisional upward break, which the last bar's close decides, and 11 the confirmed
    // one. As the test reads bar L, the values hold for this last bar only and cannot be carried
    // over to another.
    if (r.BreakState != 11 && s.TroughBar != 0 && s.PrevTroughBar != 0 &&
        v.C(s.TroughBar) >= v.L(s.PrevTroughBar) && v.C(L) > v.C(s.PrevPeakBar))
        r.BreakState = 10;
    // Needs just a rising bar that closes above the previous peak, while state 21 below needs the
    // whole bar under the previous trough.
    if (r.BreakState == 10 && s.State == 1 && s.PrevPeakBar != 0 && v.C(i) > v.O(i) && v.C(i) > v.H(s.PrevPeakBar))
        r.BreakState = 11;
    if (r.BreakState != 21 && s.PeakBar != 0 && s.PrevPeakBar != 0 && v.C(s.PeakBar) <= v.H(s.PrevPeakBar) &&
        v.C(L) < v.C(s.PrevTroughBar))
        r.BreakState = 20;
    if (r.BreakState == 20 && s.State == 2 && s.PrevTroughBar != 0 && v.C(i) < v.O(i) &&
        v.H(i) < v.L(s.PrevTroughBar))
        r.BreakState = 21;

    // Direction of the peaks and troughs: 1 rising, 2 falling, 0 equal or too few swings. Each
    // branch compares finished points, so the registers used depend on the state.
    int P = 0, T = 0;
    std::uint8_t& ts = r.TrendStructure;
    if (s.State == 1 && s.PrevPeak2Bar != 0 && s.PrevTroughBar != 0) {
        if (v.H(s.PrevPeakBar) < v.H(s.PrevPeak2Bar)) P = 2;
        if (v.H(s.PrevPeakBar) > v.H(s.PrevPeak2Bar)) P = 1;
        // A rising last bar that lies wholly above the previous peak counts as a higher peak
        // before its swing is finished.
        if (v.L(L) > v.H(s.PrevPeakBar) && v.C(L) > v.O(L)) P = 1;
        if (v.L(s.TroughBar) > v.L(s.PrevTroughBar)) T = 1;
        if (v.L(s.TroughBar) < v.L(s.PrevTroughBar)) T = 2;
        if (ts == 1 && v.H(s.TroughBar) < v.L(s.PrevTroughBar)) ts = 0;
    } else if (s.State == 2 && s.PrevPeak2Bar != 0 && s.PrevTroughBar != 0) {
        if (v.L(s.PrevTroughBar) > v.L(s.PrevTrough2Bar)) T = 1;
        if (v.L(s.PrevTroughBar) < v.L(s.PrevTrough2Bar)) T = 2;
        if (v.H(L) < v.L(s.PrevTroughBar) && v.C(L) < v.O(L)) T = 2;
        if (v.H(s.PeakBar) > v.H(s.PrevPeakBar)) P = 1;
        if (v.H(s.PeakBar) < v.H(s.PrevPeakBar)) P = 2;
        if (ts == 2 && v.L(s.PeakBar) > v.H(s.PrevPeakBar)) ts = 0;
    }
    // ts carries over from earlier bars when the sides disagree. Rising peaks with falling troughs
    // (P = 1, T = 2) leave it as it was; falling peaks with rising troughs (P = 2, T = 1) always
    // end at 0 through the two checks below.
    if (P == 1 && T != 2)
        ts = 1;
    else if (P != 1 && T == 2)
        ts = 2;
    else if (P == 0 && T == 0)
        ts = 0;
    if (ts == 2 && T == 1) ts = 0;
    if (ts == 1 && P == 2) ts = 0;
    // A falling structure does not outlast a last bar that rises above either peak, nor a rising
    // one a last bar that drops below either trough.
    if (ts == 2 && (v.H(L) > v.H(s.PeakBar) || v.H(L) > v.H(s.PrevPeakBar))) ts = 0;
    if (ts == 1 && (v.L(L) < v.L(s.TroughBar) || v.L(L) < v.L(s.PrevTroughBar))) ts = 0;
}

// The final break state, the signal code and the bar strength.
void FinishBreakSignalStrength(const BarView& v, const SwingCore& s, std::int32_t L, SwingTrendResult& r) {
    const std::int32_t tb = s.TroughBar, ptb = s.PrevTroughBar, pb = s.PeakBar, ppb = s.PrevPeakBar;
    const std::uint8_t state = s.State;

    r.SignalCode = 0;
    // These tests run in order and a later one overrides an earlier one: a state cleared here can
    // be set again below, and when both the peaks and the troughs are equal, 21 replaces 11.
    if (r.BreakState == 11 && state == 1 && v.H(tb) < v.L(ptb)) r.BreakState = 0;
    if (r.BreakState == 21 && state == 2 && v.L(pb) > v.H(ppb)) r.BreakState = 0;
    if (v.H(pb) >= v.H(ppb) && v.L(tb) >= v.L(ptb)) r.BreakState = 11;
    if (v.H(pb) <= v.H(ppb) && v.L(tb) <= v.L(ptb)) r.BreakState = 21;
    if (state == 1 && v.L(tb) > v.L(ptb) && (v.H(pb) > v.H(ppb) || v.C(L) > v.H(pb))) r.BreakState = 11;
    if (state == 2 && v.H(pb) < v.H(ppb) && (v.L(tb) < v.L(ptb) || v.C(L) < v.L(tb))) r.BreakState = 21;

    std::uint8_t& code = r.SignalCode;
    // The last matching test decides the code, so the falling codes 201 and 202 win over 101 and
    // 102. Reordering the lines changes the results.
    if (state == 1 && tb != 0 && v.L(tb) >= v.L(ptb) && (v.C(L) >= v.H(pb) || pb == L)) code = 101;
    if (state == 2 && pb != 0 && v.H(pb) >= v.H(ppb) && v.H(L) >= v.L(pb)) code = 101;
    if (tb != 0 && pb != 0 && v.L(tb) >= v.L(ptb) && v.H(pb) >= v.H(ppb)) code = 101;
    if (pb < L) {
        // The last bar lies between the two swing bars. With a trough bar high of 42 and a peak
        // bar low of 50, a last bar from 43 to 49 fits, and gives 102 if the peak is not lower
        // than the previous one and no falling test matches.
        if (pb != 0 && tb != 0 && v.H(pb) >= v.H(ppb) && v.H(L) <= v.L(pb) && v.L(L) >= v.H(tb)) code = 102;
        if (tb != 0 && v.L(tb) >= v.L(ptb) && v.H(L) <= v.H(ppb) && v.L(L) >= v.H(tb)) code = 102;
    }
    if (state == 2 && v.H(pb) <= v.H(ppb) && (v.C(L) <= v.L(tb) || tb == L)) code = 201;
    if (state == 1 && v.L(tb) <= v.L(ptb) && v.L(L) <= v.H(tb)) code = 201;
    if (v.H(pb) <= v.H(ppb) && v.L(tb) <= v.L(ptb)) code = 201;
    if (tb < L) {
        if (v.L(tb) <= v.L(ptb) && v.L(L) >= v.H(tb) && v.H(L) <= v.L(pb)) code = 202;
        if (v.H(pb) <= v.H(ppb) && v.L(L) >= v.L(ptb) && v.H(L) <= v.L(pb)) code = 202;
    }

    r.BarStrength = BarStrengthOf(state, v.O(L), v.H(L), v.L(L), v.C(L), v.H(L - 1), v.L(L - 1));
}

// ---- target analysis ----

struct TargetRules {
    // Most bars the newest swing point may lie before the last bar.
    int MaxAge = 0;
    // Earlier swing points that must have touched the level, the newest one not counted.
    int Touches = 0;
};

TargetRules RulesOf(std::uint8_t mode) {
    switch (mode) {
        case 1: return {7, 3};
        case 2: return {5, 2};
        default: return {2, 1};
    }
}

// The price of log entry k: the high of a peak, the low of a trough.
double EntryPrice(const BarView& v, const SwingLog& log, int k, bool peaks) {
    return peaks ? v.H(log[k]) : v.L(log[k]);
}

// Codes 11 (troughs) and 12 (peaks): the newest swing point as a level that no
// earlier one broke and enough earlier ones touched.
bool HeldLevel(const BarView& v, const SwingLog& log, bool peaks, std::int32_t L, int lookback, double R,
               const TargetRules& rules, double& level) {
    const int n = log.Size();
    level = EntryPrice(v, log, n, peaks);
    // Negative when the close is already beyond the level, which also passes the distance test.
    const double distance = peaks ? level - v.C(L) : v.C(L) - level;
    if (!(distance < 0.5 * R) || L - log[n] > rules.MaxAge) return false;
    int touches = 0;
    for (int k = n - 1; k >= 1; --k) {
        const double price = EntryPrice(v, log, k, peaks);
        // With R = 20 the band is 2 wide on each side: for a trough level of 100, an earlier
        // trough at 99 is a touch, one at 97 rejects the level and one at 105 is ignored.
        const bool beyond = peaks ? price > level + 0.1 * R : price < level - 0.1 * R;
        if (beyond) return false;
        if (std::fabs(price - level) <= 0.1 * R) ++touches;
        // Checked after the entry is judged, so the first entry older than the lookback still
        // counts. With L = 200 and a lookback of 26, an entry at bar 170 is tested and then ends
        // the walk.
        if (L - log[k] > lookback) break;
    }
    return touches >= rules.Touches;
}

// Codes 21-24 from one log: candidate levels from the newest entry back.
bool TouchedLevel(const BarView& v, const SwingLog& log, bool peaks, std::int32_t L, int lookback, double R,
                  SwingTrendResult& r) {
    const int n = log.Size();
    for (int k = n; k >= 1; --k) {
        const double level = EntryPrice(v, log, k, peaks);
        if (std::fabs(v.C(L) - level) < 0.1 * R) {
            int touches = 0;
            // Starts at k itself, so the candidate is its own first touch and two newer ones
            // suffice.
            for (int j = k; j <= n; ++j)
                if (std::fabs(EntryPrice(v, log, j, peaks) - level) <= 0.1 * R) ++touches;
            int crossings = 0;
            // Closes that changed sides since the candidate; two or more mean the price did not
            // respect the level. The last six bars are left out because they decide the code
            // below.
            for (std::int32_t b = log[k]; b <= L - 6; ++b) {
                const double before = v.C(b - 1), now = v.C(b);
                if ((before < level && now > level) || (before > level && now < level)) ++crossings;
            }
            if (touches >= 3 && crossings < 2) {
                std::uint8_t code = 0;
                bool above = true, below = true;
                // 21 and 22 need all six last closes on one side, whereas 23 and 24 mark a fresh
                // move through the level after two closes on the other side. If none fits, the
                // search goes on with an older entry.
                for (std::int32_t b = L - 5; b <= L; ++b) {
                    above = above && v.C(b) > level;
                    below = below && v.C(b) < level;
                }
                const double mid = (v.H(L) + v.L(L)) / 2;
                if (above) code = 21;
                if (below) code = 22;
                if (v.C(L) < level && mid < level && v.C(L - 1) > level && v.C(L - 2) > level) code = 23;
                if (v.C(L) > level && mid > level && v.C(L - 1) < level && v.C(L - 2) < level) code = 24;
                if (code != 0) {
                    r.TargetMode = code;
                    r.TargetPrice = level;
                    return true;
                }
            }
        }
        if (k > 1 && L - log[k - 1] > lookback) break;
    }
    return false;
}

// Codes 32 (troughs) and 33 (peaks): touches within 0.02 x R of the newest swing
// point; the entry where the walk stopped.
int CloseTouches(const BarView& v, const SwingLog& log, bool peaks, std::int32_t L, int lookback, double R,
                 int& stoppedAt) {
    const int n = log.Size();
    const double level = EntryPrice(v, log, n, peaks);
    int touches = 0;
    stoppedAt = n;
    for (int k = n - 1; k >= 1; --k) {
        stoppedAt = k;
        // An entry must lie more than two bars before the newest one to count as a touch of its
        // own. With R = 50 its price must differ by less than 1.
        if (std::fabs(EntryPrice(v, log, k, peaks) - level) < 0.02 * R && log[n] - log[k] > 2) ++touches;
        if (L - log[k] > lookback || touches == 3) break;
    }
    return touches;
}

bool Parallel(double a, double b) {
    if (b == 0) return false;
    // Opposite slopes give a negative ratio and fail. The order of the arguments matters: slopes 4
    // and 5 give 0.8 and pass, 5 and 4 give 1.25 and fail.
    const double ratio = a / b;
    return ratio > 0.75 && ratio < 1.25;
}

void AnalyzeTargets(const BarView& v, const SwingCore& s, std::int32_t L, std::uint8_t mode, double windowHigh,
                    double windowLow, SwingTrendResult& r) {
    const SwingLog& peaks = s.PeakLog;
    const SwingLog& troughs = s.TroughLog;
    // The patterns below index back to the fourth newest entry without checks of their own, so
    // this return must come first.
    if (peaks.Size() <= 5 || troughs.Size() <= 5) return;
    const int lookback = Lookback(mode);
    const TargetRules rules = RulesOf(mode);
    const double R = windowHigh - windowLow;
    const int nP = peaks.Size(), nT = troughs.Size();
    const auto P = [&](int k) { return v.H(peaks[k]); };
    const auto T = [&](int k) { return v.L(troughs[k]); };

    double level = 0;
    // The patterns are tried in order and a later match replaces an earlier one, except that the
    // TouchedLevel searches run only while no target code of 10 or more is set.
    if (s.State == 1 && HeldLevel(v, troughs, false, L, lookback, R, rules, level)) {
        r.TargetMode = 11;
        r.TargetPrice = level;
    }
    if (s.State == 2 && HeldLevel(v, peaks, true, L, lookback, R, rules, level)) {
        r.TargetMode = 12;
        r.TargetPrice = level;
    }
    if (r.TargetMode < 10) TouchedLevel(v, troughs, false, L, lookback, R, r);
    if (r.TargetMode < 10) TouchedLevel(v, peaks, true, L, lookback, R, r);

    // Narrowing range: falling peaks over rising troughs, with the last close above the newest
    // trough and at least one of the last three closes below the newest peak. It has no single
    // level, hence the price of 0.
    if (P(nP) < P(nP - 1) && P(nP - 1) < P(nP - 2) && T(nT) > T(nT - 1) && T(nT - 1) > T(nT - 2) &&
        (v.C(L) < P(nP) || v.C(L - 1) < P(nP) || v.C(L - 2) < P(nP)) && v.C(L) > T(nT)) {
        r.TargetMode = 31;
        r.TargetPrice = 0;
    }
    int stopped = 0;
    if (CloseTouches(v, troughs, false, L, lookback, R, stopped) == 3 && P(nP) < P(nP - 1) &&
        P(nP - 1) < P(nP - 2) && v.C(L) >= T(nT) && v.L(s.TroughBar) >= T(nT) && v.C(L) < P(nP - 2)) {
        r.TargetMode = 32;
        r.TargetPrice = T(nT);
    }
    // The walk ends at the third touch, so P(stopped) is the oldest of the touched peaks and the
    // last close must be above it.
    if (CloseTouches(v, peaks, true, L, lookback, R, stopped) == 3 && T(nT) > T(nT - 1) && T(nT - 1) > T(nT - 2) &&
        v.C(L) > P(stopped)) {
        r.TargetMode = 33;
        r.TargetPrice = P(nP);
    }

    // Channels over the last four entries of each log.
    for (int k = 3; k >= 1; --k)
        if (!(peaks[nP - k] < peaks[nP - k + 1] && troughs[nT - k] < troughs[nT - k + 1])) return;
    // Price change per bar from entry a to the next one: peaks of 50 at bar 100 and 48 at bar 110
    // give -0.2.
    const auto slope = [&](const SwingLog& log, int a, bool high) {
        const int b = a + 1;
        const double pa = high ? v.H(log[a]) : v.L(log[a]), pb = high ? v.H(log[b]) : v.L(log[b]);
        return (pb - pa) / static_cast<double>(log[b] - log[a]);
    };
    const double s2 = slope(peaks, nP - 2, true), s3 = slope(peaks, nP - 1, true);
    const double t2 = slope(troughs, nT - 2, false), t3 = slope(troughs, nT - 1, false);
    // Parallel compares the two newest legs of the same side, so it checks that each boundary runs
    // straight, not that the upper and lower boundaries match.
    if (P(nP - 3) < P(nP - 2) && P(nP - 2) > P(nP - 1) && P(nP - 1) > P(nP) && T(nT - 2) > T(nT - 1) &&
        T(nT - 1) > T(nT) && Parallel(s2, s3) && Parallel(t2, t3) && v.C(L) < P(nP - 1)) {
        r.TargetMode = 41;
        r.TargetPrice = 0;
    }
    if (P(nP - 2) < P(nP - 1) && P(nP - 1) < P(nP) && T(nT - 3) > T(nT - 2) && T(nT - 2) < T(nT - 1) &&
        T(nT - 1) < T(nT) && Parallel(s2, s3) && Parallel(t2, t3) && v.C(L) > T(nT - 1)) {
        r.TargetMode = 42;
        r.TargetPrice = 0;
    }
}

}  // namespace

std::int32_t BarStrengthOf(std::uint8_t direction, double open, double high, double low, double close,
                           double previousHigh, double previousLow) {
    const double range = high - low;
    if (direction == 1) {
        if (!(close > open)) return 1;
        // With low 10, high 14 and close 13.2 the close sits at 0.8 of the range; above the
        // previous high that gives 3. The range test comes first so that a bar without range does
        // not divide by zero.
        return close > previousHigh && range != 0 && (close - low) / range >= 0.75 ? 3 : 2;
    }
    if (direction == 2) {
        if (!(close < open)) return 1;
        return close < previousLow && range != 0 && (close - low) / range <= 0.25 ? 3 : 2;
    }
    return 0;
}

std::uint8_t AnalyzeSwingTrend(const PriceSeries& series, std::int32_t lastBar, SwingTrendResult& r) {
    const std::int32_t L = std::min(lastBar, UsableCount(series));
    // Returns before anything is written, so r keeps its former contents; the caller can tell by
    // the result 0.
    if (L < 10) return 0;
    const BarView v(series, L);
    // TargetMode is both input and output: it brings in the mode and may leave with a target code,
    // so it must be read here and set again by the caller before another call.
    const std::uint8_t mode = r.TargetMode;
    const int lookback = Lookback(mode);

    SwingCore s;
    s.Logging = lookback != 0;
    // TrackBreakAndStructure builds on the values of the bar before, so BreakState and
    // TrendStructure must be 0 when the loop starts.
    r.StateBefore = 0;
    r.SignalCode = 0;
    r.BarStrength = 0;
    r.BreakState = 0;
    r.TrendStructure = 0;
    r.PrevStateStart = 0;
    r.TroughPrice = r.PeakPrice = r.PrevTroughPrice = r.PrevPeakPrice = 0;
    double windowHigh = 0, windowLow = 0;

    // Bar 5 leaves room for the three bars a pivot needs before it. The limit L - 3 does the same
    // at the end and keeps the last bar out of the pivot test.
    for (std::int32_t i = 5; i <= L; ++i) {
        s.Advance(v, i, i < L - 3);
        TrackBreakAndStructure(v, s, i, L, r);
        // With L = 200 and mode 2 the window covers bars 175 to 200; its height becomes the R that
        // scales the target tolerances.
        if (lookback != 0 && i > L - lookback) {
            if (windowHigh == 0 || v.H(i) > windowHigh) windowHigh = v.H(i);
            if (windowLow == 0 || v.L(i) < windowLow) windowLow = v.L(i);
        }
    }

    r.StateBefore = s.StateBefore;
    r.PrevStateStart = s.PrevStateStart;
    FinishBreakSignalStrength(v, s, L, r);
    r.TroughBar = s.TroughBar;
    r.PeakBar = s.PeakBar;
    r.PrevTroughBar = s.PrevTroughBar;
    r.PrevPeakBar = s.PrevPeakBar;
    r.TroughPrice = v.L(s.TroughBar);
    r.PeakPrice = v.H(s.PeakBar);
    if (s.PrevTroughBar > 0) r.PrevTroughPrice = v.L(s.PrevTroughBar);
    if (s.PrevPeakBar > 0) r.PrevPeakPrice = v.H(s.PrevPeakBar);
    r.LongSwing = s.FinishedLength >= 5 ? 1 : 0;
    // Only the price is cleared: without a match TargetMode still holds the mode passed in.
    r.TargetPrice = 0;
    if (lookback != 0) AnalyzeTargets(v, s, L, mode, windowHigh, windowLow, r);
    return s.State;
}

// One pass serves all bars because Advance looks ahead only for the first pivot. Break, structure
// and targets depend on the last bar of a call and are therefore not part of a snapshot.
std::vector<SwingSnapshot> SwingSnapshots(const PriceSeries& series) {
    const std::int32_t count = UsableCount(series);
    // One extra slot makes the index equal to the bar number; slot 0 and the skipped bars keep the
    // default values.
    std::vector<SwingSnapshot> out(static_cast<std::size_t>(count) + 1);
    const BarView v(series, count);
    SwingCore s;
    // The bar where the first swing started: the snapshots of the last bars up to
    // three bars after it still have no swing.
    std::int32_t firstStart = 0;
    for (std::int32_t i = 5; i <= count; ++i) {
        const std::uint8_t before = s.State;
        s.Advance(v, i, i < count - 3);
        if (before == 0 && s.State != 0) firstStart = i;
        // Matches what AnalyzeSwingTrend gives for last bar i: nothing below 10 bars, and a pivot
        // at bar 20 is first known at bar 24.
        if (i < 10 || firstStart == 0 || i <= firstStart + 3) continue;
        SwingSnapshot& o = out[static_cast<std::size_t>(i)];
        o.State = s.State;
        o.StateBefore = s.StateBefore;
        o.PrevStateStart = s.PrevStateStart;
        o.TroughPrice = v.L(s.TroughBar);
        o.PeakPrice = v.H(s.PeakBar);
        o.PrevTroughPrice = v.L(s.PrevTroughBar);
        o.PrevPeakPrice = v.H(s.PrevPeakBar);
    }
    return out;
}

// ---- VWAP ----

std::uint8_t VwapCrossSignal(const PriceSeries& series) {
    const std::int32_t count = UsableCount(series);
    if (count < 2) return 0;
    // before: the VWAP as it stood before the bar, i.e. after the bar before it.
    double volumeSum = 0, weighted = 0, vwap = 0, before = 0;
    for (std::int32_t i = 1; i <= count; ++i) {
        const auto k = static_cast<std::size_t>(i);
        before = vwap;
        const double typical = (series.High[k] + series.Low[k] + series.Close[k]) / 3;
        volumeSum += series.Volume[k];
        weighted += static_cast<double>(series.Volume[k]) * typical;
        // Bars without volume leave the average as it is; until the first volume arrives it is 0.
        if (volumeSum != 0) vwap = weighted / volumeSum;
    }
    const double last = series.Close[static_cast<std::size_t>(count)];
    const double previous = series.Close[static_cast<std::size_t>(count - 1)];
    // Each close is compared with the average of its own time. A previous close of 99 against 100
    // and a last close of 102 against 100.5 give 1.
    if (last > vwap && previous < before) return 1;
    if (last < vwap && previous > before) return 2;
    return 0;
}

double CalcIntradayVwap(const PriceSeries& series, std::int32_t bar) {
    const std::int32_t last = std::min(bar, UsableCount(series));
    double volumeSum = 0, weighted = 0, vwap = 0;
    for (std::int32_t i = 1; i <= last; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // A new day clears the sums but not vwap, so the last value of the day before stands until
        // the new day has volume.
        if (i > 1 && DatePart(series.Date[k]) != DatePart(series.Date[k - 1])) volumeSum = weighted = 0;
        const double typical = (series.High[k] + series.Low[k] + series.Close[k]) / 3;
        volumeSum += series.Volume[k];
        weighted += static_cast<double>(series.Volume[k]) * typical;
        if (volumeSum != 0) vwap = weighted / volumeSum;
    }
    return vwap;
}

}  // namespace kvt
