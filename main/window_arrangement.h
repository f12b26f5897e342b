#pragma once
// The arrangement commands of the Windows menu as plain rules: where each MDI child
// goes for the six and four split layouts, the horizontal and vertical tiles and
// the cascade. Every arrangement tiles what the MDI area shows (its viewport, less
// no scroll bar), so that no window it places lies beyond the work area's edges or
// under its bars.
// The windows tiled are the chart windows, numbered among themselves in child order
// (0 = the active one); the windows of the other parts take no tile.
#include <vector>

namespace kvt {

enum class Arrangement { Six, Four, Horizontal, Vertical };

struct ArrangementInput {
    int areaWidth = 0;   // the MDI area's viewport without scroll bars: it already leaves
    int areaHeight = 0;  // out the browse panel, the palette and the bars around the area
    int childCount = 0;  // the windows tiled
};

// The place and size of one child; moves false: it only takes the size.
struct ChildPlace {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool moves = true;
};

// One place per child, childCount of them (none for the tiles without children).
std::vector<ChildPlace> ArrangeChildren(Arrangement arrangement, const ArrangementInput& in);

struct ChildSize {
    int width = 0;
    int height = 0;
};

// The cascade: the windows, backmost first, each keep their own size, cut only to
// what the area shows from their place; the backmost goes to the top left and each
// next one step (a title bar) further down and right, so that the frontmost ends
// lowest. A series that would pass half the area starts again at the top left.
std::vector<ChildPlace> CascadeChildren(const std::vector<ChildSize>& sizes, int areaWidth, int areaHeight,
                                        int step);

}  // namespace kvt
