// The open-chart hub: the record a request resolves to, where a new chart window
// goes, the chart template's bar length, and the online path through the download
// thread.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "chart/local_configurations.h"
#include "database/intraday_files.h"
#include "main/chart_request.h"
#include "main/waiting_form.h"
#include "platform/sys/text_file.h"
#include "portfolio/down_thrd.h"
#include "tests/main/chart_hub_fixture.h"
#include "tests/update/test_http_server.h"
#include "tools/fixtures/quote_files.h"

namespace kvt {
namespace {

using namespace test;

std::string Describe(const SecurityRecord& r) {
    const std::int32_t number = r.Number, index = r.IndexCode;
    return std::to_string(number) + " " + std::to_string(r.Group) + "/" + std::to_string(r.Subtype) + "/" +
           r.SectorCode.str() + "/" + std::to_string(index) + " [" + r.Symbol.str() + "] " + r.Name.str();
}

class OpenChartHubTest : public ChartHubTest {};

TEST_F(OpenChartHubTest, ResolvesIntradayPseudoRecords) {
    const std::int32_t today = static_cast<std::int32_t>(EncodeDate(2024, 3, 12));
    CurrentDateTime = today + 0.5;
    const fixtures::Tick ticks[] = {{600, 1900.0, 10}, {601, 1901.0, 5}};
    ASSERT_TRUE(fixtures::WriteTickFile(folder.path(), today, 60000010, 1890.0, ticks));
    StrategyChartRecord strategy;
    strategy.OptionKind = 102;
    strategy.Name.set("מיצוב שורי");
    StrategyChart.set(strategy);

    const struct {
        std::int32_t number, minutes;
        const char* expected;
    } cases[] = {
        // The fixed pseudo-security, daily and intraday.
        {999, 0, "999 2/1//99 [] "},
        {999, 5, "999 7/99/RtV/5 [999] Inday 5m | "},
        // A Tel Aviv share: real-time files of shares, the number as its symbol.
        {kTevaNumber, 5, "1234 7/100/RtV/5 [1234] Inday 5m | טבע"},
        // A foreign share keeps its own symbol.
        {kAppleNumber, 10, "5555 7/220/RtV/10 [AAPL] Inday 10m | Apple"},
        {kBondNumber, 15, "3333 7/105/RtV/15 [3333] Inday 15m | אג\"ח"},
        // An exchange-traded fund takes its index's source.
        {kFundNumber, 30, "2468 7/100/RtV/30 [2468] Inday 30m | *קרן סל"},
        // The synthetic series are not in the table and open only intraday.
        {60000010, 1, "60000010 7/1/IndayV/1 [60000010] Inday 1m | ת\"א 35 סינטטי"},
        {60000010, 0, "0 0/0//0 [] "},
        // The options position takes the strategy's name and market.
        {60000101, 5, "60000101 7/102/RtV/5 [60000101] Inday 5m | מיצוב שורי"},
        // The imported chart.
        {1111111, 0, "1111111 1/4//0 [001] "},
        // A number the table lacks opens nothing.
        {424242, 0, "0 0/0//0 [] "},
        {424242, 5, "0 0/0//0 [] "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.number) + " / " + std::to_string(c.minutes));
        const ChartRecordResult r = ResolveChartRecord(c.number, c.minutes);
        EXPECT_EQ(r.message, "");
        EXPECT_EQ(Describe(r.record), c.expected);
    }
}

TEST_F(OpenChartHubTest, IntradayNameIsCutAt45Characters) {
    const SecurityRecord master = FindSecurity("", 0, kLongNameNumber, "", 0);
    ASSERT_GT(master.Name.raw().size(), 45u - 13u);
    const SecurityRecord r = ResolveChartRecord(kLongNameNumber, 120).record;
    const std::string full = "Inday 120m | " + master.Name.str();
    ASSERT_GT(r.Name.raw().size(), 0u);
    EXPECT_EQ(r.Name.raw().size(), 45u);
    // The kept part is the beginning of the full name.
    EXPECT_EQ(full.rfind(r.Name.str(), 0), 0u);
}

TEST_F(OpenChartHubTest, SecurityWithoutIntradayDataIsRefusedWithAMessage) {
    CurrentDateTime = EncodeDate(2024, 3, 12);
    for (const std::int32_t number : {kEurJpyNumber, std::int32_t{1111111}}) {
        SCOPED_TRACE(number);
        const ChartRecordResult r = ResolveChartRecord(number, 5);
        EXPECT_EQ(r.message, kNoIntradayChartsMessage);
        EXPECT_EQ(static_cast<std::int32_t>(r.record.Number), 0);
    }
    script.calls.clear();
    form->OpenChart(kEurJpyNumber, 5, 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{kNoIntradayChartsMessage});
    EXPECT_TRUE(OpenedCharts(*form).empty());
}

TEST_F(OpenChartHubTest, ImportedChartTakesTheImportedSymbol) {
    ImportedSymbol.set("MYCSV");
    const SecurityRecord r = ResolveChartRecord(1111111, 0).record;
    EXPECT_EQ(r.Symbol.str(), "MYCSV");
    EXPECT_EQ(r.Name.str(), "MYCSV");
}

TEST_F(OpenChartHubTest, CascadeSlotsAndPlacement) {
    const struct {
        int children, slot;
    } slotCases[] = {{1, 1}, {8, 8}, {9, 10}, {10, 1}, {18, 10}, {19, 1}, {27, 10}};
    for (const auto& s : slotCases) {
        SCOPED_TRACE(s.children);
        EXPECT_EQ(CascadeSlot(s.children), s.slot);
    }

    ChartPlacementInput in;
    in.chartWidth = 900;
    in.chartHeight = 500;
    in.splitterWidth = 4;
    in.panelWidth = 300;
    in.panelHeight = 610;
    in.panelBaseWidth = 1100;
    in.slot = 10;
    EXPECT_EQ(ChartWindowRect(in), QRect(0, 180, 896, 500));
    // Beside an open browse panel the width is cut to what is left of the screen.
    in.panelOpen = true;
    EXPECT_EQ(ChartWindowRect(in), QRect(0, 180, 1100 - 300 - 4 - 50, 500));
    in.panelBaseWidth = 1400;
    EXPECT_EQ(ChartWindowRect(in), QRect(0, 180, 896, 500));
    in.panelBaseWidth = 1100;
    in.mode = 1;
    EXPECT_EQ(ChartWindowRect(in), QRect(0, 0, 746, 600));
    in.panelOscillatorMode = true;
    EXPECT_EQ(ChartWindowRect(in), QRect(0, 0, 746, 510));
    // Beside the panel, but inside the area where the area is narrower (the palette
    // docked beside it) or lower.
    in.viewportWidth = 520;
    in.viewportHeight = 480;
    EXPECT_EQ(ChartWindowRect(in), QRect(0, 0, 520, 480));
    in.viewportWidth = in.viewportHeight = 0;
    in.mode = 2;
    in.stored.Left = 15;
    in.stored.Top = 25;
    in.stored.Width = 400;
    in.stored.Height = 300;
    EXPECT_EQ(ChartWindowRect(in), QRect(15, 25, 400, 300));
}

TEST_F(OpenChartHubTest, CascadedWindowsStayInsideTheVisibleArea) {
    ChartPlacementInput in;
    in.chartWidth = 1904;  // the chart size of a wide screen
    in.chartHeight = 900;
    in.splitterWidth = 4;
    in.panelBaseWidth = 1920;
    in.slot = 3;
    in.viewportWidth = 1520;
    in.viewportHeight = 820;
    EXPECT_EQ(ChartWindowRect(in), QRect(0, 40, 1520, 780));
    // A window smaller than the area keeps its size; an unknown area caps nothing.
    in.chartWidth = 804;
    in.chartHeight = 500;
    EXPECT_EQ(ChartWindowRect(in), QRect(0, 40, 800, 500));
    in.viewportWidth = in.viewportHeight = 0;
    in.chartWidth = 1904;
    EXPECT_EQ(ChartWindowRect(in), QRect(0, 40, 1900, 500));
    // A layout's stored place is the user's own.
    in.viewportWidth = 600;
    in.viewportHeight = 400;
    in.mode = 2;
    in.stored.Width = 900;
    in.stored.Height = 700;
    EXPECT_EQ(ChartWindowRect(in), QRect(0, 0, 900, 700));
}

TEST_F(OpenChartHubTest, NewWindowsCascadeAndTheModeResets) {
    for (int i = 1; i <= 10; ++i) form->OpenChart(kTevaNumber, 0, 0);
    const QList<QMdiSubWindow*> children = form->mdiArea()->subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(children.size(), 10);
    EXPECT_EQ(OpenChartCount, 10);
    const int tops[] = {0, 20, 40, 60, 80, 100, 120, 140, 180, 0};
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(children[i]->geometry().top(), tops[i]);
        EXPECT_EQ(children[i]->geometry().left(), 0);
    }
    // A layout's place serves only the window created next.
    CurrentScreenConfig.Left = 33;
    CurrentScreenConfig.Top = 44;
    CurrentScreenConfig.Width = 321;
    CurrentScreenConfig.Height = 234;
    ChartPlacementMode = 2;
    form->OpenChart(kAppleNumber, 0, 0);
    EXPECT_EQ(ChartPlacementMode, 0);
    // (The chart window sizes its own contents; the place is the hub's.)
    const QMdiSubWindow* placed = form->mdiArea()->subWindowList(QMdiArea::CreationOrder).back();
    EXPECT_EQ(placed->geometry().topLeft(), QPoint(33, 44));
}

