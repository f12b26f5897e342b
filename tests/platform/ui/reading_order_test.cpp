// Tab in reading order (platform/ui/reading_order.h), with real key presses at the
// focused widget: round a form of tab pages built in another order than it reads,
// in both directions, and a row with a short control centred in it; the program's
// flat buttons and click labels reached and clicked from the keyboard; a page of
// text that scrolls by the keys; a toolbar as one stop walked by the arrows; a grid
// that shows its current cell, an empty list passed by, texts that pass Tab on; a
// form inside another window walked with the window; controls built after a walk;
// a panel under the windows of an MDI area, whose covered controls (slivers between
// windows too) are passed; a window moved partly out of the area's view by each
// edge, whose controls out of sight are passed; pages that scroll inside such a
// window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/ui/click_label.h"
#include "platform/ui/focus_in_view.h"
#include "platform/ui/reading_order.h"
#include "platform/ui/string_grid.h"
#include "platform/ui/transparent_button.h"
#include "tests/support/keyboard.h"

namespace kvt {
namespace {

using test::ActivateWindow;
using test::PressKey;
using test::WalkFocus;

std::vector<std::string> Names(const std::vector<QWidget*>& widgets) {
    std::vector<std::string> names;
    for (const QWidget* w : widgets) names.push_back(w ? w->objectName().toStdString() : "-");
    return names;
}

template <class W>
W* Named(QWidget* parent, const char* name, W* w) {
    w->setParent(parent);
    w->setObjectName(name);
    return w;
}

// Two rows of tab pages and a row of buttons, built from the bottom up: the buttons,
// then the lower pages, then the upper ones (whose page holds two edits side by
// side); a tab widget hands its focus to its tab bar. (The buttons of a row laid
// out right to left stand right to left: OK first in either direction.)
struct PagesForm {
    explicit PagesForm(Qt::LayoutDirection direction) {
        form.setLayoutDirection(direction);
        auto* grid = new QGridLayout(&form);
        auto* buttons = new QHBoxLayout;
        grid->addLayout(buttons, 2, 0);
        buttons->addWidget(Named(&form, "ok", new QPushButton("OK")));
        buttons->addWidget(Named(&form, "cancel", new QPushButton("Cancel")));
        lower = Named(&form, "lower", new QTabWidget);
        lower->tabBar()->setObjectName("lowerTabs");
        auto* lowerPage = new QWidget;
        (new QVBoxLayout(lowerPage))->addWidget(Named(lowerPage, "check", new QCheckBox("x")));
        lower->addTab(lowerPage, "b");
        grid->addWidget(lower, 1, 0);
        upper = Named(&form, "upper", new QTabWidget);
        upper->tabBar()->setObjectName("upperTabs");
        // The edits stand where they are put, whatever the direction (a layout would
        // mirror them): the right one built first.
        auto* upperPage = new QWidget;
        upperPage->setMinimumSize(360, 60);
        Named(upperPage, "right", new QLineEdit)->setGeometry(200, 10, 120, 24);
        Named(upperPage, "left", new QLineEdit)->setGeometry(10, 10, 120, 24);
        upper->addTab(upperPage, "a");
        grid->addWidget(upper, 0, 0);
        form.resize(400, 300);
    }
    ReadingOrderForm form;
    QTabWidget* upper;
    QTabWidget* lower;
};

TEST(ReadingOrder, TabWalksRoundAFormOfTabPagesAsItReads) {
    struct Case {
        Qt::LayoutDirection direction;
        std::vector<std::string> walk;  // from the upper tabs on, round to them
    };
    const Case cases[] = {
        {Qt::LeftToRight, {"left", "right", "lowerTabs", "check", "ok", "cancel", "upperTabs"}},
        {Qt::RightToLeft, {"right", "left", "lowerTabs", "check", "ok", "cancel", "upperTabs"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction == Qt::RightToLeft ? "right to left" : "left to right");
        PagesForm f(c.direction);
        ASSERT_TRUE(ActivateWindow(&f.form));
        f.upper->tabBar()->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(Names(WalkFocus(7)), c.walk);
        std::vector<std::string> back(c.walk.rbegin() + 1, c.walk.rend());
        back.push_back("upperTabs");
        EXPECT_EQ(Names(WalkFocus(7, Qt::Key_Backtab, Qt::ShiftModifier)), back);
    }
}

// A flat button and a click label that answer a click are stops of a form and click
// on Space or Return, and so is a label that answers a double click, which the key
// double-clicks; a decoration is none; a button that pops up a menu pops it up.
TEST(ReadingOrder, FlatButtonsAndLinksAreStopsTheKeyboardClicks) {
    ReadingOrderForm form;
    auto* column = new QVBoxLayout(&form);
    auto* edit = Named(&form, "edit", new QLineEdit);
    auto* flat = Named(&form, "flat", new TTransparentButton);
    auto* decor = Named(&form, "decor", new TTransparentButton);
    auto* link = Named(&form, "link", new ClickLabel("www"));
    auto* caption = Named(&form, "caption", new ClickLabel("date"));
    auto* menuButton = Named(&form, "menuButton", new TTransparentButton);
    for (QWidget* w : std::initializer_list<QWidget*>{edit, flat, decor, link, caption, menuButton}) {
        w->setFixedHeight(24);
        column->addWidget(w);
    }
    int clicks = 0, links = 0, doubleClicks = 0;
    flat->OnClick = [&] { ++clicks; };
    link->OnClick = [&] { ++links; };
    caption->OnDblClick = [&] { ++doubleClicks; };
    QMenu menu;
    menuButton->SetPopUpMenu(&menu);
    QMenu* popped = nullptr;
    const auto savedRunner = TTransparentButton::PopupRunner;
    TTransparentButton::PopupRunner = [&](QMenu* m, QPoint) { popped = m; };
    ASSERT_TRUE(ActivateWindow(&form));
    edit->setFocus();
    EXPECT_EQ(Names(WalkFocus(5)), (std::vector<std::string>{"flat", "link", "caption", "menuButton", "edit"}));
    PressKey(Qt::Key_Tab);
    PressKey(Qt::Key_Space);
    EXPECT_EQ(clicks, 1);
    PressKey(Qt::Key_Tab);
    const QImage focused = link->grab().toImage();
    PressKey(Qt::Key_Return);
    EXPECT_EQ(links, 1);
    PressKey(Qt::Key_Tab);
    EXPECT_NE(link->grab().toImage(), focused) << "the link does not show the focus";
    PressKey(Qt::Key_Return);
    EXPECT_EQ(doubleClicks, 1);
    PressKey(Qt::Key_Tab);
    PressKey(Qt::Key_Space);
    EXPECT_EQ(popped, &menu);
    TTransparentButton::PopupRunner = savedRunner;
}

// A row of three controls 34 pixels high, the middle one shorter and centred in it,
// and a row under it: Tab walks the first row whole, along the reading direction,
// before the second, whatever the height of the short one.
TEST(ReadingOrder, AShortControlCentredInARowIsWalkedWithIt) {
    for (const int height : {12, 16, 17, 20, 26}) {
        for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            const bool rightToLeft = direction == Qt::RightToLeft;
            SCOPED_TRACE(std::to_string(height) + (rightToLeft ? " px, right to left" : " px, left to right"));
            ReadingOrderForm form;
            form.setLayoutDirection(direction);
            form.resize(200, 90);
            // Placed by hand, left to right in either direction.
            Named(&form, "left", new QLineEdit)->setGeometry(10, 10, 50, 34);
            Named(&form, "middle", new QLineEdit)->setGeometry(70, 10 + (34 - height) / 2, 50, height);
            Named(&form, "right", new QLineEdit)->setGeometry(130, 10, 50, 34);
            Named(&form, "below", new QLineEdit)->setGeometry(10, 50, 170, 34);
            ASSERT_TRUE(ActivateWindow(&form));
            form.findChild<QLineEdit*>("below")->setFocus();
            const std::vector<std::string> row =
                rightToLeft ? std::vector<std::string>{"right", "middle", "left", "below"}
                            : std::vector<std::string>{"left", "middle", "right", "below"};
            EXPECT_EQ(Names(WalkFocus(4)), row);
        }
    }
}

// A page that scrolls and holds no control is a stop while it does not fit its view:
// it shows the focus and the keys scroll it. One that fits, or that holds a control
// (to which Tab goes, scrolling it into view), is none.
TEST(ReadingOrder, APageOfTextThatScrollsIsAStopTheKeysScroll) {
    ReadingOrderForm form;
    auto* column = new QVBoxLayout(&form);
    auto* edit = Named(&form, "edit", new QLineEdit);
    auto* area = Named(&form, "area", new QScrollArea);
    area->setWidgetResizable(true);
    auto* page = new QWidget;
    auto* lines = new QVBoxLayout(page);
    for (int i = 0; i < 40; ++i) lines->addWidget(new QLabel(QString("line %1").arg(i)));
    area->setWidget(page);
    ScrollPageByKeys(area);
    column->addWidget(edit);
    column->addWidget(area);
    form.resize(200, 200);
    ASSERT_TRUE(ActivateWindow(&form));
    QScrollBar* bar = area->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    edit->setFocus();
    EXPECT_EQ(Names(WalkFocus(2)), (std::vector<std::string>{"area", "edit"}));
    PressKey(Qt::Key_Tab);
    const QImage focused = area->grab().toImage();
    edit->setFocus(Qt::TabFocusReason);
    EXPECT_NE(area->grab().toImage(), focused) << "the page does not show the focus";
    area->setFocus(Qt::TabFocusReason);
    struct Case {
        Qt::Key key;
        int value;  // where the page stands after the key, from the top
    };
    const Case keys[] = {{Qt::Key_PageDown, bar->pageStep()}, {Qt::Key_Down, bar->pageStep() + bar->singleStep()},
                         {Qt::Key_Up, bar->pageStep()},       {Qt::Key_PageUp, 0},
                         {Qt::Key_End, bar->maximum()},       {Qt::Key_Home, 0}};
    for (const Case& c : keys) {
        SCOPED_TRACE(QKeySequence(c.key).toString().toStdString());
        PressKey(c.key);
        EXPECT_EQ(bar->value(), c.value);
    }
    // With a button on it the page is none: Tab goes to the button.
    auto* button = Named(page, "button", new QPushButton("b"));
    lines->addWidget(button);
    QApplication::processEvents();
    edit->setFocus();
    EXPECT_EQ(Names(WalkFocus(2)), (std::vector<std::string>{"button", "edit"}));
    delete button;
    // Tall enough for its page, it is none either.
    form.resize(200, 1200);
    QApplication::processEvents();
    ASSERT_EQ(bar->maximum(), 0);
    edit->setFocus();
    EXPECT_EQ(Names(WalkFocus(1)), (std::vector<std::string>{"edit"}));
}

// A bar of flat buttons is one stop: Tab comes to the button the user was last at;
// the arrows move along the bar in the form's direction, round from end to end.
TEST(ReadingOrder, ABarOfButtonsIsOneStopTheArrowsWalk) {
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
        ReadingOrderForm form;
        form.setLayoutDirection(direction);
        auto* column = new QVBoxLayout(&form);
        auto* bar = Named(&form, "bar", new QWidget);
        auto* row = new QHBoxLayout(bar);
        for (const char* name : {"a", "b", "c"}) {
            auto* b = Named(bar, name, new TTransparentButton);
            b->setFixedSize(30, 30);
            b->OnClick = [] {};
            row->addWidget(b);
        }
        column->addWidget(bar);
        column->addWidget(Named(&form, "edit", new QLineEdit));
        WalkByArrows(bar);
        ASSERT_TRUE(ActivateWindow(&form));
        form.findChild<QLineEdit*>("edit")->setFocus();
        EXPECT_EQ(Names(WalkFocus(2)), (std::vector<std::string>{"a", "edit"}));
        PressKey(Qt::Key_Tab);
        const Qt::Key along = direction == Qt::RightToLeft ? Qt::Key_Left : Qt::Key_Right;
        const Qt::Key backwards = direction == Qt::RightToLeft ? Qt::Key_Right : Qt::Key_Left;
        EXPECT_EQ(Names(WalkFocus(3, along)), (std::vector<std::string>{"b", "c", "a"}));
        EXPECT_EQ(Names(WalkFocus(2, backwards)), (std::vector<std::string>{"c", "b"}));
        EXPECT_EQ(Names(WalkFocus(1, Qt::Key_Up)), (std::vector<std::string>{"a"}));
        PressKey(Qt::Key_Down);
        // Tab leaves the bar and comes back to the button last at.
        EXPECT_EQ(Names(WalkFocus(2)), (std::vector<std::string>{"edit", "b"}));
    }
}

// A grid that Tab reaches without a current cell takes its first cell in view; a
// list without a row is passed by; a text of several lines passes Tab on, and a
// read-only one shows a caret.
TEST(ReadingOrder, GridsListsAndTextsShowWhereTheKeysAct) {
    ReadingOrderForm form;
    auto* column = new QVBoxLayout(&form);
    auto* edit = Named(&form, "edit", new QLineEdit);
    auto* grid = Named(&form, "grid", new StringGrid);
    grid->SetColCount(2);
    grid->SetRowCount(1);
    grid->SetFixedRows(1);
    grid->SetBodyRows({{"a", "b"}, {"c", "d"}});
    grid->SetCurrentCell(-1, -1);
    auto* empty = Named(&form, "empty", new QListWidget);
    auto* notes = Named(&form, "notes", new QPlainTextEdit);
    auto* shown = Named(&form, "shown", new QPlainTextEdit("read me"));
    shown->setReadOnly(true);
    for (QWidget* w : std::initializer_list<QWidget*>{edit, grid, empty, notes, shown}) column->addWidget(w);
    form.resize(300, 500);
    ASSERT_TRUE(ActivateWindow(&form));
    ASSERT_EQ(grid->Row(), -1);
    edit->setFocus();
    EXPECT_EQ(Names(WalkFocus(4)), (std::vector<std::string>{"grid", "notes", "shown", "edit"}));
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(grid->Col(), 0);
    EXPECT_TRUE(notes->toPlainText().isEmpty()) << "Tab typed into the text";
    shown->setFocus(Qt::TabFocusReason);
    const QImage focused = shown->viewport()->grab().toImage();
    edit->setFocus(Qt::TabFocusReason);
    EXPECT_NE(shown->viewport()->grab().toImage(), focused) << "the read-only text shows no caret";
    // Filled, the list is a stop.
    empty->addItem("x");
    edit->setFocus();
    EXPECT_EQ(Names(WalkFocus(2)), (std::vector<std::string>{"grid", "empty"}));
}

// A form laid in another window (a docked palette) walks with the window: Tab goes
// on from its last control to the window's next one.
TEST(ReadingOrder, AFormInsideAWindowWalksWithTheWindow) {
    ReadingOrderForm window;
    auto* column = new QVBoxLayout(&window);
    column->addWidget(Named(&window, "top", new QLineEdit));
    auto* palette = Named(&window, "palette", new ReadingOrderForm);
    auto* inside = new QVBoxLayout(palette);
    inside->addWidget(Named(palette, "p1", new QLineEdit));
    inside->addWidget(Named(palette, "p2", new QLineEdit));
    column->addWidget(palette);
    column->addWidget(Named(&window, "bottom", new QLineEdit));
    ASSERT_TRUE(ActivateWindow(&window));
    window.findChild<QLineEdit*>("top")->setFocus();
    EXPECT_EQ(Names(WalkFocus(4)), (std::vector<std::string>{"p1", "p2", "bottom", "top"}));
}

// What a window builds or hides after Tab has walked it (a chart builds panels as it
// goes) walks as if it had been there from the start: a bar whose item at Tab hides
// has its next item as its stop, a flat button built then is a stop, and a grid
// built then is one stop that Tab leaves.
TEST(ReadingOrder, ControlsBuiltAfterAWalkAreWalkedToo) {
    ReadingOrderForm form;
    auto* column = new QVBoxLayout(&form);
    auto* edit = Named(&form, "edit", new QLineEdit);
    column->addWidget(edit);
    auto* bar = Named(&form, "bar", new QWidget);
    auto* row = new QHBoxLayout(bar);
    for (const char* name : {"a", "b"}) {
        auto* b = Named(bar, name, new TTransparentButton);
        b->setFixedSize(30, 30);
        b->OnClick = [] {};
        row->addWidget(b);
    }
    column->addWidget(bar);
    WalkByArrows(bar);
    ASSERT_TRUE(ActivateWindow(&form));
    edit->setFocus();
    EXPECT_EQ(Names(WalkFocus(2)), (std::vector<std::string>{"a", "edit"}));
    bar->findChild<QWidget*>("a")->hide();
    EXPECT_EQ(Names(WalkFocus(2)), (std::vector<std::string>{"b", "edit"}));

    int clicks = 0;
    auto* flat = Named(&form, "flat", new TTransparentButton);
    flat->setFixedHeight(24);
    flat->OnClick = [&clicks] { ++clicks; };
    auto* grid = Named(&form, "grid", new StringGrid);
    grid->SetColCount(2);
    grid->SetRowCount(1);
    grid->SetFixedRows(1);
    grid->SetBodyRows({{"a", "b"}, {"c", "d"}});
    column->addWidget(flat);
    column->addWidget(grid);
    flat->show();
    grid->show();
    QApplication::processEvents();
    EXPECT_EQ(Names(WalkFocus(4)), (std::vector<std::string>{"b", "flat", "grid", "edit"}));
    flat->setFocus(Qt::TabFocusReason);
    PressKey(Qt::Key_Space);
    EXPECT_EQ(clicks, 1);
}

// A window with an edit ("top") above an MDI area, and a panel in the area's view
// built before the area's windows, so that they lie over it (as a welcome panel lies
// under the charts).
struct PanelUnderWindows {
    PanelUnderWindows() {
        auto* column = new QVBoxLayout(&window);
        column->addWidget(Named(&window, "top", new QLineEdit));
        area = Named(&window, "area", new QMdiArea);
        column->addWidget(area);
        panel = Named(area->viewport(), "panel", new QWidget);
    }
    // The names Tab meets from "top" (the window active), walking as far as the
    // stops expected and back to "top".
    std::vector<std::string> TabFromTop(std::size_t stops) {
        window.findChild<QLineEdit*>("top")->setFocus();
        return Names(WalkFocus(static_cast<int>(stops) + 1));
    }
    static std::vector<std::string> ThenTop(std::vector<std::string> names) {
        names.push_back("top");
        return names;
    }
    ReadingOrderForm window;
    QMdiArea* area = nullptr;
    QWidget* panel = nullptr;
};

// A panel in an MDI area's view, below the area's windows (as a welcome panel lies
// under the charts), and a row of buttons on it, each under windows of its own: Tab
// passes a button the windows cover whole, or leave in sight only a strip lower or
// narrower than a line of its text (two windows side by side, or a seam a pixel
// wide between them), and stops at one with a piece a line high and as wide in
// sight, and at one beside the windows; the keys that click act on no button passed
// so; a window moved off a button gives it back to Tab.
TEST(ReadingOrder, TabPassesControlsTheWindowsOfAnAreaCover) {
    PanelUnderWindows under;
    auto& [window, area, panel] = under;
    const int line = panel->fontMetrics().height();
    const int width = 4 * line, height = 2 * line;
    // Each window's place from its button's top left corner; a window reaches 5
    // pixels past the button's edges that it covers.
    struct Case {
        const char* name;
        std::vector<QRect> over;
        bool stop;
    };
    const Case cases[] = {
        {"whole", {{-5, -5, width + 10, height + 10}}, false},
        {"halves", {{-5, -5, width + 10, height / 2 + 5}, {-5, height / 2, width + 10, height / 2 + 5}}, false},
        {"seam", {{-5, -5, width / 2 + 5, height + 10}, {width / 2 + 1, -5, width / 2 + 4, height + 10}}, false},
        {"lower than a line", {{-5, -5, width + 10, height - line + 6}}, false},
        {"narrower than a line", {{-5, -5, width - line + 6, height + 10}}, false},
        {"a line high", {{-5, -5, width + 10, height - line + 5}}, true},
        {"a line wide", {{-5, -5, width - line + 5, height + 10}}, true},
        {"beside", {}, true},
    };
    const int count = static_cast<int>(std::size(cases));
    panel->setGeometry(0, 0, count * (width + 20) + 10, height + 40);
    area->setMinimumSize(panel->width() + 20, panel->height() + 20);
    std::map<std::string, int> clicks;
    std::vector<std::string> stops;
    std::vector<QMdiSubWindow*> overFirst;
    for (int i = 0; i < count; ++i) {
        const Case& c = cases[i];
        auto* b = Named(panel, c.name, new TTransparentButton);
        b->SetCaption(c.name);
        b->setGeometry(10 + i * (width + 20), 20, width, height);
        b->OnClick = [&clicks, name = std::string(c.name)] { ++clicks[name]; };
        if (c.stop) stops.push_back(c.name);
        for (const QRect& place : c.over) {
            QMdiSubWindow* sub = area->addSubWindow(new QWidget);
            sub->show();
            sub->setGeometry(place.translated(b->pos()));
            ASSERT_EQ(sub->geometry(), place.translated(b->pos())) << "a window smaller than it can be";
            if (i == 0) overFirst.push_back(sub);
        }
    }
    ASSERT_TRUE(ActivateWindow(&window));
    QWidget* top = window.findChild<QLineEdit*>("top");
    EXPECT_EQ(under.TabFromTop(stops.size()), under.ThenTop(stops));
    const std::vector<std::string> back = under.ThenTop({stops.rbegin(), stops.rend()});
    EXPECT_EQ(Names(WalkFocus(static_cast<int>(back.size()), Qt::Key_Backtab, Qt::ShiftModifier)), back);

    // The focus left on a button passed so (a window came over it meanwhile): the
    // keys that click do nothing there, and Tab goes on from where it stands.
    for (int i = 0; i < count; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        auto* b = panel->findChild<QWidget*>(c.name);
        b->setFocus(Qt::OtherFocusReason);
        for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) PressKey(key);
        EXPECT_EQ(clicks[c.name], c.stop ? 3 : 0);
        const auto next = std::find_if(std::begin(cases) + i + 1, std::end(cases), [](const Case& n) { return n.stop; });
        EXPECT_EQ(Names(WalkFocus(1)), (std::vector<std::string>{next != std::end(cases) ? next->name : "top"}));
    }

