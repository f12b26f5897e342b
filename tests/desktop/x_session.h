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

// The X display numbers the test programs may take, first to last. A machine's own
// desktops, remote sessions (from 10) and xvfb-run (99) use low numbers; the
// default range lies above them, so that a test never takes a display a user
// or another program is about to start. KVT_DESKTOP_DISPLAYS="first-last" gives
// another.
struct DisplayRange {
    int first = 200;
    int last = 299;
};
inline constexpr const char* kDisplayRangeVariable = "KVT_DESKTOP_DISPLAYS";
// Reads "first-last" (0 <= first <= last < 65536); false when the text is not so.
bool ParseDisplayRange(const std::string& text, DisplayRange& range);

class XSession {
public:
    XSession() = default;
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    // Starts the server on a free display number of range and the window manager,
    // and waits until each answers. False, with error() set, when either does not;
    // noFreeDisplay() then tells whether every display of the range was taken
    // (a condition of the machine, not a fault of the program).
    bool Start(const DesktopSpec& spec, const DisplayRange& range = {});
    bool noFreeDisplay() const { return noFreeDisplay_; }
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
    bool noFreeDisplay_ = false;
};

}  // namespace kvt::test
