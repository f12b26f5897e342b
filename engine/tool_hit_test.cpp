#include "engine/tool_hit_test.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

#include "engine/aggregation.h"
#include "engine/stock_graph.h"
#include "engine/tool_renderer.h"
#include "platform/sys/number_format.h"

namespace kvt {

namespace {

// Dates beyond this are no dates the chart can place.
constexpr double kFarDate = 1'000'000;
// Pixels a record's offsets may move a point; keeps the sums well inside int.
constexpr std::int64_t kOffsetPixelLimit = 2'000'000;

constexpr int kTolY = 8;

std::int32_t Shift(std::int32_t x, std::int32_t offset) {
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(std::int64_t{x} + offset, -kOffsetPixelLimit, kOffsetPixelLimit));
}

std::int32_t Round(double v) { return static_cast<std::int32_t>(SafeRound(v, -kOffsetPixelLimit, kOffsetPixelLimit)); }

int TolXFor(char periodLetter) {
    switch (periodLetter) {
        case 'W':
        case 'M': return 30;
        case 'Q':
        case 'Y': return 50;
        default: return 10;
    }
}

// The three-point retracement: a "1" as the sixth or seventh character of its tag
// (the flags of the extension level groups).
bool HasThirdPoint(const std::string& tag) {
    return (tag.size() > 5 && tag[5] == '1') || (tag.size() > 6 && tag[6] == '1');
}

bool IsMark(int kind) { return kind >= 8 && kind <= 19; }

// A sloped two-point line: two different dates, two prices, a line tag, and a date
// after the from date.
bool IsSlopedLine(const ChartToolRecord& r, DateRange range) {
    return r.Date1 != 0 && r.Date2 != 0 && r.Date1 != r.Date2 && r.Price1 != 0 && r.Price2 != 0 && IsLineTag(r) &&
           (r.Date1 > range.From || r.Date2 > range.From);
}

// The candidates of the hit test: at most five, the fifth replaced when full.
class Candidates {
public:
    void Add(int code, int index, double score) {
        const Candidate c{code, index, score};
        if (list_.size() < 5)
            list_.push_back(c);
        else
            list_[4] = c;
    }
    ToolHit Best() const {
        const Candidate* best = nullptr;
        for (const Candidate& c : list_)
            if (!best || c.Score < best->Score) best = &c;
        return best ? ToolHit{best->Code, best->Index} : ToolHit{};
    }

private:
    struct Candidate {
        int Code;
        int Index;
        double Score;
    };
    std::vector<Candidate> list_;
};

// The score of a point candidate: its relative distance in x times that in y.
double PointScore(int x, int y, int dx, int dy) {
    if (x == 0 || y == 0) return 0;
    return (static_cast<double>(dx) / x) * (static_cast<double>(dy) / y);
}

// The points of a line and of a grid: candidates 1, 2 and 203.
void TestPoints(int X, int Y, int tolX, DateRange range, std::int32_t x1, std::int32_t y1, TDateTime d1,
                std::int32_t x2, std::int32_t y2, TDateTime d2, bool third, std::int32_t x3, std::int32_t y3,
                TDateTime d3, int index, Candidates& out) {
    const int dx1 = std::abs(X - x1), dx2 = std::abs(X - x2);
    const int dy1 = std::abs(Y - y1), dy2 = std::abs(Y - y2);
    const auto inside = [&](TDateTime d) { return range.From < d && d < range.Until; };
    if (dx1 < dx2 && dx1 < tolX && dy1 < kTolY && inside(d1))
        out.Add(kHitPoint1, index, PointScore(X, Y, dx1, dy1));
    if (dx1 >= dx2 && dx2 < tolX && dy2 < kTolY && inside(d2))
        out.Add(kHitPoint2, index, PointScore(X, Y, dx2, dy2));
    if (third) {
        const int dx3 = std::abs(X - x3), dy3 = std::abs(Y - y3);
        if (dx3 <= dx1 && dx3 <= dx2 && dx3 < tolX && dy3 < kTolY && inside(d3))
            out.Add(kHitPoint3, index, PointScore(X, Y, dx3, dy3));
    }
}

bool Between(int v, int a, int b) { return std::min(a, b) <= v && v <= std::max(a, b); }

}  // namespace

double RateForPeriod(double tradingDaysPerUnit, const std::string& periodName) {
    switch (PeriodFromName(periodName)) {
        case ChartPeriod::Weeks: return tradingDaysPerUnit / 4.7;
        case ChartPeriod::Months:
        case ChartPeriod::Quarters:
        case ChartPeriod::Years: return tradingDaysPerUnit / 20.4;
        default: return tradingDaysPerUnit;
    }
}

