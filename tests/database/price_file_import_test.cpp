// Importing a price file into the user chart's history file, and filling the
// trading days a history file lacks.
#include "database/price_file_import.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "database/globals.h"
#include "database/logs.h"
#include "database/price_codec.h"
#include "platform/sys/date_time.h"
#include "platform/sys/paths.h"
#include "tests/support/temp_folder.h"
#include "tools/fixtures/history_files.h"

namespace kvt {
namespace {

// Day numbers as a PriceBar holds them, in 32 bits.
std::int32_t Day(int y, int m, int d) { return static_cast<std::int32_t>(EncodeDate(y, m, d)); }

// A line runs date, open, high, low, close, perhaps adjusted close, volume, while a PriceBar runs
// date, open, close, low, high, volume; so "10,12,9,11" is expected as 10, 11, 9, 12. Volumes are
// kept in thousands with halves going to the even number: 1500 and 2500 both give 2. An adjusted
// close scales all four prices: 5.5 / 11 = 0.5 turns 10, 12, 9, 11 into 5, 6, 4.5, 5.5, and leaves
// the volume alone.
TEST(PriceFileImport, OneLineGivesOneBarOrNone) {
    struct Case {
        const char* name;
        const char* line;
        // Whether dates like 24/01/2004, day first, are accepted. The other date forms do not
        // depend on it.
        bool slashDates;
        std::optional<PriceBar> bar;  // nullopt: the line gives no record
    };
    const Case cases[] = {
        {"six fields", "2024-01-24,10,12,9,11,1500", true, PriceBar{Day(2024, 1, 24), 10, 11, 9, 12, 2}},
        {"seven fields, adjusted equal to close", "2024-01-24,10,12,9,11,11,2500", true,
         PriceBar{Day(2024, 1, 24), 10, 11, 9, 12, 2}},
        {"adjusted close half the close", "2024-01-24,10,12,9,11,5.5,1000", false,
         PriceBar{Day(2024, 1, 24), 5, 5.5, 4.5, 6, 1}},
        {"day, month name, two-digit year 04", "24-Jan-04,1,2,0.5,1.5,3000", false,
         PriceBar{Day(2004, 1, 24), 1, 1.5, 0.5, 2, 3}},
        {"year 98", "22-Jan-98,1,2,0.5,1.5,0", false, PriceBar{Day(1998, 1, 22), 1, 1.5, 0.5, 2, 0}},
        {"year 05", "5-Jan-05,1,2,0.5,1.5,0", false, PriceBar{Day(2005, 1, 5), 1, 1.5, 0.5, 2, 0}},
        {"four-digit year", "5-Dec-2023,1,2,0.5,1.5,0", false, PriceBar{Day(2023, 12, 5), 1, 1.5, 0.5, 2, 0}},
        {"month 1 in one digit", "2004-1-05,1,2,0.5,1.5,0", false, PriceBar{Day(2004, 1, 5), 1, 1.5, 0.5, 2, 0}},
        {"single-digit month 3", "2004-3-05,1,2,0.5,1.5,0", false, std::nullopt},
        {"month 13", "2004-13-05,1,2,0.5,1.5,0", false, std::nullopt},
        {"month name in capitals", "24-JAN-04,1,2,0.5,1.5,0", false, std::nullopt},
        {"open null", "2024-01-24,null,12,9,11,11,100", false, std::nullopt},
        {"slash date in a line file", "24/01/2004,1,2,0.5,1.5,0", true, PriceBar{Day(2004, 1, 24), 1, 1.5, 0.5, 2, 0}},
        {"slash date in a line-feed file", "24/01/2004,1,2,0.5,1.5,0", false, std::nullopt},
        {"no date", "yesterday,1,2,0.5,1.5,0", false, std::nullopt},
        {"header", "Date,Open,High,Low,Close,Volume", false, std::nullopt},
        {"five fields", "2024-01-24,10,12,9,11", false, std::nullopt},
        {"eight fields", "2024-01-24,10,12,9,11,11,100,7", false, std::nullopt},
        {"no comma", "2024-01-24", false, std::nullopt},
        {"carriage return kept by a caller", "2024-01-24,10,12,9,11,1500\r", false,
         PriceBar{Day(2024, 1, 24), 10, 11, 9, 12, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bar = ParseCsvPriceLine(c.line, c.slashDates);
        ASSERT_EQ(bar.has_value(), c.bar.has_value());
        // Both are empty here, as the line above made sure, so there are no fields to compare.
        if (!bar) continue;
        EXPECT_EQ(+bar->Date, +c.bar->Date);
        // A tolerance of a few last digits, since prices scaled by an adjusted close have been
        // through a division and a multiplication.
        EXPECT_DOUBLE_EQ(+bar->Open, +c.bar->Open);
        EXPECT_DOUBLE_EQ(+bar->High, +c.bar->High);
        EXPECT_DOUBLE_EQ(+bar->Low, +c.bar->Low);
        EXPECT_DOUBLE_EQ(+bar->Close, +c.bar->Close);
        EXPECT_EQ(+bar->Volume, +c.bar->Volume);
    }
}

// Gives each test a data folder of its own. The order of the members matters: scope is built from
// folder's path, so folder has to come first, and it is destroyed last, after the data folder has
// been switched back.
class PriceFileImportFileTest : public testing::Test {
protected:
    // Reads with group 1, the group the imports below pass; another group could mean another price
    // scale.
    std::vector<PriceBar> Imported() const { return ReadHistoryFile(UserChartFileName(), 1); }

    test::TempFolder folder;
    test::DataFolderScope scope{folder.path()};
};

// The last argument tells the import that the file starts with the newest day. History files run
// from old to new, so the records have to be turned round before they are written.
TEST_F(PriceFileImportFileTest, NewestFirstFileEndsAscending) {
    folder.write("prices.csv",
                 "Date,Open,High,Low,Close,Volume\r\n"
                 "2024-01-25,3,3,3,3,3000\r\n"
                 "2024-01-24,2,2,2,2,2000\r\n"
                 "2024-01-23,1,1,1,1,1000\r\n");
    const CsvImportResult r = ImportCsvPriceFile(folder.file("prices.csv"), UserChartFileName(), 1, true);
    ASSERT_TRUE(r);
    EXPECT_EQ(r.records, 3);
    // The header is not a bad line and is left out of the count.
    EXPECT_EQ(r.skippedLines, 0);
    const auto bars = Imported();
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_EQ(+bars[0].Date, Day(2024, 1, 23));
    EXPECT_EQ(+bars[2].Date, Day(2024, 1, 25));
    // Price and volume are checked together with the date, to show that whole records changed
    // places and not the dates alone.
    EXPECT_DOUBLE_EQ(+bars[2].Close, 3);
    EXPECT_EQ(+bars[2].Volume, 3);
}

TEST_F(PriceFileImportFileTest, BadRowsAreCountedWithTheFirstLine) {
    // A line-feed file: its header is known by its date field.
    folder.write("yahoo.csv",
                 "Date,Open,High,Low,Close,Adj Close,Volume\n"
                 "2024-01-22,10,12,9,11,11,1000\n"
                 "2024-01-23,null,null,null,null,null,null\n"
                 "2024-01-24,10,12,9,11,11,1000\n"
                 "\n"
                 "not a price line\n");
    const CsvImportResult r = ImportLfCsvPriceFile(folder.file("yahoo.csv"), UserChartFileName(), 1, false);
    ASSERT_TRUE(r);
    EXPECT_EQ(r.records, 2);
    // The row of nulls and the line of plain text. The header and the blank line are not counted.
    EXPECT_EQ(r.skippedLines, 2);
    // Lines count from 1 with the header included, so the number matches what a text editor shows.
    EXPECT_EQ(r.firstSkippedLine, 3);
    EXPECT_EQ(Imported().size(), 2u);
}

// A line of megabytes is one bad line, read no further than its limit; the lines
// around it are read as ever.
TEST_F(PriceFileImportFileTest, ALineOfMegabytesIsOneBadLine) {
    // About three million digits without a comma or a line end.
    const std::string huge(3 << 20, '9');
    const std::string header = "Date,Open,High,Low,Close,Adj Close,Volume\n";
    const std::string good = "2024-01-24,10,12,9,11,11,1000\n";
    const struct {
        const char* what;
        std::string bytes;
        // The long line comes second in the first file and third in the other, where it follows
        // the good line.
        int firstSkipped;
    } cases[] = {{"before a good line", header + huge + "\n" + good, 2},
                 {"at the end, without a line end", header + good + huge, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        folder.write("huge.csv", c.bytes);
        const CsvImportResult r = ImportLfCsvPriceFile(folder.file("huge.csv"), UserChartFileName(), 1, false);
        ASSERT_TRUE(r);
        EXPECT_EQ(r.records, 1);
        // Had the reader cut the long line into pieces and taken each for a line, the count would
        // be higher and later line numbers would be wrong.
        EXPECT_EQ(r.skippedLines, 1);
        EXPECT_EQ(r.firstSkippedLine, c.firstSkipped);
    }
}

// An import that finds no record must not touch the history file, whether the price file holds
// nothing but bad lines or does not exist at all.
TEST_F(PriceFileImportFileTest, NothingUsableLeavesTheHistoryFileAsItWas) {
    const auto bars = fixtures::MakeDailyBars(Day(2024, 1, 7), 5, 100.0);
    // Writes the file that UserChartFileName stands for, group 1 and the imported chart's number,
    // so that there is something to lose.
    ASSERT_TRUE(fixtures::WriteHistory(folder.path(), 1, kImportedChartNumber, bars));
    const std::string before = folder.read("Database/Group1/01111111.kvt");
    folder.write("bad.csv", "Date,Open,High,Low,Close,Volume\n2024-3-05,1,1,1,1,1\nrubbish\n");
    const CsvImportResult r = ImportCsvPriceFile(folder.file("bad.csv"), UserChartFileName(), 1, false);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.records, 0);
    EXPECT_EQ(r.skippedLines, 2);
    EXPECT_EQ(r.firstSkippedLine, 2);
    // Bytes are compared, not bars: encoding draws varying keys, so even a rewrite with the same
    // bars would very likely show up here.
    EXPECT_EQ(folder.read("Database/Group1/01111111.kvt"), before);

    EXPECT_FALSE(ImportLfCsvPriceFile(folder.file("missing.csv"), UserChartFileName(), 1, false));
    EXPECT_EQ(folder.read("Database/Group1/01111111.kvt"), before);
}

TEST_F(PriceFileImportFileTest, RecordLimits) {
    std::string text = "Date,Open,High,Low,Close,Volume\n";
    // Dates after today are bad lines, so the rows start far enough back for one day per row to
    // end before today.
    const std::int32_t first = Day(1990, 1, 1);
    // Five rows more than the line-feed reader takes, so that its limit ends the import and not
    // the end of the file.
    for (int i = 0; i < kCsvLfRecordLimit + 5; ++i) {
        int y, m, d;
        DecodeDate(first + i, y, m, d);
        // The month is padded to two digits because a line such as "2004-3-05" gives no record.
        // The day may stay at one digit.
        text += std::to_string(y) + "-" + (m < 10 ? "0" : "") + std::to_string(m) + "-" + std::to_string(d) +
                ",1,1,1,1,1000\n";
    }
    folder.write("long.csv", text);
    // The two readers have limits of their own. The same file goes through both, so the difference
    // in the counts comes from the reader.
    EXPECT_EQ(ImportCsvPriceFile(folder.file("long.csv"), UserChartFileName(), 1, false).records, kCsvLineRecordLimit);
    EXPECT_EQ(ImportLfCsvPriceFile(folder.file("long.csv"), UserChartFileName(), 1, false).records, kCsvLfRecordLimit);
}

TEST_F(PriceFileImportFileTest, DatesBefore1900OrAfterTodayAreBadLines) {
    // Fixes today at 30 June 2024, which makes the bounds exact: that day is still accepted and 1
    // July is not. On the real clock the 1 July case would give a record.
    SetClock([] { return EncodeDate(2024, 6, 30) + EncodeTime(10, 0, 0); });
    const struct {
        const char* line;
        bool record;
    } cases[] = {
        {"1899-12-31,1,1,1,1,0", false}, {"31-Dec-1899,1,1,1,1,0", false}, {"1900-01-01,1,1,1,1,0", true},
        {"2024-06-30,1,1,1,1,0", true},  {"2024-07-01,1,1,1,1,0", false},  {"9999-12-31,1,1,1,1,0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ParseCsvPriceLine(c.line, true).has_value(), c.record);
    }
    folder.write("far.csv",
                 "Date,Open,High,Low,Close,Volume\n"
                 "1899-12-31,1,1,1,1,1000\n"
                 "2024-01-24,2,2,2,2,2000\n"
                 "9999-12-31,3,3,3,3,3000\n");
    const CsvImportResult r = ImportCsvPriceFile(folder.file("far.csv"), UserChartFileName(), 1, false);
    // Put back as soon as the import is done and ahead of the ASSERT below, which could leave the
    // test early with the clock still fixed.
    SetClock({});
    EXPECT_EQ(r.records, 1);
    EXPECT_EQ(r.skippedLines, 2);
    EXPECT_EQ(r.firstSkippedLine, 2);
    ASSERT_EQ(Imported().size(), 1u);
    // The good line between the two bad ones is kept, so a date out of range costs its own line
    // and not the rest of the file.
    EXPECT_EQ(+Imported()[0].Date, Day(2024, 1, 24));
}

// Holds one history file and a Sunday to count from. The expected days follow a trading week from
// Sunday to Thursday.
class GapFillTest : public testing::Test {
protected:
    // Writes bars on the given days (closes 1, 2, ...), fills, and returns the dates.
    std::vector<std::int32_t> Fill(const std::vector<std::int32_t>& days, std::int32_t today) {
        // Each bar gets its own close and volume, taken from its position, so that a filled day
        // shows which bar it was copied from.
        std::vector<PriceBar> bars;
        for (std::size_t i = 0; i < days.size(); ++i)
            bars.push_back(PriceBar{days[i], 1.0 + i, 1.0 + i, 1.0 + i, 1.0 + i, static_cast<std::int32_t>(i)});
        EXPECT_TRUE(WriteHistoryFile(path, bars, 1));
        EXPECT_TRUE(FillTradingDayGaps(path, today));
        std::vector<std::int32_t> out;
        // The dates are returned in file order, without sorting, so the comparisons also cover
        // where the new records were put.
        for (const PriceBar& b : ReadHistoryFile(path, 1)) out.push_back(+b.Date);
        return out;
    }

    test::TempFolder folder;
    // Built from folder, which has to be declared before it.
    const std::string path = folder.file("Database/Group1/00000042.kvt");
    const std::int32_t sunday = Day(2024, 1, 7);
};

TEST_F(GapFillTest, TradingDaysBetweenRecordsAndUpToToday) {
    // Offsets from that Sunday: 5 and 6 are Friday and Saturday, 7 is the next Sunday.
    const std::int32_t mon = sunday + 1, tue = sunday + 2, wed = sunday + 3, thu = sunday + 4;
    const std::int32_t nextSun = sunday + 7, nextTue = sunday + 9;
    // One missing day, as between Sunday and Tuesday, is left open, while two are filled. Between
    // records the filling stops before the later one; after the last record it includes today.
    // Thursday to Sunday is three days apart but has no trading day in between.
    const struct {
        const char* name;
        std::vector<std::int32_t> days;
        std::int32_t today;
        std::vector<std::int32_t> expected;
    } cases[] = {
        {"Sunday to Wednesday adds Monday and Tuesday", {sunday, wed}, wed, {sunday, mon, tue, wed}},
        {"Sunday to Tuesday adds nothing", {sunday, tue}, tue, {sunday, tue}},
        {"Thursday to Sunday: never Friday or Saturday", {thu, nextSun}, nextSun, {thu, nextSun}},
        {"Thursday to Tuesday adds Sunday and Monday", {thu, nextTue}, nextTue, {thu, nextSun, nextSun + 1, nextTue}},
        {"after the last record up to today", {sunday}, thu, {sunday, mon, tue, wed, thu}},
        {"the last record yesterday adds nothing", {sunday}, mon, {sunday}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Fill(c.days, c.today), c.expected);
    }
    // A copy carries the day before; the ".1" file stays beside the history file.
    Fill({sunday, wed}, wed);
    const auto bars = ReadHistoryFile(path, 1);
    ASSERT_EQ(bars.size(), 4u);
    // Monday and Tuesday both carry Sunday's prices, 1.0.
    EXPECT_DOUBLE_EQ(+bars[1].Close, 1.0);
    EXPECT_DOUBLE_EQ(+bars[2].High, 1.0);
    // Wednesday was the second bar written, so its volume is 1: the real record is moved back and
    // not replaced by a copy.
    EXPECT_EQ(+bars[3].Volume, 1);
    // Bytes are compared, so the ".1" file holds the history as it stands after the filling, not
    // before it.
    EXPECT_EQ(folder.read("Database/Group1/00000042.kvt.1"), folder.read("Database/Group1/00000042.kvt"));
    // Without a history file there is nothing to fill, and the call says so by returning false.
    EXPECT_FALSE(FillTradingDayGaps(folder.file("Database/Group1/00000099.kvt"), wed));
}

TEST_F(GapFillTest, NoGapOfMoreThanTenYearsAndNoDayFilledTwice) {
    // Sends the log to the temporary folder, where the checks read Update.log.
    test::DataFolderScope scope(folder.path());
    LoggingOn = 1;
    CreateLogFiles();
    // Sunday to Thursday from .. until, both included.
    const auto tradingDays = [](std::int32_t from, std::int32_t until) {
        std::size_t n = 0;
        // DayOfWeek counts Sunday as 1, so up to 5 means Sunday to Thursday.
        for (std::int32_t day = from; day <= until; ++day) n += DayOfWeek(day) <= 5 ? 1 : 0;
        return n;
    };
    const std::int32_t start = Day(2014, 1, 5);  // a Sunday
    // 3,000 days is under ten years, so this gap may be filled. 3,000 = 428 x 7 + 4, which makes
    // it a Thursday.
    const std::int32_t later = start + 3000;
    // In the last case the way from start to later fills the days between them once. The file then
    // steps back to start + 1, and the way from there to later + 1 covers the same days again and
    // must add none. The two cases from 2014 are one day apart and mark the limit: ten years to
    // the day is filled, one day more leaves the single record.
    const struct {
        const char* name;
        std::vector<std::int32_t> days;
        std::int32_t today;
        std::size_t records;
        const char* logged;  // nullptr: no log line
    } cases[] = {
        {"bars at the ends of the calendar", {Day(1899, 12, 31), Day(9999, 12, 31)}, Day(2024, 1, 7), 2,
         "is longer than ten years; not filled"},
        {"ten years to the day after the last bar", {start}, Day(2024, 1, 5), 1 + tradingDays(start + 1, Day(2024, 1, 5)),
         nullptr},
        {"a day more than ten years", {start}, Day(2024, 1, 6), 1, "is longer than ten years; not filled"},
        {"records out of order fill no day twice", {start, later, start + 1, later + 1}, later + 1,
         4 + tradingDays(start + 1, later - 1), "records out of order"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so that a message from the case before cannot pass for this one.
        folder.write("Update.log", "");
        EXPECT_EQ(Fill(c.days, c.today).size(), c.records);
        const std::string log = folder.read("Update.log");
        if (c.logged) {
            EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        } else {
            // An ordinary fill writes no log line, not even one of ten years.
            EXPECT_EQ(log, "");
        }
    }
    // A staircase: a bar every 3,650 days from 1900 to 9999. Each gap passes the
    // ten-year rule, but all of them together fill no more records than the trading
    // days from the first bar to today.
    std::vector<std::int32_t> stairs;
    // 3,650 days stay just under ten years, which have 3,652 or 3,653 days when two or three leap
    // days fall in them.
    for (std::int32_t day = Day(1900, 1, 1); day <= Day(9999, 12, 31); day += 3650) stairs.push_back(day);
    // The 2,958,463 days from the first date to the last hold 810 whole steps, which with the
    // first bar makes 811.
    ASSERT_EQ(stairs.size(), 811u);
    const std::int32_t today = Day(2024, 1, 7);
    folder.write("Update.log", "");
    const std::vector<std::int32_t> filled = Fill(stairs, today);
    // Some gaps are filled before the limit on the total is reached; refusing them all would not
    // pass.
    EXPECT_GT(filled.size(), stairs.size());
    // Without that limit, 810 gaps of about 2,600 trading days each would add some 2.1 million
    // records.
    EXPECT_LE(filled.size(), stairs.size() + tradingDays(stairs.front() + 1, today));
    EXPECT_NE(folder.read("Update.log").find("would fill more days than the trading days to today; not filled"),
              std::string::npos);
    LoggingOn = 0;
}

}  // namespace
}  // namespace kvt
