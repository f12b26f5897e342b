// The main window's comparison commands: one window, its page switched, its place.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>

#include "comparison/comperator_form.h"
#include "tests/main/chart_hub_fixture.h"

namespace kvt::test {
namespace {

// Runs the comparison commands in turn on one main window and checks that they reuse a single
// comparison window, switching its page and moving it. The helper gathers the comparison windows
// among the MDI children, so a duplicate would show as a size of 2. The global
// ComparisonWindowOpen is set to 0 at both ends, so nothing leaks between tests.
std::vector<TComperatorForm*> ComparisonWindows(TControlForm& form) {
    std::vector<TComperatorForm*> out;
    for (QMdiSubWindow* child : form.mdiArea()->subWindowList())
        if (auto* c = dynamic_cast<TComperatorForm*>(child->widget())) out.push_back(c);
    return out;
}

using ComparisonLinkTest = ChartHubTest;

TEST_F(ComparisonLinkTest, OneWindowWhosePageFollowsTheCommand) {
    ComparisonWindowOpen = 0;
    // A screen whose work area holds the window's own size (a smaller one caps it).
    form->LayoutForScreenSize(1600, 1000);
    QApplication::processEvents();
    struct Step {
        void (TControlForm::*command)();
        int page;
        std::uint8_t tab;
        int top;
    };
    // The first command comes twice, since repeating it must not open a second window.
    // ComparisonTab counts from 1 and the page index from 0: returns is page 1, tab 2.
    const Step steps[] = {{&TControlForm::M_More_RelativeClick, 0, 1, 5},
                          {&TControlForm::M_More_RelativeClick, 0, 1, 5},
                          {&TControlForm::M_More_ReturnsClick, 1, 2, 10},
                          {&TControlForm::M_More_FundsClick, 2, 3, 0}};
    for (const Step& s : steps) {
        (form.get()->*s.command)();
        const auto windows = ComparisonWindows(*form);
        ASSERT_EQ(windows.size(), 1u);
        EXPECT_EQ(ComparisonWindowOpen, 1);
        EXPECT_EQ(windows[0]->PageControl1->currentIndex(), s.page);
        EXPECT_EQ(windows[0]->ComparisonTab, s.tab);
        // The parent is the MDI subwindow, which carries the position and outer size.
        const QWidget* child = windows[0]->parentWidget();
        EXPECT_EQ(child->y(), s.top);
        EXPECT_EQ(child->width(), 850);
        EXPECT_EQ(child->height(), 690);
    }
    // Closing frees it; the next command makes a new one.
    ComparisonWindows(*form)[0]->parentWidget()->close();
    // Closing only schedules the deletion; sending the deferred deletes here runs it at once, so
    // the checks below see the window gone.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ComparisonWindowOpen, 0);
    EXPECT_TRUE(ComparisonWindows(*form).empty());
    form->M_More_FundsClick();
    EXPECT_EQ(ComparisonWindows(*form).size(), 1u);
    ComparisonWindowOpen = 0;
}

}  // namespace
}  // namespace kvt::test
