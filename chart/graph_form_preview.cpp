// Previews and read-outs of the chart window: the pixels kept under a moving
// drawing, the moving forms of a line, a text box and a mark, the 8x8 Gann grid,
// the level finder's cross-hair, the price label and the bar values of the status
// strip and the information panel.
#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "chart/chart_image_view.h"
#include "chart/graph_form.h"
#include "chart/readout_row.h"
#include "database/color_themes.h"
#include "database/settings_record.h"
#include "database/text_utils.h"
#include "engine/analysis_painters.h"
#include "engine/canvas_primitives.h"
#include "engine/stock_graph.h"
#include "engine/tool_renderer.h"
#include "platform/sys/number_format.h"
#include "platform/ui/canvas.h"
#include "workspace/drawing_tool_state.h"

namespace kvt {

namespace {

// In the Gann grid this colour marks the two lines through the chosen point, and the light green
// marks the lines stepped off from it.
constexpr TColor kPurple = MakeTColor(255, 0, 128);
constexpr TColor kLightGreen = MakeTColor(128, 255, 128);
// A grid line at most this often in each direction, whatever the Gann scale.
constexpr int kMaxGannLines = 10000;

// The bounds of two million lie well inside the range of int, so the cast cannot overflow for a
// coordinate far off the chart.
int Rnd(double v) { return static_cast<int>(SafeRound(v, -2'000'000, 2'000'000)); }

// The colour theme's foreground and the texts drawn on it.
TColor ThemeForeground() { return ChartColors[6]; }
// The theme colours are looked up at each call instead of being stored, so a change of theme takes
// effect with the next drawing.
TColor ThemeTextColor() { return ChartColors[11]; }

// ---- saved pixels ----

// Copies the rectangle (inside both images, same size) row by row.
void CopyRows(const QImage& from, int fromLeft, int fromTop, QImage& to, int toLeft, int toTop, int width,
              int height) {
    // Working in bytes requires pixels of whole bytes and the same format in both images. At 32
    // bits, bytes is 4 and a left edge of 10 starts 40 bytes into the row. Nothing is checked
    // here, so the callers must clip the rectangle first.
    const int bytes = from.depth() / 8;
    for (int y = 0; y < height; ++y)
        std::memcpy(to.scanLine(toTop + y) + static_cast<std::size_t>(toLeft) * bytes,
                    from.constScanLine(fromTop + y) + static_cast<std::size_t>(fromLeft) * bytes,
                    static_cast<std::size_t>(width) * bytes);
}

// The image may have changed its format or shrunk since the area was kept. A different format
// cancels the paste, and a smaller size clips it: 20 columns kept from column 90 go into a 100
// pixel wide image as columns 90 to 99. Subtracting SavedLeft and SavedTop turns the clipped
// corner back into a position in the kept bitmap.
void PasteBack(const SavedArea& area, QImage& image) {
    if (area.Bitmap.isNull() || area.Bitmap.format() != image.format()) return;
    const QRect target =
        QRect(area.SavedLeft, area.SavedTop, area.Bitmap.width(), area.Bitmap.height()).intersected(image.rect());
    if (target.isEmpty()) return;
    CopyRows(area.Bitmap, target.left() - area.SavedLeft, target.top() - area.SavedTop, image, target.left(),
             target.top(), target.width(), target.height());
}

// Pastes back what the area kept (unless the image was repainted since) and keeps
// the new rectangle. Pasting back the same rectangle leaves the kept pixels as they
// are, so they are not copied again.
void Prepare(SavedArea& area, QImage& image, int left, int top, int right, int bottom) {
    // Callers may give the corners in either order, as a form dragged up or to the left does.
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    // This QRect constructor includes both corner points. A form from 10 to 20 keeps columns 7 to
    // 22, which is 16 columns, before the rectangle is clipped at the image's edges.
    const QRect rect = QRect(QPoint(left - 3, top - 3), QPoint(right + 2, bottom + 2)).intersected(image.rect());
    // NoRestore says the kept pixels belong to an older picture; pasting them would put stale
    // content over the new one.
    const bool restored = area.Present && !area.NoRestore;
    // Pasting has to come before copying. In the other order the previous preview would be saved
    // as background and would stay on the chart for good.
    if (restored) PasteBack(area, image);
    const bool same = restored && area.Bitmap.format() == image.format() && area.SavedLeft == rect.left() &&
                      area.SavedTop == rect.top() && area.Bitmap.size() == rect.size();
    if (!same) {
        // An empty rectangle, or a pixel depth that is not whole bytes, leaves a null bitmap.
        // PasteBack ignores such a bitmap, so the area may still be marked as present below.
        if (rect.isEmpty() || image.depth() % 8 != 0) {
            area.Bitmap = QImage();
        } else {
            // The bitmap is reused when size and format match, which avoids an allocation at each
            // step of a drag that keeps the form's size.
            if (area.Bitmap.size() != rect.size() || area.Bitmap.format() != image.format())
                area.Bitmap = QImage(rect.size(), image.format());
            CopyRows(image, rect.left(), rect.top(), area.Bitmap, 0, 0, rect.width(), rect.height());
        }
        // Two sets of coordinates are kept: the saved ones belong to the clipped rectangle and
        // place the bitmap, while Left and Top further down are the corner as requested, without
        // margin or clipping.
        area.SavedLeft = rect.left();
        area.SavedTop = rect.top();
    }
    area.Left = left;
    area.Top = top;
    area.Present = 1;
    area.NoRestore = 0;
}

// The texts of a mark of the buy and sell kinds beside its point.
void WriteEntryTexts(Canvas& c, const TStockGraph& g, int x, int y, bool sell) {
    const double price = g.YToPrice(y);
    // This is the percentage move from the mark's price to the last close, or 0 for a price of 0
    // to avoid the division. A mark at 50 with a last close of 55 gives 10, shown as 10.00% for a
    // buy and -10.00% for a sell.
    const double change = price != 0 ? (g.LastClose() - price) / price * 100 : 0;
    const TColor ink = sell ? clRed : clGreen;
    const std::string lines[] = {"Price: " + FormatNumber("%.2f", price),
                                 (sell ? "Sell Perf.: " + FormatNumber("%.2f", -change)
                                       : "Buy Perf.: " + FormatNumber("%.2f", change)) +
                                     "%",
                                 "Date : " + FormatDateTime("dd/MM/yyyy", g.XToDate(x))};
    c.Brush.SetStyle(BrushStyle::Clear);
    for (int i = 0; i < 3; ++i) {
        // Sell texts go upwards from the point at -60, -75 and -90, so the price line is the
        // lowest. Buy texts go downwards at 50, 65 and 80. Both start beyond the arrows, whose
        // tails end 45 pixels from the point.
        const int dy = sell ? -(60 + 15 * i) : 50 + 15 * i;
        DrawTextAt(c, x - 25, y + dy, 8, ink, lines[i], "Arial");
    }
}

// An outline through the points in the colour, with a grey copy one pixel lower
// right as its shadow.
void ShadowedOutline(Canvas& c, std::initializer_list<QPoint> points, TColor color) {
    // The grey copy is drawn first so that the coloured outline covers it where they meet. After
    // the inner loop, the last point is joined to the first to close the shape, so the list needs
    // at least one point.
    for (const auto& [shift, ink] : {std::pair{1, clGray}, std::pair{0, color}}) {
        const QPoint* previous = nullptr;
        for (const QPoint& p : points) {
            if (previous)
                DrawLine(c, previous->x() + shift, previous->y() + shift, p.x() + shift, p.y() + shift, ink);
            previous = &p;
        }
        const QPoint& first = *points.begin();
        DrawLine(c, previous->x() + shift, previous->y() + shift, first.x() + shift, first.y() + shift, ink);
    }
}

}  // namespace

// ---- the information panel ----

void TGraphForm::BuildMouseToolPanels() {
    // The panel is a child of the image, so Update_StatusBar can place it with positions measured
    // inside the image.
    TooltipPanel = new QFrame(GraphImage);
    TooltipPanel->setObjectName("TooltipPanel");
    static_cast<QFrame*>(TooltipPanel)->setFrameStyle(QFrame::Box | QFrame::Plain);
    TooltipPanel->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(TooltipPanel);
    column->setContentsMargins(4, 2, 4, 2);
    column->setSpacing(0);
    // Each entry pairs a label member with its object name, and the loop creates the label and
    // stores it in that member. The order here is the order of the lines in the panel.
    // popUpPriceLabel is filled by Write_PriceLabel, the others by Update_StatusBar.
    const std::pair<QLabel* TGraphForm::*, const char*> labels[] = {
        {&TGraphForm::popUpDateLabel, "popUpDateLabel"},   {&TGraphForm::popUpOpenLabel, "popUpOpenLabel"},
        {&TGraphForm::popUpHighLabel, "popUpHighLabel"},   {&TGraphForm::popUpLowLabel, "popUpLowLabel"},
        {&TGraphForm::popUpCloseLabel, "popUpCloseLabel"}, {&TGraphForm::popUpVolLabel, "popUpVolLabel"},
        {&TGraphForm::popUpChgLabel, "popUpChgLabel"},     {&TGraphForm::popUpPriceLabel, "popUpPriceLabel"}};
    for (const auto& [member, name] : labels) {
        auto* label = new QLabel(TooltipPanel);
        label->setObjectName(name);
        column->addWidget(label);
        this->*member = label;
    }
    // The fixed size gives Update_StatusBar its 150 by 140 when it checks whether the panel fits.
    TooltipPanel->resize(150, 140);
    TooltipPanel->hide();
}

// ---- saved pixels ----

void TGraphForm::PrepareMovingArea(int Left, int Top, int Right, int Bottom) {
    // Call this before each drawing of a moving form, with a rectangle that covers the form. It
    // wipes the previous form and keeps the background of the next one; whatever is drawn outside
    // the rectangle is not wiped.
    Prepare(PriceSaved, PriceImage(), Left, Top, Right, Bottom);
}

// A hidden oscillator panel is left alone. isVisibleTo looks at whether the panel itself was
// hidden, so the test also works while the whole window is not on screen.
void TGraphForm::PrepareMovingArea_Oscilator(int Left, int Top, int Right, int Bottom) {
    if (!OscilPanel->isVisibleTo(this)) return;
    Prepare(OscSaved, OscillatorImage(), Left, Top, Right, Bottom);
}

// The whole of both images is asked for, and the margin that Prepare adds is clipped away at their
// edges. This suits forms such as vertical lines that cross both images.
void TGraphForm::RestoreAndSaveImages() {
    PrepareMovingArea(0, 0, PriceImage().width(), PriceImage().height());
    PrepareMovingArea_Oscilator(0, 0, OscillatorImage().width(), OscillatorImage().height());
}

void TGraphForm::SaveImagesWhole() {
    // Clearing the marks first makes Prepare skip the paste and take the pixels as they are now.
    // Calling RestoreAndSaveImages directly would first put the old background back and lose what
    // was drawn since.
    PriceSaved.Present = 0;
    OscSaved.Present = 0;
    RestoreAndSaveImages();
}

void TGraphForm::DropSavedAreas() {
    // The bitmaps are released and the marks cleared together, so the next Prepare starts with a
    // fresh copy.
    for (SavedArea* area : {&PriceSaved, &OscSaved}) {
        area->Bitmap = QImage();
        area->Present = 0;
    }
}

void TGraphForm::RestoreSavedPriceArea() {
    // The area stays marked as present, so it can be pasted again and the next PrepareMovingArea
    // still knows its background.
    if (PriceSaved.Present && !PriceSaved.NoRestore) PasteBack(PriceSaved, PriceImage());
}

// ---- moving forms ----

void TGraphForm::DrawChangeLine(AbsLine& Line, int DX, std::uint8_t Mode, int DY) {
    if (!Graph) return;
    TStockGraph& g = *Graph;
    Canvas c(PriceImage());
    // The mapped colour is written back into the line, so the caller's object keeps it after the
    // drawing.
    Line.Color = ToolColorForTheme(Line.Color);
    // These two kinds have a third point, and mode 2 moves it instead of the second end while
    // ThirdPointMoving is set.
    const bool thirdPoint =
        ThirdPointMoving && (Line.Kind == kToolDiagonalGrid || Line.Kind == kToolFibRetracement);
    // DX and DY are steps since the last call, added into the line itself, so passing the total
    // distance would move it too far. Modes 1 and 6 move the first end, 2 the far end, 3 both
    // ends, 4 sideways and 5 up or down. Another mode redraws the line where it is.
    switch (Mode) {
        case 1:
        case 6:
            Line.X1 += DX;
            Line.Y1 += DY;
            DrawSquareMark(c, Line.X1, Line.Y1, Line.Color);
            break;
        case 2:
            if (thirdPoint) {
                Line.X3 += DX;
                Line.Y3 += DY;
                DrawSquareMark(c, Line.X3, Line.Y3, Line.Color);
            } else {
                Line.X2 += DX;
                Line.Y2 += DY;
                DrawSquareMark(c, Line.X2, Line.Y2, Line.Color);
            }
            break;
        case 3:
            Line.X1 += DX;
            Line.Y1 += DY;
            Line.X2 += DX;
            Line.Y2 += DY;
            DrawSquareMark(c, Line.X1, Line.Y1, Line.Color);
            DrawSquareMark(c, Line.X2, Line.Y2, Line.Color);
            break;
        case 4:
            Line.X1 += DX;
            Line.X2 += DX;
            break;
        case 5:
            Line.Y1 += DY;
            Line.Y2 += DY;
            break;
        default: break;
    }

    ToolPenScope pen(c);
    ApplyToolStyle(c, Line.Style, pen.SavedWidth());
    c.Brush.SetStyle(BrushStyle::Clear);
    const std::string& tag = Line.Tag;
    // Tags in this group mark an actual line. A different tag on the two plain line kinds is text
    // to be shown, so the label is written at the first end and no line is drawn through the
    // points.
    const bool lineTag = tag.empty() || tag == "P%" || tag == "LOCK" || tag.starts_with("FIB");
    const bool label = !lineTag && (Line.Kind == kToolLine || Line.Kind == kToolExtendedLine);
    // Zero coordinates select the shape. With both Y values 0 the line is vertical, so X1 = 120
    // draws from top to bottom at 120. With both X values 0 it is a level, so Y1 = 80 crosses the
    // image and gets its price beside the plot. Labels are exempt from the vertical case.
    if (Line.Y1 != 0 || Line.Y2 != 0 || label) {
        if (Line.X1 != 0 || Line.X2 != 0) {
            // The diagonal grid is left out because DrawChannel draws it from all three points at
            // the end.
            if (lineTag && Line.Kind != kToolDiagonalGrid) DrawLine(c, Line.X1, Line.Y1, Line.X2, Line.Y2, Line.Color);
        } else {
            DrawLine(c, 0, Line.Y1, PriceImage().width(), Line.Y1, Line.Color);
            DrawTextAt(c, g.PlotRight + 2, Line.Y1 + 1, Settings.FontSize - 1, Line.Color,
                       LevelPriceText(g.YToPrice(Line.Y1)), "Arial");
        }
    } else {
        DrawLine(c, Line.X1, 0, Line.X1, PriceImage().height(), Line.Color);
        if (OscilPanel->isVisibleTo(this)) {
            Canvas osc(OscillatorImage());
            // The two images may differ in width, and half the difference lines them up by their
            // centres. With widths of 1000 and 960, an X1 of 300 becomes 280 in the oscillator.
            const int x = Line.X1 - (PriceImage().width() - OscillatorImage().width()) / 2;
            DrawLine(osc, x, 0, x, OscillatorImage().height(), Line.Color);
        }
    }
    if (label) DrawTextAt(c, Line.X1, Line.Y1, Settings.FontSize + 2, Line.Color, tag, "ARIAL");
    // The ruler's text is worked out again from the moved ends at each step and written midway
    // between them, so it follows the drag.
    if (tag == "P%")
        DrawTextAt(c, (Line.X1 + Line.X2) / 2, (Line.Y1 + Line.Y2) / 2, Settings.FontSize - 1, Line.Color,
                   RulerMeasureText(g.YToPrice(Line.Y1), g.YToPrice(Line.Y2), g.XToBarIndex(Line.X1),
                                    g.XToBarIndex(Line.X2), Line.Left != 0, static_cast<std::uint8_t>(ScaleMode)),
                   "ARIAL");
    if (Line.Kind == kToolDiagonalGrid)
        DrawChannel(c, g, QPoint(Line.X1, Line.Y1), QPoint(Line.X2, Line.Y2), QPoint(Line.X3, Line.Y3), Line.Color);
}

void TGraphForm::DrawChangeTextBox(MovingTextBoxState& Box, int DX, int DY) {
    // All four sides shift by the same step, which keeps the stored size of the box unchanged.
    Box.X += DX;
    Box.Right += DX;
    Box.Y += DY;
    Box.Bottom += DY;
    Canvas c(PriceImage());
    DrawSquareMark(c, Box.X, Box.Y, Box.Color);
    const std::vector<std::string> lines = NoteDisplayLines(Box.Text);
    const int n = static_cast<int>(lines.size());
    int longest = 0;
    for (const std::string& line : lines) longest = std::max(longest, static_cast<int>(CharacterCount(line)));
    const TextBoxLayout t = TextBoxGeometry(Settings.FontSize, longest, Box.X);
    const int x = Box.X, y = Box.Y;
    // The colour clBtnFace stands for a box without a frame; the text is still written. Otherwise
    // the frame grows with the lines: three lines at a LineHeight of 14 put its bottom at y + 44.
    if (Box.Color != clBtnFace) {
        const int right = x + t.Width + 5, bottom = y + n * t.LineHeight + 2;
        DrawLine(c, x - 5, y - 2, right, y - 2, Box.Color);
        DrawLine(c, right, y - 2, right, bottom, Box.Color);
        DrawLine(c, right, bottom, x - 5, bottom, Box.Color);
        DrawLine(c, x - 5, bottom, x - 5, y - 2, Box.Color);
    }
    c.Brush.SetStyle(BrushStyle::Clear);
    for (int i = 0; i < n; ++i) {
        const std::string& line = lines[static_cast<std::size_t>(i)];
        // The width is estimated from a fixed character width, not measured. Ten characters of 7
        // pixels make 70, so the line starts 35 left of the centre.
        const int width = static_cast<int>(CharacterCount(line)) * t.CharWidth;
        DrawTextAt(c, t.CentreX - Rnd(width / 2.0), y + i * t.TextStep, t.TextSize, ThemeTextColor(), line, "ARIAL");
    }
}

void TGraphForm::DrawChangeArLine(MovingMarkState& Mark, int DX, int DY) {
    if (!Graph) return;
    Mark.X1 += DX;
    Mark.X2 += DX;
    Mark.Y1 += DY;
    Mark.Y2 += DY;
    Canvas c(PriceImage());
    // Line width and thickness are shared settings rather than arguments, so they are saved,
    // changed for this mark and put back after the switch. A return added in between would leave
    // later drawings thick.
    const std::uint8_t savedWidth = Settings.LineWidth;
    const std::uint8_t savedThick = ThickLineFlag;
    Settings.LineWidth = 2;
    ThickLineFlag = 1;
    const TColor color = Mark.Color;
    switch (Mark.Kind) {
        // Kinds 8, 10 and 14 are anchored at the second point; 9, 11 and 15 to 18 use the first.
        case 8: DrawCircledArrow(c, Mark.X2, Mark.Y2, 1, color); break;
        case 9: DrawCircledArrow(c, Mark.X1, Mark.Y1, -1, color); break;
        case 10:
        case 14: {
            // Above the point, pointing down at it.
            const int x = Mark.X2, y = Mark.Y2;
            // The outline starts at the tip. The head is 15 high and 30 wide, and the shaft is 10
            // wide and ends 45 above the point. Kind 14 has the same arrow as 10 with the three
            // sell texts added.
            ShadowedOutline(c, {{x, y}, {x + 15, y - 15}, {x + 5, y - 15}, {x + 5, y - 45}, {x - 5, y - 45},
                                {x - 5, y - 15}, {x - 15, y - 15}},
                            color);
            if (Mark.Kind == 14) WriteEntryTexts(c, *Graph, x, y, true);
            break;
        }
        case 11:
        case 15: {
            const int x = Mark.X1, y = Mark.Y1;
            // This is the same arrow turned over, so it stands below the point with the tip at the
            // top, and kind 15 adds the buy texts.
            ShadowedOutline(c, {{x, y}, {x + 15, y + 15}, {x + 5, y + 15}, {x + 5, y + 45}, {x - 5, y + 45},
                                {x - 5, y + 15}, {x - 15, y + 15}},
                            color);
            if (Mark.Kind == 15) WriteEntryTexts(c, *Graph, x, y, false);
            break;
        }
        case 16:
        case 17: {
            // Right of the point pointing left at it (16), or mirrored.
            const int s = Mark.Kind == 16 ? 1 : -1;
            const int x = Mark.X1, y = Mark.Y1;
            // Multiplying the x offsets by s mirrors the arrow about its tip. The head is 20 long
            // and 16 high, the shaft 6 high, and the tail ends 45 from the point on the side s
            // selects.
            ShadowedOutline(c, {{x, y}, {x + s * 20, y - 8}, {x + s * 20, y - 3}, {x + s * 45, y - 3},
                                {x + s * 45, y + 3}, {x + s * 20, y + 3}, {x + s * 20, y + 8}},
                            color);
            break;
        }
        case 18:
            DrawCircle(c, Mark.X1, Mark.Y1, 60, color);
            // Three grey rings directly inside the coloured one give it a soft inner edge.
            for (const int radius : {59, 58, 57}) DrawCircle(c, Mark.X1, Mark.Y1, radius, clGray);
            break;
        default: break;  // 19: the mover draws the sell-timing marks
    }
    ThickLineFlag = savedThick;
    Settings.LineWidth = savedWidth;
}

// ---- the 8x8 Gann grid ----

void TGraphForm::DrawGanNet(int X, int Y, Canvas* Target) {
    // The pending state is cleared before the chart is checked, so a request for a grid ends here
    // even when there is nothing to draw on.
    GannNetPending = 0;
    GannNetPoint = {};
    if (!Graph) return;
    TStockGraph& g = *Graph;
    // A canvas is opened on the price image when the caller brings none. Sizes are taken from the
    // price image in both cases, so a passed canvas should have the same dimensions.
    std::optional<Canvas> own;
    if (!Target) own.emplace(PriceImage());
    Canvas& c = Target ? *Target : *own;
    const int height = PriceImage().height();
    // One number sets both directions: with 0.5 points per unit, step is 4, giving a vertical line
    // every 4 bars and a horizontal one every 4 units of price. A step of 0.4 would round to 0
    // bars and is raised to 1.
    const double step = GannPointsPerUnit * 8;
    // At least a bar apart, or the grid never reaches the chart's edges.
    const std::int32_t bars = std::max<std::int64_t>(1, SafeRound(step));

    DrawLine(c, X, 0, X, height, kPurple);
    const std::int32_t start = Rnd(g.XToBarIndex(X));
    std::int32_t bar = start + bars;
    // The first line to the right is drawn before the limit is tested, while the loop to the left
    // tests first. From bar 100 with 4 bars a step they go to 104, 108 and on, and to 96, 92 and
    // on.
    do {
        const int x = g.BarX(bar);
        DrawLine(c, x, 0, x, height, kLightGreen);
        bar += bars;
    } while (bar <= g.LastVisible());
    for (bar = start - bars; bar >= g.FirstVisible(); bar -= bars) {
        const int x = g.BarX(bar);
        DrawLine(c, x, 0, x, height, kLightGreen);
    }

    const int right = PriceImage().width();
    DrawLine(c, Settings.XMargin, Y, right, Y, kPurple);
    // No horizontal lines without a price step (or one too small to move a price).
    const double base = g.YToPrice(Y);
    // Writing the test as a negation also rejects a step that is not a number. The second test
    // catches a step lost in the rounding of the sum, which would put all the lines at the same
    // height.
    if (!(step > 0) || base + step == base) return;
    // Each price is computed from the base, so rounding errors do not add up. Pixel rows count
    // downwards, so rising prices end at row 0 and falling ones at the image's height.
    for (int k = 1; k <= kMaxGannLines; ++k) {
        const int y = g.PriceToY(base + k * step);
        if (y <= 0) break;
        DrawLine(c, Settings.XMargin, y, right, y, kLightGreen);
    }
    for (int k = 1; k <= kMaxGannLines; ++k) {
        const double price = base - k * step;
        const int y = g.PriceToY(price);
        // Scale mode 2 also stops at a price of zero or less: from a base of 10 with a step of 4,
        // lines appear at 6 and 2, and -2 ends the loop.
        if (y >= height || (g.ScaleMode() == 2 && price <= 0)) break;
        DrawLine(c, Settings.XMargin, y, right, y, kLightGreen);
    }
}

// ---- the level finder ----

void TGraphForm::Draw_Moving_Line(int X, int Y, char Mode) {
    if (!Graph) return;
    {
        Canvas c(PriceImage());
        c.Brush.SetStyle(BrushStyle::Clear);
        SetPenStyle(c, 2);
        DrawLine(c, X, 0, X, PriceImage().height(), ThemeForeground());
        // Mode tells which image the pointer is in: P for the price image, O for the oscillator.
        // The vertical line is drawn in both, but Y has meaning in one of them, so the horizontal
        // line and the price text depend on the mode.
        if (Mode == 'P') DrawLine(c, 0, Y, PriceImage().width(), Y, ThemeForeground());
        SetPenStyle(c, 0);
        if (Mode == 'P') {
            const std::string text = LevelPriceText(Graph->YToPrice(Y));
            const int length = static_cast<int>(text.size());
            // With the scale on side 1 the text is set against the right edge at an estimated 7
            // pixels a character. Five characters in a 1000 pixel image start at 1000 - 35 + 3 =
            // 968.
            const int x = ScaleSide == 1 ? PriceImage().width() - 7 * length + 3 : 2;
            DrawTextAt(c, x, Y + 1, Settings.FontSize, ChartColors[9], text, "Arial");
        }
    }
    if (OscilPanel->isVisibleTo(this)) {
        Canvas osc(OscillatorImage());
        osc.Brush.SetStyle(BrushStyle::Clear);
        SetPenStyle(osc, 2);
        DrawLine(osc, X, 0, X, OscillatorImage().height(), ThemeForeground());
        if (Mode == 'O') DrawLine(osc, 0, Y, OscillatorImage().width(), Y, ThemeForeground());
        SetPenStyle(osc, 0);
    }
}

// ---- read-outs ----

void TGraphForm::Write_PriceLabel(double Price) {
    const QString text = QString::fromStdString(PriceLabelText(Price));
    PriceLabel->setText(text);
    popUpPriceLabel->setText(text);
}

void TGraphForm::Update_StatusBar(int Bar, int X, int Y, TDateTime Date) {
    if (!Graph) return;
    const TStockGraph& g = *Graph;
    StatusDate = Date;
    // The trend values are requested from the chart when both the cursor and the menu item are on,
    // and the same flag guards Show_VelcartaTrend below, so values that were not asked for are not
    // shown.
    const bool trend = CursorOn && PU_VelcartaTrend->isChecked();
    const BarReadout r = g.GetBarReadout(Bar, Date, trend ? 1 : 0);
    const bool panel = InfoPopupShown != 0;
    const auto put = [](QLabel* label, const std::string& text) { label->setText(QString::fromStdString(text)); };

    std::string dateText = r.DateText;
    // Beyond the last date there is no bar to describe, so the date under the pointer replaces the
    // bar's own text. The time is added for intraday charts.
    if (FutureArea == 1 && Date > UntilDate) {
        dateText = FormatDateTime("dd/MM/yyyy", Date);
        if (IsIntraday) dateText += " , " + FormatDateTime("hh:mm", Date);
    }
    TheDateLabel->SetForms(ReadoutDateForms(dateText));
    if (panel) put(popUpDateLabel, dateText);

    // The four arrays here are read with one index, so open, high, low and close must keep the
    // same order in each.
    const std::pair<ReadoutLabel*, QLabel*> prices[] = {
        {OpenLabel, popUpOpenLabel}, {HighLabel, popUpHighLabel}, {LowLabel, popUpLowLabel}, {ClosingLabel, popUpCloseLabel}};
    const std::string texts[] = {r.OpenText, r.HighText, r.LowText, r.CloseText};
    const char* names[] = {"Open", "High", "Low", "Close"};
    const char* shortNames[] = {"O", "H", "L", "C"};
    for (int i = 0; i < 4; ++i) {
        const std::string value = CutReadoutPrice(texts[i]);
        prices[i].first->SetForms(ReadoutForms(names[i], shortNames[i], value, true));
        if (panel) put(prices[i].second, names[i] + std::string(": ") + value);
    }
    // This has to follow the loop, which has just filled both open labels.
    if (ScaleMode == 1) {
        OpenLabel->clear();
        popUpOpenLabel->clear();
    }

    // Group 4 swaps the volume captions for open interest ones; the value comes from the same
    // VolumeText in either case.
    const bool options = Security.Group == 4;
    VolLabel->SetForms(ReadoutForms(options ? "O\"I" : "Vol", options ? "OI" : "V", r.VolumeText, false));
    if (panel) put(popUpVolLabel, (options ? "O\"I: " : "Vol: ") + r.VolumeText);
    // A change alone reads as one by its sign and percent.
    ChangeLabel->SetForms(ReadoutForms("Chg", "", r.ChangeText, false));
    if (panel) put(popUpChgLabel, "Chg: " + r.ChangeText);
    put(ChangeOpenLabel1, r.OpenCloseText);
    put(ChangeOpenLabel2, r.GapText);
    put(ChangeOpenLabel3, r.RangeText);

    // The label is cleared when there is no yield to show, otherwise the figure of the previous
    // security would remain.
    if (Security.Group == 5 && DayQuoteYield != 0)
        put(BondLabel, FormatNumber("%.2f", DayQuoteYield) + "%" + " :תשואה");
    else
        BondLabel->clear();

    if (trend) Show_VelcartaTrend(r.DateText, r.TrendPower, r.Pivots);
    const int imageHeight = GraphImage->height();
    // The height is worked out on each call, so the panel follows a resized image: 600 minus a
    // panel of 70 plus 25 puts its top at 555.
    TrendIndexPanel->move(TrendIndexPanel->x(), imageHeight - TrendIndexPanel->height() + 25);

    if (!InfoPopupOn) {
        TooltipPanel->hide();
        return;
    }
    // A negative position means there is no point to place the panel at. Its texts are then
    // updated, but it stays where it is and is not newly shown.
    if (X >= 0 && Y >= 0 && InfoPopupShown) {
        const int w = TooltipPanel->width(), h = TooltipPanel->height();
        // The panel goes below the pointer unless fewer than 200 pixels remain there and there is
        // room above. In an image 500 high, Y = 350 puts it at 150 above the pointer, and Y = 100
        // puts it at 150 below.
        int top = (Y + 200 > imageHeight && Y - 200 > 20) ? Y - 200 : Y + 50;
        // Low images: the panel stays inside.
        top = std::max(0, std::min(top, imageHeight - h));
        // Near the right edge the panel shifts left by half its width and 5 more. In an image 800
        // wide, X = 700 would end at 850, so the panel starts at 620. A start left of the image is
        // raised to 0.
        const int left = X + w > GraphImage->width() - 5 ? X - w / 2 - 5 : X;
        TooltipPanel->move(std::max(0, left), top);
        TooltipPanel->show();
        TooltipPanel->raise();
    }
}

}  // namespace kvt
