// Band oscillators of the close within its range and of its momentum: the
// stochastic (fast and slow), Williams %R, OBOS, the commodity channel index, the
// rate of change, the ultimate oscillator and the detrended price oscillator.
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

using Column = std::vector<double>;  // by visible position, slot 0 unused

// Slot 0 is unused, so the position is the index itself, with no subtraction.
double At(const Column& column, int p) { return column[static_cast<std::size_t>(p)]; }

// The start of the stochastic, %R and OBOS: the first visible bar when N bars lie
// before it, else position N.
int StartPosition(const VisibleBars& v, int n) { return v.First - 1 > n ? 1 : n; }

// %K (lows, highs and closes of n bars) by position, from position start.
Column StochasticByPosition(const TStockGraph& g, const VisibleBars& v, int n, int start) {
    // Works from bar 1, so that the first visible positions can look back over bars left of the
    // view; only then is the result cut down to positions.
    const ind::Bars bars = SeriesBars(g, 1, v.Last);
    std::vector<double> byBar(bars.size());
    ind::StochasticK(bars, n, byBar);
    return ByPosition(v, byBar, start);
}

// Values of a run over visible positions start.. (index 0 = start) by position.
Column FromStart(const VisibleBars& v, ind::Values run, int start) {
    // Slots before start stay 0. The run must end by position Count: with Count 20 and start 5 it
    // may hold up to 16 values, for slots 5 to 20.
    Column column(static_cast<std::size_t>(v.Count) + 1);
    for (std::size_t j = 0; j < run.size(); ++j) column[static_cast<std::size_t>(start) + j] = run[j];
    return column;
}

// Values of a run over the visible bars (index p - 1) by position.
Column Visible(ind::Values run) {
    Column column(run.size() + 1);
    std::copy(run.begin(), run.end(), column.begin() + 1);
    return column;
}

}  // namespace

// Draws %K and its average %D, in the fast or the slow form, and returns the last %K. The return
// value is 0 when the periods are unusable or the view is too short to hold the start position.
double DrawStochastic(TStockGraph& g, const PainterTarget& t, int days, int dDays, std::uint8_t slow,
                      BandScale& scale) {
    PainterScope scope(t);
    if (dDays == 0) dDays = 3;
    // Set before the checks, so the caller has a valid scale after an early return too.
    scale = BandScale{-5, 105};
    const VisibleBars v = VisibleRangeOf(g);
    if (days <= 0 || dDays < 0 || v.Empty()) return 0;
    const int s = StartPosition(v, days);
    if (s > v.Count) return 0;
    const Column kAll = StochasticByPosition(g, v, days, s);
    // Cuts off the zero slots before s, which would otherwise pull down the first averages. The
    // span only views kAll, which must stay alive while k is in use.
    const ind::Values k = ind::Values(kAll).subspan(static_cast<std::size_t>(s));
    std::vector<double> slowK(k.size()), fastD(k.size()), slowD(k.size());
    ind::StochasticLines(k, dDays, slowK, fastD, slowD);
    const Column kLine = slow ? FromStart(v, slowK, s) : FromStart(v, k, s);
    const Column dLine = slow ? FromStart(v, slowD, s) : FromStart(v, fastD, s);
    // Leaves room for the averages to fill: one pass of dDays for the fast form, two for the slow
    // one. With s = 14 and dDays = 3 this gives position 18 or 21, and the first segment ends one
    // position later.
    const int first = s + (slow ? 2 * dDays : dDays) + 1;

    Canvas& osc = t.Oscillator;
    // The margin of 5 at both ends keeps lines at 0 and 100 off the edges of the band.
    const BandMap map{t.PaneTop, t.PaneHeight, -5, 105};
    for (const double level : {80.0, 50.0, 20.0})
        DrawReferenceLevel(osc, g, map.TruncY(level), FormatNumber("%.0f", level));
    // A segment joins two points of both lines that lie below the band's top edge.
    const auto inside = [&](int p) { return map.TruncY(At(kLine, p)) > map.Top && map.Y(At(dLine, p)) > map.Top; };
    const auto drawLine = [&](const Column& line, bool truncated, TColor color) {
        for (int p = first + 1; p <= v.Count; ++p) {
            // Both lines are tested at both ends, so one point on the top edge breaks %K and %D at
            // the same place.
            if (!inside(p) || !inside(p - 1)) continue;
            const auto y = [&](int q) { return truncated ? map.TruncY(At(line, q)) : map.Y(At(line, q)); };
            DrawLine(osc, PositionX(g, p - 1), y(p - 1), PositionX(g, p), y(p), color);
        }
    };
    {
        // The scope ends before %K is drawn, so only %D is dotted.
        PenStyleScope dotted(osc, 2);
        drawLine(dLine, false, IndicatorColors[4]);
    }
    drawLine(kLine, true, IndicatorColors[3]);
    return At(kLine, v.Count);
}

