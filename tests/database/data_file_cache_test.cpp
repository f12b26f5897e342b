// The file caches keep what they read only of files that had settled: a file
// rewritten in place within one tick of the file system's clock, with the same
// size, shows the same stamp (size, time, inode), so what was read of it a moment
// after a change is read again; a file that had settled is read once per stamp,
// and so is one whose stamp lies ahead of the clock once the stamp has stood.
#include "database/data_file_cache.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "database/day_files.h"
#include "platform/sys/date_time.h"
#include "platform/sys/save_file.h"
#include "tests/support/temp_folder.h"
#include "tools/fixtures/quote_files.h"

namespace kvt {
namespace {

// Writes bytes over the start of the file in place (same inode, same size) and
// sets its times back to what they were, so that its stamp does not change.
void RewriteUnderTheSameStamp(const std::string& path, const std::string& bytes) {
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    ASSERT_EQ(static_cast<std::size_t>(before.st_size), bytes.size());
    const int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    const FileStamp now = StampDataFile(path);
    ASSERT_EQ(now.ModifiedNs, static_cast<std::int64_t>(before.st_mtim.tv_sec) * 1000000000LL + before.st_mtim.tv_nsec);
    ASSERT_EQ(now.Inode, before.st_ino);
}

// Dates the file an hour back: it has long settled.
void SettleFile(const std::string& path) {
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
}

struct Parsed {
    std::string Text;
};

// Sets the file's modification time (and access time) to the given moment.
void SetFileTime(const std::string& path, std::int64_t ns) {
    const timespec t{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
    const timespec times[2] = {t, t};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

constexpr std::int64_t kSecondNs = 1'000'000'000;

// The clocks of the caches' looks, moved by the test: the wall clock starts at the
// given moment, the steady one at 0.
class LookClock {
public:
    explicit LookClock(std::int64_t wallNs) : wall_(wallNs) {
        SetFileLookClock([this] { return FileLook{wall_, steady_}; });
    }
    ~LookClock() { SetFileLookClock(nullptr); }
    void advance(std::int64_t ns) {
        wall_ += ns;
        steady_ += ns;
    }

private:
    std::int64_t wall_;
    std::int64_t steady_ = 0;
};

std::int64_t WallNowNs() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec) * kSecondNs + now.tv_nsec;
}

TEST(FileCaches, ASameSizeRewriteWithinOneTickIsReadAgain) {
    test::TempFolder folder;
    const std::string path = folder.file("list.kvt");
    struct Case {
        const char* name;
        bool settledFirst;  // the file had settled before the first read
        bool rewrite;       // then rewritten in place under the same stamp
        const char* second; // what the second read gives
        int parses;         // the parser's runs over both reads
    } cases[] = {
        {"written a moment ago, rewritten under the same stamp", false, true, "BBBB", 2},
        {"written a moment ago, unchanged", false, false, "AAAA", 2},
        {"settled, unchanged: read once", true, false, "AAAA", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParsedFileCache<Parsed> cache(4);
        int parses = 0;
        const auto parse = [&parses](const FileStamp& stamp) {
            ++parses;
            return std::make_shared<const Parsed>(Parsed{ReadWholeFile(stamp.Path).value_or("")});
        };
        folder.write("list.kvt", "AAAA");
        if (c.settledFirst) SettleFile(path);
        const auto first = cache.get(path, parse);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->Text, "AAAA");
        if (c.rewrite) RewriteUnderTheSameStamp(path, "BBBB");
        const auto second = cache.get(path, parse);
        ASSERT_TRUE(second);
        EXPECT_EQ(second->Text, c.second);
        EXPECT_EQ(parses, c.parses);
    }
}

// However its time reads, a file seen with the same stamp for longer than the file
// system's timestamp granularity is kept: stamped an hour ahead of the clock (a zip
// entry's time, set from the packer's local clock west of the user), with
// nanoseconds or in whole seconds as zip entries give them, as well as a moment ago
// or an hour ago. Counted in reads: two looks at once read it twice (it may still
// change under that stamp), a look once it has stood reads it once more and keeps
// it, and later looks read nothing.
TEST(FileCaches, AFileSeenUnchangedIsKeptWhetherItsStampIsPastOrAheadOfTheClock) {
    test::TempFolder folder;
    const std::string path = folder.file("news.kvt");
    const std::int64_t now = WallNowNs() / kSecondNs * kSecondNs + 400'000'000;  // 400 ms into a second
    struct Case {
        const char* name;
        std::int64_t stamp;  // the file's time
        int parses;          // over two looks at once, one after 2.5 s and one more
    } cases[] = {
        {"an hour ahead", now + 3600 * kSecondNs + 123'456'789, 3},
        {"an hour ahead in whole seconds", now / kSecondNs * kSecondNs + 3600 * kSecondNs, 3},
        {"a moment ago", now - 50'000'000, 3},
        {"an hour ago", now - 3600 * kSecondNs, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder.write("news.kvt", "AAAA");
        SetFileTime(path, c.stamp);
        LookClock clock(now);
        ParsedFileCache<Parsed> cache(4);
        int parses = 0;
        const auto parse = [&parses](const FileStamp& stamp) {
            ++parses;
            return std::make_shared<const Parsed>(Parsed{ReadWholeFile(stamp.Path).value_or("")});
        };
        for (int look = 0; look < 2; ++look) ASSERT_TRUE(cache.get(path, parse));
        clock.advance(2 * kSecondNs + kSecondNs / 2);
        for (int look = 0; look < 3; ++look) {
            const auto got = cache.get(path, parse);
            ASSERT_TRUE(got);
            EXPECT_EQ(got->Text, "AAAA");
        }
        EXPECT_EQ(parses, c.parses);
    }
}

// On a file system that keeps whole seconds a file rewritten in place within the
// second of its last change keeps its stamp though it was seen half a second
// later: it is read again, until its stamp has stood longer than two seconds.
TEST(FileCaches, ASameSizeRewriteWithinAWholeSecondIsReadAgain) {
    test::TempFolder folder;
    const std::string path = folder.file("list.kvt");
    const std::int64_t second = WallNowNs() / kSecondNs * kSecondNs;
    folder.write("list.kvt", "AAAA");
    SetFileTime(path, second);
    LookClock clock(second + kSecondNs / 2);
    ParsedFileCache<Parsed> cache(4);
    int parses = 0;
    const auto parse = [&parses](const FileStamp& stamp) {
        ++parses;
        return std::make_shared<const Parsed>(Parsed{ReadWholeFile(stamp.Path).value_or("")});
    };
    ASSERT_TRUE(cache.get(path, parse));
    EXPECT_EQ(cache.get(path, parse)->Text, "AAAA");
    RewriteUnderTheSameStamp(path, "BBBB");
    EXPECT_EQ(cache.get(path, parse)->Text, "BBBB");
    EXPECT_EQ(parses, 3);
    clock.advance(2 * kSecondNs + kSecondNs / 2);
    for (int look = 0; look < 3; ++look) EXPECT_EQ(cache.get(path, parse)->Text, "BBBB");
    EXPECT_EQ(parses, 4);
}

// A user of the cache: the day file that the quotes read.
TEST(FileCaches, ADayFileRewrittenWithinOneTickGivesItsNewQuote) {
    test::TempFolder folder;
    test::DataFolderScope scope(folder.path());
    const std::int32_t day = static_cast<std::int32_t>(EncodeDate(2026, 12, 9));
    DayQuote quote{};
    quote.Number = 604611;
    quote.Close = 100;
    ASSERT_TRUE(fixtures::WriteDayFile(folder.path(), day, 2, std::vector{quote}));
    auto file = ReadDayFile(DayFileName(day, 2));
    ASSERT_TRUE(file && file->find(604611));
    EXPECT_DOUBLE_EQ(DecodeDayRecord(*file->find(604611), 2).Close, 100);

    quote.Close = 101;
    RewriteUnderTheSameStamp(fixtures::DayFilePath(folder.path(), day, 2),
                             fixtures::EncodeDayFileBytes(std::vector{quote}, 2));
    file = ReadDayFile(DayFileName(day, 2));
    ASSERT_TRUE(file && file->find(604611));
    EXPECT_DOUBLE_EQ(DecodeDayRecord(*file->find(604611), 2).Close, 101);
}

}  // namespace
}  // namespace kvt
