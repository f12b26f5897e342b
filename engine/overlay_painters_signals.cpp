// The numbered buy and sell marks over the price image, and the buy arrow with its
// exit marks (the buy mark of the drawing tools). Which rule fires where comes from
// signal_rules.h; these place and draw the marks.
#include <QPoint>
#include <array>
#include <memory>

#include "database/price_series.h"
#include "database/settings_record.h"
#include "engine/canvas_primitives.h"
#include "engine/overlay_painters.h"
#include "engine/paint_scopes.h"
#include "engine/signal_rules.h"
#include "engine/stock_graph.h"
#include "engine/swing_trend.h"
#include "platform/sys/cp1255.h"
#include "platform/ui/canvas.h"

namespace kvt {

namespace {

// Places numbered signal marks and exit marks in stacks at their bars. Both painters copy the
// graph into a work series, compute the swings over it, pass the two to a rule finder in
// signal_rules.h and walk the marks it returns. A stack restarts whenever the bar number changes,
// so marks of one bar must come one after another. The buy and sell entry points differ only in
// the side they pass on.
constexpr const char* kFont = "Arial";
constexpr TColor kBuyColor = clGreen;
constexpr TColor kSellColor = clRed;
// Vertical distance between marks of one stack; circles of radius 10 keep 5 pixels between them.
constexpr int kMarkStep = 25;

// The work series of one call and the swings at each of its bars.
struct SignalWork {
    // Filled by the constructor before the swings are computed from it. Both must describe the
    // same bars, since the finders take them together.
    std::unique_ptr<PriceSeries> Series = std::make_unique<PriceSeries>();
    std::vector<SwingSnapshot> Swings;
    explicit SignalWork(const TStockGraph& g) {
        g.CopyToSeries(*Series);
        Swings = SwingSnapshots(*Series);
    }
};

// Clears the brush first so that the text does not paint a filled cell over the chart; the brush
// stays clear afterwards.
void WriteText(Canvas& canvas, int x, int y, int size, TColor color, const std::string& text) {
    canvas.Brush.SetStyle(BrushStyle::Clear);
    DrawTextAt(canvas, x, y, size, color, text, kFont);
}

// Stacks upwards from the high when direction is 'U', and downwards from the low for any other
// value.
void DrawSignalMarks(TStockGraph& g, Canvas& canvas, SignalSide side, std::uint8_t closeFilter,
                     std::uint8_t cciFilter, std::uint8_t marker, char direction) {
    // The line width is the settings' again afterwards, whatever the primitives did.
    LineWidthScope width(Settings.LineWidth);
    BrushScope brush(canvas);
    const SignalWork work(g);
    const std::vector<SignalMark> marks =
        FindSignalMarks(*work.Series, work.Swings, g.FirstVisibleBar, side, closeFilter, cciFilter, marker);
    const bool buy = side == SignalSide::Buy;
    const TColor color = buy ? kBuyColor : kSellColor;
    const TColor lastColor = buy ? clLime : kSellColor;
    const TColor repeatColor = buy ? clLime : kSellColor;
    // The marker is a single Windows-1255 byte; it must become UTF-8 before the rule number is
    // appended.
    const std::string letter = Cp1255ToUtf8(std::string(1, static_cast<char>(marker)));
    const bool up = direction == 'U';

    // No bar has number 0, so the first mark always sets x and y0.
    std::int32_t bar = 0;
    int x = 0, y0 = 0;
    for (const SignalMark& mark : marks) {
        if (mark.Bar != bar) {
            bar = mark.Bar;
            x = g.DateToX(g.Dates[static_cast<std::size_t>(bar)]);
            // With the high at y 200 the first mark starts at 175 and the next at 150; downwards
            // from a low at 300 they start at 306 and 331.
            y0 = up ? g.PriceToY(g.HighAt(bar)) - kMarkStep : g.PriceToY(g.LowAt(bar)) + 6;
        }
        DrawCircle(canvas, x, y0 + 10, 10, color);
        const std::string text = letter + std::to_string(mark.Rule);
        WriteText(canvas, x - 8, y0 + 1, 9, color, text);
        // Marks on the chart's last bar get two more rings to stand out; on buy marks these are
        // lime.
        if (bar == g.Count) {
            DrawCircle(canvas, x, y0 + 10, 11, lastColor);
            DrawCircle(canvas, x, y0 + 10, 12, lastColor);
            if (Settings.ColorTheme == 3) WriteText(canvas, x - 8, y0 + 1, 9, repeatColor, text);
        }
        y0 += up ? -kMarkStep : kMarkStep;
    }
}

}  // namespace

void DrawBuySignals(TStockGraph& g, Canvas& canvas, std::uint8_t closeFilter, std::uint8_t cciFilter,
                    std::uint8_t marker, char direction) {
    DrawSignalMarks(g, canvas, SignalSide::Buy, closeFilter, cciFilter, marker, direction);
}

void DrawSellSignals(TStockGraph& g, Canvas& canvas, std::uint8_t closeFilter, std::uint8_t cciFilter,
                     std::uint8_t marker, char direction) {
    DrawSignalMarks(g, canvas, SignalSide::Sell, closeFilter, cciFilter, marker, direction);
}

// Draws the arrow and its caption below the bar's low, then the exits found from that bar on.
void DrawBuyWithExits(TStockGraph& g, Canvas& canvas, std::int32_t bar, std::uint8_t showArrow,
                      std::uint8_t arrowOnly) {
    // Checked before anything indexes the dates or prices, which run from 1 to Count.
    if (bar < 1 || bar > g.Count || showArrow != 1) return;
    LineWidthScope width(Settings.LineWidth);
    BrushScope brush(canvas);
    const TColor savedPen = canvas.Pen.Color();
    const int savedWidth = canvas.Pen.Width();

    const int x = g.DateToX(g.Dates[static_cast<std::size_t>(bar)]);
    const int y = g.PriceToY(g.LowAt(bar));
    WriteText(canvas, x - 12, y + 30, 8, Settings.ColorTheme == 3 ? clWhite : clBlack, "קנייה");
    canvas.Pen.SetColor(clGreen);
    canvas.Pen.SetWidth(Settings.LineWidth);
    canvas.Brush.SetColor(clGreen);
    // The tip is 5 pixels below the low and the shaft ends at 25, above the caption at 30.
    const std::array<QPoint, 7> arrow{QPoint(x, y + 5),      QPoint(x + 8, y + 15), QPoint(x + 4, y + 15),
                                      QPoint(x + 4, y + 25), QPoint(x - 4, y + 25), QPoint(x - 4, y + 15),
                                      QPoint(x - 8, y + 15)};
    canvas.Polygon(arrow);
    // Restored before the early return, so the arrow-only case leaves the pen as it was too.
    canvas.Pen.SetColor(savedPen);
    canvas.Pen.SetWidth(savedWidth);
    if (arrowOnly) return;

    const SignalWork work(g);
    std::int32_t k = 0;
    // m is the top of the next numbered exit on the current bar.
    int kx = 0, lowY = 0, m = 0;
    for (const ExitMark& mark : FindExitMarks(*work.Series, work.Swings, bar)) {
        if (mark.Bar != k) {
            k = mark.Bar;
            kx = g.DateToX(g.Dates[static_cast<std::size_t>(k)]);
            lowY = g.PriceToY(g.LowAt(k));
            m = lowY + 6;
        }
        if (mark.Kind == 0) {
            DrawCircle(canvas, kx, lowY + 16, 15, kSellColor);
            WriteText(canvas, kx - 12, lowY + 8, 9, kSellColor, "Stop");
            // The stop circle reaches from lowY + 1 to lowY + 31, so numbered exits that follow on
            // this bar start below it.
            m = lowY + 31;
            continue;
        }
        // On the entry bar the first two exits pass below the arrow.
        const int top = k == bar && mark.Kind <= 2 ? m + 60 : m;
        // On the entry bar with its low at y 200, exits 1 and 2 without a stop start at 266 and
        // 291, past the arrow and its caption; on a later bar they would start at 206 and 231.
        DrawCircle(canvas, kx, top + 10, 11, kSellColor);
        WriteText(canvas, kx - 8, top, 10, kSellColor, "מ" + std::to_string(mark.Kind));
        m += kMarkStep;
    }
}

}  // namespace kvt