AbsLine ToolToAbsLine(const TStockGraph& Graph, const ChartToolRecord& Record, DateRange Range) {
    const ChartToolRecord& r = Record;
    AbsLine a;
    a.Color = r.Color;
    a.Tag = r.Tag.str();
    a.Style = r.Text.raw().substr(0, 4);
    a.Kind = r.Kind;
    a.Date1 = r.Date1;
    a.Date2 = r.Date2;
    a.Offset1 = r.Offset1;
    a.Offset2 = r.Offset2;
    a.Price1 = r.Price1;
    a.Price2 = r.Price2;
    a.Left = r.Text.raw() == "LEFT" ? 1 : 0;
    if (!(r.Date1 <= kFarDate)) return a;

    const bool pointRate = r.Kind == kToolFibRetracement || r.Kind == kToolDiagonalGrid;
    a.Rate = pointRate ? r.Extra1 : RateForPeriod(r.Extra1, Graph.PeriodName());

    if (IsSlopedLine(r, Range)) {
        a.X1 = Graph.DateToX(r.Date1);
        a.X2 = Graph.DateToX(r.Date2);
        a.Y1 = Graph.PriceToY(r.Price1);
        a.Y2 = Graph.PriceToY(r.Price2);
        if (a.Rate == 0 || Graph.PeriodName() == "PandF") return a;

        if (!pointRate) {
            // S the earlier point, E the later one.
            const bool firstEarlier = r.Date1 <= r.Date2;
            const TDateTime sDate = firstEarlier ? r.Date1 : r.Date2, eDate = firstEarlier ? r.Date2 : r.Date1;
            const double sPrice = firstEarlier ? r.Price1 : r.Price2, ePrice = firstEarlier ? r.Price2 : r.Price1;
            const double run = (ePrice - sPrice) * a.Rate * Graph.BarSpacing;
            if (Range.From <= sDate && sDate <= Range.Until && eDate > Range.Until) {
                a.X1 = Graph.DateToX(sDate);
                a.Y1 = Graph.PriceToY(sPrice);
                a.Y2 = Graph.PriceToY(ePrice);
                a.X2 = Round(a.X1 + run);
            } else if (sDate < Range.From && Range.From <= eDate && eDate <= Range.Until) {
                a.X2 = Graph.DateToX(eDate);
                a.Y2 = Graph.PriceToY(ePrice);
                a.Y1 = Graph.PriceToY(sPrice);
                a.X1 = Round(a.X2 - run);
            } else if (Graph.IsIntraday() == 1 && sDate < Range.From && eDate >= Range.Until) {
                const double before = Graph.DayToBarIndex(Range.From) - Graph.DayToBarIndex(sDate);
                const double after = Graph.DayToBarIndex(eDate) - Graph.DayToBarIndex(Range.Until);
                a.X1 = Graph.DateToX(Range.From);
                a.Y1 = Graph.PriceToY(sPrice + before / a.Rate);
                a.X2 = Graph.DateToX(Range.Until);
                a.Y2 = Graph.PriceToY(ePrice - after / a.Rate);
            }
        }

        a.X1 = Shift(a.X1, r.Offset1);
        if (r.Offset2 == kRayOffset) {
            const double dx = a.X2 - a.X1, dy = a.Y2 - a.Y1;
            const double slope = (dx == 0 || dy == 0) ? 0 : dy / dx;
            const std::int32_t edge = Round(0.98 * Graph.ImageWidth());
            a.Y2 = Round(a.Y2 + RoundHalfEven((edge - a.X2) * slope));
            a.X2 = edge;
        } else {
            a.X2 = Shift(a.X2, r.Offset2);
        }

        if (r.Kind == kToolDiagonalGrid) {
            a.X3 = Graph.DateToX(r.Extra2);
            a.Y3 = Graph.PriceToY(r.Extra1);
        } else if (r.Kind == kToolFibRetracement && HasThirdPoint(a.Tag)) {
            a.Date3 = r.Extra1;
            a.Price3 = r.Extra2;
            a.X3 = Graph.DateToX(r.Extra1);
            a.Y3 = Graph.PriceToY(r.Extra2);
        }
    } else {
        if (r.Date1 != 0) a.X1 = Graph.DateToX(r.Date1);
        if (r.Date2 != 0) a.X2 = Graph.DateToX(r.Date2);
        if (r.Price1 > 0 || r.Price1 < -1) a.Y1 = Graph.PriceToY(r.Price1);
        if (r.Price2 > 0 || r.Price2 < -1) a.Y2 = Graph.PriceToY(r.Price2);
        a.X1 = Shift(a.X1, r.Offset1);
        a.X2 = Shift(a.X2, r.Offset2);
    }
    a.StartX = a.X1;
    a.StartY = a.Y1;
    return a;
}

