// The running-program check: the name's file part, upper-cased, inside any
// running program's name.
#include "installer/process_viewer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/sys/paths.h"
#include "platform/sys/save_file.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait_until.h"

namespace kvt {
namespace {

TEST(ProcessViewer, NamesMatchByFilePartWithoutRegardToCase) {
    const long self = static_cast<long>(getuid());
    ProcessListOverride = [self] {
        return std::vector<TProcessInfo>{{"BASH", 10, self, ""}, {"KVT5", 11, self, ""}, {"", 12, self, ""}};
    };
    const struct {
        const char* name;
        bool running;
    } cases[] = {
        {"", false},                     // no enumeration at all
        {"Kvt5", true},                  //
        {"kvt5", true},                  // case
        {"/opt/Velcarta/kvt5", true},    // a path: only its file part counts
        {"C:\\Velcarta\\KVT5", true},    //
        {"D:kvt5", true},                //
        {"Kvt4", false},                 //
        {"vt5", true},                   // a part of a name matches too
        {"/opt/", false},                // no file part
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsProgramRunning(c.name), c.running);
    }
    ProcessListOverride = [self] { return std::vector<TProcessInfo>{{"MYKVT5", 1, self, ""}}; };
    EXPECT_TRUE(IsProgramRunning("kvt5"));
    ProcessListOverride = nullptr;
}

// Only a process that can hold the files the install replaces blocks it: the
// installing user's own, or one running from the target folder.
TEST(ProcessViewer, AnotherUsersCopyElsewhereDoesNotCount) {
    const long self = static_cast<long>(getuid()), other = self + 1;
    const struct {
        long uid;
        const char* path;
        const char* target;
        bool running;
    } cases[] = {
        {self, "/home/me/Velcarta/Kvt5", "/home/me/Velcarta", true},
        {self, "/opt/elsewhere/Kvt5", "/home/me/Velcarta", true},    // the user's own, anywhere
        {other, "", "/home/me/Velcarta", false},                     // path unreadable: another user's
        {other, "/home/other/Velcarta/Kvt5", "/home/me/Velcarta", false},
        {other, "/home/me/Velcarta/Kvt5", "/home/me/Velcarta", true},  // inside the target folder
        {other, "/home/me/Velcarta/bin/Kvt5", "/home/me/Velcarta/", true},
        {other, "/home/me/Velcarta2/Kvt5", "/home/me/Velcarta", false},  // a sibling folder
        {other, "/home/me/Velcarta/Kvt5", "", false},                    // no target given
        {-1, "", "/home/me/Velcarta", false},                            // ended meanwhile
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " in " + c.target + " uid " + std::to_string(c.uid));
        ProcessListOverride = [&c] { return std::vector<TProcessInfo>{{"KVT5", 42, c.uid, c.path}}; };
        EXPECT_EQ(IsProgramRunning("Kvt5", c.target), c.running);
    }
    ProcessListOverride = nullptr;
}

TEST(ProcessViewer, FindsARealProcessByItsExecutable) {
    test::TempFolder temp;
    // A copy of sleep under a name of the test's own.
    const std::string program = temp.file("KvtProbe38");
    ASSERT_TRUE(CopyFileAtomic("/bin/sleep", program));
    ASSERT_EQ(::chmod(program.c_str(), 0755), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        execl(program.c_str(), "sleep", "30", static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(test::WaitUntil([] { return IsProgramRunning("kvtprobe38"); }));
    bool listed = false;
    for (const auto& p : RefreshProcessList())
        listed |= p.ProcessId == pid && p.ExeName == "KVTPROBE38" && p.Uid == static_cast<long>(getuid()) &&
                  p.ExePath.ends_with("/KvtProbe38");
    EXPECT_TRUE(listed);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    EXPECT_FALSE(IsProgramRunning("kvtprobe38"));
}

}  // namespace
}  // namespace kvt
