#include "tests/desktop/x_session.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "tests/support/temp_folder.h"

namespace kvt::test {
namespace {

using Clock = std::chrono::steady_clock;

// Starts argv with env added, its output written to the file output.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& output,
            int keepFd = -1) {
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    // Its own process group, so that what it starts ends with it; and it ends with
    // the test program, however that ends (a crash, a time-out).
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(0);
    for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
    const int null = ::open("/dev/null", O_RDONLY);
    if (null >= 0) ::dup2(null, 0);
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (out >= 0) {
        ::dup2(out, 1);
        ::dup2(out, 2);
    }
    for (int fd = 3; fd < 1024; ++fd)
        if (fd != keepFd) ::close(fd);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
}

// How a started program ended: its exit status, or -1 while it runs.
int Ended(pid_t pid) {
    int status = 0;
    if (pid <= 0 || ::waitpid(pid, &status, WNOHANG) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void End(pid_t& pid) {
    if (pid <= 0) return;
    ::kill(-pid, SIGTERM);
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid) {
            pid = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
}

bool Running(pid_t pid) { return pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == 0; }

// What a session's folder records of its server: the display number and the
// server's process id.
constexpr const char* kServerRecord = "server";

// True when an X server accepts connections on the socket at path.
bool ServerAnswers(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return true;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        ::close(fd);
        return true;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const bool answers = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return answers;
}

// Removes path when it is still the file before describes (not one another
// server made meanwhile).
void RemoveIfSame(const std::string& path, const struct stat& before) {
    struct stat now {};
    if (::lstat(path.c_str(), &now) == 0 && now.st_ino == before.st_ino && now.st_dev == before.st_dev)
        ::unlink(path.c_str());
}

// An X server that was killed leaves its socket file (and its lock file, where it
// made one); a server that takes the number later replaces them, but until then
// they stay. Removes them where the recorded server no longer runs and nothing
// answers on the socket. False while the server still runs (it ends some time after
// its program was killed): the session's folder, which alone tells of the server,
// is kept for a later run.
bool ClearEndedServer(const std::string& sessionFolder) {
    std::ifstream record(sessionFolder + kServerRecord);
    long number = -1, pid = 0;
    if (!(record >> number >> pid) || number < 0 || pid <= 0) return true;
    if (ProcessLives(pid)) return false;
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
    struct stat s {};
    if (::lstat(socket.c_str(), &s) == 0 && S_ISSOCK(s.st_mode) && !ServerAnswers(socket)) RemoveIfSame(socket, s);
    const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
    long holder = 0;
    if (::lstat(lock.c_str(), &s) == 0 && S_ISREG(s.st_mode) && std::ifstream(lock) >> holder && holder == pid)
        RemoveIfSame(lock, s);
    return true;
}

// True once a window manager has announced itself on the root window.
bool ManagerAnswers(const std::string& display) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return false;
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                           &data) == Success &&
        data && count == 1)
        found = true;
    if (data) XFree(data);
    XCloseDisplay(d);
    return found;
}

// The last lines a program wrote to its output file, for a message.
std::string Tail(const std::string& path) {
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    constexpr std::size_t kShown = 600;
    if (text.size() > kShown) text = "..." + text.substr(text.size() - kShown);
    return text;
}

}  // namespace

bool ParseDisplayRange(const std::string& text, DisplayRange& range) {
    int first = -1, last = -1, read = 0;
    if (std::sscanf(text.c_str(), "%d-%d%n", &first, &last, &read) != 2 || read != static_cast<int>(text.size()) ||
        first < 0 || last < first || last > 65535)
        return false;
    range.first = first;
    range.last = last;
    return true;
}

bool ParseDesktopSpec(const std::string& text, DesktopSpec& spec) {
    int w = 0, h = 0, read = 0;
    if (std::sscanf(text.c_str(), "%dx%d%n", &w, &h, &read) != 2 || w < 640 || h < 480) return false;
    const std::string rest = text.substr(static_cast<std::size_t>(read));
    if (!rest.empty() && rest != ",nowm") return false;
    spec.width = w;
    spec.height = h;
    spec.windowManager = rest.empty();
    return true;
}

XSession::~XSession() { Stop(); }

void XSession::Stop() {
    End(manager_);
    End(server_);
    if (!folder_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
        folder_.clear();
    }
}

int XSession::ClearEndedSessions() { return RemoveEndedOwnersFolders("desktop", ClearEndedServer); }

