// The chart window's view menus: the time frames, the chart type, the scale, the
// volume, grid and export switches, the interval changes (daily periods and
// intraday bar lengths), the cycle buttons, the scanner-view toggle and the
// reload of the history file. The date pickers and scroll bars are in
// graph_form_range.cpp.
#include <QAction>
#include <QDateEdit>
#include <QMenu>
#include <QPointer>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <utility>

#include "chart/chart_image_view.h"
#include "chart/chart_settings_file.h"
#include "chart/graph_form.h"
#include "chart/graph_form_hooks.h"
#include "chart/graph_form_logic.h"
#include "chart/history_reload.h"
#include "chart/view_rules.h"
#include "database/globals.h"
#include "database/logs.h"
#include "database/open_charts.h"
#include "database/settings_record.h"
#include "database/text_utils.h"
#include "engine/canvas_primitives.h"
#include "engine/chart_flags.h"
#include "engine/stock_graph.h"
#include "platform/sys/number_format.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/run_handler.h"
#include "platform/ui/transparent_button.h"
#include "platform/ui/window_hint.h"
#include "workspace/drawing_tool_state.h"
#include "workspace/main_window_state.h"
#include "update/server_download.h"

namespace kvt {

namespace {

constexpr const char* kNotReloadable = "לא ניתן לבצע הורדה מחדש לקובץ זה";
constexpr const char* kNotReloadableEnglish = "Unable to reload current chart";
constexpr const char* kReloadFailed = "!לא קיימים נתונים לנייר זה להורדה מחדש";
constexpr const char* kReloadFailedEnglish = "Data not found for selected chart";

}  // namespace

// ---- time frames ----

void TGraphForm::TimeFrameClick(std::size_t Item) {
    if (Item >= TimeFrameItems().size()) return;
    const TimeFrameItem& item = TimeFrameItems()[Item];
    TimeFrameLabel = item.Code;
    ChangeGraphTime(item.Days);
}

void TGraphForm::Pu_MaxTimeClick() {
    if (!Graph) return;
    FromDate = FirstDate;
    UntilDate = EndDate;
    RangeChanged = 1;
    // The scroll bars' change handling repaints.
    FromDateScrollBar->setValue(Get_FromDate_Position());
    UntilDateScrollBar->setValue(Get_UntilDate_Position());
    // A bar already at its place repaints nothing: the range still changes.
    if (RangeChanged) ReDrawGraph();
    PositionScrollBars();
    TimeFrameLabel.clear();
}

// ---- chart type, scale and switches ----

void TGraphForm::PU_BarsClick() {
    GraphKind = "BARS";
    ShowVolumes = PU_Vols->isChecked() ? 1 : 0;
    Cancel_Everything(0);
    ReDrawGraph();
}

void TGraphForm::PU_LineClick() {
    GraphKind = "CLOSING";
    ShowVolumes = PU_Vols->isChecked() ? 1 : 0;
    Cancel_Everything(0);
    ReDrawGraph();
}

void TGraphForm::PU_CandlesClick() {
    GraphKind = "CANDLES";
    Cancel_Everything(0);
    ReDrawGraph();
}

void TGraphForm::PU_Candles4Click() {
    GraphKind = "CANDLES4";
    Cancel_Everything(0);
    ReDrawGraph();
}

void TGraphForm::PU_RegScaleClick() {
    ScaleMode = 0;
    ReDrawGraph();
}

void TGraphForm::PU_PercScaleClick() {
    ScaleMode = 1;
    ReDrawGraph();
}

void TGraphForm::PU_LogScaleClick() {
    ScaleMode = 2;
    ReDrawGraph();
}

void TGraphForm::PU_VolsClick() {
    ShowVolumes = PU_Vols->isChecked() ? 1 : 0;
    ReDrawGraph();
}

void TGraphForm::PU_GridsClick() {
    GridLines = PU_Grids->isChecked() ? 1 : 0;
    ReDrawGraph();
}

void TGraphForm::Pu_AutoExportClick() { AutoExport = Pu_AutoExport->isChecked() ? 1 : 0; }

// ---- interval changes ----

void TGraphForm::ChangeInterval(const std::string& Period) {
    if (!Graph) return;
    // A daily period chosen while a minute chart waits for its day's file: the
    // daily chart stays.
    pendingMinuteChart_.reset();
    if (const auto refusal = IntervalRefusal(PeriodName, Period, Graph->BarCount())) {
        ShowMessage(*refusal);
        Set_Buttons();
        return;
    }
    if (PeriodName == Period && IsIntraday == 0) {
        // The menu flipped the item's check.
        Set_Buttons();
        return;
    }
    if (IsIntraday) {
        // Chosen again while the history is on its way: the file serves every daily
        // period, and the latest choice is shown when it arrives.
        if (pendingInterval_) {
            pendingInterval_ = Period;
            MarkIntervalItems(Period);
            return;
        }
        // Online the daily history is fetched first; the chart changes once, when it
        // is there, and stays as it is when it does not come.
        const SecurityRecord daily = FindSecurity("", 0, Security.Number, "", 0);
        if (WorkOnline != 0 && Settings.UpdateServerMode != 0 && daily.Number != 0 &&
            !GetServerFileName(daily, '/').empty() && !ReloadTask.Busy()) {
            pendingInterval_ = Period;
            StartReload(daily, true);
            MarkIntervalItems(Period);
            return;
        }
    }
    ApplyIntervalChange(Period);
}

void TGraphForm::ApplyIntervalChange(const std::string& Period) {
    ChartFromScanner = 0;
    ScanResultsView = 0;
    if (IsIntraday) {
        // Leaving the intraday chart: it is no longer an open intraday chart.
        UnregisterOpenChart(Security);
        const SecurityRecord daily = FindSecurity("", 0, Security.Number, "", 0);
        if (daily.Number != 0) Security = daily;
        PeriodName = Period;
        DWMBut->setEnabled(true);
        PriceSaved.Bitmap = QImage();
        OscSaved.Bitmap = QImage();
    }
    FinishIntervalChange(Period);
}

void TGraphForm::FinishIntervalChange(const std::string& Period) {
    PeriodName = Period;
    PriceSaved.Bitmap = QImage();
    OscSaved.Bitmap = QImage();
    // The cross and the zoom go with the rest (for the window the trader works in).
    Cancel_Everything(0);
    {
        Canvas canvas(PriceImage());
        FillBackground(canvas, 0, 0, PriceImage().width(), PriceImage().height());
    }
    ChartTitle = Security.Name.str();
    if (Hint() != ChartTitle)
        NameChartWindow(ChartTitle);
    else if (TakesWindowIdentity())
        ActiveChartId = Hint();
    if (Graph) Graph->ReleaseDates();
    // The intraday chart's settings are its own, and its range would show the daily
    // chart's last two or three bars.
    if (IsIntraday) RestoreChartBeforeIntraday(Period);
    IsIntraday = 0;
    if (CreateGraph(1) == 0) return;
    DWMBut->setEnabled(true);
    Set_Buttons();
}

void TGraphForm::MarkIntervalItems(const std::string& Period) {
    const std::pair<QAction*, const char*> periods[] = {
        {PU_Daily, "DAYS"}, {PU_Weekly, "WEEKS"}, {PU_Monthly, "MONTHS"}, {PU_Quaterly, "QUATERS"}, {PU_Yearly, "YEARS"}};
    for (const auto& [item, name] : periods) item->setChecked(Period == name);
    const auto minutes = MinuteItems();
    for (std::size_t i = 0; i < minutes.size(); ++i)
        minutes[i]->setChecked(Period.empty() && kIntradayMinuteItems[i] == IntradayMinutes);
    SyncTimePopUp();
}

void TGraphForm::RestoreChartBeforeIntraday(const std::string& Period) {
    HeldEndDate = 0;
    if (chartBeforeIntraday_) {
        ChartSettings& own = *this;
        // The alert levels of the shared file belong to the security, its intraday
        // charts too: what the visit set there stays.
        ChartSettings visited = own;
        own = chartBeforeIntraday_->Settings;
        CopyAlertLevels(visited, own);
        AlertLevelsChanged = visited.AlertLevelsChanged;
        UntilDate = chartBeforeIntraday_->Until;
        SettingsFileRead = chartBeforeIntraday_->SettingsFile;
    } else if (const auto range = DefaultVisibleRange(false, 0, PeriodLetterOf(Period))) {
        // Opened as an intraday chart: the period's own range.
        UntilDate = CurrentDateTime.load();
        FromDate = UntilDate - range->Days;
        TimeFrameLabel = range->TimeFrameLabel.value_or("");
    }
    PeriodName = Period;
    chartBeforeIntraday_.reset();
    RangeChanged = 1;
}

void TGraphForm::Change_Minutes(int Minutes) {
    if (!Graph) return;
    for (QAction* item : {PU_Daily, PU_Weekly, PU_Monthly}) item->setChecked(false);
    for (QAction* item : MinuteItems()) item->setChecked(false);
    SkipTemplateOnce = 1;
    // A daily period chosen while the history downloads gives way to the minutes.
    pendingInterval_.reset();
    if (IsIntraday) {
        ChartTitle = IntradayTitle(ChartTitle, Minutes);
        Security.Name.set(ChartTitle);
        Graph->SetSecurityName(Security.Name.str());
        setWindowTitle(QString::fromStdString(ChartTitle + " , " + "C:" + Security.Symbol.str() + " [" +
                                              IntToStr(Security.Number) + "] "));
        NameChartWindow(ChartTitle);
        Security.IndexCode = Minutes;
        Graph->SetIntradayMinutes(Minutes);
        IntradayMinutes = Minutes;
        RangeChanged = 1;
        ReDrawGraph();
        if (FromDate == UntilDate) {
            UntilDate = Graph->LastBarDate();
            FromDate = UntilDate - 2;
            RangeChanged = 1;
            ReDrawGraph();
        }
        FirstDate = Graph->FirstDate();
        EndDate = Graph->EndDate();
        PositionScrollBars();
    } else {
        // Built once the day's minute file has been asked for; the daily chart stays
        // when there are no minutes.
        LoadGraph(IntradayRecordForMinutes(Security, Minutes), 0);
    }
    SyncTimePopUp();
    SkipTemplateOnce = 0;
}

void TGraphForm::PU_MinutesClick(int Minutes) {
    Change_Minutes(Minutes);
    // A daily chart that found no minutes keeps its own marks.
    if (!IsIntraday && !pendingMinuteChart_) return;
    const auto items = MinuteItems();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const bool chosen = kIntradayMinuteItems[i] == Minutes;
        items[i]->setChecked(chosen);
        TP_Minutes[i]->setChecked(chosen);
    }
}

