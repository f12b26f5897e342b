// The main window's side of the data update: the automatic-update scheduler, the
// update command with its database check, the communication check and what the end
// of an update does to the main window's panels.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <gtest/gtest.h>

#include "database/dates.h"
#include "database/globals.h"
#include "database/logs.h"
#include "database/settings_record.h"
#include "main/auto_update.h"
#include "main/chat_panel.h"
#include "platform/ui/click_label.h"
#include "main/control_form.h"
#include "platform/sys/launch.h"
#include "platform/sys/paths.h"
#include "platform/sys/text_file.h"
#include "platform/ui/dialogs.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait_until.h"
#include "update/check_com_script.h"
#include "update/server_download.h"
#include "update/update_form.h"
#include "update/update_state.h"

namespace kvt {
namespace {

// Wednesday 9 December 2026, 11:00; the Saturday after it.
const std::int32_t kToday = static_cast<std::int32_t>(EncodeDate(2026, 12, 9));
// A date-time is a count of days with the time as a fraction, so 11:00 adds 11/24, about 0.458, to
// the whole number of the day.
const TDateTime kNow = kToday + EncodeTime(11, 0, 0);
const TDateTime kSaturday = kToday + 3 + EncodeTime(11, 0, 0);

// Colours are written blue, green, red from the high byte down: 0x8080FF is a light red and
// 0xFF8080 a light blue.
constexpr TColor kOff = 0xC0C0C0, kOn = 0x8080FF, kUpdating = 0xFF8080;

// A server on 127.0.0.1 that takes connections and never answers them.
class SilentServer {
public:
    // The address is zeroed, so the port is 0 and the system picks a free one, which getsockname
    // reads back below. Nothing calls accept: the system completes connections into the queue of
    // 64, and a client then waits for an answer that does not come. EXPECT is used because ASSERT
    // returns from its function and cannot be used in a constructor.
    SilentServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        EXPECT_EQ(::listen(fd_, 64), 0);
        socklen_t n = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
        port_ = ntohs(a.sin_port);
    }
    // Closing the listening socket also drops the connections still in its queue, so the server
    // has to outlive the requests that hang on it.
    ~SilentServer() { ::close(fd_); }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// Drives the scheduler by hand against a server that stays silent. The switches and counters are
// globals shared with the program, so SetUp gives them known values and TearDown puts them back
// for the next test.
class AutoUpdate : public testing::Test {
protected:
    void SetUp() override {
        LoggingOn = 1;
        // The clock reads now_ through this, so a test moves time by assigning the member.
        // TearDown must remove the function before the fixture is gone.
        SetClock([this] { return now_; });
        control_ = std::make_unique<TControlForm>();
        Settings.Language = 'H';
        Settings.UpdateServerMode = 1;
        Settings.HttpComponent = 1;
        Settings.ProxyOn = 0;
        // Both addresses lead to the silent server, so an update that is started stays unfinished
        // until it is cancelled or given up.
        SiteBaseUrl.set(server_.base());
        DataServerBaseUrl.set(server_.base());
        // This global is separate from the clock, so a test that moves the time has to set both.
        CurrentDateTime = now_;
        // The update window receives a plain pointer to the main window, so it is created second
        // and destroyed first.
        update_ = std::make_unique<TUpdateForm>(control_.get());
        update_->WorkerTiming = UpdateTiming::NoPauses();
        // The main window reaches the update window through this global, which does not own it. It
        // is cleared in TearDown right after the window is destroyed.
        UpdateForm = update_.get();
        AutoUpdateAbandons = 0;
        AutoUpdateOn = 0;
        UpdateRunning = 0;
        UpdateKind = 0;
        FullUpdate = 0;
        MainDownloadBusy = 0;
        UpdateWindowShown = 0;
    }
    void TearDown() override {
        // The reverse of the order in SetUp: the update window goes while the main window it
        // points to still exists.
        update_.reset();
        UpdateForm = nullptr;
        control_.reset();
        // Tests set this to functions that capture their local variables by reference, so it must
        // not survive the test.
        StartDetachedOverride = nullptr;
        SetClock(nullptr);
        LoggingOn = 0;
        AutoUpdateOn = 0;
        UpdateRunning = 0;
        FullUpdate = 0;
        AutoUpdateAbandons = 0;
        SiteBaseUrl.set("");
        DataServerBaseUrl.set("");
    }
    // Calls the timer's handler directly, so a test passes minutes of scheduler time without
    // waiting for them.
    void Tick() { control_->AutoUpdate_TimerTimer(); }
    // One automatic update started and left hanging until the scheduler gives it up.
    void StartAndAbandon() {
        // Needs AutoUpdateOn set and no update running. One tick starts the update and six more
        // give it up, seven in all. A failed ASSERT here leaves only this helper, and the test
        // itself goes on.
        Tick();
        ASSERT_EQ(UpdateRunning, 1);
        for (int i = 0; i < 6; ++i) Tick();
        ASSERT_EQ(UpdateRunning, 0);
    }
    std::string Status() const { return control_->MessageLabel->text().toStdString(); }

