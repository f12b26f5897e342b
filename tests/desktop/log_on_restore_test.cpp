// The log-on window open at start-up, the user minimises the program (by the window
// manager's button on the main window's title bar, or by a task bar's request) and
// brings it back (task bar, Alt+Tab, a plain map): the keyboard is the log-on
// window's again, in its name field, and what the user types goes there.
#include <QLineEdit>

#include "tests/desktop/desktop_fixture.h"

namespace kvt::test {
namespace {

using LogOnRestore = DesktopFixture;

TEST_P(LogOnRestore, TheKeyboardGoesBackToTheNameField) {
    ASSERT_TRUE(X().hasWindowManager());
    ASSERT_TRUE(UpdateForm && WaitFor([] { return Shown(UpdateForm); })) << "no log-on window";
    ASSERT_TRUE(WaitFor([] { return X().activeWindow() == Xid(UpdateForm); }))
        << "the log-on window has not the keyboard at start\n" << DesktopState();
    // The frame's button among the ways: the click on the main window's frame gives
    // the main window the keyboard a moment before the manager minimises it.
    std::string typed;
    for (const auto& way : kMinimiseAndRestoreWays) {
        SCOPED_TRACE(way.name);
        // The desktop has done with the last step before the user's next.
        ASSERT_TRUE(CaughtUp()) << "the window manager does not answer";
        const QRect frame = X().frameRect(Xid(Main()));
        MinimiseBy(way.minimise);
        ASSERT_TRUE(WaitFor([this] { return Iconic(Main()); })) << "not minimised\n" << DesktopState();
        // The program has taken the minimise in before the user brings it back.
        ASSERT_TRUE(WaitFor([this] { return Main()->isMinimized(); })) << "the program never took the minimise in";
        RestoreBy(way.restore);
        // Back where it was (the manager may slide it there from where it kept it).
        ASSERT_TRUE(WaitFor([&] { return Shown(Main()) && Shown(UpdateForm) && X().frameRect(Xid(Main())) == frame; }))
            << "not back at " << DescribeRect(frame) << "\n" << DesktopState();
        EXPECT_TRUE(WaitFor(
            [] {
                return X().activeWindow() == Xid(UpdateForm) && QApplication::focusWidget() == UpdateForm->UnameEdit;
            }))
            << "the keyboard is not in the log-on window's name field\n" << DesktopState();
        // What the user types now lands there.
        X().type("ab");
        typed += "ab";
        EXPECT_TRUE(WaitFor([&] { return UpdateForm->UnameEdit->text().toStdString() == typed; }))
            << "typed \"" << typed << "\", the name field holds \"" << UpdateForm->UnameEdit->text().toStdString()
            << "\"";
        if (HasFailure()) {
            SaveScreen(way.name);
            return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, LogOnRestore, testing::Values('H', 'E'), LanguageName);

}  // namespace
}  // namespace kvt::test
