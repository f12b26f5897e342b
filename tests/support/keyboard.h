#pragma once
// Keys as a user types them: each goes to the widget that holds the keyboard focus
// of the active window, through the application (shortcuts first, then the widget
// and the parents it passes the key to), as the window system delivers it. A
// program that includes it links Qt6::Test.
#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <QWidget>
#include <QtTest/QTest>
#include <vector>

#include "tests/support/wait_until.h"

namespace kvt::test {

// Shows the window and makes it the active one, as the window manager does for a
// window the user clicks; false when it did not become active.
inline bool ActivateWindow(QWidget* window) {
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window, kBusyMachineMs);
}

// Presses and releases a key where the keyboard focus is.
inline void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focused = QApplication::focusWidget();
    if (!focused) {
        ADD_FAILURE() << "no widget holds the keyboard focus";
        return;
    }
    QTest::keyClick(focused, key, modifiers);
}

// Types a text where the keyboard focus is, a key per character. A letter outside
// ASCII (Hebrew) comes as the window system gives it: its code point as the key.
inline void TypeText(const QString& text) {
    for (const QChar c : text) {
        QWidget* focused = QApplication::focusWidget();
        if (!focused) {
            ADD_FAILURE() << "no widget holds the keyboard focus";
            return;
        }
        if (c.unicode() < 128)
            QTest::keyClick(focused, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, focused, static_cast<Qt::Key>(c.toUpper().unicode()), QString(c),
                                Qt::NoModifier);
    }
}

// The widgets the focus moves to on presses presses of the key (Tab by default), in
// order; a press that leaves the focus where it was adds it again.
inline std::vector<QWidget*> WalkFocus(int presses, Qt::Key key = Qt::Key_Tab,
                                       Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    std::vector<QWidget*> met;
    for (int i = 0; i < presses; ++i) {
        PressKey(key, modifiers);
        met.push_back(QApplication::focusWidget());
    }
    return met;
}

}  // namespace kvt::test
