#include "portfolio/down_thrd.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <condition_variable>
#include <mutex>

#include "database/globals.h"
#include "database/logs.h"
#include "database/rt_download_times.h"
#include "database/settings_record.h"
#include "platform/sys/date_time.h"
#include "platform/sys/paths.h"
#include "platform/ui/synchronize.h"
#include "tests/support/temp_folder.h"
#include "tests/update/test_http_server.h"
#include "tools/demo_server/demo_server.h"
#include "update/server_download.h"

namespace kvt {
namespace {

using test::TempFolder;

SecurityRecord Record(std::uint8_t group, std::int32_t number, std::uint8_t subtype = 0, const char* tag = "0") {
    SecurityRecord r{};
    r.Group = group;
    r.Number = number;
    r.Subtype = subtype;
    r.SectorCode.set(tag);
    return r;
}

// A job's work that holds its thread until the test lets it go.
class Gate {
public:
    void open() {
        std::lock_guard lock(m_);
        open_ = true;
        cv_.notify_all();
    }
    void wait() {
        std::unique_lock lock(m_);
        cv_.wait(lock, [this] { return open_; });
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool open_ = false;
};

struct Completions {
    std::vector<DownJobResult> results;
    std::vector<char> modes;
    std::function<void(const DownJob&, const DownJobResult&)> recorder() {
        return [this](const DownJob& job, const DownJobResult& r) {
            EXPECT_TRUE(IsGuiThread());
            modes.push_back(job.mode);
            results.push_back(r);
        };
    }
};

TEST(DownThrd, ChartJobRecords) {
    struct Case {
        SecurityRecord pending;
        std::uint8_t openChartMode;
        double intradayOption;
        std::vector<std::string> expected;  // group/subtype/tag/index code of each record
    } cases[] = {
        {Record(2, 1234), 0, 0, {"2/0/0/0"}},
        {Record(2, 1234), 2, 0, {"2/0/0/0"}},
        {Record(7, 1234, 220, "RtV"), 0, 0, {"7/220/RtV/0", "3/220/RtV/0"}},
        {Record(7, 1234, 100, "RtV"), 2, 10.0, {"7/100/RtV/0", "2/100/RtV/0"}},
        {Record(7, 1234, 99, "RtV"), 0, 0, {"7/99/RtV/0", "1/99/RtV/0"}},
        {Record(7, 1234, 102, "RtV"), 0, 0, {"7/102/RtV/0", "4/102/RtV/0"}},
        {Record(1, 5, 3), 2, 10.0, {"1/3/0/0", "7/3/IndayV/5"}},
        {Record(2, 1234), 2, 10.0, {"2/0/0/0", "7/100/RtV/5"}},
        {Record(3, 1234), 2, 10.0, {"3/0/0/0", "7/220/RtV/5"}},
        {Record(4, 1234, 101), 2, 10.0, {"4/101/0/0", "7/101/RtV/5"}},
        {Record(5, 1234), 2, 10.0, {"5/0/0/0", "7/105/RtV/5"}},
        {Record(6, 1234), 2, 10.0, {"6/0/0/0"}},
        {Record(9, 90000001), 2, 10.0, {"9/0/0/0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.pending.Group) + "/" + std::to_string(c.pending.Subtype) + " mode " +
                     std::to_string(c.openChartMode));
        std::vector<std::string> got;
        for (const auto& r : ChartJobRecords(c.pending, c.openChartMode, c.intradayOption)) {
            got.push_back(std::to_string(r.Group) + "/" + std::to_string(r.Subtype) + "/" + r.SectorCode.str() + "/" +
                          std::to_string(r.IndexCode));
            // Packed fields: compared as copies.
            const std::int32_t number = r.Number, pendingNumber = c.pending.Number;
            EXPECT_EQ(number, pendingNumber);
        }
        EXPECT_EQ(got, c.expected);
    }
}

TEST(DownThrd, FamiliesOfTheJobLetters) {
    for (char m : {'B', 'A', 'S'}) EXPECT_EQ(FamilyOfMode(m), DownFamily::Chart);
    for (char m : {'R', 'N', 'P'}) EXPECT_EQ(FamilyOfMode(m), DownFamily::Quote);
    EXPECT_EQ(FamilyOfMode('X'), std::nullopt);
    DownJob unknown;
    unknown.mode = 'X';
    EXPECT_EQ(DownThrd::Start(unknown), 0u);
}

// Jobs against the demo server (chart data) and the test server (quotes).
class DownThrdOnline : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GT(demo_.Start(0), 0);
        oldSite_ = SiteBaseUrl.get();
        oldSettings_ = Settings;
        SiteBaseUrl.set(demo_.BaseUrl());
        Settings.UpdateServerMode = 1;
        MainWindowHttp().Configure(1, 0);
        CurrentDateTime = EncodeDate(2024, 3, 5) + 0.5;
        LastRtDownloadTimes.set({});
        serverData_.write("Database/Group2/00001234.kvt", "history of 1234");
        serverData_.write("Database/RtV/20240305.Tas_Kvi", "shares snapshot");
        LoggingOn = 1;
        CreateLogFiles();
    }
    void TearDown() override {
        EXPECT_TRUE(DownThrd::WaitIdle(30000));
        EXPECT_EQ(ChartDownloadBusy.load(), 0);
        EXPECT_EQ(QuoteDownloadBusy.load(), 0);
        SiteBaseUrl.set(oldSite_);
        Settings = oldSettings_;
        LoggingOn = 0;
    }
    DownJob ChartJob(const SecurityRecord& security) {
        DownJob job;
        job.mode = 'B';
        job.chartSecurity = security;
        job.done = done_.recorder();
        return job;
    }
    DownJob QuoteJob(char mode, const std::string& url) {
        DownJob job;
        job.mode = mode;
        job.quoteRequestUrl = url;
        job.done = done_.recorder();
        return job;
    }

