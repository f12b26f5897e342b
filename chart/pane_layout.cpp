#include "chart/pane_layout.h"

#include <algorithm>

#include "engine/chart_indicators.h"
#include "engine/stock_graph.h"
#include "platform/sys/number_format.h"

namespace kvt {

namespace {

int Rnd(double value) { return static_cast<int>(SafeRound(value)); }

}  // namespace

int OscillatorPaneHeight(int windowHeight, int oscillatorSize) {
    const double share = oscillatorSize == 2 ? 0.25 : oscillatorSize == 3 ? 0.1 : 0.15;
    return Rnd(windowHeight * share);
}

int OscillatorAxisBottom(int count, int windowHeight, int oscillatorSize) {
    const double share = oscillatorSize == 2 ? 0.4 : oscillatorSize == 3 ? 0.5 : 0.25;
    return Rnd(static_cast<double>(count) * windowHeight * share);
}

int CountOscillatorPanes(const ChartIndicatorSet& c) {
    int count = 0;
    for (const ChartIndicator& row : ChartIndicatorTable()) count += row.TakesPane(c) ? 1 : 0;
    return count;
}

PaneLayout LayOutPanes(int count, int paneHeight, int baseHeight, int panelHeight, bool scrolling,
                       int maxWindowHeight) {
    PaneLayout layout;
    if (count <= 0) {
        layout.WindowHeight = baseHeight - paneHeight;
        return layout;
    }
    layout.ImageVisible = true;
    layout.ImageHeight = count * paneHeight;
    if (scrolling && count > 1) {
        layout.Scrolling = true;
        layout.WindowHeight = 2 * paneHeight + baseHeight - paneHeight;
        layout.PanelHeight = 2 * panelHeight;
    } else {
        layout.WindowHeight = count * paneHeight + baseHeight - paneHeight;
        layout.PanelHeight = count * panelHeight;
    }
    // Past the work area: the window stops at its edge and the panes scroll in what
    // is left of it beside the price image.
    if (maxWindowHeight > 0 && layout.WindowHeight > maxWindowHeight) {
        const int excess = layout.WindowHeight - maxWindowHeight;
        layout.Capped = true;
        layout.WindowHeight = maxWindowHeight;
        layout.PanelHeight = std::max(layout.PanelHeight - excess, std::min(layout.PanelHeight, panelHeight));
        layout.Scrolling = layout.PanelHeight < layout.ImageHeight;
    }
    return layout;
}

int LeastBarsHeight(int clientHeight, int panelHeight) {
    const int left = std::max(0, clientHeight - std::max(0, panelHeight));
    return left - left / 2;
}

ClientLayout LayOutClient(int clientHeight, int panelWanted, const StripDemand& strip, const PictureDemand& shown) {
    ClientLayout out;
    const int height = std::max(0, clientHeight);
    const int half = height - height / 2;
    int left = height;
    const auto take = [&left](int wanted) {
        const int taken = std::clamp(wanted, 0, std::max(0, left));
        left -= taken;
        return taken;
    };

    // Room for bars of half the height, with only their bottom line under them.
    const int bars = take(half + kLowChartFrameRows);
    if (strip.Shown) out.StripHeight = take(kStripRowHeight);
    const int panelLeast = std::min(std::max(0, panelWanted), kLeastOscillatorPanel);
    if (panelLeast > 0 && left >= panelLeast) out.PanelHeight = take(panelLeast);
    // What the picture shows under the bars: its volume band and date axis. A window
    // too low for them beside the strip's first row is low: there the bars keep their
    // half and the band and the axis give way (the graph's pane split).
    const int halfBars = LeastBarsHeight(height, out.PanelHeight);
    const int picture = ImageHeightForPricePane(halfBars, shown.Volumes, shown.Margin);
    if (picture + out.StripHeight + out.PanelHeight > height) out.LeastBars = halfBars;
    const int frame = std::max(0, picture - bars);
    bool framed = false;

    if (strip.Shown) {
        const int toolRows = std::max(0, strip.ToolRows);
        const int rows = toolRows + std::max(0, strip.ReadoutRowsWithTools);
        if (rows * kStripRowHeight + frame <= left) {
            out.ToolRowsShown = toolRows;
            out.ReadoutRowsBelow = std::max(0, strip.ReadoutRowsWithTools);
            out.StripHeight += take(rows * kStripRowHeight);
        } else {
            // The read-outs keep their rows; the picture's band and axis come before
            // the tool rows, which show as many as fit.
            out.ToolsCut = true;
            out.ReadoutRowsBelow = std::min(std::max(0, strip.ReadoutRowsApart), left / kStripRowHeight);
            out.StripHeight += take(out.ReadoutRowsBelow * kStripRowHeight);
            take(frame);
            framed = true;
            out.ToolRowsShown = std::min(toolRows, left / kStripRowHeight);
            out.StripHeight += take(out.ToolRowsShown * kStripRowHeight);
        }
    }
    // The price image takes what the strip, the gap and the panel leave: the frame
    // is kept from the gap.
    if (!framed) take(frame);
    out.GapHeight = take(kStripGap);

    const int area = height - out.StripHeight - out.GapHeight;
    if (out.PanelHeight > 0) {
        const int priceFloor = std::max(half, std::min(kReadablePriceHeight, area - kLeastOscillatorPanel));
        out.PanelHeight = std::max(out.PanelHeight, std::min(panelWanted, area - priceFloor));
    }
    out.PriceHeight = std::max(1, area - out.PanelHeight);
    return out;
}

}  // namespace kvt
