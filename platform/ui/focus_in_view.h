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

// How a page that scrolls (a QScrollArea's) stands while a control's sight is judged:
// as it stands now, or scrolled to show the control (ScrollPagesToShow), as Tab
// scrolls it when it gives the control the focus.
enum class PageScroll { AsItStands, ToTheControl };

// Scrolls each page that holds the control, the innermost first, the least that
// brings the control with some room beside it into the page's view (its middle to
// the view's middle where the two do not fit), no further than the page's own
// edge: in either direction of the page (Qt's own ensureWidgetVisible scrolls a
// right-to-left page to the mirror of the place).
void ScrollPagesToShow(QWidget* control);

// Whether the user cannot see the control well enough to see its focus there: of
// what shows it (ShownPart), what every parent leaves in its rectangle (the view of
// an MDI area among them, which shows only the part of a window moved partly out of
// the area that lies inside it; a page that scrolls as `scroll` says), less what
// windows of an MDI area stacked over the control or over a panel that holds it
// cover (a chart window over a panel of the area's own), holds no piece one line of
// the control's text high and as wide (all of it where it is smaller). The seams
// between tiled windows, the blank end of a link's cell, and a strip of a window at
// the area's edge leave no such piece. Tab passes a control out of sight (with the
// pages scrolled to it), and the keys that click take no effect on one (with the
// pages as they stand).
bool OutOfSight(const QWidget* control, PageScroll scroll);

// Whether KeepFocusInView took the control out of the keyboard's reach: it is cut
// off, and takes the focus again once in view.
bool KeptOutOfReach(const QWidget* control);

// Sets the focus rule above on every control of the window, as the window's
// controls now stand; a focus held by a control that left the view moves to the
// first one in view. Call it after the window's size or its panels' places change.
void KeepFocusInView(QWidget* window);

}  // namespace kvt
