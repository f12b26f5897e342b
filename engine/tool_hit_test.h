#pragma once
// Stored tools as screen geometry: ToolToAbsLine turns one record of a tool file
// into pixels (extending automatically extended lines beyond the visible dates),
// and FindToolAtPoint tells which stored tool, and which part of it, lies under a
// mouse point. Coordinates come from the chart series object. GUI thread only.
#include <cstdint>
#include <string>

#include "database/master_table.h"
#include "engine/tool_store.h"
#include "platform/sys/date_time.h"
#include "platform/sys/tcolor.h"

namespace kvt {

class TStockGraph;

// The visible dates that bound the tools: the from date and the right-bound date.
struct DateRange {
    TDateTime From = 0;
    TDateTime Until = 0;
};

// A stored tool in screen coordinates.
struct AbsLine {
    std::int32_t X1 = 0, X2 = 0, X3 = 0;
    std::int32_t Y1 = 0, Y2 = 0, Y3 = 0;
    TColor Color = 0;
    std::string Tag;    // the record's tag (UTF-8)
    std::string Style;  // the first four characters of the record's text
    double Rate = 0;    // the line's rate in bars of the chart per price unit
    std::uint8_t Kind = 0;
    TDateTime Date1 = 0, Date2 = 0;
    TDateTime Date3 = 0;  // a retracement's third point
    std::int32_t Offset1 = 0, Offset2 = 0;
    double Price1 = 0, Price2 = 0;
    double Price3 = 0;
    double StartX = 0;  // X1 once more
    std::int32_t StartY = 0;
    std::uint8_t Left = 0;  // the record's text is "LEFT"
};

// A line's Extra1 counts trading days per price unit; on a weekly chart a bar is
// 4.7 of them, on monthly, quarterly and yearly charts 20.4.
double RateForPeriod(double tradingDaysPerUnit, const std::string& periodName);

AbsLine ToolToAbsLine(const TStockGraph& Graph, const ChartToolRecord& Record, DateRange Range);

// Hit codes: 1 point 1 of a line or grid, 2 point 2, 203 the third point of a
// retracement or grid, 3 the body of a line, 4 a vertical line, 5 a horizontal
// level, 6 a text label, 7 a text note, and a mark's kind (8-11, 14-19).
inline constexpr int kHitPoint1 = 1;
inline constexpr int kHitPoint2 = 2;
inline constexpr int kHitPoint3 = 203;
inline constexpr int kHitBody = 3;
inline constexpr int kHitVerticalLine = 4;
inline constexpr int kHitLevel = 5;
inline constexpr int kHitTextLabel = 6;
inline constexpr int kHitTextNote = 7;

// What lies under a point: Code 0 when nothing, else the hit code and the record's
// number (from 1) in the tool file.
struct ToolHit {
    int Code = 0;
    int Index = 0;
    bool operator==(const ToolHit&) const = default;
};

// Tolerances: 8 pixels vertically; 10 horizontally on daily and intraday charts, 30
// on weekly and monthly, 50 on quarterly and yearly ones. What is drawn on top is
// taken: the letters of a text the user wrote (a label's or a note's, the one
// written last where two lie over each other), which are drawn over every other
// tool, before anything under them; then the first mark, level or vertical line
// under the point in the file; then a note's frame, open inside; otherwise the
// nearest of the line points and bodies found.
ToolHit FindToolAtPoint(int X, int Y, const SecurityRecord& Security, char PeriodLetter, char Slot, DateRange Range,
                        const TStockGraph& Graph, bool Intraday);

}  // namespace kvt
