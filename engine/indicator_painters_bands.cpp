// Envelopes around a price average on the price pane: average bands of highs and
// lows, the percent envelope, self-fitting EMA bands, Bollinger bands with their
// %B and band-width band, acceleration bands, Keltner channels, JBB bands, the
// price channel, and the average with its standard deviation in a band.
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

// Computes pairs of lines around a price average, draws them on the price canvas, and for two of
// the painters also fills the oscillator band. Most painters work on the visible bars alone, so
// element p - 1 of a Line belongs to visible position p; DrawMaEnvelope and DrawAutoEmaBands
// compute from bar 1 and must convert to bar numbers or cut out the visible part. A flat price
// scale stops the price drawing, but painters that return values still compute and return them.
// Values at or below 0 need care throughout, since a logarithmic scale cannot place them.
constexpr TColor kDarkGray = 0x464646;

using Line = std::vector<double>;

// Value of visible position p of a line computed over the visible bars.
double At(const Line& line, int p) { return line[static_cast<std::size_t>(p - 1)]; }

// A line on the price pane through the visible positions from..V. In a
// logarithmic scale a value at or below 0 has no place: with carry it keeps the
// previous height, else it is left out.
void DrawPriceLine(Canvas& canvas, const TStockGraph& g, const VisibleBars& v, const Line& line, int from,
                   TColor color, bool carry = false) {
    Trace trace(canvas, color);
    int y = 0;
    // Position 0 would wrap round to a huge index in At, hence the lower bound of 1.
    for (int p = std::max(from, 1); p <= v.Count; ++p) {
        const double value = At(line, p);
        if (g.PriceScale == 2 && value <= 0) {
            // A skipped point does not break the trace. For the values 5, -1, 3 the line runs
            // straight from 5 to 3, while with carry it first stays level at the height of 5.
            // Before the first placed point there is no height to carry, so carry skips there too.
            if (!carry || !trace.Started()) continue;
        } else {
            y = PriceY(g, value);
        }
        trace.To(PositionX(g, p), y);
    }
}

// The colour of the Bollinger bands: dark gray on the light themes, silver on the
// others (the dark blue theme 4 included).
TColor BollingerColor() { return Settings.ColorTheme <= 1 ? kDarkGray : clSilver; }

}  // namespace

void DrawMaBands(TStockGraph& g, const PainterTarget& t, int days) {
    PainterScope scope(t);
    const VisibleBars v = VisibleRangeOf(g);
    if (days <= 0 || v.Empty() || PriceScaleFlat(g)) return;
    // The bands see only visible bars, which is why both lines start at position days and not at
    // the left edge.
    const ind::Bars bars = SeriesBars(g, v.First, v.Last);
    Line upper(bars.size()), lower(bars.size());
    ind::MaBands(bars.High, bars.Low, days, upper, lower);
    DrawPriceLine(t.Price, g, v, upper, days, LineColors[1]);
    DrawPriceLine(t.Price, g, v, lower, days, LineColors[1]);
}

void DrawMaEnvelope(TStockGraph& g, const PainterTarget& t, int days, double percent) {
    PainterScope scope(t);
    const VisibleBars v = VisibleRangeOf(g);
    if (days <= 0 || v.Empty() || PriceScaleFlat(g)) return;
    const ind::Bars bars = SeriesBars(g, 1, v.Last);
    Line middle(bars.size()), upper(bars.size()), lower(bars.size());
    ind::MaEnvelope(bars.Close, days, percent, middle, upper, lower);
    // A bar with fewer than N bars up to it (the first bars of the series) gets no point.
    Trace top(t.Price, LineColors[1]), bottom(t.Price, LineColors[1]);
    for (int p = 1; p <= v.Count; ++p) {
        const int b = v.Bar(p);
        // The test is on the bar number, not the visible position: once the chart is scrolled past
        // the first bars, the envelope begins at the left edge.
        if (b < days) continue;
        top.To(PositionX(g, p), PriceY(g, upper[static_cast<std::size_t>(b - 1)]));
        bottom.To(PositionX(g, p), PriceY(g, lower[static_cast<std::size_t>(b - 1)]));
    }
}

