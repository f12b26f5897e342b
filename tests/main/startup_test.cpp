// Start-up: the main window's creation handler and the workstation started as a program.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "database/globals.h"
#include "database/settings_record.h"
#include "main/control_form.h"
#include "platform/sys/date_time.h"
#include "platform/sys/paths.h"
#include "platform/sys/save_file.h"
#include "platform/ui/dialogs.h"
#include "tests/support/processes.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait_until.h"

namespace kvt {
namespace {

// Checks start-up in two ways: by building the main form in this process inside a temporary data
// folder, and by running the program binary as a child process started in such a folder. Tests
// that depend on settings, server files, old layouts or leftovers write them before the form is
// built, because creation acts on them, and then compare globals, window properties and files on
// disk. The fixture turns logging on, and the step names cut from the log show the order of
// creation. The child process is watched through the same log, since its memory is out of reach.
std::vector<std::string> CreateLines(const std::string& log) {
    std::vector<std::string> out;
    for (size_t pos = 0; (pos = log.find("--> Create ", pos)) != std::string::npos;) {
        const size_t end = log.find("\r\n", pos);
        // Skips the four characters of the arrow and its space, so "--> Create 1" yields "Create
        // 1". If the last line has no line end, end is npos, the rest of the log is taken and the
        // next find stops the loop.
        out.push_back(log.substr(pos + 4, end - pos - 4));
        pos = end;
    }
    return out;
}

class StartupTest : public testing::Test {
protected:
    void SetUp() override { LoggingOn = 1; }
    void TearDown() override { LoggingOn = 0; }
    test::TempFolder folder;
    // Declared after folder because it takes its path; members are destroyed in reverse, so the
    // scope ends while the folder object still exists.
    test::DataFolderScope scope{folder.path()};
};

TEST_F(StartupTest, CreationLogsItsStepsInOrderOnceTheLogExists) {
    { TControlForm first; }  // the first run creates Update.log while it starts
    // Empties the log but leaves it in place, so the lines read below come from the second form
    // alone and start at its first step.
    folder.write("Update.log", "");
    TControlForm form;
    // The comparison is exact: a missing, repeated or reordered step fails. The numbers 9 and 12
    // do not occur in the expected sequence.
    EXPECT_EQ(CreateLines(folder.read("Update.log")),
              (std::vector<std::string>{"Create 1", "Create 2", "Create 3", "Create 4", "Create 5", "Create 6",
                                        "Create 7", "Create 8", "Create 10", "Create 11", "Create 13", "Create 14",
                                        "Create 15"}));
    EXPECT_EQ(WlistFolder, folder.path() + "Wlist/");
    EXPECT_EQ(MsgNoData, "לא קיימים נתונים לנייר זה");
    EXPECT_EQ(form.layoutDirection(), Qt::RightToLeft);
}

TEST_F(StartupTest, CreationMakesTheMissingFoldersOfTheDataTree) {
    TControlForm form;
    for (const char* f : {"Wlist/List", "Wlist/Port", "Wlist/Portfolio2010", "Wlist/PortfolioIni", "Wlist/Strategy",
                          "NLINES/Conf", "NLINES/YAHOO", "NLINES/Screens", "Database/Group9", "Database/IndayV",
                          "Database/RtV"}) {
        SCOPED_TRACE(f);
        EXPECT_TRUE(FolderExists(folder.file(f)));
    }
    EXPECT_TRUE(FileExists(folder.file("Update.log")));
    EXPECT_TRUE(FileExists(folder.file("Graph.log")));
}

TEST_F(StartupTest, CreationRemovesTheTempFilesOfEndedWrites) {
    // The name carries a process id after ".p". This one belongs to a process that has already
    // ended, the next one to the running test, so the two files differ in whether their writer is
    // still alive.
    const std::string ended = "Wlist/Portfolio2010/A.p" + std::to_string(test::EndedProcessId()) + "-AAAAAA" + kTempSuffix;
    const std::string own = "Wlist/Portfolio2010/A.p" + std::to_string(::getpid()) + "-BBBBBB" + kTempSuffix;
    folder.write(ended, "partial");
    folder.write(own, "partial");
    TControlForm form;
    EXPECT_FALSE(PathExists(folder.file(ended)));
    // A live process may still be writing its file, so creation has to leave it alone.
    EXPECT_TRUE(PathExists(folder.file(own)));
}

TEST_F(StartupTest, EnglishModeSwitchesTheMessagesAndTheCaption) {
    SettingsRecord r = DefaultSettings();
    r.Language = 'E';
    // The record must be on disk before the form exists, as the language is taken from it during
    // creation.
    ASSERT_TRUE(WriteSettingsFile(folder.file("Defs2010.Dat"), r));
    TControlForm form;
    EXPECT_EQ(MsgDownloadFailed, "Communication error - Download failed");
    EXPECT_EQ(form.windowTitle().toStdString(), "Velcarta for Technical Analysis");
    EXPECT_EQ(form.layoutDirection(), Qt::LeftToRight);
}

TEST_F(StartupTest, OldScreenLayoutsMoveIntoTheScreensFolder) {
    // Different letters and lengths, 29 and 58 bytes, show that each layout arrives whole and
    // under its own new name.
    folder.write("Scr_hul.kvt", std::string(29, 'x'));
    folder.write("Scr3.kvt", std::string(58, 'y'));
    TControlForm form;
    EXPECT_EQ(folder.read("NLINES/Screens/מדדי חול"), std::string(29, 'x'));
    EXPECT_EQ(folder.read("NLINES/Screens/תצורת מסך 3"), std::string(58, 'y'));
    EXPECT_FALSE(FileExists(folder.file("Scr_hul.kvt")));
}

TEST_F(StartupTest, ServerFilesReplaceTheBaseAddressesOnlyWithWebAddresses) {
    // The spaces in front and the line end must be gone from the address, which the exact
    // comparison below checks.
    folder.write("Server.ini", "  https://site.example/\r\n");
    folder.write("Server2020.ini", "ftp://nowhere\r\n");
    TControlForm form;
    EXPECT_EQ(SiteBaseUrl.get(), "https://site.example/");
    EXPECT_EQ(DataServerBaseUrl.get(), kDefaultServerBaseUrl);
}

TEST_F(StartupTest, ClosingAsksFirstAndNoKeepsTheWindow) {
    TControlForm form;
    form.show();
    DialogScript script;
    // The answer is queued before close(), because the question is asked and answered inside that
    // call.
    script.answerButton(MsgButton::No);
    EXPECT_FALSE(form.close());
    EXPECT_EQ(script.messages(), (std::vector<std::string>{"? האם הנך בטוח שברצונך לסגור את Velcarta"}));
    script.answerButton(MsgButton::Yes);
    EXPECT_TRUE(form.close());
}

TEST(ScreenLayout, TagsAndBaseWidthsBySize) {
    const struct {
        int w, h;
        const char* tag;
        int base, font, panels;
    } cases[] = {
        {800, 600, "1024768", 710, 12, 4},     {1024, 768, "1024768", 934, 12, 4},
        {1152, 864, "1200768", 1152, 12, 4},   {1280, 768, "1200768", 1280, 12, 6},
        {1600, 900, "1200900", 1600, 12, 6},   {1920, 1080, "1200900", 1920, 15, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.w);
        const ScreenLayout l = ComputeScreenLayout(c.w, c.h);
        EXPECT_EQ(l.sizeTag, c.tag);
        EXPECT_EQ(l.panelBaseWidth, c.base);
        EXPECT_EQ(l.messageFontSize, c.font);
        EXPECT_EQ(l.tickerPanels, c.panels);
    }
}

// The workstation as a program, started offscreen in an empty folder.
TEST(Kvt5Program, StartsInAnEmptyFolderWritesItsRecordAndKeepsRunning) {
    test::TempFolder folder;
    auto start = [&](const char* arg) {
        const pid_t pid = fork();
        if (pid == 0) {
            // The child leaves through _exit, so a failed chdir or execl does not run the test
            // program's own exit handlers a second time.
            if (chdir(folder.path().c_str()) != 0) _exit(127);
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            execl(KVT5_BINARY, "Kvt5", arg, static_cast<char*>(nullptr));
            _exit(127);
        }
        return pid;
    };
    // Waits until the log holds the line `times` times (a second run finds the
    // first run's lines already there).
    auto waitForLine = [&](const std::string& text, int times = 1) {
        return test::WaitUntil([&] {
            const std::string log = folder.read("Update.log");
            int found = 0;
            // Moves past each match before searching again, so one line is counted once.
            for (size_t pos = 0; (pos = log.find(text, pos)) != std::string::npos; pos += text.size()) ++found;
            return found >= times;
        });
    };
    auto stop = [](pid_t pid) {
        int status = 0;
        // With WNOHANG, waitpid returns 0 while the child still runs; its pid here would mean that
        // it had already ended.
        EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the program ended on its own";
        kill(pid, SIGTERM);
        // Waits for the end and collects the child, so the next start does not overlap with this
        // run.
        waitpid(pid, &status, 0);
    };

    pid_t pid = start("0");  // any argument: logging is on all the same
    ASSERT_TRUE(waitForLine("Create 15"));
    // Leaves the program running a little after its last logged step, so a crash just after
    // creation is caught by the check in stop.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    stop(pid);
    const std::string record = folder.read("Defs2010.Dat");
    ASSERT_EQ(record.size(), 168u);
    EXPECT_TRUE(FileExists(folder.file("Graph.log")));

    // Started again, it reads the record back unchanged and logs every step.
    pid = start("1");
    ASSERT_TRUE(waitForLine("Create 15", 2));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    stop(pid);
    EXPECT_EQ(folder.read("Defs2010.Dat"), record);
    // The line end is part of the search; without it "Create 10" would match as well.
    EXPECT_NE(folder.read("Update.log").find("--> Create 1\r\n"), std::string::npos);
}

}  // namespace
}  // namespace kvt
