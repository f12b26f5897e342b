/*
 * Draws the chart's lines, shapes and text by setting the caller's pen, brush or font and then
 * issuing the canvas call, so what is not put back carries over to the next drawing. Labels take a
 * longer path: a LabelScope pushes a frame on a per-thread stack, and DrawLabel and DrawLabels
 * look up the newest frame of their canvas, measure the text and ask that frame's LabelSpace for
 * room. What is granted goes through WriteLabel, which draws it and records it in the space, so
 * that WriteLabelsOnTop can repeat it after the rest of the picture. On a canvas without a frame
 * both write directly and record nothing.
 */
#include "engine/canvas_primitives.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "database/color_themes.h"
#include "database/settings_record.h"
#include "engine/paint_scopes.h"

namespace kvt {

void DrawLine(Canvas& canvas, int x1, int y1, int x2, int y2, TColor color) {
    // With LineWidth 2 and the flag set, a solid line is 3 wide; a dashed one falls back to 1
    // below.
    int width = Settings.LineWidth + (ThickLineFlag != 0 ? 1 : 0);
    const PenStyle style = canvas.Pen.Style();
    // The canvas cannot draw a wide patterned line; keep the pattern instead.
    if (Settings.LineWidth > 1 && (style == PenStyle::Dash || style == PenStyle::Dot)) width = 1;
    canvas.Pen.SetWidth(width);
    canvas.Pen.SetColor(color);
    canvas.MoveTo(x1, y1);
    canvas.LineTo(x2, y2);
}

void DrawCircle(Canvas& canvas, int x, int y, int radius, TColor color) {
    canvas.Pen.SetWidth(1);
    canvas.Pen.SetColor(color);
    // A clear brush keeps the ellipse from covering what is already drawn inside it.
    canvas.Brush.SetStyle(BrushStyle::Clear);
    canvas.Ellipse(x - radius, y - radius, x + radius, y + radius);
}

void FillBackground(Canvas& canvas, int left, int top, int right, int bottom) {
    canvas.Brush.SetColor(ChartColors[1]);
    canvas.FillRect(left, top, right, bottom);
}

void DrawFilledBox(Canvas& canvas, int left, int top, int right, int bottom, std::string_view text,
                   TColor textColor, TColor fillColor, int size) {
    const TColor saved = canvas.Brush.Color();
    canvas.Brush.SetColor(fillColor);
    canvas.FillRect(left, top, right, bottom);
    // Written before the brush is put back, so the text is drawn with fillColor as the brush
    // colour. The font settings stay changed afterwards.
    DrawTextAt(canvas, left + 2, top + 1, size > 0 ? size : Settings.FontSize, textColor, text, "Arial");
    canvas.Brush.SetColor(saved);
}

void SetPenStyle(Canvas& canvas, int style) {
    switch (style) {
        case 0: canvas.Pen.SetStyle(PenStyle::Solid); break;
        case 1: canvas.Pen.SetStyle(PenStyle::Dash); break;
        case 2: canvas.Pen.SetStyle(PenStyle::Dot); break;
        default: break;
    }
}

void DrawPixel(Canvas& canvas, int x, int y, TColor color) { canvas.SetPixel(x, y, color); }

void DrawTextAt(Canvas& canvas, int x, int y, int size, TColor color, std::string_view text,
                std::string_view fontName) {
    canvas.Font.SetName(fontName);
    canvas.Font.SetSize(size);
    canvas.Font.SetColor(color);
    canvas.TextOut(x, y, text);
}

PaneRect TextCellAt(Canvas& canvas, int x, int y, int size, std::string_view text, std::string_view fontName) {
    const FontScope font(canvas);
    canvas.Font.SetName(fontName);
    canvas.Font.SetSize(size);
    // The result is computed before the FontScope ends, so both measures use the requested font.
    // The height depends on the font alone, not on the text.
    return PaneRect::Sized(x, y, canvas.TextWidth(text), canvas.TextHeight());
}

int BlankWidth(Canvas& canvas, int size, std::string_view fontName) {
    const FontScope font(canvas);
    canvas.Font.SetName(fontName);
    canvas.Font.SetSize(size);
    return canvas.TextWidth(" ");
}

namespace {

// Target and Space are borrowed, so the canvas and the space must outlive the scope that pushed
// the frame; Pane is a copy.
struct LabelFrame {
    const Canvas* Target;
    LabelSpace* Space;
    PaneRect Pane;
};

// The label scopes open on the GUI thread, the last opened last.
std::vector<LabelFrame>& LabelFrames() {
    thread_local std::vector<LabelFrame> frames;
    return frames;
}

}  // namespace

LabelScope::LabelScope(Canvas& canvas, LabelSpace& space, const PaneRect& pane) {
    space.BeginPass();
    LabelFrames().push_back({&canvas, &space, pane});
}

// Pops whichever frame is last, so scopes must end in the reverse order of their opening, as local
// variables do.
LabelScope::~LabelScope() { LabelFrames().pop_back(); }

LabelSpace* LabelSpaceOf(const Canvas& canvas, PaneRect* pane) {
    const std::vector<LabelFrame>& frames = LabelFrames();
    // Searched from the newest frame back, so an inner scope hides an outer one on the same
    // canvas, while frames of other canvases are passed over. When none matches, pane is left
    // untouched.
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
        if (it->Target != &canvas) continue;
        if (pane) *pane = it->Pane;
        return it->Space;
    }
    return nullptr;
}

