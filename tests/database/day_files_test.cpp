/*
 * Checks how day files are parsed, searched and read through the cache. Such a file is a header of
 * 32 bytes followed by packed records of the same size, with prices held as scaled integers. The
 * fixtures turn quotes into bytes, ParseDayFile or ReadDayFile makes them searchable by number,
 * and DecodeDayRecord turns a found record back into prices. Decoding needs the same group that
 * was used for encoding, because the group takes part in choosing the scale.
 */
#include "database/day_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <vector>

#include "database/globals.h"
#include "tests/support/temp_folder.h"
#include "tools/fixtures/quote_files.h"

// Fields of packed records are read as +record.Field inside the checks: the copy
// keeps a reference from binding to a misaligned address.
namespace kvt {
namespace {

const int kDay = static_cast<int>(EncodeDate(2026, 12, 9));

// One closing price fixes all the others, each at its own distance from it, so mixed-up price
// fields would show.
DayQuote Quote(std::int32_t number, double close) {
    DayQuote q;
    q.Number = number;
    q.PreviousClose = close - 1;
    q.Open = close - 0.5;
    q.Close = close;
    q.Low = close - 2;
    q.High = close + 2;
    q.Volume = 1000;
    return q;
}

// In group 1 the scale depends on the number: 11102051 has five decimals, while its neighbour
// 11102052 has three. The stored 123456 thus reads as 1.23456 or as 123.456.
TEST(DayFiles, PricesAreScaledByGroupAndByTheFiveDecimalNumbers) {
    struct Case {
        std::uint8_t group;
        std::int32_t number;
        double scale;
    } cases[] = {
        {2, 604611, 1000},  {5, 1110001, 1000},     {1, 1334, 1000},       {3, 62000001, 100000},
        {9, 70000001, 100000}, {1, 11102051, 100000}, {1, 11102057, 100000}, {1, 11102063, 100000},
        {1, 11102052, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "group " << int(c.group) << " number " << c.number);
        EXPECT_EQ(DayPriceScale(c.group, c.number), c.scale);
        DayRecord r{c.number, 98765, 99000, 123456, 97000, 125000, 777, 345};
        const DayQuote q = DecodeDayRecord(r, c.group);
        EXPECT_DOUBLE_EQ(q.Close, 123456 / c.scale);
        EXPECT_DOUBLE_EQ(q.PreviousClose, 98765 / c.scale);
        EXPECT_DOUBLE_EQ(q.High, 125000 / c.scale);
        EXPECT_EQ(q.Volume, 777);
        EXPECT_EQ(q.LastField, 345);
        // The quotient is seldom exact in binary, so encoding has to come back to the very integer
        // that was stored.
        EXPECT_EQ(+EncodeDayRecord(q, c.group).Close, 123456);
    }
}

TEST(DayFiles, TheHeaderSizeDecidesWhatIsTrusted) {
    const std::vector<DayQuote> quotes{Quote(111, 10), Quote(222, 20), Quote(333, 30)};
    // A header and three records make 128 bytes.
    const std::string good = fixtures::EncodeDayFileBytes(quotes, 2);
    std::string wrongSize = good;
    const std::int32_t bad = static_cast<std::int32_t>(good.size()) + 32;
    // The header keeps the file's size in the four bytes at offset 12. Here it says 160, one
    // record too many.
    std::memcpy(wrongSize.data() + 12, &bad, 4);
    std::string headerless = good.substr(sizeof(DayRecord));  // first record is a security's
    std::string torn = good + std::string(10, '\x7f');       // header no longer matches the size

    struct Case {
        const char* name;
        std::string bytes;
        bool headerValid;
        std::vector<std::int32_t> found;
        std::vector<std::int32_t> missing;
    } cases[] = {
        {"valid", good, true, {111, 222, 333}, {0}},
        {"size field off", wrongSize, false, {}, {111, 222, 333}},
        {"no header", headerless, false, {111}, {222, 333}},
        {"torn tail", torn, false, {}, {111, 222, 333}},
        {"shorter than a record", good.substr(0, 20), false, {}, {0, 111}},
        {"empty", "", false, {}, {0, 111}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Even empty input gives an object, merely one that finds nothing. Without a valid header
        // at most the first record can be found, which is why the headerless file yields 111 but
        // not 222.
        const auto file = ParseDayFile(static_cast<std::int64_t>(c.bytes.size()), c.bytes);
        ASSERT_TRUE(file);
        EXPECT_EQ(file->HeaderValid, c.headerValid);
        for (std::int32_t n : c.found) {
            const DayRecord* r = file->find(n);
            ASSERT_NE(r, nullptr) << n;
            EXPECT_EQ(+r->Number, n);
        }
        for (std::int32_t n : c.missing) EXPECT_EQ(file->find(n), nullptr) << n;
    }
}

TEST(DayFiles, FirstRecordOfANumberWins) {
    // Both records carry 111, and the close of 10 must win over the later 99.
    const std::vector<DayQuote> quotes{Quote(111, 10), Quote(111, 99)};
    const std::string bytes = fixtures::EncodeDayFileBytes(quotes, 2);
    const auto file = ParseDayFile(static_cast<std::int64_t>(bytes.size()), bytes);
    ASSERT_NE(file->find(111), nullptr);
    EXPECT_DOUBLE_EQ(DecodeDayRecord(*file->find(111), 2).Close, 10);
}

TEST(DayFiles, AReplacedFileIsReadAgainAndTheLetterCaseIsForgiven) {
    test::TempFolder folder;
    test::DataFolderScope scope(folder.path());
    // A missing file gives null, and that answer must not stick: the same name is read
    // successfully once the file is written.
    EXPECT_EQ(ReadDayFile(DayFileName(kDay, 2)), nullptr);

    const std::vector<DayQuote> first{Quote(111, 10)};
    ASSERT_TRUE(fixtures::WriteDayFile(folder.path(), kDay, 2, first));
    // A file changed a moment ago is read again by every reader: this one has settled.
    std::filesystem::last_write_time(DayFileName(kDay, 2),
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    auto file = ReadDayFile(DayFileName(kDay, 2));
    ASSERT_TRUE(file && file->find(111));
    EXPECT_DOUBLE_EQ(DecodeDayRecord(*file->find(111), 2).Close, 10);
    // Comparing the pointers shows that the second reader shares the first one's parsed object.
    EXPECT_EQ(ReadDayFile(DayFileName(kDay, 2)), file);  // the same version is parsed once

    // Same size, new contents, put in place by rename as the update does.
    const std::vector<DayQuote> second{Quote(111, 11)};
    ASSERT_TRUE(fixtures::WriteDayFile(folder.path(), kDay, 2, second));
    file = ReadDayFile(DayFileName(kDay, 2));
    ASSERT_TRUE(file && file->find(111));
    EXPECT_DOUBLE_EQ(DecodeDayRecord(*file->find(111), 2).Close, 11);

    // A tree copied from Windows: "DATABASE/days/20261208.KV5".
    test::TempFolder windows;
    // This scope takes over from the one above, so the names built from here on point into the
    // second folder.
    test::DataFolderScope windowsScope(windows.path());
    windows.write("DATABASE/days/20261208.KV5", fixtures::EncodeDayFileBytes(second, 5));
    file = ReadDayFile(DayFileName(kDay - 1, 5));
    ASSERT_TRUE(file);
    EXPECT_NE(file->find(111), nullptr);
    // 64 bytes are the header and one record; a missing file reports -1, which keeps it distinct
    // from an empty one.
    EXPECT_EQ(DayFileSize(DayFileName(kDay - 1, 5)), 64);
    EXPECT_EQ(DayFileSize(DayFileName(kDay - 2, 5)), -1);
}

}  // namespace
}  // namespace kvt
