// Opening a chart in the window, building its series, and closing the window.
#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMetaObject>
#include <QPointer>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <utility>

#include "chart/chart_image_view.h"
#include "chart/chart_presets.h"
#include "chart/chart_settings_file.h"
#include "chart/chart_window_state.h"
#include "chart/graph_form.h"
#include "chart/graph_form_hooks.h"
#include "chart/graph_form_logic.h"
#include "chart/pane_layout.h"
#include "chart/technical_tools_form.h"
#include "database/color_themes.h"
#include "database/price_file_import.h"
#include "workspace/drawing_tool_state.h"
#include "database/globals.h"
#include "database/intraday_files.h"
#include "database/logs.h"
#include "workspace/main_window_state.h"
#include "database/open_charts.h"
#include "workspace/scanner_chart_presets.h"
#include "database/settings_record.h"
#include "database/text_utils.h"
#include "database/watch_list.h"
#include "engine/canvas_primitives.h"
#include "engine/chart_flags.h"
#include "engine/chart_indicators.h"
#include "engine/stock_graph.h"
#include "engine/tool_renderer.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/ui/canvas.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/display_text.h"
#include "platform/ui/transparent_button.h"
#include "platform/ui/window_hint.h"

namespace kvt {

namespace {

// The log lines of a load carry the pattern of the short date format.
constexpr const char* kLogDatePattern = "dd/MM/yyyy";

bool GroupIn(std::uint8_t group, std::initializer_list<int> groups) {
    return std::find(groups.begin(), groups.end(), group) != groups.end();
}

// Runs one step whose failure must not stop the build.
template <class Fn>
void Swallow(Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        WriteGraphLog(std::string("Build step failed: ") + e.what());
    } catch (...) {
        WriteGraphLog("Build step failed");
    }
}

// A minute chart switched from a daily one that finds no minutes of its days.
constexpr const char* kNoMinutes = "לא קיימים נתונים תוך-יומיים לנייר זה בימי המסחר האחרונים";
constexpr const char* kNoMinutesEnglish = "No intraday data for this security in the last trading days";

// The bars a chart of the intraday record shows, read as its build reads them.
std::int32_t MinuteBarCount(const SecurityRecord& record) {
    const std::unique_ptr<TStockGraph> series = TStockGraph::Create(record, GraphCreateArgs{});
    return series ? series->BarCount() : 0;
}

}  // namespace

// ---- LoadGraph ----

void TGraphForm::LoadGraph(const SecurityRecord& record, int Mode) {
    if (Mode == 0 && record.Group == 7 && IsIntraday == 0) {
        SwitchToMinuteChart(record);
        return;
    }
    LoadRecord(record, Mode);
}

void TGraphForm::SwitchToMinuteChart(const SecurityRecord& record) {
    UpdateGraphTimer.setInterval(10000);
    // Chosen again while the day's file is on its way: the file serves every bar
    // length of the security, and the latest choice is built when it arrives (or,
    // after a Cancel, asks for the file again).
    pendingMinuteChart_ = record;
    if (indayFetch_) return;
    // The day's minute file of the chart's own kind comes first, so that the chart
    // is built from it and not from whatever lies on disk.
    if (Load_IndayFile(record, Security.Name.str(), [this](FetchEnd end) { MinuteFetchDone(end); })) return;
    BuildMinuteChart();
}

void TGraphForm::MinuteFetchDone(FetchEnd End) {
    // The day's file, or none on the server (before the market opens, say): the
    // minutes on disk are the day's.
    if (End == FetchEnd::Arrived || End == FetchEnd::NoSuchFile) {
        BuildMinuteChart();
        return;
    }
    if (End == FetchEnd::Failed) {
        // The minutes did not come: the daily chart stays, as after a Cancel, and
        // the user hears why, unless a daily period chosen meanwhile dropped the
        // switch. Old minutes on disk would pass for the day's.
        if (!std::exchange(pendingMinuteChart_, std::nullopt)) return;
        if (!IsIntraday && Graph) KeepDailyChart();
        ShowMessage(DownloadFailedText());
        return;
    }
    // The user cancelled (the box's own close ends as Failed): the daily chart stays
    // as it is shown, without a word and without a build from whatever lies on
    // disk. A minute item chosen after the Cancel asks for the file anew.
    if (pendingMinuteChart_) {
        SwitchToMinuteChart(*std::exchange(pendingMinuteChart_, std::nullopt));
        return;
    }
    if (!IsIntraday && Graph) KeepDailyChart();
}