bool DrawLabel(Canvas& canvas, int x, int y, int size, TColor color, std::string_view text, std::string_view fontName,
               int rowsDown, int* top) {
    if (text.empty()) return false;
    PaneRect pane;
    LabelSpace* space = LabelSpaceOf(canvas, &pane);
    if (!space) {
        DrawTextAt(canvas, x, y, size, color, text, fontName);
        if (top) *top = y;
        return true;
    }
    PaneRect cell = TextCellAt(canvas, x, y, size, text, fontName);
    const int blank = BlankWidth(canvas, size, fontName);
    bool placed = space->Place(cell, pane, kLeastLabelGap, text, blank);
    // Each retry moves the cell down by its own height: at y 100 with height 12 and rowsDown 2,
    // the tops tried are 100, 112 and 124. With rowsDown 0 only the first place is tried.
    for (int row = 1; !placed && row <= rowsDown; ++row) {
        cell = PaneRect::Sized(cell.Left, cell.Top + cell.Height(), cell.Width(), cell.Height());
        placed = space->Place(cell, pane, kLeastLabelGap, text, blank);
    }
    // top is not written on failure, so a caller must check the result before reading it.
    if (!placed) return false;
    WriteLabel(canvas, space, x, cell.Top, size, color, text, fontName);
    if (top) *top = cell.Top;
    return true;
}

bool DrawLabels(Canvas& canvas, std::span<const LabelText> texts) {
    PaneRect pane;
    LabelSpace* space = LabelSpaceOf(canvas, &pane);
    if (!space) {
        for (const LabelText& t : texts) DrawTextAt(canvas, t.X, t.Y, t.Size, t.Color, t.Text, t.Font);
        return true;
    }
    // Every text free among the labels placed and apart from the others of the group.
    struct Cell {
        PaneRect Rect;
        int Blank;
    };
    std::vector<Cell> cells;
    // A scratch space that keeps the group's texts apart from each other, so the shared space
    // takes no place until the whole group is known to fit.
    LabelSpace group;
    for (const LabelText& t : texts) {
        const Cell cell{TextCellAt(canvas, t.X, t.Y, t.Size, t.Text, t.Font), BlankWidth(canvas, t.Size, t.Font)};
        // One empty text rejects the whole group here, though without a scope it would not.
        if (t.Text.empty() || !space->Free(cell.Rect, pane, kLeastLabelGap, t.Text, cell.Blank) ||
            !group.Place(cell.Rect, pane, kLeastLabelGap, t.Text, cell.Blank))
            return false;
        cells.push_back(cell);
    }
    // Reached only when every text passed, so cells and texts have the same length and index n
    // means the same text in both.
    for (std::size_t n = 0; n < cells.size(); ++n) {
        const LabelText& t = texts[n];
        space->Place(cells[n].Rect, pane, kLeastLabelGap, t.Text, cells[n].Blank);
        WriteLabel(canvas, space, t.X, t.Y, t.Size, t.Color, t.Text, t.Font);
    }
    return true;
}

void WriteLabel(Canvas& canvas, LabelSpace* space, int x, int y, int size, TColor color, std::string_view text,
                std::string_view fontName) {
    DrawTextAt(canvas, x, y, size, color, text, fontName);
    if (!space) return;
    const bool filled = canvas.Brush.Style() == BrushStyle::Solid;
    // Text and font name are copied because the views may be gone by the time the texts are
    // repeated. The brush colour is kept only for a solid brush; otherwise 0 is stored and the
    // repeat uses a clear brush.
    space->Wrote(
        {x, y, size, color, std::string(text), std::string(fontName), filled, filled ? canvas.Brush.Color() : 0});
}