void TGraphForm::IndayButClick() {
    TheTimePopup->popup(IndayBut->mapToGlobal(QPoint(0, 0)));
}

// ---- cycle buttons ----

void TGraphForm::DWMButClick() {
    ChartFromScanner = 0;
    ScanResultsView = 0;
    const std::string period = NextPeriodOfCaption(DWMBut->Caption().toStdString());
    if (!period.empty()) ChangeInterval(period);
}

void TGraphForm::LBCButClick() {
    const std::string kind = NextGraphKindOfCaption(LBCBut->Caption().toStdString());
    if (kind == "CLOSING")
        PU_LineClick();
    else if (kind == "BARS")
        PU_BarsClick();
    else if (kind == "CANDLES")
        PU_CandlesClick();
}

// ---- scanner view ----

void TGraphForm::SuperKvtButClick() {
    ChartFromScanner = ChartFromScanner ? 0 : 1;
    // The painter's flag follows the chart window's.
    ScanResultsView = ChartFromScanner;
    SuperKvtBut->SetDown(ChartFromScanner != 0);
    ReDrawGraph();
}

// ---- reload from the site ----

void TGraphForm::PU_LoadAgainClick() {
    if (GetServerFileName(Security, '/').empty()) {
        ShowMessage(English() ? kNotReloadableEnglish : kNotReloadable);
        return;
    }
    StartReload(Security, false);
}