double DrawAutoEmaBands(TStockGraph& g, const PainterTarget& t, int emaDays, int percent) {
    PainterScope scope(t);
    const VisibleBars v = VisibleRangeOf(g);
    if (emaDays <= 0 || v.Empty()) return 0;
    const ind::Bars bars = SeriesBars(g, 1, v.Last);
    Line ema(bars.size());
    ind::Ema(bars.Close, emaDays, ema);
    // Turns the 1-based visible range into an offset and a length. A first bar of 101 with 50
    // visible bars selects elements 100 to 149.
    const std::size_t first = static_cast<std::size_t>(v.First - 1), count = static_cast<std::size_t>(v.Count);
    const ind::Values visibleEma = ind::Values(ema).subspan(first, count);
    // The highs, lows and averages are cut with the same offset and length, so equal indices mean
    // the same bar. The average itself was computed from bar 1 and keeps its earlier history.
    const double w = ind::AutoEmaWidth(bars.High.subspan(first, count), bars.Low.subspan(first, count), visibleEma,
                                       percent);
    if (!PriceScaleFlat(g)) {
        Trace middle(t.Price, ChartColors[6]), upper(t.Price, clGray), lower(t.Price, clGray);
        for (int p = 2; p <= v.Count; ++p) {
            const double e = visibleEma[static_cast<std::size_t>(p - 1)];
            const int x = PositionX(g, p);
            middle.To(x, PriceY(g, e));
            // The width is a fraction of the average: an average of 50 with w = 0.04 puts the
            // lines at 52 and 48.
            upper.To(x, PriceY(g, e * (1 + w)));
            lower.To(x, PriceY(g, e * (1 - w)));
        }
    }
    return w;
}

BollingerValues DrawBollingerBands(TStockGraph& g, const PainterTarget& t, int days, double deviations,
                                   std::uint8_t oscillator) {
    PainterScope scope(t);
    const VisibleBars v = VisibleRangeOf(g);
    // Fewer visible bars than the period leave no complete window, so all the values come back as
    // 0. Past this point the last position always has one.
    if (days <= 0 || v.Empty() || v.Count < days) return {};
    const ind::Bars bars = SeriesBars(g, v.First, v.Last);
    const std::size_t n = bars.size();
    Line middle(n), upper(n), lower(n), percentB(n), width(n);
    ind::Bollinger(bars.Close, days, deviations, middle, upper, lower, percentB, width);

    if (!PriceScaleFlat(g)) {
        DrawPriceLine(t.Price, g, v, upper, days, BollingerColor());
        // The lower band can fall to 0 or below when the deviation is large, so on a logarithmic
        // scale it carries its last height instead of dropping points.
        DrawPriceLine(t.Price, g, v, lower, days, BollingerColor(), true);
    }

    RunningScale b{100000, 0}, bw{100000, 0};
    // The scales are taken from the first complete window on; earlier positions would distort the
    // range.
    for (int p = days; p <= v.Count; ++p) {
        b.Take(At(percentB, p));
        bw.Take(At(width, p));
    }
    // Each of the two panels gets 45 % of the band. A height of 100 gives two panels of 45.
    const int T = t.PaneTop, h = Rnd(0.45 * t.PaneHeight);
    Canvas& osc = t.Oscillator;
    int widthTop = T;
    if (oscillator) {
        const BandMap map{T, h, b.Low, b.High};
        {
            // The inner block ends the dashed style before the labels, period lines and curve are
            // drawn.
            PenStyleScope dashed(osc, 1);
            DrawLine(osc, g.PlotLeft, map.TruncY(0.5), g.PlotRight, map.TruncY(0.5), clRed);
            DrawLine(osc, g.PlotLeft, map.TruncY(1.0), g.PlotRight, map.TruncY(1.0), ChartColors[7]);
            DrawLine(osc, g.PlotLeft, map.TruncY(0.0), g.PlotRight, map.TruncY(0.0), ChartColors[7]);
        }
        DrawLevelLabel(osc, g, g.LabelX + 1, map.TruncY(0.5) - 7, "0.5", -3);
        DrawLevelLabel(osc, g, g.LabelX + 1, map.TruncY(1.0) - 7, "1.0", -3);
        DrawLevelLabel(osc, g, g.LabelX + 1, map.TruncY(0.0) - 7, "0.0", -3);
        DrawPeriodLines(osc, g, v, T, h);
        {
            LineWidthScope wide(2);
            Trace line(osc, IndicatorColors[1]);
            for (int p = days; p <= v.Count; ++p) line.To(PositionX(g, p), map.Y(At(percentB, p)));
        }
        // Leaves 2 pixels between the panels: with h = 45 the width panel starts at T + 47.
        widthTop = T + h + 2;
        DrawPeriodLines(osc, g, v, widthTop, h);
        // Without a spread there is no middle level to mark. With widths from 0.04 to 0.10 the
        // line is labelled 0.07.
        if (bw.Low != bw.High) {
            const double mid = (bw.Low + bw.High) / 2;
            // Uses the same top, height and range as the curve's map below, so the level and the
            // curve agree.
            const int y = BandMap{widthTop, h, bw.Low, bw.High}.Y(mid);
            DrawDashedLevel(osc, g, y, clRed, FormatNumber("%.2f", mid), -7, -3);
        }
    }
    {
        const BandMap map{widthTop, h, bw.Low, bw.High};
        LineWidthScope wide(2);
        Trace line(osc, IndicatorColors[1]);
        for (int p = days; p <= v.Count; ++p) line.To(PositionX(g, p), map.Y(At(width, p)));
    }

    BollingerValues values;
    values.Upper = At(upper, v.Count);
    values.Middle = At(middle, v.Count);
    values.Lower = At(lower, v.Count);
    values.PercentB = At(percentB, v.Count);
    // The width is scaled by 100 only here; the drawn curve and its label use the unscaled
    // fraction, so 0.12 is returned as 12.
    values.Width = At(width, v.Count) * 100;
    return values;
}

