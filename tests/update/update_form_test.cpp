// The update window: its status rows, the manual updates its buttons start, the
// end of an update, the communication tests, the alternate server and the
// master-table refresh.
#include "update/update_form.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QWindow>
#include <algorithm>
#include <ctime>
#include <functional>

#include "database/dates.h"
#include "database/globals.h"
#include "database/master_table.h"
#include "database/status_files.h"
#include "platform/sys/paths.h"
#include "platform/sys/zip_write.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/dialogs.h"
#include "tests/support/closed_port.h"
#include "tests/support/held_request_server.h"
#include "tests/support/wait_until.h"
#include "tests/update/update_form_fixture.h"
#include "tools/fixtures/master_files.h"

namespace kvt {
namespace {

// Wednesday 9 December 2026, 14:00.
const std::int32_t kToday = static_cast<std::int32_t>(EncodeDate(2026, 12, 9));
// A date is a whole day number and the time of day is its fraction, so the two add up.
const TDateTime kNow = kToday + EncodeTime(14, 0, 0);

// The texts are compared as UTF-8, the form toStdString gives, so the Hebrew literals below can be
// written as they appear in the window.
std::string Text(const QLabel* l) { return l->text().toStdString(); }
std::string Text(const QPushButton* b) { return b->text().toStdString(); }

// Sets a file's modification time to a local time of the day.
void SetLocalWriteTime(const std::string& path, std::int32_t day, int hour, int minute) {
    int y = 0, m = 0, d = 0;
    DecodeDate(day, y, m, d);
    std::tm tm{};
    // std::tm counts years from 1900 and months from 0, so 9 December 2026 becomes 126, 11 and 9.
    tm.tm_year = y - 1900;
    tm.tm_mon = m - 1;
    tm.tm_mday = d;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    // -1 lets mktime find out whether summer time holds on that day; a fixed 0 would shift the
    // file by an hour in summer.
    tm.tm_isdst = -1;
    const timespec t{std::mktime(&tm), 0};
    const timespec times[2] = {t, t};
    // An ASSERT leaves this helper, not the test that called it; the test goes on with the failure
    // recorded.
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

class UpdateForm : public test::UpdateFormTest {
protected:
    UpdateForm() : UpdateFormTest(kNow) {}

    // The tests call this before their first form(), because the window is built there and its
    // rows show what the status files hold at that point.
    void WriteStatus(int kind, TDateTime date) { ASSERT_TRUE(Update_Status_File(StatusFileName(kind), date)); }
    // Both picker helpers go through form(), so calling one of them before anything else creates
    // the window.
    std::int32_t PickerDay(int kind) { return DatePart(FromQDate(form().Row(kind).DatePicker->date())); }
    void SetPicker(int kind, std::int32_t day) { form().Row(kind).DatePicker->setDate(ToQDate(day)); }
    std::vector<std::string> messages() const { return dialogs_.messages(); }
    // The first index of a request whose path holds the text; -1 when none.
    int FirstRequest(const std::vector<std::string>& requests, const std::string& text) {
        for (std::size_t i = 0; i < requests.size(); ++i)
            if (requests[i].find(text) != std::string::npos) return static_cast<int>(i);
        return -1;
    }
    // Runs the GUI thread until the worker has picked the window's request up.
    void WaitUntilRunning() {
        ASSERT_TRUE(test::WaitUntil([this] { return form().Worker()->RunningRequest() != 0; }, test::kBusyMachineMs,
                                    [] { QCoreApplication::processEvents(); }));
    }
};

// An update's end over the browse panel: what the panel shows (nullopt: hidden), the
// alerts the check finds, and the calls of the panel's hooks that must follow.
struct BrowsePanelCase {
    const char* name;
    // Two different "nothing" states: nullopt means the panel is hidden, an empty string means it
    // is shown without a category.
    std::optional<std::string> category;
    int alerts;
    std::vector<std::string> panelCalls;
};

// The calls an update's end made of the browse panel's hooks, in order.
std::vector<std::string> BrowsePanelCalls(const std::vector<std::string>& calls) {
    // Drops calls such as ShowOpeningMessage and keeps the order of the rest, so comparing the
    // result with a case's list checks the order of the hooks and also that no other panel hook
    // ran.
    std::vector<std::string> panel;
    for (const std::string& call : calls)
        if (call == "ListAlertViews" || call == "CheckPortfolioAlerts" || call == "ShowAlertsState" ||
            call == "ShowAlertsPicture" || call == "Load_Left_Grid")
            panel.push_back(call);
    return panel;
}

TEST_F(UpdateForm, RowsShowTheDayTheNextUpdateStartsFrom) {
    const std::string dayFile = DateToYmd(kToday) + ".kv1";
    client_.write("Database/Days/" + dayFile, "day file");
    SetLocalWriteTime(client_.file("Database/Days/" + dayFile), kToday, 12, 30);
    // The status says 09:00 while the row is expected to show 10:30:00, so the time in the label
    // has to come from the day file and not from the status date.
    WriteStatus(1, kToday + EncodeTime(9, 0, 0));
    WriteStatus(2, kToday - 3);
    // Forty days back is further than these three rows offer. Counted from 9 December, row 10 is
    // held to 15 days (24 November), row 14 to 10 days (29 November) and row 16 to 5 days (4
    // December).
    WriteStatus(10, kNow - 40);
    WriteStatus(14, kNow - 40);
    WriteStatus(16, kNow - 40);
    const struct Case {
        int kind;
        std::int32_t day;  // the picker's and the status date's day; 0: no picker
        const char* button;
        const char* time;
    } cases[] = {
        {1, kToday, "לחץ/י כאן לעדכון", "10:30:00"},  // today's file, written two hours ahead
        {2, kToday - 3, "לחץ/י כאן לעדכון", ""},
        {3, 0, "יש להוריד גירסת מאגר נתונים מקומי מהאתר", "לא קיים"},  // no status file
        {10, DatePart(kNow - 15), "לחץ/י כאן לעדכון", ""},
        {11, DatePart(kNow - 15), "לחץ/י כאן לעדכון", ""},  // missing: an intraday row still offers 15 days
        {14, DatePart(kNow - 10), "לחץ/י כאן לעדכון", ""},
        {16, DatePart(kNow - 5), "לחץ/י כאן לעדכון", ""},
    };
    TUpdateForm& f = form();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const TUpdateForm::StatusRow& row = f.Row(c.kind);
        // A day of 0 stands for a daily row without a status file: its button is disabled, its
        // picker is hidden and its status date is 0.
        EXPECT_EQ(row.But->isEnabled(), c.day != 0);
        EXPECT_EQ(Text(row.But), c.button);
        EXPECT_EQ(Text(row.TimeLabel), c.time);
        EXPECT_EQ(row.DatePicker->isHidden(), c.day == 0);
        if (c.day != 0) {
            EXPECT_EQ(PickerDay(c.kind), c.day);
        }
        // GroupStatusDate has to agree with the picker, also where the row moved the date: row 11
        // has no status file and still gives the day 15 days back.
        EXPECT_EQ(GroupStatusDate(c.kind), c.day);
    }
}

TEST_F(UpdateForm, APickerMovedForwardIsRefusedExceptForTheOptionsRow) {
    WriteStatus(2, kToday - 3);
    TUpdateForm& f = form();
    // Two days later than the status date. Accepting it would leave the days in between out of the
    // update, so the click must show the message, put the picker back and start nothing.
    SetPicker(2, kToday - 1);
    f.Group2ButClick();
    EXPECT_EQ(messages(), std::vector<std::string>{"לא ניתן להזיז התאריך קדימה"});
    EXPECT_EQ(PickerDay(2), kToday - 3);
    EXPECT_EQ(f.CurrentRequest(), 0u);
    EXPECT_EQ(UpdateRunning, 0);

    // The options-and-shares row takes a later day.
    SetPicker(16, kToday);
    f.InDayRtButClick();
    // Still the single message from row 2; the options row added none.
    EXPECT_EQ(messages().size(), 1u);
    EXPECT_NE(f.CurrentRequest(), 0u);
    EXPECT_EQ(UpdateRunning, 1);
    // Read before settle(), while the label holds the text of the start; the closing text is
    // checked after it.
    EXPECT_EQ(Text(f.StatusLabel), "מנסה להתחבר לאתר לביצוע עדכון");
    settle();
    EXPECT_EQ(UpdateRunning, 0);
    EXPECT_EQ(Text(f.StatusLabel), "עדכון אופציות ומניות תוך יומי הסתיים");
    // The picked day has to reach the server as part of the requested file's name, not just stay
    // in the picker.
    EXPECT_NE(FirstRequest(harness_.requests(), DateToYmd(kToday) + ".Maof_kvi"), -1);
}

TEST_F(UpdateForm, AStartWhileAnUpdateRunsIsRefused) {
    WriteStatus(1, kToday - 1);
    TUpdateForm& f = form();
    // Set by hand with no worker behind it, so the flag alone must cause the refusal. The three
    // clicks cover a row's button, the combined update and the log-on, with one message for each.
    UpdateRunning = 1;
    f.Group1ButClick();
    f.IndayMultiUpdateButClick();
    f.OnlineButClick();
    EXPECT_EQ(messages(), (std::vector<std::string>{"המתן לסיום העדכון הנוכחי", "המתן לסיום העדכון הנוכחי",
                                                     "המתן לסיום העדכון הנוכחי"}));
    EXPECT_EQ(f.CurrentRequest(), 0u);
}

TEST_F(UpdateForm, TheCombinedUpdateTakesTheTickedGroupsInOrder) {
    TUpdateForm& f = form();
    // Leaves the boxes of rows 11 and 12 as the window set them. They must be ticked by default,
    // since the .usa and .forex requests are expected below.
    for (const int kind : {10, 14, 15, 16}) f.Row(kind).MultiCb->setChecked(false);
    f.IndayMultiUpdateButClick();
    settle();
    const std::vector<std::string> requests = harness_.requests();
    const int usa = FirstRequest(requests, ".usa"), forex = FirstRequest(requests, ".forex");
    // The order checks need real positions: a missing .usa request would be -1 and would pass as
    // "before forex".
    ASSERT_NE(usa, -1);
    ASSERT_NE(forex, -1);
    EXPECT_LT(usa, forex);
    int lastUsa = -1;
    for (std::size_t i = 0; i < requests.size(); ++i)
        if (requests[i].find(".usa") != std::string::npos) lastUsa = static_cast<int>(i);
    // The last .usa request comes before the first .forex one, so the groups run one after the
    // other and their downloads do not mix.
    EXPECT_LT(lastUsa, forex);
    for (const char* other : {".telaviv", ".galum", ".shekel", ".Maof_kvi"}) EXPECT_EQ(FirstRequest(requests, other), -1) << other;
    // The last group's text ends it.
    EXPECT_EQ(Text(f.StatusLabel), "עדכון מט\"ח תוך יומי הסתיים");
}

TEST_F(UpdateForm, TheCombinedUpdateWithNoGroupStillRunsTheCommonSteps) {
    TUpdateForm& f = form();
    for (TUpdateForm::StatusRow& row : f.Rows)
        if (row.MultiCb) row.MultiCb->setChecked(false);
    // Empties the log first, so the steps read below belong to this run.
    harness_.clearLog();
    f.IndayMultiUpdateButClick();
    settle();
    const std::vector<int> steps = harness_.steps();
    // Steps 140 and 150 must run even with nothing ticked, while 170 must be absent. The requests
    // confirm it: no group's file was asked for.
    EXPECT_NE(std::find(steps.begin(), steps.end(), 140), steps.end());
    EXPECT_NE(std::find(steps.begin(), steps.end(), 150), steps.end());
    EXPECT_EQ(std::find(steps.begin(), steps.end(), 170), steps.end());
    for (const char* file : {".telaviv", ".usa", ".forex", ".galum", ".shekel", "_kvi"})
        EXPECT_EQ(FirstRequest(harness_.requests(), file), -1) << file;
    EXPECT_EQ(UpdateRunning, 0);
}

TEST_F(UpdateForm, AfterTheWindowClosedMidUpdateANewStartRuns) {
    WriteStatus(1, kToday - 1);
    // The server date never arrives: the update hangs in its log-on step.
    harness_.server().setOverride("user/ver4kvt/pas.qop", {200, std::string(1000, 'x'), true});
    TUpdateForm& f = form();
    f.Group1ButClick();
    // Waits for the worker to take the request, so that the close meets an update in progress and
    // not one still waiting to start.
    WaitUntilRunning();
    // Closing has to release UpdateRunning even though the server never finished its answer;
    // otherwise the second click would be refused.
    f.FormClose();
    EXPECT_TRUE(f.WaitForUpdate(10000));
    EXPECT_EQ(UpdateRunning, 0);
    // Without this the second update would hang in the same step as the first.
    harness_.server().clearOverrides();
    f.Group1ButClick();
    // No message means the new start was not taken for a second one beside the closed update.
    EXPECT_TRUE(messages().empty());
    settle();
    EXPECT_EQ(Text(f.StatusLabel), "עדכון נתוני מדדים ומטח הסתיים");
    EXPECT_EQ(UpdateRunning, 0);
}

TEST_F(UpdateForm, TheEndOfAManualUpdateShowsItsKindsText) {
    const struct {
        int kind;
        const char* text;
    } cases[] = {
        {1, "עדכון נתוני מדדים ומטח הסתיים"},     {2, "עדכון נתוני מניות ישראל הסתיים"},
        {3, "עדכון נתוני מניות חו\"ל הסתיים"},    {4, "עדכון אופציות הסתיים"},
        {5, "עדכון אגרות חוב הסתיים"},            {6, "עדכון קרנות נאמנות הסתיים"},
        {9, "עדכון אס.אנד.פי 500 הסתיים"},        {10, "עדכון מדדי תא תוך יומי הסתיים"},
        {11, "עדכון מדד נאסד\"ק תוך יומי הסתיים"}, {12, "עדכון מט\"ח תוך יומי הסתיים"},
        {14, "עדכון חוזים סינטטיים הסתיים"},      {15, "עדכון שקל-דולר תוך יומי הסתיים"},
        {16, "עדכון אופציות ומניות תוך יומי הסתיים"},
    };
    TUpdateForm& f = form();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // A known text before each call, so that a kind which writes nothing cannot pass with the
        // text of the previous one.
        f.StatusLabel->setText("before");
        // The end is called directly with a hand-made result, so no worker or server takes part
        // and the kind alone picks the text.
        f.Close_Update({.Kind = c.kind});
        EXPECT_EQ(Text(f.StatusLabel), c.text);
    }
    // A combined update's own kind keeps the text; English says one text for all.
    f.StatusLabel->setText("before");
    f.Close_Update({.Kind = kUpdateKindCombined});
    EXPECT_EQ(Text(f.StatusLabel), "before");
    // The window was built in Hebrew; the closing text must follow the language in force when the
    // update ends.
    Settings.Language = 'E';
    f.Close_Update({.Kind = 5});
    EXPECT_EQ(Text(f.StatusLabel), "Updating complete");
    // Fifteen ends in all: the 13 kinds of the table, the combined one and the English one. Both
    // hooks run at each of them, also where the status text stays.
    EXPECT_EQ(count("ShowOpeningMessage"), 15);
    EXPECT_EQ(count("Update_NewPas"), 15);
}

// A manual update whose every download failed brought nothing: its status line keeps
// what the failures said, and never says that the update completed.
TEST_F(UpdateForm, AnUpdateWhoseEveryDownloadFailedDoesNotSayItCompleted) {
    const test::ClosedPort closed;
    // Without a port that is sure to refuse connections the first and third cases prove nothing,
    // so the test is skipped with the reason.
    if (!closed.holds()) GTEST_SKIP() << closed.why();
    test::HeldRequestServer dropping;
    dropping.answer("", test::HeldRequestServer::Answer::Drop);
    const struct Case {
        const char* what;
        std::string base;
        char language;
        const char* status;
    } cases[] = {
        {"no server listening", closed.url() + "/", 'H', "ההתחברות לאתר נכשלה - יש לנסות שנית"},
        {"a server that drops every connection", dropping.base(), 'H', "ההתחברות לאתר נכשלה - יש לנסות שנית"},
        {"no server listening, in English", closed.url() + "/", 'E', "Connecting to web-site failed, please try again"},
    };
    WriteStatus(1, kToday - 1);
    TUpdateForm& f = form();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Settings.Language = c.language;
        // Both base addresses are replaced, so that no download can fall back on the harness's own
        // server and succeed.
        SiteBaseUrl.set(c.base);
        DataServerBaseUrl.set(c.base);
        f.StatusLabel->setText("before");
        f.Group1ButClick();
        settle();
        // The failure is told in the status line alone; no dialog opens.
        EXPECT_TRUE(messages().empty());
        // The end of the update still runs after the failed downloads and must not write its
        // "completed" text over this one.
        EXPECT_EQ(Text(f.StatusLabel), c.status);
        EXPECT_EQ(UpdateRunning, 0);
    }
}

