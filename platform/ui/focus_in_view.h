#pragma once
// A window that shows only part of its controls (the update window's log-on size
// cuts its status rows off below its bottom edge) keeps the cut controls out of the
// keyboard's reach: a control that no pixel of lies inside the window takes no
// focus, so Tab walks the controls the user sees and no key acts on one the user
// cannot see. A control that comes into view (the window grew) takes the focus
// again as it did before.
class QRect;
class QRegion;
class QWidget;

namespace kvt {

// The part of a control that lies inside its window, in the window's coordinates,
// clipped by every parent on the way; empty when none of it does.
QRect RectInWindow(const QWidget* control);

// The part of a control the user sees in its window, in the window's coordinates:
// RectInWindow less what the windows of an MDI area cover, each stacked over the
// control or over a panel that holds it (a chart window over a panel of the area's
// own). Empty when none of it shows.
QRegion RegionInView(const QWidget* control);

// Whether any of the control shows (RegionInView): a control only partly covered
// shows, and so does one a window covers only beside it. Tab passes a control that
// does not show, and the keys that click take no effect on one.
bool InView(const QWidget* control);

// Whether KeepFocusInView took the control out of the keyboard's reach: it is cut
// off, and takes the focus again once in view.
bool KeptOutOfReach(const QWidget* control);

// Sets the focus rule above on every control of the window, as the window's
// controls now stand; a focus held by a control that left the view moves to the
// first one in view. Call it after the window's size or its panels' places change.
void KeepFocusInView(QWidget* window);

}  // namespace kvt
