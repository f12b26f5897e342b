// The main window's download routines: thin wrappers over the update layer's
// transfers and the download thread.
#include <QPointer>
#include <exception>
#include <utility>

#include "chart/chart_window_hooks.h"
#include "database/globals.h"
#include "database/logs.h"
#include "database/master_table.h"
#include "database/settings_record.h"
#include "main/control_form.h"
#include "main/waiting_form.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/run_handler.h"
#include "portfolio/down_thrd.h"
#include "update/security_download.h"
#include "update/server_download.h"
#include "update/update_form.h"

namespace kvt {

void TControlForm::DownloadSecurityData(const SecurityRecord& Security) { kvt::DownloadSecurityData(Security); }

std::uint64_t TControlForm::StartChartDownload(const ChartRequest& Request) {
    DownJob job;
    job.mode = 'B';
    job.chartSecurity = Request.security;
    job.chartPF = Request.pointAndFigure;
    job.chartInPFWindow = Request.fromPFWindow;
    job.chartTerms = Request.terms;
    job.mainConfIntraday = Settings.MainConfIntraday;
    job.dataFolder = DataFolder;
    // The completion goes to this window and to the asking Point & Figure window
    // only while they exist.
    job.done = [self = QPointer<TControlForm>(this), pf = Request.pfWindow](const DownJob& j,
                                                                             const DownJobResult& r) {
        if (!self) return;
        RunHandler([&] { self->DownloadThreadDone(j, r, pf.data()); });
    };
    const std::uint64_t id = DownThrd::Start(std::move(job));
    if (id != 0) ChartDownloadPFWindow = {id, Request.pfWindow};
    return id;
}

void TControlForm::GiveUpChartDownload(std::uint64_t Job, WaitBoxEnd End) {
    // Only the job the box is shown for, while it runs: its completion closes the box.
    if (Job == 0 || DownThrd::RunningJob(DownFamily::Chart) != Job) return;
    if (End == WaitBoxEnd::TimedOut) TimedOutChartJob = Job;
    DownThrd::Abort(DownFamily::Chart);
}

void TControlForm::DownloadThreadDone(const DownJob& Job, const DownJobResult& Result, QWidget* PFWindow) {
    // (The thread ends by itself once its completion has run.)
    CloseWaitingBox(std::exchange(ChartDownloadBox, 0));
    MainDownloadBusy = 0;
    // Given up by the box's own close: the server kept the trader waiting, a failure.
    const bool timedOut = Result.id != 0 && Result.id == TimedOutChartJob;
    if (timedOut) TimedOutChartJob = 0;
    if (Job.mode == 'B' && Job.chartSecurity.Number != 0) OpenDownloadedChart(Job, PFWindow);
    // Said once the chart is up, whose build empties the message line. A download
    // the trader cancelled, or a Point & Figure window that closed and so ended its
    // own, did not fail: nothing to say.
    const bool askerClosed = Job.chartInPFWindow && !PFWindow;
    const bool failed = (Result.historyFailed && !Result.cancelled) || timedOut;
    if (failed && !askerClosed) ShowStatusMessage(MsgDownloadFailed);
    // Lists that did not reach the site are not reported as sent.
    if (Job.mode == 'A') {
        if (!Result.succeeded)
            ShowMessage("שליחת ההתראות לאתר נכשלה");
        else if (AskYesNo("ההתראות נשלחו! האם להיכנס לאתר לצפייה בהתראות והגדרת טלפון וכתובת מייל לשליחה ?"))
            Web_Alerts_ButClick();
    }
    // A chart asked for while this job ran gets its own download now.
    StartQueuedChartRequest();
}

void TControlForm::OpenDownloadedChart(const DownJob& Job, QWidget* PFWindow) {
    if (Job.chartInPFWindow) {
        // The Point & Figure window that asked has closed: nothing opens.
        if (!PFWindow) return;
        if (LoadSecurityInPFWindow) LoadSecurityInPFWindow(PFWindow, Job.chartSecurity);
        return;
    }
    // A chart that cannot be built after its download leaves a log line and a
    // status text instead of a box over whatever the user does now.
    try {
        CreateChartWindow(Job.chartSecurity, Job.chartPF, Job.chartTerms);
    } catch (const std::exception& e) {
        WriteUpdateLog(std::string("Chart not opened after download: ") + e.what());
        ShowStatusMessage(MsgNoData);
    }
}

}  // namespace kvt