void TGraphForm::KeepDailyChart() {
    UpdateGraphTimer.setInterval(20000);
    Set_Buttons();
    SyncTimePopUp();
}

void TGraphForm::BuildMinuteChart() {
    // A period the user chose meanwhile dropped the switch.
    if (!pendingMinuteChart_) return;
    const SecurityRecord record = *pendingMinuteChart_;
    pendingMinuteChart_.reset();
    if (IsIntraday || !Graph) return;
    // Without two bars there is no minute chart: the daily chart stays as it is
    // shown, its unsaved changes included, and nothing of it is deleted.
    if (MinuteBarCount(record) < 2) {
        ShowMessage(English() ? kNoMinutesEnglish : kNoMinutes);
        KeepDailyChart();
        return;
    }
    // What the daily chart is now, for the way back from the minutes.
    ChartBeforeIntraday kept{static_cast<const ChartSettings&>(*this), UntilDate, SettingsFileRead};
    // The minute chart keeps the chart's own configuration, not a template's.
    SkipTemplateOnce = 1;
    LoadRecord(record, 0);
    SkipTemplateOnce = 0;
    SyncTimePopUp();
    if (IsIntraday && BuildFailed == 0) chartBeforeIntraday_ = std::move(kept);
}

void TGraphForm::LoadRecord(const SecurityRecord& record, int Mode) {
    const SecurityRecord rec = record;
    // A chart kept for another chart's way back from intraday is not this one's.
    chartBeforeIntraday_.reset();
    WriteGraphLog(std::string("Open Graph Start: ") + kLogDatePattern);
    CurrentConfigLetter = ConfigLetter;

    BuildFinished = 0;
    laidOutHeight_ = WindowHeight();
    laidOutWidth_ = Frame()->width();
    if (ChartHooks.RealTimeNewsShown && ChartHooks.RealTimeNewsShown()) NewsShown = 1;
    ShownNewsDate = 0;

    if (Mode == 1) {
        panesInPicture_ = false;
        BaseHeight = WindowHeight() - 4;
        ScaleMinMargin = 0;
        ScaleMaxMargin = 0;
        OscPanelHeight = OscillatorPaneHeight(WindowHeight(), Settings.OscillatorSize);
        oscAreaHeight_ = OscPanelHeight;
        ArrangeControls();
        PaneHeight = OscPanelHeight;
        CleanImageCreated = 0;
        OscillatorScrolling = Settings.OscillatorScroll == 100.0 ? 1 : 0;
        OscilatorScrollerStatus_But->SetDown(OscillatorScrolling == 1);
        Load_Defs_Graph(*this, DefsGraphFileName(), false, rec.Number);
        DefaultMinMargin = ScaleMinMargin;
        DefaultMaxMargin = ScaleMaxMargin;
    }

    Security = rec;
    UntilDate = 0;
    if (rec.Number == kOptionsPositionNumber) StrategyCopy = StrategyChart.get();

    SetPaletteHint();
    IsIntraday = rec.Group == 7 ? 1 : 0;
    if (IsIntraday) IntradayMinutes = rec.IndexCode;

    // ---- menus by the kind of security ----
    const std::uint8_t group = rec.Group;
    Pu_FInance->menuAction()->setVisible(GroupIn(group, {2, 5, 6}));
    if (group == 5) {
        PU_Dollar->setVisible(false);
        PU_Inf->setVisible(false);
        PU_Yields->setVisible(true);
        Pu_FData->setText(QStringLiteral("חישובי אג\"ח"));
    } else {
        PU_Yields->setVisible(false);
    }
    Pu_DataInterval->setTitle(English() ? QStringLiteral("Time Interval")
                                        : QStringLiteral("יומי/שבועי/חודשי/תוך-יומי"));
    bool minutesOn = HasIntradayData(rec);
    if (rec.Number == 1221 || rec.Number == 1224) minutesOn = true;
    if (rec.Number == kOptionsPositionNumber) minutesOn = false;
    for (QAction* item : MinuteItems()) item->setEnabled(minutesOn);
    const bool periodsOn = rec.Number != kOptionsPositionNumber;
    for (QAction* item : {PU_Daily, PU_Weekly, PU_Monthly}) item->setVisible(true);
    for (QAction* item : {PU_Daily, PU_Weekly, PU_Monthly, PU_Quaterly, PU_Yearly, TP_Daily, TP_Weekly, TP_Monthly,
                          TP_Quaterly, TP_Yearly})
        item->setEnabled(periodsOn);
    for (QAction* item : {Pu_Yahoo, Pu_YahooFin, Pu_Brenvik}) item->setVisible(GroupIn(group, {3, 9}));
    for (QAction* item : {Pu_FundGeneral, Pu_FundHoldings}) item->setVisible(group == 6);
    PU_News->setVisible(GroupIn(group, {2, 3, 9}));

    // ---- tool state ----
    if (ResetsSharedToolState()) {
        ToolCode = 0;
        ZoomArmed = 0;
        if (ChartHooks.ReleaseToolButton) ChartHooks.ReleaseToolButton(ToolButton::Zoom);
    }
    ZoomDepth = 0;
    TheGraphPopUp->setEnabled(true);
    PopupAutomatic = true;
    // A tool still moving goes back to the file it came from.
    PutBackPickedUpTool();
    MoveMode = 0;
    FirstSizing = 1;
    PU_LineAutoExt->setChecked(Settings.NoLineAutoExtension == 0);

    ChartIndicators.IchimokuColor = clGray;
    TakeOpenTerms(Mode);
    ReadChartSettings();

    // ---- an intraday template turns the chart into an intraday one ----
    if (OpenTerms.OpenChartMode == 2) {
        if (const auto minutes = IntradayTemplateMinutes(PeriodName)) {
            IsIntraday = 1;
            IntradayMinutes = *minutes;
            if (Security.Group != 7) Security = MakeIntradayRecord(Security, *minutes);
        }
    }

    for (QAction* item : MinuteItems()) item->setChecked(false);
    for (QAction* item : {PU_Daily, PU_Weekly, PU_Monthly}) item->setChecked(false);
    if (IsIntraday) {
        for (std::size_t i = 0; i < kIntradayMinuteItems.size(); ++i)
            if (kIntradayMinuteItems[i] == IntradayMinutes) MinuteItems()[i]->setChecked(true);
    }
    SyncTimePopUp();

    if (OpenTerms.OpenChartMode == 2 && SkipTemplateOnce == 0 && !IntradayTemplateMinutes(PeriodName) && IsIntraday &&
        Settings.MainConfIntraday == 10.0) {
        Security = FindSecurity("", 0, Security.Number, "", 0);
        IsIntraday = 0;
        DWMBut->setEnabled(true);
        SyncTimePopUp();
    }
    // A period name the template left in intraday form is no daily period.
    if (IntradayTemplateMinutes(PeriodName)) PeriodName = "DAYS";

    RegisterOpenChart(Security);

    if (PU_LineAutoExt->isChecked() && FutureArea == 1) PU_LineAutoExt->setChecked(false);
    if (CursorDate == 0) CursorDate = UntilDate;
    PU_VelcartaTrend->setChecked(Settings.TrendIndexAlways == 1);
    KvtIndexBut->SetDown(Settings.TrendIndexAlways == 1);

    if (OpenTerms.FromScanner == 1 && OpenTerms.TemplateName.empty()) Apply_Scanner_Presets();

    const TDateTime now = CurrentDateTime.load();
    if (FixedChartPeriod == 1) {
        PeriodName = "WEEKS";
        FromDate = now - 1825;
    } else if (FixedChartPeriod == 2) {
        PeriodName = "DAYS";
        FromDate = now - 365;
    }

    DividendAdjusted = 1;
    ChartTitle = Security.Name.str();
    imagesAttached_ = false;

    Apply_Parameter_Defaults();

    // The Arms oscillator exists only for the breadth indices on daily charts.
    const bool armsSecurity = ArmsBreadthSeries(Security.Number) != 0;
    if (!armsSecurity || PeriodName != "DAYS" || IsIntraday) ChartIndicators.Arms = 0;
    Pu_Arms->setEnabled(armsSecurity && (PeriodName.empty() || PeriodName == "DAYS"));

    // ---- identity ----
    NameChartWindow(Security.Name.str());
    if (ChartHooks.AddRealTimeName) ChartHooks.AddRealTimeName(Hint());

    if (Security.Group == 1 && Security.Subtype == 14) {
        PeriodName = "DAYS";
        PU_Weekly->setEnabled(false);
        PU_Monthly->setEnabled(false);
        DWMBut->setEnabled(false);
    }

    if (CreateGraph(1) == 1) FinishLoad();
}

