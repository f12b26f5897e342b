// The workstation's main block: the logging switch and the data folder first, then
// the long-lived windows in their fixed order, then the message loop.
#include <QApplication>
#include <memory>
#include <string>

#include "chart/technical_tools_form.h"
#include "chart/tools_form.h"
#include "database/globals.h"
#include "database/settings_record.h"
#include "database/ui_hooks.h"
#include "main/about_box.h"
#include "main/control_form.h"
#include "main/exp_form.h"
#include "main/waiting_form.h"
#include "platform/sys/paths.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "portfolio/down_thrd.h"
#include "portfolio/real_time_form.h"
#include "update/update_form.h"

int main(int argc, char** argv) {
    using namespace kvt;
    // 1, 5.
    auto app = CreateApplication(argc, argv, "Velcarta");
    // 2-4. Logging is on whatever the argument says.
    LoggingOn = 1;
    DataFolder = CurrentFolder();
    if (argc > 1 && std::string(argv[1]) == "1") LoggingOn = 1;
    ShowMessageHook = ShowMessageFromAnyThread;

    // 6. The main window's creation handler loads the settings.
    auto control = std::make_unique<TControlForm>();
    ControlForm = control.get();
    auto realTime = std::make_unique<TRealTimeForm>(control.get());
    RealTimeForm = realTime.get();
    auto update = std::make_unique<TUpdateForm>(control.get());
    UpdateForm = update.get();
    auto tools = std::make_unique<TToolsForm>(control.get());
    ToolsForm = tools.get();
    auto chooser = std::make_unique<TExpForm>(control.get());
    ExpForm = chooser.get();
    auto about = std::make_unique<TAboutBox>(control.get());
    AboutBox = about.get();
    auto waiting = std::make_unique<TWaitingForm>(control.get());
    WaitingForm = waiting.get();
    control->show();

    // 7.
    if (Settings.UpdateServerMode != 0) update->show();
    // 8.
    auto technical = std::make_unique<TTechnicalToolsForm>(control.get());
    TechnicalToolsForm = technical.get();
    technical->move(50, 400);
    technical->show();

    // 9. The loop ends when the main window has closed.
    const int rc = app->exec();
    // No download may complete into windows that are going away.
    DownThrd::Shutdown();
    ShowMessageHook = nullptr;
    return rc;
}
