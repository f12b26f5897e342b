#pragma once
// Keeping a window of its own above the others is a request to the desktop (a
// hint its window manager may overrule), made on the window as it stands: a shown
// window stays shown. Qt remakes a shown window whose flags change, hiding it and
// showing it again; a window manager may then place it anew, and whatever waits
// for the window to hide runs.
//
// Without a window manager nobody honours the request: the windows stand in the
// order the programs last stacked them, and a window of the program raised over
// another covers it. A window that must stay in sight above the program keeps
// itself there (KeepAboveTheProgram).
class QWidget;

namespace kvt {

// Asks for window to stay above the other windows (onTop) or no longer to.
void SetStaysOnTop(QWidget* window, bool onTop);

// From now on, while window shows where no window manager frames it, it goes back
// above the program's other windows whenever one of them may have come over it:
// as another window of the program is exposed (raised, or uncovered by a window
// that went) or pressed on. A list or menu that is open and a modal box stay
// above it, and it goes back on top once they have closed. It takes no keyboard
// by that. Where a window manager frames it, the manager keeps it above.
void KeepAboveTheProgram(QWidget* window);

}  // namespace kvt
