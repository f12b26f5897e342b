#pragma once
// The arithmetic of the chart window's side panels, without their widgets: the
// Fibonacci calculator and the axes editor, the risk/reward calculator and the
// trend-strength panel.
#include <array>
#include <optional>
#include <string>

#include "platform/sys/tcolor.h"

namespace kvt {

// ---- Fibonacci calculator ----

// The grid's pick-list texts of a level set.
inline constexpr const char* kFibSetNone = "ללא";
inline constexpr const char* kFibSetBasic = "בסיסי";
inline constexpr const char* kFibSetExtended = "מורחב";

// The number format the panel chooses at its first calculation from the start
// price: "%.4f" below 5, "%.0f" above 10000, else "%f".
std::string FibPanelFormat(double start);

struct FibCalculation {
    std::string Format;  // the format used (chosen when none was given)
    bool Computed = false;  // false when start and end are equal
    std::string Difference;
    std::array<std::string, 5> Retracements;  // grid rows 4-8
    bool HasTargets = false;                  // a target base above 0
    std::array<std::string, 7> Targets;       // grid rows 11-17
};
// The calculation of the grid's start (row 0), end (row 1) and target base (row
// 10; empty: the end's text); nullopt when one of them is not a number. format ""
// lets the start price choose it.
std::optional<FibCalculation> CalculateFibonacci(const std::string& start, const std::string& end,
                                                 const std::string& base, const std::string& format);

// The tag of a retracement whose two level sets the grid shows (rows 3 and 9): "FIB"
// and the two-digit codes "00" none, "10" basic, "11" extended (an empty row 3
// counts as basic, an empty row 9 as none).
std::string FibTagOfSets(const std::string& retracements, const std::string& targets);

// ---- axes and data editor ----

// The largest future area in percent: 25 on an intraday chart, 50 on the others.
int FutureAreaCap(bool intraday);
// The typed future area kept within 0 and the cap.
double ClampFutureArea(double percent, bool intraday);
// The future area the editor shows for a plot width ratio.
long FutureAreaOfRatio(double widthRatio);
// The format of the last value row: "%.4f" below 5, "%.0f" above 10000, else "%f".
std::string LastValueFormat(double close);

// ---- risk/reward calculator ----

// "%.2f"; "%.0f" from 10000; "%.4f" up to 10.
std::string EntryFormat(double entry);
// The stop and target from their distance in percent of the entry (side 1 long,
// 2 short).
double StopFromPercent(int side, double entry, double percent);
double TargetFromPercent(int side, double entry, double percent);

struct RiskRewardFigures {
    std::string StopPercent;    // "%.2f" and "%"
    std::string TargetPercent;  // "%.2f" and "%"
    std::string Ratio;          // "%.2f"
};
// The figures of a position; an error text when the entry is 0 or equals the stop.
struct RiskRewardOutcome {
    std::optional<RiskRewardFigures> Figures;
    std::string Message;
};
RiskRewardOutcome CalculateRiskReward(int side, double entry, double stop, double target);

// ---- trend-strength panel ----

// The format of the pivot levels by P: "%.0f" from 1000, "%.2f" from 10, else "%.4f".
std::string PivotFormat(double pivot);
struct ScoreColors {
    TColor Box = 0;
    TColor Text = 0;
};
// Lime box and black text from 75, red box and white text up to 25, else white and black.
ScoreColors TrendScoreColors(int score);

}  // namespace kvt
