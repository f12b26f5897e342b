// The structure overlays of the price image: bar sequences with their level, turn
// arrows, triangles and the strength word of the last bar; Darvas boxes; and the
// min/max area lines; and the alerts' price levels. The structure comes from
// price_structure.h; these only draw.
#include "engine/overlay_painters.h"

#include <QPoint>
#include <array>
#include <string>

#include "database/color_themes.h"
#include "database/settings_record.h"
#include "engine/canvas_primitives.h"
#include "engine/indicator_frame.h"
#include "engine/paint_scopes.h"
#include "engine/price_structure.h"
#include "engine/stock_graph.h"
#include "engine/swing_trend.h"
#include "platform/sys/number_format.h"
#include "platform/ui/canvas.h"

namespace kvt {

namespace {

// Turns the findings of the price_structure.h scans, and the alert levels a caller passes in, into
// shapes on the price image. The three structure painters hand the graph's bars to a scan through
// BarsOf, which cuts them at kMaxChartBars, and map the results to pixels with PositionX and
// PriceY. Bars count from 1, and bar b stands at position b - First + 1 of the visible range.
// DrawSequences also reports the scan's state to its caller. The alert painter scans nothing and
// competes for label places in the graph's Labels.
StructureBars BarsOf(const TStockGraph& g) {
    return {g.Open, g.High, g.Low, g.Close, std::min(g.Count, kMaxChartBars)};
}

// Hebrew for weak, medium and strong. Other codes give an empty text; DrawSequences returns before
// this call when the strength is 0.
const char* StrengthWord(std::int32_t strength) {
    switch (strength) {
        case 1: return "חלש";
        case 2: return "בינוני";
        case 3: return "חזק";
        default: return "";
    }
}

// Where the last turn triangle was drawn.
struct Triangle {
    // Set only when the sequence lines are on and a turn lies among the visible bars. Without it
    // the strength word has no anchor and is not written.
    bool Drawn = false;
    int X = 0;
    int Y = 0;     // the level's y
    int FarY = 0;  // its base: 18 below (rising) or above (falling) the level
};

// A rising marker hangs below the level with its tip up; a falling one mirrors it above. For a
// level at y 100 the rising tip is at 107 and the base at 118; a shift of 18 moves them to 125 and
// 136, so a second triangle stands clear of the first.
void DrawTurnTriangle(Canvas& canvas, int x, int y, bool rising, int shift = 0) {
    if (rising)
        DrawTriangle(canvas, x - 6, y + 18 + shift, x + 5, y + 18 + shift, x, y + 7 + shift, MarkerColors[2]);
    else
        DrawTriangle(canvas, x - 6, y - 18 - shift, x + 5, y - 18 - shift, x, y - 7 - shift, MarkerColors[3]);
}

}  // namespace

// Scans the whole series but draws only the visible bars. Result, Level and Code are filled
// whatever is drawn; Strength stays 0 unless the view reaches the chart's end date.
SequenceState DrawSequences(TStockGraph& g, Canvas& canvas, std::uint8_t sequenceLines, std::uint8_t turnMarkers) {
    SequenceState out;
    LineWidthScope width(1);
    const std::int32_t count = std::min(g.Count, kMaxChartBars);
    // Too few bars leave the default state. The limit also guarantees that bar count - 1, read for
    // the strength below, exists.
    if (count < 5) return out;
    const bool longPeriod = g.Period == "MONTHS" || g.Period == "YEARS" || g.Period == "QUATERS";
    const bool fundDaily = g.Security.Group == 6 && g.Period == "DAYS";
    const SequenceScan scan = ScanSequences(BarsOf(g), longPeriod, fundDaily);
    out.Result = scan.State;
    out.Level = scan.Level;
    out.Code = scan.Code;

    const VisibleBars visible = VisibleRangeOf(g);
    Triangle triangle;
    bool previousPoint = false;
    int previousX = 0, previousY = 0;
    // The scan stops at count, so the loop must not read past it even when the view does.
    for (std::int32_t b = visible.First; b <= std::min(visible.Last, count); ++b) {
        const SequenceBar& bar = scan.Bars[static_cast<std::size_t>(b)];
        if (bar.State == 0) {
            // A bar outside a sequence breaks the line; the next sequence must not be joined to
            // the one before the gap.
            previousPoint = false;
            continue;
        }
        const int x = PositionX(g, b - visible.First + 1);
        const int y = PriceY(g, bar.Level);
        const bool rising = bar.State == 1;
        // Read from the scan, not from the last drawn bar, so a sequence that began left of the
        // view is not taken for a turn at the first visible bar. Bar 1 counts as following no
        // sequence.
        const std::uint8_t before = b > 1 ? scan.Bars[static_cast<std::size_t>(b - 1)].State : 0;
        if (bar.State == before) {
            if (sequenceLines && previousPoint) {
                PenStyleScope dotted(canvas, 2);
                DrawLine(canvas, previousX, previousY, x, y, rising ? clGreen : clRed);
            }
        } else {
            // The extreme that the turn ended lies on another bar, which may be outside the view;
            // bar 0 or price 0 means there is none to mark.
            const std::int32_t t = bar.EndedExtremeBar;
            if (turnMarkers && t != 0 && bar.EndedExtreme != 0 && t >= visible.First && t <= visible.Last) {
                const int ax = PositionX(g, t - visible.First + 1);
                const int ay = PriceY(g, bar.EndedExtreme);
                if (rising)
                    DrawArrow(canvas, ax - 6, ay + 9, ax, ay + 3, ax + 6, ay + 9, 10, MarkerColors[1]);
                else
                    DrawArrow(canvas, ax - 6, ay - 9, ax, ay - 3, ax + 6, ay - 9, -10, MarkerColors[1]);
            }
            if (sequenceLines) {
                DrawTurnTriangle(canvas, x, y, rising);
                // Each later turn overwrites this, so after the loop it holds the last visible
                // turn, where the strength word goes.
                triangle = {true, x, y, rising ? y + 18 : y - 18};
            }
        }
        previousPoint = true;
        previousX = x;
        previousY = y;
    }

    // The strength of the last bar, when the chart shows it.
    if (g.LastVisibleDate() != g.EndDate()) return out;
    const auto at = [](const BarArray<double>& a, std::int32_t k) { return a[static_cast<std::size_t>(k)]; };
    // Stored before the triangle test, so the caller gets the strength even when no word is drawn.
    out.Strength = static_cast<std::uint8_t>(BarStrengthOf(scan.State, at(g.Open, count), at(g.High, count),
                                                           at(g.Low, count), at(g.Close, count),
                                                           at(g.High, count - 1), at(g.Low, count - 1)));
    if (!triangle.Drawn || out.Strength == 0) return out;
    const bool rising = scan.State == 1;
    // Codes 2 and 4 add a second triangle beyond the first, and FarY moves on by 20 to keep the
    // word past it. With a rising level at y 100, FarY goes from 118 to 138 and the word starts at
    // 141 instead of 121.
    if (scan.Code == 2) {
        DrawTurnTriangle(canvas, triangle.X, triangle.Y, true, 18);
        triangle.FarY += 20;
    } else if (scan.Code == 4) {
        DrawTurnTriangle(canvas, triangle.X, triangle.Y, false, 18);
        triangle.FarY -= 20;
    }
    // The word for strength 2 is longer, so it starts further left to stay roughly centred on the
    // triangle.
    const int x = triangle.X - (out.Strength == 2 ? 14 : 11);
    BrushScope brush(canvas);
    canvas.Brush.SetStyle(BrushStyle::Clear);
    DrawTextAt(canvas, x, rising ? triangle.FarY + 3 : triangle.FarY - 20, Settings.FontSize - 3,
               rising ? MarkerColors[2] : MarkerColors[3], StrengthWord(out.Strength), "Arial");
    return out;
}

// Each box is a patterned outline with a green line above its top and a red one below its bottom.
void DrawDarvasBoxes(TStockGraph& g, Canvas& canvas, int percentage, int candles) {
    const VisibleBars visible = VisibleRangeOf(g);
    if (visible.Empty()) return;
    const std::vector<DarvasBox> boxes = FindDarvasBoxes(BarsOf(g), percentage, candles);
    PenStyleScope pen(canvas, 2);
    BrushScope brush(canvas);
    const TColor savedColor = canvas.Pen.Color();
    const int savedWidth = canvas.Pen.Width();
    for (const DarvasBox& box : boxes) {
        // A box may start one bar left of the view, at position 0, but its break must not lie
        // beyond the right edge. With First 101, a start at bar 100 is kept and one at 99 is
        // skipped.
        if (box.Start < visible.First - 1 || box.BreakBar > visible.Last) continue;
        const int xs = PositionX(g, box.Start - visible.First + 1);
        const int xe = PositionX(g, box.End - visible.First + 1);
        const int yTop = PriceY(g, box.Top), yBottom = PriceY(g, box.Bottom);
        // Set again for each box, because the edge lines below leave the pen in style 0.
        SetPenStyle(canvas, 2);
        canvas.Pen.SetWidth(Settings.LineWidth);
        if (Settings.ColorTheme <= 1) canvas.Pen.SetColor(clBlack);
        if (Settings.ColorTheme == 2 || Settings.ColorTheme == 3) canvas.Pen.SetColor(clSilver);
        canvas.Brush.SetStyle(BrushStyle::Clear);
        const std::array<QPoint, 4> outline{QPoint(xs, yBottom), QPoint(xe, yBottom), QPoint(xe, yTop),
                                            QPoint(xs, yTop)};
        canvas.Polygon(outline);
        SetPenStyle(canvas, 0);
        // One pixel outside the outline, so the coloured edges do not cover it.
        DrawLine(canvas, xs, yTop - 1, xe, yTop - 1, clGreen);
        DrawLine(canvas, xs, yBottom + 1, xe, yBottom + 1, clRed);
    }
    canvas.Pen.SetColor(savedColor);
    canvas.Pen.SetWidth(savedWidth);
}

// The scan gets the visible range and returns positions within it, so PositionX takes them without
// the shift by visible.First used above.
void DrawMinMaxAreas(TStockGraph& g, Canvas& canvas, int bars) {
    const VisibleBars visible = VisibleRangeOf(g);
    if (visible.Empty()) return;
    const std::vector<AreaLine> lines = FindMinMaxAreas(BarsOf(g), visible.First, visible.Last, bars);
    SetPenStyle(canvas, 2);
    for (const AreaLine& line : lines) {
        const int y = PriceY(g, line.Price) + 2;
        DrawLine(canvas, PositionX(g, line.FromPosition), y, PositionX(g, line.ToPosition), y,
                 line.Low ? clGreen : clRed);
    }
    SetPenStyle(canvas, 0);
}

}  // namespace kvt

namespace kvt {

// Levels are handled in the order given, so where prices crowd together the earlier ones get the
// label places. The line is drawn even when its price finds no place.
void DrawAlertLevels(TStockGraph& g, Canvas& canvas, std::span<const AlertLevel> levels, int size) {
    const PaneScope pane(canvas, g.Labels, g.PricePlot(canvas.Width()));
    BrushScope brush(canvas);
    for (const AlertLevel& level : levels) {
        if (level.Price == 0) continue;
        const TColor color = level.Rising ? clRed : clGreen;
        const int y = g.PriceToY(level.Price);
        DrawLine(canvas, g.PlotLeft, y, g.PlotRight, y, color);
        canvas.Brush.SetStyle(BrushStyle::Clear);
        const std::string text = FloatToStr(level.Price);
        const int x = g.PlotLeft + 2;
        if (!DrawLabel(canvas, x, y + 1, size, color, text, "Arial")) {
            // The height is measured with the same text and font so that the second try ends at
            // the line: a cell 14 high on a line at y 200 goes from 186 to 200.
            const int height = TextCellAt(canvas, x, y, size, text, "Arial").Height();
            DrawLabel(canvas, x, y - height, size, color, text, "Arial");
        }
    }
}

}  // namespace kvt
