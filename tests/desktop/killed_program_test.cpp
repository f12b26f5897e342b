// A desktop test program that is killed (a CTest time-out kills it and whatever it
// started) leaves no process of its own running, and the next run
// clears what it left in the temp folder: the demo's folders, its desktop's folder,
// and its X server's socket.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/sys/save_file.h"
#include "tests/support/temp_folder.h"

namespace kvt::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct ProcessInfo {
    long pid = 0;
    long parent = 0;
    std::string name;
};

// The file's bytes; none where it cannot be read (a process's file goes with the
// process, as it is read).
std::string ReadWhole(const std::string& path) { return ReadWholeFile(path).value_or(""); }

// Every process the system shows, with its parent and its name.
std::vector<ProcessInfo> Processes() {
    std::vector<ProcessInfo> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/proc", ec)) {
        const std::string id = e.path().filename().string();
        if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos) continue;
        // "pid (name) state parent ...": the name may hold any character.
        const std::string stat = ReadWhole("/proc/" + id + "/stat");
        const std::size_t open = stat.find('('), close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close + 4 >= stat.size()) continue;
        ProcessInfo p;
        p.pid = std::stol(id);
        p.name = stat.substr(open + 1, close - open - 1);
        p.parent = std::atol(stat.c_str() + close + 4);
        out.push_back(p);
    }
    return out;
}

// The processes below pid, at any depth.
std::vector<ProcessInfo> Descendants(long pid) {
    const std::vector<ProcessInfo> all = Processes();
    std::vector<ProcessInfo> out;
    std::vector<long> parents{pid};
    for (std::size_t i = 0; i < parents.size(); ++i)
        for (const ProcessInfo& p : all)
            if (p.parent == parents[i]) {
                out.push_back(p);
                parents.push_back(p.pid);
            }
    return out;
}

// The NUL-separated entries of a process's command line or environment.
std::vector<std::string> Entries(long pid, const char* file) {
    std::vector<std::string> out;
    const std::string text = ReadWhole("/proc/" + std::to_string(pid) + "/" + file);
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t end = text.find('\0', from);
        out.push_back(text.substr(from, end == std::string::npos ? std::string::npos : end - from));
        if (end == std::string::npos) break;
        from = end + 1;
    }
    return out;
}

// This test program run again with a test filter, its output written to output; its id.
pid_t RunThisProgram(const std::string& filter, const std::string& output) {
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string filterArg = "--gtest_filter=" + filter;
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    // Nothing of the test's own: not the test's ending with it, not its files.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out >= 0) {
        ::dup2(out, 1);
        ::dup2(out, 2);
    }
    ::execl(self.c_str(), self.c_str(), filterArg.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
}

// The processes that end while the test runs come to it (it is their subreaper)
// rather than to the system's first process: it sees which still run, and reaps them.
class Subreaper {
public:
    Subreaper() { ::prctl(PR_SET_CHILD_SUBREAPER, 1); }
    ~Subreaper() { ::prctl(PR_SET_CHILD_SUBREAPER, 0); }
    Subreaper(const Subreaper&) = delete;
    Subreaper& operator=(const Subreaper&) = delete;
};

// True when an X server accepts connections on the socket at path.
bool ServerAnswers(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    const bool answers = fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0) ::close(fd);
    return answers;
}