TEST_F(UpdateForm, OnlyTheDailyGroupsWithDayDataCheckThePortfolioAlerts) {
    Settings.AlertPopup = 1;
    TUpdateForm& f = form();
    const struct {
        int kind;
        bool dayData;
        bool checks;
    } cases[] = {{4, true, true}, {5, true, false}, {4, false, false}, {9, true, true}, {10, true, false}};
    // Kind 4 appears with and without day data to show that the data is needed. Kinds 5 and 10
    // have it and still make no check, so the kind matters as well.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        calls_.clear();
        f.Close_Update({.Kind = c.kind, .DayDataChanged = c.dayData});
        EXPECT_EQ(count("CheckPortfolioAlerts"), c.checks ? 1 : 0);
    }
    // With the popup setting off, and the beep off from the fixture, even the case that checked
    // before makes no check.
    Settings.AlertPopup = 0;
    calls_.clear();
    f.Close_Update({.Kind = 4, .DayDataChanged = true});
    EXPECT_EQ(count("CheckPortfolioAlerts"), 0);
}

TEST_F(UpdateForm, TheEndOfAnAutomaticUpdateRefreshesThePanels) {
    // The popup setting stays at the fixture's 0, so here the alert check runs with the beep
    // setting alone.
    Settings.AlertBeep = 1;
    Settings.AutoUpdateGroup4 = 1;
    std::optional<std::string> category;
    // The hooks capture the locals by reference, so a case changes the panel's or the chat's
    // answer just by assigning to the variable.
    UpdateHooks.BrowsePanelCategory = [&] { return category; };
    bool chatShown = false, autoPopUp = true;
    std::int64_t chatSize = 0;
    UpdateHooks.ChatAutoPopUp = [&] { return autoPopUp; };
    UpdateHooks.ChatFileSize = [&] { return chatSize; };
    UpdateHooks.ChatPanelVisible = [&] { return chatShown; };
    UpdateHooks.PopUpChatPanel = [&] {
        calls_.push_back("PopUpChatPanel");
        // Marks the panel as visible, as the real pop-up would, so the ends that follow find the
        // chat already open.
        chatShown = true;
    };
    client_.write("Database/Days/qv_chat.qop", "12345");
    TUpdateForm& f = form();
    // With another category open the automatic update makes no alert check at this point, although
    // alerts_ is 1; it shows the alerts picture and loads the grid again. ShowAlertsState follows
    // the check where alerts were found.
    const BrowsePanelCase cases[] = {
        {"panel hidden, alerts fired", std::nullopt, 2, {"ListAlertViews", "CheckPortfolioAlerts", "ShowAlertsState"}},
        {"no category, no alerts", std::string(), 0, {"ListAlertViews", "CheckPortfolioAlerts"}},
        {"alerts shown", std::string("ALERTS"), 1, {"CheckPortfolioAlerts", "ShowAlertsState"}},
        {"another category", std::string("ISRSTOCKS"), 1, {"ShowAlertsPicture", "Load_Left_Grid"}},
    };
    for (const BrowsePanelCase& c : cases) {
        SCOPED_TRACE(c.name);
        category = c.category;
        alerts_ = c.alerts;
        calls_.clear();
        f.Close_Update({.Kind = kUpdateKindAutomatic, .DayDataChanged = true});
        EXPECT_EQ(BrowsePanelCalls(calls_), c.panelCalls);
        EXPECT_EQ(count("ShowOpeningMessage"), 1);
        // The chat file holds 5 bytes and the hook reports 0, so the sizes differ at each of the
        // four ends and the messages are loaded each time.
        EXPECT_EQ(count("LoadChatMessages"), 1);
    }
    // The chat popped up once, when the board's size differed from the last shown.
    EXPECT_TRUE(chatShown);
    chatShown = false;
    // Now equal to the length of "12345". The chat is hidden again and may pop up by its setting,
    // so the equal size is what keeps it closed and unloaded.
    chatSize = 5;
    calls_.clear();
    f.Close_Update({.Kind = kUpdateKindAutomatic});
    EXPECT_EQ(count("PopUpChatPanel"), 0);
    EXPECT_EQ(count("LoadChatMessages"), 0);
    // Without day data the panel is left alone.
    EXPECT_EQ(count("CheckPortfolioAlerts"), 0);
}

