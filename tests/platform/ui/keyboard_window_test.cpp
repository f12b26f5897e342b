// The window the user is at when the program is minimised: the one that had the
// keyboard, except the minimised window itself where it took the keyboard with no
// key or click of the user's since (the click on its frame's minimise button makes
// it active a moment before it goes down).
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/ui/keyboard_window.h"
#include "tests/support/keyboard.h"

namespace kvt {
namespace {

using test::ActivateWindow;
using test::PressKey;

// A window of its own with a field to type in.
struct FieldWindow {
    FieldWindow() {
        auto* column = new QVBoxLayout(&window);
        field = new QLineEdit(&window);
        column->addWidget(field);
        window.resize(300, 120);
    }
    QWidget window;
    QLineEdit* field = nullptr;
};

TEST(KeyboardWindow, TheMinimisedWindowIsTheUsersOnlyOnceHeGaveItSomething) {
    KeyboardWindowWatch watch;
    FieldWindow main, logOn;
    ASSERT_TRUE(ActivateWindow(&main.window));
    // The program's start: the log-on window takes the keyboard from the main window.
    ASSERT_TRUE(ActivateWindow(&logOn.window));
    EXPECT_EQ(watch.UserWindow(&main.window), &logOn.window) << "minimised at once";
    // The click on the main window's frame: it takes the keyboard and goes down.
    ASSERT_TRUE(ActivateWindow(&main.window));
    EXPECT_EQ(watch.UserWindow(&main.window), &logOn.window) << "minimised by its frame's button";
    // The user types in the log-on window, then clicks the frame's button.
    ASSERT_TRUE(ActivateWindow(&logOn.window));
    logOn.field->setFocus();
    PressKey(Qt::Key_A);
    ASSERT_TRUE(ActivateWindow(&main.window));
    EXPECT_EQ(watch.UserWindow(&main.window), &logOn.window) << "typed in the log-on window";
    // The user types in the main window: it is his.
    main.field->setFocus();
    PressKey(Qt::Key_B);
    EXPECT_EQ(watch.UserWindow(&main.window), &main.window) << "typed in the main window";
    // Another window at the keyboard, unused, is the user's when the main window goes
    // down (a task bar's request minimises the program without a click).
    ASSERT_TRUE(ActivateWindow(&logOn.window));
    EXPECT_EQ(watch.UserWindow(&main.window), &logOn.window) << "back at the log-on window";
}

}  // namespace
}  // namespace kvt