    for (QMdiSubWindow* sub : overFirst) sub->move(sub->x(), panel->height() + 10);
    top->setFocus();
    EXPECT_EQ(Names(WalkFocus(1)), (std::vector<std::string>{"whole"}));
}

// A panel under an area's windows, with links and check boxes stretched far wider
// than what shows them (a link filling its grid cell, its text at the cell's far
// end; a box's mark and text at its start): a window over that end leaves only
// blank room of the control in sight, where no focus can be seen, so Tab passes it
// and the keys that click act on nothing; a window over the blank room alone leaves
// it a stop. A link's text stands where its own direction puts it (a Hebrew text at
// the right end of a left-to-right link too); a box's mark where the box's does.
TEST(ReadingOrder, TabPassesALinkWhoseTextTheWindowsCover) {
    PanelUnderWindows under;
    auto& [window, area, panel] = under;
    const int line = panel->fontMetrics().height();
    // Ten times as wide as what shows each control, and the covered end half of it.
    const int width = 30 * line, half = width / 2;
    struct Case {
        const char* name;
        bool link;
        Qt::LayoutDirection direction;
        const char* text;
        bool shownRight;   // what shows the control stands at its right end
        bool shownCovered;  // else the blank room is
    };
    const char* hebrew = "הצעות ובקשות";
    const char* english = "Suggestions";
    const Case cases[] = {
        {"link, text covered", true, Qt::RightToLeft, hebrew, true, true},
        {"link, blank covered", true, Qt::RightToLeft, hebrew, true, false},
        {"left-to-right link, Hebrew text covered", true, Qt::LeftToRight, hebrew, true, true},
        {"left-to-right link, blank covered", true, Qt::LeftToRight, hebrew, true, false},
        {"right-to-left link, English text covered", true, Qt::RightToLeft, english, false, true},
        {"box, mark covered", false, Qt::RightToLeft, hebrew, true, true},
        {"box, blank covered", false, Qt::RightToLeft, hebrew, true, false},
        {"left-to-right box, mark covered", false, Qt::LeftToRight, english, false, true},
    };
    panel->setGeometry(0, 0, width + 40, static_cast<int>(std::size(cases)) * 3 * line + 20);
    area->setMinimumSize(panel->width() + 20, panel->height() + 20);
    std::map<std::string, int> clicks;
    std::vector<std::string> stops;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        QWidget* control;
        if (c.link) {
            auto* link = Named(panel, c.name, new ClickLabel(QString::fromUtf8(c.text)));
            link->OnClick = [&clicks, name = std::string(c.name)] { ++clicks[name]; };
            link->SetTabStop(true);
            control = link;
        } else {
            auto* box = Named(panel, c.name, new QCheckBox(QString::fromUtf8(c.text)));
            QObject::connect(box, &QCheckBox::toggled, [&clicks, name = std::string(c.name)] { ++clicks[name]; });
            control = box;
        }
        control->setLayoutDirection(c.direction);
        control->setGeometry(20, 10 + static_cast<int>(i) * 3 * line, width, 2 * line);
        if (!c.shownCovered) stops.push_back(c.name);
        QMdiSubWindow* sub = area->addSubWindow(new QWidget);
        sub->show();
        const bool overRight = c.shownRight == c.shownCovered;
        const QRect place = overRight ? QRect(control->x() + half, control->y() - 5, half + 15, control->height() + 10)
                                      : QRect(control->x() - 5, control->y() - 5, half + 5, control->height() + 10);
        sub->setGeometry(place);
        ASSERT_EQ(sub->geometry(), place) << "a window smaller than it can be";
    }
    ASSERT_TRUE(ActivateWindow(&window));
    EXPECT_EQ(under.TabFromTop(stops.size()), under.ThenTop(stops));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* control = panel->findChild<QWidget*>(c.name);
        control->setFocus(Qt::OtherFocusReason);
        for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) PressKey(key);
        // A link answers both keys; a check box Space alone.
        EXPECT_EQ(clicks[c.name], c.shownCovered ? 0 : (c.link ? 2 : 1));
    }
}

