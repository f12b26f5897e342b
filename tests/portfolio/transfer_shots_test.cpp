// The other-lists page over a demo data folder with the demo server on loopback: a
// market list with its change colours and a fund's holdings, and a list sent to
// the server and loaded back unchanged. With KVT_SHOT_DIR set the window is saved
// there after each step.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <fstream>
#include <iterator>

#include "database/globals.h"
#include "database/quote_caches.h"
#include "database/settings_record.h"
#include "database/ticker_values.h"
#include "platform/sys/paths.h"
#include "platform/sys/save_file.h"
#include "platform/ui/dialogs.h"
#include "portfolio/portfolio_form.h"
#include "portfolio/portfolio_tr.h"
#include "portfolio/site_sync.h"
#include "tests/support/temp_folder.h"
#include "tests/support/window_shot.h"
#include "tools/demo_server/demo_server.h"
#include "tools/fixtures/demo_folder.h"
#include "tools/fixtures/demo_lists.h"
#include "tools/fixtures/demo_server_files.h"
#include "update/server_download.h"
#include "update/update_state.h"
#include "workspace/main_window_state.h"

namespace kvt {
namespace {

// Here the program and the demo server share one generated folder: the scope makes it the data
// folder and the server is given the same path. SetUp order matters, as the files must exist
// before the tables load, and the clock, the server address and the log-on values must be set
// before the form is created.
class TransferShots : public testing::Test {
protected:
    void SetUp() override {
        fixtures::DemoOptions options;
        // A small market over one year keeps the build short while leaving enough securities for
        // the lists and at least one fund.
        options.Securities = 300;
        options.Years = 1;
        options.Threads = 3;
        options.ServerFor = 1;
        ASSERT_TRUE(fixtures::BuildDemoFolder(folder.path(), options));
        // The pairs file as the data update brings it.
        ASSERT_TRUE(CopyFileAtomic(folder.path() + "user/ver4kvt/arbi.kvt", folder.path() + "arbi.kvt"));
        LoadMasterTables();
        formerNow = CurrentDateTime.load();
        // The clock is set to the last day of the generated data; the fraction 0.75 of a day is
        // 18:00. It is set before the latest-day cache is loaded, so that the cache and the form
        // work with the same day.
        CurrentDateTime = fixtures::DemoLastDay() + 0.75;
        LoadLatestDayCache();
        DollarRate = 3.71;
        oldSettings = Settings;
        Settings.UpdateServerMode = 1;
        ASSERT_GT(server.Start(0), 0);
        SiteBaseUrl.set(server.BaseUrl());
        MainWindowHttp().Configure(1, 0);
        FieldCode.set(fixtures::kDemoFieldCode);
        SiteUserName.set("demo");
        SitePassword.set("demo");
        form = std::make_unique<TPortfolioForm>();
        PortfolioWindowOpen = 1;
        form->resize(1500, 800);
        form->show();
        form->FormCreate();
        ASSERT_TRUE(PortfolioTr::WaitIdle(20000));
        if (form->FinishTimer.isActive()) form->FinishTimerTimer();
    }
    // The form is destroyed and the worker is idle before the globals change, so no running job
    // meets a cleared address. The cache is loaded again after the clock is put back, in the same
    // order as in SetUp.
    void TearDown() override {
        form.reset();
        ASSERT_TRUE(PortfolioTr::WaitIdle(10000));
        SiteBaseUrl.set("");
        FieldCode.set("");
        SiteUserName.set("");
        SitePassword.set("");
        Settings = oldSettings;
        CurrentDateTime = formerNow;
        DollarRate = 0;
        LoadLatestDayCache();
        PortfolioWindowOpen = 0;
    }

