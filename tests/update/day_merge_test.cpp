#include "update/day_merge.h"

#include <gtest/gtest.h>

#include <optional>

#include "database/globals.h"
#include "database/logs.h"
#include "platform/sys/date_time.h"
#include "platform/sys/paths.h"
#include "platform/sys/save_file.h"
#include "tests/support/temp_folder.h"
#include "tools/fixtures/history_files.h"
#include "tools/fixtures/quote_files.h"

// Fields of packed records are read by value (+bar.Field) inside the checks.
namespace kvt {
namespace {

using test::TempFolder;

constexpr std::uint8_t kGroup = 2;
constexpr std::int32_t kNumber = 1234;
// Sunday 3 March 2024 and the Tel Aviv trading days after it.
const std::int32_t kFirst = static_cast<std::int32_t>(EncodeDate(2024, 3, 3));

PriceBar Bar(std::int32_t day, double close, std::int32_t volume = 1000) {
    PriceBar b{};
    b.Date = day;
    b.Open = close - 1;
    b.Close = close;
    b.Low = close - 2;
    b.High = close + 1;
    b.Volume = volume;
    return b;
}

// count trading days from kFirst, as the history file stores them.
std::vector<PriceBar> Days(std::int32_t count) {
    auto bars = fixtures::MakeDailyBars(kFirst, count, 100);
    for (PriceBar& b : bars) b = *DecodePriceRecord(EncodePriceRecord(b, kGroup), kGroup);
    return bars;
}

std::vector<std::int32_t> Dates(const std::vector<PriceBar>& bars) {
    std::vector<std::int32_t> out;
    for (const PriceBar& b : bars) out.push_back(b.Date);
    return out;
}

class DayMerge : public ::testing::Test {
protected:
    std::string historyPath() const { return fixtures::HistoryPath(temp_.path(), kGroup, kNumber); }
    std::vector<PriceBar> history() const { return ReadHistoryFile(historyPath(), kGroup); }
    void writeHistory(const std::vector<PriceBar>& bars) {
        ASSERT_TRUE(fixtures::WriteHistory(temp_.path(), kGroup, kNumber, bars));
    }

