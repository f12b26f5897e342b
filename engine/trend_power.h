#pragma once
// The trend-power score: six classic indicators at one bar condensed into a score
// from 0 to 100, with the floor-trader pivot levels of that bar. A pure function
// over 1-based bar arrays (slot 0 unused); TStockGraph::ComputeTrendPower applies
// it to a chart's bars.
#include <array>
#include <cstdint>
#include <span>

namespace kvt {

// Pivot, R1, R2, S1, S2.
using PivotLevelSet = std::array<double, 5>;

// The score at bar n of bars 1..n of the arrays (each holding at least n + 1
// values); below bar 20 the score is 0 and pivots is left alone.
std::int32_t TrendPowerAt(std::span<const double> open, std::span<const double> high, std::span<const double> low,
                          std::span<const double> close, std::int32_t n, PivotLevelSet& pivots);

}  // namespace kvt
