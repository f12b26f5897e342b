// The criteria engine over fixture-written event files: the choice of records for
// a list, the general, sequence and strength filters, the plain rows, and the
// refusal of an integer edit that does not convert.
#include "scanner/scan_engine.h"

#include <gtest/gtest.h>

#include "database/typed_numbers.h"
#include "tests/scanner/scan_test_support.h"

namespace kvt {
namespace {

using fixtures::DayEventEntry;

using test::kAllTaShares;

// Adds a way to scan a single share under varying criteria. The tables of cases share one pattern:
// empty the fixture's lists, scan once, then compare the row count and the cell the criterion
// fills.
class EngineTest : public test::ScanFolderTest {
protected:
    // One Tel Aviv share, 1001, with its records, scanned as "כל מניות ת״א".
    ScanRunResult ScanShare(DayEventEntry event, const DayStatsRecord& stats, ScanPanelValues panel) {
        AddSecurity({.Number = 1001, .Name = "אלפא", .Group = 2, .Subtype = 1, .Symbol = "ALF", .SectorCode = "1"});
        // The number is set here, so cases can leave it out and the event still belongs to the
        // share just added.
        event.Number = 1001;
        AddEvent(2, event, stats);
        panel.insert(test::Group(kAllTaShares));
        return Scan(panel);
    }
    // For criteria that read only the event record, the statistics being of no interest to the
    // case.
    ScanRunResult ScanShare(const DayEventEntry& event, const ScanPanelValues& panel) {
        return ScanShare(event, test::StatsOf(0), panel);
    }
};

TEST_F(EngineTest, AYearHighOfZeroLeavesTheDistanceAtZero) {
    // A high of 0 gives nothing to divide by, so the distance counts as 0. That is not far from
    // the high, but it is close to it and also a record, which decides the expected rows.
    const struct {
        const char* box;
        bool row;
    } cases[] = {{"DistanceFar_YearCB", false}, {"DistanceClose_YearCB", true}, {"DistanceFar_MaxCB", false},
                 {"DistanceClose_MaxCB", true}, {"YearlyRecord_CB", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        // ScanShare adds the share and its records on every call. Without clearing, the second
        // case would find those of the first as well and the row count would no longer be 0 or 1.
        events.clear();
        statistics.clear();
        index.clear();
        const ScanRunResult r = ScanShare({.LastPrice = 50, .YearHigh = 0, .AllTimeHigh = 0}, {{c.box, "1"}});
        ASSERT_EQ(r.Table.resultCount(), c.row ? 1 : 0);
        if (c.row) {
            EXPECT_EQ(r.Table.cell(12, 1), "שיא שנתי");
        }
    }
}

TEST_F(EngineTest, AYearlyRecordIsADistanceThatRoundsToZero) {
    const struct {
        double price;
        bool row;
    } cases[] = {{99.6, true}, {99.5, true}, {99.4, false}, {100, true}, {100.4, true}, {100.6, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.price);
        events.clear();
        statistics.clear();
        index.clear();
        const ScanRunResult r = ScanShare({.LastPrice = c.price, .YearHigh = 100}, {{"YearlyRecord_CB", "1"}});
        EXPECT_EQ(r.Table.resultCount(), c.row ? 1 : 0);
    }
}

TEST_F(EngineTest, AverageVolumeBoxes) {
    // Both limits are inclusive: 1000 passes "more than 1000" and 500 passes "less than 500". A
    // limit of 0 or an empty edit sets no limit, otherwise the last case, with 25, would fail its
    // upper limit of 0.
    const struct {
        const char* more;
        const char* less;
        int kind;
        std::int32_t volume;
        bool row;
        const char* shown;
    } cases[] = {
        {"0", "", 0, 7, true, "7"},  // tests nothing, still shows the volume
        {"1000", "", 0, 999, false, ""},
        {"1000", "", 0, 1000, true, "1000"},
        {"", "500", 0, 600, false, ""},
        {"", "500", 0, 500, true, "500"},
        {"0", "0", 3, 10, true, "25"},  // three months x price 2.5
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.more) + "/" + c.less);
        events.clear();
        statistics.clear();
        index.clear();
        const ScanRunResult r = ScanShare(
            {.LastPrice = 2.5, .AvgVolume3M = c.volume, .AvgVolume6M = c.volume, .AvgVolume12M = c.volume},
            {{"VolMoreThanCb", "1"},
             {"VolMoreThanEdit", c.more},
             {"VolLessThanEdit", c.less},
             {"VolMoreThanCombo", std::to_string(c.kind)}});
        // ASSERT rather than EXPECT, because the cell read below exists only if the row does.
        ASSERT_EQ(r.Table.resultCount(), c.row ? 1 : 0);
        if (c.row) {
            EXPECT_EQ(r.Table.cell(11, 1), c.shown);
        }
    }
}

TEST_F(EngineTest, StrengthThresholds) {
    // Each item is tried on both sides of its edge: item 1 takes 85 and up, 2 takes 75 and up, 3
    // takes 26 to 74, 4 takes 25 and down, 5 takes 15 and down. A value of 85 or more therefore
    // meets items 1 and 2 alike.
    const struct {
        int item;
        std::int32_t value;
        bool row;
    } cases[] = {{1, 85, true}, {1, 84, false}, {2, 75, true}, {2, 74, false}, {3, 26, true}, {3, 25, false},
                 {3, 74, true}, {3, 75, false}, {4, 25, true}, {4, 26, false}, {5, 15, true}, {5, 16, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.item) + " " + std::to_string(c.value));
        events.clear();
        statistics.clear();
        index.clear();
        DayStatsRecord stats{};
        stats.StrengthDaily = c.value;
        // The weekly and monthly values differ from every daily one, so a strength written to the
        // wrong column shows up.
        stats.StrengthWeekly = 3;
        stats.StrengthMonthly = 97;
        const ScanRunResult r = ScanShare({.LastPrice = 1}, stats, {{"KvtIndexD_Combo", std::to_string(c.item)}});
        ASSERT_EQ(r.Table.resultCount(), c.row ? 1 : 0);
        if (!c.row) continue;
        EXPECT_EQ(r.Table.cell(28, 1), std::to_string(c.value));
        // All three strengths are written to the row although only the daily one is filtered. The
        // width alone decides which of them is seen.
        EXPECT_EQ(r.Table.cell(29, 1), "3");
        EXPECT_EQ(r.Table.cell(30, 1), "97");
        EXPECT_EQ(r.ColumnWidths[28], kAutoColumnWidth);
        EXPECT_EQ(r.ColumnWidths[29], 0);  // its combo stays on item 0
    }
}