namespace {

// A note, or a label other than one whose caption begins as a retracement's tag (a
// line, caught as one).
bool CaughtAsText(const ChartToolRecord& r) {
    return r.Kind == kToolTextNote || (IsTextLabel(r) && !r.Tag.str().starts_with("FIB"));
}

// The texts the user wrote as the renderer lays them out and draws them, over every
// other tool; laid out at the first question, and only when the file holds one.
class UserTexts {
public:
    UserTexts(const TStockGraph& graph, const std::vector<ChartToolRecord>& records)
        : graph_(graph), records_(records) {}
    // The text whose letters lie under the point. Their cells are filled: nothing
    // drawn before them shows there, whatever its place in the file. Of two texts
    // written over each other, the later one's.
    std::optional<ToolHit> LettersAt(int x, int y) { return TopAt(x, y, true); }
    // The text whose box lies under the point: a note's frame, open inside, where the
    // tools drawn under it show through.
    std::optional<ToolHit> BoxAt(int x, int y) { return TopAt(x, y, false); }

private:
    std::optional<ToolHit> TopAt(int x, int y, bool letters) {
        if (!texts_) {
            if (std::none_of(records_.begin(), records_.end(), CaughtAsText)) return std::nullopt;
            texts_ = ShownUserTexts(graph_, records_);
        }
        std::optional<std::size_t> top;
        for (std::size_t m = 0; m < texts_->size(); ++m)
            if (Covers(m, x, y, letters) && (!top || (*texts_)[m].Layer > (*texts_)[*top].Layer)) top = m;
        if (!top) return std::nullopt;
        return ToolHit{records_[*top].Kind == kToolTextNote ? kHitTextNote : kHitTextLabel,
                       static_cast<int>(*top) + 1};
    }
    // Text n covers the point with its letters' cells, or anywhere in its box.
    bool Covers(std::size_t n, int x, int y, bool letters) const {
        const UserText& t = (*texts_)[n];
        const auto in = [&](const PaneRect& b) { return b.Left <= x && x < b.Right && b.Top <= y && y < b.Bottom; };
        if (!t.Shown || !CaughtAsText(records_[n])) return false;
        return letters ? std::any_of(t.Cells.begin(), t.Cells.end(), in) : in(t.Box);
    }
    const TStockGraph& graph_;
    const std::vector<ChartToolRecord>& records_;
    std::optional<std::vector<UserText>> texts_;
};

}  // namespace

