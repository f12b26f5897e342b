/*
 * Turns a chart's bar arrays into what an indicator painter needs: the clamped visible range,
 * views of the series, pixel coordinates, level lines and a CSV of values. A painter takes its
 * range from VisibleRangeOf, feeds SeriesBars to the indicator math and, where that ran from bar
 * 1, realigns the result with ByPosition. Bars and visible positions both count from 1, and
 * VisibleBars::Bar converts a position to a bar. PainterScope brackets the painting, because the
 * line width and thick-line flag are program-wide.
 */
#include "engine/indicator_frame.h"

#include <algorithm>
#include <cmath>

#include "database/color_themes.h"
#include "database/globals.h"
#include "database/settings_record.h"
#include "engine/canvas_primitives.h"
#include "engine/indicator_painters.h"
#include "engine/stock_graph.h"
#include "platform/sys/date_time.h"
#include "platform/sys/paths.h"
#include "platform/sys/text_file.h"
#include "platform/ui/canvas.h"

namespace kvt {

// Clamps the graph's stored range to bars that exist: with Count 120, a first bar of 0 and a last
// bar of 500 give 1..120. When nothing remains, the result has Count 0, so Empty() holds and loops
// over positions do not run.
VisibleBars VisibleRangeOf(const TStockGraph& g) {
    const int count = std::min(g.Count, kMaxChartBars);
    const int first = std::max(1, g.FirstVisibleBar);
    const int last = std::min(g.LastVisibleBar, count);
    if (count < 1 || last < first) return {};
    return VisibleBars{first, last, last - first + 1};
}

// The views point into the graph's own arrays and copy nothing, so they must not outlive it.
// Clamping comes before the pointer arithmetic, which skips the slots below first.
indicators::Bars SeriesBars(const TStockGraph& g, int first, int last) {
    first = std::max(first, 1);
    last = std::min({last, g.Count, kMaxChartBars});
    if (last < first) return {};
    const auto at = [first](const auto& array) { return array.data() + first; };
    const auto n = static_cast<std::size_t>(last - first + 1);
    return indicators::Bars{{at(g.Open), n},  {at(g.High), n},   {at(g.Low), n},
                            {at(g.Close), n}, {at(g.Volume), n}, {at(g.Dates), n}};
}

// Expects byBar to start at bar 1 whatever the visible range is. With First 11, position 1 is bar
// 11 and reads byBar[10]. Positions past the end of byBar keep 0.
std::vector<double> ByPosition(const VisibleBars& v, indicators::Values byBar, int from) {
    std::vector<double> column(static_cast<std::size_t>(std::max(v.Count, 0)) + 1);
    for (int p = std::max(from, 1); p <= v.Count; ++p) {
        const auto i = static_cast<std::size_t>(v.Bar(p) - 1);
        if (i < byBar.size()) column[static_cast<std::size_t>(p)] = byBar[i];
    }
    return column;
}

// With First 11, bar 15 gives position 5, and a bar left of the range gives 1. The result can
// exceed the visible Count, so callers still need an upper bound.
int FirstPositionOfBar(const VisibleBars& v, int bar) { return std::max(1, bar - v.First + 1); }

std::optional<double> PriorClose(const TStockGraph& g, const VisibleBars& visible) {
    if (visible.Empty() || visible.First <= 1) return std::nullopt;
    return g.Close[static_cast<std::size_t>(visible.First - 1)];
}

bool PriceScaleFlat(const TStockGraph& g) { return g.PriceMax == g.PriceMin; }

int PriceY(const TStockGraph& g, double price) { return g.PriceToY(price); }

int LinearPriceY(const TStockGraph& g, double price) {
    if (PriceScaleFlat(g)) return 0;
    const double h = g.PricePaneHeight();
    return Rnd(h - h * (price - g.PriceMin) / (g.PriceMax - g.PriceMin));
}

double VolumeY(const TStockGraph& g, double volume) {
    const double range = static_cast<double>(g.VolumeMax - g.VolumeMin);
    // A single volume level would divide by zero below, so it is placed at the bottom of the band.
    if (range == 0) return g.VolumeBottom;
    return g.VolumeBottom - g.VolumeBandHeight() * (volume - static_cast<double>(g.VolumeMin)) / range;
}

int PositionX(const TStockGraph& g, int p) {
    if (p < 1) return g.PlotLeft;
    return p <= kMaxChartBars ? g.VisibleX[static_cast<std::size_t>(p)] : 0;
}

// With the last two positions at x 292 and 300, the step is 8 and three positions further on is
// 324. A single visible bar has no neighbour to measure, so the rounded BarSpacing stands in.
int ExtendedX(const TStockGraph& g, const VisibleBars& visible, int p) {
    if (p <= visible.Count) return PositionX(g, p);
    const int last = PositionX(g, visible.Count);
    const int step = visible.Count >= 2 ? last - PositionX(g, visible.Count - 1) : Rnd(g.BarSpacing);
    return Rnd(last + static_cast<double>(step) * (p - visible.Count));
}

int InnerHeight(int height) { return Rnd(0.95 * height); }

// For low -10, high 30 and height 80, Base is 30 / 40 x 80 = 60; Offset then puts 15 at 30 and -5
// at 70. Base lies within the band when low <= 0 <= high.
SplitBand SplitBand::Make(int top, int height, double low, double high) {
    SplitBand band{top, height, low, high, 0};
    if (high != low) band.Base = Rnd(high / (high - low) * height);
    return band;
}

int SplitBand::Offset(double v) const {
    if (v > 0) return High == 0 ? Base : Base - Rnd(v / High * Base);
    if (v < 0) return Low == 0 ? Base : Base + Rnd(v / Low * (Height - Base));
    return Base;
}

// Keeps a reference to the target for the destructor, so the target must outlive the scope.
PainterScope::PainterScope(const PainterTarget& target)
    : target_(target),
      lineWidth_(Settings.LineWidth),
      thick_(ThickLineFlag),
      pricePen_(target.Price.Pen.Style()),
      oscillatorPen_(target.Oscillator.Pen.Style()) {}

PainterScope::~PainterScope() {
    Settings.LineWidth = lineWidth_;
    ThickLineFlag = thick_;
    target_.Price.Pen.SetStyle(pricePen_);
    target_.Oscillator.Pen.SetStyle(oscillatorPen_);
}

void Trace::To(int x, int y, bool join) {
    if (started_ && join) DrawLine(canvas_, x_, y_, x, y, color_);
    // The point is stored even when no line was drawn, so a later joined point connects to this
    // one.
    x_ = x;
    y_ = y;
    started_ = true;
}

void DrawLevelLabel(Canvas& canvas, const TStockGraph&, int x, int y, std::string_view label, int sizeChange,
                    TColor color) {
    if (label.empty()) return;
    // A color of -1 is the marker for the default label colour, not a colour to draw with.
    DrawTextAt(canvas, x, y, Settings.FontSize + sizeChange, color == -1 ? ChartColors[9] : color, label, "Arial");
}

void DrawReferenceLevel(Canvas& canvas, const TStockGraph& g, int y, std::string_view label, int labelOffset,
                        int sizeChange) {
    DrawLine(canvas, g.PlotLeft, y, g.PlotRight, y, ChartColors[7]);
    DrawLevelLabel(canvas, g, g.LabelX + 1, y + labelOffset, label, sizeChange);
}

void DrawDashedLevel(Canvas& canvas, const TStockGraph& g, int y, TColor color, std::string_view label,
                     int labelOffset, int sizeChange) {
    {
        // The inner block ends the dashed style before the label is drawn.
        PenStyleScope dashed(canvas, 1);
        DrawLine(canvas, g.PlotLeft, y, g.PlotRight, y, color);
    }
    DrawLevelLabel(canvas, g, g.LabelX + 1, y + labelOffset, label, sizeChange);
}

void DrawPeriodLines(Canvas& canvas, const TStockGraph& g, const VisibleBars& visible, int top, int height, int from,
                     int to) {
    // A negative or too large end means the last visible position, which also keeps the PeriodMark
    // index inside the visible bars.
    if (to < 0 || to > visible.Count) to = visible.Count;
    for (int p = std::max(from, 1); p <= to; ++p) {
        if (g.PeriodMark[static_cast<std::size_t>(visible.Bar(p))] != 1) continue;
        const int x = PositionX(g, p);
        DrawLine(canvas, x, top, x, top + height, ChartColors[10]);
    }
}

// TruncY and Y can differ by a pixel: on a 0-100 scale 94 pixels high, 70 lies 29 below the top
// with TruncY and 28 with Y.
void DrawOscillatorLevels(Canvas& canvas, const TStockGraph& g, const BandMap& map, double upper, double lower,
                          double central, std::string_view upperText, std::string_view lowerText,
                          std::string_view centralText) {
    DrawReferenceLevel(canvas, g, map.TruncY(upper), upperText);
    DrawReferenceLevel(canvas, g, map.TruncY(lower), lowerText);
    DrawDashedLevel(canvas, g, map.Y(central), clRed, centralText, -5);
}

std::string IndicatorCsvPath(std::string_view securityName, std::string_view suffix, int period) {
    const std::string folder = ResolvePath(DataFolder + "Csv");
    if (!FolderExists(folder)) return {};
    std::string name(securityName);
    std::replace(name.begin(), name.end(), '"', '-');
    std::replace(name.begin(), name.end(), '|', '_');
    const std::string path = folder + "/" + SafeFileName(name) + std::string(suffix) + IntToStr(period) + ".csv";
    // An empty string also results when the finished path falls outside the Csv folder;
    // WriteIndicatorCsv takes it as a reason to write nothing.
    return IsInsideFolder(folder, path) ? path : std::string();
}

bool WriteIndicatorCsv(const TStockGraph& g, const IndicatorCsvValues& values) {
    const std::string path = IndicatorCsvPath(g.Security.Name.str(), values.Suffix, values.Period);
    if (path.empty()) return false;
    const VisibleBars& visible = values.Visible;
    std::vector<std::string> lines{values.Header};
    // Clamping keeps each position within the visible bars. An empty range still produces a file
    // holding just the header.
    for (int p = std::max(values.From, 1); p <= std::min(values.To, visible.Count); ++p) {
        const auto b = static_cast<std::size_t>(visible.Bar(p));
        std::string line = FormatDateTime("dd/MM/yyyy", g.Dates[b]) + "," + FormatDateTime("hh:mm:ss", g.Dates[b]);
        for (const double price : {g.Open[b], g.High[b], g.Low[b], g.Close[b]}) line += "," + FloatToStr(price);
        line += "," + IntToStr(g.Volume[b]);
        for (const std::vector<double>& column : values.Columns) {
            const auto k = static_cast<std::size_t>(p);
            // Columns are indexed by position with slot 0 unused, as ByPosition builds them; a
            // column that is too short exports 0, keeping the field count equal on each line.
            line += "," + FloatToStr(k < column.size() ? column[k] : 0.0);
        }
        lines.push_back(std::move(line));
    }
    return WriteTextLines(path, lines).ok();
}

}  // namespace kvt
