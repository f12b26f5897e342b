// The main window's download routine and the waiting box's cancel.
#include <gtest/gtest.h>

#include "database/globals.h"
#include "database/logs.h"
#include "main/control_form.h"
#include "main/waiting_form.h"
#include "tests/support/temp_folder.h"
#include "update/server_download.h"

namespace kvt {
namespace {

TEST(ControlFormDownloads, TheWaitingBoxsCancelEndsTheTransfer) {
    test::TempFolder folder;
    test::DataFolderScope scope{folder.path()};
    LoggingOn = 1;
    CreateLogFiles();
    TControlForm form;
    MainWindowHttp().Configure(1, 0);
    folder.write("Database/Rt/Downloaded.kvt", "old");
    // Nothing listens on port 1: a transfer that starts fails to connect and logs
    // it; a cancelled one ends before it connects.
    struct Case {
        std::uint8_t cancelled;
        bool connectionTried;
    } cases[] = {{1, false}, {0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.cancelled));
        folder.write("Update.log", "");
        WaitingBoxCancelled = c.cancelled;
        EXPECT_FALSE(form.DownloadServerFile("http://127.0.0.1:1/x", "", folder.file("Database/Rt/Downloaded.kvt"),
                                             false, false));
        const std::string log = folder.read("Update.log");
        EXPECT_NE(log.find("Download: http://127.0.0.1:1/x"), std::string::npos) << log;
        EXPECT_EQ(log.find("AdvHttp1 Error 03") != std::string::npos, c.connectionTried) << log;
        EXPECT_EQ(folder.read("Database/Rt/Downloaded.kvt"), "old");
    }
    WaitingBoxCancelled = 0;
    LoggingOn = 0;
}

}  // namespace
}  // namespace kvt
