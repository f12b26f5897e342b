#pragma once
// The chart overlays that the chart window draws over the price image after the
// indicators: bar sequences and their turn markers, Darvas boxes, support and
// resistance areas, the numbered buy and sell signal marks, and the stored
// drawing tools of the chart's tool file.
//
// The bodies here draw nothing yet; the overlay and drawing-tool parts fill them
// in without changing these signatures. GUI thread only.
#include <array>
#include <cstdint>

#include "database/master_table.h"
#include "platform/sys/date_time.h"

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

// What DrawStoredTools needs besides the series and the canvases.
struct StoredToolsRequest {
    SecurityRecord Security{};
    TDateTime FromDate = 0;
    TDateTime RightBoundDate = 0;
    int WindowWidth = 0;
    int WindowHeight = 0;
    int OscillatorHeight = 0;  // 0 when the oscillator image is hidden
    int WidthDifference = 0;   // price image width less the oscillator image width
    char PeriodLetter = 'D';
    std::uint8_t Slot = 0;  // configuration character; 0 for configuration 1
};

// Draws every record of the chart's tool file; returns the three prices of the
// last Fibonacci retracement drawn (zeros when none).
std::array<double, 3> DrawStoredTools(TStockGraph& graph, Canvas& price, Canvas& oscillator,
                                      const StoredToolsRequest& request);

}  // namespace kvt