    // The order of these members counts: the scope and the server both take the folder's path, and
    // on destruction they go before the folder is removed.
    test::TempFolder folder;
    test::DataFolderScope scope{folder.path()};
    DemoServer server{folder.path()};
    DialogScript script;
    std::unique_ptr<TPortfolioForm> form;
    SettingsRecord oldSettings{};
    TDateTime formerNow = 0;
};

TEST_F(TransferShots, MarketListAndFundHoldings) {
    form->PageControl1->setCurrentWidget(form->TabSheet3);
    form->ModeGeneralButClick();
    form->OthersListsComboBox->setCurrentIndex(form->OthersListsComboBox->findText(QString::fromUtf8("כל מניות ת\"א")));
    form->OthersListsComboBoxChange();
    // More than two rows are needed because an empty list already shows two, the header and a
    // blank row.
    ASSERT_GT(form->OList->RowCount(), 2);
    int colored = 0;
    // Starts at 1 to pass over the header. Each row gets a fresh CellColors, so a background set
    // for one row cannot be counted again for the next, and has_value adds 1 or 0.
    for (int row = 1; row < form->OList->RowCount(); ++row) {
        CellColors c;
        form->OListGetCellColor(5, row, c);
        colored += c.Background.has_value();
    }
    EXPECT_GT(colored, 0);
    test::SaveWindowShot(*form, "other-lists-market.png");

    // The first fund with published holdings.
    std::int32_t fund = 0;
    const auto tables = MasterTablesSnapshot();
    // Securities are numbered from 1 up to and including SecurityCount. The test on fund ends the
    // loop at the first match, and a fund still 0 afterwards means there was none.
    for (std::int32_t i = 1; i <= tables->SecurityCount && fund == 0; ++i)
        if (tables->security(i).Group == 6) fund = tables->security(i).Number;
    ASSERT_NE(fund, 0);
    form->FundComp_Edit->setText(QString::number(fund));
    form->FundComp_ButClick();
    ASSERT_TRUE(PortfolioTr::WaitIdle(10000));  // the download runs on the worker
    EXPECT_GT(form->OList->RowCount(), 2);
    EXPECT_FALSE(form->FundTotalPerc->text().isEmpty());
    EXPECT_FALSE(form->FundComp_Name->text().isEmpty());
    test::SaveWindowShot(*form, "other-lists-fund-holdings.png");

    form->ArbiListsButClick();
    EXPECT_GT(form->OList->RowCount(), 2);
    test::SaveWindowShot(*form, "other-lists-arbitrage.png");
}

TEST_F(TransferShots, AListSentAndLoadedBackIsUnchanged) {
    const std::string name = fixtures::kDemoPortfolioName;
    const std::vector<PortfolioRecord> sent = ReadWatchList(name);
    // With an empty list the loop below would compare nothing and still pass.
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(SendPortfolioRecordsToSite(name), 0);
    // With the local file gone, the records read back can come from the server's copy alone.
    RemoveFile(WatchListFolder() + name);
    EXPECT_EQ(LoadPortfoliosFromSite(name).ListsWritten, 1);
    const std::vector<PortfolioRecord> loaded = ReadWatchList(name);
    ASSERT_EQ(loaded.size(), sent.size());
    // Compared position by position, so the order of the records has to survive the trip as well
    // as their values.
    for (std::size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(+loaded[i].TheNrNum, +sent[i].TheNrNum);
        EXPECT_EQ(+loaded[i].TheStatus, +sent[i].TheStatus);
        EXPECT_EQ(+loaded[i].Amount, +sent[i].Amount);
        EXPECT_EQ(loaded[i].Enter_Date.str(), sent[i].Enter_Date.str());
        EXPECT_EQ(loaded[i].Exit_Date.str(), sent[i].Exit_Date.str());
        // A list file keeps no "%" in its remarks (the demo list was written raw).
        std::string remark = sent[i].Remark.str();
        // The same removal is done on the expected text: a remark of 5% up has to come back as 5
        // up.
        std::erase(remark, '%');
        EXPECT_EQ(loaded[i].Remark.str(), remark);
        // Near-exact equality, so a price must not lose decimals on its way to the site and back.
        EXPECT_DOUBLE_EQ(loaded[i].Enter_Price, sent[i].Enter_Price);
        EXPECT_DOUBLE_EQ(loaded[i].Top_Limit, sent[i].Top_Limit);
        EXPECT_DOUBLE_EQ(loaded[i].Bot_Limit, sent[i].Bot_Limit);
    }
    form->PageControl1->setCurrentWidget(form->TabSheet4);
    test::SaveWindowShot(*form, "import-export-page.png");
}

}  // namespace
}  // namespace kvt
