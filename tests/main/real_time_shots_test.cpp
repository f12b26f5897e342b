// The real-time window over a demo data folder and the demo server on loopback,
// opened from the main window's buttons: a demo share's quote with its five-level
// book, its news, today's market news and the calculator. With KVT_SHOT_DIR set the
// window is saved there after each step.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include "database/globals.h"
#include "database/master_table.h"
#include "database/platform_ini.h"
#include "database/settings_record.h"
#include "main/control_form.h"
#include "platform/sys/paths.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/transparent_button.h"
#include "portfolio/down_thrd.h"
#include "portfolio/real_time_form.h"
#include "tests/support/temp_folder.h"
#include "tools/demo_server/demo_server.h"
#include "tools/fixtures/demo_folder.h"
#include "tools/fixtures/demo_server_files.h"
#include "update/server_download.h"
#include "update/update_state.h"
#include "tests/support/window_shot.h"

namespace kvt {
namespace {

// Runs the real-time window against a demo server in the same process, over one temporary folder.
// SetUp builds the folder, starts the server and only then points the site and news addresses at
// it. Quotes and news are fetched by workers, so those steps wait for DownThrd to go idle before
// they read the window. The windows are tied together by global pointers and hooks, which TearDown
// clears before it destroys them. The server is declared after the folder, so it is destroyed
// while its files still exist.
class RealTimeShots : public testing::Test {
protected:
    void SetUp() override {
        fixtures::DemoOptions options;
        options.Securities = 300;
        options.Years = 1;
        options.Threads = 3;
        ASSERT_TRUE(fixtures::BuildDemoFolder(folder.path(), options));
        // The server's clock is the workstation's: the afternoon of the demo's last day,
        // which the quote shows traded.
        server.setClock([] { return CurrentDateTime.load(); });
        // Port 0 lets the system choose a free one, so BaseUrl is read only after the start.
        ASSERT_GT(server.Start(0), 0);
        formerNow = CurrentDateTime.load();
        formerIni = PlatformIni;
        form = std::make_unique<TControlForm>();
        // Dates count in days, so 0.6 is 14.4 hours: 14:24 on the last demo day. The server's
        // clock reads this same global at each call and follows it.
        CurrentDateTime = fixtures::DemoLastDay() + 0.6;
        Settings.UpdateServerMode = 1;
        MainWindowHttp().Configure(1, 0);
        SiteBaseUrl.set(server.BaseUrl());
        PlatformIni.NewsUrl = server.BaseUrl();
        FieldCode.set(fixtures::kDemoFieldCode);
        realTime = std::make_unique<TRealTimeForm>(form.get());
        RealTimeForm = realTime.get();
        RealTimeHooks.FormClosed = [this] { form->RealTimeFormClosed(); };
    }
    void TearDown() override {
        // A worker may still be filling the window, so nothing is taken down before they are idle.
        ASSERT_TRUE(DownThrd::WaitIdle(30000));
        // The hook reaches form through this fixture, so it goes before either window does.
        RealTimeHooks = {};
        RealTimeForm = nullptr;
        realTime.reset();
        form.reset();
        CurrentDateTime = formerNow;
        PlatformIni = formerIni;
        FieldCode.set("");
        Settings.UpdateServerMode = 0;
    }

    test::TempFolder folder;
    test::DataFolderScope scope{folder.path()};
    DemoServer server{folder.path()};
    DialogScript script;
    std::unique_ptr<TControlForm> form;
    std::unique_ptr<TRealTimeForm> realTime;
    TDateTime formerNow = 0;
    PlatformSettings formerIni;
};

TEST_F(RealTimeShots, QuoteNewsAndCalculatorOfADemoShare) {
    const auto tables = MasterTablesSnapshot();
    SecurityRecord share{};
    // Indexes start at 1. The loop ends at the first share of group 2 with a history file, as its
    // number is then no longer 0; a number still 0 afterwards means none was found.
    for (std::int32_t i = 1; i <= tables->SecurityCount && share.Number == 0; ++i)
        if (tables->security(i).Group == 2 && FileExists(GetHistoryFileName(tables->security(i))))
            share = tables->security(i);
    ASSERT_NE(+share.Number, 0);
    realTime->Set_Nr(share.Name.str(), share.Symbol.str(), share.Group, share.Number, 0);

    form->RealTimePopUpClick();
    ASSERT_TRUE(DownThrd::WaitIdle(30000));
    EXPECT_TRUE(form->RealTimePopUp->Down());
    EXPECT_EQ(realTime->PageControl1->currentWidget(), realTime->TabSheet1);
    // Five book levels under a heading make 6 rows, so row 5 is the last level and must be filled.
    EXPECT_EQ(realTime->BuyList->RowCount(), 6);
    EXPECT_FALSE(realTime->BuyList->Cells(0, 5).empty());
    EXPECT_FALSE(realTime->LastLabel->text().isEmpty());
    test::SaveWindowShot(*realTime, "real-time-quote.png");

    form->NewsPopupClick();
    ASSERT_TRUE(DownThrd::WaitIdle(30000));
    EXPECT_TRUE(form->NewsPopup->Down());
    EXPECT_EQ(realTime->PageControl1->currentWidget(), realTime->TabSheet2);
    EXPECT_GT(realTime->NewsStringGrid->RowCount(), 2);
    test::SaveWindowShot(*realTime, "real-time-news.png");

    form->Label6Click();
    ASSERT_TRUE(DownThrd::WaitIdle(30000));
    EXPECT_EQ(realTime->RealTimeWindowMode, kRealTimeDailyNewsMode);
    EXPECT_GT(realTime->NewsStringGrid->RowCount(), 5);
    test::SaveWindowShot(*realTime, "real-time-daily-news.png");

    form->CalcPopUpClick();
    EXPECT_TRUE(form->CalcPopUp->Down());
    EXPECT_EQ(realTime->PageControl1->currentWidget(), realTime->TabSheet3);
    EXPECT_NE(realTime->CurrentPrice_Edit->text().toStdString(), "1000.00");
    realTime->StopEdit_Perc->setText("5");
    realTime->StopBut_PercClick();
    test::SaveWindowShot(*realTime, "real-time-calculator.png");

    // The close reaches the main window through the FormClosed hook set in SetUp; all three
    // buttons must be up afterwards, not just the calculator's.
    realTime->close();
    EXPECT_FALSE(form->RealTimePopUp->Down());
    EXPECT_FALSE(form->NewsPopup->Down());
    EXPECT_FALSE(form->CalcPopUp->Down());
}

}  // namespace
}  // namespace kvt
