#pragma once
// Return runs a window's default command, as in a dialog: the key (or the keypad's
// Enter) without Shift, Ctrl or Alt reaches the window when the focused control
// left it unused (an edit, a check box, a list); a focused button takes it for
// itself and clicks.
#include <QKeyEvent>

namespace kvt {

// True when the key is a plain Return or Enter.
inline bool IsPlainReturn(const QKeyEvent* event) {
    const int key = event->key();
    return (key == Qt::Key_Return || key == Qt::Key_Enter) &&
           (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Runs act when the key is a plain Return or Enter; true when it did, so the
// window's own key handler passes every other key on.
template <typename Act>
bool OnPlainReturn(const QKeyEvent* event, Act&& act) {
    if (!IsPlainReturn(event)) return false;
    act();
    return true;
}

}  // namespace kvt
