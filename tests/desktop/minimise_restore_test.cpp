// Minimise and restore as the user does it on a desktop: the window's minimise
// button or the iconify request a task bar sends, then the task bar's activation,
// Alt+Tab or a plain map. The program stays minimised until the user brings it
// back, and must come back as it was, every time, with the technical-tools palette
// shown (docked), floating or hidden, and with the windows of its own that were
// open: the log-on window, the real-time window and a stock report.
#include <QDockWidget>
#include <algorithm>

#include "chart/graph_form.h"
#include "chart/stk_report_form.h"
#include "chart/technical_tools_form.h"
#include "portfolio/real_time_form.h"
#include "tests/desktop/desktop_fixture.h"
#include "tools/fixtures/demo_names.h"
#include "workspace/main_window_state.h"

namespace kvt::test {
namespace {

enum class Palette { Shown, Floating, Hidden };
using Minimise = DesktopFixture::Minimise;
using Restore = DesktopFixture::Restore;

struct Case {
    const char* name;
    Palette palette;
    Minimise minimise;
    Restore restore;
    bool moreWindows;  // the real-time window and a stock report open besides
};

class MinimiseRestore : public DesktopFixture {
protected:
    void SetPalette(Palette p) {
        QWidget* palette = TechnicalToolsForm;
        ASSERT_TRUE(palette);
        auto* dock = qobject_cast<QDockWidget*>(palette->parentWidget());
        if (p == Palette::Hidden) {
            if (TechPaletteShown == 1) Main()->TB_TechnicalToolsClick();
            ASSERT_TRUE(WaitFor([&] { return !palette->isVisible(); }));
            return;
        }
        if (TechPaletteShown != 1) Main()->TB_TechnicalToolsClick();
        if (p == Palette::Floating && dock) dock->setFloating(true);
        ASSERT_TRUE(WaitFor([&] { return palette->isVisible() && Shown(palette); })) << "the palette never showed";
    }
};

TEST_P(MinimiseRestore, ComesBackAsItWasEveryTime) {
    ASSERT_TRUE(X().hasWindowManager());
    const Case cases[] = {
        {"palette shown, task bar", Palette::Shown, Minimise::IconifyRequest, Restore::TaskBar, false},
        {"palette shown, minimise button, Alt+Tab", Palette::Shown, Minimise::FrameButton, Restore::AltTab, false},
        {"palette shown, map", Palette::Shown, Minimise::IconifyRequest, Restore::Map, false},
        {"palette hidden, minimise button, task bar", Palette::Hidden, Minimise::FrameButton, Restore::TaskBar, false},
        {"palette hidden, more windows, Alt+Tab", Palette::Hidden, Minimise::IconifyRequest, Restore::AltTab, true},
        {"palette floating, more windows, task bar", Palette::Floating, Minimise::IconifyRequest, Restore::TaskBar,
         true},
        {"palette floating, Alt+Tab", Palette::Floating, Minimise::FrameButton, Restore::AltTab, true},
        {"palette shown, more windows, map", Palette::Shown, Minimise::IconifyRequest, Restore::Map, true},
        {"palette shown, more windows, Alt+Tab", Palette::Shown, Minimise::FrameButton, Restore::AltTab, true},
    };
    // A chart for the stock report, and the real-time window.
    Main()->OpenChart(fixtures::demo::KnownTaShares()[0].Number, 0, 0);
    Settle();
    QPointer<TGraphForm> chart = VisibleChart();
    ASSERT_TRUE(chart) << "no chart opened";
    QPointer<QWidget> report;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetPalette(c.palette);
        if (c.moreWindows) {
            RealTimeForm->OpenInMode(kRealTimeQuoteMode);
            if (!report && chart) {
                chart->Show_Stock_Report();
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (dynamic_cast<TStkReportForm*>(w)) report = w;
            }
            // The user minimises once both have opened: framed by the manager, and the
            // desktop at rest (the real-time window takes the focus as it opens).
            ASSERT_TRUE(WaitFor([&] { return Framed(RealTimeForm) && report && Framed(report); }))
                << "the real-time window and the stock report did not open\n" << DesktopState();
            Settle();
        }
        // What the user had on screen.
        std::vector<QPointer<QWidget>> shown;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && Shown(w)) shown.emplace_back(w);
        ASSERT_TRUE(Shown(UpdateForm)) << "the log-on window is part of the start";

