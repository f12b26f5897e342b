// The installer's main block: one copy per user, the wizard with its folder dialog,
// then the message loop; the program ends when the wizard closes.
#include <QApplication>
#include <memory>

#include "installer/main_form.h"
#include "installer/single_instance.h"
#include "platform/ui/application.h"

int main(int argc, char** argv) {
    using namespace kvt;
    auto app = CreateApplication(argc, argv, kSetupTitle);
    // The wizard speaks Hebrew, and so do Qt's buttons in it.
    LoadQtTranslations(true);
    SingleInstance guard("velcarta-setup");
    if (!guard.TakeLead()) {
        // Another copy runs: it comes to the front, and this one ends (with 0 when
        // the other copy answered).
        return guard.RaiseFirst() ? 0 : 1;
    }
    TMainForm form(QCoreApplication::applicationDirPath().toStdString() + "/");
    guard.OnRaise = [&form] {
        form.setWindowState(form.windowState() & ~Qt::WindowMinimized);
        form.show();
        form.raise();
        form.activateWindow();
    };
    form.show();
    return app->exec();
}
