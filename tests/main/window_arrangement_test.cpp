// The arrangement commands of the Windows menu: the six and four split layouts
// and the horizontal and vertical tiles over the MDI area's viewport, shared by the
// chart windows; the windows without an identifier take no tile and do not move.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QMenu>
#include <QScreen>
#include <QSplitter>
#include <algorithm>

#include "main/control_form.h"
#include "database/screen_layout_file.h"
#include "main/mdi_children.h"
#include "main/window_arrangement.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/transparent_button.h"
#include "platform/ui/window_hint.h"
#include "tests/support/temp_folder.h"

namespace kvt {
namespace {

struct Place {
    int left, top, width, height;
    bool moves;
};

TEST(WindowArrangement, RulesTileTheArea) {
    const struct {
        const char* what;
        Arrangement arrangement;
        int count;
        std::vector<Place> places;
    } cases[] = {
        // (950 - 2) div 3 a pixel apart; (561 - 1) div 2.
        {"six", Arrangement::Six, 7,
         {{0, 0, 316, 280, true},
          {317, 0, 316, 280, true},
          {634, 0, 316, 280, true},
          {0, 281, 316, 280, true},
          {317, 281, 316, 280, true},
          {634, 281, 316, 280, true},
          {0, 0, 316, 280, false}}},
        {"four", Arrangement::Four, 5,
         {{0, 0, 474, 280, true},
          {475, 0, 474, 280, true},
          {0, 281, 474, 280, true},
          {475, 281, 474, 280, true},
          {0, 0, 474, 280, false}}},
        // 561 div 3.
        {"horizontal", Arrangement::Horizontal, 3,
         {{0, 0, 950, 187, true}, {0, 187, 950, 187, true}, {0, 374, 950, 187, true}}},
        // 950 div 3.
        {"vertical", Arrangement::Vertical, 3,
         {{0, 0, 316, 561, true}, {316, 0, 316, 561, true}, {632, 0, 316, 561, true}}},
        {"horizontal without windows", Arrangement::Horizontal, 0, {}},
        {"vertical without windows", Arrangement::Vertical, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ArrangementInput in;
        in.areaWidth = 950;
        in.areaHeight = 561;
        in.childCount = c.count;
        const std::vector<ChildPlace> got = ArrangeChildren(c.arrangement, in);
        ASSERT_EQ(got.size(), c.places.size());
        for (size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(got[i].width, c.places[i].width);
            EXPECT_EQ(got[i].height, c.places[i].height);
            EXPECT_EQ(got[i].moves, c.places[i].moves);
            if (!c.places[i].moves) continue;
            EXPECT_EQ(got[i].left, c.places[i].left);
            EXPECT_EQ(got[i].top, c.places[i].top);
            // Every window placed lies inside the area.
            EXPECT_TRUE(QRect(0, 0, 950, 561).contains(
                QRect(got[i].left, got[i].top, got[i].width, got[i].height)));
        }
    }
}

TEST(WindowArrangement, CascadeKeepsEachSizeWithinTheArea) {
    const struct {
        const char* what;
        std::vector<ChildSize> sizes;
        int areaWidth, areaHeight;
        std::vector<Place> places;
    } cases[] = {
        {"sizes kept, a title bar apart", {{600, 400}, {500, 350}, {700, 450}}, 1200, 800,
         {{0, 0, 600, 400, true}, {26, 26, 500, 350, true}, {52, 52, 700, 450, true}}},
        {"larger than the area: cut to what it shows", {{1500, 900}, {1500, 900}}, 1200, 800,
         {{0, 0, 1200, 800, true}, {26, 26, 1174, 774, true}}},
        {"past half the area the series starts again", {{100, 80}, {100, 80}, {100, 80}, {100, 80}}, 300, 110,
         {{0, 0, 100, 80, true}, {26, 26, 100, 80, true}, {52, 52, 100, 58, true}, {0, 0, 100, 80, true}}},
        {"no windows", {}, 1200, 800, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<ChildPlace> got = CascadeChildren(c.sizes, c.areaWidth, c.areaHeight, 26);
        ASSERT_EQ(got.size(), c.places.size());
        for (size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(QRect(got[i].left, got[i].top, got[i].width, got[i].height),
                      QRect(c.places[i].left, c.places[i].top, c.places[i].width, c.places[i].height));
        }
    }
}

class ArrangementCommands : public testing::Test {
protected:
    void SetUp() override {
        // The window's own minimum (its bars and panels) is set aside for the table's size.
        form.layout()->setSizeConstraint(QLayout::SetNoConstraint);
        form.setMinimumSize(0, 0);
        form.resize(1000, 700);
        // The outer size counts the frame.
        form.resize(QSize(1000, 700) - (form.frameGeometry().size() - form.size()));
        // Children in child order: index 3 has no identifier (a window of another part).
        for (int i = 0; i < 7; ++i) {
            auto* w = new QWidget;
            w->setMinimumSize(10, 10);
            if (i != 3) SetWindowHint(w, "chart " + std::to_string(i));
            QMdiSubWindow* child = form.mdiArea()->addSubWindow(w);
            child->setGeometry(5, 5, 150, 120);
            child->show();
            children.push_back(child);
        }
        for (auto it = children.rbegin(); it != children.rend(); ++it) form.mdiArea()->setActiveSubWindow(*it);
    }

    test::TempFolder folder;
    test::DataFolderScope scope{folder.path()};
    DialogScript script;
    TControlForm form;
    std::vector<QMdiSubWindow*> children;
};

// The charts take the tiles in their order among themselves: the window of
// another part between them (the scanner, say) keeps no tile, so that the six charts
// fill the six tiles and none shows a piece of it.
TEST_F(ArrangementCommands, SixSplitTilesTheChartsOnly) {
    const QList<QMdiSubWindow*> order = ChildrenInOrder(form.mdiArea());
    ASSERT_EQ(std::vector<QMdiSubWindow*>(order.begin(), order.end()), children);
    const QSize area = form.mdiArea()->viewport()->size();
    const int w = (area.width() - 2) / 3, h = (area.height() - 1) / 2;
    form.PrisaClick();
    EXPECT_EQ(children[0]->geometry(), QRect(0, 0, w, h));
    EXPECT_EQ(children[1]->geometry(), QRect(w + 1, 0, w, h));
    EXPECT_EQ(children[2]->geometry(), QRect(2 * w + 2, 0, w, h));
    EXPECT_EQ(children[4]->geometry(), QRect(0, h + 1, w, h));
    EXPECT_EQ(children[5]->geometry(), QRect(w + 1, h + 1, w, h));
    EXPECT_EQ(children[6]->geometry(), QRect(2 * w + 2, h + 1, w, h));
    // The window without an identifier is left where it was, as it was.
    EXPECT_EQ(children[3]->geometry(), QRect(5, 5, 150, 120));
    // Every tile is a chart's: the charts cover the area but for the pixel gaps.
    QRegion covered;
    for (QMdiSubWindow* child : children)
        if (child != children[3]) covered += child->geometry();
    EXPECT_EQ(covered.boundingRect(), QRect(0, 0, 3 * w + 2, 2 * h + 1));
    EXPECT_EQ(covered.rectCount(), 6);

    const int w4 = (area.width() - 1) / 2;
    form.M_Windows_Prisa4Click();
    // The six split brought the charts it placed to the front in their order: the
    // four split takes the first four of them; the fifth and sixth only the size.
    EXPECT_EQ(children[0]->geometry(), QRect(0, 0, w4, h));
    EXPECT_EQ(children[1]->geometry(), QRect(w4 + 1, 0, w4, h));
    EXPECT_EQ(children[2]->geometry(), QRect(0, h + 1, w4, h));
    EXPECT_EQ(children[4]->geometry(), QRect(w4 + 1, h + 1, w4, h));
    EXPECT_EQ(children[3]->geometry(), QRect(5, 5, 150, 120));
    EXPECT_EQ(children[5]->size(), QSize(w4, h));
}

// A window an arrangement only sizes stays where it was as far as the area lets it:
// one left sticking out would bring up the area's scroll bars, which take their
// room from the tiles just laid out.
TEST_F(ArrangementCommands, WindowsItOnlySizesStayInsideTheArea) {
    form.show();
    QApplication::processEvents();
    const QSize area = form.mdiArea()->maximumViewportSize();
    const int w4 = (area.width() - 1) / 2, h = (area.height() - 1) / 2;
    children[6]->move(area.width() - 60, area.height() - 40);
    form.M_Windows_Prisa4Click();
    QApplication::processEvents();
    EXPECT_EQ(children[6]->size(), QSize(w4, h));
    EXPECT_TRUE(QRect(QPoint(0, 0), area).contains(children[6]->geometry())) << children[6]->x() << "," << children[6]->y();
    EXPECT_FALSE(form.mdiArea()->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(form.mdiArea()->verticalScrollBar()->isVisible());
    // The tiles keep the whole area.
    EXPECT_EQ(form.mdiArea()->viewport()->size(), area) << area.width() << "x" << area.height();
}

// Maximised windows shown normal on the way do not end in front of the windows the
// six split moves: no window it places is left under one it only sizes.
TEST_F(ArrangementCommands, SixSplitLeavesNoPlacedWindowUnderAnother) {
    // Two charts more, behind the others: the seventh and eighth only take the size.
    for (int i = 7; i < 9; ++i) {
        auto* w = new QWidget;
        SetWindowHint(w, "chart " + std::to_string(i));
        QMdiSubWindow* child = form.mdiArea()->addSubWindow(w);
        child->setGeometry(5, 5, 150, 120);
        child->show();
        child->lower();
    }
    children[0]->showMaximized();
    QApplication::processEvents();
    std::vector<QMdiSubWindow*> charts;
    for (QMdiSubWindow* child : ChildrenInOrder(form.mdiArea()))
        if (!WindowHint(child).empty()) charts.push_back(child);
    ASSERT_EQ(charts.size(), 8u);
    form.PrisaClick();
    QApplication::processEvents();
    const QList<QMdiSubWindow*> stack = form.mdiArea()->subWindowList(QMdiArea::StackingOrder);
    for (std::size_t i = 0; i < 6; ++i) {
        for (std::size_t j = 6; j < charts.size(); ++j) {
            if (!charts[i]->geometry().intersects(charts[j]->geometry())) continue;
            EXPECT_LT(stack.indexOf(charts[j]), stack.indexOf(charts[i])) << "tile " << i << " under chart " << j;
        }
    }
}

// Chosen from the Windows menu while a window of another part is active (the
// scanner, with the focus in it), each arrangement leaves every window it placed in
// front of that window once the menu has closed and the focus has come back.
TEST_F(ArrangementCommands, ArrangementsFromTheMenuLeaveThePlacedWindowsInFront) {
    auto* scannerField = new QLineEdit(children[3]->widget());
    scannerField->show();
    QMenu* windows = form.findChild<QMenu*>("M_WindowsMenu");
    ASSERT_TRUE(windows);
    form.show();
    form.activateWindow();
    QApplication::processEvents();
    ASSERT_TRUE(form.isActiveWindow());
    const struct {
        const char* item;
        int moved;  // the windows it moves, in child order
    } cases[] = {{"M_Windows_Prisa", 6}, {"M_Windows_Prisa4", 4}, {"M_Windows_Horizonal", 7}, {"M_Windows_Vertical", 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        // The scanner covers the area, active, with the focus in its field.
        children[3]->setGeometry(QRect(QPoint(0, 0), form.mdiArea()->viewport()->size()));
        form.mdiArea()->setActiveSubWindow(children[3]);
        scannerField->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(scannerField->hasFocus());
        const QList<QMdiSubWindow*> order = ChildrenInOrder(form.mdiArea());
        QAction* action = windows->findChild<QAction*>(c.item);
        ASSERT_TRUE(action);
        // The user opens the menu and chooses the item: the menu closes, then the
        // command runs.
        windows->popup(form.mapToGlobal(QPoint(10, 10)));
        QApplication::processEvents();
        windows->setActiveAction(action);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(windows, &press);
        QApplication::processEvents();
        ASSERT_FALSE(windows->isVisible());
        // The focus comes back to the main window's own focus widget.
        if (QWidget* focus = form.focusWidget()) focus->setFocus(Qt::PopupFocusReason);
        QApplication::processEvents();
        const QList<QMdiSubWindow*> stack = form.mdiArea()->subWindowList(QMdiArea::StackingOrder);
        for (int i = 0; i < c.moved && i < order.size(); ++i) {
            if (WindowHint(order[i]).empty()) continue;
            EXPECT_GT(stack.indexOf(order[i]), stack.indexOf(children[3])) << WindowHint(order[i]) << " under the scanner";
        }
        EXPECT_NE(form.mdiArea()->activeSubWindow(), children[3]);
    }
}

// A window closed gives the front to the one the trader worked in before it, not to
// the next by creation, the windows maximised or not.
TEST_F(ArrangementCommands, AClosedWindowGivesTheFrontToTheOneWorkedInBeforeIt) {
    form.show();
    form.activateWindow();
    QApplication::processEvents();
    const struct {
        bool maximised;
        std::size_t worked[3];  // the windows the trader works in, in turn
    } rounds[] = {{false, {2, 5, 1}}, {true, {0, 4, 3}}};
    for (const auto& round : rounds) {
        SCOPED_TRACE(round.maximised ? "maximised" : "side by side");
        for (QMdiSubWindow* child : children) {
            if (round.maximised)
                child->showMaximized();
            else
                child->showNormal();
        }
        QMdiSubWindow* first = children[round.worked[0]];
        QMdiSubWindow* second = children[round.worked[1]];
        QMdiSubWindow* third = children[round.worked[2]];
        for (QMdiSubWindow* child : {first, second, third}) form.mdiArea()->setActiveSubWindow(child);
        QApplication::processEvents();
        ASSERT_EQ(form.mdiArea()->activeSubWindow(), third);
        for (QMdiSubWindow* closing : {third, second}) {
            QMdiSubWindow* before = closing == third ? second : first;
            closing->setAttribute(Qt::WA_DeleteOnClose);
            children.erase(std::find(children.begin(), children.end(), closing));
            closing->close();
            QApplication::processEvents();
            EXPECT_EQ(form.mdiArea()->activeSubWindow(), before);
        }
        EXPECT_EQ(first->isMaximized(), round.maximised);
    }
}

// Both cascade commands keep every window's size, the windows a title bar apart
// with the active one in front, and a layout saved afterwards records those sizes.
TEST_F(ArrangementCommands, CascadeKeepsTheSizesALayoutSaves) {
    std::vector<QSize> sizes;
    for (size_t i = 0; i < children.size(); ++i) {
        children[i]->resize(300 + 10 * static_cast<int>(i), 200 + 5 * static_cast<int>(i));
        children[i]->widget()->setWindowTitle(QString("chart , C:X [%1] ").arg(1000 + i));
        sizes.push_back(children[i]->size());
    }
    for (const char* command : {"M_Windows_Cascade", "TB_Windows_Cascade"}) {
        SCOPED_TRACE(command);
        if (std::string(command) == "M_Windows_Cascade")
            form.M_Windows_CascadeClick();
        else
            form.TB_Windows_CascadeClick();
        for (size_t i = 0; i < children.size(); ++i) EXPECT_EQ(children[i]->size(), sizes[i]) << i;
        // Child order runs from the front: the active window is the lowest and rightmost.
        EXPECT_GT(children[0]->y(), children[1]->y());
        EXPECT_GT(children[1]->x(), children[2]->x());
        EXPECT_EQ(children.back()->pos(), QPoint(0, 0));
    }
    form.SaveScreenLayout(folder.file("layout"));
    const std::vector<ScreenConfigRecord> saved = ReadScreenLayoutFile(folder.file("layout"));
    // The window without an identifier is not saved.
    ASSERT_EQ(saved.size(), children.size() - 1);
    for (const ScreenConfigRecord& r : saved) {
        const size_t i = static_cast<size_t>(std::stoi(r.NumberText.str()) - 1000);
        ASSERT_LT(i, children.size());
        EXPECT_EQ(QSize(r.Width, r.Height), sizes[i]) << i;
    }
}

// The horizontal and vertical tiles are shared by the six charts, the scanner's
// window taking none.
TEST_F(ArrangementCommands, TilesCountTheChartsAndFollowTheBrowsePanel) {
    if (!form.PassingModePanel->isHidden()) form.PassingModeButClick();
    QApplication::processEvents();
    QSize area = form.mdiArea()->maximumViewportSize();
    int h = area.height() / 6;
    form.M_Windows_HorizonalClick();
    EXPECT_EQ(children[0]->geometry(), QRect(0, 0, area.width(), h));
    EXPECT_EQ(children[4]->geometry(), QRect(0, 3 * h, area.width(), h));
    EXPECT_EQ(children[6]->geometry(), QRect(0, 5 * h, area.width(), h));
    EXPECT_EQ(children[3]->geometry(), QRect(5, 5, 150, 120));

    // The browse panel takes its part of the area: the tile takes what is left.
    form.PassingModeButClick();
    QApplication::processEvents();
    const int wider = area.width();
    form.M_Windows_HorizonalClick();
    area = form.mdiArea()->maximumViewportSize();
    EXPECT_LT(area.width(), wider);
    EXPECT_EQ(children[1]->geometry(), QRect(0, area.height() / 6, area.width(), area.height() / 6));

    form.M_Windows_VerticalClick();
    const int w = area.width() / 6;
    EXPECT_EQ(children[2]->geometry(), QRect(2 * w, 0, w, area.height()));
    EXPECT_EQ(children[6]->geometry(), QRect(5 * w, 0, w, area.height()));
    EXPECT_EQ(children[3]->geometry(), QRect(5, 5, 150, 120));
}

}  // namespace
}  // namespace kvt
