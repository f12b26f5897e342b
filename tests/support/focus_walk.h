#pragma once
// The Tab stops of a window as a user meets them: Tab pressed from a control until
// the focus comes back to it, and for each stop whether it shows that it holds the
// focus (a frame, a caret, a marked cell): its picture with the focus differs from
// its picture without. A stop that shows nothing (a frame around a page of
// controls) leaves the user not knowing where the keys go. A program that includes
// it links Qt6::Test.
#include <QApplication>
#include <QImage>
#include <QWidget>
#include <string>
#include <vector>

#include "tests/support/keyboard.h"

namespace kvt::test {

struct TabStop {
    QWidget* widget = nullptr;
    bool shows = false;  // its picture with the focus differs from its picture without
};

struct TabWalk {
    std::vector<TabStop> stops;  // start first, then each stop in order
    bool round = false;          // the walk came back to start
};

// The stops from start on, up to start again (or limit presses). The window must be
// active, with start able to take the focus. Each stop's picture is taken with the
// focus and with no control of the window holding it (a control inside the stop,
// the next one say, would change the picture of a frame around it).
inline TabWalk WalkTabStops(QWidget* start, int limit = 300) {
    TabWalk walk;
    start->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    QWidget* held = QApplication::focusWidget();
    for (int i = 0; i < limit && held; ++i) {
        const QImage focused = held->grab().toImage();
        held->clearFocus();
        QApplication::processEvents();
        walk.stops.push_back({held, held->grab().toImage() != focused});
        held->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        // A control that moves the focus inside itself (the parts of a date) is one stop.
        QWidget* next = held;
        for (; i < limit && next == held; ++i) {
            PressKey(Qt::Key_Tab);
            QApplication::processEvents();
            next = QApplication::focusWidget();
        }
        if (next == start) {
            walk.round = true;
            break;
        }
        held = next;
    }
    return walk;
}

// "class 'name' (width x height)" of a stop, for a failure's message.
inline std::string Describe(const QWidget* w) {
    return std::string(w->metaObject()->className()) + " '" + w->objectName().toStdString() + "' (" +
           std::to_string(w->width()) + "x" + std::to_string(w->height()) + ")";
}

}  // namespace kvt::test
