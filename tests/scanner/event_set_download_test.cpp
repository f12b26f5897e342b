// The demo server over a demo pair: the day's event set, a set asked for a day past
// the newest one, and the two tables arrive zipped, unpack to the writer's files,
// and a workstation scans what it unpacked; a scanner opened before the market
// finds the day's set through its own update.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <ctime>

#include "database/globals.h"
#include "database/master_table.h"
#include "platform/sys/date_time.h"
#include "platform/sys/http_client.h"
#include "platform/sys/paths.h"
#include "platform/sys/save_file.h"
#include "platform/sys/zip_extract.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/dialogs.h"
#include "scanner/scan_driver.h"
#include "scanner/scanner_hooks.h"
#include "scanner/super_kvt_form.h"
#include "tests/scanner/scan_test_support.h"
#include "tests/support/temp_folder.h"
#include "tools/demo_server/demo_server.h"
#include "tools/fixtures/demo_folder.h"
#include "tools/fixtures/event_files.h"

namespace kvt {
namespace {

class EventSetDownload : public testing::Test {
protected:
    static void SetUpTestSuite() {
        server_ = new test::TempFolder;
        client_ = new test::TempFolder;
        fixtures::DemoOptions options;
        options.Securities = 700;
        options.Years = 1;
        options.Seed = 4;
        options.Threads = 3;
        options.ServerFor = 5;
        ASSERT_TRUE(fixtures::BuildDemoFolder(server_->path(), options));
        options.ServerFor = 0;
        options.Behind = 5;
        ASSERT_TRUE(fixtures::BuildDemoFolder(client_->path(), options));
    }
    static void TearDownTestSuite() {
        delete server_;
        delete client_;
    }
    void SetUp() override {
        // The day after the folder's last, at noon: every set the folder holds is out.
        demo.setClock([] { return fixtures::DemoLastDay() + 1 + EncodeTime(12, 0, 0); });
        ASSERT_GT(demo.Start(0), 0);
    }

    // Downloads the URL path and unpacks it into the folder; the names unpacked.
    std::vector<std::string> Fetch(const std::string& path, const std::string& into) {
        HttpClient client;
        HttpRequest request;
        request.url = demo.BaseUrl() + path;
        EXPECT_TRUE(MakeFolders(into));
        const HttpResult result = client.Download(request, into);
        EXPECT_TRUE(result.ok()) << path << ": " << DescribeHttpResult(result);
        if (!result.ok()) return {};
        const auto report = ExtractZip(result.file, into);
        RemoveFile(result.file);
        EXPECT_TRUE(report) << path;
        std::vector<std::string> names = ListFolder(into);
        return names;
    }

    static test::TempFolder* server_;
    static test::TempFolder* client_;
    DemoServer demo{server_->path()};
};
test::TempFolder* EventSetDownload::server_ = nullptr;
test::TempFolder* EventSetDownload::client_ = nullptr;

TEST_F(EventSetDownload, TheDaysSetUnpacksToTheWritersFiles) {
    const std::string ymd = FormatDateTime("yyyymmdd", fixtures::DemoLastDay());
    // The workstation lacks the newest days.
    EXPECT_FALSE(FileExists(client_->file("Database/Blist/" + ymd + ".t1")));
    test::TempFolder into;
    const std::vector<std::string> names = Fetch("databasez/blist/" + ymd + "_blist48.zip", into.path());
    ASSERT_EQ(names.size(), 6u * 3 + 3);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(name.substr(0, 9), ymd + ".");
        EXPECT_EQ(ReadWholeFile(into.file(name)), ReadWholeFile(server_->file("Database/Blist/" + name)));
    }
    test::TempFolder intraday;
    EXPECT_EQ(Fetch("databasez/blist/" + ymd + "_inday.zip", intraday.path()),
              (std::vector<std::string>{ymd + ".sc0", ymd + ".sc1", ymd + ".sc2", ymd + ".sc3", ymd + ".sc4"}));
}

TEST_F(EventSetDownload, ADayPastTheNewestSetGetsThatSetUnderItsOwnName) {
    const std::string newest = FormatDateTime("yyyymmdd", fixtures::DemoLastDay());
    const std::string later = FormatDateTime("yyyymmdd", fixtures::DemoLastDay() + 4);
    demo.setClock([] { return fixtures::DemoLastDay() + 4 + EncodeTime(12, 0, 0); });
    test::TempFolder into;
    const std::vector<std::string> names = Fetch("databasez/blist/" + later + "_blist48.zip", into.path());
    ASSERT_EQ(names.size(), 6u * 3 + 3);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ASSERT_EQ(name.substr(0, 9), later + ".");
        EXPECT_EQ(ReadWholeFile(into.file(name)),
                  ReadWholeFile(server_->file("Database/Blist/" + newest + name.substr(8))));
        // Dated when it was served, the set of the clock's own day.
        struct stat st;
        ASSERT_EQ(::stat(into.file(name).c_str(), &st), 0);
        EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn:ss", LocalTimeToDateTime(st.st_mtime)),
                  FormatDateTime("dd/mm/yyyy", fixtures::DemoLastDay() + 4) + " 12:00:00");
    }
    // A day before the first set finds nothing.
    HttpClient client;
    HttpRequest request;
    request.url = demo.BaseUrl() + "databasez/blist/20200101_blist48.zip";
    EXPECT_EQ(client.Download(request, into.path()).status, 404);
}