double DrawWilliamsR(TStockGraph& g, const PainterTarget& t, int days) {
    PainterScope scope(t);
    const VisibleBars v = VisibleRangeOf(g);
    if (days <= 0 || v.Empty()) return 0;
    // Keeps a full period free after the start position. For 14 days, a view starting at bar 20
    // begins at position 15, while one starting at bar 10 begins at position 28.
    const int first = StartPosition(v, days) + days;
    if (first > v.Count) return 0;
    const ind::Bars bars = SeriesBars(g, 1, v.Last);
    std::vector<double> byBar(bars.size());
    ind::WilliamsR(bars, days, byBar);
    const Column r = ByPosition(v, byBar, first);
    // The low starts high and falls to the smallest value. The high starts at 0, so the band
    // reaches up to 0 even when the values stay well below it.
    RunningScale range{100, 0};
    for (int p = first; p <= v.Count; ++p) range.Take(At(r, p));

    Canvas& osc = t.Oscillator;
    const BandMap map{t.PaneTop, InnerHeight(t.PaneHeight), range.Low, range.High};
    if (!map.Flat()) DrawOscillatorLevels(osc, g, map, -20, -80, -50, "-20", "-80", "-50");
    Trace line(osc, ChartColors[6]);
    for (int p = first; p <= v.Count; ++p) line.To(PositionX(g, p), map.Y(At(r, p)));
    return At(r, v.Count);
}

// Uses the same %K as the stochastic, without any smoothing, and draws it as one line. Zero days
// means 14. The levels are drawn before the check of the start position, so a short view still
// shows them.
double DrawObos(TStockGraph& g, const PainterTarget& t, int days) {
    PainterScope scope(t);
    if (days == 0) days = 14;
    const VisibleBars v = VisibleRangeOf(g);
    if (days < 0 || v.Empty()) return 0;
    // The line shares the levels' fixed 0..100 scale over the full band height.
    Canvas& osc = t.Oscillator;
    const BandMap map{t.PaneTop, t.PaneHeight, 0, 100};
    for (const double level : {80.0, 50.0, 20.0})
        DrawReferenceLevel(osc, g, map.TruncY(level), FormatNumber("%.0f", level));
    const int s = StartPosition(v, days);
    if (s > v.Count) return 0;
    const Column obos = StochasticByPosition(g, v, days, s);
    Trace line(osc, IndicatorColors[3]);
    // When the start position is 1 the line still waits for position days, though the value
    // returned at the end does not depend on that.
    for (int p = std::max(s, days); p <= v.Count; ++p) line.To(PositionX(g, p), map.TruncY(At(obos, p)));
    return At(obos, v.Count);
}

