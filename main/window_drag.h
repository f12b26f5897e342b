#pragma once
// A window of its own that the user moves by dragging its free background (any
// place that is not a control): without a window manager it has no title bar to
// be dragged by.
class QWidget;

namespace kvt {

// From now on, a left-button drag that starts on window's background, or on a
// label of it, moves window with the pointer.
void MoveByBackgroundDrag(QWidget* window);

}  // namespace kvt