TEST_F(EventSetDownload, TheTablesComeZippedFromTheDatabaseArea) {
    test::TempFolder into;
    EXPECT_EQ(Fetch("databasez/TsoaTable2017.kvt.zip", into.path()), std::vector<std::string>{"TsoaTable2017.kvt"});
    EXPECT_EQ(ReadWholeFile(into.file("TsoaTable2017.kvt")), ReadWholeFile(server_->file("Database/TsoaTable2017.kvt")));
    EXPECT_EQ(Fetch("databasez/FundsFull.kvt.zip", into.path()),
              (std::vector<std::string>{"FundsFull.kvt", "TsoaTable2017.kvt"}));
    EXPECT_EQ(ReadWholeFile(into.file("FundsFull.kvt")), ReadWholeFile(server_->file("Database/FundsFull.kvt")));
    // Nothing else of the folder's top is given that way.
    HttpClient client;
    HttpRequest request;
    request.url = demo.BaseUrl() + "databasez/TheIndex08n.Kvt.zip";
    EXPECT_EQ(client.Download(request, into.path()).status, 404);
}

TEST_F(EventSetDownload, AWorkstationScansTheSetItUnpacked) {
    test::TempFolder workstation;
    test::DataFolderScope scope(workstation.path());
    for (const char* name : {kIndexFileName, kUsIndexFileName, kTypeFileName, kSectorFileName})
        ASSERT_TRUE(CopyFileAtomic(server_->file(name), workstation.file(name)));
    LoadMasterTables();
    const std::int32_t day = fixtures::DemoLastDay();
    Fetch("databasez/blist/" + FormatDateTime("yyyymmdd", day) + "_blist48.zip", workstation.file("Database/Blist/"));
    ScanPanelValues panel;
    for (int i = 0; i < kScanGroupCount; ++i) panel["GroupsListBox," + std::to_string(i)] = "1";
    ScanTables tables;
    const ScanRunResult all = RunScan(ScanRequest{panel, static_cast<TDateTime>(day), 0}, tables);
    EXPECT_EQ(all.Outcome, ScanOutcome::Rows);
    EXPECT_TRUE(all.FileNotes.empty());
    EXPECT_GT(all.Table.resultCount(), tables.Day->EventCount);  // many securities are in several groups
    for (const char* box : {"DishdoshBreakUp_CB", "DishdoshBreakDown_CB", "SideWays_CB", "BuySignal_CB", "SellSignal_CB",
                            "Stiya_Buy_CB", "Stiya_Sell_CB", "Rezef_Up_CB", "Rezef_Down_CB", "JcsBuy_CB", "JcsSell_CB",
                            "FourSignalsBuy_CB"})
        panel[box] = "1";
    const ScanRunResult events = RunScan(ScanRequest{panel, static_cast<TDateTime>(day), 0}, tables);
    EXPECT_EQ(events.Outcome, ScanOutcome::Rows);
    EXPECT_GT(events.Table.resultCount(), 10);
    EXPECT_LT(events.Table.resultCount(), all.Table.resultCount());
    InstallMasterTables(nullptr);
}