// A window with an MDI area (its scroll bars as the need comes, as the main window's)
// and one window in the area, whose form holds the control a row judges ("probe")
// between controls that stay in sight on each side ("anchor" opposite the edge the
// row cuts the probe by), as a chart holds its boxes.
struct WindowInArea {
    WindowInArea() {
        auto* column = new QVBoxLayout(&window);
        area = Named(&window, "area", new QMdiArea);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        area->setFixedSize(700, 500);
        column->addWidget(area);
        form = new ReadingOrderForm;
        sub = area->addSubWindow(form);
        sub->show();
    }
    // Moves the window so that the probe's rectangle stands at `place` in the view's
    // coordinates: twice, since scroll bars that come with the move narrow the view.
    void PlaceProbe(QWidget* probe, const std::function<QPoint(const QRect& view)>& place) {
        for (int round = 0; round < 2; ++round) {
            const QPoint probeInSub = probe->mapTo(sub, QPoint(0, 0));
            sub->move(place(area->viewport()->rect()) - probeInSub);
            QApplication::processEvents();
        }
    }
    ReadingOrderForm window;
    QMdiArea* area = nullptr;
    ReadingOrderForm* form = nullptr;
    QMdiSubWindow* sub = nullptr;
};

// A window of the area moved partly out of its view by each edge (the top too, where
// a program places it so), its control at the edge: the control is in sight with a
// piece of what shows it a line of its text high and as wide inside the view, and
// out of it with a thinner strip inside or none at all; a link's blank end inside
// while its text lies beyond does not count, its text inside with the blank end
// beyond does. A control out of sight is no Tab stop either way round, and the keys
// that click act on nothing there; the area does not scroll.
TEST(ReadingOrder, TabPassesControlsTheAreasEdgeCuts) {
    enum class Edge { Left, Right, Top, Bottom };
    struct Case {
        const char* name;
        Edge edge;
        int inside;  // how much of the probe lies inside the view, in lines of its text (-1: a pixel less)
        bool pixelLess;
        bool link;       // a link whose text stands at its right end, three times as wide as its text
        bool inSight;
    };
    const Case cases[] = {
        {"left, a line inside", Edge::Left, 1, false, false, true},
        {"left, less than a line inside", Edge::Left, 1, true, false, false},
        {"left, wholly out", Edge::Left, 0, true, false, false},
        {"right, a line inside", Edge::Right, 1, false, false, true},
        {"right, less than a line inside", Edge::Right, 1, true, false, false},
        {"right, wholly out", Edge::Right, 0, true, false, false},
        {"top, a line inside", Edge::Top, 1, false, false, true},
        {"top, less than a line inside", Edge::Top, 1, true, false, false},
        {"top, wholly out", Edge::Top, 0, true, false, false},
        {"bottom, a line inside", Edge::Bottom, 1, false, false, true},
        {"bottom, less than a line inside", Edge::Bottom, 1, true, false, false},
        {"bottom, wholly out", Edge::Bottom, 0, true, false, false},
        {"link, its text beyond the right edge", Edge::Right, 4, false, true, false},
        {"link, its blank end beyond the left edge", Edge::Left, 4, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowInArea w;
        const int line = w.form->fontMetrics().height();
        // Three columns and three rows of cells; the probe in the middle one, the
        // anchors in the cells beside it.
        const QSize cell(12 * line, 3 * line);
        w.form->setFixedSize(3 * cell.width(), 3 * cell.height());
        int clicks = 0;
        QWidget* probe;
        if (c.link) {
            auto* link = Named(w.form, "probe", new ClickLabel(QStringLiteral("Suggestions")));
            link->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            link->OnClick = [&clicks] { ++clicks; };
            link->SetTabStop(true);
            link->setGeometry(cell.width(), cell.height(), 3 * ShownPart(link).width(), 2 * line);
            probe = link;
        } else {
            auto* button = Named(w.form, "probe", new TTransparentButton);
            button->SetCaption("probe");
            button->OnClick = [&clicks] { ++clicks; };
            button->setGeometry(cell.width(), cell.height(), 4 * line, 2 * line);
            probe = button;
        }
        const std::map<Edge, QPoint> anchorAt = {{Edge::Left, {2, 1}}, {Edge::Right, {0, 1}},
                                                 {Edge::Top, {1, 2}},  {Edge::Bottom, {1, 0}}};
        const QPoint at = anchorAt.at(c.edge);
        Named(w.form, "anchor", new QLineEdit)->setGeometry(at.x() * cell.width(), at.y() * cell.height(), 4 * line, line + 8);
        ASSERT_TRUE(ActivateWindow(&w.window));
        const QRect shown = ShownPart(probe);
        const int inside = c.inside * line - (c.pixelLess ? 1 : 0);
        w.PlaceProbe(probe, [&](const QRect& view) {
            const QSize size = probe->size();
            switch (c.edge) {
                case Edge::Left: return QPoint(inside - size.width(), view.height() / 3);
                case Edge::Right: return QPoint(view.width() - inside, view.height() / 3);
                case Edge::Top: return QPoint(view.width() / 3, inside - size.height());
                case Edge::Bottom: return QPoint(view.width() / 3, view.height() - inside);
            }
            return QPoint();
        });
        // The place asked for, and the part of what shows the probe the view holds.
        const QRect inView(probe->mapTo(w.area->viewport(), QPoint(0, 0)), probe->size());
        const QRect shownInView = shown.translated(inView.topLeft()) & w.area->viewport()->rect();
        ASSERT_FALSE(w.area->viewport()->rect().contains(inView)) << "the probe lies inside the view";
        if (!c.link) {
            const bool across = c.edge == Edge::Left || c.edge == Edge::Right;
            ASSERT_EQ(across ? shownInView.width() : shownInView.height(), std::max(inside, 0));
        }
        EXPECT_EQ(OutOfSight(probe, PageScroll::ToTheControl), !c.inSight);
        EXPECT_EQ(OutOfSight(probe, PageScroll::AsItStands), !c.inSight);

        const QPoint windowAt = w.sub->pos();
        const int scrolled = w.area->horizontalScrollBar()->value() + w.area->verticalScrollBar()->value();
        QWidget* anchor = w.form->findChild<QWidget*>("anchor");
        const std::vector<std::string> round =
            c.inSight ? std::vector<std::string>{"probe", "anchor"} : std::vector<std::string>{"anchor", "anchor"};
        anchor->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(Names(WalkFocus(2)), round);
        anchor->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(Names(WalkFocus(2, Qt::Key_Backtab, Qt::ShiftModifier)), round);
        EXPECT_EQ(w.sub->pos(), windowAt) << "the window moved";
        EXPECT_EQ(w.area->horizontalScrollBar()->value() + w.area->verticalScrollBar()->value(), scrolled)
            << "the area scrolled";

        // The focus left there (the window was moved meanwhile): the keys that click
        // act only where the probe is in sight.
        probe->setFocus(Qt::OtherFocusReason);
        for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) PressKey(key);
        EXPECT_EQ(clicks, c.inSight ? 3 : 0);
    }
}

