/*
 * Lays out and paints a square spiral of evenly stepped numbers. The layout walks outward from the
 * picture's centre in cell-sized moves and returns position, value, colour and font size per cell;
 * the painter fills the background, then writes those cells in that order. The layout knows
 * nothing of clipping, so the painter skips far cells itself.
 */
#include "main/gann_spiral.h"

#include <cstdlib>
#include <string>

#include "engine/canvas_primitives.h"

namespace kvt {

std::vector<GannCell> GannSpiralCells(std::int32_t start, std::int32_t step, std::int32_t size, int width,
                                      int height) {
    std::vector<GannCell> cells;
    // Widened before multiplying so a large side can't overflow 32 bits; squaring also makes -3
    // give 9 cells, like 3.
    const std::int64_t count = static_cast<std::int64_t>(size) * size;
    if (count <= 0) return cells;
    cells.reserve(static_cast<size_t>(count));
    const int cx = width / 2;
    const int cy = height / 2;
    enum class Direction { Left, Up, Right, Down };
    Direction direction = Direction::Left;
    int x = cx, y = cy;
    std::int64_t run = 1, taken = 0;
    bool turned = false;
    std::int64_t value = start;
    for (std::int64_t n = 0; n < count; ++n) {
        ++taken;
        GannCell cell;
        cell.x = x;
        cell.y = y;
        cell.value = value;
        // Offsets are whole multiples of the cell size, so these divisions are exact and compare
        // column with row distance.
        const bool diagonal = std::abs((x - cx) / kGannCellWidth) == std::abs((y - cy) / kGannCellHeight);
        cell.color = diagonal ? clNavy : clBlack;
        // Comes after the diagonal test so the centre cell, which meets both, ends up red.
        if (x == cx || y == cy) cell.color = clRed;
        cell.fontSize = cell.color == clBlack ? 8 : 9;
        cells.push_back(cell);
        value += step;
        switch (direction) {
            case Direction::Left: x -= kGannCellWidth; break;
            case Direction::Up: y -= kGannCellHeight; break;
            case Direction::Right: x += kGannCellWidth; break;
            case Direction::Down: y += kGannCellHeight; break;
        }
        if (taken == run) {
            switch (direction) {
                case Direction::Left: direction = Direction::Up; break;
                case Direction::Up: direction = Direction::Right; break;
                case Direction::Right: direction = Direction::Down; break;
                case Direction::Down: direction = Direction::Left; break;
            }
            // The run grows on every second turn, giving lengths 1, 1, 2, 2, 3, 3: with start 1
            // and step 1, 2 lies left, 3 above it, 4 and 5 rightwards, 6 and 7 down.
            if (turned) ++run;
            turned = !turned;
            taken = 0;
        }
    }
    return cells;
}

void PaintGannSpiral(QImage& picture, std::int32_t start, std::int32_t step, std::int32_t size) {
    Canvas canvas(picture);
    const int width = picture.width();
    const int height = picture.height();
    FillBackground(canvas, 0, 0, width, height);
    for (const GannCell& cell : GannSpiralCells(start, step, size, width, height)) {
        // Text starts at its cell and runs right and down: a cell far outside the
        // picture (above, left, beyond) leaves no pixel in it, so it is not drawn.
        if (cell.x >= width || cell.y >= height || cell.x < -200 || cell.y < -2 * kGannCellHeight) continue;
        DrawTextAt(canvas, cell.x, cell.y, cell.fontSize, cell.color, std::to_string(cell.value), "Arial");
    }
}

}  // namespace kvt
