/*
 * Checks how addresses are built for each kind of server file and how downloads from the main and
 * update windows end, from a plain success to refused connections, bad archives and forbidden
 * redirects. Each download goes to a small local server, and the test then compares the outcome,
 * the shared success and busy flags, the log and the files on the disk. A rule that runs through
 * the tests is that a failed transfer leaves the old target as it was and no temporary file
 * behind. Site address, settings, logging and the failure count are global, so the fixture sets
 * them up and the address tests restore what they change.
 */
#include "update/server_download.h"

#include <gtest/gtest.h>

#include <thread>

#include "database/globals.h"
#include "database/logs.h"
#include "database/master_table.h"
#include "database/settings_record.h"
#include "platform/sys/date_time.h"
#include "platform/sys/paths.h"
#include "platform/sys/save_file.h"
#include "tests/support/hostile_zip.h"
#include "tests/support/temp_folder.h"
#include "tests/update/test_http_server.h"
#include "tests/update/test_https_server.h"

namespace kvt {
namespace {

using test::TempFolder;
using test::TestHttpServer;

// The top-level name "invalid" is reserved and never resolves, so this fails at the name lookup.
constexpr const char* kUnknownHost = "http://no-such-host.invalid/";
// Nothing normally listens on port 1 of the local machine, so the name is fine but the connection
// is refused at once.
constexpr const char* kRefused = "http://127.0.0.1:1/";

// A data folder with logging on, the site pointing at base, and both windows'
// components set.
class Downloads : public ::testing::Test {
protected:
    void SetUp() override {
        oldSite_ = SiteBaseUrl.get();
        oldSettings_ = Settings;
        Settings.UpdateServerMode = 1;
        LoggingOn = 1;
        // Comes after LoggingOn is set, and gives the tests the Update.log that Log() reads.
        CreateLogFiles();
        // The count outlives a single download and changes what the third failure in a row
        // reports, so it must not carry over from another test.
        ConnectionFailures = 0;
        SiteBaseUrl.set(server_.base());
        UseComponent(1);
    }
    void TearDown() override {
        SiteBaseUrl.set(oldSite_);
        Settings = oldSettings_;
        LoggingOn = 0;
        // Both windows go back to component 1, whichever one the test chose.
        MainWindowHttp().Configure(1, 0);
        UpdateWindowHttp().Configure(1, 0);
    }
    // The two windows have separate clients; both are switched, so a test can use either download
    // function afterwards.
    void UseComponent(std::uint8_t component) {
        MainWindowHttp().Configure(component, 0);
        UpdateWindowHttp().Configure(component, 0);
    }
    std::string Log() { return temp_.read("Update.log"); }
    // Temp files of the transfers live under "Database/"; none may stay.
    std::vector<std::string> LeftoverTemps() {
        // Only files directly under "Database/" are collected, while subfolders such as Rt or Days
        // are passed over. Targets of these tests must therefore lie in a subfolder or elsewhere,
        // or they would be taken for leftovers.
        std::vector<std::string> names;
        for (const auto& n : test::RawListing(temp_.file("Database")))
            if (FileExists(temp_.file("Database/" + n))) names.push_back(n);
        return names;
    }

