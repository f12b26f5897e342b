// Band oscillators that weigh price moves by volume: on-balance volume, volume
// accumulation, Chaikin money flow, the money flow index and the
// accumulation/distribution line.
#include <algorithm>
#include <vector>

#include "database/color_themes.h"
#include "database/settings_record.h"
#include "engine/indicator_frame.h"
#include "engine/indicator_math.h"
#include "engine/indicator_painters.h"
#include "engine/stock_graph.h"
#include "platform/sys/number_format.h"

namespace kvt {

namespace ind = indicators;

namespace {

// Value of visible position p of a run computed over the visible bars.
double At(ind::Values run, int p) { return run[static_cast<std::size_t>(p - 1)]; }

}  // namespace

void DrawObv(TStockGraph& g, const PainterTarget& t) {
    PainterScope scope(t);
    const VisibleBars v = VisibleRangeOf(g);
    if (g.VolumeMax == 0 || v.Empty()) return;
    // The run begins at the first visible bar, so the running total starts anew with each view.
    // The same bar can have another value after scrolling, and only the shape of the line carries
    // over.
    const ind::Bars bars = SeriesBars(g, v.First, v.Last);
    std::vector<double> obv(bars.size());
    ind::Obv(bars, obv);
    RunningScale range{0, 0};
    for (int p = 1; p <= v.Count; ++p) range.Take(At(obv, p));
    if (range.Low == range.High) return;

    Canvas& osc = t.Oscillator;
    const int T = t.PaneTop, A = t.PaneHeight;
    for (const double share : {0.75, 0.5}) {
        // These guides are shares of the pane height, not volume levels. With a top of 20 and a
        // height of 100, the share 0.75 lands at y = 20 + 100 - 75 = 45.
        const int y = T + A - Rnd(share * A);
        DrawLine(osc, g.PlotLeft, y, g.PlotRight, y, ChartColors[7]);
    }
    const BandMap map{T, A, range.Low, range.High};
    LineWidthScope wide(2);
    Trace line(osc, IndicatorColors[6]);
    for (int p = 1; p <= v.Count; ++p) line.To(PositionX(g, p), map.TruncY(At(obv, p)), p > 2);
}

void DrawVolumeAccumulation(TStockGraph& g, const PainterTarget& t, int days) {
    PainterScope scope(t);
    if (days == 0) days = 5;
    const VisibleBars v = VisibleRangeOf(g);
    // The sum needs a full window inside the view: with 5 days and 3 visible bars nothing is
    // drawn. The loops below therefore start at position days, the first with a full window.
    if (g.VolumeMax == 0 || days < 0 || v.Empty() || v.Count < days) return;
    const ind::Bars bars = SeriesBars(g, v.First, v.Last);
    std::vector<double> va(bars.size());
    ind::VolumeAccumulation(bars, days, va);
    RunningScale range{0, 0};
    for (int p = days; p <= v.Count; ++p) range.Take(At(va, p));
    if (range.Low == range.High) return;

    Canvas& osc = t.Oscillator;
    const BandMap map{t.PaneTop, t.PaneHeight, range.Low, range.High};
    Trace line(osc, IndicatorColors[6]);
    for (int p = days; p <= v.Count; ++p) line.To(PositionX(g, p), map.TruncY(At(va, p)));
    DrawReferenceLevel(osc, g, map.TruncY(0), "");
    DrawLevelLabel(osc, g, g.LabelX + 1, t.PaneTop, FormatNumber("%.0f", range.High));
    // The lowest value is printed at a fixed place, 80 percent down the pane, and not at the
    // height where the line reaches it.
    DrawLevelLabel(osc, g, g.LabelX + 1, t.PaneTop + Rnd(0.8 * t.PaneHeight), FormatNumber("%.0f", range.Low));
}

double DrawCmf(TStockGraph& g, const PainterTarget& t, int days) {
    PainterScope scope(t);
    const VisibleBars v = VisibleRangeOf(g);
    if (days <= 0 || v.Empty()) return 0;
    const ind::Bars bars = SeriesBars(g, v.First, v.Last);
    std::vector<double> cmf(bars.size());
    ind::Cmf(bars, days, cmf);
    RunningScale range{100, -100};
    for (int p = 1; p <= v.Count; ++p) range.Take(At(cmf, p));
    range.High *= 1.01;
    range.Low *= 0.99;

    Canvas& osc = t.Oscillator;
    const BandMap map{t.PaneTop, InnerHeight(t.PaneHeight), range.Low, range.High};
    if (!map.Flat()) {
        // A level is drawn only if the extent passes it on its own side of zero. With a top of
        // 0.25, the levels 0.1 and 0.2 appear and 0.3 does not.
        for (const double level : {0.1, 0.2, 0.3, -0.1, -0.2, -0.3})
            if ((level > 0 && range.High > level) || (level < 0 && range.Low < level))
                DrawReferenceLevel(osc, g, map.Y(level), FormatNumber("%.2f", level));
        DrawDashedLevel(osc, g, map.Y(0), Settings.ColorTheme >= 3 ? clWhite : clBlack, "0", -5);
    }
    DrawPeriodLines(osc, g, v, t.PaneTop, map.Height, days);
    LineWidthScope wide(2);
    // The columns start after the window has filled: with 20 days the first one is at position 22.
    // A shorter view draws no column but still returns the value of its last bar.
    for (int p = days + 2; p <= v.Count; ++p) {
        const double value = At(cmf, p);
        const int x = PositionX(g, p);
        DrawLine(osc, x, map.Y(0), x, map.Y(value), value > 0 ? clGreen : clRed);
    }
    return At(cmf, v.Count);
}

double DrawMfi(TStockGraph& g, const PainterTarget& t, int days) {
    PainterScope scope(t);
    const VisibleBars v = VisibleRangeOf(g);
    if (days <= 0 || v.Empty()) return 0;
    // s is the position where the run starts. With 14 days, a view from bar 100 starts at position
    // 1, while a view from bar 5 starts at position 14, which is bar 18.
    const int s = days < v.First - 1 ? 1 : days;
    // The first money flow value lies days positions after s, so a view that ends earlier has
    // nothing to show. This also keeps the reads of the last position below within the run.
    if (s + days > v.Count) return 0;
    const ind::Bars bars = SeriesBars(g, v.First - 1 + s, v.Last);
    std::vector<double> mfiRun(bars.size()), averageRun(bars.size());
    ind::Mfi(bars, days, mfiRun, averageRun);
    // Runs start at position s.
    const auto at = [&](const std::vector<double>& run, int p) { return run[static_cast<std::size_t>(p - s)]; };
    RunningScale range{100, 0};
    for (int p = s + days; p <= v.Count; ++p) range.Take(at(mfiRun, p));
    range.High *= 1.01;
    range.Low *= 0.99;

    Canvas& osc = t.Oscillator;
    const BandMap map{t.PaneTop, InnerHeight(t.PaneHeight), range.Low, range.High};
    if (!map.Flat()) DrawOscillatorLevels(osc, g, map, 80, 20, 50, "80", "20", "50");
    Trace average(osc, IndicatorColors[2]);
    // The average needs a further window of money flow values, so it starts days positions after
    // the main line. With s = 1 and 14 days, the line starts at position 15 and the average at
    // position 29.
    for (int p = s + 2 * days; p <= v.Count; ++p)
        average.To(PositionX(g, p), map.Y(at(averageRun, p)), p > 2 * days);
    LineWidthScope wide(2);
    Trace line(osc, ChartColors[6]);
    for (int p = s + days; p <= v.Count; ++p) line.To(PositionX(g, p), map.Y(at(mfiRun, p)));
    return at(mfiRun, v.Count);
}

double DrawAccumulationDistribution(TStockGraph& g, const PainterTarget& t, int days) {
    PainterScope scope(t);
    const VisibleBars v = VisibleRangeOf(g);
    if (days <= 0 || v.Empty()) return 0;
    // Unlike the on-balance volume above, this total is accumulated from bar 1, so its level at a
    // bar does not depend on where the view starts.
    const ind::Bars bars = SeriesBars(g, 1, v.Last);
    std::vector<double> byBar(bars.size());
    ind::AccumulationDistribution(bars, byBar);
    const std::vector<double> column = ByPosition(v, byBar);
    // Skipping the leading element puts position 1 at index 0, which is what At expects. The span
    // only refers to column, so column must outlive it.
    const ind::Values ad = ind::Values(column).subspan(1);
    std::vector<double> states(ad.size()), average(ad.size());
    ind::AdColourStates(ad, days, states);
    ind::Sma(ad, days, average);
    // Seeded with the first visible value instead of 0, since a running total can lie far from
    // zero and the line would then be squeezed flat. The view is not empty, so ad[0] exists.
    RunningScale range{ad[0], ad[0]};
    for (const double value : ad) range.Take(value);

    Canvas& osc = t.Oscillator;
    const int T = t.PaneTop, A = t.PaneHeight;
    const BandMap map{T, A, range.Low, range.High};
    {
        PenStyleScope dashed(osc, 1);
        DrawLine(osc, g.PlotLeft, T + Rnd(0.5 * A), g.PlotRight, T + Rnd(0.5 * A), ChartColors[7]);
    }
    DrawPeriodLines(osc, g, v, T, A);
    {
        LineWidthScope thin(1);
        Trace averageLine(osc, LineColors[6]);
        for (int p = days + 1; p <= v.Count; ++p) averageLine.To(PositionX(g, p), map.TruncY(At(average, p)));
    }
    LineWidthScope wide(2);
    const TColor colours[] = {IndicatorColors[5], clGreen, clRed};
    Trace line(osc, IndicatorColors[5]);
    for (int p = 1; p <= v.Count; ++p) {
        // The state is an index into the three colours, so it has to be 0, 1 or 2. It is set
        // before the line is extended, so that the stretch reaching position p takes the colour of
        // p.
        line.SetColor(colours[static_cast<int>(At(states, p))]);
        line.To(PositionX(g, p), map.TruncY(At(ad, p)));
    }
    return At(ad, v.Count);
}

}  // namespace kvt
