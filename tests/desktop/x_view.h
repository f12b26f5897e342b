#pragma once
// The X server's own view of the desktop and the user's hands on it, through a
// connection of the test's own (not the program's): which windows are mapped,
// iconified or stacked above which, where their frames lie, what pixels the screen
// shows; and real input through the XTest extension (the pointer, the keyboard),
// plus what a task bar does (activate a window, iconify it, ask it to close).
#include <QImage>
#include <QPoint>
#include <QRect>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/support/wait_until.h"

// Xlib's connection type, declared as Xlib declares it.
struct _XDisplay;

namespace kvt::test {

// An X window id (Window in Xlib), kept apart from Xlib's headers.
using XWindowId = unsigned long;

class XView {
public:
    explicit XView(const std::string& display);
    ~XView();
    XView(const XView&) = delete;
    XView& operator=(const XView&) = delete;

    bool ok() const { return display_ != nullptr; }
    QSize screenSize() const;
    // True when a window manager runs on the screen.
    bool hasWindowManager() const;

    // ---- What the server shows ----
    // The top-level client windows from the bottom of the stack to its top
    // (the manager's stacking list; without a manager, the root's children).
    std::vector<XWindowId> stacking() const;
    // ICCCM WM_STATE: the manager holds it iconified.
    bool iconic(XWindowId w) const;
    // Mapped and every ancestor mapped: it can be seen.
    bool viewable(XWindowId w) const;
    // The _NET_WM_STATE atoms set on the window ("_NET_WM_STATE_HIDDEN", ...).
    std::vector<std::string> netStates(XWindowId w) const;
    bool hasNetState(XWindowId w, const std::string& state) const;
    // The client area on the screen, and with the manager's frame around it.
    QRect clientRect(XWindowId w) const;
    QRect frameRect(XWindowId w) const;
    // The window that WM_TRANSIENT_FOR names, 0 when none.
    XWindowId transientFor(XWindowId w) const;
    std::string name(XWindowId w) const;
    // The client the manager says is active (_NET_ACTIVE_WINDOW), 0 when none.
    XWindowId activeWindow() const;
    // The client whose frame is topmost among the viewable ones at p, 0 when none.
    XWindowId topClientAt(QPoint p) const;
    // The screen's pixels over r.
    QImage grab(const QRect& r) const;

    // ---- The user's hands (XTest) ----
    void movePointer(QPoint p);
    void click(QPoint p, int button = 1);
    // Two clicks as one hand gives them: sent together, so that the server stamps
    // them close whatever keeps this process from running between the two.
    void doubleClick(QPoint p, int button = 1);
    // A key by its keysym name ("Tab", "Return", "a", "Escape", "F4") with the
    // modifiers held around it ("Shift_L", "Control_L", "Alt_L").
    void key(const std::string& keysym, const std::vector<std::string>& modifiers = {});
    // Presses a key alone and lets it go (a lone Shift, say).
    void tap(const std::string& keysym) { key(keysym); }
    // Types Latin text key by key, with Shift where a character needs it.
    void type(const std::string& text);

    // ---- What a task bar or a window's buttons ask of the manager ----
    // Activation as a task bar or a pager asks for it (source 2).
    void activate(XWindowId w);
    // Iconify as the window's minimise button does (WM_CHANGE_STATE).
    void iconify(XWindowId w);
    // Maps the window again, as some pagers restore an iconified window.
    void map(XWindowId w);
    // The close button: the manager asks the window to close (WM_DELETE_WINDOW).
    void requestClose(XWindowId w);
    // The keyboard given straight to a window, as any program may do where no
    // manager keeps it (0: to the window under the pointer, whichever it is).
    void focus(XWindowId w);
    // The window put on top of the others, as any program may restack a window
    // where no manager keeps the order (a script, a pager).
    void raise(XWindowId w);

    // Returns once the window manager has handled everything sent to it before the
    // call (the test's own input included): it answers a request of the test's in
    // turn with the rest. False when it did not answer within ms; true at once
    // without a manager.
    bool managerRoundTrip(int ms = kBusyMachineMs) const;

    // ---- What happens to a window between two looks ----
    // From now on, counts the times w is taken off the screen (unmapped by the
    // manager iconifying it or by the program hiding it); polling its state could
    // miss one that is undone within a look.
    void watchTakeDowns(XWindowId w);
    // The count since watchTakeDowns(w).
    int takeDowns(XWindowId w) const;

    void sync() const;

    // ---- More of the user's hands, and another program ----
    // Presses the button at `from`, moves the pointer to `to` in steps as a hand
    // drags, rests there and lets the button go. `between` runs after each step and
    // before the release (the program's events, for as long as a hand takes).
    void drag(QPoint from, QPoint to, const std::function<void()>& between = {}, int button = 1);
    // The same by way of via: the hand passes over via on its way to `to`.
    void dragThrough(QPoint from, QPoint via, QPoint to, const std::function<void()>& between = {});
    // A plain window of another program (a client of this connection): mapped with
    // its name at r, its position asked of the manager; 0 when none could be made.
    XWindowId createWindow(const QRect& r, const std::string& name);
    void destroyWindow(XWindowId w);

private:
    ::_XDisplay* display_ = nullptr;
    mutable std::map<XWindowId, int> takeDowns_;
    // A window of the test's own that is never shown: what the round trip asks about.
    mutable XWindowId probe_ = 0;
    // Presses the button at the path's first point, moves along it and lets go at
    // its last.
    void dragAlong(const std::vector<QPoint>& path, const std::function<void()>& between, int button);
    // Reads the events that arrived for the watched windows.
    void readEvents() const;
    unsigned long atom(const char* name) const;
    void clientMessage(XWindowId w, const char* type, long l0, long l1 = 0, long l2 = 0) const;
};

}  // namespace kvt::test
