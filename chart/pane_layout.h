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

// One row of the bottom strip: controls kStripRowHeight - 1 high and a pixel apart.
inline constexpr int kStripRowHeight = 19;
// The room between the oscillator panel and the bottom strip, where the window has it.
inline constexpr int kStripGap = 12;

// What the bottom strip asks for at the window's width, in strip rows. Its first
// row (the first read-outs: name, date, prices) is always there while it is shown.
struct StripDemand {
    bool Shown = true;
    // The rows the control panels wrap into.
    int ToolRows = 0;
    // The read-out rows besides the first while every tool row shows. The read-outs
    // are one line, which never has a row of controls inside it: where the controls
    // take one row, the line goes on along it after them and on the rows below it
    // (these are counted); where they take more, it goes on along rows of its own
    // right below the first, above the controls.
    int ReadoutRowsWithTools = 0;
    // The read-out rows of their own below the first when the tool rows give way.
    int ReadoutRowsApart = 0;
};

// How a chart window's client area is shared, from the top: the price image, the
// oscillator panel, a gap, the bottom strip.
struct ClientLayout {
    int PriceHeight = 0;
    int PanelHeight = 0;  // 0: the oscillator panel is hidden
    int GapHeight = 0;
    int StripHeight = 0;
    // The tool rows gave way: ToolRowsShown of the ToolRows show, below the
    // read-outs' rows of their own.
    bool ToolsCut = false;
    int ToolRowsShown = 0;
    // The read-out rows besides the first (StripDemand).
    int ReadoutRowsBelow = 0;
    // On a window too low to show bars of half its height (less the oscillator panel)
    // with their volume band and date axis beside the strip's first row, the rows the
    // bars keep (TStockGraph's LeastPricePane); 0 on a window that holds them.
    int LeastBars = 0;
};

// What the price image shows below its bars where it has the room: the volume band
// (when the chart shows volumes) and the date axis of Margin rows.
struct PictureDemand {
    bool Volumes = true;
    int Margin = 15;
};

// The rows the bars of a chart keep in a client area of clientHeight with an
// oscillator panel of panelHeight: half of what the panel leaves.
int LeastBarsHeight(int clientHeight, int panelHeight);

// The client area of clientHeight shared out; panelWanted is the oscillator panel's
// height the panes ask for (0 without panes). In this order, each while room is
// left: the price image keeps room for bars of half the client height (with only
// their bottom line under them); the strip its first row; the panel
// min(panelWanted, kLeastOscillatorPanel), else it is hidden; the strip all its rows
// when they fit beside the picture's volume band and date axis (under bars of
// LeastBarsHeight), else its read-out rows first, then the picture's band and axis,
// then as many tool rows as fit (the rest scroll, or all of them fold away); the
// picture's band and axis; the gap; the panel up to what it asks, as long as the
// price image keeps kReadablePriceHeight (or half the client height, whichever is
// more). The price image takes the rest. So the tool rows and the gap give way to the
// picture, and on a low window (LeastBars) the volume band and then the date axis
// give way to the bars (TStockGraph).
ClientLayout LayOutClient(int clientHeight, int panelWanted, const StripDemand& strip,
                          const PictureDemand& picture = {});

}  // namespace kvt
