// The main window's Point & Figure windows: the empty window of the toolbar, the
// open-chart hub's window with a security, and a window's own download.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <memory>

#include "chart/pf_form.h"
#include "chart/pf_report_hooks.h"
#include "main/waiting_form.h"
#include "database/text_utils.h"
#include "platform/sys/zip_write.h"
#include "portfolio/down_thrd.h"
#include "tests/main/chart_hub_fixture.h"
#include "tests/update/test_http_server.h"
#include "tools/fixtures/history_files.h"
#include "update/server_download.h"

namespace kvt::test {
namespace {

// Runs Point & Figure windows inside a real main window, both from data at hand and through a
// download answered by a local test server. The helper here collects those windows from the MDI
// area in creation order, and the tests judge the outcome by that list. The online fixture swaps
// global state (site address, online flags, waiting form), and its TearDown waits for the download
// thread before taking that state away.
std::vector<TPFForm*> PFWindows(TControlForm& form) {
    std::vector<TPFForm*> out;
    for (QMdiSubWindow* child : form.mdiArea()->subWindowList(QMdiArea::CreationOrder))
        if (auto* pf = dynamic_cast<TPFForm*>(child->widget())) out.push_back(pf);
    return out;
}

using PFWindowTest = ChartHubTest;

TEST_F(PFWindowTest, ToolbarOpensAnEmptyWindowBelowTheCascadeSlot) {
    // A screen whose work area holds the window's own size (a smaller one caps it).
    form->LayoutForScreenSize(1600, 1000);
    Settings.ChartWidth = 700;
    Settings.ChartHeight = 450;
    QApplication::processEvents();
    // The cascade slot depends on how many windows are open, so the count is taken before the
    // click adds one.
    const int before = static_cast<int>(form->mdiArea()->subWindowList().size());
    form->PF_GraphClick();
    const auto windows = PFWindows(*form);
    ASSERT_EQ(windows.size(), 1u);
    const QMdiSubWindow* child = form->mdiArea()->subWindowList().back();
    // A multiple of 9 maps to slot 10 instead of 0. With 3 windows before, 4 % 9 gives slot 4 and
    // top 80; with 8 before, 9 % 9 is 0, so the slot is 10 and the top 200.
    const int slot = (before + 1) % 9 == 0 ? 10 : (before + 1) % 9;
    EXPECT_EQ(child->geometry(), QRect(0, 20 * slot, 700, 428));  // 450 x 0.95 = 427.5, half to even
    EXPECT_EQ(+windows[0]->Security().Number, 0);
}

TEST_F(PFWindowTest, HubWithThePointAndFigureFlagShowsTheSecurity) {
    form->OpenChart(kTevaNumber, 0, 1);
    const auto windows = PFWindows(*form);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(static_cast<std::int32_t>(windows[0]->Security().Number), kTevaNumber);
    EXPECT_GT(windows[0]->Series().Count, 0);
    EXPECT_EQ(form->mdiArea()->subWindowList().back()->geometry().top(), 0);  // slot 1: 20 x 1 - 20
    // The flag has to replace the ordinary chart window, not add a Point & Figure window beside
    // it.
    EXPECT_TRUE(OpenedCharts(*form).empty());
}

class OnlinePFWindowTest : public ChartHubTest {
protected:
    void SetUp() override {
        ChartHubTest::SetUp();
        oldSite = SiteBaseUrl.get();
        SiteBaseUrl.set(server.base());
        Settings.UpdateServerMode = 1;
        WorkOnline = 1;
        waiting = std::make_unique<TWaitingForm>(form.get());
        WaitingForm = waiting.get();
        // The server answers the history archive of the share with its history.
        const auto bars = fixtures::MakeDailyBars(static_cast<std::int32_t>(EncodeDate(2024, 1, 7)), 80, 50.0);
        const std::string name = PadNumber8(kTevaNumber) + ".kvt";
        const auto zip = BuildZip({{name, fixtures::EncodeHistoryBytes(bars, 2, 7), 0, false}});
        ASSERT_TRUE(zip.ok());
        server.serve(name + ".zip", *zip);
    }
    void TearDown() override {
        // Waiting comes first, since a running download could otherwise meet a changed site
        // address or a freed waiting form. The global pointer is then cleared before its owner
        // destroys the form.
        DownThrd::WaitIdle(30000);
        WaitingForm = nullptr;
        waiting.reset();
        SiteBaseUrl.set(oldSite);
        ChartHubTest::TearDown();
    }
    TestHttpServer server;
    std::string oldSite;
    std::unique_ptr<TWaitingForm> waiting;
};

TEST_F(OnlinePFWindowTest, RunDrawGraphLoadsThroughTheDownloadThread) {
    form->PF_GraphClick();
    TPFForm* pf = PFWindows(*form).front();
    const SecurityRecord teva = FindSecurity("", 0, kTevaNumber, "", 0);
    pf->RunDrawGraph(teva);
    // Nothing is shown before the download ends.
    EXPECT_EQ(+pf->Security().Number, 0);
    // The checks below process no events themselves, so WaitIdle must return only after the
    // finished download has reached the window.
    ASSERT_TRUE(DownThrd::WaitIdle(30000));
    EXPECT_GE(server.requests(), 1);
    EXPECT_EQ(static_cast<std::int32_t>(pf->Security().Number), kTevaNumber);
    EXPECT_GT(pf->Series().Count, 0);
    EXPECT_TRUE(waiting->isHidden());
}

TEST_F(OnlinePFWindowTest, WindowClosedBeforeCompletionGetsNothing) {
    form->PF_GraphClick();
    QMdiSubWindow* child = form->mdiArea()->subWindowList().back();
    TPFForm* pf = PFWindows(*form).front();
    pf->RunDrawGraph(FindSecurity("", 0, kTevaNumber, "", 0));
    // Deleting the subwindow also deletes the form inside it, so pf dangles from here on and must
    // not be used. The job's completion has to cope with its window being gone.
    delete child;
    ASSERT_TRUE(DownThrd::WaitIdle(30000));
    EXPECT_TRUE(PFWindows(*form).empty());
    EXPECT_TRUE(OpenedCharts(*form).empty());
}

}  // namespace
}  // namespace kvt::test
