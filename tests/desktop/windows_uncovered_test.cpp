// What a user needs first in each window, with the window at the place where it
// opens: its title bar's buttons, its first tabs, the start of its lists, its
// newest bars, and the opening panel's links. Nothing of the program lies over
// them on the screen: not the technical-tools palette at its default place, not
// the opening panel, not another window. Judged by the screen's own pixels: each
// place shows as its window draws it.
#include <QListWidget>
#include <QMdiSubWindow>
#include <QStyleOptionTitleBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>

#include "chart/chart_image_view.h"
#include "chart/pf_form.h"
#include "comparison/comperator_form.h"
#include "database/master_table.h"
#include "main/exp_form.h"
#include "options/maof_sys.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/string_grid.h"
#include "portfolio/portfolio_form.h"
#include "scanner/super_kvt_form.h"
#include "tests/desktop/desktop_fixture.h"
#include "tools/fixtures/demo_names.h"

namespace kvt::test {
namespace {

// The title bar of a window in the main window's area, buttons and all.
QRect TitleBar(QMdiSubWindow* sub) {
    QStyleOptionTitleBar option;
    option.initFrom(sub);
    const int height = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, sub);
    return {0, 0, sub->width(), height};
}

// The first two tabs of a tab widget.
QRect FirstTabs(QTabWidget* tabs) {
    QTabBar* bar = tabs->tabBar();
    QRect r = bar->tabRect(0);
    if (bar->count() > 1) r |= bar->tabRect(1);
    return r;
}

// The start of a list's first rows: the right end in a right-to-left window.
QRect ListStart(QWidget* viewport, int width = 120, int height = 40) {
    width = std::min(width, viewport->width());
    height = std::min(height, viewport->height());
    const int x = viewport->layoutDirection() == Qt::RightToLeft ? viewport->width() - width : 0;
    return {x, 0, width, height};
}

// The newest part of a picture: its right fifth.
QRect Newest(QWidget* w) { return {w->width() * 4 / 5, 0, w->width() - w->width() * 4 / 5, w->height()}; }

class WindowsUncovered : public DesktopFixture {
protected:
    template <class W>
    W* Child() const {
        for (QWidget* w : Children())
            if (auto* t = dynamic_cast<W*>(w)) return t;
        return nullptr;
    }
    QMdiSubWindow* Frame(QWidget* w) const { return qobject_cast<QMdiSubWindow*>(w->parentWidget()); }
};

TEST_P(WindowsUncovered, WhatTheUserNeedsFirstIsInSight) {
    LogOn();
    if (HasFatalFailure()) return;
    const std::int32_t share = fixtures::demo::KnownTaShares()[0].Number;

    // A chart: its title bar's buttons and its newest bars.
    Main()->OpenChart(share, 0, 0);
    Settle();
    if (TGraphForm* chart = VisibleChart()) {
        ExpectUncovered("chart window's title bar", Frame(chart), TitleBar(Frame(chart)));
        ExpectUncovered("chart window's newest bars", chart->GraphImage, Newest(chart->GraphImage));
    } else {
        ADD_FAILURE() << "no chart window";
    }
    CloseChildren();

    // The scanner: its page tabs and the start of its security-group list.
    Main()->M_More_SuperKvtClick();
    Settle();
    if (auto* w = Child<TSuperKvtForm>()) {
        ExpectUncovered("scanner's title bar", Frame(w), TitleBar(Frame(w)));
        ExpectUncovered("scanner's page tabs", w->PageControl->tabBar(), FirstTabs(w->PageControl));
        QListWidget* groups = w->CheckList("GroupsListBox");
        ExpectUncovered("scanner's security-group list", groups->viewport(), ListStart(groups->viewport()));
    } else {
        ADD_FAILURE() << "no scanner";
    }
    CloseChildren();

    // The options window: its first tabs and its top row of buttons.
    Main()->M_More_MaofClick();
    Settle();
    if (auto* w = Child<TMaofSys>()) {
        ExpectUncovered("options window's title bar", Frame(w), TitleBar(Frame(w)));
        ExpectUncovered("options window's first tabs", w->PageControl->tabBar(), FirstTabs(w->PageControl));
        for (QPushButton* b : {w->Ta25But, w->Button1, w->PrintBut, w->ExportBut, w->SizeMinusBut, w->SizePlusBut})
            ExpectUncovered("options window's button " + b->text().toStdString(), b);
    } else {
        ADD_FAILURE() << "no options window";
    }
    CloseChildren();

    // The portfolio window: its first tab and the start of its rows.
    Main()->M_More_WlistClick();
    Settle();
    if (auto* w = Child<TPortfolioForm>()) {
        ExpectUncovered("portfolio window's title bar", Frame(w), TitleBar(Frame(w)));
        ExpectUncovered("portfolio window's first tab", w->PageControl1->tabBar(), FirstTabs(w->PageControl1));
    } else {
        ADD_FAILURE() << "no portfolio window";
    }
    CloseChildren();

    // The Point & Figure window on a share: its newest columns.
    Main()->PF_GraphClick();
    Settle();
    if (auto* w = Child<TPFForm>()) {
        w->LoadSecurity(FindSecurity("", 0, share, "", 0));
        Settle();
        ExpectUncovered("Point & Figure window's title bar", Frame(w), TitleBar(Frame(w)));
        ExpectUncovered("Point & Figure window's newest columns", w->AdvStringGrid1->viewport(),
                        Newest(w->AdvStringGrid1->viewport()));
    } else {
        ADD_FAILURE() << "no Point & Figure window";
    }
    CloseChildren();

    // The chart chooser, a window of its own: its close button is its own on the
    // screen, and the start of its names shows.
    Main()->M_OpenGraphClick();
    ASSERT_TRUE(WaitFor([] { return Shown(ExpForm); }));
    WaitForRest();
    {
        auto closeBox = [] {
            const QRect frame = X().frameRect(Xid(ExpForm));
            const QRect client = X().clientRect(Xid(ExpForm));
            return QPoint(frame.right() - 10, frame.top() + (client.top() - frame.top()) / 2);
        };
        EXPECT_TRUE(WaitFor([&] { return X().topClientAt(closeBox()) == Xid(ExpForm); }))
            << "something lies over the chooser's close button\n" << DesktopState();
        ExpectUncovered("chooser's names", ExpForm->ListBox->viewport(), ListStart(ExpForm->ListBox->viewport(), 160));
    }
    ExpForm->hide();
}

// The log-on window shows whole at start-up and through the whole log-on, which
// the user follows in it: no other window of the desktop stands over any part of
// it (its contents change meanwhile, so the desktop's stacking judges here).
TEST_P(WindowsUncovered, LogOnWindowThroughTheLogOn) {
    ExpectUncovered("log-on window at start-up", UpdateForm);
    UpdateForm->UnameEdit->setText("demo");
    UpdateForm->UpassEdit->setText("demo");
    X().click(OnScreen(UpdateForm->OnlineBut).center());
    std::string covered;
    int looks = 0;
    const bool ended = WaitFor(
        [&] {
            if (UpdateForm->isVisible() && Shown(UpdateForm) && covered.empty()) {
                ++looks;
                const XWindowId own = Xid(UpdateForm);
                const QRect client = X().clientRect(own);
                const std::vector<XWindowId> stack = X().stacking();
                auto above = std::find(stack.begin(), stack.end(), own);
                if (above != stack.end()) ++above;
                for (; above != stack.end(); ++above)
                    if (X().viewable(*above) && X().frameRect(*above).intersects(client))
                        covered = "\"" + X().name(*above) + "\" over the log-on window\n" + DesktopState();
            }
            return UpdateRunning == 0 && !UpdateForm->isVisible();
        },
        60000);
    EXPECT_TRUE(ended) << "the log-on did not end";
    EXPECT_GT(looks, 0);
    EXPECT_TRUE(covered.empty()) << covered;
    if (!covered.empty()) SaveScreen("log-on window");
}

// The opening panel: its links open windows that show whole, and it does not
// come back over the windows the user has open.
TEST_P(WindowsUncovered, OpeningPanelLiesOverNoWindow) {
    LogOn();
    if (HasFatalFailure()) return;
    QWidget* panel = Main()->OpeningPanel;
    auto showPanel = [&] {
        panel->show();
        panel->raise();
        WaitForRest();
    };
    struct LinkCase {
        const char* link;
        const char* what;
    };
    for (const LinkCase& c : {LinkCase{"Label9", "options window"}, LinkCase{"Label10", "comparison window"}}) {
        SCOPED_TRACE(c.what);
        showPanel();
        auto* link = panel->findChild<QWidget*>(c.link);
        ASSERT_TRUE(link && link->isVisible());
        ExpectUncovered(std::string("opening panel's link to the ") + c.what, link);
        X().click(OnScreen(link).center());
        ASSERT_TRUE(WaitFor([this] { return !Children().empty(); })) << "the link opened nothing";
        Settle();
        QWidget* opened = Children().front();
        ExpectUncovered(std::string(c.what) + " opened from the opening panel", opened->parentWidget());
        CloseChildren();
    }

    // The user closes the panel by its close box, where it still shows, and works
    // in a window: the panel does not come back over it.
    if (panel->isVisible()) {
        auto* close = panel->findChild<QWidget*>("CloseOpeningMsgBut");
        ASSERT_TRUE(close);
        ExpectUncovered("opening panel's close box", close);
        X().click(OnScreen(close).center());
        ASSERT_TRUE(WaitFor([&] { return !panel->isVisible(); })) << "the close box did not close the panel";
    }
    Main()->M_More_WlistClick();
    Settle();
    ASSERT_FALSE(Children().empty());
    QWidget* portfolio = Children().front()->parentWidget();
    ExpectUncovered("portfolio window", portfolio);
    // The update window comes and goes (once the automatic update is not busy).
    ASSERT_TRUE(WaitFor([] { return MainDownloadBusy == 0; }, 30000));
    Main()->M_File_UpdateClick();
    ASSERT_TRUE(WaitFor([] { return Shown(UpdateForm); })) << "no update window\n" << DesktopState();
    UpdateForm->close();
    ASSERT_TRUE(WaitFor([] { return !UpdateForm->isVisible(); }));
    Settle();
    ExpectUncovered("portfolio window after the update window closed", portfolio);
    // A chart comes and goes: the last chart closes.
    Main()->OpenChart(fixtures::demo::KnownTaShares()[1].Number, 0, 0);
    Settle();
    if (TGraphForm* chart = VisibleChart()) chart->parentWidget()->close();
    Settle();
    ExpectUncovered("portfolio window after the last chart closed", portfolio);
}

// The communication check, started from the update window's third test: its
// results and their two buttons show over the update window it was started from.
TEST_P(WindowsUncovered, CommunicationCheckOverTheUpdateWindow) {
    LogOn();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitFor([] { return MainDownloadBusy == 0; }, 30000));
    Main()->M_File_UpdateClick();
    ASSERT_TRUE(WaitFor([] { return Shown(UpdateForm); })) << "no update window\n" << DesktopState();
    WaitForRest();
    DialogScript asked;
    asked.answerButton(MsgButton::Yes);
    X().click(OnScreen(UpdateForm->CheckTraceRt).center());
    ASSERT_TRUE(WaitFor([this] { return Main()->ComCheckPanel->isVisible(); })) << "the check did not start";
    WaitForRest();
    EXPECT_TRUE(UpdateForm->isVisible());
    ExpectUncovered("communication check's results", Main()->ComCheckRichEdit);
    for (const char* name : {"ComCheckLoadBut", "ComCheckCopyBut", "ComCheckPanelBut"})
        ExpectUncovered(std::string("communication check's button ") + name,
                        Main()->ComCheckPanel->findChild<QWidget*>(name));
    // Its close button closes it.
    X().click(OnScreen(Main()->ComCheckPanel->findChild<QWidget*>("ComCheckPanelBut")).center());
    EXPECT_TRUE(WaitFor([this] { return !Main()->ComCheckPanel->isVisible(); }));
    UpdateForm->close();
    ASSERT_TRUE(WaitFor([] { return !UpdateForm->isVisible(); }));
    Settle();
}

INSTANTIATE_TEST_SUITE_P(Languages, WindowsUncovered, testing::Values('H', 'E'), LanguageName);

}  // namespace
}  // namespace kvt::test
