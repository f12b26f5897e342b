#include "chart/pane_layout.h"

#include <algorithm>

#include "engine/chart_indicators.h"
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

ClientLayout LayOutClient(int clientHeight, int panelWanted, const StripDemand& strip) {
    ClientLayout out;
    const int height = std::max(0, clientHeight);
    const int half = height - height / 2;
    int left = height - half;
    const auto take = [&left](int wanted) {
        const int taken = std::clamp(wanted, 0, std::max(0, left));
        left -= taken;
        return taken;
    };

    if (strip.Shown) out.StripHeight = take(kStripRowHeight);
    const int panelLeast = std::min(std::max(0, panelWanted), kLeastOscillatorPanel);
    if (panelLeast > 0 && left >= panelLeast) out.PanelHeight = take(panelLeast);

    if (strip.Shown) {
        const int toolRows = std::max(0, strip.ToolRows);
        const int shared = toolRows + std::max(0, strip.ReadoutRowsShared);
        if (shared * kStripRowHeight <= left) {
            out.ToolRowsShown = toolRows;
            out.ReadoutRowsBelow = std::max(0, strip.ReadoutRowsShared);
            out.StripHeight += take(shared * kStripRowHeight);
        } else {
            out.ToolsCut = true;
            const int rows = left / kStripRowHeight;
            out.ReadoutRowsBelow = std::min(std::max(0, strip.ReadoutRowsApart), rows);
            out.ToolRowsShown = std::min(toolRows, rows - out.ReadoutRowsBelow);
            out.StripHeight += take((out.ReadoutRowsBelow + out.ToolRowsShown) * kStripRowHeight);
        }
    }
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
