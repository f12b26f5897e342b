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

pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, int keepFd = -1) {
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    // Its own process group, so that what it starts ends with it; and it ends with
    // the test program, however that ends (a crash, a time-out).
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(0);
    for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
    }
    for (int fd = 3; fd < 1024; ++fd)
        if (fd != keepFd) ::close(fd);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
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

}  // namespace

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

bool XSession::Start(const DesktopSpec& spec) {
    spec_ = spec;
    ClearEndedSessions();
    // The session's own folder: the window manager's settings, and what a later
    // run needs to clear after this one if it is killed.
    try {
        folder_ = MakeOwnedTempFolder("desktop");
    } catch (const std::exception&) {
        error_ = "no folder for the session";
        return false;
    }
    // The server writes the display number it chose to a pipe once it accepts
    // connections, so that parallel test programs never race for one.
    int fds[2];
    if (::pipe(fds) != 0) {
        error_ = "no pipe";
        return false;
    }
    const std::string screen = std::to_string(spec.width) + "x" + std::to_string(spec.height) + "x24";
    server_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten", "tcp",
                     "-noreset"},
                    {}, fds[1]);
    ::close(fds[1]);
    std::string number;
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < deadline && number.find('\n') == std::string::npos) {
        pollfd p{fds[0], POLLIN, 0};
        if (::poll(&p, 1, 200) <= 0) {
            if (!Running(server_)) break;
            continue;
        }
        char buf[32];
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        number.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == '\r')) number.pop_back();
    if (number.empty()) {
        error_ = "Xvfb did not start (is it installed?)";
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
    manager_ = Spawn({"openbox", "--sm-disable"}, {"DISPLAY=" + display_, "XDG_CONFIG_HOME=" + configHome});
    const auto managerDeadline = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < managerDeadline) {
        if (ManagerAnswers(display_)) return true;
        if (!Running(manager_)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    error_ = "openbox did not start (is it installed?)";
    Stop();
    return false;
}

}  // namespace kvt::test
