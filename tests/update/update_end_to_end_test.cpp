// A whole market brought up to date through the demo server, and a merge killed in
// the middle of a day.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "database/dates.h"
#include "database/globals.h"
#include "database/status_files.h"
#include "platform/sys/date_time.h"
#include "platform/sys/paths.h"
#include "platform/sys/save_file.h"
#include "platform/sys/text_file.h"
#include "tests/support/temp_folder.h"
#include "tests/update/update_harness.h"
#include "tools/fixtures/demo_folder.h"
#include "tools/fixtures/demo_server_files.h"
#include "tools/fixtures/history_files.h"
#include "tools/fixtures/quote_files.h"
#include "update/day_merge.h"
#include "update/update_state.h"

namespace kvt {
namespace {

using test::TempFolder;
using test::UpdateHarness;

// The groups the first test updates and then compares. All of them are updated before the first
// comparison, so a later run that damaged an earlier group's histories would still show.
constexpr std::uint8_t kDailyGroups[] = {1, 2, 3, 4, 5, 6, 9};

// Compares position by position, so order counts. The size test comes first because the loop
// indexes b by a's length. Two empty lists are equal.
bool SameBars(const std::vector<PriceBar>& a, const std::vector<PriceBar>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].Date != b[i].Date || !SameBarValues(a[i], b[i])) return false;
    return true;
}

// The history files of a group folder (eight digits and ".kvt").
std::vector<std::string> HistoryNames(const std::string& folder) {
    std::vector<std::string> names;
    // Twelve characters are the eight digits plus the four of ".kvt". The length is tested first,
    // so name[0] exists when it is read.
    for (const std::string& name : ListFolder(folder))
        if (name.size() == 12 && name.ends_with(".kvt") && name[0] >= '0' && name[0] <= '9') names.push_back(name);
    return names;
}

TEST(UpdateEndToEnd, ALogOnAndTheGroupUpdatesBringAWholeMarketUpToDate) {
    TempFolder server, client;
    fixtures::DemoOptions options;
    options.Securities = 20000;
    options.HistoryDays = 70;
    options.Seed = 7;
    options.Threads = 4;
    options.ServerFor = 5;
    ASSERT_TRUE(fixtures::BuildDemoFolder(server.path(), options));
    // The same options object builds both folders, so seed, security count and history length
    // agree and the two calls differ in ServerFor and Behind alone.
    options.ServerFor = 0;
    options.Behind = 5;
    const auto behind = fixtures::BuildDemoFolder(client.path(), options);
    ASSERT_TRUE(behind);
    const std::int32_t lastDay = fixtures::DemoLastDay();
    ASSERT_LE(behind->StatusDay, lastDay - 5);

    // Before the update the workstation's histories end days earlier.
    int shorter = 0;
    // More than 1000 smaller files prove that the equality found further down is the updates' work
    // and was not there from the start.
    for (const std::string& name : HistoryNames(server.file("Database/Group2/")))
        shorter += FileSize(client.file("Database/Group2/" + name)) < FileSize(server.file("Database/Group2/" + name));
    EXPECT_GT(shorter, 1000);

    UpdateHarness h(client.path(), server.path(), lastDay + EncodeTime(20, 0, 0));
    EXPECT_EQ(h.run(test::Request(kUpdateKindLogOn)).End, UpdateEnd::Completed);
    EXPECT_EQ(FieldCode.get(), fixtures::kDemoFieldCode);
    for (const std::uint8_t group : kDailyGroups) {
        UpdateRequest r = test::Request(group);
        // The status file is read just before the request, so the update starts from the day that
        // stands there after the log-on and the earlier groups.
        r.StatusDays[group] = DatePart(ReadStatusFile(StatusFileName(group)));
        EXPECT_EQ(h.run(r).End, UpdateEnd::Completed) << int(group);
    }

    int files = 0, differ = 0;
    std::string first;
    for (const std::uint8_t group : kDailyGroups) {
        const std::string sub = "Database/Group" + std::to_string(group) + "/";
        // The names come from the server, so files found on the workstation alone are not looked
        // at. Differences are counted, not asserted, so a failure tells how many there are and
        // names the first.
        for (const std::string& name : HistoryNames(server.file(sub))) {
            ++files;
            if (!SameBars(ReadHistoryFile(client.file(sub + name), group), ReadHistoryFile(server.file(sub + name), group))) {
                if (first.empty()) first = sub + name;
                ++differ;
            }
        }
        // The status date is the group's newest day on the server.
        std::int32_t newest = 0;
        // Walks back over at most 14 days and stops at the first trading day of the group that has
        // a day file. With no file on lastDay but one on the day before, newest is lastDay - 1.
        for (std::int32_t day = lastDay; day > lastDay - 14 && newest == 0; --day)
            if (IsUpdateTradingDay(group, day) && FileExists(fixtures::DayFilePath(server.path(), day, group))) newest = day;
        EXPECT_EQ(DatePart(ReadStatusFile(StatusFileName(group))), newest) << int(group);
    }
    EXPECT_GT(files, 19000);
    EXPECT_EQ(differ, 0) << "first: " << first;

    // A missing log reads as empty text, which would pass both "not found" checks; the check for
    // the added day rules that out.
    const std::string log = ReadWholeFile(client.file("Update.log")).value_or("");
    EXPECT_NE(log.find("The Day was Added"), std::string::npos);
    EXPECT_EQ(log.find("Secret-Pa55"), std::string::npos);
    EXPECT_EQ(log.find(fixtures::kDemoFieldCode), std::string::npos);
}