void TGraphForm::TakeOpenTerms(int Mode) {
    if (askedWith_) {
        OpenTerms = *std::exchange(askedWith_, std::nullopt);
        return;
    }
    const ChartOpenTerms now = ProgramChartOpenTerms();
    OpenTerms.OpenChartMode = now.OpenChartMode;
    OpenTerms.TemplateName = now.TemplateName;
    OpenTerms.FromScanner = now.FromScanner;
    OpenTerms.PlacementMode = 0;
    // A reload shows the scan result the window opened with, not a later row's.
    if (Mode == 1) OpenTerms.ScannerPresets = now.ScannerPresets;
}

void TGraphForm::ReadChartSettings() {
    const std::string own = ChartSettingsFileName(Security, ConfigLetter);
    const std::string defaults = DefsGraphFileName();
    const std::int32_t number = Security.Number;
    const int mode = OpenTerms.OpenChartMode;
    const bool ownExists = FileExists(own);
    SettingsFileRead.clear();

    const auto readOwn = [&](bool withAlerts) {
        if (Load_Defs_Graph(*this, own, withAlerts, number)) {
            SettingsFileRead = own;
            return true;
        }
        return false;
    };

    bool generalRead = false;
    if ((mode == 0 && ConfigLetter == 0) || (mode == 1 && !ownExists)) {
        TurnSwitchesOff(ChartIndicators, kGeneralSettings);
        ChartIndicators.IchimokuColor = clGray;
        Load_Defs_Graph(*this, defaults, false, number);
        generalRead = true;
    }
    if (mode == 1 || ConfigLetter != 0) {
        if (!(ownExists && readOwn(true)) && !generalRead) Load_Defs_Graph(*this, defaults, false, number);
        Load_Default_Defs(*this, defaults);
    }
    // A wider margin of the general settings wins over the chart's.
    if (std::abs(DefaultMinMargin) > std::abs(ScaleMinMargin)) ScaleMinMargin = DefaultMinMargin;
    if (std::abs(DefaultMaxMargin) > std::abs(ScaleMaxMargin)) ScaleMaxMargin = DefaultMaxMargin;

    if (mode == 2 && SkipTemplateOnce == 0) {
        const bool keepPeriod = Settings.MainConfIntraday != 10.0 && IsIntraday;
        const std::string period = PeriodName;
        readOwn(true);
        Load_Defs_Graph(*this, ChartTemplateFileName(OpenTerms.TemplateName), false, number);
        if (keepPeriod) PeriodName = period;
        if (Settings.MainConfIntraday != 10.0 && ExtractField(PeriodName, U'|', 1) == "INDAY") PeriodName = "DAYS";
    }
}