    // Members are built from top to bottom and destroyed in reverse. The server therefore outlives
    // the windows that use it, and folder_ must come before scope_, which takes its path.
    TDateTime now_ = kNow;
    SilentServer server_;
    test::TempFolder folder_;
    test::DataFolderScope scope_{folder_.path()};
    DialogScript dialogs_;
    std::unique_ptr<TControlForm> control_;
    std::unique_ptr<TUpdateForm> update_;
};

TEST_F(AutoUpdate, AHangingUpdateIsAbandonedAtTheSixthTickAndTheSeventhStartsAnother) {
    AutoUpdateOn = 1;
    // The start.
    Tick();
    // Kept to tell the two requests apart later. A window that has started no update yet reports
    // 0.
    const std::uint64_t first = update_->CurrentRequest();
    EXPECT_NE(first, 0u);
    EXPECT_EQ(UpdateRunning, 1);
    EXPECT_EQ(control_->AutoUpdateLabelColor, kUpdating);
    EXPECT_EQ(control_->AutoUpdateLabel->toolTip().toStdString(), "מבצע עדכון נתונים");
    // Five minutes of waiting.
    for (int i = 1; i <= 5; ++i) {
        Tick();
        // The counter does not include the tick that started the update: it goes from 1 to 5 here,
        // and the tick that gives up sets it back to 0.
        EXPECT_EQ(control_->AutoUpdateTicks, i);
        EXPECT_EQ(UpdateRunning, 1);
    }
    // The sixth tick after the start gives the update up.
    Tick();
    EXPECT_EQ(UpdateRunning, 0);
    EXPECT_EQ(AutoUpdateAbandons, 1);
    EXPECT_EQ(control_->AutoUpdateTicks, 0);
    EXPECT_EQ(control_->AutoUpdateLabelColor, kOn);
    EXPECT_EQ(Status(), MsgCheckConnection);
    // The seventh starts a new request; the given-up one ends without touching it.
    Tick();
    // Request numbers grow, which lets the late end of an old request be told from the end of the
    // current one.
    const std::uint64_t second = update_->CurrentRequest();
    EXPECT_GT(second, first);
    EXPECT_EQ(control_->AutoUpdateLabelColor, kUpdating);
    // Waits until the abandoned request has really ended. UpdateRunning must still be 1
    // afterwards, because it now belongs to the second request.
    EXPECT_TRUE(update_->Worker()->Wait(first, 10000));
    EXPECT_EQ(UpdateRunning, 1);
    // The worker takes the new request up on its own thread once the given-up one
    // has handed over its end.
    test::WaitUntil([&] { return update_->Worker()->RunningRequest() == second; }, test::kBusyMachineMs,
                    [] { QCoreApplication::processEvents(); });
    // Repeats the condition of the wait, so that a wait that ran out fails here and prints both
    // numbers.
    EXPECT_EQ(update_->Worker()->RunningRequest(), second);
    EXPECT_TRUE(dialogs_.messages().empty());
}

TEST_F(AutoUpdate, TheFifthAbandonStopsTheSchedulerWithOneBox) {
    AutoUpdateOn = 1;
    // The test sets the switch directly instead of using the command, so it must start the timer
    // itself. Otherwise the later check that the timer stopped would prove nothing.
    control_->AutoUpdate_Timer.start();
    // Five rounds of seven ticks. AutoUpdateAbandons rises by one in each, and the fifth switches
    // the scheduler off.
    for (int i = 0; i < 5; ++i) StartAndAbandon();
    EXPECT_EQ(AutoUpdateOn, 0);
    EXPECT_FALSE(control_->AutoUpdate_Timer.isActive());
    // One message after five abandons means that the first four passed without a box.
    EXPECT_EQ(dialogs_.messages(), std::vector<std::string>{"בעיה בתקשורת - עדכון אוטומטי הופסק"});
    // Switched off, a tick only logs.
    const std::uint64_t last = update_->CurrentRequest();
    Tick();
    EXPECT_EQ(update_->CurrentRequest(), last);
    EXPECT_EQ(dialogs_.messages().size(), 1u);
}

TEST_F(AutoUpdate, SwitchingOnIsRefusedOnSaturday) {
    // The clock and the stored current time are moved together, so the day is Saturday whichever
    // of the two is read.
    now_ = kSaturday;
    CurrentDateTime = kSaturday;
    control_->ToggleAutoUpdate();
    EXPECT_EQ(dialogs_.messages(), std::vector<std::string>{"אין טעם להפעיל עדכון אוטומטי בשבת"});
    EXPECT_EQ(AutoUpdateOn, 0);
    EXPECT_EQ(update_->CurrentRequest(), 0u);
    // The label's own question still stops it.
    AutoUpdateOn = 1;
    control_->AutoUpdate_Timer.start();
    // The answer is queued before the click, because the box asks for it while the click handler
    // is still running.
    dialogs_.answerButton(MsgButton::Yes);
    control_->AutoUpdateLabelClick();
    EXPECT_EQ(AutoUpdateOn, 0);
    EXPECT_FALSE(control_->AutoUpdate_Timer.isActive());
    EXPECT_EQ(control_->AutoUpdateLabelColor, kOff);
}

TEST_F(AutoUpdate, StaleDataAsksForAManualUpdateFirst) {
    Settings.UpdateServerMode = 0;
    // In Hebrew the user is asked: Yes opens the update window and leaves the automatic update
    // off, No switches it on. In English there is no question and the window opens at once.
    const struct {
        char language;
        MsgButton answer;
        bool asked, windowShown;
        std::uint8_t on;
    } cases[] = {{'H', MsgButton::Yes, true, true, 0}, {'H', MsgButton::No, true, false, 1}, {'E', MsgButton::No, false, true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.language) + (c.answer == MsgButton::Yes ? " yes" : " no"));
        Settings.Language = c.language;
        // The windows and globals live through all the cases, so each round first puts back what
        // the one before may have changed.
        update_->hide();
        AutoUpdateOn = 0;
        UpdateRunning = 0;
        UpdateWindowShown = 0;
        dialogs_.calls.clear();
        // Dates group 1 three days before the test's today, 6 December against 9 December, which
        // is old enough to count as stale when there is no update server.
        SetGroupStatusDate(1, kToday - 3);
        EXPECT_EQ(IsDataStale(), 1);
        dialogs_.answerButton(c.answer);
        control_->ToggleAutoUpdate();
        // The first box is looked at only if there is one, since the English case may have none. A
        // part of the text is enough to recognise the question.
        EXPECT_EQ(!dialogs_.calls.empty() && dialogs_.calls[0].text.find("עדכון ידני") != std::string::npos, c.asked);
        EXPECT_EQ(update_->isVisible(), c.windowShown);
        EXPECT_EQ(UpdateWindowShown, c.windowShown ? 1 : 0);
        EXPECT_EQ(AutoUpdateOn, c.on);
        // The timer runs in each case, even where AutoUpdateOn stays 0. A tick with the switch off
        // only logs.
        EXPECT_TRUE(control_->AutoUpdate_Timer.isActive());
        // The English case asks nothing and leaves its answer in the queue. Clearing the queue
        // keeps an unused answer from reaching a later question.
        dialogs_.buttons.clear();
    }
    // With an update server the data are never stale.
    Settings.UpdateServerMode = 1;
    EXPECT_EQ(IsDataStale(), 0);
}

TEST_F(AutoUpdate, TheFirstTickRunsAtOnceFromTheLabelButNotAfterALogOnUpdate) {
    control_->AutoUpdateLabelClick();
    EXPECT_EQ(AutoUpdateOn, 1);
    EXPECT_TRUE(control_->AutoUpdate_Timer.isActive());
    // One tick a minute, so an update that hangs is given up six minutes after its start.
    EXPECT_EQ(control_->AutoUpdate_Timer.interval(), 60000);
    EXPECT_NE(update_->CurrentRequest(), 0u);
    EXPECT_EQ(UpdateRunning, 1);
    EXPECT_EQ(control_->AutoUpdateLabelColor, kUpdating);
    // The request would otherwise hang on the silent server. Its end has to be waited for, so that
    // UpdateRunning is back at 0 before the switch is used again.
    update_->CancelUpdate();
    EXPECT_TRUE(update_->WaitForUpdate(10000));
    EXPECT_EQ(UpdateRunning, 0);

    // Off again, then on by the end of a log-on update.
    dialogs_.answerButton(MsgButton::Yes);
    control_->AutoUpdateLabelClick();
    EXPECT_EQ(AutoUpdateOn, 0);
    // The number of the cancelled request. If it is unchanged after the next switching on, no new
    // update was started.
    const std::uint64_t last = update_->CurrentRequest();
    // Marks that a log-on update has just run. ToggleAutoUpdate uses the mark up: it skips the
    // immediate first tick and sets the flag back to 0, so the next switching on behaves normally
    // again.
    FullUpdate = 1;
    control_->ToggleAutoUpdate();
    EXPECT_EQ(AutoUpdateOn, 1);
    EXPECT_EQ(update_->CurrentRequest(), last);
    EXPECT_EQ(FullUpdate, 0);
    EXPECT_EQ(control_->AutoUpdateLabelColor, kOn);
    EXPECT_EQ(control_->AutoUpdateLabel->toolTip().toStdString(), "עדכון אוטומטי מופעל");
}

TEST_F(AutoUpdate, TheUpdateCommandWaitsForAChartDownloadAndChecksTheDatabase) {
    // While a chart download is busy the command neither opens the window nor sets its flag.
    MainDownloadBusy = 1;
    control_->M_File_UpdateClick();
    EXPECT_FALSE(update_->isVisible());
    EXPECT_EQ(UpdateWindowShown, 0);
    MainDownloadBusy = 0;

    // Offline work with a group's status file missing asks, and Yes opens the help page.
    Settings.UpdateServerMode = 0;
    // Group 3 is left out on purpose. One missing file of the five is enough for the database to
    // be reported as faulty.
    for (int g : {1, 2, 4, 5}) {
        const std::string group = "Group" + std::to_string(g);
        folder_.write("Database/" + group + "/" + group + ".kvt", std::string(8, '\0'));
    }
    std::vector<std::string> opened;
    // Takes the place of the real launcher, so no browser opens. It keeps the last argument, the
    // page's address, and reports success.
    StartDetachedOverride = [&](const std::vector<std::string>& argv, const std::string&) {
        opened.push_back(argv.back());
        return true;
    };
    dialogs_.answerButton(MsgButton::Yes);
    control_->M_File_UpdateClick();
    EXPECT_TRUE(update_->isVisible());
    EXPECT_EQ(update_->size(), QSize(615, 480));
    EXPECT_EQ(UpdateWindowShown, 1);
    EXPECT_EQ(dialogs_.messages(), std::vector<std::string>{"מאגר הנתונים איננו תקין, הקש כן להסבר ותיקון הבעיה"});
    EXPECT_EQ(opened, std::vector<std::string>{server_.base() + "local_central.shtml"});

    // Every group there: no question; with an update server no check at all.
    folder_.write("Database/Group3/Group3.kvt", std::string(8, '\0'));
    control_->M_File_UpdateClick();
    Settings.UpdateServerMode = 1;
    // The file is missing again, but the update server is now on. The number of messages stays at
    // the 1 from the first call, so neither this call nor the one before it asked anything.
    RemoveFile(folder_.file("Database/Group3/Group3.kvt"));
    control_->M_File_UpdateClick();
    EXPECT_EQ(dialogs_.messages().size(), 1u);
    // The window's close clears the flag.
    update_->FormClose();
    EXPECT_EQ(UpdateWindowShown, 0);
}

TEST_F(AutoUpdate, TheCommunicationCheckRunsTheScriptAndShowsItsLog) {
    std::vector<std::string> argv;
    std::string workingFolder;
    StartDetachedOverride = [&](const std::vector<std::string>& a, const std::string& folder) {
        argv = a;
        workingFolder = folder;
        return true;
    };
    // With No nothing is launched and the panel stays hidden, so the question comes before both.
    dialogs_.answerButton(MsgButton::No);
    control_->RunConnectionTest();
    EXPECT_TRUE(argv.empty());
    EXPECT_TRUE(control_->ComCheckPanel->isHidden());

    // The update window's third test button runs the same check.
    dialogs_.answerButton(MsgButton::Yes);
    update_->CheckTraceRtClick();
    // The script is started through the shell from the data folder, which is also its working
    // folder. The log is later read from that same folder.
    EXPECT_EQ(argv, (std::vector<std::string>{"/bin/sh", folder_.path() + "check_com.sh"}));
    EXPECT_EQ(workingFolder, folder_.path());
    EXPECT_FALSE(control_->ComCheckPanel->isHidden());
    EXPECT_TRUE(control_->ComCheckRichEdit->toPlainText().isEmpty());

    // Before the script has written its log: a message, and the panel stays.
    dialogs_.calls.clear();
    control_->ComCheckLoadButClick();
    // ASSERT, because the next line reads the first message and must not run on an empty list.
    ASSERT_EQ(dialogs_.messages().size(), 1u);
    EXPECT_NE(dialogs_.messages()[0].find("tracert.log"), std::string::npos);
    EXPECT_FALSE(control_->ComCheckPanel->isHidden());

    // The text ends with a line break, and the clipboard must match it exactly, so loading and
    // copying may neither drop nor add one.
    const std::string log = "Velcarta communication check\nWed Dec  9 11:00:00 IST 2026\n\n== http://127.0.0.1:8631\n";
    folder_.write("tracert.log", log);
    control_->ComCheckLoadButClick();
    control_->ComCheckCopyButClick();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), log);
    control_->ComCheckPanelButClick();
    EXPECT_TRUE(control_->ComCheckPanel->isHidden());
}

