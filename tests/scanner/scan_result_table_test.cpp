// The row writer of the result table and the marks of consecutive rows.
#include "scanner/scan_result_table.h"

#include <gtest/gtest.h>

#include "platform/sys/paths.h"
#include "platform/sys/text_file.h"
#include "tests/support/temp_folder.h"
#include "tools/fixtures/event_files.h"
#include "tools/fixtures/master_files.h"

namespace kvt {
namespace {

// Builds the records of one share with no price, statistics, bond or fund, so tests can fill in
// just what they check. The security comes from tables made for this call, not from the installed
// ones; its index there starts at 1.
ScanRowRecords Share(std::int32_t number, const char* name) {
    ScanRowRecords r;
    r.Event = fixtures::MakeDayEventRecord({.Number = number, .TrendMonthly = 2, .TrendWeekly = 1, .TrendDaily = 0});
    r.Security = fixtures::MakeMasterTables(
                     std::vector<fixtures::IndexEntry>{{.Number = number, .Name = name, .Group = 2, .Subtype = 1,
                                                        .Symbol = "SYM", .SectorCode = "abc"}},
                     {})
                     ->security(1);
    return r;
}

// Calls the row writer directly, without a scan, so each test decides the records, values and
// display switches itself.
class RowWriterTest : public testing::Test {
protected:
    // The installed master tables are shared by the whole process. Without this, those set up by
    // one test would still be there for the next.
    void TearDown() override { InstallMasterTables(nullptr); }
    // The default letter is one zero character, not an empty string, and together with chart 0 it
    // means a row without an event.
    ScanResultRow Write(const ScanRowRecords& records, const ScanRowValues& values = {},
                               const ScanRowDisplay& display = {}, const std::string& letter = std::string(1, '\0'),
                               char chart = 0, std::int32_t code = 0) {
        std::uint8_t emitted = 0;
        Add_ItemtoList(table, display, records, letter, chart, code, emitted, values);
        EXPECT_EQ(emitted, 1);
        // The counter names the next free row, so the row just written is one below it. It is
        // returned as a copy that later writes do not touch.
        return table.Rows[table.ResultRowCounter - 1];
    }
    // The folder must come before the scope, which is built from its path and has to end before
    // the folder is removed.
    test::TempFolder folder;
    test::DataFolderScope scope{folder.path()};
    ScanResultTable table;
};

TEST_F(RowWriterTest, ARowWithoutEventAndItsDefaults) {
    const ScanResultRow row = Write(Share(1001, "אלפא"));
    // Row 0 is kept for the headings, so the first result is row 1 and the counter moves on to 2.
    EXPECT_EQ(table.ResultRowCounter, 2);
    for (int column = 0; column <= 3; ++column) EXPECT_EQ(row.Cells[column], "") << column;
    EXPECT_EQ(row.Cells[8], "אלפא");
    EXPECT_EQ(row.Cells[9], "1001");
    EXPECT_TRUE(row.HasCheckBox);
    EXPECT_FALSE(row.Checked);
    EXPECT_EQ(row.Cells[10], "");          // a price of 0
    EXPECT_EQ(row.Cells[12], "שיא שנתי");  // a distance of 0
    EXPECT_EQ(row.Cells[13], "");
    EXPECT_EQ(row.Cells[18], "0");
    EXPECT_EQ(row.Cells[28], "");  // strengths not computed
    EXPECT_EQ(row.Cells[92], "אלפא");
    // The pictures run from daily to monthly, the reverse of the order in which Share names the
    // trends: 0 is no trend, 1 rising and 2 falling.
    EXPECT_EQ(row.Trends[0], TrendPicture::NoTrend);
    EXPECT_EQ(row.Trends[1], TrendPicture::Rising);
    EXPECT_EQ(row.Trends[2], TrendPicture::Falling);
    EXPECT_EQ(table.cell(8, 0), "שם נייר");
}

TEST_F(RowWriterTest, EventColumnsAndValues) {
    ASSERT_TRUE(MakeFolders(folder.file("Database/Days")));
    // The descriptions are looked up by event code in the data folder. The first line holds column
    // titles.
    ASSERT_TRUE(WriteTextLines(folder.file("Database/Days/Events.dat"), {"code,description", "55,פריצת ממוצע"}));
    ScanRowValues v;
    v.Price = 12.346;
    v.DistanceFromHigh = -12;
    v.SequenceD = 14;  // no text: the cell stays as it was
    v.SequenceW = 13;
    // A strength of 0 is a real value and is shown as "0", whereas one that was not computed
    // leaves the cell empty.
    v.StrengthD = 0;
    v.Atr = 1.5;
    const ScanResultRow row = Write(Share(1001, "אלפא"), v, {}, "B", 'W', 55);
    EXPECT_EQ(row.Cells[0], "55");
    EXPECT_EQ(row.Cells[1], "פריצת ממוצע");
    EXPECT_EQ(row.Cells[2], "שבועי");
    EXPECT_EQ(row.Cells[3], "איתות קנייה");
    // Prices are rounded to two decimals, 12.346 to 12.35, while the distance below is a whole
    // percentage with its sign.
    EXPECT_EQ(row.Cells[10], "12.35");
    EXPECT_EQ(row.Cells[12], "-12%");
    EXPECT_EQ(row.Cells[23], "");
    // The value 13 gives the same text as direction 1 with strength 3 in the engine tests.
    EXPECT_EQ(row.Cells[24], "עולה חזק");
    EXPECT_EQ(row.Cells[27], "1.50");
    EXPECT_EQ(row.Cells[28], "0");
}

TEST_F(RowWriterTest, IsraeliFundamentalsShowZeroOnlyWhileTheirBoxIsTicked) {
    EXPECT_EQ(Write(Share(1001, "א")).Cells[13], "");
    // The share has no fundamentals in either case. The switch alone turns the empty cells into
    // zeros, each in the format of its column.
    const ScanResultRow row = Write(Share(1001, "א"), {}, {.FinIsr = true});
    EXPECT_EQ(row.Cells[13], "0");
    EXPECT_EQ(row.Cells[15], "0.00");
}

TEST_F(RowWriterTest, BondFundReturnBarAndUsColumnsFollowTheirConditions) {
    ScanRowRecords r = Share(1001, "א");
    r.Bond = fixtures::MakeBondRecord({.Number = 7, .TaxRate = 15, .Coupon = 3.5, .CouponFrequency = 4, .MaalotRating = "AA"});
    // A fund number of 0 means that the security has no fund record, whatever the other fields
    // say. The second write uses 1001 to make the fund count.
    r.Fund = fixtures::MakeFundRecord({.Number = 0, .ManagementFee = 1});
    r.Returns.Return1D = -1.234;
    r.Stats.Close = 9.5;
    r.Foreign.Number = 90000001;
    r.Foreign.MarketCap = 150000000;
    // Held as a fraction and shown as a percentage: 0.2549 becomes 25.49.
    r.Foreign.GrossMargin = 0.2549f;

    // The records are filled in, but no switch is set, so the blocks for bonds, returns, the bar
    // and US fundamentals must all stay empty.
    const ScanResultRow hidden = Write(r);
    for (int column = 31; column <= 57; ++column) EXPECT_EQ(hidden.Cells[column], "") << column;
    EXPECT_EQ(hidden.Cells[59], "");
    EXPECT_EQ(hidden.Cells[76], "");
    EXPECT_EQ(hidden.Cells[80], "");

    r.Fund = fixtures::MakeFundRecord({.Number = 1001, .ManagementFee = 0.7, .ForexExposure = 'C', .SharesExposure = 4});
    const ScanResultRow shown =
        Write(r, {}, {.FinUs = true, .BondsColumns = true, .ReturnsColumns = true, .BarColumns = true});
    EXPECT_EQ(shown.Cells[33], "15");
    EXPECT_EQ(shown.Cells[34], "3.50");
    EXPECT_EQ(shown.Cells[35], "רבעוני");
    EXPECT_EQ(shown.Cells[43], "AA");
    EXPECT_EQ(shown.Cells[45], "4");
    EXPECT_EQ(shown.Cells[46], "C");
    EXPECT_EQ(shown.Cells[47], "0.70");
    EXPECT_EQ(shown.Cells[58], "");
    EXPECT_EQ(shown.Cells[59], "-1.23");
    // Once the block of returns is on, a return that was never set shows as 0.00 and not as an
    // empty cell.
    EXPECT_EQ(shown.Cells[66], "0.00");
    EXPECT_EQ(shown.Cells[76], "9.50");
    EXPECT_EQ(shown.Cells[77], "0");
    EXPECT_EQ(shown.Cells[80], "150");
    EXPECT_EQ(shown.Cells[85], "25.49");
}

TEST_F(RowWriterTest, GroupColumnAndSymbolsByGroup) {
    // Column 7 takes type and sector names from the installed tables, not from the row's records,
    // so they have to be in place before Write.
    InstallMasterTables(fixtures::MakeMasterTables(
        std::vector<fixtures::IndexEntry>{}, {},
        std::vector<fixtures::TypeEntry>{{.Group = 2, .TypeCode = 0, .TypeName = "ללא ענף"},
                                         {.Group = 6, .TypeCode = 3, .TypeName = "מנייתיות"}},
        std::vector<fixtures::SectorEntry>{{.SectorCode = 12, .Name = "Technology"}}));
    // The source of column 7 depends on the group. Group 2 looks up the sector code, group 6 the
    // subtype, and group 9 uses the sector for subtype 0, where 1203 leads to sector 12, but the
    // kind of ETF for subtype 4. Subtype 40 of group 3 has no name and leaves the cell empty.
    const struct {
        std::uint8_t group, subtype;
        const char* sector;
        std::int32_t foreignSector;
        const char* column7;
        const char* column9;
    } cases[] = {
        {2, 1, "abc", 0, "ללא ענף", "1001"},  // a sector code that is no number reads 0
        {6, 3, "", 0, "מנייתיות", "1001"},
        {3, 29, "", 0, "מניות דאו 30", "SYM"},
        {3, 40, "", 0, "", "SYM"},
        {9, 0, "", 1203, "Technology", "SYM"},
        {9, 4, "", 0, "Etf-Leveraged", "SYM"},
        {1, 9, "", 0, "מט\"ח מול הדולר", "1001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.group) + "/" + std::to_string(c.subtype));
        ScanRowRecords r = Share(1001, "א");
        r.Security.Group = c.group;
        r.Security.Subtype = c.subtype;
        r.Security.SectorCode.set(c.sector);
        r.Security.ForeignSectorCode = c.foreignSector;
        const ScanResultRow row = Write(r);
        EXPECT_EQ(row.Cells[7], c.column7);
        EXPECT_EQ(row.Cells[9], c.column9);
        // Column 92 follows the choice made for column 9: rows that show a symbol there repeat it
        // here, the others carry the name.
        EXPECT_EQ(row.Cells[92], std::string(c.column9) == "SYM" ? "SYM" : "א");
    }
}

TEST_F(RowWriterTest, ConsecutiveRowsOfOneSecurityAreMarkedOnce) {
    Write(Share(1001, "אלפא"), {}, {}, "B", 'D', 55);
    Write(Share(1001, "אלפא"), {}, {}, "B", 'W', 55);
    Write(Share(1002, "בטא"));
    Write(Share(1003, "גמא"));
    // Same number as the row above but another name, which separates the two marks:
    // SameCodeAsAbove is set and SameNameAsAbove is not.
    ScanRowRecords sameCode = Share(1003, "גמא אחר");
    Write(sameCode);
    // The second pass runs over rows that already have their star and must not add another or
    // change a mark.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        MarkRepeatedRows(table);
        std::vector<std::string> names;
        for (int row = 1; row < table.ResultRowCounter; ++row) names.push_back(table.cell(8, row));
        EXPECT_EQ(names, (std::vector<std::string>{"*אלפא", "*אלפא", "בטא", "*גמא", "*גמא אחר"}));
        // The first row of a run has the star but no mark, because the marks compare a row only
        // with the one above it.
        EXPECT_FALSE(table.Rows[1].SameNameAsAbove);
        EXPECT_TRUE(table.Rows[2].SameNameAsAbove);
        EXPECT_TRUE(table.Rows[2].SameCodeAsAbove);
        EXPECT_FALSE(table.Rows[5].SameNameAsAbove);
        EXPECT_TRUE(table.Rows[5].SameCodeAsAbove);
    }
}

}  // namespace
}  // namespace kvt