void TGraphForm::Apply_Scanner_Presets() {
    ApplyScannerPresets(OpenTerms.ScannerPresets, IsIntraday == 1, IntradayMinutes, CurrentDateTime.load(), *this);
}

void TGraphForm::Apply_Parameter_Defaults() { ApplyParameterDefaults(ChartIndicators); }

// ---- CreateGraph ----

std::uint8_t TGraphForm::CreateGraph(std::uint8_t RepaintAll) {
    const std::string symbol = Security.Symbol.str();
    // Panes the window cannot grow for take their room from the price picture,
    // which is built at the height it keeps.
    MakeRoomForPanes();
    WriteGraphLog("Create Bitmap - 0" + symbol);
    if (PriceImage().size() != GraphImage->size()) GraphImage->NewPicture(GraphImage->width(), GraphImage->height());
    if (CleanImage.size() != PriceImage().size() || CleanImage.format() != PriceImage().format())
        CleanImage = QImage(PriceImage().size(), PriceImage().format());
    CleanImageCreated = 1;
    WriteGraphLog("Create Bitmap Finished - 0" + symbol);

    Building = 1;
    RtQuoteRequested = 0;
    LastDayVolume = 0;
    DayQuoteYield = 0;
    FibCalcRefresh = 1;
    if (ResetsSharedToolState()) FibRulerOrigin = 1;
    const int imageWidth = PriceImage().width();
    const int height = PriceImage().height();
    const int width = static_cast<int>(SafeRound(imageWidth * WidthRatio, 1, 100000, imageWidth));

    if (PeriodName.empty()) PeriodName = "DAYS";
    if (GraphKind.empty()) GraphKind = "BARS";
    Pu_Arms->setVisible(PeriodName == "DAYS");
    if (PeriodName != "DAYS") ChartIndicators.Arms = 0;

    if (Graph) Graph->ReleaseDates();
    Graph.reset();
    GraphCreateArgs args;
    args.XMargin = Settings.XMargin;
    args.YMargin = Settings.YMargin;
    args.ScaleSide = static_cast<std::uint8_t>(ScaleSide);
    args.RelativeMode = RelativeMode;
    args.Width = width;
    args.Height = height;
    // On a low window the bars keep half of it; the volume band and the date axis
    // give way to them.
    args.LeastPricePane = ClientLayoutFor(this->width(), this->height()).LeastBars;
    args.Display.PeriodName = PeriodName;
    args.Display.GridLines = GridLines;
    args.Display.FromDate = FromDate;
    args.Display.UntilDate = UntilDate;
    args.Display.ScaleMode = static_cast<std::uint8_t>(ScaleMode);
    args.Display.GraphKind = GraphKind;
    args.Display.ShowVolumes = ShowVolumes;
    args.Display.GridCount = Settings.GridCount;
    args.Display.CancelExtremeVolumes = CancelExtremeVolumes;
    Graph = TStockGraph::Create(Security, args);
    Graph->SetImageWidth(imageWidth);

    if (Graph->BarCount() < 2) {
        ShowMessage(English()
                        ? "Unable to display chart, Data is missing"
                        : "תקלה בהורדת נתוני הנייר, מומלץ להיכנס לתפריט גרף, לחפש את הנייר ולבצע מחיקת ההגדרות שלו");
        DeleteSettingsAfterFailure();
        BuildFailed = 1;
        Building = 0;
        // Closed from the event loop: the caller is still running in this window.
        QPointer<QWidget> frame = Frame();
        QMetaObject::invokeMethod(
            frame,
            [frame] {
                if (frame) frame->close();
            },
            Qt::QueuedConnection);
        return 0;
    }

    WriteGraphLog("Clear - 2" + symbol);
    TStockGraph& g = *Graph;
    if (DividendAdjusted == 0 && GroupIn(Security.Group, {2, 3, 5, 9})) g.AdjustForDividends(0);
    if (IsIntraday) {
        Canvas canvas(PriceImage());
        FillBackground(canvas, 0, 0, PriceImage().width(), PriceImage().height());
    }
    if (AutoVolumeScale == 0) g.SetMaxVolume(FixedMaxVolume);
    if (HeldEndDate) g.SetVisibleRange(FromDate, UntilDate);
    if (PU_ShowDivSplit->isChecked()) g.SetShowDividends(1);
    // The intraday picture is painted here and its drawing pass runs below: the tool
    // file is read once for both, the user's texts placed before the picture's labels.
    StoredTools tools;
    if (IsIntraday) {
        Swallow([&] {
            tools = ReadStoredTools(MakeStoredToolsRequest());
            Canvas canvas(PriceImage());
            g.Paint(canvas, 1, ScaleMinMargin, ScaleMaxMargin, AutoVolumeScale,
                    [&](Canvas& c) { PlaceUserTexts(g, c, tools); });
        });
    }

    MouseSeen = 0;
    PriceSaved.Present = 0;
    OscSaved.Present = 0;
    FromDate = g.FirstVisibleDate();
    if (!HeldEndDate) UntilDate = g.LastVisibleDate();
    RightEdgeDate = g.XToDate(width - 1);
    RightBoundDate = RightEdgeDate;
    if (IsIntraday) {
        RightEdgeDate += 100;
        RightBoundDate = UntilDate;
    }

    FirstDate = g.FirstDate();
    EndDate = g.EndDate();
    RangeChanged = 0;
    SupResShown = 0;
    PositionScrollBars();

    if (ResetsSharedToolState()) {
        if (ChartHooks.ShowStatusMessage) ChartHooks.ShowStatusMessage("");
        AnalysisToolState = 0;
    }
    if (RepaintAll && ChartHooks.TechnicalToolsButtonDown && ChartHooks.TechnicalToolsButtonDown() &&
        ChartHooks.ShowTechnicalTools)
        ChartHooks.ShowTechnicalTools(true);

    // A fund's title leads with its code once, however often the chart is built (a
    // period switch builds it again over the same title); without a code it is the
    // name alone.
    if (Security.Group == 6) {
        const std::string code = Fund_Short_Code();
        const std::string lead = code + " - ";
        if (!code.empty() && !ChartTitle.starts_with(lead)) ChartTitle = lead + ChartTitle;
    }
    Name_Label->setText(QString::fromStdString(GroupIn(Security.Group, {3, 9}) ? symbol : Security.Name.str()));

    SetCaption(false);
    WriteGraphLog("DrawLines - 5" + symbol);

    if (CursorDate == 0) CursorDate = UntilDate;
    g.SetCursorDate(CursorDate);

    if (IsIntraday) {
        CopyPixels(PriceImage(), CleanImage);
        Swallow([&] { DrawTechToolsAndGraph(&tools); });
    }

    if (ResetsSharedToolState()) ToolFinished = 0;
    MoveCounter = 0;
    Prepare_To_WL();

    // The merge below starts the day over.
    LastDayVolume = 0;
    RtQuoteRequested = 0;
    DataFileName = RefreshDataFileName(Security, CurrentDateTime.load());
    DataFileStamp = DataFileName.empty() ? 0 : GetFileStamp(DataFileName);
    WriteGraphLog("Finish - 6" + symbol);

    PU_Day->setEnabled(IsIntraday == 1);
    if (IsIntraday) {
        DWMBut->setEnabled(false);
        DWMBut->SetCaption(QStringLiteral("תוך יומי"));
        IntradayMinutes = Security.IndexCode;
    }
    GannNetPending = 0;

    if (IsIntraday) {
        // The read-out shows the last bar, where the range ends (a fetch may have
        // brought minutes after the program's date).
        Update_StatusBar(0, -1, -1, MinuteChartNow(CurrentDateTime.load(), g.EndDate()));
    } else {
        Swallow([&] { Update_LastBar(); });
        // The default range below repaints the chart; without one, paint it here.
        if (Settings.NoFixedTimeRanges != 0 || !DefaultVisibleRange(false, 0, g.PeriodLetter())) ReDrawGraph();
    }

    FromDatePicker->setDate(ToQDate(FromDate));
    UntilDatePicker->setDate(ToQDate(UntilDate));
    UpdateGraphTimer.setInterval(20000);

    if (Settings.NoFixedTimeRanges == 0) {
        if (const auto range = DefaultVisibleRange(IsIntraday == 1, IntradayMinutes, g.PeriodLetter())) {
            if (range->TimeFrameLabel) TimeFrameLabel = *range->TimeFrameLabel;
            ChangeGraphTime(range->Days);
        }
    }
    Building = 0;

    // ---- after a successful build ----
    Conf12345Edit->blockSignals(true);
    Conf12345Edit->setText(ConfigLetter == 0 ? QStringLiteral("1") : QString(QChar(ConfigLetter)));
    Conf12345Edit->blockSignals(false);
    // Shown only while the mouse is near the price scale.
    priceImageHint_ = QString::fromStdString(PriceImageHint(Security));
    TrendIndexPanel->move(0, std::max(0, GraphImage->height() - TrendIndexPanel->height()));
    if (g.BarCount() < 21) {
        VelcartaTrendUpLabel->setText(QStringLiteral("לא"));
    } else {
        Swallow([&] { Compute_Trend_Power(); });
        if (CursorOn == 0) Show_VelcartaTrend(g.DateObject(g.LastVisible()).GetDisplayText(IsIntraday == 1));
    }
    LastRtPrice = 0;
    PU_Inday_CancelLastVolume->setVisible(IsIntraday == 1);
    EtfLabel->hide();
    if (GroupIn(Security.Group, {2, 5, 6}) && Security.IndexCode > 0) {
        std::int32_t index = Security.IndexCode;
        if (index == 25) index = 1334;
        if (index == 30) index = 401;
        if (index == 100) index = 1333;
        const SecurityRecord tracked = FindSecurity("", 0, index, "", 1);
        if (tracked.Number != 0) {
            EtfLabel->setText(QString::fromStdString(tracked.Name.str()));
            EtfLabel->show();
        }
    }
    FundLabel->setVisible(GroupIn(Security.Group, {1, 6}));
    FundLabel->setText(QStringLiteral("הרכב"));
    Swallow([&] { Check_InnerAlerts(); });
    CsvExport = 0;
    if (AutoExport) ExportXlsButClick();
    return 1;
}

