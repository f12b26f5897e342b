/*
 * Checks the decisions of the scanner window as plain functions, without opening a window: which
 * day to offer, when to suggest new data, how cells are worded and coloured, what chart a click
 * leads to, and how results are sorted and exported. Most tests run a table of cases, passing in
 * the clock, the cell texts or the panel values, so the outcome does not depend on the real time.
 * The bond tests write files into a temporary folder first. Area rows share one column layout
 * across the wording, colour and chart rules, so a change there touches several tests.
 */
#include "scanner/scan_window_rules.h"

#include <gtest/gtest.h>

#include "database/dates.h"
#include "platform/sys/date_time.h"
#include "tests/support/temp_folder.h"
#include <cmath>
#include "tools/fixtures/event_files.h"

namespace kvt {
namespace {

// A TDateTime counts whole days, with the time as a fraction: 07:30 is 450 minutes, or 0.3125 of a
// day.
TDateTime At(int y, int m, int d, int hour, int minute = 0) {
    return EncodeDate(y, m, d) + (hour * 60 + minute) / 1440.0;
}

// 2026-12-11 is a Friday, 12 a Saturday, 13 a Sunday, 14 a Monday.
TEST(ScanWindowRules, InitialScanDateFollowsTheClock) {
    // Early in the morning the previous trading day is still offered, and Saturday is skipped.
    // Sunday 07:30 therefore goes back to Friday and Monday 07:00 to Sunday, while by 09:00 Sunday
    // is offered itself.
    struct Case {
        const char* name;
        TDateTime now;
        TDateTime day;
    } cases[] = {
        {"Saturday 10:00 gives Friday", At(2026, 12, 12, 10), EncodeDate(2026, 12, 11)},
        {"Sunday 07:00 gives Friday", At(2026, 12, 13, 7), EncodeDate(2026, 12, 11)},
        {"Sunday 07:30 gives Friday", At(2026, 12, 13, 7, 30), EncodeDate(2026, 12, 11)},
        {"Monday 07:00 gives Sunday", At(2026, 12, 14, 7), EncodeDate(2026, 12, 13)},
        {"Sunday 09:00 gives Sunday", At(2026, 12, 13, 9), EncodeDate(2026, 12, 13)},
        {"Thursday 15:00 gives Thursday", At(2026, 12, 10, 15), EncodeDate(2026, 12, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The result may carry a time of day, so just its whole days are compared.
        EXPECT_EQ(std::floor(InitialScanDate(c.now)), c.day);
    }
}

// A zero counts as no value: 0, 3.5, 100 and 2 give a minimum of 2.00. With nothing but zeros, or
// no values, the range falls back to 0.00 to 100.00, while real values may lie outside those
// limits, as -1.5 and 250 do.
TEST(ScanWindowRules, RangesTakeTheTrueMinimumAndMaximumOfTheNonZeroValues) {
    struct Case {
        std::vector<double> values;
        const char* min;
        const char* max;
    } cases[] = {
        {{0, 3.5, 100, 2}, "2.00", "100.00"},
        {{}, "0.00", "100.00"},
        {{0, 0}, "0.00", "100.00"},
        {{-1.5, 250}, "-1.50", "250.00"},
    };
    for (const Case& c : cases) {
        // The range accumulates, so each case needs a new one.
        ValueRange r;
        for (double v : c.values) r.add(v);
        EXPECT_EQ(r.minText(), c.min);
        EXPECT_EQ(r.maxText(), c.max);
    }
}

// Forty-seven of the fifty coupons stay 0 and must not pull the minimum below 2. AA occurs 49
// times and is listed once, and empty ratings are left out of the lists.
TEST(ScanWindowRules, BondFileGivesRatingsOnceAndRanges) {
    test::TempFolder folder;
    std::vector<fixtures::BondEntry> bonds;
    for (int i = 0; i < 50; ++i) bonds.push_back({.Number = 100 + i, .Coupon = 0, .MaalotRating = "AA", .MidroogRating = ""});
    bonds[1].Coupon = 3.5;
    bonds[2].Coupon = 100;
    bonds[3].Coupon = 2;
    bonds[4].MaalotRating = "BBB";
    const std::int32_t day = static_cast<std::int32_t>(EncodeDate(2026, 12, 10));
    ASSERT_TRUE(fixtures::WriteBondFile(folder.path(), day, bonds));
    const BondFundRanges r = ReadBondFundRanges(fixtures::EventFilePath(folder.path(), day, "bd"), "");
    EXPECT_TRUE(r.BondFileFound);
    EXPECT_EQ(r.MaalotRatings, (std::vector<std::string>{"AA", "BBB"}));
    EXPECT_TRUE(r.MidroogRatings.empty());
    // An unknown edit name gives "?", which matches no expected text, so a renamed edit fails the
    // comparison.
    const auto text = [&](const std::string& edit) {
        for (const auto& [name, value] : r.EditTexts)
            if (name == edit) return value;
        return std::string("?");
    };
    EXPECT_EQ(text("cupon_Edit_Min"), "2.00");
    EXPECT_EQ(text("cupon_Edit_Max"), "100.00");
    // No bond here sets this figure, so the edit shows the default lower limit.
    EXPECT_EQ(text("gov_gap_Edit_Min"), "0.00");
}

// The file three days back is written first and must not be found. The one two days back is then
// the oldest that is still taken, and the answer is its full path.
TEST(ScanWindowRules, LatestBondFileLooksBackTwoDaysOnly) {
    test::TempFolder folder;
    test::DataFolderScope scope(folder.path());
    const TDateTime today = EncodeDate(2026, 12, 10);
    const std::vector<fixtures::BondEntry> one{{.Number = 1}};
    ASSERT_TRUE(fixtures::WriteBondFile(folder.path(), static_cast<std::int32_t>(today) - 3, one));
    EXPECT_EQ(LatestBondFile(today), "");
    ASSERT_TRUE(fixtures::WriteBondFile(folder.path(), static_cast<std::int32_t>(today) - 2, one));
    EXPECT_EQ(LatestBondFile(today), fixtures::EventFilePath(folder.path(), static_cast<std::int32_t>(today) - 2, "bd"));
}

// An empty text counts as present even in an empty list. Other texts must match a whole item with
// the same letter case.
TEST(ScanWindowRules, ComboHasItem) {
    EXPECT_TRUE(ComboHasItem("", {}));
    EXPECT_FALSE(ComboHasItem("AA", {}));
    EXPECT_TRUE(ComboHasItem("AA", {"A", "AA"}));
    EXPECT_FALSE(ComboHasItem("aa", {"AA"}));
}

// The arguments are the present time, the time of the data file and the time of the last check,
// with 0 for a missing file or no check. Two hours of age bring no offer and four do, and Saturday
// brings none even without a file.
TEST(ScanWindowRules, StaleDataOfferOnWeekdaysOnly) {
    struct Case {
        const char* name;
        TDateTime now, file, checked;
        bool offer;
    } cases[] = {
        {"Saturday, file missing", At(2026, 12, 12, 12), 0, 0, false},
        {"Sunday, file missing", At(2026, 12, 13, 12), 0, 0, true},
        {"Thursday, two hours old", At(2026, 12, 10, 12), At(2026, 12, 10, 10), 0, false},
        {"Thursday, four hours old", At(2026, 12, 10, 14), At(2026, 12, 10, 10), 0, true},
        // Before the opening the newest set is the last close's, made that evening.
        {"last evening's set, asked for an hour ago", At(2026, 12, 11, 7, 32), At(2026, 12, 10, 23),
         At(2026, 12, 11, 6, 32), false},
        {"last evening's set, asked for three hours and a minute ago", At(2026, 12, 11, 9, 33), At(2026, 12, 10, 23),
         At(2026, 12, 11, 6, 32), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A recent check holds the offer back however old the file is: at 07:32 the set is over
        // eight hours old, but the check was an hour ago. At 09:33 that check is three hours and a
        // minute old and no longer counts.
        EXPECT_EQ(StaleDataOffer(c.now, c.file, c.checked), c.offer);
    }
}

// The signal text in column 3 colours columns 1 to 3, whereas trend and return cells are coloured
// by their own text. Returns follow their sign, and the name in column 8 is bold whatever it says.
TEST(ScanWindowRules, EventCellColours) {
    std::vector<std::string> row(94);
    struct Case {
        const char* name;
        int col;
        std::string text3, cell;
        // An empty optional means that the rule sets no colour, which is different from setting
        // black.
        std::optional<TColor> bg, fg;
        bool bold;
    } cases[] = {
        {"rising trend cell", 4, "", "עלייה", clLime, clBlack, false},
        {"falling trend cell", 6, "", "ירידה", clRed, clWhite, false},
        {"buy signal", 1, "איתות קנייה", "", std::nullopt, clGreen, true},
        {"sell signal", 2, "איתות מכירה", "", std::nullopt, clRed, true},
        {"positive event", 3, "אירוע חיובי", "אירוע חיובי", std::nullopt, clGreen, false},
        {"unusual event", 1, "אירוע חריג", "", std::nullopt, clBlack, false},
        {"strong rise", 23, "", "עולה חזק", std::nullopt, clGreen, true},
        {"weak fall", 25, "", "יורד חלש", std::nullopt, clRed, false},
        {"return above 0", 60, "", "1.50", std::nullopt, clGreen, false},
        {"return below 0", 61, "", "-0.20", std::nullopt, clRed, false},
        {"name is bold", 8, "", "X", std::nullopt, std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> texts = row;
        texts[3] = c.text3;
        // Column 3 already holds its text from the line above, so the cell text is written just
        // for other columns.
        if (c.col != 3) texts[static_cast<std::size_t>(c.col)] = c.cell;
        const ScanCellStyle s = ResultsListGetCellColor(0, c.col, 1, texts, false);
        EXPECT_EQ(s.Background, c.bg);
        EXPECT_EQ(s.Text, c.fg);
        EXPECT_EQ(s.Bold, c.bold);
    }
    std::vector<std::string> repeated = row;
    // The last argument marks the row as a repeat of the one above, which turns the code cell
    // white on black.
    repeated[9] = "1234";
    const ScanCellStyle mark = ResultsListGetCellColor(0, 9, 2, repeated, true);
    EXPECT_EQ(mark.Background, clBlack);
    EXPECT_EQ(mark.Text, clWhite);
}

// In area rows, columns 1, 3 and 5 take their background from the marks in columns 12, 11 and 10:
// "+" gives lime, "-" red and a blank white. The trend texts in columns 2 and 4 colour themselves.
TEST(ScanWindowRules, AreaCellColours) {
    std::vector<std::string> row(13);
    row[2] = "מגמת עלייה";
    row[4] = "מגמת ירידה";
    row[12] = "+";
    row[11] = "-";
    EXPECT_EQ(ResultsListGetCellColor(3, 2, 1, row, false).Text, clGreen);
    EXPECT_TRUE(ResultsListGetCellColor(3, 2, 1, row, false).Bold);
    EXPECT_EQ(ResultsListGetCellColor(3, 4, 1, row, false).Text, clRed);
    EXPECT_EQ(ResultsListGetCellColor(3, 1, 1, row, false).Background, clLime);
    EXPECT_EQ(ResultsListGetCellColor(3, 3, 1, row, false).Background, clRed);
    EXPECT_EQ(ResultsListGetCellColor(3, 5, 1, row, false).Background, clWhite);
    // Row 0 is the heading and gets no trend colour, even over a column whose text would call for
    // one.
    EXPECT_FALSE(ResultsListGetCellColor(3, 2, 0, row, false).Text.has_value());
    // Column 9 is left-aligned in the data rows but not in the heading.
    EXPECT_TRUE(ResultsCellLeftAligned(9, 1));
    EXPECT_FALSE(ResultsCellLeftAligned(9, 0));
    EXPECT_FALSE(ResultsCellLeftAligned(8, 1));
}

TEST(ScanWindowRules, AreaPricesAndZones) {
    // The decimals shrink as the price grows: four for 9.5, two for 250 and none for 1500.
    EXPECT_EQ(AreaPriceText(9.5), "9.5000");
    EXPECT_EQ(AreaPriceText(250), "250.00");
    EXPECT_EQ(AreaPriceText(1500), "1500");
    // Bounds count as inside.
    EXPECT_EQ(AreaZoneState(1, 10, 10, 12), 1);
    // The result repeats the trend, 1 for buying or 2 for selling, when the price is within the
    // zone. It is 0 when the price is outside, or when there is no trend.
    EXPECT_EQ(AreaZoneState(2, 12, 10, 12), 2);
    EXPECT_EQ(AreaZoneState(1, 12.01, 10, 12), 0);
    EXPECT_EQ(AreaZoneState(0, 11, 10, 12), 0);
}

// The monthly zone is a selling one, so its high comes first, and the price of 250 inside 240 to
// 260 earns the "-" in column 10. The daily zone is a buying one and starts with its low. The
// weekly trend is left at 0 and reads as missing.
TEST(ScanWindowRules, AreaRowShowsTheHighFirstInADownTrend) {
    BuySellAreaRecord r{};
    r.Number = 1234;
    r.Price = 250;
    r.AreaTrendMonthly = 2;
    r.AreaLowMonthly = 240;
    r.AreaHighMonthly = 260;
    r.AreaTrendDaily = 1;
    r.AreaLowDaily = 100;
    r.AreaHighDaily = 200;
    SecurityRecord s{};
    s.Group = 2;
    s.Number = 1234;
    s.Name.set("Alpha");
    const auto cells = AreaRowTexts(r, s);
    EXPECT_EQ(cells[5], "260.00 - 240.00 :מכירה");
    EXPECT_EQ(cells[10], "-");
    EXPECT_EQ(cells[6], "מגמת ירידה");
    EXPECT_EQ(cells[1], "100.00 - 200.00 :קנייה");
    EXPECT_EQ(cells[12], "");  // the price lies above the daily zone
    EXPECT_EQ(cells[4], "חסר מגמה");
    EXPECT_EQ(cells[7], "250.00");
    EXPECT_EQ(cells[8], "Alpha");
    EXPECT_EQ(cells[9], "1234");
    AreaFilter longSell;
    // Index 0 is the monthly term, the one where this record is in a selling trend.
    longSell.Sell[0] = true;
    EXPECT_TRUE(AreaRecordPasses(r, longSell));
    AreaFilter both = longSell;
    // A record has one trend per term, so asking for buying and selling together cannot be met.
    both.Buy[0] = true;
    EXPECT_FALSE(AreaRecordPasses(r, both));  // both boxes of one term: nothing passes
}

// The zone bounds take the format the current price chose, not one of their own.
TEST(ScanWindowRules, ZoneBoundsInThePricesFormat) {
    // At 9.5 the price sets four decimals, so a bound of 10 reads 10.0000; at 12 even 1200 keeps
    // two. At 1500 there are none, and 1400.5 is rounded up to 1401. A price of 999.99 still uses
    // two decimals and lies just below its zone, so it gets no mark.
    struct Case {
        double price;
        std::uint8_t trend;
        double low, high;
        const char* zone;
        const char* mark;
    } cases[] = {
        {9.5, 2, 9, 10, "10.0000 - 9.0000 :מכירה", "-"},
        {9.5, 1, 9, 10, "9.0000 - 10.0000 :קנייה", "+"},
        {12, 1, 9.5, 1200, "9.50 - 1200.00 :קנייה", "+"},
        {1500, 2, 1400.5, 1600.25, "1600 - 1401 :מכירה", "-"},
        {999.99, 2, 1000, 1100, "1100.00 - 1000.00 :מכירה", ""},
    };
    SecurityRecord s{};
    s.Group = 2;
    s.Number = 1234;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        // A zeroed record for each case leaves the weekly and monthly terms without a trend.
        BuySellAreaRecord r{};
        r.Number = 1234;
        r.Price = c.price;
        r.AreaTrendDaily = c.trend;
        r.AreaLowDaily = c.low;
        r.AreaHighDaily = c.high;
        const auto cells = AreaRowTexts(r, s);
        EXPECT_EQ(cells[1], c.zone);
        EXPECT_EQ(cells[12], c.mark);
    }
}

// The presets come from three sources: the code and chart name in the row, the clicked column and
// the ticked panel filters. A marker appears just for events of today, 'U' for code 55 and 'D' for
// 160. A daily RSI filter ticked together with a weekly MACD filter leads to the weekly chart.
TEST(ScanWindowRules, EventRowPresets) {
    struct Case {
        const char* name;
        // Column and text of the cells that matter; the other cells of the row stay blank.
        std::vector<std::pair<int, std::string>> cells;
        int clicked;
        bool today;
        ScanPanelValues panel;
        std::string period;
        std::int32_t code;
        std::uint8_t marker, rsi, macd, stoch, sequences;
    } cases[] = {
        {"code 55 today: buy arrow", {{0, "55"}, {2, "יומי"}}, 1, true, {}, "DAYS", 55, 'U', 0, 0, 0, 0},
        {"code 55 earlier: no arrow", {{0, "55"}, {2, "יומי"}}, 1, false, {}, "DAYS", 55, 0, 0, 0, 0, 0},
        {"code 160 today: sell arrow", {{0, "160"}, {2, "שבועי"}}, 1, true, {}, "WEEKS", 160, 'D', 0, 0, 0, 0},
        {"RSI daily 1 and weekly MACD",
         {},
         1,
         false,
         {{"RsiFilter_Daily_CB", "1"}, {"RsiFilter_Daily_Param", "1"}, {"MacdFilter_Weekly_Cb", "1"}},
         "WEEKS",
         0,
         0,
         26,
         1,
         0,
         0},
        {"monthly stochastics item 1",
         {},
         1,
         false,
         {{"StochasticsFilter_MOnthly_Cb", "1"},
          {"StochasticsFilter_Monthly_Param", "1"},
          {"StochasticsFilter_Weekly_Param", "0"}},
         "MONTHS",
         0,
         0,
         0,
         0,
         2,
         0},
        {"sequence column", {{0, "12"}}, 24, false, {}, "WEEKS", 12, 0, 0, 0, 0, 1},
        {"MA filter weekly 26", {}, 1, false, {{"MAFilter_Weekly_CB", "1"}, {"MAFilter_Weekly_Param", "2"}}, "WEEKS",
         225, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> row(94);
        for (const auto& [col, text] : c.cells) row[static_cast<std::size_t>(col)] = text;
        ScannerChartPresetsRecord p;
        // The record is reused from click to click, so a leftover 99 must not survive into cases
        // without an RSI filter, which expect 0.
        p.RsiPeriod = 99;  // cleared first
        EventRowPresets(p, row, c.clicked, c.today, c.panel);
        EXPECT_EQ(p.Period, c.period);
        EXPECT_EQ(p.EventCode, c.code);
        EXPECT_EQ(p.MarkerLetter, c.marker);
        EXPECT_EQ(p.RsiPeriod, c.rsi);
        EXPECT_EQ(p.MacdMode, c.macd);
        EXPECT_EQ(p.StochasticsMode, c.stoch);
        EXPECT_EQ(p.SequencesOn, c.sequences);
    }
}

TEST(ScanWindowRules, AreaRowPresets) {
    std::vector<std::string> row(13);
    row[12] = "+";
    ScannerChartPresetsRecord p;
    // The "+" in column 12 belongs to the daily zone and outranks the clicked column: column 5
    // alone would give the monthly chart, as the last check shows.
    AreaRowPresets(p, row, 5);
    EXPECT_EQ(p.EventCode, 99);
    EXPECT_EQ(p.Period, "DAYS");
    row[12].clear();
    AreaRowPresets(p, row, 4);
    EXPECT_EQ(p.Period, "WEEKS");
    AreaRowPresets(p, row, 5);
    EXPECT_EQ(p.Period, "MONTHS");
}

// Each cell is followed by a comma, the last one too, so the empty fourth cell makes the line end
// in two. Cells with a comma or a quote are wrapped in quotes, with inner quotes doubled. The flag
// reverses the cell order but keeps the closing comma.
TEST(ScanWindowRules, CsvLinesAndNames) {
    const std::vector<std::string> cells{"a", "b,c", "say \"hi\"", ""};
    EXPECT_EQ(CsvLine(cells, false), "a,\"b,c\",\"say \"\"hi\"\"\",,");
    EXPECT_EQ(CsvLine(cells, true), ",\"say \"\"hi\"\"\",\"b,c\",a,");
    EXPECT_EQ(CsvFileName("/tmp/List"), "/tmp/List.csv");
    // The extension is recognised in either letter case and is not added twice. A name with .CSV
    // further inside is left as it is too.
    EXPECT_EQ(CsvFileName("/tmp/List.Csv"), "/tmp/List.Csv");
    EXPECT_EQ(CsvFileName("/tmp/a.CSV.bak"), "/tmp/a.CSV.bak");
}

TEST(ScanWindowRules, HtmlTableEscapesAndSkipsHiddenColumns) {
    // The second argument says for each column whether it is shown, so false hides column 0 in the
    // heading and in the data.
    const std::string html = GridHtmlTable({{"h0", "h1"}, {"<b>x</b>", "A&B"}}, {false, true});
    EXPECT_EQ(html.find("h0"), std::string::npos);
    EXPECT_NE(html.find("<td>A&amp;B</td>"), std::string::npos);
    // The tag in the first table sat in the hidden column, so escaping is checked here once more
    // in a column that is shown.
    EXPECT_EQ(GridHtmlTable({{"<b>"}}, {true}).find("<b>"), std::string::npos);
}

TEST(ScanWindowRules, SignalNoteIsCutTo150Characters) {
    EXPECT_EQ(SignalNote("יומי", "איתות"), "יומי - איתות");
    const std::string longText(200, 'x');
    // The limit covers the whole note and counts characters, not bytes. The prefix is 7
    // characters, which leaves 143 for the text, but its four Hebrew letters take two bytes each,
    // so the prefix size is added in bytes.
    EXPECT_EQ(SignalNote("יומי", longText).size(), std::string("יומי - ").size() + 150 - 7);
}

// Neighbouring rows with the same name all carry a star, and the later ones are also flagged as
// repeats. Both depend on the row order, so sorting has to remove the old marks and set them
// again.
TEST(ScanWindowRules, SortingKeepsTheRepeatMarksRight) {
    ScanResultTable t;
    const auto add = [&](const char* name, const char* code, const char* price) {
        ScanResultRow row;
        row.Cells[8] = name;
        row.Cells[9] = code;
        row.Cells[10] = price;
        t.Rows.push_back(row);
        // The counter is the index after the last result row. Row 0 is already there before the
        // first add, which is why the checks start at row 1.
        ++t.ResultRowCounter;
    };
    add("A", "1", "5");
    add("A", "1", "1");
    add("B", "2", "3");
    MarkRepeatedRows(t);
    EXPECT_EQ(t.Rows[1].Cells[8], "*A");
    EXPECT_EQ(t.Rows[2].Cells[8], "*A");
    // With false the order is ascending. B at 3 now stands between the A rows at 1 and 5, so
    // neither of them may keep its star.
    SortResultRows(t, 10, false);  // prices 1, 3, 5: the A rows part
    EXPECT_EQ(t.Rows[1].Cells[8], "A");
    EXPECT_EQ(t.Rows[2].Cells[8], "B");
    EXPECT_EQ(t.Rows[3].Cells[8], "A");
    EXPECT_FALSE(t.Rows[3].SameNameAsAbove);
    SortResultRows(t, 8, false);  // by name: the A rows meet again
    EXPECT_EQ(t.Rows[1].Cells[8], "*A");
    EXPECT_EQ(t.Rows[2].Cells[8], "*A");
    EXPECT_TRUE(t.Rows[2].SameNameAsAbove);
    EXPECT_EQ(t.Rows[3].Cells[8], "B");
}

}  // namespace
}  // namespace kvt
