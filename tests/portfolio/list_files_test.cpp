// List file maintenance: repeated entries, the split by first letters, lists built
// from typed lines and the conversion of the old 126-byte lists.
#include "portfolio/list_files.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/sys/paths.h"
#include "platform/sys/save_file.h"
#include "tests/portfolio/portfolio_test_env.h"

namespace kvt {
namespace {

using test::ListEntry;

class ListFilesTest : public test::PortfolioTestEnv {};

TEST_F(ListFilesTest, RepeatedEntriesByNumberAndAmount) {
    // The two records with amount 100 differ in entry price only, 500 against 600, and still count
    // as repeats: security number and amount decide, and the first of them is kept. The record
    // with amount 50 stays, so 3 are read and 2 kept.
    WriteList("A", {ListEntry(test::kTeva, 1, 100, 500), ListEntry(test::kTeva, 1, 100, 600),
                    ListEntry(test::kTeva, 1, 50, 500)});
    const std::string before = folder_.read("Wlist/Portfolio2010/A");
    const Result<DuplicatesResult> done = RemoveDuplicateEntries("A");
    ASSERT_TRUE(done);
    EXPECT_EQ(done->Read, 3);
    EXPECT_EQ(done->Kept, 2);
    const std::vector<PortfolioRecord> kept = ReadWatchList("A_");
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(+kept[0].IdCode, 1);
    EXPECT_EQ(+kept[0].Enter_Price, 500);
    // Ids are not closed up in the copy: the dropped record had id 2, so the second kept one is
    // still 3.
    EXPECT_EQ(+kept[1].IdCode, 3);
    EXPECT_EQ(+kept[1].Amount, 50);
    // The result goes to a list named with a trailing underscore, "A_", and the source must keep
    // its bytes.
    EXPECT_EQ(folder_.read("Wlist/Portfolio2010/A"), before);
    // A missing list gives an empty copy and 0, 0.
    const Result<DuplicatesResult> none = RemoveDuplicateEntries("missing");
    ASSERT_TRUE(none);
    EXPECT_EQ(none->Read, 0);
    EXPECT_EQ(none->Kept, 0);
    EXPECT_TRUE(FileExists(folder_.file("Wlist/Portfolio2010/missing_")));
}

TEST_F(ListFilesTest, MoreThanAThousandDistinctEntriesAreAllKept) {
    std::vector<PortfolioRecord> records(1200);
    for (int i = 0; i < 1200; ++i) {
        // Amounts run from 1 to 1200, so no two records agree on both number and amount, and
        // nothing may be dropped however long the list is.
        records[static_cast<std::size_t>(i)] = ListEntry(test::kTeva, 1, i + 1);
        records[static_cast<std::size_t>(i)].IdCode = i + 1;
    }
    ASSERT_TRUE(WriteWatchList("big", records));
    const Result<DuplicatesResult> done = RemoveDuplicateEntries("big");
    ASSERT_TRUE(done);
    EXPECT_EQ(done->Kept, 1200);
    EXPECT_EQ(ReadWatchList("big_").size(), 1200u);
}

TEST_F(ListFilesTest, SplitByTheFirstLetterOfTheName) {
    const struct {
        const char* Name;
        int Part;
    } letters[] = {{"אבג", 1}, {"בנק", 1}, {"יוניליוור", 1}, {"כלל", 2}, {"מגדל", 2}, {"רמי לוי", 2},
                   {"ךךך", 3}, {"שופרסל", 3}, {"תדיראן", 3}, {"Apple", 3}, {"123", 3}, {"", 3}};
    for (const auto& l : letters) {
        SCOPED_TRACE(l.Name);
        EXPECT_EQ(SplitPart(l.Name), l.Part);
    }
    const std::vector<fixtures::IndexEntry> named = {
        {11, "בנק", 2, 1, "B", "", "1", 0, 0}, {12, "מגדל", 2, 1, "M", "", "1", 0, 0}, {13, "תדיראן", 2, 1, "T", "", "1", 0, 0}};
    // The list records carry only the security number, so the split needs these tables to find the
    // name whose first letter it goes by.
    InstallMasterTables(fixtures::MakeMasterTables(named, {}, {}, {}));
    WriteList("S", {ListEntry(11, 0), ListEntry(12, 0), ListEntry(13, 0)});
    ASSERT_TRUE(SplitList("S"));
    for (int part = 1; part <= 3; ++part) {
        const std::vector<PortfolioRecord> records = ReadWatchList("S_" + std::to_string(part));
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(+records[0].TheNrNum, 10 + part);
        // Each part keeps the ids of the source list: the record in "S_3" still has id 3, not 1.
        EXPECT_EQ(+records[0].IdCode, part);
    }
}

TEST_F(ListFilesTest, TypedNumbersAndSymbols) {
    // Only the security number and "AAPL" name a security here. The other four lines, the empty
    // one among them, add no record and do not stop the rest, so the answer is 2.
    EXPECT_EQ(AddTypedSecurities("T", {"SYMBOL", "או", std::to_string(test::kTeva), "AAPL", "", "nothing"}), 2);
    const std::vector<PortfolioRecord> records = ReadWatchList("T");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(+records[0].TheNrNum, test::kTeva);
    EXPECT_EQ(+records[0].TheStatus, 0);
    EXPECT_TRUE(records[0].Enter_Date.empty());
    EXPECT_EQ(+records[1].TheNrNum, test::kApple);
    EXPECT_EQ(+records[1].TheMainSug, 3);
    // An existing list keeps its records and gets the new ones after them.
    EXPECT_EQ(AddTypedSecurities("T", {"TEVA"}), 1);
    EXPECT_EQ(ReadWatchList("T").size(), 3u);
}

// Builds an old record whose four price fields are different multiples of one price: 12.5 gives
// 12.5, 25, 37.5 and 6.25. Two fields exchanged by the conversion would therefore show.
LegacyPortfolioRecord Legacy(std::int32_t id, std::int32_t group, double price) {
    LegacyPortfolioRecord r{};
    r.IdCode = id;
    r.TheNrNum = 1000 + id;
    r.TheMainSug = group;
    r.TheSubSug = 1;
    r.QopSug = 7;
    // The unused fields are filled with nonzero values, so the checks for 0 in Reserved and
    // AlertStatus would notice if they were carried over.
    r.Unused1 = 99;
    r.TheStatus = 1;
    r.Unused2 = 5;
    r.Enter_Date.set("05/01/2020");
    r.Exit_Date.set("06/01/2020");
    r.Enter_Price = price;
    r.Exit_Price = price * 2;
    r.Amount = 10;
    r.Remark.set("הערה");
    r.Top_Limit = price * 3;
    r.Bot_Limit = price / 2;
    return r;
}

TEST_F(ListFilesTest, LegacyRecordsByGroup) {
    const struct {
        std::int32_t Group;
        double Factor;
    } cases[] = {{2, 100}, {3, 1}, {5, 100}, {6, 100}, {1, 1}, {9, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Group);
        const PortfolioRecord r = ConvertLegacyRecord(Legacy(4, c.Group, 12.5));
        EXPECT_EQ(+r.IdCode, 4);
        EXPECT_EQ(+r.TheNrNum, 1004);
        EXPECT_EQ(+r.QopSug, 7);
        EXPECT_EQ(+r.Reserved, 0);
        EXPECT_EQ(+r.AlertStatus, 0);
        EXPECT_EQ(r.Enter_Date.str(), "05/01/2020");
        EXPECT_EQ(r.Exit_Date.str(), "06/01/2020");
        EXPECT_DOUBLE_EQ(r.Enter_Price, 12.5 * c.Factor);
        EXPECT_DOUBLE_EQ(r.Exit_Price, 25 * c.Factor);
        EXPECT_DOUBLE_EQ(r.Top_Limit, 37.5 * c.Factor);
        EXPECT_DOUBLE_EQ(r.Bot_Limit, 6.25 * c.Factor);
        EXPECT_EQ(+r.Amount, 10);
        EXPECT_EQ(r.Remark.str(), "הערה");
        EXPECT_TRUE(r.Remark2.empty());
        EXPECT_EQ(+r.Enter_Co, 0);
    }
}

TEST_F(ListFilesTest, ConversionOfTheOldFolderKeepsABackup) {
    // An old list file is its records one after another with nothing before or between them, so
    // the raw memory of the vector serves as file content.
    const auto bytes = [](const std::vector<LegacyPortfolioRecord>& records) {
        return std::string(reinterpret_cast<const char*>(records.data()), records.size() * sizeof(LegacyPortfolioRecord));
    };
    folder_.write("Wlist/Portfolio/old", bytes({Legacy(1, 2, 12.5), Legacy(2, 3, 12.5)}));
    // One record and two more bytes make no whole number of records, so this file is not converted
    // and is missing from the returned names.
    folder_.write("Wlist/Portfolio/torn", bytes({Legacy(1, 2, 1)}) + "xx");
    // A current list of the same name exists already. The conversion replaces it, and its former
    // bytes must be found in the backup folder.
    WriteList("old", {ListEntry(test::kTeva, 1, 7)});
    const std::string current = folder_.read("Wlist/Portfolio2010/old");
    EXPECT_EQ(ConvertLegacyLists(), std::vector<std::string>{"old"});
    const std::vector<PortfolioRecord> records = ReadWatchList("old");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_DOUBLE_EQ(records[0].Enter_Price, 1250);
    EXPECT_DOUBLE_EQ(records[1].Enter_Price, 12.5);
    EXPECT_EQ(folder_.read("Wlist/Backup/old"), current);
    EXPECT_FALSE(FileExists(folder_.file("Wlist/Portfolio2010/torn")));
}

}  // namespace
}  // namespace kvt