ToolHit FindToolAtPoint(int X, int Y, const SecurityRecord& Security, char PeriodLetter, char Slot, DateRange Range,
                        const TStockGraph& Graph, bool Intraday) {
    const int tolX = TolXFor(PeriodLetter);
    const std::vector<ChartToolRecord> records = ReadToolFile(Security, PeriodLetter, Slot);
    Candidates candidates;
    const bool logNotDaily = Graph.ScaleMode() == 2 && Graph.PeriodName() != "DAYS";
    // The texts the user wrote are drawn over every other tool: their letters take the
    // click before anything drawn under them, and a note's open frame after the
    // tools that show through it.
    UserTexts userTexts(Graph, records);
    if (const std::optional<ToolHit> hit = userTexts.LettersAt(X, Y)) return *hit;

    for (std::size_t n = 0; n < records.size(); ++n) {
        const int index = static_cast<int>(n) + 1;
        ChartToolRecord r = records[n];
        // Records without a place on the chart (and damaged ones), and the texts, caught
        // where they are drawn.
        if (!IsFiniteRecord(r) || CaughtAsText(r)) continue;
        const bool levelWithEqualPrices = IsHorizontalLevel(r) && r.Price1 == r.Price2;
        if ((r.Date1 <= 1 && r.Date2 <= 1 && !levelWithEqualPrices) || r.Date1 > kFarDate || r.Date2 > kFarDate)
            continue;
        // A line of one date without a second price ends at its first; an extended line
        // of one point, without tag or style, made a ray, is a horizontal level.
        const bool lineKind = r.Kind == kToolLine || r.Kind == kToolExtendedLine;
        if (lineKind && r.Date1 == r.Date2 && r.Price2 == 0) r.Price2 = r.Price1;
        const bool samePoints = r.Date1 == r.Date2 && r.Price1 == r.Price2;
        if (r.Kind == kToolExtendedLine && samePoints && r.Tag.empty() && r.Text.empty() &&
            (r.Offset1 == kRayOffset || r.Offset2 == kRayOffset)) {
            r.Date1 = 0;
            r.Date2 = 0;
        }

        // Lines through ToolToAbsLine, everything else in place.
        const bool line = (lineKind || r.Kind == kToolFibRetracement) && !samePoints && r.Date1 > 0 && IsLineTag(r);
        std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0, xe = 0, ye = 0;
        AbsLine a;
        if (line) {
            NormalizeTool(r);
            a = ToolToAbsLine(Graph, r, Range);
            x1 = a.X1, y1 = a.Y1, x2 = a.X2, y2 = a.Y2;
        } else {
            const auto toY = [&](double price) { return price != 0 && price < 10'000'000 ? Graph.PriceToY(price) : 0; };
            if (r.Date1 > 0) x1 = Graph.DateToX(r.Date1);
            if (r.Date2 > 0) x2 = Graph.DateToX(r.Date2);
            y1 = toY(r.Price1);
            y2 = toY(r.Price2);
            if (r.Extra1 >= 0) ye = toY(r.Extra1);
            if (r.Extra2 >= 0) xe = r.Extra2 > 0 ? Graph.DateToX(r.Extra2) : 0;
            // Marks and vertical lines are drawn at their dates' x plus the offsets;
            // they are caught where they are drawn.
            if (IsMark(r.Kind) || (r.Price1 == 0 && r.Price2 == 0 && !IsHorizontalLevel(r))) {
                x1 = Shift(x1, r.Offset1);
                x2 = Shift(x2, r.Offset2);
            }
        }

        // Marks.
        if (IsMark(r.Kind)) {
            const int k = r.Kind;
            bool inX = false, inY = y1 != y2 && Between(Y, std::min(y1, y2) - kTolY, std::max(y1, y2) + kTolY);
            if (k == 16) {
                inX = x1 - 5 <= X && X <= x1 + 50;
            } else if (k == 17) {
                inX = x1 - 50 <= X && X <= x1 + 5;
            } else if (k == 18) {
                inX = std::abs(X - x1) <= 60;
                inY = std::abs(Y - y1) <= 60;
            } else if (k <= 11 || k == 14 || k == 15 || k == 19) {
                inX = std::abs(X - x1) <= 17;
            }
            if (inX && inY) return {k, index};
            continue;
        }
        // Levels and vertical lines.
        if (IsHorizontalLevel(r)) {
            if (std::abs(Y - y1) < kTolY) return {kHitLevel, index};
            continue;
        }
        if (r.Price1 == 0 && r.Price2 == 0) {
            if (r.Tag.empty() && std::abs(X - x1) < tolX) return {kHitVerticalLine, index};
            continue;
        }
        // The diagonal grid's three points.
        if (r.Kind == kToolDiagonalGrid) {
            TestPoints(X, Y, tolX, Range, x1, y1, Graph.XToDate(x1), x2, y2, Graph.XToDate(x2), true, xe, ye,
                       Graph.XToDate(xe), index, candidates);
            continue;
        }
        if (!line) continue;

        // The points of a line.
        const bool third = r.Kind == kToolFibRetracement && HasThirdPoint(a.Tag);
        TestPoints(X, Y, tolX, Range, x1, y1, r.Date1, x2, y2, r.Date2, third, a.X3, a.Y3, a.Date3, index,
                   candidates);

        // Its body.
        if (!(r.Date1 >= Range.From || r.Date2 <= Range.Until)) continue;
        if (Intraday) {
            const double xl = Graph.DateToX(r.Date1) + (Graph.YToPrice(Y) - r.Price1) * a.Rate * Graph.BarSpacing;
            if (std::abs(X - xl) < tolX) candidates.Add(kHitBody, index, X != 0 ? std::fabs(1 - xl / X) : 0);
            if (std::abs(y1 - y2) <= 20 && std::min(x1, x2) < X && X < std::max(x1, x2) && Between(Y, y1, y2))
                candidates.Add(kHitBody, index, 1);
        } else {
            const double s = Graph.DayToBarIndex(r.Date1);
            const double b = Graph.XToBarIndex(X);
            const double yl = a.Rate != 0 ? Graph.PriceToY(r.Price1 + (b - s) / a.Rate) : Graph.PriceToY(r.Price1);
            const double dy = std::fabs(Y - yl), bars = std::fabs(b - s);
            const bool near = dy < kTolY || (dy < 3 * kTolY && bars < 10) || (logNotDaily && dy < 100 && bars < 1000);
            if (near && Between(X, x1, x2)) {
                const double score = Y == 0 ? 0 : logNotDaily ? std::fabs(yl / Y) : std::fabs(1 - yl / Y);
                candidates.Add(kHitBody, index, score);
            }
            if (r.Date1 == r.Date2 && std::abs(X - x1) < tolX && std::min(y1, y2) + kTolY < Y &&
                Y < std::max(y1, y2) - kTolY)
                candidates.Add(kHitBody, index, 0);
        }
    }
    // A note's frame is taken before the line ends and bodies near the point.
    if (const std::optional<ToolHit> hit = userTexts.BoxAt(X, Y)) return *hit;
    return candidates.Best();
}

}  // namespace kvt
