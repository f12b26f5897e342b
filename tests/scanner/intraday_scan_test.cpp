/*
 * Checks the intraday scan from single criteria up to the window page. The first tests build
 * records in memory and call the scan's functions directly: kind, bar length, technical filters,
 * event items, row colours and the chart presets taken from a row. The page tests then write event
 * files into a test data folder, drive the form's own click handlers and read the grid, the labels
 * and the global results. Their clock, chart hook and form are set up in that order and taken down
 * with the form first. The last test also fetches the files from a local server before it scans
 * them.
 */
#include "scanner/intraday_scan.h"

#include <gtest/gtest.h>

#include <random>

#include "database/globals.h"
#include "engine/chart_flags.h"
#include "scanner/intraday_events.h"
#include "scanner/scanner_hooks.h"
#include "scanner/super_kvt_form.h"
#include "platform/sys/paths.h"
#include "platform/ui/date_edit.h"
#include "tests/scanner/scan_test_support.h"
#include "tests/support/temp_folder.h"
#include "tools/demo_server/demo_server.h"
#include "workspace/main_window_state.h"
#include "workspace/scanner_chart_presets.h"

namespace kvt {
namespace {

using fixtures::IntradayEventEntry;
using fixtures::IntradaySlot;

// A record of a Tel Aviv share on 5-minute bars, states in the middle of every range.
IntradayEventEntry Share(std::int32_t number, std::vector<IntradaySlot> eventSlots = {}) {
    IntradayEventEntry e;
    e.Number = number;
    e.BarMinutes = 5;
    e.Group = 2;
    e.Subtype = 100;
    e.LastPrice = 100;
    // Shown with two decimals in a row, as "0.50"; it also lies below the 1 percent used by the
    // rising and falling filters.
    e.LastBarChange = 0.5;
    e.RsiValues = {50, 50};
    e.StochasticValues = {50, 50};
    e.Slots = std::move(eventSlots);
    return e;
}

// A default settings object has no kind and no bar length ticked, and an unticked item lets
// nothing through. Ticking them all leaves the result to the criterion under test.
IntradayScanSettings AllKindsAndLengths() {
    IntradayScanSettings s;
    s.Groups.fill(true);
    s.BarLengths.fill(true);
    return s;
}

class IntradayScanTest : public test::ScanFolderTest {
protected:
    void SetUp() override {
        // Only 1001 and 1002 are added here; the tests use other numbers, such as 777, for
        // securities that the master table lacks.
        AddSecurity({.Number = 1001, .Name = "אלפא", .Group = 2, .Subtype = 1, .Symbol = "ALF"});
        AddSecurity({.Number = 1002, .Name = "בטא", .Group = 2, .Subtype = 1, .Symbol = "BET"});
        WriteFiles();
    }
    // Turns the entries into file records first, so the scan reads the same layout as from a file,
    // but without a file or a window.
    std::vector<std::vector<std::string>> Scan(const IntradayScanSettings& s, const std::vector<IntradayEventEntry>& es) {
        std::vector<IntradayEventRecord> records;
        for (const auto& e : es) records.push_back(fixtures::MakeIntradayEventRecord(e));
        return RunIntradayScan(s, records);
    }
};

TEST_F(IntradayScanTest, KindAndBarLengthItems) {
    // Item 2 covers three subtypes of kind 1. The last two items do not follow the order of the
    // kinds: item 4 takes kind 4 and item 5 takes kind 3.
    struct Kind {
        int item;
        std::uint8_t kind, subtype;
    } kinds[] = {{0, 1, 1}, {1, 1, 4}, {2, 1, 9}, {2, 1, 12}, {2, 1, 15}, {3, 2, 100}, {4, 4, 101}, {5, 3, 220}};
    for (const Kind& k : kinds) {
        IntradayEventEntry e = Share(1001);
        e.Group = k.kind;
        e.Subtype = k.subtype;
        const IntradayEventRecord r = fixtures::MakeIntradayEventRecord(e);
        // Ticks one item at a time, so each record must pass its own item and be refused by the
        // other five.
        for (int item = 0; item < 6; ++item) {
            IntradayScanSettings s;
            s.Groups[static_cast<std::size_t>(item)] = true;
            EXPECT_EQ(IntradayKindPasses(s, r), item == k.item) << int(k.kind) << "/" << int(k.subtype) << " item " << item;
        }
    }
    // The place in this list is the item's index: item 3 stands for 30 minutes, item 6 for 240.
    const std::uint8_t minutes[] = {1, 5, 15, 30, 60, 120, 240};
    for (int m = 0; m < 7; ++m) {
        IntradayEventEntry e = Share(1001);
        e.BarMinutes = minutes[m];
        const IntradayEventRecord r = fixtures::MakeIntradayEventRecord(e);
        for (int item = 0; item < 7; ++item) {
            IntradayScanSettings s;
            s.BarLengths[static_cast<std::size_t>(item)] = true;
            EXPECT_EQ(IntradayBarLengthPasses(s, r), item == m);
        }
    }
    // A length that belongs to no item is refused even when all the items are ticked.
    IntradayEventEntry odd = Share(1001);
    odd.BarMinutes = 7;
    EXPECT_FALSE(IntradayBarLengthPasses(AllKindsAndLengths(), fixtures::MakeIntradayEventRecord(odd)));
}

TEST_F(IntradayScanTest, NoItemNoFilterOneRowPerRecord) {
    // With no event item ticked, the slots play no part: the second record's 223 gives neither a
    // kind nor details, and each record still gets its one row.
    const auto rows = Scan(AllKindsAndLengths(), {Share(1001), Share(1002, {{'U', 223, {}}})});
    ASSERT_EQ(rows.size(), 2u);
    // The columns are number, event, kind, bar minutes, name, change of the last bar, symbol and
    // details. The later tests count on this order.
    for (const auto& row : rows) {
        EXPECT_EQ(row[1], kIntradayFiltersOnly);
        EXPECT_EQ(row[2], "");
        EXPECT_EQ(row[3], "5");
        EXPECT_EQ(row[5], "0.50");
        EXPECT_EQ(row[7], "");
    }
    EXPECT_EQ(rows[0][0], "1001");
    EXPECT_EQ(rows[0][4], "אלפא");
    EXPECT_EQ(rows[1][6], "BET");
}

TEST_F(IntradayScanTest, EventItems) {
    struct Case {
        const char* name;
        std::vector<IntradaySlot> eventSlots;
        std::vector<int> buy, sell, sigs;
        std::vector<std::string> kinds;  // column 2 of the rows, in order
    } cases[] = {
        {"two buy items", {{'U', 223, {}}, {'U', 224, {}}}, {0, 1}, {}, {}, {"פריצה מעלה", "פריצה מעלה"}},
        {"letter decides", {{'D', 223, {}}}, {0}, {0}, {}, {"שבירה מטה"}},
        {"sell signal only", {{'S', 160, {}}}, {}, {}, {7, 8}, {"איתות שלילי"}},
        {"buy signal", {{'B', 61, {}}}, {}, {}, {7, 8}, {"איתות חיובי"}},
        {"candle range", {{'S', 112, {}}, {'B', 7, {}}}, {}, {}, {9, 10}, {"תבנית קנייה", "תבנית מכירה"}},
        {"table's own kind", {{'U', 152, {}}}, {}, {28}, {}, {"נגיעה בהתנגדות"}},
        {"no letter", {{0, 202, {}}}, {}, {}, {11}, {"מחזור חריג"}},
        {"ticked but absent", {{'U', 225, {}}}, {0}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IntradayScanSettings s = AllKindsAndLengths();
        for (int i : c.buy) s.BuyEvents[static_cast<std::size_t>(i)] = true;
        for (int i : c.sell) s.SellEvents[static_cast<std::size_t>(i)] = true;
        for (int i : c.sigs) s.Signals[static_cast<std::size_t>(i)] = true;
        const auto rows = Scan(s, {Share(1001, c.eventSlots)});
        // Must stop the case on a wrong count, since the loop below indexes c.kinds by row.
        ASSERT_EQ(rows.size(), c.kinds.size());
        for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i][2], c.kinds[i]);
    }
}

TEST_F(IntradayScanTest, TechnicalFilters) {
    struct Case {
        const char* name;
        // Plain function pointers are enough because the lambdas capture nothing; the parameter
        // types here also fix what their auto stands for.
        void (*set)(IntradayScanSettings&);
        void (*record)(IntradayEventEntry&);
        bool passes;
    } cases[] = {
        {"RSI above 80: 81", [](auto& s) { s.Rsi = {true, 0, 0}; }, [](auto& e) { e.RsiValues[0] = 81; }, true},
        {"RSI above 80: 80", [](auto& s) { s.Rsi = {true, 0, 0}; }, [](auto& e) { e.RsiValues[0] = 80; }, false},
        {"RSI 26 below 20", [](auto& s) { s.Rsi = {true, 1, 5}; }, [](auto& e) { e.RsiValues[1] = 19; }, true},
        {"falling 1: -1.5", [](auto& s) { s.PercDown = {true, 1}; }, [](auto& e) { e.LastBarChange = -1.5; }, true},
        {"falling 1: -0.5", [](auto& s) { s.PercDown = {true, 1}; }, [](auto& e) { e.LastBarChange = -0.5; }, false},
        {"falling 1: +2", [](auto& s) { s.PercDown = {true, 1}; }, [](auto& e) { e.LastBarChange = 2; }, false},
        {"rising 1: 1.2", [](auto& s) { s.PercUp = {true, 1}; }, [](auto& e) { e.LastBarChange = 1.2; }, true},
        {"MA 5 above", [](auto& s) { s.Ma1 = {true, "5", 0}; }, [](auto& e) { e.MaStates[0] = 1; }, true},
        {"MA 100 below", [](auto& s) { s.Ma2 = {true, "100", 1}; }, [](auto& e) { e.MaStates[7] = 2; }, true},
        {"MA typed 15", [](auto& s) { s.Ma1 = {true, "15", 0}; }, [](auto& e) { e.MaStates.fill(1); }, false},
        {"Bollinger 20,1 between", [](auto& s) { s.Bollinger = {true, 2, 2}; }, [](auto& e) { e.BollingerStates = {9, 9, 9, 0}; }, true},
        {"Bollinger close above: 4", [](auto& s) { s.Bollinger = {true, 0, 1}; }, [](auto& e) { e.BollingerStates[0] = 4; }, true},
        {"MACD 12/26/9 negative", [](auto& s) { s.Macd = {true, 1, 1}; }, [](auto& e) { e.MacdStates = {1, 2}; }, true},
        {"Stochastic 14,3 above 80", [](auto& s) { s.Stochastic = {true, 1, 0}; }, [](auto& e) { e.StochasticValues[1] = 80; }, false},
        {"Force 26 below zero", [](auto& s) { s.Force = {true, 2, 1}; }, [](auto& e) { e.ForceStates = {1, 1, 2}; }, true},
        {"CCI 14 above 100: 4", [](auto& s) { s.Cci = {true, 1, 1}; }, [](auto& e) { e.CciStates = {0, 4, 0}; }, true},
        {"price above 100: 100", [](auto& s) { s.PriceUp = {true, 100}; }, [](auto&) {}, false},
        {"price below 101", [](auto& s) { s.PriceDown = {true, 101}; }, [](auto&) {}, true},
        {"two filters, one fails",
         [](auto& s) {
             // Filters are joined by "and": RSI 90 passes, but the share's default change of 0.5
             // does not reach 1.
             s.Rsi = {true, 0, 0};
             s.PercUp = {true, 1};
         },
         [](auto& e) { e.RsiValues[0] = 90; }, false},
    };
    for (const Case& c : cases) {
        IntradayScanSettings s = AllKindsAndLengths();
        c.set(s);
        IntradayEventEntry e = Share(1001);
        c.record(e);
        EXPECT_EQ(IntradayFiltersPass(s, fixtures::MakeIntradayEventRecord(e)), c.passes) << c.name;
    }
}

TEST_F(IntradayScanTest, SettingsFromThePanel) {
    // A list item's key is the list's name, a comma and the index. A combo gives its index under
    // its own name and its typed text under the name with ".Text", which is where the 15 comes
    // from.
    const ScanPanelValues panel = {{"Scn_Group1,3", "1"},       {"Scn_Group2,6", "1"},     {"ScnInd_Ma1Cb", "1"},
                                   {"ScnInd_Ma1Param.Text", "15"}, {"ScnInd_Ma1Status", "1"}, {"PercDown_Cb", "1"},
                                   {"PercDown_Edit", "abc"},     {"SignalsList,11", "1"},   {"ScnInd_RsiCb", "1"},
                                   {"ScnInd_RsiParam", "1"},     {"ScnInd_RsiStatus", "4"}};
    const IntradayScanSettings s = ReadIntradayScanSettings(panel);
    EXPECT_TRUE(s.Groups[3]);
    // An item without a key in the panel reads as not ticked.
    EXPECT_FALSE(s.Groups[0]);
    EXPECT_TRUE(s.BarLengths[6]);
    EXPECT_TRUE(s.Ma1.On);
    EXPECT_EQ(s.Ma1.ParamText, "15");
    EXPECT_EQ(s.Ma1.Status, 1);
    EXPECT_TRUE(s.PercDown.On);
    EXPECT_EQ(s.PercDown.Value, 0);  // not a number counts as 0
    EXPECT_TRUE(s.Signals[11]);
    EXPECT_EQ(s.Rsi.Param, 1);
    EXPECT_EQ(s.Rsi.Status, 4);
}

TEST_F(IntradayScanTest, UnknownSecurityGivesNumberZero) {
    // The records are not dropped: a number missing from the table, zero or negative still gives a
    // row, with 0 as its number and no name or symbol.
    const auto rows = Scan(AllKindsAndLengths(), {Share(777), Share(0), Share(-5)});
    ASSERT_EQ(rows.size(), 3u);
    for (const auto& row : rows) {
        EXPECT_EQ(row[0], "0");
        EXPECT_EQ(row[4], "");
        EXPECT_EQ(row[6], "");
    }
}

TEST_F(IntradayScanTest, RowColours) {
    struct Case {
        const char* kind;
        std::optional<TColor> colour;
    } cases[] = {{"פריצה מעלה", clGreen},  {"אירוע חיובי", clGreen}, {"איתות חיובי", clGreen}, {"תבנית קנייה", clGreen},
                 {"שבירה מטה", clRed},     {"אירוע שלילי", clRed},   {"איתות שלילי", clRed},   {"תבנית מכירה", clRed},
                 {"איתות למעקב", std::nullopt}, {"", std::nullopt}};
    for (const Case& c : cases) {
        const std::vector<std::string> row = {"1", "x", c.kind, "5", "n", "0", "s", ""};
        // Columns 1 and 2 are both styled by the kind text in column 2, so the "x" in column 1 has
        // no effect. A kind that is neither positive nor negative gets no colour and no bold.
        for (int col : {1, 2}) {
            const ScanCellStyle st = IntradayCellStyle(col, 1, row);
            EXPECT_EQ(st.Text, c.colour) << c.kind;
            EXPECT_EQ(st.Bold, c.colour.has_value()) << c.kind;
        }
        // The name column is bold in data rows whatever the kind; row 0 is the heading and stays
        // plain.
        EXPECT_TRUE(IntradayCellStyle(4, 1, row).Bold);
        EXPECT_FALSE(IntradayCellStyle(3, 1, row).Bold);
        EXPECT_FALSE(IntradayCellStyle(4, 0, row).Bold);
    }
}

TEST_F(IntradayScanTest, DoubleClickPresets) {
    struct Case {
        const char* name;
        void (*set)(IntradayScanSettings&);
        std::string details;
        std::int32_t eventCode;
        std::uint8_t rsi, bollinger, macd, stochastics, force, cci;
    } cases[] = {
        {"MA 5", [](auto& s) { s.Ma1 = {true, "5", 0}; }, "", 223, 0, 0, 0, 0, 0, 0},
        {"MA 10", [](auto& s) { s.Ma1 = {true, "10", 0}; }, "", 22310, 0, 0, 0, 0, 0, 0},
        {"MA 40", [](auto& s) { s.Ma1 = {true, "40", 0}; }, "", 22510, 0, 0, 0, 0, 0, 0},
        {"MA 100", [](auto& s) { s.Ma1 = {true, "100", 0}; }, "", 22710, 0, 0, 0, 0, 0, 0},
        {"MA typed 15", [](auto& s) { s.Ma1 = {true, "15", 0}; }, "", 0, 0, 0, 0, 0, 0, 0},
        {"Bollinger 10,1", [](auto& s) { s.Bollinger = {true, 0, 0}; }, "", 0, 0, 1, 0, 0, 0, 0},
        {"Bollinger 10,2", [](auto& s) { s.Bollinger = {true, 1, 0}; }, "", 0, 0, 10, 0, 0, 0, 0},
        {"Bollinger 20,1", [](auto& s) { s.Bollinger = {true, 2, 0}; }, "", 0, 0, 20, 0, 0, 0, 0},
        {"Bollinger 20,2", [](auto& s) { s.Bollinger = {true, 3, 0}; }, "", 0, 0, 2, 0, 0, 0, 0},
        {"MACD 12/26/9", [](auto& s) { s.Macd = {true, 1, 0}; }, "", 0, 0, 0, 2, 0, 0, 0},
        {"RSI 14", [](auto& s) { s.Rsi = {true, 0, 0}; }, "", 228, 14, 0, 0, 0, 0, 0},
        {"RSI 26", [](auto& s) { s.Rsi = {true, 1, 0}; }, "", 228, 26, 0, 0, 0, 0, 0},
        {"Stochastic, Force, CCI",
         [](auto& s) {
             s.Stochastic = {true, 1, 0};
             s.Force = {true, 1, 0};
             s.Cci = {true, 2, 0};
         },
         "", 0, 0, 0, 0, 2, 13, 3},
        {"details win over RSI", [](auto& s) { s.Rsi = {true, 1, 0}; }, "232|0.5|0.75|101.25|99", 232, 26, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScannerChartPresetsRecord p;
        // Filled beforehand to show what a row overwrites: the ATR period must be cleared, while
        // the event values change only when the row has details.
        p.EventValues = {0, 9, 9, 9, 9};
        p.AtrPeriod = 14;  // a daily preset left over
        IntradayScanSettings s = AllKindsAndLengths();
        c.set(s);
        // The details are the code and four values, split at the bars. "232|0.5|0.75|101.25|99"
        // sets code 232 in place of RSI's 228 and fills EventValues 1 to 4, while the RSI period
        // stays 26.
        IntradayRowPresets(p, s, {"1001", "x", "y", "5", "n", "0", "s", c.details});
        EXPECT_EQ(p.EventCode, c.eventCode);
        EXPECT_EQ(p.RsiPeriod, c.rsi);
        EXPECT_EQ(p.BollingerMode, c.bollinger);
        EXPECT_EQ(p.MacdMode, c.macd);
        EXPECT_EQ(p.StochasticsMode, c.stochastics);
        EXPECT_EQ(p.ForcePeriod, c.force);
        EXPECT_EQ(p.CciMode, c.cci);
        EXPECT_EQ(p.AtrPeriod, 0);
        if (c.details.empty()) {
            EXPECT_EQ(p.EventValues[1], 9);  // kept
        } else {
            EXPECT_EQ(p.EventValues[1], 0.5);
            EXPECT_EQ(p.EventValues[2], 0.75);
            EXPECT_EQ(p.EventValues[3], 101.25);
            EXPECT_EQ(p.EventValues[4], 99);
        }
    }
}

// ---- The page in the window ----

class IntradayPageTest : public IntradayScanTest {
protected:
    void SetUp() override {
        // The securities are written before the form is created, so the form finds them from its
        // start.
        IntradayScanTest::SetUp();
        // Noon of the day that the test files are named for; the half is half a day.
        now = EncodeDate(2026, 12, 10) + 0.5;
        SetClock([this] { return now; });
        CurrentDateTime = now;
        ScannerHooks = {};
        // Records the request instead of opening a chart, so a test can count the openings and
        // check number and bar length.
        ScannerHooks.OpenChart = [this](std::int32_t number, std::int32_t minutes, std::uint8_t) {
            opened.push_back({number, minutes});
        };
        form = std::make_unique<TSuperKvtForm>();
        form->FormCreate();
        // A download the creation started is done before the test goes on.
        form->EventsDownloadTask.Finish();
        // All kinds and all bar lengths, so that neither group holds back a record in the page
        // tests.
        form->Scn_Group1AllClick();
        form->Scn_Group2AllClick();
    }
    void TearDown() override {
        // The form goes first, while the hook and the clock, which hold this fixture's pointer,
        // are still in place.
        form.reset();
        ScannerHooks = {};
        SetClock({});
        IntradayScanTest::TearDown();
    }
    void Write(int file, const std::vector<IntradayEventEntry>& entries) {
        ASSERT_TRUE(fixtures::WriteIntradayEventFile(folder.path(), test::ScanDay(), file, entries));
    }
    // Gives every event of a record that some item covers its own row, so the row count follows
    // the slots written.
    void TickAllItems() {
        for (const char* name : {"BuyEventsList", "SellEventsList", "SignalsList"}) {
            QListWidget* l = form->CheckList(name);
            for (int i = 0; i < l->count(); ++i) TSuperKvtForm::SetItemTicked(l, i, true);
        }
    }

    TDateTime now = 0;
    std::unique_ptr<TSuperKvtForm> form;
    std::vector<std::pair<std::int32_t, std::int32_t>> opened;
};

TEST_F(IntradayPageTest, NoFileOfTodayOneEmptyRow) {
    form->Scn_ButClick();
    EXPECT_EQ(IntradayResultCount, 0);
    EXPECT_EQ(form->ScnIndayTotalLabel->text().toStdString(), "0");
    // The heading and one blank row: the grid keeps a data row even when the result count is 0.
    ASSERT_EQ(form->Scn_Results->RowCount(), 2);
    for (int c = 0; c < kIntradayColumns; ++c) EXPECT_EQ(form->Scn_Results->Cells(c, 1), "");
    EXPECT_EQ(form->LastUpdateLabel->text().toStdString(), "לא מעודכן");
    EXPECT_EQ(form->LastUpdateLabel->palette().color(QPalette::WindowText), QColor(Qt::red));
    // Number and details are hidden by zero width but still kept in the cells, since opening a
    // chart needs them.
    EXPECT_EQ(form->Scn_Results->ColWidths(0), 0);
    EXPECT_EQ(form->Scn_Results->ColWidths(7), 0);
}

TEST_F(IntradayPageTest, ScanAndDoubleClickOpenTheIntradayChart) {
    IntradayEventEntry a = Share(1001, {{'U', 223, {0.25, 0.5, 101, 99.5}}, {'U', 224, {}}});
    a.BarMinutes = 15;
    Write(0, {a, Share(777, {{'D', 223, {}}})});
    TickAllItems();
    form->Scn_ButClick();
    // Two events of 1001 and one of 777 make three rows; the grid counts the heading as a fourth.
    ASSERT_EQ(IntradayResultCount, 3);
    EXPECT_EQ(form->Scn_Results->RowCount(), 4);
    EXPECT_EQ(form->ScnIndayTotalLabel->text().toStdString(), "3");
    EXPECT_EQ(form->Scn_Results->Cells(2, 1), "פריצה מעלה");
    EXPECT_EQ(form->Scn_Results->Cells(7, 1), "223|0.25|0.5|101|99.5");

    // A click stores the row's number and bar length; the double-click then opens the chart with
    // the same pair.
    form->Scn_ResultsClickCell(4, 1);
    EXPECT_EQ(IntradaySelectedNumber, 1001);
    EXPECT_EQ(IntradaySelectedMinutes, 15);
    // Cleared first, so the values of 1 checked below can only come from the double-click.
    ChartFromScanner = 0;
    ScanResultsView = 0;
    form->Scn_ResultsDblClickCell(4, 1);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], std::make_pair(1001, 15));
    EXPECT_EQ(ChartFromScanner, 1);
    EXPECT_EQ(ScanResultsView, 1);
    EXPECT_EQ(ScannerChartPresets.EventCode, 223);
    // The fourth part of the row's details, "223|0.25|0.5|101|99.5", as the code itself comes
    // first.
    EXPECT_EQ(ScannerChartPresets.EventValues[3], 101);

