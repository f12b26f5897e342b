// The open-chart and open-URL hubs of the main window: every window opens a chart
// of a security through OpenChart, and a web page or a local document through
// OpenInBrowser.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSplitter>
#include <QComboBox>
#include <string>
#include <utility>

#include "chart/chart_window_hooks.h"
#include "chart/graph_form.h"
#include "chart/local_configurations.h"
#include "database/globals.h"
#include "database/logs.h"
#include "database/platform_ini.h"
#include "database/settings_record.h"
#include "main/control_form.h"
#include "main/exp_form.h"
#include "main/open_url.h"
#include "main/waiting_form.h"
#include "platform/sys/launch.h"
#include "platform/sys/paths.h"
#include "platform/ui/dialogs.h"
#include "update/server_download.h"

namespace kvt {

void TControlForm::OpenChart(std::int32_t number, std::int32_t minutes, std::uint8_t pointAndFigure) {
    OpenChartRequest(number, minutes, pointAndFigure, nullptr);
}

void TControlForm::OpenChartInPFWindow(QWidget* pfWindow, std::int32_t number, std::int32_t minutes) {
    if (!pfWindow) return;
    OpenChartRequest(number, minutes, 1, pfWindow);
}

void TControlForm::OpenChartRequest(std::int32_t number, std::int32_t minutes, std::uint8_t pointAndFigure,
                                    QWidget* pfWindow) {
    // The ticker's request to keep its bar length belongs to this one request, and
    // so do the terms the chart is built with, taken before any box can let another
    // request or a download's end change them.
    const bool explicitPeriod = ExplicitPeriodRequested != 0;
    ExplicitPeriodRequested = 0;
    ChartOpenTerms terms = TakeChartOpenTerms();
    terms.ThreeChartsRound = ThreeChartsAsking;
    if (MdiArea->subWindowList().size() > kChartWindowWarnCount)
        MessageDlg(kManyWindowsWarning, MsgDlgType::Information, {MsgButton::Ok});
    // A template made on an intraday chart opens every chart with its bar length.
    if (TemplateSetsBarLength(terms.OpenChartMode, explicitPeriod, Settings.MainConfIntraday))
        minutes = ReadTemplateMinutes();
    const ChartRecordResult resolved = ResolveChartRecord(number, minutes);
    if (!resolved.message.empty()) {
        ShowMessage(resolved.message);
        return;
    }
    if (resolved.record.Number == 0) return;
    ChartRequest request;
    request.security = resolved.record;
    request.pointAndFigure = pointAndFigure;
    request.fromPFWindow = pfWindow != nullptr;
    request.pfWindow = pfWindow;
    request.terms = terms;
    if (DownloadBeforeOpening(Settings.UpdateServerMode, MainDownloadBusy != 0, WorkOnline != 0, number,
                              resolved.record))
        DownloadThenOpen(request);
    else
        OpenRequestedChart(request);
}

void TControlForm::DownloadThenOpen(const ChartRequest& request) {
    if (ExpForm) ExpForm->hide();
    const std::string name = request.security.Name.str();
    if (const std::uint64_t job = StartChartDownload(request)) {
        // (The job's completion runs on this thread, after this handler.)
        ChartDownloadBox = ShowWaitingBox(name, [self = QPointer<TControlForm>(this), job](WaitBoxEnd end) {
            if (self) self->GiveUpChartDownload(job, end);
        });
        return;
    }
    // One job at a time: a request made meanwhile waits for the running job's
    // completion, the latest one replacing an earlier waiting one, and its box.
    // That box's Cancel (and its self-close) is this request's: the request goes,
    // and the running job, which another command started, runs on untouched.
    QueuedChartRequest = request;
    const WaitingBoxTicket box = ShowWaitingBox(name, [self = QPointer<TControlForm>(this)](WaitBoxEnd end) {
        if (self) self->GiveUpQueuedChartRequest(end);
    });
    CloseWaitingBox(std::exchange(QueuedChartBox, box));
}

void TControlForm::DropQueuedChartRequest() {
    QueuedChartRequest.reset();
    CloseWaitingBox(std::exchange(QueuedChartBox, 0));
}

void TControlForm::GiveUpQueuedChartRequest(WaitBoxEnd End) {
    DropQueuedChartRequest();
    // The trader waited for a chart the box's own close gave up: it did not open.
    if (End == WaitBoxEnd::TimedOut) ShowStatusMessage(MsgDownloadFailed);
}

void TControlForm::StartQueuedChartRequest() {
    if (!QueuedChartRequest) return;
    const ChartRequest request = *QueuedChartRequest;
    // Its download, if it gets one, shows a box of its own.
    DropQueuedChartRequest();
    // A Point & Figure window that asked and has closed meanwhile gets nothing.
    if (request.fromPFWindow && !request.pfWindow) return;
    if (DownloadBeforeOpening(Settings.UpdateServerMode, MainDownloadBusy != 0, WorkOnline != 0,
                              request.security.Number, request.security))
        DownloadThenOpen(request);
    else
        OpenRequestedChart(request);
}

void TControlForm::OpenRequestedChart(const ChartRequest& request) {
    if (request.fromPFWindow) {
        if (request.pfWindow && LoadSecurityInPFWindow) LoadSecurityInPFWindow(request.pfWindow, request.security);
        return;
    }
    CreateChartWindow(request.security, request.pointAndFigure, request.terms);
}

std::int32_t TControlForm::ReadTemplateMinutes() const {
    // The active template: the one charts take (the lock's "TMP1234" while it is on).
    if (ChartTemplateName.empty()) return 0;
    if (!CheckTemplateName(ChartTemplateName)) {
        WriteGraphLog("Template name refused: " + ChartTemplateName);
        return 0;
    }
    return ReadTemplateMinutesOf(ChartTemplateName);
}

void TControlForm::CreateChartWindow(const SecurityRecord& security, std::uint8_t pointAndFigure,
                                     const ChartOpenTerms& terms) {
    // Intraday pseudo-records (group 7) have no history file to test.
    const std::string history = GetHistoryFileName(security);
    if (!history.empty() && !FileExists(history)) {
        ShowMessage(MsgNoData);
        return;
    }
    DefaultUntilDate = CurrentDateTime.load();
    OpenChartCount += 1;
    if (pointAndFigure != 0) {
        // The slot counts the window about to be created.
        OpenPFWindow(security, CascadeSlot(static_cast<int>(MdiArea->subWindowList().size()) + 1));
        return;
    }
    auto* form = new TGraphForm();
    QMdiSubWindow* child = MdiArea->addSubWindow(form);
    child->setAttribute(Qt::WA_DeleteOnClose);
    // The slot is taken once the new window exists, so it counts it.
    ChartPlacementInput place;
    place.mode = terms.PlacementMode;
    place.slot = CascadeSlot(static_cast<int>(MdiArea->subWindowList().size()));
    place.chartWidth = Settings.ChartWidth;
    place.chartHeight = Settings.ChartHeight;
    place.splitterWidth = Splitter ? Splitter->handleWidth() : 0;
    place.panelOpen = PassingModePanel && !PassingModePanel->isHidden();
    place.panelWidth = PassingModePanel ? PassingModePanel->width() : 0;
    place.panelHeight = PassingModePanel ? PassingModePanel->height() : 0;
    place.panelBaseWidth = PanelBaseWidth;
    place.panelOscillatorMode = PassingChartModeCombo && PassingChartModeCombo->currentIndex() == 3;
    place.stored = terms.ScreenConfig;
    place.viewportWidth = MdiArea->viewport()->width();
    place.viewportHeight = MdiArea->viewport()->height();
    child->setGeometry(ChartWindowRect(place));
    child->show();
    // The chart may close its own window while it builds.
    const QPointer<QMdiSubWindow> guard(child);
    form->OpenWith(terms);
    form->LoadGraph(security, 1);
    if (guard && ChartsMaximized != 0) {
        guard->showNormal();
        guard->showMaximized();
    }
    // One of the browse panel's three charts built after they were arranged joins
    // the arrangement.
    if (guard && terms.ThreeChartsRound != 0 && terms.ThreeChartsRound == ThreeChartsArranged.round)
        ArrangeCharts(ThreeChartsArranged.horizontal);
}

// OpenPFWindow: main/pf_window_wiring.cpp.

bool TControlForm::OpenInBrowser(const std::string& url) {
    const std::vector<std::string> command =
        BrowserCommand(url, ReadBrowserProgram(), PlatformIni.RemoteSupportMarker, FindOnPath);
    // The caller decides whether the user hears of a page that cannot be opened.
    if (command.empty()) {
        WriteUpdateLog("Address not opened: " + url);
        return false;
    }
    if (StartDetached(command)) return true;
    WriteUpdateLog("Browser not started: " + command.front());
    return false;
}

}  // namespace kvt
