// The portfolio window over a demo data folder, opened from the main window: the
// demo portfolio's list page with its prices, levels and totals, and the summary
// page with commissions, taxes and the holdings pie. With KVT_SHOT_DIR set the main
// window is saved there after each step.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>

#include "database/globals.h"
#include "database/quote_caches.h"
#include "database/settings_record.h"
#include "database/ticker_values.h"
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

class PortfolioShots : public testing::Test {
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

    test::TempFolder folder;
    test::DataFolderScope scope{folder.path()};
    DialogScript script;
    std::unique_ptr<TControlForm> form;
    TDateTime formerNow = 0;
};

TEST_F(PortfolioShots, DemoPortfolioListAndSummary) {
    form->M_More_WlistClick();
    TPortfolioForm* w = nullptr;
    for (QMdiSubWindow* child : form->mdiArea()->subWindowList())
        if (auto* p = dynamic_cast<TPortfolioForm*>(child->widget())) w = p;
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(PortfolioTr::WaitIdle(20000));
    if (w->FinishTimer.isActive()) w->FinishTimerTimer();
    ASSERT_EQ(w->ListName, fixtures::kDemoPortfolioName);
    EXPECT_GE(w->ListRowCount, 12);
    EXPECT_FALSE(w->P_CurrentValue_Label->text().isEmpty());
    // The demo levels: a broken stop, one just above it, a reached target.
    int red = 0, pink = 0, lime = 0;
    for (int row = 1; row < w->PList->RowCount(); ++row) {
        CellColors lower, upper;
        w->PListGetCellColor(kPcLowerLevel, row, lower);
        w->PListGetCellColor(kPcUpperLevel, row, upper);
        red += lower.Background == clRed;
        pink += lower.Background == TColor{0xDEE6FE};
        lime += upper.Background == clLime;
    }
    EXPECT_GE(red, 1);
    EXPECT_GE(pink, 1);
    EXPECT_GE(lime, 1);
    // The list page, scrolled to the names, prices and levels.
    w->PList->SetLeftCol(12);
    test::SaveWindowShot(*form, "portfolio-list.png");
    // The money columns.
    w->PList->SetLeftCol(1);
    test::SaveWindowShot(*form, "portfolio-list-values.png");
    // The summary page with taxes and the pie.
    w->PageControl1->setCurrentWidget(w->TabSheet2);
    w->TaxComButClick();
    w->PieCalcButClick();
    EXPECT_FALSE(w->PLabels[1]->text().isEmpty());
    EXPECT_FALSE(w->SumLabels[13]->text().isEmpty());
    test::SaveWindowShot(*form, "portfolio-summary.png");
}

}  // namespace
}  // namespace kvt
