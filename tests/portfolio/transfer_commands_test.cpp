// The portfolio window's site, backup, other-lists, fund-holdings and CSV-import
// commands, called as their buttons call them, with the demo server on loopback.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <optional>
#include <utility>

#include "database/globals.h"
#include "database/list_backups.h"
#include "database/logs.h"
#include "database/settings_record.h"
#include "platform/sys/cp1255.h"
#include "platform/sys/paths.h"
#include "platform/ui/dialogs.h"
#include "portfolio/statement_import.h"
#include "portfolio/fund_holdings.h"
#include "portfolio/portfolio_form.h"
#include "portfolio/portfolio_tr.h"
#include "tests/portfolio/portfolio_test_env.h"
#include "tools/demo_server/demo_server.h"
#include "update/server_download.h"
#include "update/update_state.h"
#include "workspace/main_window_state.h"

namespace kvt {
namespace {

using test::ListEntry;
using test::TempFolder;

// Matches a whole message, not a part of one. It suits tests where other messages may be shown
// too; where the exact sequence matters, the tests compare the full vector.
bool Has(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Runs the real form against a demo server that has a folder of its own, apart from the program's
// data folder. A file therefore gets from one side to the other through a request, or because a
// test wrote it there. The site address, the log-on values and Settings are globals, so they are
// set and put back around each test.
class TransferCommands : public test::PortfolioTestEnv {
protected:
    void SetUp() override {
        PortfolioTestEnv::SetUp();
        // Port 0 leaves the choice of a free port to the system, so the address can be read after
        // the start and not before.
        ASSERT_GT(demo_.Start(0), 0);
        oldSettings_ = Settings;
        SiteBaseUrl.set(demo_.BaseUrl());
        Settings.UpdateServerMode = 1;
        MainWindowHttp().Configure(1, 0);
        MakeFolders(DataFolder + "Database/Days");
    }
    void TearDown() override {
        // The form goes first, while the globals and the data folder it works with are still in
        // place.
        form_.reset();
        SiteBaseUrl.set("");
        SiteUserName.set("");
        SitePassword.set("");
        FieldCode.set("");
        Settings = oldSettings_;
        PortfolioTestEnv::TearDown();
    }
    // Does by hand what opening the window does, with the open flag set before FormCreate. Finish
    // then lets the work started by the creation end, so a test begins with an idle form.
    TPortfolioForm& Open() {
        form_ = std::make_unique<TPortfolioForm>();
        PortfolioWindowOpen = 1;
        form_->FormCreate();
        Finish();
        return *form_;
    }
    // Waits for the worker and then calls the timer's handler directly, so that no test depends on
    // the timer's interval. The second round takes in work that the first handler may have
    // started.
    void Finish() {
        ASSERT_TRUE(PortfolioTr::WaitIdle(20000));
        if (form_->FinishTimer.isActive()) form_->FinishTimerTimer();
        ASSERT_TRUE(PortfolioTr::WaitIdle(20000));
        if (form_->FinishTimer.isActive()) form_->FinishTimerTimer();
    }
    // Sets the values the commands look at and sends no request. Tests call it after Open, so the
    // form is created in the logged-off state.
    void LogOn() {
        SiteUserName.set("user1");
        SitePassword.set("pw");
    }

    // Answers are queued before the command that asks for them, and every dialog shown is recorded
    // for the checks afterwards.
    DialogScript script_;
    // Must stay declared before demo_, whose initializer takes this path. Destruction runs in
    // reverse, so the server is gone before its folder is.
    TempFolder serverData_;
    DemoServer demo_{serverData_.path()};
    SettingsRecord oldSettings_{};
    std::unique_ptr<TPortfolioForm> form_;
};

TEST_F(TransferCommands, SiteCommandsNeedALogOn) {
    WriteList("A", {ListEntry(test::kTeva, 0)});
    TPortfolioForm& form = Open();
    form.BackupSiteButClick();
    form.TransparentButton4Click();
    // One message for each of the two commands, and no others.
    EXPECT_EQ(script_.messages(), (std::vector<std::string>{"יש לבצע כניסה מסודרת למערכת לפני ביצוע פעולה זו",
                                                            "יש לבצע כניסה מסודרת למערכת לפני ביצוע פעולה זו"}));
    // The log also covers the opening of the form, so neither that nor the refused commands
    // reached the server.
    EXPECT_TRUE(demo_.requestLog().empty());
}

TEST_F(TransferCommands, SendAndLoadTheShownList) {
    WriteList("A", {ListEntry(test::kTeva, 1, 100, 500), ListEntry(test::kLeumi, 0)});
    TPortfolioForm& form = Open();
    LogOn();
    script_.answerButton(MsgButton::Yes);
    form.Web_Opt4Click();
    Finish();
    EXPECT_EQ(form.MsgLabel->text().toStdString(), "הסתיימה שליחת הנתונים לאתר");
    // The local list is replaced by a single other security. The two rows expected after the load
    // can then come from the server alone, not from what was left on disk.
    RemoveFile(WatchListFolder() + "A");
    WriteList("A", {ListEntry(test::kApple, 0)});
    script_.answerButton(MsgButton::Yes);
    form.Web_Opt5Click();
    Finish();
    // The list as it was before the load waits in the backup folder.
    EXPECT_EQ(FileSize(ListBackupFolder() + "A"), 402);
    // Two is the number of entries that were sent; the local list had one just before the load.
    ASSERT_EQ(form.ListRowCount, 2);
    EXPECT_EQ(form.MsgLabel->text().toStdString(), "2 :מספר ניירות");
}

TEST_F(TransferCommands, FailedRequestsShowTheirCount) {
    WriteList("A", {ListEntry(test::kTeva, 0), ListEntry(test::kLeumi, 0)});
    TPortfolioForm& form = Open();
    LogOn();
    // The override answers every request for this page with status 500 until it is cleared, so the
    // whole send fails and not just its first request.
    demo_.setOverride("user/portfolio.shtml", DemoOverride{500, "Error"});
    script_.answerButton(MsgButton::Yes);
    form.Web_Opt2Click();
    Finish();
    const auto messages = script_.messages();
    EXPECT_FALSE(Has(messages, "הסתיימה שליחת הנתונים לאתר"));
    // The message counts requests, not securities: the list has two entries and the count is 3.
    EXPECT_TRUE(Has(messages, "השליחה לאתר לא הושלמה. מספר הבקשות שנכשלו: 3"));
    // The success text must be missing from the label as well as from the dialogs, since a
    // completed send writes it to the label.
    EXPECT_NE(form.MsgLabel->text().toStdString(), "הסתיימה שליחת הנתונים לאתר");
}

TEST_F(TransferCommands, CopyToTheDataFolderIsRefusedSilently) {
    WriteList("A", {ListEntry(test::kTeva, 0)});
    TPortfolioForm& form = Open();
    // The three targets are the data folder itself, a folder inside it and its parent. The last
    // character is cut off first because it is the closing separator: for /tmp/x/ the cut gives
    // /tmp/x, whose folder is /tmp/.
    for (const std::string& target : {DataFolder, DataFolder + "Old", FolderOf(DataFolder.substr(0, DataFolder.size() - 1))}) {
        SCOPED_TRACE(target);
        // Clears the record so that the count of one below belongs to this target.
        script_.calls.clear();
        script_.answerText(target);
        form.BackupLocalButClick();
        ASSERT_EQ(script_.calls.size(), 1u);  // the input box only
        EXPECT_EQ(script_.calls[0].kind, "InputBox");
    }
    TempFolder other;
    // An accepted target asks one more question, which is why a Yes is queued as well. The Save
    // folder does not exist yet, and the copy keeps the Wlist/Portfolio2010 path beneath it.
    script_.answerText(other.path() + "Save");
    script_.answerButton(MsgButton::Yes);
    form.BackupLocalButClick();
    EXPECT_EQ(FileSize(other.path() + "Save/Wlist/Portfolio2010/A"), 402);
    EXPECT_TRUE(Has(script_.messages(), "כל רשימות המעקב ותיקי השקעות הועתקו למיקום המבוקש"));
}

TEST_F(TransferCommands, FundHoldings) {
    TPortfolioForm& form = Open();
    form.FundComp_Edit->setText("629014");
    form.FundComp_ButClick();
    ASSERT_TRUE(PortfolioTr::WaitIdle(10000));  // the download runs on the worker
    EXPECT_EQ(script_.messages(), std::vector<std::string>{"יש לבצע כניסה מסודרת למערכת לפני ביצוע פעולה זו"});
    // This command depends on the field code: no user name or password is set in this test, and
    // the refusal goes away with this line.
    FieldCode.set("DEMO4821");
    // A download that brings no holdings shows none of the old file's, which stays
    // until a download brings new ones: a fund the server has none of says so, a
    // download that fails says it failed.
    const std::string oldHoldings = "629014|old|0|604611|0|50|LUMI|d\r\n";
    // Has to come before the table, whose second row copies the text into its own string. The
    // earlier text is kept and put back after the loop.
    const std::string savedFailed = std::exchange(MsgDownloadFailed, "תקלת תקשורת - הורדת הנתונים נכשלה");
    const struct {
        const char* name;
        std::optional<DemoOverride> answer;  // none: the server has no such file
        std::string said;
    } rows[] = {{"the server has none", std::nullopt, "לא קיימים נתוני הרכב קרנות לנייר זה"},
                {"the server answers 500", DemoOverride{500, "error"}, MsgDownloadFailed}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Written anew for each row, so that both cases start from the same old file.
        folder_.write("Database/Funds/629014.qop", oldHoldings);
        if (row.answer) demo_.setOverride("user/get_fund.shtml", *row.answer);
        script_.calls.clear();
        form.FundComp_ButClick();
        ASSERT_TRUE(PortfolioTr::WaitIdle(10000));  // the download runs on the worker
        EXPECT_EQ(script_.messages(), std::vector<std::string>{row.said});
        // Compared byte for byte: a failed or empty download must not cut short or replace the
        // file already there.
        EXPECT_EQ(folder_.read("Database/Funds/629014.qop"), oldHoldings);
        EXPECT_TRUE(form.OList->isHidden());
        EXPECT_EQ(form.FundComp_Name->text().toStdString(), "");
        // Without this the 500 answer would also meet the real download further down.
        demo_.clearOverrides();
    }
    MsgDownloadFailed = savedFailed;
    // The server's holdings.
    serverData_.write("DemoServer/Funds/629014.qop", Utf8ToCp1255("629014|קרן|0|604611|0|60|LUMI|01/12/2026 x\r\n"
                                                                  "629014|קרן|0|90001|0|39.5|AAPL|01/12/2026 x\r\n"));
    form.FundComp_ButClick();
    ASSERT_TRUE(PortfolioTr::WaitIdle(10000));  // the download runs on the worker
    // Row 0 is the header, so two holdings make three rows. Cells takes the column first and then
    // the row.
    ASSERT_EQ(form.OList->RowCount(), 3);
    EXPECT_EQ(form.OList->Cells(8, 1), "60");  // the largest weight first
    // The weights are 60 and 39.5, so the total of 99.5 is shown rounded to a whole percent.
    EXPECT_EQ(form.FundTotalPerc->text().toStdString(), "100%");
    EXPECT_EQ(form.FundComp_Name->text().toStdString(), "קרן");
    // The file has an x after the date, and the label shows the date without it.
    EXPECT_EQ(form.FundLastUpdate->text().toStdString(), "01/12/2026");
    // The kind tells which sort of list the shared grid holds: 4 after fund holdings, 3 after a
    // market list.
    EXPECT_EQ(form.OtherListKind, 4);
}

TEST_F(TransferCommands, SiteRepliesBeyondTheirBoundsAreRefusedWhole) {
    WriteList("A", {ListEntry(test::kApple, 0)});
    TPortfolioForm& form = Open();
    LogOn();
    // Logging is switched on because the reason for a refusal, with the bound that was passed, is
    // looked up in Update.log.
    LoggingOn = 1;
    CreateLogFiles();
    // Builds one record as the site sends it. The list name and the record number vary and the
    // rest is fixed, so a reply passes a bound by its counts alone.
    const auto replyLine = [](const std::string& list, int id) {
        return "0|" + list + "|" + std::to_string(id) + "|629014|2|1|0|0|||0|0|5||0|0||0|0|0\r\n";
    };
    std::string oneLongList, manyLists;
    // Each reply is one past its bound and well inside the other: 20001 records in one list, or
    // 1001 lists of one record each.
    for (int i = 1; i <= 20001; ++i) oneLongList += replyLine("A", i);
    for (int i = 1; i <= 1001; ++i) manyLists += replyLine("L" + std::to_string(i), 1);
    const struct {
        const char* name;
        // A reference, to spare a copy of a large reply; both strings are declared before the
        // table and outlive it.
        const std::string& reply;
        const char* logged;
    } cases[] = {
        {"one list of 20,001 records", oneLongList, "Site load: the reply holds more than 20000 records in one list"},
        {"1,001 lists", manyLists, "Site load: the reply holds more than 1000 lists"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so that a line found later was written by this load.
        folder_.write("Update.log", "");
        // The folder listing would show a list added or removed, and the bytes of A would show a
        // change inside it. Together they prove that not even the records below the bound were
        // written.
        const std::vector<std::string> listsBefore = test::RawListing(WatchListFolder());
        const std::string bytesBefore = folder_.read("Wlist/Portfolio2010/A");
        demo_.setOverride("user/portfolio.shtml", DemoOverride{200, c.reply});
        script_.answerButton(MsgButton::Yes);
        form.Web_Opt3Click();  // every list of the site
        Finish();
        EXPECT_TRUE(Has(script_.messages(),
                        "התשובה מהאתר חורגת מהמגבלה (עד 1000 תיקים ועד 20000 ניירות בתיק), ולא נטען ממנה דבר"));
        EXPECT_EQ(test::RawListing(WatchListFolder()), listsBefore);
        EXPECT_EQ(folder_.read("Wlist/Portfolio2010/A"), bytesBefore);
        EXPECT_NE(folder_.read("Update.log").find(c.logged), std::string::npos);
    }
    // A global that the fixture's own TearDown does not reset, so the test does it.
    LoggingOn = 0;
}

TEST_F(TransferCommands, FundHoldingsBeyondTheBoundAreRefusedWhole) {
    TPortfolioForm& form = Open();
    FieldCode.set("DEMO4821");
    LoggingOn = 1;
    CreateLogFiles();
    std::string holdings;
    // Counting from 0 through 20000 gives 20001 lines, one more than the bound.
    for (int i = 0; i <= 20000; ++i) holdings += "629014|קרן|0|604611|0|0.001|LUMI|01/12/2026\r\n";
    serverData_.write("DemoServer/Funds/629014.qop", Utf8ToCp1255(holdings));
    form.FundComp_Edit->setText("629014");
    form.FundComp_ButClick();
    ASSERT_TRUE(PortfolioTr::WaitIdle(10000));  // the download runs on the worker
    EXPECT_EQ(script_.messages(),
              std::vector<std::string>{"קובץ הרכב הקרן חורג מהמגבלה של 20000 אחזקות, ולא הוצג ממנו דבר"});
    EXPECT_TRUE(form.OList->isHidden());
    // Two rows are the header and one blank row, the same as for an empty list, so none of the
    // first 20000 holdings were put in the grid.
    EXPECT_EQ(form.OList->RowCount(), 2);
    EXPECT_EQ(form.FundComp_Name->text().toStdString(), "");
    EXPECT_NE(folder_.read("Update.log").find("Fund holdings: the file names more than 20000 holdings"),
              std::string::npos);
    LoggingOn = 0;
}

TEST_F(TransferCommands, CsvImportCommand) {
    // The form is given no list name in this test, so this list stands under the name the import
    // uses by default. Its one entry shows that the failed import left it alone.
    WriteList("תיק חדש", {ListEntry(test::kApple, 0)});
    TPortfolioForm& form = Open();
    folder_.write("st.csv", "t1\nt2\n629014\t1\t1\n604611\t1\t1\n");
    form.Import_Csv_Edit->setText(QString::fromStdString(folder_.file("st.csv")));
    script_.answerButton(MsgButton::Yes);
    form.Import_Csv_DoItButClick();  // 6 title rows of 4 lines
    EXPECT_EQ(script_.messages().back(), "ייבוא הקובץ נכשל");
    EXPECT_EQ(ReadWatchList("תיק חדש").size(), 1u);
    // Reset leaves the sale fields and names the list "0"; KVT fills its layout.
    form.Import_Csv_Field_Edits[kCsvSellPrice]->setText("7");
    form.Button1Click();
    EXPECT_EQ(form.Import_Csv_Field_Edits[kCsvSellPrice]->text(), "7");
    EXPECT_EQ(form.Import_Csv_Field_Edits[kCsvNrNum]->text(), "0");
    EXPECT_EQ(form.Import_Csv_PortfolioName_Edit->text(), "0");
    EXPECT_EQ(form.Seperator_Combo->currentIndex(), 0);
    form.KvtButClick();
    EXPECT_EQ(form.Import_Csv_Field_Edits[kCsvUnits]->text(), "17");
    EXPECT_EQ(form.Seperator_Combo->currentText().toStdString(), "Comma פסיק");
    // Applied on top of the KVT layout with no reset between them, so a field this layout does not
    // set keeps its earlier number.
    form.MAGNAButClick();
    EXPECT_EQ(form.Import_Csv_Field_Edits[kCsvNrNum]->text(), "5");
    EXPECT_EQ(form.Import_Csv_Field_Edits[kCsvBreakUp]->text(), "14");  // unchanged
}

TEST_F(TransferCommands, CsvImportGroupCarriesItsNotes) {
    TPortfolioForm& form = Open();
    // The group and its notes are found by object name, so renaming one in the form breaks this
    // test even if the window looks the same.
    auto* group = form.findChild<QGroupBox*>("Import_Csv_Group");
    ASSERT_NE(group, nullptr);
    auto* grid = qobject_cast<QGridLayout*>(group->layout());
    ASSERT_NE(grid, nullptr);
    // The grid row of a widget of the group.
    const auto rowOf = [&](QWidget* w) {
        int row = -1, column = -1, rows = 0, columns = 0;
        grid->getItemPosition(grid->indexOf(w), &row, &column, &rows, &columns);
        return row;
    };
    // Returns null for a missing label instead of asserting, because a fatal gtest assertion
    // cannot be used in a function that returns a value. The ASSERT_TRUE after the three calls
    // stops the test before a null label is used.
    const auto note = [&](const char* name, const char* text) -> QLabel* {
        auto* label = group->findChild<QLabel*>(name);
        if (!label) return nullptr;
        EXPECT_EQ(label->text().toStdString(), text);
        EXPECT_TRUE(label->wordWrap());
        return label;
    };
    QLabel* columns = note("Import_Csv_Columns_Label", "מספרי הטורים - מימין לשמאל בקובץ");
    QLabel* key = note("Import_Csv_Key_Label", "מספר נייר/סימבול - חובה לפחות אחד מהם, אפשרי ששניהם יופיעו באותו הטור");
    QLabel* comma = note("Import_Csv_Comma_Label",
                         "שימו לב! אתרים רבים מייצאים קבצים בהם מופיע התו פסיק כחלק מהמספר כמפריד אלפים. במקרים כאלו רצוי "
                         "לייצא הקובץ בפורמט TAB DELIMATED אשר מבצע הפרדה בין השדות באמצעות TAB ולא פסיק.");
    ASSERT_TRUE(columns && key && comma);
    // How the fields count, above the first field number; the number-or-symbol rule
    // under the symbol's row; the commas at the group's foot.
    EXPECT_EQ(rowOf(columns) + 1, rowOf(form.Import_Csv_Field_Edits[kCsvNrNum]));
    EXPECT_EQ(rowOf(key), rowOf(form.Import_Csv_Field_Edits[kCsvSymbol]) + 1);
    EXPECT_EQ(rowOf(comma), rowOf(group->findChild<QWidget*>("Import_Csv_DoItBut")) + 1);
    // No widget of the group may sit lower than the note about commas, so a row added under it
    // fails here and the failure gives the widget's name.
    for (QWidget* w : group->findChildren<QWidget*>()) EXPECT_LE(rowOf(w), rowOf(comma)) << w->objectName().toStdString();
}

TEST_F(TransferCommands, OtherLists) {
    TPortfolioForm& form = Open();
    // No arbi.kvt: an empty list.
    form.ArbiListsButClick();
    // An empty list still has the header and one blank row.
    EXPECT_EQ(form.OList->RowCount(), 2);
    EXPECT_EQ(form.OList->Cells(0, 1), "");
    folder_.write("arbi.kvt", "629014,90001,0.5\r\nbad,1,1\r\n");
    form.ArbiListsButClick();
    // The line that starts with bad is skipped. One pair gives the same row count as an empty
    // list, so the cells have to be checked too; the number 90001 is shown as its symbol.
    ASSERT_EQ(form.OList->RowCount(), 2);
    EXPECT_EQ(form.OList->Cells(5, 1), "629014");
    EXPECT_EQ(form.OList->Cells(6, 1), "AAPL");
    // A market list: the general groups, a selection.
    form.ModeGeneralButClick();
    EXPECT_EQ(form.OthersListsComboBox->count(), 36);
    form.OthersListsComboBox->setCurrentIndex(form.OthersListsComboBox->findText(QString::fromUtf8("כל מניות ת\"א")));
    form.OthersListsComboBoxChange();
    EXPECT_EQ(form.OtherListKind, 3);
    // The count includes the header. It is the measure for the refresh, which must not add or drop
    // rows, and for the number of securities added below.
    const int rows = form.OList->RowCount();
    EXPECT_GE(rows, 2);
    // A row click names the row's security for the popup items.
    form.OListClickCell(0, 1);
    EXPECT_EQ(form.popup_Brenvik->text().toStdString(), form.OList->Cells(6, 1) + " - קישור לBrenvik");
    EXPECT_FALSE(form.popup_Delete->isVisible());
    EXPECT_EQ(form.SelectedSymbol, form.OList->Cells(7, 1));
    form.RefreshPrices(0);
    EXPECT_EQ(form.OList->RowCount(), rows);
    // Every security of the list into a chosen list, in the list's order; the
    // market list's code column holds symbols.
    script_.answerText(WatchListFolder() + "all");
    form.popup_AddAllPapersClick();
    const std::vector<PortfolioRecord> added = ReadWatchList("all");
    ASSERT_EQ(static_cast<int>(added.size()), rows - 1);
    // Grid rows start at 1 under the header and records at 0, so row 1 is compared with added[0].
    // The record stores a number, which is looked up again to get the symbol shown in column 7.
    for (int row = 1; row < rows; ++row) {
        const PortfolioRecord& r = added[static_cast<std::size_t>(row - 1)];
        EXPECT_EQ(FindSecurity("", 0, r.TheNrNum, "", 0).Symbol.str(), form.OList->Cells(7, row));
        EXPECT_EQ(+r.TheStatus, 0);
    }
    EXPECT_TRUE(script_.messages().empty());
    // A cancelled dialog adds nothing.
    form.popup_AddAllPapersClick();
    // No answer is queued for this second call, which counts as a cancel. The size shows that the
    // securities were not added twice.
    EXPECT_EQ(ReadWatchList("all").size(), added.size());
}

}  // namespace
}  // namespace kvt
