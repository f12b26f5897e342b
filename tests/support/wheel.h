#pragma once
// The mouse wheel as the window system turns it over a widget, and a click on an
// entry of a combo box's dropped list. A program that includes it links Qt6::Test.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QWheelEvent>
#include <QWidget>
#include <QtTest/QTest>
#include <QtTest/qtestspontaneevent.h>
#include <cstdlib>

namespace kvt::test {

// notches of the wheel (positive: up, away from the user; negative: down) over the
// middle of a widget, each its own event to the widget under the pointer there (a
// box's text field, say), which the application hands on to the widgets holding
// it for as long as none takes it, as it does with the window system's.
inline void TurnWheel(QWidget* over, int notches) {
    const QPoint middle = over->rect().center();
    QWidget* under = over->childAt(middle);
    if (!under) under = over;
    const QPoint at = under->mapFrom(over, middle);
    const int step = notches > 0 ? QWheelEvent::DefaultDeltasPerStep : -QWheelEvent::DefaultDeltasPerStep;
    for (int i = 0; i < std::abs(notches); ++i) {
        QWheelEvent wheel(QPointF(at), QPointF(under->mapToGlobal(at)), QPoint(), QPoint(0, step), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // As the window system's: sendEvent would take it for the program's own and
        // hand it to that one widget only.
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        QApplication::instance()->notify(under, &wheel);
    }
    QApplication::processEvents();
}

// Drops the box's list down and clicks its entry; false when the list did not
// come up or did not close on the click.
inline bool ClickListEntry(QComboBox* box, int entry) {
    // A release that soon after the list came up is taken for the end of the click
    // that opened it; the test's click is a click of its own.
    const int interval = QApplication::doubleClickInterval();
    QApplication::setDoubleClickInterval(0);
    box->showPopup();
    QApplication::processEvents();
    QAbstractItemView* list = box->view();
    bool clicked = false;
    if (list->isVisible()) {
        const QModelIndex index = box->model()->index(entry, box->modelColumn(), box->rootModelIndex());
        const QPoint at = list->visualRect(index).center();
        QTest::mouseMove(list->viewport(), at);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QApplication::processEvents();
        clicked = !list->isVisible();
    }
    QApplication::setDoubleClickInterval(interval);
    return clicked;
}

// Drops the box's list down and chooses its entry there with the keys (the entry
// made current, then Return); false when the list did not come up or did not close.
inline bool ChooseListEntryByKeys(QComboBox* box, int entry) {
    box->showPopup();
    QApplication::processEvents();
    QAbstractItemView* list = box->view();
    if (!list->isVisible()) return false;
    list->setCurrentIndex(box->model()->index(entry, box->modelColumn(), box->rootModelIndex()));
    QTest::keyClick(list, Qt::Key_Return);
    QApplication::processEvents();
    return !list->isVisible();
}

}  // namespace kvt::test
