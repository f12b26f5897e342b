// A daily chart switched to a minute chart: the day's minute file of the chart's own
// kind is fetched from a server on 127.0.0.1 before the build, and a switch that
// finds no minutes keeps the daily chart as it was shown. Whether the snapshot is
// fetched again is timed by the computer's clock; the waiting box's Cancel ends
// the switch's fetch alone and keeps the daily chart.
#include <QAction>
#include <QCheckBox>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "chart/mouse_tool_logic.h"
#include "chart/refresh_rules.h"
#include "chart/view_rules.h"
#include "database/globals.h"
#include "database/intraday_files.h"
#include "database/rt_download_times.h"
#include "platform/sys/save_file.h"
#include "platform/sys/text_file.h"
#include "platform/sys/zip_write.h"
#include "tests/chart/chart_mouse_fixture.h"
#include "tests/support/wait_until.h"
#include "tests/update/test_http_server.h"
#include "tools/fixtures/quote_files.h"
#include "tools/fixtures/tool_files.h"
#include "update/server_download.h"

namespace kvt::test {
namespace {

// The minutes of the day the served file holds (16:30 to 17:20), before the clock.
constexpr std::int32_t kFirstMinute = 990, kLastMinute = 1040;
// The program's date as the log-on left it, with the automatic update off since.
constexpr std::int32_t kLogOnMinute = 995;

struct Kind {
    const char* name;
    std::uint8_t group;
    // The server's file of the day, after the date.
    const char* served;
};
constexpr Kind kKinds[] = {
    {"share", 2, ".Tas_kvi"},
    {"bond", 5, ".Tab_kvi"},
    {"share abroad", 3, ".Hul_kvi1"},
    {"index", 1, ""},
};

class GraphFormMinutes : public ChartMouseTest {
protected:
    void SetUp() override {
        ChartMouseTest::SetUp();
        // Ten days after the demo's last day: its minute files lie beyond a minute
        // chart's reach, so the chart's minutes are those of the day's file alone.
        CurrentDateTime = fixtures::DemoLastDay() + 10 + EncodeTime(17, 30, 0);
        clock_ = CurrentDateTime.load();
        SetClock([this] { return clock_.load(); });
        LastRtDownloadTimes.set({});
        RealTimeQuote.set({});
        // The day's files an earlier test fetched are gone: a file is only on the
        // server, or nowhere.
        for (const char* sub : {"Database/RtV/", "Database/IndayV/"})
            for (const std::string& name : ListFolder(folder_->file(sub)))
                if (name.starts_with(DateToYmd(Today()))) RemoveFile(folder_->file(sub + name));
        oldSite_ = SiteBaseUrl.get();
        oldData_ = DataServerBaseUrl.get();
        SiteBaseUrl.set(server_.base());
        DataServerBaseUrl.set(server_.base());
        // The main window's download, as it serves the chart windows.
        ChartHooks.DownloadServerFile = [](const std::string& name, const std::string& folder, bool fromDatabaseArea,
                                           const std::atomic<bool>* cancel) {
            DownloadGuards guards;
            guards.cancel = CancelToken(cancel);
            return EndOfDownload(MainDownloadServerFile(name, folder, "", true, fromDatabaseArea, guards));
        };
        // The waiting box as the main window keeps it: one at a time, each show the
        // new download's, closed only by the download it shows for.
        ChartHooks.ShowWaitingBox = [this](const std::string&, WaitBoxCancel onCancel) {
            return ShowBox(std::move(onCancel));
        };
        ChartHooks.CloseWaitingBox = [this](std::uint64_t box) {
            if (box == 0 || box != boxOwner_) return;
            ++boxClosed_;
            boxOwner_ = 0;
            boxCancel_ = nullptr;
        };
    }
    void TearDown() override {
        server_.release();
        ChartMouseTest::TearDown();
        SetClock({});
        SiteBaseUrl.set(oldSite_);
        DataServerBaseUrl.set(oldData_);
        LastRtDownloadTimes.set({});
    }