    // The security not in the master table: number 0, and its double-click opens nothing.
    form->Scn_ResultsClickCell(4, 3);
    EXPECT_EQ(IntradaySelectedNumber, 0);
    form->Scn_ResultsDblClickCell(4, 3);
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(IntradayPageTest, EditClicksEmptyTheEditsAndTheBarEditsStartAtOne) {
    EXPECT_EQ(form->Edit("PercUp_Edit")->text().toStdString(), "1");
    EXPECT_EQ(form->Edit("PercDown_Edit")->text().toStdString(), "1");
    // The click on an edit empties it for typing, so the starting 1 is gone.
    form->PercUp_EditClick();
    form->PriceDown_EditClick();
    EXPECT_EQ(form->Edit("PercUp_Edit")->text().toStdString(), "");
    // The list must accept typed text, or a length such as 15 could not be entered.
    EXPECT_TRUE(form->Combo("ScnInd_Ma1Param")->isEditable());
}

// Damaged files: random and cut bytes in every ".sc" file, every item ticked.
TEST_F(IntradayPageTest, DamagedFilesEndCleanly) {
    // A fixed seed repeats the same bytes on every run, so a failure can be reproduced.
    std::mt19937 random(30);
    for (int round = 0; round < 4; ++round) {
        for (int f = 0; f <= 4; ++f) {
            // From 0 to 14519 bytes, seldom a multiple of the 363-byte record, so most files also
            // end inside a record.
            std::string bytes(static_cast<std::size_t>(random() % (363 * 40)), '\0');
            for (char& b : bytes) b = static_cast<char>(random());
            ASSERT_TRUE(fixtures::WriteEventFileBytes(folder.path(), test::ScanDay(), "sc" + std::to_string(f), bytes));
        }
        TickAllItems();
        // The odd rounds add two filters; the even ones scan by the event items alone.
        for (const char* box : {"ScnInd_Ma1Cb", "PercDown_Cb"}) form->CheckBox(box)->setChecked(round % 2 == 1);
        form->Scn_ButClick();
        // Every row is clicked and double-clicked, because numbers and details made from random
        // bytes must also pass through the selection and the presets.
        for (int r = 1; r < form->Scn_Results->RowCount(); ++r) {
            form->Scn_ResultsClickCell(1, r);
            form->Scn_ResultsDblClickCell(1, r);
        }
    }
    // Nothing is compared: the test passes by reaching this point.
    SUCCEED();
}

// The events download in intraday mode against a demo server brings today's five
// files, and a scan lists their rows.
TEST_F(IntradayPageTest, DownloadBringsTodaysFilesAndTheScanListsThem) {
    // Separate from the data folder, so files found there later can only have come through the
    // download.
    test::TempFolder serverFolder;
    const std::vector<IntradayEventEntry> two = {Share(1001, {{'U', 223, {}}}), Share(1002)};
    for (int f = 0; f <= 4; ++f) ASSERT_TRUE(fixtures::WriteIntradayEventFile(serverFolder.path(), test::ScanDay(), f, two));
    DemoServer server(serverFolder.path());
    ASSERT_GT(server.Start(0), 0);
    {
        // The addresses point to the local server only within this block, so the download has to
        // be finished before the block ends.
        const test::ServerAddressScope addresses(server.BaseUrl());
        form->TabSheetIndayScannerShow();
        form->DatePicker->setDate(ToQDate(test::ScanDay()));
        form->DownloadButClick();
        form->EventsDownloadTask.Finish();
    }
    EXPECT_EQ(form->Label2->text().toStdString(), ":עדכון בוצע");
    // A global that would outlive the form, so it is put back by hand for the tests that follow.
    IntradayScannerMode = 0;
    for (int f = 0; f <= 4; ++f) EXPECT_TRUE(FileExists(folder.path() + "Database/Blist/20261210.sc" + std::to_string(f))) << f;
    form->Scn_ButClick();
    // Five files of two records each. No event item is ticked, so the 223 slot adds no row of its
    // own.
    EXPECT_EQ(IntradayResultCount, 10);
    EXPECT_EQ(form->LastUpdateLabel->palette().color(QPalette::WindowText), QColor(Qt::darkGreen));
}

}  // namespace
}  // namespace kvt
