#include "tests/desktop/x_view.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <thread>

namespace kvt::test {
namespace {

// One property of a window as a list of longs (windows, atoms, cardinals).
std::vector<unsigned long> LongsOf(Display* d, Window w, Atom property, Atom type) {
    std::vector<unsigned long> out;
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, property, 0, 4096, False, type, &actual, &format, &count, &after, &data) ==
            Success &&
        data && format == 32) {
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        out.assign(values, values + count);
    }
    if (data) XFree(data);
    return out;
}

// The X server answers each request of a connection in order; a short sleep lets the
// manager, a client of its own, act on what was sent.
void Settle() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

}  // namespace

// A window the program destroyed while the test asked about it is no failure of
// the test's connection: Xlib's default handler would end the process.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

XView::XView(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
    XSetErrorHandler(IgnoreErrors);
    if (!display_) return;
    // The server gives its keyboard the test's input device's map at the first key
    // the test presses, and a window manager then sets its key bindings again. Once
    // here, before any window: not between a chord's keys.
    XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, XK_Shift_L), True, CurrentTime);
    XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, XK_Shift_L), False, CurrentTime);
    XSync(display_, False);
    managerRoundTrip();
}

XView::~XView() {
    if (display_) XCloseDisplay(display_);
}

unsigned long XView::atom(const char* name) const { return XInternAtom(display_, name, False); }

void XView::sync() const { XSync(display_, False); }

QSize XView::screenSize() const {
    return {DisplayWidth(display_, DefaultScreen(display_)), DisplayHeight(display_, DefaultScreen(display_))};
}

bool XView::hasWindowManager() const {
    return !LongsOf(display_, DefaultRootWindow(display_), atom("_NET_SUPPORTING_WM_CHECK"), XA_WINDOW).empty();
}

std::vector<XWindowId> XView::stacking() const {
    const Window root = DefaultRootWindow(display_);
    if (hasWindowManager()) return LongsOf(display_, root, atom("_NET_CLIENT_LIST_STACKING"), XA_WINDOW);
    std::vector<XWindowId> out;
    Window rootOut = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display_, root, &rootOut, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes a{};
            if (XGetWindowAttributes(display_, children[i], &a) && !a.override_redirect) out.push_back(children[i]);
        }
    }
    if (children) XFree(children);
    return out;
}

bool XView::iconic(XWindowId w) const {
    const Atom state = atom("WM_STATE");
    const auto values = LongsOf(display_, w, state, state);
    return !values.empty() && values[0] == IconicState;
}

bool XView::viewable(XWindowId w) const {
    XWindowAttributes a{};
    return XGetWindowAttributes(display_, w, &a) && a.map_state == IsViewable;
}

std::vector<std::string> XView::netStates(XWindowId w) const {
    std::vector<std::string> out;
    for (unsigned long a : LongsOf(display_, w, atom("_NET_WM_STATE"), XA_ATOM)) {
        char* name = XGetAtomName(display_, a);
        if (name) {
            out.emplace_back(name);
            XFree(name);
        }
    }
    return out;
}

bool XView::hasNetState(XWindowId w, const std::string& state) const {
    for (const std::string& s : netStates(w))
        if (s == state) return true;
    return false;
}

QRect XView::clientRect(XWindowId w) const {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(display_, w, &a)) return {};
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display_, w, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    return {x, y, a.width, a.height};
}

QRect XView::frameRect(XWindowId w) const {
    QRect r = clientRect(w);
    const auto extents = LongsOf(display_, w, atom("_NET_FRAME_EXTENTS"), XA_CARDINAL);
    if (extents.size() == 4)
        r.adjust(-static_cast<int>(extents[0]), -static_cast<int>(extents[2]), static_cast<int>(extents[1]),
                 static_cast<int>(extents[3]));
    return r;
}

XWindowId XView::transientFor(XWindowId w) const {
    Window owner = 0;
    return XGetTransientForHint(display_, w, &owner) ? owner : 0;
}

std::string XView::name(XWindowId w) const {
    const auto utf8 = atom("UTF8_STRING");
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string out;
    if (XGetWindowProperty(display_, w, atom("_NET_WM_NAME"), 0, 1024, False, utf8, &actual, &format, &count, &after,
                           &data) == Success &&
        data)
        out.assign(reinterpret_cast<const char*>(data), count);
    if (data) XFree(data);
    return out;
}

XWindowId XView::activeWindow() const {
    const auto values = LongsOf(display_, DefaultRootWindow(display_), atom("_NET_ACTIVE_WINDOW"), XA_WINDOW);
    return values.empty() ? 0 : values[0];
}

