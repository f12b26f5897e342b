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

namespace kvt {
namespace {

TEST(ProcessViewer, NamesMatchByFilePartWithoutRegardToCase) {
    ProcessListOverride = [] {
        return std::vector<TProcessInfo>{{"BASH", 10}, {"KVT5", 11}, {"", 12}};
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
    ProcessListOverride = [] { return std::vector<TProcessInfo>{{"MYKVT5", 1}}; };
    EXPECT_TRUE(IsProgramRunning("kvt5"));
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
    bool found = false;
    for (int i = 0; i < 100 && !found; ++i) {
        found = IsProgramRunning("kvtprobe38");
        if (!found) usleep(20000);
    }
    EXPECT_TRUE(found);
    bool listed = false;
    for (const auto& p : RefreshProcessList()) listed |= p.ProcessId == pid && p.ExeName == "KVTPROBE38";
    EXPECT_TRUE(listed);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    EXPECT_FALSE(IsProgramRunning("kvtprobe38"));
}

}  // namespace
}  // namespace kvt
