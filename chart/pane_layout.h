#pragma once
// The geometry of a chart window that needs no widget: the height of one
// oscillator pane, how many panes the enabled oscillators take, the window and
// oscillator-panel heights that follow from that count, the price image's height
// in its client area.
#include <cstdint>

#include "chart/chart_settings.h"
#include "engine/chart_legends.h"

namespace kvt {

// The height of one oscillator pane when a chart window opens: the window height
// x 0.15 (oscillator size 1), x 0.25 (2) or x 0.1 (3), rounded; other sizes count as 1.
int OscillatorPaneHeight(int windowHeight, int oscillatorSize);

// The bottom y of the oscillator image's axis line for count panes: count x the
// window height x 0.25 (size 1), x 0.4 (2) or x 0.5 (3), rounded.
int OscillatorAxisBottom(int count, int windowHeight, int oscillatorSize);

// The oscillator panes the switches take, one for each chart indicator row that
// takes one (ChartIndicator::TakesPane): one for each enabled oscillator, one for
// MACD line or histogram, one for Bollinger bands only with their oscillator part.
int CountOscillatorPanes(const ChartIndicatorSet& indicators);

// The window after the panes were counted.
struct PaneLayout {
    int WindowHeight = 0;
    bool ImageVisible = false;  // the oscillator image
    int ImageHeight = 0;        // count x the pane height
    int PanelHeight = 0;        // the oscillator panel around the image
    bool Scrolling = false;     // the panel scrolls (more than one pane, scrolling on, or capped)
    bool Capped = false;        // the window would have grown past maxWindowHeight
};
// count panes of paneHeight each; baseHeight is the window height with one pane;
// panelHeight the oscillator panel's height for one pane; with scrolling on and
// more than one pane the panel shows two panes and scrolls. maxWindowHeight above
// 0 is the most the window may take (the work area below its top): a window that
// would grow past it takes that height, its oscillator panel what the price image
// leaves of it (at least one pane's panel), and the panel scrolls over the panes.
PaneLayout LayOutPanes(int count, int paneHeight, int baseHeight, int panelHeight, bool scrolling,
                       int maxWindowHeight = 0);

// The price image keeps kReadablePriceHeight pixels beside the oscillator panel
// wherever the window holds them: at the default font its scale labels and its two
// volume labels (at 80% and 90% of the plot, which is the image less its 25-pixel
// margin) stand clear of each other from about there. The panel keeps at least
// kLeastOscillatorPanel to scroll its panes in.
inline constexpr int kReadablePriceHeight = 240;
inline constexpr int kLeastOscillatorPanel = 50;

// The oscillator panel's height in an area of areaHeight that it shares with the
// price image, when the panes ask for wantedPanelHeight: what they ask, but no more
// than leaves the price image half the area or kReadablePriceHeight, whichever is
// more (the latter only as far as the panel keeps kLeastOscillatorPanel). A panel
// shown lower than its panes scrolls over them. 0 when nothing is asked.
int ShownPanelHeight(int areaHeight, int wantedPanelHeight);

// The price image's height in a client area of clientHeight: less 50 (the bottom
// strip of two rows and the frame) and less the oscillator area when it is visible;
// less stripExtraHeight when the strip is shown (the rows its controls wrap into
// beyond two); 38 more when the bottom strip is hidden; at least 1.
int PriceImageHeight(int clientHeight, int oscillatorAreaHeight, bool bottomStripShown, int stripExtraHeight = 0);

}  // namespace kvt