void WriteLabelsOnTop(Canvas& canvas, const LabelSpace& space) {
    const BrushScope brush(canvas);
    const FontScope font(canvas);
    for (const LabelText& t : space.Written()) {
        if (t.Filled)
            canvas.Brush.SetColor(t.Fill);
        else
            canvas.Brush.SetStyle(BrushStyle::Clear);
        // Uses DrawTextAt rather than WriteLabel, which would record each text again in the space
        // being read.
        DrawTextAt(canvas, t.X, t.Y, t.Size, t.Color, t.Text, t.Font);
    }
}

void DrawSquareMark(Canvas& canvas, int x, int y, TColor color) {
    const TColor saved = canvas.Brush.Color();
    canvas.Brush.SetColor(color);
    canvas.FillRect(x - 3, y - 3, x + 3, y + 4);
    canvas.Brush.SetColor(saved);
}

void DrawTriangle(Canvas& canvas, int x1, int y1, int x2, int y2, int x3, int y3, TColor color) {
    const TColor saved = canvas.Brush.Color();
    canvas.Pen.SetWidth(1);
    canvas.Pen.SetColor(color);
    canvas.Brush.SetColor(color);
    canvas.MoveTo(x1, y1);
    canvas.LineTo(x2, y2);
    canvas.LineTo(x3, y3);
    // The third line returns to the first corner to close the outline. Pen width and colour stay
    // as set here.
    canvas.LineTo(x1, y1);
    canvas.Brush.SetColor(saved);
}

void DrawArrow(Canvas& canvas, int x1, int y1, int x2, int y2, int x3, int y3, int stemLength, TColor color) {
    const TColor savedBrush = canvas.Brush.Color();
    const int savedWidth = canvas.Pen.Width();
    canvas.Brush.SetColor(color);
    canvas.Pen.SetColor(color);
    canvas.Pen.SetWidth(2);
    const std::array<QPoint, 3> points{QPoint(x1, y1), QPoint(x2, y2), QPoint(x3, y3)};
    canvas.Polygon(points);
    canvas.MoveTo(x2, y2);
    // The stem's end is counted from y1, not from y2 where it starts: with y1 100, y2 90 and
    // stemLength 20 it runs from 90 to 120.
    canvas.LineTo(x2, y1 + stemLength);
    canvas.MoveTo(x2 + 1, y2);
    canvas.LineTo(x2 + 1, y1 + stemLength);
    canvas.Brush.SetColor(savedBrush);
    canvas.Pen.SetWidth(savedWidth);
}

void DrawInfoBox(Canvas& canvas, int x, int y, int /*size*/, TColor frameColor, std::string_view line1,
                 std::string_view line2, std::string_view line3, std::string_view line4,
                 std::string_view direction, std::string_view fontName) {
    const std::array<std::string_view, 4> lines{line1, line2, line3, line4};
    // Measured before the box's own font is set, as the box always was.
    int widest = 0;
    for (std::string_view line : lines)
        if (!line.empty()) widest = std::max(widest, canvas.TextWidth(line));

    int frameWidth = widest + 10, step = 15, textSize = 8;  // font sizes 7 and 8
    if (Settings.FontSize == 12) {
        frameWidth = widest, step = 18, textSize = 11;
    } else if (Settings.FontSize == 14) {
        frameWidth = widest, step = 20, textSize = 12;
    }
    const int left = x - frameWidth / 2;
    const bool up = direction == "UP";
    // Going up, the four rows end at y: with y 200 and step 15 they start at 140, 155, 170 and
    // 185. Any direction other than "UP" starts at y and goes down. Empty lines still take their
    // row, so the height is always four steps.
    const int firstLine = up ? y - 4 * step : y;
    for (int i = 0; i < 4; ++i)
        DrawTextAt(canvas, left + 5, firstLine + i * step, textSize, ChartColors[9], lines[i], fontName);

    canvas.Brush.SetColor(frameColor);
    if (up)
        canvas.FrameRect(left - 2, y - 4 * step, left + frameWidth + 10, y + 1);
    else
        canvas.FrameRect(left - 2, y - 1, left + frameWidth + 10, y + 4 * step);
    canvas.Brush.SetColor(ChartColors[1]);
}

}  // namespace kvt