// 20,000 securities of one group, 30 days on the workstation and 31 on the server.
class UpdateCrash : public ::testing::Test {
protected:
    // Enough files for the polling parent to kill the merge while many are still to be done.
    static constexpr int kCount = 20000;
    static constexpr std::uint8_t kGroup = 2;

    void SetUp() override {
        std::vector<DayQuote> quotes;
        quotes.reserve(kCount);
        ASSERT_TRUE(MakeFolders(server_.file("Database/Group2/")) && MakeFolders(client_.file("Database/Group2/")));
        for (int i = 1; i <= kCount; ++i) {
            const auto bars = fixtures::MakeDailyBars(first_, 31, 10 + i % 500);
            // The day files and the status date use the value left by the last pass, so they rely
            // on all series ending on the same date.
            day_ = bars.back().Date;
            const std::string serverBytes = fixtures::EncodeHistoryBytes(bars, kGroup, static_cast<std::uint64_t>(i));
            ASSERT_TRUE(fixtures::WriteNewFile(fixtures::HistoryPath(server_.path(), kGroup, i), serverBytes));
            ASSERT_TRUE(fixtures::WriteNewFile(fixtures::HistoryPath(client_.path(), kGroup, i),
                                               serverBytes.substr(0, 30 * sizeof(PriceRecord))));
            quotes.push_back(fixtures::QuoteOfBar(i, bars.back()));
        }
        ASSERT_TRUE(fixtures::WriteDayFile(server_.path(), day_, kGroup, quotes));
        ASSERT_TRUE(fixtures::WriteDayFile(client_.path(), day_, kGroup, quotes));
        // Update_Status_File is given no folder, so the scope names the client's for this call.
        // The day before day_ marks the last bar as still to be merged.
        test::DataFolderScope scope(client_.path());
        ASSERT_TRUE(Update_Status_File(StatusFileName(kGroup), day_ - 1));
    }

    std::string clientHistory(int number) const { return fixtures::HistoryPath(client_.path(), kGroup, number); }

    TempFolder server_, client_;
    const std::int32_t first_ = static_cast<std::int32_t>(EncodeDate(2024, 1, 7));
    std::int32_t day_ = 0;
};

TEST_F(UpdateCrash, AKilledMergeLosesNothingAndTheNextUpdateCompletesIt) {
    const std::int64_t oldSize = 30 * static_cast<std::int64_t>(sizeof(PriceRecord));
    const std::string dayFile = "Database/Days/" + BaseName(fixtures::DayFilePath(client_.path(), day_, kGroup));
    // The merge runs in a process of its own, so the kill cannot hit the test, and the child's
    // change to DataFolder stays in the child. It leaves by _exit, which skips the test's
    // destructors.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        DataFolder = client_.path();
        MergeDayFile(dayFile, kGroup, day_);
        ::_exit(0);
    }
    // Killed as soon as the first security has its new bar, long before the last.
    while (FileSize(clientHistory(1)) == oldSize) {
        // WNOHANG returns at once while the child lives. Without this check, a child that ended
        // before changing the first file would leave the loop spinning for good.
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child) FAIL() << "the merge ended before it was seen";
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    int merged = 0;
    for (int i = 1; i <= kCount; ++i) {
        const std::int64_t size = FileSize(clientHistory(i));
        // A record cut in half by the kill would leave a remainder here.
        ASSERT_EQ(size % static_cast<std::int64_t>(sizeof(PriceRecord)), 0) << i;
        const auto bars = ReadHistoryFile(clientHistory(i), kGroup);
        const auto serverBars = ReadHistoryFile(fixtures::HistoryPath(server_.path(), kGroup, i), kGroup);
        ASSERT_GE(bars.size(), 30u) << i;
        // The two bounds also keep the prefix taken from serverBars below inside its 31 bars.
        ASSERT_LE(bars.size(), 31u) << i;
        ASSERT_TRUE(SameBars(bars, std::vector<PriceBar>(serverBars.begin(), serverBars.begin() + bars.size()))) << i;
        merged += bars.size() == 31 ? 1 : 0;
    }
    // Strictly between none and all: the kill really fell inside the day.
    EXPECT_GT(merged, 0);
    EXPECT_LT(merged, kCount);
    RecordProperty("merged_before_the_kill", merged);

    // The status date did not move, so the next update merges the day again.
    UpdateHarness h(client_.path(), server_.path(), day_ + EncodeTime(20, 0, 0));
    EXPECT_EQ(DatePart(ReadStatusFile(StatusFileName(kGroup))), day_ - 1);
    UpdateRequest r = test::Request(kGroup);
    // Starting again from day_ - 1 repeats the day for all securities: those with 30 bars must
    // gain one, and those already at 31 must not get the day twice.
    r.StatusDays[kGroup] = day_ - 1;
    EXPECT_EQ(h.run(r).End, UpdateEnd::Completed);
    for (int i = 1; i <= kCount; ++i)
        ASSERT_TRUE(SameBars(ReadHistoryFile(clientHistory(i), kGroup),
                             ReadHistoryFile(fixtures::HistoryPath(server_.path(), kGroup, i), kGroup)))
            << i;
    EXPECT_EQ(DatePart(ReadStatusFile(StatusFileName(kGroup))), day_);
}

}  // namespace
}  // namespace kvt