// A page that scrolls, in a window of the area, with a button beyond its view (below
// it, or past its far end in its reading direction): Tab goes to the button and
// scrolls the page to show it, where the page's view lies in the area's; the button
// is out of sight until then, and the keys that click do nothing on it while it is.
// Where the view's lower part lies below the area's bottom, the place the page would
// scroll the button to is out of sight too: Tab passes the button and leaves the
// page as it stood.
TEST(ReadingOrder, TabScrollsAPageOnlyToWhereTheAreaShowsIt) {
    struct Case {
        const char* name;
        Qt::LayoutDirection direction;
        bool across;   // the page scrolls across, the button past its far end; else down, the button below
        bool viewCut;  // the window moved so that the lower part of the page's view lies below the area's bottom
    };
    const Case cases[] = {
        {"left to right, down", Qt::LeftToRight, false, false},
        {"right to left, down", Qt::RightToLeft, false, false},
        {"left to right, across", Qt::LeftToRight, true, false},
        {"right to left, across", Qt::RightToLeft, true, false},
        {"left to right, the view's lower part below the area", Qt::LeftToRight, false, true},
        {"right to left, the view's lower part below the area", Qt::RightToLeft, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowInArea w;
        w.form->setLayoutDirection(c.direction);
        const int line = w.form->fontMetrics().height();
        auto* column = new QVBoxLayout(w.form);
        column->addWidget(Named(w.form, "anchor", new QLineEdit));
        auto* scroller = Named(w.form, "scroller", new QScrollArea);
        column->addWidget(scroller);
        auto* page = new QWidget;
        const QSize pageSize = c.across ? QSize(80 * line, 8 * line) : QSize(20 * line, 40 * line);
        page->setMinimumSize(pageSize);
        int clicks = 0;
        auto* button = Named(page, "button", new TTransparentButton);
        button->SetCaption("button");
        button->OnClick = [&clicks] { ++clicks; };
        const int farEnd = c.direction == Qt::RightToLeft ? 2 * line : pageSize.width() - 6 * line;
        button->setGeometry(c.across ? QRect(farEnd, 2 * line, 4 * line, 2 * line)
                                     : QRect(2 * line, 36 * line, 4 * line, 2 * line));
        scroller->setWidget(page);
        ScrollPageByKeys(scroller);
        w.sub->resize(26 * line, 16 * line);
        ASSERT_TRUE(ActivateWindow(&w.window));
        QScrollBar* bar = c.across ? scroller->horizontalScrollBar() : scroller->verticalScrollBar();
        ASSERT_GT(bar->maximum(), 0);
        const int start = bar->value();
        // Cut: the view's bottom 4 lines below the area's (the button, at the page's
        // end, comes within them).
        const QRect view(scroller->viewport()->mapTo(w.area->viewport(), QPoint(0, 0)), scroller->viewport()->size());
        if (c.viewCut) {
            w.PlaceProbe(scroller->viewport(), [&](const QRect& area) {
                return QPoint(view.x(), area.height() - view.height() + 4 * line);
            });
        }
        EXPECT_TRUE(OutOfSight(button, PageScroll::AsItStands));
        EXPECT_EQ(OutOfSight(button, PageScroll::ToTheControl), c.viewCut);
        button->setFocus(Qt::OtherFocusReason);
        for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) PressKey(key);
        EXPECT_EQ(clicks, 0) << "a key clicked a button out of sight";

        QWidget* anchor = w.form->findChild<QWidget*>("anchor");
        anchor->setFocus(Qt::TabFocusReason);
        if (c.viewCut) {
            EXPECT_EQ(Names(WalkFocus(1)), (std::vector<std::string>{"anchor"}));
            EXPECT_EQ(bar->value(), start) << "the page scrolled";
            continue;
        }
        EXPECT_EQ(Names(WalkFocus(1)), (std::vector<std::string>{"button"}));
        EXPECT_NE(bar->value(), start) << "the page did not scroll";
        // The page scrolled as the rule judged it would: the button in sight now.
        EXPECT_FALSE(OutOfSight(button, PageScroll::AsItStands));
        for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) PressKey(key);
        EXPECT_EQ(clicks, 3);
    }
}