    TempFolder temp_;
    test::DataFolderScope scope_{temp_.path()};
    TempFolder serverData_;
    DemoServer demo_{serverData_.path()};
    test::TestHttpServer quotes_;
    Completions done_;
    std::string oldSite_;
    SettingsRecord oldSettings_{};
};

TEST_F(DownThrdOnline, ChartJobFetchesThenCompletesOnTheGuiThread) {
    // An intraday shares chart: the snapshot and the daily history behind it.
    const std::uint64_t id = DownThrd::Start(ChartJob(Record(7, 1234, 100, "RtV")));
    ASSERT_NE(id, 0u);
    EXPECT_EQ(DownloadMode.load(), 'B');
    EXPECT_EQ(ChartDownloadBusy.load(), 1);
    ASSERT_TRUE(DownThrd::WaitIdle(30000));
    ASSERT_EQ(done_.results.size(), 1u);
    EXPECT_EQ(done_.results[0].id, id);
    EXPECT_FALSE(done_.results[0].historyFailed);
    EXPECT_EQ(temp_.read("Database/RtV/20240305.Tas_Kvi"), "shares snapshot");
    EXPECT_EQ(temp_.read("Database/Group2/00001234.kvt"), "history of 1234");

    // A security the server lacks: the completion learns that the history failed.
    ASSERT_NE(DownThrd::Start(ChartJob(Record(2, 4321))), 0u);
    ASSERT_TRUE(DownThrd::WaitIdle(30000));
    ASSERT_EQ(done_.results.size(), 2u);
    EXPECT_TRUE(done_.results[1].historyFailed);
}

TEST_F(DownThrdOnline, EachBusyFlagAllowsOneJob) {
    Gate gate;
    DownJob alerts;
    alerts.mode = 'A';
    alerts.work = [&gate] { gate.wait(); };
    alerts.done = done_.recorder();
    ASSERT_NE(DownThrd::Start(alerts), 0u);

    // While the chart family is busy, a beep and a second chart job start nothing;
    // a quote starts a thread of its own.
    DownJob beep;
    beep.mode = 'S';
    beep.done = done_.recorder();
    EXPECT_EQ(DownThrd::Start(beep), 0u);
    EXPECT_EQ(DownThrd::Start(ChartJob(Record(2, 1234))), 0u);
    EXPECT_EQ(DownloadMode.load(), 'B');
    const std::uint64_t quote = DownThrd::Start(QuoteJob('R', quotes_.url("q?nrnum=1")));
    ASSERT_NE(quote, 0u);
    EXPECT_EQ(DownThrd::Start(QuoteJob('P', quotes_.url("q"))), 0u);

    // The quote completes while the chart family still waits.
    while (QuoteDownloadBusy.load()) QCoreApplication::processEvents();
    EXPECT_EQ(done_.modes, std::vector<char>{'R'});
    EXPECT_TRUE(done_.results[0].succeeded);
    EXPECT_EQ(temp_.read("Database/Rt/Downloaded.kvt"), "reply");
    EXPECT_EQ(ChartDownloadBusy.load(), 1);
    gate.open();
    ASSERT_TRUE(DownThrd::WaitIdle(30000));
    EXPECT_EQ(done_.modes, (std::vector<char>{'R', 'A'}));
}

// A request that names its asker and finds its family busy waits for its turn, and
// starts once the running job has completed; a later request of the same asker takes
// the place of its waiting one, and of its running one, whose transfer ends and whose
// completion does not run. A watchdog's expiry takes a waiting job out of the line.
TEST_F(DownThrdOnline, RequestsOfAnAskerWaitForTheirTurnAndTakeTheirEarlierOnesPlace) {
    auto ids = [this] {
        std::vector<std::uint64_t> got;
        for (const DownJobResult& r : done_.results) got.push_back(r.id);
        return got;
    };
    auto job = [this](char mode, const std::string& asker, const std::string& query) {
        DownJob j = QuoteJob(mode, quotes_.url("q?" + query));
        j.asker = asker;
        return j;
    };
    quotes_.hold("q");
    const std::uint64_t row = DownThrd::Start(job('P', "row 1", "row=1"));
    ASSERT_NE(row, 0u);
    const std::uint64_t first = DownThrd::Start(job('R', "window", "window=1"));
    ASSERT_NE(first, 0u);
    EXPECT_TRUE(DownThrd::IsWaiting(first));
    const std::uint64_t second = DownThrd::Start(job('R', "window", "window=2"));
    EXPECT_FALSE(DownThrd::IsWaiting(first));
    EXPECT_TRUE(DownThrd::IsWaiting(second));
    // A request that names no asker still starts nothing.
    EXPECT_EQ(DownThrd::Start(QuoteJob('P', quotes_.url("q"))), 0u);
    EXPECT_EQ(DownThrd::RunningJob(DownFamily::Quote), row);
    quotes_.release();
    ASSERT_TRUE(DownThrd::WaitIdle(30000));
    EXPECT_EQ(ids(), (std::vector<std::uint64_t>{row, second}));
    EXPECT_EQ(quotes_.requests(), 2);
    EXPECT_EQ(quotes_.last().target, "/q?window=2");
    for (const DownJobResult& r : done_.results) EXPECT_EQ(r.reply, "reply");

    // The window asks again while its request runs: that one ends unanswered.
    quotes_.hold("q");
    const std::uint64_t running = DownThrd::Start(job('R', "window", "window=3"));
    while (quotes_.waiting() < 1) QCoreApplication::processEvents();
    const std::uint64_t replacing = DownThrd::Start(job('R', "window", "window=4"));
    EXPECT_TRUE(DownThrd::IsWaiting(replacing));
    // It starts once the replaced one's thread has ended, its reply still held.
    while (DownThrd::IsRunning(running) || DownThrd::IsWaiting(replacing)) QCoreApplication::processEvents();
    quotes_.release();
    ASSERT_TRUE(DownThrd::WaitIdle(30000));
    EXPECT_EQ(ids(), (std::vector<std::uint64_t>{row, second, replacing}));
    EXPECT_EQ(quotes_.last().target, "/q?window=4");

    // The watchdog ends a wait that has not begun: its completion, and no request.
    quotes_.hold("q");
    const std::uint64_t rowAgain = DownThrd::Start(job('P', "row 1", "row=1"));
    const std::uint64_t expiring = DownThrd::Start(job('R', "window", "window=5"));
    ASSERT_TRUE(DownThrd::IsWaiting(expiring));
    EXPECT_TRUE(DownThrd::Expire(expiring));
    EXPECT_FALSE(DownThrd::Expire(expiring));
    EXPECT_FALSE(DownThrd::IsWaiting(expiring));
    ASSERT_EQ(done_.results.size(), 4u);
    EXPECT_TRUE(done_.results[3].expired);
    quotes_.release();
    ASSERT_TRUE(DownThrd::WaitIdle(30000));
    EXPECT_EQ(ids(), (std::vector<std::uint64_t>{row, second, replacing, expiring, rowAgain}));
    EXPECT_EQ(quotes_.last().target, "/q?row=1");
}

TEST_F(DownThrdOnline, WatchdogAbortsAndTheLateCompletionIsDropped) {
    const std::uint64_t first = DownThrd::Start(QuoteJob('R', quotes_.url("slow")));
    ASSERT_NE(first, 0u);
    EXPECT_TRUE(DownThrd::Expire(first));
    EXPECT_FALSE(DownThrd::Expire(first));
    ASSERT_EQ(done_.results.size(), 1u);
    EXPECT_TRUE(done_.results[0].expired);
    EXPECT_EQ(QuoteDownloadBusy.load(), 0);

    // A new job takes the flag; the old thread's end must not clear it.
    Gate gate;
    DownJob news;
    news.mode = 'N';
    news.newsRequestUrl = quotes_.url("slow");
    news.newsFileName = "1234.kvt";
    news.done = done_.recorder();
    const std::uint64_t second = DownThrd::Start(news);
    ASSERT_NE(second, 0u);
    while (DownThrd::IsRunning(first)) QCoreApplication::processEvents();
    EXPECT_EQ(QuoteDownloadBusy.load(), 1);
    EXPECT_EQ(DownThrd::RunningJob(DownFamily::Quote), second);
    DownThrd::Abort(DownFamily::Quote);
    ASSERT_TRUE(DownThrd::WaitIdle(30000));
    // One completion per job, and the aborted news reply was not installed.
    ASSERT_EQ(done_.results.size(), 2u);
    EXPECT_EQ(done_.results[1].id, second);
    EXPECT_FALSE(done_.results[1].succeeded);
    EXPECT_FALSE(FileExists(temp_.file("Database/DataNews/1234.kvt")));
}

TEST_F(DownThrdOnline, AbortedChartJobInstallsNothing) {
    // The history comes from a server that never finishes sending it.
    SiteBaseUrl.set(quotes_.base());
    temp_.write("Database/Group2/00001234.kvt", "old history");
    ASSERT_NE(DownThrd::Start(ChartJob(Record(2, 1234))), 0u);
    while (!MainWindowHttp().client().Connected()) QCoreApplication::processEvents();
    DownThrd::Abort(DownFamily::Chart);
    ASSERT_TRUE(DownThrd::WaitIdle(30000));
    ASSERT_EQ(done_.results.size(), 1u);
    EXPECT_TRUE(done_.results[0].historyFailed);
    EXPECT_EQ(temp_.read("Database/Group2/00001234.kvt"), "old history");
}

TEST_F(DownThrdOnline, QuoteJobLogsWithoutSecrets) {
    ASSERT_NE(DownThrd::Start(QuoteJob('R', quotes_.url("q?index2=secret&kind=1"))), 0u);
    ASSERT_TRUE(DownThrd::WaitIdle(30000));
    const std::string log = temp_.read("Update.log");
    EXPECT_NE(log.find("***** Downloadfile Start:"), std::string::npos);
    EXPECT_NE(log.find("***** Show Quote End"), std::string::npos);
    EXPECT_EQ(log.find("secret"), std::string::npos);
}

}  // namespace
}  // namespace kvt
