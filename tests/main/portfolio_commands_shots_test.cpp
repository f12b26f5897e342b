// The portfolio window's list commands over a demo data folder, opened from the
// main window: the row popup on a closed trade, its entry marks and its stop and
// target levels on the daily chart, and the import and export page with the list
// file maintenance. With KVT_SHOT_DIR set the windows are saved there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabWidget>

#include "database/globals.h"
#include "database/quote_caches.h"
#include "database/settings_record.h"
#include "database/ticker_values.h"
#include "engine/tool_store.h"
#include "main/control_form.h"
#include "main/ticker_bar.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/transparent_button.h"
#include "portfolio/portfolio_form.h"
#include "portfolio/portfolio_hooks.h"
#include "portfolio/portfolio_tr.h"
#include "tests/support/temp_folder.h"
#include "tools/fixtures/demo_folder.h"
#include "tools/fixtures/demo_lists.h"
#include "workspace/main_window_state.h"
#include "tests/support/window_shot.h"

namespace kvt {
namespace {

class PortfolioCommandShots : public testing::Test {
protected:
    void SetUp() override {
        fixtures::DemoOptions options;
        options.Securities = 300;
        options.Years = 1;
        options.Threads = 3;
        ASSERT_TRUE(fixtures::BuildDemoFolder(folder.path(), options));
        formerNow = CurrentDateTime.load();
        CurrentDateTime = fixtures::DemoLastDay() + 0.75;
        form = std::make_unique<TControlForm>();
        CurrentDateTime = fixtures::DemoLastDay() + 0.75;
        DollarRate = 3.71;
        Settings.UpdateServerMode = 0;
        form->showNormal();
        QApplication::processEvents();
        form->LayoutForScreenSize(1600, 1000);
        form->resize(1600, 1000);
        form->OpeningPanel->hide();
        if (form->PassingModeBut->Down()) form->PassingModeButClick();
        QApplication::processEvents();
    }
    void TearDown() override {
        form.reset();
        ASSERT_TRUE(PortfolioTr::WaitIdle(10000));
        CurrentDateTime = formerNow;
        DollarRate = 0;
        LoadLatestDayCache();
        PortfolioWindowOpen = 0;
        PortfolioRefreshPrices = nullptr;
        PortfolioWorkerBusy = nullptr;
        PortfolioHooks = {};
    }
    TPortfolioForm* OpenPortfolio() {
        form->M_More_WlistClick();
        TPortfolioForm* w = nullptr;
        for (QMdiSubWindow* child : form->mdiArea()->subWindowList())
            if (auto* p = dynamic_cast<TPortfolioForm*>(child->widget())) w = p;
        if (!w || !PortfolioTr::WaitIdle(20000)) return nullptr;
        if (w->FinishTimer.isActive()) w->FinishTimerTimer();
        return w;
    }

    test::TempFolder folder;
    test::DataFolderScope scope{folder.path()};
    DialogScript script;
    std::unique_ptr<TControlForm> form;
    TDateTime formerNow = 0;
};

TEST_F(PortfolioCommandShots, PopupMarksAndMaintenance) {
    TPortfolioForm* w = OpenPortfolio();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->ListName, fixtures::kDemoPortfolioName);
    // A closed trade of the demo portfolio.
    int closed = 0;
    for (int row = 1; row < w->PList->RowCount() && closed == 0; ++row)
        if (w->PList->Cells(kPcStatus, row) == "נקנה ונמכר") closed = row;
    ASSERT_GT(closed, 0);
    w->PListClickCell(kPcName, closed);
    w->PList->SetLeftCol(12);
    w->PopupMenu1->popup(w->PList->mapToGlobal(QPoint(300, 120)));
    QApplication::processEvents();
    test::SaveWindowShot(*form, "portfolio-row.png");
    test::SaveWindowShot(*w->PopupMenu1, "portfolio-row-popup.png");
    w->PopupMenu1->hide();
    // The entry and exit marks and the levels on the daily chart.
    const SecurityRecord security = FindSecurity({}, 0, w->SelectedRow.Number, {}, 0);
    w->popup_ChartSignedClick();
    w->popup_ChartStopTpClick();
    EXPECT_GE(ReadToolFile(security, 'D', '0').size(), 2u);
    QApplication::processEvents();
    test::SaveWindowShot(*form, "portfolio-marks-chart.png");
    // The import and export page with the maintenance controls.
    for (QMdiSubWindow* child : form->mdiArea()->subWindowList())
        if (child->widget() == w) form->mdiArea()->setActiveSubWindow(child);
    w->PageControl1->setCurrentWidget(w->TabSheet4);
    QApplication::processEvents();
    test::SaveWindowShot(*form, "portfolio-files-page.png");
}

}  // namespace
}  // namespace kvt
