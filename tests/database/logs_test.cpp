#include "database/logs.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "database/globals.h"
#include "platform/sys/date_time.h"
#include "platform/sys/paths.h"
#include "tests/support/temp_folder.h"

namespace kvt {
namespace {

class LogsTest : public testing::Test {
protected:
    void SetUp() override {
        LoggingOn = 1;
        SetClock([] { return EncodeDate(2004, 1, 24) + EncodeTime(18, 5, 9); });
    }
    void TearDown() override {
        SetClock({});
        LoggingOn = 0;
    }
    test::TempFolder folder;
    test::DataFolderScope scope{folder.path()};
};

TEST_F(LogsTest, UpdateLogLineFormat) {
    CreateLogFiles();
    WriteUpdateLog("Create 1");
    WriteUpdateLog("");
    EXPECT_EQ(folder.read("Update.log"), "24/01/2004,18:05:09 --> Create 1\r\n24/01/2004,18:05:09 --> \r\n");
    EXPECT_EQ(folder.read("Graph.log"), "");
}

TEST_F(LogsTest, UpdateLogIsNeverCreatedByAWrite) {
    WriteUpdateLog("lost");
    EXPECT_FALSE(FileExists(folder.file("Update.log")));
}

TEST_F(LogsTest, GraphLogIsCreatedByItsFirstLine) {
    WriteGraphLog("LoadGraph 1");
    EXPECT_EQ(folder.read("Graph.log"), "18:05:09 --> LoadGraph 1\r\n");
    ResetGraphLog();
    EXPECT_EQ(folder.read("Graph.log"), "");
}

TEST_F(LogsTest, NothingHappensWhileLoggingIsOff) {
    LoggingOn = 0;
    CreateLogFiles();
    WriteGraphLog("x");
    ResetGraphLog();
    EXPECT_FALSE(FileExists(folder.file("Update.log")));
    EXPECT_FALSE(FileExists(folder.file("Graph.log")));
}

TEST_F(LogsTest, HebrewIsWrittenAsWindows1255) {
    CreateLogFiles();
    WriteUpdateLog("עדכון");
    const std::string text = folder.read("Update.log");
    EXPECT_NE(text.find("--> \xF2\xE3\xEB\xE5\xEF\r\n"), std::string::npos);
}

TEST_F(LogsTest, ConcurrentWritersNeverInterleaveWithinALine) {
    CreateLogFiles();
    constexpr int kThreads = 8, kLines = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i)
                WriteUpdateLog("thread " + std::to_string(t) + " line " + std::to_string(i) + std::string(100, 'x'));
        });
    for (auto& th : threads) th.join();
    const std::string text = folder.read("Update.log");
    size_t lines = 0;
    for (size_t pos = 0; pos < text.size();) {
        const size_t end = text.find("\r\n", pos);
        ASSERT_NE(end, std::string::npos);
        const std::string line = text.substr(pos, end - pos);
        EXPECT_EQ(line.rfind("24/01/2004,18:05:09 --> thread ", 0), 0u) << line;
        EXPECT_EQ(line.substr(line.size() - 100), std::string(100, 'x'));
        ++lines;
        pos = end + 2;
    }
    EXPECT_EQ(lines, static_cast<size_t>(kThreads * kLines));
}

TEST(MaskSecrets, HidesSecretValuesAndUrlCredentialsOnly) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"GET user/x.shtml?index1=abc&index2=secret&a=1", "GET user/x.shtml?index1=***&index2=***&a=1"},
        {"kvtpass=p4ss kvtuser=me", "kvtpass=*** kvtuser=***"},
        {"field_code=77&un=dan&the_id=5", "field_code=***&un=***&the_id=***"},
        {"fun=1&mun=2", "fun=1&mun=2"},
        {"no query here", "no query here"},
        {"INDEX2=x", "INDEX2=***"},
        // The user name and password before a URL's host.
        {"Download: http://dan:hunter2@host:8631/x?a=1", "Download: http://***@host:8631/x?a=1"},
        {"https://dan@host/ and ftp://a:b@c", "https://***@host/ and ftp://***@c"},
        {"http://host/path@x mail@example.com", "http://host/path@x mail@example.com"},
        {"http://u:p@host/q?index2=s", "http://***@host/q?index2=***"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(MaskSecrets(c.in), c.out);
    }
}

}  // namespace
}  // namespace kvt
