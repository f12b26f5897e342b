// The portfolio alerts view: the views over the records' levels, the dollar's
// scale, the security filter, the reset picture, the alert sound's job, the lists
// sent to the site, and the alert sound and switches themselves.
#include "main/portfolio_alerts.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QSplitter>

#include "database/logs.h"
#include "main/alert_sound.h"
#include "platform/ui/click_label.h"
#include "platform/sys/launch.h"
#include "platform/sys/save_file.h"
#include "platform/sys/text_file.h"
#include "platform/ui/tone_player.h"
#include "platform/ui/transparent_button.h"
#include "portfolio/down_thrd.h"
#include "portfolio/site_send.h"
#include "tests/main/browse_fixture.h"
#include "update/update_form.h"
#include "update/update_state.h"

namespace kvt {
namespace {

using namespace test;

// Checks the portfolio alerts from the level records to the coloured grid cells, along with the
// sound, log and settings effects around them. Most fixture tests write a watch list, choose a
// view through the browse panel and read the grid or the saved list back; the plain tests call the
// look and send functions directly. Dialog answers are queued in the script before the click that
// asks for them. Settings, download mode and sound device are globals, so the alerts fixture waits
// for the download thread and then resets those it changes.
class AlertsTest : public BrowseTest {
protected:
    void SetUp() override {
        BrowseTest::SetUp();
        // The null device lets the sound job run without audio hardware. DownloadMode starts at 0
        // so that a test can tell when a sound job has set it.
        AlertSoundDevice = "null";
        DownloadMode = 0;
    }
    void TearDown() override {
        // A sound job started by the test must end before the device and the beep setting change
        // under it.
        DownThrd::WaitIdle(10000);
        AlertSoundDevice = "default";
        Settings.AlertBeep = 0;
        Settings.AlertPopup = 0;
        BrowseTest::TearDown();
    }
    // The alerts view as the group list chooses it.
    void ShowView(const std::string& view) {
        form->SetBrowseCategory("ALERTS");
        form->PassingComboBox->hidePopup();
        form->PassingComboBox->setEditText(QString::fromStdString(view));
        // setEditText does not emit the combo box's activated signal, so the handler is called by
        // hand once the category and the text are in place.
        form->PassingComboBoxClick();
    }
    // Row 0 is the header, so a row count of 1 means an empty grid and gives no names.
    std::vector<std::string> Names() const { return AlertsList().RowCount() > 1 ? Column(AlertsList(), kAlertName) : std::vector<std::string>{}; }
    const StringGrid& AlertsList() const { return *form->AlertsList; }
    // The list of the edge cases: a record without levels, the two records, and a
    // foreign share over its up level.
    void WriteEdgeCases() {
        // Tests index the saved list by this order: 0 has no levels, 1 is rising, 2 is falling, 3
        // is the foreign share. Record takes the up level before the down level, and 0 means no
        // level.
        WriteList("התראות", {Record(kLeumi, 0, 0), Record(kRising, 100, 0), Record(kFalling, 0, 50),
                             Record(kMicrosoft, 400, 0)});
    }
};

TEST_F(AlertsTest, SevenViewsOverTheEdgeCases) {
    WriteEdgeCases();
    // The rising share's last price, 101.00, is over its level of 100, so it belongs to the close
    // view, as does MSFT. The falling share has only touched its level within the day, so it
    // appears in the high/low view and not in the close one. The share without levels appears only
    // in the first view, which lists every security.
    const struct {
        const char* view;
        std::vector<std::string> names;
    } cases[] = {
        {"ריכוז כל הניירות מכל התיקים", {"בנק לאומי", "עולה", "יורדת", "MSFT"}},
        {"ריכוז כל ההתראות מהתיקים", {"עולה", "יורדת", "MSFT"}},
        {"ריכוז כל ההתראות שנפרצו", {"עולה", "יורדת", "MSFT"}},
        {"ריכוז ההתראות שנפרצו על בסיס סגירה/נוכחי", {"עולה", "MSFT"}},
        {"ריכוז ההתראות שנפרצו על בסיס גבוה/נמוך", {"יורדת"}},
        {"התראות השוק הישראלי", {"עולה", "יורדת"}},
        {"התראות השוק האמריקאי", {"MSFT"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.view);
        ShowView(c.view);
        EXPECT_EQ(Names(), c.names);
        EXPECT_EQ(AlertRowCount, static_cast<std::int32_t>(c.names.size()));
    }
    // The rising record's cells, and the colour of its up level.
    ShowView("ריכוז כל ההתראות שנפרצו");
    // RowWith gives -1 for a number the grid does not hold, and the assertion stops the test
    // before such a row is used as an index.
    const int rising = RowWith(AlertsList(), kAlertNumber, "1200001");
    ASSERT_GT(rising, 0);
    EXPECT_EQ(AlertsList().RowTexts(rising),
              (std::vector<std::string>{"עולה", "101.00", "1.00", "101.00", "103.00", "100.00", "", "100.00",
                                        "תוכנה בלבד", "", "1200001", "התראות", "2"}));
    EXPECT_EQ(form->AlertsListGetCellColor(rising, kAlertUp).Background, TColor{0x00FF00});
    const int falling = RowWith(AlertsList(), kAlertNumber, "1200002");
    // The pale colour marks a level touched by the day's low while the last price stays above it;
    // a last price past the down level would give full red. TColor holds blue, green, red from the
    // high byte down.
    EXPECT_EQ(form->AlertsListGetCellColor(falling, kAlertDown).Background, TColor{0xDEE6FE});
    EXPECT_TRUE(AlertsList().CellPicture(kAlertReset, rising).isNull());  // no "icon_x.bmp" in the folder
    QImage x(12, 12, QImage::Format_RGB32);
    x.fill(Qt::red);
    form->IconX = x;
    // Setting the icon does not touch cells already built, so the check has to rebuild the grid
    // before the picture can be read.
    form->CheckPortfolioAlerts(0);
    EXPECT_EQ(AlertsList().CellPicture(kAlertReset, 1).pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(AlertFired, 1);
    EXPECT_TRUE(form->OOList->isHidden());
    EXPECT_TRUE(form->Send_Alerts_But->isEnabled());
}

TEST_F(AlertsTest, DollarRateIsComparedInShekels) {
    WriteList("דולר", {Record(kDollar, 3.7, 0)});
    ShowView("ריכוז ההתראות שנפרצו על בסיס סגירה/נוכחי");
    ASSERT_EQ(Names(), std::vector<std::string>{"דולר"});
    EXPECT_EQ(AlertsList().Cells(kAlertLast, 1), "3.7550");
    // Price and level must stand on one scale for the alert to fire: 3.7550 is over 3.7000, but it
    // would not be over 370.
    EXPECT_EQ(AlertsList().Cells(kAlertUp, 1), "3.7000");
    EXPECT_TRUE(AlertRowFired(AlertsList().RowTexts(1)));
}

TEST_F(AlertsTest, FilterKeepsTheSecurityAndNumbersInIt) {
    WriteEdgeCases();
    ShowView("ריכוז כל הניירות מכל התיקים");
    // The answer is stored in upper case and finds the share although the grid shows its Hebrew
    // name, so the match does not rest on the displayed name alone.
    script.answerText("lumi");
    form->PortfolioShowAllFilterButClick();
    EXPECT_EQ(AlertSecurityFilter, "LUMI");
    EXPECT_EQ(Names(), std::vector<std::string>{"בנק לאומי"});
    form->PortfolioShowAllFilterButClick();  // up: no filter
    EXPECT_EQ(Names().size(), 4u);
    // Numbers separated by a space each select their own security, and the view shows them
    // together.
    script.answerText("1200001 1200002");
    form->PortfolioShowAllFilterButClick();
    EXPECT_EQ(Names(), (std::vector<std::string>{"עולה", "יורדת"}));
    // This click only lifts the filter. The next answer is queued after it, for the click that
    // asks again.
    form->PortfolioShowAllFilterButClick();
    script.answerText("NOTHING");
    form->PortfolioShowAllFilterButClick();
    EXPECT_TRUE(form->AlertsList->isHidden());
    EXPECT_TRUE(form->AlertsImageOn->isHidden());
    EXPECT_FALSE(form->AlertsImageOff->isHidden());
    EXPECT_EQ(script.messages().back(), "לא נמצאו תוצאות");
}

TEST_F(AlertsTest, ResetPictureClearsOrDeletes) {
    WriteEdgeCases();
    ShowView("ריכוז כל הניירות מכל התיקים");
    // The dialog asks whether to delete the security as well as reset its alert. No sets both
    // levels to 0 and keeps the record, so the list still has 4; Yes removes the record and leaves
    // 3.
    script.answerButton(MsgButton::No);
    form->AlertsListClickCell(kAlertReset, RowWith(AlertsList(), kAlertNumber, "1200001"));
    auto records = ReadWatchList("התראות");
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(+records[1].Top_Limit, 0);
    EXPECT_EQ(+records[1].Bot_Limit, 0);
    EXPECT_EQ(script.calls.back().text, "? פעולה זו תאפס את ההתראה, האם גם למחוק את הנייר מהתיק");
    script.answerButton(MsgButton::Yes);
    // The row is looked up again because the first click rebuilt the grid, and an earlier row
    // index may no longer fit.
    form->AlertsListClickCell(kAlertReset, RowWith(AlertsList(), kAlertNumber, "1200002"));
    records = ReadWatchList("התראות");
    ASSERT_EQ(records.size(), 3u);
    for (const PortfolioRecord& r : records) EXPECT_NE(+r.TheNrNum, kFalling);
    // The grid was rebuilt after each.
    EXPECT_EQ(RowWith(AlertsList(), kAlertNumber, "1200002"), -1);
}

// A list holding an id twice: the reset picture's delete takes that row's own
// record, and the other record with the id stays.
TEST_F(AlertsTest, TheResetDeleteOfARepeatedIdKeepsTheOtherRecord) {
    // Each record takes a turn as the one deleted. A delete that simply took the first record with
    // id 5 would pass for the rising share and fail for the falling one.
    for (const std::int32_t gone : {kRising, kFalling}) {
        SCOPED_TRACE(gone);
        PortfolioRecord rising = Record(kRising, 100, 0);
        PortfolioRecord falling = Record(kFalling, 0, 50);
        rising.IdCode = falling.IdCode = 5;
        MakeFolders(WatchListFolder());
        // Writing the list anew in each pass restores the record that the pass before deleted.
        ASSERT_TRUE(WriteWatchList("התראות", {rising, falling}));
        ShowView("ריכוז כל הניירות מכל התיקים");
        script.answerButton(MsgButton::Yes);
        form->AlertsListClickCell(kAlertReset, RowWith(AlertsList(), kAlertNumber, std::to_string(gone)));
        const auto records = ReadWatchList("התראות");
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(+records[0].TheNrNum, gone == kRising ? kFalling : kRising);
    }
}

TEST_F(AlertsTest, EditedLevelsAndStatusGoToTheRecord) {
    WriteEdgeCases();
    ShowView("ריכוז כל ההתראות מהתיקים");
    const int row = RowWith(AlertsList(), kAlertNumber, "1200002");
    // The editor starts as Text, so a PickList result can only come from the call.
    GridEditor editor = GridEditor::Text;
    std::vector<std::string> items;
    form->AlertsListGetEditorType(kAlertStatusCol, row, editor, items);
    EXPECT_EQ(editor, GridEditor::PickList);
    EXPECT_EQ(items.size(), 6u);
    EXPECT_TRUE(form->AlertsListCanEditCell(kAlertDown, row));
    EXPECT_FALSE(form->AlertsListCanEditCell(kAlertLast, row));
    // The status text is saved as a number; this choice reads back as AlertStatus 2.
    form->AlertsList->SetCells(kAlertStatusCol, row, "מייל/סמס");
    auto* model = form->AlertsList->model();
    // The model does not count the header, so grid row r is model row r - 1. The value goes in as
    // a user types it, and "1,048.5" must be stored as 1048.5 with its thousands separator
    // dropped.
    ASSERT_TRUE(model->setData(model->index(row - 1, kAlertDown), "1,048.5", Qt::EditRole));
    const auto records = ReadWatchList("התראות");
    EXPECT_EQ(+records[2].Bot_Limit, 1048.5);
    EXPECT_EQ(+records[2].Top_Limit, 0);
    EXPECT_EQ(+records[2].AlertStatus, 2);
}

TEST_F(AlertsTest, FiredAlertStartsTheSoundWithTheGridHidden) {
    WriteEdgeCases();
    form->PassingModeButClick();  // the panel hidden: no cell is ever painted
    ASSERT_TRUE(form->PassingModePanel->isHidden());
    Settings.AlertBeep = 1;
    Settings.AlertPopup = 1;
    // The count covers touched levels as well as broken ones: rising, falling and MSFT make 3, and
    // the record without levels adds nothing.
    EXPECT_EQ(form->CheckPortfolioAlerts(0), 3);
    EXPECT_EQ(AlertFired, 1);
    EXPECT_EQ(ChartDownloadBusy.load(), 0);  // no sound unless asked for
    EXPECT_EQ(form->CheckPortfolioAlerts(1), 3);
    // The sound runs as a job of the download thread under mode 'S'. The busy flag is raised as
    // the job starts and is down again once WaitIdle returns.
    EXPECT_EQ(DownloadMode.load(), 'S');
    EXPECT_EQ(ChartDownloadBusy.load(), 1);
    // The splitter's handles turn red (their palette: no style sheet cascades into the windows).
    for (int i = 0; i < form->Splitter->count(); ++i)
        EXPECT_EQ(form->Splitter->handle(i)->palette().color(QPalette::Window), QColor("#ff0000")) << i;
    EXPECT_TRUE(form->Splitter->styleSheet().isEmpty());
    ASSERT_TRUE(DownThrd::WaitIdle(10000));
    EXPECT_EQ(ChartDownloadBusy.load(), 0);
    // Without the beep setting nothing starts.
    Settings.AlertBeep = 0;
    // Cleared so that an 'S' left by the first job cannot pass for a new start.
    DownloadMode = 0;
    form->CheckPortfolioAlerts(1);
    // Called directly as well, because the beep setting must hold the sound back here too, not
    // only on the way through the check.
    form->StartAlertSound();
    EXPECT_EQ(DownloadMode.load(), 0);
    EXPECT_EQ(ChartDownloadBusy.load(), 0);
}

// A check that finds no alert rows hides both grids; the panel's buttons stay where
// they stand while a grid shows, the room below them empty.
TEST_F(AlertsTest, NoAlertRowsLeaveThePanelsLayout) {
    form->resize(1366, 768);
    form->show();
    if (form->PassingModePanel->isHidden()) form->PassingModeButClick();
    QApplication::processEvents();
    ASSERT_TRUE(form->OOList->isVisible());
    // Takes each control's top relative to the panel, so a move of the panel inside the window
    // does not count as a change of layout.
    const auto places = [this] {
        std::vector<int> tops;
        for (QWidget* w : std::initializer_list<QWidget*>{form->PassingChartModeCombo, form->Defs_AlertsOnOff_Cb,
                                                          form->Clear_Alerts_But, form->Send_Alerts_But})
            tops.push_back(w->mapTo(form->PassingModePanel, QPoint(0, 0)).y());
        return tops;
    };
    const std::vector<int> withGrid = places();
    EXPECT_EQ(form->CheckPortfolioAlerts(0), 0);
    // Pending layout work must run before the positions are read again, or the old places would be
    // compared with themselves.
    QApplication::processEvents();
    ASSERT_FALSE(form->OOList->isVisible());
    ASSERT_FALSE(form->AlertsList->isVisible());
    EXPECT_EQ(places(), withGrid);
}

// A log-on whose alert check finds fired alerts leaves the browse panel in its alerts
// state, as an automatic update does, so that its refresh keeps the alert rows.
TEST_F(AlertsTest, ALogOnsFiredAlertsStayThroughTheRefresh) {
    WriteEdgeCases();
    Settings.AlertPopup = 1;
    // Already on: the log-on's end leaves the scheduler as it is.
    AutoUpdateOn = 1;
    TUpdateForm update(form.get());
    const struct Case {
        const char* what;
        bool panelShown;
    } cases[] = {{"the panel hidden", false}, {"the panel shown with no category", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first pass leaves "ALERTS" here, which would let the second pass succeed without the
        // log-on setting it.
        BrowseCategory.clear();
        // The click toggles the panel, so it is made only when the panel is in the wrong state:
        // hidden while it should be shown, or shown while it should be hidden.
        if (form->PassingModePanel->isHidden() == c.panelShown) form->PassingModeButClick();
        ASSERT_EQ(form->PassingModePanel->isHidden(), !c.panelShown);
        update.Close_Update({.Kind = kUpdateKindLogOn, .FullUpdate = true});
        EXPECT_FALSE(form->PassingModePanel->isHidden());
        EXPECT_EQ(BrowseCategory, "ALERTS");
        EXPECT_EQ(form->PassingAlertsBut->Caption().toStdString(), "סטטוס");
        EXPECT_EQ(Names(), (std::vector<std::string>{"עולה", "יורדת", "MSFT"}));
        // The refresh must rebuild the same alert rows and not fall back to the panel's other
        // grid.
        form->Check_Alerts_But1Click();
        EXPECT_FALSE(form->AlertsList->isHidden());
        EXPECT_TRUE(form->OOList->isHidden());
        EXPECT_EQ(Names(), (std::vector<std::string>{"עולה", "יורדת", "MSFT"}));
    }
    // Put back by hand, since the fixture's own TearDown leaves this global alone.
    AutoUpdateOn = 0;
}

TEST_F(AlertsTest, RebuildIsSkippedWhileTheUserTypes) {
    WriteEdgeCases();
    AlertsGridEditing = 1;
    // The list holds fired alerts, so 0 here means that the check was skipped, not that nothing
    // fired. A rebuild at this point would replace the cells under the user's typing.
    EXPECT_EQ(form->CheckPortfolioAlerts(0), 0);
    EXPECT_EQ(AlertRowCount, 0);
    AlertsGridEditing = 0;
}

TEST_F(AlertsTest, SendButtonReportsWhatReachedTheSite) {
    WriteEdgeCases();
    ShowView("ריכוז כל ההתראות מהתיקים");
    form->Send_Alerts_ButClick();
    // The send runs on the download thread, and its message can be read only after that thread is
    // idle.
    ASSERT_TRUE(DownThrd::WaitIdle(10000));
    // The site's send is not there yet: not reported as sent.
    EXPECT_EQ(script.messages().back(), "שליחת ההתראות לאתר נכשלה");
}

// A list is sent when at least one of its records has a level and a status still open. Here
// statuses 0, 1 and 2 count as open, while 3 and 4 keep a list back even with levels set. "open"
// qualifies through its second record alone.
TEST(AlertListsSend, OnlyListsWithLevelsAndOpenStatuses) {
    TempFolder folder;
    DataFolderScope scope(folder.path());
    const auto record = [](std::int32_t number, double up, double down, std::uint8_t status) {
        PortfolioRecord r{};
        r.TheNrNum = number;
        r.Top_Limit = up;
        r.Bot_Limit = down;
        r.AlertStatus = status;
        return r;
    };
    const struct {
        const char* list;
        std::vector<PortfolioRecord> records;
    } lists[] = {
        {"open", {record(1001, 0, 0, 0), record(1002, 110, 0, 0)}},
        {"sent", {record(1003, 110, 90, 3)}},
        {"end of day", {record(1004, 0, 90, 4)}},
        {"no levels", {record(1005, 0, 0, 1)}},
        {"sms", {record(1006, 0, 90, 2)}},
        {"broken", {record(1007, 120, 0, 1)}},
    };
    std::vector<std::string> names;
    for (const auto& l : lists) {
        for (const PortfolioRecord& r : l.records) ASSERT_NE(AddToWatchList(l.list, WatchListAddMode::Append, r, 1, false), 0);
        names.push_back(l.list);
    }
    std::vector<std::string> sent;
    const AlertListsSent result = SendAlertPortfoliosToSite(names, [&](const std::string& name) -> Status {
        sent.push_back(name);
        // The callback stands in for the site, and an Error from it moves the list from the Sent
        // count to Failed: three calls give 2 and 1.
        if (name == "broken") return Error{"site down"};
        return {};
    });
    EXPECT_EQ(sent, (std::vector<std::string>{"open", "sms", "broken"}));
    EXPECT_EQ(result.Sent, 2);
    EXPECT_EQ(result.Failed, 1);
}

TEST(AlertLook, ColoursAndAlignment) {
    const auto row = [](const char* last, const char* change, const char* high, const char* low, const char* down,
                        const char* up) {
        // The row has every grid column, so the look function can index any cell; a column not set
        // here stays an empty text, as in a real row without that value.
        std::vector<std::string> r(kAlertColumns);
        r[kAlertName] = "x";
        r[kAlertLast] = last;
        r[kAlertChange] = change;
        r[kAlertHigh] = high;
        r[kAlertLow] = low;
        r[kAlertDown] = down;
        r[kAlertUp] = up;
        return r;
    };
    struct Case {
        const char* what;
        std::vector<std::string> cells;
        int col;
        // An empty optional means the cell keeps the grid's own colour, which differs from an
        // explicit 0, black.
        std::optional<TColor> background, text;
        bool bold;
    };
    // A level is fired when the last price is past it and touched when only the day's high or low
    // is: against an up level of 100, a last of 101.00 fires, while 99.00 with a high of 103.00
    // touches. The empty price must not be read as 0, which would lie below the down level of 50
    // and fire it.
    const Case cases[] = {
        {"change 1.5", row("10", "1.50", "", "", "", ""), kAlertChange, {}, 0x008000, true},
        {"change -0.5", row("10", "-0.50", "", "", "", ""), kAlertChange, {}, 0x0000FF, false},
        {"up fired", row("101.00", "0", "103.00", "99.00", "", "100.00"), kAlertUp, 0x00FF00, 0, true},
        {"up touched", row("99.00", "0", "103.00", "98.00", "", "100.00"), kAlertUp, 0xD9FFD9, 0, false},
        {"down fired", row("49.00", "0", "52.00", "48.00", "50.00", ""), kAlertDown, 0x0000FF, 0xFFFFFF, true},
        {"down touched", row("51.00", "0", "52.00", "49.00", "50.00", ""), kAlertDown, 0xDEE6FE, 0, false},
        {"no price", row("", "0", "", "", "50.00", ""), kAlertDown, {}, {}, false},
        {"no level", row("51.00", "0", "52.00", "49.00", "", ""), kAlertDown, {}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const GridCellLook look = AlertCellLook(c.cells, c.col, false);
        EXPECT_EQ(look.Background, c.background);
        EXPECT_EQ(look.Text, c.text);
        EXPECT_EQ(look.Bold, c.bold);
    }
    EXPECT_EQ(AlertCellLook(row("1", "0", "", "", "", ""), kAlertName, true).Background, TColor{0x00FFFF});
    EXPECT_EQ(AlertCellLook(row("1", "0", "", "", "", ""), kAlertName, false).Background, std::nullopt);
    EXPECT_TRUE(AlertRowFired(row("101.00", "0", "103.00", "99.00", "", "100.00")));
    // A touched level does not make the row fired: the low of 49.00 is under 50.00, but the last
    // price of 51.00 is not.
    EXPECT_FALSE(AlertRowFired(row("51.00", "0", "52.00", "49.00", "50.00", "")));
    const struct {
        int col;
        const char* text;
        bool right;
    } alignments[] = {{kAlertName, "AAPL", false}, {kAlertName, "עולה", true}, {kAlertLast, "1", true},
                      {kAlertStatusCol, "מייל", true}, {kAlertList, "x", true}, {kAlertNumber, "5", false},
                      {kAlertReset, "", false}};
    for (const auto& a : alignments) EXPECT_EQ(AlertCellRightAligned(a.col, a.text), a.right) << a.col;
}

// ---- The alert sound and the switches ----

class AlertSoundTest : public BrowseTest {};

TEST_F(AlertSoundTest, SequencePlaysOnTheNullDeviceToTheLastFrame) {
    EXPECT_EQ(kAlertSoundMs, 2720);
    // The return value is the number of frames played, so the whole sequence at 44100 frames a
    // second gives 44100 x 2720 / 1000 = 119952.
    EXPECT_EQ(TControlForm::PlayAlertSound("null"), std::int64_t{44100} * kAlertSoundMs / 1000);
}

TEST_F(AlertSoundTest, DeviceThatFailsGivesOneLogLine) {
    LoggingOn = 1;
    CreateLogFiles();
    const std::string log = folder.file("Update.log");
    // A log that cannot be read yet counts as having no lines.
    const std::size_t before = ReadTextLines(log).value_or(std::vector<std::string>{}).size();
    // Starting at -1 shows that the 0 below was returned by the call, which reports a failed
    // device by its frame count and not by an exception.
    std::int64_t frames = -1;
    EXPECT_NO_THROW(frames = TControlForm::PlayAlertSound("no_such_device_kvt"));
    EXPECT_EQ(frames, 0);
    const auto lines = ReadTextLines(log);
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), before + 1);
    EXPECT_NE(lines->back().find("Alert sound not played"), std::string::npos);
}

TEST_F(AlertSoundTest, TickingTheBoxesRewritesOnlyTheirBytes) {
    const std::string path = folder.file("Defs2010.Dat");
    ASSERT_TRUE(SaveSettings().ok());  // the file as the settings in memory stand
    const auto before = ReadWholeFile(path);
    ASSERT_TRUE(before);
    // The file is exactly one SettingsRecord, which is what lets the loop below use offsetof as a
    // position in the file.
    ASSERT_EQ(before->size(), sizeof(SettingsRecord));
    // Setting the opposite of the present state guarantees a change, and with it the box's toggled
    // signal, whatever the settings held before.
    form->Defs_AlertsSound_Cb->setChecked(!form->Defs_AlertsSound_Cb->isChecked());
    form->Defs_AlertsOnOff_Cb->setChecked(!form->Defs_AlertsOnOff_Cb->isChecked());
    const auto after = ReadWholeFile(path);
    ASSERT_TRUE(after);
    ASSERT_EQ(after->size(), before->size());
    for (std::size_t i = 0; i < after->size(); ++i) {
        const bool alertByte = i == offsetof(SettingsRecord, AlertBeep) || i == offsetof(SettingsRecord, AlertPopup);
        if (alertByte) {
            EXPECT_NE((*after)[i], (*before)[i]) << i;
        } else {
            EXPECT_EQ((*after)[i], (*before)[i]) << i;
        }
    }
    EXPECT_EQ(+Settings.AlertBeep, form->Defs_AlertsSound_Cb->isChecked() ? 1 : 0);
}

TEST_F(AlertSoundTest, MenuItemSwitchesTheSoundInMemory) {
    Settings.AlertBeep = 0;
    form->AlertsWithSoundCBClick();
    EXPECT_EQ(+Settings.AlertBeep, 1);
    EXPECT_TRUE(form->AlertsWithSoundCB->isChecked());
    // The text names both the present state and what the next click does, so it has to change with
    // each switch.
    EXPECT_EQ(form->AlertsWithSoundCB->text().toStdString(), "התראה קולית מופעלת - לחץ/י להשתקה");
    form->AlertsWithSoundCBClick();
    EXPECT_EQ(form->AlertsWithSoundCB->text().toStdString(), "התראה קולית כבויה - לחץ/י להפעלה");
    Settings.AlertBeep = 0;
}

TEST_F(AlertSoundTest, YahooMenuShowsOnlyTheDataItems) {
    // Shown first, so that finding it hidden afterwards is the handler's doing.
    form->SoundOnOff->setVisible(true);
    form->YahooButMouseDown();
    EXPECT_FALSE(form->SoundOnOff->isVisible());
    for (QAction* item : form->YahooPopUp->actions()) {
        if (item->objectName().startsWith("YahooP")) {
            EXPECT_TRUE(item->isVisible());
        }
    }
}

TEST_F(AlertSoundTest, ClosingConnectionIsLogged) {
    LoggingOn = 1;
    CreateLogFiles();
    TControlForm::AdvHttp1ClosingConnection();
    // The entry is looked for in the last line only, so nothing may be logged between the call and
    // this read.
    EXPECT_NE(ReadTextLines(folder.file("Update.log"))->back().find(" --> ***** AdvHttp1ClosingConnection"),
              std::string::npos);
}

}  // namespace
}  // namespace kvt