void TGraphForm::StartReload(const SecurityRecord& Record, bool LeavesIntraday) {
    if (ReloadTask.Busy()) return;
    const SecurityRecord security = Record;
    const ZippedServerFetch fetch = ChartHooks.DownloadZippedServerFile;
    const JobSettings server = TakeJobSettings();
    auto outcome = std::make_shared<ReloadResult>();
    // The box is up, for this reload alone, before its worker starts.
    reload_ = NewFetchJob(Record.Name.str(), &TGraphForm::CancelReload);
    reload_->LeavesIntraday = LeavesIntraday;
    ReloadTask.Start(
        this,
        [security, fetch, server, outcome](const std::atomic<bool>& cancel) {
            const JobServerScope scope(server);
            *outcome = ReloadHistoryFile(security, fetch, &cancel);
        },
        [this, outcome, id = reload_->Id] {
            // A window closing meanwhile has dropped the reload: nothing is said.
            if (closed_ || !reload_ || reload_->Id != id) return;
            const bool leavesIntraday = reload_->LeavesIntraday;
            // Given up by the box: at the trader's word, or, by its own close, failed.
            const FetchEnd givenUp = EndFetch(reload_, FetchEnd::Arrived);
            const ReloadOutcome how = givenUp == FetchEnd::Cancelled ? ReloadOutcome::Cancelled
                                      : givenUp == FetchEnd::Failed  ? ReloadOutcome::Failed
                                                                     : outcome->Outcome;
            if (!outcome->Detail.empty()) WriteGraphLog("Reload: " + outcome->Detail);
            // The chart is built behind whatever the user has turned to meanwhile.
            const QScopedValueRollback<bool> background(backgroundBuild_, true);
            RunHandler([&] { FinishReload(how, leavesIntraday); });
        });
}

