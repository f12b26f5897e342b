// The waiting box on the real desktop, while the trader works on in the main
// window: it shows without taking the keyboard from the symbol box he typed in,
// it stays above the main window after a click in that box, its Cancel in sight,
// and the keyboard brought to it cancels the download by Escape. With a window
// manager the manager keeps it above and Alt+Tab brings it the keyboard; without
// one nothing keeps the windows' order but the programs, and the main window put
// over it (by any program restacking it, as a script or a pager may) does not keep
// it under once the trader clicks there.
#include <QComboBox>
#include <algorithm>
#include <string>
#include <vector>

#include "main/waiting_form.h"
#include "platform/ui/transparent_button.h"
#include "tests/desktop/desktop_fixture.h"

namespace kvt::test {
namespace {

// Where a window stands in the desktop's stacking, bottom first; -1 when it is not
// there.
int Level(XWindowId w) {
    const std::vector<XWindowId> stack = X().stacking();
    const auto at = std::find(stack.begin(), stack.end(), w);
    return at == stack.end() ? -1 : static_cast<int>(at - stack.begin());
}

bool Above(XWindowId upper, XWindowId lower) {
    const int u = Level(upper), l = Level(lower);
    return u >= 0 && l >= 0 && u > l;
}

// The keyboard in the symbol box of the main window, as the trader leaves it.
bool KeyboardInSymbolBox(TControlForm* main) {
    QWidget* focus = QApplication::focusWidget();
    return main->isActiveWindow() && focus && (focus == main->SymbolCombo || main->SymbolCombo->isAncestorOf(focus));
}

void StaysAboveTheMainWindow(DesktopFixture& f) {
    f.LogOn();
    if (testing::Test::HasFatalFailure()) return;
    TControlForm* main = f.Main();
    QComboBox* symbol = main->SymbolCombo;
    X().click(DesktopFixture::OnScreen(symbol).center());
    ASSERT_TRUE(WaitFor([main] { return KeyboardInSymbolBox(main); }))
        << "the symbol box did not take the keyboard\n" << DesktopFixture::DesktopState();

    // A download the trader started shows the box, with its own cancel.
    int cancels = 0;
    const WaitingBoxTicket ticket = ShowWaitingBox("לאומי", [&cancels](WaitBoxEnd) { ++cancels; });
    // Its self-close after 25 seconds is no part of this (a busy machine may take that long).
    WaitingForm->CloseTimer.stop();
    ASSERT_TRUE(WaitFor([] { return DesktopFixture::Shown(WaitingForm); })) << "the box did not show";
    ASSERT_TRUE(DesktopFixture::WaitForRest());
    const XWindowId box = DesktopFixture::Xid(WaitingForm), mainWindow = DesktopFixture::Xid(main);
    EXPECT_TRUE(KeyboardInSymbolBox(main)) << "the box took the keyboard from the symbol box\n"
                                           << DesktopFixture::DesktopState();
    if (X().hasWindowManager()) {
        EXPECT_EQ(X().activeWindow(), mainWindow) << DesktopFixture::DesktopState();
        // The main window brought to the front, as a task bar does.
        X().activate(mainWindow);
    } else {
        X().raise(mainWindow);
    }
    X().click(DesktopFixture::OnScreen(symbol).center());
    EXPECT_TRUE(WaitFor([box, mainWindow] { return CaughtUp() && Above(box, mainWindow); }))
        << "the box stays under the main window\n" << DesktopFixture::DesktopState();
    f.ExpectUncovered("the box's Cancel", WaitingForm->CancelBut);
    EXPECT_EQ(cancels, 0);

    if (X().hasWindowManager()) {
        // Alt+Tab takes the keyboard to the box, on Cancel; Escape there cancels.
        X().key("Tab", {"Alt_L"});
        EXPECT_TRUE(WaitFor([] { return WaitingForm->CancelBut->hasFocus(); }))
            << "Alt+Tab did not bring the box the keyboard\n" << DesktopFixture::DesktopState();
        X().key("Escape");
        EXPECT_TRUE(WaitFor([&cancels] { return cancels == 1; })) << "Escape on the box did not cancel";
    }
    CloseWaitingBox(ticket);
    EXPECT_TRUE(WaitFor([] { return !WaitingForm->isVisible(); }));
    DesktopFixture::Settle();
}

using WaitingBoxOnTop = DesktopFixture;

TEST_P(WaitingBoxOnTop, StaysAboveTheMainWindowAndTakesTheKeyboardByAltTab) {
    ASSERT_TRUE(X().hasWindowManager());
    StaysAboveTheMainWindow(*this);
}

INSTANTIATE_TEST_SUITE_P(Languages, WaitingBoxOnTop, testing::Values('H', 'E'), LanguageName);

using WaitingBoxOnTopWithoutWindowManager = DesktopFixture;

TEST_P(WaitingBoxOnTopWithoutWindowManager, StaysAboveTheMainWindow) {
    ASSERT_FALSE(X().hasWindowManager()) << "runs on a desktop without a window manager";
    StaysAboveTheMainWindow(*this);
}

INSTANTIATE_TEST_SUITE_P(Languages, WaitingBoxOnTopWithoutWindowManager, testing::Values('H', 'E'), LanguageName);

}  // namespace
}  // namespace kvt::test