// A control that holds the focus is hidden (a window lays out its panels) while the
// other stops of its window lie out of sight: the focus leaves it all the same, for
// the next stop, and the control shown again does not take the focus back from where
// the user has gone since.
TEST(ReadingOrder, AControlHiddenWithTheFocusHandsItOnWhenTheRestIsOutOfSight) {
    WindowInArea w;
    auto* elsewhere = Named(&w.window, "elsewhere", new QLineEdit);
    w.window.layout()->addWidget(elsewhere);
    const int line = w.form->fontMetrics().height();
    w.form->setFixedSize(20 * line, 10 * line);
    auto* held = Named(w.form, "held", new QLineEdit);
    held->setGeometry(16 * line, line, 3 * line, line + 8);
    auto* probe = Named(w.form, "probe", new QLineEdit);
    probe->setGeometry(line, line, 3 * line, line + 8);
    ASSERT_TRUE(ActivateWindow(&w.window));
    // The probe beyond the view's left edge, the held box inside.
    w.PlaceProbe(probe, [line](const QRect&) { return QPoint(-10 * line, 40); });
    ASSERT_TRUE(OutOfSight(probe, PageScroll::ToTheControl));
    ASSERT_FALSE(OutOfSight(held, PageScroll::ToTheControl));
    held->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(held->hasFocus());
    held->hide();
    EXPECT_EQ(QApplication::focusWidget(), probe);
    elsewhere->setFocus(Qt::OtherFocusReason);
    held->show();
    EXPECT_EQ(QApplication::focusWidget(), elsewhere) << "the control shown again took the focus back";
}

