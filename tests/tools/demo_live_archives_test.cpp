// The demo server's archives of the trading day under way: each answer holds what the
// clock has reached, and nothing of a later minute or day.
#include "tools/demo_server/demo_live_archives.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "database/intraday_files.h"
#include "platform/sys/date_time.h"
#include "platform/sys/http_client.h"
#include "platform/sys/paths.h"
#include "platform/sys/zip_extract.h"
#include "portfolio/news.h"
#include "tests/support/descriptor_limit.h"
#include "tests/support/temp_folder.h"
#include "tools/fixtures/demo_live_day.h"
#include "tools/fixtures/demo_news_files.h"
#include "tools/fixtures/quote_files.h"

namespace kvt {
namespace {

template <class Record>
std::vector<Record> Records(const std::string& bytes) {
    std::vector<Record> out(bytes.size() / sizeof(Record));
    std::memcpy(out.data(), bytes.data(), out.size() * sizeof(Record));
    return out;
}

const TDateTime kDay = EncodeDate(2026, 12, 10);

class LiveArchives : public testing::Test {
protected:
    void SetUp() override {
        const std::string live = std::string(fixtures::kDemoLiveFolder);
        const std::vector<fixtures::Tick> ticks = {{600, 10.5, 3}, {700, 10.6, 4}, {1000, 10.7, 5}};
        folder.write(live + "user/ver43zip/20261210.telaviv/20261210.1334", fixtures::EncodeTickFileBytes(10, ticks));
        folder.write(live + "user/ver43zip/20261210.telaviv/20261211.1334", fixtures::EncodeTickFileBytes(10, ticks));
        const std::vector<fixtures::RtBlock> blocks = {{1, 5, {{600, 5, 5, 5, 5, 1}, {900, 6, 6, 6, 6, 1}}},
                                                       {2, 7, {{1000, 7, 7, 7, 7, 1}}}};
        folder.write(live + "user/ver43zip/20261210.Tas_Kvi/20261210.Tas_Kvi", fixtures::EncodeRtFileBytes(blocks));
        ASSERT_TRUE(fixtures::WriteNewsDailyFile(
            folder.file(live + "user/ver43zip/Kvtnews.kvt/news_daily.kvt"),
            {fixtures::MakeNewsDailyRecord(1, kDay - 1 + 0.5, "yesterday", ""),
             fixtures::MakeNewsDailyRecord(2, kDay + 0.4, "morning", ""),
             fixtures::MakeNewsDailyRecord(3, kDay + 0.6, "afternoon", "")}));
    }

    // The answer at the clock unpacked into a folder of its own.
    std::string Unpacked(const std::string& urlPath, TDateTime clock, int status = 200) {
        const auto reply = AnswerLiveArchive(folder.path(), urlPath, clock);
        EXPECT_TRUE(reply);
        if (!reply) return {};
        EXPECT_EQ(reply->status, status) << urlPath;
        if (reply->status != 200) return {};
        auto target = std::make_unique<test::TempFolder>();
        target->write("answer.zip", reply->body);
        EXPECT_TRUE(ExtractZip(target->file("answer.zip"), target->file("out")));
        const std::string out = target->file("out/");
        unpacked_.push_back(std::move(target));
        return out;
    }

