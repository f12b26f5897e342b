// A window dragged by its background or a label follows the pointer; a drag that
// starts on a control leaves the window where it stands.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QWidget>

#include "main/window_drag.h"

namespace kvt {
namespace {

// Plays a left-button drag on one widget as three events sent directly to it, so each handler has
// run before the next event goes out. The test runs it over a table of widgets in one window and
// compares how far the window's frame moved with the expected offset.
void Drag(QWidget* on, QPoint from, QPoint by) {
    // Taken once, before the press: the window may move during the drag, and mapping again would
    // then add that movement to the pointer's position.
    const QPoint global = on->mapToGlobal(from);
    QMouseEvent press(QEvent::MouseButtonPress, from, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(on, &press);
    // A move has no button of its own, but the held left button must still be in the button state.
    QMouseEvent move(QEvent::MouseMove, from + by, global + by, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(on, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, from + by, global + by, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(on, &release);
}

TEST(WindowDrag, BackgroundAndLabelsMoveTheWindowControlsDoNot) {
    QWidget window(nullptr, Qt::Tool);
    window.setFixedSize(233, 268);
    auto* label = new QLabel("note", &window);
    label->setGeometry(0, 246, 233, 18);
    auto* box = new QCheckBox("Rsi", &window);
    box->setGeometry(2, 82, 40, 17);
    MoveByBackgroundDrag(&window);
    window.move(100, 100);
    window.show();
    QApplication::processEvents();
    const struct {
        const char* what;
        QWidget* on;
        // In the widget's own coordinates: the label's (10, 5) is (10, 251) in the window.
        QPoint at;
        QPoint drag;
        QPoint moved;
    } cases[] = {
        {"background", &window, QPoint(200, 30), QPoint(40, 25), QPoint(40, 25)},
        {"label", label, QPoint(10, 5), QPoint(-30, 10), QPoint(-30, 10)},
        {"check box", box, QPoint(5, 5), QPoint(50, 50), QPoint(0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Read anew for each case, since earlier drags leave the window displaced.
        const QPoint before = window.frameGeometry().topLeft();
        Drag(c.on, c.at, c.drag);
        QApplication::processEvents();
        EXPECT_EQ(window.frameGeometry().topLeft() - before, c.moved);
    }
}

}  // namespace
}  // namespace kvt