TEST_F(EngineTest, SequenceCombosTestDirectionAndStrength) {
    // An item stands for one direction together with one strength. Item 3 refuses strength 3 when
    // the direction is 2, item 8 refuses the record that item 7 accepts, and a strength of 0 does
    // not satisfy item 2.
    const struct {
        int item;
        std::uint8_t direction;
        std::int32_t strength;
        bool row;
        const char* shown;
    } cases[] = {{3, 2, 3, false, ""},  {3, 1, 3, true, "עולה חזק"}, {1, 1, 1, true, "עולה חלש"},
                 {7, 2, 2, true, "יורד בינוני"}, {8, 2, 2, false, ""}, {2, 1, 0, false, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        events.clear();
        statistics.clear();
        index.clear();
        DayStatsRecord stats{};
        stats.SequenceDirDaily = c.direction;
        stats.SequenceStrengthDaily = c.strength;
        const ScanRunResult r = ScanShare({.LastPrice = 1}, stats, {{"RezefD_Combo", std::to_string(c.item)}});
        ASSERT_EQ(r.Table.resultCount(), c.row ? 1 : 0);
        if (c.row) {
            EXPECT_EQ(r.Table.cell(23, 1), c.shown);
        }
    }
}

TEST_F(EngineTest, PriceTrendAndChangeFilters) {
    DayStatsRecord stats{};
    // The changes follow from these prices: 110 against the daily open of 100 is +10%, against the
    // weekly open of 200 it is -45%, and the candle from 100 to 104 spans 4% of its low.
    stats.Close = 110;
    stats.OpenDaily = 100;
    stats.OpenWeekly = 200;
    stats.LowDaily = 100;
    stats.HighDaily = 104;
    const DayEventEntry event{.LastPrice = 110, .TrendMonthly = 1, .TrendWeekly = 2, .TrendDaily = 0, .DayChange = -3.45};
    // Limits are inclusive, and the day change is compared by size, so -3.45 passes 3.45. The
    // comma in "1,000" separates thousands: read as 1, it would let the price of 110 through. With
    // no period chosen, item -1, the candle filter passes the row and leaves its cell empty.
    const struct {
        ScanPanelValues panel;
        bool row;
        int column;
        const char* shown;
    } cases[] = {
        {{{"PriceLessThan_CB", "1"}, {"PriceLessThan_Edit", "110"}}, true, 10, "110.00"},
        {{{"PriceLessThan_CB", "1"}, {"PriceLessThan_Edit", "109.99"}}, false, 0, ""},
        {{{"PriceMoreThan_CB", "1"}, {"PriceMoreThan_Edit", "1,000"}}, false, 0, ""},
        {{{"TrendM_Combo", "1"}, {"TrendW_Combo", "2"}}, true, 0, ""},
        {{{"TrendD_Combo", "1"}}, false, 0, ""},
        {{{"UpDownDayChange_CB", "1"}, {"UpDownDayChange_Edit", "3.45"}}, true, 21, "-3.45"},
        {{{"UpDownDayChange_CB", "1"}, {"UpDownDayChange_Edit", "3.5"}}, false, 0, ""},
        {{{"UpDownDayChangeOpen_CB", "1"}, {"UpDownDayChangeOpen_Edit", "10"}}, true, 22, "10.00"},
        {{{"UpDownDayChangeOpen_CB", "1"}, {"UpDownDayChangeOpen_Combo", "1"}}, true, 22, "-45.00"},
        {{{"VolCandleChangeOpen_CB", "1"}, {"VolCandleChangeOpen_Edit", "4"}}, true, 26, "4.00"},
        {{{"VolCandleChangeOpen_CB", "1"}, {"VolCandleChangeOpen_Edit", "4.01"}}, false, 0, ""},
        {{{"VolCandleChangeOpen_CB", "1"}, {"VolCandleChangeOpen_Combo", "-1"}}, true, 26, ""},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n++);
        events.clear();
        statistics.clear();
        index.clear();
        const ScanRunResult r = ScanShare(event, stats, c.panel);
        ASSERT_EQ(r.Table.resultCount(), c.row ? 1 : 0);
        // Column 0 in a case means that only the presence of the row is tested.
        if (c.row && c.column) {
            EXPECT_EQ(r.Table.cell(c.column, 1), c.shown);
        }
    }
}

