#include "engine/candle_marks.h"

#include <algorithm>
#include <optional>

#include "database/settings_record.h"
#include "engine/candle_window.h"
#include "engine/canvas_primitives.h"
#include "engine/stock_graph.h"
#include "platform/ui/canvas.h"

namespace kvt {
namespace {

constexpr TColor kBullishColor = clGreen;
constexpr TColor kBearishColor = clRed;
constexpr const char* kFont = "Arial";

const char* RatingSuffix(std::uint8_t rating) {
    switch (rating) {
        case 1: return " (L)";
        case 2: return " (M)";
        case 3: return " (H)";
        default: return "";
    }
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

namespace {

// Names keep this many pixels from other labels, so that two read as two.
constexpr int kLabelGap = 3;

std::string_view WithoutTrailingBlanks(std::string_view text) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

}  // namespace

void PlaceCandleLabels(std::vector<CandleMark>& marks, LabelSpace& labels, const PaneRect& room,
                       const std::function<int(std::string_view)>& textWidth, int lineHeight, int blank) {
    labels.BeginPass();
    for (CandleMark& m : marks) {
        if (m.Line1.empty() && m.Line2.empty()) continue;
        const bool twoLines = !m.Line1.empty() && !m.Line2.empty();
        const std::string_view line1 = WithoutTrailingBlanks(m.Line1), line2 = WithoutTrailingBlanks(m.Line2);
        const int width = std::max(textWidth(line1), textWidth(line2));
        const int height = (twoLines ? m.Line2Y - m.Line1Y : 0) + lineHeight;
        const int top = m.Line1.empty() ? m.Line2Y : m.Line1Y;
        // The name as one text: drawn again at its place, it is the same label.
        const std::string name = std::string(line1) + "\n" + std::string(line2);
        if (width > room.Width() || height > room.Height()) {
            m.Line1.clear();
            m.Line2.clear();
            continue;
        }
        const int x = std::clamp(m.LabelX, room.Left, room.Right - width);
        // From a first place, away from the box (down > 0, up < 0).
        const auto search = [&](int y, int direction) {
            return labels.FreeTop(x, width, height, y, direction, room, kLabelGap, name, blank);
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
        labels.Place(PaneRect::Sized(x, *chosen, width, height), room, kLabelGap, name, blank);
    }
}

std::vector<CandleMark> PlacedCandleMarks(TStockGraph& graph, Canvas& canvas, TDateTime fromDate,
                                          TDateTime untilDate) {
    std::vector<CandleMark> marks = FindCandleMarks(graph, fromDate, untilDate);
    // The names are measured in the font they are written in.
    canvas.Font.SetName(kFont);
    canvas.Font.SetSize(kCandleLabelSize);
    const int lineHeight = canvas.TextHeight();
    PlaceCandleLabels(marks, graph.Labels, graph.PricePlot(),
                      [&canvas](std::string_view t) { return canvas.TextWidth(t); }, lineHeight,
                      canvas.TextWidth(" "));
    return marks;
}

void DrawCandleMarks(TStockGraph& graph, Canvas& canvas, TDateTime fromDate, TDateTime untilDate) {
    const TColor text = Settings.ColorTheme == 3 ? clWhite : clBlack;
    // A box around bars at the pane's edge is cut there, not drawn into the volume band.
    const ClipScope pane(canvas, graph.PricePlot(canvas.Width()));
    const std::vector<CandleMark> marks = PlacedCandleMarks(graph, canvas, fromDate, untilDate);
    for (const CandleMark& m : marks) {
        DrawLine(canvas, m.Left, m.Top, m.Right, m.Top, m.Color);
        DrawLine(canvas, m.Right, m.Top, m.Right, m.Bottom, m.Color);
        DrawLine(canvas, m.Right, m.Bottom, m.Left, m.Bottom, m.Color);
        DrawLine(canvas, m.Left, m.Bottom, m.Left, m.Top, m.Color);
    }
    // The names over every box: no box crosses a name.
    for (const CandleMark& m : marks) {
        // The blanks a name may end in draw nothing; without them its cell is its ink's,
        // which the placement kept inside the pane.
        canvas.Brush.SetStyle(BrushStyle::Clear);
        for (const auto& [line, top] : {std::pair{&m.Line1, m.Line1Y}, std::pair{&m.Line2, m.Line2Y}}) {
            const std::string_view shown = WithoutTrailingBlanks(*line);
            if (!shown.empty()) WriteLabel(canvas, &graph.Labels, m.LabelX, top, kCandleLabelSize, text, shown, kFont);
        }
    }
}

}  // namespace kvt
