// Indicators on midpoints of price ranges: the Ichimoku cloud with its lines, the
// Alligator's displaced smoothed medians with fractal marks and the gator
// histogram, and the awesome and accelerator oscillators. The Ichimoku and
// Alligator lines continue beyond the last bar into the free area of the chart.
#include <algorithm>
#include <vector>

#include "database/color_themes.h"
#include "engine/indicator_frame.h"
#include "engine/indicator_math.h"
#include "engine/indicator_painters.h"
#include "engine/stock_graph.h"

namespace kvt {

namespace ind = indicators;

namespace {

constexpr TColor kSpanBColor = clLightRed;

// Takes a one-based bar number and reads element oneBased - 1, so bar 1 is element 0. A number
// below 1 would wrap to a huge index through the cast, hence the lower bounds kept by the loops
// that call it.
double At(ind::Values byIndex, int oneBased) { return byIndex[static_cast<std::size_t>(oneBased - 1)]; }

// x of position q, beyond the last visible position the last x plus whole bar
// spacings (the Alligator's continuation).
int SpacedX(const TStockGraph& g, const VisibleBars& v, int q) {
    // The sum is rounded once, so fractional spacing does not add up an error from bar to bar:
    // with 100 visible positions and a spacing of 4.5, position 103 lies Rnd(13.5 + last x).
    if (q <= v.Count) return PositionX(g, q);
    return Rnd(PositionX(g, v.Count) + (q - v.Count) * g.BarSpacing);
}

// Bars up or down from the middle of a band, green when the value rose against
// the bar before, else red.
struct MiddleBars {
    // Held by reference, so the canvas must outlive the struct; both users build it on the stack
    // for one paint call.
    Canvas& canvas;
    int Middle = 0;
    int Height = 0;
    // A bar of share x half the band's height.
    void Draw(int x, double share, bool up, bool rising) const {
        // A share of 1 fills half the band: with Height 100, share 0.5 gives 25 pixels. Pixel rows
        // grow downwards, so an upward bar subtracts its length from Middle.
        const int length = Rnd(share * 0.5 * Height);
        DrawLine(canvas, x, Middle, x, up ? Middle - length : Middle + length, rising ? clGreen : clRed);
    }
};

}  // namespace

// Calculates over all bars from 1 to the last visible one, so the lines at the left edge of the
// view already have their history. Conversion and base lines are plotted on their own bar, the
// lagging close p2 bars back and both spans p2 bars ahead. Returns the values at the last visible
// bar, or an empty result when a period is not positive or no bar is visible.
IchimokuValues DrawIchimoku(TStockGraph& g, const PainterTarget& t, int p1, int p2, int p3, TColor laggingColor,
                            std::uint8_t narrow) {
    PainterScope scope(t);
    const VisibleBars v = VisibleRangeOf(g);
    if (p1 <= 0 || p2 <= 0 || p3 <= 0 || v.Empty()) return {};
    const ind::Bars bars = SeriesBars(g, 1, v.Last);
    const std::size_t n = bars.size();
    std::vector<double> conversion(n), base(n), spanB(n), spanA(n);
    ind::Ichimoku(bars, p1, p2, p3, conversion, base, spanB, spanA);
    // Read before the check for a flat scale, so the caller gets its numbers even when nothing can
    // be plotted.
    const IchimokuValues values{At(spanB, v.Last), At(spanA, v.Last), At(base, v.Last), At(conversion, v.Last),
                                g.Close[static_cast<std::size_t>(v.Last)]};
    if (PriceScaleFlat(g)) return values;

    Canvas& price = t.Price;
    {
        ThickLineScope thick(narrow == 0);
        Trace conversionLine(price, clNavy), baseLine(price, clRed), lagging(price, laggingColor);
        for (int p = 1; p <= v.Count; ++p) {
            const int x = PositionX(g, p), b = v.Bar(p);
            conversionLine.To(x, PriceY(g, At(conversion, b)));
            baseLine.To(x, PriceY(g, At(base, b)));
            // Puts the close of bar b + p2 at the x of bar b. The limit keeps the read within the
            // visible bars: with 100 positions and p2 = 26 the last point is position 74, which
            // takes the close of position 100.
            if (p <= v.Count - p2) lagging.To(x, PriceY(g, g.Close[static_cast<std::size_t>(b + p2)]));
        }
        Trace spanALine(price, clGreen);
        // Shifted ahead by p2, so with 100 positions and p2 = 26 the last point falls on position
        // 126, in the free area.
        for (int p = 1; p <= v.Count; ++p) spanALine.To(ExtendedX(g, v, p + p2), PriceY(g, At(spanA, v.Bar(p))));
    }
    ThickLineScope thin(false);
    Trace spanBLine(price, kSpanBColor);
    for (int p = 1; p <= v.Count; ++p) spanBLine.To(ExtendedX(g, v, p + p2), PriceY(g, At(spanB, v.Bar(p))));
    for (int p = 1; p <= v.Count; ++p) {
        const double a = At(spanA, v.Bar(p)), b = At(spanB, v.Bar(p));
        // Equal spans have no distance to hatch, and neither colour would apply.
        if (a == b) continue;
        const int x = ExtendedX(g, v, p + p2);
        // The style scope lasts for one iteration, so each vertical gets its own: solid and green
        // where span A is above span B, dotted and red where it is below.
        PenStyleScope style(price, a > b ? 0 : 2);
        DrawLine(price, x, PriceY(g, a), x, PriceY(g, b), a > b ? clGreen : clRed);
    }
    return values;
}

// Plots each smoothed median shifted to the right by its own number of bars, then the optional
// fractal marks, then the optional histogram of the same three lines in the oscillator pane. A
// flat price scale drops only the lines and marks; the histogram has its own scale and is still
// drawn.
void DrawAlligator(TStockGraph& g, const PainterTarget& t, std::uint8_t histogram, std::uint8_t fractals,
                   int jawDays, int jawShift, int teethDays, int teethShift, int lipsDays, int lipsShift) {
    PainterScope scope(t);
    const VisibleBars v = VisibleRangeOf(g);
    if (jawDays <= 0 || teethDays <= 0 || lipsDays <= 0 || jawShift < 0 || teethShift < 0 || lipsShift < 0 ||
        v.Empty())
        return;
    const ind::Bars bars = SeriesBars(g, 1, v.Last);
    const std::size_t n = bars.size();
    std::vector<double> jaw(n), teeth(n), lips(n);
    ind::SmoothedMedian(bars, jawDays, jaw);
    ind::SmoothedMedian(bars, teethDays, teeth);
    ind::SmoothedMedian(bars, lipsDays, lips);

    Canvas& price = t.Price;
    if (!PriceScaleFlat(g)) {
        const auto drawLine = [&](const std::vector<double>& line, int days, int shift, TColor color) {
            // A shift as wide as the view leaves the line out altogether.
            if (shift >= v.Count) return;
            Trace trace(price, color);
            // Starts with the bar whose shifted point lands on position 1: with First 50 and shift
            // 8 that is bar 42. The other two bounds hold the trace back until the bar number
            // reaches the period and keep the index at 1 or more.
            for (int b = std::max({v.First - shift, days, 1}); b <= v.Last; ++b)
                trace.To(SpacedX(g, v, b + shift - v.First + 1), PriceY(g, At(line, b)));
        };
        drawLine(jaw, jawDays, jawShift, clBlue);
        {
            ThickLineScope thick;
            drawLine(teeth, teethDays, teethShift, clRed);
        }
        drawLine(lips, lipsDays, lipsShift, clLime);

        if (fractals) {
            std::vector<double> up(n), down(n);
            ind::Fractals(bars.High, bars.Low, up, down);
            ThickLineScope thick;
            const TColor color = ChartColors[6];
            for (int p = 1; p <= v.Count; ++p) {
                const int b = v.Bar(p);
                if (b <= 6) continue;
                const int x0 = PositionX(g, p - 2), x1 = PositionX(g, p - 1), x2 = PositionX(g, p);
                if (At(up, b) != 0) {
                    // The flag at bar b belongs to a mark centred on bar b - 1. Its tip lies 15
                    // pixels above that bar's high and its feet 5 pixels above, on the
                    // neighbouring positions: for y = 200, rows 185 and 195. The lower mark
                    // mirrors this under the low.
                    const int y = PriceY(g, g.High[static_cast<std::size_t>(b - 1)]);
                    DrawLine(price, x1, y - 15, x0, y - 5, color);
                    DrawLine(price, x1, y - 15, x2, y - 5, color);
                }
                if (At(down, b) != 0) {
                    const int y = PriceY(g, g.Low[static_cast<std::size_t>(b - 1)]);
                    DrawLine(price, x1, y + 15, x0, y + 5, color);
                    DrawLine(price, x1, y + 15, x2, y + 5, color);
                }
            }
        }
    }

    // Views of four bars or fewer get no histogram.
    if (!histogram || v.Last - v.First <= 3) return;
    const int smallest = std::min({jawShift, teethShift, lipsShift});
    const int largest = std::max({jawShift, teethShift, lipsShift});
    // The histogram can run past the last bar only as far as all three shifted lines reach, which
    // is the smallest shift. With shifts 8, 5 and 3 it gains three extra slots.
    std::vector<double> upper(n + static_cast<std::size_t>(smallest)), lower(upper.size());
    ind::Gator(jaw, teeth, lips, jawShift, teethShift, lipsShift, upper, lower);
    const int lastPosition = v.Count + smallest;
    // Each half is scaled by its own peak, so the longest bar on either side fills its half of the
    // pane.
    double largestUpper = 0, largestLower = 0;
    for (int q = 1; q <= lastPosition; ++q) {
        largestUpper = std::max(largestUpper, At(upper, v.Bar(q)));
        largestLower = std::max(largestLower, At(lower, v.Bar(q)));
    }

    Canvas& osc = t.Oscillator;
    const int T = t.PaneTop, A = t.PaneHeight, middle = T + Rnd(A / 2.0);
    DrawLevelLabel(osc, g, g.LabelX + 1, middle - 5, "0");
    {
        PenStyleScope dashed(osc, 1);
        DrawLine(osc, g.PlotLeft, middle, g.PlotRight, middle, ChartColors[6]);
    }
    const MiddleBars gator{osc, middle, A};
    LineWidthScope wide(2);
    // Position 1 is used only when enough bars lie before the view to cover the largest shift.
    // With a largest shift of 8, a view starting at bar 10 begins at position 1, one starting at
    // bar 9 at position 9.
    const int first = v.First - 1 >= largest + 1 ? 1 : largest + 1;
    for (int q = first; q <= lastPosition; ++q) {
        const int b = v.Bar(q), x = SpacedX(g, v, q);
        // Period lines belong to real bars, so the positions past the last bar get none.
        if (q <= v.Count) DrawPeriodLines(osc, g, v, T, A, q, q);
        const double up = At(upper, b), down = At(lower, b);
        // The peak test prevents a division by zero, and b >= 2 keeps the look at the bar before
        // inside the array; bar 1 therefore counts as not rising.
        if (largestUpper != 0 && up != 0) gator.Draw(x, up / largestUpper, true, b >= 2 && up > At(upper, b - 1));
        if (largestLower != 0 && down != 0)
            gator.Draw(x, down / largestLower, false, b >= 2 && down > At(lower, b - 1));
    }
}

void DrawAoAc(TStockGraph& g, const PainterTarget& t, int p1, int p2, char kind) {
    PainterScope scope(t);
    const VisibleBars v = VisibleRangeOf(g);
    if (p1 <= 0 || p2 <= 0 || (kind != 'O' && kind != 'C') || v.Empty()) return;
    // Only the visible bars enter the calculation, so the results are indexed by position and not
    // by bar number, and At below is given p.
    const ind::Bars bars = SeriesBars(g, v.First, v.Last);
    std::vector<double> ao(bars.size()), ac(bars.size());
    ind::AoAc(bars, p1, p2, ao, ac);
    const std::vector<double>& values = kind == 'O' ? ao : ac;
    // Seeded from a real value, which exists because an empty view has already returned.
    RunningScale range{values[0], values[0]};
    for (const double value : values) range.Take(value);

    Canvas& osc = t.Oscillator;
    const int T = t.PaneTop, A = t.PaneHeight, middle = T + Rnd(A / 2.0);
    DrawLevelLabel(osc, g, g.LabelX + 1, middle - 5, "0");
    DrawLine(osc, g.PlotLeft, middle, g.PlotRight, middle, ChartColors[6]);
    DrawPeriodLines(osc, g, v, T, A);
    const MiddleBars histogram{osc, middle, A};
    LineWidthScope wide(2);
    for (int p = 1; p <= v.Count; ++p) {
        const double value = At(values, p);
        const bool rising = p > 1 && value > At(values, p - 1);
        // Each sign has its own scale. For a range of -2 to 4, the value 2 has share 0.5 and fills
        // a quarter of the pane upwards; -2 divided by the low of -2 gives share 1 and fills the
        // whole lower half.
        if (value > 0 && range.High != 0) histogram.Draw(PositionX(g, p), value / range.High, true, rising);
        if (value < 0 && range.Low != 0) histogram.Draw(PositionX(g, p), value / range.Low, false, rising);
    }
}

}  // namespace kvt
