// Where the windows of the program stand on the real desktop: every window of its
// own wholly on the screen with the frame the window manager gives it, the exit
// question above every window of the program (those kept on top included) with
// the focus, and, without a window manager, a main window that fills the screen;
// with a window manager or without, the opening panel chosen from the Windows menu
// shows in front of a chart, and stays there when the keyboard leaves the program
// and comes back.
#include <QDockWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>

#include "chart/stk_report_form.h"
#include "chart/technical_tools_form.h"
#include "chart/tools_form.h"
#include "main/about_box.h"
#include "main/defs_form.h"
#include "main/exp_form.h"
#include "portfolio/real_time_form.h"
#include "tests/desktop/desktop_fixture.h"
#include "tools/fixtures/demo_names.h"

namespace kvt::test {
namespace {

// The opening panel chosen from the Windows menu with the mouse while a chart is
// open: it shows whole, in front of the chart, and stays so once the main window
// has the keyboard back from the menu (what would bring the chart to the front).
// Without a window manager nothing keeps the keyboard in the program: with
// keyboardAwayAndBack, the keyboard then goes to the window under the pointer and
// back to the main window, as another program (or the pointer, on such a desktop)
// may move it.
void OpeningPanelFromTheWindowsMenu(DesktopFixture& f, bool keyboardAwayAndBack) {
    f.LogOn();
    if (testing::Test::HasFatalFailure()) return;
    TControlForm* main = f.Main();
    main->OpenChart(fixtures::demo::KnownTaShares()[0].Number, 0, 0);
    DesktopFixture::Settle();
    ASSERT_TRUE(f.VisibleChart()) << "no chart";
    main->OpeningPanel->hide();
    QMenuBar* bar = main->menuBar();
    QAction* windows = main->findChild<QAction*>("M_Windows");
    QAction* item = main->findChild<QAction*>("M_FastView");
    ASSERT_TRUE(windows && windows->menu() && item);
    QMenu* menu = windows->menu();
    X().click(DesktopFixture::OnScreen(bar, bar->actionGeometry(windows)).center());
    ASSERT_TRUE(WaitFor([menu] { return DesktopFixture::Shown(menu); }))
        << "the Windows menu did not open\n" << DesktopFixture::DesktopState();
    DesktopFixture::WaitForRest();
    X().click(DesktopFixture::OnScreen(menu, menu->actionGeometry(item)).center());
    ASSERT_TRUE(WaitFor([menu] { return !menu->isVisible(); })) << "the menu did not close";
    if (keyboardAwayAndBack) {
        X().focus(0);
        ASSERT_TRUE(WaitFor([] { return QGuiApplication::focusWindow() == nullptr; }))
            << "the keyboard did not leave the program\n" << DesktopFixture::DesktopState();
        X().focus(DesktopFixture::Xid(main));
        ASSERT_TRUE(WaitFor([main] { return main->isActiveWindow(); }))
            << "the keyboard did not come back to the main window\n" << DesktopFixture::DesktopState();
    }
    ASSERT_TRUE(WaitFor([main] { return main->isActiveWindow(); })) << "the main window has not the keyboard";
    ASSERT_TRUE(CaughtUp()) << "the window manager does not answer";
    // At the panel's middle the panel shows, not the chart.
    QWidget* panel = main->OpeningPanel;
    const QWidget* at = main->childAt(panel->mapTo(main, panel->rect().center()));
    EXPECT_TRUE(panel->isVisible() && at && (at == panel || panel->isAncestorOf(at)))
        << "the panel lies under the chart";
    f.ExpectUncovered("opening panel", panel);
    if (testing::Test::HasFailure()) f.SaveScreen("opening panel");
}

class WindowsOnScreen : public DesktopFixture {
protected:
    // The frame of a window the program shows, as the desktop has it, lies on the
    // screen.
    void ExpectOnScreen(const std::string& what, QWidget* w) {
        ASSERT_TRUE(WaitFor([w] { return Shown(w); })) << what << " did not show\n" << DesktopState();
        // The manager frames a window as it maps it, and a window placed again once
        // framed moves there: where it comes to rest counts.
        ASSERT_TRUE(WaitUntilPlaced(w)) << what << " never came to rest\n" << DesktopState();
        const QRect screen(QPoint(0, 0), X().screenSize());
        const QRect frame = X().frameRect(Xid(w));
        EXPECT_TRUE(screen.contains(frame))
            << what << ": frame " << DescribeRect(frame) << " beyond the screen " << DescribeRect(screen);
        if (!screen.contains(frame)) SaveScreen(what);
    }
    // Opens the window a command shows and looks where it stands.
    void Open(const std::string& what, const std::function<void()>& command, const std::function<QWidget*()>& window) {
        SCOPED_TRACE(what);
        command();
        Settle();
        QWidget* w = window();
        ASSERT_TRUE(w) << what << " did not open";
        ExpectOnScreen(what, w);
    }
};

TEST_P(WindowsOnScreen, EveryWindowOfItsOwnIsWhollyOnTheScreen) {
    ASSERT_TRUE(X().hasWindowManager());
    ExpectOnScreen("log-on window", UpdateForm);
    LogOn();
    if (HasFatalFailure()) return;
    TControlForm* main = Main();
    ExpectOnScreen("main window", main);
    Open("update window", [main] { main->M_File_UpdateClick(); }, [] { return UpdateForm; });
    UpdateForm->close();
    Open("real-time window", [main] { main->RealTimePopUpClick(); }, [] { return RealTimeForm; });
    RealTimeForm->hide();
    Open("chart chooser", [main] { main->M_OpenGraphClick(); }, [] { return ExpForm; });
    ExpForm->hide();
    Open("settings window", [main] { main->M_Defs_GraphClick(); }, [] { return static_cast<QWidget*>(DefsForm.data()); });
    if (DefsForm) DefsForm->close();
    Open("about box", [main] { main->Help_About_ItemClick(); }, [] { return AboutBox; });
    AboutBox->hide();
    Open("annotation palette", [main] { main->M_Tools_Draw_TextBoxClick(); }, [] { return ToolsForm; });
    ToolsForm->hide();
    // The technical-tools palette floated by the user.
    if (auto* dock = qobject_cast<QDockWidget*>(TechnicalToolsForm->parentWidget())) {
        if (TechPaletteShown != 1) main->TB_TechnicalToolsClick();
        dock->setFloating(true);
        ExpectOnScreen("floating technical-tools palette", TechnicalToolsForm);
        dock->setFloating(false);
    } else if (TechnicalToolsForm->isVisible()) {
        ExpectOnScreen("technical-tools palette", TechnicalToolsForm);
    }
    // The stock report of a chart.
    main->OpenChart(fixtures::demo::KnownTaShares()[0].Number, 0, 0);
    Settle();
    TGraphForm* chart = VisibleChart();
    ASSERT_TRUE(chart) << "no chart";
    Open("stock report", [chart] { chart->Show_Stock_Report(); }, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (dynamic_cast<TStkReportForm*>(w) && w->isVisible()) return w;
        return static_cast<QWidget*>(nullptr);
    });
    for (QWidget* w : QApplication::topLevelWidgets())
        if (dynamic_cast<TStkReportForm*>(w)) w->close();
}

// The close button of the main window asks whether to leave; the question stands
// above every window of the program, those kept on top included, and has the
// focus, so that the user answers it at once (here: No, by the keyboard).
TEST_P(WindowsOnScreen, ExitQuestionStandsAboveEveryWindow) {
    ASSERT_TRUE(X().hasWindowManager());
    LogOn();
    if (HasFatalFailure()) return;
    TControlForm* main = Main();
    // Windows of the program around: the real-time window, the annotation palette, the
    // palette floated by the user, and the update window.
    main->RealTimePopUpClick();
    main->M_Tools_Draw_TextBoxClick();
    if (auto* dock = qobject_cast<QDockWidget*>(TechnicalToolsForm->parentWidget())) {
        if (TechPaletteShown != 1) main->TB_TechnicalToolsClick();
        dock->setFloating(true);
    }
    main->M_File_UpdateClick();
    Settle();
    ASSERT_TRUE(WaitFor([] { return Shown(UpdateForm) && Shown(RealTimeForm); }));

    std::vector<XWindowId> programWindows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && Shown(w)) programWindows.push_back(Xid(w));
    // While the question waits (its own loop runs), look at it and answer it.
    bool looked = false;
    std::string findings;
    QTimer look;
    look.setInterval(50);
    QObject::connect(&look, &QTimer::timeout, [&] {
        QMessageBox* box = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) box = b;
        if (!box || !Shown(box)) return;
        look.stop();
        const XWindowId id = Xid(box);
        auto under = [&] {
            std::string out;
            const std::vector<XWindowId> stack = X().stacking();
            const auto at = std::find(stack.begin(), stack.end(), id);
            for (XWindowId other : programWindows) {
                const auto otherAt = std::find(stack.begin(), stack.end(), other);
                if (otherAt != stack.end() && X().viewable(other) && otherAt > at)
                    out += "the question lies under \"" + X().name(other) + "\"\n";
            }
            return out;
        };
        // The manager stacks and focuses the question some time after it maps it:
        // judged once it has (or never will).
        WaitFor([&] { return under().empty() && X().activeWindow() == id && ShownShare(box) >= 0.99; });
        findings += under();
        if (ShownShare(box) < 0.99) findings += "the question does not show whole\n";
        if (X().activeWindow() != id) findings += "the question has not the focus\n";
        if (!findings.empty()) {
            findings += DesktopState();
            SaveScreen("exit question");
        }
        looked = true;
        // No, as the keyboard answers it.
        X().key("Escape");
    });
    look.start();
    X().requestClose(Xid(main));
    EXPECT_TRUE(WaitFor([&] { return looked; })) << "no question came\n" << DesktopState();
    look.stop();
    EXPECT_EQ(findings, "");
    // Answered No: the question goes, and the program goes on.
    EXPECT_TRUE(WaitFor([] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox*>(w) && w->isVisible()) return false;
        return true;
    })) << "the question is still open";
    Settle();
    ASSERT_TRUE(CaughtUp()) << "the window manager does not answer";
    EXPECT_TRUE(Shown(main));
    UpdateForm->close();
    RealTimeForm->hide();
    ToolsForm->hide();
}