// Calculated from the visible bars alone, so the first complete window ends at position days and a
// view with fewer positions returns 0.
double DrawCci(TStockGraph& g, const PainterTarget& t, int days) {
    PainterScope scope(t);
    const VisibleBars v = VisibleRangeOf(g);
    if (days <= 0 || v.Empty() || v.Count < days) return 0;
    const ind::Bars bars = SeriesBars(g, v.First, v.Last);
    std::vector<double> values(bars.size());
    ind::Cci(bars, days, values);
    const Column cci = Visible(values);
    RunningScale range{1000, 0};
    for (int p = days; p <= v.Count; ++p) range.Take(At(cci, p));
    // Both limits move outwards by a tenth whatever their sign: a high of 250 becomes 275, a low
    // of -150 becomes -165 and a low of 50 becomes 45.
    range.High *= range.High > 0 ? 1.1 : 0.9;
    range.Low *= range.Low > 0 ? 0.9 : 1.1;

    Canvas& osc = t.Oscillator;
    const SplitBand band = SplitBand::Make(t.PaneTop, t.PaneHeight, range.Low, range.High);
    // Tested against the widened limit, so a highest value of 185, widened to 203.5, already
    // brings in this level. The -200 level works the same way.
    if (range.High > 200) DrawReferenceLevel(osc, g, band.Y(200), "200");
    DrawReferenceLevel(osc, g, band.Y(100), "100");
    DrawReferenceLevel(osc, g, band.Y(0), "0");
    if (range.Low < -200) DrawReferenceLevel(osc, g, band.Y(-200), "-200");
    DrawReferenceLevel(osc, g, band.Y(-100), "-100");
    Trace line(osc, IndicatorColors[5]);
    for (int p = days; p <= v.Count; ++p) line.To(PositionX(g, p), band.Y(At(cci, p)));
    // Comes after the trace, so the zero line lies on top of it.
    DrawLine(osc, g.PlotLeft, band.Y(0), g.PlotRight, band.Y(0), ChartColors[6]);
    return At(cci, v.Count);
}

// Compares within the visible bars only, so the first value is at position days + 1 and the view
// must hold more than days positions. The scale is written only once that check has passed.
double DrawRoc(TStockGraph& g, const PainterTarget& t, int days, BandScale& scale) {
    PainterScope scope(t);
    const VisibleBars v = VisibleRangeOf(g);
    if (days <= 0 || v.Empty() || v.Count <= days) return 0;
    const ind::Bars bars = SeriesBars(g, v.First, v.Last);
    std::vector<double> rocValues(bars.size()), averageValues(bars.size());
    ind::Roc(bars.Close, days, rocValues, averageValues);
    const Column roc = Visible(rocValues), average = Visible(averageValues);
    RunningScale range{1000, 0};
    for (int p = days + 1; p <= v.Count; ++p) range.Take(At(roc, p));
    scale = BandScale{range.Low, range.High};
    // A flat range has no height to map onto, so the value is returned without drawing. The
    // caller's scale is already set by then.
    if (range.Low == range.High) return At(roc, v.Count);

    Canvas& osc = t.Oscillator;
    const BandMap map{t.PaneTop, InnerHeight(t.PaneHeight), range.Low, range.High};
    // Strict at both ends, so levels that would fall on or beyond the band's edges are left out.
    const auto inside = [&](int y) { return y - map.Top > 0 && y - map.Top < map.Height; };
    for (const double level : {105.0, 115.0, 95.0, 85.0})
        if (inside(map.TruncY(level)))
            DrawLevelLabel(osc, g, g.LabelX + 1, map.TruncY(level) - 4, FormatNumber("%.0f", level));
    for (const double level : {110.0, 90.0, 80.0, 120.0})
        if (inside(map.TruncY(level))) DrawReferenceLevel(osc, g, map.TruncY(level), FormatNumber("%.0f", level));
    DrawDashedLevel(osc, g, map.Y(100), clRed, "100", -4);

    Trace averageLine(osc, IndicatorColors[2]);
    // The average needs days values, and the first is at days + 1: for 10 days, positions 11 to
    // 20, so it starts at 20. The last argument is false for that first point, which has no
    // segment leading to it.
    for (int p = 2 * days; p <= v.Count; ++p) averageLine.To(PositionX(g, p), map.Y(At(average, p)), p > 2 * days);
    // Opened after the average has been drawn, so only the rate of change itself gets the double
    // width.
    LineWidthScope wide(2);
    Trace line(osc, IndicatorColors[1]);
    for (int p = days + 1; p <= v.Count; ++p) line.To(PositionX(g, p), map.Y(At(roc, p)), p > days + 1);
    return At(roc, v.Count);
}

