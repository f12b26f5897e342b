// Ctrl+Tab and Ctrl+Shift+Tab step through an MDI area's windows from anywhere in
// the window that holds it (a field above the area, a panel docked beside it or
// floating) as they do inside the area, and once only inside it: each key
// sequence, pressed at each place, leaves the window active that the same sequence
// pressed inside a bare area (Qt's own) leaves.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDockWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>
#include <string>
#include <vector>

#include "platform/ui/area_switch_keys.h"
#include "tests/support/keyboard.h"

namespace kvt {
namespace {

using test::ActivateWindow;

// A main window: a field above an MDI area of three windows (a field in each) and a
// panel docked beside it.
struct AreaWindow {
    explicit AreaWindow(bool switchKeys) {
        auto* central = new QWidget(&window);
        auto* column = new QVBoxLayout(central);
        header = new QLineEdit(central);
        area = new QMdiArea(central);
        column->addWidget(header);
        column->addWidget(area, 1);
        window.setCentralWidget(central);
        for (int i = 0; i < 3; ++i) {
            auto* field = new QLineEdit;
            children.push_back(area->addSubWindow(field));
            fields.push_back(field);
        }
        dock = new QDockWidget(&window);
        box = new QCheckBox("MA", dock);
        dock->setWidget(box);
        window.addDockWidget(Qt::RightDockWidgetArea, dock);
        if (switchKeys) SwitchAreaWindowsFromItsWindow(area);
        window.resize(800, 600);
    }
    // Shown, the windows activated one after the other (the last one active).
    bool Start() {
        if (!ActivateWindow(&window)) return false;
        for (QMdiSubWindow* child : children) {
            child->show();
            area->setActiveSubWindow(child);
        }
        QApplication::processEvents();
        return area->activeSubWindow() == children.back();
    }
    int Active() const {
        for (std::size_t i = 0; i < children.size(); ++i)
            if (area->activeSubWindow() == children[i]) return static_cast<int>(i);
        return -1;
    }

    QMainWindow window;
    QLineEdit* header;
    QMdiArea* area;
    QDockWidget* dock;
    QCheckBox* box;
    std::vector<QMdiSubWindow*> children;
    std::vector<QLineEdit*> fields;
};

enum class Place { InsideTheArea, Header, DockedPanel, FloatingPanel };

// Gives the place the keyboard; false when it could not have it.
bool Focus(AreaWindow& w, Place place) {
    switch (place) {
        case Place::InsideTheArea: w.fields.back()->setFocus(); break;
        case Place::Header: w.header->setFocus(); break;
        case Place::DockedPanel: w.box->setFocus(); break;
        case Place::FloatingPanel:
            w.dock->setFloating(true);
            if (!ActivateWindow(w.dock)) return false;
            w.box->setFocus();
            break;
    }
    QApplication::processEvents();
    return QApplication::focusWidget() != nullptr;
}

// A key sequence: a quick Ctrl+Tab (or Ctrl+Shift+Tab), or Ctrl held while Tab is
// pressed a number of times.
struct Keys {
    const char* name;
    bool back;
    int tabs;
    bool held;
};

// One key going down or up where the keyboard is, as the window system delivers it.
void Key(QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QWidget* at = QApplication::focusWidget();
    ASSERT_TRUE(at) << "no widget holds the keyboard focus";
    QKeyEvent event(type, key, modifiers);
    QApplication::sendEvent(at, &event);
}

void Press(const Keys& k) {
    const Qt::Key tab = k.back ? Qt::Key_Backtab : Qt::Key_Tab;
    const Qt::KeyboardModifiers mods = k.back ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier;
    Key(QEvent::KeyPress, Qt::Key_Control, k.back ? Qt::ShiftModifier : Qt::NoModifier);
    // The area tells a held Ctrl from a quick one by the keyboard's input interval
    // (0 here): held once its timer has run.
    if (k.held) QApplication::processEvents();
    for (int i = 0; i < k.tabs; ++i) {
        Key(QEvent::KeyPress, tab, mods);
        Key(QEvent::KeyRelease, tab, mods);
    }
    Key(QEvent::KeyRelease, Qt::Key_Control, mods);
    QApplication::processEvents();
}

TEST(AreaSwitchKeys, StepAsInsideTheAreaFromAnywhereInItsWindow) {
    // Restored however the test ends.
    struct Interval {
        int kept = QApplication::keyboardInputInterval();
        Interval() { QApplication::setKeyboardInputInterval(0); }
        ~Interval() { QApplication::setKeyboardInputInterval(kept); }
    } interval;
    const Keys sequences[] = {
        {"Ctrl+Tab", false, 1, false},
        {"Ctrl+Shift+Tab", true, 1, false},
        {"Ctrl held, Tab once", false, 1, true},
        {"Ctrl held, Tab twice", false, 2, true},
        {"Ctrl held, Shift+Tab once", true, 1, true},
        {"Ctrl held, Shift+Tab twice", true, 2, true},
    };
    const struct {
        const char* name;
        Place place;
    } places[] = {{"inside the area", Place::InsideTheArea},
                  {"the field above the area", Place::Header},
                  {"the docked panel", Place::DockedPanel},
                  {"the floating panel", Place::FloatingPanel}};
    for (const Keys& keys : sequences) {
        // What Qt's own area does with the keyboard inside it.
        int expected = -1;
        {
            AreaWindow bare(false);
            ASSERT_TRUE(bare.Start());
            ASSERT_TRUE(Focus(bare, Place::InsideTheArea));
            Press(keys);
            expected = bare.Active();
        }
        ASSERT_NE(expected, 2) << keys.name << " moved nowhere in a bare area";
        for (const auto& p : places) {
            SCOPED_TRACE(std::string(keys.name) + " at " + p.name);
            AreaWindow w(true);
            ASSERT_TRUE(w.Start());
            ASSERT_TRUE(Focus(w, p.place));
            Press(keys);
            EXPECT_EQ(w.Active(), expected);
        }
    }
}

}  // namespace
}  // namespace kvt
