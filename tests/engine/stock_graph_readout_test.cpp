#include <gtest/gtest.h>

#include "engine/stock_graph.h"
#include "platform/sys/number_format.h"
#include "tests/engine/stock_graph_test_support.h"

namespace kvt {
namespace {

using test::MakeSeries;

const TDateTime kDay = EncodeDate(2024, 3, 3);

TEST(StockGraphReadout, PriceFormatFollowsTheDigitsBeforeThePoint) {
    struct Case {
        double close;
        const char* format;
        const char* text;
    };
    const Case cases[] = {
        {12.5, "%1.4f", "12.5000"},    {1.25, "%1.4f", "1.2500"},   {0.5, "%1.4f", "0.5000"},
        {123.45, "%f", "123.45"},      {1234.5, "%f", "1234.50"},   {12345.6, "%5.0f", "12346"},
        {123456789.5, "%5.0f", "123456790"}, {100, "%f", "100.00"}, {1234567890.5, "%f", "1234567890.50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.close);
        EXPECT_EQ(ReadoutPriceFormat(c.close), c.format);
        EXPECT_EQ(FormatNumber(ReadoutPriceFormat(c.close), c.close), c.text);
    }
}

TEST(StockGraphReadout, TextsOfADailyBar) {
    auto g = MakeSeries({10, 10, 12.5, 12.4}, kDay);
    g->Open[3] = 12;
    g->Low[3] = 12;
    g->High[3] = 13;
    g->Volume[3] = 1234567;
    const BarReadout r = g->GetBarReadout(3, kDay + 2);
    EXPECT_EQ(r.DateText, "05/03/2024");
    EXPECT_EQ(r.CloseText, "12.5000");
    EXPECT_EQ(r.OpenText, "12.0000");
    EXPECT_EQ(r.HighText, "13.0000");
    EXPECT_EQ(r.LowText, "12.0000");
    EXPECT_EQ(r.VolumeText, "1,234,567");
    EXPECT_EQ(r.ChangeText, "+25.00%");
    EXPECT_EQ(r.OpenCloseText, "4.17%");
    EXPECT_EQ(r.GapText, "20.00%");
    EXPECT_EQ(r.RangeText, "8.33%");
    // Found from the date alone; a fall has no plus sign.
    const BarReadout next = g->GetBarReadout(0, kDay + 3);
    EXPECT_EQ(next.ChangeText, "-0.80%");
    // Large prices are grouped; a close outside its bar's range widens it.
    g->Close[2] = 12345.6;
    g->High[2] = 12000;
    const BarReadout big = g->GetBarReadout(2, kDay + 1);
    EXPECT_EQ(big.CloseText, "12,346");
    EXPECT_EQ(big.HighText, "12,346");
    EXPECT_EQ(big.ChangeText, "+123356.00%");
}

// Bars scrolled out of the visible range give way to the nearest visible bar,
// whether asked by date or by index.
TEST(StockGraphReadout, FollowsTheVisibleRange) {
    auto g = MakeSeries({10, 11, 12, 13, 14, 15, 16, 17, 18, 19}, kDay);
    g->FirstVisibleBar = 4;
    g->LastVisibleBar = 7;
    const struct {
        std::int32_t index;
        TDateTime date;
        const char* close;
    } cases[] = {{0, kDay, "13.00"},     {0, kDay + 4, "14.00"}, {0, kDay + 9, "16.00"},
                 {0, kDay + 30, "16.00"}, {2, kDay + 1, "13.00"}, {9, kDay + 8, "16.00"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + " " + std::to_string(c.date - kDay));
        EXPECT_EQ(g->GetBarReadout(c.index, c.date).CloseText, c.close);
    }
}

TEST(StockGraphReadout, NoChangeForTheFirstBarOrAZeroReference) {
    auto g = MakeSeries({0, 10, 10.0005}, kDay);
    EXPECT_EQ(g->GetBarReadout(1, kDay).ChangeText, "0.0");
    EXPECT_EQ(g->GetBarReadout(2, kDay + 1).ChangeText, "0.0");
    EXPECT_EQ(g->GetBarReadout(3, kDay + 2).ChangeText, "0.0");  // below a hundredth of a percent
    EXPECT_EQ(g->GetBarReadout(2, kDay + 1).GapText, "");
    // In the percent form the change is the difference of the two closes.
    g->Close[3] = 12;
    g->PriceScale = 1;
    EXPECT_EQ(g->GetBarReadout(3, kDay + 2).ChangeText, "+2.00%");
}

TEST(StockGraphReadout, IntradayBarsCompareWithThePreviousDaysClose) {
    auto g = MakeSeries({10, 11, 20, 21, 22}, kDay, 0.1);
    g->Dates[3] = kDay + 1.4;
    g->Dates[4] = kDay + 1.5;
    g->Dates[5] = kDay + 1.6;
    g->Intraday = 1;
    const BarReadout r = g->GetBarReadout(5, kDay + 1.6);
    EXPECT_EQ(r.ChangeText, "+100.00%");
    EXPECT_EQ(r.DateText, "04/03,14:24");
}

TEST(StockGraphReadout, TextsOnlyForTheBarOfTheDate) {
    auto g = MakeSeries({10, 11, 12, 13, 14}, kDay);
    g->FirstVisibleBar = 2;
    g->LastVisibleBar = 4;
    // Bar 2 asked with the date of another day inside the visible run: nothing to show.
    EXPECT_EQ(g->GetBarReadout(2, kDay + 2).CloseText, "");
    // Dates at or beyond the visible edges show the bar. A whole number has no
    // decimal point to place, so it gets two decimals.
    EXPECT_EQ(g->GetBarReadout(3, kDay + 10).CloseText, "12.00");
    EXPECT_EQ(g->GetBarReadout(3, kDay - 10).CloseText, "12.00");
    TStockGraph empty;
    EXPECT_EQ(empty.GetBarReadout(1, kDay).CloseText, "");
}

}  // namespace
}  // namespace kvt