TEST_F(OpenChartHubTest, ManyWindowsWarnFirstAndStillOpen) {
    for (int i = 0; i < 26; ++i) form->mdiArea()->addSubWindow(new QWidget)->show();
    script.calls.clear();
    form->OpenChart(kTevaNumber, 0, 0);
    ASSERT_FALSE(script.calls.empty());
    EXPECT_EQ(script.calls.front().text, kManyWindowsWarning);
    ASSERT_EQ(OpenedCharts(*form).size(), 1u);
}

TEST_F(OpenChartHubTest, MissingHistoryShowsNoDataAndOpensNothing) {
    script.calls.clear();
    form->OpenChart(kNoHistoryNumber, 0, 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{MsgNoData});
    EXPECT_TRUE(OpenedCharts(*form).empty());
    EXPECT_EQ(OpenChartCount, 0);
    // Unknown numbers open nothing and say nothing.
    form->OpenChart(424242, 0, 0);
    EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(OpenChartHubTest, TemplateBarLengthAppliesOnlyWhenAsked) {
    const struct {
        std::uint8_t mode;
        bool explicitPeriod;
        double option;
        bool applies;
    } cases[] = {
        {2, false, 10.0, true},
        {2, true, 10.0, false},  // the ticker's own bar length wins
        {2, false, 0.0, false},  // without the intraday-template option
        {2, false, 9.99, false},
        {1, false, 10.0, false},
        {0, false, 10.0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + (c.explicitPeriod ? " explicit " : " ") + std::to_string(c.option));
        EXPECT_EQ(TemplateSetsBarLength(c.mode, c.explicitPeriod, c.option), c.applies);
    }
}

TEST_F(OpenChartHubTest, TemplateBarLengthIsReadFromTheActiveTemplate) {
    ASSERT_TRUE(WriteTextLines(folder.file("NLINES/Conf/Short"), {"GRAPH KIND=CANDLES", "TIME KIND=INDAY|15"}));
    ASSERT_TRUE(WriteTextLines(folder.file("NLINES/Conf/Broken"), {"TIME KIND=INDAY|abc"}));
    ASSERT_TRUE(WriteTextLines(folder.file("NLINES/Conf/Daily"), {"TIME KIND=DAYS"}));
    const struct {
        const char* templateName;
        std::int32_t minutes;
    } cases[] = {
        {"Short", 15},
        {"Daily", 0},
        {"Broken", 0},         // not a number: 0, never an error
        {"Gone", 0},           // a missing template
        {"../Conf/Short", 0},  // a name with a path is not read
        {"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.templateName);
        ChartTemplateName = c.templateName;
        EXPECT_EQ(form->ReadTemplateMinutes(), c.minutes);
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(OpenChartHubTest, DailyRequestOpensTheTemplatesIntradayChart) {
    ASSERT_TRUE(WriteTextLines(folder.file("NLINES/Conf/Short"), {"GRAPH KIND=CANDLES", "TIME KIND=INDAY|15"}));
    Settings.OpenChartMode = 2;
    Settings.MainConfIntraday = 10.0;
    ChartTemplateName = "Short";
    form->OpenChart(kTevaNumber, 0, 0);
    const auto charts = OpenedCharts(*form);
    ASSERT_EQ(charts.size(), 1u);
    EXPECT_EQ(+charts[0].Group, 7);
    EXPECT_EQ(+charts[0].Subtype, 100);
    EXPECT_EQ(std::int32_t(charts[0].IndexCode), 15);
    EXPECT_EQ(charts[0].Name.str(), "Inday 15m | טבע");
    // The ticker's request to keep its bar length is used up by one request.
    ExplicitPeriodRequested = 1;
    form->OpenChart(kAppleNumber, 0, 0);
    EXPECT_EQ(ExplicitPeriodRequested, 0);
}

TEST_F(OpenChartHubTest, OfflinePointAndFigureRequestLoadsIntoTheAskingWindow) {
    std::vector<std::int32_t> loaded;
    LoadSecurityInPFWindow = [&](QWidget*, const SecurityRecord& s) { loaded.push_back(std::int32_t(s.Number)); };
    QWidget pf;
    form->OpenChartInPFWindow(&pf, kAppleNumber, 0);
    EXPECT_EQ(loaded, std::vector<std::int32_t>{kAppleNumber});
    EXPECT_TRUE(OpenedCharts(*form).empty());
}

class OnlineChartHubTest : public ChartHubTest {
protected:
    void SetUp() override {
        ChartHubTest::SetUp();
        oldSite = SiteBaseUrl.get();
        // Nothing listens there: every download fails at once.
        SiteBaseUrl.set("http://127.0.0.1:1/");
        Settings.UpdateServerMode = 1;
        WorkOnline = 1;
        waiting = std::make_unique<TWaitingForm>(form.get());
        WaitingForm = waiting.get();
    }
    void TearDown() override {
        DownThrd::WaitIdle(30000);
        WaitingForm = nullptr;
        waiting.reset();
        SiteBaseUrl.set(oldSite);
        ChartHubTest::TearDown();
    }
    std::string oldSite;
    std::unique_ptr<TWaitingForm> waiting;
};

TEST_F(OnlineChartHubTest, DownloadsFirstThenOpensTheChart) {
    form->OpenChart(kTevaNumber, 0, 0);
    EXPECT_FALSE(waiting->isHidden());
    ASSERT_TRUE(DownThrd::WaitIdle(30000));
    EXPECT_TRUE(waiting->isHidden());
    const auto charts = OpenedCharts(*form);
    ASSERT_EQ(charts.size(), 1u);
    EXPECT_EQ(static_cast<std::int32_t>(charts[0].Number), kTevaNumber);
}

TEST_F(OnlineChartHubTest, RequestsWhileBusyEachOpenTheirOwnChart) {
    form->OpenChart(kTevaNumber, 0, 0);
    form->OpenChart(kAppleNumber, 0, 0);
    ASSERT_TRUE(DownThrd::WaitIdle(30000));
    std::vector<std::int32_t> numbers;
    for (const SecurityRecord& r : OpenedCharts(*form)) numbers.push_back(std::int32_t(r.Number));
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (std::vector<std::int32_t>{kTevaNumber, kAppleNumber}));
    EXPECT_FALSE(form->QueuedChartRequest.has_value());
}

TEST_F(OnlineChartHubTest, CompletionForAClosedPointAndFigureWindowIsDropped) {
    std::vector<std::int32_t> loaded;
    LoadSecurityInPFWindow = [&](QWidget*, const SecurityRecord& s) { loaded.push_back(std::int32_t(s.Number)); };
    auto kept = std::make_unique<QWidget>();
    form->OpenChartInPFWindow(kept.get(), kAppleNumber, 0);
    ASSERT_TRUE(DownThrd::WaitIdle(30000));
    EXPECT_EQ(loaded, std::vector<std::int32_t>{kAppleNumber});

    loaded.clear();
    auto closed = std::make_unique<QWidget>();
    form->OpenChartInPFWindow(closed.get(), kTevaNumber, 0);
    closed.reset();
    ASSERT_TRUE(DownThrd::WaitIdle(30000));
    EXPECT_TRUE(loaded.empty());
    EXPECT_TRUE(OpenedCharts(*form).empty());
    EXPECT_TRUE(waiting->isHidden());
}

// A chart asked for online while the chart family's thread runs another job (an
// alert's sound, the alerts' send) waits for it with a box of its own. Cancelling
// that box (its Cancel, its close, its self-close) drops the request: the box goes at once, the server never
// sees its download, no chart opens, and the running job, which another command
// started, goes on to its own end with the flag other downloads poll left clear.
class QueuedChartHubTest : public OnlineChartHubTest {
protected:
    void SetUp() override {
        OnlineChartHubTest::SetUp();
        SiteBaseUrl.set(server.base());
        // Asked for after all, the history comes at once (not an archive: the
        // chart opens on the file it has).
        server.serve("00001234.kvt.zip", "history");
    }
    // Starts a job of the chart family that runs until release is set; its
    // completion is the main window's, as the alert sound's is.
    void StartRunningJob() {
        DownJob job;
        job.mode = 'S';
        job.work = [this] {
            while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        };
        job.done = [this](const DownJob& j, const DownJobResult& r) {
            runningJobExpired.push_back(r.expired);
            form->DownloadThreadDone(j, r);
        };
        runningJob = DownThrd::Start(std::move(job));
        ASSERT_NE(runningJob, 0u);
    }
    void TearDown() override {
        release = true;
        OnlineChartHubTest::TearDown();
    }

    TestHttpServer server;
    std::atomic<bool> release{false};
    std::uint64_t runningJob = 0;
    std::vector<bool> runningJobExpired;
};

// The box shows the queued chart over the running download's own show: each way
// of cancelling it (Cancel, Escape, the box's own close, its self-close) drops the
// request alone and leaves the box showing the running download, with its name.
// The trader's ways say nothing; the self-close, which the trader did not ask for,
// says on the message line that the chart's download failed: it did not open.
TEST_F(QueuedChartHubTest, CancelOnAQueuedChartsBoxDropsTheRequest) {
    // (The keys that cancel a box are the box's own: tests/main/waiting_form_test.cpp.)
    enum class Way { Button, Escape, Close, Timer };
    const struct {
        const char* name;
        Way way;
        bool said;
    } ways[] = {{"Cancel", Way::Button, false}, {"Escape", Way::Escape, false}, {"the box's close", Way::Close, false},
                {"its self-close", Way::Timer, true}};
    ASSERT_FALSE(MsgDownloadFailed.empty());
    for (const auto& w : ways) {
        SCOPED_TRACE(w.name);
        release = false;
        runningJobExpired.clear();
        form->ShowStatusMessage("");
        const long seen = server.requests();
        const WaitingBoxTicket runningBox = ShowWaitingBox("הורדה רצה");
        StartRunningJob();
        if (HasFatalFailure()) return;
        form->OpenChart(kTevaNumber, 0, 0);
        ASSERT_TRUE(form->QueuedChartRequest.has_value());
        ASSERT_TRUE(waiting->isVisible());
        ASSERT_NE(waiting->StaticText1->text().toStdString(), "הורדה רצה");
        switch (w.way) {
            case Way::Button: waiting->CancelBut->OnClick(); break;
            case Way::Escape: {
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(waiting.get(), &escape);
                break;
            }
            case Way::Close: waiting->close(); break;
            case Way::Timer: waiting->CloseTimerTimer(); break;
        }
        QApplication::processEvents();
        EXPECT_TRUE(waiting->isVisible()) << "the box went while the running download runs";
        EXPECT_EQ(waiting->StaticText1->text().toStdString(), "הורדה רצה");
        EXPECT_FALSE(form->QueuedChartRequest.has_value());
        EXPECT_EQ(form->MessageLabel->text().toStdString() == MsgDownloadFailed, w.said)
            << form->MessageLabel->text().toStdString();
        EXPECT_TRUE(DownThrd::IsRunning(runningJob));
        release = true;
        ASSERT_TRUE(DownThrd::WaitIdle(30000));
        CloseWaitingBox(runningBox);
        EXPECT_EQ(runningJobExpired, std::vector<bool>{false});
        EXPECT_EQ(server.requests(), seen);
        EXPECT_TRUE(OpenedCharts(*form).empty());
        EXPECT_TRUE(waiting->isHidden());
        // Asked for again with the thread free, the chart downloads from the same
        // server and opens, as ever.
        form->OpenChart(kTevaNumber, 0, 0);
        ASSERT_TRUE(DownThrd::WaitIdle(30000));
        EXPECT_EQ(server.requests(), seen + 1);
        EXPECT_EQ(OpenedCharts(*form).size(), 1u);
        form->mdiArea()->closeAllSubWindows();
        Flush();
        ASSERT_TRUE(OpenedCharts(*form).empty());
    }
}

}  // namespace
}  // namespace kvt
