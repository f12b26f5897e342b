// The workstation's main block: the logging switch and the data folder first, then
// the long-lived windows in their fixed order, then the message loop.
#include <QApplication>
#include <string>

#include "database/globals.h"
#include "database/ui_hooks.h"
#include "main/startup.h"
#include "platform/sys/paths.h"
#include "platform/ui/application.h"
#include "platform/ui/background_task.h"
#include "platform/ui/dialogs.h"
#include "portfolio/down_thrd.h"

int main(int argc, char** argv) {
    using namespace kvt;
    auto app = CreateApplication(argc, argv, "Velcarta");
    // Logging is on whatever the argument says.
    LoggingOn = 1;
    DataFolder = CurrentFolder();
    if (argc > 1 && std::string(argv[1]) == "1") LoggingOn = 1;
    ShowMessageHook = ShowMessageFromAnyThread;

    int rc = 0;
    {
        StartupWindows windows = CreateStartupWindows();

        // The loop ends when the main window has closed.
        rc = app->exec();
        // No download may complete into windows that are going away.
        DownThrd::Shutdown();
        ShowMessageHook = nullptr;
        ForgetStartupWindows();
    }
    // The windows' work let go when they went was cancelled with them: it ends
    // before what it reaches of the program does.
    BackgroundTask::Shutdown(10000);
    return rc;
}
