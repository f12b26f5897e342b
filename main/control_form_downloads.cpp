// The main window's download routines: thin wrappers over the update layer's
// transfers and the download thread.
#include "database/globals.h"
#include "database/master_table.h"
#include "database/settings_record.h"
#include "main/control_form.h"
#include "main/waiting_form.h"
#include "portfolio/down_thrd.h"
#include "update/security_download.h"
#include "update/server_download.h"
#include "update/update_form.h"

namespace kvt {

bool TControlForm::DownloadServerFile(const std::string& Name, const std::string& UnzipFolder,
                                      const std::string& TargetFile, bool Zipped, bool FromDatabaseArea) {
    return MainDownloadServerFile(Name, UnzipFolder, TargetFile, Zipped, FromDatabaseArea).ok();
}

void TControlForm::DownloadSecurityData(const SecurityRecord& Security) { kvt::DownloadSecurityData(Security); }

bool TControlForm::StartChartDownload(const SecurityRecord& Security, std::uint8_t PointAndFigure, bool InPFWindow) {
    DownJob job;
    job.mode = 'B';
    job.chartSecurity = Security;
    job.chartPF = PointAndFigure;
    job.chartInPFWindow = InPFWindow;
    job.openChartMode = Settings.OpenChartMode;
    job.mainConfIntraday = Settings.MainConfIntraday;
    job.dataFolder = DataFolder;
    job.done = [](const DownJob& j, const DownJobResult& r) {
        if (ControlForm) ControlForm->DownloadThreadDone(j, r);
    };
    return DownThrd::Start(std::move(job)) != 0;
}

void TControlForm::DownloadThreadDone(const DownJob& Job, const DownJobResult& Result) {
    if (WaitingForm) WaitingForm->hide();
    if (Result.historyFailed && ShowMainStatusHook) ShowMainStatusHook(MsgDownloadFailed);
    MainDownloadBusy = 0;
    if (Job.mode == 'B' && Job.chartSecurity.Number != 0) OpenDownloadedChart(Job);
}

// The open-chart hub creates the chart window here once it exists.
void TControlForm::OpenDownloadedChart(const DownJob&) {}

}  // namespace kvt
