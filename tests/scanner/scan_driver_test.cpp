// The scan run without its window: which files the ticked criteria load, the
// passes over groups, watch lists and sectors, the count, the outcome and the
// column rules the grid applies.
#include "scanner/scan_driver.h"

#include <gtest/gtest.h>

#include <memory>

#include "database/watch_list.h"
#include "platform/sys/record_file.h"
#include "tests/scanner/scan_test_support.h"

namespace kvt {
namespace {

// Of the two shares set up below, 1001 falls in both of these index lists, while 1002 comes only
// through the list of all shares. The row counts expected further down rest on that.
constexpr const char* kTa35 = "מניות ת\"א 35";
constexpr const char* kTa125 = "מניות ת\"א 125";
using test::kAllTaShares;

// Each test starts from the same small market: two shares, a bond and a US share, with one event
// record each. The expected rows are exact, so a security added here can change the results of
// several tests.
class DriverTest : public test::ScanFolderTest {
protected:
    // Securities are added in the order the tests expect their rows. Event records go to file 2
    // for the shares, 5 for the bond and 9 for the US share.
    void SetUp() override {
        AddSecurity({.Number = 1001, .Name = "אלפא", .Group = 2, .Subtype = 1, .SectorCode = "1", .IndexCode = 25});
        AddSecurity({.Number = 1002, .Name = "בטא", .Group = 2, .Subtype = 1, .SectorCode = "2"});
        AddSecurity({.Number = 5001, .Name = "אג\"ח א", .Group = 5, .Subtype = 1, .SectorCode = "7", .IndexCode = 20});
        AddUs({.Number = 90000001, .Symbol = "MSFT", .Name = "Microsoft", .IndexCode = 5});
        AddEvent(2, {.Number = 1001, .LastPrice = 5});
        AddEvent(2, {.Number = 1002, .LastPrice = 6});
        AddEvent(5, {.Number = 5001, .LastPrice = 101});
        AddEvent(9, {.Number = 90000001, .LastPrice = 300});
        // A type is found by group and code together: code 7 of group 5 is the sector code of bond
        // 5001, and code 1 of group 2 is that of share 1001. No type is given for code 2 of share
        // 1002.
        types = {{.Group = 5, .TypeCode = 7, .TypeName = "צמודות מדד"}, {.Group = 2, .TypeCode = 1, .TypeName = "בנקים"}};
    }

