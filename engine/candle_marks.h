#pragma once
// The candlestick patterns of a chart's visible bars as the chart shows them: a box
// around each pattern's bars and its name in one or two lines above (bearish) or
// below (bullish) the box. The names take their places among the chart's labels
// (TStockGraph::Labels) inside the price plot; the boxes are cut at its edges.
// GUI thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/candle_patterns.h"
#include "engine/label_space.h"
#include "platform/sys/date_time.h"
#include "platform/sys/tcolor.h"

namespace kvt {

class Canvas;
class TStockGraph;

// The size in points of the pattern names ("Arial").
inline constexpr int kCandleLabelSize = 7;

// The bars whose ten-bar windows the pattern search tests, from bar first + 10 up
// to last; none unless last lies more than 13 bars after first.
std::vector<std::int32_t> CandleSearchBars(std::int32_t first, std::int32_t last);

// One pattern as the chart shows it.
struct CandleMark {
    std::int32_t Bar = 0;  // the last bar of the window it was found in
    CandlePattern Pattern;
    int Left = 0, Right = 0, Top = 0, Bottom = 0;
    TColor Color = 0;  // green bullish, red bearish
    std::string Line1, Line2;
    int LabelX = 0;
    int Line1Y = 0, Line2Y = 0;
};
// The patterns of the bars between the two dates (first bar: the start date's
// day; last bar: the end date's bar), in the order found; patterns without a
// rating and boxes that would start at x 0 or left of it are left out.
std::vector<CandleMark> FindCandleMarks(const TStockGraph& graph, TDateTime fromDate, TDateTime untilDate);

// Places the names of the marks, in their order, among the labels placed so far, so
// that each lies inside the room and apart from every other label (a few pixels
// stay between two): a name keeps its place where it can; one that runs past a side
// moves in; one that meets a label moves away from its box past that label (below
// a bullish box, above a bearish one), else to the box's other side; a name with no
// free place is left out (its box stays). The width of a text comes from textWidth
// (trailing blanks left out), a line is lineHeight pixels high, and a name keeps
// blank pixels (a space of its font) from a label beside it at least.
void PlaceCandleLabels(std::vector<CandleMark>& marks, LabelSpace& labels, const PaneRect& room,
                       const std::function<int(std::string_view)>& textWidth, int lineHeight, int blank = 0);

// The marks of the visible bars between the dates with their names placed among
// the chart's labels in its price plot, measured on the canvas.
std::vector<CandleMark> PlacedCandleMarks(TStockGraph& graph, Canvas& canvas, TDateTime fromDate,
                                          TDateTime untilDate);

// Draws them: each box in its colour, cut at the price plot, and each name that
// found a place, in black (white on the black theme).
void DrawCandleMarks(TStockGraph& graph, Canvas& canvas, TDateTime fromDate, TDateTime untilDate);

}  // namespace kvt
