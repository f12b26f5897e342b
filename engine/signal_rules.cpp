/*
 * Decides on which bars the numbered buy and sell signals and the exits of a buy fall. Both
 * searches walk the bars forward, reading the swing state of each from the snapshots and the
 * averages, CCI and bands from the series indicators. Buy and sell share one loop with mirrored
 * comparisons, while the exit search remembers across bars which marks it has made and whether an
 * up-swing has occurred. Snapshots are indexed by bar number, so they have to come from the same
 * series.
 */
#include "engine/signal_rules.h"

#include <algorithm>
#include <array>
#include <optional>

#include "engine/series_indicators.h"

namespace kvt {

namespace {

// Days of 0 means no band, which switches off rules 3 and 4.
struct BandParams {
    std::uint8_t Days = 0;
    double Deviations = 0;
};

// The side matters: the buy letter on the sell side matches neither case and gives no band.
BandParams BandOf(SignalSide side, std::uint8_t letter) {
    const std::uint8_t own = side == SignalSide::Buy ? kBuyLetter : kSellLetter;
    if (letter == own) return {10, 1};
    if (letter == kCloseLetter) return {20, 2};
    return {};
}

// Short accessors by bar number. Numbers outside 0..kMaxSeriesBars read the nearest end slot
// instead of leaving the array. It holds a reference, so the series must outlive it.
class Bars {
public:
    explicit Bars(const PriceSeries& s) : s_(s) {}
    double O(std::int32_t b) const { return s_.Open[Slot(b)]; }
    double H(std::int32_t b) const { return s_.High[Slot(b)]; }
    double L(std::int32_t b) const { return s_.Low[Slot(b)]; }
    double C(std::int32_t b) const { return s_.Close[Slot(b)]; }
    // Where open or close lie in the bar's range; the range is not 0.
    double Position(std::int32_t b, double price) const { return (price - L(b)) / (H(b) - L(b)); }

private:
    static std::size_t Slot(std::int32_t b) { return static_cast<std::size_t>(std::clamp(b, 0, kMaxSeriesBars)); }
    const PriceSeries& s_;
};

// The close crossed its 5-bar average: upwards (buy) or downwards (sell).
bool AverageCross(const PriceSeries& series, const Bars& v, std::int32_t i, SignalSide side) {
    // The comparisons are strict, so a close equal to its average on either bar is no cross.
    // Averages of 10 and 10.2 with closes of 9.8 and 10.6 make a buy.
    const double before = CalcSMA(series, i - 1, 5), now = CalcSMA(series, i, 5);
    if (side == SignalSide::Buy) return before > v.C(i - 1) && now < v.C(i);
    return before < v.C(i - 1) && now > v.C(i);
}

// Some bar from the previous swing's start to i had a 5-bar CCI below -100 (buy)
// or above 100 (sell).
bool CciExtreme(const PriceSeries& series, std::int32_t from, std::int32_t i, SignalSide side) {
    // Bars 1 to 4 cannot qualify, because CalcCCI returns 0 until it has five bars.
    for (std::int32_t j = std::max(from, 1); j <= i; ++j) {
        const std::int32_t cci = CalcCCI(series, j, 5);
        if (side == SignalSide::Buy ? cci < -100 : cci > 100) return true;
    }
    return false;
}

// The band of n bars at bar i, when the series has the bars for it (else nullopt:
// a band of zeros would put every bar above it).
std::optional<BollingerResult> BandAt(const PriceSeries& series, std::int32_t i, std::uint8_t n, double k) {
    // The same limits as in CalcBollinger, whose zeroed result could not be told from a real band
    // afterwards.
    if (n == 0 || n >= i || n + 1 >= series.Count) return std::nullopt;
    BollingerResult bands;
    CalcBollinger(series, i, n, k, bands);
    return bands;
}

}  // namespace

std::vector<SignalMark> FindSignalMarks(const PriceSeries& series, const std::vector<SwingSnapshot>& swings,
                                        std::int32_t from, SignalSide side, std::uint8_t closeFilter,
                                        std::uint8_t cciFilter, std::uint8_t letter) {
    std::vector<SignalMark> marks;
    const Bars v(series);
    // Slot 0 of the snapshots is no bar, hence the -1; with an empty vector count is -1 and the
    // loop does not run.
    const std::int32_t count = std::min({series.Count, kMaxSeriesBars, static_cast<std::int32_t>(swings.size()) - 1});
    const BandParams band = BandOf(side, letter);
    const bool buy = side == SignalSide::Buy;
    for (std::int32_t i = std::max(from, 1); i <= count; ++i) {
        const SwingSnapshot& s = swings[static_cast<std::size_t>(i)];
        if (closeFilter != 0) {
            // A failing bar is skipped for all four rules. For a buy, a close of 52 with troughs
            // of 48 and then 50 passes; with a previous trough of 51 it fails. A previous price of
            // 0 means there is none to compare.
            const bool pass = buy ? v.C(i) > s.TroughPrice && (s.TroughPrice >= s.PrevTroughPrice || s.PrevTroughPrice == 0)
                                  : s.State != 0 && v.C(i) < s.PeakPrice &&
                                        (s.PeakPrice <= s.PrevPeakPrice || s.PrevPeakPrice == 0);
            if (!pass) continue;
        }
        // Called last in each condition, so the scan back to the previous swing's start runs only
        // for bars that otherwise qualify.
        const auto cciPasses = [&] { return cciFilter == 0 || CciExtreme(series, s.PrevStateStart, i, side); };
        const std::uint8_t turnTo = buy ? 1 : 2, turnFrom = buy ? 2 : 1;
        if (s.State == turnTo && s.StateBefore == turnFrom && s.PrevStateStart > 0 && cciPasses())
            marks.push_back({i, 1});
        if (AverageCross(series, v, i, side) && cciPasses()) marks.push_back({i, 2});

        // Position divides by the bar's range, so a bar without one can only receive rules 1 and
        // 2, which are already decided here.
        if (band.Days == 0 || v.H(i) == v.L(i)) continue;
        const double closeAt = v.Position(i, v.C(i)), openAt = v.Position(i, v.O(i));
        const bool rule3 = buy ? v.C(i) > v.O(i) && closeAt > 0.5 : v.O(i) > v.C(i) && closeAt < 0.5;
        // Both rules can hold on one bar: with a range of 10 to 16, an open of 14.5 and a close of
        // 15 lie at 0.75 and 0.83, which meets the buy side of rules 3 and 4.
        const bool rule4 = buy ? openAt > 2.0 / 3 && closeAt > 2.0 / 3 : openAt < 1.0 / 3 && closeAt < 1.0 / 3;
        if (!rule3 && !rule4) continue;
        // The band is computed only for bars whose shape already fits.
        const auto bands = BandAt(series, i, band.Days, band.Deviations);
        if (!bands) continue;
        // The entire bar has to lie outside the band, touching it at most: for a buy even the high
        // is not above the lower band.
        const bool beyond = buy ? v.H(i) <= bands->Lower : v.L(i) >= bands->Upper;
        if (rule3 && beyond) marks.push_back({i, 3});
        if (rule4 && beyond) marks.push_back({i, 4});
    }
    return marks;
}

std::vector<ExitMark> FindExitMarks(const PriceSeries& series, const std::vector<SwingSnapshot>& swings,
                                    std::int32_t entryBar) {
    std::vector<ExitMark> marks;
    const Bars v(series);
    const std::int32_t count = std::min({series.Count, kMaxSeriesBars, static_cast<std::int32_t>(swings.size()) - 1});
    if (entryBar < 1 || entryBar > count) return marks;
    bool upSwingSeen = false;
    // Indexed by kind, 0 to 4.
    std::array<bool, 5> made{};
    int exits = 0;
    const auto mark = [&](std::int32_t k, std::uint8_t kind) {
        made[kind] = true;
        marks.push_back({k, kind});
        // The Stop does not count towards the three exits that end the walk.
        if (kind != 0) ++exits;
    };
    for (std::int32_t k = entryBar; k <= count && exits < 3; ++k) {
        const SwingSnapshot& s = swings[static_cast<std::size_t>(k)];
        // Set before the tests, so an up-swing on this very bar already rules out the Stop; one on
        // the entry bar rules it out for good.
        if (s.State == 1) upSwingSeen = true;
        if (!made[0] && k > entryBar && !upSwingSeen && v.C(k) < v.L(entryBar)) mark(k, 0);
        if (!made[1] && exits < 3 && upSwingSeen && s.State == 2) mark(k, 1);
        if (!made[2] && exits < 3 && AverageCross(series, v, k, SignalSide::Sell)) mark(k, 2);
        // The loop checks the limit only between bars, so it is repeated within a bar, which may
        // bring several exits.
        if ((made[4] && made[3]) || exits >= 3) continue;
        const auto bands = BandAt(series, k, 20, 2);
        if (!bands) continue;
        const bool above = v.L(k) >= bands->Upper;
        // The range test must come before Position, which would otherwise divide by zero.
        if (!made[4] && v.H(k) != v.L(k) && v.Position(k, v.O(k)) < 1.0 / 3 && v.Position(k, v.C(k)) < 1.0 / 3 &&
            above)
            mark(k, 4);
        if (!made[3] && exits < 3 && v.O(k) > v.C(k) && above) mark(k, 3);
    }
    return marks;
}

}  // namespace kvt
