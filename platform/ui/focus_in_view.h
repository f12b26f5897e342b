#pragma once
// A window that shows only part of its controls (the update window's log-on size
// cuts its status rows off below its bottom edge) keeps the cut controls out of the
// keyboard's reach: a control that no pixel of lies inside the window takes no
// focus, so Tab walks the controls the user sees and no key acts on one the user
// cannot see. A control that comes into view (the window grew) takes the focus
// again as it did before.
class QRect;
class QWidget;

namespace kvt {

// The part of a control that lies inside its window, in the window's coordinates,
// clipped by every parent on the way; empty when none of it does.
QRect RectInWindow(const QWidget* control);

// The part of a control that shows it, in its own coordinates: a label's text (or
// picture) where its alignment puts it, a check box's or radio button's mark and
// text; all of any other control (a button's face, an edit's box, a list). A link
// stretched over its grid cell shows only where its text stands.
QRect ShownPart(const QWidget* control);

// Whether windows of an MDI area, each stacked over the control or over a panel that
// holds it, leave nothing of what shows the control (ShownPart) inside its window
// that can show its focus (a chart window over a panel of the area's own): what they
// leave of it holds no piece one line of the control's text high and as wide (all of
// it where it is smaller), as the seams between tiled windows and the blank end of a
// link's cell do. A control with such a piece in sight is not covered, nor is one
// cut off by its parents alone (scrolled out of its page: Tab scrolls it into view).
// Tab passes a covered control, and the keys that click take no effect on one.
bool CoveredByWindows(const QWidget* control);

// Whether KeepFocusInView took the control out of the keyboard's reach: it is cut
// off, and takes the focus again once in view.
bool KeptOutOfReach(const QWidget* control);

// Sets the focus rule above on every control of the window, as the window's
// controls now stand; a focus held by a control that left the view moves to the
// first one in view. Call it after the window's size or its panels' places change.
void KeepFocusInView(QWidget* window);

}  // namespace kvt
