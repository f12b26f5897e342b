/*
 * Works out rectangles for tiled and cascaded windows by arithmetic alone, without touching a
 * window. The places come back in the order of the children or sizes given, so the caller pairs
 * them by index. Each width and height is at least 1, even in an area too small for the count.
 */
#include "main/window_arrangement.h"

#include <algorithm>

namespace kvt {
namespace {

// The grid layouts: columns x 2 rows a pixel apart, filling the area; the children
// past the grid only take the size.
std::vector<ChildPlace> Grid(int columns, const ArrangementInput& in) {
    // The gaps come off before the division: three columns in 1000 pixels are (1000 - 2) / 3 = 332
    // wide, at 0, 333 and 666.
    const int width = std::max(1, (in.areaWidth - (columns - 1)) / columns);
    const int height = std::max(1, (in.areaHeight - 1) / 2);
    std::vector<ChildPlace> places(static_cast<size_t>(in.childCount));
    for (int i = 0; i < in.childCount; ++i) {
        ChildPlace& p = places[static_cast<size_t>(i)];
        p.width = width;
        p.height = height;
        p.moves = i < 2 * columns;
        if (!p.moves) continue;
        // With three columns, child 4 falls in column 1 of row 1.
        p.left = (i % columns) * (width + 1);
        p.top = (i / columns) * (height + 1);
    }
    return places;
}

}  // namespace

std::vector<ChildPlace> ArrangeChildren(Arrangement arrangement, const ArrangementInput& in) {
    const int count = in.childCount;
    if (count <= 0) return {};
    switch (arrangement) {
        case Arrangement::Six:
            return Grid(3, in);
        case Arrangement::Four:
            return Grid(2, in);
        case Arrangement::Horizontal: {
            const int width = std::max(1, in.areaWidth);
            // The division's remainder stays free at the bottom: three tiles in 500 pixels are 166
            // high and leave 2.
            const int height = std::max(1, in.areaHeight / count);
            std::vector<ChildPlace> places(static_cast<size_t>(count));
            for (int i = 0; i < count; ++i) places[static_cast<size_t>(i)] = {0, height * i, width, height, true};
            return places;
        }
        case Arrangement::Vertical: {
            const int width = std::max(1, in.areaWidth / count);
            const int height = std::max(1, in.areaHeight);
            std::vector<ChildPlace> places(static_cast<size_t>(count));
            for (int i = 0; i < count; ++i) places[static_cast<size_t>(i)] = {width * i, 0, width, height, true};
            return places;
        }
    }
    return {};
}
std::vector<ChildPlace> CascadeChildren(const std::vector<ChildSize>& sizes, int areaWidth, int areaHeight,
                                        int step) {
    std::vector<ChildPlace> places;
    places.reserve(sizes.size());
    const int stepSize = std::max(1, step);
    int offset = 0;
    for (const ChildSize& size : sizes) {
        // In an area of 800 x 600 with a step of 30, offset 300 still passes, as twice it is just
        // 600; 330 starts again at 0.
        if (offset > 0 && (2 * offset > areaWidth || 2 * offset > areaHeight)) offset = 0;
        ChildPlace p;
        p.left = offset;
        p.top = offset;
        p.width = std::max(1, std::min(size.width, areaWidth - offset));
        p.height = std::max(1, std::min(size.height, areaHeight - offset));
        places.push_back(p);
        offset += stepSize;
    }
    return places;
}

}  // namespace kvt
