#pragma once
// Program-wide bytes by which the windows tell every chart series object how it is
// being built and painted. GUI thread only, like the objects that read them.
#include <cstdint>

namespace kvt {

// The comparison window stores 'c' here just before it constructs a series and
// clears it right after; the constructor then marks the series as a compared one.
inline std::uint8_t ComparisonBuilding = 0;
// 1 while the comparison window paints its series: grid and period lines one pixel wide.
inline std::uint8_t ComparisonPainting = 0;
// 1 while the chart shows scan results: the last-range and last-price lines stay off.
// Written together with the chart window's ChartFromScanner.
inline std::uint8_t ScanResultsView = 0;
// 1 around the redraw that produces a saved, copied or printed image.
inline std::uint8_t SiteStamp = 0;
// Share of the plot width kept free for a price scale on the left.
inline double LeftScaleWidth = 0.05;

}  // namespace kvt
