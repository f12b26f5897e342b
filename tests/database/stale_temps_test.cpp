// The start-up sweep of temp files that a killed save or download left in the data tree.
#include "database/stale_temps.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "database/globals.h"
#include "database/logs.h"
#include "platform/sys/paths.h"
#include "platform/sys/save_file.h"
#include "tests/support/processes.h"
#include "tests/support/temp_folder.h"

namespace kvt {
namespace {

std::string Temp(const std::string& base, long writer, const char* tag) {
    return base + ".p" + std::to_string(writer) + "-" + tag + kTempSuffix;
}

TEST(StaleTemps, TempsOfEndedWritersGoAndTheRestStays) {
    test::TempFolder folder;
    test::DataFolderScope scope(folder.path());
    test::RunningProcess running;
    ASSERT_GT(running.id(), 0);
    const long ended = test::EndedProcessId();
    const long self = ::getpid();
    const struct {
        std::string path;  // below the data folder
        bool removed;
    } cases[] = {
        {Temp("Defs2010.Dat", ended, "AAAAAA"), true},
        {Temp("Defs2010.Dat", running.id(), "BBBBBB"), false},  // another copy of the program still saving
        {Temp("DefsGraph.Dat", self, "CCCCCC"), false},
        {Temp("Database/Kvt", ended, "dl0001"), true},  // a download
        {Temp("Database/Days/Pas.qop", ended, "AAAAAA"), true},
        {Temp("Database/Group1/00000042.kvt", ended, "AAAAAA"), true},
        {Temp("Database/.reload", ended, "fold01") + "/01111111.kvt", true},  // a scratch folder, whole
        {Temp("Database/.reload", running.id(), "fold02") + "/01111112.kvt", false},
        {Temp("Wlist/Portfolio2010/A", ended, "AAAAAA"), true},
        {Temp("Wlist/Backup/A", ended, "AAAAAA"), true},
        {Temp("Wlist/PortfolioIni/Aw.ini", ended, "AAAAAA"), true},
        {Temp("Nlines/Conf/1234.ini", ended, "AAAAAA"), true},  // a tree copied from Windows
        {Temp("Nlines/Screens/מדדי ישראל/layout", ended, "AAAAAA"), true},
        {Temp("Csv/TEVA-RSI14.csv", ended, "AAAAAA"), true},
        {std::string("Wlist/Portfolio2010/B.ab12cd") + kTempSuffix, false},  // no writer in the name
        {"Wlist/Portfolio2010/" + std::string("C.p") + std::to_string(ended) + "-AAAAAA.txt", false},
        {Temp("Other/x", ended, "AAAAAA"), false},  // a folder the program never writes
    };
    for (const auto& c : cases) folder.write(c.path, "partial");
    // A link inside the tree is not followed out of it.
    test::TempFolder outside;
    outside.write(Temp("list", ended, "AAAAAA"), "partial");
    std::filesystem::create_directory_symlink(outside.path(), folder.file("Database/link"));
    LoggingOn = 1;
    CreateLogFiles();

    EXPECT_EQ(RemoveStaleTempFiles(), 11);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(PathExists(folder.file(c.path)), !c.removed);
    }
    EXPECT_FALSE(PathExists(folder.file(Temp("Database/.reload", ended, "fold01"))));
    EXPECT_TRUE(FileExists(outside.file(Temp("list", ended, "AAAAAA"))));
    EXPECT_NE(folder.read("Update.log").find("Start: 11 temp files of an ended write removed"), std::string::npos);
    // Nothing left: nothing removed, nothing logged.
    const std::string log = folder.read("Update.log");
    EXPECT_EQ(RemoveStaleTempFiles(), 0);
    EXPECT_EQ(folder.read("Update.log"), log);
    LoggingOn = 0;
}

}  // namespace
}  // namespace kvt
