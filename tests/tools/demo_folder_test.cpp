/*
 * Builds whole demo folders and reads them back the way the program does. One test compares
 * folders byte by byte across thread counts and seeds; the others load the master table, walk each
 * security's history against its market's trading week, and fill the table to its limit. Most work
 * on a small folder from SmallDemo, while the last asks for the largest table and no histories.
 * Tests that go through the process-wide tables need the data folder set first and the tables
 * removed afterwards.
 */
#include "tools/fixtures/demo_folder.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "database/default_chart_settings_file.h"
#include "database/master_table.h"
#include "database/price_codec.h"
#include "database/screen_layout_file.h"
#include "platform/sys/date_time.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "tests/support/temp_folder.h"
#include "tools/fixtures/history_files.h"

// Fields of packed records are read as +record.Field inside the checks: the copy
// keeps a reference from binding to a misaligned address.
namespace kvt::fixtures {
namespace {

// The seed is the one thing callers vary, so two folders from this function differ only because of
// it.
DemoOptions SmallDemo(std::uint64_t seed = 7) {
    DemoOptions options;
    options.Securities = 400;
    options.Years = 1;
    options.Seed = seed;
    options.Threads = 3;
    return options;
}

// Every file below the folder, relative name -> bytes.
std::map<std::string, std::string> FolderContents(const test::TempFolder& folder) {
    // Keys are relative names, so two folders at different temporary paths can be compared with
    // one map comparison, which covers the names as well as the bytes.
    std::map<std::string, std::string> files;
    for (const char* name : {kIndexFileName, kUsIndexFileName, kTypeFileName, kSectorFileName})
        files[name] = folder.read(name);
    for (const int group : {1, 2, 3, 4, 5, 6, 9}) {
        const std::string sub = "Database/Group" + std::to_string(group) + "/";
        for (const std::string& name : ListFolder(folder.file(sub))) files[sub + name] = folder.read(sub + name);
    }
    return files;
}

TEST(DemoFolder, SameOptionsGiveTheSameBytes) {
    test::TempFolder a, b, c;
    ASSERT_TRUE(BuildDemoFolder(a.path(), SmallDemo()));
    // The same seed with one thread instead of three: the order in which threads finish must not
    // reach the files.
    DemoOptions oneThread = SmallDemo();
    oneThread.Threads = 1;
    ASSERT_TRUE(BuildDemoFolder(b.path(), oneThread));
    ASSERT_TRUE(BuildDemoFolder(c.path(), SmallDemo(8)));
    const auto first = FolderContents(a);
    // Two empty maps would compare equal, so the folder has to hold a real number of files before
    // the comparisons mean anything.
    EXPECT_GT(first.size(), 300u);
    EXPECT_EQ(first, FolderContents(b));
    EXPECT_NE(first, FolderContents(c));
}

TEST(DemoFolder, LoadsAsARealisticMasterTable) {
    test::TempFolder folder;
    test::DataFolderScope scope(folder.path());
    ASSERT_TRUE(BuildDemoFolder(folder.path(), SmallDemo()));
    LoadMasterTables();
    const auto tables = MasterTablesSnapshot();
    ASSERT_EQ(tables->SecurityCount, 400);
    EXPECT_EQ(tables->DroppedRecords, 0);

    std::set<int> groups;
    std::set<std::int32_t> numbers;
    bool foreignSectorFilled = false, hebrewName = false, englishName = false;
    // The table counts from 1, so SecurityCount itself is a valid index.
    for (std::int32_t i = 1; i <= tables->SecurityCount; ++i) {
        const SecurityRecord& s = tables->Securities[i];
        groups.insert(s.Group);
        EXPECT_TRUE(numbers.insert(+s.Number).second) << "number " << +s.Number << " twice";
        // Group 9 fills the end of the table without gaps: each index from FirstUsIndex on belongs
        // to it and none before.
        EXPECT_EQ(s.Group == 9, i >= tables->FirstUsIndex) << i;
        if (s.Group == 3 && s.ForeignSectorCode != 0) foreignSectorFilled = true;
        const std::string raw = s.Name.raw();
        // Raw names hold one byte a letter, with Hebrew from 0xE0 up. The cast matters where char
        // is signed: 0xE0 would read as -32 and fail the comparison.
        if (!raw.empty() && static_cast<unsigned char>(raw[0]) >= 0xE0) hebrewName = true;
        if (!raw.empty() && raw[0] >= 'A' && raw[0] <= 'Z') englishName = true;
    }
    EXPECT_EQ(groups, (std::set<int>{1, 2, 3, 4, 5, 6, 9}));
    EXPECT_TRUE(foreignSectorFilled);
    EXPECT_TRUE(hebrewName);
    EXPECT_TRUE(englishName);
    ASSERT_GT(tables->FirstFundIndex, 0);
    EXPECT_EQ(tables->Securities[tables->FirstFundIndex].Group, 6);
    EXPECT_GT(tables->SecurityTypeCount, 0);
    EXPECT_GT(tables->SectorCount, 0);

    const SecurityRecord ta35 = FindSecurity("", 0, 1334, "", 0);
    EXPECT_EQ(ta35.Group, 1);
    EXPECT_EQ(ta35.Name.str(), "ת\"א 35");
    EXPECT_TRUE(IsSecurityInGroupList("מדדים מרכזיים", ta35));
    EXPECT_EQ(FindSecurity("", 0, 0, "aapl", 9).Name.str(), "Apple Inc");
    // The loaded tables are shared by the whole process, so they are taken out before this folder
    // disappears and other tests run.
    InstallMasterTables(nullptr);
}

TEST(DemoFolder, HistoriesFollowTheirMarketsCalendar) {
    test::TempFolder folder;
    ASSERT_TRUE(BuildDemoFolder(folder.path(), SmallDemo()));
    const auto tables = MasterTables::Load(folder.path());
    const std::int32_t last = DemoLastDay();
    const std::int32_t first = last - 364;  // one year of 365 days
    int files = 0, shorter = 0;
    for (std::int32_t i = 1; i <= tables->SecurityCount; ++i) {
        const SecurityRecord& s = tables->Securities[i];
        const std::string path = HistoryPath(folder.path(), s.Group, s.Number);
        // A missing history is skipped here but not forgiven: the count of files after the loop
        // has to reach 400.
        if (!FileExists(path)) continue;
        ++files;
        SCOPED_TRACE(path);
        // Starts at -1 so that a reader that never sets the count cannot pass for one that found 0
        // unreadable records.
        std::int64_t unreadable = -1;
        const auto bars = ReadHistoryFile(path, s.Group, &unreadable);
        EXPECT_EQ(unreadable, 0);
        ASSERT_FALSE(bars.empty());
        // The options window's market rates (60000002-60000005) and the portfolios'
        // cash entry (19990001) are Tel Aviv series.
        const bool abroad = s.Group == 3 || s.Group == 9 ||
                            (s.Group == 1 && s.Number >= 11111000 && s.Number < 60000000 && s.Number != 19990001);
        // These series trade on all seven days, so the weekday check below leaves them out and
        // their expected number of days is the full 365.
        const bool digital = s.Group == 1 && s.Subtype == 15;
        std::int32_t previous = 0;
        for (const PriceBar& bar : bars) {
            // Strictly greater, so a repeated date fails as well as one out of order; starting
            // from 0 lets the first bar through.
            EXPECT_GT(+bar.Date, previous);
            EXPECT_GE(+bar.Date, first);
            EXPECT_LE(+bar.Date, last);
            previous = bar.Date;
            const int dow = DayOfWeek(bar.Date);
            if (digital) {
            } else if (abroad) {
                EXPECT_TRUE(dow >= 2 && dow <= 6) << +bar.Date;
            } else {
                EXPECT_TRUE(dow >= 1 && dow <= 5) << +bar.Date;
            }
            EXPECT_GT(+bar.Low, 0);
            EXPECT_LE(+bar.Low, std::min(+bar.Open, +bar.Close));
            EXPECT_GE(+bar.High, std::max(+bar.Open, +bar.Close));
            EXPECT_GE(+bar.Volume, 0);
        }
        // Market holidays (and later listings, halts and quiet days) leave gaps.
        std::size_t weekdays = 0;
        for (std::int32_t d = first; d <= last; ++d) {
            const int dow = DayOfWeek(d);
            if (digital || (abroad ? dow >= 2 && dow <= 6 : dow <= 5)) ++weekdays;
        }
        // A five-day market has about 261 possible days in the year, so a history of 250 bars
        // counts as shorter. A full one means that no holiday was left out.
        if (bars.size() < weekdays) ++shorter;
    }
    EXPECT_EQ(files, 400);
    EXPECT_EQ(shorter, files - 2);  // all but the two digital currencies, which trade every day
}

TEST(DemoFolder, FullMarketFillsTheTableExactly) {
    test::TempFolder folder;
    DemoOptions options;
    options.Securities = kMaxSecurities;
    // No years means no histories, which keeps the largest table quick to build.
    options.Years = 0;
    const auto summary = BuildDemoFolder(folder.path(), options);
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->HistoryFiles, 0);
    const auto tables = MasterTables::Load(folder.path());
    EXPECT_EQ(tables->SecurityCount, kMaxSecurities);
    EXPECT_EQ(tables->DroppedRecords, 0);
    // Both ends are included, hence the 1: a table of 10 with the first US index at 8 holds 8, 9
    // and 10, three securities.
    EXPECT_EQ(tables->SecurityCount - tables->FirstUsIndex + 1, summary->UsSecurities);
}

}  // namespace
}  // namespace kvt::fixtures
