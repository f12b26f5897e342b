/*
 * Checks the chart series class from its construction down to single accessors, mostly on small
 * series built in memory, so the expected numbers can be worked out by hand. Bars are numbered
 * from 1, and the first and last visible bar mark the window that dates, percentages and cursor
 * moves refer to. Tests that call Create first take an EngineStateScope, because creation reads
 * program-wide settings and flags that must be put back afterwards. The other tests fill a series
 * through MakeSeries, which makes the whole run visible, and then narrow the window or overwrite
 * single bars to reach an edge case.
 */
#include "engine/stock_graph.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "database/price_series.h"
#include "tests/engine/stock_graph_test_support.h"
#include "tests/support/temp_folder.h"
#include "tools/fixtures/history_files.h"

namespace kvt {
namespace {

using test::EngineStateScope;
using test::MakeSecurity;
using test::MakeSeries;

const TDateTime kDay = EncodeDate(2024, 1, 7);

TEST(StockGraph, MarginsFollowTheFontSize) {
    struct Case {
        // The settings and the arguments differ only in the rows for fonts 8 and 7, which shows
        // which pair wins there: with font 8, settings 35/15 and arguments 40/20 give 40/20.
        std::uint8_t font, settingsX, settingsY;
        std::int32_t argX, argY, wantX, wantY;
    };
    const Case cases[] = {
        {14, 35, 15, 35, 15, 65, 25},   // the settings' small margins are raised
        {14, 70, 30, 70, 30, 120, 35},  // large settings margins keep the font's
        {12, 35, 15, 35, 15, 65, 25},
        {12, 70, 30, 70, 30, 80, 25},
        {8, 35, 15, 40, 20, 40, 20},    // small fonts take the arguments
        {7, 10, 10, 10, 15, 10, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("font " + std::to_string(c.font) + " settings " + std::to_string(c.settingsX) + "/" +
                     std::to_string(c.settingsY));
        const ChartMargins m = MarginsForFont(c.argX, c.argY, c.font, c.settingsX, c.settingsY);
        EXPECT_EQ(m.Horizontal, c.wantX);
        EXPECT_EQ(m.Vertical, c.wantY);
    }
}

TEST(StockGraph, CreateSetsGeometryAndOptions) {
    EngineStateScope state;
    // Must follow the scope, whose constructor resets the font size to 8.
    Settings.FontSize = 14;
    GraphCreateArgs args = test::ChartArgs("WEEKS");
    args.RelativeMode = 3;
    args.ScaleSide = 1;
    args.Display.ElderBars = 1;
    args.Display.GraphKind = "CANDLES";
    const auto g = TStockGraph::Create(MakeSecurity(1, 0, 4), args);
    // 65 and 25 are the margins font 14 gives in the first row of the margin test, taken off the
    // 1000 by 600 of ChartArgs.
    EXPECT_EQ(g->PlotWidth, 1000 - 65);
    EXPECT_EQ(g->PlotHeight, 600 - 25);
    // The requested mode 3 does not survive creation here, and neither does ElderBars 1 below,
    // whereas the scale side and graph kind pass through unchanged.
    EXPECT_EQ(g->RelativeMode, 0);
    EXPECT_EQ(g->ScaleSide(), 1);
    EXPECT_EQ(g->ElderBars, 0);
    EXPECT_EQ(g->GraphKind, "CANDLES");
    EXPECT_EQ(g->WeekStart, 6);
    EXPECT_EQ(g->ComparisonMode, 0);
    EXPECT_EQ(g->DatesOwned, 1);
    // Number 0: nothing is loaded and the security stays empty.
    EXPECT_EQ(g->BarCount(), 0);
    // The unary plus yields a temporary value, so EXPECT_EQ, which takes its arguments by
    // reference, does not bind to the field itself.
    EXPECT_EQ(+g->Security.Number, 0);
    EXPECT_EQ(g->EndDate(), 0);
    g->ReleaseDates();
    EXPECT_EQ(g->DatesOwned, 0);
}

TEST(StockGraph, ComparisonBuildingMarksTheSeries) {
    EngineStateScope state;
    ComparisonBuilding = 'c';
    auto compared = TStockGraph::Create(MakeSecurity(2, 0), test::ChartArgs("DAYS"));
    // The flag is read while a series is being created: clearing it now leaves the first series
    // marked and the next one plain.
    ComparisonBuilding = 0;
    auto plain = TStockGraph::Create(MakeSecurity(2, 0), test::ChartArgs("DAYS"));
    EXPECT_EQ(compared->ComparisonMode, 1);
    EXPECT_EQ(plain->ComparisonMode, 0);
    // Only a compared series keeps a scale set from outside.
    compared->SetScaleMin(5);
    compared->SetScaleMax(50);
    plain->SetScaleMin(5);
    EXPECT_EQ(compared->ScaleMin(), 5);
    EXPECT_EQ(compared->ScaleMax(), 50);
    EXPECT_EQ(plain->ScaleMin(), 0);
}

TEST(StockGraph, DayToBarIndexFindsOrExtrapolates) {
    // Bars every second day; all visible, so one bar spans two days.
    const auto g = MakeSeries({10, 11, 12, 13, 14}, kDay, 2);
    struct Case {
        const char* name;
        TDateTime date;
        // The two lookups differ only for a time later on the last bar's day. A date between bars
        // gives the later bar, and three spans of 1.6 days past bar 5 give 5 + 3 = 8.
        std::int32_t day, dateTime;
    };
    const Case cases[] = {
        {"before the first bar", kDay - 30, 1, 1},
        {"on a bar", kDay + 4, 3, 3},
        {"between bars", kDay + 5, 4, 4},
        {"later on the last bar's day", kDay + 8.9, 5, 6},  // whole days match; full times do not
        // The mean span of a visible bar: 8 days over 5 bars.
        {"three spans after the last", kDay + 8 + 3 * 1.6, 8, 8},
        {"far after: capped", kDay + 100000, 1350, 1350},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(g->DayToBarIndex(c.date), c.day);
        EXPECT_EQ(g->DateToBarIndex(c.date), c.dateTime);
    }
    // The cursor is kept as a bar index, so the date is looked up first: with bars two days apart,
    // kDay + 4 is bar 3.
    g->SetCursorDate(kDay + 4);
    EXPECT_EQ(g->CursorBar(), 3);
    EXPECT_EQ(g->CursorDate(), kDay + 4);
}

TEST(StockGraph, BarIndexToDateExtrapolatesBeyondTheLastBar) {
    const auto g = MakeSeries({10, 11, 12, 13, 14}, kDay, 2);
    // An index below 1 is held at the first bar; there is no extrapolation backwards.
    EXPECT_EQ(g->BarIndexToDate(-4), kDay);
    EXPECT_EQ(g->BarIndexToDate(3), kDay + 4);
    EXPECT_DOUBLE_EQ(g->BarIndexToDate(8), kDay + 8 + 3 * 1.6);  // visible span 8 days over 5 bars
    // One visible bar spans nothing: the index of a later date is the next bar.
    g->FirstVisibleBar = g->LastVisibleBar = 5;
    EXPECT_EQ(g->DayToBarIndex(kDay + 50), 6);
}

TEST(StockGraph, ChangePercentOverNBars) {
    // The base is the close n bars before the last: for n = 2 that is 20, and 25 against 20 is 25
    // percent. With n = 5 the base would be bar 1, but n + 1 has to stay below the bar count, so
    // the answer is 0.
    const auto g = MakeSeries({1, 0, 10, 20, 12.5, 25}, kDay);
    struct Case {
        std::int32_t n;
        double want;
    };
    const Case cases[] = {{0, 0},   {-1, 0}, {1, 100}, {2, 25}, {3, 150},
                          {4, 0 /* zero base */}, {5, 0 /* n + 1 = Count */}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_DOUBLE_EQ(g->ChangePercent(c.n), c.want);
    }
    // The change from 12.5 is about 0.00008 percent, which counts as none.
    g->Close[6] = 12.50001;
    EXPECT_EQ(g->ChangePercent(1), 0);  // below a thousandth of a percent
    // The base is the close of the first visible bar itself: 12.50001 against 10. Moving the start
    // to bar 2 makes the base zero, which gives 0 instead of a division.
    g->FirstVisibleBar = 3;
    EXPECT_NEAR(g->VisibleChangePercent(), 25.0001, 1e-9);
    g->FirstVisibleBar = 2;
    EXPECT_EQ(g->VisibleChangePercent(), 0);
}

TEST(StockGraph, LastBarSetters) {
    const auto g = MakeSeries({12.5, 13}, kDay);
    // A zero close is replaced by the close of the bar before, 12.5, rather than stored.
    g->SetLastClose(0);
    EXPECT_EQ(g->LastClose(), 12.5);
    g->RelativeMode = 1;
    // Prices set from here on are divided by 4, so 60 is stored as 15; the volume is not divided,
    // and its value needs more than 32 bits.
    g->RelativeDivisor = 4;
    g->SetLastClose(60);
    g->SetLastHigh(64);
    g->SetLastLow(56);
    g->SetLastOpen(58);
    g->SetLastVolume(5000000000LL);
    EXPECT_EQ(g->LastClose(), 15);
    EXPECT_EQ(g->LastHigh(), 16);
    EXPECT_EQ(g->LastLow(), 14);
    EXPECT_EQ(g->Open[2], 14.5);
    EXPECT_EQ(g->LastVolume(), 5000000000LL);
    // Moving the last bar also moves the end of the series' date range, while the bar before keeps
    // its date. The text puts the day before the month.
    g->SetLastBarDate(kDay + 3);
    EXPECT_EQ(g->LastBarDate(), kDay + 3);
    EXPECT_EQ(g->UntilDate, kDay + 3);
    EXPECT_EQ(g->PrevBarDate(), kDay);
    EXPECT_EQ(g->LastBarDateText(), "10/01/2024");
}

TEST(StockGraph, AppendBarFollowsAVisibleLastBar) {
    const auto g = MakeSeries({10, 11, 12}, kDay);
    g->AppendBar();
    EXPECT_EQ(g->BarCount(), 4);
    EXPECT_EQ(g->LastVisible(), 4);
    EXPECT_EQ(g->LastClose(), 0);
    // With the window ending before the newest bar, appending must not scroll it.
    g->LastVisibleBar = 2;
    g->AppendBar();
    EXPECT_EQ(g->BarCount(), 5);
    EXPECT_EQ(g->LastVisible(), 2);
}

TEST(StockGraph, AppendBarOnAFullSeriesDropsTheOldestBar) {
    std::vector<double> closes;
    // Each close equals its bar number, so a shift by one shows directly in the values.
    for (int i = 1; i <= kMaxChartBars; ++i) closes.push_back(i);
    const auto g = MakeSeries(closes, kDay);
    g->FirstVisibleBar = 1000;
    g->AppendBar();
    EXPECT_EQ(g->BarCount(), kMaxChartBars);
    EXPECT_EQ(g->LastVisible(), kMaxChartBars);
    // The window start moves down with the bars, so it still points at the same bar as before.
    EXPECT_EQ(g->FirstVisible(), 999);
    EXPECT_EQ(g->CloseAt(1), 2);  // the oldest bar gave way
    EXPECT_EQ(g->CloseAt(kMaxChartBars - 1), kMaxChartBars);  // the newest one stays
    // This slot held the previous newest bar until the shift, so its old values have to be
    // cleared.
    EXPECT_EQ(g->LastClose(), 0);
    EXPECT_EQ(g->LastVolume(), 0);
    EXPECT_EQ(g->LastHigh(), 0);
}

TEST(StockGraph, AccessorsOfTheVisibleRun) {
    const auto g = MakeSeries({10, 11, 12, 13, 14, 15}, kDay);
    g->FirstVisibleBar = 2;
    g->LastVisibleBar = 4;
    EXPECT_EQ(g->FirstVisibleDate(), kDay + 1);
    EXPECT_EQ(g->LastVisibleDate(), kDay + 3);
    EXPECT_EQ(g->LastVisibleClose(), 13);
    EXPECT_EQ(g->NextEndDate(), kDay + 4);
    EXPECT_EQ(g->PrevEndDate(), kDay + 2);
    g->LastVisibleBar = 5;
    EXPECT_EQ(g->NextEndDate(), kDay + 5);
    // From bar 4 the previous end would be bar 3, which is now also the first visible bar. The
    // step is refused and the date of bar 4 comes back, so the window keeps at least two bars.
    g->LastVisibleBar = 4;
    g->FirstVisibleBar = 3;
    EXPECT_EQ(g->PrevEndDate(), kDay + 3);
    g->CursorIndex = 4;
    // The cursor stays within the visible bars 3 to 4: a step forward from 4 does nothing, and the
    // second step back stops at 3.
    g->CursorNext();
    EXPECT_EQ(g->CursorBar(), 4);
    g->CursorPrev();
    g->CursorPrev();
    EXPECT_EQ(g->CursorBar(), 3);
    // Bars outside the arrays read the zero slot.
    EXPECT_EQ(g->CloseAt(5000), 0);
    EXPECT_EQ(g->HighAt(-3), 0);
    EXPECT_EQ(g->BarX(2), 0);
}

TEST(StockGraph, PeriodLetterAndName) {
    TStockGraph g;
    // The letter depends on the whole word, not on its first character: "QUARTERS" gives 0, though
    // the name itself is still returned unchanged.
    const std::pair<const char*, char> cases[] = {
        {"DAYS", 'D'}, {"WEEKS", 'W'}, {"MONTHS", 'M'}, {"QUATERS", 'Q'}, {"YEARS", 'Y'}, {"QUARTERS", 0}};
    for (const auto& [name, letter] : cases) {
        g.SetDisplay(GraphDisplay{name});
        EXPECT_EQ(g.PeriodLetter(), letter) << name;
        EXPECT_EQ(g.GetPeriodName(), name);
    }
    // Names are cut to 45 characters.
    g.SetSecurityName(std::string(60, 'x'));
    EXPECT_EQ(g.Security.Name.str(), std::string(45, 'x'));
}

TEST(StockGraph, CopyToSeriesCarriesBarsAndPositions) {
    const auto g = MakeSeries({10, 11, 12}, kDay);
    // Too large for the 32-bit volume of the target series, where it is held at the largest value
    // instead of wrapping round.
    g->Volume[3] = 5000000000LL;
    g->VisibleX[1] = 40;
    g->VisibleX[2] = 50;
    auto series = std::make_unique<PriceSeries>();
    g->CopyToSeries(*series);
    EXPECT_EQ(series->Count, 3);
    EXPECT_EQ(series->Close[2], 11);
    EXPECT_EQ(series->Date[3], kDay + 2);
    EXPECT_EQ(series->XPosition[2], 50);
    EXPECT_EQ(series->Volume[1], 100);
    EXPECT_EQ(series->Volume[3], std::numeric_limits<std::int32_t>::max());
    TStockGraph empty;
    // Reusing the filled series shows that an empty source resets the count, so bars of an earlier
    // copy are no longer counted.
    empty.CopyToSeries(*series);
    EXPECT_EQ(series->Count, 0);
}

}  // namespace
}  // namespace kvt
