#pragma once
// What the chart window's overlay menus decide without painting: where the
// candlestick patterns of the visible bars are boxed and labelled, which event of
// the security's server file the scanner marks show, and how the typed values of
// the Darvas and Arms items are taken.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/events46.h"
#include "engine/candle_patterns.h"
#include "platform/sys/date_time.h"
#include "platform/sys/tcolor.h"

namespace kvt {

class TStockGraph;

// The bars whose ten-bar windows the pattern search tests, from bar first + 10 up
// to last; none unless last lies more than 13 bars after first.
std::vector<std::int32_t> CandleSearchBars(std::int32_t first, std::int32_t last);

// One pattern as the chart shows it: a box around its bars and a label of one or
// two lines above (bearish) or below (bullish) it.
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

// The room the pattern labels keep to: the price plot (right and bottom exclusive).
struct LabelRoom {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
};
// The price pane of the graph as painted: right of the scale's axis line, within the
// image, above the pane's bottom line (the volume band and the dates lie below it).
LabelRoom CandleLabelRoom(const TStockGraph& graph);
// Places the labels of the marks, in their order, so that each lies inside the
// room and none covers another (a few pixels stay between two): a label keeps its
// place where it can; one that runs past a side moves in; one that meets a label
// placed before moves away from its box past that label (below a bullish box,
// above a bearish one), else to the box's other side; a label with no free place
// is left out (its box stays). The width of a text comes from textWidth (trailing
// blanks left out), a line is lineHeight pixels high.
void PlaceCandleLabels(std::vector<CandleMark>& marks, const LabelRoom& room,
                       const std::function<int(std::string_view)>& textWidth, int lineHeight);

// The event of a security in "Events46.kvt" that the scanner marks show on a daily
// chart: among its records with code 78, 178, 204, 205 or 211-219, a start day
// after the chart's start, an end day not after the chart's end and two prices,
// the one that starts first.
std::optional<Events46Record> ScannerMarkEvent(const std::vector<Events46Record>& records, TDateTime fromDate,
                                               TDateTime untilDate);

// The Darvas item's answers: the range in percent (a whole number of 0 or more,
// else 0) and the candles (a whole number of 1 or more, else 3).
std::int32_t DarvasPercentOf(const std::string& typed);
std::int32_t DarvasCandlesOf(const std::string& typed);

}  // namespace kvt