void TGraphForm::FinishLoad() {
    const std::uint8_t group = Security.Group;
    Write_PriceLabel(Graph->LastClose());
    RangeChanged = 0;
    Pu_Export->setEnabled(true);
    PU_DivSplit->setChecked(GroupIn(group, {2, 3, 5, 9}));
    PU_DivSplit->setEnabled(GroupIn(group, {2, 3, 5, 9}));
    PU_ShowDivSplit->setEnabled(GroupIn(group, {2, 5}));
    PU_Inday_CancelLastVolume->setVisible(IsIntraday == 1);
    BuildFinished = 1;

    if (OpenTerms.FromScanner == 1) {
        // The scan view is this chart's, also when another chart's close cleared it
        // while this one's data downloaded: its marks come back with each repaint.
        ChartFromScanner = 1;
        ScanResultsView = 1;
        const std::int32_t code = OpenTerms.ScannerPresets.EventCode;
        if (IsIntraday == 0 && (code == 72 || code == 172 || code == 208 || code == 209 || code == 211 || code == 212))
            SupResLvls(1);
        SuperVelcartaEvents();
        SuperKvtBut->SetDown(true);
    }
    SuperKvtBut->show();

    QString priceHint, volumeHint;
    if (group == 2 || group == 5) {
        priceHint = QStringLiteral("המחיר באגורות");
        volumeHint = QStringLiteral("המחזור באלפי שח");
    } else if (group == 4) {
        priceHint = QStringLiteral("המחיר בשח");
        volumeHint = QStringLiteral("פוזיציות פתוחות");
    } else if (group == 3 || group == 9) {
        priceHint = QStringLiteral("המחיר בדולר ארה\"ב");
        volumeHint = QStringLiteral("המחזור באלפי יחידות של המניה");
    }
    for (QLabel* label : {ClosingLabel, LowLabel, HighLabel, OpenLabel}) label->setToolTip(priceHint);
    VolLabel->setToolTip(volumeHint);
    BondLabel->setVisible(group == 5 || (group == 7 && Security.Subtype == kRtBondsSubtype));

    ShowInRealTimeWindow();
    if (OpenTerms.PlacementMode == 2) SetWindowHeight(OpenTerms.ScreenConfig.Height);

    NewsRequested = 0;
    HeldEndDate = 0;
    DragScrolling = 0;
    WriteGraphLog(std::string("Open Graph End: ") + kLogDatePattern);
    SkipTemplateOnce = 0;
    SupResShown = 0;
    if (ChartHooks.ReleaseLevelsButton) ChartHooks.ReleaseLevelsButton();

    Arbi_Label->hide();
    ArbitragePartner = Arbitrage_Partner();
    if (ArbitragePartner > 0) {
        const SecurityRecord partner = FindSecurity("", 0, ArbitragePartner, "", 0);
        if (partner.Number != 0) {
            Arbi_Label->setText(
                QString::fromStdString(GroupIn(partner.Group, {3, 9}) ? partner.Symbol.str() : partner.Name.str()));
            Arbi_Label->show();
        }
    }
}