    TempFolder temp_;
    test::DataFolderScope scope_{temp_.path()};
};

TEST_F(DayMerge, OneBarAgainstEveryShapeOfHistory) {
    const auto ten = Days(10);
    const auto twelve = Days(12);
    // Twelve days with the fourth one missing: older than the ten records read.
    auto gapEarly = twelve;
    gapEarly.erase(gapEarly.begin() + 3);
    // Twelve days with the tenth one missing: among the records read.
    auto gapLate = twelve;
    gapLate.erase(gapLate.begin() + 9);

    struct Case {
        const char* name;
        std::optional<std::vector<PriceBar>> history;  // nullopt: no file
        std::string tail;                              // bytes after the records
        PriceBar bar;
        MergeOutcome outcome;
        std::vector<PriceBar> expected;
    } cases[] = {
        {"no file", std::nullopt, "", Bar(kFirst, 50), MergeOutcome::Created, {Bar(kFirst, 50)}},
        {"empty file", std::vector<PriceBar>{}, "", Bar(kFirst, 50), MergeOutcome::Created, {Bar(kFirst, 50)}},
        {"no trade", ten, "", Bar(kFirst + 20, 0), MergeOutcome::Skipped, ten},
        {"same values", ten, "", ten[9], MergeOutcome::Unchanged, ten},
        {"newer day", ten, "", Bar(kFirst + 20, 77), MergeOutcome::Appended, [&] {
             auto v = ten;
             v.push_back(Bar(kFirst + 20, 77));
             return v;
         }()},
        {"changed last day", ten, "", Bar(ten[9].Date, 77), MergeOutcome::Overwritten, [&] {
             auto v = ten;
             v[9] = Bar(ten[9].Date, 77);
             return v;
         }()},
        // Ten records are read from the first one.
        {"changed first of ten", ten, "", Bar(ten[0].Date, 77), MergeOutcome::Overwritten, [&] {
             auto v = ten;
             v[0] = Bar(ten[0].Date, 77);
             return v;
         }()},
        // Older than the ten records read: found in the whole file.
        {"changed first of twelve", twelve, "", Bar(twelve[0].Date, 77), MergeOutcome::Overwritten, [&] {
             auto v = twelve;
             v[0] = Bar(twelve[0].Date, 77);
             return v;
         }()},
        {"missing day among the last ten", gapLate, "", twelve[9], MergeOutcome::Inserted, twelve},
        {"missing day before the last ten", gapEarly, "", twelve[3], MergeOutcome::Inserted, twelve},
        // A torn last record: the append lands on the record boundary over it.
        {"partial tail", ten, std::string(7, '\x55'), Bar(kFirst + 20, 77), MergeOutcome::Appended, [&] {
             auto v = ten;
             v.push_back(Bar(kFirst + 20, 77));
             return v;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RemoveFile(historyPath());
        if (c.history) {
            writeHistory(*c.history);
            if (!c.tail.empty()) {
                ASSERT_TRUE(AppendToFile(historyPath(), c.tail, false));
            }
        }
        EXPECT_EQ(MergeBarIntoHistory(c.bar, kGroup, kNumber), c.outcome);
        const auto bars = history();
        ASSERT_EQ(Dates(bars), Dates(c.expected));
        for (std::size_t i = 0; i < bars.size(); ++i) EXPECT_TRUE(SameBarValues(bars[i], c.expected[i])) << i;
        if (c.outcome != MergeOutcome::Skipped && c.outcome != MergeOutcome::Unchanged) {
            EXPECT_EQ(FileSize(historyPath()) % 25, 0);
        }
    }
}

TEST_F(DayMerge, AChangedQuoteRewritesOnlyItsRecord) {
    const auto bars = Days(15);
    writeHistory(bars);
    const std::string before = temp_.read("Database/Group2/00001234.kvt");
    EXPECT_EQ(MergeBarIntoHistory(Bar(bars[13].Date, 300), kGroup, kNumber), MergeOutcome::Overwritten);
    const std::string after = temp_.read("Database/Group2/00001234.kvt");
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after.substr(0, 13 * 25), before.substr(0, 13 * 25));
    EXPECT_EQ(after.substr(14 * 25), before.substr(14 * 25));
    EXPECT_EQ(+history()[13].Close, 300);
}

TEST_F(DayMerge, DayFiles) {
    const std::int32_t day = kFirst + 10;
    const auto old = Days(8);
    struct Case {
        const char* name;
        std::optional<std::string> bytes;  // nullopt: no day file
        bool merged;
        std::vector<std::int32_t> dates;   // of the history afterwards
    };
    std::vector<DayQuote> quotes{fixtures::QuoteOfBar(kNumber, Bar(day, 150)), fixtures::QuoteOfBar(999, Bar(day, 0))};
    std::string good = fixtures::EncodeDayFileBytes(quotes, kGroup);
    std::string badHeader = good;
    badHeader[12] = 1;  // the size field no longer matches the file
    auto withDay = Dates(old);
    withDay.push_back(day);
    const Case cases[] = {
        {"missing", std::nullopt, false, Dates(old)},
        {"empty", std::string(), false, Dates(old)},
        {"bad header", badHeader, false, Dates(old)},
        {"good", good, true, withDay},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeHistory(old);
        RemoveFile(temp_.file("Database/Days/day.kv2"));
        if (c.bytes) temp_.write("Database/Days/day.kv2", *c.bytes);
        EXPECT_EQ(MergeDayFile("Database/Days/day.kv2", kGroup, day), c.merged);
        EXPECT_EQ(Dates(history()), c.dates);
        // The record with no trade made no file.
        EXPECT_FALSE(FileExists(fixtures::HistoryPath(temp_.path(), kGroup, 999)));
    }
}

TEST_F(DayMerge, MergingADayTwiceWritesNothingTheSecondTime) {
    const std::int32_t day = kFirst + 10;
    writeHistory(Days(8));
    // Prices with more decimals than the history keeps: the second merge still
    // compares equal with what the first one stored.
    PriceBar fine = Bar(day, 150.12345);
    ASSERT_TRUE(fixtures::WriteDayFile(temp_.path(), day, kGroup, std::vector<DayQuote>{fixtures::QuoteOfBar(kNumber, fine)}));
    const std::string name = "Database/Days/" + BaseName(fixtures::DayFilePath(temp_.path(), day, kGroup));
    ASSERT_TRUE(MergeDayFile(name, kGroup, day));
    const std::string once = temp_.read("Database/Group2/00001234.kvt");
    ASSERT_TRUE(MergeDayFile(name, kGroup, day));
    EXPECT_EQ(temp_.read("Database/Group2/00001234.kvt"), once);
}

TEST_F(DayMerge, PurgeDeletesOnlyDatedFilesBeforeTheDay) {
    struct Case {
        const char* name;
        bool deleted;
    } cases[] = {
        {"20231231.kv1", true},
        {"20231231.Tas_Kvi", true},
        {"20240101.kv1", false},  // the day of Before itself
        {"19991231.kv1", false},  // does not start with 2
        {"Group1.kvt", false},
        {"20231231", false},      // no "."
        {"2abcdefg.kv1", false},  // not a date: skipped, the purge goes on
        {"20231331.kv1", false},  // no such day
        {"2023123.kv1", false},   // seven characters
        {"20231230.kv2", true},
    };
    for (const Case& c : cases) temp_.write(std::string("Database/Days/") + c.name, "x");
    EXPECT_EQ(PurgeOldDayFiles(temp_.file("Database/Days/"), EncodeDate(2024, 1, 1)), 3);
    for (const Case& c : cases) EXPECT_EQ(FileExists(temp_.file(std::string("Database/Days/") + c.name)), !c.deleted) << c.name;
}

}  // namespace
}  // namespace kvt