// A bar of flat buttons in a window moved partly out of the area's view, its first
// buttons in reading order beyond the edge: Tab comes to the first button in sight,
// the arrows walk those in sight, round from end to end, and Tab comes back to the
// one last at; where that one went out of sight since (the window moved on), Tab
// comes to the first in sight. Both directions, each out by the edge its reading
// starts at.
TEST(ReadingOrder, ABarPartlyOutOfTheAreaIsWalkedWhereItShows) {
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
        WindowInArea w;
        w.form->setLayoutDirection(direction);
        auto* column = new QVBoxLayout(w.form);
        auto* bar = Named(w.form, "bar", new QWidget);
        auto* row = new QHBoxLayout(bar);
        for (const char* name : {"a", "b", "c", "d", "e"}) {
            auto* b = Named(bar, name, new TTransparentButton);
            b->setFixedSize(30, 30);
            b->OnClick = [] {};
            row->addWidget(b);
        }
        column->addWidget(bar);
        auto* edit = Named(w.form, "edit", new QLineEdit);
        column->addWidget(edit);
        WalkByArrows(bar);
        ASSERT_TRUE(ActivateWindow(&w.window));
        const bool rightToLeft = direction == Qt::RightToLeft;
        // The window moved so that `first` is the first button inside the view.
        const auto startAt = [&](const char* first) {
            QWidget* b = bar->findChild<QWidget*>(first);
            w.PlaceProbe(b, [&](const QRect& view) {
                return rightToLeft ? QPoint(view.width() - b->width() - 2, 40) : QPoint(2, 40);
            });
        };
        startAt("c");
        for (const char* name : {"a", "b"}) ASSERT_TRUE(OutOfSight(bar->findChild<QWidget*>(name), PageScroll::AsItStands));
        for (const char* name : {"c", "d", "e"})
            ASSERT_FALSE(OutOfSight(bar->findChild<QWidget*>(name), PageScroll::AsItStands));
        edit->setFocus();
        EXPECT_EQ(Names(WalkFocus(1)), (std::vector<std::string>{"c"}));
        const Qt::Key along = rightToLeft ? Qt::Key_Left : Qt::Key_Right;
        const Qt::Key backwards = rightToLeft ? Qt::Key_Right : Qt::Key_Left;
        EXPECT_EQ(Names(WalkFocus(3, along)), (std::vector<std::string>{"d", "e", "c"}));
        EXPECT_EQ(Names(WalkFocus(2, backwards)), (std::vector<std::string>{"e", "d"}));
        EXPECT_EQ(Names(WalkFocus(2)), (std::vector<std::string>{"edit", "d"}));
        startAt("e");
        ASSERT_TRUE(OutOfSight(bar->findChild<QWidget*>("d"), PageScroll::AsItStands));
        edit->setFocus();
        EXPECT_EQ(Names(WalkFocus(1)), (std::vector<std::string>{"e"}));
    }
}

}  // namespace
}  // namespace kvt
