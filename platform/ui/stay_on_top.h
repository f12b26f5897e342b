#pragma once
// Keeping a window of its own above the others is a request to the desktop (a
// hint its window manager may overrule), made on the window as it stands: a shown
// window stays shown. Qt remakes a shown window whose flags change, hiding it and
// showing it again; a window manager may then place it anew, and whatever waits
// for the window to hide runs.
class QWidget;

namespace kvt {

// Asks for window to stay above the other windows (onTop) or no longer to.
void SetStaysOnTop(QWidget* window, bool onTop);

}  // namespace kvt
