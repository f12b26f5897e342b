#pragma once
// What every indicator painter shares: the visible bars and the views of the
// series arrays the math reads, the price, volume and band coordinates, band
// scales, the program-wide drawing state a painter must restore, lines joined
// point by point, reference levels with their labels, period-boundary lines in a
// band and the value export to "Csv/".
//
// The coordinate helpers are plain values, tested without a canvas; the drawing
// helpers only put what they are given on the canvas. GUI thread only.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/indicator_math.h"
#include "engine/paint_scopes.h"
#include "platform/sys/tcolor.h"

namespace kvt {

class Canvas;
class TStockGraph;
struct PainterTarget;

// ---- the bars a painter works on ----

// Visible position p (1..Count) is bar First - 1 + p. Empty for a series without
// bars or without a visible range.
struct VisibleBars {
    int First = 0;
    int Last = 0;
    int Count = 0;
    int Bar(int p) const { return First - 1 + p; }
    bool Empty() const { return Count <= 0; }
};
VisibleBars VisibleRangeOf(const TStockGraph& graph);

// Views of bars first..last of the series (index 0 = bar first); empty when the
// range is empty. Bars outside 1..Count are never included.
indicators::Bars SeriesBars(const TStockGraph& graph, int first, int last);

// Values of bars 1.. (index bar - 1) placed by visible position (slot 0 unused),
// from position from on (0 before it).
std::vector<double> ByPosition(const VisibleBars& visible, indicators::Values byBar, int from = 1);
// The first visible position whose bar is at least bar.
int FirstPositionOfBar(const VisibleBars& visible, int bar);

// The close of the bar before the first visible one, when there is one.
std::optional<double> PriorClose(const TStockGraph& graph, const VisibleBars& visible);

// ---- coordinates ----

// A price scale whose low equals its high places nothing.
bool PriceScaleFlat(const TStockGraph& graph);
// The price pane's y of a price (logarithmic when the chart's scale is).
int PriceY(const TStockGraph& graph, double price);
// The same on the linear scale whatever the chart's scale.
int LinearPriceY(const TStockGraph& graph, double price);
// The volume pane's y of a volume, unrounded.
double VolumeY(const TStockGraph& graph, double volume);
// x of visible position p (1..V); a position before the first (the zero slot)
// stands at PlotLeft, one beyond the series at 0.
int PositionX(const TStockGraph& graph, int p);
// x of position p, continued beyond the last visible position by the spacing of
// the last two visible positions.
int ExtendedX(const TStockGraph& graph, const VisibleBars& visible, int p);
// The inner height of a band: rnd(0.95 x height).
int InnerHeight(int height);

// A band's scale [Low, High] over Height pixels below Top.
struct BandMap {
    int Top = 0;
    int Height = 0;
    double Low = 0;
    double High = 0;
    bool Flat() const { return High == Low; }
    double Share(double v) const { return Flat() ? 0 : (v - Low) / (High - Low); }
    // Top + rnd(H - H x share), where most band values sit.
    int Y(double v) const { return Top + Rnd(Height - Height * Share(v)); }
    // Top + H - trunc(H x share), where reference levels and some lines sit.
    int TruncY(double v) const { return Top + Height - Trunc(Height * Share(v)); }
};

// A band with its zero level at Base below the top, where positive values are
// scaled to the high and negative ones to the low, each side on its own.
struct SplitBand {
    int Top = 0;
    int Height = 0;
    double Low = 0;
    double High = 0;
    int Base = 0;  // rnd(High / (High - Low) x Height); 0 when High equals Low
    static SplitBand Make(int top, int height, double low, double high);
    // Offset of a value from the top: base - rnd(v / high x base) above the zero
    // level, base + rnd(v / low x (height - base)) below it; base for 0.
    int Offset(double v) const;
    int Y(double v) const { return Top + Offset(v); }
};

// A running low and high from given starting values.
struct RunningScale {
    double Low = 0;
    double High = 0;
    void Take(double v) {
        if (v < Low) Low = v;
        if (v > High) High = v;
    }
};

// ---- program-wide state ----

// Saves and restores what an indicator painter may change: the settings' line
// width, ThickLineFlag and the pen style of both canvases.
class PainterScope {
public:
    explicit PainterScope(const PainterTarget& target);
    ~PainterScope();
    PainterScope(const PainterScope&) = delete;
    PainterScope& operator=(const PainterScope&) = delete;

private:
    const PainterTarget& target_;
    std::uint8_t lineWidth_;
    std::uint8_t thick_;
    PenStyle pricePen_;
    PenStyle oscillatorPen_;
};

// ---- drawing ----

// A line through points given one by one: the first point only starts it, each
// later one is joined to the point before unless the join is not wanted.
class Trace {
public:
    Trace(Canvas& canvas, TColor color) : canvas_(canvas), color_(color) {}
    void SetColor(TColor color) { color_ = color; }
    // Joins (x, y) to the previous point when join is set and there is one.
    void To(int x, int y, bool join = true);
    // The next point starts the line afresh.
    void Break() { started_ = false; }
    bool Started() const { return started_; }

private:
    Canvas& canvas_;
    TColor color_;
    bool started_ = false;
    int x_ = 0;
    int y_ = 0;
};

// A reference level: a line from PlotLeft to PlotRight in ChartColors[7] and its
// label at (LabelX + 1, y + labelOffset) in "Arial" at FontSize + sizeChange, in
// ChartColors[9]. An empty label writes nothing.
void DrawReferenceLevel(Canvas& canvas, const TStockGraph& graph, int y, std::string_view label,
                        int labelOffset = -4, int sizeChange = -1);
// A dashed full-width line in color with the same kind of label.
void DrawDashedLevel(Canvas& canvas, const TStockGraph& graph, int y, TColor color, std::string_view label,
                     int labelOffset, int sizeChange = -1);
// The label of a level alone.
void DrawLevelLabel(Canvas& canvas, const TStockGraph& graph, int x, int y, std::string_view label,
                    int sizeChange = -1, TColor color = -1);
// Vertical lines in ChartColors[10] from top to top + height at the visible
// positions from..to whose bar has a period mark.
void DrawPeriodLines(Canvas& canvas, const TStockGraph& graph, const VisibleBars& visible, int top, int height,
                     int from = 1, int to = -1);
// The 0-100 oscillators' levels: reference levels at high and low level and the
// dashed red central level, placed with map.TruncY and map.Y.
void DrawOscillatorLevels(Canvas& canvas, const TStockGraph& graph, const BandMap& map, double upper,
                          double lower, double central, std::string_view upperText, std::string_view lowerText,
                          std::string_view centralText);

// ---- value export ----

// "Csv/" + the security name (quotes to "-", bars to "_", then made a safe file
// name) + suffix + period + ".csv" under the data folder's "Csv" folder; "" when
// that folder does not exist.
std::string IndicatorCsvPath(std::string_view securityName, std::string_view suffix, int period);
// The values of one painter that a value export writes: the header and one line
// per visible position From..To: date, time, open, high, low, close, volume and
// Columns[k][p] for each column (indexed by visible position). The file is
// IndicatorCsvPath(name, Suffix, Period).
struct IndicatorCsvValues {
    std::string Suffix;
    int Period = 0;
    std::string Header;
    VisibleBars Visible;
    int From = 0;
    int To = 0;
    std::vector<std::vector<double>> Columns;
};
// Writes one export. Nothing is written, and nothing reported, when the folder is
// missing or the file cannot be written.
bool WriteIndicatorCsv(const TStockGraph& graph, const IndicatorCsvValues& values);

}  // namespace kvt