TEST_F(AutoUpdate, TheEndOfAnAutomaticUpdateReachesTheMainWindowsPanels) {
    Settings.AlertPopup = 1;
    Settings.AutoUpdateGroup4 = 1;
    control_->PassingModePanel->hide();
    // A chat board that changed since the panel last loaded it.
    MakeFolders(folder_.file("Database/Days"));
    ASSERT_TRUE(WriteTextLines(folder_.file("Database/Days/qv_chat.qop"),
                               {"OPEN|OPEN|", "1|דני|2026-12-09 10:41:00|שלום|2"}));
    control_->QvChatAutoPopUp->setChecked(true);
    // The size remembered from the last load serves to notice a change. With 0 any board that has
    // content differs and is read again.
    control_->ChatFileSize = 0;
    // Hands over a finished result directly, without a download. DayDataChanged says that the
    // day's files are new, which is what leads to the chat board.
    update_->Close_Update({.Kind = kUpdateKindAutomatic, .DayDataChanged = true});
    // The board is not read within Close_Update alone, so the read has to be finished before the
    // panel's text and the remembered size are checked.
    FinishChatBoardRead(*control_);
    EXPECT_FALSE(control_->Qv_ChatPanel->isHidden());
    EXPECT_EQ(control_->ChatFileSize, FileSize(folder_.file("Database/Days/qv_chat.qop")));
    EXPECT_NE(control_->ChatRichEdit->toPlainText().toStdString().find("שלום"), std::string::npos);
    // The browse panel's group list offers the alert views, the third chosen.
    ASSERT_EQ(control_->PassingComboBox->count(), 7);
    // The index counts from 0, so 2 is the third of the seven entries.
    EXPECT_EQ(control_->PassingComboBox->currentIndex(), 2);
    EXPECT_EQ(control_->PassingComboBox->currentText().toStdString(), "ריכוז כל ההתראות שנפרצו");
    EXPECT_EQ(control_->AutoUpdateLabelColor, kOn);
    EXPECT_EQ(control_->AutoUpdateLabel->toolTip().toStdString(), "עדכון אוטומטי מופעל");
}

}  // namespace
}  // namespace kvt
