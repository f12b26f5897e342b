// The moving-average family on the price pane: simple and exponential averages of
// the close, the volume average, the average of an average, the leading average,
// the typical-price average and the VWAP.
#include <vector>

#include "database/color_themes.h"
#include "engine/indicator_frame.h"
#include "engine/indicator_math.h"
#include "engine/indicator_painters.h"
#include "engine/stock_graph.h"

namespace kvt {

namespace ind = indicators;

namespace {

// Draws average lines on the price canvas and returns the latest values for those that report one.
// Each painter opens a PainterScope, takes the visible range, leaves early on unusable input,
// computes its line into a vector and joins the visible points through a Trace. Two index schemes
// are in use and must not be mixed. Lines computed from bar 1 are read with At(v.Bar(p)), while
// DrawMaOnMa and DrawLeadMa compute over the visible bars only and read element p - 1.
std::size_t At(int bar) { return static_cast<std::size_t>(bar - 1); }

}  // namespace

double DrawMovingAverage(TStockGraph& g, const PainterTarget& t, int days, TColor color) {
    PainterScope scope(t);
    const VisibleBars v = VisibleRangeOf(g);
    if (days <= 0 || v.Empty() || PriceScaleFlat(g)) return 0;
    // Starts at bar 1, not at the first visible bar, so the average at the left edge already
    // includes the bars scrolled out of view.
    const ind::Bars bars = SeriesBars(g, 1, v.Last);
    std::vector<double> average(bars.size());
    ind::Sma(bars.Close, days, average);
    // Set before the first segment is drawn, so a red average comes out thick from its start.
    if (color == clRed) ThickLineFlag = 1;
    Trace line(t.Price, color);
    for (int p = 1; p <= v.Count; ++p)
        if (v.Bar(p) >= days) line.To(PositionX(g, p), PriceY(g, average[At(v.Bar(p))]));
    if (t.Csv)
        t.Csv->push_back({"_Ma", days, "Date,Time,Open,High,Low,Close,Volume,Ma", v, 1, v.Count,
                          {ByPosition(v, average, FirstPositionOfBar(v, days))}});
    // Too short a history reports 0, the same result as the early return.
    return v.Last >= days ? average[At(v.Last)] : 0;
}

double DrawEma(TStockGraph& g, const PainterTarget& t, int days, TColor color) {
    PainterScope scope(t);
    const VisibleBars v = VisibleRangeOf(g);
    // A flat scale (a constant price) still has its average: the constant, drawn
    // where the closes are and exported.
    if (days <= 0 || g.Count < 2 || v.Empty()) return 0;
    const ind::Bars bars = SeriesBars(g, 1, v.Last);
    std::vector<double> ema(bars.size());
    ind::Ema(bars.Close, days, ema);
    Trace line(t.Price, color);
    // The line starts at the second visible position, though the average exists at the first one
    // too.
    for (int p = 2; p <= v.Count; ++p) line.To(PositionX(g, p), PriceY(g, ema[At(v.Bar(p))]));
    if (t.Csv)
        t.Csv->push_back({"_Ema", days, "Date,Time,Open,High,Low,Close,Volume,Ema", v, 1, v.Count,
                          {ByPosition(v, ema)}});
    return ema[At(v.Last)];
}

double DrawVolumeMovingAverage(TStockGraph& g, const PainterTarget& t, int days, TColor color) {
    PainterScope scope(t);
    const VisibleBars v = VisibleRangeOf(g);
    // An empty or hidden volume band, or one with no spread, gives no height to place the average
    // at.
    if (days <= 0 || v.Empty() || !g.VolumeBandShown() || g.VolumeMax == g.VolumeMin || g.VolumeMax == 0) return 0;
    const ind::Bars bars = SeriesBars(g, 1, v.Last);
    std::vector<double> average(bars.size());
    ind::VolumeSma(bars.Volume, days, average);
    Trace line(t.Price, color);
    for (int p = 1; p <= v.Count; ++p)
        if (v.Bar(p) >= days) line.To(PositionX(g, p), Rnd(VolumeY(g, average[At(v.Bar(p))])));
    return v.Last >= days ? average[At(v.Last)] : 0;
}

MaOnMaValues DrawMaOnMa(TStockGraph& g, const PainterTarget& t, int firstDays, int secondDays) {
    PainterScope scope(t);
    const VisibleBars v = VisibleRangeOf(g);
    if (firstDays <= 0 || secondDays <= 0 || v.Empty()) return {};
    // Only visible bars go in, so both averages start afresh at the left edge and their values can
    // change when the chart is scrolled.
    const ind::Bars bars = SeriesBars(g, v.First, v.Last);
    std::vector<double> first(bars.size()), second(bars.size());
    ind::MaOnMa(bars.Close, firstDays, secondDays, first, second);
    const auto value = [](const std::vector<double>& line, int p) { return line[static_cast<std::size_t>(p - 1)]; };
    if (!PriceScaleFlat(g)) {
        Trace firstLine(t.Price, clGreen), secondLine(t.Price, clRed);
        for (int p = firstDays; p <= v.Count; ++p) firstLine.To(PositionX(g, p), PriceY(g, value(first, p)));
        for (int p = secondDays; p <= v.Count; ++p) {
            const double s = value(second, p);
            // No logarithm places a zero: it goes where the linear scale puts it.
            const int y = g.PriceScale == 2 && s == 0 ? LinearPriceY(g, s) : PriceY(g, s);
            // The last argument says whether the point is joined to the one before. With periods
            // 10 and 5, points are passed from position 5 but joined only from 15.
            secondLine.To(PositionX(g, p), y, p >= firstDays + secondDays);
        }
    }
    MaOnMaValues values;
    // An average whose period exceeds the visible count is reported as 0, and the direction below
    // is then worked out from that 0.
    values.First = v.Count >= firstDays ? value(first, v.Count) : 0;
    values.Second = v.Count >= secondDays ? value(second, v.Count) : 0;
    values.Direction = ind::MaOnMaDirection(values.First, values.Second);
    return values;
}

void DrawLeadMa(TStockGraph& g, const PainterTarget& t, int days, int lead) {
    PainterScope scope(t);
    const VisibleBars v = VisibleRangeOf(g);
    if (days <= 0 || lead < 0 || v.Empty() || PriceScaleFlat(g)) return;
    const ind::Bars bars = SeriesBars(g, v.First, v.Last);
    std::vector<double> shifted(bars.size());
    ind::LeadMa(bars.Close, days, lead, shifted);
    Trace line(t.Price, LineColors[1]);
    // This starting 0 is never drawn: until a first value lies inside the scale, the loop skips
    // the point.
    int y = 0;
    // The first point needs a full period plus the shift: with days = 10 and lead = 3 it is
    // position 14.
    for (int p = days + lead + 1; p <= v.Count; ++p) {
        const double value = shifted[static_cast<std::size_t>(p - 1)];
        // A value outside the scale is not placed; the line keeps its last height.
        if (value >= g.PriceMin && value <= g.PriceMax)
            y = PriceY(g, value);
        else if (!line.Started())
            continue;
        line.To(PositionX(g, p), y);
    }
}

void DrawHighLowMa(TStockGraph& g, const PainterTarget& t, int days) {
    PainterScope scope(t);
    const VisibleBars v = VisibleRangeOf(g);
    if (days <= 0 || v.Empty() || PriceScaleFlat(g)) return;
    const ind::Bars bars = SeriesBars(g, 1, v.Last);
    std::vector<double> average(bars.size());
    ind::TypicalPriceSma(bars, days, average);
    // The first bars of the series, with fewer than N bars up to them, get no point.
    Trace line(t.Price, LineColors[1]);
    for (int p = 1; p <= v.Count; ++p)
        if (v.Bar(p) >= days) line.To(PositionX(g, p), PriceY(g, average[At(v.Bar(p))]));
}

double DrawVwap(TStockGraph& g, const PainterTarget& t, TColor color) {
    PainterScope scope(t);
    const VisibleBars v = VisibleRangeOf(g);
    if (v.Empty()) return 0;
    // Takes the whole series, beyond the visible range, because the returned value is that of the
    // last bar of the series and not of the last visible one.
    const ind::Bars bars = SeriesBars(g, 1, g.Count);
    std::vector<double> vwap(bars.size()), dayStart(bars.size());
    ind::Vwap(bars, g.Intraday == 1, vwap, dayStart);
    if (!PriceScaleFlat(g)) {
        ThickLineFlag = 1;
        Trace line(t.Price, color);
        for (int p = 2; p <= v.Count; ++p) {
            const std::size_t i = At(v.Bar(p));
            // A bar flagged in dayStart is not joined to its predecessor, so the line breaks where
            // a new accumulation begins.
            line.To(PositionX(g, p), PriceY(g, vwap[i]), dayStart[i] == 0);
        }
    }
    // Returned on a flat scale too, where nothing is drawn.
    return vwap.back();
}

}  // namespace kvt