XWindowId XView::topClientAt(QPoint p) const {
    const auto stack = stacking();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if (viewable(*it) && frameRect(*it).contains(p)) return *it;
    return 0;
}

QImage XView::grab(const QRect& r) const {
    const QRect screen(QPoint(0, 0), screenSize());
    const QRect part = r.intersected(screen);
    if (part.isEmpty()) return {};
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), part.x(), part.y(),
                              static_cast<unsigned>(part.width()), static_cast<unsigned>(part.height()), AllPlanes,
                              ZPixmap);
    if (!image) return {};
    QImage out(part.size(), QImage::Format_RGB32);
    for (int y = 0; y < part.height(); ++y)
        for (int x = 0; x < part.width(); ++x)
            out.setPixel(x, y, static_cast<QRgb>(XGetPixel(image, x, y) & 0xFFFFFF));
    XDestroyImage(image);
    return out;
}

void XView::movePointer(QPoint p) {
    XTestFakeMotionEvent(display_, DefaultScreen(display_), p.x(), p.y(), CurrentTime);
    XSync(display_, False);
    Settle();
}

void XView::click(QPoint p, int button) {
    movePointer(p);
    XTestFakeButtonEvent(display_, static_cast<unsigned>(button), True, CurrentTime);
    XSync(display_, False);
    Settle();
    XTestFakeButtonEvent(display_, static_cast<unsigned>(button), False, CurrentTime);
    XSync(display_, False);
    Settle();
}

void XView::doubleClick(QPoint p, int button) {
    movePointer(p);
    for (const Bool down : {True, False, True, False})
        XTestFakeButtonEvent(display_, static_cast<unsigned>(button), down, CurrentTime);
    XSync(display_, False);
    Settle();
}

void XView::key(const std::string& keysym, const std::vector<std::string>& modifiers) {
    auto code = [this](const std::string& name) {
        return XKeysymToKeycode(display_, XStringToKeysym(name.c_str()));
    };
    // Each step reaches the server before the next.
    auto send = [this](KeyCode k, bool down) {
        XTestFakeKeyEvent(display_, k, down ? True : False, CurrentTime);
        XSync(display_, False);
        if (down) Settle();
    };
    // A manager that takes a chord (Alt+Tab) has its key bindings in place before the
    // key comes (it sets them again whenever the keyboard's map changes), and takes
    // the keyboard with the key, to follow the held modifiers to their release: each
    // key goes once it has handled the one before, as a user's hand would (a busy
    // manager may take a while). Shift makes no chord a manager takes: the program
    // reads it from the key's own event.
    bool chord = false;
    for (const std::string& m : modifiers) chord = chord || !m.starts_with("Shift");
    for (const std::string& m : modifiers) send(code(m), true);
    if (chord) managerRoundTrip();
    const KeyCode k = code(keysym);
    send(k, true);
    if (chord) managerRoundTrip();
    send(k, false);
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) send(code(*it), false);
    Settle();
}

void XView::type(const std::string& text) {
    for (char c : text) {
        const std::string name(1, c);
        KeySym sym = XStringToKeysym(name.c_str());
        if (c == ' ') sym = XK_space;
        const KeyCode code = XKeysymToKeycode(display_, sym);
        // A character on the shifted level of its key is typed with Shift.
        const bool shifted = XkbKeycodeToKeysym(display_, code, 0, 0) != sym;
        if (shifted) XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, XK_Shift_L), True, CurrentTime);
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        if (shifted) XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, XK_Shift_L), False, CurrentTime);
        XSync(display_, False);
        Settle();
    }
}

