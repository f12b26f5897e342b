#pragma once
// A desktop of its own for a test program: an X server (Xvfb) with a screen of the
// size asked for and, unless none is asked for, a real window manager (openbox) on
// it. Both are the test's children; they end with the object, and with the test
// program however it ends. The program's windows then meet what a user's desktop
// does to them: frames, focus rules, iconifying, stacking, activation by a task bar.
#include <sys/types.h>

#include <string>

namespace kvt::test {

struct DesktopSpec {
    int width = 1366;
    int height = 768;
    bool windowManager = true;
};

// Reads "1024x768" or "1024x768,nowm"; false when the text is neither.
bool ParseDesktopSpec(const std::string& text, DesktopSpec& spec);

class XSession {
public:
    XSession() = default;
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    // Starts the server on a free display number and the window manager, and waits
    // until each answers. False, with error() set, when either does not.
    bool Start(const DesktopSpec& spec);
    // ":N" of the running server.
    const std::string& display() const { return display_; }
    const std::string& error() const { return error_; }
    const DesktopSpec& spec() const { return spec_; }

    // Removes what sessions of test programs that were killed left: their folders,
    // and their X servers' lock files and sockets; the number of sessions cleared.
    // Start does it first.
    static int ClearEndedSessions();

private:
    void Stop();
    DesktopSpec spec_;
    std::string display_, error_;
    // The session's folder in the temp folder (ending with "/").
    std::string folder_;
    pid_t server_ = -1;
    pid_t manager_ = -1;
};

}  // namespace kvt::test
