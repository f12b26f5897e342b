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
// lay wholly in the area before is moved back inside as little as it takes, and
// cut to the area where it is larger. A window that already passed its edge, a
// maximised or a minimised one is left as it is.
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

// Places a window of its own with its frame's top left at wanted's top left and
// wanted's size inside the frame, fitted inside the free area of its screen; its
// contents scroll within it.
void PlaceOnScreen(QWidget* window, const QRect& wanted);

// Runs place again once the window system has put its frame around window. Before
// its first show a window has no frame, and its place was reckoned with an
// estimate of the frame (or none, where the main window was not framed yet
// either); once the frame is known, place puts the frame itself where it belongs.
// A window manager frames a window before it maps it and may tell no move of the
// window's own area: the frame is looked for at the window's events and, for a few
// seconds from its show, every 50 ms. Without a window manager no frame ever comes,
// and nothing runs again. Forgotten when the window hides first.
void PlaceWhenFramed(QWidget* window, std::function<void()> place);

// Brings a shown window of its own whose frame passes the free area of its screen
// back inside, cut to the area where it is larger (its contents scroll or give
// way): moved as little as it takes. And keeps it so while it settles, for a few
// seconds from each show: the window manager frames it some time after it maps it
// (until then its frame is reckoned with an estimate), and its contents may still
// make it grow. Only what the program and the window manager did is undone: once
// the user moves or resizes the window, it stays where he put it until the program
// shows it again (a restore of the minimised program is no new show). Made larger by
// the program later, a window that was wholly on the screen is brought inside again.
void KeepOnScreen(QWidget* window);
// The same with the room a window was placed in, a part of the screen's free area
// (the main window's work area): kept inside that while it settles from this call
// (a KeepOnScreen meanwhile, at its show, keeps the room), since its frame may
// still be reckoned with an estimate when it is placed. room is asked at each look;
// where it gives nothing, the screen's free area serves. Once settled, or hidden,
// the window is kept on the screen only.
void KeepInside(QWidget* window, std::function<QRect()> room);
// How long a window settles from a show (or from KeepInside): the time in which
// KeepOnScreen and KeepInside undo what the window manager and the window's own
// growth do to its place.
inline constexpr int kWindowSettleMs = 3000;

}  // namespace kvt
