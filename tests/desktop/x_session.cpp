#include "tests/desktop/x_session.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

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
    if (!configHome_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(configHome_, ec);
        configHome_.clear();
    }
}

bool XSession::Start(const DesktopSpec& spec) {
    spec_ = spec;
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
    if (!spec.windowManager) return true;

    // The window manager as a user's desktop has it, with its own default settings
    // (none of the account's), and no session manager.
    char folder[] = "/tmp/kvt-openbox-XXXXXX";
    if (!::mkdtemp(folder)) {
        error_ = "no folder for the window manager";
        Stop();
        return false;
    }
    configHome_ = folder;
    manager_ = Spawn({"openbox", "--sm-disable"}, {"DISPLAY=" + display_, "XDG_CONFIG_HOME=" + configHome_});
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