// The log-on's alert check reaches the browse panel as the automatic update's does:
// the fired alerts in the panel's alerts state, or the alerts picture beside another
// category.
TEST_F(UpdateForm, TheEndOfALogOnShowsItsAlertsInTheBrowsePanel) {
    // Unlike the automatic case above, the check is switched on here by the popup setting.
    Settings.AlertPopup = 1;
    // Automatic updating counts as already on, so the end of the log-on has no need to switch it.
    AutoUpdateOn = 1;
    std::optional<std::string> category;
    UpdateHooks.BrowsePanelCategory = [&] { return category; };
    TUpdateForm& f = form();
    // Differs from the automatic update's table in the last case: beside another category the
    // log-on shows the alerts picture but does not load the grid again.
    const BrowsePanelCase cases[] = {
        {"panel hidden, alerts fired", std::nullopt, 2, {"ListAlertViews", "CheckPortfolioAlerts", "ShowAlertsState"}},
        {"no category, alerts fired", std::string(), 1, {"ListAlertViews", "CheckPortfolioAlerts", "ShowAlertsState"}},
        {"no category, no alerts", std::string(), 0, {"ListAlertViews", "CheckPortfolioAlerts"}},
        {"alerts shown", std::string("ALERTS"), 1, {"CheckPortfolioAlerts", "ShowAlertsState"}},
        {"another category", std::string("ISRSTOCKS"), 1, {"ShowAlertsPicture"}},
    };
    for (const BrowsePanelCase& c : cases) {
        SCOPED_TRACE(c.name);
        category = c.category;
        alerts_ = c.alerts;
        calls_.clear();
        f.Close_Update({.Kind = kUpdateKindLogOn, .FullUpdate = true});
        EXPECT_EQ(BrowsePanelCalls(calls_), c.panelCalls);
    }
}

