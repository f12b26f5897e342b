/*
 * Paints one chart in two stages: MakeStatusChartLayout turns the series into a pixel plot area
 * and a value range, and PaintStatusChart draws with the two mappings of that layout. The range is
 * widened before any point is mapped, so grid, columns, lines and labels share one scale. Painting
 * runs from back to front: black ground, title, frame, scale, series in their order, and last the
 * labels of the first line series. A chart without points stops after the frame.
 */
#include "options/status_chart_painter.h"

#include <algorithm>
#include <cmath>

#include "engine/canvas_primitives.h"
#include "platform/sys/number_format.h"
#include "platform/ui/canvas.h"

namespace kvt {
namespace {

constexpr int kTitleHeight = 16;
constexpr int kScaleWidth = 52;
constexpr int kLabelHeight = 14;
constexpr int kMargin = 6;
// Counts intervals, not numbers: 4 gives five scale numbers, with grid lines at the three inner
// ones only, since the frame marks the ends.
constexpr int kScaleLines = 4;
constexpr int kMaxLabels = 6;
constexpr TColor kGridColor = 0x404040;

// The scale's numbers with as many decimals as their range needs.
std::string ScaleText(double value, double range) {
    // A range of 250 shows whole numbers, 12.5 shows two decimals and 0.4 shows three.
    const int decimals = range >= 100 ? 0 : range >= 1 ? 2 : 3;
    return FormatFixed(value, decimals);
}

}  // namespace

int StatusChartLayout::X(double x) const {
    // A single X, or equal ones, would divide by zero, so such points go to the middle of the
    // plot.
    if (MaxX == MinX) return (Left + Right) / 2;
    return Left + static_cast<int>(SafeRound((x - MinX) / (MaxX - MinX) * (Right - Left)));
}

// Pixel rows grow downwards, so the mapping is mirrored: MinY lands on Bottom and MaxY on Top.
// Equal ends give the middle row.
int StatusChartLayout::Y(double y) const {
    if (MaxY == MinY) return (Top + Bottom) / 2;
    return Bottom - static_cast<int>(SafeRound((y - MinY) / (MaxY - MinY) * (Bottom - Top)));
}

StatusChartLayout MakeStatusChartLayout(const StatusChart& chart, int width, int height) {
    StatusChartLayout l;
    l.Left = kScaleWidth;
    l.Top = kTitleHeight + kMargin;
    // The plot keeps at least one pixel each way, so Right stays beyond Left and Bottom beyond Top
    // however small the chart is.
    l.Right = std::max(l.Left + 1, width - kMargin);
    l.Bottom = std::max(l.Top + 1, height - kLabelHeight - kMargin);
    bool bars = false;
    for (const StatusSeries& s : chart.Series) {
        bars = bars || s.Bars;
        for (const StatusPoint& p : s.Points) {
            // The first point seeds all four limits. Starting from the zeros of the struct would
            // pull 0 into every range.
            if (l.Empty) {
                l.MinX = l.MaxX = p.X;
                l.MinY = l.MaxY = p.Y;
                l.Empty = false;
            }
            l.MinX = std::min(l.MinX, p.X);
            l.MaxX = std::max(l.MaxX, p.X);
            l.MinY = std::min(l.MinY, p.Y);
            l.MaxY = std::max(l.MaxY, p.Y);
        }
    }
    if (bars && !l.Empty) {
        // Columns stand on zero and keep half a column of room at both ends.
        l.MinY = std::min(l.MinY, 0.0);
        l.MaxY = std::max(l.MaxY, 0.0);
        // Columns at X 10 to 70 give 60 / 12 = 5, so the axis runs from 5 to 75. A lone column
        // gets 1 on either side, which also keeps MaxX apart from MinX.
        const double half = l.MaxX > l.MinX ? (l.MaxX - l.MinX) / 12.0 : 1.0;
        l.MinX -= half;
        l.MaxX += half;
    }
    if (!l.Empty && l.MaxY > l.MinY) {
        const double pad = (l.MaxY - l.MinY) * 0.05;
        l.MaxY += pad;
        // Line values from 60 to 160 get a scale of 55 to 165. Columns with no negative value keep
        // MinY at 0, so they stand on the bottom edge without a gap.
        if (!bars || l.MinY < 0) l.MinY -= pad;
    }
    return l;
}

void PaintStatusChart(Canvas& canvas, int width, int height, const StatusChart& chart) {
    canvas.Brush.SetStyle(BrushStyle::Solid);
    canvas.Brush.SetColor(clBlack);
    canvas.FillRect(0, 0, width, height);
    DrawTextAt(canvas, kMargin, 2, 8, clWhite, chart.Title, "Arial");
    const StatusChartLayout l = MakeStatusChartLayout(chart, width, height);
    // Labels are measured in the font they are written in.
    canvas.Font.SetName("Arial");
    canvas.Font.SetSize(7);

    SetPenStyle(canvas, 0);
    canvas.Pen.SetWidth(1);
    canvas.Pen.SetColor(clGray);
    canvas.Brush.SetStyle(BrushStyle::Clear);
    canvas.Rectangle(l.Left, l.Top, l.Right + 1, l.Bottom + 1);
    canvas.Brush.SetStyle(BrushStyle::Solid);
    canvas.Brush.SetColor(clBlack);
    if (l.Empty) return;

    const double range = l.MaxY - l.MinY;
    for (int i = 0; i <= kScaleLines; ++i) {
        // For a scale of 55 to 165 the numbers are 55, 82.5, 110, 137.5 and 165, before ScaleText
        // rounds them.
        const double value = l.MinY + range * i / kScaleLines;
        const int y = l.Y(value);
        if (i > 0 && i < kScaleLines) {
            canvas.Pen.SetWidth(1);
            canvas.Pen.SetColor(kGridColor);
            canvas.MoveTo(l.Left + 1, y);
            canvas.LineTo(l.Right, y);
        }
        const std::string text = ScaleText(value, range);
        // Right-aligned to end 4 pixels before the plot; a number too wide for the scale column
        // starts at 0 instead of off the canvas.
        DrawTextAt(canvas, std::max(0, l.Left - 4 - canvas.TextWidth(text)), y - 6, 7, clSilver, text, "Arial");
    }

    for (const StatusSeries& s : chart.Series) {
        if (s.Points.empty()) continue;
        if (s.Bars) {
            const double span = l.MaxX - l.MinX;
            // The width suits columns about 10 apart in X. Six columns at 10 to 60 have a widened
            // span of 58.3, so a 300 pixel plot gives 300 / 6.83 / 3, cut to 14 pixels on each
            // side of the centre. The floor of 2 keeps crowded columns visible.
            const int half = std::max(2, static_cast<int>((l.Right - l.Left) / std::max(1.0, span / 10.0 + 1) / 3));
            for (const StatusPoint& p : s.Points) {
                const int x = l.X(p.X);
                // Ordering the two rows lets a negative value hang below the zero line. The layout
                // has already put 0 inside the range, so Y(0) lies within the plot.
                const int top = std::min(l.Y(p.Y), l.Y(0)), bottom = std::max(l.Y(p.Y), l.Y(0));
                canvas.Brush.SetColor(s.Color);
                canvas.FillRect(x - half, top, x + half + 1, bottom + 1);
                canvas.Brush.SetColor(clBlack);
                DrawTextAt(canvas, x - canvas.TextWidth(p.Label) / 2, l.Bottom + 2, 7, clSilver, p.Label, "Arial");
            }
            continue;
        }
        canvas.Pen.SetWidth(1);
        canvas.Pen.SetColor(s.Color);
        canvas.MoveTo(l.X(s.Points.front().X), l.Y(s.Points.front().Y));
        for (const StatusPoint& p : s.Points) canvas.LineTo(l.X(p.X), l.Y(p.Y));
    }

    // A few labels of the first line series under the plot.
    for (const StatusSeries& s : chart.Series) {
        // Bar series wrote their labels with their columns; the break below ends the search at the
        // first line series that has points.
        if (s.Bars || s.Points.empty()) continue;
        const std::size_t n = s.Points.size();
        const std::size_t labels = std::min<std::size_t>(n, kMaxLabels);
        int lastRight = -1000;
        for (std::size_t k = 0; k < labels; ++k) {
            // Spreads the picks evenly and includes both ends: 8 points give indexes 0, 1, 2, 4, 5
            // and 7. A single label is handled apart because labels - 1 would be a zero divisor.
            const std::size_t i = labels == 1 ? 0 : k * (n - 1) / (labels - 1);
            const StatusPoint& p = s.Points[i];
            const int w = canvas.TextWidth(p.Label);
            // The inner max keeps the upper bound from falling below 0 for a label wider than the
            // chart, which std::clamp does not allow.
            const int x = std::clamp(l.X(p.X) - w / 2, 0, std::max(0, width - w));
            // A label less than 4 pixels from the last one drawn is dropped. Dropped labels do not
            // move lastRight, so the next one is measured against what is really on the canvas.
            if (x < lastRight + 4) continue;
            DrawTextAt(canvas, x, l.Bottom + 2, 7, clSilver, p.Label, "Arial");
            lastRight = x + w;
        }
        break;
    }
}

}  // namespace kvt
