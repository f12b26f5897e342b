#pragma once
// The Gann spiral: consecutive values written cell by cell in a square spiral
// around the centre of a picture, the centre row and column in red and the
// diagonals in navy.
#include <QImage>
#include <cstdint>
#include <vector>

#include "platform/sys/tcolor.h"

namespace kvt {

inline constexpr int kGannCellWidth = 35;
inline constexpr int kGannCellHeight = 25;
// The largest side drawn (a larger one is refused: it would run for minutes).
inline constexpr int kGannSpiralMaxSize = 199;
inline constexpr const char* kGannSpiralTooLargeMessage = "גודל הריבוע המרבי הוא 199";

struct GannCell {
    int x = 0;  // top-left corner of the value's text
    int y = 0;
    std::int64_t value = 0;  // wide enough for any start, step and side
    TColor color = clBlack;
    int fontSize = 8;
};

// Every cell of the spiral in drawing order, for a picture of width x height:
// size x size values (size 0 none; a negative size as its magnitude), the first
// at the centre, the next to its left, then winding clockwise.
std::vector<GannCell> GannSpiralCells(std::int32_t start, std::int32_t step, std::int32_t size, int width,
                                      int height);

// Fills the picture with the chart background and writes the spiral's values on
// it; values outside the picture are not seen.
void PaintGannSpiral(QImage& picture, std::int32_t start, std::int32_t step, std::int32_t size);

}  // namespace kvt
