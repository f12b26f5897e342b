#pragma once
// The structure of the price that three chart overlays mark: the bar sequences
// with their trailing level and turns, Darvas boxes, and the min/max areas between
// local lows and between local highs. Pure functions over 1-based bar arrays (slot
// 0 unused); the overlay painters only place what these return.
#include <cstdint>
#include <span>
#include <vector>

namespace kvt {

// Bars 1..Count of a chart, as 1-based arrays.
struct StructureBars {
    std::span<const double> Open, High, Low, Close;
    std::int32_t Count = 0;
};

// ---- sequences ----

struct SequenceBar {
    std::uint8_t State = 0;  // 0 none, 1 rising, 2 falling
    double Level = 0;        // the trailing level after the bar
    // At a bar where the state changed: the extreme of the sequence that ended (the
    // lowest low of a falling one on a turn to rising, the highest high of a rising
    // one on a turn to falling) and its bar; 0 when it was not set.
    double EndedExtreme = 0;
    std::int32_t EndedExtremeBar = 0;
};

struct SequenceScan {
    std::vector<SequenceBar> Bars;  // index = bar, slot 0 empty; empty under five bars
    std::uint8_t State = 0;         // at the last bar
    std::uint8_t Code = 0;          // 2 rising, 3 rising but stalling, 4 falling, 1 falling but stalling
    double Level = 0;
};

// longPeriod: a monthly, quarterly or yearly chart (a rising sequence may start at
// a new three-bar high after bar 10); fundDaily: a fund's daily chart (sequences
// may also start at a three-bar extreme close after bar 30).
SequenceScan ScanSequences(const StructureBars& bars, bool longPeriod, bool fundDaily);

// ---- Darvas boxes ----

struct DarvasBox {
    std::int32_t Start = 0;     // 0: the bar before the first bar
    std::int32_t End = 0;       // the last bar inside the box
    std::int32_t BreakBar = 0;  // the bar that closed it (End + 1, or the last bar itself)
    double Top = 0;
    double Bottom = 0;
};

// Every box of the series with its top and bottom set when it closed. A box taller
// than percent of its bottom is discarded (percent 0 takes any height); a bottom of
// 0 skips the height test and the box.
std::vector<DarvasBox> FindDarvasBoxes(const StructureBars& bars, int percent, int candles);

// ---- min/max areas ----

struct AreaLine {
    bool Low = true;     // a line of local lows (else of local highs)
    double Price = 0;    // the earlier extreme's level
    int FromPosition = 0;  // visible positions; 0 is the plot's left edge
    int ToPosition = 0;
};

// Local lows (highs) of the visible bars first..last over n bars on each side, each
// joined to the next by a line at the earlier one's level; the last one of each
// kind runs to the last visible bar.
std::vector<AreaLine> FindMinMaxAreas(const StructureBars& bars, std::int32_t first, std::int32_t last, int n);

}  // namespace kvt
