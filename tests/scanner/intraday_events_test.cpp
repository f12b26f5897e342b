/*
 * Checks how a day's five intraday event files fill one table of fixed capacity, how an event is
 * picked out of a record's slots, and how its values become text. The loading tests write files
 * into a temporary data folder and count the records that arrive; the matching and formatting
 * tests work on values in memory.
 */
#include "scanner/intraday_events.h"

#include <gtest/gtest.h>

#include "database/globals.h"
#include "database/text_utils.h"
#include "tests/support/temp_folder.h"
#include "tools/fixtures/event_files.h"

namespace kvt {
namespace {

using fixtures::IntradayEventEntry;
using fixtures::IntradaySlot;

std::int32_t Today() { return static_cast<std::int32_t>(EncodeDate(2026, 12, 10)); }

// The numbers run on from firstNumber, so a record's number tells which file and place it came
// from.
std::vector<IntradayEventEntry> Entries(int count, std::int32_t firstNumber) {
    std::vector<IntradayEventEntry> out(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) out[static_cast<std::size_t>(i)].Number = firstNumber + i;
    return out;
}

class IntradayEventsTest : public testing::Test {
protected:
    test::TempFolder folder;
    // Must be declared after the folder: it is built from the folder's path and is destroyed
    // before it.
    test::DataFolderScope scope{folder.path()};
};

TEST_F(IntradayEventsTest, FiveFilesFillTheTableUpToItsCapacity) {
    for (int f = 0; f <= 4; ++f)
        ASSERT_TRUE(fixtures::WriteIntradayEventFile(folder.path(), Today(), f, Entries(600, 1 + f * 1000)));
    IntradayEventTable table;
    LoadIntradayEventFiles(table, Today());
    ASSERT_EQ(table.count(), kIntradayEventCapacity);
    const int firsts[5] = {0, 600, 1200, 1800, 2400};
    // Each file brings 600 records, so file 2 starts at index 1200 with number 2001. The unary
    // plus hands the macro a plain value instead of a reference to the field.
    for (int f = 0; f <= 4; ++f) EXPECT_EQ(+table.Records[static_cast<std::size_t>(firsts[f])].Number, 1 + f * 1000);
    EXPECT_EQ(+table.Records.back().Number, 4001 + 99);  // the first 100 of ".sc4"
}

TEST_F(IntradayEventsTest, EmptyMissingAndTornFiles) {
    struct Case {
        const char* name;
        std::string sc0;  // bytes; "-" none
        std::int32_t expected;
    } cases[] = {
        {"missing", "-", 2},
        {"empty", "", 2},
        {"torn tail", std::string(363 + 100, '\0'), 3},
    };
    // File 1 holds two records in each case, so a count of 2 means that sc0 gave none. The torn
    // file is one whole record of 363 bytes and 100 bytes of a second, which are dropped: 1 + 2 =
    // 3.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder f;
        test::DataFolderScope s{f.path()};
        if (c.sc0 != "-") {
            ASSERT_TRUE(fixtures::WriteEventFileBytes(f.path(), Today(), "sc0", c.sc0));
        }
        ASSERT_TRUE(fixtures::WriteIntradayEventFile(f.path(), Today(), 1, Entries(2, 7)));
        IntradayEventTable table;
        LoadIntradayEventFiles(table, Today());
        EXPECT_EQ(table.count(), c.expected);
    }
}

IntradayEventRecord Record(std::vector<IntradaySlot> eventSlots) {
    IntradayEventEntry e;
    e.Number = 5;
    e.Slots = std::move(eventSlots);
    return fixtures::MakeIntradayEventRecord(e);
}

TEST_F(IntradayEventsTest, MatchByCodeAndLetter) {
    const IntradayEventRecord r = Record({{'S', 112, {1, 2, 3, 4}}, {'B', 7, {5, 6, 7, 8}}, {'U', 223, {9, 10, 11.5, 12}},
                                          {'U', 223, {99, 99, 99, 99}}});
    struct Case {
        std::int32_t code;
        char letter;
        bool found;
        std::string details;
    } cases[] = {
        {223, 'U', true, "223|9|10|11.5|12"},  // the lower slot of the two
        {223, 'D', false, ""},
        {7, 'B', true, "7|5|6|7|8"},
    };
    for (const Case& c : cases) {
        // Starts filled, so that a failed match must be seen to empty it.
        std::string details = "stale";
        EXPECT_EQ(MatchIntradayEvent(r, c.code, c.letter, details), c.found) << c.code;
        EXPECT_EQ(details, c.details);
    }
    std::string details;
    // A range returns the code it found, or 0. Code 7 lies within 1 to 50 but carries 'B', so
    // asking for 'S' there fails and empties the details.
    EXPECT_EQ(MatchIntradayEventRange(r, 1, 50, 'B', details), 7);
    EXPECT_EQ(details, "7|5|6|7|8");
    EXPECT_EQ(MatchIntradayEventRange(r, 101, 150, 'S', details), 112);
    EXPECT_EQ(MatchIntradayEventRange(r, 1, 50, 'S', details), 0);
    EXPECT_EQ(details, "");
}

TEST_F(IntradayEventsTest, DetailsValuesReadBackThroughParseNumber) {
    // Includes very small and very large values, which a general number format would write with an
    // exponent.
    const double values[] = {0.00001, 1234567.891, -42.125, 0, 0.1, 123456789012345.0, 1e-9, -0.000123};
    for (double v : values) {
        const std::string text = FormatDetailsValue(v);
        EXPECT_EQ(text.find_first_of("eE"), std::string::npos) << text;
        EXPECT_DOUBLE_EQ(ParseNumber(text), v) << text;
    }
    EXPECT_EQ(FormatDetailsValue(0.00001), "0.00001");
    EXPECT_EQ(FormatDetailsValue(1234567.891), "1234567.891");
    EXPECT_EQ(FormatDetailsValue(std::numeric_limits<double>::quiet_NaN()), "0");
    EXPECT_EQ(FormatDetailsValue(std::numeric_limits<double>::infinity()), "0");
}

}  // namespace
}  // namespace kvt
