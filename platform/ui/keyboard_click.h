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

// The room the frame takes beside what a control shows: a pixel of line and a pixel
// of space between the line and the text. A control that can keep it on each side
// (a click label) does, and its frame never crosses its text.
inline constexpr int kFocusFrameRoom = 2;

// Draws the dotted frame while the control holds the focus: inside its edges and
// around `shown`, the part of the control that shows its text and picture, with a
// pixel of space between them; three pixels inside the edges where `shown` leaves
// the room. Only where the control has no room beside `shown` does the frame keep to
// its edges.
void PaintFocusFrame(QPainter& painter, const QWidget& control, const QRect& shown);
// The same frame inside rect and around shown, whatever holds the focus (a push
// button of the program's style); an empty shown: three pixels inside rect.
void PaintFocusFrame(QPainter& painter, const QRect& rect, const QRect& shown, const QPalette& palette);

// Whether the key clicks a control that holds the focus: Space, Return or Enter
// without Shift, Ctrl or Alt (with one of them it is another key).
bool IsClickKey(const QKeyEvent& event);

}  // namespace kvt
