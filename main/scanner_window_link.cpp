// The main window's scanner commands and the hooks through which the scanner
// windows reach the main window: the download routine and the waiting box,
// opening a chart, the browser, the group panel and the status line.
#include <QMdiArea>
#include <QMdiSubWindow>

#include "main/control_form.h"
#include "main/mdi_children.h"
#include "main/waiting_form.h"
#include "platform/ui/run_handler.h"
#include "scanner/scanner_hooks.h"
#include "scanner/super_kvt_form.h"
#include "update/server_download.h"
#include "workspace/main_window_state.h"

namespace kvt {
namespace {

TControlForm* ScannerHookOwner = nullptr;

}  // namespace

void TControlForm::ConnectScannerWindows() {
    ScannerHookOwner = this;
    ScannerWindowHooks& h = ScannerHooks;
    // The window's worker: the transfer has its own handle and result; the window's
    // own cancel (its close, its box's Cancel) ends it.
    h.DownloadServerFile = [](const std::string& name, const std::string& unzipFolder, const std::string& target,
                              bool zipped, bool fromDatabase, const std::atomic<bool>* cancel) {
        DownloadGuards guards;
        guards.cancel = CancelToken(cancel);
        return MainDownloadServerFile(name, unzipFolder, target, zipped, fromDatabase, guards).ok();
    };
    h.ShowWaitingBox = [](const std::string& text, WaitBoxCancel onCancel) {
        return kvt::ShowWaitingBox(text, std::move(onCancel));
    };
    h.CloseWaitingBox = kvt::CloseWaitingBox;
    h.OpenChart = [this](std::int32_t number, std::int32_t minutes, std::uint8_t pf) { OpenChart(number, minutes, pf); };
    h.OpenInBrowser = [this](const std::string& url) { OpenInBrowser(url); };
    h.Fill_PassingComboBox = [this] { Fill_PassingComboBox(); };
    h.PassingComboBoxClick = [this] { PassingComboBoxClick(); };
    h.PassingPanelVisible = [this] { return PassingModePanel && !PassingModePanel->isHidden(); };
    h.PassingPanelWidth = [this] { return PassingModePanel ? PassingModePanel->width() : 0; };
    h.ShowStatusMessage = [this](const std::string& text) { ShowStatusMessage(text); };
}

void TControlForm::DisconnectScannerWindows() {
    if (ScannerHookOwner != this) return;
    ScannerHookOwner = nullptr;
    ScannerHooks = {};
}

TSuperKvtForm* TControlForm::OpenScannerWindow() {
    auto* form = new TSuperKvtForm();
    QMdiSubWindow* child = MdiArea->addSubWindow(form);
    child->setAttribute(Qt::WA_DeleteOnClose);
    form->FormCreate();
    return form;
}

// Every scanner command makes a new window; none while a chart's data downloads.
void TControlForm::OpenScannerOnPage(bool intradayPage, std::uint8_t intradayMode) {
    if (MainDownloadBusy) return;
    ShowStatusMessage("המתן לטעינת נתוני הסורק ופתיחתו");
    TSuperKvtForm* form = OpenScannerWindow();
    IntradayScannerMode = intradayMode;
    BringChildToFront(form);
    // The intraday page's show handler sets the intraday mode.
    form->PageControl->setCurrentWidget(intradayPage ? form->TabSheetIndayScanner : form->TabSheetRegularScanner);
}

void TControlForm::M_More_SuperKvtClick() { OpenScannerOnPage(false, 0); }
void TControlForm::M_More_SuperKvtIndayClick() { OpenScannerOnPage(true, 0); }
void TControlForm::Pu_SorekIndClick() { OpenScannerOnPage(true, 1); }

void TControlForm::TB_ShortEventsButClick() {
    if (MainDownloadBusy) return;
    TSuperKvtForm* form = OpenScannerWindow();
    QWidget* frame = form->parentWidget();
    frame->move(frame->x(), 0);
    BringChildToFront(form);
    form->RunShortEventsScan();
}

}  // namespace kvt