    // Writes a watch list that holds nothing but security numbers; every other field stays zero.
    // An empty vector gives a file without records. A failed ASSERT leaves only this helper, and
    // the calling test runs on.
    void WriteList(const std::string& name, const std::vector<std::int32_t>& numbers) {
        std::vector<PortfolioRecord> records(numbers.size(), PortfolioRecord{});
        for (std::size_t i = 0; i < numbers.size(); ++i) records[i].TheNrNum = numbers[i];
        ASSERT_TRUE(MakeFolders(WatchListFolder()));
        ASSERT_TRUE(WriteRecords<PortfolioRecord>(*ListFilePath(name), records));
    }
};

TEST_F(DriverTest, AUsBoxAloneLoadsTheForeignFundamentalsAndShowsTheirColumns) {
    ForeignFundamentalsRecord f{};
    f.Number = 90000001;
    f.MarketCap = 150000000;  // thousands of dollars: 150 billions
    // The file has to exist before the scan starts, because the run reads it once it sees a ticked
    // US box.
    ASSERT_TRUE(fixtures::WriteForeignFundamentalsFile(folder.path(), test::ScanDay(), std::vector{f}));
    const ScanRunResult r = Scan({test::Group("כל ניירות ארה\"ב"), {"UsFin_market_cap_High_CB", "1"}});
    EXPECT_TRUE(r.FinUsTicked);
    EXPECT_FALSE(r.FinIsrTicked);
    EXPECT_EQ(tables.ForeignFundamentals.count(), 1);
    EXPECT_EQ(tables.Fundamentals.count(), 0);
    ASSERT_EQ(r.Table.resultCount(), 1);
    // 150,000,000 thousands divided by 1,000,000 gives 150. Cells are addressed by column, then
    // row; row 0 holds the headings, so 1 is the first result.
    EXPECT_EQ(r.Table.cell(80, 1), "150");
    // One ticked box opens the whole block of columns 80 to 91, not just the column it filters on.
    for (int column = 80; column <= 91; ++column) EXPECT_EQ(r.ColumnWidths[column], kAutoColumnWidth) << column;
    // "קטן מ-" 100 fails the same company.
    EXPECT_EQ(Scan({test::Group("כל ניירות ארה\"ב"), {"UsFin_market_cap_Low_CB", "1"}}).Outcome,
              ScanOutcome::NothingFound);
    // Without a US box the file is not read and the columns stay hidden.
    const ScanRunResult plain = Scan({test::Group("כל ניירות ארה\"ב")});
    // The first scan left one record in this table, so a count of 0 shows that nothing is carried
    // over into a run that does not need the file.
    EXPECT_EQ(tables.ForeignFundamentals.count(), 0);
    EXPECT_EQ(plain.ColumnWidths[80], 0);
    EXPECT_EQ(plain.Table.cell(80, 1), "");
}

// Rows refer to their securities in the master tables the scan ran with, which they
// keep: tables loaded afterwards (an update, another data folder) change no row,
// whether its texts were made before or after.
TEST_F(DriverTest, RowsKeepTheSecuritiesTheScanFound) {
    // Held by pointer so that the test can end the life of the rows at a chosen moment, with
    // reset() below.
    auto r = std::make_unique<ScanRunResult>(Scan({test::Group(kAllTaShares)}));
    ASSERT_EQ(r->Table.resultCount(), 2);
    // A weak pointer watches the tables without keeping them alive; a shared one would make the
    // last check fail.
    const std::weak_ptr<const MasterTables> scanned = MasterTablesSnapshot();
    // Only row 1 has its text made before the tables are replaced. Row 2 is first read afterwards,
    // which covers the other order.
    const std::string madeBefore = r->Table.cell(8, 1);
    // The new tables hold 1002 under another name, so a row that looked its security up again by
    // number would show that name instead.
    InstallMasterTables(fixtures::MakeMasterTables(
        std::vector<fixtures::IndexEntry>{{.Number = 1002, .Name = "אחר", .Group = 2, .Subtype = 1}}, {}, {}, {}));
    EXPECT_FALSE(scanned.expired());
    EXPECT_EQ(madeBefore, "אלפא");
    EXPECT_EQ(r->Table.cell(8, 2), "בטא");
    EXPECT_EQ(r->Table.cell(9, 2), "1002");
    // The tables go with the last row that needs them.
    r.reset();
    EXPECT_TRUE(scanned.expired());
}

TEST_F(DriverTest, BondColumnsFollowTheLoadedTableAndTheBondsBox) {
    ASSERT_TRUE(fixtures::WriteBondFile(folder.path(), test::ScanDay(),
                                        std::vector<fixtures::BondEntry>{{.Number = 5001, .TaxRate = 15, .Coupon = 3.5,
                                                                          .CouponFrequency = 2}}));
    // Two conditions must hold together: the bond file was loaded, and BondsCB is ticked. The
    // cases cover either one alone and both, with the criterion coming from the group or from
    // cupon_CB.
    const struct {
        ScanPanelValues panel;
        bool loaded;
        int width35;
        const char* coupon;
    } cases[] = {
        {{test::Group("תל בונד 20")}, true, 0, ""},                          // loaded, BondsCB unticked
        {{test::Group("תל בונד 20"), {"BondsCB", "1"}}, true, 50, "3.50"},
        {{test::Group("אגרות חוב"), {"BondsCB", "1"}}, false, 0, ""},        // no bond criterion: not loaded
        {{test::Group("אגרות חוב"), {"BondsCB", "1"}, {"cupon_CB", "1"}}, true, 50, "3.50"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n++);
        const ScanRunResult r = Scan(c.panel);
        EXPECT_EQ(tables.Bonds.count(), c.loaded ? 1 : 0);
        ASSERT_EQ(r.Table.resultCount(), 1);
        EXPECT_EQ(r.ColumnWidths[35], c.width35);
        // Column 35 has a fixed width and 44 an automatic one, but they open and close together,
        // so width35 also serves as the flag for 44.
        EXPECT_EQ(r.ColumnWidths[44], c.width35 ? kAutoColumnWidth : 0);
        // The coupon stays empty while the columns are hidden, even in the first case, where the
        // bond record is in memory.
        EXPECT_EQ(r.Table.cell(34, 1), c.coupon);
    }
}

TEST_F(DriverTest, ASectorModeWithoutATickedSectorScansTheGroups) {
    ScanRunResult r = Scan({test::Group(kTa35), {"SectorsBonds", "1"}, {"SectorsListBox,0.Text", "צמודות מדד"}}, 5);
    // Mode 5 was asked for, but the entry has only its text and no tick. The run falls back to
    // mode 0 and reports that through SectorListEmptied.
    EXPECT_EQ(r.ScanSectorMode, 0);
    EXPECT_TRUE(r.SectorListEmptied);
    EXPECT_EQ(Column(r, 8), std::vector<std::string>{"אלפא"});
    // With the sector ticked only the sector's securities come.
    r = Scan({test::Group(kTa35), {"SectorsListBox,0", "1"}, {"SectorsListBox,0.Text", "צמודות מדד"}}, 5);
    EXPECT_EQ(r.ScanSectorMode, 5);
    EXPECT_FALSE(r.SectorListEmptied);
    // The ticked group no longer counts: 1001 is in it and does not come. Bond 5001 comes because
    // its sector code 7 is the type with the ticked name.
    EXPECT_EQ(Column(r, 8), std::vector<std::string>{"אג\"ח א"});
    EXPECT_EQ(Column(r, 7), std::vector<std::string>{"צמודות מדד"});
}

TEST_F(DriverTest, TickedWatchListsAreScannedInOnePortfoliosPass) {
    // Security 1002 is in both ticked lists on purpose, to show that it still gives a single row.
    WriteList("ראשונה", {1002, 90000001});
    WriteList("שנייה", {1001, 1002});
    WriteList("ריקה", {});
    const ScanRunResult r = Scan({{"PortfolioListBox,0", "1"},
                                  {"PortfolioListBox,0.Text", "ראשונה"},
                                  {"PortfolioListBox,1", "0"},
                                  {"PortfolioListBox,1.Text", "לא מסומנת"},
                                  {"PortfolioListBox,2", "1"},
                                  {"PortfolioListBox,2.Text", "שנייה"},
                                  {"PortfolioListBox,3", "1"},
                                  {"PortfolioListBox,3.Text", "ריקה"}});
    // One pass in table order; no group was scanned before it, so the list group is 0.
    EXPECT_EQ(Column(r, 8), (std::vector<std::string>{"אלפא", "בטא", "Microsoft"}));
    // The lists hold 1002 and 90000001, then 1001 and 1002, then nothing: three different
    // securities. Watch lists are merged before the pass, unlike groups, which are each scanned on
    // their own.
    EXPECT_EQ(r.FoundCount, 3);
}

TEST_F(DriverTest, ASecurityInTwoTickedGroupsIsCountedTwice) {
    const ScanRunResult r = Scan({test::Group(kTa35), test::Group(kTa125), test::Group(kAllTaShares)});
    // The first two groups give 1001 each and the third gives 1001 and 1002, so the three rows of
    // 1001 adjoin and get the star.
    EXPECT_EQ(Column(r, 8), (std::vector<std::string>{"*אלפא", "*אלפא", "*אלפא", "בטא"}));
    EXPECT_EQ(r.FoundCount, 4);
    EXPECT_EQ(r.Outcome, ScanOutcome::Rows);
    EXPECT_TRUE(r.Message.empty());
}

TEST_F(DriverTest, OutcomesAndTheFixedColumnRules) {
    ScanRunResult r = Scan({test::Group(kTa35)});
    EXPECT_EQ(r.ColumnWidths[0], 0);
    EXPECT_EQ(r.ColumnWidths[8], kAutoColumnWidth);
    EXPECT_EQ(r.ColumnWidths[10], 0);
    EXPECT_EQ(r.ColumnWidths[93], 20);
    for (int column = 45; column <= 57; ++column) EXPECT_EQ(r.ColumnWidths[column], 0);
    EXPECT_EQ(r.Table.cell(1, 0), "פירוט");  // the headings

    // With no group, list or sector ticked the run still ends normally, with an outcome and a
    // message for the user.
    r = Scan({});
    EXPECT_EQ(r.Outcome, ScanOutcome::NothingFound);
    EXPECT_EQ(r.Message, "לא נמצאו ניירות בסריקה הנוכחית");

    test::TempFolder empty;
    // Declared after the folder, so it is destroyed first and the data folder is switched back
    // before the temporary one goes.
    test::DataFolderScope emptyScope(empty.path());
    r = RunScan(ScanRequest{{test::Group(kTa35)}, static_cast<TDateTime>(test::ScanDay()), 0}, tables);
    // A folder without event files is told apart from a scan that matched nothing, since the user
    // has to update the data rather than change the criteria.
    EXPECT_EQ(r.Outcome, ScanOutcome::NoEvents);
    EXPECT_EQ(r.Message, "יש לבצע עדכון למאגר האירועים והאיתותים בתחתית המסך");
}

TEST_F(DriverTest, UsIndexListsNarrowTheUsRows) {
    AddUs({.Number = 90000002, .Symbol = "ZZZ", .Name = "Outsider", .IndexCode = 5});
    AddEvent(9, {.Number = 90000002, .LastPrice = 3});
    // The index list is matched by symbol. AAPL has no security here and adds no row.
    folder.write("Database/Days/sp500.csv", "MSFT\r\nAAPL\r\n");
    const ScanRunResult both = Scan({test::Group("כל ניירות ארה\"ב"), test::Group("אס.אנד.פי 500")});
    // Ticking the index list narrows the group of all US securities too: Outsider is missing from
    // both passes, and Microsoft comes once from each.
    EXPECT_EQ(Column(both, 8), (std::vector<std::string>{"*Microsoft", "*Microsoft"}));
    const ScanRunResult alone = Scan({test::Group("כל ניירות ארה\"ב")});
    EXPECT_EQ(Column(alone, 8), (std::vector<std::string>{"Microsoft", "Outsider"}));
}

}  // namespace
}  // namespace kvt
