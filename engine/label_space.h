#pragma once
// Where a chart's labels go. Each label takes a rectangle of the image that lies
// wholly inside its pane and keeps clear of every label placed before it, a blank
// (the width of a space in its font) beside it at least; one that cannot is left
// out. So no two labels print over each other or run together and none runs across
// a pane's edge, whatever the size of the chart; only the texts the user wrote,
// which take their places first, may stand over one another where he put them.
// Labels are placed in the order of their importance. One space serves a whole
// painted image: the chart's own labels, the legends, the candle names, the tools'
// and the alerts' labels and the texts the user wrote. It also keeps how each text
// inside the price pane was written, so that the picture's texts can be written
// again over everything drawn after them.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/tcolor.h"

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
// Side by side they keep the wider of their blanks between them besides.
inline constexpr int kLeastLabelGap = 1;

// A text as it was written at its place: its top-left corner, font, colour and the
// brush its cell took (filled, or left as it lay).
struct LabelText {
    int X = 0, Y = 0, Size = 8;
    TColor Color = 0;
    std::string Text;
    std::string Font;
    bool Filled = false;
    TColor Fill = 0;
    bool operator==(const LabelText&) const = default;
};

class LabelSpace {
public:
    // Each painting step over the image begins a pass. A label of an earlier pass
    // whose text is asked for again at the same place is the same label drawn once
    // more over itself (a picture redrawn over the one it is drawn on): it is free
    // there, once in the pass. Within one pass two labels never share a place.
    void BeginPass() { ++pass_; }
    // The label lies inside the pane, gap pixels or more from every label placed and
    // beside one the wider of their blanks (blank: the width of a space in the
    // label's font), or is a label of an earlier pass at its place again.
    bool Free(const PaneRect& label, const PaneRect& pane, int gap = kLeastLabelGap, std::string_view text = {},
              int blank = 0) const {
        if (!pane.Contains(label)) return false;
        if (Earlier(label, text)) return true;
        return !Meeting(label, gap, blank);
    }
    // Places the label when it is free; false when it is left out.
    bool Place(const PaneRect& label, const PaneRect& pane, int gap = kLeastLabelGap, std::string_view text = {},
               int blank = 0) {
        if (!Free(label, pane, gap, text, blank)) return false;
        if (Entry* again = Earlier(label, text))
            again->Pass = pass_;
        else
            placed_.push_back({label, std::string(text), pass_, blank});
        return true;
    }
    // Takes the rectangle whatever lies there: a text that is written in any case (one
    // the user wrote) keeps the labels placed after it away. False when it lies over
    // a label of an earlier pass (other than its own earlier place): that label did
    // not make way for it. Texts reserved in one pass may lie over each other (a text
    // the user wrote over another).
    bool Reserve(const PaneRect& rect, std::string_view text = {}, int blank = 0) {
        if (rect.Empty()) return true;
        if (Entry* again = Earlier(rect, text)) {
            again->Pass = pass_;
            return true;
        }
        const bool clear = !Meeting(rect, kLeastLabelGap, blank, pass_);
        placed_.push_back({rect, std::string(text), pass_, blank});
        return clear;
    }
    // The label is one of an earlier pass at its place again (Free and Reserve take it
    // there whatever lies around it).
    bool Again(const PaneRect& rect, std::string_view text) const { return Earlier(rect, text) != nullptr; }
    // The first label placed (of a pass before the one given, when one is) that lies
    // less than gap pixels from the rectangle, or beside it less than the wider of
    // their blanks; null when none does.
    const PaneRect* Meeting(const PaneRect& rect, int gap = kLeastLabelGap, int blank = 0,
                            std::optional<int> beforePass = std::nullopt) const {
        for (const Entry& placed : placed_) {
            if (beforePass && placed.Pass >= *beforePass) continue;
            const int across = std::max({gap, blank, placed.Blank});
            const PaneRect& p = placed.Rect;
            if (rect.Left < p.Right + across && p.Left < rect.Right + across && rect.Top < p.Bottom + gap &&
                p.Top < rect.Bottom + gap)
                return &p;
        }
        return nullptr;
    }
    // The top nearest to from, going down (direction > 0) or up (< 0), at which a
    // label of this column (left and width) and height is free: from there just past
    // each label placed that it meets, while it stays inside the pane; none when it
    // would leave the pane first.
    std::optional<int> FreeTop(int left, int width, int height, int from, int direction, const PaneRect& pane,
                               int gap = kLeastLabelGap, std::string_view text = {}, int blank = 0) const {
        int y = direction > 0 ? std::max(from, pane.Top) : std::min(from, pane.Bottom - height);
        while (y >= pane.Top && y + height <= pane.Bottom) {
            const PaneRect at = PaneRect::Sized(left, y, width, height);
            if (Free(at, pane, gap, text, blank)) return y;
            const PaneRect* hit = Meeting(at, gap, blank);
            if (!hit) return std::nullopt;
            y = direction > 0 ? hit->Bottom + gap : hit->Top - gap - height;
        }
        return std::nullopt;
    }
    // A text written inside the price pane, kept to be written again on top.
    void Wrote(LabelText text) {
        if (std::find(written_.begin(), written_.end(), text) == written_.end()) written_.push_back(std::move(text));
    }
    const std::vector<LabelText>& Written() const { return written_; }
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
        int Blank = 0;
    };
    // The label of an earlier pass with this text at this place, not yet drawn again.
    Entry* Earlier(const PaneRect& r, std::string_view text) const {
        if (text.empty()) return nullptr;
        for (const Entry& e : placed_)
            if (e.Rect == r && e.Pass < pass_ && e.Text == text) return const_cast<Entry*>(&e);
        return nullptr;
    }
    std::vector<Entry> placed_;
    std::vector<LabelText> written_;
    int pass_ = 0;
};

}  // namespace kvt
