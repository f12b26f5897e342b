#include <gtest/gtest.h>

#include <cstdio>

#include <algorithm>

#include "database/dates.h"
#include "database/day_quotes.h"
#include "database/intraday_files.h"
#include "database/platform_ini.h"
#include "database/price_codec.h"
#include "database/quote_id.h"
#include "platform/sys/http_client.h"
#include "platform/sys/number_format.h"
#include "platform/sys/save_file.h"
#include "platform/sys/zip_extract.h"
#include "portfolio/quote_reply.h"
#include "tests/database/quote_test_env.h"
#include "tests/support/temp_folder.h"
#include "tools/demo_server/demo_server.h"
#include "tools/fixtures/demo_live_day.h"
#include "tools/fixtures/demo_server_files.h"
#include "tools/fixtures/history_files.h"
#include "tools/fixtures/quote_files.h"

namespace kvt {
namespace {

using test::TempFolder;

TEST(DemoServerAnswers, StampServerTimeSetsTheTwelfthLine) {
    EXPECT_EQ(StampServerTime("1\r\n2\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\nold\r\nFC\r\n14\r\n", 45355.5),
              "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n45355.5\r\nFC\r\n14\r\n");
    EXPECT_EQ(StampServerTime("a|b", 45355.25), "a|b\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n45355.25\r\n");
}

// The body of a GET of the URL, or "<status>" when it is not 200; the transfer's file
// goes to the folder.
std::string GetBody(HttpClient& client, const std::string& url, const std::string& folder) {
    HttpRequest request;
    request.url = url;
    const HttpResult r = client.Download(request, folder);
    if (!r.ok()) return "<" + std::to_string(r.status) + ">";
    const std::string body = ReadWholeFile(r.file).value_or("");
    std::remove(r.file.c_str());
    return body;
}

class DemoServerLive : public ::testing::Test {
protected:
    void SetUp() override {
        root_.write("Database/Days/pas.qop", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n0\r\nFC\r\n");
        ASSERT_GT(server_.Start(0), 0);
    }
    std::string Get(const std::string& path) { return GetBody(client_, server_.BaseUrl() + path, temp_.path()); }

    TempFolder root_, temp_;
    DemoServer server_{root_.path()};
    HttpClient client_;
};

TEST_F(DemoServerLive, AnswersWhatAStaticFolderCannot) {
    server_.setClock([] { return 46366.75; });
    const std::string ticker = Get("user/ver4kvt/pas.qop");
    EXPECT_NE(ticker.find("\r\n46366.75\r\nFC\r\n"), std::string::npos) << ticker;
    EXPECT_EQ(Get("user/ver4kvt/server.txt"), server_.BaseUrl() + "\r\n");
    EXPECT_EQ(Get("user/ver4kvt/server2020.txt"), server_.BaseUrl() + "\r\n");
    server_.setOverride("user/ver4kvt/server.txt", {200, "ftp://x"});
    server_.setOverride("user/ver4kvt/nothing.kvt", {404, "gone"});
    EXPECT_EQ(Get("user/ver4kvt/server.txt"), "ftp://x");
    EXPECT_EQ(Get("user/ver4kvt/nothing.kvt"), "<404>");
    EXPECT_EQ(server_.requestLog(),
              (std::vector<std::string>{"user/ver4kvt/pas.qop", "user/ver4kvt/server.txt", "user/ver4kvt/server2020.txt",
                                        "user/ver4kvt/server.txt", "user/ver4kvt/nothing.kvt"}));
    server_.clearRequestLog();
    server_.clearOverrides();
    EXPECT_EQ(Get("user/ver4kvt/nothing.kvt"), "<404>");
    EXPECT_EQ(server_.requestLog().size(), 1u);
}

// The launcher gives the server its folder without a trailing "/": every page finds
// the folder's files all the same.
TEST(DemoServerRoot, EveryPageAnswersFromARootWithoutItsSlash) {
    TempFolder folder, temp;
    constexpr std::int32_t kShare = 629014, kFund = 5100123;
    const auto bars = fixtures::MakeDailyBars(46000, 3, 1500);
    folder.write("Database/Group2/00629014.kvt", fixtures::EncodeHistoryBytes(bars, 2, 1));
    folder.write("Database/Days/Events46.kvt", "events");
    folder.write("Database/RtV/20240305.Tas_Kvi", "snapshot");
    folder.write("DemoServer/Funds/" + std::to_string(kFund) + ".qop", "5100123|Fund|0|629014|0|96|TEVA|01/01/2026 00:00\r\n");
    std::string root = folder.path();
    while (!root.empty() && root.back() == '/') root.pop_back();
    DemoServer server(root);
    ASSERT_GT(server.Start(0), 0);
    HttpClient client;
    const auto get = [&](const std::string& path) { return GetBody(client, server.BaseUrl() + path, temp.path()); };
    const auto id = [](std::int32_t number) {
        const PlatformSettings d = DefaultPlatformSettings();
        return IntToStr(QuoteRequestId(number, fixtures::kDemoFieldCode, d.QuoteIdMultiplier, d.QuoteIdAddend));
    };
    const std::string token = DefaultPlatformSettings().SiteToken;
    const std::string list = "user/portfolio.shtml?actiontodo=A&themadad=" + token +
                             "&username=demo&portfolio_name=main&TheNrNum=" + std::to_string(kShare);
    const struct {
        const char* page;
        std::string path;
        std::string begins;  // the answer's first characters
    } cases[] = {
        {"quote (no trade of the clock's day)", "user/get_user_data_2018.shtml?the_id=" + id(kShare) + "&field_code=x&hul=0",
         " |"},
        {"plain file", "user/ver4kvt/Events46.kvt", "events"},
        {"zipped file", "user/ver43zip/20240305.Tas_Kvi.zip", "PK"},
        {"history archive", "databasez/group2/00629014.kvt.zip", "PK"},
        {"list store", list, "OK"},
        {"lists", "user/portfolio.shtml?actiontodo=S&themadad=" + token + "&username=demo", "0|main|"},
        {"fund holdings", "user/get_fund.shtml?nrnum=" + id(kFund), "5100123|Fund|"},
    };
    server.setClock([] { return 46366.0; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        const std::string body = get(c.path);
        EXPECT_EQ(body.substr(0, c.begins.size()), c.begins) << body;
    }
}

// The demo server's quote at the hours of a trading day, read as the workstation reads
// it. Once the security's market has opened by the server's clock (Tel Aviv 10:00,
// abroad 16:30) a quote carries the day's trading: the security's bar of that day in
// its history, or else its minutes up to the clock in the day's real-time file that the
// same server gives at that clock, which the workstation's intraday reader sees alike.
// Before, or without a deal of the day so far, it is a sound quote of no trade, the
// close before as its base, from which the workstation makes no bar of the day.
class DemoServerQuotes : public test::QuoteTestEnv {};

// What the workstation reads of the number's day from the real-time file the server
// gives at its clock, unpacked where the workstation keeps it.
struct ServedIntraday {
    PriceBar summary{};
    double previousClose = 0;
    std::int64_t volume = 0;  // of its bars
    int bars = 0;
};

ServedIntraday ReadServedIntraday(HttpClient& client, const DemoServer& server, std::int32_t number,
                                  std::uint8_t subtype, int day, const std::string& temp) {
    const std::string name = DateToYmd(day) + "." + RtFileKind(subtype);
    const HttpResult zip = client.Download({server.BaseUrl() + "user/ver43zip/" + name + ".zip"}, temp);
    EXPECT_TRUE(zip.ok()) << DescribeHttpResult(zip);
    EXPECT_TRUE(ExtractZip(zip.file, DataFolder + "Database/RtV/"));
    std::remove(zip.file.c_str());
    ServedIntraday read;
    IntradayDayBars bars;
    read.summary = LoadIntradayDay(test::IntradayRecord(number, kRtSourceTag, subtype), 1, day, bars);
    read.previousClose = bars.PreviousClose;
    read.bars = bars.Count;
    for (int i = 1; i <= bars.Count; ++i) read.volume += bars.Volume[i];
    return read;
}

TEST_F(DemoServerQuotes, TheDaysTradingUpToTheClockOnceItsMarketOpens) {
    const int day = test::TestToday();
    // LUMI's history holds the day; TEVA's, ESLT's and NICE's end the day before, as
    // the server's folder does until the day's last market closes, TEVA and ESLT
    // trading in the day's real-time file, NICE not; the same abroad. The share
    // abroad under a dollar trades in ten-thousandths.
    constexpr std::int32_t kShare = 604611, kBehind = 629014, kLate = 1081124, kAbsent = 273011;
    constexpr std::int32_t kAbroad = 90001, kAbroadBehind = 90002, kPenny = 70000123;
    const std::vector<PriceBar> before{{day - 2, 1000, 1000, 995, 1004, 900}, {day - 1, 998, 986, 984, 1001, 1000}};
    std::vector<PriceBar> whole = before;
    whole.push_back({day, 990, 995, 980, 1001, 1234});
    const std::vector<PriceBar> penny{{day - 1, 0.4498, 0.4512, 0.4471, 0.4533, 70000},
                                      {day, 0.4523, 0.4567, 0.4498, 0.4601, 81000}};
    TempFolder root;
    ASSERT_TRUE(WriteHistoryFile(root.file(HistoryFileRelativePath(2, kShare)), whole, 2));
    for (const std::int32_t number : {kBehind, kLate, kAbsent})
        ASSERT_TRUE(WriteHistoryFile(root.file(HistoryFileRelativePath(2, number)), before, 2));
    ASSERT_TRUE(WriteHistoryFile(root.file(HistoryFileRelativePath(3, kAbroad)), whole, 3));
    ASSERT_TRUE(WriteHistoryFile(root.file(HistoryFileRelativePath(3, kAbroadBehind)), before, 3));
    ASSERT_TRUE(WriteHistoryFile(root.file(HistoryFileRelativePath(9, kPenny)), penny, 9));
    // The day's real-time files below the server's "Live/", as the demo writer files
    // them (minute, high, low, open, last, volume).
    const std::string live = std::string(fixtures::kDemoLiveFolder) + "user/ver43zip/";
    const auto writeLive = [&](std::uint8_t subtype, const std::vector<fixtures::RtBlock>& blocks) {
        const std::string name = DateToYmd(day) + "." + RtFileKind(subtype);
        root.write(live + name + "/" + name, fixtures::EncodeRtFileBytes(blocks));
    };
    writeLive(kRtSharesSubtype, {{kBehind,
                                  986,
                                  {{600, 991, 989, 990, 991, 10},
                                   {660, 996, 990, 991, 995, 20},
                                   {719, 999, 994, 995, 997, 15},
                                   {720, 998, 996, 997, 996, 5},
                                   {840, 997, 978, 996, 980, 30},
                                   {1044, 990, 979, 980, 988, 40}}},
                                 {kLate, 986, {{700, 990, 985, 987, 989, 7}, {900, 992, 988, 989, 990, 9}}}});
    writeLive(kRtForeignSubtype,
              {{kAbroadBehind, 986, {{990, 988, 985, 987, 986, 300}, {1050, 993, 986, 986, 992.5, 250}}}});
    // The workstation's day files stand at the day before.
    WriteDay(day - 1, 2, {test::MakeDayQuote(kShare, 986, 1000), test::MakeDayQuote(kBehind, 986, 1000)});
    DemoServer server(root.path());
    ASSERT_GT(server.Start(0), 0);
    HttpClient client;
    TempFolder temp;

    const struct Case {
        const char* name;
        std::int32_t number;
        std::uint8_t group;
        TDateTime clock;
        double last;  // 0: no trade
        double base;  // the close before
        // Where the day's trading lies: the history bar it gives whole, or the
        // real-time file (its subtype) that the workstation reads it from.
        const PriceBar* history;
        std::uint8_t live;
    } cases[] = {
        {"a share after midnight", kBehind, 2, test::At(day, 0, 49), 0, 986, nullptr, 0},
        {"a share a minute before the opening, its history holding the day", kShare, 2, test::At(day, 9, 59), 0, 986,
         nullptr, 0},
        {"a share at the opening", kShare, 2, test::At(day, 10, 0), 995, 986, &whole.back(), 0},
        {"a share at the opening, its first deal in the real-time file", kBehind, 2, test::At(day, 10, 0), 991, 986,
         nullptr, kRtSharesSubtype},
        {"a share at noon, its morning in the real-time file", kBehind, 2, test::At(day, 12, 0), 996, 986, nullptr,
         kRtSharesSubtype},
        {"a share after the close, its whole day in the real-time file", kBehind, 2, test::At(day, 20, 0), 988, 986,
         nullptr, kRtSharesSubtype},
        {"a share at 10:30 whose first deal comes later", kLate, 2, test::At(day, 10, 30), 0, 986, nullptr,
         kRtSharesSubtype},
        {"a share at noon, in neither its history nor the real-time file", kAbsent, 2, test::At(day, 12, 0), 0, 986,
         nullptr, 0},
        {"a share abroad at noon, its history holding the day", kAbroad, 3, test::At(day, 12, 0), 0, 986, nullptr, 0},
        {"a share abroad at its opening", kAbroad, 3, test::At(day, 16, 30), 995, 986, &whole.back(), 0},
        {"a share abroad at 17:45, its first hour in the real-time file", kAbroadBehind, 3, test::At(day, 17, 45),
         992.5, 986, nullptr, kRtForeignSubtype},
        {"a share abroad under a dollar, its history holding the day", kPenny, 9, test::At(day, 17, 0), 0.4567,
         0.4512, &penny.back(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.setClock([clock = c.clock] { return clock; });
        SetNow(c.clock);
        const PlatformSettings d = DefaultPlatformSettings();
        const std::string body = GetBody(
            client,
            server.BaseUrl() + "user/get_user_data_2018.shtml?the_id=" +
                IntToStr(QuoteRequestId(c.number, fixtures::kDemoFieldCode, d.QuoteIdMultiplier, d.QuoteIdAddend)) +
                "&field_code=" + fixtures::kDemoFieldCode + (IsForeignQuoteGroup(c.group) ? "&hul=1" : "&hul=0"),
            temp.path());
        ASSERT_TRUE(body.ends_with("\r\n")) << body;
        const std::string line = body.substr(0, body.size() - 2);
        SCOPED_TRACE(line);
        EXPECT_EQ(std::count(line.begin(), line.end(), '|'), 35) << "36 fields";
        EXPECT_TRUE(QuoteReplySound(line, c.group));
        const QuoteView view = MakeQuoteView(line, c.group, c.clock);
        EXPECT_DOUBLE_EQ(view.Prices.Base, c.base) << "the close before";
        EXPECT_DOUBLE_EQ(view.Prices.Last, c.last);
        if (c.history) {
            EXPECT_DOUBLE_EQ(view.Prices.Open, c.history->Open);
            EXPECT_DOUBLE_EQ(view.Prices.Low, c.history->Low);
            EXPECT_DOUBLE_EQ(view.Prices.High, c.history->High);
        }
        if (c.live != 0) {
            // The intraday chart of the same moment: the same trading, the same
            // previous close, the volume of its bars.
            const ServedIntraday read = ReadServedIntraday(client, server, c.number, c.live, day, temp.path());
            EXPECT_DOUBLE_EQ(read.previousClose, c.base);
            EXPECT_EQ(read.bars > 0, c.last != 0) << "a deal up to the clock";
            if (c.last != 0) {
                EXPECT_DOUBLE_EQ(view.Prices.Open, read.summary.Open);
                EXPECT_DOUBLE_EQ(view.Prices.High, read.summary.High);
                EXPECT_DOUBLE_EQ(view.Prices.Low, read.summary.Low);
                EXPECT_DOUBLE_EQ(view.Prices.Last, read.summary.Close);
                EXPECT_EQ(view.Volume, read.volume);
            }
        }
        if (c.last != 0) {
            EXPECT_NEAR(view.QuoteTime, c.clock, 1.0 / kMinutesPerDay);
            continue;
        }
        EXPECT_EQ(view.Prices.Open + view.Prices.High + view.Prices.Low, 0);
        EXPECT_EQ(view.QuoteTime, 0) << "a quote of no deal has no time";
        EXPECT_EQ(QuoteField(line, 8) + "|" + QuoteField(line, 9), "0|0") << "volume and turnover";
        // As the real-time window takes the reply: no day quote of the clock's day.
        SecurityRecord quoted{};
        quoted.Number = c.number;
        StoreRealTimeQuote(quoted, view.Prices, view.Volume, view.QuoteTime);
        const DayQuoteBar bar = GetDayQuote(c.number, c.group, 1, 0, c.clock, false, RealTimeUse::Apply);
        EXPECT_NE(+bar.Date, day) << "a bar of the day at " << +bar.Close;
    }
}

}  // namespace
}  // namespace kvt