void XView::clientMessage(XWindowId w, const char* type, long l0, long l1, long l2) const {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = atom(type);
    e.xclient.format = 32;
    e.xclient.data.l[0] = l0;
    e.xclient.data.l[1] = l1;
    e.xclient.data.l[2] = l2;
    XSendEvent(display_, DefaultRootWindow(display_), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XSync(display_, False);
    Settle();
}

void XView::activate(XWindowId w) { clientMessage(w, "_NET_ACTIVE_WINDOW", 2, CurrentTime, 0); }

void XView::iconify(XWindowId w) {
    XIconifyWindow(display_, w, DefaultScreen(display_));
    XSync(display_, False);
    Settle();
}

void XView::map(XWindowId w) {
    XMapWindow(display_, w);
    XSync(display_, False);
    Settle();
}

void XView::requestClose(XWindowId w) { clientMessage(w, "_NET_CLOSE_WINDOW", CurrentTime, 2); }

void XView::focus(XWindowId w) {
    XSetInputFocus(display_, w ? w : PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(display_, False);
}

void XView::raise(XWindowId w) {
    XRaiseWindow(display_, w);
    XSync(display_, False);
}

void XView::drag(QPoint from, QPoint to, const std::function<void()>& between, int button) {
    dragAlong({from, to}, between, button);
}

void XView::dragThrough(QPoint from, QPoint via, QPoint to, const std::function<void()>& between) {
    dragAlong({from, via, to}, between, 1);
}

void XView::dragAlong(const std::vector<QPoint>& path, const std::function<void()>& between, int button) {
    movePointer(path.front());
    XTestFakeButtonEvent(display_, static_cast<unsigned>(button), True, CurrentTime);
    XSync(display_, False);
    Settle();
    if (between) between();
    // A few steps a leg, each reaching the server before the next: a manager or a
    // toolkit that follows the pointer sees a hand's motion, not a jump.
    constexpr int kSteps = 16;
    for (std::size_t leg = 1; leg < path.size(); ++leg)
        for (int i = 1; i <= kSteps; ++i) {
            const QPoint at = path[leg - 1] + (path[leg] - path[leg - 1]) * i / kSteps;
            XTestFakeMotionEvent(display_, DefaultScreen(display_), at.x(), at.y(), CurrentTime);
            XSync(display_, False);
            Settle();
            if (between) between();
        }
    // A hand rests a moment where it lets go.
    const QPoint to = path.back();
    XTestFakeMotionEvent(display_, DefaultScreen(display_), to.x(), to.y() + 1, CurrentTime);
    XSync(display_, False);
    Settle();
    if (between) between();
    XTestFakeButtonEvent(display_, static_cast<unsigned>(button), False, CurrentTime);
    XSync(display_, False);
    Settle();
}

XWindowId XView::createWindow(const QRect& r, const std::string& name) {
    const int screen = DefaultScreen(display_);
    const Window w = XCreateSimpleWindow(display_, DefaultRootWindow(display_), r.x(), r.y(),
                                         static_cast<unsigned>(r.width()), static_cast<unsigned>(r.height()), 0,
                                         BlackPixel(display_, screen), WhitePixel(display_, screen));
    if (!w) return 0;
    XSizeHints hints{};
    hints.flags = USPosition | USSize;
    hints.x = r.x();
    hints.y = r.y();
    hints.width = r.width();
    hints.height = r.height();
    XSetWMNormalHints(display_, w, &hints);
    XStoreName(display_, w, name.c_str());
    XChangeProperty(display_, w, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(name.data()), static_cast<int>(name.size()));
    XMapWindow(display_, w);
    XSync(display_, False);
    Settle();
    return w;
}

void XView::destroyWindow(XWindowId w) {
    XDestroyWindow(display_, w);
    XSync(display_, False);
    Settle();
}

bool XView::managerRoundTrip(int ms) const {
    if (!hasWindowManager()) return true;
    // A manager sets the frame extents of a window not yet shown when asked: it has
    // handled all that came before once they are set. A manager that has only just
    // announced itself may not yet take requests: the request is made again.
    const Atom extents = atom("_NET_FRAME_EXTENTS");
    if (!probe_) probe_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    XDeleteProperty(display_, probe_, extents);
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + std::chrono::milliseconds(ms);
    auto again = start;
    while (LongsOf(display_, probe_, extents, XA_CARDINAL).empty()) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return false;
        if (now >= again) {
            clientMessage(probe_, "_NET_REQUEST_FRAME_EXTENTS", 0);
            again = now + std::chrono::milliseconds(200);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void XView::watchTakeDowns(XWindowId w) {
    XSelectInput(display_, w, StructureNotifyMask | PropertyChangeMask);
    XSync(display_, False);
    readEvents();
    takeDowns_[w] = 0;
}

int XView::takeDowns(XWindowId w) const {
    XSync(display_, False);
    readEvents();
    const auto it = takeDowns_.find(w);
    return it == takeDowns_.end() ? 0 : it->second;
}

void XView::readEvents() const {
    const Atom wmState = atom("WM_STATE");
    while (XPending(display_) > 0) {
        XEvent e{};
        XNextEvent(display_, &e);
        XWindowId w = 0;
        if (e.type == UnmapNotify) w = e.xunmap.window;
        // A manager may iconify a window by unmapping only its frame: the state it
        // sets tells.
        if (e.type == PropertyNotify && e.xproperty.atom == wmState && iconic(e.xproperty.window))
            w = e.xproperty.window;
        if (const auto it = takeDowns_.find(w); w && it != takeDowns_.end()) ++it->second;
    }
}

}  // namespace kvt::test
