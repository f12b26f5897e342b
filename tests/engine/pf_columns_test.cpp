/*
 * Tests how PFBoxSize picks a box height from a price and how BuildPFColumns turns highs, lows and
 * closes into alternating X and O columns. The hand-made cases go through Days, which dates its
 * bars one day apart from kFirstDay, so ranges and expected dates are offsets from that day. After
 * the series, the builder takes the box mode (1 by price, 2 by percent, 3 fixed), the reversal in
 * boxes, the from and until dates, the percent and the fixed box. It fills a PFColumnTable whose
 * columns are read from index 1, and returns false when no usable box results.
 */
#include "engine/pf_columns.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/engine/indicator_test_support.h"

namespace kvt {
namespace {

struct Day {
    double H, L, C;
};

constexpr double kFirstDay = 45000;

// Bars go into slots 1 to Count, since a PriceSeries is read from index 1. The open is set to the
// close because Day carries none.
std::unique_ptr<PriceSeries> Days(const std::vector<Day>& days) {
    auto s = std::make_unique<PriceSeries>();
    s->Count = static_cast<std::int32_t>(days.size());
    for (std::size_t i = 0; i < days.size(); ++i) {
        s->Date[i + 1] = kFirstDay + static_cast<double>(i);
        s->High[i + 1] = days[i].H;
        s->Low[i + 1] = days[i].L;
        s->Close[i + 1] = days[i].C;
        s->Open[i + 1] = days[i].C;
    }
    return s;
}

TEST(PFBoxSize, ByPriceEachBoundBelongsToTheRowThatStartsThere) {
    // Pairs on either side of a bound pin where it belongs: 0.99 still gives 0.125 while 1 gives
    // 0.25. Prices below the table, even negative ones, get the smallest box, and those from 50000
    // up stay at 200.
    const struct {
        double price, box;
    } rows[] = {{0.1, 0.0625}, {0.25, 0.125}, {0.99, 0.125}, {1, 0.25},    {19.99, 0.5},  {20, 1},
                {99.9, 1},     {100, 2},      {499, 4},      {500, 5},     {1000, 10},    {5000, 15},
                {7500, 20},    {10000, 25},   {12500, 30},   {15000, 40},  {20000, 50},   {25000, 100},
                {50000, 200},  {99999, 200},  {100000, 200}, {2e6, 200},   {-5, 0.0625}};
    for (const auto& r : rows) EXPECT_EQ(PFBoxSize(1, r.price, 0), r.box) << r.price;
}

TEST(PFBoxSize, ByPercentTheLargestStepNotAboveIt) {
    // The percent is first turned into an amount: 4.9% of 1000 is 49, and the largest step not
    // above it is 20. Amounts under the smallest step, including zero, give 0.0625, and 10% of 1e6
    // is capped at 500.
    const struct {
        double price, percent, box;
    } rows[] = {{1000, 1, 10},   {1000, 0.5, 5},  {100, 0.1, 0.0625}, {100, 0.125, 0.125}, {100, 0.3, 0.25},
                {100, 2.5, 2},   {1000, 4.9, 20}, {1000, 30, 300},    {1000, 50, 500},     {1e6, 10, 500},
                {1000, 0, 0.0625}};
    for (const auto& r : rows) EXPECT_EQ(PFBoxSize(2, r.price, r.percent), r.box) << r.price << " " << r.percent;
    // Only modes 1 and 2 derive a box here; a fixed box is handed to BuildPFColumns instead, so
    // mode 3 gives 0.
    EXPECT_EQ(PFBoxSize(3, 100, 1), 0);
    EXPECT_EQ(PFBoxSize(0, 100, 1), 0);
}

TEST(PFColumns, TheLevelStartsAtTheFirstCloseRoundedDown) {
    // A close of 103.7 has a box of 2, and 51 whole boxes make 102. The second high of 104 is
    // exactly one box above that level and opens no column.
    const auto s = Days({{104, 103, 103.7}, {104, 102.5, 103}});
    PFColumnTable t;
    ASSERT_TRUE(BuildPFColumns(*s, 1, 3, kFirstDay, kFirstDay + 1, 0, 0, t));
    EXPECT_EQ(t.Count, 0);
    EXPECT_EQ(t.LowestBox, 102);
    EXPECT_EQ(t.HighestBox, 102);
}

TEST(PFColumns, RisingFallingAndReversing) {
    // Fixed box 1, reversal 3, from 100.
    const auto s = Days({{100.5, 99.5, 100},
                         {101.5, 100, 101},   // opens X: 100 -> 101
                         {103.2, 101, 103},   // X to 103
                         {103, 101, 102},     // neither 1 up nor 3 down
                         {102, 99.5, 100},    // 3.5 down from 103: O column 102 -> 100
                         {100.5, 97.2, 98},   // O to 98 (ceil of 97.2)
                         {102.1, 98, 102}});  // 4.1 up from 98: X column 99 -> 102
    PFColumnTable t;
    ASSERT_TRUE(BuildPFColumns(*s, 3, 3, kFirstDay, kFirstDay + 6, 0, 1, t));
    ASSERT_EQ(t.Count, 3);
    const PFColumn& x = t.Columns[1];
    EXPECT_EQ(x.Kind, 'X');
    EXPECT_EQ(x.FirstDate, kFirstDay);  // the first column starts at the range's first bar
    EXPECT_EQ(x.FirstBox, 100);
    EXPECT_EQ(x.LastBox, 103);
    // The fourth bar adds no box, so the column's last date stays on the third.
    EXPECT_EQ(x.LastDate, kFirstDay + 2);
    const PFColumn& o = t.Columns[2];
    EXPECT_EQ(o.Kind, 'O');
    EXPECT_EQ(o.FirstDate, kFirstDay + 4);
    EXPECT_EQ(o.FirstBox, 102);
    EXPECT_EQ(o.LastBox, 98);
    EXPECT_EQ(o.LastDate, kFirstDay + 5);
    const PFColumn& x2 = t.Columns[3];
    EXPECT_EQ(x2.Kind, 'X');
    EXPECT_EQ(x2.FirstBox, 99);
    EXPECT_EQ(x2.LastBox, 102);
    // The bounds cover all three columns: 98 comes from the O column and 103 from the first X.
    EXPECT_EQ(t.LowestBox, 98);
    EXPECT_EQ(t.HighestBox, 103);
}

TEST(PFColumns, ABarThatExtendsAndReversesDoesBothInOrder) {
    // From 100 with box 1 and reversal 3: after bar 2 the level is 102; bar 3
    // reaches 104 and falls to 98.6, 3.4 boxes below the level it started from.
    const auto s = Days({{100.5, 99.5, 100}, {102.2, 100, 102}, {104.3, 98.6, 100}});
    PFColumnTable t;
    ASSERT_TRUE(BuildPFColumns(*s, 3, 3, kFirstDay, kFirstDay + 2, 0, 1, t));
    ASSERT_EQ(t.Count, 2);
    EXPECT_EQ(t.Columns[1].LastBox, 104);  // first extended to the new top
    EXPECT_EQ(t.Columns[2].Kind, 'O');
    EXPECT_EQ(t.Columns[2].FirstBox, 103);  // one box below it
    EXPECT_EQ(t.Columns[2].LastBox, 99);    // the low rounded up
    EXPECT_EQ(t.Columns[2].FirstDate, kFirstDay + 2);
}

TEST(PFColumns, NoRangeNoColumns) {
    const auto s = Days({{101, 99, 100}, {110, 100, 109}, {120, 105, 119}});
    PFColumnTable t;
    // The from date lies after the until date, yet the level is still taken from the bar at the
    // from date.
    ASSERT_TRUE(BuildPFColumns(*s, 1, 3, kFirstDay + 2, kFirstDay + 1, 0, 0, t));
    EXPECT_EQ(t.Count, 0);
    EXPECT_EQ(t.LowestBox, t.HighestBox);
    EXPECT_EQ(t.LowestBox, 118);  // 119 in boxes of 2
    ASSERT_TRUE(BuildPFColumns(*s, 1, 3, kFirstDay + 1, kFirstDay + 1, 0, 0, t));
    EXPECT_EQ(t.Count, 0);
    // The close of 109 rounds down to 108 in boxes of 2.
    EXPECT_EQ(t.LowestBox, 108);
}

TEST(PFColumns, AnUnusableBoxIsRefused) {
    const auto s = Days({{101, 99, 100}, {110, 100, 109}});
    PFColumnTable t;
    // A stale count shows that a refused call also empties the table.
    t.Count = 5;
    EXPECT_FALSE(BuildPFColumns(*s, 3, 3, kFirstDay, kFirstDay + 1, 0, 0, t));
    EXPECT_EQ(t.Count, 0);
    EXPECT_FALSE(BuildPFColumns(*s, 3, 3, kFirstDay, kFirstDay + 1, 0, -1, t));
    // An unknown mode is refused even though the fixed box of 1 would be usable.
    EXPECT_FALSE(BuildPFColumns(*s, 4, 3, kFirstDay, kFirstDay + 1, 0, 1, t));
    EXPECT_TRUE(BuildPFColumns(*s, 2, 3, kFirstDay, kFirstDay + 1, 0, 0, t));  // percent 0: the smallest box
}

TEST(PFColumns, AWholeSeriesStaysWithinItsTable) {
    const auto s = test::ToSeries(test::DemoBars(1350));
    PFColumnTable t;
    // A reversal of one box turns columns most readily, which puts the most strain on the table's
    // limit.
    ASSERT_TRUE(BuildPFColumns(*s, 1, 1, s->Date[1], s->Date[1350], 0, 0, t));
    EXPECT_GT(t.Count, 10);
    EXPECT_LE(t.Count, kMaxPFColumns);
    for (std::int32_t c = 1; c <= t.Count; ++c) {
        const PFColumn& col = t.Columns[static_cast<std::size_t>(c)];
        EXPECT_TRUE(col.Kind == 'X' || col.Kind == 'O');
        EXPECT_GE(col.LastBox, t.LowestBox);
        EXPECT_LE(col.LastBox, t.HighestBox);
        if (c > 1) {
            // A reversal is what starts a new column, so neighbours must differ in kind.
            EXPECT_NE(col.Kind, t.Columns[static_cast<std::size_t>(c - 1)].Kind);
        }
    }
    // The until date on the last bar's day takes the last bar.
    PFColumnTable whole;
    ASSERT_TRUE(BuildPFColumns(*s, 1, 1, s->Date[1], s->Date[1350] + 0.5, 0, 0, whole));
    EXPECT_EQ(whole.Count, t.Count);
}

}  // namespace
}  // namespace kvt