TEST_F(UpdateForm, TheWatchdogAndTheWorkerCloseAnUpdateOnce) {
    WriteStatus(1, kToday);
    // The general files hang: the watchdog of the last step runs and is not answered.
    harness_.server().setOverride("user/ver4kvt/server.txt", {200, std::string(1000, 'x'), true});
    TUpdateForm& f = form();
    f.Group1ButClick();
    // The timer starts on the GUI thread, which this test occupies, so the wait has to process
    // events itself.
    ASSERT_TRUE(test::WaitUntil([&f] { return f.WatchDogTimer.isActive(); }, test::kBusyMachineMs,
                                [] { QCoreApplication::processEvents(); }));
    // Calls the timer's handler directly instead of waiting for its interval to pass.
    f.WatchDogTimerTimer();
    EXPECT_FALSE(f.WatchDogTimer.isActive());
    EXPECT_EQ(UpdateRunning, 0);
    // The worker comes to its own end after the watchdog has closed the update. That second end
    // must be ignored: each hook counted below stays at one call.
    EXPECT_TRUE(f.WaitForUpdate(10000));
    EXPECT_EQ(count("UpdateWindowCaption"), 1);
    EXPECT_EQ(count("Update_NewPas"), 1);
    EXPECT_EQ(Text(f.StatusLabel), "עדכון נתוני מדדים ומטח הסתיים");
}

