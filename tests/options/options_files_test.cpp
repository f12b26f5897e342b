/*
 * Exercises the option files on disk: portfolios, alert lists and leg patterns, together with the
 * name, limit, month and duplication helpers around them. Each test runs against a fresh temporary
 * data folder and a small global option table filled by the fixture, where the entry at index i
 * has number 80000000 + i. Strategies are built from table indexes, turned into raw record bytes
 * and written as files. The functions under test then read, clean, copy or reject those files.
 * Damaged input is made by altering a record's fields before writing it, or by cutting or
 * extending its bytes.
 */
#include "options/options_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "database/master_table.h"
#include "options/option_table.h"
#include "platform/sys/paths.h"
#include "platform/sys/record_file.h"
#include "tests/options/options_test_env.h"
#include "tests/support/temp_folder.h"
#include "tools/fixtures/master_files.h"

namespace kvt {
namespace {

// A strategy's memory image is also its file record, so these bytes can be written as a portfolio
// or compared with a file as they are.
std::string Bytes(const OptionStrategy& s) { return std::string(reinterpret_cast<const char*>(&s), sizeof s); }

class OptionsFilesTest : public testing::Test {
protected:
    // The option table is global, so it is reset before it is filled; entries left from another
    // test could otherwise satisfy a lookup.
    void SetUp() override {
        test::ResetOptionGlobals();
        int i = 0;
        for (const int strike : {1790, 1800, 1810})
            for (const char* kind : {"C", "P"}) {
                // Entries start at index 1, because 0 is what FindOption returns when nothing
                // matches.
                OptionEntry& e = OptionTable[static_cast<std::size_t>(++i)];
                e.Number = 80000000 + i;
                e.MonthCode = i > 4 ? "Jan" : "Dec";
                e.Kind = kind;
                // Entries 5 and 6 come from the strike 1810 and get 1810 - 20 = 1790. January thus
                // has 1790 but no 1800, and December has no 1810; the duplication test needs both
                // gaps.
                e.Strike = i > 4 ? strike - 20 : strike;
            }
        OptionCount = i;  // Dec 1790 C/P, Dec 1800 C/P, Jan 1790 C/P
    }
    void TearDown() override {
        test::ResetOptionGlobals();
        // Master tables loaded by the cleaning test are global too and would otherwise outlive it.
        InstallMasterTables(nullptr);
    }
    // Builds one short leg of quantity 2 per table index, in the order given. The table must be
    // filled first, since a leg takes its option number from the entry.
    OptionStrategy Portfolio(std::vector<int> indexes) {
        OptionStrategy s = EmptyStrategy();
        for (const int i : indexes) AddStrategyLeg(s, i, 2, kShortSide);
        return s;
    }
    test::TempFolder folder;
    // Must stay declared after the folder: it is built from the folder's path, and reverse
    // destruction ends the scope before the folder goes.
    test::DataFolderScope scope{folder.path()};
};

TEST_F(OptionsFilesTest, TypedNamesAreFileNames) {
    for (const char* good : {"alarms1", "תיק חדש", "a.b", "מרווח 10"}) EXPECT_TRUE(IsValidOptionsName(good)) << good;
    // Both kinds of slash, a line break and two dots in a row are refused even inside a name,
    // while the single dot of "a.b" is allowed.
    for (const char* bad : {"", ".", "..", "a/b", "a\\b", "a..b", "../x", "a\nb"})
        EXPECT_FALSE(IsValidOptionsName(bad)) << bad;
    EXPECT_EQ(AlertListPath("alarms1"), WlistFolder + "alarms1.por");
    // The extension .por is added only to a name that has none.
    EXPECT_EQ(AlertListPath("list.dat"), WlistFolder + "list.dat");
}

TEST_F(OptionsFilesTest, ListsOnlyWholePortfolioRecords) {
    folder.write("Wlist/Port/one", Bytes(Portfolio({1})));
    // Two records back to back are still a whole number of records, so the file is listed. The
    // 4000 bytes of the next file fall short of one record of 4658.
    folder.write("Wlist/Port/two", Bytes(Portfolio({1})) + Bytes(Portfolio({2})));
    folder.write("Wlist/Port/broken", Bytes(Portfolio({1})).substr(0, 4000));
    folder.write("Wlist/Port/note.txt", "hello");
    EXPECT_EQ(ListPortfolioFiles(), (std::vector<std::string>{"one", "two"}));
}

TEST_F(OptionsFilesTest, CleaningKeepsTheOptionsOfTheMasterTableAfterABackup) {
    const OptionStrategy p = Portfolio({1, 2, 3});
    folder.write("Wlist/Port/mine", Bytes(p));
    // No option in the master table at all (a table being replaced): nothing changes.
    ASSERT_TRUE(fixtures::WriteIndexFile(folder.path(), std::vector<fixtures::IndexEntry>{{1334, "ת\"א 35", 1, 1, "MAOF"}}));
    LoadMasterTables();
    EXPECT_EQ(CleanPortfolioFile(folder.file("Wlist/Port/mine")), 0);
    EXPECT_FALSE(FileExists(folder.file("Wlist/Backup/mine")));
    // The second option expired and left the table.
    ASSERT_TRUE(fixtures::WriteIndexFile(folder.path(), std::vector<fixtures::IndexEntry>{
                                                            {80000001, "MAOF Dec 1790 C", 4, 101},
                                                            {80000003, "MAOF Dec 1800 C", 4, 101}}));
    LoadMasterTables();
    // The result is the number of legs removed. The master table decides here: the option table
    // filled in SetUp is not rebuilt, yet the leg of 80000002 goes.
    EXPECT_EQ(CleanPortfolioFile(folder.file("Wlist/Port/mine")), 1);
    EXPECT_EQ(folder.read("Wlist/Backup/mine"), Bytes(p));
    const auto cleaned = ReadRecordAt<OptionStrategy>(folder.file("Wlist/Port/mine"), 0);
    ASSERT_TRUE(cleaned);
    EXPECT_EQ(+cleaned->LegCount, 2);
    EXPECT_EQ(+cleaned->Legs[0].OptionNumber, 80000001);
    EXPECT_EQ(+cleaned->Legs[1].OptionNumber, 80000003);
    // Nothing more to clean: the file stays as it is.
    folder.write("Wlist/Backup/mine", "older");
    EXPECT_EQ(CleanPortfolioFile(folder.file("Wlist/Port/mine")), 0);
    // The marker text shows that a run which removes nothing makes no backup, so the earlier copy
    // survives.
    EXPECT_EQ(folder.read("Wlist/Backup/mine"), "older");
}

TEST_F(OptionsFilesTest, DeletingKeepsACopyFirst) {
    folder.write("Wlist/Port/mine", Bytes(Portfolio({1})));
    ASSERT_TRUE(DeletePortfolioFile("mine"));
    EXPECT_FALSE(FileExists(folder.file("Wlist/Port/mine")));
    EXPECT_EQ(folder.read("Wlist/Backup/mine").size(), 4658u);
    // No copy, no delete.
    EXPECT_FALSE(DeletePortfolioFile("missing"));
}

TEST_F(OptionsFilesTest, AlertNamesAndLimits) {
    OptionEntry e;
    e.Number = 7654321;
    e.Kind = "C";
    e.Strike = 1800;
    e.MonthCode = "DEC";
    EXPECT_EQ(AlertNameOf(e), "7654321 - C 1800 DEC");
    // The number, the dash and the space after it are dropped; a name without a dash is shown
    // whole.
    EXPECT_EQ(AlertDisplayName("7654321 - C 1800 DEC"), "C 1800 DEC");
    EXPECT_EQ(AlertDisplayName("BULL SPREAD CALL 1800"), "BULL SPREAD CALL 1800");
    EXPECT_EQ(AlertDisplayName("x-"), "");

    // Limits come in pairs: lower and upper for the value, then lower and upper for the second
    // figure, with an unset one ignored. Against 1200 and 20, a lower limit of 21 raises the alert
    // because 20 is below it.
    struct Case {
        AlertLimits limits;
        bool raised;
    } cases[] = {
        {{}, false},
        {{1000, std::nullopt, std::nullopt, std::nullopt}, false},
        {{1300, std::nullopt, std::nullopt, std::nullopt}, true},  // the value fell below
        {{std::nullopt, 1100, std::nullopt, std::nullopt}, true},  // the value rose above
        {{std::nullopt, 1300, std::nullopt, std::nullopt}, false},
        {{std::nullopt, std::nullopt, 21, std::nullopt}, true},
        {{std::nullopt, std::nullopt, std::nullopt, 19.5}, true},
        {{std::nullopt, std::nullopt, 19, 21}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(AlertRaised(1200, 20, c.limits), c.raised);
    // The colour rule on whole numbers, 0 being no limit.
    EXPECT_TRUE(AlertRowHighlighted(1200, 0, 1100, 0, 0, 0));
    EXPECT_TRUE(AlertRowHighlighted(1200, 1300, 0, 0, 0, 0));
    // A value of 0 counts as no value; otherwise 0 would be below the limit 1300 and light the
    // row.
    EXPECT_FALSE(AlertRowHighlighted(0, 1300, 1100, 0, 0, 0));
    EXPECT_TRUE(AlertRowHighlighted(0, 0, 0, 20, 21, 0));
    EXPECT_FALSE(AlertRowHighlighted(1200, 1100, 1300, 20, 19, 21));
}

TEST_F(OptionsFilesTest, AlertListsKeepPositionsAndStopAtThirty) {
    std::vector<OptionStrategy> alerts;
    for (int i = 0; i < 3; ++i) {
        OptionStrategy a = Portfolio({1 + i});
        a.Name.set("alert " + std::to_string(i));
        alerts.push_back(a);
    }
    ASSERT_TRUE(SaveAlertList(AlertListPath("mine"), alerts));
    EXPECT_EQ(folder.read("Wlist/mine.por").size(), 3 * 4658u);
    AlertListLoad load = LoadAlertList(AlertListPath("mine"));
    EXPECT_TRUE(load.Found);
    ASSERT_EQ(load.Alerts.size(), 3u);
    EXPECT_EQ(load.Alerts[2].Name.str(), "alert 2");
    EXPECT_FALSE(load.TooMany);
    EXPECT_FALSE(load.WrongSize);

    // A missing file and an empty one differ: only the empty one counts as found, with no alerts.
    EXPECT_FALSE(LoadAlertList(AlertListPath("none")).Found);
    folder.write("Wlist/empty.por", "");
    load = LoadAlertList(AlertListPath("empty"));
    EXPECT_TRUE(load.Found);
    EXPECT_TRUE(load.Alerts.empty());

    // 31 records and a torn tail: 30 are loaded and both are said.
    std::string many;
    for (int i = 0; i < 31; ++i) many += Bytes(Portfolio({1}));
    folder.write("Wlist/many.por", many + "torn");
    load = LoadAlertList(AlertListPath("many"));
    EXPECT_EQ(load.Alerts.size(), 30u);
    EXPECT_TRUE(load.TooMany);
    EXPECT_TRUE(load.WrongSize);

    // A damaged record: an option that is gone and an index out of range.
    OptionStrategy damaged = Portfolio({1, 2});
    // No table entry has the number 123, so this leg is dropped. The next keeps its number
    // 80000002, which leads back to index 2 despite the bad index.
    damaged.Legs[0].OptionNumber = 123;
    damaged.Legs[1].TableIndex = -5;
    damaged.Name.len = 255;
    folder.write("Wlist/damaged.por", Bytes(damaged));
    load = LoadAlertList(AlertListPath("damaged"));
    ASSERT_EQ(load.Alerts.size(), 1u);
    EXPECT_EQ(load.DroppedLegs, 1);
    EXPECT_EQ(+load.Alerts[0].LegCount, 1);
    EXPECT_EQ(+load.Alerts[0].Legs[0].TableIndex, 2);
    // The length byte 255 is cut to the 25 characters a name can hold.
    EXPECT_EQ(+load.Alerts[0].Name.len, 25);
}

TEST_F(OptionsFilesTest, PatternFiles) {
    StrategyTemplate t = EmptyTemplate();
    AddTemplateLeg(t, 1, kLongSide, kCallKind, 0, 0);
    AddTemplateLeg(t, 2, kShortSide, kPutKind, '+', 20);
    EXPECT_FALSE(SavePattern(t, "../evil"));
    EXPECT_EQ(SavePattern(t, "../evil").error(), "שם קובץ לא חוקי");
    ASSERT_TRUE(SavePattern(t, "my pattern"));
    EXPECT_EQ(folder.read("Wlist/Strategy/my pattern").size(), 81u);
    // Starts at -1 so that the 0 expected below proves the loader wrote the count.
    int dropped = -1;
    auto back = LoadPattern(folder.file("Wlist/Strategy/my pattern"), &dropped);
    ASSERT_TRUE(back);
    EXPECT_EQ(dropped, 0);
    EXPECT_EQ(+back->LegCount, 2);
    EXPECT_EQ(+back->Legs[1].Offset, 20);

    StrategyTemplate bad = t;
    bad.LegCount = 200;  // the count beyond ten, the third leg without a side
    bad.Legs[2] = TemplateLeg{1, 7, 1, 0, 0};
    folder.write("Wlist/Strategy/bad", std::string(reinterpret_cast<const char*>(&bad), sizeof bad));
    back = LoadPattern(folder.file("Wlist/Strategy/bad"), &dropped);
    ASSERT_TRUE(back);
    EXPECT_EQ(+back->LegCount, 2);
    // The count 200 is taken as ten legs. Two are valid; the third and the seven unfilled ones
    // after it are dropped, so 10 - 2 = 8.
    EXPECT_EQ(dropped, 8);
    folder.write("Wlist/Strategy/short", "abc");
    EXPECT_FALSE(LoadPattern(folder.file("Wlist/Strategy/short")));
}

TEST_F(OptionsFilesTest, NextMonthRollsOverTheYear) {
    struct Case {
        const char* month;
        const char* next;
    } cases[] = {{"Jan", "Feb"}, {"Nov", "Dec"}, {"Dec", "Jan"}, {"DEC", "JAN"}, {"dec", "jan"}, {"Xyz", ""}};
    for (const Case& c : cases) EXPECT_EQ(NextMonthCode(c.month), c.next) << c.month;
}

TEST_F(OptionsFilesTest, DuplicatesShiftedOrToTheNextMonth) {
    OptionStrategy p = Portfolio({1, 2, 3});  // Dec 1790 C, Dec 1790 P, Dec 1800 C, short 2 each
    // Each strike moves up by 10 within its month: 1790 C and P become 1800 C and P, at indexes 3
    // and 4. A leg without a counterpart is counted and left out, while the others keep quantity
    // and side.
    DuplicateResult shifted = DuplicatePortfolio(p, 10, false);
    EXPECT_EQ(shifted.Missing, 1);  // there is no Dec 1810 C
    ASSERT_EQ(+shifted.Strategy.LegCount, 2);
    EXPECT_EQ(+shifted.Strategy.Legs[0].TableIndex, 3);
    EXPECT_EQ(+shifted.Strategy.Legs[1].TableIndex, 4);
    EXPECT_EQ(+shifted.Strategy.Legs[0].Quantity, 2);
    EXPECT_EQ(+shifted.Strategy.Legs[0].Side, kShortSide);

    // With no shift the strikes stay and Dec becomes Jan: the 1790 pair is found at 5 and 6, but
    // there is no Jan 1800 C.
    const DuplicateResult next = DuplicatePortfolio(p, 0, true);
    EXPECT_EQ(next.Missing, 1);
    ASSERT_EQ(+next.Strategy.LegCount, 2);
    EXPECT_EQ(+next.Strategy.Legs[0].TableIndex, 5);
    EXPECT_EQ(+next.Strategy.Legs[1].TableIndex, 6);
}

}  // namespace
}  // namespace kvt
