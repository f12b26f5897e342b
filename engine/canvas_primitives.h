#pragma once
// The drawing routines through which the chart, the indicator painters, the
// drawing-tool renderer and the windows that draw charts put lines, circles,
// boxes, marks and text on a canvas. They carry three program-wide conventions:
// the line width of the settings, the thick-line flag of the indicator painters
// and the chart's background colour (ChartColors[1]).
//
// GUI thread only. The routines keep no state; they change the canvas's pen,
// brush and font as each says and restore only what it says it restores.
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/label_space.h"
#include "platform/sys/tcolor.h"
#include "platform/ui/canvas.h"

namespace kvt {

// While set, DrawLine draws one pixel wider; indicator painters set it around
// the lines they emphasise and clear it afterwards.
inline std::uint8_t ThickLineFlag = 0;

// A line from (x1, y1) to (x2, y2) in color, Settings.LineWidth wide (one more
// while ThickLineFlag is set), but one pixel wide when the setting is above 1 and
// the pen is dashed or dotted. The pen style stays as the caller set it.
void DrawLine(Canvas& canvas, int x1, int y1, int x2, int y2, TColor color);
// The outline of the circle in the square (x - radius, y - radius)-(x + radius,
// y + radius), one pixel wide; leaves the brush clear.
void DrawCircle(Canvas& canvas, int x, int y, int radius, TColor color);
// Fills the rectangle with the chart background; the brush keeps that colour.
void FillBackground(Canvas& canvas, int left, int top, int right, int bottom);
// Fills the rectangle with fillColor and writes text at (left + 2, top + 1) in
// "Arial" at size points (0: Settings.FontSize) in textColor; the brush colour is
// restored.
void DrawFilledBox(Canvas& canvas, int left, int top, int right, int bottom, std::string_view text,
                   TColor textColor, TColor fillColor, int size = 0);
// 0 solid, 1 dash, 2 dot; other values leave the pen as it is.
void SetPenStyle(Canvas& canvas, int style);
void DrawPixel(Canvas& canvas, int x, int y, TColor color);
// Sets the font's name, size (points) and colour and writes text with its
// top-left corner at (x, y).
void DrawTextAt(Canvas& canvas, int x, int y, int size, TColor color, std::string_view text,
                std::string_view fontName);
// Fills (x - 3, y - 3)-(x + 3, y + 4) with color; the brush colour is restored.
void DrawSquareMark(Canvas& canvas, int x, int y, TColor color);
// The outline of the triangle, one pixel wide; nothing is filled.
void DrawTriangle(Canvas& canvas, int x1, int y1, int x2, int y2, int x3, int y3, TColor color);
// The filled triangle (pen width 2), then a stem from (x2, y2) to (x2, y1 +
// stemLength) drawn twice, at x2 and x2 + 1 (stemLength negative for an arrow
// pointing down). Brush colour and pen width are restored.
void DrawArrow(Canvas& canvas, int x1, int y1, int x2, int y2, int x3, int y3, int stemLength, TColor color);
// The framed four-line box of the live measurement, centred on x, below y when
// direction is "DOWN" and above it when "UP". Its width comes from the widest of
// the non-empty lines measured in the canvas's current font; line step and text
// size follow Settings.FontSize (size is not used). Texts in ChartColors[9],
// frame in frameColor; the brush ends as ChartColors[1].
void DrawInfoBox(Canvas& canvas, int x, int y, int size, TColor frameColor, std::string_view line1,
                 std::string_view line2, std::string_view line3, std::string_view line4,
                 std::string_view direction, std::string_view fontName);

// The cell a text takes in a font and size written at (x, y): its width by the
// font's height. The canvas's font is put back.
PaneRect TextCellAt(Canvas& canvas, int x, int y, int size, std::string_view text, std::string_view fontName);
// The width of a space in a font and size: the least room two labels side by side
// keep between them, so that they read as two. The canvas's font is put back.
int BlankWidth(Canvas& canvas, int size, std::string_view fontName);

// The labels one drawing step writes on a canvas take their places from a space:
// while the scope lives, DrawLabel on that canvas writes a label only where it lies
// inside the scope's pane and apart from every label placed. Each scope begins a
// pass of the space (LabelSpace::BeginPass). Scopes nest; the last one opened on a
// canvas holds.
class LabelScope {
public:
    LabelScope(Canvas& canvas, LabelSpace& space, const PaneRect& pane);
    ~LabelScope();
    LabelScope(const LabelScope&) = delete;
    LabelScope& operator=(const LabelScope&) = delete;
};
// The space and pane of the canvas's label scope; null when it has none.
LabelSpace* LabelSpaceOf(const Canvas& canvas, PaneRect* pane = nullptr);

// A label the chart writes itself (a legend, a level's price, a tool's figures):
// written as DrawTextAt writes it where the canvas's label scope finds room for it,
// else left out (false). Where its place is taken it may look for one up to
// rowsDown text rows lower; top receives the top it was written at. Without a
// scope it is always written where it was asked.
bool DrawLabel(Canvas& canvas, int x, int y, int size, TColor color, std::string_view text, std::string_view fontName,
               int rowsDown = 0, int* top = nullptr);
// The texts of one painted thing (a cycle's two spacing texts, a box's figures),
// each with the canvas's brush: all written where the canvas's label scope finds
// room for every one of them, else none (false). Without a scope all are written
// where they were asked.
bool DrawLabels(Canvas& canvas, std::span<const LabelText> texts);

// A text of the picture written as DrawTextAt writes it, with the canvas's brush,
// and kept in the space (when there is one) to be written again on top
// (WriteLabelsOnTop).
void WriteLabel(Canvas& canvas, LabelSpace* space, int x, int y, int size, TColor color, std::string_view text,
                std::string_view fontName);
// Writes every text the space keeps once more, each as it was written: the
// picture's texts over the bars, boxes, lines and marks drawn after them, so that
// nothing drawn crosses their letters. A painting pass ends with it. The brush and
// font are put back.
void WriteLabelsOnTop(Canvas& canvas, const LabelSpace& space);

// The canvas cut at a pane for one drawing step (Canvas::SetClipRect: a text that
// does not fit in it whole is left out); the clip before is put back. An empty
// pane lets nothing through.
class ClipScope {
public:
    ClipScope(Canvas& canvas, const PaneRect& pane) : canvas_(canvas), saved_(canvas.ClipRect()) {
        canvas.SetClipRect(pane.Empty() ? QRect(-2, -2, 1, 1)
                                        : QRect(pane.Left, pane.Top, pane.Width(), pane.Height()));
    }
    ~ClipScope() { canvas_.SetClipRect(saved_); }
    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;

private:
    Canvas& canvas_;
    QRect saved_;
};

// A pane of a chart for one drawing step: what is drawn is cut at it, and the
// labels take their places in it from the space.
class PaneScope {
public:
    PaneScope(Canvas& canvas, LabelSpace& space, const PaneRect& pane)
        : clip_(canvas, pane), labels_(canvas, space, pane) {}

private:
    ClipScope clip_;
    LabelScope labels_;
};

}  // namespace kvt
