#pragma once
// The automatic support and resistance levels of a chart, found in the security's
// weekly history whatever period the chart shows: the extremes of the whole
// history, those of the last five years and the separated swing lows and highs of
// the last year, written one per line into a text file of the data folder, which
// the chart turns into dotted level lines.
#include <cstdint>
#include <string>
#include <string_view>

#include "database/price_series.h"

namespace kvt {

// Loads the security's weekly series and, when it has 26 bars or more, writes its
// levels into fileName (replacing it); with fewer bars the file is only deleted.
void ComputeSupportResistance(std::int32_t number, std::uint8_t group, const std::string& fileName);

// The levels of a weekly series, in the order found, into fileName (created anew;
// "" writes no file). mode "BREAKRES" or "BREAKSUP" ends at the first level that
// the last bar breaks upwards or downwards and returns it; the result is 0
// otherwise. nearestBelow and nearestAbove take the levels nearest to the last
// close on each side (0 = none yet; pass 0 to learn them).
double FindSupportResistance(const PriceSeries& series, const std::string& fileName, std::string_view mode,
                             double& nearestBelow, double& nearestAbove);

// Bar k is a swing low: no bar from k - 6 to k + 5 (at most Count - 1) has a lower
// low, and a bar before k and one after it lie entirely above bar k. Never below
// bar 7; never at Count - 1 or later.
bool IsPivotLow(const PriceSeries& series, std::int32_t k);
// The mirror image: no higher high, a bar on each side entirely below bar k.
bool IsPivotHigh(const PriceSeries& series, std::int32_t k);

enum class LevelSide : std::uint8_t { Resistance, Support };
// The last bar breaks the level: its close and its mid-range beyond it, and the bar
// before it (close or mid-range) still on the other side.
bool IsLevelBreak(const PriceSeries& series, double level, LevelSide side);

}  // namespace kvt
