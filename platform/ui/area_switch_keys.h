#pragma once
// Ctrl+Tab and Ctrl+Shift+Tab step through the windows of an MDI area only where the
// keyboard is inside one of them: Qt's area takes the keys from its own windows.
// Here they step through them from anywhere in the window that holds the area,
// and from a panel docked in that window, floating included, as they do inside: the
// same order, the same highlight while Ctrl is held, the window chosen when Ctrl
// is let go.
class QMdiArea;

namespace kvt {

// From now on, until the area goes. The keys pressed inside the area's windows
// stay the area's own.
void SwitchAreaWindowsFromItsWindow(QMdiArea* area);

}  // namespace kvt
