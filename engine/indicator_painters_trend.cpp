// Band oscillators of direction and volatility: the DMI with its ADX, the average
// true range (absolute or in percent of the close), the Elder ray and the force
// index.
#include <algorithm>
#include <vector>

#include "database/color_themes.h"
#include "engine/indicator_frame.h"
#include "engine/indicator_math.h"
#include "engine/indicator_painters.h"
#include "engine/stock_graph.h"
#include "platform/sys/number_format.h"

namespace kvt {

namespace ind = indicators;

namespace {

// Shared by the dashed line at 25 and its label, so that the two are seen to belong together.
constexpr TColor kAdxLevelColor = 0xAECAB2;

double At(const std::vector<double>& byBar, int bar) { return byBar[static_cast<std::size_t>(bar - 1)]; }

}  // namespace

DmiValues DrawDmi(TStockGraph& g, const PainterTarget& t, int days, BandScale& scale) {
    PainterScope scope(t);
    // The first smoothed bar reads the bar before it: a period of 1 would read
    // before the series.
    days = std::max(days, 2);
    const VisibleBars v = VisibleRangeOf(g);
    if (v.Empty()) return {};
    const ind::Bars bars = SeriesBars(g, 1, v.Last);
    std::vector<double> plus(bars.size()), minus(bars.size()), adx(bars.size());
    // The third argument is the zero-based index of the first smoothed bar. For 14 days it is 13,
    // which is bar 14, and the lowest allowed period of 2 gives index 1, which still has a bar
    // before it.
    ind::Dmi(bars, days, static_cast<std::size_t>(days - 1), plus, minus, adx);

    RunningScale range{100, 0};
    for (int p = 1; p <= v.Count; ++p) {
        const int b = v.Bar(p);
        // The extent leaves out the bars up to twice the period. With 14 days the first bar
        // counted is 29, the same bar at which the ADX line starts in a view from bar 1.
        if (b <= 2 * days) continue;
        range.Take(At(plus, b));
        range.Take(At(minus, b));
        range.Take(At(adx, b));
    }
    scale = BandScale{range.Low, range.High};

    Canvas& osc = t.Oscillator;
    const BandMap map{t.PaneTop, t.PaneHeight, range.Low, range.High};
    if (!map.Flat()) {
        const int step = range.High - range.Low > 50 ? 20 : 10;
        // Levels are multiples of the step, begun one step early and filtered by the test below.
        // For an extent of 12 to 48 the step is 10 and the loop runs from 0, so 20, 30 and 40 are
        // drawn.
        for (int level = Trunc(range.Low / step) * step - step; level < range.High; level += step)
            if (level > range.Low)
                DrawReferenceLevel(osc, g, map.TruncY(level), FormatNumber("%.2f", level), -8);
        {
            PenStyleScope dashed(osc, 1);
            DrawLine(osc, g.PlotLeft, map.TruncY(25), g.PlotRight, map.TruncY(25), kAdxLevelColor);
        }
        DrawLevelLabel(osc, g, g.LabelX + 1, map.TruncY(25) - 8, FormatNumber("%.2f", 25), -1, kAdxLevelColor);
    }

    // A view near the start of the series shows the lines from where they exist.
    const bool early = v.First - 1 < 2 * days + 1;
    // These are positions in the view, not bars. With 14 days an early view starts both DI lines
    // at position 14 and the ADX at position 29; from first bar 30 on, all three start at position
    // 1.
    const int diFrom = early ? days : 1, adxFrom = early ? 2 * days + 1 : 1;
    // Each call makes its own trace, so the end of one line is not joined to the start of the
    // next.
    const auto draw = [&](const std::vector<double>& line, int from, TColor color, int width) {
        LineWidthScope wide(width);
        Trace trace(osc, color);
        for (int p = from; p <= v.Count; ++p) trace.To(PositionX(g, p), map.Y(At(line, v.Bar(p))));
    };
    draw(plus, diFrom, clGreen, Settings.LineWidth);
    draw(minus, diFrom, clRed, 2);
    draw(adx, adxFrom, IndicatorColors[5], 2);

    DmiValues values;
    values.Adx = At(adx, v.Last);
    values.PlusDi = At(plus, v.Last);
    values.MinusDi = At(minus, v.Last);
    // Bar 1 has no predecessor to read, and a previous ADX of 0 would divide by zero; both cases
    // report no change. A rise from 20 to 25 gives 25 percent.
    const double before = v.Last >= 2 ? At(adx, v.Last - 1) : 0;
    values.AdxChange = before == 0 ? 0 : (values.Adx - before) / before * 100;
    return values;
}

AtrValues DrawAtr(TStockGraph& g, const PainterTarget& t, int days, std::uint8_t previousClose,
                  std::uint8_t percent) {
    PainterScope scope(t);
    const VisibleBars v = VisibleRangeOf(g);
    if (days <= 0 || v.Empty()) return {};
    const ind::Bars bars = SeriesBars(g, 1, v.Last);
    std::vector<double> value(bars.size()), range(bars.size()), atr(bars.size());
    ind::Atr(bars, days, previousClose != 0, percent != 0, value, range, atr);

    RunningScale extent{1000, 0};
    // The scan starts one bar before the view but not before bar days + 1. With 14 days, a view
    // from bar 100 scans from 99 and a view from bar 1 scans from 15.
    for (int b = std::max({v.First - 1, days + 1, 1}); b <= v.Last; ++b) extent.Take(At(value, b));
    // The order matters, because the lower margin is taken from the already widened extent. For 10
    // to 20 the top becomes 22, and the bottom then drops by 0.2 * 12 to 7.6.
    extent.High += 0.2 * (extent.High - extent.Low);
    extent.Low -= 0.2 * (extent.High - extent.Low);

    Canvas& osc = t.Oscillator;
    const BandMap map{t.PaneTop, t.PaneHeight, extent.Low, extent.High};
    if (!map.Flat()) {
        for (const double share : {0.75, 0.50, 0.25}) {
            const double level = extent.Low + share * (extent.High - extent.Low);
            DrawReferenceLevel(osc, g, map.TruncY(level), FormatNumber("%.2f", level));
        }
    }
    {
        LineWidthScope wide(2);
        Trace line(osc, IndicatorColors[5]);
        for (int p = 1; p <= v.Count; ++p) {
            if (At(value, v.Bar(p)) > 0)
                line.To(PositionX(g, p), map.Y(At(value, v.Bar(p))));
            else
                line.Break();
        }
    }
    // The range is drawn only in absolute mode. The extent was measured on the value alone, so a
    // tall range can map above the pane; y grows downwards, and the maximum with PaneTop holds it
    // at the upper edge.
    if (!percent) {
        Trace line(osc, clGray);
        for (int p = 1; p <= v.Count; ++p) {
            if (At(value, v.Bar(p)) > 0)
                line.To(PositionX(g, p), std::max(map.Y(At(range, v.Bar(p))), t.PaneTop));
            else
                line.Break();
        }
    }
    // The second figure depends on the mode: the absolute ATR beside a percentage, otherwise the
    // range of the last visible bar.
    return AtrValues{At(value, v.Last), percent ? At(atr, v.Last) : At(range, v.Last)};
}

void DrawElderRay(TStockGraph& g, const PainterTarget& t, int days, int kind) {
    PainterScope scope(t);
    const VisibleBars v = VisibleRangeOf(g);
    if (days <= 0 || v.Empty() || (kind != 1 && kind != 2)) return;
    const ind::Bars bars = SeriesBars(g, 1, v.Last);
    std::vector<double> bull(bars.size()), bear(bars.size());
    ind::ElderRay(bars, days, bull, bear);
    // One call fills both powers, and kind only selects which is scaled and drawn. A reference
    // avoids copying the chosen array.
    const std::vector<double>& power = kind == 1 ? bull : bear;

    RunningScale range{1000, 0};
    for (int p = 1; p <= v.Count; ++p) range.Take(At(power, v.Bar(p)));
    Canvas& osc = t.Oscillator;
    const SplitBand band = SplitBand::Make(t.PaneTop, t.PaneHeight, range.Low, range.High);
    DrawPeriodLines(osc, g, v, t.PaneTop, t.PaneHeight);
    for (int p = 2; p <= v.Count; ++p) {
        const double value = At(power, v.Bar(p));
        if (value == 0) continue;
        const int x = PositionX(g, p);
        DrawLine(osc, x, band.Y(0), x, band.Y(value), IndicatorColors[5]);
    }
    DrawReferenceLevel(osc, g, band.Y(0), "");
    DrawTextAt(osc, g.PlotLeft + 3, t.PaneTop + 1, 7, ChartColors[9],
               (kind == 1 ? "Bull Elder " : "Bear Elder ") + IntToStr(days), "Arial");
}

double DrawForceIndex(TStockGraph& g, const PainterTarget& t, int days, std::uint8_t histogram) {
    PainterScope scope(t);
    if (days == 0) days = 5;
    const VisibleBars v = VisibleRangeOf(g);
    if (days < 0 || v.Empty()) return 0;
    const ind::Bars bars = SeriesBars(g, 1, v.Last);
    std::vector<double> force(bars.size());
    ind::ForceIndex(bars, days, force);
    // Read before any drawing, so that the early return for an extent that cannot be drawn still
    // reports the value.
    const double last = At(force, v.Last);

    RunningScale range{1000, 0};
    for (int p = 1; p <= v.Count; ++p) range.Take(At(force, v.Bar(p)));
    if (range.High == 0 || range.High == range.Low) return last;

    Canvas& osc = t.Oscillator;
    const SplitBand band = SplitBand::Make(t.PaneTop, t.PaneHeight, range.Low, range.High);
    DrawPeriodLines(osc, g, v, t.PaneTop, t.PaneHeight, 2);
    {
        LineWidthScope wide(2);
        // The start is a position, so a scrolled view also leaves its first days + 1 positions
        // empty. With 5 days drawing begins at position 7, and the line form joins it to position
        // 6, which is always a valid element.
        for (int p = days + 2; p <= v.Count; ++p) {
            const int x = PositionX(g, p), y = band.Y(At(force, v.Bar(p)));
            if (histogram)
                DrawLine(osc, x, band.Y(0), x, y, IndicatorColors[5]);
            else
                DrawLine(osc, PositionX(g, p - 1), band.Y(At(force, v.Bar(p - 1))), x, y, IndicatorColors[5]);
        }
    }
    // Drawn last, so the zero line stays visible over the columns.
    DrawLine(osc, g.PlotLeft, band.Y(0), g.PlotRight, band.Y(0), ChartColors[9]);
    return last;
}

}  // namespace kvt