double DrawUltimateOscillator(TStockGraph& g, const PainterTarget& t, int t1, int t2, int t3) {
    PainterScope scope(t);
    const VisibleBars v = VisibleRangeOf(g);
    if (t1 <= 0 || t2 <= 0 || t3 <= 0 || v.Empty()) return 0;
    const ind::Bars bars = SeriesBars(g, 1, v.Last);
    std::vector<double> byBar(bars.size());
    ind::Ultimate(bars, t1, t2, t3, byBar);
    // Defined where the bar exceeds all three periods.
    const int firstBar = std::max({t1, t2, t3}) + 1;
    RunningScale range{100, 0};
    // The range also takes in the bar just left of the view. As firstBar is at least 2, the index
    // cannot fall below 1.
    for (int b = std::max(v.First - 1, firstBar); b <= v.Last; ++b) range.Take(byBar[static_cast<std::size_t>(b - 1)]);
    // The band covers at least 25 to 75, so the levels at 70 and 30 fit in even when the values
    // stay between 40 and 60.
    range.High = std::max(range.High, 75.0);
    range.Low = std::min(range.Low, 25.0);

    Canvas& osc = t.Oscillator;
    const BandMap map{t.PaneTop, t.PaneHeight, range.Low, range.High};
    DrawOscillatorLevels(osc, g, map, 70, 30, 50, "70", "30", "50");
    {
        PenStyleScope dashed(osc, 1);
        // This is the middle of the pane in pixels, which matches the value 50 only while the
        // range is symmetric around it.
        const int middle = t.PaneTop + Rnd(t.PaneHeight / 2.0);
        DrawLine(osc, g.PlotLeft, middle, g.PlotRight, middle, ChartColors[7]);
    }
    const Column ultimate = ByPosition(v, byBar, FirstPositionOfBar(v, firstBar));
    Trace line(osc, ChartColors[6]);
    for (int p = FirstPositionOfBar(v, firstBar); p <= v.Count; ++p) line.To(PositionX(g, p), map.Y(At(ultimate, p)));
    // When the last visible bar comes before the first defined one there is no value to report,
    // and 0 is returned.
    return v.Last >= firstBar ? At(ultimate, v.Count) : 0;
}

// Works on the visible bars only and returns the last value rounded to a whole number. Zero days
// means 14. A view that is too short or a flat range gives 0.
int DrawDetrended(TStockGraph& g, const PainterTarget& t, int days) {
    PainterScope scope(t);
    if (days == 0) days = 14;
    const VisibleBars v = VisibleRangeOf(g);
    if (days < 0 || v.Empty()) return 0;
    const int first = days + ind::DetrendedShift(days) + 1;
    if (first > v.Count) return 0;
    const ind::Bars bars = SeriesBars(g, v.First, v.Last);
    std::vector<double> values(bars.size());
    ind::Detrended(bars.Close, days, values);
    const Column dpo = Visible(values);
    // Seeded with the first defined value, since the line can lie wholly above or below zero and
    // has no fixed bounds.
    RunningScale range{At(dpo, first), At(dpo, first)};
    for (int p = first; p <= v.Count; ++p) range.Take(At(dpo, p));
    if (range.Low == range.High) return 0;

    Canvas& osc = t.Oscillator;
    const BandMap map{t.PaneTop, t.PaneHeight, range.Low, range.High};
    {
        LineWidthScope wide(2);
        Trace line(osc, IndicatorColors[6]);
        for (int p = first; p <= v.Count; ++p) line.To(PositionX(g, p), map.TruncY(At(dpo, p)));
    }
    DrawReferenceLevel(osc, g, map.TruncY(0), "");
    // Places two levels a quarter of the range inside its ends, rounded to whole numbers. For a
    // range of -8 to 12 the quarter is 5 and the levels are 7 and -3.
    const double quarter = static_cast<double>(Rnd(0.25 * (range.High - range.Low)));
    for (const double level : {static_cast<double>(Rnd(range.High - quarter)), static_cast<double>(Rnd(range.Low + quarter))})
        DrawReferenceLevel(osc, g, map.TruncY(level), IntToStr(static_cast<std::int64_t>(level)), -5);
    return Rnd(At(dpo, v.Count));
}

}  // namespace kvt
