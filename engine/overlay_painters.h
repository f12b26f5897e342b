#pragma once
// The chart overlays that the chart window draws over the price image after the
// indicators: bar sequences and their turn markers, Darvas boxes, support and
// resistance areas, the numbered buy and sell signal marks, the alerts' price
// levels, and the stored drawing tools of the chart's tool file.
//
// What they mark is computed in price_structure.h and signal_rules.h; these only
// draw. GUI thread only.
#include <array>
#include <cstdint>
#include <span>

#include "engine/tool_renderer.h"  // DrawStoredTools, drawn after the overlays

namespace kvt {

class Canvas;
class TStockGraph;

// What DrawSequences reports about the current sequence.
struct SequenceState {
    int Result = 0;             // 0 none, 1 rising, 2 falling
    double Level = 0;           // the current sequence value
    std::uint8_t Code = 0;      // sequence code
    std::uint8_t Strength = 0;  // strength code
};

SequenceState DrawSequences(TStockGraph& graph, Canvas& canvas, std::uint8_t sequenceLines, std::uint8_t turnMarkers);
void DrawDarvasBoxes(TStockGraph& graph, Canvas& canvas, int percentage, int candles);
void DrawMinMaxAreas(TStockGraph& graph, Canvas& canvas, int bars);
// Numbered marks 1 to 4 over the visible bars; marker is the glyph code, direction
// 'D' or 'U'.
void DrawBuySignals(TStockGraph& graph, Canvas& canvas, std::uint8_t first, std::uint8_t second, std::uint8_t marker,
                    char direction);
void DrawSellSignals(TStockGraph& graph, Canvas& canvas, std::uint8_t first, std::uint8_t second, std::uint8_t marker,
                     char direction);
// A price level of the chart's alerts: red for a rise to it, green for a fall.
struct AlertLevel {
    double Price = 0;  // 0: none
    bool Rising = false;
};
// Each level as a line across the plot in its colour with its price written at its
// left end, below the line or, where that place is taken, above it; cut at the
// price pane, the prices placed among the chart's labels (left out where neither
// place is free). size: the legends' font size.
void DrawAlertLevels(TStockGraph& graph, Canvas& canvas, std::span<const AlertLevel> levels, int size);

// The buy arrow at a bar and, unless arrowOnly, its exit marks on the bars after it
// (the buy mark with exits of the drawing tools, kind 19); nothing unless showArrow is 1.
void DrawBuyWithExits(TStockGraph& graph, Canvas& canvas, std::int32_t bar, std::uint8_t showArrow,
                      std::uint8_t arrowOnly);

}  // namespace kvt
