// The list commands' plain computations: the CSV export of the list grid, export
// and new-list names, levels by percent, the profit reset and the chart marks.
#include "portfolio/list_commands.h"

#include <gtest/gtest.h>

#include "database/dates.h"
#include "database/globals.h"
#include "tests/support/temp_folder.h"

namespace kvt {
namespace {

// Builds a full-width row from the few cells a case cares about. The others stay empty, which the
// tests use to stand for missing dates, prices and amounts.
PortfolioRow Row(std::initializer_list<std::pair<int, const char*>> cells) {
    PortfolioRow row(kPortfolioColumns);
    for (const auto& [col, text] : cells) row[static_cast<std::size_t>(col)] = text;
    return row;
}

TEST(ListCommands, CsvColumnsFromTheRightSkippingHiddenOnes) {
    // Width 0 marks a column as hidden. Only the five widened below may reach the export, so the
    // price cell holding "hidden" must not appear.
    std::vector<int> widths(kPortfolioColumns, 0);
    widths[kPcStatus] = 50;
    widths[kPcName] = 50;
    widths[kPcBuyRemark] = 50;
    widths[kPcSellRemark] = 50;
    widths[kPcKey] = 50;
    const std::vector<PortfolioRow> rows = {
        Row({{kPcStatus, "סטטוס"}, {kPcName, "שם"}, {kPcBuyRemark, "הערה"}, {kPcSellRemark, "הערה 2"}, {kPcKey, "k"}}),
        Row({{kPcStatus, "LONG אחזקה"}, {kPcName, "טבע, בע\"מ"}, {kPcBuyRemark, "a,b"}, {kPcSellRemark, "ת\"א"},
             {kPcKey, "טבע |1"}, {kPcPrice, "hidden"}}),
    };
    // The name is quoted because it contains a comma, and its inner quote is doubled. The remark
    // columns are quoted whatever they hold, even in the heading row. Each line ends with a comma
    // before the line break.
    EXPECT_EQ(PortfolioCsvText(rows, widths),
              "סטטוס,שם,\"הערה\",\"הערה 2\",k,\r\n"
              "LONG אחזקה,\"טבע, בע\"\"מ\",\"a,b\",\"ת\"\"א\",טבע |1,\r\n");
}

TEST(ListCommands, CsvAllColumnsEachFollowedByAComma) {
    const std::vector<int> widths(kPortfolioColumns, 10);
    // The expected text adds up as 9 empty fields, 2 quoted ones and 17 more empty ones, each with
    // its comma.
    const std::string text = PortfolioCsvText({PortfolioRow(kPortfolioColumns)}, widths);
    // 28 fields, the two remark columns quoted even when empty.
    EXPECT_EQ(text, ",,,,,,,,,\"\",\"\"," + std::string(17, ',') + "\r\n");
}

TEST(ListCommands, ExportFileNames) {
    const struct {
        const char* Typed;
        const char* Written;
    } cases[] = {{"list", "list.csv"}, {"a.CSV", "a.CSV"}, {"b.csv", "b.csv"}, {"dir.csv/x", "dir.csv/x"}, {"c.txt", "c.txt.csv"}};
    // An upper-case extension counts as present and is kept as typed. Another extension is not
    // replaced: c.txt becomes c.txt.csv.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        EXPECT_EQ(ExportFileName(c.Typed), c.Written);
    }
}

TEST(ListCommands, NewListNamesFollowTheListFileRule) {
    test::TempFolder folder;
    // Points the data folder at the temporary one for the length of the test. Declared after the
    // folder, it is destroyed first, while the folder still exists.
    test::DataFolderScope scope(folder.path());
    const struct {
        const char* Name;
        bool Valid;
    } cases[] = {{"a/b", false}, {"..", false}, {"x\ty", false}, {"a\"b", false}, {"", false},
                 {"תיק חדש", true}, {"a.b", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const Result<std::string> path = NewListPath(c.Name);
        EXPECT_EQ(static_cast<bool>(path), c.Valid);
        // The error may be read only when the result holds no path.
        if (!c.Valid) {
            EXPECT_EQ(path.error(), "שם קובץ לא חוקי");
        }
    }
    // A dot inside a name is accepted but written as an underscore, so the file name can differ
    // from the name typed.
    EXPECT_EQ(*NewListPath("a.b"), WlistFolder + "Portfolio2010/a_b");
}

TEST(ListCommands, LevelsByPercent) {
    // The percentage is taken from the price and subtracted for a lower level or added for an
    // upper one: 10% of 50 is 5, giving 45 or 55. Zero is a valid entry that returns the price
    // itself, while empty or non-numeric text gives no level.
    const struct {
        double Price;
        const char* Typed;
        bool Upper;
        std::optional<std::string> Level;
    } cases[] = {{50, "10", false, "45.0000"}, {50, "10", true, "55.0000"}, {200, "5", false, "190.0000"},
                 {200, "0", false, "200.0000"}, {50, "x", false, std::nullopt}, {50, "", true, std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        EXPECT_EQ(PercentLevelText(c.Price, c.Typed, c.Upper), c.Level);
    }
}

TEST(ListCommands, ProfitResetOfARow) {
    const struct {
        const char* Amount;
        const char* After;
    } cases[] = {{"", "1"}, {"0", "1"}, {"25", "25"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Amount);
        // The row starts as watch-only with a buy price of 10. The reset turns it into a long
        // holding bought at the current 12.50, so profit counts from there.
        PortfolioRow row = Row({{kPcStatus, "מעקב בלבד"}, {kPcPrice, "12.50"}, {kPcBuyPrice, "10"}, {kPcAmount, c.Amount}});
        ResetRowProfit(row);
        EXPECT_EQ(row[kPcStatus], "LONG אחזקה");
        EXPECT_EQ(row[kPcBuyPrice], "12.50");
        // An empty or zero amount becomes 1; an amount already entered is kept.
        EXPECT_EQ(row[kPcAmount], c.After);
    }
}

TEST(ListCommands, EntryMarksBySide) {
    // The half day makes the fallback visible: a mark that takes the current time must carry the
    // fraction too, unlike the whole dates read from the cells.
    const TDateTime now = EncodeDate(2026, 12, 9) + 0.5;
    const TDateTime entry = EncodeDate(2026, 1, 5), exit = EncodeDate(2026, 6, 1);
    struct Expected {
        std::uint8_t Kind;
        TDateTime Date;
        double Price1, Price2;
        std::int32_t Level;
    };
    // The second price lies 5% below a purchase and 5% above a sale: 100 gives 95, 120 gives 126.
    // Level is 1 for the closed position and 0 for the others. A missing trade price falls back to
    // the current one, so 40 gives 40 and 38, and a missing entry date falls back to now.
    // Unreadable dates produce no mark.
    const struct {
        const char* Name;
        PortfolioRow Cells;
        std::vector<Expected> Marks;
    } cases[] = {
        {"closed",
         Row({{kPcStatus, "נקנה ונמכר"}, {kPcEnterDate, "05/01/2026"}, {kPcExitDate, "01/06/2026"}, {kPcBuyPrice, "100"},
              {kPcSellPrice, "120"}, {kPcPrice, "130"}}),
         {{kBuyMarkKind, entry, 100, 95, 1}, {kSellMarkKind, exit, 120, 126, 1}}},
        {"long", Row({{kPcStatus, "LONG אחזקה"}, {kPcEnterDate, "05/01/2026"}, {kPcBuyPrice, "100"}, {kPcPrice, "130"}}),
         {{kBuyMarkKind, entry, 100, 95, 0}}},
        {"watch without a date or price", Row({{kPcStatus, "מעקב בלבד"}, {kPcPrice, "40"}}),
         {{kBuyMarkKind, now, 40, 38, 0}}},
        {"short without a sale price", Row({{kPcStatus, "SHORT אחזקה"}, {kPcExitDate, "01/06/2026"}, {kPcPrice, "20"}}),
         {{kSellMarkKind, exit, 20, 21, 0}}},
        {"dates that are no dates", Row({{kPcStatus, "נקנה ונמכר"}, {kPcEnterDate, "x"}, {kPcExitDate, "y"}}), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::vector<ChartMark> marks = EntryMarks(c.Cells, now);
        // Has to stop the test on a mismatch, because the loop indexes both lists by the same
        // counter.
        ASSERT_EQ(marks.size(), c.Marks.size());
        for (std::size_t i = 0; i < marks.size(); ++i) {
            EXPECT_EQ(marks[i].Kind, c.Marks[i].Kind);
            EXPECT_EQ(marks[i].Color, c.Marks[i].Kind == kBuyMarkKind ? kBuyMarkColor : kSellMarkColor);
            EXPECT_DOUBLE_EQ(marks[i].Date1, c.Marks[i].Date);
            // Both ends share one date, so the mark is vertical on the chart.
            EXPECT_DOUBLE_EQ(marks[i].Date2, c.Marks[i].Date);
            EXPECT_DOUBLE_EQ(marks[i].Price1, c.Marks[i].Price1);
            EXPECT_DOUBLE_EQ(marks[i].Price2, c.Marks[i].Price2);
            EXPECT_EQ(marks[i].Level, c.Marks[i].Level);
            EXPECT_EQ(marks[i].Tag, "LOCK");
        }
    }
}

TEST(ListCommands, StopTargetLevelsAndThePercentLine) {
    // The upper level is no number, so it is left out and only the mark at 90 remains.
    const PortfolioRow levels = Row({{kPcLowerLevel, "90"}, {kPcUpperLevel, "x"}});
    const std::vector<ChartMark> marks = StopTargetMarks(levels);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].Color, kSellMarkColor);
    EXPECT_EQ(marks[0].Text, "DASH");
    EXPECT_EQ(marks[0].Date1, 0);
    EXPECT_DOUBLE_EQ(marks[0].Price2, 90);
    // With both levels readable the upper one comes last, which is why back() is expected in the
    // buy colour.
    EXPECT_EQ(StopTargetMarks(Row({{kPcLowerLevel, "90"}, {kPcUpperLevel, "110"}})).back().Color, kBuyMarkColor);

    const TDateTime now = EncodeDate(2026, 12, 9);
    const PortfolioRow closed = Row({{kPcStatus, "נקנה ונמכר"}, {kPcEnterDate, "05/01/2026"}, {kPcBuyPrice, "100"},
                                     {kPcSellPrice, "120"}});
    // The row has no exit date, so the line runs from the entry date to now. The colour is the
    // caller's choice and is passed through unchanged.
    const std::optional<ChartMark> line = PercentLineMark(closed, now, 0x123456);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->Tag, "P%");
    EXPECT_EQ(line->Color, 0x123456u);
    EXPECT_DOUBLE_EQ(line->Date1, EncodeDate(2026, 1, 5));
    EXPECT_DOUBLE_EQ(line->Date2, now);
    // Each copy spoils one condition of the line: first the closed status, then the sale price.
    // Either alone is enough to get no mark.
    PortfolioRow open = closed;
    open[kPcStatus] = "LONG אחזקה";
    EXPECT_FALSE(PercentLineMark(open, now, 0));
    PortfolioRow noSale = closed;
    noSale[kPcSellPrice] = "";
    EXPECT_FALSE(PercentLineMark(noSale, now, 0));
}

}  // namespace
}  // namespace kvt