TEST_F(EngineTest, RecordsOfFileThreeBelongToBothUsLists) {
    // Both of these records are in file 3 and group 3. Only the subtype, 35 or 27, tells the US
    // list from the European one.
    AddSecurity({.Number = 62000001, .Name = "Teva", .Group = 3, .Subtype = 35, .Symbol = "TEVA"});
    AddSecurity({.Number = 62000002, .Name = "Europa", .Group = 3, .Subtype = 27, .Symbol = "EUR"});
    AddUs({.Number = 90000001, .Symbol = "MSFT", .Name = "Microsoft"});
    // Subtype 1 is what sets this security apart from Microsoft, whose subtype is left at its
    // default. It moves Spider to the ETF list and out of the list without ETFs.
    AddUs({.Number = 90000002, .Symbol = "SPY", .Name = "Spider", .Subtype = 1});
    AddEvent(3, {.Number = 62000001, .LastPrice = 5});
    AddEvent(3, {.Number = 62000002, .LastPrice = 5});
    AddEvent(9, {.Number = 90000001, .LastPrice = 5});
    AddEvent(9, {.Number = 90000002, .LastPrice = 5});
    const struct {
        const char* list;
        std::vector<std::string> names;
    } cases[] = {{"ארה\"ב ללא ETF", {"Teva", "Microsoft"}},
                 {"כל ניירות ארה\"ב", {"Teva", "Microsoft", "Spider"}},
                 {"ETF תעודות סל", {"Spider"}},
                 {"ישראליות באירופה", {"Europa"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        const ScanRunResult r = Scan({test::Group(c.list)});
        // The order matters as well: securities of file 3 come ahead of those of file 9 when a
        // list draws on both.
        EXPECT_EQ(Column(r, 8), c.names);
        EXPECT_EQ(r.FoundCount, static_cast<int>(c.names.size()));
    }
}

TEST_F(EngineTest, PlainRowsOnlyWithoutEventCriteria) {
    AddSecurity({.Number = 1001, .Name = "אלפא", .Group = 2, .Subtype = 1, .SectorCode = "1"});
    AddSecurity({.Number = 1002, .Name = "בטא", .Group = 2, .Subtype = 1, .SectorCode = "1"});
    // The two records differ in the kind of their slot, so a buy criterion has one to find and one
    // to pass over.
    AddEvent(2, {.Number = 1001, .LastPrice = 5, .Slots = {{'B', 'D', 55}}});
    AddEvent(2, {.Number = 1002, .LastPrice = 5, .Slots = {{'N', 'D', 202}}});

    ScanRunResult r = Scan({test::Group(kAllTaShares)});
    EXPECT_EQ(Column(r, 8), (std::vector<std::string>{"אלפא", "בטא"}));
    // Without an event criterion each security gives one row, and the event columns stay empty
    // even though both records carry an event.
    for (int column = 0; column <= 3; ++column) EXPECT_EQ(Column(r, column), (std::vector<std::string>{"", ""}));

    r = Scan({test::Group(kAllTaShares), {"BuySignal_CB", "1"}});
    EXPECT_EQ(Column(r, 8), std::vector<std::string>{"אלפא"});
    // Now the row stands for the slot that matched, with its code and its kind in the event
    // columns. Share 1002 drops out because its slot is not a buy.
    EXPECT_EQ(Column(r, 0), std::vector<std::string>{"55"});
    EXPECT_EQ(Column(r, 3), std::vector<std::string>{"איתות קנייה"});

    // A ticked trade status is an event criterion too.
    r = Scan({test::Group(kAllTaShares), {"TradeStatusCombo", "1"}});
    // Neither record has that status. Had the combo not counted as an event criterion, two plain
    // rows would have come instead of none.
    EXPECT_EQ(r.Outcome, ScanOutcome::NothingFound);
    EXPECT_EQ(r.Message, "לא נמצאו ניירות בסריקה הנוכחית");
}

TEST_F(EngineTest, AnIntegerEditThatDoesNotConvertRefusesTheScan) {
    AddSecurity({.Number = 1001, .Name = "אלפא", .Group = 2, .Subtype = 1, .SectorCode = "1"});
    AddEvent(2, {.Number = 1001, .LastPrice = 5});
    // The message is the caption of the control followed by the text that failed. A fraction, an
    // empty edit and stray commas are refused like letters, so a ticked box needs a whole number
    // in its edit.
    const struct {
        ScanPanelValues panel;
        std::string message;
    } cases[] = {
        {{{"VolMoreThanCb", "1"}, {"VolMoreThanEdit", "abc"}}, "מחזור מסחר ממוצע ב- גדול מ-: " + NotANumberText("abc")},
        {{{"VolMoreThanCb", "1"}, {"VolLessThanEdit", "1.5"}}, "מחזור מסחר ממוצע ב- קטן מ-: " + NotANumberText("1.5")},
        {{{"MCapBigger_CB", "1"}, {"MCapBigger_Edit", "ten"}}, "שווי שוק גדול מ-: " + NotANumberText("ten")},
        {{{"DaysDiv_CB", "1"}, {"DaysDiv_Edit", ""}}, "ימים מאז דיווידנד אחרון: " + NotANumberText("")},
        {{{"AdxFilter_Weekly_Cb", "1"}, {"AdxFilter_Weekly_Edit", "x1"}}, "ADX 14 גרף שבועי: " + NotANumberText("x1")},
        {{{"MFIFilter_Monthly_CB", "1"}, {"MfiFilter_Monthly_Edit", "1,5,,"}}, "MFI 14 גרף חודשי: " + NotANumberText("1,5,,")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // The case is const, so the group is added to a copy.
        ScanPanelValues panel = c.panel;
        panel.insert(test::Group(kAllTaShares));
        const ScanRunResult r = Scan(panel);
        EXPECT_EQ(r.Outcome, ScanOutcome::Refused);
        EXPECT_EQ(r.Message, c.message);
        // The edits are converted before the event files are read, so a refused scan has neither
        // rows nor loaded records.
        EXPECT_EQ(r.Table.resultCount(), 0);
        EXPECT_EQ(tables.Day->EventCount, 0);  // nothing was loaded
    }
    // An edit that no ticked box reads is not converted.
    const ScanRunResult r = Scan({test::Group(kAllTaShares), {"VolMoreThanEdit", "abc"}, {"MCapBigger_Edit", "x"}});
    // Both edits hold text that would be refused, but their boxes are not ticked, and the scan
    // runs as if they were empty.
    EXPECT_EQ(r.Outcome, ScanOutcome::Rows);
    EXPECT_EQ(r.Table.resultCount(), 1);
}

TEST_F(EngineTest, PanelNamesAreFoundWhateverTheirCaseAndUnderscores) {
    AddSecurity({.Number = 1001, .Name = "אלפא", .Group = 2, .Subtype = 1, .SectorCode = "1"});
    AddEvent(2, {.Number = 1001, .LastPrice = 5, .Slots = {{'B', 'D', 78}}, .MaStates = {0, 0, 1}});
    // Two spellings of one control each: the page's and the saved settings'.
    for (const auto& [ma, stiya] : {std::pair{"MAFilter_MOnthly_CB", "Stiya_Buy_CB"}, {"MAFilter_Monthly_CB", "StiyaBuy_CB"}}) {
        SCOPED_TRACE(ma);
        const ScanRunResult r =
            Scan({test::Group(kAllTaShares), {ma, "1"}, {"MAFilter_Monthly_Param", "0"}, {stiya, "1"}});
        // The code 78 appears only if the buy box was recognised. A missed name would leave no
        // event criterion, and the plain row would have an empty cell here.
        EXPECT_EQ(Column(r, 0), std::vector<std::string>{"78"});
    }
}

}  // namespace
}  // namespace kvt
