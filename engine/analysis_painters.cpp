/*
 * Draws the analysis tools of a chart on a canvas: Fibonacci retracements and fans, cycles, Gann
 * boxes and fans, time zones and channels. The tools' points come in as pixels, and the graph
 * converts between pixels, prices, dates and bar indexes where a tool needs them. Fibonacci levels
 * are first computed as plain line records and only then painted, so their geometry can be had
 * without a canvas. The painters share the global Settings.LineWidth and the canvas pen, which
 * ToolPenScope puts back on every way out. Most guards here skip a shape whose points share an x
 * or a y, because its slope would divide by zero.
 */
#include "engine/analysis_painters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

#include "database/color_themes.h"
#include "database/settings_record.h"
#include "engine/canvas_primitives.h"
#include "engine/stock_graph.h"
#include "platform/sys/number_format.h"
#include "platform/ui/canvas.h"

namespace kvt {

namespace {

constexpr TColor kPink = MakeTColor(255, 127, 192);

// Pixels far beyond any canvas; rounding clamps to them.
constexpr std::int64_t kFarPixel = 2'000'000;

// The clamp comes before the cast, so a steep slope that lands billions of pixels away still gives
// a value that fits an int.
int Rnd(double v) { return static_cast<int>(SafeRound(v, -kFarPixel, kFarPixel)); }

std::string Fmt(double v) { return FormatNumber("%f", v); }

// ---- Fibonacci ----

struct FibLevel {
    const char* Label;
    // A share of the move between points 1 and 2. For a retracement 0 is point 2 and 1 is point 1,
    // so 1.272 lies beyond point 1.
    double Fraction;
};

// The split into main and additional levels follows the tag: each of the four tables is switched
// by its own flag, at positions 3 to 6.
constexpr std::array<FibLevel, 3> kMainLevels{{{"61.8%", 0.618}, {"50.0%", 0.5}, {"38.2%", 0.382}}};
constexpr std::array<FibLevel, 12> kMoreLevels{{{"14.5%", 0.145},
                                                {"23.6%", 0.236},
                                                {"70.7%", 0.707},
                                                {"76.4%", 0.764},
                                                {"88.6%", 0.886},
                                                {"127.2%", 1.272},
                                                {"161.8%", 1.618},
                                                {"261.8%", 2.618},
                                                {"361.8%", 3.618},
                                                {"176.8%", 1.768},
                                                {"200.0%", 2.0},
                                                {"78.6%", 0.786}}};
constexpr std::array<FibLevel, 4> kMainExtensions{
    {{"E: 38.2%", 0.382}, {"E:  50.0%", 0.5}, {"E:  61.8%", 0.618}, {"E: 100.0%", 1.0}}};
// The last label reads 200.8 for the fraction 2.0, as the users know it.
constexpr std::array<FibLevel, 7> kMoreExtensions{{{"E:  27.2%", 0.272},
                                                   {"E:  76.4%", 0.764},
                                                   {"E: 127.2%", 1.272},
                                                   {"E: 138.2%", 1.382},
                                                   {"E: 161.8%", 1.618},
                                                   {"E: 176.8%", 1.768},
                                                   {"E: 200.8%", 2.0}}};

// Where the levels of a retracement lie: by pixels, or by price on a logarithmic
// scale unless Settings.FibLogScale asks for equal steps of log price.
class FibGeometry {
public:
    // The prices are read only when levels go by price; otherwise they stay 0, and the methods
    // must not use them.
    FibGeometry(const TStockGraph& g, QPoint p1, QPoint p2, QPoint p3)
        : g_(g), p1_(p1), p2_(p2), p3_(p3), byPrice_(g.ScaleMode() == 2 && Settings.FibLogScale == 0) {
        if (byPrice_) {
            price1_ = g.YToPrice(p1.y());
            price2_ = g.YToPrice(p2.y());
            price3_ = g.YToPrice(p3.y());
        }
    }
    // The y of the level of fraction k, measured from point 2 back towards point 1.
    int LevelY(double k) const {
        // Equal steps of price are not equal steps of pixels on a logarithmic scale, so the level
        // is found as a price first and then turned into a y.
        if (byPrice_) return g_.PriceToY(price2_ + k * (price1_ - price2_));
        // With point 1 at y 300 and point 2 at y 100, the 0.618 level is 100 + 0.618 * 200 =
        // 223.6, drawn at 224.
        return Rnd(p2_.y() + k * (p1_.y() - p2_.y()));
    }
    // The y of the extension of fraction e, projected from point 3.
    int ExtensionY(double e) const {
        if (byPrice_) return g_.PriceToY(price3_ + e * (price2_ - price1_));
        // The move runs from point 1 to point 2 here, the opposite of LevelY. With those y values
        // 300 and 100 and point 3 at 180, the 0.5 extension is 180 - 100 = 80, further along the
        // same direction.
        return Rnd(p3_.y() + e * (p2_.y() - p1_.y()));
    }
    // The x of the line from point 1 to point 2 at the height y (of fraction k).
    int LineX(int y, double k) const {
        // By price, the fraction k of the price move is not the fraction k of the pixel height, so
        // x is interpolated from the y already found. Using k would start the level off the line
        // between the points. Equal heights would divide by zero and fall through to the plain
        // formula.
        if (byPrice_ && p1_.y() != p2_.y())
            return Rnd(p2_.x() + static_cast<double>(y - p2_.y()) / (p1_.y() - p2_.y()) * (p1_.x() - p2_.x()));
        return Rnd(p2_.x() + k * (p1_.x() - p2_.x()));
    }

private:
    // Held by reference, so the graph must outlive this object; both users create it as a local
    // variable.
    const TStockGraph& g_;
    QPoint p1_, p2_, p3_;
    bool byPrice_;
    double price1_ = 0, price2_ = 0, price3_ = 0;
};

// Positions count from 0, so in "FIB1000" position 3 is the first digit. A tag too short to hold
// the position reads as off.
bool FlagOn(std::string_view tag, std::size_t position) { return tag.size() > position && tag[position] == '1'; }

// The levels of one group.
template <std::size_t N>
void AddLevels(std::vector<FibLevelLine>& out, const std::array<FibLevel, N>& levels, int labelSize, int right,
               int dir, const FibGeometry& geo, bool extension, int x3) {
    // Y must be set before X, because LineX takes the rounded Y. Extensions all start at the x of
    // point 3, as they do not lie on the line between points 1 and 2. The label stands 80 pixels
    // from the start, to the side given by dir.
    for (const FibLevel& level : levels) {
        FibLevelLine line;
        line.Label = level.Label;
        line.Y = extension ? geo.ExtensionY(level.Fraction) : geo.LevelY(level.Fraction);
        line.X = extension ? x3 : geo.LineX(line.Y, level.Fraction);
        line.Right = right;
        line.LabelX = line.X + 80 * dir;
        line.LabelSize = labelSize;
        line.Extension = extension;
        out.push_back(std::move(line));
    }
}

// The tag that an empty one counts as.
std::string_view EffectiveFibTag(std::string_view tag) {
    // "FIB1111" turns on all four groups, "FIB1000" the three main retracement levels alone.
    // Extensions still need a third point.
    return !tag.empty() ? tag : Settings.FibFullLevels ? "FIB1111" : "FIB1000";
}

// A y of 0 in point 3 means that no third point was set, whatever the flags say.
bool HasExtensions(std::string_view tag, QPoint p3) { return (FlagOn(tag, 5) || FlagOn(tag, 6)) && p3.y() != 0; }

// ---- Gann ----

struct GannRay {
    const char* Name;
    // Price change per bar relative to the 1x1 ray: the tangent of the angle that kGannLegend
    // gives for the same ray, such as 3.732 for 75 degrees and 0.268 for 15.
    double Factor;
    TColor Color;
};

constexpr std::array<GannRay, 9> kGannRays{{{"1x1", 1, clRed},
                                            {"1x2", 1.983963644, clGreen},
                                            {"2x1", 0.493145426, clGreen},
                                            {"1x3", 2.945905005, clYellow},
                                            {"3x1", 0.339454258, clYellow},
                                            {"1x4", 3.732050808, clSilver},
                                            {"4x1", 0.267949192, clSilver},
                                            {"1x8", 7.595754113, clSilver},
                                            {"8x1", 0.131652497, clSilver}}};

// Kept in the order of kGannRays: DrawGannFan picks the legend colors by index, so reordering one
// table alone would put the wrong color on a text.
constexpr std::array<const char*, 9> kGannLegend{"1x1 - 45",  "1x2 - 63.25", "2x1 - 26.25", "1x3 - 71.25", "3x1 - 18.75",
                                                 "1x4 - 75", "4x1 - 15",    "1x8 - 82.5",  "8x1 - 7.5"};

// The Fibonacci offsets of the time zones: 2, 3, 5, ..., 1597.
constexpr std::array<int, 15> kFibOffsets{2, 3, 5, 8, 13, 21, 34, 55, 89, 144, 233, 377, 610, 987, 1597};

// The copies of a grid family: at most this many each way, so that damaged points
// far off the chart cannot keep the painter busy.
constexpr int kMaxGridCopies = 5000;

}  // namespace

// Only black under theme 3 and white under theme 0 are swapped; every other color passes
// unchanged.
TColor ToolColorForTheme(TColor color) {
    if (Settings.ColorTheme == 3 && color == clBlack) return clWhite;
    if (Settings.ColorTheme == 0 && color == clWhite) return clBlack;
    return color;
}

// Saves the width it finds, so it must be created before the painter's first change to
// Settings.LineWidth.
ToolPenScope::ToolPenScope(Canvas& canvas) : canvas_(canvas), saved_(Settings.LineWidth) {}

// Runs on early returns too, which is why the painters can leave in the middle without restoring
// anything themselves. The pen always ends in style 0, not in the style it had before.
ToolPenScope::~ToolPenScope() {
    Settings.LineWidth = static_cast<std::uint8_t>(saved_);
    SetPenStyle(canvas_, 0);
}

// Width and pen are reset first, so nothing of an earlier style remains when this is called again
// within one painter. "THIN" sets a width of 2 in place of savedWidth, and an unknown style leaves
// the plain pen.
void ApplyToolStyle(Canvas& canvas, std::string_view style, int savedWidth) {
    Settings.LineWidth = static_cast<std::uint8_t>(savedWidth);
    SetPenStyle(canvas, 0);
    if (style == "DASH")
        SetPenStyle(canvas, 1);
    else if (style == "DOT")
        SetPenStyle(canvas, 2);
    else if (style == "THIN")
        Settings.LineWidth = 2;
}

// Retracement levels come first and extensions last. DrawFibonacci depends on this order, since it
// changes the pen at the first extension and keeps it for the rest.
std::vector<FibLevelLine> FibonacciLevelLines(int Width, const TStockGraph& Graph, QPoint p1, QPoint p2,
                                              std::string_view Tag, QPoint p3) {
    std::vector<FibLevelLine> lines;
    // Two points at one height have no levels of their own: every one of them would
    // lie on the points' line.
    if (p1.y() == p2.y()) return lines;
    const std::string_view tag = EffectiveFibTag(Tag);
    // Labels go to the right of the line starts unless point 2 is within 100 pixels of the right
    // edge: at a width of 1000, an x of 899 gives 1 and 900 gives -1.
    const int dir = p2.x() < Width - 100 ? 1 : -1;
    // Levels reach the full width only when ScaleSide is 1; otherwise they stop at 95 percent of
    // it, 950 of 1000 pixels.
    const int right = Graph.ScaleSide() == 1 ? Width : Rnd(0.95 * Width);
    const FibGeometry geo(Graph, p1, p2, p3);
    if (FlagOn(tag, 3)) AddLevels(lines, kMainLevels, 8, right, dir, geo, false, 0);
    if (FlagOn(tag, 4)) AddLevels(lines, kMoreLevels, 7, right, dir, geo, false, 0);
    if (HasExtensions(tag, p3)) {
        if (FlagOn(tag, 5)) AddLevels(lines, kMainExtensions, 8, right, dir, geo, true, p3.x());
        if (FlagOn(tag, 6)) AddLevels(lines, kMoreExtensions, 7, right, dir, geo, true, p3.x());
    }
    return lines;
}

// Paints the retracement for FibMode::Line and a fan of three rays for any other mode, then the
// line between points 1 and 2 with its F0 and F1 marks.
void DrawFibonacci(Canvas& canvas, int Width, const TStockGraph& Graph, QPoint p1, QPoint p2, FibMode Mode,
                   TColor Color, std::string_view Style, std::string_view Tag, QPoint p3) {
    const int dir = p2.x() < Width - 100 ? 1 : -1;
    const TColor color = ToolColorForTheme(Color);
    ToolPenScope pen(canvas);
    // The levels are drawn one pixel wide (two for "THIN") in the style's pen.
    ApplyToolStyle(canvas, Style, 1);

    if (Mode == FibMode::Line) {
        const std::vector<FibLevelLine> levels = FibonacciLevelLines(Width, Graph, p1, p2, Tag, p3);
        bool thirdPointDrawn = false;
        for (const FibLevelLine& level : levels) {
            // The first extension brings the mark at point 3 and the line from point 2 to it. The
            // dotted pen set here stays on for all the extension lines that follow.
            if (level.Extension && !thirdPointDrawn) {
                DrawCircle(canvas, p3.x(), p3.y(), 3, color);
                SetPenStyle(canvas, 2);
                DrawLine(canvas, p2.x(), p2.y(), p3.x(), p3.y(), color);
                thirdPointDrawn = true;
            }
            DrawLine(canvas, level.X, level.Y, level.Right, level.Y, color);
            DrawLabel(canvas, level.LabelX, level.Y, level.LabelSize, color, level.Label, "ARIAL");
        }
        // Reached when points 1 and 2 share a height: there are no levels then, but a third point
        // that was set still gets its mark and line.
        if (!thirdPointDrawn && HasExtensions(EffectiveFibTag(Tag), p3)) {
            DrawCircle(canvas, p3.x(), p3.y(), 3, color);
            SetPenStyle(canvas, 2);
            DrawLine(canvas, p2.x(), p2.y(), p3.x(), p3.y(), color);
        }
        // The extensions may have left the pen dotted, and the line between the points below must
        // have the tool's own style.
        ApplyToolStyle(canvas, Style, 1);
    } else {
        // Both points on one vertical would make the ray slope divide by zero. The line between
        // the points and its marks are left out as well.
        if (p1.x() == p2.x()) return;
        // A fan whose points lie at one height has no rays of its own.
        if (p1.y() != p2.y()) {
            static constexpr std::array<FibLevel, 3> kRays{{{"61.8%", 0.618}, {"50%", 0.5}, {"38.2%", 0.382}}};
            const FibGeometry geo(Graph, p1, p2, p3);
            for (const FibLevel& ray : kRays) {
                const int y = geo.LevelY(ray.Fraction);
                // Each ray starts at point 1 and crosses the vertical of point 2 at the level's
                // height. From (100, 300) to (300, 100) the 61.8% level is at 224, so the slope is
                // -76 / 200 = -0.38.
                const double slope = static_cast<double>(y - p1.y()) / (p2.x() - p1.x());
                const int endX = p2.x() + 1000;
                DrawLine(canvas, p1.x(), p1.y(), endX, Rnd(p1.y() + slope * (endX - p1.x())), color);
                DrawLabel(canvas, p2.x() + 10 * dir, y, 8, clRed, ray.Label, "ARIAL");
            }
        }
    }

    DrawLine(canvas, p1.x(), p1.y(), p2.x(), p2.y(), color);
    // Pixel y grows downwards, so this is a rising move: F0 goes below its low start and F1 above
    // its high end. A falling or flat move puts them the other way round.
    if (p1.y() > p2.y()) {
        DrawLabel(canvas, p1.x(), p1.y() + 10, 7, clGray, "F0", "ARIAL");
        DrawLabel(canvas, p2.x(), p2.y() - 15, 7, clGray, "F1", "ARIAL");
    } else {
        DrawLabel(canvas, p1.x(), p1.y() - 10, 7, clGray, "F0", "ARIAL");
        DrawLabel(canvas, p2.x(), p2.y() + 5, 7, clGray, "F1", "ARIAL");
    }
}

// Repeats the distance between the two points as vertical lines over the whole width, each gap
// labelled with its length in bars and in calendar days. The lengths are measured once, between
// the points, and the same texts serve every gap.
void DrawCycles(Canvas& canvas, int Width, int Height, const TStockGraph& Graph, QPoint p1, QPoint p2) {
    ToolPenScope pen(canvas);
    DrawLine(canvas, p1.x(), 0, p1.x(), Height, clRed);
    const int left = std::min(p1.x(), p2.x()), right = std::max(p1.x(), p2.x());
    // Points 10 pixels apart or closer leave just the red line at point 1, since the repeats would
    // fill the chart with lines and overlapping texts.
    if (right - left <= 10) return;

    const TDateTime leftDate = Graph.XToDate(left), rightDate = Graph.XToDate(right);
    const int units = Rnd(Graph.DayToBarIndex(rightDate) - Graph.DayToBarIndex(leftDate));
    const int days = Rnd(rightDate - leftDate);
    const int spacing = right - left;
    const std::string unitsText = IntToStr(units) + " Trd. Units";
    const std::string daysText = IntToStr(days) + " Cal. Days";

    // A line and the spacing's texts between it and its neighbour; only what can
    // reach the canvas is drawn.
    const auto cycle = [&](int line, int neighbour, bool first, const std::string& trail) {
        if (line < -spacing || line > Width + spacing) return;
        SetPenStyle(canvas, 2);
        DrawLine(canvas, line, 0, line, Height, first ? clRed : clNavy);
        SetPenStyle(canvas, 0);
        const int x = Rnd((line + neighbour) / 2.0) - 25;
        // The two texts of a spacing read together: both are written or neither.
        const LabelText texts[] = {{x, p2.y() - 10, 7, clRed, unitsText + trail, "Arial"},
                                   {x, p2.y() + 5, 7, clRed, daysText + trail, "Arial"}};
        DrawLabels(canvas, texts);
    };
    // Starts at the right point and goes on until the left side of the gap is past the width. With
    // points at 100 and 150 and a width of 1000, the last line is at 1050, so the gap from 1000
    // still gets its line and texts.
    std::int64_t l = right, m = left;
    for (bool first = true;; first = false) {
        cycle(static_cast<int>(l), static_cast<int>(m), first, "");
        l += spacing;
        m += spacing;
        if (m > Width) break;
    }
    // The same walk to the left, starting again from the right point so that the gap between the
    // points is the first. It ends once the line itself is left of 0.
    std::int64_t s = right, o = left;
    for (bool first = true;; first = false) {
        cycle(static_cast<int>(s), static_cast<int>(o), first, " ");
        s -= spacing;
        o -= spacing;
        if (s < 0) break;
    }
}

// Draws a box with its subdivisions and five lines of measurements. A positive TradingCount, or
// failing that a positive CalendarCount, sets the size of the box; point 2 then gives only the
// direction, up or down. With neither, the box spans the two points.
void DrawGannBox(Canvas& canvas, const TStockGraph& Graph, QPoint p1, QPoint p2, int TradingCount,
                 int CalendarCount, double PointsPerUnit) {
    if (p2.x() < p1.x()) return;
    const int x1 = p1.x(), y1 = p1.y();
    int x2 = p2.x(), y2 = p2.y();
    const TDateTime startDate = Graph.XToDate(x1);
    int units = 0, days = 0;
    if (TradingCount > 0 || CalendarCount > 0) {
        // The count serves as price points for the height and as time for the width. With 20
        // trading units, 2 points per unit and 5 pixels per bar, the box is 20 points high and 200
        // pixels wide, and units is 40.
        const int n = TradingCount > 0 ? TradingCount : CalendarCount;
        const double startPrice = Graph.YToPrice(y1);
        if (y1 < y2)
            y2 = Graph.PriceToY(startPrice - n);
        else if (y2 < y1)
            y2 = Graph.PriceToY(startPrice + n);
        if (TradingCount > 0) {
            x2 = x1 + Rnd(n * Graph.BarSpacing * PointsPerUnit);
            units = Rnd(n * PointsPerUnit);
            days = Rnd(Graph.XToDate(x2) - startDate);
        } else {
            // Here the count is calendar days: the right edge is found by date, and the bars are
            // then counted from the pixel it falls on.
            x2 = Graph.DateToX(startDate + n * PointsPerUnit);
            units = Rnd(Graph.DayToBarIndex(Graph.XToDate(x2)) - Graph.DayToBarIndex(startDate)) + 1;
            days = Rnd(n * PointsPerUnit);
        }
    } else {
        const TDateTime endDate = Graph.XToDate(x2);
        // The 1 added counts both the first and the last bar, while the calendar days below are a
        // plain difference.
        units = Rnd(Graph.DayToBarIndex(endDate) - Graph.DayToBarIndex(startDate)) + 1;
        days = Rnd(endDate - startDate);
    }

    // Prices are read back from the final y values, so the figures describe the box as drawn,
    // pixel rounding included.
    const double startPrice = Graph.YToPrice(y1), endPrice = Graph.YToPrice(y2);
    const int top = std::min(y1, y2), bottom = std::max(y1, y2);
    const int w = x2 - x1, h = bottom - top;
    ToolPenScope pen(canvas);
    Settings.LineWidth = 1;

    // Draws the vertical and the horizontal line at the same fraction f of the box. Later calls
    // paint over earlier ones where lines cross.
    const auto across = [&](double f, TColor color) {
        const int x = x1 + Rnd(w * f), y = top + Rnd(h * f);
        DrawLine(canvas, x, top, x, bottom, color);
        DrawLine(canvas, x1, y, x2, y, color);
    };
    DrawLine(canvas, x1, top, x2, top, clGray);
    DrawLine(canvas, x2, top, x2, bottom, clGray);
    DrawLine(canvas, x2, bottom, x1, bottom, clGray);
    DrawLine(canvas, x1, bottom, x1, top, clGray);
    DrawLine(canvas, x1, top, x2, bottom, clRed);
    DrawLine(canvas, x1, bottom, x2, top, clRed);
    for (const double f : {0.25, 0.5, 0.75}) across(f, kPink);
    for (const double f : {1.0 / 3, 2.0 / 3}) across(f, clGray);
    SetPenStyle(canvas, 2);
    for (const double f : {0.125, 0.375, 0.625, 0.875}) across(f, clSilver);
    SetPenStyle(canvas, 0);
    const int midX = x1 + Rnd(w / 2.0), midY = top + Rnd(h / 2.0);
    // From each left corner, one line to the middle of the right side and one to the middle of the
    // opposite side: half and twice the slope of the box's diagonal.
    DrawLine(canvas, x1, top, x2, midY, clLightRed);
    DrawLine(canvas, x1, top, midX, bottom, clLightRed);
    DrawLine(canvas, x1, bottom, midX, top, clLightRed);
    DrawLine(canvas, x1, bottom, x2, midY, clLightRed);

    const double difference = endPrice - startPrice;
    // A box that starts at a price of 0 has no change in percent.
    const std::string percent = startPrice != 0 ? Fmt(difference / startPrice * 100) : std::string("0");
    const int divisor = TradingCount > 0 ? TradingCount : units;
    // A divisor of 0 gives a ratio of 0 instead of a division by zero.
    const double ratio = divisor != 0 ? difference / divisor : 0;
    const int x = x1 - 80, v = Rnd((top + bottom) / 2.0), size = Settings.FontSize;
    DrawLabel(canvas, x, v - 30, size, clRed, IntToStr(units) + " Trd. Units", "ARIAL");
    DrawLabel(canvas, x, v - 15, size, clRed, IntToStr(days) + " Cal. Days", "ARIAL");
    DrawLabel(canvas, x, v, size, clRed, percent + "%", "ARIAL");
    DrawLabel(canvas, x, v + 15, size, clRed, Fmt(difference) + " pts", "ARIAL");
    DrawLabel(canvas, x, v + 30, size, clRed, " Ratio: " + Fmt(ratio), "ARIAL");
}

// Draws nine rays from the point to the last visible bar, downwards for the direction 'D' and
// upwards for any other letter, with a legend on the same side.
void DrawGannFan(Canvas& canvas, const TStockGraph& Graph, QPoint p1, char Direction, double PointsPerUnit) {
    const TDateTime lastDate = Graph.LastVisibleDate();
    const int n = Rnd(Graph.DayToBarIndex(lastDate) - Graph.DayToBarIndex(Graph.XToDate(p1.x()))) + 1;
    const double startPrice = Graph.YToPrice(p1.y());
    const int endX = Graph.DateToX(lastDate);
    const double sign = Direction == 'D' ? -1 : 1;
    ToolPenScope pen(canvas);
    for (const GannRay& ray : kGannRays) {
        // With 50 bars, 0.5 points per unit and a start at 100, the 1x2 ray ends at 100 + 50 *
        // 1.984 * 0.5 = 149.6 upwards, or at 50.4 downwards.
        const double price = startPrice + sign * n * ray.Factor * PointsPerUnit;
        DrawLine(canvas, p1.x(), p1.y(), endX, Graph.PriceToY(price), ray.Color);
    }
    const bool down = Direction == 'D';
    const TColor last = down ? clGray : clSilver;
    for (std::size_t i = 0; i < kGannLegend.size(); ++i) {
        // Index 0 is the 1x1 ray, 1 and 2 the 1x2 pair, 3 and 4 the 1x3 pair; the rest share one
        // color.
        const TColor color = i == 0 ? clRed : i <= 2 ? clGreen : i <= 4 ? clYellow : last;
        const int y = down ? p1.y() + 200 + 10 * static_cast<int>(i) : p1.y() - 200 - 10 * static_cast<int>(i);
        DrawLabel(canvas, p1.x() - 20, y, 7, color, kGannLegend[i], "Arial");
    }
}

// Draws vertical lines at Fibonacci distances from a start: counted in bars for kind 28, in
// calendar days for any other kind.
void DrawFibTimeZones(Canvas& canvas, const TStockGraph& Graph, int X, int StartBar, int Kind) {
    const int height = Graph.ChartHeight();
    ToolPenScope pen(canvas);
    DrawLine(canvas, X, 0, X, height, clRed);
    // 0 stands for "not given": the start bar is then taken from X.
    if (StartBar == 0) StartBar = Rnd(Graph.XToBarIndex(X));
    const int lastVisible = Graph.LastVisible();
    for (const int k : kFibOffsets) {
        const int bar = StartBar + k;
        int x = 0;
        TColor color = clLime;
        if (Kind == 28) {
            color = clOlive;
            // A zone before the first visible bar has no place on the chart.
            if (bar < Graph.FirstVisible()) continue;
            // Bars after the last visible one have no x of their own, so the bar spacing extends
            // the chart. With the last visible bar 200, a start at 190 and an offset of 13, the
            // line is 3 spacings right of bar 200.
            x = bar <= lastVisible ? Graph.BarX(bar)
                                   : Graph.BarX(lastVisible) + Rnd(Graph.BarSpacing * (bar - lastVisible));
        } else {
            x = Graph.DateToX(Graph.BarIndexToDate(StartBar) + k);
        }
        DrawLine(canvas, x, 0, x, height, color);
        // The zones 2 and 3 get a line but no number.
        if (k >= 5) DrawLabel(canvas, x - 8, height / 2, Settings.FontSize, ChartColors[9], IntToStr(k), "Arial");
    }
}

// Draws a grid of two families of parallel lines: one along the line from point 1 to point 2, the
// other along the line from point 2 to point 3. The third point sets the distance between the
// copies.
void DrawChannel(Canvas& canvas, const TStockGraph& Graph, QPoint p1, QPoint p2, QPoint p3, TColor Color) {
    if (p1.x() == p2.x()) return;
    // After the swap point 1 is the left one; point 3 keeps its place.
    if (p2.x() < p1.x()) std::swap(p1, p2);
    TColor color = Color;
    if ((color == clBlack || color == clWhite) && (Settings.ColorTheme == 0 || Settings.ColorTheme == 3))
        color = ChartColors[7];
    ToolPenScope pen(canvas);
    for (const QPoint& p : {p1, p2, p3})
        for (const int radius : {5, 4, 3}) DrawCircle(canvas, p.x(), p.y(), radius, color);
    SetPenStyle(canvas, 2);
    const int L = Graph.LastBarX();
    const double x1 = p1.x(), y1 = p1.y(), x2 = p2.x(), y2 = p2.y(), x3 = p3.x(), y3 = p3.y();

    // The line of slope m through (px, py) moved right by shift, from x = from to to.
    const auto line = [&](double px, double py, double m, double shift, int from, int to) {
        DrawLine(canvas, from, Rnd(py + m * (from - px - shift)), to, Rnd(py + m * (to - px - shift)), color);
    };
    // The copies moved by multiples of t, rightwards while 2L >= origin + u|t| and
    // leftwards while origin - u|t| >= -L (u counted after each copy).
    const auto copies = [&](double px, double py, double m, int t, double origin, int from, int to) {
        // A shift of 0 would draw every copy on top of the first line and never move towards the
        // end of the loop.
        if (t == 0) return;
        const double step = std::abs(t);
        for (int u = 1; u <= kMaxGridCopies; ++u) {
            line(px, py, m, static_cast<double>(u) * t, from, to);
            // Tested after drawing, so each side has at least one copy. With L 500, origin 400 and
            // t 100, seven copies go right and, by the test below, ten go left.
            if (!(2.0 * L >= origin + u * step)) break;
        }
        for (int u = 1; u <= kMaxGridCopies; ++u) {
            line(px, py, m, -static_cast<double>(u) * t, from, to);
            if (!(origin - u * step >= -L)) break;
        }
    };

    if (y3 != y1 && y2 != y1) {
        const double m = (y2 - y1) / (x2 - x1);
        line(x1, y1, m, 0, 0, L + 1000);
        // The horizontal shift that takes the first line through point 3. For points (100, 300),
        // (200, 200) and (250, 250) the slope is -1 and t is 150 - 50 = 100; the copy at x 250
        // then has y 300 - 50 = 250.
        const int t = Rnd(x3 - x1 - (y3 - y1) / m);
        copies(x1, y1, m, t, x3, 0, L + 1000);
    }
    if (x3 != x2 && y3 != y2 && y3 != y1) {
        const double o = (y3 - y2) / (x3 - x2);
        line(x2, y2, o, 0, -L, 2 * L);
        // Chosen so that the copy moved by -t passes through point 1. With the same points the
        // slope is 1 and t is 100 + 100 = 200; moved left by 200, the line has y 300 at x 100.
        const int t = Rnd((x2 - x1) - (y2 - y1) / o);
        copies(x2, y2, o, t, x2, -L, 2 * L);
    }
}

}  // namespace kvt