BandPair DrawAccelerationBands(TStockGraph& g, const PainterTarget& t, int days, double factor) {
    PainterScope scope(t);
    const VisibleBars v = VisibleRangeOf(g);
    // Guarantees a complete window at the last position, which the returned pair is read from.
    if (days <= 0 || v.Empty() || v.Count < days) return {};
    const ind::Bars bars = SeriesBars(g, v.First, v.Last);
    Line upper(bars.size()), lower(bars.size());
    ind::AccelerationBands(bars.High, bars.Low, days, factor, upper, lower);
    if (!PriceScaleFlat(g)) {
        DrawPriceLine(t.Price, g, v, upper, days, clGray);
        DrawPriceLine(t.Price, g, v, lower, days, clGray, true);
    }
    return BandPair{At(upper, v.Count), At(lower, v.Count)};
}

BandPair DrawKeltnerChannels(TStockGraph& g, const PainterTarget& t, int maDays, int atrDays, double multiple) {
    PainterScope scope(t);
    // A period of 0 selects the default, 20 for the average and 10 for the range. Negative periods
    // are rejected below, after this substitution.
    if (maDays == 0) maDays = 20;
    if (atrDays == 0) atrDays = 10;
    const VisibleBars v = VisibleRangeOf(g);
    if (maDays < 0 || atrDays < 0 || v.Empty()) return {};
    const ind::Bars bars = SeriesBars(g, v.First, v.Last);
    Line centre(bars.size()), upper(bars.size()), lower(bars.size());
    // The bars begin at the first visible one, so the close before it is passed separately; a true
    // range needs the previous close.
    ind::Keltner(bars, PriorClose(g, v), maDays, atrDays, multiple, centre, upper, lower);
    if (!PriceScaleFlat(g)) {
        Trace top(t.Price, clBlue), mid(t.Price, clBlue), bottom(t.Price, clBlue);
        // Drawing starts one position after the average's period, at 21 with the default.
        for (int p = maDays + 1; p <= v.Count; ++p) {
            // One outer line at or below 0 interrupts all three, on a linear scale as well. Break
            // makes the next valid point start a new segment, so no line spans the gap.
            if (!(At(upper, p) > 0 && At(lower, p) > 0)) {
                top.Break(), mid.Break(), bottom.Break();
                continue;
            }
            const int x = PositionX(g, p);
            top.To(x, PriceY(g, At(upper, p)));
            mid.To(x, PriceY(g, At(centre, p)));
            bottom.To(x, PriceY(g, At(lower, p)));
        }
    }
    return BandPair{At(upper, v.Count), At(lower, v.Count)};
}

std::array<double, 4> DrawJbb(TStockGraph& g, const PainterTarget& t, int days) {
    PainterScope scope(t);
    // As in the Keltner painter, 0 asks for the default period and a negative one is rejected
    // afterwards.
    if (days == 0) days = 13;
    const VisibleBars v = VisibleRangeOf(g);
    if (days < 0 || v.Empty()) return {};
    const ind::Bars bars = SeriesBars(g, v.First, v.Last);
    const std::size_t n = bars.size();
    Line middle(n), upper2(n), lower2(n), upper4(n), lower4(n);
    ind::Jbb(bars, PriorClose(g, v), days, middle, upper2, lower2, upper4, lower4);
    if (!PriceScaleFlat(g)) {
        // Only where both inner lines are above 0.
        const auto drawn = [&](int p) { return At(upper2, p) > 0 && At(lower2, p) > 0; };
        // The gap test looks at the inner pair whichever line is being drawn, so all five lines
        // break at the same positions.
        const auto draw = [&](const Line& line, TColor color) {
            Trace trace(t.Price, color);
            for (int p = days + 1; p <= v.Count; ++p) {
                if (drawn(p))
                    trace.To(PositionX(g, p), PriceY(g, At(line, p)));
                else
                    trace.Break();
            }
        };
        draw(upper2, clBlue);
        draw(lower2, clBlue);
        // Widens the three lines that follow, and only those: the inner pair has to be drawn
        // before this scope opens.
        LineWidthScope wide(2);
        draw(middle, clRed);
        draw(upper4, clGreen);
        draw(lower4, clGreen);
    }
    // Callers read these by index: inner upper, inner lower, outer upper, outer lower.
    return {At(upper2, v.Count), At(lower2, v.Count), At(upper4, v.Count), At(lower4, v.Count)};
}

