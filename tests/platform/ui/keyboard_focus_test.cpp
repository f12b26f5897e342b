// The keyboard in the shared controls, with real key presses at the focused
// widget: Tab leaves a string grid that edits no cell while the arrows move inside
// it and a cell being edited keeps Tab for the next cell; a flat button that is a
// Tab stop takes the focus and clicks on Space and Return; controls cut off below a
// window's edge take no focus until the window shows them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/focus_in_view.h"
#include "platform/ui/string_grid.h"
#include "platform/ui/transparent_button.h"
#include "tests/support/keyboard.h"

namespace kvt {
namespace {

using test::ActivateWindow;
using test::PressKey;
using test::WalkFocus;

bool Met(const std::vector<QWidget*>& walk, const QWidget* w) {
    return std::find(walk.begin(), walk.end(), w) != walk.end();
}

// An edit, a grid of three rows by three columns and a button, one under the other.
struct GridWindow {
    GridWindow() {
        auto* column = new QVBoxLayout(&window);
        edit = new QLineEdit(&window);
        grid = new StringGrid(&window);
        button = new QPushButton("OK", &window);
        column->addWidget(edit);
        column->addWidget(grid);
        column->addWidget(button);
        grid->SetColCount(3);
        grid->SetRowCount(1);
        grid->SetFixedRows(1);
        grid->SetBodyRows({{"a", "b", "c"}, {"d", "e", "f"}, {"g", "h", "i"}});
        window.resize(400, 300);
    }
    QWidget window;
    QLineEdit* edit;
    StringGrid* grid;
    QPushButton* button;
};

TEST(KeyboardFocus, TabAndShiftTabLeaveAGridTheArrowsMoveInsideIt) {
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool leavesGrid;
        int rowAfter;  // the grid's current row after the key
    };
    const Case cases[] = {
        {"Tab", Qt::Key_Tab, Qt::NoModifier, true, 1},
        {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, true, 1},
        {"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier, false, 1},
        {"Down", Qt::Key_Down, Qt::NoModifier, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridWindow w;
        ASSERT_TRUE(ActivateWindow(&w.window));
        w.grid->setFocus();
        w.grid->SetRow(1);
        ASSERT_EQ(QApplication::focusWidget(), w.grid);
        PressKey(c.key, c.modifiers);
        EXPECT_EQ(QApplication::focusWidget() != w.grid, c.leavesGrid);
        EXPECT_EQ(w.grid->Row(), c.rowAfter);
    }
    // Forwards to the button, backwards to the edit.
    GridWindow w;
    ASSERT_TRUE(ActivateWindow(&w.window));
    w.edit->setFocus();
    EXPECT_EQ(WalkFocus(2), (std::vector<QWidget*>{w.grid, w.button}));
    EXPECT_EQ(WalkFocus(2, Qt::Key_Backtab, Qt::ShiftModifier), (std::vector<QWidget*>{w.grid, w.edit}));
}

TEST(KeyboardFocus, ACellBeingEditedKeepsTabForTheNextCell) {
    GridWindow w;
    w.grid->SetEditing(true);
    ASSERT_TRUE(ActivateWindow(&w.window));
    w.grid->setFocus();
    w.grid->SetCurrentCell(0, 1);
    PressKey(Qt::Key_F2);
    ASSERT_TRUE(w.grid->CellEditorOpen());
    test::TypeText("x");
    PressKey(Qt::Key_Tab);
    // The text is stored and the next cell of the row is edited.
    EXPECT_EQ(w.grid->Cells(0, 1), "x");
    EXPECT_TRUE(w.grid->CellEditorOpen());
    EXPECT_EQ(w.grid->Col(), 1);
    EXPECT_EQ(w.grid->Row(), 1);
    // Escape ends the editing; Tab then leaves the grid.
    PressKey(Qt::Key_Escape);
    ASSERT_FALSE(w.grid->CellEditorOpen());
    PressKey(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w.button);
}

TEST(KeyboardFocus, AFlatButtonThatIsATabStopTakesTheFocusAndClicks) {
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int clicks;
    };
    const Case cases[] = {
        {"Space", Qt::Key_Space, Qt::NoModifier, 1},
        {"Return", Qt::Key_Return, Qt::NoModifier, 1},
        {"Enter", Qt::Key_Enter, Qt::KeypadModifier, 1},
        {"Ctrl+Return", Qt::Key_Return, Qt::ControlModifier, 0},
        {"A", Qt::Key_A, Qt::NoModifier, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* edit = new QLineEdit(&window);
        auto* flat = new TTransparentButton(&window);
        auto* plain = new TTransparentButton(&window);
        for (TTransparentButton* b : {flat, plain}) {
            b->SetCaption("שמור");
            b->setFixedSize(80, 24);
        }
        auto* last = new QCheckBox("x", &window);
        for (QWidget* w : std::initializer_list<QWidget*>{edit, flat, plain, last}) column->addWidget(w);
        flat->SetTabStop(true);
        int clicks = 0;
        flat->OnClick = [&] { ++clicks; };
        ASSERT_TRUE(ActivateWindow(&window));
        edit->setFocus();
        // The button that is no Tab stop is passed over.
        EXPECT_EQ(WalkFocus(2), (std::vector<QWidget*>{flat, last}));
        PressKey(Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_EQ(QApplication::focusWidget(), flat);
        PressKey(c.key, c.modifiers);
        EXPECT_EQ(clicks, c.clicks);
    }
}

// A window of 120 pixels: two controls at its top, two below its bottom edge.
TEST(KeyboardFocus, ControlsCutOffBelowTheWindowTakeNoFocusUntilShown) {
    QWidget window;
    window.resize(300, 120);
    auto* first = new QLineEdit(&window);
    auto* second = new QPushButton("B", &window);
    auto* below = new QWidget(&window);
    auto* hiddenEdit = new QLineEdit(below);
    auto* hiddenButton = new QPushButton("C", below);
    first->setGeometry(10, 10, 100, 24);
    second->setGeometry(10, 50, 100, 24);
    below->setGeometry(0, 130, 300, 80);
    hiddenEdit->setGeometry(10, 10, 100, 24);
    hiddenButton->setGeometry(10, 40, 100, 24);
    KeepFocusInView(&window);
    ASSERT_TRUE(ActivateWindow(&window));
    first->setFocus();
    const std::vector<QWidget*> walk = WalkFocus(6);
    EXPECT_FALSE(Met(walk, hiddenEdit));
    EXPECT_FALSE(Met(walk, hiddenButton));
    EXPECT_EQ(walk, (std::vector<QWidget*>{second, first, second, first, second, first}));
    EXPECT_TRUE(RectInWindow(hiddenButton).isEmpty());
    // Grown to show them, the window's Tab reaches them; their own focus rule is back.
    window.resize(300, 220);
    KeepFocusInView(&window);
    EXPECT_EQ(hiddenButton->focusPolicy(), Qt::StrongFocus);
    const std::vector<QWidget*> grown = WalkFocus(4);
    EXPECT_TRUE(Met(grown, hiddenEdit));
    EXPECT_TRUE(Met(grown, hiddenButton));
    // A focus held below the edge when the window shrinks moves to a control in view.
    hiddenEdit->setFocus();
    window.resize(300, 120);
    KeepFocusInView(&window);
    EXPECT_EQ(QApplication::focusWidget(), first);
}

}  // namespace
}  // namespace kvt
