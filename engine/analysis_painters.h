#pragma once
// The analysis tools whose geometry is more than a line: the Fibonacci retracement
// and fan, the Gann box (between two points, or the square of a low or a high),
// the Gann fan, the cycle lines, the Fibonacci time zones and the diagonal grid.
// The stored-tools renderer calls them with the pixels of a record; the chart
// window calls them while the user places a tool. They only draw, through the
// canvas primitives, and convert between pixels, prices, dates and bars with the
// chart series object. Screen y grows downwards. Their figures and captions are
// labels: under a label scope (the stored-tools renderer's) each takes a place
// among the chart's labels or is left out. GUI thread only.
#include <QPoint>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/tcolor.h"

namespace kvt {

class Canvas;
class TStockGraph;

// ---- shared by the tool painters and the renderer ----

// A tool's colour against the theme: black on the black theme (3) is drawn white,
// white on the white theme (0) black.
TColor ToolColorForTheme(TColor color);

// Keeps Settings.LineWidth while a tool is drawn and leaves the canvas's pen solid
// and the width restored when it ends.
class ToolPenScope {
public:
    explicit ToolPenScope(Canvas& canvas);
    ~ToolPenScope();
    ToolPenScope(const ToolPenScope&) = delete;
    ToolPenScope& operator=(const ToolPenScope&) = delete;
    // The width the settings had when the scope began.
    int SavedWidth() const { return saved_; }

private:
    Canvas& canvas_;
    int saved_;
};

// The pen of a style word: "DASH" dashed, "DOT" dotted, "THIN" line width 2, any
// other word solid at the setting's width (as the scope found it).
void ApplyToolStyle(Canvas& canvas, std::string_view style, int savedWidth);

// ---- the painters ----

enum class FibMode { Line, Fan };

// One level of a retracement: a line from (X, Y) to Right, labelled at LabelX.
struct FibLevelLine {
    std::string Label;
    int X = 0, Y = 0, Right = 0;
    int LabelX = 0;
    int LabelSize = 8;
    bool Extension = false;  // projected from the third point, drawn dotted
};

// The levels a retracement from point 1 to point 2 shows by its tag (the main line
// aside): the groups the flags switch on, the extension groups only with a third
// point (p3.y() not 0). None when the two points lie at one height.
std::vector<FibLevelLine> FibonacciLevelLines(int Width, const TStockGraph& Graph, QPoint p1, QPoint p2,
                                              std::string_view Tag, QPoint p3 = {});

// A retracement (Line) or fan from point 1 to point 2, labels on the side away from
// the window's right edge. Tag "FIB" + four flags switches the level groups (empty:
// "FIB1111" with Settings.FibFullLevels, else "FIB1000"); the extension groups need
// the third point (p3.y() 0 = none). Width is the chart window's.
void DrawFibonacci(Canvas& canvas, int Width, const TStockGraph& Graph, QPoint p1, QPoint p2, FibMode Mode,
                   TColor Color, std::string_view Style, std::string_view Tag, QPoint p3 = {});

// Equally spaced cycle lines to both sides of the two x positions, labelled with the
// spacing in trading units and calendar days at the second point's height.
void DrawCycles(Canvas& canvas, int Width, int Height, const TStockGraph& Graph, QPoint p1, QPoint p2);

// The Gann box from point 1 to point 2 (both counts 0), or the square of a given
// size in trading units (TradingCount) or calendar days (CalendarCount) from point 1
// in the direction of point 2. Nothing when point 2 lies left of point 1.
// PointsPerUnit is the Gann scale: time units per price point.
void DrawGannBox(Canvas& canvas, const TStockGraph& Graph, QPoint p1, QPoint p2, int TradingCount,
                 int CalendarCount, double PointsPerUnit);

// Nine rays from the point to the last visible date, upwards ('U') or downwards
// ('D'); PointsPerUnit is the Gann scale: price points per time unit.
void DrawGannFan(Canvas& canvas, const TStockGraph& Graph, QPoint p1, char Direction, double PointsPerUnit);

// Time zones at the Fibonacci offsets 2 ... 1597 from StartBar (0: the bar under x),
// counted in bars (Kind 28) or calendar days (Kind 29).
void DrawFibTimeZones(Canvas& canvas, const TStockGraph& Graph, int X, int StartBar, int Kind);

// The diagonal grid: dotted parallels of the line through points 1 and 2 spaced by
// point 3, and of the line through points 2 and 3 spaced by point 1.
void DrawChannel(Canvas& canvas, const TStockGraph& Graph, QPoint p1, QPoint p2, QPoint p3, TColor Color);

}  // namespace kvt
