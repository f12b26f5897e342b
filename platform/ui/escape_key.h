#pragma once
// Escape closes the program's windows of their own as their close box or their
// cancel button would. Only a plain Escape: with Shift, Ctrl or Alt it is another
// key, and a focused control that takes Escape itself (an open list) keeps it.
#include <QKeyEvent>

namespace kvt {

// Runs close when the key is a plain Escape; true when it did, so the window's own
// key handler passes every other key on.
template <typename Close>
bool OnPlainEscape(const QKeyEvent* event, Close&& close) {
    if (event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier) return false;
    close();
    return true;
}

}  // namespace kvt
