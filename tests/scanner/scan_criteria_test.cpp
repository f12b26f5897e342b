// The fundamental, bond and fund filters, the indicator-state filters and the
// event criteria, each over a security written to the day's files.
#include "scanner/scan_criteria.h"

#include <gtest/gtest.h>

#include "scanner/state_filters.h"
#include "tests/scanner/scan_test_support.h"

namespace kvt {
namespace {

using fixtures::DayEventEntry;

// Holds one share, 1001, for the tests that vary a single event. Codes and Passes each run a whole
// round: add the event, scan with the case's panel, empty the lists again. Tests on other
// securities add their own and call Scan directly, so their events stay in place from case to
// case.
class CriteriaTest : public test::ScanFolderTest {
protected:
    void SetUp() override {
        // Group 2 has to agree with the group that Codes passes to AddEvent, and an event meant
        // for this share must carry Number 1001.
        AddSecurity({.Number = 1001, .Name = "אלפא", .Group = 2, .Subtype = 1, .SectorCode = "1"});
    }
    // The codes of the rows of share 1001, scanned as "כל מניות ת״א".
    std::vector<std::string> Codes(const DayEventEntry& event, const DayStatsRecord& stats, ScanPanelValues panel,
                                   int column = 0) {
        AddEvent(2, event, stats);
        // The panel arrives by value, so ticking the group leaves the case's own table entry as it
        // was.
        panel.insert(test::Group("כל מניות ת\"א"));
        const ScanRunResult r = Scan(panel);
        // Emptied after the scan so that the next call in the same test starts from its own event;
        // otherwise the second case of a loop would add another event for share 1001 to the first.
        events.clear();
        statistics.clear();
        // EXPECT, because gtest's ASSERT macros cannot stand in a function that returns a value; a
        // refused scan is reported with its message and the reading goes on.
        EXPECT_NE(r.Outcome, ScanOutcome::Refused) << r.Message;
        return Column(r, column);
    }
    std::vector<std::string> Codes(const DayEventEntry& event, ScanPanelValues panel) {
        return Codes(event, test::StatsOf(0), std::move(panel));
    }
    // One row (a plain one) or none.
    bool Passes(const DayEventEntry& event, const DayStatsRecord& stats, ScanPanelValues panel) {
        // Tests the number of rows and not their text: a plain row has an empty code cell and
        // still counts as passing, while a dropped row leaves no cell.
        return !Codes(event, stats, std::move(panel)).empty();
    }
};

const std::vector<std::string> kPlain{""};
const std::vector<std::string> kNone{};

TEST_F(CriteriaTest, StateFiltersReadTheSetOfTheirParameterAndPeriod) {
    DayEventEntry e{.Number = 1001, .LastPrice = 5};
    // The index is set * 3 + period, with period 0, 1, 2 for D, W, M. Daily with a Param of 1
    // reads entry 3, here 45; with Param left out it reads entry 0, here 20.
    e.RsiStates = {20, 0, 75, 45, 0, 0};   // set 1 D W M, set 2 D W M
    // The first set holds 10 for its three periods and the second opens with 21, so the same box
    // with Opt 0 holds with Param 1 and fails without it.
    e.MacdStates = {10, 10, 10, 21, 0, 0};  // +118 is the daily MACD of "12/26/9"
    // The last entry is the monthly one of set 2 (1 * 3 + 2 = 5): its -5 answers the case with
    // Param 1 and Opt 6, and the 3 at the front answers the daily cases.
    e.BollingerStates = {3, 0, 0, 0, 0, -5};
    e.CciStates = {4, 0, 0, 0, 0, 0};
    DayStatsRecord s{};
    // The other entries stay 0 from the braces, so the monthly Ichi1 case fails with the same Opt
    // 1 that passes here.
    s.Ichimoku1States[2] = 3;  // daily: inside the green cloud
    // 1 * 3 + 1 = 4. The value 2.5 passes an Edit of 2 when Opt is left out and fails it with Opt
    // 1, which turns the comparison round.
    s.Atr[4] = 2.5;            // second parameter, weekly
    s.AdxValues[0] = 30;
    // Filters ticked together are joined by "and": the monthly RSI of 75 passes Opt 1 on its own,
    // yet the row goes once a failing daily filter stands beside it. The empty panel at the end
    // keeps the row, which shows that the event is scannable before a filter is applied.
    const struct {
        ScanPanelValues panel;
        bool passes;
    } cases[] = {
        {{{"RsiFilter_Daily_CB", "1"}, {"RsiFilter_Daily_Opt", "5"}}, false},  // 20 is not below 20
        {{{"RsiFilter_Weekly_CB", "1"}, {"RsiFilter_Weekly_Opt", "5"}}, false},  // 0 is no value
        {{{"RsiFilter_Monthly_CB", "1"}, {"RsiFilter_Monthly_Opt", "1"}}, true},  // 75 above 70
        {{{"RsiFilter_Daily_CB", "1"}, {"RsiFilter_Daily_Opt", "3"}, {"RsiFilter_Daily_Param", "1"}}, true},
        {{{"MacdFilter_Daily_Cb", "1"}, {"MacdFilter_Daily_Opt", "0"}, {"MacdFilter_Daily_Param", "1"}}, true},
        {{{"MacdFilter_Daily_Cb", "1"}, {"MacdFilter_Daily_Opt", "0"}}, false},
        {{{"BolFilter_Daily_Cb", "1"}, {"BolFilter_Daily_Opt", "1"}}, true},   // 3 above 3%? above 2
        {{{"BolFilter_Daily_Cb", "1"}, {"BolFilter_Daily_Opt", "2"}}, true},
        {{{"BolFilter_Daily_Cb", "1"}, {"BolFilter_Daily_Opt", "0"}}, false},  // not above 5%
        {{{"BolFilter_MOnthly_Cb", "1"}, {"BolFilter_Monthly_Param", "1"}, {"BolFilter_Monthly_Opt", "6"}}, true},
        {{{"CCIFilter_Daily_CB", "1"}, {"CCIFilter_Daily_Opt", "3"}}, true},
        {{{"CCIFilter_Daily_CB", "1"}, {"CCIFilter_Daily_Opt", "6"}}, false},
        {{{"Ichi1Filter_Daily_CB", "1"}, {"Ichi1Filter_Daily_Opt", "1"}}, true},
        {{{"Ichi1Filter_Monthly_CB", "1"}, {"Ichi1Filter_Monthly_Opt", "1"}}, false},
        {{{"Atr2Filter_Weekly_Cb", "1"}, {"Atr2Filter_Weekly_Param", "1"}, {"Atr2Filter_Weekly_Edit", "2"}}, true},
        {{{"Atr2Filter_Weekly_Cb", "1"}, {"Atr2Filter_Weekly_Param", "1"}, {"Atr2Filter_Weekly_Opt", "1"},
          {"Atr2Filter_Weekly_Edit", "2"}}, false},
        {{{"AdxFilter_Daily_Cb", "1"}, {"AdxFilter_Daily_Edit", "29"}}, true},
        {{{"AdxFilter_Daily_Cb", "1"}}, false},                               // above the default 50
        {{{"DmiFilter_Daily_CB", "1"}, {"DmiFilter_Daily_Opt", "-1"}}, false},  // no item: never holds
        {{{"RsiFilter_Monthly_CB", "1"}, {"RsiFilter_Monthly_Opt", "1"}, {"RsiFilter_Daily_CB", "1"},
          {"RsiFilter_Daily_Opt", "0"}}, false},  // both periods must hold
        {{}, true},
    };
    // Counts the cases from 0 in table order. The trace lasts to the end of the loop body and puts
    // the number into a failure message, as the cases have no names.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n++);
        EXPECT_EQ(Passes(e, s, c.panel), c.passes);
    }
}

TEST_F(CriteriaTest, UsFundamentals) {
    AddSecurity({.Number = 62000001, .Name = "Teva Abroad", .Group = 3, .Subtype = 35, .Symbol = "TEVA"});
    AddUs({.Number = 90000001, .Symbol = "TEVA", .Name = "Teva"});
    AddUs({.Number = 90000002, .Symbol = "NOFUN", .Name = "No Figures"});
    ForeignFundamentalsRecord f{};
    // The record is filed under the US number. 62000001 has none of its own and gets these figures
    // through the symbol TEVA, which both securities carry.
    f.Number = 90000001;
    // A fraction, while the Edit box takes percents: 25.49 passes 25 and fails 26.
    f.GrossMargin = 0.2549f;
    f.MarketCap = 150000000;
    ASSERT_TRUE(fixtures::WriteForeignFundamentalsFile(folder.path(), test::ScanDay(), std::vector{f}));
    AddEvent(3, {.Number = 62000001, .LastPrice = 10});
    AddEvent(9, {.Number = 90000001, .LastPrice = 10});
    AddEvent(9, {.Number = 90000002, .LastPrice = 10});
    // Names are compared in row order, the share of group 3 before those of group 9. With Combo -1
    // and no number the two securities with figures stay, but the one without a record still drops
    // out; it appears only when no US box is ticked.
    const struct {
        ScanPanelValues panel;
        std::vector<std::string> names;
    } cases[] = {
        {{{"UsFin_gross_margin_CB", "1"}, {"UsFin_gross_margin_Combo", "2"}, {"UsFin_gross_margin_Edit", "25"}},
         {"*Teva Abroad", "*Teva"}},  // the share abroad takes its US twin's figures (one symbol: starred)
        {{{"UsFin_gross_margin_CB", "1"}, {"UsFin_gross_margin_Combo", "2"}, {"UsFin_gross_margin_Edit", "26"}}, {}},
        {{{"UsFin_gross_margin_CB", "1"}, {"UsFin_gross_margin_Combo", "-1"}}, {"*Teva Abroad", "*Teva"}},
        {{{"UsFin_market_cap_High_CB", "1"}}, {"*Teva Abroad", "*Teva"}},
        {{{"FinUsCB", "1"}}, {"*Teva Abroad", "*Teva"}},  // a US list keeps only securities with figures
        {{}, {"*Teva Abroad", "*Teva", "No Figures"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n++);
        // The case is const, so the group goes into a copy. The three events are not cleared
        // between the scans, and each case sees the same list.
        ScanPanelValues panel = c.panel;
        panel.insert(test::Group("כל ניירות ארה\"ב"));
        const ScanRunResult r = Scan(panel);
        EXPECT_EQ(Column(r, 8), c.names);
    }
}

TEST_F(CriteriaTest, IsraeliFundamentals) {
    FundamentalsRecord f{};
    f.Number = 1001;
    // 2500.5 millions: half to even gives 2500 where rounding half up would give 2501. The last
    // check of this test reads the rounded figure from the grid.
    f.MarketCap = 2500500;  // thousands: 2500 millions, rounded half to even
    f.Equity = 1500;
    // NoDiv fails although this is 0: a year without a dividend is not enough for it when the
    // other dividend fields are filled.
    f.Dividend1Y = 0;
    f.Dividend5Y = 2;
    // The comparison is strict: 400 days pass an Edit of 399 and fail one of 400.
    f.DaysSinceDividend = 400;
    ASSERT_TRUE(fixtures::WriteFundamentalsFile(folder.path(), test::ScanDay(), std::vector{f}));
    const DayEventEntry e{.Number = 1001, .LastPrice = 5};
    // Fields not set above are 0 from the braces, among them the ratio that the PtoB case ticks.
    // That row stays for want of a figure to test, not because 0 beats 5.
    const struct {
        ScanPanelValues panel;
        bool passes;
    } cases[] = {
        {{{"MinDiv_CB", "1"}}, true},  // no dividend this year is at most two
        {{{"MaxDiv_CB", "1"}}, false},
        {{{"NoDiv_CB", "1"}}, false},
        {{{"MCapBigger_CB", "1"}, {"MCapBigger_Edit", "2500"}}, true},
        {{{"MCapBigger_CB", "1"}, {"MCapBigger_Edit", "2501"}}, false},
        {{{"HonLess_CB", "1"}, {"HonLess_Edit", "1"}}, false},
        {{{"PtoB_RatioBigger_CB", "1"}, {"PtoB_RatioBigger_Edit", "5"}}, true},  // a ratio of 0 is not tested
        {{{"DaysDiv_CB", "1"}, {"DaysDiv_Edit", "399"}}, true},
        {{{"DaysDiv_CB", "1"}, {"DaysDiv_Edit", "400"}}, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n++);
        EXPECT_EQ(Passes(e, test::StatsOf(0), c.panel), c.passes);
    }
    // Column 13 instead of the event code: with FinIsrCb ticked it carries the market value in
    // millions. Passes has cleared its events, so the scan yields one row and one cell.
    const auto cells = Codes(e, test::StatsOf(0), {{"FinIsrCb", "1"}}, 13);
    EXPECT_EQ(cells, std::vector<std::string>{"2500"});
}

TEST_F(CriteriaTest, FundExposureAndRanges) {
    AddSecurity({.Number = 5101, .Name = "קרן ב", .Group = 6, .Subtype = 2});
    AddSecurity({.Number = 5102, .Name = "קרן ג", .Group = 6, .Subtype = 2});
    // This fund gets no entry in the funds file, and it appears in the expected names of every
    // case: a fund without data is kept by the exposure and range filters, not dropped.
    AddSecurity({.Number = 5103, .Name = "קרן בלי נתונים", .Group = 6, .Subtype = 2});
    // The third of the Percents is the one that P_Stocksopt tests, 30 for 5101 and 100 for 5102.
    ASSERT_TRUE(fixtures::WriteFundsFile(
        folder.path(), std::vector<fixtures::FundEntry>{
                           {.Number = 5101, .Percents = {10, 0, 30, 0, 0}, .ForexExposure = 'B', .SharesExposure = 2},
                           {.Number = 5102, .Percents = {0, 0, 100, 0, 0}, .ForexExposure = 'A', .SharesExposure = 3}}));
    for (const std::int32_t n : {5101, 5102, 5103}) AddEvent(6, {.Number = n, .LastPrice = 100});
    // Share and currency exposure must both hold: in the first case 5101 meets the share box and
    // 5102 the currency box, so neither stays. A range may leave an end out; with only a maximum
    // of 99.9 the fund at 30 stays and the one at 100 goes.
    const struct {
        ScanPanelValues panel;
        std::vector<std::string> names;
    } cases[] = {
        {{{"StockHasifa2_CB", "1"}, {"ForexHasifaA_CB", "1"}}, {"קרן בלי נתונים"}},
        {{{"StockHasifa2_CB", "1"}, {"ForexHasifaB_CB", "1"}}, {"קרן ב", "קרן בלי נתונים"}},
        {{{"StockHasifa3_CB", "1"}}, {"קרן ג", "קרן בלי נתונים"}},
        {{{"P_Stocksopt_CB", "1"}, {"P_Stocksopt_Edit_Min", "30"}, {"P_Stocksopt_Edit_Max", "100"}},
         {"קרן ב", "קרן ג", "קרן בלי נתונים"}},  // both ends inclusive
        {{{"P_Stocksopt_CB", "1"}, {"P_Stocksopt_Edit_Max", "99.9"}}, {"קרן ב", "קרן בלי נתונים"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n++);
        ScanPanelValues panel = c.panel;
        panel.insert(test::Group("קרנות נאמנות"));
        const ScanRunResult r = Scan(panel);
        EXPECT_EQ(Column(r, 8), c.names);
    }
    // The fund table is loaded and shown for a fund list.
    const ScanRunResult r = Scan({test::Group("קרנות נאמנות")});
    // No exposure box is ticked here, so these columns come with the fund list itself. The fund
    // without an entry shows blank cells, not zeros.
    EXPECT_EQ(Column(r, 45), (std::vector<std::string>{"2", "3", ""}));
    EXPECT_EQ(Column(r, 46), (std::vector<std::string>{"B", "A", ""}));
    EXPECT_EQ(r.ColumnWidths[45], 40);
}

TEST_F(CriteriaTest, SignalsPage) {
    // A slot is letter, chart, code, and a row comes out for each match, so 55 on the daily and
    // weekly charts gives two. The rows need not follow the slots: 213 before 219 in the event
    // comes out as 219, 213. Code 56 does not answer BuySignal. Code 22 answers JcsBuy only when
    // Jcs_NoConfCB is ticked too.
    const struct {
        DayEventEntry event;
        ScanPanelValues panel;
        std::vector<std::string> codes;
    } cases[] = {
        {{.Slots = {{'N', 'D', 213}, {'N', 'D', 219}}}, {{"SideWays_CB", "1"}}, {"219", "213"}},
        {{.Slots = {{'B', 'D', 55}, {'B', 'D', 92}}}, {{"BuySignal_CB", "1"}}, {"55", "92"}},
        {{.Slots = {{'B', 'D', 55}, {'B', 'D', 56}}}, {{"BuySignal_CB", "1"}}, {"55"}},
        {{.Slots = {{'B', 'D', 55}, {'B', 'W', 55}}}, {{"BuySignal_CB", "1"}}, {"55", "55"}},
        {{.Slots = {{'B', 'D', 22}}}, {{"JcsBuy_CB", "1"}}, {}},
        {{.Slots = {{'B', 'D', 22}}}, {{"JcsBuy_CB", "1"}, {"Jcs_NoConfCB", "1"}}, {"22"}},
        {{.Slots = {{'S', 'D', 103}, {'S', 'M', 103}}}, {{"Jcs_PatternCb", "1"}, {"Jcs_PatternCombo", "26"}},
         {"103", "103"}},  // "103,Bear Harami": letter S on the three charts
        {{.Slots = {{'S', 'D', 103}}}, {{"Jcs_PatternCb", "1"}, {"Jcs_PatternCombo", "-1"}}, {}},
        {{.Slots = {{'S', 'D', 103}}}, {{"Jcs_PatternCb", "1"}, {"Jcs_PatternCombo", "0"}}, {}},  // "הצג הכל"
        {{.Slots = {{'S', 'D', 103}, {'S', 'D', 104}}},
         {{"Jcs_PatternCb", "1"}, {"Jcs_PatternCombo", "26"}, {"Jcs_PatternCombo.Text", "103,Bear Harami"}},
         {"103"}},
        {{.Slots = {{'N', 'M', 203}}}, {{"GatheringBol_CB", "1"}}, {}},  // daily and weekly only
        {{.Slots = {{'B', 'W', 1303}}}, {{"FourSignalsBuy_CB", "1"}}, {"1303"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n++);
        DayEventEntry e = c.event;
        // The table fills in the slots alone; the number ties the event to the share added in
        // SetUp.
        e.Number = 1001;
        e.LastPrice = 5;
        EXPECT_EQ(Codes(e, c.panel), c.codes);
    }
}

// Without the window a panel names the pattern combo's item: each item scans for
// the number before the comma of its text, the opening "הצג הכל" for none.
TEST(PatternCombo, EveryItemGivesTheCodeOfItsText) {
    // Returns -1 when the panel cannot be read, so a failure is not mistaken for 0, the value that
    // stands for no pattern.
    const auto code = [](const std::string& item) {
        const Result<ScanCriteria> c = ReadScanCriteria({{"Jcs_PatternCb", "1"}, {"Jcs_PatternCombo", item}});
        EXPECT_TRUE(c.ok());
        return c.ok() ? c.value().PatternCode : -1;
    };
    EXPECT_EQ(code("0"), 0);
    EXPECT_EQ(code("-1"), 0);
    EXPECT_EQ(code("45"), 0);
    // The table leaves out the opening entry, so its index i is combo item i + 1: item 26, which
    // SignalsPage uses for 103, is kPatternComboItems[25].
    for (std::size_t i = 0; i < std::size(test::kPatternComboItems); ++i) {
        SCOPED_TRACE(test::kPatternComboItems[i].Text);
        EXPECT_EQ(code(std::to_string(i + 1)), test::kPatternComboItems[i].Code);
    }
}

TEST_F(CriteriaTest, BreakoutsPage) {
    // Code, letter and chart must agree: 96 with MA_EventType 1 is found as 'D' on the weekly
    // chart but not as 'U' on the daily one. GraphType 1 is weekly and 2 monthly, and leaving it
    // out means daily. Each criterion adds its own rows, so one slot that answers two of them is
    // listed twice.
    const struct {
        DayEventEntry event;
        ScanPanelValues panel;
        std::vector<std::string> codes;
    } cases[] = {
        {{.Slots = {{'U', 'D', 224}}}, {{"MA_CB", "1"}}, {"224"}},  // "13" by default
        {{.Slots = {{'D', 'W', 96}}},
         {{"MA_CB", "1"}, {"MA_Param", "5"}, {"MA_EventType", "1"}, {"MA_GraphType", "1"}},
         {"96"}},
        {{.Slots = {{'U', 'D', 96}}}, {{"MA_CB", "1"}, {"MA_Param", "5"}, {"MA_EventType", "1"}}, {}},
        {{.Slots = {{'U', 'D', 248}}}, {{"MACross_CB", "1"}, {"MaCross_Param", "5"}}, {"248"}},
        {{.Slots = {{'U', 'D', 248}}},
         {{"Stochastics_CB", "1"}, {"Stochastics_Param", "1"}, {"Stochastics_EventType", "2"}},
         {"248"}},  // the same code answers both criteria
        {{.Slots = {{'U', 'D', 248}}},
         {{"MACross_CB", "1"}, {"MaCross_Param", "5"}, {"Stochastics_CB", "1"}, {"Stochastics_Param", "1"},
          {"Stochastics_EventType", "2"}},
         {"248", "248"}},
        {{.Slots = {{'D', 'M', 170}}}, {{"CCI_cb", "1"}, {"CCI_EventType", "6"}, {"CCI_GraphType", "2"}}, {"170"}},
        {{.Slots = {{'N', 'D', 165}}}, {{"Ichimoku2_CB", "1"}, {"Ichimoku2_EventType", "3"}}, {"165"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n++);
        DayEventEntry e = c.event;
        e.Number = 1001;
        e.LastPrice = 5;
        EXPECT_EQ(Codes(e, c.panel), c.codes);
    }
}

TEST_F(CriteriaTest, CandlesAndBands) {
    DayEventEntry e{.Number = 1001, .LastPrice = 5, .Slots = {{'B', 'D', 7}, {'S', 'W', 140}}};
    e.CandleStates = {11, 5, 0};  // daily green, above, long shadow; weekly red, below, long shadow
    e.BollingerStates = {-2, 3, 0, 0, 0, 0};
    // The candle boxes need a chart box to work on: colour and place without one give no row at
    // all, not a plain one. Candle matches come out under codes of their own, such as 301 and 312,
    // while the pattern boxes pass on the slot's code, here 7 and 140.
    const struct {
        ScanPanelValues panel;
        std::vector<std::string> codes;
    } cases[] = {
        {{{"JcsBol_Daily_CB", "1"}, {"JcsBol_GreenCandle_CB", "1"}, {"JcsBol_AboveBol_CB", "1"}}, {"301"}},
        {{{"JcsBol_Daily_CB", "1"}, {"JcsBol_GreenCandle_CB", "1"}, {"JcsBol_AboveBol_CB", "1"},
          {"JcsBol_BuyCandle_CB", "1"}},
         {"301"}},  // 303 needs the place below the bands
        {{{"JcsBol_Weekly_CB", "1"}, {"JcsBol_RedCandle_CB", "1"}, {"JcsBol_BelowBol_CB", "1"}}, {"312"}},
        {{{"JcsBol_Weekly_CB", "1"}, {"JcsBol_SellCandle_CB", "1"}}, {}},  // 313 needs the place above
        {{{"JcsBol_Daily_CB", "1"}, {"JcsBol_Weekly_CB", "1"}, {"JcsBol_BuyPattern_CB", "1"},
          {"JcsBol_SellPattern_CB", "1"}},
         {"7", "140"}},
        {{{"JcsBol_GreenCandle_CB", "1"}, {"JcsBol_AboveBol_CB", "1"}}, {}},  // no chart ticked
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n++);
        EXPECT_EQ(Codes(e, c.panel), c.codes);
    }
}

TEST_F(CriteriaTest, JumpsAndGaps) {
    DayStatsRecord s{};
    s.Close = 105;
    s.HighWeekly = 90;
    BuySellAreaRecord a{};
    // The record is found by this number, in the file written for group 2, the share's group.
    a.Number = 1001;
    a.PrevCloseDaily = 100;
    a.PrevCloseWeekly = 0;
    a.PrevHighMonthly = 110;
    ASSERT_TRUE(fixtures::WriteBuySellAreaFile(folder.path(), test::ScanDay(), 2, std::vector{a}));
    const DayEventEntry e{.Number = 1001, .LastPrice = 105};
    // The change is measured from the chosen rate: (105 - 100) / 100 is 5% from the previous daily
    // close, (105 - 110) / 110 is -4.545% from the previous monthly high, and (105 - 90) / 90 is
    // 16.67% from the weekly high. A rate of 0 gives no percentage and so no row. The code follows
    // JmpGapDir: 320 when it is left out, 321 for 1, 322 for 2.
    const struct {
        ScanPanelValues panel;
        std::vector<std::string> codes;
    } cases[] = {
        {{{"JmpGapCB", "1"}}, {"320"}},  // exactly 5% above the previous close
        {{{"JmpGapCB", "1"}, {"JmpGapEdit", "5.01"}}, {}},
        {{{"JmpGapCB", "1"}, {"JmpGapDir", "2"}, {"JmpGapPreviousChart", "2"}, {"JmpGapPreviousRate", "5"}},
         {}},  // the previous monthly open is 0
        {{{"JmpGapCB", "1"}, {"JmpGapDir", "2"}, {"JmpGapPreviousChart", "2"}, {"JmpGapPreviousRate", "6"},
          {"JmpGapEdit", "4.55"}},
         {"322"}},  // -4.54..% lies within 4.55
        {{{"JmpGapCB", "1"}, {"JmpGapDir", "1"}, {"JmpGapPreviousChart", "1"}, {"JmpGapPreviousRate", "2"},
          {"JmpGapEdit", "-20"}},
         {"321"}},  // against the current weekly high
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n++);
        EXPECT_EQ(Codes(e, s, c.panel), c.codes);
    }
    // "קרוב" takes a change of exactly -X.
    s.Close = 95;
    // Only s.Close has moved, to 95, and e.LastPrice is still 105: the change of (95 - 100) / 100
    // = -5% comes from the statistics record. It sits on the default limit of 5, which belongs to
    // both directions, so the same price gives 322 here and 321 below.
    EXPECT_EQ(Codes(e, s, {{"JmpGapCB", "1"}, {"JmpGapDir", "2"}}), std::vector<std::string>{"322"});
    EXPECT_EQ(Codes(e, s, {{"JmpGapCB", "1"}, {"JmpGapDir", "1"}}), std::vector<std::string>{"321"});
}

}  // namespace
}  // namespace kvt
