#pragma once
// Where a window goes and how it holds more than its frame shows. Every window the
// program places lies inside the room it lives in: a child of the main window
// inside the visible part of the MDI area, a window of its own inside the screen's
// free area. It takes the place and size it asks for when they fit; otherwise it
// is moved back inside and, where it is still larger, cut to the room. What the
// window holds then scrolls inside the window, never the room around it.
#include <QMargins>
#include <QRect>
#include <functional>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace kvt {

// How a window that does not fit is brought inside: moved back inside and cut to
// the room where it is still larger (MoveInside), or, as a cascaded chart window,
// kept at its top left (brought inside when it lies outside) and cut to the rest of
// the room from there (KeepCorner).
enum class Fitting { MoveInside, KeepCorner };

// wanted, brought inside room.
QRect FitInside(const QRect& wanted, const QRect& room, Fitting fitting = Fitting::MoveInside);

// One edge of a window's span (from its start to past its end) when the windows'
// span, from the area's start to extent (above 0), is laid into room pixels. The
// same for every edge, it keeps windows that touched or stood apart as they were:
// none comes to lie on another.
int ScaledEdge(int edge, int extent, int room);

// Lets a window's contents scroll inside it: its layout and its controls move onto
// a page inside a scroll area that fills the window, so that a frame smaller than
// they need cuts nothing and squeezes nothing. Controls placed by hand keep their
// places on the page. Does nothing the second time.
void ScrollContents(QWidget* window);

// Places an MDI child at wanted (a frame in the coordinates of the area's visible
// part), fitted inside that part; its contents scroll within it.
void PlaceMdiChild(QMdiSubWindow* child, const QRect& wanted, Fitting fitting = Fitting::MoveInside);

// Keeps the windows of an MDI area inside it when the area narrows or shortens
// (a dock beside it, a panel shown, the main window made smaller): a window that
// lay wholly in the area and passes its new edge keeps its share of the windows'
// span, and so do the windows laid edge to edge with it (the tiles of an
// arrangement), so that tiles stay tiles and no window ends wholly under another; a
// window that still fits stays where it is. Their places depend only on where they
// lay and the area's size now, never on the sizes it passed through on the way, and
// they go back where they lay when the area comes back. A window that already
// passed the edge, a maximised or a minimised one is left as it is; one moved since
// by the user or the program is taken as it lies.
void KeepChildrenInArea(QMdiArea* area);

// The frame a window of its own takes around its own area. The window system adds
// it only once the window shows, so that before its first show a window has none:
// it then takes that of the window it belongs to (framed by the same window
// manager) as its estimate. None for a window without a frame, nor without a
// window manager.
QMargins FrameMarginsOf(QWidget* window);

// Puts a window of its own with its frame (with margins around its own area) at
// frame. The window's own area is placed, not its position: a position is taken
// for the frame only once the frame is known, so that a window placed by its
// position before its first show would have its title bar above the place.
void PlaceFrame(QWidget* window, const QRect& frame, const QMargins& margins);

// The free area of the window's screen (the screen less the desktop's panels), of
// the primary screen where the window has none yet; empty without a screen.
QRect ScreenFreeArea(const QWidget* window);

// ---- Windows of their own: one keeper places each and keeps it while it settles ----

// Where a window of its own goes: its frame on the screen, and the room it is kept
// in while it settles, a part of the screen's free area (none: the free area). The
// frame is brought inside the room.
struct OwnWindowPlace {
    QRect frame;
    QRect room;
};
// Reckons the place for a frame of the given size: the window's size with its frame
// as known at the time (an estimate before the window manager has framed it).
using OwnWindowRule = std::function<OwnWindowPlace(const QSize& frame)>;

// How long a window of its own settles after it shows (or after it was placed again
// once framed): while it does, its keeper brings its frame back inside its room
// wherever the window manager or its own growth takes it; after, it is placed again
// by its rule where the program makes it larger or smaller (kept on the screen, where
// it has no rule).
inline constexpr int kWindowSettleMs = 3000;

// Gives a window of its own its place for its show: the keeper puts it where rule
// says at its show (at once where it shows already), places it again once the window
// manager has framed it, keeps it inside the rule's room until it settles, places it
// again by the rule whenever the program changes its size later in the show, and
// leaves it where the user's hand puts it. The rule holds for this show only: shown
// again later, the window stays where it was unless given a place again.
void PlaceOwnWindow(QWidget* window, OwnWindowRule rule);

// Gives a window of its own its keeper without a place of the program's: from each
// show (at once where it shows already) the window's frame is kept on the screen
// while it settles, as above. A window given a place settles so as well.
void KeepOnScreen(QWidget* window);

// True while a window's keeper still keeps it inside its room after its show (a
// window without a keeper never settles).
bool WindowSettling(const QWidget* window);

}  // namespace kvt