bool XSession::Start(const DesktopSpec& spec, const DisplayRange& range) {
    spec_ = spec;
    noFreeDisplay_ = false;
    ClearEndedSessions();
    // The session's own folder: the window manager's settings, what the server and
    // the manager print, and what a later run needs to clear after this one if it is
    // killed.
    try {
        folder_ = MakeOwnedTempFolder("desktop");
    } catch (const std::exception&) {
        error_ = "no folder for the session";
        return false;
    }
    const std::string screen = std::to_string(spec.width) + "x" + std::to_string(spec.height) + "x24";
    const std::string serverLog = folder_ + "server.log";
    // The numbers of the range in turn, from one this program's id picks, so that
    // test programs started together seldom ask for the same one. The server takes
    // a number only where no other server holds it (its lock file and socket), and
    // writes it to a pipe once it accepts connections.
    const int count = range.last - range.first + 1;
    const int from = static_cast<int>(::getpid() % count);
    std::string number;
    for (int i = 0; i < count && number.empty(); ++i) {
        const std::string asked = std::to_string(range.first + (from + i) % count);
        // A number whose lock or socket is there is most likely held: the next one
        // (the server itself settles the rest, and clears what an ended one left).
        struct stat held {};
        if (i + 1 < count && (::lstat(("/tmp/.X" + asked + "-lock").c_str(), &held) == 0 ||
                              ::lstat(("/tmp/.X11-unix/X" + asked).c_str(), &held) == 0))
            continue;
        int fds[2];
        if (::pipe(fds) != 0) {
            error_ = "no pipe";
            Stop();
            return false;
        }
        std::ofstream(serverLog, std::ios::trunc).close();
        server_ = Spawn({"Xvfb", ":" + asked, "-displayfd", std::to_string(fds[1]), "-screen", "0", screen,
                         "-nolisten", "tcp", "-noreset"},
                        {}, serverLog, fds[1]);
        ::close(fds[1]);
        int status = -1;
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        while (Clock::now() < deadline && number.find('\n') == std::string::npos) {
            pollfd p{fds[0], POLLIN, 0};
            if (::poll(&p, 1, 200) <= 0) {
                if ((status = Ended(server_)) >= 0) break;
                continue;
            }
            char buf[32];
            const ssize_t n = ::read(fds[0], buf, sizeof buf);
            if (n <= 0) break;
            number.append(buf, static_cast<std::size_t>(n));
        }
        ::close(fds[0]);
        while (!number.empty() && (number.back() == '\n' || number.back() == '\r')) number.pop_back();
        if (!number.empty()) break;
        // The pipe ends as the server exits, a moment before it can be reaped.
        for (int look = 0; look < 500 && status < 0 && (status = Ended(server_)) < 0; ++look)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (status >= 0) server_ = -1;
        const std::string said = Tail(serverLog);
        // Another server holds the number: the next one.
        if (status >= 0 && (said.find("already running") != std::string::npos ||
                            said.find("already active") != std::string::npos))
            continue;
        error_ = status == 127 ? "Xvfb did not start (is it installed?)"
                               : "Xvfb did not start on display :" + asked + ":\n" + said;
        Stop();
        return false;
    }
    if (number.empty()) {
        noFreeDisplay_ = true;
        error_ = "every X display from :" + std::to_string(range.first) + " to :" + std::to_string(range.last) +
                 " is taken (" + kDisplayRangeVariable + "=first-last names others)";
        Stop();
        return false;
    }
    display_ = ":" + number;
    std::ofstream(folder_ + kServerRecord) << number << ' ' << server_ << '\n';
    if (!spec.windowManager) return true;

    // The window manager as a user's desktop has it, with its own default settings
    // (none of the account's), and no session manager.
    const std::string configHome = folder_ + "config";
    std::error_code ec;
    std::filesystem::create_directory(configHome, ec);
    const std::string managerLog = folder_ + "manager.log";
    manager_ = Spawn({"openbox", "--sm-disable"}, {"DISPLAY=" + display_, "XDG_CONFIG_HOME=" + configHome},
                     managerLog);
    const auto managerDeadline = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < managerDeadline) {
        if (ManagerAnswers(display_)) return true;
        if (!Running(manager_)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    error_ = "openbox did not start (is it installed?)\n" + Tail(managerLog);
    Stop();
    return false;
}

}  // namespace kvt::test
