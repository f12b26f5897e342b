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

int ShownPanelHeight(int areaHeight, int wantedPanelHeight) {
    if (wantedPanelHeight <= 0) return 0;
    const int area = std::max(0, areaHeight);
    const int priceFloor = std::max(area - area / 2, std::min(kReadablePriceHeight, area - kLeastOscillatorPanel));
    return std::clamp(area - priceFloor, 1, wantedPanelHeight);
}

int PriceImageHeight(int clientHeight, int oscillatorAreaHeight, bool bottomStripShown, int stripExtraHeight) {
    int height = clientHeight - 50 - std::max(0, oscillatorAreaHeight);
    if (bottomStripShown) height -= std::max(0, stripExtraHeight);
    if (!bottomStripShown) height += 38;
    return std::max(1, height);
}

}  // namespace kvt
