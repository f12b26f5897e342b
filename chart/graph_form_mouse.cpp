// The chart window's mouse tools: the clicks that place the line and analysis
// tools the main window armed, their rubber bands and previews, the zoom, the
// pencil, drag-scrolling, the oscillator lines and the reset of every tool.
// Selecting and moving stored tools is in graph_form_moving.cpp, the previews'
// primitives and the read-outs in graph_form_preview.cpp.
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <algorithm>
#include <cmath>
#include <utility>

#include "chart/chart_image_view.h"
#include "chart/chart_window_state.h"
#include "chart/graph_form.h"
#include "chart/graph_form_hooks.h"
#include "database/color_themes.h"
#include "database/logs.h"
#include "database/settings_record.h"
#include "engine/analysis_painters.h"
#include "engine/canvas_primitives.h"
#include "engine/overlay_painters.h"
#include "engine/stock_graph.h"
#include "engine/tool_renderer.h"
#include "engine/tool_store.h"
#include "platform/sys/number_format.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/run_handler.h"
#include "workspace/annotation_state.h"
#include "workspace/drawing_tool_state.h"

namespace kvt {

namespace {

constexpr const char* kNoLinesInPercentScale = "לא ניתן לצייר קווים במצב סקאלת אחוזים";

// ToolKind values.
constexpr std::uint8_t kKindLine = 3;
constexpr std::uint8_t kKindVertical = 4;
constexpr std::uint8_t kKindLevel = 5;
constexpr std::uint8_t kKindLabel = 6;
constexpr std::uint8_t kKindRuler = 40;

// AnalysisTool values.
constexpr std::uint8_t kAnalysisRetracement = 2;
constexpr std::uint8_t kAnalysisFan = 3;
constexpr std::uint8_t kAnalysisCycles = 4;
constexpr std::uint8_t kAnalysisGannSquare = 5;
constexpr std::uint8_t kAnalysisGannNet = 6;
constexpr std::uint8_t kAnalysisGannLow = 7;
constexpr std::uint8_t kAnalysisGannHigh = 8;
constexpr std::uint8_t kAnalysisGannDown = 9;
constexpr std::uint8_t kAnalysisGannUp = 10;
constexpr std::uint8_t kAnalysisDayMarks = 11;
constexpr std::uint8_t kAnalysisZonesBars = 12;
constexpr std::uint8_t kAnalysisZonesDays = 13;

int Rnd(double v) { return static_cast<int>(SafeRound(v, -2'000'000, 2'000'000)); }

QPoint Q(PixelPoint p) { return QPoint(p.x, p.y); }

MouseButton ButtonOf(const QMouseEvent* e) {
    if (e->button() == Qt::RightButton) return MouseButton::Right;
    if (e->button() == Qt::MiddleButton) return MouseButton::Middle;
    return MouseButton::Left;
}

void SetCell(QTableWidget* grid, int row, const std::string& text) {
    QTableWidgetItem* item = grid->item(row, 0);
    if (!item) grid->setItem(row, 0, item = new QTableWidgetItem);
    item->setText(QString::fromStdString(text));
}

}  // namespace

// ---- wiring ----

void TGraphForm::ConnectMouseTools() {
    const auto at = [](const QMouseEvent* e) { return e->position().toPoint(); };
    GraphImage->OnMouseDown = [this, at](QMouseEvent* e) {
        const QPoint p = at(e);
        const MouseButton button = ButtonOf(e);
        RunHandler([&] { GraphImageMouseDown(button, p.x(), p.y()); });
    };
    GraphImage->OnMouseMove = [this, at](QMouseEvent* e) {
        const QPoint p = at(e);
        const bool leftHeld = (e->buttons() & Qt::LeftButton) != 0;
        RunHandler([&] { GraphImageMouseMove(p.x(), p.y(), leftHeld); });
    };
    GraphImage->OnMouseUp = [this, at](QMouseEvent* e) {
        const QPoint p = at(e);
        const MouseButton button = ButtonOf(e);
        RunHandler([&] { GraphImageMouseUp(button, p.x(), p.y()); });
    };
    OsciImage->OnMouseDown = [this, at](QMouseEvent* e) {
        const QPoint p = at(e);
        const MouseButton button = ButtonOf(e);
        RunHandler([&] { OsciImageMouseDown(button, p.x(), p.y()); });
    };
    OsciImage->OnMouseMove = [this, at](QMouseEvent* e) {
        const QPoint p = at(e);
        RunHandler([&] { OsciImageMouseMove(p.x(), p.y()); });
    };

    // The drawing-tools submenu arms through the main window's own commands (the
    // horizontal and vertical items keep their component names crossed). The
    // command is captured by an initialiser: clang before 16 captures no structured
    // binding by name.
    const std::pair<QAction*, DrawToolCommand> commands[] = {{Pu_DrawLine, DrawToolCommand::RegLine},
                                                             {Pu_VerLine, DrawToolCommand::VertLine},
                                                             {Pu_HorLine, DrawToolCommand::HoriLine},
                                                             {Pu_PercLine, DrawToolCommand::Percent},
                                                             {Pu_FibRol, DrawToolCommand::FibRuler}};
    for (const auto& [item, command] : commands)
        QObject::connect(item, &QAction::triggered, this, [command = command] {
            RunHandler([command] {
                if (ChartHooks.RunDrawToolCommand) ChartHooks.RunDrawToolCommand(command);
            });
        });
}

// ---- small services ----

char TGraphForm::PeriodLetterOfChart() const { return PeriodName.empty() ? 'D' : PeriodName[0]; }

std::pair<TDateTime, std::int32_t> TGraphForm::DateAndOffset(int X) const {
    const TDateTime date = Graph->XToDate(X);
    return {date, X - Graph->DateToX(date)};
}

void TGraphForm::DrawRulerMeasure(PixelPoint P1, PixelPoint P2, double Price1, double Price2, TDateTime Date1,
                                  TDateTime Date2, bool Left) {
    const TStockGraph& g = *Graph;
    MeasureBox box;
    box.ImageWidth = PriceImage().width();
    box.ImageHeight = PriceImage().height();
    box.ScaleMode = static_cast<std::uint8_t>(ScaleMode);
    box.StartPrice = Price1;
    box.EndPrice = Price2;
    box.PriceUnit = Security.Group;
    box.StartDate = Date1;
    box.EndDate = Date2;
    box.StartBar = Rnd(g.XToBarIndex(P1.x));
    box.EndBar = Rnd(g.XToBarIndex(P2.x));
    box.X1 = P1.x;
    box.Y1 = P1.y;
    box.X2 = P2.x;
    box.Y2 = P2.y;
    box.Intraday = IsIntraday == 1;
    box.PeriodName = PeriodName;
    box.LeftFlag = Left;
    Canvas canvas(PriceImage());
    DrawMeasureBox(canvas, box);
}

void TGraphForm::ReleaseToolButton(int Button) {
    if (ChartHooks.ReleaseToolButton) ChartHooks.ReleaseToolButton(static_cast<ToolButton>(Button));
}

void TGraphForm::ShowStatus(const std::string& Text) {
    if (ChartHooks.ShowStatusMessage) ChartHooks.ShowStatusMessage(Text);
}

bool TGraphForm::RefreshStep() const {
    const std::int32_t divisor = Settings.MoveRedrawStep;
    return divisor <= 1 || MoveCounter % divisor == 0;
}

void TGraphForm::RedrawStoredTools() {
    if (!Graph) return;
    if (CleanImageCreated && CleanImage.size() == PriceImage().size()) RestoreCleanPicture();
    Redraw_Stored_Tools();
    OsciImage->update();
}

void TGraphForm::RefreshOverlays(bool withCandles) {
    if (!Graph) return;
    {
        Canvas price(PriceImage());
        DrawChartOverlays(price, withCandles);
        if (NewsShown) Failures.Run("DataNews_Show", [&] { DataNews_Show(&price); });
        // Over a picture with its tools: its texts over the boxes and marks drawn again.
        WriteLabelsOnTop(price, Graph->Labels);
    }
    // The mark again; the picture under it is the one just drawn.
    if (CursorOn) Failures.Run("Draw_The_Cursor", [&] { Draw_The_Cursor(0, -1, -1); });
    GraphImage->update();
}

// ---- mouse down on the price image ----

void TGraphForm::GraphImageMouseDown(MouseButton Button, int X, int Y) {
    SkipChartPopup = false;
    if (!Graph) return;
    PutBackAbandonedEdit();
    // The pencil starts a stroke.
    if (ToolCode == 32 && PencilState == 31) {
        PencilState = 32;
        LineStart = {X, Y};
    }
    // The line tools, or the stored tools when none is armed.
    if (ToolCode == 2) {
        if (!StoreLineTool(X, Y)) return;
    } else if (ToolCode == 1) {
        if (ScaleMode == 1) {
            ShowMessage(kNoLinesInPercentScale);
            ToolFinished = 1;
            ToolCode = 0;
            return;
        }
        if (ToolKind == kKindLine || ToolKind == ToolKindDiagonalGrid || ToolKind == kKindRuler) {
            FirstPoint = {X, Y};
            FirstPointHeld = Button == MouseButton::Left;
            ToolCode = 2;
        }
    } else if (ToolCode == 0 && ZoomArmed == 0 && AnalysisToolState == 0) {
        if (!SelectionClick(Button, X, Y)) return;
    }
    MouseDownTail(Button, X, Y);
}

bool TGraphForm::StoreLineTool(int X, int Y) {
    TStockGraph& g = *Graph;
    if (ScaleMode == 1) {
        // The tool stays armed.
        ShowMessage(kNoLinesInPercentScale);
        return false;
    }
    SecondPoint = {X, Y};
    ToolCode = 0;
    PencilState = 0;
    const SecurityRecord& s = Security;
    const char period = PeriodLetterOfChart();
    const char slot = static_cast<char>(ConfigLetter);
    if (!ToolFileExists(s, period, slot))
        LogIfFailed("Creating the tool file", CreateToolFile(s, period, slot), WriteGraphLog);
    const TColor color = DrawingColor;
    bool redraw = false;

    switch (ToolKind) {
        case kKindLine:
        case kKindRuler: {
            int x1 = FirstPoint.x, y1 = FirstPoint.y, x2 = X, y2 = Y;
            const bool extension = PU_LineAutoExt->isChecked() && ToolKind == kKindLine;
            const int lastBarX = g.DateToX(g.EndDate());
            std::uint8_t clipped = 0;
            if (extension) clipped = ClipSegmentX(x1, y1, x2, y2, lastBarX);
            auto [date1, offset1] = DateAndOffset(x1);
            auto [date2, offset2] = DateAndOffset(x2);
            if (clipped == 1) offset1 = kRayOffset;
            if (clipped == 2) offset2 = kRayOffset;
            const double price1 = g.YToPrice(y1), price2 = g.YToPrice(y2);
            const double rate = InverseSlope(g.XToBarIndex(FirstPoint.x), g.XToBarIndex(X), g.YToPrice(FirstPoint.y),
                                             g.YToPrice(Y), PeriodLetterOfChart());
            const bool ruler = ToolKind == kKindRuler;
            const std::uint8_t kind = extension && X >= lastBarX ? kToolExtendedLine : kToolLine;
            AppendTool(offset1, offset2, color, date1, date2, price1, price2, rate, ruler ? "P%" : "", "", s, 0, kind,
                       period, slot, 0);
            ReleaseToolButton(static_cast<int>(ToolButton::RegLine));
            ReleaseToolButton(static_cast<int>(ToolButton::Percent));
            if (ruler) {
                // The measurement stays on the image until the next redraw.
                DrawRulerMeasure({x1, y1}, {x2, y2}, price1, price2, date1, date2, x2 < x1);
            } else {
                redraw = true;
            }
            break;
        }
        case kKindVertical: {
            const auto [date, offset] = DateAndOffset(X);
            AppendTool(offset, offset, color, date, date, 0, 0, 0, "", "", s, 0, kToolLine, period, slot, 0);
            ReleaseToolButton(static_cast<int>(ToolButton::HorLine));
            break;
        }
        case kKindLevel: {
            const double price = g.YToPrice(Y);
            AppendTool(0, 0, color, 0, 0, price, price, 0, "", "", s, 0, kToolLine, period, slot, 0);
            ReleaseToolButton(static_cast<int>(ToolButton::VerLine));
            break;
        }
        case kKindLabel: {
            // A text stands at a bar: the one clicked, or the first or last in view
            // for a click beside them.
            AppendTool(0, 0, color, g.NearestBarDate(X), 0, g.YToPrice(Y), 0, 0, TextLabelText, "", s, 0, kToolLine,
                       period, slot, 0);
            ReleaseToolButton(static_cast<int>(ToolButton::TextLabel));
            redraw = true;
            break;
        }
        case ToolKindDiagonalGrid: {
            const PixelPoint third = ChannelThirdPoint(FirstPoint, SecondPoint);
            const TDateTime date1 = g.XToDate(FirstPoint.x), date2 = g.XToDate(X);
            // The rubber band already shows the channel.
            AppendTool(0, 0, color, date1, date2, g.YToPrice(FirstPoint.y), g.YToPrice(Y), g.YToPrice(third.y), "", "",
                       s, 0, kToolDiagonalGrid, period, slot, g.XToDate(third.x));
            ReleaseToolButton(static_cast<int>(ToolButton::Grid));
            break;
        }
        default: break;
    }
    if (redraw) RedrawStoredTools();
    RefreshOverlays(true);
    DropSavedAreas();
    // The tool is placed: its prompt ("choose the line's first point") goes.
    ShowStatus("");
    GraphImage->update();
    OsciImage->update();
    return true;
}

void TGraphForm::MouseDownTail(MouseButton Button, int X, int Y) {
    TStockGraph& g = *Graph;
    // An annotation clicked before the mouse moved is stored at the click.
    if (AnnotationArmed) {
        BeginAnnotationMove(X, Y);
        DropMovingObject(X, Y);
    }
    // Zoom.
    if (ZoomArmed == 1) {
        ZoomClick(Button, X);
        if (!Graph) return;
    }
    // The analysis tools: the last click before the first, so that one click
    // is not both.
    if (AnalysisToolState == 2) {
        AnalysisToolLastClick(X, Y);
    } else if (AnalysisToolState == 1) {
        AnalysisToolFirstClick(X, Y);
    }
    if (!Graph) return;
    // The news of the clicked day in the real-time window.
    const bool zoomOrTool = ZoomArmed != 0 || AnalysisToolState != 0;
    if (PU_News->isChecked() && Security.Number != 0 && !zoomOrTool && ChartHooks.RealTimeListsNewsOf &&
        ChartHooks.RealTimeListsNewsOf(Security)) {
        const TDateTime news = DataNews_Exists(std::floor(g.XToDate(X)));
        if (news > 0 && ChartHooks.SelectRealTimeNews) ChartHooks.SelectRealTimeNews(news);
    }
    // Drag-scrolling starts on a left press that armed nothing. A right press opens
    // the chart popup, which takes its release: it would scroll on every move after.
    if (Button == MouseButton::Left && ToolCode == 0 && (PencilState == 0 || PencilState == 31) &&
        AnnotationArmed == 0 && !zoomOrTool && !PU_News->isChecked()) {
        DragScrolling = 1;
        DragX = X;
    }
}

// ---- zoom ----

void TGraphForm::Zoom_AddLevel(DateRange Range) { PushZoomRange(ZoomHistory, ZoomDepth, Range); }

void TGraphForm::ZoomClick(MouseButton Button, int X) {
    TStockGraph& g = *Graph;
    if (Button == MouseButton::Right) {
        PopupAutomatic = false;
        DateRange range{FromDate - 30, UntilDate + 30};
        if (ZoomDepth > 0) range = ZoomHistory[ZoomDepth];
        range = ClampToData(range, FirstDate, EndDate);
        FromDate = range.From;
        UntilDate = range.Until;
        if (ZoomDepth > 0) --ZoomDepth;
    } else {
        const DateRange range = ClampToData({g.XToDate(X - 150), g.XToDate(X + 150)}, FirstDate, EndDate);
        // A range too short to show leaves the chart and the history as they were.
        if (!ZoomRangeAllowed(range, IsIntraday == 1)) {
            DropSavedAreas();
            return;
        }
        Zoom_AddLevel({FromDate, UntilDate});
        FromDate = range.From;
        UntilDate = range.Until;
    }
    RangeChanged = 1;
    ReDrawGraph();
    PositionScrollBars();
    DropSavedAreas();
}

// ---- analysis tools ----

void TGraphForm::AnalysisToolFirstClick(int X, int Y) {
    AnchorPoint = {X, Y};
    AnalysisToolState = 2;
    if (AnalysisTool != kAnalysisRetracement) return;
    const double price = Graph->YToPrice(Y);
    FibPanelMode = 'F';
    LeftTopPanel_Init();
    FibNumberFormat = price < 5 ? "%.4f" : price > 10000 ? "%.0f" : "%f";
    SetCell(FiboGrid, 0, FormatNumber(FibNumberFormat, price));
    FibGridPrices[0] = price;
    FibGridPrices[2] = 0;
    FibonacciPanel->show();
    FibonacciPanel->raise();
    PU_FibPanel->setChecked(true);
    PU_ChangePanel->setChecked(false);
    ThirdPointMoving = 0;
    SelectedTool.Extra1 = 0;
    SelectedTool.Extra2 = 0;
    FibToolTag = Settings.FibFullLevels ? "FIB1111" : "FIB1000";
    const FibGroupTexts texts = FibTagTexts(FibToolTag);
    SetCell(FiboGrid, 3, texts.Retracements);
    SetCell(FiboGrid, 9, texts.Targets);
    FibPanelTool.Tag.set(FibToolTag);
}

void TGraphForm::AnalysisToolLastClick(int X, int Y) {
    TStockGraph& g = *Graph;
    ShowStatus("");
    AnalysisToolState = 0;
    if (AnalysisTool == kAnalysisRetracement) {
        StoreRetracement(X, Y);
        return;
    }
    if (AnalysisTool == kAnalysisGannNet) {
        // Drawn once by the drawing pass; nothing is stored.
        GannNetPoint = {X, Y};
        GannNetPending = 1;
        ReDrawGraph();
        return;
    }
    // The last preview gives way to the tool drawn at the click.
    RestoreSavedPriceArea();
    DropSavedAreas();
    const SecurityRecord& s = Security;
    const char period = PeriodLetterOfChart();
    const char slot = static_cast<char>(ConfigLetter);
    const QPoint anchor = Q(AnchorPoint), click(X, Y);
    const auto [date1, offset1] = DateAndOffset(AnchorPoint.x);
    const auto [date2, offset2] = DateAndOffset(X);
    const double price1 = g.YToPrice(AnchorPoint.y), price2 = g.YToPrice(Y);
    const std::string scale = FloatToStr(GannPointsPerUnit);
    Canvas canvas(PriceImage());
    switch (AnalysisTool) {
        case kAnalysisFan:
            DrawFibonacci(canvas, Frame()->width(), g, anchor, click, FibMode::Fan, DrawingColor, "", "");
            AppendTool(offset1, offset2, DrawingColor, date1, date2, price1, price2, 0, "", "", s, 0, kToolFibFan, period,
                       slot, 0);
            ReleaseToolButton(static_cast<int>(ToolButton::Fibfan));
            break;
        case kAnalysisCycles:
            DrawCycles(canvas, Frame()->width(), PriceImage().height(), g, anchor, click);
            AppendTool(offset1, offset2, DrawingColor, date1, date2, price1, price2, 0, "", "", s, 0, kToolCycles, period,
                       slot, 0);
            ReleaseToolButton(static_cast<int>(ToolButton::Cycles));
            break;
        case kAnalysisGannSquare:
            DrawGannBox(canvas, g, anchor, click, 0, 0, GannPointsPerUnit);
            AppendTool(offset1, offset2, DrawingColor, date1, date2, price1, price2, 0, scale, "", s, 0, kToolGannBox,
                       period, slot, 0);
            break;
        case kAnalysisGannLow:
        case kAnalysisGannHigh: {
            const bool low = AnalysisTool == kAnalysisGannLow;
            const int size = Rnd(price2);
            const QPoint corner(X + 1, low ? Y - 1 : Y + 1);
            if (GannBoxMode == 1)
                DrawGannBox(canvas, g, click, corner, 0, size, GannPointsPerUnit);
            else
                DrawGannBox(canvas, g, click, corner, size, 0, GannPointsPerUnit);
            AppendTool(0, offset2, DrawingColor, date2, date2, price2, price2, 0, scale, IntToStr(GannBoxMode), s, 0,
                       low ? kToolGannSquareLow : kToolGannSquareHigh, period, slot, 0);
            break;
        }
        case kAnalysisGannDown:
        case kAnalysisGannUp: {
            const bool up = AnalysisTool == kAnalysisGannUp;
            AppendTool(0, offset2, DrawingColor, date2, date2, price2, price2, 0, scale, "", s, 0,
                       up ? kToolGannFanUp : kToolGannFanDown, period, slot, 0);
            DrawGannFan(canvas, g, click, up ? 'U' : 'D', GannPointsPerUnit);
            break;
        }
        case kAnalysisDayMarks: {
            // Nothing is stored: the marks go with the next redraw.
            const int height = PriceImage().height();
            DrawLine(canvas, X, 0, X, height, clRed);
            const TDateTime start = g.XToDate(X);
            canvas.Brush.SetStyle(BrushStyle::Clear);
            for (int days = 45; days <= 360; days += 45) {
                const int x = g.DateToX(start + days);
                DrawLine(canvas, x, 0, x, height, clOlive);
                DrawTextAt(canvas, x - 8, height / 2, Settings.FontSize, clOlive, IntToStr(days) + " C\"D", "Arial");
            }
            break;
        }
        case kAnalysisZonesBars:
        case kAnalysisZonesDays: {
            const int kind = AnalysisTool == kAnalysisZonesBars ? kToolFibZonesBars : kToolFibZonesDays;
            DrawFibTimeZones(canvas, g, X, 0, kind);
            AppendTool(0, 0, DrawingColor, g.XToDate(X), 0, 0, 0, 0, "", "", s, 0, static_cast<std::uint8_t>(kind),
                       period, slot, 0);
            break;
        }
        default: break;
    }
    GraphImage->update();
}

void TGraphForm::StoreRetracement(int X, int Y) {
    TStockGraph& g = *Graph;
    ReleaseToolButton(static_cast<int>(ToolButton::FibBut));
    FibRulerArmed = 0;
    const double anchorPrice = g.YToPrice(AnchorPoint.y), clickPrice = g.YToPrice(Y);
    if (FibRulerOrigin == 1) {
        FibGridPrices[0] = anchorPrice;
        FibGridPrices[1] = clickPrice;
    } else {
        FibGridPrices[0] = clickPrice;
        FibGridPrices[1] = anchorPrice;
    }

    // The points: the anchor and the click, or, while the third point moves, the
    // stored two with the click as the third.
    ChartToolRecord r{};
    if (ThirdPointMoving) {
        r = SelectedTool;
        r.Extra1 = g.XToDate(X);
        r.Extra2 = clickPrice;
        FibGridPrices[2] = r.Extra2;
    } else {
        const auto [date1, offset1] = DateAndOffset(AnchorPoint.x);
        const auto [date2, offset2] = DateAndOffset(X);
        r.Date1 = date1;
        r.Offset1 = offset1;
        r.Price1 = anchorPrice;
        r.Date2 = date2;
        r.Offset2 = offset2;
        r.Price2 = clickPrice;
        r.Extra1 = SelectedTool.Extra1;
        r.Extra2 = SelectedTool.Extra2;
    }
    SetCell(FiboGrid, 0, FormatNumber(FibNumberFormat, FibGridPrices[0]));
    SetCell(FiboGrid, 1, FormatNumber(FibNumberFormat, FibGridPrices[1]));
    SetCell(FiboGrid, 10, FormatNumber(FibNumberFormat, FibGridPrices[2]));
    r.Tag.set(FibToolTag);
    FibPanelTool = r;
    FibCalcButClick();
    if (!PUL_FibData->isChecked()) {
        // The menu ticks its item before the handler runs, and the handler reads the
        // tick: this call does the same. The panel shows the retracement just drawn,
        // not whichever tool was selected before.
        PUL_FibData->setChecked(true);
        ShowFibData(r);
    }

    // An extension group without its third point gets one half the span after point 2.
    if ((FibFlagOn(FibToolTag, 3) || FibFlagOn(FibToolTag, 4)) && r.Extra1 == 0) {
        r.Extra1 = r.Date2 + (r.Date2 - r.Date1) / 2;
        r.Extra2 = r.Price2;
    }
    AppendTool(r.Offset1, r.Offset2, FibToolColor, r.Date1, r.Date2, r.Price1, r.Price2, r.Extra1, FibToolTag,
               FibToolText, Security, 0, kToolFibRetracement, PeriodLetterOfChart(), static_cast<char>(ConfigLetter),
               r.Extra2);
    PickedUp.reset();
    ThirdPointMoving = 0;
    ReDrawGraph();
}

TGraphForm::FibPoints TGraphForm::RetracementPreviewPoints(int X, int Y) {
    const PixelPoint mouse{X, Y};
    const PixelPoint line1{SelectedLine.X1, SelectedLine.Y1}, line2{SelectedLine.X2, SelectedLine.Y2};
    PixelPoint third;
    if (SelectedTool.Extra1 != 0 && SelectedTool.Extra2 != 0)
        third = {Graph->DateToX(SelectedTool.Extra1), Graph->PriceToY(SelectedTool.Extra2)};
    if (FibRulerOrigin == 1) {
        if (ThirdPointMoving) return {AnchorPoint, line2, mouse};
        return {AnchorPoint, mouse, third};
    }
    if (ThirdPointMoving) return {line1, AnchorPoint, mouse};
    return {mouse, AnchorPoint, third};
}

void TGraphForm::AnalysisToolPreview(int X, int Y) {
    TStockGraph& g = *Graph;
    RestoreAndSaveImages();
    Canvas canvas(PriceImage());
    const QPoint anchor = Q(AnchorPoint), mouse(X, Y);
    switch (AnalysisTool) {
        case kAnalysisRetracement: {
            const FibPoints p = RetracementPreviewPoints(X, Y);
            DrawFibonacci(canvas, Frame()->width(), g, Q(p.P1), Q(p.P2), FibMode::Line, FibToolColor, FibToolText,
                          FibToolTag, Q(p.P3));
            // The grid row of the point that follows the mouse.
            const int row = ThirdPointMoving ? 10 : FibRulerOrigin == 1 ? 1 : 0;
            SetCell(FiboGrid, row, FormatNumber(FibNumberFormat, g.YToPrice(Y)));
            break;
        }
        case kAnalysisFan:
            DrawFibonacci(canvas, Frame()->width(), g, anchor, mouse, FibMode::Fan, DrawingColor, "", "");
            break;
        case kAnalysisCycles: DrawCycles(canvas, Frame()->width(), PriceImage().height(), g, anchor, mouse); break;
        case kAnalysisGannSquare: DrawGannBox(canvas, g, anchor, mouse, 0, 0, GannPointsPerUnit); break;
        default: break;
    }
}

// ---- mouse move on the price image ----

void TGraphForm::RubberBand(int X, int Y) {
    TStockGraph& g = *Graph;
    RestoreAndSaveImages();
    Canvas price(PriceImage());
    SetPenStyle(price, 0);
    switch (ToolKind) {
        case kKindLine:
        case kKindRuler:
            DrawLine(price, FirstPoint.x, FirstPoint.y, X, Y, DrawingColor);
            if (ToolKind == kKindRuler) {
                price.Brush.SetStyle(BrushStyle::Clear);
                DrawTextAt(price, (FirstPoint.x + X) / 2, (FirstPoint.y + Y) / 2, Settings.FontSize - 1, clGray,
                           RulerMeasureText(g.YToPrice(FirstPoint.y), g.YToPrice(Y), g.XToBarIndex(FirstPoint.x),
                                            g.XToBarIndex(X), false, static_cast<std::uint8_t>(ScaleMode)),
                           "ARIAL");
            }
            break;
        case kKindVertical: {
            DrawLine(price, X, 0, X, PriceImage().height(), DrawingColor);
            if (OscilPanel->isVisibleTo(this)) {
                Canvas osc(OscillatorImage());
                const int xo = X - (PriceImage().width() - OscillatorImage().width()) / 2;
                DrawLine(osc, xo, 0, xo, OscillatorImage().height(), DrawingColor);
            }
            break;
        }
        case kKindLevel:
            DrawLine(price, 0, Y, PriceImage().width(), Y, DrawingColor);
            price.Brush.SetStyle(BrushStyle::Clear);
            DrawTextAt(price, g.PlotRight + 2, Y + 1, Settings.FontSize - 1, DrawingColor, LevelPriceText(g.YToPrice(Y)),
                       "Arial");
            break;
        case ToolKindDiagonalGrid: {
            const PixelPoint third = ChannelThirdPoint(FirstPoint, {X, Y});
            DrawChannel(price, g, Q(FirstPoint), QPoint(X, Y), Q(third), DrawingColor);
            break;
        }
        default: break;
    }
}

void TGraphForm::GraphImageMouseMove(int X, int Y, bool LeftHeld) {
    if (!Graph) return;
    TStockGraph& g = *Graph;
    // The pencil draws on every move; its strokes are not stored.
    if (ToolCode == 32 && PencilState == 32) {
        Canvas price(PriceImage());
        DrawPixel(price, X, Y, DrawingColor);
        DrawLine(price, LineStart.x, LineStart.y, X, Y, DrawingColor);
        LineStart = {X, Y};
    }
    // The move rhythm.
    MoveCounter = MoveCounter == 1000 ? 0 : MoveCounter + 1;
    // A tool the main window released.
    if (ToolFinished) Cancel_Everything(1);
    if (!Graph) return;
    PutBackAbandonedEdit();
    // The rubber band of a line tool.
    if (ToolCode == 2) RubberBand(X, Y);
    Settings.MoveRedrawStep = 5;
    const bool refresh = RefreshStep();
    // The level finder and the zoom's guides.
    if (CrossArmed && !ZoomArmed && refresh) {
        RestoreAndSaveImages();
        Draw_Moving_Line(X, Y, 'P');
    }
    if (ZoomArmed && refresh) {
        const int height = PriceImage().height();
        if (!CrossArmed) {
            PrepareMovingArea(X - 100, 0, X + 100, height);
            PrepareMovingArea_Oscilator(X - 100, 0, X + 100, OscillatorImage().height());
        } else {
            RestoreAndSaveImages();
            Draw_Moving_Line(X, Y, 'P');
        }
        Canvas price(PriceImage());
        price.Brush.SetStyle(BrushStyle::Clear);
        SetPenStyle(price, 2);
        const TColor ink = CrossArmed ? clBlack : ChartColors[6];
        DrawLine(price, X - 100, 0, X - 100, height, ink);
        DrawLine(price, X + 100, 0, X + 100, height, ink);
        SetPenStyle(price, 0);
    }
    // The palette's annotation starts to follow the mouse.
    if (AnnotationArmed && refresh) BeginAnnotationMove(X, Y);
    // The moving object.
    if (MoveMode != 0 && refresh) MoveStep(X, Y);
    // The read-outs.
    if (MouseSeen && refresh) {
        Write_PriceLabel(g.YToPrice(Y));
        if (!CursorOn) {
            const TDateTime date = g.XToDate(X);
            if (date != StatusDate) Update_StatusBar(0, X, Y, date);
        }
    }
    // The previews of the analysis tools.
    if (AnalysisToolState == 2 && refresh) AnalysisToolPreview(X, Y);
    // The hint only near the price scale.
    const int margin = Settings.XMargin;
    const int width = PriceImage().width();
    const bool nearScale = ScaleSide == 1 ? X <= margin : X >= width - margin;
    const QString hint = nearScale ? priceImageHint_ : QString();
    if (GraphImage->toolTip() != hint) GraphImage->setToolTip(hint);
    // Drag-scrolling, while the left button is held: a move without it means its
    // release went elsewhere (a popup menu, another window) and the drag is over.
    if (!LeftHeld) DragScrolling = 0;
    if (DragScrolling == 1) {
        const int step = DragScrollStep(X - DragX);
        DragX = X;
        if (step != 0) FromDateScrollBar->setValue(FromDateScrollBar->value() + step);
    }
    MouseSeen = 1;
    GraphImage->update();
    OsciImage->update();
}

void TGraphForm::GraphImageMouseUp(MouseButton Button, int X, int Y) {
    DragScrolling = 0;
    // The stroke ends; the pencil stays armed.
    if (ToolCode == 32 && PencilState == 32) PencilState = 31;
    // A line, ruler or channel drawn by dragging: the button released away from the
    // first point gives the second, as a second click does; released where it was
    // pressed, the tool waits for the second click.
    const bool held = std::exchange(FirstPointHeld, false);
    if (held && ToolCode == 2 && Button == MouseButton::Left && Graph &&
        (QPoint(X, Y) - Q(FirstPoint)).manhattanLength() >= QApplication::startDragDistance())
        StoreLineTool(X, Y);
}

// ---- the oscillator image ----

void TGraphForm::OsciImageMouseDown(MouseButton, int X, int Y) {
    if ((ToolCode == 32 && PencilState == 31) || (ToolCode == 1 && (PencilState == 0 || PencilState == 31))) {
        LineStart = {X, Y};
        // A fresh save: nothing is pasted back.
        OscSaved.Present = 0;
        PrepareMovingArea_Oscilator(0, 0, OscillatorImage().width(), OscillatorImage().height());
        PencilState = 32;
    } else if (PencilState == 32) {
        // The line is finished and stays on the image.
        PencilState = 31;
    }
}

void TGraphForm::OsciImageMouseMove(int X, int Y) {
    if (PencilState == 32) {
        PrepareMovingArea_Oscilator(0, 0, OscillatorImage().width(), OscillatorImage().height());
        Canvas osc(OscillatorImage());
        DrawLine(osc, LineStart.x, LineStart.y, X, Y, DrawingColor);
        OsciImage->update();
    }
    MoveCounter = MoveCounter == 1000 ? 0 : MoveCounter + 1;
    if (CrossArmed && Graph && RefreshStep()) {
        RestoreAndSaveImages();
        Draw_Moving_Line(X, Y, 'O');
        GraphImage->update();
        OsciImage->update();
    }
}

// ---- the reset ----

void TGraphForm::Cancel_Everything(int Full) {
    // A tool taken out of its file goes back before anything is drawn again; a
    // retracement being edited is then no longer edited.
    const bool putBack = PickedUp.has_value();
    if (putBack && PickedUp->Record.Kind == kToolFibRetracement) AnalysisToolState = 0;
    PutBackPickedUpTool();
    MoveMode = 0;
    ThirdPointMoving = 0;
    // The tool armed for every window, its buttons and the message line: not from a
    // build behind the window the trader works in.
    if (ResetsSharedToolState()) {
        if (Full) {
            for (const ToolButton b : {ToolButton::HorLine, ToolButton::VerLine, ToolButton::RegLine,
                                       ToolButton::Percent, ToolButton::FibBut, ToolButton::Pencil})
                ReleaseToolButton(static_cast<int>(b));
            FibRulerArmed = 0;
            ToolCode = 0;
            ToolKind = 0;
            AnalysisToolState = 0;
            PencilState = 0;
        }
        CrossArmed = 0;
        ReleaseToolButton(static_cast<int>(ToolButton::Cross));
        ShowStatus("");
        ZoomArmed = 0;
        ReleaseToolButton(static_cast<int>(ToolButton::Zoom));
    }
    ZoomDepth = 0;
    PopupAutomatic = true;
    // The pixels under the last preview.
    RestoreSavedPriceArea();
    if (Full || putBack) {
        RedrawStoredTools();
        if (CursorOn) Draw_The_Cursor(1, 0, 0);
    }
    RefreshOverlays(Full != 0);
    DropSavedAreas();
    if (Full) FibCloseButClick();
    ToolFinished = 0;
    GraphImage->update();
    OsciImage->update();
}

}  // namespace kvt