TEST_F(UpdateForm, ALogOnUpdateSwitchesAutomaticUpdatingOnAndCloses) {
    TUpdateForm& f = form();
    f.show();
    f.Close_Update({.Kind = kUpdateKindLogOn, .FullUpdate = true});
    // The hook just records its name and leaves AutoUpdateOn as it was, which is why the test sets
    // the flag itself before the second end.
    EXPECT_EQ(count("ToggleAutoUpdate"), 1);
    EXPECT_FALSE(f.isVisible());
    // Already on: it stays as it is.
    AutoUpdateOn = 1;
    f.Close_Update({.Kind = kUpdateKindLogOn, .FullUpdate = true});
    // The count runs over both ends, so 1 means the second one did not toggle. A toggle there
    // would have switched automatic updating off.
    EXPECT_EQ(count("ToggleAutoUpdate"), 1);
}

TEST_F(UpdateForm, TheFullLogOnUpdateRunsFromItsButton) {
    TUpdateForm& f = form();
    f.UnameEdit->setText("demo-user");
    f.UpassEdit->setText("Secret-Pa55");
    f.OnlineButClick();
    // Checked straight after the click: the message and the flag are set by the click itself,
    // before the worker's results are handled.
    EXPECT_EQ(Text(f.MsgLabel), "מבצע עדכון ראשוני");
    EXPECT_EQ(UpdateRunning, 1);
    settle();
    EXPECT_EQ(SiteUserName.get(), "demo-user");
    EXPECT_EQ(count("ToggleAutoUpdate"), 1);
    EXPECT_EQ(UpdateRunning, 0);
    EXPECT_EQ(WorkOnline, 1);
}

// The window is kept on top while the log-on runs: a message it shows then (a
// second start, refused) and a question asked meanwhile open above it.
TEST_F(UpdateForm, BoxesDuringTheLogOnOpenAboveTheWindowKeptOnTop) {
    TUpdateForm& f = form();
    f.show();
    f.UnameEdit->setText("demo-user");
    f.UpassEdit->setText("Secret-Pa55");
    // Kept on top as it stands: the log-on does not hide the window and show it again.
    const QRect place = f.geometry();
    struct HideCount : QObject {
        int hidden = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Hide) ++hidden;
            // Returning false lets the window handle the event as usual; the filter does nothing
            // but count.
            return false;
        }
    } hides;
    f.installEventFilter(&hides);
    f.OnlineButClick();
    f.removeEventFilter(&hides);
    EXPECT_EQ(hides.hidden, 0);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.geometry(), place);
    ASSERT_TRUE(f.windowFlags() & Qt::WindowStaysOnTopHint);
    // The widget's flags and those of its native window can differ when the flag is set without
    // hiding, so both are checked, the handle for null first.
    ASSERT_TRUE(f.windowHandle() && (f.windowHandle()->flags() & Qt::WindowStaysOnTopHint));
    std::vector<std::string> above;
    // Called for the message boxes of the test; it keeps the text of those that carry the on-top
    // flag, so a box opened without it would be missing from the list.
    dialogs_.boxes = [&](QMessageBox& box) {
        if (box.windowFlags() & Qt::WindowStaysOnTopHint) above.push_back(box.text().toStdString());
    };
    f.OnlineButClick();
    // The question mark stands in front in the text passed in and at the end in the box, as the
    // expected list shows.
    AskYesNo("? האם הנך בטוח שברצונך לסגור את Velcarta");
    // The callback refers to a local list, so it is taken away as soon as the list is complete.
    dialogs_.boxes = nullptr;
    EXPECT_EQ(above, (std::vector<std::string>{"המתן לסיום העדכון הנוכחי", "האם הנך בטוח שברצונך לסגור את Velcarta ?"}));
    // Once the log-on is over and the window gone, a box is no longer kept on top.
    settle();
    EXPECT_EQ(UpdateRunning, 0);
    EXPECT_FALSE(f.isVisible());
    // Starts as true, so the check below also fails if no box opens at all.
    bool onTop = true;
    dialogs_.boxes = [&](QMessageBox& box) { onTop = bool(box.windowFlags() & Qt::WindowStaysOnTopHint); };
    ShowMessage("הגרף הודפס");
    dialogs_.boxes = nullptr;
    EXPECT_FALSE(onTop);
}

