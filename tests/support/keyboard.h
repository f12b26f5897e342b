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

// Shows the window again and makes it the active one after a pop-up of it closed or
// it hid itself: the offscreen desktop then leaves the window its platform focus
// while the application takes no window as active, so that activating it again
// changes nothing there; the activation goes by way of a window of the test's own.
inline bool ReactivateWindow(QWidget* window) {
    if (window->isVisible() && window->isActiveWindow()) return true;
    QWidget other;
    other.resize(40, 40);
    if (!ActivateWindow(&other)) return false;
    return ActivateWindow(window);
}

// The widget the window system hands a key to: the focus widget of the pop-up that
// is up (a list dropped down, a completer's list), or the pop-up itself, else the
// widget that holds the keyboard focus.
inline QWidget* KeyReceiver() {
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    return QApplication::focusWidget();
}

namespace keys {

// A key, or a text a key per character, to the widget receiver names at each key.
// A letter outside ASCII (Hebrew) comes as the window system gives it: its code
// point as the key.
inline void Press(QWidget* (*receiver)(), Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QWidget* to = receiver();
    if (!to) {
        ADD_FAILURE() << "no widget takes the key";
        return;
    }
    QTest::keyClick(to, key, modifiers);
}
inline void Type(QWidget* (*receiver)(), const QString& text) {
    for (const QChar c : text) {
        QWidget* to = receiver();
        if (!to) {
            ADD_FAILURE() << "no widget takes the key";
            return;
        }
        if (c.unicode() < 128)
            QTest::keyClick(to, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, to, static_cast<Qt::Key>(c.toUpper().unicode()), QString(c),
                                Qt::NoModifier);
    }
}

}  // namespace keys

// Presses and releases a key, or types a text a key per character, where the
// keyboard focus is.
inline void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    keys::Press(&QApplication::focusWidget, key, modifiers);
}
inline void TypeText(const QString& text) { keys::Type(&QApplication::focusWidget, text); }

// The same where the window system sends each key: to a pop-up while one is up.
inline void PressKeyAsSent(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    keys::Press(&KeyReceiver, key, modifiers);
}
inline void TypeTextAsSent(const QString& text) { keys::Type(&KeyReceiver, text); }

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
