#pragma once
// Tab walks a window's controls in the order its reader meets them: from the top
// down, and along a row from right to left in a right-to-left window (from left to
// right in a left-to-right one); a panel of controls (a group, a page, a row of
// buttons) is walked whole where it stands among the controls beside it. The order
// comes from the places the controls are shown at, so a window whose parts wrap,
// move or appear keeps it, and no window writes its order by hand. Tab reaches
// every control that takes a click or a double click (the program's flat buttons and
// click labels included, which take no focus by default), and a page of text that
// scrolls, and stops only where the focus shows: a list without a row has nowhere to
// show it, and a grid shows its current cell.
#include <QWidget>

class QScrollArea;
class QShowEvent;

namespace kvt {

// Sets the Tab order of the form's shown controls by their places, in the direction
// of the form: the order of the window's focus chain, where the window's first
// focus is taken from.
void OrderTabsByPlace(QWidget* form);

// Readies the form's controls for a walk by Tab: every flat button and click label
// that answers a click or a double click becomes a stop (but those of a bar walked
// by the arrow keys, WalkByArrows, which is one); a grid or list passes Tab on (the
// arrows move inside it); a text of several lines passes Tab on rather than typing
// it; a read-only text shows a caret the keyboard moves through it, so that its stop
// shows (and the keyboard can select in it); and a page that scrolls
// (ScrollPageByKeys) is a stop or none by what it holds now. A window of its own
// and a window of an MDI area inside the form ready their own controls. From the
// first call on, the keys that click (Space, Return, Enter) act on no control in the
// program out of the user's sight (OutOfSight with the pages as they stand: a chart
// window came over it while it held the focus, or its window was moved out of the
// area's view).
void PrepareTabWalk(QWidget* form);

// Moves the focus from the stop that holds it to the next stop in reading order (the
// previous one when next is false), from the last round to the first, in the window
// that holds form, and scrolls a panel that holds the new stop to show it. The
// stops are the shown, enabled controls that take the focus by Tab, in reading
// order for the window's direction, less those out of the user's sight (OutOfSight
// with the pages scrolled to them: a panel's control under a chart, or seen only
// through a seam between charts, and a control of a window moved out of the area's
// view that leaves no piece of it inside, are passed, and the area does not scroll
// to them, which would move every window the user sees; one with a piece in sight
// that shows its focus is not); a window of its own, a window of an MDI area
// and a docked panel that floats walk their own, and a form laid in a window walks
// with it. Each Tab takes the stops as they stand then; the window's controls are
// readied again (PrepareTabWalk) only when the program built a widget since they
// last were. The focus chain
// that Qt walks is not used: Qt's own step treats a panel that hands its focus to a
// part (a tab widget to its tab bar) as a stop where the panel stands in the chain,
// which no reordering of the chain moves reliably. False when the focus lies
// outside that window or it has no stop.
bool FocusNextByPlace(QWidget* form, bool next);

// A bar of flat buttons and click labels (a toolbar) is one Tab stop, as a grid is:
// Tab reaches the item the user was last at (the first at the start) and the arrow
// keys move along the bar, in its reading order (Left and Right as they point in
// the window's direction, Up and Down along a column), round from the last to the
// first; both pass the items out of sight (OutOfSight: a bar of a window moved
// partly out of the area's view is reached and walked where it shows). Call it
// once the bar's items are built.
void WalkByArrows(QWidget* bar);

// A page that scrolls is a stop of its own while it does not fit its view and holds
// no stop (a page of labels): Tab and a click reach it, a dotted frame shows it, and
// Page Up, Page Down, Home, End and the arrows scroll it. A page that holds stops is
// none: Tab goes from control to control, and the page scrolls to the one that takes
// it. Call it once the area holds its page.
void ScrollPageByKeys(QScrollArea* area);

// A window (or a window's form) whose Tab walks its controls in reading order: its
// controls are readied (PrepareTabWalk) and its focus chain ordered when it shows,
// and each Tab and Shift+Tab moves by FocusNextByPlace. Base is the window's Qt
// class: QWidget for a form (ReadingOrderForm), QDialog, QMainWindow.
template <class Base>
class ReadingOrder : public Base {
public:
    using Base::Base;

protected:
    bool focusNextPrevChild(bool next) override { return FocusNextByPlace(this, next) || Base::focusNextPrevChild(next); }
    void showEvent(QShowEvent* event) override {
        Base::showEvent(event);
        PrepareTabWalk(this);
        OrderTabsByPlace(this);
    }
};

using ReadingOrderForm = ReadingOrder<QWidget>;

}  // namespace kvt
