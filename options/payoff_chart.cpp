/*
 * Draws the value and profit of a strategy over a range of price levels, and converts a horizontal
 * position back into a level. MakePayoffLayout derives one scale from the chart size and the
 * payoff points, and the axes, curves and marks take their positions from it. Each painting that
 * has legs to show ends by storing its first and last level in globals.
 */
#include "options/payoff_chart.h"

#include <algorithm>
#include <cmath>

#include "database/settings_record.h"
#include "engine/canvas_primitives.h"
#include "platform/sys/number_format.h"
#include "platform/ui/canvas.h"

namespace kvt {
namespace {

int Nint(double x) { return static_cast<int>(SafeRound(x)); }

// The fractions of the range at which the dashed scale lines are drawn.
constexpr double kScaleFractions[] = {0.2, -0.2, 0.4, -0.4, 0.6, -0.6, 0.8, -0.8, 1, -1};

// Settings.LineWidth for the curves; restored however the painting ends.
class LineWidthScope {
public:
    explicit LineWidthScope(std::uint8_t width) : saved_(Settings.LineWidth) { Settings.LineWidth = width; }
    ~LineWidthScope() { Settings.LineWidth = saved_; }
    // A copy would write the saved width back a second time, at the end of its own life.
    LineWidthScope(const LineWidthScope&) = delete;
    LineWidthScope& operator=(const LineWidthScope&) = delete;

private:
    std::uint8_t saved_;
};

}  // namespace

int PayoffChartLayout::Y(double n) const {
    if (Flat()) return H;
    // Max lands at 0, the top, and Min at H. With H = 180 and a range of -100 to 300, the amount 0
    // gives 180 - 100 / 400 * 180 = 135.
    return H - Nint(static_cast<double>(SafeTrunc((n - Min) / (Max - Min) * H)));
}

int PayoffChartLayout::ZeroY() const { return Flat() ? 1 : Y(0) + 1; }

// Slot 0 stands one step right of the axis. At width 1010, X0 is 101 and Step 909 / 202 = 4.5, so
// X(0) is 105.5 cut to 105.
int PayoffChartLayout::X(int slot) const { return static_cast<int>(SafeTrunc(X0 + (slot + 1) * Step)); }

PayoffChartLayout MakePayoffLayout(const OptionStrategy& strategy, int height, int width) {
    PayoffChartLayout l;
    l.X0 = Nint(width * 0.1);
    l.H = Nint(height * 0.9);
    l.Step = (width - l.X0) / 202.0;
    l.AxisY = Nint(l.H * 1.05);
    l.AxisEnd = Nint(l.H * 1.1);
    // Value and profit share one range, so the two curves can be compared. 0 is not added to it:
    // when each amount is positive, Y(0) falls below H.
    double lo = strategy.Payoff[0].Value, hi = lo;
    for (const PayoffPoint& p : strategy.Payoff) {
        const double value = p.Value, profit = p.Profit;
        lo = std::min({lo, value, profit});
        hi = std::max({hi, value, profit});
    }
    l.Min = lo;
    l.Max = hi;
    return l;
}

void DrawPayoffChart(const OptionStrategy& strategy, int height, int width, std::int32_t currentLevel,
                     Canvas& canvas) {
    // Without legs the canvas and the stored level range stay as they were.
    if (LegCountOf(strategy) == 0) return;
    const PayoffChartLayout l = MakePayoffLayout(strategy, height, width);

    canvas.Brush.SetStyle(BrushStyle::Solid);
    canvas.Brush.SetColor(clBlack);
    canvas.FillRect(0, 0, width, height);

    SetPenStyle(canvas, 0);
    DrawLine(canvas, l.X0, 0, l.X0, l.AxisEnd, clNavy);
    DrawLine(canvas, l.X0, l.AxisY, width, l.AxisY, clNavy);

    SetPenStyle(canvas, 1);
    DrawLine(canvas, l.X0, l.ZeroY(), width, l.ZeroY(), clGreen);
    if (!l.Flat()) {
        for (const double f : kScaleFractions) {
            // The fractions are measured from 0, not from Min: for -100 to 300, 0.2 stands for the
            // amount 80.
            const double n = f * (l.Max - l.Min);
            const int y = l.Y(n);
            DrawLine(canvas, l.X0, y, width, y, clGray);
            DrawTextAt(canvas, 1, y - 4, 7, clWhite, FormatNumber("%.0f", n), "Arial");
        }
    }

    SetPenStyle(canvas, 0);
    {
        const LineWidthScope wide(3);
        for (int k = 0; k < kPayoffPoints; ++k) {
            const PayoffPoint p = strategy.Payoff[static_cast<std::size_t>(k)];
            if (l.Flat()) continue;
            const int x = l.X(k);
            // Goes by the level, not the slot, so the labels are multiples of 50 wherever the
            // range starts.
            if (p.Level % 50 == 0) {
                DrawLine(canvas, x, 0, x, l.AxisY, clGray);
                DrawTextAt(canvas, x, l.AxisY + 1, 7, clWhite, std::to_string(p.Level), "Arial");
            }
            const int valueY = l.Y(p.Value), profitY = l.Y(p.Profit);
            if (k > 0) {
                const PayoffPoint before = strategy.Payoff[static_cast<std::size_t>(k - 1)];
                const int px = l.X(k - 1);
                DrawLine(canvas, px, l.Y(before.Value), x, valueY, kPayoffValueColor);
                DrawLine(canvas, px, l.Y(before.Profit), x, profitY, kPayoffProfitColor);
            }
            // Only an exact match is marked; a current level between two points gets no squares.
            if (p.Level == currentLevel) {
                DrawSquareMark(canvas, x, valueY, clRed);
                DrawSquareMark(canvas, x, profitY, clRed);
            }
        }
    }
    if (!l.Flat()) DrawTextAt(canvas, 2, l.Y(0) - 4, 7, clWhite, "0", "Arial");

    PayoffFirstLevel = strategy.Payoff.front().Level;
    PayoffLastLevel = strategy.Payoff.back().Level;
}

std::optional<std::int32_t> PayoffLevelAtX(int x, int width, std::int32_t firstLevel, std::int32_t lastLevel) {
    const double x0 = width * 0.1;
    // The second test keeps the division below from a width of 0, which x = 0 would otherwise
    // reach.
    if (x < x0 || width - x0 <= 0) return std::nullopt;
    // Interpolates between the axis and the right edge: at width 1000 with levels 1800 to 2200, x
    // = 550 is 450 / 900 of the way and gives 2000. The difference is taken in double so that it
    // cannot overflow.
    return firstLevel +
           static_cast<std::int32_t>(SafeRound((x - x0) / (width - x0) * (static_cast<double>(lastLevel) - firstLevel)));
}

}  // namespace kvt
