// Selecting and moving the stored tools of a chart: the hit test of a click, the
// pick-up (the record leaves the tool file and follows the mouse), the drop that
// writes it back at its new place, the edit of a Fibonacci retracement, the
// placing of the annotation palette's marks and text boxes, and the return of a
// tool whose move did not end with a drop.
#include <QLabel>
#include <QScrollArea>
#include <QTableWidget>
#include <cmath>
#include <cstdlib>
#include <tuple>

#include "chart/chart_image_view.h"
#include "chart/chart_window_state.h"
#include "chart/graph_form.h"
#include "chart/graph_form_logic.h"
#include "database/settings_record.h"
#include "database/text_utils.h"
#include "engine/overlay_painters.h"
#include "engine/stock_graph.h"
#include "engine/tool_renderer.h"
#include "engine/tool_store.h"
#include "platform/sys/number_format.h"
#include "platform/ui/canvas.h"
#include "workspace/annotation_state.h"
#include "workspace/drawing_tool_state.h"

namespace kvt {

namespace {

int Rnd(double v) { return static_cast<int>(SafeRound(v, -2'000'000, 2'000'000)); }

bool MarkKind(std::uint8_t kind) { return (kind >= 8 && kind <= 11) || (kind >= 14 && kind <= 19); }

bool LineRecordKind(std::uint8_t kind) {
    return kind == kToolLine || kind == kToolExtendedLine || kind == kToolFibRetracement || kind == kToolDiagonalGrid;
}

void SetCell(QTableWidget* grid, int row, const std::string& text) {
    QTableWidgetItem* item = grid->item(row, 0);
    if (!item) grid->setItem(row, 0, item = new QTableWidgetItem);
    item->setText(QString::fromStdString(text));
}

}  // namespace

// ---- the click ----

bool TGraphForm::SelectionClick(MouseButton Button, int X, int Y) {
    // A click while something moves drops it, whatever the button.
    if (MoveMode != 0) {
        DropMovingObject(X, Y);
        return false;
    }
    const char period = PeriodLetterOfChart();
    const char slot = static_cast<char>(ConfigLetter);
    // Intraday charts count points up to 100 days past the right edge.
    Hit = FindToolAtPoint(X, Y, Security, period, slot, {FromDate, RightEdgeDate}, *Graph, IsIntraday == 1);
    if (Hit.Code == 0) {
        EmptyChartClick(Button, X, Y);
        return true;
    }
    if (Button == MouseButton::Right) {
        OpenLinesPopUp(X, Y);
        return false;
    }
    ChartToolRecord record{};
    if (!ReadToolAt(Hit.Index, Security, period, slot, record)) {
        EmptyChartClick(Button, X, Y);
        return true;
    }
    // A retracement is taken by its points, not by its body.
    if (Hit.Code == kHitBody && record.Kind == kToolFibRetracement) {
        EmptyChartClick(Button, X, Y);
        return true;
    }
    SelectedTool = record;
    const bool lockable = record.Kind == kToolLine || record.Kind == kToolExtendedLine || record.Kind == 15;
    if (lockable && record.Tag.str() == "LOCK") return false;
    // Other kinds (the Fibonacci time zones, hit as vertical lines) are not moved and
    // stay where they are in the file.
    if (!LineRecordKind(record.Kind) && record.Kind != kToolTextNote && !MarkKind(record.Kind)) {
        EmptyChartClick(Button, X, Y);
        return true;
    }
    PickUpTool(X, Y);
    return false;
}

void TGraphForm::PickUpTool(int X, int Y) {
    TStockGraph& g = *Graph;
    const char period = PeriodLetterOfChart();
    const char slot = static_cast<char>(ConfigLetter);
    // Where the chart shows a text, taken while its record is in the file: the text
    // picked up is drawn there, not at its point.
    const UserText shown = ShownTextOf(g, ReadToolFile(Security, period, slot), Hit.Index);
    if (!RemoveToolAt(Hit.Index, Security, period, slot, SelectedTool)) return;
    PickedUp = PickedUpTool{SelectedTool, Security, period, slot};
    const ChartToolRecord& r = SelectedTool;
    if (CleanImageCreated && CleanImage.size() == PriceImage().size()) RestoreCleanPicture();
    LastMouse = {X, Y};

    if (LineRecordKind(r.Kind)) {
        SelectedLine = ScreenLineOf(g, r, {FromDate, RightBoundDate}, &shown);
        ThirdPointMoving = Hit.Code == kHitPoint3 && (r.Kind == kToolFibRetracement || r.Kind == kToolDiagonalGrid);
        MoveMode = static_cast<std::uint8_t>(Hit.Code == kHitPoint3 ? 2 : Hit.Code);
        // The other tools of a channel show again at its drop.
        if (r.Kind != kToolDiagonalGrid) Redraw_Stored_Tools();
        SaveImagesWhole();
        if (r.Kind == kToolFibRetracement) {
            FibonacciEdit(X, Y);
            MoveMode = 0;
        } else {
            DrawChangeLine(SelectedLine, 0, MoveMode, 0);
        }
    } else if (r.Kind == kToolTextNote) {
        MovingTextBox = {g.DateToX(r.Date1), g.PriceToY(r.Price1), r.Color, DecodeNoteText(r), g.PriceToY(r.Extra1),
                         g.DateToX(r.Extra2)};
        if (shown.Shown) {
            MovingTextBox.X = shown.X, MovingTextBox.Y = shown.Y;
            MovingTextBox.Right += shown.MovedX, MovingTextBox.Bottom += shown.MovedY;
        }
        MovingTextBox.StartX = MovingTextBox.X, MovingTextBox.StartY = MovingTextBox.Y;
        MoveMode = 7;
        Redraw_Stored_Tools();
        SaveImagesWhole();
        DrawChangeTextBox(MovingTextBox, 0, 0);
    } else {
        MovingMark = {g.DateToX(r.Date1), g.DateToX(r.Date2), g.PriceToY(r.Price1), g.PriceToY(r.Price2), r.Color,
                      r.Kind};
        MoveMode = r.Kind;
        Redraw_Stored_Tools();
        SaveImagesWhole();
        DrawChangeArLine(MovingMark, 0, 0);
    }
    if (CursorOn) Draw_The_Cursor(1, 0, 0);
    GraphImage->update();
}

void TGraphForm::EmptyChartClick(MouseButton Button, int X, int Y) {
    TStockGraph& g = *Graph;
    if (CursorOn && Button == MouseButton::Left) {
        CursorDate = g.XToDate(X);
        g.SetCursorDate(CursorDate);
        Draw_The_Cursor(1, X, Y);
    }
    // Each click freezes the information panel or lets it follow the mouse again.
    InfoPopupShown = InfoPopupShown ? 0 : 1;
    if (InfoPopupOn && InfoPopupShown) Update_StatusBar(0, X, Y, g.XToDate(X));
}

// ---- the retracement edit ----

void TGraphForm::FibonacciEdit(int X, int Y) {
    const AbsLine& l = SelectedLine;
    const int d1 = std::abs(X - l.X1) + std::abs(Y - l.Y1);
    const int d2 = std::abs(X - l.X2) + std::abs(Y - l.Y2);
    // The end farther from the click stays; the nearer one follows the mouse.
    if (d1 >= d2) {
        AnchorPoint = {l.X1, l.Y1};
        FibRulerOrigin = 1;
    } else {
        AnchorPoint = {l.X2, l.Y2};
        FibRulerOrigin = 2;
    }
    AnalysisTool = 2;
    AnalysisToolState = 2;
    FibToolColor = SelectedTool.Color;
    FibToolText = LeftCharacters(SelectedTool.Text.str(), 10);
    FibToolTag = SelectedTool.Tag.str();
    FibNumberFormat = "%f";
    SetCell(FiboGrid, 0, FormatNumber("%f", SelectedTool.Price1));
    SetCell(FiboGrid, 1, FormatNumber("%f", SelectedTool.Price2));
    if (SelectedTool.Extra2 != 0) SetCell(FiboGrid, 10, FormatNumber("%f", SelectedTool.Extra2));
    const FibGroupTexts texts = FibTagTexts(FibToolTag);
    SetCell(FiboGrid, 3, texts.Retracements);
    if (FibToolTag.starts_with("FIB")) SetCell(FiboGrid, 9, texts.Targets);
}

// ---- the palette's annotations ----

void TGraphForm::BeginAnnotationMove(int X, int Y) {
    if (const std::uint8_t kind = MarkKindOfAnnotation(AnnotationKind)) {
        MovingMark = {X, X, Y, Y + Rnd(PriceImage().height() * 0.12), AnnotationColor, kind};
        MoveMode = kind;
    } else {
        MovingTextBox = {X, Y, AnnotationColor, AnnotationText, Y + AnnotationLines * 15, X + AnnotationChars * 4 + 40};
        MoveMode = 7;
    }
    LastMouse = {X, Y};
    AnnotationArmed = 0;
}

// ---- moving and dropping ----

void TGraphForm::MoveStep(int X, int Y) {
    RestoreAndSaveImages();
    const int dx = X - LastMouse.x, dy = Y - LastMouse.y;
    if (MoveMode <= 6) {
        DrawChangeLine(SelectedLine, dx, MoveMode, dy);
    } else if (MoveMode == 7) {
        DrawChangeTextBox(MovingTextBox, dx, dy);
    } else {
        DrawChangeArLine(MovingMark, dx, dy);
        if (MovingMark.Kind == 19) {
            Canvas c(PriceImage());
            DrawBuyWithExits(*Graph, c, Rnd(Graph->XToBarIndex(X)), 1, 1);
        }
    }
    LastMouse = {X, Y};
}

void TGraphForm::DropMovingObject(int, int) {
    const std::uint8_t mode = MoveMode;
    bool measured = false;
    if (mode >= 1 && mode <= 6) {
        const bool ruler = SelectedLine.Tag == "P%";
        DropLine();
        measured = ruler;
    } else if (mode == 7) {
        DropTextBox();
    } else if (mode != 0) {
        DropMark();
    }
    MoveMode = 0;
    ThirdPointMoving = 0;
    PickedUp.reset();
    // A ruler's measurement stays on the image until the next redraw.
    if (!measured) RedrawStoredTools();
    RefreshOverlays(true);
    CurrentRezefValue_Label->setText(
        QString::fromStdString(FormatLegendValue(CurrentSequenceValue, Graph ? Graph->LastClose() : 0)));
    DropSavedAreas();
    ShowStatus("");
    GraphImage->update();
    OsciImage->update();
}

void TGraphForm::DropLine() {
    TStockGraph& g = *Graph;
    AbsLine& l = SelectedLine;
    const ChartToolRecord& was = SelectedTool;
    const char period = PeriodLetterOfChart();
    const char slot = static_cast<char>(ConfigLetter);
    const bool label = !(l.Tag.empty() || l.Tag == "P%" || l.Tag == "LOCK" || l.Tag.starts_with("FIB"));
    // Put down where it was picked up (where it is shown, perhaps away from its
    // point), a label stays as it was stored.
    if (label && PickedUp && l.X1 == l.StartX && l.Y1 == l.StartY) {
        PutBackPickedUpTool();
        return;
    }

    std::uint8_t pulled = 0;
    if (l.Kind == kToolExtendedLine) pulled = ClipSegmentX(l.X1, l.Y1, l.X2, l.Y2, g.DateToX(g.EndDate()));
    TDateTime date1 = 0, date2 = 0;
    std::int32_t offset1 = 0, offset2 = 0;
    if (!(l.X1 == 0 && l.X2 == 0)) {
        std::tie(date1, offset1) = DateAndOffset(l.X1);
        std::tie(date2, offset2) = DateAndOffset(l.X2);
    }
    if (pulled == 1) offset1 = kRayOffset;
    if (pulled == 2) offset2 = kRayOffset;
    double price1 = 0, price2 = 0;
    if (!(l.Y1 == 0 && l.Y2 == 0)) {
        price1 = g.YToPrice(l.Y1);
        price2 = g.YToPrice(l.Y2);
    }
    // A label keeps its first point only, at the bar it is put on.
    if (label) {
        date1 = g.NearestBarDate(l.X1);
        offset1 = 0;
        date2 = 0;
        offset2 = 0;
        price2 = 0;
    }
    if (MoveMode == 1) {
        date2 = was.Date2;
        offset2 = was.Offset2;
        price2 = was.Price2;
    } else if (MoveMode == 2) {
        date1 = was.Date1;
        offset1 = was.Offset1;
        price1 = was.Price1;
    } else if (MoveMode == 3) {
        const double spacing = g.BarSpacing;
        const double bars = spacing != 0 ? (l.X1 - l.StartX) / spacing : 0;
        const double priceShift = g.YToPrice(l.Y1) - g.YToPrice(l.StartY);
        if (date1 < FromDate) {
            // Cut at the first visible bar along the same slope.
            const double slope = l.X2 == l.X1 ? 0 : static_cast<double>(l.Y2 - l.Y1) / (l.X2 - l.X1);
            price1 = g.YToPrice(Rnd((g.FirstVisibleX() - l.X1) * slope + l.Y1));
            offset1 = 0;
            date1 = g.FirstVisibleDate();
            l.X1 = g.FirstVisibleX();
        }
        if (date2 > RightBoundDate) {
            // The end beyond the image moves by the same bars and price as the start.
            date2 = g.BarIndexToDate(Rnd(g.DayToBarIndex(was.Date2) + bars));
            price2 = was.Price2 + priceShift;
            offset2 = 0;
        }
    }
    const double rate = InverseSlope(g.XToBarIndex(l.X1), g.XToBarIndex(l.X2), price1, price2, period);
    if (l.Kind == kToolDiagonalGrid)
        AppendTool(0, 0, l.Color, date1, date2, price1, price2, g.YToPrice(l.Y3), l.Tag, l.Style, Security, 0,
                   kToolDiagonalGrid, period, slot, g.XToDate(l.X3));
    else
        AppendTool(offset1, offset2, l.Color, date1, date2, price1, price2, rate, l.Tag, l.Style, Security, 0, l.Kind,
                   period, slot, 0);

    if (l.Tag == "P%") {
        if (pulled == 2) RedrawStoredTools();
        DrawRulerMeasure({l.X1, l.Y1}, {l.X2, l.Y2}, price1, price2, date1, date2, l.Left != 0);
    }
    // A vertical line crosses the oscillator panes too.
    if (l.X1 == l.X2 && OscilPanel->isVisibleTo(this)) ReDrawGraph();
}

void TGraphForm::DropTextBox() {
    TStockGraph& g = *Graph;
    const MovingTextBoxState& b = MovingTextBox;
    // Put down where it was picked up, a note stays as it was stored.
    if (PickedUp && b.X == b.StartX && b.Y == b.StartY) {
        PutBackPickedUpTool();
        return;
    }
    // A note stands at the bar it is put on, as a text label does.
    AppendTextNote(0, b.Color, b.Text, g.NearestBarDate(b.X), g.YToPrice(b.Y), Security, g.YToPrice(b.Bottom),
                   g.XToDate(b.Right), PeriodLetterOfChart(), static_cast<char>(ConfigLetter));
}

void TGraphForm::DropMark() {
    TStockGraph& g = *Graph;
    const MovingMarkState& m = MovingMark;
    const auto [date1, offset1] = DateAndOffset(m.X1);
    const auto [date2, offset2] = DateAndOffset(m.X2);
    double price1 = g.YToPrice(m.Y1);
    const double price2 = g.YToPrice(m.Y2);
    // The sell-timing marks stand on the low of their bar.
    if (m.Kind == 19) price1 = g.LowAt(g.DayToBarIndex(date1));
    AppendTaggedTool(offset1, offset2, m.Color, date1, date2, price1, price2, Security, m.Kind, PeriodLetterOfChart(),
                     static_cast<char>(ConfigLetter), "");
}

// ---- tools that did not come back by a drop ----

void TGraphForm::PutBackPickedUpTool() {
    if (!PickedUp) return;
    const PickedUpTool tool = *PickedUp;
    PickedUp.reset();
    AppendToolRecord(tool.Record, tool.Security, tool.PeriodLetter, tool.Slot);
}

void TGraphForm::PutBackAbandonedEdit() {
    if (!PickedUp || PickedUp->Record.Kind != kToolFibRetracement || MoveMode != 0) return;
    // Still being edited: its last click will store it.
    if (AnalysisToolState == 2 && AnalysisTool == 2) return;
    PutBackPickedUpTool();
    RedrawStoredTools();
}

}  // namespace kvt
