#pragma once
// Paints one small chart of the market-status page: a title, a value scale, the
// line series joined point to point and the bar series as columns, each with a
// few of its point labels under the plot. The layout is computed apart (tested
// without a canvas).
#include "options/market_status.h"

namespace kvt {

class Canvas;

struct StatusChartLayout {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;  // the plot area
    double MinX = 0, MaxX = 0, MinY = 0, MaxY = 0;
    bool Empty = true;  // no point in any series

    int X(double x) const;
    int Y(double y) const;
};

StatusChartLayout MakeStatusChartLayout(const StatusChart& chart, int width, int height);
void PaintStatusChart(Canvas& canvas, int width, int height, const StatusChart& chart);

}  // namespace kvt
