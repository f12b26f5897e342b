#pragma once
// The chart the drawing-tool tests draw on and click: 100 daily bars, one a day from
// kToolDay, laid out on a 1010-pixel plot (bar spacing 9.5: bar k at x = rnd(9.5 k))
// with the price scale 0..200 on a 500-pixel pane (y = 500 - 2.5 x price) in an
// image 1200 pixels wide.
#include <memory>
#include <string>
#include <vector>

#include "engine/stock_graph.h"
#include "engine/tool_hit_test.h"
#include "platform/sys/date_time.h"
#include "tests/engine/stock_graph_test_support.h"

namespace kvt::test {

inline const TDateTime kToolDay = EncodeDate(2024, 1, 1);

// The date of bar k (from 1).
inline TDateTime BarDate(int k) { return kToolDay + k - 1; }

// daysApart: the calendar days from one bar to the next (7 for a weekly chart's bars).
inline std::unique_ptr<TStockGraph> ToolChart(const std::string& period = "DAYS", std::uint8_t scaleMode = 0,
                                              double daysApart = 1) {
    std::vector<double> closes;
    for (int i = 0; i < 100; ++i) closes.push_back(100 + (i % 7));
    auto g = MakeSeries(closes, kToolDay, daysApart);
    g->Period = period;
    g->PriceScale = scaleMode;
    g->PlotWidth = 1010;
    g->PlotHeight = 503;
    g->ShowVolumes = 0;
    g->FullWidth = 1200;
    g->LayoutBars();
    g->PriceMin = scaleMode == 2 ? 10 : 0;
    g->PriceMax = scaleMode == 2 ? 1000 : 200;
    return g;
}

// The whole series is visible.
inline DateRange WholeChart() { return DateRange{BarDate(1) - 1, BarDate(100) + 1}; }

}  // namespace kvt::test