        const XWindowId main = Xid(Main());
        const QRect frame = X().frameRect(main);
        MinimiseBy(c.minimise);
        ASSERT_TRUE(WaitFor([this] { return Iconic(Main()); })) << "the main window was not minimised\n"
                                                              << DesktopState();
        // The desktop shows the program minimised, and it stays so once the program
        // has taken the minimise in and the desktop has done what it asked meanwhile.
        ASSERT_TRUE(WaitFor([this] { return Main()->isMinimized(); })) << "the program never took the minimise in";
        ASSERT_TRUE(CaughtUp()) << "the window manager does not answer";
        ASSERT_TRUE(Iconic(Main())) << "the program came back by itself\n" << DesktopState();
        X().watchTakeDowns(main);
        RestoreBy(c.restore);
        // Back where it was (the manager may slide it there from where it kept it).
        ASSERT_TRUE(WaitFor([&] { return Shown(Main()) && X().frameRect(main) == frame; }))
            << "the main window did not come back to " << DescribeRect(frame) << "\n" << DesktopState();
        for (const QPointer<QWidget>& w : shown) {
            ASSERT_TRUE(w);
            EXPECT_TRUE(WaitFor([&] { return Shown(w); })) << w->windowTitle().toStdString() << " did not come back";
        }
        if (c.palette == Palette::Hidden)
            EXPECT_FALSE(TechnicalToolsForm->isVisible());
        else
            EXPECT_TRUE(WaitFor([] { return TechnicalToolsForm->isVisible() && Shown(TechnicalToolsForm); }))
                << "the palette did not come back";
        // It stays: a window that the manager takes down again is no restore. Judged
        // once the program has taken the restore in (and given the keyboard back to
        // the window the user was at) and the desktop has done what it asked
        // meanwhile; a take-down undone between two looks counts.
        EXPECT_TRUE(WaitFor([this] { return !Main()->isMinimized(); })) << "the program never took the restore in";
        ASSERT_TRUE(CaughtUp()) << "the window manager does not answer";
        EXPECT_TRUE(Shown(Main()) && X().takeDowns(main) == 0) << "the main window was minimised again\n"
                                                                << DesktopState();
    }
    if (report) report->close();
}

// A chart's one-second real-time tick asks the real-time window beside it for the
// chart's quote; the program, minimised as the tick comes, stays minimised: the ask
// brings no window of it forward.
TEST_P(MinimiseRestore, ARealTimeTickLeavesTheProgramMinimised) {
    ASSERT_TRUE(X().hasWindowManager());
    Main()->OpenChart(fixtures::demo::KnownTaShares()[0].Number, 0, 0);
    Settle();
    TGraphForm* chart = VisibleChart();
    ASSERT_TRUE(chart) << "no chart opened";
    RealTimeForm->OpenInMode(kRealTimeQuoteMode);
    ASSERT_TRUE(WaitFor([] { return Framed(RealTimeForm); })) << "the real-time window did not open\n"
                                                             << DesktopState();
    Settle();
    // The tick runs once the desktop has minimised the program, before the program
    // has taken it in (its events wait): the user's minimise and a tick at once.
    X().iconify(Xid(Main()));
    ASSERT_TRUE(WaitUntil([this] { return Iconic(Main()); })) << "the main window was not minimised\n"
                                                             << DesktopState();
    // The tick of a chart that has not yet asked for its quote.
    Demo().server().clearRequestLog();
    chart->RtQuoteRequested = 0;
    chart->Rt2009TimerTimer();
    EXPECT_EQ(chart->RtQuoteRequested, 1) << "the tick did not ask";
    ASSERT_NE(RealTimeForm->PendingJob, 0u) << "the tick started no quote download";
    // Watched until the program has done all that the tick set off (the quote
    // downloaded and shown) and has taken the minimise in, and once more after the
    // desktop has done what the program asked meanwhile: the program stays
    // minimised, and the quote was asked of the server.
    bool cameBack = false;
    const auto look = [&] {
        cameBack = cameBack || !Iconic(Main());
        return cameBack || Main()->isMinimized();
    };
    ASSERT_TRUE(WaitFor([&] { return look() && RealTimeForm->PendingJob == 0; }))
        << (look() ? "the quote never came" : "the program never took the minimise in");
    ASSERT_TRUE(CaughtUp()) << "the window manager does not answer";
    look();
    EXPECT_FALSE(cameBack) << "the program came back by itself\n" << DesktopState();
    const std::vector<std::string> asked = Demo().server().requestLog();
    EXPECT_TRUE(std::any_of(asked.begin(), asked.end(),
                            [](const std::string& path) { return path.find("get_user_data") != std::string::npos; }))
        << "no quote was asked for: " << testing::PrintToString(asked);
    X().activate(Xid(Main()));
    EXPECT_TRUE(WaitFor([this] { return Shown(Main()); })) << "the main window did not come back\n" << DesktopState();
    Settle();
    RealTimeForm->hide();
}

INSTANTIATE_TEST_SUITE_P(Languages, MinimiseRestore, testing::Values('H', 'E'), LanguageName);

}  // namespace
}  // namespace kvt::test
