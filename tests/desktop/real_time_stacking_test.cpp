// The real-time window stands above the main window only: the window of another
// program that the user activates after it comes in front of it, and so does a
// window of the program opened after it (the chart chooser). Judged by the window
// manager's own stacking list.
#include <algorithm>

#include "main/exp_form.h"
#include "portfolio/real_time_form.h"
#include "tests/desktop/desktop_fixture.h"

namespace kvt::test {
namespace {

class RealTimeStacking : public DesktopFixture {
protected:
    // Where a window stands in the manager's stacking list, bottom first; -1 when
    // it is not there.
    static int Level(XWindowId w) {
        const std::vector<XWindowId> stack = X().stacking();
        const auto at = std::find(stack.begin(), stack.end(), w);
        return at == stack.end() ? -1 : static_cast<int>(at - stack.begin());
    }
    static bool Above(XWindowId upper, XWindowId lower) {
        const int u = Level(upper), l = Level(lower);
        return u >= 0 && l >= 0 && u > l;
    }
};

TEST_P(RealTimeStacking, AnotherProgramAndALaterWindowComeInFront) {
    ASSERT_TRUE(X().hasWindowManager());
    Main()->RealTimePopUpClick();
    ASSERT_TRUE(WaitFor([] { return Shown(RealTimeForm); })) << "the real-time window did not show";
    Settle();
    const XWindowId realTime = Xid(RealTimeForm);
    ASSERT_TRUE(WaitFor([this, realTime] { return Above(realTime, Xid(Main())); }))
        << "the real-time window is not above the main window\n" << DesktopState();

    // Another program's window over the same place, activated as a task bar does.
    const QRect place = X().frameRect(realTime);
    const XWindowId other = X().createWindow(place.adjusted(20, 20, 20, 20), "another program");
    ASSERT_NE(other, 0u);
    ASSERT_TRUE(WaitFor([other] { return X().viewable(other) && Level(other) >= 0; }))
        << "the other program's window did not show\n" << DesktopState();
    X().activate(other);
    EXPECT_TRUE(WaitFor([other] { return X().activeWindow() == other; }))
        << "the other program's window did not become active\n" << DesktopState();
    EXPECT_TRUE(WaitFor([other, realTime] { return Above(other, realTime); }))
        << "the real-time window stays above another program's window\n" << DesktopState();
    if (HasFailure()) SaveScreen("another program");
    X().destroyWindow(other);

    // A window of the program that the user opens after it.
    X().activate(Xid(Main()));
    EXPECT_TRUE(WaitFor([this] { return X().activeWindow() == Xid(Main()); }))
        << "the main window did not become active\n" << DesktopState();
    Main()->M_OpenGraphClick();
    ASSERT_TRUE(WaitFor([] { return Shown(ExpForm); })) << "the chart chooser did not show";
    EXPECT_TRUE(WaitFor([realTime] { return Above(Xid(ExpForm), realTime); }))
        << "the chart chooser opened under the real-time window\n" << DesktopState();
    if (HasFailure()) SaveScreen("chart chooser");
    ExpForm->hide();
    RealTimeForm->hide();
}

INSTANTIATE_TEST_SUITE_P(Languages, RealTimeStacking, testing::Values('H', 'E'), LanguageName);

}  // namespace
}  // namespace kvt::test
