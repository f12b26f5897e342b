/*
 * Checks sending watch lists to a site and loading them back, against a demo server that the
 * fixture starts. A test either lets that server store what is sent or overrides its reply with
 * fixed bytes, statuses or a trickle. The outcome is checked from the returned counts and flags,
 * and again by reading the lists from disk. The site's address, user, password and settings are
 * globals that the sending and loading code shares, so the fixture restores or clears them after
 * each test, and the request test without a fixture clears what it set.
 */
#include "portfolio/site_sync.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <thread>
#include <iterator>

#include "database/globals.h"
#include "database/logs.h"
#include "database/platform_ini.h"
#include "database/settings_record.h"
#include "platform/sys/cp1255.h"
#include "platform/sys/paths.h"
#include "platform/sys/save_file.h"
#include "platform/sys/url_encode.h"
#include "portfolio/site_send.h"
#include "tests/portfolio/portfolio_test_env.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait_until.h"
#include "tools/demo_server/demo_server.h"
#include "update/server_download.h"

namespace kvt::test {
namespace {

// Binary mode keeps the bytes as they are on disk, so the caller decides on the conversion from
// cp1255. A file that can't be opened gives an empty string.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Fills the optional fields with values other than zero, so that one lost on the way shows up. The
// fractions 12.5, 450.25 and 3.75 are exact in binary, so going through decimal text need not
// change them.
PortfolioRecord Full(std::int32_t number, const std::string& remark, const std::string& date) {
    PortfolioRecord r = ListEntry(number, 1, 300, 12.5, 0);
    r.Remark.set(remark);
    r.Remark2.set("שני");
    r.Enter_Date.set(date);
    r.Top_Limit = 600;
    r.Bot_Limit = 450.25;
    r.AlertStatus = 1;
    r.Enter_Co = 3.75;
    return r;
}

// The fields a round trip keeps (the ids are renumbered).
void ExpectSameRecords(const std::vector<PortfolioRecord>& got, const std::vector<PortfolioRecord>& sent) {
    // A difference in size ends this helper before the loop could index past the shorter list. It
    // doesn't end the calling test, which carries on after the failure.
    ASSERT_EQ(got.size(), sent.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        // Loaded ids count from 1 in list order, so they are compared with the position and not
        // with the id that was sent.
        EXPECT_EQ(+got[i].IdCode, static_cast<std::int32_t>(i + 1));
        EXPECT_EQ(+got[i].TheNrNum, +sent[i].TheNrNum);
        EXPECT_EQ(+got[i].TheMainSug, +sent[i].TheMainSug);
        EXPECT_EQ(+got[i].TheStatus, +sent[i].TheStatus);
        EXPECT_EQ(+got[i].AlertStatus, +sent[i].AlertStatus);
        EXPECT_EQ(got[i].Enter_Date.str(), sent[i].Enter_Date.str());
        EXPECT_EQ(got[i].Exit_Date.str(), sent[i].Exit_Date.str());
        EXPECT_DOUBLE_EQ(got[i].Enter_Price, sent[i].Enter_Price);
        EXPECT_EQ(+got[i].Amount, +sent[i].Amount);
        EXPECT_EQ(got[i].Remark.str(), sent[i].Remark.str());
        EXPECT_EQ(got[i].Remark2.str(), sent[i].Remark2.str());
        EXPECT_DOUBLE_EQ(got[i].Top_Limit, sent[i].Top_Limit);
        EXPECT_DOUBLE_EQ(got[i].Bot_Limit, sent[i].Bot_Limit);
        EXPECT_DOUBLE_EQ(got[i].Enter_Co, sent[i].Enter_Co);
    }
}

// Googletest builds a new fixture for each test, so each one gets its own server with its own data
// folder, and nothing stored by one test can be loaded by the next.
class SiteSync : public PortfolioTestEnv {
protected:
    void SetUp() override {
        PortfolioTestEnv::SetUp();
        // Port 0 lets the system choose a free port. The server is therefore started before its
        // address goes into SiteBaseUrl.
        ASSERT_GT(demo_.Start(0), 0);
        oldSite_ = SiteBaseUrl.get();
        oldSettings_ = Settings;
        SiteBaseUrl.set(demo_.BaseUrl());
        // A Hebrew name with a space in it makes the requests depend on both the cp1255 conversion
        // and the percent encoding.
        SiteUserName.set("דנה כהן");
        SitePassword.set("secret-pass");
        Settings.UpdateServerMode = 1;
        MainWindowHttp().Configure(1, 0);
        MakeFolders(DataFolder + "Database/Days");
        // Logging is on because some tests read Update.log afterwards; TearDown switches it off
        // again.
        LoggingOn = 1;
        CreateLogFiles();
    }
    void TearDown() override {
        // The address and the settings go back to their saved values, while the user name and
        // password are simply emptied. This is done before the base class takes its own
        // environment down.
        SiteBaseUrl.set(oldSite_);
        SiteUserName.set("");
        SitePassword.set("");
        Settings = oldSettings_;
        LoggingOn = 0;
        PortfolioTestEnv::TearDown();
    }
    // Serves one S reply (cp1255 lines).
    // The server has been asked for the lists' reply (a trickling reply is then on its way).
    bool ReplyAsked() const {
        // The log is first taken into a local vector, so both ends of the search belong to one
        // unchanging list. The match is on the bare path; a send asks for the same path and would
        // count too.
        const std::vector<std::string> asked = demo_.requestLog();
        return std::find(asked.begin(), asked.end(), "user/portfolio.shtml") != asked.end();
    }
    // Takes the lines as UTF-8 and serves them as cp1255 with CR LF. The override answers each
    // later request for this path, sends included, until another one replaces it.
    void ServeReply(const std::vector<std::string>& lines) {
        std::string body;
        for (const std::string& l : lines) body += Utf8ToCp1255(l) + "\r\n";
        demo_.setOverride("user/portfolio.shtml", DemoOverride{200, body});
    }