void TGraphForm::SetCaption(bool redraw) {
    CaptionParts parts;
    parts.Title = ChartTitle;
    parts.Security = Security;
    parts.ScaleMode = ScaleMode;
    parts.English = English();
    parts.PeriodName = PeriodName;
    parts.LastBarDateText = Graph ? Graph->LastBarDateText() : std::string();
    parts.Redraw = redraw;
    setWindowTitle(QString::fromStdString(ChartCaption(parts)));
}

void TGraphForm::DeleteSettingsAfterFailure() {
    // Only the file this window read, and never for charts whose data simply did not
    // arrive: an intraday or imported chart, or a daily one without history.
    if (SettingsFileRead.empty() || IsIntraday || Security.Group == 7 || Security.Number == kImportedChartNumber)
        return;
    const std::string history = GetHistoryFileName(Security);
    if (history.empty() || FileSize(history) <= 0) return;
    RemoveFile(SettingsFileRead);
    SettingsFileRead.clear();
}

// ---- the window's identity ----

bool TGraphForm::TakesWindowIdentity() const { return !backgroundBuild_ || IsFrontChart(); }

bool TGraphForm::ResetsSharedToolState() const { return !relayoutBuild_ && TakesWindowIdentity(); }

std::string TGraphForm::DownloadFailedText() const {
    return IsFrontChart() ? MsgDownloadFailed : Hint() + " - " + MsgDownloadFailed;
}

