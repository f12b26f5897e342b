// The wheel over a closed combo box: the box keeps its entry, tells no choice and
// takes no keyboard, and the page that holds it scrolls; over a box's dropped list, the list scrolls.
#include "platform/ui/closed_box_wheel.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>

#include "tests/support/wheel.h"

namespace kvt {
namespace {

// Both tests turn the wheel over a box made here. With 40 entries, entry 5 has neighbours on both
// sides, so a notch the box wrongly took would show as a changed index, and a dropped list cut to
// 8 rows still has far to scroll. The parent owns the box.
QComboBox* Box(QWidget* parent, int top, bool editable) {
    auto* box = new QComboBox(parent);
    box->setEditable(editable);
    for (int i = 0; i < 40; ++i) box->addItem(QString("entry %1").arg(i));
    box->move(10, top);
    return box;
}

TEST(ClosedBoxWheel, TheWheelOverAClosedBoxScrollsThePageThatHoldsIt) {
    InstallClosedBoxWheelRule();  // again: once is enough
    QScrollArea area;
    area.resize(220, 160);
    auto* page = new QWidget;
    page->resize(200, 1200);
    QComboBox* plain = Box(page, 300, false);
    QComboBox* editable = Box(page, 340, true);
    // Where the keyboard is while the wheel turns.
    auto* typing = new QLineEdit(page);
    typing->move(10, 380);
    // The area takes ownership of the page, and so of the boxes and the line edit on it.
    area.setWidget(page);
    area.show();
    QApplication::processEvents();
    QScrollBar* bar = area.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 400);
    for (QComboBox* box : {plain, editable}) {
        for (const int notches : {-1, 1}) {
            SCOPED_TRACE(std::string(box->isEditable() ? "editable" : "plain") + (notches < 0 ? " down" : " up"));
            // From 280 the page can move either way, and the boxes at 300 and 340 sit 20 and 60
            // pixels below the top of the view.
            bar->setValue(280);
            box->setCurrentIndex(5);
            typing->setFocus();
            // The spies start after setCurrentIndex, whose own move from entry 0 to 5 in the first
            // pass would otherwise be counted.
            QSignalSpy activated(box, &QComboBox::activated);
            QSignalSpy changed(box, &QComboBox::currentTextChanged);
            test::TurnWheel(box, notches);
            EXPECT_EQ(box->currentIndex(), 5);
            EXPECT_EQ(activated.count(), 0);
            EXPECT_EQ(changed.count(), 0);
            // Asking the area, not the application, works even when the window is not the active
            // one.
            EXPECT_EQ(area.focusWidget(), typing) << "the wheel took the keyboard to the box";
            if (notches < 0)
                EXPECT_GT(bar->value(), 280);
            else
                EXPECT_LT(bar->value(), 280);
        }
    }
}

TEST(ClosedBoxWheel, ADroppedListStillScrollsByTheWheel) {
    QWidget window;
    window.resize(200, 100);
    QComboBox* box = Box(&window, 10, false);
    box->setMaxVisibleItems(8);
    window.show();
    QApplication::processEvents();
    box->showPopup();
    QApplication::processEvents();
    QAbstractItemView* list = box->view();
    ASSERT_TRUE(list->isVisible());
    QScrollBar* bar = list->verticalScrollBar();
    // Starting at the top makes any scroll down show as a value above 0.
    bar->setValue(0);
    test::TurnWheel(list->viewport(), -3);
    EXPECT_GT(bar->value(), 0);
    EXPECT_TRUE(list->isVisible());
    box->hidePopup();
}

}  // namespace
}  // namespace kvt
