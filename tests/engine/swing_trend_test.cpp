#include "engine/swing_trend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "tests/engine/indicator_test_support.h"

namespace kvt {
namespace {

struct Row {
    double O, H, L, C;
    std::int32_t V = 100;
};

std::unique_ptr<PriceSeries> SeriesOf(const std::vector<Row>& rows, TDateTime firstDay = 45000) {
    auto s = std::make_unique<PriceSeries>();
    s->Count = static_cast<std::int32_t>(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        s->Date[i + 1] = firstDay + static_cast<double>(i);
        s->Open[i + 1] = rows[i].O;
        s->High[i + 1] = rows[i].H;
        s->Low[i + 1] = rows[i].L;
        s->Close[i + 1] = rows[i].C;
        s->Volume[i + 1] = rows[i].V;
    }
    return s;
}

// n flat bars around 10.
std::vector<Row> Flat(std::size_t n) { return std::vector<Row>(n, Row{10, 11, 9, 10}); }

// A triangle wave: closes from 8 to 12 and back every 8 bars, each bar half a
// point either side of its close, opening at the close before.
std::vector<Row> Zigzag(std::size_t n) {
    std::vector<Row> rows;
    double before = 10;
    for (std::size_t k = 0; k < n; ++k) {
        const int phase = static_cast<int>(k % 8);
        const double c = 8 + (phase <= 4 ? phase : 8 - phase);
        rows.push_back({before, c + 0.5, c - 0.5, c});
        before = c;
    }
    return rows;
}

TEST(SwingTrend, BelowTenBarsGivesNothingAndWritesNothing) {
    const auto s = SeriesOf(Zigzag(40));
    SwingTrendResult r;
    r.TroughPrice = 123;
    r.BreakState = 7;
    r.TargetMode = 2;
    EXPECT_EQ(AnalyzeSwingTrend(*s, 9, r), 0);
    EXPECT_EQ(r.TroughPrice, 123);
    EXPECT_EQ(r.BreakState, 7);
    EXPECT_EQ(r.TargetMode, 2);
    // A last bar beyond the series is the series' last bar.
    const auto short9 = SeriesOf(Zigzag(9));
    EXPECT_EQ(AnalyzeSwingTrend(*short9, 50, r), 0);
    EXPECT_EQ(r.TroughPrice, 123);
}

TEST(SwingTrend, APivotThatIsBothLowAndHighStartsADownSwing) {
    std::vector<Row> rows = Flat(14);
    rows[4] = {10, 12, 8, 10};  // bar 5: below every low and above every high around it
    const auto s = SeriesOf(rows);
    SwingTrendResult r;
    EXPECT_EQ(AnalyzeSwingTrend(*s, 14, r), 2);
    EXPECT_EQ(r.TroughBar, 5);  // the down-swing's trough follows from its first bar
    EXPECT_EQ(r.PeakBar, 0);
    // Three bars before the last bar the pivot may not start the first swing.
    EXPECT_EQ(AnalyzeSwingTrend(*s, 10, r), 2);
    std::vector<Row> late = Flat(14);
    late[7] = {10, 12, 8, 10};  // bar 8 of a call up to bar 11: 8 is not below 11 - 3
    const auto s2 = SeriesOf(late);
    EXPECT_EQ(AnalyzeSwingTrend(*s2, 11, r), 0);
    EXPECT_EQ(AnalyzeSwingTrend(*s2, 12, r), 2);
}

// An up-swing from a pivot low at bar 5 (stop 8, the low of bar 5).
std::vector<Row> UpSwing() {
    std::vector<Row> rows = Flat(12);
    rows[4] = {9.5, 10, 8, 9.5};
    for (std::size_t k = 5; k < 12; ++k) rows[k] = {9.6, 10.2, 8.5, 9.8};
    return rows;
}

TEST(SwingTrend, UpSwingStartsAtAThreeBarLow) {
    const auto s = SeriesOf(UpSwing());
    SwingTrendResult r;
    EXPECT_EQ(AnalyzeSwingTrend(*s, 12, r), 1);
    EXPECT_EQ(r.PeakBar, 6);  // bar 6 is the first high above bar 5's
}

TEST(SwingTrend, ABarThatRaisesTheStopNeverReverses) {
    std::vector<Row> rows = UpSwing();
    // Bar 12 makes a new high and closes above the old stop (8), but below its own
    // low (a damaged bar) and its open: it raises the stop to its low and stays up.
    rows[11] = {12, 12.5, 11, 10.5};
    const auto s = SeriesOf(rows);
    SwingTrendResult r;
    EXPECT_EQ(AnalyzeSwingTrend(*s, 12, r), 1);
    EXPECT_EQ(r.StateBefore, 1);
    // A bar below the stop that closes below its open reverses it.
    std::vector<Row> below = UpSwing();
    below[11] = {9.6, 9.7, 7, 7.5};  // closes below the stop and below its open
    EXPECT_EQ(AnalyzeSwingTrend(*SeriesOf(below), 12, r), 2);
}

TEST(SwingTrend, ACloseBeyondTheStopAloneKeepsTheSwing) {
    std::vector<Row> rows = UpSwing();
    rows[10] = {9, 9.5, 7, 9};      // bar 11: low 7, closes above the stop
    rows[11] = {7.2, 7.8, 7.1, 7.5};  // bar 12: below the stop, but above its open and bar 11's low
    SwingTrendResult r;
    EXPECT_EQ(AnalyzeSwingTrend(*SeriesOf(rows), 12, r), 1);
    rows[11].O = 7.7;  // now it closes below its open
    EXPECT_EQ(AnalyzeSwingTrend(*SeriesOf(rows), 12, r), 2);
    rows[11] = {7.2, 7.8, 6.9, 7.5};
    rows[10].L = 7.6;  // or below the previous bar's low
    EXPECT_EQ(AnalyzeSwingTrend(*SeriesOf(rows), 12, r), 2);
}

TEST(SwingTrend, EqualPeaksAndTroughsEndInBreakState21) {
    // Bar 57 is a trough bar: the down-swing has reached the low of the troughs
    // before it, after a peak as high as the one before.
    const auto s = SeriesOf(Zigzag(60));
    SwingTrendResult r;
    EXPECT_EQ(AnalyzeSwingTrend(*s, 57, r), 2);
    ASSERT_NE(r.PrevPeakBar, 0);
    ASSERT_NE(r.PrevTroughBar, 0);
    EXPECT_EQ(r.PeakPrice, r.PrevPeakPrice);
    EXPECT_EQ(r.TroughPrice, r.PrevTroughPrice);
    EXPECT_EQ(r.BreakState, 21);
}

TEST(SwingTrend, WithoutTargetModeNothingIsTargeted) {
    const auto s = test::ToSeries(test::DemoBars(1350));
    SwingTrendResult r;
    AnalyzeSwingTrend(*s, 1350, r);
    EXPECT_EQ(r.TargetMode, 0);
    EXPECT_EQ(r.TargetPrice, 0);
    EXPECT_GE(r.LongSwing, 0);
    EXPECT_LE(r.BarStrength, 3);
}

// Every bar reverses the swing: an up bar closing above the down-swing's stop, then
// a down bar closing below the up-swing's stop, about 1340 reversals in all, so
// each log has far more than its 500 entries.
TEST(SwingTrend, AThousandReversalsStayInsideTheLogs) {
    std::vector<Row> rows = Flat(8);
    rows[4] = {10, 10.5, 8, 9};
    for (std::size_t k = rows.size(); k < 1350; ++k)
        rows.push_back(k % 2 == 0 ? Row{9, 11.3, 8.9, 11.2} : Row{11, 11.1, 8.8, 8.85});
    const auto s = SeriesOf(rows);
    int reversals = 0;
    std::uint8_t before = 0;
    for (std::int32_t last = 1300; last <= 1350; ++last) {
        SwingTrendResult probe;
        const std::uint8_t state = AnalyzeSwingTrend(*s, last, probe);
        if (before != 0 && state != before) ++reversals;
        before = state;
    }
    EXPECT_GE(reversals, 49);
    for (const std::uint8_t mode : {1, 2, 3}) {
        SwingTrendResult r;
        r.TargetMode = mode;
        const std::uint8_t state = AnalyzeSwingTrend(*s, 1350, r);
        EXPECT_NE(state, 0);
        EXPECT_TRUE(std::isfinite(r.TargetPrice));
    }
}

// The snapshots of the one-pass sweep are what the analysis gives for each last bar.
TEST(SwingTrend, SnapshotsMatchTheAnalysisAtEveryBar) {
    std::vector<std::unique_ptr<PriceSeries>> cases;
    cases.push_back(test::ToSeries(test::DemoBars(1350)));
    cases.push_back(test::ToSeries(test::DemoBars(300)));
    cases.push_back(SeriesOf(Zigzag(200)));
    cases.push_back(SeriesOf(UpSwing()));
    std::vector<Row> late = Flat(30);
    late[20] = {10, 12, 8, 10};
    cases.push_back(SeriesOf(late));
    for (std::size_t c = 0; c < cases.size(); ++c) {
        const PriceSeries& s = *cases[c];
        const std::vector<SwingSnapshot> snapshots = SwingSnapshots(s);
        ASSERT_EQ(snapshots.size(), static_cast<std::size_t>(s.Count) + 1);
        for (std::int32_t last = 1; last <= s.Count; ++last) {
            SCOPED_TRACE(testing::Message() << "case " << c << " bar " << last);
            SwingTrendResult r;
            const std::uint8_t state = AnalyzeSwingTrend(s, last, r);
            const SwingSnapshot& o = snapshots[static_cast<std::size_t>(last)];
            ASSERT_EQ(o.State, state);
            ASSERT_EQ(o.StateBefore, r.StateBefore);
            ASSERT_EQ(o.PrevStateStart, r.PrevStateStart);
            ASSERT_EQ(o.TroughPrice, r.TroughPrice);
            ASSERT_EQ(o.PeakPrice, r.PeakPrice);
            ASSERT_EQ(o.PrevTroughPrice, r.PrevTroughPrice);
            ASSERT_EQ(o.PrevPeakPrice, r.PrevPeakPrice);
        }
    }
}

// The target codes found on a long realistic series are the documented ones, with
// a level where the code has one.
TEST(SwingTrend, TargetCodesAreTheDocumentedOnes) {
    const auto s = test::ToSeries(test::DemoBars(1350));
    const std::set<int> codes{11, 12, 21, 22, 23, 24, 31, 32, 33, 41, 42};
    std::set<int> seen;
    for (const std::uint8_t mode : {1, 2, 3}) {
        for (std::int32_t last = 200; last <= 1350; last += 3) {
            SwingTrendResult r;
            r.TargetMode = mode;
            AnalyzeSwingTrend(*s, last, r);
            if (r.TargetMode == mode) {
                EXPECT_EQ(r.TargetPrice, 0);
                continue;
            }
            EXPECT_TRUE(codes.count(r.TargetMode)) << int(r.TargetMode);
            seen.insert(r.TargetMode);
            if (r.TargetMode == 31 || r.TargetMode == 41 || r.TargetMode == 42) {
                EXPECT_EQ(r.TargetPrice, 0);
            } else {
                EXPECT_GT(r.TargetPrice, 0);
            }
        }
    }
    EXPECT_FALSE(seen.empty());
}

TEST(SwingTrend, BarStrengthRatesTheBarInTheSwingsDirection) {
    const struct {
        std::uint8_t direction;
        double o, h, l, c, prevHigh, prevLow;
        std::int32_t strength;
    } cases[] = {
        {1, 10, 12, 9, 11.9, 11, 9, 3},  // up, above the previous high, top quarter
        {1, 10, 12, 9, 11, 12, 9, 2},    // up, not above the previous high
        {1, 11, 12, 9, 10, 9, 8, 1},     // closes below its open
        {2, 11, 12, 9, 9.2, 12, 10, 3},  // down, below the previous low, bottom quarter
        {2, 11, 12, 9, 10, 12, 9, 2},
        {2, 10, 12, 9, 11, 12, 9, 1},
        {1, 10, 10, 10, 11, 9, 9, 2},    // no range: never 3
        {0, 10, 12, 9, 11, 11, 9, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BarStrengthOf(c.direction, c.o, c.h, c.l, c.c, c.prevHigh, c.prevLow), c.strength)
            << int(c.direction) << " " << c.c;
}

TEST(Vwap, TheLastCloseCrossingTheVwap) {
    // Typical prices near 10; the last close jumps above (below) the VWAP.
    std::vector<Row> rows(6, Row{10, 10.1, 9.9, 10, 1000});
    rows[4].C = 9.5;
    rows[5].C = 11;
    EXPECT_EQ(VwapCrossSignal(*SeriesOf(rows)), 1);
    rows[4].C = 10.5;
    rows[5].C = 9;
    EXPECT_EQ(VwapCrossSignal(*SeriesOf(rows)), 2);
    rows[4].C = 9;
    EXPECT_EQ(VwapCrossSignal(*SeriesOf(rows)), 0);
    EXPECT_EQ(VwapCrossSignal(*SeriesOf({Row{10, 11, 9, 10}})), 0);
}

TEST(Vwap, AZeroVolumeFirstBarOfADayGivesThePreviousDaysVwap) {
    // Day 1: two bars; day 2 opens with a bar without volume.
    const TDateTime day = 45000;
    std::vector<Row> rows{{10, 12, 8, 10, 100}, {10, 15, 9, 12, 300}, {12, 20, 10, 15, 0}, {15, 16, 14, 15, 50}};
    auto s = SeriesOf(rows);
    s->Date[1] = day + 0.4;
    s->Date[2] = day + 0.5;
    s->Date[3] = day + 1.4;
    s->Date[4] = day + 1.5;
    const double dayOne = (100 * 10.0 + 300 * 12.0) / 400;
    EXPECT_DOUBLE_EQ(CalcIntradayVwap(*s, 2), dayOne);
    EXPECT_DOUBLE_EQ(CalcIntradayVwap(*s, 3), dayOne);
    EXPECT_DOUBLE_EQ(CalcIntradayVwap(*s, 4), 15.0);
    EXPECT_EQ(CalcIntradayVwap(*s, 0), 0);
}

}  // namespace
}  // namespace kvt
