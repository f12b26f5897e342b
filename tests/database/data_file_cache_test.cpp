// The file caches keep what they read only of files that had settled: a file
// rewritten in place within one tick of the file system's clock, with the same
// size, shows the same stamp (size, time, inode), so what was read of it a moment
// after a change is read again; a file that had settled is read once per stamp.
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
