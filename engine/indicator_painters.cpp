// The Arms index of a breadth series with its moving average, in one band of the
// oscillator image. The other painters live in indicator_painters_*.cpp, one file
// per family.
#include <algorithm>
#include <vector>

#include "database/color_themes.h"
#include "database/settings_record.h"
#include "engine/breadth.h"
#include "engine/canvas_primitives.h"
#include "engine/indicator_frame.h"
#include "engine/indicator_painters.h"
#include "engine/stock_graph.h"
#include "platform/sys/paths.h"
#include "platform/ui/canvas.h"

namespace kvt {

double DrawArms(TStockGraph& g, const PainterTarget& t, int days, std::int32_t breadthSeries) {
    PainterScope scope(t);
    const VisibleBars v = VisibleRangeOf(g);
    if (v.Empty() || days < 1 || !FileExists(BreadthFileName(breadthSeries))) return 0;

    std::vector<PriceBar> records = ReadBreadthRecords(breadthSeries);
    const int fromDay = DatePart(g.Dates[static_cast<std::size_t>(std::max(v.First - 1, 1))]);
    std::erase_if(records, [fromDay](const PriceBar& r) { return r.Date < fromDay; });

    std::vector<double> values(static_cast<std::size_t>(v.Count));
    for (int p = 1; p <= v.Count; ++p)
        values[static_cast<std::size_t>(p - 1)] = BreadthValueAt(records, g.Dates[static_cast<std::size_t>(v.Bar(p))]);
    const std::vector<double> average = ArmsAverages(values, days);
    double high = 0, low = 0;
    for (const double a : average) {
        high = std::max(high, a);
        // A 0 held as the low gives way to any value, so the leading zeros never stay the low.
        if (low == 0 || a < low) low = a;
    }
    const double last = average.back();
    if (high == low) return last;

    Canvas& osc = t.Oscillator;
    const int top = t.PaneTop, height = t.PaneHeight;
    const auto y = [&](double value) { return height - Rnd((value - low) / (high - low) * height); };
    const int y100 = height - Trunc((100 - low) / (high - low) * height);
    DrawLevelLabel(osc, g, g.LabelX + 1, y100 + top - 10, "100");
    DrawLine(osc, g.PlotLeft, y100 + top, g.PlotRight, y100 + top, ChartColors[7]);
    for (int p = 1; p <= v.Count; ++p) {
        const int x = PositionX(g, p);
        if (g.PeriodMark[static_cast<std::size_t>(v.Bar(p))] == 1)
            DrawLine(osc, x, top, x, top + height, ChartColors[10]);
        if (p > days + 1) {
            const std::size_t i = static_cast<std::size_t>(p - 1);
            LineWidthScope wide(2);
            DrawLine(osc, PositionX(g, p - 1), y(average[i - 1]) + top, x, y(average[i]) + top, ChartColors[6]);
        }
    }
    return last;
}

}  // namespace kvt