    // The folder must stay declared before the server: members are built in this order, and demo_
    // takes the folder's path. They are destroyed in reverse, so the server goes before its
    // folder.
    TempFolder serverData_;
    DemoServer demo_{serverData_.path()};
    std::string oldSite_;
    SettingsRecord oldSettings_{};
};

TEST(SiteSyncRequest, KeysInOrderAndValuesEncoded) {
    SiteBaseUrl.set("http://site/");
    SiteUserName.set("a b");
    PortfolioRecord r{};
    r.IdCode = 3;
    r.TheNrNum = 629014;
    r.TheMainSug = 2;
    r.TheSubSug = 1;
    r.TheStatus = 1;
    r.Enter_Date.set("05/03/2024");
    r.Enter_Price = 12.5;
    r.Amount = 10;
    // The slash, apostrophe and backslash are dropped, and "&" and "=" are encoded, which gives
    // "absc%26portfolio_name%3Dx". A remark therefore can't add a second portfolio_name key to the
    // request.
    r.Remark.set("a/b's\\c&portfolio_name=x");
    // 0.1 has no exact binary form, yet it must go out as "0.1" and not as a long run of digits.
    r.Enter_Co = 0.1;
    const std::string url = SitePortfolioRequest('A', "תיק", &r);
    // Fields that were not set are still sent, as 0 or as an empty value, so the keys and their
    // order don't depend on the record. The list name is encoded from cp1255, one byte a letter:
    // %FA%E9%F7 for three letters.
    EXPECT_EQ(url,
              "http://site/user/portfolio.shtml?actiontodo=A&only_2010=1&themadad=" + PlatformIni.SiteToken +
                  "&username=a%20b&portfolio_name=%FA%E9%F7&IdCode=3&TheNrNum=629014&TheMainSug=2&TheSubSug=1"
                  "&QopSug=0&TheStatus=1&Enter_Date=20240305&Exit_Date=&Enter_Price=12.5&Exit_Price=0&Top_Limit=0"
                  "&Bot_Limit=0&Amount=10&Remark=absc%26portfolio_name%3Dx&Remark2=&Enter_Co=0.1&Exit_Co=0"
                  "&AlertStatus=0");
    // Without a list name and a record, the request ends after the user name.
    EXPECT_EQ(SitePortfolioRequest('S'), "http://site/user/portfolio.shtml?actiontodo=S&only_2010=1&themadad=" +
                                             PlatformIni.SiteToken + "&username=a%20b");
    SiteBaseUrl.set("");
    SiteUserName.set("");
}

TEST(SiteSyncRequest, SiteDates) {
    // Only a real day written as dd/mm/yyyy is converted. Another layout, blanks or a day that
    // doesn't exist, such as 31/02/2024, gives an empty date and not a partial one.
    const struct {
        const char* text;
        const char* site;
    } cases[] = {{"05/03/2024", "20240305"}, {"", ""}, {"   ", ""}, {"2024-03-05", ""}, {"31/02/2024", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ToSiteDate(c.text), c.site);
    }
}

TEST_F(SiteSync, SendThenLoadGivesTheSameRecords) {
    // The three records cover a Hebrew remark, an empty remark and date, and a remark that looks
    // like another request key.
    const std::vector<PortfolioRecord> sent{Full(kTeva, "קנייה ראשונה", "05/03/2024"), Full(kLeumi, "", ""),
                                            Full(kApple, "a remark &portfolio_name=x", "31/12/2025")};
    WriteList("ירוק", sent);
    EXPECT_TRUE(SendPortfolioToSite("ירוק").ok());
    // With the local file gone, the list read below can only come from what the server stored.
    RemoveFile(WatchListFolder() + "ירוק");
    const SiteLoadResult result = LoadPortfoliosFromSite("");
    EXPECT_TRUE(result.Downloaded);
    EXPECT_EQ(result.ListsWritten, 1);
    ExpectSameRecords(ReadWatchList("ירוק"), sent);
    // The server keeps each user apart, under a safe file name.
    EXPECT_TRUE(FileExists(serverData_.path() + "DemoServer/Portfolios/" + SafeFileName("דנה כהן") + ".txt"));
    // Sending again replaces the site's copy.
    EXPECT_TRUE(SendPortfolioToSite("ירוק").ok());
    EXPECT_EQ(LoadPortfoliosFromSite("").ListsWritten, 1);
    // Three records and not six: a send begins by deleting the site's copy, then adds the records
    // one by one.
    EXPECT_EQ(ReadWatchList("ירוק").size(), 3u);
    // The log holds neither the user name nor the token.
    const std::string log = Cp1255ToUtf8(ReadAll(DataFolder + "Update.log"));
    EXPECT_EQ(log.find("דנה"), std::string::npos);
    // The name is searched for in its encoded form as well, since a logged request address would
    // hold it that way.
    EXPECT_EQ(log.find(PercentEncodeQueryValue("דנה")), std::string::npos);
    EXPECT_EQ(log.find(PlatformIni.SiteToken), std::string::npos);
    EXPECT_EQ(log.find("secret-pass"), std::string::npos);
}

TEST_F(SiteSync, AnEmptyListSendsNothing) {
    demo_.clearRequestLog();
    // The list was never written. The return value counts failed requests, so 0 alone would not
    // show that nothing went out; the empty request log does, and it rules out a lone delete as
    // well.
    EXPECT_EQ(SendPortfolioRecordsToSite("ריק"), 0);
    EXPECT_TRUE(demo_.requestLog().empty());
}

// The replies to the sends are read and deleted at once: none is flushed to the
// disk; the lists a load replaces are.
TEST_F(SiteSync, RepliesDeletedAtOnceAreNotFlushed) {
    WriteList("P", {ListEntry(kTeva, 0), ListEntry(kLeumi, 0), ListEntry(kApple, 0)});
    // The counter is a running total, so only differences mean anything. Three records make four
    // requests, and a flush for each reply would show as 4.
    std::uint64_t before = FileFlushCount();
    EXPECT_EQ(SendPortfolioRecordsToSite("P"), 0);
    EXPECT_EQ(FileFlushCount() - before, 0u);
    before = FileFlushCount();
    EXPECT_EQ(LoadPortfoliosFromSite("").ListsWritten, 1);
    EXPECT_GE(FileFlushCount() - before, 1u);
}

TEST_F(SiteSync, FailedRequestsAreCounted) {
    WriteList("P", {ListEntry(kTeva, 0), ListEntry(kLeumi, 0)});
    demo_.setOverride("user/portfolio.shtml", DemoOverride{500, "Error"});
    // The send goes on after a failure; stopping at the first one would return 1.
    EXPECT_EQ(SendPortfolioRecordsToSite("P"), 3);  // the delete and two adds
    EXPECT_FALSE(SendPortfolioToSite("P").ok());
}

TEST_F(SiteSync, ReplyLines) {
    WriteList("P1", {ListEntry(kApple, 0)});
    WriteList("a_b", {ListEntry(kApple, 0)});
    // The second field is the list's name and the third the record's id. P1's lines are split by
    // P2's and must still end up in one list. Four lines count as skipped: the amount 12.5, the
    // name with a path, the empty name and the id "x".
    ServeReply({
        "0|P1|1|629014|2|1|0|1|2024-03-05||10|0|100|first|0|0||0|0|0",
        "0|P2|1|604611|2|1|0|0|||0|0|0||0|0||0|0|0",
        "0|P1|7|604611|2|1|0|0|||12,5|0|0||0|0||0|0|0",
        "0|P1|8|604611|2|1|0|0|||1|0|12.5||0|0||0|0|0",    // amount 12.5: dropped
        "0|../Defs2010.Dat|1|629014|2|1|0|0|||0|0|0||0|0||0|0|0",  // not a plain name: skipped
        "0|a.b|1|629014|2|1|0|0|||0|0|0||0|0||0|0|0",
        "0|a.b|2|604611|2|1|0|0|||0|0|0||0|0||0|0|0",
        "0||1|629014|2|1|0|0|||0|0|0||0|0||0|0|0",       // no name
        "0|P3|x|629014|2|1|0|0|||0|0|0||0|0||0|0|0",      // id not a number
    });
    const SiteLoadResult result = LoadPortfoliosFromSite("");
    EXPECT_TRUE(result.Downloaded);
    EXPECT_EQ(result.LinesSkipped, 4);
    const auto p1 = ReadWatchList("P1");
    ASSERT_EQ(p1.size(), 2u);  // both groups, the old record gone
    EXPECT_EQ(+p1[0].TheNrNum, kTeva);
    // The site's 2024-03-05 is turned round into the day/month/year form that the records use.
    EXPECT_EQ(p1[0].Enter_Date.str(), "05/03/2024");
    EXPECT_EQ(+p1[0].Amount, 100);
    EXPECT_EQ(+p1[1].TheNrNum, kLeumi);
    // The comma in "12,5" is dropped as a thousands separator would be, so the price becomes 125
    // and not 12.5.
    EXPECT_DOUBLE_EQ(p1[1].Enter_Price, 125);
    // The reply gave this record id 7; it becomes 2, its place in the list.
    EXPECT_EQ(+p1[1].IdCode, 2);
    EXPECT_EQ(ReadWatchList("P2").size(), 1u);
    // The dot in "a.b" becomes an underscore, so the lines replace the existing list a_b. The
    // first line must not be lost when the second arrives.
    EXPECT_EQ(ReadWatchList("a_b").size(), 2u);  // replaced once, both lines
    EXPECT_FALSE(FileExists(DataFolder + "Wlist/Defs2010.Dat"));
    EXPECT_FALSE(FileExists(DataFolder + "Defs2010.Dat"));
}

TEST_F(SiteSync, OneLongNameTakesTheLinesOfItsFirst25Characters) {
    const std::string name = "abcdefghijklmnopqrstuvwxyz1234";  // 30 characters
    // The name in the reply is the first 25 of the 30 characters asked for, "a" to "y". It must
    // match all the same, and the record is then found under the full name.
    ServeReply({"0|abcdefghijklmnopqrstuvwxy|1|629014|2|1|0|0|||0|0|5||0|0||0|0|0",
                "0|other|1|604611|2|1|0|0|||0|0|5||0|0||0|0|0"});
    EXPECT_EQ(LoadPortfoliosFromSite(name).ListsWritten, 1);
    ASSERT_EQ(ReadWatchList(name).size(), 1u);
    EXPECT_TRUE(ReadWatchList("other").empty());
}

TEST_F(SiteSync, ARefusedReplyChangesNothing) {
    WriteList("P1", {ListEntry(kApple, 0)});
    // An error page, an empty body and bare separators all count as not downloaded, although the
    // status is 200. The existing list must survive each of them.
    for (const char* body : {"<html>Error</html>", "", "|||"}) {
        SCOPED_TRACE(body);
        demo_.setOverride("user/portfolio.shtml", DemoOverride{200, body});
        EXPECT_FALSE(LoadPortfoliosFromSite("").Downloaded);
        ASSERT_EQ(ReadWatchList("P1").size(), 1u);
        EXPECT_EQ(+ReadWatchList("P1")[0].TheNrNum, kApple);
    }
}

TEST_F(SiteSync, AListOf20000RecordsIsStillTaken) {
    std::vector<std::string> reply;
    // Fills one list exactly to kSiteListRecordLimit, which shows that the limit itself is still
    // accepted.
    for (std::size_t i = 1; i <= kSiteListRecordLimit; ++i)
        reply.push_back("0|B|" + std::to_string(i) + "|629014|2|1|0|0|||0|0|5||0|0||0|0|0");
    ServeReply(reply);
    const SiteLoadResult result = LoadPortfoliosFromSite("");
    EXPECT_FALSE(result.Refused);
    EXPECT_EQ(result.ListsWritten, 1);
    EXPECT_EQ(ReadWatchList("B").size(), kSiteListRecordLimit);
}

// A reply of nothing but line ends, or of millions of tiny lines, is read a line at
// a time: no list is written and every tiny line is counted as skipped. (The peak
// memory of such a 60 MiB reply is a benchmark figure; a smaller one here.)
TEST_F(SiteSync, AReplyOfEmptyOrTinyLinesWritesNothing) {
    constexpr std::size_t kBytes = std::size_t{1} << 20;
    WriteList("P1", {ListEntry(kApple, 0)});
    // Comparing the whole folder listing also catches a stray new file, which reading P1 alone
    // would miss.
    const std::vector<std::string> before = RawListing(WatchListFolder());
    const auto repeat = [](const std::string& piece, std::size_t times) {
        std::string body;
        body.reserve(piece.size() * times);
        for (std::size_t i = 0; i < times; ++i) body += piece;
        return body;
    };
    const struct {
        const char* what;
        std::string body;
        // Blank lines are not counted as skipped, but short ones with text are: 1 MiB of "x\n"
        // makes 524288 skipped lines.
        int skipped;
    } cases[] = {
        {"bare line ends", repeat("\n", kBytes), 0},
        {"CR LF only", repeat("\r\n", kBytes / 2), 0},
        {"2-byte lines", repeat("x\n", kBytes / 2), static_cast<int>(kBytes / 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        demo_.setOverride("user/portfolio.shtml", DemoOverride{200, c.body});
        const SiteLoadResult result = LoadPortfoliosFromSite("");
        EXPECT_TRUE(result.Downloaded);
        EXPECT_FALSE(result.Refused);
        EXPECT_EQ(result.ListsWritten, 0);
        EXPECT_EQ(result.LinesSkipped, c.skipped);
        EXPECT_EQ(RawListing(WatchListFolder()), before);
        ASSERT_EQ(ReadWatchList("P1").size(), 1u);
    }
}

// A server that keeps a trickle of valid lines going is cut off at the list
// reply's deadline (short here), as a failed load whose log line says why; no list
// changes.
TEST_F(SiteSync, ATricklingReplyEndsAtItsDeadline) {
    WriteList("P1", {ListEntry(kApple, 0)});
    std::string body;
    // The lines are valid and name P1 itself, so applying even part of the reply would replace its
    // kApple record and be seen below.
    for (int i = 0; i < 100; ++i) body += "0|P1|1|629014|2|1|0|0|||0|0|5||0|0||0|0|0\r\n";
    demo_.setOverride("user/portfolio.shtml", DemoOverride{200, body, true});
    // Emptied first, so the message found below can only come from this load.
    folder_.write("Update.log", "");
    TransferLimits limits = SizedTransferLimits(TransferKind::ListReply);
    // Only the deadline is shortened; the other limits stay those of a list reply. The 1500 ms
    // appear in the log as 1.5 s.
    limits.deadlineMs = 1500;
    const SiteLoadResult result = LoadPortfoliosFromSite("", {.limits = limits});
    EXPECT_FALSE(result.Downloaded);
    EXPECT_EQ(result.ListsWritten, 0);
    EXPECT_NE(folder_.read("Update.log").find("Site load: timed out: the transfer took longer than 1.5 s"),
              std::string::npos);
    ASSERT_EQ(ReadWatchList("P1").size(), 1u);
    EXPECT_EQ(+ReadWatchList("P1")[0].TheNrNum, kApple);
    // Every kind of transfer has a deadline of its own.
    for (const TransferKind kind : {TransferKind::PlainFile, TransferKind::ListReply, TransferKind::NewsReply,
                                    TransferKind::HistoryFile, TransferKind::DayArchive})
        EXPECT_GT(SizedTransferLimits(kind).deadlineMs, 0);
    EXPECT_GT(DefaultTransferLimits(false).deadlineMs, 0);
    EXPECT_GT(DefaultTransferLimits(true).deadlineMs, 0);
}

// The window's cancel ends a load whose reply trickles, and no list changes.
TEST_F(SiteSync, ACancelEndsTheLoad) {
    WriteList("P1", {ListEntry(kApple, 0)});
    demo_.setOverride("user/portfolio.shtml",
                      DemoOverride{200, std::string(2000, 'x') + "\r\n", true});
    std::atomic<bool> cancel{false};
    // Cancels only once the server has been asked, so that a running load is stopped and not one
    // yet to begin. If the wait fails, the flag is set anyway and the load can still end.
    std::thread canceller([this, &cancel] {
        test::WaitUntil([this] { return ReplyAsked(); });
        cancel = true;
    });
    const SiteLoadResult result = LoadPortfoliosFromSite("", {.cancel = &cancel});
    // The thread uses the local flag and must be joined before the flag goes out of scope;
    // destroying a thread that is still joinable would end the program.
    canceller.join();
    EXPECT_FALSE(result.Downloaded);
    EXPECT_EQ(result.ListsWritten, 0);
    ASSERT_EQ(ReadWatchList("P1").size(), 1u);
}

// The window's closing cancels its running load from the site: the run ends soon,
// the busy flag is cleared and no list changes.
TEST_F(SiteSync, ClosingTheWindowCancelsItsRunningLoad) {
    WriteList("P1", {ListEntry(kApple, 0)});
    demo_.setOverride("user/portfolio.shtml", DemoOverride{200, "0|P1|1|629014|2|1|0|0|||0|0|5||0|0||0|0|0\r\n", true});
    PortfolioJob job;
    job.Kind = PortfolioJobKind::LoadFromSite;
    // The outcome is taken before the job is moved into Start. Sharing its ownership keeps it
    // readable here after the run has finished with the job.
    const std::shared_ptr<SiteJobOutcome> outcome = job.Outcome;
    PortfolioTr::Start(nullptr, std::move(job));
    // The flag must already be set when Start returns, without waiting for the load to reach the
    // server.
    EXPECT_TRUE(PortfolioBusy.IsSet());
    EXPECT_TRUE(test::WaitUntil([this] { return ReplyAsked(); })) << "the load never asked for the lists";
    PortfolioTr::CancelSiteLoads();
    // Far below the list reply's own deadline.
    ASSERT_TRUE(PortfolioTr::WaitIdle(test::kBusyMachineMs));
    EXPECT_FALSE(PortfolioBusy.IsSet());
    EXPECT_FALSE(outcome->Downloaded.load());
    ASSERT_EQ(ReadWatchList("P1").size(), 1u);
    EXPECT_EQ(+ReadWatchList("P1")[0].TheNrNum, kApple);
}

TEST_F(SiteSync, TheServerRefusesAWrongToken) {
    // The fixture's TearDown doesn't restore the token, so the test does it by hand. The check in
    // between is an EXPECT, which lets the last line run even when it fails.
    const std::string good = PlatformIni.SiteToken;
    PlatformIni.SiteToken = "zz999999";
    WriteList("P", {ListEntry(kTeva, 0)});
    // The delete and the single add are both refused, which makes two failures.
    EXPECT_EQ(SendPortfolioRecordsToSite("P"), 2);
    PlatformIni.SiteToken = good;
}

}  // namespace
}  // namespace kvt::test
