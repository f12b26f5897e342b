/*
 * Checks that daily price bars survive being packed into 25-byte history records and read back,
 * and that damage costs no more than the record it hits. Encoding scales the four prices to 32-bit
 * integers and mixes the values with a key, whose index is stored in the record's last byte;
 * decoding finds the key through that index. The price group sets the scale and has to be the same
 * on both sides. The later tests take the same records through history files in a temporary
 * folder, where a record's place follows from its size alone.
 */
#include "database/price_codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <set>

#include "platform/sys/date_time.h"
#include "tests/support/temp_folder.h"

// Fields of packed records are read as +record.Field inside the checks: the copy
// keeps a reference from binding to a misaligned address.
namespace kvt {
namespace {

// Compares exactly, without a tolerance. Expected prices are therefore written as the division
// that decoding makes, such as 1234568 / 1000.0. A NaN in either bar makes them differ.
bool SameBar(const PriceBar& a, const PriceBar& b) {
    return a.Date == b.Date && a.Open == b.Open && a.Close == b.Close && a.Low == b.Low && a.High == b.High &&
           a.Volume == b.Volume;
}

// For failure messages. std::to_string prints six decimals, so two prices that differ further down
// look the same here although SameBar tells them apart.
std::string Describe(const PriceBar& b) {
    return std::to_string(b.Date) + " O" + std::to_string(b.Open) + " C" + std::to_string(b.Close) + " L" +
           std::to_string(b.Low) + " H" + std::to_string(b.High) + " V" + std::to_string(b.Volume);
}

// Groups 1, 2, 5 and 6 are shown with three decimals, groups 3 and 9 with five. In group 1 the
// price 1234.56789 becomes 1234567.89, is stored as 1234568 and comes back as 1234.568; in group 3
// the price 12.3456789 gives the same integer and comes back as 12.34568. Volumes are not scaled.
TEST(PriceCodec, RoundTripKeepsThreeOrFiveDecimalsByGroup) {
    struct Case {
        std::uint8_t group;
        PriceBar in;
        PriceBar out;
    };
    // Prices come back as the nearest integer of price x scale, divided by the scale.
    const Case cases[] = {
        {1, {45000, 1234.56789, 1240.1234, 1229.0004, 1250.9996, 1500000},
         {45000, 1234568 / 1000.0, 1240123 / 1000.0, 1229000 / 1000.0, 1251000 / 1000.0, 1500000}},
        {2, {38000, 15.3, 15.4449, 15.0, 15.5551, 0}, {38000, 15300 / 1000.0, 15445 / 1000.0, 15.0, 15555 / 1000.0, 0}},
        {5, {46000, 101.23, 101.2344, 100.9, 101.5, 7}, {46000, 101.23, 101234 / 1000.0, 100.9, 101.5, 7}},
        {6, {46001, 0.0004, 0.0006, 0.0, 0.001, 1}, {46001, 0.0, 0.001, 0.0, 0.001, 1}},
        {3, {45500, 12.3456789, 12.3, 12.0000049, 12.5000051, 250000},
         {45500, 1234568 / 100000.0, 12.3, 12.0, 1250001 / 100000.0, 250000}},
        {9, {45501, 0.123456, 0.0000049, 0.0000051, 1.999999, 99},
         {45501, 12346 / 100000.0, 0.0, 1 / 100000.0, 2.0, 99}},
        {9, {45502, -3.5, -3.499996, -3.6, -3.4, -5}, {45502, -3.5, -3.5, -3.6, -3.4, -5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("group " + std::to_string(c.group) + ": " + Describe(c.in));
        const auto bar = DecodePriceRecord(EncodePriceRecord(c.in, c.group), c.group);
        // ASSERT, since the next line reads through the optional.
        ASSERT_TRUE(bar);
        EXPECT_TRUE(SameBar(*bar, c.out)) << Describe(*bar) << " expected " << Describe(c.out);
    }
}

TEST(PriceCodec, HalfwayScaledPricesGoToTheEvenInteger) {
    struct Case {
        std::uint8_t group;
        double price;  // price x scale is exactly halfway between two integers
        double stored;
    };
    // The prices are sums of powers of two, such as 0.0625 = 1/16, so a double holds them exactly
    // and the product lands on the half itself. A price like 0.0005 would already be off before
    // the rounding.
    const Case cases[] = {
        {1, 0.0625, 0.062},          // 62.5 -> 62
        {1, 0.1875, 0.188},          // 187.5 -> 188
        {2, -0.0625, -0.062},        // -62.5 -> -62
        {5, 2.0625, 2.062},          // 2062.5 -> 2062
        {3, 0.015625, 0.01562},      // 1562.5 -> 1562
        {9, 0.046875, 0.04688},      // 4687.5 -> 4688
        {9, 10.015625, 10.01562},    // 1001562.5 -> 1001562
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("group " + std::to_string(c.group) + " price " + std::to_string(c.price));
        const PriceBar in{40000, c.price, c.price, c.price, c.price, 1};
        const auto bar = DecodePriceRecord(EncodePriceRecord(in, c.group), c.group);
        ASSERT_TRUE(bar);
        const double scale = PriceScale(c.group);
        // Both sides are turned back into the stored integer. 0.062 has no exact double, so
        // comparing the integers keeps its error out of the check.
        EXPECT_EQ(std::llround(bar->Close * scale), std::llround(c.stored * scale));
        EXPECT_EQ(+bar->Open, +bar->Close);
    }
}

TEST(PriceCodec, ExtremeVolumesAndDatesSurviveEveryKey) {
    // The stored sums wrap around in 32 bits; decoding must restore the values
    // whatever key the record drew.
    const std::int32_t volumes[] = {std::numeric_limits<std::int32_t>::max(),
                                    std::numeric_limits<std::int32_t>::max() - 1,
                                    std::numeric_limits<std::int32_t>::min(), 0, -1};
    // EncodePriceRecordWithKey takes the key instead of drawing one, so that each key is covered
    // in every run.
    for (int key = 1; key <= kPriceKeyCount; ++key) {
        for (const std::int32_t volume : volumes) {
            SCOPED_TRACE("key " + std::to_string(key) + " volume " + std::to_string(volume));
            // At a scale of 1000 these two prices become 2147483647 and -2147483648, the ends of
            // the 32-bit range, and still come back without being clamped.
            const PriceBar in{kLastCalendarDay, 2147483.647, -2147483.648, 0, 1, volume};
            const PriceRecord record = EncodePriceRecordWithKey(in, 1, key);
            EXPECT_EQ(record.KeyIndex, key);
            const auto bar = DecodePriceRecord(record, 1);
            ASSERT_TRUE(bar);
            EXPECT_TRUE(SameBar(*bar, in)) << Describe(*bar);
        }
    }
}

TEST(PriceCodec, PricesBeyondTheIntegerRangeAreClampedNotWrapped) {
    // The values run date, open, close, low, high, volume: the NaN is the low and the infinity is
    // the high.
    const PriceBar in{40000, 1e12, -1e12, std::nan(""), std::numeric_limits<double>::infinity(), 5};
    const auto bar = DecodePriceRecord(EncodePriceRecord(in, 1), 1);
    ASSERT_TRUE(bar);
    // 1e12 x 1000 is far above 2147483647, so the highest integer is stored and the price reads
    // back as 2147483.647.
    EXPECT_EQ(+bar->Open, std::numeric_limits<std::int32_t>::max() / 1000.0);
    EXPECT_EQ(+bar->Close, std::numeric_limits<std::int32_t>::min() / 1000.0);
    EXPECT_EQ(+bar->Low, 0.0);
    // An infinite price becomes 0 like a NaN; it is not clamped to the upper end as a large finite
    // price is.
    EXPECT_EQ(+bar->High, 0.0);
}

TEST(PriceCodec, SameBarEncodesWithVaryingKeysToTheSameBar) {
    const PriceBar in{44000, 100.5, 101.25, 99.75, 102.0, 123456};
    std::set<int> keys;
    std::set<std::string> patterns;
    for (int i = 0; i < 200; ++i) {
        const PriceRecord record = EncodePriceRecord(in, 2);
        keys.insert(record.KeyIndex);
        // Takes the record's raw bytes, key index included, so that two encodings count as equal
        // only when all bytes are.
        patterns.insert(std::string(reinterpret_cast<const char*>(&record), sizeof record));
        const auto bar = DecodePriceRecord(record, 2);
        ASSERT_TRUE(bar);
        EXPECT_TRUE(SameBar(*bar, in));
    }
    // Of 200 draws more than 10 must differ. The bound is kept low so that chance does not fail
    // the test, while a key that is fixed or rarely changes does.
    EXPECT_GT(keys.size(), 10u);
    // Records with different keys differ at least in the index byte. Equal counts show in addition
    // that the same key gives the same bytes for the same bar.
    EXPECT_EQ(patterns.size(), keys.size());
    EXPECT_GE(*keys.begin(), 1);
    EXPECT_LE(*keys.rbegin(), kPriceKeyCount);
}

TEST(PriceCodec, KeyIndexOutsideTheTableMakesTheRecordUnreadable) {
    // Made with key 100, the last valid one, so that 101 in the list below is the first index past
    // the end.
    const PriceRecord good = EncodePriceRecordWithKey({44000, 1, 2, 0.5, 3, 10}, 1, 100);
    for (const int key : {0, 101, 200, 255}) {
        SCOPED_TRACE(key);
        PriceRecord damaged = good;
        damaged.KeyIndex = static_cast<std::uint8_t>(key);
        EXPECT_FALSE(DecodePriceRecord(damaged, 1));
    }
    // The untouched record still decodes, so the failures above come from the index and from
    // nothing else in the record.
    EXPECT_TRUE(DecodePriceRecord(good, 1));
}

TEST(PriceCodec, ADayOutsideTheCalendarMakesTheRecordUnreadable) {
    const struct {
        std::int32_t day;
        bool readable;
    } cases[] = {
        {1, true}, {kLastCalendarDay, true}, {0, false}, {-1, false}, {kLastCalendarDay + 1, false},
        {std::numeric_limits<std::int32_t>::max(), false}, {std::numeric_limits<std::int32_t>::min(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day);
        // The first key, one in between and the last: the limit applies to the day after decoding,
        // not to the stored number. Encoding takes such days without complaint; it is decoding
        // that refuses them.
        for (const int key : {1, 57, 100}) {
            const auto bar = DecodePriceRecord(EncodePriceRecordWithKey({c.day, 1, 2, 0.5, 3, 10}, 1, key), 1);
            EXPECT_EQ(bar.has_value(), c.readable);
        }
    }
}

TEST(PriceCodec, HistoryFileSkipsDamagedRecordsAndIgnoresAShortTail) {
    test::TempFolder folder;
    const std::string path = folder.file("Database/Group2/00604611.kvt");
    const std::vector<PriceBar> bars = {
        {44000, 10, 11, 9, 12, 100}, {44001, 11, 12, 10, 13, 200}, {44002, 12, 13, 11, 14, 300}};
    ASSERT_TRUE(WriteHistoryFile(path, bars, 2));  // creates the group folder
    EXPECT_EQ(CountHistoryRecords(path), 3);

    // A torn last write leaves 10 stray bytes: not a record.
    std::string bytes = folder.read("Database/Group2/00604611.kvt");
    // 3 records of 25 bytes. The offsets used below rest on this size.
    ASSERT_EQ(bytes.size(), 75u);
    folder.write("Database/Group2/00604611.kvt", bytes + std::string(10, '\x7f'));
    EXPECT_EQ(CountHistoryRecords(path), 3);
    // Starts at -1 so that the 0 expected below must have been written by the call.
    std::int64_t unreadable = -1;
    auto read = ReadHistoryFile(path, 2, &unreadable);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(unreadable, 0);
    for (std::size_t i = 0; i < bars.size(); ++i) EXPECT_TRUE(SameBar(read[i], bars[i])) << i;

    // The next append lands on the record boundary, over the stray bytes.
    ASSERT_TRUE(AppendHistoryBar(path, {44003, 13, 14, 12, 15, 400}, 2));
    // 85 bytes hold 3 whole records, so the new one is written at 3 x 25 = 75 and the file ends at
    // 100. Written at the end of the file instead, it would give 110 bytes and be read out of
    // step.
    EXPECT_EQ(folder.read("Database/Group2/00604611.kvt").size(), 100u);

    // The middle record's key index byte is damaged: that record alone is lost.
    bytes = folder.read("Database/Group2/00604611.kvt");
    // The second record starts at byte 25 and its key index is its last byte, at offset 24. Index
    // 0 belongs to no key.
    bytes[25 + 24] = '\0';
    folder.write("Database/Group2/00604611.kvt", bytes);
    read = ReadHistoryFile(path, 2, &unreadable);
    EXPECT_EQ(unreadable, 1);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(+read[0].Date, 44000);
    EXPECT_EQ(+read[1].Date, 44002);
    EXPECT_EQ(+read[2].Date, 44003);
    // ReadHistoryRecords returns the records as stored, so the damaged one is still among them.
    EXPECT_EQ(ReadHistoryRecords(path).size(), 4u);
}

TEST(PriceCodec, MissingHistoryFileReadsAsEmpty) {
    test::TempFolder folder;
    std::int64_t unreadable = -1;
    EXPECT_TRUE(ReadHistoryFile(folder.file("none.kvt"), 1, &unreadable).empty());
    // A missing file reports no unreadable records, so to a caller it looks the same as an empty
    // one.
    EXPECT_EQ(unreadable, 0);
    EXPECT_EQ(CountHistoryRecords(folder.file("none.kvt")), 0);
}

}  // namespace
}  // namespace kvt