TEST(KilledDesktopTestProgram, LeavesNoProcessAndTheNextRunClearsItsFolders) {
    Subreaper subreaper;
    // What the runs print, kept for a message that says why a step failed.
    const TempFolder scratch;
    const std::string victimSaid = scratch.path() + "killed-run.txt";
    const auto said = [&victimSaid] { return "\nwhat the killed run printed:\n" + ReadWhole(victimSaid); };
    // A real desktop test, killed while the demo's data are being written, as a
    // time-out would catch it: the writer is held where it is, so that it is still
    // there when the program is killed.
    const pid_t victim = RunThisProgram("Languages/Keyboard.LogOnTypedAtStartUpAsTheUserTypesIt/English", victimSaid);
    ASSERT_GT(victim, 0);
    long writer = 0;
    const auto deadline = Clock::now() + std::chrono::seconds(180);
    while (!writer && Clock::now() < deadline) {
        for (const ProcessInfo& p : Descendants(victim))
            if (p.name == "kvt-demo-data") writer = p.pid;
        if (!writer) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!writer) {
        ::kill(victim, SIGKILL);
        ::waitpid(victim, nullptr, 0);
        FAIL() << "the demo's data were never written" << said();
    }
    ::kill(static_cast<pid_t>(writer), SIGSTOP);

    // What the program started, and where they put what they leave.
    const std::vector<ProcessInfo> started = Descendants(victim);
    std::vector<std::string> leftFolders;
    std::string socket;
    for (const ProcessInfo& p : started) {
        if (p.name == "kvt-demo-data") {
            // Its first argument is the workstation's folder inside the test's folder.
            const std::vector<std::string> args = Entries(p.pid, "cmdline");
            if (args.size() > 1) leftFolders.push_back(fs::path(args[1]).parent_path().string());
        } else if (p.name == "openbox") {
            // Its settings' folder, and the display it manages, whose server's socket it is.
            for (const std::string& e : Entries(p.pid, "environ")) {
                if (e.starts_with("XDG_CONFIG_HOME=")) leftFolders.push_back(e.substr(16));
                if (e.starts_with("DISPLAY=:")) socket = "/tmp/.X11-unix/X" + e.substr(9);
            }
        }
    }
    ASSERT_EQ(leftFolders.size(), 2u) << "the demo's folder and the window manager's, from " << started.size()
                                      << " processes" << said();
    ASSERT_FALSE(socket.empty()) << "no display" << said();
    // What it will leave is there while it runs (no run clears a running program's).
    std::error_code ec;
    for (const std::string& f : leftFolders) EXPECT_TRUE(fs::exists(f)) << f;
    EXPECT_TRUE(fs::exists(fs::symlink_status(socket, ec))) << socket;

    ASSERT_EQ(::kill(victim, SIGKILL), 0);
    ASSERT_EQ(::waitpid(victim, nullptr, 0), victim);
    // Soon nothing it started runs: each of them ends with it (the deadline is only
    // how long a busy machine may take to end them).
    std::vector<std::string> running;
    const auto ends = Clock::now() + std::chrono::seconds(60);
    do {
        running.clear();
        for (const ProcessInfo& p : started) {
            ::waitpid(static_cast<pid_t>(p.pid), nullptr, WNOHANG);
            if (ProcessLives(p.pid)) running.push_back(p.name + " " + std::to_string(p.pid));
        }
        if (!running.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (!running.empty() && Clock::now() < ends);
    EXPECT_EQ(running, std::vector<std::string>{}) << "still running a minute after the kill" << said();
    for (const ProcessInfo& p : started) {
        if (!ProcessLives(p.pid)) continue;
        ::kill(static_cast<pid_t>(p.pid), SIGKILL);
        ::waitpid(static_cast<pid_t>(p.pid), nullptr, 0);
    }

    // The next run clears what it left (a test program that another runner started
    // meanwhile may have cleared it already).
    const std::string nextSaid = scratch.path() + "next-run.txt";
    const pid_t next = RunThisProgram("NoTestIsNamedSo", nextSaid);
    ASSERT_GT(next, 0);
    int status = -1;
    ASSERT_EQ(::waitpid(next, &status, 0), next);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the next run failed: " << status << "\n" << ReadWhole(nextSaid);
    for (const std::string& f : leftFolders) EXPECT_FALSE(fs::exists(f)) << f << " left";
    // Unless another run's server took the number meanwhile: its lock names it, and
    // it may not answer yet.
    long server = 0;
    for (const ProcessInfo& p : started)
        if (p.name == "Xvfb") server = p.pid;
    const std::string display = socket.substr(socket.rfind('X') + 1);
    const long holder = std::atol(ReadWhole("/tmp/.X" + display + "-lock").c_str());
    const bool taken = holder > 0 && holder != server && ProcessLives(holder);
    if (!taken && !ServerAnswers(socket)) {
        EXPECT_FALSE(fs::exists(fs::symlink_status(socket, ec))) << socket << " left";
    }
}

}  // namespace
}  // namespace kvt::test
