#pragma once
// What the program's own clickable controls (the flat button, the click label)
// share once the keyboard reaches them: the dotted frame that shows the focus, and
// the keys that click them.
class QKeyEvent;
class QPainter;
class QPalette;
class QRect;
class QWidget;

namespace kvt {

// Draws the dotted frame inside the control's edges while it holds the focus.
void PaintFocusFrame(QPainter& painter, const QWidget& control);
// The same frame inside rect (a push button of the program's style).
void PaintFocusFrame(QPainter& painter, const QRect& rect, const QPalette& palette);

// Whether the key clicks a control that holds the focus: Space, Return or Enter
// without Shift, Ctrl or Alt (with one of them it is another key).
bool IsClickKey(const QKeyEvent& event);

}  // namespace kvt
