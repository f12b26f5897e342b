// The day's event tables that scans share: read once while the files stay as they
// were, read again when one changes (or changed just before it was read), one read
// for callers that ask at once, and a cancelled read that leaves nothing behind.
#include "scanner/day_event_cache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <thread>

#include "database/data_file_cache.h"

#include "tests/scanner/scan_test_support.h"
#include "tests/support/wait_until.h"

namespace kvt {
namespace {

class DayEventCacheTest : public test::ScanFolderTest {
protected:
    void SetUp() override {
        AddEvent(2, {.Number = 1001, .LastPrice = 12});
        AddEvent(2, {.Number = 1002, .LastPrice = 30});
        AddEvent(9, {.Number = 9001, .LastPrice = 7});
        WriteFiles();
        Age();
    }

    void Age() { test::AgeEventFiles(folder.path(), past); }
    const std::filesystem::file_time_type past = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);

    void WriteEvents(std::int32_t day, std::uint8_t group, const std::vector<fixtures::DayEventEntry>& entries) {
        ASSERT_TRUE(fixtures::WriteDayEventFile(folder.path(), day, group, entries));
    }

    // The numbers of the loaded events, in table order.
    static std::vector<std::int32_t> Numbers(const DayEventTables& day) {
        std::vector<std::int32_t> out;
        for (std::int32_t i = 1; i <= day.EventCount; ++i) out.push_back(RecordNumber(day.Events[i]));
        return out;
    }

    const DayEventFiles files = DayEventFilesOf(test::ScanDay());
};

TEST_F(DayEventCacheTest, TablesStandUntilAFileOfTheDayChanges) {
    const auto writeT2 = [this] { WriteEvents(test::ScanDay(), 2, {{.Number = 1003}}); };
    const auto writeS9 = [this] {
        DayStatsRecord s = test::StatsOf(9001);
        s.Close = 99;
        ASSERT_TRUE(fixtures::WriteDayStatsFile(folder.path(), test::ScanDay(), 9, std::vector<DayStatsRecord>{s}));
    };
    const auto removeT9 = [this] { std::filesystem::remove(folder.path() + "Database/Blist/20261210.t9"); };
    const auto addT1 = [this] { WriteEvents(test::ScanDay(), 1, {{.Number = 11}}); };
    const struct {
        const char* name;
        std::function<void()> change;
        std::vector<std::int32_t> numbers;  // the events read after the change
        double close9001;                   // the statistics of 9001 then
    } cases[] = {
        {"an event file rewritten", writeT2, {1003, 9001}, 0},
        {"a statistics file rewritten", writeS9, {1003, 9001}, 99},
        {"an event file removed", removeT9, {1003}, 0},
        {"a missing event file written", addT1, {11, 1003}, 0},
    };
    std::shared_ptr<const DayEventTables> before = SharedDayEventTables(files);
    EXPECT_EQ(Numbers(*before), (std::vector<std::int32_t>{1001, 1002, 9001}));
    EXPECT_EQ(SharedDayEventTables(files), before);  // nothing changed: not read again
    EXPECT_TRUE(DayEventTablesReady(files));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        Age();
        EXPECT_FALSE(DayEventTablesReady(files));
        const std::shared_ptr<const DayEventTables> after = SharedDayEventTables(files);
        ASSERT_NE(after, before);
        EXPECT_EQ(Numbers(*after), c.numbers);
        const std::int32_t last = after->EventCount;
        if (last > 0 && after->Events[last].Number == 9001) {
            EXPECT_DOUBLE_EQ(+after->Stats[last].Close, c.close9001);
        }
        EXPECT_EQ(SharedDayEventTables(files), after);
        before = after;
    }
}

// A file changed a moment before it was read may change again under the same stamp
// (the file system's clock is coarse): such a read serves its scan only.
TEST_F(DayEventCacheTest, FilesChangedJustBeforeAreReadAgainByTheNextScan) {
    WriteEvents(test::ScanDay(), 2, {{.Number = 1003}});
    const std::shared_ptr<const DayEventTables> first = SharedDayEventTables(files);
    EXPECT_EQ(Numbers(*first), (std::vector<std::int32_t>{1003, 9001}));
    EXPECT_FALSE(DayEventTablesReady(files));
    EXPECT_NE(SharedDayEventTables(files), first);
    // Read ahead, they are waited for until they stand, then kept.
    std::atomic<bool> cancel{false};
    ReadDayEventTablesAhead(files, cancel);
    EXPECT_TRUE(DayEventTablesReady(files));
}

// Event files stamped ahead of the clock (a zip entry's time, set from the packer's
// local clock west of the user) are read again while their stamps may still hide a
// change, then read ahead once the stamps have stood, and kept.
TEST_F(DayEventCacheTest, FilesStampedAheadOfTheClockAreReadAheadAndKept) {
    test::AgeEventFiles(folder.path(), std::filesystem::file_time_type::clock::now() + std::chrono::hours(1));
    // The steady clock of the looks moves when the test moves it.
    std::atomic<std::int64_t> steady{0};
    SetFileLookClock([&steady] {
        timespec wall{};
        ::clock_gettime(CLOCK_REALTIME, &wall);
        return FileLook{static_cast<std::int64_t>(wall.tv_sec) * 1'000'000'000 + wall.tv_nsec, steady.load()};
    });
    const std::shared_ptr<const DayEventTables> first = SharedDayEventTables(files);
    EXPECT_EQ(Numbers(*first), (std::vector<std::int32_t>{1001, 1002, 9001}));
    EXPECT_NE(SharedDayEventTables(files), first);
    EXPECT_FALSE(DayEventTablesReady(files));
    steady += 3'000'000'000;
    std::atomic<bool> cancel{false};
    std::thread ahead([&] { ReadDayEventTablesAhead(files, cancel); });
    test::WaitUntil([this] { return DayEventTablesReady(files); });
    cancel = true;
    ahead.join();
    SetFileLookClock(nullptr);
    ASSERT_TRUE(DayEventTablesReady(files));
    const std::shared_ptr<const DayEventTables> kept = SharedDayEventTables(files);
    EXPECT_EQ(SharedDayEventTables(files), kept);
    EXPECT_EQ(Numbers(*kept), (std::vector<std::int32_t>{1001, 1002, 9001}));
}

TEST_F(DayEventCacheTest, CallersAskingAtOnceShareOneRead) {
    std::shared_ptr<const DayEventTables> asked;
    std::atomic<bool> cancel{false};
    std::thread ahead([&] { ReadDayEventTablesAhead(files, cancel); });
    asked = SharedDayEventTables(files);
    ahead.join();
    EXPECT_EQ(SharedDayEventTables(files), asked);
    EXPECT_EQ(Numbers(*asked), (std::vector<std::int32_t>{1001, 1002, 9001}));
}

TEST_F(DayEventCacheTest, ACancelledReadGivesNothingAndKeepsNothing) {
    const DayEventFiles other = DayEventFilesOf(test::ScanDay() - 1);
    WriteEvents(test::ScanDay() - 1, 2, {{.Number = 1001}});
    Age();
    const std::atomic<bool> cancelled{true};
    EXPECT_EQ(SharedDayEventTables(other, &cancelled), nullptr);
    EXPECT_FALSE(DayEventTablesReady(other));
    std::atomic<bool> cancel{true};
    ReadDayEventTablesAhead(other, cancel);
    EXPECT_FALSE(DayEventTablesReady(other));
    EXPECT_EQ(Numbers(*SharedDayEventTables(other)), std::vector<std::int32_t>{1001});
}

}  // namespace
}  // namespace kvt
