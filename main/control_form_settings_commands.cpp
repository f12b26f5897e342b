// The main window's commands that open the chart chooser and the settings window.
#include <QApplication>
#include <QScreen>

#include "main/control_form.h"
#include "main/defs_form.h"
#include "main/exp_form.h"
#include "update/server_download.h"

namespace kvt {
namespace {

// The settings window on one of its pages: the open one when there is one (what
// the user typed in it stays), else a new one loaded from the saved settings,
// centred across the screen with its top at 80.
void ShowDefsForm(TControlForm* owner, TDefsForm::Page page) {
    if (!DefsForm) {
        DefsForm = new TDefsForm(owner);
        const QRect screen = QApplication::primaryScreen()->availableGeometry();
        DefsForm->move(screen.x() + (screen.width() - DefsForm->width()) / 2, 80);
    }
    DefsForm->show();
    DefsForm->SelectPage(page);
    DefsForm->raise();
    DefsForm->activateWindow();
}

}  // namespace

void TControlForm::M_OpenGraphClick() {
    // Not while a chart's data is being fetched.
    if (MainDownloadBusy != 0 || !ExpForm) return;
    // The first time it shows it goes inside the work area; later it stays where the
    // user left it.
    if (!ExpForm->property("Placed").toBool()) {
        PlaceChartChooser();
        ExpForm->setProperty("Placed", true);
    }
    ExpForm->show();
    ExpForm->raise();
    ExpForm->activateWindow();
}

void TControlForm::M_Defs_ToolsClick() { ShowDefsForm(this, TDefsForm::Page::Tools); }
void TControlForm::M_Defs_GraphClick() { ShowDefsForm(this, TDefsForm::Page::Graph); }
void TControlForm::M_Defs_UpdateClick() { ShowDefsForm(this, TDefsForm::Page::Update); }
void TControlForm::M_Defs_RealTimeClick() { ShowDefsForm(this, TDefsForm::Page::Export); }

}  // namespace kvt
