// The event matchers, the quick filters and the row emitters.
#include "scanner/scan_rows.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "database/watch_list.h"
#include "platform/sys/record_file.h"
#include "tests/scanner/scan_test_support.h"

namespace kvt {
namespace {

using fixtures::DayEventEntry;

// Has_Event wants one slot that agrees on everything asked, and a zero argument leaves that part
// open. 55 with B and D fails because the B/D slot holds 92, while code 0 with B and D succeeds
// through that same slot. 301 is accepted though no slot lists it; 300 is refused.
TEST(EventMatchers, SlotsMatchCodeLetterAndChart) {
    const DayEventRecord r = fixtures::MakeDayEventRecord(
        {.Number = 1, .Slots = {{'S', 'D', 7}, {'B', 'W', 55}, {'B', 'D', 92}, {'N', 'M', 55}}});
    const struct {
        std::int32_t code;
        char letter, period;
        bool has;
    } cases[] = {{55, 'B', 'W', true}, {55, 0, 0, true},   {55, 'S', 'W', false}, {55, 'B', 'D', false},
                 {55, 'N', 0, true},   {55, 0, 'M', true}, {56, 0, 0, false},     {0, 'B', 'D', true},
                 {301, 'U', 'M', true}, {300, 0, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + c.letter + c.period);
        EXPECT_EQ(Has_Event(c.code, c.letter, c.period, r), c.has);
    }
    // The result is the matching code itself, or 0 when no slot fits. B/D within 51 to 59 gives 0,
    // since the slot with that pair holds 92.
    EXPECT_EQ(Find_Event_In_Range(51, 59, 'B', r, 'W'), 55);
    EXPECT_EQ(Find_Event_In_Range(51, 59, 'B', r, 'D'), 0);
    EXPECT_EQ(Find_Event_In_Range(91, 94, 'B', r, 'D'), 92);
    EXPECT_EQ(Find_Event_In_Range(1, 100, 0, r, 0), 7);  // the first slot in range
    EXPECT_EQ(Find_Event_In_Range(50, 60, 'N', r, 'M'), 55);
}

// Volume items 1 and 2 share their bound, so a value of exactly 100 passes both, and item 3 starts
// at 1000.
TEST(QuickFilters, VolumeChartAndSignal) {
    EXPECT_TRUE(QuickVolumePasses(1, 100));  // "פחות סחירות"
    EXPECT_TRUE(QuickVolumePasses(2, 100));  // "סחירות "
    EXPECT_FALSE(QuickVolumePasses(1, 101));
    EXPECT_FALSE(QuickVolumePasses(2, 99));
    EXPECT_FALSE(QuickVolumePasses(3, 999));
    EXPECT_TRUE(QuickVolumePasses(3, 1000));
    EXPECT_TRUE(QuickChartPasses(2, 0));  // a row without a period
    EXPECT_TRUE(QuickChartPasses(2, 'W'));
    EXPECT_FALSE(QuickChartPasses(2, 'D'));
    EXPECT_FALSE(QuickChartPasses(2, 'M'));
    // A missing letter fails the signal filter, whereas a missing period passes the chart filter
    // above.
    EXPECT_FALSE(QuickSignalPasses(1, 0));  // the plain row
    for (const char letter : {'N', 'S', 'D', 'C', 'K'}) EXPECT_FALSE(QuickSignalPasses(1, letter)) << letter;
    EXPECT_TRUE(QuickSignalPasses(1, 'U'));
    EXPECT_TRUE(QuickSignalPasses(2, 'D'));
}

// Items 1 and 3 follow the direction from open to close, and 5 and 6 compare the close with the
// middle of the range. For 10 to 20 the middle is 15: a close of 19.5 passes 5 and fails 6, and
// 10.5 does the reverse.
TEST(QuickFilters, CandleItems) {
    // open, high, low, close; items 1-6.
    const struct {
        double open, high, low, close;
        std::array<bool, 6> passes;
    } cases[] = {
        {5, 7, 7, 6, {true, true, false, true, true, true}},     // high = low: 2, 4, 5, 6 whatever open and close
        {6, 7, 7, 5, {false, true, true, true, true, true}},
        {10, 20, 10, 15, {true, false, false, false, true, true}},  // close at the middle: 5 and 6
        {10, 20, 10, 19.5, {true, true, false, false, true, false}},
        {15, 20, 10, 10.5, {false, false, true, true, false, true}},
    };
    int n = 0;
    for (const auto& c : cases) {
        for (int item = 1; item <= 6; ++item) {
            SCOPED_TRACE(std::to_string(n) + " item " + std::to_string(item));
            EXPECT_EQ(QuickCandlePasses(item, c.open, c.high, c.low, c.close), c.passes[item - 1]);
        }
        ++n;
    }
    // The last argument is the number of items the caller knows. Item 5 refuses these same prices
    // in the table above, but with a limit of 4 it is ignored and the row passes.
    EXPECT_TRUE(QuickCandlePasses(5, 15, 20, 10, 10.5, 4));  // the range rows know items 1-4 only
}

class EmitterTest : public test::ScanFolderTest {
protected:
    void SetUp() override {
        AddSecurity({.Number = 1001, .Name = "אלפא", .Group = 2, .Subtype = 1, .SectorCode = "1"});
    }
    // Writes one event to group 2 and scans it. The lists are cleared after the scan, so the next
    // call's file holds just its own record; an event added by a test beforehand still takes part
    // in this one scan.
    ScanRunResult ScanShare(const DayEventEntry& event, const DayStatsRecord& stats, ScanPanelValues panel) {
        AddEvent(2, event, stats);
        panel.insert(test::Group("כל מניות ת\"א"));
        const ScanRunResult r = Scan(panel);
        events.clear();
        statistics.clear();
        return r;
    }
};

// The chart item decides which status byte is read: a daily 214 gives code 223 under item 1 and no
// row under item 2, where the weekly byte is 0. An empty expected code stands for no row.
TEST_F(EmitterTest, TradeStatusRows) {
    const struct {
        int item;        // of TradeStatusCombo
        int chartItem;   // of QuickFilter_Chart
        std::uint8_t daily, weekly, monthly;
        const char* code;
        const char* kind;
        const char* chart;
    } cases[] = {
        {3, 0, 113, 0, 0, "235", "איתות קנייה", "יומי"},  // "הצג הכל" shows the daily status as daily
        {6, 1, 214, 0, 0, "223", "איתות מכירה", "יומי"},
        {6, 2, 214, 0, 0, "", "", ""},  // the weekly byte is read
        {6, 2, 0, 214, 0, "223", "איתות מכירה", "שבועי"},
        {1, 3, 0, 0, 101, "1101", "מועמד לקנייה", "חודשי"},
        {3, 0, 117, 0, 0, "", "", ""},  // no status the workstation shows
        {5, 0, 202, 0, 0, "1202", "מועמד למכירה", "יומי"},
    };
    int n = 0;
    for (const auto& c : cases) {
        // The counter steps inside the trace, so a case that leaves through continue is numbered
        // too.
        SCOPED_TRACE(n++);
        DayStatsRecord stats{};
        // The three bytes run from the longest chart to the shortest, with monthly at index 0.
        stats.TradeStatus[0] = c.monthly;
        stats.TradeStatus[1] = c.weekly;
        stats.TradeStatus[2] = c.daily;
        const ScanRunResult r = ScanShare({.Number = 1001, .LastPrice = 5}, stats,
                                          {{"TradeStatusCombo", std::to_string(c.item)},
                                           {"QuickFilter_Chart", std::to_string(c.chartItem)}});
        if (*c.code == 0) {
            EXPECT_EQ(r.Table.resultCount(), 0);
            continue;
        }
        // The cells below are read from row 1, so the test must stop here if that row does not
        // exist.
        ASSERT_EQ(r.Table.resultCount(), 1);
        EXPECT_EQ(r.Table.cell(0, 1), c.code);
        EXPECT_EQ(r.Table.cell(3, 1), c.kind);
        EXPECT_EQ(r.Table.cell(2, 1), c.chart);
    }
}

// Expected codes of {""} mean one plain row with an empty code cell, while {} means no row at all.
// The codes come out as 55, 56, 155 although 155 is the second slot, because the buy rows precede
// the sell rows.
TEST_F(EmitterTest, QuickFiltersDropRowsButKeepPlainRowsWithoutAPeriod) {
    const DayEventEntry event{.Number = 1001, .LastPrice = 5, .Slots = {{'B', 'D', 55}, {'S', 'W', 155}, {'B', 'M', 56}}};
    const struct {
        ScanPanelValues panel;
        std::vector<std::string> codes;
    } cases[] = {
        {{{"BuySignal_CB", "1"}, {"SellSignal_CB", "1"}}, {"55", "56", "155"}},
        {{{"BuySignal_CB", "1"}, {"SellSignal_CB", "1"}, {"QuickFilter_Chart", "2"}}, {"155"}},
        {{{"BuySignal_CB", "1"}, {"SellSignal_CB", "1"}, {"QuickFilter_Signal", "1"}}, {"55", "56"}},
        {{{"QuickFilter_Chart", "2"}}, {""}},  // the plain row has no period
        {{{"QuickFilter_Signal", "1"}}, {}},   // nor a letter
        {{{"QuickFilter_Volume", "3"}}, {}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n++);
        // The zero number given to StatsOf does not matter: AddEvent overwrites it with the
        // event's own number.
        EXPECT_EQ(Column(ScanShare(event, test::StatsOf(0), c.panel), 0), c.codes);
    }
}

// The status and the buy slot are daily while the candidate mark is weekly. Ticking the box
// therefore drops both 55 and 1101 and leaves the candidate's own row, 323.
TEST_F(EmitterTest, ShortTermCandidateBoxNarrowsRangeAndStatusRows) {
    DayStatsRecord stats{};
    stats.TradeStatus[2] = 101;
    stats.ShortTermCandidate[1] = 1;  // weekly only
    const DayEventEntry event{.Number = 1001, .LastPrice = 5, .Slots = {{'B', 'D', 55}}};
    EXPECT_EQ(Column(ScanShare(event, stats, {{"BuySignal_CB", "1"}, {"TradeStatusCombo", "1"}}), 0),
              (std::vector<std::string>{"55", "1101"}));
    EXPECT_EQ(Column(ScanShare(event, stats, {{"BuySignal_CB", "1"}, {"TradeStatusCombo", "1"},
                                              {"ShortTermCandidate_CB", "1"}}),
                     0),
              std::vector<std::string>{"323"});
}

TEST_F(EmitterTest, AnUnknownSecurityGivesNoRow) {
    // This must be added before ScanShare, which writes the pending events and then clears them.
    // 4444 has an event but no master entry, so it yields nothing.
    AddEvent(2, {.Number = 4444, .LastPrice = 5, .Slots = {{'B', 'D', 55}}});
    const ScanRunResult r = ScanShare({.Number = 1001, .LastPrice = 5}, test::StatsOf(0), {});
    EXPECT_EQ(Column(r, 8), std::vector<std::string>{"אלפא"});
}

// The list holds 1400 codes, 1000 to 2399. A second load of it finds room for 100 more before the
// limit of 1500, which also shows that repeated codes take up places.
TEST(WatchListCodes, StopAtTheirCapacityWithALogLine) {
    test::TempFolder folder;
    test::DataFolderScope scope(folder.path());
    ASSERT_TRUE(MakeFolders(WatchListFolder()));
    std::vector<PortfolioRecord> records(1400, PortfolioRecord{});
    for (int i = 0; i < 1400; ++i) records[i].TheNrNum = 1000 + i;
    ASSERT_TRUE(WriteRecords<PortfolioRecord>(*ListFilePath("גדולה"), records));
    // An empty log at the start lets the line count below cover just these three loads.
    folder.write("Update.log", "");
    LoggingOn = 1;
    ScanListCodes codes;
    Load_List_Codes(codes, "גדולה");
    Load_List_Codes(codes, "חסרה");
    EXPECT_EQ(codes.count(), 1400);
    Load_List_Codes(codes, "גדולה");
    LoggingOn = 0;
    EXPECT_EQ(codes.count(), kMaxScanListCodes);
    EXPECT_TRUE(Is_In_List_Codes(codes, 1099));
    EXPECT_FALSE(Is_In_List_Codes(codes, 999));
    const std::string log = folder.read("Update.log");
    // The 1300 codes left over share one line, and the list that does not exist adds none.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
    EXPECT_NE(log.find("more than 1500"), std::string::npos);
}

}  // namespace
}  // namespace kvt
