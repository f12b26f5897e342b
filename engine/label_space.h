#pragma once
// Where a chart's labels go. Each label takes a rectangle of the image that lies
// wholly inside its pane and keeps clear of every label placed before it; one that
// cannot is left out. So no two labels print over each other and none runs across a
// pane's edge, whatever the size of the chart. Labels are placed in the order of
// their importance. One space serves a whole painted image: the chart's own labels,
// the legends, the candle names, the tools' and the alerts' labels.
#include <string>
#include <string_view>
#include <vector>

namespace kvt {

// A rectangle of the chart image: Left and Top inside it, Right and Bottom the first
// column and row past it.
struct PaneRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;

    static PaneRect Sized(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }
    bool operator==(const PaneRect&) const = default;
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

// The box moved the least way that puts it inside the pane; one wider or higher
// than the pane keeps to its left or top edge.
inline PaneRect KeepInside(const PaneRect& box, const PaneRect& pane) {
    int left = box.Left, top = box.Top;
    if (box.Right > pane.Right) left -= box.Right - pane.Right;
    if (left < pane.Left) left = pane.Left;
    if (box.Bottom > pane.Bottom) top -= box.Bottom - pane.Bottom;
    if (top < pane.Top) top = pane.Top;
    return PaneRect::Sized(left, top, box.Width(), box.Height());
}

// Labels keep a pixel between them at least: two cells that share an edge read as one.
inline constexpr int kLeastLabelGap = 1;

class LabelSpace {
public:
    // Each painting step over the image begins a pass. A label of an earlier pass
    // whose text is asked for again at the same place is the same label drawn once
    // more over itself (a picture redrawn over the one it is drawn on): it is free
    // there, once in the pass. Within one pass two labels never share a place.
    void BeginPass() { ++pass_; }
    // The label lies inside the pane and gap pixels or more from every label placed,
    // or is a label of an earlier pass at its place again.
    bool Free(const PaneRect& label, const PaneRect& pane, int gap = kLeastLabelGap,
              std::string_view text = {}) const {
        if (!pane.Contains(label)) return false;
        if (Earlier(label, text)) return true;
        return !Meeting(label, gap);
    }
    // Places the label when it is free; false when it is left out.
    bool Place(const PaneRect& label, const PaneRect& pane, int gap = kLeastLabelGap, std::string_view text = {}) {
        if (!Free(label, pane, gap, text)) return false;
        if (Entry* again = Earlier(label, text))
            again->Pass = pass_;
        else
            placed_.push_back({label, std::string(text), pass_});
        return true;
    }
    // Takes the rectangle whatever lies there: a text that is written in any case (one
    // the user wrote) keeps the labels placed after it away. False when it lies over
    // a label placed before it (other than its own earlier place): that label did not
    // make way for it.
    bool Reserve(const PaneRect& rect, std::string_view text = {}) {
        if (rect.Empty()) return true;
        if (Entry* again = Earlier(rect, text)) {
            again->Pass = pass_;
            return true;
        }
        const bool clear = !Meeting(rect);
        placed_.push_back({rect, std::string(text), pass_});
        return clear;
    }
    // The first label placed that lies less than gap pixels from the rectangle, or null.
    const PaneRect* Meeting(const PaneRect& rect, int gap = kLeastLabelGap) const {
        for (const Entry& placed : placed_)
            if (rect.Near(placed.Rect, gap)) return &placed.Rect;
        return nullptr;
    }
    std::vector<PaneRect> Placed() const {
        std::vector<PaneRect> rects;
        rects.reserve(placed_.size());
        for (const Entry& e : placed_) rects.push_back(e.Rect);
        return rects;
    }

private:
    struct Entry {
        PaneRect Rect;
        std::string Text;
        int Pass = 0;
    };
    // The label of an earlier pass with this text at this place, not yet drawn again.
    Entry* Earlier(const PaneRect& r, std::string_view text) const {
        if (text.empty()) return nullptr;
        for (const Entry& e : placed_)
            if (e.Rect == r && e.Pass < pass_ && e.Text == text) return const_cast<Entry*>(&e);
        return nullptr;
    }
    std::vector<Entry> placed_;
    int pass_ = 0;
};

}  // namespace kvt
