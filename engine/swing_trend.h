#pragma once
// The program's own trend reader: alternating up- and down-swings with a trailing
// reversal price, the latest and previous peaks and troughs, break and signal codes,
// the strength of the last bar and, when asked, a chart-pattern target. Beside it
// two volume-weighted average prices.
//
// The routines only read the series (bars 1..Count), keep no state between calls
// and allocate nothing.
#include <cstdint>
#include <vector>

#include "database/price_series.h"

namespace kvt {

// The outputs of AnalyzeSwingTrend at its last bar. Bars are 1-based; 0 means none.
struct SwingTrendResult {
    std::uint8_t StateBefore = 0;   // the swing state after the bar before the last
    std::uint8_t LongSwing = 0;     // 1 when the swing ended by the latest reversal lasted 5 bars or more
    std::uint8_t SignalCode = 0;    // 0, 101, 102, 201 or 202
    double TroughPrice = 0;         // low of TroughBar
    double PeakPrice = 0;           // high of PeakBar
    double PrevTroughPrice = 0;     // low of PrevTroughBar (0 when none)
    double PrevPeakPrice = 0;       // high of PrevPeakBar (0 when none)
    std::int32_t TroughBar = 0;     // lowest low of the latest down-swing
    std::int32_t PeakBar = 0;       // highest high of the latest up-swing
    std::int32_t PrevTroughBar = 0;
    std::int32_t PrevPeakBar = 0;
    std::int32_t BarStrength = 0;   // 0 no swing, 1 weak, 2 medium, 3 strong
    std::uint8_t BreakState = 0;    // 0, 10, 11, 20 or 21
    std::uint8_t TrendStructure = 0;  // 0 none, 1 rising peaks and troughs, 2 falling
    std::int32_t PrevStateStart = 0;  // first bar of the swing before the current one
    // In: 0 no target analysis, 1, 2 or 3 (lookback 90, 26 or 36 bars); any other
    // value is taken as 0. Out: the target code found, else unchanged.
    std::uint8_t TargetMode = 0;
    double TargetPrice = 0;  // the level of the target code (0 for 31, 41, 42 and none)
};

// The swing state at lastBar (0 none yet, 1 up-swing, 2 down-swing). A lastBar
// above the series' bar count is taken as the count. Below 10 the result is 0 and
// nothing is written to result.
std::uint8_t AnalyzeSwingTrend(const PriceSeries& series, std::int32_t lastBar, SwingTrendResult& result);

// The strength of a bar measured in the direction of a swing or sequence (1 up,
// 2 down): 2 when it closed in that direction against its open, else 1; 3 when it
// also closed beyond the previous bar's high (low) and in the top (bottom) quarter
// of a range that is not 0. 0 for any other direction.
std::int32_t BarStrengthOf(std::uint8_t direction, double open, double high, double low, double close,
                           double previousHigh, double previousLow);

// 1 when the last close crossed above the VWAP of the whole series, 2 when it
// crossed below, else 0 (also for fewer than two bars).
std::uint8_t VwapCrossSignal(const PriceSeries& series);

// The VWAP of bar's trading day up to and including bar, the sums restarting at
// each new day; the last VWAP computed (a day without volume so far keeps the
// previous day's), 0 when no bar had volume or bar is 0.
double CalcIntradayVwap(const PriceSeries& series, std::int32_t bar);

// What the buy/sell overlays read of AnalyzeSwingTrend (without target analysis)
// for one last bar.
struct SwingSnapshot {
    std::uint8_t State = 0;
    std::uint8_t StateBefore = 0;
    std::int32_t PrevStateStart = 0;
    double TroughPrice = 0;
    double PrevTroughPrice = 0;
    double PeakPrice = 0;
    double PrevPeakPrice = 0;
};

// The snapshots of every last bar from 1 to the series' bar count (index = last
// bar, slot 0 empty), as AnalyzeSwingTrend gives them bar by bar, in one pass: the
// swings up to a bar do not depend on the bars after it, except that the first
// swing may only start three bars before the last bar. Bars below 10 get the empty
// snapshot, as the analysis writes nothing there.
std::vector<SwingSnapshot> SwingSnapshots(const PriceSeries& series);

}  // namespace kvt
