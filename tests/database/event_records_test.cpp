// The server's event-file records as the fixture writers lay them out, and the
// single-security readers of the chart, the stock report and the comparison window.
#include "database/event_records.h"

#include <gtest/gtest.h>

#include <cstring>

#include "database/event_lookups.h"
#include "platform/sys/date_time.h"
#include "tests/support/temp_folder.h"
#include "tools/fixtures/event_files.h"

namespace kvt {
namespace {

// A fixed day keeps the file names and results independent of the date of the run.
const std::int32_t kDay = static_cast<std::int32_t>(EncodeDate(2026, 12, 10));

TEST(EventRecords, DayChangeIsWholeHundredthsAndSign) {
    // The hundredths are a count, so 5 means 0.05 and not 0.5. Sign 2 makes the whole percent
    // negative: 3 and 45 give -3.45. Signs 1 and 0 both leave it positive.
    const struct {
        std::uint8_t whole, hundredths, sign;
        double percent;
    } cases[] = {{3, 45, 2, -3.45}, {3, 45, 1, 3.45}, {0, 5, 0, 0.05}, {12, 0, 2, -12}};
    for (const auto& c : cases) {
        DayEventRecord r{};
        r.DayChangeWhole = c.whole;
        r.DayChangeHundredths = c.hundredths;
        r.DayChangeSign = c.sign;
        EXPECT_DOUBLE_EQ(DayChangePercent(r), c.percent);
    }
    // The fixture packs a percent the same way.
    const DayEventRecord packed = fixtures::MakeDayEventRecord({.Number = 1, .DayChange = -3.45});
    EXPECT_EQ(+packed.DayChangeWhole, 3);
    EXPECT_EQ(+packed.DayChangeHundredths, 45);
    EXPECT_EQ(+packed.DayChangeSign, 2);
}

TEST(EventRecords, FixtureEntriesLandAtTheServersOffsets) {
    // Two slots are filled because one could not show the spacing: the arrays lie one after
    // another, each with an entry per slot, so the second slot's direction is at byte 16, right
    // after the first's at 15.
    const DayEventRecord e = fixtures::MakeDayEventRecord(
        {.Number = 0x01020304, .Slots = {{'B', 'W', 55}, {'S', 'D', 1311}}, .CandleStates = {11, 4, 9}});
    const auto* bytes = reinterpret_cast<const unsigned char*>(&e);
    std::int32_t code = 0;
    // Codes start at byte 31 with 4 bytes each, so the second is at 35. That address need not be
    // aligned for an int, hence memcpy instead of a cast pointer.
    std::memcpy(&code, bytes + 31 + 4, 4);
    EXPECT_EQ(bytes[15], 'B');
    EXPECT_EQ(bytes[23], 'W');
    EXPECT_EQ(bytes[16], 'S');
    EXPECT_EQ(code, 1311);
    // Two candle states share a byte, the first in the low four bits and the second in the high
    // four: 11 and 4 give 11 + 64 = 75. The third starts the next byte.
    EXPECT_EQ(bytes[149], 11 | (4 << 4));
    EXPECT_EQ(bytes[150], 9);

    const FundRecord f = fixtures::MakeFundRecord({.TypeCode = 9, .Number = 77, .ForexExposure = 'B', .SharesExposure = 2});
    const auto* fb = reinterpret_cast<const unsigned char*>(&f);
    // Only the lowest byte of the number is compared, which works for 77 because it fits in one
    // byte and the file is little-endian.
    EXPECT_EQ(fb[4], 77);
    EXPECT_EQ(fb[165], 'B');
    EXPECT_EQ(fb[166], 2);

    const IntradayEventRecord i = fixtures::MakeIntradayEventRecord(
        {.Number = 5, .Slots = {{'U', 12, {1, 2, 3, 4}}, {'D', 13, {5, 6, 7, 8}}}});
    double fourthOfSecond = 0;
    // The fourth values of the slots begin at byte 299, 8 bytes apart, so the second slot's is at
    // 307: 8, where the first slot has 4.
    std::memcpy(&fourthOfSecond, reinterpret_cast<const char*>(&i) + 299 + 8, 8);
    EXPECT_DOUBLE_EQ(fourthOfSecond, 8);
}

class SingleRecordReaders : public testing::Test {
protected:
    test::TempFolder folder;
    test::DataFolderScope scope{folder.path()};
};

TEST_F(SingleRecordReaders, FindTheFirstRecordOfTheSecurity) {
    // Number 11 is there twice with different prices, so a last price of 2 proves that the search
    // stops at the first match.
    ASSERT_TRUE(fixtures::WriteDayEventFile(folder.path(), kDay, 2,
                                            std::vector<fixtures::DayEventEntry>{{.Number = 10, .LastPrice = 1},
                                                                                 {.Number = 11, .LastPrice = 2},
                                                                                 {.Number = 11, .LastPrice = 3}}));
    DayEventRecord e{};
    ASSERT_TRUE(FindDayEvent(kDay, 2, 11, e));
    EXPECT_DOUBLE_EQ(+e.LastPrice, 2);
    EXPECT_FALSE(FindDayEvent(kDay, 2, 12, e));
    EXPECT_FALSE(FindDayEvent(kDay, 3, 11, e));  // no such file

    // Record 0 stays all zero and the wanted one comes second, so the reader has to go past a
    // record without a number.
    std::vector<FundamentalsRecord> fundamentals(2, FundamentalsRecord{});
    fundamentals[1].Number = 10;
    fundamentals[1].MarketCap = 1234;
    ASSERT_TRUE(fixtures::WriteFundamentalsFile(folder.path(), kDay, fundamentals));
    EXPECT_EQ(+ReadFundamentalsRecord(kDay, 10).MarketCap, 1234);
    // These readers return a record rather than a flag: a Number of 0 means not found, and a
    // missing file gives the same result. A caller must test it before using the other fields.
    EXPECT_EQ(+ReadFundamentalsRecord(kDay, 11).Number, 0);
    EXPECT_EQ(+ReadBondRecord(kDay, 10).Number, 0);  // no file

    // Type code 5 and number 6 differ by design of the check below: asking for 5 would find this
    // record if the wrong field were compared.
    ASSERT_TRUE(fixtures::WriteFundsFile(folder.path(), std::vector<fixtures::FundEntry>{{.TypeCode = 5, .Number = 6}}));
    EXPECT_EQ(+ReadFundRecord(6).TypeCode, 5);
    EXPECT_EQ(+ReadFundRecord(5).Number, 0);  // never matched on the type code
}

TEST_F(SingleRecordReaders, ForeignReturnsAreSoughtFromRecord3500) {
    // 3600 records reach past index 3500, where the search for a foreign number starts. One
    // foreign security lies at 10, before that point, and 1234 lies at 3599, after it. Both must
    // be found, so the starting point may only speed up the search and never limit it.
    std::vector<ReturnsRecord> returns(3600, ReturnsRecord{});
    returns[10].Number = 90000001;  // a foreign security stored early
    returns[10].Beta1Y = 1.5;
    returns[3500].Number = 90000002;
    returns[3500].Beta1Y = 0.7;
    returns[3599].Number = 1234;
    returns[3599].Beta1M = 2;
    ASSERT_TRUE(fixtures::WriteReturnsFile(folder.path(), returns));
    EXPECT_DOUBLE_EQ(+ReadReturnsRecord(90000002).Beta1Y, 0.7);
    EXPECT_DOUBLE_EQ(+ReadReturnsRecord(1234).Beta1M, 2);
    // Not where the layout puts it, yet found.
    EXPECT_DOUBLE_EQ(+ReadReturnsRecord(90000001).Beta1Y, 1.5);
    EXPECT_EQ(+ReadReturnsRecord(90000003).Number, 0);
}

TEST_F(SingleRecordReaders, FundShortCodeIsTheSharesClassThenTheCurrencyLetter) {
    // Asked before the file exists. The lookups below must find the file written afterwards, so
    // this empty answer must not be kept.
    EXPECT_EQ(GetFundShortCode(6), "");  // no file
    // The shares class is a number and is written as a digit, the currency letter is already a
    // character: 2 and 'B' give "2B", 0 and '0' give "00". Number 6 appears twice and its first
    // entry counts, not the one with 'F' and 6. Asking for 7, only a type code here, finds
    // nothing.
    ASSERT_TRUE(fixtures::WriteFundsFile(folder.path(),
                                         std::vector<fixtures::FundEntry>{{.TypeCode = 7, .Number = 6, .ForexExposure = 'B', .SharesExposure = 2},
                                                                          {.TypeCode = 6, .Number = 8, .ForexExposure = '0', .SharesExposure = 0},
                                                                          {.Number = 6, .ForexExposure = 'F', .SharesExposure = 6}}));
    const struct {
        std::int32_t number;
        const char* code;
    } cases[] = {{6, "2B"}, {8, "00"}, {7, ""}, {99, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(GetFundShortCode(c.number), c.code);
    }
}

}  // namespace
}  // namespace kvt