TEST_P(WindowsOnScreen, OpeningPanelFromTheWindowsMenu) {
    ASSERT_TRUE(X().hasWindowManager());
    OpeningPanelFromTheWindowsMenu(*this, false);
}

INSTANTIATE_TEST_SUITE_P(Languages, WindowsOnScreen, testing::Values('H', 'E'), LanguageName);

// Without a window manager nothing frames or places the windows: the main window
// fills the screen as a manager's maximised window does.
using WithoutWindowManager = DesktopFixture;

TEST_P(WithoutWindowManager, MainWindowFillsTheScreen) {
    ASSERT_FALSE(X().hasWindowManager()) << "runs on a desktop without a window manager";
    const QRect screen(QPoint(0, 0), X().screenSize());
    EXPECT_TRUE(WaitFor([&] { return X().clientRect(Xid(Main())) == screen; }))
        << "main window at " << DescribeRect(X().clientRect(Xid(Main())));
    // Every window of its own inside the screen.
    LogOn();
    Main()->M_File_UpdateClick();
    ASSERT_TRUE(WaitFor([] { return Shown(UpdateForm); }));
    ASSERT_TRUE(WaitUntilPlaced(UpdateForm)) << "the update window never came to rest";
    EXPECT_TRUE(screen.contains(X().clientRect(Xid(UpdateForm)))) << DescribeRect(X().clientRect(Xid(UpdateForm)));
    UpdateForm->close();
}

TEST_P(WithoutWindowManager, OpeningPanelFromTheWindowsMenu) {
    ASSERT_FALSE(X().hasWindowManager()) << "runs on a desktop without a window manager";
    OpeningPanelFromTheWindowsMenu(*this, true);
}

INSTANTIATE_TEST_SUITE_P(Languages, WithoutWindowManager, testing::Values('H', 'E'), LanguageName);

}  // namespace
}  // namespace kvt::test
