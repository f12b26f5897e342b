// Where the program's windows of their own stand on the real desktop: the stock
// report and the annotation palette open over no menu, bar, panel or control of the
// main window; and a window the user drags partly off the screen stays where he
// put it, however soon after its show he drags it, and after the program made it
// larger.
#include <QDockWidget>
#include <QElapsedTimer>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>

#include "chart/stk_report_form.h"
#include "chart/tools_form.h"
#include "platform/ui/window_place.h"
#include "portfolio/real_time_form.h"
#include "tests/desktop/desktop_fixture.h"
#include "tools/fixtures/demo_names.h"

namespace kvt::test {
namespace {

QWidget* StockReport() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (dynamic_cast<TStkReportForm*>(w) && w->isVisible()) return w;
    return nullptr;
}

class OwnWindowPlaces : public DesktopFixture {
protected:
    // The frame of the window lies over none of the main window's menus, bars,
    // panels and controls, once it has come to where the program places it: framed
    // by the manager, let settle by its keeper (which places it again once framed,
    // and again when the program makes it larger), and shown there by the desktop.
    void ExpectOverNoControl(const std::string& what, QWidget* w) {
        ASSERT_TRUE(w) << what << " did not open";
        ASSERT_TRUE(WaitFor([w] { return Framed(w); })) << what << " was never framed\n" << DesktopState();
        ASSERT_TRUE(WaitUntilPlaced(w)) << what << " never came to rest where the program places it\n"
                                        << DesktopState();
        TControlForm* main = Main();
        const std::pair<const char*, QWidget*> parts[] = {
            {"menu bar", main->menuBar()},
            {"top panel", main->TopPanel},
            {"browse panel", main->PassingModePanel},
            {"drawing toolbar", main->ToolBar4},
            {"ticker", main->FooterPanel},
            {"palette's dock", main->TechnicalToolsDock},
        };
        const QRect frame = X().frameRect(Xid(w));
        for (const auto& [name, part] : parts) {
            if (!part || !part->isVisible() || part->isWindow()) continue;
            EXPECT_FALSE(frame.intersects(OnScreen(part)))
                << what << " (" << DescribeRect(frame) << ") lies over the main window's " << name << " ("
                << DescribeRect(OnScreen(part)) << ")";
        }
        if (HasFailure()) {
            // What the program reckoned with: the window as it placed it, the frame it
            // knew around it, and the room it kept it in (the area's visible part).
            const QWindow* handle = w->windowHandle();
            const QMargins told = handle ? handle->frameMargins() : QMargins();
            ADD_FAILURE() << what << ": placed at " << DescribeRect(w->geometry()) << ", its frame as the program knows it "
                          << DescribeRect(w->frameGeometry()) << " (margins " << told.left() << "," << told.top() << ","
                          << told.right() << "," << told.bottom() << "), the area's visible part "
                          << DescribeRect(OnScreen(main->mdiArea()->viewport())) << ", least size "
                          << w->minimumSize().width() << "x" << w->minimumSize().height() << " (hint "
                          << w->minimumSizeHint().width() << "x" << w->minimumSizeHint().height() << "), its own area on the desktop "
                          << DescribeRect(X().clientRect(Xid(w))) << "\n"
                          << DesktopState();
            SaveScreen(what);
        }
    }
};

TEST_P(OwnWindowPlaces, StockReportAndAnnotationPaletteOpenOverNoControl) {
    ASSERT_TRUE(X().hasWindowManager());
    LogOn();
    if (HasFatalFailure()) return;
    Main()->OpenChart(fixtures::demo::KnownTaShares()[0].Number, 0, 0);
    Settle();
    TGraphForm* chart = VisibleChart();
    ASSERT_TRUE(chart) << "no chart";
    chart->Show_Stock_Report();
    Settle();
    // Judged once it has its final size: its day's set fetched and its pages filled.
    QWidget* report = StockReport();
    ASSERT_TRUE(report) << "the stock report did not open";
    // It takes the keyboard, so that Page Down scrolls its page at once.
    EXPECT_TRUE(WaitFor([report] { return QApplication::activeWindow() == report; }))
        << "the stock report opened without the keyboard";
    ASSERT_TRUE(WaitFor([report] { return !static_cast<TStkReportForm*>(report)->WaitingForEventSet(); }, 30000));
    WaitForSteady([report] { return DescribeRect(report->geometry()); });
    // The keyboard is in its page: Page Down scrolls it at once (a page that fits has
    // nothing to scroll).
    auto* tabs = static_cast<TStkReportForm*>(report)->PageControl;
    auto* page = tabs->currentWidget()->findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(page) << "the report's page does not scroll";
    if (page->verticalScrollBar()->maximum() > 0) {
        X().key("Next");
        EXPECT_TRUE(WaitFor([page] { return page->verticalScrollBar()->value() > 0; }))
            << "Page Down did not scroll the stock report";
    }
    ExpectOverNoControl("stock report", report);
    // Made taller by the program after it settled, as its pages may be on a busy
    // machine: placed again, it still covers nothing.
    ASSERT_TRUE(WaitFor([report] { return !WindowSettling(report); }, kWindowSettleMs + 30000))
        << "the stock report's keeper never let it settle";
    report->resize(report->width(), X().screenSize().height());
    ExpectOverNoControl("stock report grown after it settled", report);
    report->close();
    Main()->M_Tools_Draw_TextBoxClick();
    ExpectOverNoControl("annotation palette", ToolsForm);
    ToolsForm->hide();
}

// The user drags a window by its title so that its right half lies beyond the
// screen's right edge, at once after it shows, or at once after the program made
// the log-on window larger (as its update layout does): it stays where he put it.
TEST_P(OwnWindowPlaces, AWindowTheUserMovesStaysWhereHePutIt) {
    ASSERT_TRUE(X().hasWindowManager());
    const struct {
        const char* name;
        std::function<QWidget*(TControlForm&)> open;
    } windows[] = {
        {"real-time window",
         [](TControlForm& main) {
             main.RealTimePopUpClick();
             return static_cast<QWidget*>(RealTimeForm);
         }},
        {"annotation palette",
         [](TControlForm& main) {
             main.M_Tools_Draw_TextBoxClick();
             return static_cast<QWidget*>(ToolsForm);
         }},
        {"log-on window shown again",
         [](TControlForm&) {
             UpdateForm->hide();
             UpdateForm->show();
             return static_cast<QWidget*>(UpdateForm);
         }},
        {"log-on window grown by the program",
         [](TControlForm&) {
             // Long after its show, once it has settled, it grows.
             UpdateForm->hide();
             UpdateForm->show();
             EXPECT_TRUE(WaitFor([] { return !WindowSettling(UpdateForm); }, kWindowSettleMs + 30000))
                 << "the log-on window's keeper never let it settle";
             UpdateForm->resize(UpdateForm->width() + 24, UpdateForm->height() + 8);
             return static_cast<QWidget*>(UpdateForm);
         }},
    };
    const QSize screen = X().screenSize();
    std::vector<std::string> untold;
    for (const auto& window : windows) {
        SCOPED_TRACE(window.name);
        // The drag must come while the window still settles from its show, or the
        // case tells nothing of what the keeping does with it; on a busy machine the
        // window may come too late, and is shown again, a few times.
        bool told = false;
        for (int attempt = 0; attempt < 3 && !told; ++attempt) {
            QWidget* w = window.open(*Main());
            QElapsedTimer since;
            since.start();
            ASSERT_TRUE(w && WaitFor([w] { return Shown(w); })) << "did not show";
            const XWindowId id = Xid(w);
            ASSERT_TRUE(WaitFor([w] { return Framed(w); }, 30000)) << "never framed";
            // Where the manager put it: the user takes the title he sees. (Waiting for
            // the whole desktop to rest would take the seconds the drag must come within.)
            WaitForSteady([id] { return DescribeRect(X().frameRect(id)); }, 1000);
            const QRect frame = X().frameRect(id);
            const QRect client = X().clientRect(id);
            const QPoint title(frame.center().x(), frame.top() + (client.top() - frame.top()) / 2);
            X().drag(title, QPoint(screen.width() - 1 - frame.width() / 4, title.y()), [] { Pause(30); });
            ASSERT_TRUE(WaitFor([id, &screen] { return X().frameRect(id).right() >= screen.width(); }, 30000))
                << "the window does not stay partly off the screen where the user dragged it\n" << DesktopState();
            told = since.elapsed() < kWindowSettleMs;
            // Where the drag left it, once the manager has done with the drag.
            ASSERT_TRUE(CaughtUp()) << "the window manager does not answer";
            const QRect put = X().frameRect(id);
            // Watched until its keeper has let it settle from its show (at once where
            // the keeper takes the drag for the user's, as it must), and once more
            // after the desktop has caught up with what the keeper did last.
            bool moved = false;
            const auto look = [&] {
                moved = moved || X().frameRect(id) != put;
                return !WindowSettling(w);
            };
            ASSERT_TRUE(WaitFor(look, kWindowSettleMs + kBusyMachineMs)) << "its keeper never let it settle";
            ASSERT_TRUE(CaughtUp()) << "the window manager does not answer";
            look();
            EXPECT_FALSE(moved) << "moved back from where the user put it\n" << DesktopState();
            if (HasFailure()) SaveScreen(window.name);
            if (w != UpdateForm) {
                w->hide();
                EXPECT_TRUE(WaitFor([w] { return !Shown(w); }, 30000));
            }
        }
        if (!told) untold.push_back(window.name);
    }
    // (A failure stays a failure: CTest counts a test that says it skipped as skipped.)
    if (!untold.empty() && !HasFailure())
        GTEST_SKIP() << "on this machine the drag came only after the window had settled, three times, for: "
                     << testing::PrintToString(untold);
}

INSTANTIATE_TEST_SUITE_P(Languages, OwnWindowPlaces, testing::Values('H', 'E'), LanguageName);

}  // namespace
}  // namespace kvt::test
