#include <gtest/gtest.h>

#include <cstdio>

#include "platform/sys/http_client.h"
#include "platform/sys/save_file.h"
#include "tests/support/temp_folder.h"
#include "tools/demo_server/demo_server.h"

namespace kvt {
namespace {

using test::TempFolder;

TEST(DemoServerAnswers, StampServerTimeSetsTheTwelfthLine) {
    EXPECT_EQ(StampServerTime("1\r\n2\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\nold\r\nFC\r\n14\r\n", 45355.5),
              "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n45355.5\r\nFC\r\n14\r\n");
    EXPECT_EQ(StampServerTime("a|b", 45355.25), "a|b\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n45355.25\r\n");
}

class DemoServerLive : public ::testing::Test {
protected:
    void SetUp() override {
        root_.write("Database/Days/pas.qop", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n0\r\nFC\r\n");
        ASSERT_GT(server_.Start(0), 0);
    }
    // The body of a GET, or "<status>" when it is not 200.
    std::string Get(const std::string& path) {
        HttpRequest request;
        request.url = server_.BaseUrl() + path;
        const HttpResult r = client_.Download(request, temp_.path());
        if (!r.ok()) return "<" + std::to_string(r.status) + ">";
        const std::string body = ReadWholeFile(r.file).value_or("");
        std::remove(r.file.c_str());
        return body;
    }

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

}  // namespace
}  // namespace kvt
