#include "chart/overlay_rules.h"

#include <algorithm>
#include <optional>

#include "engine/candle_window.h"
#include "engine/stock_graph.h"
#include "platform/sys/number_format.h"

namespace kvt {
namespace {

constexpr TColor kBullishColor = clGreen;
constexpr TColor kBearishColor = clRed;

const char* RatingSuffix(std::uint8_t rating) {
    switch (rating) {
        case 1: return " (L)";
        case 2: return " (M)";
        case 3: return " (H)";
        default: return "";
    }
}

bool IsScannerMarkCode(std::uint8_t code) {
    return code == 78 || code == 178 || code == 204 || code == 205 || (code >= 211 && code <= 219);
}

}  // namespace

std::vector<std::int32_t> CandleSearchBars(std::int32_t first, std::int32_t last) {
    std::vector<std::int32_t> bars;
    if (!(last - first - 9 > 4)) return bars;
    for (std::int32_t n = first + 10; n <= last; ++n) bars.push_back(n);
    return bars;
}

std::vector<CandleMark> FindCandleMarks(const TStockGraph& g, TDateTime fromDate, TDateTime untilDate) {
    std::vector<CandleMark> marks;
    bool previousFound = false;
    CandleWindow window;
    for (const std::int32_t n : CandleSearchBars(g.DayToBarIndex(fromDate), g.DateToBarIndex(untilDate))) {
        g.FillCandleWindow(n, window);
        const CandlePattern pattern = window.Valid ? FindCandlePattern(window, 1, 1) : CandlePattern{};
        const bool previous = previousFound;
        previousFound = pattern.Code != 0;
        if (pattern.Code == 0 || pattern.Rating == 0) continue;

        const std::int32_t firstBar = n - 10 + pattern.FirstBar;
        const std::int32_t lastBar = n - 10 + pattern.LastBar;
        // Two bars when the pattern spans at most two, else its first two and its last.
        std::vector<std::int32_t> bars{firstBar, lastBar};
        if (lastBar - firstBar > 1) bars.push_back(firstBar + 1);
        double top = g.HighAt(bars.front()), bottom = g.LowAt(bars.front());
        for (const std::int32_t b : bars) {
            top = std::max(top, g.HighAt(b));
            bottom = std::min(bottom, g.LowAt(b));
        }
        CandleMark m;
        m.Bar = n;
        m.Pattern = pattern;
        m.Left = g.BarX(firstBar) - g.CandleWidth() - 5;
        m.Right = g.BarX(lastBar) + g.CandleWidth() + 5;
        m.Top = g.PriceToY(top) - 4;
        m.Bottom = g.PriceToY(bottom) + 4;
        if (m.Left <= 0) continue;
        const bool bullish = pattern.Direction == 1;
        m.Color = bullish ? kBullishColor : kBearishColor;

        // The name over two lines at its first blank; the rating goes with the second.
        const std::size_t blank = pattern.Name.find(' ');
        m.Line1 = pattern.Name.substr(0, blank);
        if (blank != std::string::npos) m.Line2 = pattern.Name.substr(blank + 1) + RatingSuffix(pattern.Rating);
        if (previous) {
            m.Line1 += "      ";
            if (!m.Line2.empty()) m.Line2 += "      ";
        }
        m.LabelX = m.Left;
        if (bullish) {
            m.Line1Y = m.Bottom + 5;
            m.Line2Y = m.Bottom + 15;
        } else if (m.Line2.empty()) {
            // A lone line stands where the second would, next to the box.
            m.Line2 = m.Line1;
            m.Line1.clear();
            m.Line2Y = m.Top - 13;
        } else {
            m.Line1Y = m.Top - 23;
            m.Line2Y = m.Top - 13;
        }
        marks.push_back(std::move(m));
    }
    return marks;
}

LabelRoom CandleLabelRoom(const TStockGraph& g) {
    // The names belong to the bars: not over the volume band, the scale or the dates.
    const PaneRect plot = g.PricePlot();
    return {plot.Left, plot.Top, plot.Right, plot.Bottom};
}

namespace {

// Labels keep this many pixels between them, so that two read as two.
constexpr int kLabelGap = 3;

struct LabelBox {
    int x, y, w, h;
    bool Meets(const LabelBox& o) const {
        return x < o.x + o.w + kLabelGap && o.x < x + w + kLabelGap && y < o.y + o.h + kLabelGap &&
               o.y < y + h + kLabelGap;
    }
};

std::string_view WithoutTrailingBlanks(std::string_view text) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

}  // namespace

void PlaceCandleLabels(std::vector<CandleMark>& marks, const LabelRoom& room,
                       const std::function<int(std::string_view)>& textWidth, int lineHeight) {
    std::vector<LabelBox> placed;
    for (CandleMark& m : marks) {
        if (m.Line1.empty() && m.Line2.empty()) continue;
        const bool twoLines = !m.Line1.empty() && !m.Line2.empty();
        const int width = std::max(textWidth(WithoutTrailingBlanks(m.Line1)), textWidth(WithoutTrailingBlanks(m.Line2)));
        const int height = (twoLines ? m.Line2Y - m.Line1Y : 0) + lineHeight;
        const int top = m.Line1.empty() ? m.Line2Y : m.Line1Y;
        if (width > room.Right - room.Left || height > room.Bottom - room.Top) {
            m.Line1.clear();
            m.Line2.clear();
            continue;
        }
        const int x = std::clamp(m.LabelX, room.Left, room.Right - width);
        // From a first place, away from the box (down > 0, up < 0): just past each
        // label placed before that it meets, while it stays inside the room.
        const auto search = [&](int y, int direction) -> std::optional<int> {
            if (direction > 0) y = std::max(y, room.Top);
            if (direction < 0) y = std::min(y, room.Bottom - height);
            while (y >= room.Top && y + height <= room.Bottom) {
                const LabelBox at{x, y, width, height};
                const auto hit = std::find_if(placed.begin(), placed.end(), [&](const LabelBox& p) { return p.Meets(at); });
                if (hit == placed.end()) return y;
                y = direction > 0 ? hit->y + hit->h + kLabelGap : hit->y - kLabelGap - height;
            }
            return std::nullopt;
        };
        // Its own side of the box first (below a bullish box, above a bearish one),
        // then the other side.
        const bool bullish = m.Pattern.Direction == 1;
        std::optional<int> chosen = search(top, bullish ? 1 : -1);
        if (!chosen) chosen = bullish ? search(m.Top - 3 - height, -1) : search(m.Bottom + 5, 1);
        if (!chosen) {
            m.Line1.clear();
            m.Line2.clear();
            continue;
        }
        m.LabelX = x;
        m.Line1Y += *chosen - top;
        m.Line2Y += *chosen - top;
        placed.push_back({x, *chosen, width, height});
    }
}

std::optional<Events46Record> ScannerMarkEvent(const std::vector<Events46Record>& records, TDateTime fromDate,
                                               TDateTime untilDate) {
    std::optional<Events46Record> best;
    for (const Events46Record& r : records) {
        // Packed fields are read by value.
        const std::uint8_t code = r.EventCode;
        const std::int32_t start = r.StartDay, end = r.EndDay;
        const double price1 = r.Price1, price2 = r.Price2;
        if (!IsScannerMarkCode(code) || !(start > fromDate) || end > untilDate || price1 == 0 || price2 == 0) continue;
        if (!best || start < std::int32_t{best->StartDay}) best = r;
    }
    return best;
}

std::int32_t DarvasPercentOf(const std::string& typed) {
    std::int32_t value = 0;
    if (!TryStrToInt(typed, value) || value < 0) return 0;
    return value;
}

std::int32_t DarvasCandlesOf(const std::string& typed) {
    std::int32_t value = 0;
    if (!TryStrToInt(typed, value) || value < 1) return 3;
    return value;
}

}  // namespace kvt