    // Another download (another window's, the scanner's) shows the box with its
    // own cancel or none.
    std::uint64_t ShowBox(WaitBoxCancel onCancel = {}) {
        ++boxShown_;
        fetchRunningAtShow_ = fetchRunningAtShow_ || (switching_ && switching_->IndayFetchTask.Busy());
        boxOwner_ = ++lastBox_;
        boxCancel_ = std::move(onCancel);
        return boxOwner_;
    }
    // The box's Cancel: the download it shows for ends, by its own cancel if it has one.
    void PressCancel() {
        if (const WaitBoxCancel cancel = boxCancel_) cancel(WaitBoxEnd::Cancelled);
    }
    // Runs the GUI thread's events until the form's fetch is over.
    static void WaitForTheFetch(TGraphForm* form) {
        ASSERT_TRUE(WaitUntil([form] { return !form->IndayFetchTask.Busy(); }, kBusyMachineMs, [] { Flush(); }));
        form->IndayFetchTask.Finish();
        Flush();
    }
    // Chooses the minute item and waits until its fetch is over.
    static void SwitchAndWait(TGraphForm* form, int minutes) {
        form->PU_MinutesClick(minutes);
        form->IndayFetchTask.Finish();
        Flush();
    }
    // Closes the window, and forgets the snapshot times for the next case.
    static void CloseCase(TGraphForm* form) {
        form->close();
        Flush();
        LastRtDownloadTimes.set({});
    }
    // The minute chart's last bar is the day's minute, and it is in view.
    static void ExpectLastMinute(TGraphForm* form, std::int32_t minute) {
        ASSERT_TRUE(form->Graph);
        EXPECT_NEAR(form->Graph->LastBarDate(), Today() + minute / 1440.0, 1e-9);
        EXPECT_NEAR(form->Graph->LastVisibleDate(), Today() + minute / 1440.0, 1e-9);
    }

    static int Today() { return DatePart(CurrentDateTime.load()); }

    // The daily record of the kind: the TA-35 for the index, else the first of the
    // group whose chart offers minutes.
    static SecurityRecord DailyOf(const Kind& kind) {
        if (kind.group == 1) return FindSecurity("", 0, 1334, "", 1);
        const auto tables = MasterTablesSnapshot();
        for (std::int32_t i = 1; i <= tables->SecurityCount; ++i) {
            const SecurityRecord& s = tables->Securities[static_cast<std::size_t>(i)];
            if (s.Group == kind.group && HasIntradayData(s) && FileSize(GetHistoryFileName(s)) > 25 * 100) return s;
        }
        ADD_FAILURE() << "no " << kind.name;
        return {};
    }

    // The server's name of the day's minute file of the kind (after its folder).
    static std::string ServedName(const Kind& kind, std::int32_t number) {
        return DateToYmd(Today()) + (kind.group == 1 ? "." + std::to_string(number) : std::string(kind.served));
    }

    // The day's minute file of the minute record with the minutes from firstMinute
    // (16:30 unless given) to lastMinute: its name in its folder and its bytes.
    static std::pair<std::string, std::string> DayFile(const SecurityRecord& minute, double price,
                                                       std::int32_t lastMinute,
                                                       std::int32_t firstMinute = kFirstMinute) {
        if (minute.SectorCode.str() == kTickSourceTag) {
            std::vector<fixtures::Tick> ticks;
            for (std::int32_t m = firstMinute; m <= lastMinute; ++m) ticks.push_back({m, price + (m % 7) * 0.1, 100});
            return {BaseName(fixtures::TickFilePath("", Today(), minute.Number)),
                    fixtures::EncodeTickFileBytes(price, ticks)};
        }
        fixtures::RtBlock block{minute.Number, price, {}};
        for (std::int32_t m = firstMinute; m <= lastMinute; ++m) {
            const double last = price + (m % 7) * 0.1;
            block.Minutes.push_back({m, last + 0.2, last - 0.2, last, last, 100});
        }
        return {BaseName(fixtures::RtFilePath("", Today(), minute.Subtype)),
                fixtures::EncodeRtFileBytes(std::vector<fixtures::RtBlock>{block})};
    }

    // Serves the day's minute file of the minute record under its server name, as
    // the server zips it.
    void ServeDayFile(const SecurityRecord& minute, const std::string& name, double price,
                      std::int32_t lastMinute = kLastMinute, std::int32_t firstMinute = kFirstMinute) {
        const auto [entry, bytes] = DayFile(minute, price, lastMinute, firstMinute);
        const auto zip = BuildZip({{entry, bytes, 0, false}});
        ASSERT_TRUE(zip.ok());
        server_.serve(name + ".zip", *zip);
    }