bool TGraphForm::IsFrontChart() const {
    const auto* sub = qobject_cast<const QMdiSubWindow*>(parentWidget());
    const QMdiArea* area = sub ? sub->mdiArea() : nullptr;
    const QMdiSubWindow* current = area ? area->currentSubWindow() : nullptr;
    if (current) return current == sub;
    return ActiveChartId.empty() || ActiveChartId == Hint();
}

void TGraphForm::NameChartWindow(const std::string& Name) {
    const std::string oldHint = Hint();
    if (!TakesWindowIdentity()) {
        SetWindowHint(this, Name);
        if (ChartHooks.RenameOpenChartName) ChartHooks.RenameOpenChartName(oldHint, Hint(), this);
        return;
    }
    if (!oldHint.empty() && ChartHooks.RemoveOpenChartName) ChartHooks.RemoveOpenChartName(oldHint, this);
    SetWindowHint(this, Name);
    ActiveChartId = Hint();
    if (ChartHooks.AddOpenChartName) ChartHooks.AddOpenChartName(Hint(), this);
}

// ---- the palette and the real-time window ----

void TGraphForm::SetPaletteHint() {
    if (TechnicalToolsForm && TakesWindowIdentity())
        TechnicalToolsForm->setToolTip(
            PlainToolTip(QString::fromStdString(IntToStr(Security.Number) + "," + Security.Symbol.str())));
}

