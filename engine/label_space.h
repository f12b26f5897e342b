#pragma once
// Where a chart's labels go. Each label takes a rectangle of the image that lies
// wholly inside its pane and keeps clear of every label placed before it; one that
// cannot is left out. So no two labels print over each other and none runs across a
// pane's edge, whatever the size of the chart. Labels are placed in the order of
// their importance.
#include <vector>

namespace kvt {

// A rectangle of the chart image: Left and Top inside it, Right and Bottom the first
// column and row past it.
struct PaneRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;

    static PaneRect Sized(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool Empty() const { return Right <= Left || Bottom <= Top; }
    bool Contains(const PaneRect& r) const {
        return !Empty() && !r.Empty() && r.Left >= Left && r.Right <= Right && r.Top >= Top && r.Bottom <= Bottom;
    }
    // Less than gap pixels apart (a gap of 1: overlapping or sharing an edge).
    bool Near(const PaneRect& r, int gap) const {
        return r.Left < Right + gap && Left < r.Right + gap && r.Top < Bottom + gap && Top < r.Bottom + gap;
    }
};

// Labels keep a pixel between them at least: two cells that share an edge read as one.
inline constexpr int kLeastLabelGap = 1;

class LabelSpace {
public:
    // The label lies inside the pane and gap pixels or more from every label placed.
    bool Free(const PaneRect& label, const PaneRect& pane, int gap = kLeastLabelGap) const {
        if (!pane.Contains(label)) return false;
        for (const PaneRect& placed : placed_)
            if (label.Near(placed, gap)) return false;
        return true;
    }
    // Places the label when it is free; false when it is left out.
    bool Place(const PaneRect& label, const PaneRect& pane, int gap = kLeastLabelGap) {
        if (!Free(label, pane, gap)) return false;
        placed_.push_back(label);
        return true;
    }
    const std::vector<PaneRect>& Placed() const { return placed_; }

private:
    std::vector<PaneRect> placed_;
};

}  // namespace kvt
