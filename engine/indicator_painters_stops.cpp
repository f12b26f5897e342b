// Trailing stops on the price pane: the parabolic stop and reverse, the volatility
// stop, the SafeZone stop and the chandelier stop. None of them is drawn on a
// logarithmic chart that shows the series from its first bar.
#include <string>
#include <vector>

#include "database/color_themes.h"
#include "database/settings_record.h"
#include "engine/canvas_primitives.h"
#include "engine/indicator_frame.h"
#include "engine/indicator_math.h"
#include "engine/indicator_painters.h"
#include "engine/stock_graph.h"
#include "platform/sys/number_format.h"

namespace kvt {

namespace ind = indicators;

namespace {

// Bars are numbered from 1 while the vectors start at 0, so bar 1 is element 0. The range is not
// checked: bar 0 would turn into a huge index.
double At(const std::vector<double>& byBar, int bar) { return byBar[static_cast<std::size_t>(bar - 1)]; }

// A view that starts at bar 1 with price scale 2 hides the stops, while the same scale starting at
// bar 2 shows them. A flat price scale hides them in either case.
bool StopsHidden(const TStockGraph& g, const VisibleBars& v) {
    return (v.First == 1 && g.PriceScale == 2) || PriceScaleFlat(g);
}

// The dot of a stop: six circles of radius 1 around (x, y).
void DrawDot(Canvas& canvas, int x, int y, TColor color) {
    // The centre is listed twice, so the circles sit on five places in the shape of a plus.
    const int offsets[][2] = {{0, 0}, {-1, 0}, {0, -1}, {0, 0}, {0, 1}, {1, 0}};
    for (const auto& d : offsets) DrawCircle(canvas, x + d[0], y + d[1], 1, color);
}

}  // namespace

double DrawPsar(TStockGraph& g, const PainterTarget& t, TColor color, double step, double maximum) {
    PainterScope scope(t);
    if (step == 0) step = 0.02;
    if (maximum == 0) maximum = 0.2;
    const VisibleBars v = VisibleRangeOf(g);
    if (step < 0 || maximum < 0 || v.Empty()) return 0;
    // A parabolic stop follows from the bars before it, so the run starts at bar 1 even when the
    // view starts later. Starting at v.First would move the dots whenever the chart is scrolled.
    const ind::Bars bars = SeriesBars(g, 1, v.Last);
    std::vector<double> sar(bars.size()), isLong(bars.size());
    ind::Psar(bars, step, maximum, sar, isLong);
    // Hiding skips only the dots. The arrays are already filled, so the caller still gets the stop
    // of the last visible bar.
    if (!StopsHidden(g, v))
        for (int p = 1; p <= v.Count; ++p) DrawDot(t.Price, PositionX(g, p), PriceY(g, At(sar, v.Bar(p))), color);
    return At(sar, v.Last);
}

double DrawVstop(TStockGraph& g, const PainterTarget& t, int period, TColor, double multiple) {
    PainterScope scope(t);
    if (period == 0) period = 20;
    if (multiple == 0) multiple = 3.0;
    const VisibleBars v = VisibleRangeOf(g);
    // A period of 0 has taken its default by now, so this test catches negative periods, before an
    // array is built.
    if (period < 0 || v.Empty()) return 0;
    const ind::Bars bars = SeriesBars(g, 1, v.Last);
    std::vector<double> stop(bars.size()), isLong(bars.size());
    ind::Vstop(bars, period, multiple, stop, isLong);
    if (!StopsHidden(g, v)) {
        const TColor longColor = Settings.ColorTheme >= 3 ? clWhite : clGreen;
        // The first bar of the series has no stop yet.
        for (int p = FirstPositionOfBar(v, 2); p <= v.Count; ++p) {
            const int b = v.Bar(p);
            DrawDot(t.Price, PositionX(g, p), PriceY(g, At(stop, b)), At(isLong, b) != 0 ? longColor : clRed);
        }
    }
    return At(stop, v.Last);
}

void DrawSafeZoneStop(TStockGraph& g, const PainterTarget& t, int days, int coefficient) {
    PainterScope scope(t);
    const VisibleBars v = VisibleRangeOf(g);
    // With no value to return, a hidden stop can leave before the calculation, unlike the painters
    // that report the last stop.
    if (days <= 0 || v.Empty() || StopsHidden(g, v)) return;
    const ind::Bars bars = SeriesBars(g, 1, g.Count);
    std::vector<double> shortStop(bars.size()), longStop(bars.size());
    ind::SafeZone(bars, days, coefficient, shortStop, longStop);
    Trace shortLine(t.Price, clRed), longLine(t.Price, clGreen);
    for (int p = 1; p <= v.Count; ++p) {
        const int b = v.Bar(p);
        // A zero in either array drops the bar from both lines: a short stop of 0 beside a long
        // stop of 41.5 draws neither.
        if (At(shortStop, b) == 0 || At(longStop, b) == 0) continue;
        shortLine.To(PositionX(g, p), PriceY(g, At(shortStop, b)));
        longLine.To(PositionX(g, p), PriceY(g, At(longStop, b)));
    }
}

std::string DrawChandelierStop(TStockGraph& g, const PainterTarget& t, int days, int atrs) {
    PainterScope scope(t);
    const VisibleBars v = VisibleRangeOf(g);
    if (days <= 0 || v.Empty()) return FormatNumber("%f", 0);
    const ind::Bars bars = SeriesBars(g, 1, g.Count);
    const std::size_t n = bars.size();
    std::vector<double> stop(n), longStop(n), shortStop(n), direction(n);
    ind::Chandelier(bars, days, atrs, stop, longStop, shortStop, direction);
    if (!StopsHidden(g, v)) {
        LineWidthScope wide(2);
        Trace longLine(t.Price, clGreen), shortLine(t.Price, clRed);
        for (int p = 1; p <= v.Count; ++p) {
            const int b = v.Bar(p);
            if (At(stop, b) == 0) {
                // The first bar of the series has no stop.
                longLine.Break(), shortLine.Break();
                continue;
            }
            // The side not in force is broken before the other is extended, so one line runs at a
            // time. After a change of direction the new line starts afresh instead of being joined
            // to its previous stretch.
            const bool isLong = At(direction, b) > 0;
            (isLong ? shortLine : longLine).Break();
            (isLong ? longLine : shortLine).To(PositionX(g, p), PriceY(g, At(isLong ? longStop : shortStop, b)));
        }
    }
    return FormatNumber("%f", At(stop, v.Last));
}

}  // namespace kvt