void TGraphForm::ShowInRealTimeWindow() {
    if (!ChartHooks.ShowInRealTime || !TakesWindowIdentity()) return;
    const SecurityRecord& s = Security;
    if (s.Number != 0 && (GroupIn(s.Group, {2, 3, 4, 5, 9}) || (s.Group == 6 && s.Class == 18))) {
        ChartHooks.ShowInRealTime(s);
    } else if (s.Group == 7 && s.Subtype >= 100 && s.Subtype <= 102) {
        const SecurityRecord master = FindSecurity("", 0, s.Number, "", 0);
        if (master.Number != 0) ChartHooks.ShowInRealTime(master);
    }
}

// ---- the watch-list entry ----

void TGraphForm::Prepare_To_WL() {
    // Never from a build the user did not ask for here: another window's add
    // command may be holding the entry while its list dialog is open.
    if (backgroundBuild_) return;
    PortfolioRecord& e = WatchListEntry;
    e.Remark.set("");
    e.Remark2.set("");
    e.Top_Limit = 0;
    e.Bot_Limit = 0;
    e.TheNrNum = Security.Number;
    e.TheStatus = 0;
    e.Enter_Date.set(FormatDateTime("dd/MM/yyyy", CurrentDateTime.load()));
    e.TheMainSug = Security.Group;
    e.TheSubSug = Security.Subtype;
    e.QopSug = Security.Class;
}

// ---- FormClose ----

void TGraphForm::FormClose() {
    if (closed_) return;
    closed_ = true;
    // A closed window asks for nothing more (a quote, a refresh) before it goes.
    for (QTimer* timer : {&Rt2009Timer, &UpdateGraphTimer, &ResizingTimer}) timer->stop();
    // A minute chart still waiting for its day's file is not built; the fetch ends
    // with the window, and its box goes now.
    if (indayFetch_) {
        CancelIndayFetch(indayFetch_->Id);
        EndIndayFetch(FetchEnd::Cancelled);
    }
    pendingMinuteChart_.reset();
    // A reload under way ends with the window (its completion no longer runs), and
    // its box goes now.
    if (reload_) {
        CancelReload(reload_->Id);
        EndFetch(reload_, FetchEnd::Cancelled);
    }
    pendingInterval_.reset();
    // A tool still moving goes back to its file.
    PutBackPickedUpTool();
    if (Graph) Graph->ReleaseDates();
    Graph.reset();
    if (ChartHooks.ShowStatusMessage) ChartHooks.ShowStatusMessage("");

    OpenChartCount = std::max(0, OpenChartCount - 1);
    if (!Hint().empty() && ChartHooks.RemoveOpenChartName) ChartHooks.RemoveOpenChartName(Hint(), this);
    UnregisterOpenChart(Security);
    ChartFromScanner = 0;
    ScanResultsView = 0;

    if (ChartTemplateName.empty() && BuildFailed == 0 && Security.Number != 0) {
        const Status saved = Save_PersonalGraph(*this, Security, ConfigLetter, "", SuperKvtBut->Down());
        if (!saved) WriteGraphLog("Chart settings not saved: " + saved.error());
    }

    bool lastChild = OpenChartCount == 0;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        if (QMdiArea* area = sub->mdiArea()) lastChild = area->subWindowList().size() <= 1;
    if (lastChild && ChartHooks.ShowTechnicalTools) ChartHooks.ShowTechnicalTools(false);
    CleanImage = QImage();
    CleanImageCreated = 0;
    if (lastChild && ChartHooks.ShowOpeningPanel) ChartHooks.ShowOpeningPanel();
    if (Security.Number == kImportedChartNumber) ImportedSymbol.set("");
}

}  // namespace kvt
