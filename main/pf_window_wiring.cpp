// The Point & Figure windows and the stock report in the main window: creating a
// Point & Figure window (empty, or with a security from the open-chart hub), and
// the hooks through which both windows reach the browser, the download thread and
// the waiting box.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include "chart/chart_window_hooks.h"
#include "chart/pf_form.h"
#include "chart/pf_report_hooks.h"
#include "database/settings_record.h"
#include "main/chart_request.h"
#include "main/control_form.h"
#include "main/mdi_children.h"
#include "main/waiting_form.h"
#include "platform/sys/number_format.h"
#include "platform/ui/window_place.h"
#include "portfolio/down_thrd.h"
#include "update/server_download.h"
#include "workspace/main_window_state.h"

namespace kvt {

TPFForm* TControlForm::CreatePFWindow(int top, int height) {
    auto* form = new TPFForm();
    QMdiSubWindow* child = MdiArea->addSubWindow(form);
    child->setAttribute(Qt::WA_DeleteOnClose);
    // As a chart window: the top stays, the size is cut to the visible work area.
    PlaceMdiChild(child, QRect(0, top, Settings.ChartWidth, height), Fitting::KeepCorner);
    BringChildToFront(form);
    return form;
}

void TControlForm::OpenPFWindow(const SecurityRecord& security, int slot) {
    TPFForm* form = CreatePFWindow(slot * 20 - 20, Settings.ChartHeight);
    form->LoadSecurity(security);
}

void TControlForm::PF_GraphClick() {
    // The slot counts the window about to be created.
    const int slot = CascadeSlot(static_cast<int>(MdiArea->subWindowList().size()) + 1);
    CreatePFWindow(20 * slot, static_cast<int>(RoundHalfEven(Settings.ChartHeight * 0.95)));
}

void TControlForm::ConnectPFWindows() {
    LoadSecurityInPFWindow = [](QWidget* window, const SecurityRecord& security) {
        if (auto* pf = dynamic_cast<TPFForm*>(window)) pf->LoadSecurity(security);
    };
    PFReportHooks& h = PFHooks;
    h = PFReportHooks{};
    h.OpenInBrowser = [this](const std::string& url) { OpenInBrowser(url); };
    h.DownloadIntoPFWindow = [this](QWidget* window, const SecurityRecord& security) {
        if (!DownloadBeforeOpening(Settings.UpdateServerMode, MainDownloadBusy != 0, WorkOnline != 0,
                                   security.Number, security))
            return false;
        ChartRequest request;
        request.security = security;
        request.pointAndFigure = 1;
        request.fromPFWindow = true;
        request.pfWindow = window;
        DownloadThenOpen(request);
        return true;
    };
    h.EndDownloadInto = [this](QWidget* window) { EndPFWindowDownload(window); };
    // A worker thread: the transfer has its own handle and result; the window's own
    // cancel (its close, its box's Cancel) ends it.
    h.ServerAddress = [] { return ServerBaseUrl(); };
    h.FetchServerFile = [](const std::string& name, const std::string& folder, const std::string& serverAddress,
                           const std::atomic<bool>* cancel) {
        return MainDownloadServerFile(name, folder, "", true, true,
                                      {.cancel = CancelToken(cancel), .serverBase = serverAddress})
            .outcome;
    };
    h.ShowWaiting = [](const std::string& text, WaitBoxCancel onCancel) {
        return ShowWaitingBox(text, std::move(onCancel));
    };
    h.HideWaiting = CloseWaitingBox;
}

void TControlForm::EndPFWindowDownload(QWidget* window) {
    // A request waiting for the running job goes, with its box.
    if (QueuedChartRequest && QueuedChartRequest->fromPFWindow && QueuedChartRequest->pfWindow == window)
        DropQueuedChartRequest();
    // The running download, while it is still this window's: its completion then
    // closes its box and, the window gone, opens nothing.
    if (window && ChartDownloadPFWindow.window == window &&
        DownThrd::RunningJob(DownFamily::Chart) == ChartDownloadPFWindow.job)
        DownThrd::Abort(DownFamily::Chart);
}

void TControlForm::DisconnectPFWindows() {
    LoadSecurityInPFWindow = nullptr;
    PFHooks = PFReportHooks{};
}

}  // namespace kvt
