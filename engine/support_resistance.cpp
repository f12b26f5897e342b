/*
 * Searches a price series for support and resistance levels in three stages, each over a shorter
 * stretch of history. FindLevels hands the prices it accepts to a LevelWriter, which formats them
 * as text lines and keeps the nearest level on each side of the last close. In a break mode the
 * search ends as soon as IsLevelBreak confirms a level. ComputeSupportResistance loads the series,
 * deletes the old file and runs the search without a break mode.
 */
#include "engine/support_resistance.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "database/logs.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/sys/text_file.h"

namespace kvt {

namespace {

// Bars 1..count of a series, count limited to its capacity.
struct WeekView {
    const PriceSeries& s;
    std::int32_t Count() const { return std::clamp(s.Count, 0, kMaxSeriesBars); }
    double H(std::int32_t b) const { return s.High[static_cast<std::size_t>(b)]; }
    double L(std::int32_t b) const { return s.Low[static_cast<std::size_t>(b)]; }
    double C(std::int32_t b) const { return s.Close[static_cast<std::size_t>(b)]; }
};

struct Extreme {
    double Price = 0;
    std::int32_t Bar = 0;
};

// Highest high and lowest low of bars first..last; the first bar wins a tie.
void FindExtremes(const WeekView& v, std::int32_t first, std::int32_t last, Extreme& high, Extreme& low) {
    // Bar 0 stands for no extreme. An empty range leaves both at bar 0, which the 5 < Bar tests in
    // FindLevels then reject.
    high = low = {};
    for (std::int32_t b = std::max(first, 1); b <= last; ++b) {
        if (high.Bar == 0 || v.H(b) > high.Price) high = {v.H(b), b};
        if (low.Bar == 0 || v.L(b) < low.Price) low = {v.L(b), b};
    }
}

// The levels found so far and the nearest ones on each side of the last close.
class LevelWriter {
public:
    LevelWriter(double lastClose, double& below, double& above) : close_(lastClose), below_(below), above_(above) {}
    void Write(double level) {
        lines_.push_back(FloatToStr(level));
        // 0 means no level on this side yet, so the first one is taken as it is. With a close of
        // 100, the levels 110, 105 and 90 leave 105 above and 90 below; a level equal to the close
        // moves neither.
        if (level > close_ && (above_ == 0 || above_ > level)) above_ = level;
        if (level < close_ && (below_ == 0 || below_ < level)) below_ = level;
    }
    const std::vector<std::string>& Lines() const { return lines_; }

private:
    double close_;
    double& below_;
    double& above_;
    std::vector<std::string> lines_;
};

// The stages in order; the level that ends a break mode, else 0.
double FindLevels(const WeekView& v, std::string_view mode, LevelWriter& out) {
    const std::int32_t n = v.Count();
    // Any other mode leaves both flags false, so no break ends the search.
    const bool breakRes = mode == "BREAKRES";
    const bool breakSup = mode == "BREAKSUP";
    const auto writeExtremes = [&](const Extreme& high, const Extreme& low, double& result) {
        // With n = 300 only bars 6 to 294 qualify, so an extreme at the edge of the data, which
        // may still be in the making, is not written.
        if (5 < high.Bar && high.Bar + 5 < n) {
            out.Write(high.Price);
            if (breakRes && IsLevelBreak(v.s, high.Price, LevelSide::Resistance)) {
                result = high.Price;
                return true;
            }
        }
        if (5 < low.Bar && low.Bar + 5 < n) {
            out.Write(low.Price);
            if (breakSup && IsLevelBreak(v.s, low.Price, LevelSide::Support)) {
                result = low.Price;
                return true;
            }
        }
        return false;
    };

    double result = 0;
    Extreme high, low;
    // Stage 1: the whole history but the last bar.
    FindExtremes(v, 1, n - 1, high, low);
    // The last bar stays out of the extremes because a bar that closes above the old high has the
    // higher high itself: taken in, it would replace the level it breaks.
    if (writeExtremes(high, low, result)) return result;

    // Stage 2: the last 260 weeks.
    Extreme recentHigh, recentLow;
    // Up to 260 bars this stage would only repeat the first, so it is skipped and both recent
    // prices stay 0 for the comparisons in stage 3.
    if (n > 260) {
        FindExtremes(v, n - 260, n - 1, recentHigh, recentLow);
        if (writeExtremes(recentHigh, recentLow, result)) return result;
    }

    // Stage 3: the swing lows and highs of the last 52 weeks.
    if (n <= 52) return 0;
    // A swing level must have held at the closes of the four bars before the last one, so a break
    // that happened earlier is not reported again.
    const auto closesBefore = [&](double level, bool atLeast) {
        for (std::int32_t b = n - 4; b <= n - 1; ++b)
            if (atLeast ? !(v.C(b) >= level) : !(v.C(b) <= level)) return false;
        return true;
    };
    for (std::int32_t k = n - 52; k <= n - 1; ++k) {
        // A swing at the price of the stage 2 extreme is passed over to keep that level from being
        // listed again.
        if (IsPivotLow(v.s, k) && v.L(k) != recentLow.Price) {
            out.Write(v.L(k));
            if (breakSup && v.C(n) < v.L(k) && closesBefore(v.L(k), true) &&
                IsLevelBreak(v.s, v.L(k), LevelSide::Support))
                return v.L(k);
        }
        if (IsPivotHigh(v.s, k) && v.H(k) != recentHigh.Price) {
            out.Write(v.H(k));
            if (breakRes && v.C(n) > v.H(k) && closesBefore(v.H(k), false) &&
                IsLevelBreak(v.s, v.H(k), LevelSide::Resistance))
                return v.H(k);
        }
    }
    return 0;
}

}  // namespace

bool IsPivotLow(const PriceSeries& series, std::int32_t k) {
    const WeekView v{series};
    // The window reaches six bars back, so 7 is the first k whose window starts at bar 1.
    if (k < 7) return false;
    bool before = false, after = false;
    // For a bar k with low 10 and high 12, a neighbour with a low of 12.5 lies entirely above it
    // and one with a low of 12 does not. An equal low of 10 is allowed; 9.9 ends the test.
    for (std::int32_t j = k - 6; j <= std::min(k + 5, v.Count() - 1); ++j) {
        if (v.L(j) < v.L(k)) return false;
        const bool above = v.L(j) > v.H(k);
        if (j < k) before = before || above;
        if (j > k) after = after || above;
    }
    return before && after;
}

bool IsPivotHigh(const PriceSeries& series, std::int32_t k) {
    const WeekView v{series};
    if (k < 7) return false;
    bool before = false, after = false;
    for (std::int32_t j = k - 6; j <= std::min(k + 5, v.Count() - 1); ++j) {
        if (v.H(j) > v.H(k)) return false;
        const bool below = v.H(j) < v.L(k);
        if (j < k) before = before || below;
        if (j > k) after = after || below;
    }
    return before && after;
}

bool IsLevelBreak(const PriceSeries& series, double level, LevelSide side) {
    const WeekView v{series};
    const std::int32_t n = v.Count();
    if (n < 2) return false;
    const auto mid = [&](std::int32_t b) { return (v.H(b) + v.L(b)) / 2; };
    // For a level of 100, a last bar with high 104, low 98 and close 102 has its middle at 101 and
    // is beyond. If the bar before closed at 101 but had its middle at 99.5, that is enough for a
    // break.
    if (side == LevelSide::Resistance)
        return v.C(n) > level && mid(n) > level && (v.C(n - 1) < level || mid(n - 1) < level);
    return v.C(n) < level && mid(n) < level && (v.C(n - 1) > level || mid(n - 1) > level);
}

double FindSupportResistance(const PriceSeries& series, const std::string& fileName, std::string_view mode,
                             double& nearestBelow, double& nearestAbove) {
    const WeekView v{series};
    // The writer works directly on the caller's variables, so values passed in take part: a nearer
    // level already there stays.
    LevelWriter writer(v.C(v.Count()), nearestBelow, nearestAbove);
    const double result = FindLevels(v, mode, writer);
    // The file holds every level written up to the end of the search.
    if (!fileName.empty()) LogIfFailed("Writing " + fileName, WriteTextLines(fileName, writer.Lines()), WriteGraphLog);
    return result;
}

void ComputeSupportResistance(std::int32_t number, std::uint8_t group, const std::string& fileName) {
    const auto series = std::make_unique<PriceSeries>();
    LoadPriceSeries(number, group, "WEEKS", *series);
    // Deleted before the bar count is checked, so the levels of an earlier run cannot stay behind
    // when the series is too short.
    RemoveFile(fileName);
    if (series->Count < 26) return;
    double nearest = 0;
    // The nearest levels are not needed here, so one variable takes both sides and is not read
    // afterwards.
    FindSupportResistance(*series, fileName, "", nearest, nearest);
}

}  // namespace kvt
