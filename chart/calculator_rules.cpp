/*
 * Computes the figures of the chart's side panels and hands most of them back as formatted text,
 * so that the widgets only have to show them. The Fibonacci part reads typed texts, while the
 * risk/reward part takes numbers and reports problems through a message. The small format
 * functions choose decimals by the size of a price, each with its own bounds. Nothing is stored
 * between calls.
 */
#include "chart/calculator_rules.h"

#include <algorithm>
#include <cmath>

#include "platform/sys/number_format.h"

namespace kvt {
namespace {

// The loops below run over these ratios and index the result arrays of FibCalculation, so the
// sizes must stay equal.
constexpr std::array<double, 5> kRetracementRatios{0.236, 0.382, 0.5, 0.618, 0.764};
constexpr std::array<double, 7> kTargetRatios{0.382, 0.5, 0.618, 1.0, 1.382, 1.618, 2.0};

// Any text other than the two named sets, the "none" item included, gives "00".
const char* SetCode(const std::string& text, const char* whenEmpty) {
    if (text.empty()) return whenEmpty;
    if (text == kFibSetExtended) return "11";
    if (text == kFibSetBasic) return "10";
    return "00";
}

}  // namespace

// ---- Fibonacci calculator ----

std::string FibPanelFormat(double start) {
    if (start < 5) return "%.4f";
    if (start > 10000) return "%.0f";
    return "%f";
}

// Levels run back from the end, and targets onward from the base. Start 100 and end 200 give d =
// 100, a first retracement of 200 - 23.6 = 176.4 and, with an empty base, a first target of 200 +
// 38.2 = 238.2. A falling move mirrors the signs.
std::optional<FibCalculation> CalculateFibonacci(const std::string& startText, const std::string& endText,
                                                 const std::string& baseText, const std::string& format) {
    const std::optional<double> start = ReadTypedNumber(startText), end = ReadTypedNumber(endText);
    const std::optional<double> base = ReadTypedNumber(baseText.empty() ? endText : baseText);
    if (!start || !end || !base) return std::nullopt;
    const double s = *start, e = *end, b = *base;
    FibCalculation out;
    out.Format = format.empty() ? FibPanelFormat(s) : format;
    // Equal prices leave no move to divide; the chosen format is still returned.
    if (e == s) return out;
    out.Computed = true;
    const bool rising = e > s;
    const double d = rising ? e - s : s - e;
    out.Difference = FormatNumber(out.Format, d);
    for (std::size_t i = 0; i < kRetracementRatios.size(); ++i)
        out.Retracements[i] = FormatNumber(out.Format, rising ? e - d * kRetracementRatios[i] : e + d * kRetracementRatios[i]);
    if (b > 0) {
        out.HasTargets = true;
        for (std::size_t i = 0; i < kTargetRatios.size(); ++i)
            out.Targets[i] = FormatNumber(out.Format, rising ? b + d * kTargetRatios[i] : b - d * kTargetRatios[i]);
    }
    return out;
}

// Two empty texts give "FIB1000", two extended sets "FIB1111".
std::string FibTagOfSets(const std::string& retracements, const std::string& targets) {
    return std::string("FIB") + SetCode(retracements, "10") + SetCode(targets, "00");
}

// ---- axes and data editor ----

int FutureAreaCap(bool intraday) { return intraday ? 25 : 50; }

double ClampFutureArea(double percent, bool intraday) {
    // std::clamp would let a NaN through; an infinite value also becomes 0, not the cap.
    if (!std::isfinite(percent)) return 0;
    return std::clamp(percent, 0.0, static_cast<double>(FutureAreaCap(intraday)));
}

// A width ratio of 0.75 gives 25.
long FutureAreaOfRatio(double widthRatio) { return static_cast<long>(SafeRound((1 - widthRatio) * 100)); }

std::string LastValueFormat(double close) {
    if (close < 5) return "%.4f";
    if (close > 10000) return "%.0f";
    return "%f";
}

// ---- risk/reward calculator ----

std::string EntryFormat(double entry) {
    if (entry >= 10000) return "%.0f";
    if (entry <= 10) return "%.4f";
    return "%.2f";
}

// Entry 200 and 5 percent put a long stop at 190 and a short one at 210; TargetFromPercent does
// the opposite.
double StopFromPercent(int side, double entry, double percent) {
    return side == 2 ? entry + entry * percent / 100 : entry - entry * percent / 100;
}

double TargetFromPercent(int side, double entry, double percent) {
    return side == 2 ? entry - entry * percent / 100 : entry + entry * percent / 100;
}

// Long with entry 100, stop 95 and target 110 gives 5.00%, 10.00% and ratio 2.00. The ratio needs
// no side: for a short with stop 105 and target 90 both differences are negative and the signs
// cancel.
RiskRewardOutcome CalculateRiskReward(int side, double e, double s, double t) {
    RiskRewardOutcome out;
    // Both percentages divide by the entry, so 0 returns a message without figures.
    if (e == 0) {
        out.Message = "יש להזין ערך בשורה הכניסה";
        return out;
    }
    RiskRewardFigures f;
    const bool shortSide = side == 2;
    const double stopPercent = shortSide ? (s - e) / e * 100 : 100 - s / e * 100;
    const double targetPercent = shortSide ? (e - t) / e * 100 : (t - e) / e * 100;
    f.StopPercent = FormatNumber("%.2f", stopPercent) + "%";
    f.TargetPercent = FormatNumber("%.2f", targetPercent) + "%";
    // Only the ratio divides by this distance, so the percentages are still returned, with Ratio
    // empty.
    if (e == s)
        out.Message = "לא ניתן לחשב סטופ";
    else
        f.Ratio = FormatNumber("%.2f", (t - e) / (e - s));
    out.Figures = f;
    return out;
}

// ---- trend-strength panel ----

std::string PivotFormat(double pivot) {
    if (pivot >= 1000) return "%.0f";
    if (pivot >= 10) return "%.2f";
    return "%.4f";
}

// Both bounds are inclusive: 75 is lime, 25 is red, 26 to 74 are white.
ScoreColors TrendScoreColors(int score) {
    if (score >= 75) return {clLime, clBlack};
    if (score <= 25) return {clRed, clWhite};
    return {clWhite, clBlack};
}

}  // namespace kvt