    test::TempFolder folder;
    std::vector<std::unique_ptr<test::TempFolder>> unpacked_;
};

TEST_F(LiveArchives, TickArchiveHoldsTheMinutesUpToTheClock) {
    const struct {
        int hour, minute;
        std::vector<int> minutes;  // after the header
    } cases[] = {{9, 30, {}}, {11, 40, {600, 700}}, {16, 40, {600, 700, 1000}}, {23, 30, {600, 700, 1000}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hour * 60 + c.minute);
        const std::string out = Unpacked("user/ver43zip/20261210.telaviv.zip", kDay + EncodeTime(c.hour, c.minute, 0));
        EXPECT_EQ(ListFolder(out), std::vector<std::string>{"20261210.1334"}) << "the next day's file is left out";
        const auto records = Records<TickRecord>(ReadWholeFile(out + "20261210.1334").value_or(""));
        ASSERT_EQ(records.size(), c.minutes.size() + 1);
        EXPECT_EQ(records[0].Minute, kTickHeaderMinute);
        EXPECT_EQ(records[0].Price, static_cast<std::int32_t>(records.size() * sizeof(TickRecord)));
        for (std::size_t i = 0; i < c.minutes.size(); ++i) EXPECT_EQ(records[i + 1].Minute, c.minutes[i]);
    }
}

TEST_F(LiveArchives, RealTimeFileKeepsEveryBlockAndItsMinutesUpToTheClock) {
    const std::string out = Unpacked("user/ver43zip/20261210.tas_kvi.zip", kDay + EncodeTime(15, 0, 0));
    const auto records = Records<RtRecord>(ReadWholeFile(out + "20261210.Tas_Kvi").value_or(""));
    std::vector<std::pair<int, int>> seen;
    for (const RtRecord& r : records) seen.emplace_back(r.Minute, r.Last);
    const std::vector<std::pair<int, int>> expected = {
        {kRtBlockHeaderMinute, 1}, {600, 50000}, {900, 60000}, {kRtBlockHeaderMinute, 2}};
    EXPECT_EQ(seen, expected);
}

TEST_F(LiveArchives, NewsListHoldsTheClockDaysItemsUpToTheClock) {
    const std::string out = Unpacked("user/ver43zip/Kvtnews.kvt.zip", kDay + EncodeTime(12, 0, 0));
    std::vector<std::string> headlines;
    for (const NewsDailyRecord& r : Records<NewsDailyRecord>(ReadWholeFile(out + "news_daily.kvt").value_or("")))
        headlines.push_back(r.Headline.str());
    EXPECT_EQ(headlines, std::vector<std::string>{"morning"});
}

TEST_F(LiveArchives, OtherPathsAreLeftToTheFolder) {
    for (const char* path : {"user/ver43zip/20261212.telaviv.zip", "user/ver43zip/20261210.telaviv",
                             "user/ver43zip/../ver43zip/20261210.telaviv.zip", "user/ver4kvt/pas.qop"})
        EXPECT_FALSE(AnswerLiveArchive(folder.path(), path, kDay + 0.5)) << path;
    // Every entry of a later day: nothing to give yet.
    folder.write(std::string(fixtures::kDemoLiveFolder) + "databasez/indayv/20261211.1334/20261211.1334", "x");
    (void)Unpacked("databasez/indayv/20261211.1334.zip", kDay + 0.5, 404);
}

// While the process can open no file, an archive of the day is answered "503 Service
// Unavailable": neither as missing nor without the entries it could not read. Once
// descriptors are free again it comes whole.
TEST_F(LiveArchives, AnArchiveItCannotReadForWantOfDescriptorsIsUnavailable) {
    const char* paths[] = {"user/ver43zip/20261210.telaviv.zip", "user/ver43zip/Kvtnews.kvt.zip"};
    std::vector<int> statuses;
    {
        const test::DescriptorsUsedUp scarce;
        ASSERT_TRUE(scarce.usedUp());
        for (const char* path : paths) {
            const auto reply = AnswerLiveArchive(folder.path(), path, kDay + 0.5);
            statuses.push_back(reply ? reply->status : 0);
        }
    }
    for (std::size_t i = 0; i < std::size(paths); ++i) {
        SCOPED_TRACE(paths[i]);
        EXPECT_EQ(statuses[i], 503);
        EXPECT_FALSE(ListFolder(Unpacked(paths[i], kDay + 0.5)).empty());
    }
}

// An archive holds only the regular files whose real path lies inside the live
// folder: a link out of it (out of the root, or to the root's own private files), a
// link to a folder or a device and a FIFO are left out, an archive of nothing else is
// not found, and the server goes on to answer the next request.
TEST_F(LiveArchives, OnlyRegularFilesInsideTheLiveFolderAreServed) {
    test::TempFolder outside;
    outside.write("secret.kvt", "secret");
    folder.write("UU.kvt", "log-on");
    const std::string live = std::string(fixtures::kDemoLiveFolder);
    const std::string good = folder.file(live + "user/ver43zip/20261210.telaviv/20261210.1334");
    const auto link = [](const std::string& to) {
        return [to](const std::string& at) { return ::symlink(to.c_str(), at.c_str()) == 0; };
    };
    const struct Case {
        const char* what;
        std::function<bool(const std::string& at)> make;
        bool served;
    } cases[] = {
        {"a link out of the root", link(outside.file("secret.kvt")), false},
        {"a link to the root's own log-on", link(folder.file("UU.kvt")), false},
        {"a link to a folder", link(folder.file(live + "user")), false},
        {"a link to a device", link("/dev/zero"), false},
        {"a FIFO", [](const std::string& at) { return ::mkfifo(at.c_str(), 0600) == 0; }, false},
        {"a link to a file of the live folder", link(good), true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string archive = "user/ver43zip/20261210.case" + std::to_string(++n);
        ASSERT_TRUE(MakeFolders(folder.file(live + archive)));
        ASSERT_TRUE(c.make(folder.file(live + archive + "/20261210.5555")));
        const std::string alone = Unpacked(archive + ".zip", kDay + 0.5, c.served ? 200 : 404);
        if (c.served) {
            EXPECT_EQ(ListFolder(alone), std::vector<std::string>{"20261210.5555"});
        }
        // Beside a regular file, only the regular file when the entry is left out.
        folder.write(live + archive + "/20261210.1334", folder.read(live + "user/ver43zip/20261210.telaviv/20261210.1334"));
        std::vector<std::string> expected = {"20261210.1334"};
        if (c.served) expected.push_back("20261210.5555");
        std::vector<std::string> listed = ListFolder(Unpacked(archive + ".zip", kDay + 0.5));
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(listed, expected);
    }
    // Through the server: the FIFO's archive is not found, and the next request is
    // answered.
    ASSERT_TRUE(RemoveFile(folder.file(live + "user/ver43zip/20261210.case5/20261210.1334")));
    DemoServer server(folder.path());
    server.setClock([] { return kDay + 0.5; });
    ASSERT_GT(server.Start(0), 0);
    test::TempFolder temp;
    HttpClient client;
    EXPECT_EQ(client.Download({server.BaseUrl() + "user/ver43zip/20261210.case5.zip"}, temp.path()).status, 404);
    const HttpResult next = client.Download({server.BaseUrl() + "user/ver43zip/20261210.telaviv.zip"}, temp.path());
    EXPECT_TRUE(next.ok()) << DescribeHttpResult(next);
}

}  // namespace
}  // namespace kvt