// The scanner opened at 08:30 of the trading day after the folder's last, before the
// market opens: it turns to that day, its update brings the day's set (the last
// close's events, dated when served), and the scan runs over them asking nothing.
// Later that day the set is over three hours old: the scan offers a refresh, Yes
// brings the set as served then, and the next scan asks nothing.
TEST_F(EventSetDownload, AScannerOpenedBeforeTheOpeningFindsTheDaysSetAndScans) {
    const std::int32_t close = fixtures::DemoLastDay();
    const std::vector<std::int32_t> next = fixtures::DemoTradingDays(fixtures::demo::Calendar::TelAviv, close + 1,
                                                                     close + 14, 4);
    ASSERT_FALSE(next.empty());
    test::TempFolder workstation;
    for (const char* name : {kIndexFileName, kUsIndexFileName, kTypeFileName, kSectorFileName})
        ASSERT_TRUE(CopyFileAtomic(server_->file(name), workstation.file(name)));
    test::DataFolderScope scope(workstation.path());
    LoadMasterTables();
    const auto setClocks = [this](TDateTime clock) {
        demo.setClock([clock] { return clock; });
        SetClock([clock] { return clock; });
        CurrentDateTime = clock;
    };
    const TDateTime formerNow = CurrentDateTime.load();
    setClocks(next.front() + EncodeTime(8, 30, 0));
    const test::ServerAddressScope addresses(demo.BaseUrl());
    ScannerHooks = {};
    DialogScript dialogs;
    const std::string question = "? מומלץ לבצע עדכון ורענון למאגר האירועים של הסורק, האם לבצע";
    {
        TSuperKvtForm form;
        // Opening finds no set of the day and updates it.
        form.FormCreate();
        form.EventsDownloadTask.Finish();
        EXPECT_EQ(FromQDate(form.DatePicker->date()), next.front());
        EXPECT_EQ(form.Label2->text().toStdString(), ":עדכון בוצע");
        EXPECT_EQ(form.LastUpdateLabel->text().toStdString(), FormatDateTime("dd/mm/yyyy", next.front()) + ",08:30:00");
        TSuperKvtForm::SetItemTicked(form.CheckList("GroupsListBox"), test::GroupIndex(test::kAllTaShares), true);
        // A set just fetched is offered no refresh.
        form.SrikaBut2Click();
        form.EventsDownloadTask.Finish();
        EXPECT_EQ(dialogs.messages(), std::vector<std::string>{});
        EXPECT_GT(form.Results().resultCount(), 10);

        // At 15:10 the morning's set is offered for a refresh; taken, the scan runs after it.
        setClocks(next.front() + EncodeTime(15, 10, 0));
        const long requestsBefore = demo.requests();
        dialogs.answerButton(MsgButton::Yes);
        form.SrikaBut2Click();
        form.EventsDownloadTask.Finish();
        EXPECT_EQ(dialogs.messages(), std::vector<std::string>{question});
        EXPECT_GT(demo.requests(), requestsBefore);
        EXPECT_EQ(form.LastUpdateLabel->text().toStdString(), FormatDateTime("dd/mm/yyyy", next.front()) + ",15:10:00");
        EXPECT_GT(form.Results().resultCount(), 10);
        // The set it brought ends the offer: the next scan asks nothing.
        const long requestsAfter = demo.requests();
        form.SrikaBut2Click();
        form.EventsDownloadTask.Finish();
        EXPECT_EQ(dialogs.messages(), std::vector<std::string>{question});
        EXPECT_EQ(demo.requests(), requestsAfter);
        EXPECT_GT(form.Results().resultCount(), 10);
    }
    EXPECT_TRUE(demo.failedRequests().empty()) << testing::PrintToString(demo.failedRequests());

    InstallMasterTables(nullptr);
    CurrentDateTime = formerNow;
    SetClock({});
}

