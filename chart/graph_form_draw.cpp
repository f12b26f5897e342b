// The drawing pass (every enabled overlay, oscillator pane and stored tool over a
// freshly painted price chart), the redraw without reload, the oscillator-pane
// layout, the push of the window's indicators into the parameter block and the
// menu and button state.
#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QTableWidget>
#include <algorithm>
#include <cmath>
#include <optional>

#include "chart/chart_image_view.h"
#include "chart/chart_presets.h"
#include "chart/chart_window_state.h"
#include "chart/graph_form.h"
#include "chart/graph_form_hooks.h"
#include "chart/graph_form_logic.h"
#include "chart/pane_layout.h"
#include "chart/tech_tools_params.h"
#include "database/color_themes.h"
#include "workspace/drawing_tool_state.h"
#include "database/globals.h"
#include "workspace/main_window_state.h"
#include "database/settings_record.h"
#include "engine/canvas_primitives.h"
#include "engine/chart_drawing.h"
#include "engine/chart_flags.h"
#include "engine/indicator_painters.h"
#include "engine/overlay_painters.h"
#include "engine/stock_graph.h"
#include "engine/tool_renderer.h"
#include "platform/sys/number_format.h"
#include "platform/ui/canvas.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/transparent_button.h"

namespace kvt {

namespace {


std::string F(const char* spec, double value) { return FormatNumber(spec, value); }

}  // namespace

// ---- the drawing pass ----

void TGraphForm::DrawTechToolsAndGraph(StoredTools* painted) {
    if (!Graph) return;
    // Panes the window cannot grow for: the price picture is painted again at the
    // height it keeps, then this pass runs over it.
    if (MakeRoomForPanes()) {
        ReDrawGraph();
        return;
    }
    TStockGraph& g = *Graph;
    const ChartIndicatorSet& ci = ChartIndicators;
    const auto num = [lastClose = g.LastClose()](double value) { return FormatLegendValue(value, lastClose); };
    const int fontSize = LegendFontSize(Settings.FontSize);

    // The texts the user wrote take their places before every label this pass
    // writes. Over a picture that was not painted for them as they stand now, the
    // labels already on it cannot make way: it is painted again.
    StoredTools read;
    if (!painted) {
        read = ReadStoredTools(MakeStoredToolsRequest());
        bool clear = true;
        {
            Canvas measure(PriceImage());
            clear = PlaceUserTexts(g, measure, read);
        }
        if (!clear) {
            ReDrawGraph();
            return;
        }
    }
    StoredTools& tools = painted ? *painted : read;
    Canvas price(PriceImage());
    // A paint that wrote no labels (a chart without prices) placed none.
    if (!tools.TextsPlaced()) PlaceUserTexts(g, price, tools);
    if (GannNetPending) Failures.Run("DrawGanNet", [&] { DrawGanNet(GannNetPoint.x, GannNetPoint.y, &price); });

    std::optional<Canvas> osc;
    ChartDrawingRequest request;
    request.LayOutPanes = [&]() -> Canvas& {
        const std::uint8_t count = Init_CB_Tools();
        Prepare_Oscilator_Form(count);
        return osc.emplace(OscillatorImage());
    };
    request.PaneHeight = PaneHeight;
    request.FontSize = Settings.FontSize;
    request.ColorTheme = Settings.ColorTheme;
    request.DoubleBollinger = Settings.DoubleBollinger != 0;
    request.ArmsSeries = ChartIndicators.Arms ? ArmsBreadthSeries(Security.Number) : 0;
    request.Scale = BandScale{OsciMin, OsciMax};
    request.CsvExport = CsvExport != 0;
    ChartDrawingResult drawn = DrawChartIndicators(g, price, ChartIndicators, request);
    LastLegends = std::move(drawn.Legends);
    for (const DrawingFailure& failure : drawn.Failures) Failures.Note(failure.Source, failure.What);
    for (const IndicatorCsvValues& values : drawn.Csv) WriteIndicatorCsv(g, values);
    OsciMin = drawn.Scale.Low;
    OsciMax = drawn.Scale.High;

    // ---- patterns, sequences, boxes and signals ----
    DrawChartOverlays(price, true);
    if (ci.REZEF || ci.TREND) {
        const bool rising = CurrentSequenceResult == 1;
        CurrentRezefValue_Label->setStyleSheet(rising ? "color: green" : "color: red");
        RezefGroupBox3->setTitle(rising ? QStringLiteral("רצף עולה") : QStringLiteral("רצף יורד"));
        CurrentRezefValue_Label->setText(QString::fromStdString(num(CurrentSequenceValue)));
        RezefGroupBox3->show();
    } else {
        RezefGroupBox3->hide();
    }

    CopyPixels(PriceImage(), CleanImage);
    CleanImageCreated = 1;
    CleanLabels = g.Labels;

    // ---- stored drawing tools ----
    FibGridPrices = {};
    const StoredToolsRequest toolsRequest = MakeStoredToolsRequest();
    FibGridPrices =
        Failures.Run("DrawStoredTools", [&] { return DrawStoredTools(g, price, *osc, toolsRequest, tools); });

    // On the pass's own canvas: the price image takes one painter at a time.
    if (NewsShown) Failures.Run("DataNews_Show", [&] { DataNews_Show(&price); });
    // The cursor's mark is drawn after the clean copy is taken, so that moving the
    // cursor leaves no mark behind.
    if (CursorOn) Failures.Run("Draw_The_Cursor", [&] { DrawCursorMark(price, -1, -1); });

    PerformanceLabel->setText(QString::fromStdString(F("%f", g.VisibleChangePercent()) + "%"));
    Init_Current_Params();
    Set_Buttons();

    if (CrossArmed && !ZoomArmed) {
        PrepareMovingArea(0, 0, PriceImage().width(), PriceImage().height());
        PrepareMovingArea_Oscilator(0, 0, OscillatorImage().width(), OscillatorImage().height());
    }
    if (FibGridPrices[0] != 0 && FibGridPrices[1] != 0 && FibCalcRefresh) {
        FibCalcRefresh = 0;
        FibPanelMode = 'F';
        const auto cell = [this](int row, const std::string& text) {
            auto* item = FiboGrid->item(row, 0);
            if (!item) FiboGrid->setItem(row, 0, item = new QTableWidgetItem);
            item->setText(QString::fromStdString(text));
        };
        cell(0, F("%f", FibGridPrices[0]));
        cell(1, F("%f", FibGridPrices[1]));
        if (FibGridPrices[2] != 0) cell(10, F("%f", FibGridPrices[2]));
        cell(3, "");
        cell(9, "");
        CalculateFibPanel(false);
    }
    if (!CursorOn) Show_VelcartaTrend(g.DateObject(g.LastVisible()).GetDisplayText(IsIntraday == 1));

    // ---- the two alert price levels ----
    const AlertLevel alerts[] = {{Alerts.PriceLvl, Alerts.PriceDir == 1}, {Alerts.PriceLvl2, Alerts.PriceDir2 == 1}};
    DrawAlertLevels(g, price, alerts, fontSize);
    // The picture's texts over all that is drawn.
    WriteLabelsOnTop(price, g.Labels);

    GraphImage->update();
    OsciImage->update();
}

void TGraphForm::RestoreCleanPicture() {
    CopyPixels(CleanImage, PriceImage());
    if (Graph) Graph->Labels = CleanLabels;
}

// ---- the redraw ----

void TGraphForm::ReDrawGraph() {
    if (!Graph) return;
    // Panes the window cannot grow for take their room from the price picture,
    // which is painted below at its new height.
    MakeRoomForPanes();
    // The pixels kept under a preview belong to the picture being replaced.
    PriceSaved.NoRestore = 1;
    OscSaved.NoRestore = 1;
    TStockGraph& g = *Graph;
    const TDateTime now = CurrentDateTime.load();
    if (RangeChanged) {
        if (IsIntraday && Settings.NoFixedTimeRanges == 0) {
            if (const int days = IntradayRedrawDays(IntradayMinutes)) FromDate = now - days;
            if (IntradayMinutes == 1 && std::floor(g.EndDate()) == std::floor(now)) FromDate = std::floor(now);
        }
        g.SetVisibleRange(FromDate, UntilDate);
    }

    GraphDisplay display;
    display.PeriodName = PeriodName;
    display.GridLines = GridLines;
    display.FromDate = FromDate;
    display.UntilDate = UntilDate;
    display.ScaleMode = static_cast<std::uint8_t>(ScaleMode);
    display.GraphKind = GraphKind;
    display.ShowVolumes = ShowVolumes;
    display.ElderBars = ChartIndicators.Elder;
    display.GridCount = Settings.GridCount;
    display.CancelExtremeVolumes = CancelExtremeVolumes;
    g.SetDisplay(display);

    // The tool file is read once for the picture: the texts the user wrote take their
    // places before every label of it, and the tools are drawn from the same records.
    StoredTools tools = ReadStoredTools(MakeStoredToolsRequest());
    {
        Canvas canvas(PriceImage());
        FillBackground(canvas, 0, 0, PriceImage().width(), PriceImage().height());
        if (ScaleMinMargin != 0) g.SetScaleMin(ScaleMinMargin);
        if (ScaleMaxMargin != 0) g.SetScaleMax(ScaleMaxMargin);
        if (AutoVolumeScale == 0) g.SetMaxVolume(FixedMaxVolume);
        g.Paint(canvas, 1, ScaleMinMargin, ScaleMaxMargin, AutoVolumeScale,
                [&](Canvas& c) { PlaceUserTexts(g, c, tools); });
    }

    FromDate = g.FirstVisibleDate();
    UntilDate = g.LastVisibleDate();
    RightEdgeDate = g.XToDate(PriceImage().width() - 1);
    RightBoundDate = RightEdgeDate;
    if (IsIntraday) {
        RightEdgeDate += 100;
        RightBoundDate = UntilDate;
    }

    const bool rangeChanged = RangeChanged != 0;
    if (RangeChanged) {
        FromDatePicker->setDate(ToQDate(FromDate));
        UntilDatePicker->setDate(ToQDate(UntilDate));
        RangeChanged = 0;
    }

    SetCaption(true);
    const bool symbolName = Security.Group == 3 || Security.Group == 9;
    Name_Label->setText(QString::fromStdString(symbolName ? Security.Symbol.str() : Security.Name.str()));

    // The drawing pass takes the clean copy itself, once its indicators and overlays
    // are on the picture.
    DrawTechToolsAndGraph(&tools);
    // The read-out follows the range: a bar scrolled out of view gives way to the
    // nearest one in view (the cursor's mark has done so in the pass).
    if (rangeChanged && !CursorOn && StatusDate != 0)
        Update_StatusBar(0, -1, -1, std::clamp(StatusDate, FromDate, UntilDate));

    if (ChartFromScanner) SuperVelcartaEvents();
}

// ---- the oscillator-pane layout ----

std::uint8_t TGraphForm::Init_CB_Tools() {
    if (FirstSizing) {
        FirstSizing = 0;
        First_Init_Oscilator_Image();
    }
    BuildFinished = 0;
    PU_Beta->setChecked(false);

    const int count = CountOscillatorPanes(ChartIndicators);

    // The window grows by a pane's height for each pane, but never past the work
    // area; in a relayout after a size change the panes keep to the size given. A
    // window that cannot grow for them has given them room from its price picture
    // before the picture was painted (MakeRoomForPanes).
    const int room = heightCap_ > 0 ? heightCap_ : HeightRoom();
    const PaneLayout layout =
        LayOutPanes(count, PaneHeight, BaseHeight, OscPanelHeight, OscillatorScrolling == 1, room);
    oscAreaHeight_ = layout.ImageVisible ? layout.PanelHeight : 0;
    panesCapped_ = layout.Capped;
    const int imageHeight = layout.ImageVisible ? layout.ImageHeight : std::max(1, OscillatorImage().height());
    OsciImage->resize(PriceImage().width(), imageHeight);
    OsciImage->NewPicture(PriceImage().width(), imageHeight);
    SetWindowHeight(layout.WindowHeight);
    ArrangeControls();

    BuildFinished = 1;
    laidOutHeight_ = WindowHeight();
    return static_cast<std::uint8_t>(std::clamp(count, 0, 255));
}

void TGraphForm::Prepare_Oscilator_Form(std::uint8_t Count) {
    if (Count == 0) return;
    Canvas canvas(OscillatorImage());
    FillBackground(canvas, 0, 0, OscillatorImage().width(), OscillatorImage().height());
    const int x = Graph ? Graph->PlotLeft : 0;
    DrawLine(canvas, x, 1, x, OscillatorAxisBottom(Count, WindowHeight(), Settings.OscillatorSize), clBlack);
}

void TGraphForm::First_Init_Oscilator_Image() {
    OsciImage->resize(PriceImage().width(), 4 * PaneHeight);
    OsciImage->NewPicture(PriceImage().width(), 4 * PaneHeight);
    Prepare_Oscilator_Form(4);
}

// ---- the window's indicators into the parameter block ----

void TGraphForm::Init_Current_Params() {
    // A twin of the active chart built behind it has the same hint.
    if (Hint() != ActiveChartId || !TakesWindowIdentity()) return;
    // The zero Ichimoku and Alligator periods get their defaults in the window too.
    ApplyPushDefaults(ChartIndicators);
    TechToolsParams = static_cast<const TechToolsBlock&>(ChartIndicators);
    TechToolsPaletteView view;
    Init_Params(TechToolsParams, view, ChartHooks.ShowTechPaletteValues);
}

// ---- menus and buttons from the window state ----

void TGraphForm::Set_Buttons() {
    const ChartIndicatorSet& c = ChartIndicators;
    const bool english = English();
    if (!IsIntraday) {
        for (QAction* item : MinuteItems()) item->setChecked(false);
        PU_Daily->setChecked(PeriodName == "DAYS" || PeriodName.empty());
        PU_Weekly->setChecked(PeriodName == "WEEKS");
        PU_Monthly->setChecked(PeriodName == "MONTHS");
        PU_Quaterly->setChecked(PeriodName == "QUATERS");
        PU_Yearly->setChecked(PeriodName == "YEARS");
        DWMBut->SetCaption(QString::fromStdString(DwmCaption(PeriodName, english)));
    }
    PU_Vols->setChecked(ShowVolumes != 0);
    PU_Grids->setChecked(GridLines != 0);
    Pu_AutoExport->setChecked(AutoExport != 0);
    PU_Inday_CancelLastVolume->setChecked(CancelExtremeVolumes != 0);

    if (GraphKind == "CANDLES4") {
        for (QAction* item : {PU_Bars, PU_Line, PU_Candles, PU_Pf, PU_Candles4}) item->setChecked(false);
    } else {
        PU_Bars->setChecked(GraphKind == "BARS" || GraphKind.empty());
        PU_Line->setChecked(GraphKind == "CLOSING");
        PU_Candles->setChecked(GraphKind == "CANDLES");
        PU_Pf->setChecked(false);
    }
    LBCBut->SetCaption(QString::fromStdString(LbcCaption(GraphKind, english)));

    PU_RegScale->setChecked(ScaleMode == 0);
    PU_LogScale->setChecked(ScaleMode == 2);
    PU_PercScale->setChecked(ScaleMode == 1);
    CursorBut->SetDown(CursorOn != 0);
    UpDown1->setEnabled(CursorOn != 0);
    Pu_LeftScale->setChecked(ScaleSide == 1);
    Pu_RightScale->setChecked(ScaleSide == 2);

    if (RelativeMode == 3) {
        PU_Yields->setChecked(true);
        for (QAction* item : {PU_Nominal, PU_Dollar, PU_Inf}) item->setChecked(false);
    } else {
        PU_Nominal->setChecked(RelativeMode == 0);
        PU_Dollar->setChecked(RelativeMode == 1);
        PU_Inf->setChecked(RelativeMode == 2);
        PU_Teum_Code->setChecked(RelativeMode > 3);
        PU_Yields->setChecked(false);
        ShowRelatedItem(RelativeMode > 3 ? IntToStr(RelativeMode) : std::string());
    }

    PU_JCS->setChecked(c.JCS != 0);
    SignalsMenu_Jcs->setChecked(c.JCS != 0);
    PU_News->setChecked(NewsShown != 0);
    PU_Rezef->setChecked(c.REZEF != 0);
    SignalsMenu_Rezef->setChecked(c.REZEF != 0);
    RezefBut->SetDown(c.REZEF != 0);
    PU_Trend->setChecked(c.TREND != 0);
    if (ChartHooks.SetTrendButtonDown) ChartHooks.SetTrendButtonDown(c.TREND != 0);
    SignalsMenu_MinMaxAreas->setChecked(c.MINMAXAREAS != 0);
    PU_Darvas->setChecked(c.DARVAS != 0);
    if (ChartHooks.SetDarvasButtonDown) ChartHooks.SetDarvasButtonDown(c.DARVAS != 0);
    SignalsMenu_Buy->setChecked(c.BUYSIGNALS != 0);
    SignalsMenu_BuyClose->setChecked(c.BUYSIGNALSCLOSE != 0);
    SignalsMenu_Sell->setChecked(c.SELLSIGNALS != 0);
    SignalsMenu_SellClose->setChecked(c.SELLSIGNALSCLOSE != 0);
    SignalsBut->SetDown(c.BUYSIGNALS || c.BUYSIGNALSCLOSE || c.SELLSIGNALS || c.SELLSIGNALSCLOSE);
    Ma1CB->setChecked(c.Ma1 != 0);
    MA1Plus->setEnabled(c.Ma1 != 0);
    MA1Minus->setEnabled(c.Ma1 != 0);
    const bool periodTools = c.Rsi || c.Bol || c.Dmi || c.Roc || c.RsiS || c.Stoc || c.StocS;
    ToolsMinusBut->setEnabled(periodTools);
    ToolsPlusBut->setEnabled(periodTools);
    SyncTimePopUp();
}

}  // namespace kvt