BandPair DrawPriceChannel(TStockGraph& g, const PainterTarget& t, int days1, int days2) {
    PainterScope scope(t);
    const VisibleBars v = VisibleRangeOf(g);
    if (days1 <= 0 || days2 <= 0 || v.Empty()) return {};
    const ind::Bars bars = SeriesBars(g, v.First, v.Last);
    Line upper(bars.size()), lower(bars.size());
    ind::PriceChannel(bars.High, bars.Low, days1, days2, upper, lower);
    if (!PriceScaleFlat(g)) {
        // Both lines are computed from the larger period on; each joins its points
        // only beyond its own period plus one.
        const int start = std::max(days1, days2);
        // The two loops can start at different positions. With days1 = 10 and days2 = 20 the upper
        // line starts at 20, the lower one at 21, and the lower one joins from 22.
        Trace top(t.Price, ChartColors[6]), bottom(t.Price, ChartColors[6]);
        int y = 0;
        for (int p = std::max(start, days1 + 1); p <= v.Count; ++p)
            top.To(PositionX(g, p), PriceY(g, At(upper, p)), p > days1 + 1);
        for (int p = std::max(start, days2 + 1); p <= v.Count; ++p) {
            const double value = At(lower, p);
            // On a logarithmic scale a low at or below 0 repeats the last height; if no point has
            // been placed yet, it is skipped.
            if (g.PriceScale != 2 || value > 0)
                y = PriceY(g, value);
            else if (!bottom.Started())
                continue;
            bottom.To(PositionX(g, p), y, p > days2 + 1);
        }
    }
    return BandPair{At(upper, v.Count), At(lower, v.Count)};
}

double DrawMaStdDev(TStockGraph& g, const PainterTarget& t, int days, BandScale& scale) {
    PainterScope scope(t);
    const VisibleBars v = VisibleRangeOf(g);
    // An early return leaves the caller's scale as it was.
    if (days <= 0 || v.Empty() || v.Count < days) return 0;
    const ind::Bars bars = SeriesBars(g, v.First, v.Last);
    Line mean(bars.size()), deviation(bars.size());
    ind::StdDev(bars.Close, days, mean, deviation);
    // A flat price scale only drops the average; the deviation band below is still drawn.
    if (!PriceScaleFlat(g)) DrawPriceLine(t.Price, g, v, mean, days, LineColors[1]);

    RunningScale range{100, 0};
    for (int p = days; p <= v.Count; ++p) range.Take(At(deviation, p));
    // Leaves 1 % of headroom above the largest deviation, so a high of 2.00 becomes 2.02. The
    // reported scale and the labels include it.
    range.High *= 1.01;
    scale = BandScale{range.Low, range.High};

    const int T = t.PaneTop, A = t.PaneHeight;
    Canvas& osc = t.Oscillator;
    if (range.High != range.Low) {
        const struct {
            int y;
            // Rows are relative to the band's top: a height of 100 gives 50 for the middle, 95 for
            // the low and 2 for the high. The outer two are inset so that they stay inside the
            // band.
            double value;
        } levels[] = {{Rnd(A / 2.0), (range.High + range.Low) / 2}, {A - 5, range.Low}, {2, range.High}};
        for (const auto& level : levels) {
            DrawLine(osc, g.PlotLeft, T + level.y, g.PlotRight, T + level.y, ChartColors[7]);
            DrawLevelLabel(osc, g, g.LabelX + 1, level.y + T - 4, FormatNumber("%f", level.value));
        }
    }
    const BandMap map{T, A, range.Low, range.High};
    Trace line(osc, ChartColors[6]);
    for (int p = days; p <= v.Count; ++p) line.To(PositionX(g, p), map.Y(At(deviation, p)));
    return At(deviation, v.Count);
}

}  // namespace kvt
