#pragma once
// The payoff chart of a strategy: its value (orange) and profit (white) at the 201
// levels of its payoff table, on a black ground with a scale of ten dashed lines,
// a level grid every 50 points and a red mark at one level. The layout is computed
// apart from the painting so that it can be checked without a canvas.
#include <cstdint>
#include <optional>

#include "options/option_strategy.h"
#include "platform/sys/tcolor.h"

namespace kvt {

class Canvas;

inline constexpr TColor kPayoffValueColor = 1616632;  // orange
inline constexpr TColor kPayoffProfitColor = clWhite;

struct PayoffChartLayout {
    int X0 = 0;        // left margin: nint(width x 0.1)
    int H = 0;         // plot height: nint(height x 0.9)
    double Step = 0;   // horizontal step: (width - X0) / 202
    double Min = 0;    // smallest value or profit of the 201 points
    double Max = 0;    // largest
    int AxisY = 0;     // the horizontal axis and the level labels: nint(H x 1.05)
    int AxisEnd = 0;   // the vertical axis ends at nint(H x 1.1)

    bool Flat() const { return Max == Min; }
    // The y of a number: H - nint(trunc((n - Min) / (Max - Min) x H)).
    int Y(double n) const;
    // The y of the zero line: Y(0) + 1, or 1 for a flat chart.
    int ZeroY() const;
    // The x of payoff slot k (0-based): one step right of the one before, from X0.
    int X(int slot) const;
};

PayoffChartLayout MakePayoffLayout(const OptionStrategy& strategy, int height, int width);

// Paints the chart onto the canvas (nothing for a strategy without legs) and sets
// PayoffFirstLevel and PayoffLastLevel. Settings.LineWidth is 3 while the curves
// are drawn and restored afterwards.
void DrawPayoffChart(const OptionStrategy& strategy, int height, int width, std::int32_t currentLevel,
                     Canvas& canvas);

// The level under a click at x on a chart of that width drawn last over the levels
// first..last; nullopt left of the margin.
std::optional<std::int32_t> PayoffLevelAtX(int x, int width, std::int32_t firstLevel, std::int32_t lastLevel);

}  // namespace kvt