TEST_F(UpdateForm, EnteringWithoutAnUpdateSwitchesAutomaticUpdatingOnExceptOnSaturday) {
    const struct {
        const char* name;
        TDateTime now;
        int labelClicks;
    } cases[] = {{"Wednesday", kNow, 1}, {"Saturday", kToday + 3 + EncodeTime(20, 0, 0), 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The harness's clock and CurrentDateTime are moved together, before the window is
        // created, so the window never sees two different days.
        harness_.setNow(c.now);
        CurrentDateTime = c.now;
        calls_.clear();
        TUpdateForm& f = recreate();
        f.show();
        // Starts from 0, so the 1 expected below must come from the button.
        WorkOnline = 0;
        f.EnterButClick();
        f.FinishBackgroundWork();
        EXPECT_EQ(count("UpdateWindowCaption"), 1);
        EXPECT_EQ(count("AutoUpdateLabelClick"), c.labelClicks);
        EXPECT_EQ(WorkOnline, 1);
        EXPECT_FALSE(f.isVisible());
        // Entering without an update still asks the server for pas.qop, once.
        EXPECT_EQ(harness_.requestsWith("pas.qop").size(), 1u);
        // The server's list runs on through the cases; without this the second case would count
        // two requests.
        harness_.clearRequests();
    }
    form().OfflineButClick();
    EXPECT_EQ(WorkOnline, 0);
}

// Escape, wherever the focus is, closes the window as its close box does: hidden,
// no longer on top, the opening panel shown; other keys leave it open.
TEST_F(UpdateForm, EscapeClosesTheWindowAsItsCloseBoxDoes) {
    Settings.UpdateServerMode = 1;
    Settings.OpeningMessage = 1;
    UpdateHooks.ShowOpeningPanel = [this] { calls_.push_back("ShowOpeningPanel"); };
    const auto press = [](QWidget* w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        // The event goes straight to the named widget, so the test depends neither on the focus
        // nor on the window being active. In an edit field or a date picker, the key has to get
        // from there to the window.
        QApplication::sendEvent(w, &event);
    };
    const struct {
        const char* name;
        std::function<QWidget*(TUpdateForm&)> target;  // nullptr: the close box
    } cases[] = {
        {"close box", nullptr},
        {"Escape on the window", [](TUpdateForm& f) -> QWidget* { return &f; }},
        {"Escape in the user name", [](TUpdateForm& f) -> QWidget* { return f.UnameEdit; }},
        {"Escape in the password", [](TUpdateForm& f) -> QWidget* { return f.UpassEdit; }},
        {"Escape in a date picker", [](TUpdateForm& f) -> QWidget* { return f.Row(10).DatePicker; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        calls_.clear();
        TUpdateForm& f = recreate();
        // Set before show(), because changing the flag on a visible window hides it. The close has
        // to take it off again.
        f.setWindowFlag(Qt::WindowStaysOnTopHint, true);
        f.show();
        UpdateWindowShown = 1;
        if (c.target) {
            // Two keys that must not close the window: a plain letter, and Escape with Shift held,
            // which shows that the key counts just without a modifier.
            press(c.target(f), Qt::Key_A);
            press(c.target(f), Qt::Key_Escape, Qt::ShiftModifier);
            EXPECT_TRUE(f.isVisible());
            press(c.target(f), Qt::Key_Escape);
        } else {
            f.close();
        }
        EXPECT_FALSE(f.isVisible());
        EXPECT_FALSE(f.windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_EQ(UpdateWindowShown, 0);
        // Exactly one call: Escape must not run the close twice, for instance once in the field
        // and once in the window.
        EXPECT_EQ(count("ShowOpeningPanel"), 1);
    }
    // The window lives on: the update command shows it again.
    form().show();
    EXPECT_TRUE(form().isVisible());
}

TEST_F(UpdateForm, TheLogOnControls) {
    Settings.UpdateServerMode = 1;
    Settings.InitialIntradayUpdate = 1;
    TUpdateForm& f = form();
    EXPECT_TRUE(f.UpdateIndayCB->isChecked());
    // Creating the window and ticking the box from the settings must not write the file; a change
    // of the box does.
    EXPECT_FALSE(FileExists(client_.file("Defs2010.Dat")));
    // The box stores its state in the whole settings record.
    f.UpdateIndayCB->setChecked(false);
    // Starts as zeros, so the server mode of 1 and the language 'H' found below must come from the
    // file. They show that the box saves the full record and not just its own field.
    SettingsRecord written{};
    ASSERT_TRUE(ReadSettingsFile(client_.file("Defs2010.Dat"), written));
    EXPECT_EQ(written.InitialIntradayUpdate, 0);
    EXPECT_EQ(written.UpdateServerMode, 1);
    EXPECT_EQ(written.Language, 'H');
    // The check box enables the fields.
    f.UP_CheckBox->setChecked(false);
    EXPECT_FALSE(f.UnameEdit->isEnabled());
    EXPECT_FALSE(f.UpassEdit->isEnabled());
    f.UP_CheckBox->setChecked(true);
    EXPECT_TRUE(f.UnameEdit->isEnabled());
    f.ForgotPassButClick();
    EXPECT_EQ(urls_, std::vector<std::string>{SiteBaseUrl.get() + "Velcarta_User.shtml"});
}

TEST_F(UpdateForm, TheCommunicationTestsReadTheirPage) {
    // Packs the text as the single file testzip.htm, with a line end, so the zipped cases give the
    // same kind of page as the plain ones.
    const auto zipOf = [](const std::string& text) {
        return BuildZip({{"testzip.htm", text + "\r\n", 0, false}}).value();
    };
    const struct Case {
        const char* name;
        bool zipped;
        int status;
        std::string body;
        const char* text;
    } cases[] = {
        {"zipped, marker", true, 200, zipOf("VELCARTA TEST ok"), "בדיקת תקשורת הסתיימה בהצלחה"},
        {"zipped, other line", true, 200, zipOf("<html>proxy</html>"), "בדיקת תקשורת נכשלה באופן חלקי"},
        {"zipped, 404", true, 404, "", "בדיקת תקשורת נכשלה"},
        {"plain, marker", false, 200, "VELCARTA TEST page\r\n", "בדיקת תקשורת הסתיימה בהצלחה"},
        {"plain, other line", false, 200, "Access denied\r\n", "בדיקת תקשורת נכשלה באופן חלקי"},
        {"plain, 404", false, 404, "", "בדיקת תקשורת נכשלה"},
    };
    TUpdateForm& f = form();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous case's answer, so a click that asked for the wrong page could not
        // be served by it.
        harness_.server().clearOverrides();
        harness_.server().setOverride(c.zipped ? "user/ver43zip/testzip.htm.zip" : "user/ver4kvt/test.htm",
                                      {c.status, c.body, false});
        // A page of an earlier test must not pass for this one's.
        client_.write(c.zipped ? "Database/Days/testzip.htm" : "test.htm", "VELCARTA TEST old");
        if (c.zipped)
            f.CheckHttpZipButClick();
        else
            f.CheckHttpButClick();
        // The click returns at once with this text; the result is there after the background work
        // has finished.
        EXPECT_EQ(Text(f.StatusLabel), "מנסה לבצע בדיקת תקשורת");
        f.FinishBackgroundWork();
        EXPECT_EQ(Text(f.StatusLabel), c.text);
    }
    f.CheckTraceRtClick();
    // The trace button does no test of its own here: it hands over to the hook.
    EXPECT_EQ(count("RunConnectionTest"), 1);
}

TEST_F(UpdateForm, TheAlternateServerComesFromServer104) {
    // Kept to prove two things: a file that cannot be used changes nothing, and releasing the
    // button brings these back.
    const std::string site = SiteBaseUrl.get(), data = DataServerBaseUrl.get();
    const struct {
        const char* name;
        std::optional<std::string> file;  // nullopt: missing
        bool down;
    } cases[] = {
        {"missing", std::nullopt, false},
        {"empty", std::string(), false},
        {"not an address", std::string("backup server\r\n"), false},
        {"present", std::string("  http://10.1.2.3:81\r\nsecond line\r\n"), true},
    };
    TUpdateForm& f = form();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes away the file of the previous case, which the "missing" case would otherwise
        // depend on.
        RemoveFile(client_.file("Server104.ini"));
        if (c.file) client_.write("Server104.ini", *c.file);
        dialogs_.calls.clear();
        f.SosServerButClick();
        // Without a usable address the button must come up again and one message appear. The one
        // accepted case is last in the table, so the button is still down for the release after
        // the loop.
        EXPECT_EQ(f.SosServerBut->isChecked(), c.down);
        EXPECT_EQ(SiteBaseUrl.get(), c.down ? "http://10.1.2.3:81/" : site);
        EXPECT_EQ(DataServerBaseUrl.get(), c.down ? "http://10.1.2.3:81/" : data);
        EXPECT_EQ(dialogs_.messages().size(), c.down ? 0u : 1u);
    }
    // Released: the addresses of before.
    f.SosServerButClick();
    EXPECT_FALSE(f.SosServerBut->isChecked());
    EXPECT_EQ(SiteBaseUrl.get(), site);
    EXPECT_EQ(DataServerBaseUrl.get(), data);
}

TEST_F(UpdateForm, TheMasterTableRefreshReloadsTheTables) {
    // The working tables: one security; the server's: three (and a whole US table).
    fixtures::IndexEntry one;
    one.Number = 1101;
    one.Group = 2;
    one.Name = "ישן";
    ASSERT_TRUE(fixtures::WriteIndexFile(client_.path(), std::vector<fixtures::IndexEntry>{one}));
    ASSERT_TRUE(fixtures::WriteUsIndexFile(client_.path(), std::vector<fixtures::UsEntry>{}));
    LoadMasterTables();
    // The starting point: one security, so the later 3 can come from nowhere but the download.
    ASSERT_EQ(MasterTablesSnapshot()->SecurityCount, 1);
    std::vector<fixtures::IndexEntry> three(3, one);
    three[1].Number = 1102;
    three[2].Number = 1103;
    // A folder apart from the client's, used to get the bytes of the server's tables; nothing is
    // loaded from it.
    test::TempFolder tables;
    ASSERT_TRUE(fixtures::WriteIndexFile(tables.path(), three));
    fixtures::UsEntry us;
    us.Number = 90000001;
    us.Symbol = "AAA";
    ASSERT_TRUE(fixtures::WriteUsIndexFile(tables.path(), std::vector<fixtures::UsEntry>{us}));
    const std::string index = tables.read("TheIndex08n.Kvt"), usIndex = tables.read("TheIndex09h.kvt");
    // Both archives hold the same valid US table and differ in the first file alone, so that file
    // decides whether the refresh succeeds.
    const auto archive = [&](const std::string& local) {
        return BuildZip({{"TheIndex08n.kvt", local, 0, false}, {"TheIndex09h.kvt", usIndex, 0, false}}).value();
    };
    TUpdateForm& f = form();

    // Refused while an update runs, without a question.
    UpdateRunning = 1;
    f.DownloadIndexButClick();
    EXPECT_EQ(dialogs_.messages(), std::vector<std::string>{"המתן לסיום העדכון הנוכחי"});
    // Cleared by hand, since no update is there to end and clear it.
    UpdateRunning = 0;

    // A table one byte over its records fails and leaves everything.
    harness_.server().setOverride("user/ver43zip/theindex.zip", {200, archive(std::string(7401, 'x')), false});
    dialogs_.calls.clear();
    // The answer is set before the click, because the question is asked inside it.
    dialogs_.answerButton(MsgButton::Yes);
    f.DownloadIndexButClick();
    f.FinishBackgroundWork();
    EXPECT_EQ(dialogs_.messages().back(), "הורדת מבנה נתונים נכשלה, מומלץ לנסות מאוחר יותר");
    EXPECT_EQ(count("RefillChooserLists"), 0);
    // The failed download reached neither the loaded tables nor the chooser lists: still the one
    // security of the start.
    EXPECT_EQ(MasterTablesSnapshot()->SecurityCount, 1);
    // The refresh asks for arbi.kvt as well, also in this run where the table archive failed.
    EXPECT_NE(harness_.requestsWith("arbi.kvt").size(), 0u);

    // Whole records: copied, reloaded and refilled.
    harness_.server().setOverride("user/ver43zip/theindex.zip", {200, archive(index), false});
    dialogs_.answerButton(MsgButton::Yes);
    f.DownloadIndexButClick();
    EXPECT_EQ(Text(f.StatusLabel), "מבצע הורדת מבנה נתונים");
    f.FinishBackgroundWork();
    EXPECT_EQ(dialogs_.messages().back(), "העדכון בוצע! אין צורך להפעיל התוכנה מחדש");
    // Counted from the start of the test, so the failed attempt added no refill and this one added
    // one.
    EXPECT_EQ(count("RefillChooserLists"), 1);
    EXPECT_EQ(MasterTablesSnapshot()->SecurityCount, 3);

    // No is no.
    dialogs_.answerButton(MsgButton::No);
    // Forgets the earlier downloads, so an empty result below speaks for this click alone.
    harness_.clearRequests();
    f.DownloadIndexButClick();
    f.FinishBackgroundWork();
    EXPECT_TRUE(harness_.requestsWith("theindex").empty());
}

TEST_F(UpdateForm, BothLayoutsAndTheEnglishTexts) {
    Settings.UpdateServerMode = 1;
    TUpdateForm& logOn = form();
    // Mode 1 builds the log-on layout and mode 0 the one with the group rows; the setting is in
    // place before the window is created in both halves of the test.
    EXPECT_TRUE(logOn.LogOnLayout());
    EXPECT_FALSE(logOn.NewPanel->isHidden());
    EXPECT_TRUE(logOn.Row(9).But->isHidden());
    EXPECT_TRUE(logOn.ExitBut->isHidden());
    // The window ends exactly where the log-on panel does, which cuts off whatever lies below it.
    EXPECT_EQ(logOn.height(), logOn.NewPanel->y() + logOn.NewPanel->height());
    // In this layout the message label sits inside the log-on panel, so it stays in view at the
    // reduced height.
    EXPECT_EQ(logOn.MsgLabel->parentWidget(), logOn.NewPanel);
    EXPECT_EQ(logOn.windowTitle().toStdString(), "מסך עדכון נתונים");

    Settings.UpdateServerMode = 0;
    Settings.Language = 'E';
    // Destroys the first window, so the reference logOn must not be used from here on.
    TUpdateForm& group = recreate();
    EXPECT_FALSE(group.LogOnLayout());
    EXPECT_TRUE(group.NewPanel->isHidden());
    EXPECT_FALSE(group.Row(9).But->isHidden());
    EXPECT_EQ(group.windowTitle().toStdString(), "Update Form");
    EXPECT_EQ(Text(group.Row(2).Label), "Israeli Shares&Stocks   ");
    EXPECT_EQ(Text(group.CheckHttpBut), "Verify Communication");
    // In a Qt button text "&&" shows one ampersand; a single one would mark a shortcut key.
    EXPECT_EQ(group.OnlineBut->text().toStdString(), "Log on && Update Now");
    // The panels stand one under the other.
    EXPECT_EQ(group.LowPanel->y(), group.MainPanel->y() + group.MainPanel->height());
    EXPECT_EQ(group.MsgPanel->y(), group.LowPanel->y() + group.LowPanel->height());
}

}  // namespace
}  // namespace kvt
