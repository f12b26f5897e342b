#include "engine/price_structure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace kvt {
namespace {

// 1-based arrays of bars given as (open, high, low, close).
struct Arrays {
    std::vector<double> O{0}, H{0}, L{0}, C{0};
    void Add(double o, double h, double l, double c) {
        O.push_back(o);
        H.push_back(h);
        L.push_back(l);
        C.push_back(c);
    }
    StructureBars View() const { return {O, H, L, C, static_cast<std::int32_t>(C.size()) - 1}; }
};

Arrays Rising(int n) {
    Arrays a;
    for (int i = 1; i <= n; ++i) a.Add(100 + i - 0.5, 100 + i + 0.5, 100 + i - 1, 100 + i);
    return a;
}

TEST(Sequences, UnderFiveBarsThereIsNone) {
    const SequenceScan scan = ScanSequences(Rising(4).View(), true, false);
    EXPECT_TRUE(scan.Bars.empty());
    EXPECT_EQ(scan.State, 0);
    EXPECT_EQ(scan.Level, 0);
}

TEST(Sequences, LongPeriodsStartAtANewHighAfterBarTen) {
    // A steady rise has no three-bar low or high to start from.
    const Arrays a = Rising(20);
    EXPECT_EQ(ScanSequences(a.View(), false, false).State, 0);
    const SequenceScan scan = ScanSequences(a.View(), true, false);
    EXPECT_EQ(scan.Bars[10].State, 0);
    EXPECT_EQ(scan.Bars[11].State, 1);
    EXPECT_EQ(scan.Bars[11].Level, a.L[11]);
    EXPECT_EQ(scan.State, 1);
    EXPECT_EQ(scan.Code, 2);
}

TEST(Sequences, AThreeBarLowStartsARisingSequenceThatTurns) {
    Arrays a;
    const double closes[] = {10, 9.5, 9, 8.5, 8, 8.5, 9, 9.5, 10, 10.5, 10.2, 9.9, 9.6, 9.3, 9};
    double before = 10;
    for (const double c : closes) {
        const double o = c < before ? c + 0.05 : c - 0.05;  // falling bars close below their open
        a.Add(o, std::max(o, c) + 0.1, std::min(o, c) - 0.1, c);
        before = c;
    }
    const SequenceScan scan = ScanSequences(a.View(), false, false);
    // Bar 5 (low 7.9) starts it; the level follows the lows of the new highs.
    EXPECT_EQ(scan.Bars[5].State, 1);
    EXPECT_EQ(scan.Bars[5].Level, 7.9);
    EXPECT_EQ(scan.Bars[9].Level, a.L[9]);
    // It turns falling when a close drops below the level against its open.
    std::int32_t turn = 0;
    for (std::int32_t b = 6; b <= 15; ++b)
        if (scan.Bars[static_cast<std::size_t>(b)].State == 2 && turn == 0) turn = b;
    ASSERT_EQ(turn, 11);
    EXPECT_LT(a.C[11], scan.Bars[10].Level);
    // The turn reports the highest high of the rising stretch.
    EXPECT_EQ(scan.Bars[static_cast<std::size_t>(turn)].EndedExtreme, 10.6);
    EXPECT_EQ(scan.Bars[static_cast<std::size_t>(turn)].EndedExtremeBar, 10);
}

TEST(Darvas, APercentageOfZeroTakesAnyHeight) {
    // A box from bar 3 to bar 12: top 110 at bar 5, bottom 90 at bar 8, then a breakout.
    Arrays a;
    for (int i = 1; i <= 20; ++i) a.Add(100, 101, 99, 100);
    a.H[5] = 110;
    a.L[8] = 90;
    a.C[13] = 111;
    const std::vector<DarvasBox> any = FindDarvasBoxes(a.View(), 0, 2);
    ASSERT_FALSE(any.empty());
    EXPECT_EQ(any[0].Start, 3);
    EXPECT_EQ(any[0].Top, 110);
    EXPECT_EQ(any[0].Bottom, 90);
    EXPECT_EQ(any[0].BreakBar, 13);
    EXPECT_EQ(any[0].End, 12);
    // A box taller than 20 % of its bottom (20 / 90) is discarded; 25 % keeps it.
    for (const DarvasBox& box : FindDarvasBoxes(a.View(), 20, 2)) EXPECT_FALSE(box.Top == 110 && box.Bottom == 90);
    EXPECT_EQ(FindDarvasBoxes(a.View(), 25, 2)[0].Top, 110);
}

TEST(Darvas, ABottomOfZeroSkipsTheBox) {
    Arrays a;
    for (int i = 1; i <= 20; ++i) a.Add(100, 101, 99, 100);
    a.H[5] = 110;
    a.L[8] = 0;  // damaged bar
    a.C[13] = 111;
    for (const DarvasBox& box : FindDarvasBoxes(a.View(), 10, 2)) EXPECT_NE(box.Bottom, 0);
    for (const DarvasBox& box : FindDarvasBoxes(a.View(), 0, 2)) EXPECT_NE(box.Bottom, 0);
}

TEST(MinMaxAreas, EqualLowsInARowAreEachALocalLow) {
    Arrays a;
    for (int i = 1; i <= 30; ++i) a.Add(100, 101, 99, 100);
    for (int i = 12; i <= 14; ++i) a.L[static_cast<std::size_t>(i)] = 95;
    const std::vector<AreaLine> lines = FindMinMaxAreas(a.View(), 1, 30, 5);
    std::vector<AreaLine> lows;
    for (const AreaLine& l : lines)
        if (l.Low && l.Price == 95) lows.push_back(l);
    // Bars 12, 13 and 14 are local lows, each joined to the next local low: 13, 14
    // and then the flat bar 19, the first whose window no longer reaches 95.
    ASSERT_EQ(lows.size(), 3u);
    EXPECT_EQ(lows[0].FromPosition, 7);
    EXPECT_EQ(lows[0].ToPosition, 12);
    EXPECT_EQ(lows[1].FromPosition, 8);
    EXPECT_EQ(lows[1].ToPosition, 13);
    EXPECT_EQ(lows[2].FromPosition, 9);
    EXPECT_EQ(lows[2].ToPosition, 18);
    // The last local low's line runs to the last visible bar.
    EXPECT_TRUE(lines.back().Low || lines[lines.size() - 2].Low);
    for (const AreaLine& l : lines) EXPECT_LE(l.ToPosition, 30);
}

TEST(MinMaxAreas, AnExtremeOnTheFirstScannedBarStartsAtTheLeftEdge) {
    Arrays a;
    for (int i = 1; i <= 30; ++i) a.Add(100, 101, 99, 100);
    a.H[5] = 105;  // the first bar scanned from the first visible bar 1 with N = 5
    const std::vector<AreaLine> lines = FindMinMaxAreas(a.View(), 1, 30, 5);
    bool found = false;
    for (const AreaLine& l : lines)
        if (!l.Low && l.Price == 105) {
            found = true;
            EXPECT_EQ(l.FromPosition, 0);
        }
    EXPECT_TRUE(found);
}

}  // namespace
}  // namespace kvt