    // Leaves the day's snapshot file on disk as an earlier fetch (the log-on's) did.
    static void PutDayFileOnDisk(const SecurityRecord& minute, double price, std::int32_t lastMinute,
                                 std::int32_t firstMinute = kFirstMinute) {
        const auto [entry, bytes] = DayFile(minute, price, lastMinute, firstMinute);
        ASSERT_TRUE(WriteFileAtomic(DataFolder + "Database/RtV/" + entry, bytes).ok());
    }

    TestHttpServer server_;
    std::string oldSite_, oldData_;
    // The computer's clock as the tests set it.
    std::atomic<TDateTime> clock_{0};
    int boxShown_ = 0, boxClosed_ = 0;
    std::uint64_t boxOwner_ = 0, lastBox_ = 0;
    WaitBoxCancel boxCancel_;
    // The form switching to minutes, and whether its fetch ran when a box went up.
    TGraphForm* switching_ = nullptr;
    bool fetchRunningAtShow_ = false;
};

// The day's file only on the server: one request for it, of the chart's own kind,
// before the build, and the minute chart holds the file's last minute; also when
// the log-on fetched the kind's file a few minutes before (before the market
// opened, say), except for the foreign file, which changes every 15 minutes.
TEST_F(GraphFormMinutes, TheDaysFileIsFetchedBeforeTheBuild) {
    for (const double fetchedAgo : {0.0, 2.0 / 1440}) {
      for (const Kind& kind : kKinds) {
        if (fetchedAgo > 0 && kind.group == 3) continue;
        SCOPED_TRACE(std::string(kind.name) + (fetchedAgo > 0 ? ", fetched 2 minutes before" : ""));
        const SecurityRecord daily = DailyOf(kind);
        ASSERT_NE(+daily.Number, 0);
        const SecurityRecord minute = IntradayRecordForMinutes(daily, 1);
        TGraphForm* form = Open(daily);
        ASSERT_TRUE(form->Graph);
        ASSERT_EQ(form->IsIntraday, 0);
        const std::string name = ServedName(kind, daily.Number);
        ServeDayFile(minute, name, form->Graph->LastClose());
        if (fetchedAgo > 0)
            if (const auto plan = PlanIndayFetch(minute, CurrentDateTime.load()); plan && plan->Kind)
                SetLastRtDownloadTime(*plan->Kind, Now() - fetchedAgo);
        const long before = server_.requests();
        boxShown_ = boxClosed_ = 0;

        SwitchAndWait(form, 1);

        ASSERT_EQ(server_.requests() - before, 1);
        EXPECT_TRUE(server_.last().target.ends_with(name + ".zip")) << server_.last().target;
        ASSERT_TRUE(form->isVisible());
        ASSERT_EQ(form->IsIntraday, 1);
        ASSERT_TRUE(form->Graph);
        EXPECT_EQ(form->IntradayMinutes, 1);
        EXPECT_NEAR(form->Graph->LastBarDate(), Today() + kLastMinute / 1440.0, 1e-9);
        EXPECT_TRUE(form->MinuteItems()[0]->isChecked());
        EXPECT_TRUE(dialogs_->messages().empty());
        EXPECT_EQ(boxShown_, 1);
        EXPECT_EQ(boxClosed_, 1);
        CloseCase(form);
      }
    }
}

// No minutes on the server nor on disk: the window shows the daily chart again,
// with the indicator the user ticked and did not save, says why, and its settings
// file and drawings are as they were.
TEST_F(GraphFormMinutes, ASwitchWithoutMinutesKeepsTheDailyChart) {
    Settings.OpenChartMode = 1;
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        const SecurityRecord daily = DailyOf(kind);
        ASSERT_NE(+daily.Number, 0);
        const std::string settings = ChartSettingsFileName(daily, 0);
        ASSERT_TRUE(WriteTextLines(settings, {"RSI=1", "RSI DAYS=14"}));
        const std::string tools = ToolFileName(daily, 'D', 0);
        fixtures::ToolFields line;
        line.Date1 = fixtures::DemoLastDay() - 60;
        line.Date2 = fixtures::DemoLastDay() - 20;
        line.Price1 = 100;
        line.Price2 = 110;
        ASSERT_TRUE(fixtures::WriteToolFile(tools, std::vector<fixtures::ToolFields>{line}));
        const auto settingsBytes = ReadWholeFile(settings);
        const auto toolBytes = ReadWholeFile(tools);
        ASSERT_TRUE(settingsBytes && toolBytes);

        TGraphForm* form = Open(daily);
        ASSERT_TRUE(form->Graph);
        ASSERT_EQ(form->ChartIndicators.Rsi, 1);
        ASSERT_EQ(form->ChartIndicators.Ma1, 0);
        form->Ma1CB->click();
        ASSERT_EQ(form->ChartIndicators.Ma1, 1);
        const TDateTime from = form->FromDate, until = form->UntilDate;
        const std::size_t messages = dialogs_->messages().size();

        SwitchAndWait(form, 1);

        ASSERT_TRUE(form->isVisible());
        ASSERT_EQ(form->IsIntraday, 0);
        ASSERT_TRUE(form->Graph);
        EXPECT_EQ(+form->Security.Number, +daily.Number);
        EXPECT_EQ(form->Security.Group, daily.Group);
        EXPECT_GT(form->Graph->BarCount(), 100);
        EXPECT_EQ(form->PeriodName, "DAYS");
        EXPECT_EQ(form->ChartIndicators.Rsi, 1);
        EXPECT_EQ(form->ChartIndicators.Ma1, 1);
        EXPECT_TRUE(form->Ma1CB->isChecked());
        EXPECT_EQ(form->FromDate, from);
        EXPECT_EQ(form->UntilDate, until);
        EXPECT_TRUE(form->PU_Daily->isChecked());
        for (QAction* item : form->MinuteItems()) EXPECT_FALSE(item->isChecked());
        const auto shown = dialogs_->messages();
        ASSERT_EQ(shown.size(), messages + 1);
        EXPECT_EQ(shown.back(), "לא קיימים נתונים תוך-יומיים לנייר זה בימי המסחר האחרונים");
        EXPECT_EQ(ReadWholeFile(settings), settingsBytes);
        EXPECT_EQ(ReadWholeFile(tools), toolBytes);
        // Still a daily chart that takes commands: a time frame repaints it.
        form->PU_YearClick();
        EXPECT_EQ(form->TimeFrameLabel, "1Y");
        CloseCase(form);
    }
}

// The daily item chosen while the minute chart waits for its day's file: the daily
// chart stays, and the file that arrives builds nothing.
TEST_F(GraphFormMinutes, TheDailyItemChosenMeanwhileKeepsTheDailyChart) {
    const Kind& kind = kKinds[0];
    const SecurityRecord daily = DailyOf(kind);
    ASSERT_NE(+daily.Number, 0);
    TGraphForm* form = Open(daily);
    ASSERT_TRUE(form->Graph);
    ServeDayFile(IntradayRecordForMinutes(daily, 5), ServedName(kind, daily.Number), form->Graph->LastClose());
    const TStockGraph* shown = form->Graph.get();

    form->PU_MinutesClick(5);
    ASSERT_TRUE(form->IndayFetchTask.Busy());
    form->PU_DailyClick();
    form->IndayFetchTask.Finish();
    Flush();

    EXPECT_EQ(server_.requests(), 1);
    EXPECT_EQ(form->IsIntraday, 0);
    EXPECT_EQ(form->Graph.get(), shown);
    EXPECT_TRUE(form->PU_Daily->isChecked());
    for (QAction* item : form->MinuteItems()) EXPECT_FALSE(item->isChecked());
    EXPECT_TRUE(dialogs_->messages().empty());
    EXPECT_EQ(boxShown_, 1);
    EXPECT_EQ(boxClosed_, 1);
}

// Logged on and no update since, so that the program's date stays there: the
// log-on's snapshot, fetched a while before by the computer's clock, is fetched
// again once more than a minute has passed on that clock, and the day's minutes up
// to the fetch are in the chart's view, past the program's date; within the minute
// the chart is built from the log-on's file. The read-out line under the new chart
// shows its last bar, the price the trader reads as the current one, not the bar
// of the program's date.
TEST_F(GraphFormMinutes, TheSnapshotsAgeIsTakenFromTheComputersClock) {
    struct Row {
        const char* name;
        std::int32_t logOnMinute, clockMinute;
        int fetchedSecondsAgo;
        std::int32_t firstMinute, servedTo;  // the day's minutes on the server
        long requests;
        std::int32_t lastMinute;  // the minute chart's last bar
    } rows[] = {
        {"fetched 30 s before", kLogOnMinute, 17 * 60 + 25, 30, kFirstMinute, kLastMinute, 0, kLogOnMinute - 1},
        {"fetched 2 min before", kLogOnMinute, 17 * 60 + 25, 120, kFirstMinute, kLastMinute, 1, kLastMinute},
        {"logged on at 09:58, minutes to 10:08", 9 * 60 + 58, 10 * 60 + 8, 600, 9 * 60 + 30, 10 * 60 + 8, 1,
         10 * 60 + 8},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const TDateTime logOn = Today() + row.logOnMinute / 1440.0;
        CurrentDateTime = logOn;
        clock_ = Today() + row.clockMinute / 1440.0;
        const SecurityRecord daily = DailyOf(kKinds[0]);
        const SecurityRecord minute = IntradayRecordForMinutes(daily, 1);
        TGraphForm* form = Open(daily);
        ASSERT_TRUE(form->Graph);
        const double price = form->Graph->LastClose();
        PutDayFileOnDisk(minute, price, row.logOnMinute - 1, row.firstMinute);
        ServeDayFile(minute, ServedName(kKinds[0], daily.Number), price, row.servedTo, row.firstMinute);
        SetLastRtDownloadTime(RtSnapshotKind::Shares, clock_.load() - row.fetchedSecondsAgo / 86400.0);
        const long before = server_.requests();

        SwitchAndWait(form, 1);

        EXPECT_EQ(server_.requests() - before, row.requests);
        ASSERT_EQ(form->IsIntraday, 1);
        ExpectLastMinute(form, row.lastMinute);
        const TDateTime last = Today() + row.lastMinute / 1440.0;
        EXPECT_NEAR(form->StatusDate, last, 1e-9);
        const BarReadout readout = form->Graph->GetBarReadout(0, last);
        EXPECT_NE(form->TheDateLabel->text().toStdString().find(FormatDateTime("hh:mm", last)), std::string::npos)
            << form->TheDateLabel->text().toStdString();
        EXPECT_NE(form->ClosingLabel->text().toStdString().find(CutReadoutPrice(readout.CloseText)), std::string::npos)
            << form->ClosingLabel->text().toStdString() << " for " << readout.CloseText;
        EXPECT_EQ(CurrentDateTime.load(), logOn);
        EXPECT_TRUE(dialogs_->messages().empty());
        CloseCase(form);
    }
}

// The program's date not moved since the log-on: a minute chart chosen again 30
// seconds after the switch that fetched its file is built from that file; chosen
// again two minutes after, it asks for the day's file again and holds the minutes
// that came since.
TEST_F(GraphFormMinutes, AMinuteChartChosenAgainLaterAsksAgain) {
    struct Row {
        const char* name;
        int secondsLater;
        long requests;
        std::int32_t lastMinute;
    } rows[] = {
        {"30 s later", 30, 0, kLastMinute},
        {"2 min later", 120, 1, kLastMinute + 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CurrentDateTime = Today() + kLogOnMinute / 1440.0;
        clock_ = Today() + EncodeTime(17, 21, 0);
        const SecurityRecord daily = DailyOf(kKinds[0]);
        const std::string name = ServedName(kKinds[0], daily.Number);
        TGraphForm* form = Open(daily);
        ASSERT_TRUE(form->Graph);
        const double price = form->Graph->LastClose();
        ServeDayFile(IntradayRecordForMinutes(daily, 1), name, price);
        SwitchAndWait(form, 1);
        ASSERT_EQ(form->IsIntraday, 1);
        form->close();
        Flush();
        ServeDayFile(IntradayRecordForMinutes(daily, 1), name, price, kLastMinute + 2);
        clock_ = clock_.load() + row.secondsLater / 86400.0;
        const long before = server_.requests();

        form = Open(daily);
        ASSERT_EQ(form->IsIntraday, 0);
        SwitchAndWait(form, 1);

        EXPECT_EQ(server_.requests() - before, row.requests);
        ASSERT_EQ(form->IsIntraday, 1);
        ExpectLastMinute(form, row.lastMinute);
        CloseCase(form);
    }
}

// The server holds its answer; the waiting box is up before the fetch starts, and
// its Cancel keeps the daily chart as it is shown, says nothing, builds nothing
// from the files on disk and leaves no request running. A minute item chosen
// after that Cancel asks for the file again, and the earlier Cancel does not stop
// that fetch: the minute chart is built from it.
TEST_F(GraphFormMinutes, CancelOnTheWaitingBoxKeepsTheDailyChart) {
    const Kind& kind = kKinds[0];
    const SecurityRecord daily = DailyOf(kind);
    const SecurityRecord minute = IntradayRecordForMinutes(daily, 1);
    TGraphForm* form = Open(daily);
    switching_ = form;
    ASSERT_TRUE(form->Graph);
    const TStockGraph* shown = form->Graph.get();
    const double price = form->Graph->LastClose();
    // An older file of the day on disk, from which nothing may be built.
    PutDayFileOnDisk(minute, price, kFirstMinute + 5);
    const std::string name = ServedName(kind, daily.Number);
    ServeDayFile(minute, name, price);
    server_.hold(name + ".zip");

    form->PU_MinutesClick(1);
    EXPECT_EQ(boxShown_, 1);
    EXPECT_FALSE(fetchRunningAtShow_);
    ASSERT_TRUE(WaitUntil([this] { return server_.waiting() == 1; }));
    PressCancel();
    WaitForTheFetch(form);

    EXPECT_EQ(form->IsIntraday, 0);
    EXPECT_EQ(form->Graph.get(), shown);
    EXPECT_EQ(+form->Security.Number, +daily.Number);
    EXPECT_TRUE(form->PU_Daily->isChecked());
    for (QAction* item : form->MinuteItems()) EXPECT_FALSE(item->isChecked());
    EXPECT_EQ(form->UpdateGraphTimer.interval(), 20000);
    EXPECT_TRUE(dialogs_->messages().empty());
    EXPECT_EQ(boxClosed_, 1);
    EXPECT_EQ(boxOwner_, 0u);

    server_.release();
    form->PU_MinutesClick(1);
    EXPECT_EQ(boxShown_, 2);
    EXPECT_FALSE(fetchRunningAtShow_);
    WaitForTheFetch(form);

    EXPECT_EQ(server_.requests(), 2);
    ASSERT_EQ(form->IsIntraday, 1);
    ExpectLastMinute(form, kLastMinute);
    EXPECT_TRUE(dialogs_->messages().empty());
    EXPECT_EQ(boxClosed_, 2);
}

// Another download shows the box while the switch's file is on its way: the
// Cancel of that box is that download's and stops no switch, and the switch's end
// leaves the box up for the download it now shows for.
TEST_F(GraphFormMinutes, TheSwitchsEndClosesOnlyItsOwnBox) {
    const Kind& kind = kKinds[0];
    const SecurityRecord daily = DailyOf(kind);
    TGraphForm* form = Open(daily);
    ASSERT_TRUE(form->Graph);
    const std::string name = ServedName(kind, daily.Number);
    ServeDayFile(IntradayRecordForMinutes(daily, 1), name, form->Graph->LastClose());
    server_.hold(name + ".zip");

    form->PU_MinutesClick(1);
    ASSERT_TRUE(WaitUntil([this] { return server_.waiting() == 1; }));
    int othersCancelled = 0;
    const std::uint64_t other = ShowBox([&othersCancelled](WaitBoxEnd) { ++othersCancelled; });
    PressCancel();
    server_.release();
    WaitForTheFetch(form);

    EXPECT_EQ(othersCancelled, 1);
    ASSERT_EQ(form->IsIntraday, 1);
    ExpectLastMinute(form, kLastMinute);
    EXPECT_EQ(boxOwner_, other);
    EXPECT_EQ(boxClosed_, 0);
}

}  // namespace
}  // namespace kvt::test