void TGraphForm::CancelReload(std::uint64_t Job, WaitBoxEnd End) {
    if (!reload_ || reload_->Id != Job || reload_->Cancelled) return;
    reload_->Cancelled = true;
    reload_->TimedOut = End == WaitBoxEnd::TimedOut;
    // The task runs this reload (one at a time, and the record goes with its end).
    ReloadTask.Cancel();
}

void TGraphForm::FinishReload(ReloadOutcome Outcome, bool LeavesIntraday) {
    if (LeavesIntraday) {
        // A minute item chosen meanwhile kept the intraday chart.
        if (!pendingInterval_) return;
        const std::string period = *std::exchange(pendingInterval_, std::nullopt);
        // The intraday chart stays as it is: cancelled, without a word; failed, the
        // user hears why.
        if (Outcome == ReloadOutcome::Cancelled || Outcome == ReloadOutcome::Failed) {
            if (Outcome == ReloadOutcome::Failed) ShowMessage(DownloadFailedText());
            MarkIntervalItems("");
            return;
        }
        // The server has no history file for it: the daily chart of the file there is.
        if (Outcome == ReloadOutcome::NotFound) ShowMessage(English() ? kReloadFailedEnglish : kReloadFailed);
        ApplyIntervalChange(period);
        return;
    }
    if (Outcome == ReloadOutcome::NotReloadable) {
        ShowMessage(English() ? kNotReloadableEnglish : kNotReloadable);
    } else if (Outcome == ReloadOutcome::NotFound) {
        ShowMessage(English() ? kReloadFailedEnglish : kReloadFailed);
    } else if (Outcome == ReloadOutcome::Failed) {
        ShowMessage(DownloadFailedText());
    }
    if (Outcome != ReloadOutcome::Replaced || DataFileName.empty()) return;
    if (GetFileStamp(DataFileName) == DataFileStamp) return;
    {
        Canvas canvas(PriceImage());
        FillBackground(canvas, 0, 0, PriceImage().width(), PriceImage().height());
    }
    UntilDate = CurrentDateTime.load();
    CreateGraph(1);
}

}  // namespace kvt