// Before the opening the newest set the server has is the last close's, made that
// evening: over three hours old at 07:32. The scanner opened then fetches it, and the
// set is as fresh as the server has it: a scan asks nothing. Three hours later the
// scan offers a refresh; Yes brings the same set again, the next scan asks nothing,
// and the status still shows the set's own time. Three hours after that download
// the offer comes again.
TEST_F(EventSetDownload, AYesThatBringsTheSameSetEndsTheOfferForThreeHours) {
    const std::int32_t close = fixtures::DemoLastDay();
    test::TempFolder workstation;
    for (const char* name : {kIndexFileName, kUsIndexFileName, kTypeFileName, kSectorFileName})
        ASSERT_TRUE(CopyFileAtomic(server_->file(name), workstation.file(name)));
    test::DataFolderScope scope(workstation.path());
    LoadMasterTables();
    const auto setClocks = [this, close](TDateTime time) {
        const TDateTime clock = close + 1 + time;
        demo.setClock([clock] { return clock; });
        SetClock([clock] { return clock; });
        CurrentDateTime = clock;
    };
    const TDateTime formerNow = CurrentDateTime.load();
    setClocks(EncodeTime(7, 32, 0));
    const test::ServerAddressScope addresses(demo.BaseUrl());
    ScannerHooks = {};
    LastEventsSetCheck = {};
    DialogScript dialogs;
    const std::string question = "? מומלץ לבצע עדכון ורענון למאגר האירועים של הסורק, האם לבצע";
    const std::string setTime = FormatDateTime("dd/mm/yyyy", close) + ",23:00:00";
    // A scan at that time: whether it asked (a new question recorded) and fetched.
    const auto scan = [&](TSuperKvtForm& form, TDateTime time) {
        setClocks(time);
        const std::size_t asked = dialogs.messages().size();
        const long requests = demo.requests();
        form.SrikaBut2Click();
        form.EventsDownloadTask.Finish();
        EXPECT_GT(form.Results().resultCount(), 10);
        EXPECT_EQ(form.LastUpdateLabel->text().toStdString(), setTime);
        return std::pair{dialogs.messages().size() > asked, demo.requests() > requests};
    };
    {
        TSuperKvtForm form;
        form.FormCreate();
        form.EventsDownloadTask.Finish();
        ASSERT_EQ(FromQDate(form.DatePicker->date()), close);
        ASSERT_EQ(form.Label2->text().toStdString(), ":עדכון בוצע");
        ASSERT_EQ(form.LastUpdateLabel->text().toStdString(), setTime);
        TSuperKvtForm::SetItemTicked(form.CheckList("GroupsListBox"), test::GroupIndex(test::kAllTaShares), true);
        EXPECT_EQ(scan(form, EncodeTime(7, 33, 0)), std::pair(false, false));

        dialogs.answerButton(MsgButton::Yes);
        EXPECT_EQ(scan(form, EncodeTime(10, 40, 0)), std::pair(true, true));
        EXPECT_EQ(form.Label2->text().toStdString(), ":עדכון בוצע");
        EXPECT_EQ(scan(form, EncodeTime(10, 45, 0)), std::pair(false, false));
        EXPECT_EQ(scan(form, EncodeTime(13, 39, 0)), std::pair(false, false));

        dialogs.answerButton(MsgButton::No);
        EXPECT_EQ(scan(form, EncodeTime(13, 41, 0)), std::pair(true, false));
        for (const std::string& asked : dialogs.messages()) EXPECT_EQ(asked, question);
    }
    EXPECT_TRUE(demo.failedRequests().empty()) << testing::PrintToString(demo.failedRequests());

    InstallMasterTables(nullptr);
    LastEventsSetCheck = {};
    CurrentDateTime = formerNow;
    SetClock({});
}

}  // namespace
}  // namespace kvt