    // Built before scope_, which points the data folder at it.
    TempFolder temp_;
    test::DataFolderScope scope_{temp_.path()};
    TestHttpServer server_;
    std::string oldSite_;
    SettingsRecord oldSettings_{};
};

// The base address depends on the server mode: 0 and 1 give the site, 2 the data server. The path
// then depends on the kind of file, and zipped files get ".zip" added to their full name, so
// 20240305.kv2 becomes 20240305.kv2.zip.
TEST(ServerUrls, LayoutPerKindOfFileAndServerMode) {
    const std::string oldSite = SiteBaseUrl.get(), oldData = DataServerBaseUrl.get();
    SiteBaseUrl.set("http://site.example/");
    DataServerBaseUrl.set("http://data.example/");
    SecurityRecord share{};
    share.Group = 2;
    share.Number = 1234;
    const TDateTime day = EncodeDate(2024, 3, 5);
    const std::string b = "http://b/";
    // The addresses are computed while this table is being filled, so both base addresses must
    // already be set above. In the last case a name that is itself a full address passes through
    // unchanged.
    struct Case {
        std::string got;
        std::string expected;
    } cases[] = {
        {ServerBaseUrl(0), "http://site.example/"},
        {ServerBaseUrl(1), "http://site.example/"},
        {ServerBaseUrl(2), "http://data.example/"},
        {PlainFileUrl(b, "server.txt"), "http://b/user/ver4kvt/server.txt"},
        {ZippedFileUrl(b, "20240305.kv2"), "http://b/user/ver43zip/20240305.kv2.zip"},
        {DatabaseFileUrl(b, HistoryServerName(share)), "http://b/databasez/group2/00001234.kvt.zip"},
        {DatabaseFileUrl(b, IntradayServerName(day, 60000010)), "http://b/databasez/indayv/20240305.60000010.zip"},
        {EventFileUrl(b, "20240305_blist48"), "http://b/databasez/blist/20240305_blist48.zip"},
        {UpdateFormUrl(b, "", "pas.qop", false), "http://b/user/ver4kvt/pas.qop"},
        {UpdateFormUrl(b, "", "20240305.kv1", true), "http://b/user/ver43zip/20240305.kv1.zip"},
        {UpdateFormUrl(b, "databasez/blist/", "20240305_inday", true), "http://b/databasez/blist/20240305_inday.zip"},
        {UpdateFormUrl(b, "user/", "server.txt", false), "http://b/user/server.txt"},
        {MainFormUrl(b, "20240305.Tas_kvi", true, false), "http://b/user/ver43zip/20240305.Tas_kvi.zip"},
        {MainFormUrl(b, "group9/90000001.kvt", true, true), "http://b/databasez/group9/90000001.kvt.zip"},
        {MainFormUrl(b, "http://x/y.shtml?a=1", false, false), "http://x/y.shtml?a=1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(c.got, c.expected);
    }
    // Later tests in the same process read these globals.
    SiteBaseUrl.set(oldSite);
    DataServerBaseUrl.set(oldData);
}

// A worker's job answers the address and the checks setting it took when it started,
// whatever the settings say meanwhile; other threads, and the job's thread after
// it, read the settings.
TEST(ServerUrls, AJobKeepsTheSettingsItStartedWith) {
    const std::string oldSite = SiteBaseUrl.get(), oldData = DataServerBaseUrl.get();
    const std::uint8_t oldMode = Settings.UpdateServerMode, oldChecks = Settings.CommChecks;
    SiteBaseUrl.set("http://site.example/");
    DataServerBaseUrl.set("http://data.example/");
    Settings.UpdateServerMode = 2;
    Settings.CommChecks = 1;
    // Taken with mode 2 and the checks on, so it holds the data server's address and true.
    const JobSettings taken = TakeJobSettings();
    // The settings window changes both after the job started.
    Settings.UpdateServerMode = 1;
    Settings.CommChecks = 0;
    // Written by the thread and read here only after the join, so they need no lock.
    JobSettings during, nested, after;
    // A thread of its own shows that the scope binds the settings to the thread that opened it:
    // this one keeps reading the changed settings.
    std::thread([&] {
        {
            const JobServerScope scope(taken);
            during = TakeJobSettings();
            {
                // The inner scope takes over until its block ends; then the outer one must apply
                // again, which the check after the block confirms.
                const JobServerScope inner({"http://inner.example/", false});
                nested = TakeJobSettings();
            }
            EXPECT_EQ(ServerBaseUrl(), taken.serverBase);
        }
        // Both scopes are closed, so the thread sees the settings as changed meanwhile: mode 1
        // with the site address, and no checks.
        after = TakeJobSettings();
    }).join();
    EXPECT_EQ(during.serverBase, "http://data.example/");
    EXPECT_TRUE(during.commChecks);
    EXPECT_EQ(nested.serverBase, "http://inner.example/");
    EXPECT_FALSE(nested.commChecks);
    EXPECT_EQ(after.serverBase, "http://site.example/");
    EXPECT_FALSE(after.commChecks);
    EXPECT_EQ(ServerBaseUrl(), "http://site.example/");
    Settings.UpdateServerMode = oldMode;
    Settings.CommChecks = oldChecks;
    SiteBaseUrl.set(oldSite);
    DataServerBaseUrl.set(oldData);
}

TEST(ServerUrls, ComponentSettings) {
    // No value and an empty text are different answers: 0 and 9 give none at all, while 5 gives an
    // agent that is empty.
    EXPECT_EQ(UserAgentForIndex(0), std::nullopt);
    EXPECT_EQ(UserAgentForIndex(1),
              "Mozilla/5.0 (Windows; U; Windows NT 6.1; nl; rv:1.9.2.13) Gecko/20101203 Firefox/3.6.13");
    EXPECT_EQ(UserAgentForIndex(3), "Mozilla/4.0 (compatible; MSIE 8.0; Windows NT 5.1; Trident/4.0)");
    EXPECT_EQ(UserAgentForIndex(5), std::string());
    EXPECT_EQ(UserAgentForIndex(9), std::nullopt);
    // The timeout depends on window and component together: the main window waits 45 seconds with
    // component 1 but 30 with component 2, and the update window waits 30 with component 1.
    EXPECT_EQ(ComponentHttpSettings(HttpWindow::Main, 1, 0).connectTimeoutMs, 45000);
    EXPECT_EQ(ComponentHttpSettings(HttpWindow::Main, 2, 0).connectTimeoutMs, 30000);
    EXPECT_EQ(ComponentHttpSettings(HttpWindow::Update, 1, 0).connectTimeoutMs, 30000);
    EXPECT_FALSE(IsHttpComponent(0));
    EXPECT_FALSE(IsHttpComponent(3));
}

// Runs the same five answers through both components. The outcome is the same for either, but the
// log lines differ: component 1 logs a success and stays silent on a missing file, and component 2
// does the reverse.
TEST_F(Downloads, MainWindowPathsOfBothComponents) {
    const std::string target = temp_.file("Database/Rt/Downloaded.kvt");
    struct Case {
        std::uint8_t component;
        std::string url;
        DownloadOutcome outcome;
        const char* logLine;  // "" when the handler logs nothing
    } cases[] = {
        {1, server_.url("ok.txt"), DownloadOutcome::Ok, "***** AdvHttp1RequestComplete "},
        {2, server_.url("ok.txt"), DownloadOutcome::Ok, ""},
        {1, server_.url("missing"), DownloadOutcome::HttpStatus, ""},
        {2, server_.url("missing"), DownloadOutcome::HttpStatus, "NMHTTP1 Error 03"},
        {1, server_.url("unavailable"), DownloadOutcome::ServerFailed, "AdvHttp1 Error 03"},
        {2, server_.url("unavailable"), DownloadOutcome::ServerFailed, "NMHTTP1 Error 03"},
        {1, std::string(kRefused) + "x", DownloadOutcome::ConnectFailed, "AdvHttp1 Error 03"},
        {2, std::string(kRefused) + "x", DownloadOutcome::ConnectFailed, "Download failed: connection failed"},
        {1, std::string(kUnknownHost) + "x", DownloadOutcome::InvalidHost, "AdvHttp1 Error 03"},
        {2, std::string(kUnknownHost) + "x", DownloadOutcome::InvalidHost, "Download failed: unknown host"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.component) + " " + c.url);
        UseComponent(c.component);
        // Removed so that the file's presence afterwards speaks for this request alone.
        RemoveFile(target);
        // Raised beforehand, because the download has to lower it on failure as well as on
        // success.
        MainDownloadBusy = 1;
        const DownloadResult r = MainDownloadServerFile(c.url, "", target, false, false);
        // The handler's lines are worked out from the result, so they can be compared without
        // searching the log.
        const std::vector<std::string> lines = MainHandlerLogLines(c.component, r);
        EXPECT_EQ(r.outcome, c.outcome) << DescribeDownload(r);
        // The flag must follow the result in both directions; a 1 left from the case before would
        // be wrong after a failure.
        EXPECT_EQ(MainDownloadSucceeded.load(), r.ok() ? 1 : 0);
        EXPECT_EQ(MainDownloadBusy.load(), 0);
        EXPECT_EQ(FileExists(target), r.ok());
        if (r.ok()) {
            EXPECT_EQ(temp_.read("Database/Rt/Downloaded.kvt"), "hello");
            // The body's own temp file is named, not the target; it is gone now.
            EXPECT_EQ(r.tempFile.rfind(temp_.file("Database/"), 0), 0u) << r.tempFile;
            EXPECT_FALSE(PathExists(r.tempFile));
            // The shared target names the temporary file of the transfer, not the path the caller
            // asked for.
            EXPECT_EQ(MainDownloadTarget.get(), r.tempFile);
            if (c.component == 1) {
                EXPECT_EQ(lines.front(), "***** AdvHttp1RequestComplete " + r.tempFile);
            }
        }
        if (*c.logLine) {
            ASSERT_FALSE(lines.empty());
            // Only the beginning is compared, since the rest of the line varies with the address
            // or file.
            EXPECT_EQ(lines.front().rfind(c.logLine, 0), 0u) << lines.front();
        } else {
            EXPECT_TRUE(lines.empty());
        }
        // The address is logged for failed requests too.
        EXPECT_NE(Log().find("Download: " + c.url), std::string::npos);
    }
    EXPECT_TRUE(LeftoverTemps().empty());
}

// Compares what the update window is told to show after each transfer, and whether the update has
// to stop. The texts depend on the component, the language and the kind of update.
TEST_F(Downloads, UpdateWindowHandlerTexts) {
    const TDateTime today = EncodeDate(2024, 3, 6);
    UpdateTransferContext he;
    he.hebrew = true;
    he.kind = 1;
    // A day before today, so the prefix shows which of the two dates is used: 05/03/2024 is the
    // update day.
    he.updateDay = EncodeDate(2024, 3, 5);
    he.today = today;
    he.step = 101;
    // Differs from he only in the language, as automatic below differs only in the kind, so a
    // difference in the texts has one cause.
    UpdateTransferContext en = he;
    en.hebrew = false;
    UpdateTransferContext automatic = he;
    automatic.kind = 100;
    const std::string prefix = "05/03/2024 - ";
    const std::string ok = server_.base(), refused = kRefused, unknown = kUnknownHost;
    // An empty status or msg means that the transfer offers no text for that label. The automatic
    // kind gets no status text in any of its cases. With component 2 a refused connection ends the
    // automatic update but not the manual one.
    struct Case {
        std::uint8_t component;
        std::string base;
        const char* name;
        UpdateTransferContext context;
        bool ok;
        std::optional<std::string> status;
        std::optional<std::string> msg;
        bool stop;
    } cases[] = {
        {1, ok, "ok.txt", he, true, prefix + "קובץ הורד בהצלחה, המתן לסיום העדכון", {}, false},
        {2, ok, "ok.txt", he, true, prefix + "קובץ הורד בהצלחה, המתן לסיום העדכון", {}, false},
        {1, ok, "ok.txt", en, true, prefix + "File successfully downloaded,", {}, false},
        {2, ok, "ok.txt", en, true, prefix + "File succesfully downloaded, please wait", {}, false},
        {2, ok, "ok.txt", automatic, true, {}, {}, false},
        // A missing file: the first component shows nothing, the second a warning,
        // and neither ends the update.
        {1, ok, "missing", he, false, {}, {}, false},
        {2, ok, "missing", he, false, "תיתכן בעיה בנתונים, יש להמתין להמשך", {}, false},
        {2, ok, "missing", en, false, "Wait to continue while downloading", {}, false},
        // A server that cannot give the file now (503) does not lack it: with either
        // component the update ends and says why, so that no day is passed over.
        {1, ok, "unavailable", he, false, "תקלה בשרת (503) - העדכון הופסק, יש לנסות שוב מאוחר יותר",
         "תקלה בשרת (503) - העדכון הופסק, יש לנסות שוב מאוחר יותר", true},
        {2, ok, "unavailable", en, false, "Server error 503 - update stopped, please try again later",
         "Server error 503 - update stopped, please try again later", true},
        {1, ok, "unavailable", automatic, false, {}, {}, true},
        {1, refused, "ok.txt", he, false, "ההתחברות לאתר נכשלה - יש לנסות שנית",
         "תקלת תקשורת - לא ניתן לבצע עדכון נתונים", false},
        {2, refused, "ok.txt", en, false, "Connecting to web-site failed, please try again",
         "Communication Error - Update failed", false},
        {2, refused, "ok.txt", automatic, false, {}, "תקלת תקשורת - לא ניתן לבצע עדכון נתונים", true},
        {1, unknown, "ok.txt", he, false, "ההתחברות לאתר נכשלה - יש לנסות שנית",
         "תקלת תקשורת - לא ניתן לבצע עדכון נתונים", false},
        {2, unknown, "ok.txt", he, false, "תקלה תקשורת - לא ניתן לעדכן", {}, true},
        {2, unknown, "ok.txt", en, false, "Updating failed - Communication problem", {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.component) + " " + c.base + c.name + " kind " + std::to_string(c.context.kind));
        UseComponent(c.component);
        SiteBaseUrl.set(c.base);
        // Set back for each case, since several connection failures in a row would otherwise add
        // up to the third, which has an effect of its own.
        ConnectionFailures = 0;
        const UpdateDownloadResult r = UpdateDownloadFile("t/", c.name, false, "Database/Days/x.qop", "", c.context);
        EXPECT_EQ(r.ok, c.ok) << DescribeDownload(r.result);
        EXPECT_EQ(DownloadSucceeded.load(), c.ok ? 1 : 0);
        EXPECT_EQ(r.effect.statusLabel, c.status);
        // Checked apart from the status label: a refused connection fills both with different
        // texts, and a 503 fills both with the same one.
        EXPECT_EQ(r.effect.msgLabel, c.msg);
        EXPECT_EQ(r.effect.stopUpdate, c.stop);
    }
}

// Three refused connections raise the count from 0 to 3, and only the third result carries a line
// for the main window.
TEST_F(Downloads, ThirdConnectionFailureReachesTheMainWindow) {
    UseComponent(1);
    UpdateTransferContext c;
    c.kind = 1;
    SiteBaseUrl.set(kRefused);
    // The results are kept, because the first two are checked for the absence of the line that the
    // third one has.
    std::vector<UpdateDownloadResult> results;
    for (int i = 0; i < 3; ++i) results.push_back(UpdateDownloadFile("", "x", false, "x", "", c));
    EXPECT_FALSE(results[0].effect.mainStatusLine);
    EXPECT_FALSE(results[1].effect.mainStatusLine);
    EXPECT_EQ(results[2].effect.mainStatusLine, "תקלת תקשורת - לא ניתן לבצע עדכון נתונים");
    EXPECT_EQ(ConnectionFailures.load(), 3);
    // A successful request of the first component starts the count again.
    SiteBaseUrl.set(server_.base());
    // The server answers again: one success puts the count back to 0, so two later failures would
    // again stay below the third.
    EXPECT_TRUE(UpdateDownloadFile("t/", "ok.txt", false, "x", "", c).ok);
    EXPECT_EQ(ConnectionFailures.load(), 0);
}

// Covers an error status, an empty body and a cancelled transfer with both components. The
// existing file must keep its content in all six runs.
TEST_F(Downloads, APlainFileIsNeverReplacedByAnErrorBody) {
    temp_.write("Database/Days/pas.qop", "good data");
    for (std::uint8_t component : {1, 2}) {
        UseComponent(component);
        for (const char* path : {"missing", "empty", "slow"}) {
            SCOPED_TRACE(path);
            // For "slow" the flag is already set when the transfer starts, so the test need not
            // wait for the trickling answer. The transfer gets a pointer to it, so it must live
            // until the call returns.
            std::atomic<bool> cancel{std::string(path) == "slow"};
            const DownloadResult r = MainDownloadServerFile(server_.url(path), "", temp_.file("Database/Days/pas.qop"),
                                                            false, false, {.cancel = &cancel});
            EXPECT_FALSE(r.ok());
            EXPECT_EQ(temp_.read("Database/Days/pas.qop"), "good data");
        }
    }
    EXPECT_TRUE(LeftoverTemps().empty());
}

TEST_F(Downloads, AZippedDownloadMustUnpack) {
    SiteBaseUrl.set(server_.base());
    temp_.write("Database/RtV/keep.kvt", "keep");
    const std::string folder = temp_.file("Database/RtV/");
    // A bare name, not an address: it is completed from the site address, and the archive goes to
    // the folder instead of a target file.
    const DownloadResult bad = MainDownloadServerFile("notzip", folder, "", true, false);
    // The transfer itself worked, but an answer that cannot be unpacked still counts as a failed
    // download.
    EXPECT_EQ(bad.outcome, DownloadOutcome::NotUnpacked);
    EXPECT_FALSE(MainDownloadSucceeded.load());
    // The earlier file is still the only one, so nothing was written before the archive was
    // rejected.
    EXPECT_EQ(ListFolder(folder), std::vector<std::string>{"keep.kvt"});

    const DownloadResult good = MainDownloadServerFile("pack", folder, "", true, false);
    EXPECT_TRUE(good.ok()) << DescribeDownload(good);
    EXPECT_EQ(temp_.read("Database/RtV/Packed.kvt"), "packed bytes");
    EXPECT_TRUE(LeftoverTemps().empty());
}

// A file that stays is flushed to the disk before it is put in place; a reply the
// caller deletes at once is not, nor is an archive that is unpacked and deleted.
TEST_F(Downloads, OnlyFilesThatStayAreFlushed) {
    const std::string target = temp_.file("Database/Days/reply.kvt");
    // A running count, so each step compares it with the value taken just before.
    std::uint64_t before = FileFlushCount();
    ASSERT_TRUE(MainDownloadServerFile(server_.url("ok.txt"), "", target, false, false).ok());
    EXPECT_EQ(FileFlushCount() - before, 1u);
    const std::string body = temp_.read("Database/Days/reply.kvt");
    // Removed so that the later comparison reads what the second download wrote and not this file.
    RemoveFile(target);
    before = FileFlushCount();
    // A transient reply skips the flush but must bring the same content.
    ASSERT_TRUE(MainDownloadServerFile(server_.url("ok.txt"), "", target, false, false, {.transient = true}).ok());
    EXPECT_EQ(FileFlushCount() - before, 0u);
    EXPECT_EQ(temp_.read("Database/Days/reply.kvt"), body);
    before = FileFlushCount();
    ASSERT_TRUE(MainDownloadServerFile("pack", temp_.file("Database/RtV/"), "", true, false).ok());
    EXPECT_EQ(FileFlushCount() - before, 1u);  // the unpacked file
    EXPECT_TRUE(LeftoverTemps().empty());
}

TEST_F(Downloads, NoComponentMakesNoRequest) {
    for (std::uint8_t component : {0, 3}) {
        UseComponent(component);
        // An unchanged request count proves that the refusal comes before any connection is made,
        // not from the server's answer.
        const long before = server_.requests();
        EXPECT_EQ(MainDownloadServerFile(server_.url("ok.txt"), "", temp_.file("x"), false, false).outcome,
                  DownloadOutcome::NoComponent);
        UpdateTransferContext c;
        SiteBaseUrl.set(server_.base());
        EXPECT_FALSE(UpdateDownloadFile("t/", "ok.txt", false, "x", "", c).ok);
        EXPECT_EQ(server_.requests(), before);
    }
}

// The request must go out and succeed with the full address, while the log shows the values of
// index1, index2 and nrnum masked. Plain parameters such as kind stay readable.
TEST_F(Downloads, TheLogNeverCarriesASecret) {
    UseComponent(1);
    const std::string url = server_.url("q?index1=user7&index2=secret&nrnum=55&kind=3");
    EXPECT_TRUE(MainDownloadServerFile(url, "", temp_.file("Database/Rt/Downloaded.kvt"), false, false).ok());
    const std::string log = Log();
    EXPECT_NE(log.find("index2=***"), std::string::npos) << log;
    EXPECT_NE(log.find("kind=3"), std::string::npos);
    EXPECT_EQ(log.find("secret"), std::string::npos);
    EXPECT_EQ(log.find("user7"), std::string::npos);
    // Searched with the equals sign, since a bare 55 could turn up in a time or a port number.
    EXPECT_EQ(log.find("=55"), std::string::npos);
}

// Both threads use the main window's client at the same time. If they shared a temporary file or a
// target, one body would end up in the other's file or a download would fail.
TEST_F(Downloads, TwoThreadsLandInTheirOwnTargets) {
    UseComponent(1);
    auto run = [&](const std::string& path, const std::string& target, int& good) {
        for (int i = 0; i < 15; ++i)
            if (MainDownloadServerFile(server_.url(path), "", target, false, false).ok()) ++good;
    };
    // Each thread counts in its own variable, and both are read only after the joins.
    int goodA = 0, goodB = 0;
    std::thread a([&] { run("ok.txt", temp_.file("a/one.txt"), goodA); });
    std::thread b([&] { run("other.txt", temp_.file("b/two.txt"), goodB); });
    a.join();
    b.join();
    EXPECT_EQ(goodA, 15);
    EXPECT_EQ(goodB, 15);
    // Different bodies, so a mix-up between the transfers would show here.
    EXPECT_EQ(temp_.read("a/one.txt"), "hello");
    EXPECT_EQ(temp_.read("b/two.txt"), "other body");
    EXPECT_TRUE(LeftoverTemps().empty());
}

TEST_F(Downloads, TheSecondComponentLogsTheStatusItFound) {
    UpdateTransferContext c;
    c.kind = 1;
    struct Case {
        std::uint8_t component;
        const char* name;
        const char* line;  // "" when no status line is logged
    } cases[] = {
        {2, "ok.txt", "Status found: HTTP/1.1 200 OK"},
        {2, "missing", "Status found: HTTP/1.1 404 Not Found"},
        {1, "ok.txt", ""},
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(std::to_string(cs.component) + " " + cs.name);
        UseComponent(cs.component);
        // Emptied for each case, because the search below covers the whole file and would find the
        // line of the case before.
        temp_.write("Update.log", "");
        const UpdateDownloadResult r = UpdateDownloadFile("t/", cs.name, false, "Database/Days/x.qop", "", c);
        const bool logged = Log().find("Status found:") != std::string::npos;
        // Compared in both directions: component 1 must not log a status line, even after a
        // success.
        EXPECT_EQ(logged, *cs.line != '\0') << Log();
        if (*cs.line) {
            ASSERT_FALSE(r.effect.log.empty());
            // The status line has to come first among the lines of the transfer.
            EXPECT_EQ(r.effect.log.front(), cs.line);
        }
    }
}

// Each hostile answer ends in a failed download with a log line saying why, and
// neither the target file nor the unpacked folder changes.
TEST_F(Downloads, HostileAnswersReplaceNothing) {
    // A second server with its own port counts as another origin, so a redirect to it must be
    // refused.
    TestHttpServer elsewhere;
    // The entry is named keep.kvt, like the file already in the folder, so a partly unpacked
    // archive would show as changed content.
    server_.serve("lying.zip", test::LyingSizeZip("keep.kvt", std::uint64_t{1} << 20, 10));
    server_.serve("wrap.zip", test::WrappingSizeZip());
    // Two entries, one existing name and one new: neither the old content may change nor other.kvt
    // appear when the archive fails.
    server_.serve("late.zip", test::LateFailingZip({{"keep.kvt", "new", 0, false}, {"other.kvt", "new", 0, false}}));
    const std::string target = temp_.file("Database/Days/pas.qop");
    const std::string folder = temp_.file("Database/RtV/");
    // A cap of 1000 bytes, tried both on a plain answer and on a chunked one, which does not state
    // its length in advance.
    TransferLimits small;
    small.maxBytes = 1000;
    TransferLimits quick;  // the "slow" answer brings 10 bytes a second
    // The trickling answer is given up for its low speed after about a second, so the case needs
    // no long wait.
    quick.lowSpeedSeconds = 1;
    struct Case {
        const char* what;
        std::string name;  // the whole URL of a plain file, the server name of an archive
        bool zipped;
        std::optional<TransferLimits> limits;
        DownloadOutcome outcome;
        const char* logLine;
    } cases[] = {
        {"oversized body", server_.url("big"), false, small, DownloadOutcome::TooLarge, "Download failed: too large"},
        {"oversized chunked body", server_.url("bigchunked"), false, small, DownloadOutcome::TooLarge,
         "Download failed: too large"},
        {"trickle", server_.url("slow"), false, quick, DownloadOutcome::TimedOut, "Download failed: timed out"},
        {"cross-origin redirect", server_.url("away?to=" + elsewhere.url("ok.txt")), false, std::nullopt,
         DownloadOutcome::RedirectRefused, "Download failed: redirect refused"},
        {"lying size", "lying", true, std::nullopt, DownloadOutcome::NotUnpacked, "Download not used: not unpacked"},
        {"zip64 wrap", "wrap", true, std::nullopt, DownloadOutcome::NotUnpacked, "Download not used: not unpacked"},
        {"late failure", "late", true, std::nullopt, DownloadOutcome::NotUnpacked, "Download not used: not unpacked"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both the target and the folder are written afresh, so each case is judged on its own.
        temp_.write("Database/Days/pas.qop", "good data");
        temp_.write("Database/RtV/keep.kvt", "old");
        temp_.write("Update.log", "");
        // Set as if an earlier download had succeeded; the failure must take it back to 0.
        MainDownloadSucceeded = 1;
        // Folder and target are passed in each case; whether the answer is unpacked or stored
        // depends on zipped.
        const DownloadResult r = MainDownloadServerFile(c.name, folder, target, c.zipped, false, {.limits = c.limits});
        EXPECT_EQ(r.outcome, c.outcome) << DescribeDownload(r);
        EXPECT_EQ(MainDownloadSucceeded.load(), 0);
        EXPECT_NE(Log().find(c.logLine), std::string::npos) << Log();
        EXPECT_EQ(temp_.read("Database/Days/pas.qop"), "good data");
        // The exact listing excludes leftovers of the unpacking as well as new entries.
        EXPECT_EQ(test::RawListing(folder), std::vector<std::string>{"keep.kvt"});
        EXPECT_EQ(temp_.read("Database/RtV/keep.kvt"), "old");
        EXPECT_TRUE(LeftoverTemps().empty());
    }
    // Refusing the redirect is not enough: the other server must not even have been asked.
    EXPECT_EQ(elsewhere.requests(), 0);
}

TEST_F(Downloads, AnHttpsAnswerIsNeverSentOnToHttp) {
    // Declared before the server that uses the folder, so it is still there when the server goes.
    TempFolder certificates;
    test::TestHttpsServer secure(certificates.path());
    HttpSettings settings = MainWindowHttp().client().settings();
    // The test server's certificate is not known to the system, so its authority is added to the
    // client's current settings; without it the https cases would fail before a redirect is
    // reached.
    settings.caFile = secure.caFile();
    MainWindowHttp().client().setSettings(settings);
    const std::string target = temp_.file("Database/Rt/Downloaded.kvt");
    // The count of plain requests shows the way taken. Going up, the http server is asked once,
    // for the redirect itself; going down it must see none, because the redirect is refused before
    // it is followed.
    struct Case {
        const char* what;
        std::string url;
        DownloadOutcome outcome;
        long httpRequests;  // requests the plain server receives
    } cases[] = {
        {"https itself", secure.url("ok.txt"), DownloadOutcome::Ok, 0},
        {"up from http to https", server_.url("away?to=" + secure.url("ok.txt")), DownloadOutcome::Ok, 1},
        {"down from https to http", secure.url("away?to=" + server_.url("ok.txt")), DownloadOutcome::RedirectRefused,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Old content in place for each case, so both a replacement and its absence can be seen.
        temp_.write("Database/Rt/Downloaded.kvt", "old");
        temp_.write("Update.log", "");
        const long before = server_.requests();
        const DownloadResult r = MainDownloadServerFile(c.url, "", target, false, false);
        EXPECT_EQ(r.outcome, c.outcome) << DescribeDownload(r);
        EXPECT_EQ(server_.requests() - before, c.httpRequests);
        if (r.ok()) {
            // The text that only the https server sends, so the upward redirect really ended
            // there.
            EXPECT_EQ(temp_.read("Database/Rt/Downloaded.kvt"), "secure body");
        } else {
            EXPECT_EQ(temp_.read("Database/Rt/Downloaded.kvt"), "old");
            // The log names the address first asked for, together with the reason.
            EXPECT_NE(Log().find("Download failed: redirect refused: " + c.url), std::string::npos) << Log();
        }
    }
    EXPECT_TRUE(LeftoverTemps().empty());
}

TEST_F(Downloads, CredentialsInAUrlNeverReachTheLog) {
    // "http://" + "dan:hunter2@" + "127.0.0.1:<port>/ok.txt"
    const std::string url = "http://dan:hunter2@" + server_.base().substr(7) + "ok.txt";
    // The result is not looked at: the log has to be clear of the credentials however the request
    // ends.
    MainDownloadServerFile(url, "", temp_.file("Database/Rt/Downloaded.kvt"), false, false);
    const std::string log = Log();
    EXPECT_EQ(log.find("hunter2"), std::string::npos) << log;
    EXPECT_EQ(log.find("dan"), std::string::npos) << log;
    // The masked form must be there, which shows that the line was written and not simply left
    // out.
    EXPECT_NE(log.find("Download: http://***@127.0.0.1:"), std::string::npos) << log;
}

}  // namespace
}  // namespace kvt
