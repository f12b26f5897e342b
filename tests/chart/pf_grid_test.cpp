/*
 * Checks how a price series becomes the cells of a Point & Figure grid. Small hand-made series go
 * through DrawPFGrid, which fills a column table and a cell table and returns a label, the rate
 * shown and the place of the last price. Trend lines are then drawn into the same cell table, so
 * they need a finished drawing first. Cells are addressed as column, then row, with prices in
 * column 0 and the highest box in row 1.
 */
#include "chart/pf_grid.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/sys/date_time.h"

namespace kvt {
namespace {

// The order is low, high, close; the open is not given and is set equal to the close.
struct Bar {
    double Low, High, Close;
};

// Daily bars from 4 March 2024 on.
std::unique_ptr<PriceSeries> MakeSeries(std::initializer_list<Bar> bars) {
    auto s = std::make_unique<PriceSeries>();
    const double first = EncodeDate(2024, 3, 4);
    for (const Bar& b : bars) {
        // Count is raised first, so bars start at index 1 and the first one falls on 4 March
        // itself.
        const auto k = static_cast<std::size_t>(++s->Count);
        s->Date[k] = first + static_cast<double>(k) - 1;
        s->Open[k] = b.Close;
        s->Low[k] = b.Low;
        s->High[k] = b.High;
        s->Close[k] = b.Close;
    }
    return s;
}

// A request for fixed boxes with a reversal of 3, over the whole of March 2024, which covers the
// bars of MakeSeries. The box is in the units of the series, before the multiplier divides them.
PFDrawRequest FixedBox(double box, std::string multiplier = "1") {
    PFDrawRequest r;
    r.Scale = {kPFBoxFixed, 0, box, 3};
    r.FromDate = EncodeDate(2024, 3, 1);
    r.UntilDate = EncodeDate(2024, 3, 31);
    r.Multiplier = std::move(multiplier);
    return r;
}

// One X column from 10 to 14; then an O column down to 10; then an X from 11 to 14.
const std::initializer_list<Bar> kOneColumn = {{10, 10, 10}, {13.5, 14, 14}};
// With boxes of 1 the low of 10 is four boxes under 14, enough to turn the column down, and the
// high of 14 turns it up again.
const std::initializer_list<Bar> kThreeColumns = {{10, 10, 10}, {13.5, 14, 14}, {10, 13, 10.5}, {12, 14, 13.5}};

TEST(PFGrid, OneRisingColumnLaysOutRowsPricesMonthAndYear) {
    const auto series = MakeSeries(kOneColumn);
    PFColumnTable columns;
    PFCellTable t;
    const auto drawn = DrawPFGrid(*series, FixedBox(1), columns, t);
    ASSERT_TRUE(drawn.ok()) << drawn.error();
    EXPECT_EQ(columns.Count, 1);
    // Five boxes from 10 to 14, a blank row above, a blank row below and the year row make eight.
    EXPECT_EQ(t.RowCount(), 8);
    EXPECT_EQ(t.ColCount(), 4);
    const struct {
        int row;
        const char* cell;
        const char* price;
    } rows[] = {{0, "", ""}, {1, "X", "14"}, {2, "X", "13"}, {3, "X", "12"}, {4, "X", "11"},
                {5, "3", "10"}, {6, "", ""}, {7, "24", ""}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(t.At(1, r.row), r.cell);
        EXPECT_EQ(t.At(0, r.row), r.price);
    }
    // The date and price come from the second bar, 5 March, which closed at 14.
    EXPECT_EQ(drawn->Label, "05/03/2024 - 14.0000");
    EXPECT_DOUBLE_EQ(drawn->ShownRate, 14);
    // A month number inside a column takes the column's colour; the year row keeps its own.
    EXPECT_EQ(PFCellColorAt(t, 1, 5), PFCellColor::Green);
    EXPECT_EQ(PFCellColorAt(t, 1, 1), PFCellColor::Green);
    EXPECT_EQ(PFCellColorAt(t, 1, 7), PFCellColor::Default);
}

TEST(PFGrid, SecondColumnOfTheSameMonthCarriesNoMarks) {
    const auto series = MakeSeries(kThreeColumns);
    PFColumnTable columns;
    PFCellTable t;
    ASSERT_TRUE(DrawPFGrid(*series, FixedBox(1), columns, t).ok());
    ASSERT_EQ(columns.Count, 3);
    EXPECT_EQ(t.At(1, 5), "3");
    EXPECT_EQ(t.At(1, 7), "24");
    // A price's row is 1 + (14 - price), so the O boxes from 13 down to 10 fill rows 2 to 5.
    for (int row = 2; row <= 5; ++row) EXPECT_EQ(t.At(2, row), "O") << row;
    EXPECT_EQ(t.At(2, 7), "");
    EXPECT_EQ(PFCellColorAt(t, 2, 5), PFCellColor::Red);
}

TEST(PFGrid, MultiplierDividesPricesAndLabelButNotShownRate) {
    auto series = MakeSeries(kOneColumn);
    // Prices and box grow by the same factor, so the boxes are the same as with the plain series.
    // Only the texts are divided, 140000 / 10000 = 14, while ShownRate stays at 140000.
    for (std::size_t k = 1; k <= 2; ++k) {
        series->Close[k] *= 10000;
        series->High[k] *= 10000;
        series->Low[k] *= 10000;
        series->Open[k] *= 10000;
    }
    PFColumnTable columns;
    PFCellTable t;
    const auto drawn = DrawPFGrid(*series, FixedBox(10000, "10000"), columns, t);
    ASSERT_TRUE(drawn.ok());
    EXPECT_EQ(t.At(0, 1), "14");
    EXPECT_EQ(t.At(0, 5), "10");
    EXPECT_EQ(drawn->Label, "05/03/2024 - 14.0000");
    EXPECT_DOUBLE_EQ(drawn->ShownRate, 140000);
}

// The window opens its grid where the chart ends: the last column and the box of
// the close shown, which may lie inside the column when the price has not turned.
TEST(PFGrid, ResultNamesTheLastColumnAndThePriceRow) {
    // A close between two boxes belongs to the upper one here: 13.5 is in box 14, row 1, and 12.5
    // in box 13, row 2.
    const struct {
        std::initializer_list<Bar> bars;
        int lastColumn, priceRow;
    } cases[] = {
        {kOneColumn, 1, 1},
        {kThreeColumns, 3, 1},
        // Down to 12.5 without a turn: the third column stays, the close is in box 13.
        {{{10, 10, 10}, {13.5, 14, 14}, {10, 13, 10.5}, {12, 14, 13.5}, {12.2, 13, 12.5}}, 3, 2},
    };
    for (const auto& c : cases) {
        // Puts both expected numbers into one trace: 23 means price row 2 and last column 3.
        SCOPED_TRACE(c.priceRow * 10 + c.lastColumn);
        const auto series = MakeSeries(c.bars);
        PFColumnTable columns;
        PFCellTable t;
        const auto drawn = DrawPFGrid(*series, FixedBox(1), columns, t);
        ASSERT_TRUE(drawn.ok()) << drawn.error();
        EXPECT_EQ(drawn->LastColumn, columns.Count);
        EXPECT_EQ(drawn->LastColumn, c.lastColumn);
        EXPECT_EQ(drawn->PriceRow, c.priceRow);
        EXPECT_EQ(t.At(0, drawn->PriceRow), c.priceRow == 1 ? "14" : "13");
    }
}

TEST(PFGrid, DoubleClickDrawsAndErasesRisingLine) {
    const auto series = MakeSeries(kThreeColumns);
    PFColumnTable columns;
    PFCellTable t;
    ASSERT_TRUE(DrawPFGrid(*series, FixedBox(1), columns, t).ok());
    // Six columns, 0 to 5, so the line has room to pass the last chart column and reach column 4.
    ASSERT_EQ(t.ColCount(), 6);
    // Just below the O column's bottom (row 5).
    DrawTrendLine(t, 2, 6);
    EXPECT_EQ(t.At(2, 6), "+");
    EXPECT_EQ(t.At(3, 5), "+");
    EXPECT_EQ(t.At(4, 4), "+");
    EXPECT_EQ(PFCellColorAt(t, 2, 6), PFCellColor::Blue);
    // The same call on a cell that already holds a plus takes the line away again, so the cell's
    // content decides between drawing and erasing.
    DrawTrendLine(t, 2, 6);
    EXPECT_EQ(t.At(2, 6), "");
    EXPECT_EQ(t.At(3, 5), "");
    EXPECT_EQ(t.At(4, 4), "");
    // A cell holding a box changes nothing.
    const auto before = t.Rows();
    DrawTrendLine(t, 1, 3);
    EXPECT_EQ(t.Rows(), before);
}

TEST(PFGrid, AutomaticLinesOnAndOff) {
    const auto series = MakeSeries({{10, 10, 10}, {13.5, 20, 20}, {10, 19, 10.5}, {12, 16, 15.5}, {9, 15, 9.5},
                                    {9, 14, 13.5}});
    PFColumnTable columns;
    PFCellTable t;
    auto request = FixedBox(1);
    request.AutoLines = true;
    ASSERT_TRUE(DrawPFGrid(*series, request, columns, t).ok());
    int plus = 0;
    for (const auto& row : t.Rows())
        for (const auto& cell : row) plus += cell == "+";
    // Some plus must exist first, otherwise the check after switching the lines off would pass on
    // a grid that never had any.
    EXPECT_GT(plus, 0);
    AutoDrawLines(t, false);
    for (const auto& row : t.Rows())
        for (const auto& cell : row) EXPECT_NE(cell, "+");
}

TEST(PFGrid, RefusedDrawingsKeepTheGrid) {
    const auto series = MakeSeries(kOneColumn);
    PFColumnTable columns;
    PFCellTable t;
    // A good drawing comes first, so that there is something to keep; the refused calls below
    // reuse the same two tables.
    ASSERT_TRUE(DrawPFGrid(*series, FixedBox(1), columns, t).ok());
    const auto before = t.Rows();
    const auto empty = std::make_unique<PriceSeries>();
    // Boxes of 0 and -1 are refused as such. A box of 0.0005 would need 4 / 0.0005 = 8000 boxes
    // for the range from 10 to 14, which is too many. The last row has a good box but no bars.
    const struct {
        const PriceSeries* series;
        double box;
        const char* message;
    } cases[] = {{series.get(), 0, kPFBadBoxMessage},
                 {series.get(), -1, kPFBadBoxMessage},
                 {series.get(), 0.0005, kPFTooLargeMessage},
                 {empty.get(), 1, kPFNoDataMessage}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        const auto drawn = DrawPFGrid(*c.series, FixedBox(c.box), columns, t);
        ASSERT_FALSE(drawn.ok());
        EXPECT_EQ(drawn.error(), c.message);
        EXPECT_EQ(t.Rows(), before);
        EXPECT_EQ(columns.Count, 1);
    }
}

TEST(PFBoxLadder, RowsFollowTheLadderOfVaryingBoxes) {
    PFBoxLadder ladder;
    ASSERT_TRUE(ladder.Build({kPFBoxByPrice, 0, 0, 3}, 18, 23, 100).ok());
    // 18, 18.5, 19, 19.5, 20, 21, 22, 23
    EXPECT_EQ(ladder.Steps(), 7);
    EXPECT_EQ(ladder.CountBoxes(20), 4);
    EXPECT_EQ(ladder.CountBoxes(23), 7);
    EXPECT_EQ(ladder.CountBoxes(18), 0);
}

}  // namespace
}  // namespace kvt
