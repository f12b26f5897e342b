#include <gtest/gtest.h>

#include <cstdio>

#include "database/platform_ini.h"
#include "database/quote_id.h"
#include "platform/sys/http_client.h"
#include "platform/sys/number_format.h"
#include "platform/sys/save_file.h"
#include "tests/support/temp_folder.h"
#include "tools/demo_server/demo_server.h"
#include "tools/fixtures/demo_server_files.h"
#include "tools/fixtures/history_files.h"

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
        {"quote", "user/get_user_data_2018.shtml?the_id=" + id(kShare) + "&field_code=x&hul=0",
         "0:00|"},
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

}  // namespace
}  // namespace kvt
