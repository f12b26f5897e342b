#include "engine/tool_renderer.h"

#include <QImage>
#include <QPoint>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/color_themes.h"
#include "database/settings_record.h"
#include "database/text_utils.h"
#include "engine/analysis_painters.h"
#include "engine/canvas_primitives.h"
#include "engine/overlay_painters.h"
#include "engine/stock_graph.h"
#include "engine/tool_hit_test.h"
#include "engine/tool_store.h"
#include "platform/sys/number_format.h"
#include "platform/ui/canvas.h"

namespace kvt {

namespace {

constexpr TColor kMarkGreen = clGreen;
constexpr TColor kMarkRed = clRed;
constexpr int kMaxNoteLines = 7;

int Rnd(double v) { return static_cast<int>(SafeRound(v)); }

std::string Fmt(double v) { return FormatNumber("%f", v); }

// The change of a ruler from start to end, and its percent of the base (the change
// itself on a percent scale); a ruler drawn leftwards counts from the end.
struct RulerChange {
    double Change = 0;
    double Percent = 0;
};
RulerChange MeasureRuler(double startPrice, double endPrice, bool left, std::uint8_t scaleMode) {
    const double change = left ? startPrice - endPrice : endPrice - startPrice;
    const double base = left ? endPrice : startPrice;
    return {change, scaleMode == 1 ? change : base != 0 ? change / base * 100 : 0};
}

std::string RulerLabel(double percent, std::int64_t bars) { return Fmt(percent) + "%, " + IntToStr(bars); }

// Everything one record's drawing needs.
struct Pass {
    TStockGraph& Graph;
    Canvas& Price;
    Canvas& Osc;
    const StoredToolsRequest& Request;
    std::array<double, 3>& Fib;
    // The price pane every tool is kept in: the lines that mark a date are cut at
    // it too (the oscillator image has its own part of a vertical line).
    PaneRect Pane;
};

void DrawUserText(Canvas& c, const UserText& t, TColor textColor, TColor frameColor) {
    if (!t.Shown) return;
    if (t.Framed) {
        const PaneRect& f = t.Frame;
        DrawLine(c, f.Left, f.Top, f.Right - 1, f.Top, frameColor);
        DrawLine(c, f.Right - 1, f.Top, f.Right - 1, f.Bottom - 1, frameColor);
        DrawLine(c, f.Right - 1, f.Bottom - 1, f.Left, f.Bottom - 1, frameColor);
        DrawLine(c, f.Left, f.Bottom - 1, f.Left, f.Top, frameColor);
    }
    // The letters go over what the tools draw after them, with the picture's labels.
    LabelSpace* space = LabelSpaceOf(c);
    for (const UserText::Line& line : t.Lines)
        WriteLabel(c, space, line.X, line.Y, t.Size, textColor, line.Text, "ARIAL");
}

// ---- the line family (kinds 0, 1, 20-29, 33) ----

void DrawTwoPointTool(const Pass& p, const ChartToolRecord& r, TColor color) {
    TStockGraph& g = p.Graph;
    const AbsLine a = ToolToAbsLine(g, r, DateRange{p.Request.FromDate, p.Request.RightBoundDate});
    const QPoint p1(a.X1, a.Y1), p2(a.X2, a.Y2), p3(a.X3, a.Y3);
    const std::string style = r.Text.raw();
    const std::string tag = r.Tag.str();
    Canvas& c = p.Price;
    switch (r.Kind) {
        case kToolFibRetracement:
            DrawFibonacci(c, p.Request.WindowWidth, g, p1, p2, FibMode::Line, color, style, tag, p3);
            p.Fib = {r.Price1, r.Price2, r.Extra2 > 0 ? r.Extra2 : r.Price2};
            break;
        case kToolFibFan: DrawFibonacci(c, p.Request.WindowWidth, g, p1, p2, FibMode::Fan, color, style, ""); break;
        case kToolCycles: DrawCycles(c, p.Request.WindowWidth, p.Request.WindowHeight, g, p1, p2); break;
        case kToolGannBox: DrawGannBox(c, g, p1, p2, 0, 0, ParseNumber(tag)); break;
        case kToolGannSquareLow:
        case kToolGannSquareHigh: {
            const int size = static_cast<int>(SafeRound(g.YToPrice(a.Y1)));
            const QPoint corner(a.X1 + 1, r.Kind == kToolGannSquareLow ? a.Y1 - 1 : a.Y1 + 1);
            if (style == "1")
                DrawGannBox(c, g, p1, corner, 0, size, ParseNumber(tag));
            else if (style == "2")
                DrawGannBox(c, g, p1, corner, size, 0, ParseNumber(tag));
            break;
        }
        case kToolGannFanUp:
        case kToolGannFanDown:
            DrawGannFan(c, g, p1, r.Kind == kToolGannFanUp ? 'U' : 'D', ParseNumber(tag));
            break;
        case kToolDiagonalGrid:
            if (r.Extra1 != 0 && r.Extra2 != 0) DrawChannel(c, g, p1, p2, p3, color);
            break;
        case kToolLine:
        case kToolExtendedLine: {
            DrawLine(c, a.X1, a.Y1, a.X2, a.Y2, color);
            if (tag == "LOCK") DrawLabel(c, a.X1 - 3, a.Y1 - 3, 7, ChartColors[6], "L", "Arial");
            if (r.Kind == kToolExtendedLine)
                for (const int radius : {3, 2, 1}) DrawCircle(c, a.X2, a.Y2, radius, ChartColors[6]);
            if (tag == "P%")
                DrawLabel(c, (a.X1 + a.X2) / 2, (a.Y1 + a.Y2) / 2, Settings.FontSize - 1, ChartColors[9],
                          PercentRulerLabel(g, r), "ARIAL");
            break;
        }
        default: break;
    }
}

void DrawLineFamily(const Pass& p, const ChartToolRecord& r, TColor color) {
    TStockGraph& g = p.Graph;
    const StoredToolsRequest& q = p.Request;
    ToolPenScope pen(p.Price);
    ApplyToolStyle(p.Price, r.Text.raw(), pen.SavedWidth());

    if (r.Date1 != 0 && r.Date2 != 0 && r.Price1 != 0 && r.Price2 != 0 &&
        (r.Date1 >= q.FromDate || r.Date2 >= q.FromDate))
        DrawTwoPointTool(p, r, color);

    // A vertical line.
    if (r.Date1 > 0 && r.Date2 > 0 && r.Price1 == 0 && r.Price2 == 0 && q.FromDate < r.Date1 &&
        r.Date1 < q.RightBoundDate) {
        const int x = static_cast<int>(std::clamp<std::int64_t>(std::int64_t{g.DateToX(r.Date1)} + r.Offset1,
                                                                 -2'000'000, 2'000'000));
        DrawLine(p.Price, x, 0, x, q.WindowHeight, color);
        // The oscillator image is narrower by the width difference, centred under it.
        const int xo = x - q.WidthDifference / 2;
        if (q.OscillatorHeight > 0) DrawLine(p.Osc, xo, 0, xo, q.OscillatorHeight, color);
    }
    // A horizontal level inside the scale.
    if (IsHorizontalLevel(r) && g.ScaleMin() < r.Price1 && r.Price1 < g.ScaleMax()) {
        const int y = g.PriceToY(r.Price1);
        DrawLine(p.Price, g.PlotLeft, y, g.PlotRight, y, color);
        DrawLabel(p.Price, g.PlotLeft + 2, y + 1, Settings.FontSize - 1, ChartColors[9], LevelPriceText(r.Price1),
                  "Arial");
    }
    // A text label at point 1 is drawn with the other texts the user wrote, over
    // every tool (DrawStoredTools).
    if (r.Kind == kToolFibZonesBars || r.Kind == kToolFibZonesDays) {
        const int start = g.IsIntraday() == 1 ? g.DateToBarIndex(r.Date1) : g.DayToBarIndex(r.Date1);
        DrawFibTimeZones(p.Price, g, g.DateToX(r.Date1), start, r.Kind);
    }
}

// ---- texts the user wrote ----

// A note's box and the start of each line, for a note at (x, y), as the font size
// of the settings lays it out.
UserText NoteAt(Canvas& measure, const std::vector<std::string>& lines, int x, int y, bool framed) {
    const int n = static_cast<int>(lines.size());
    int longest = 0;
    for (const std::string& line : lines) longest = std::max(longest, static_cast<int>(CharacterCount(line)));

    int w = 0, h = 0, cx = 0, size = 0, step = 0, charWidth = 0;
    if (Settings.FontSize == 14) {
        w = (longest < 6 ? longest * 18 : longest * 12) + 20, h = n * 24;
        cx = Rnd(w / 2.0) + x + 5, size = 16, step = 24, charWidth = 10;
    } else if (Settings.FontSize == 12) {
        w = longest * 8 + 20, h = n * 20;
        cx = Rnd(w / 2.0) + x - 5, size = 13, step = 20, charWidth = 6;
    } else {
        w = longest * 4 + 50, h = n * 15;
        cx = Rnd(w / 2.0) + x, size = 8, step = 14, charWidth = 5;
    }
    UserText t;
    t.Size = size;
    t.Framed = framed;
    t.Frame = PaneRect{x - 5, y - 2, x + w + 6, y + h + 3};
    if (framed) t.Box = t.Frame;
    for (int i = 0; i < n; ++i) {
        const std::string& line = lines[static_cast<std::size_t>(i)];
        const int length = static_cast<int>(CharacterCount(line));
        UserText::Line l{cx - Rnd(length * charWidth / 2.0), y + i * step, line};
        if (!line.empty()) {
            const PaneRect cell = TextCellAt(measure, l.X, l.Y, size, line, "ARIAL");
            t.Cells.push_back(cell);
            t.Box = t.Box.Empty() ? cell
                                  : PaneRect{std::min(t.Box.Left, cell.Left), std::min(t.Box.Top, cell.Top),
                                             std::max(t.Box.Right, cell.Right), std::max(t.Box.Bottom, cell.Bottom)};
        }
        t.Lines.push_back(std::move(l));
    }
    return t;
}

// ---- marks (kinds 8-11, 14-19) ----

std::vector<QPoint> Points(std::initializer_list<QPoint> list) { return std::vector<QPoint>(list); }


void DrawMark(const Pass& p, ChartToolRecord r, TColor color) {
    TStockGraph& g = p.Graph;
    const StoredToolsRequest& q = p.Request;
    const int kind = r.Kind;
    const std::int32_t bar = r.Date1 != 0 ? g.DayToBarIndex(r.Date1) : 0;
    if ((kind == 14 || kind == 15) && r.Date1 != 0 && r.Date2 != 0 && r.Price1 == 0 && r.Price2 == 0)
        r.Price1 = r.Price2 = g.CloseAt(bar);
    const auto near = [&](TDateTime d) { return 0.9 * q.FromDate < d && d < 1.1 * q.RightBoundDate; };
    if (r.Date1 == 0 || r.Date2 == 0 || !(near(r.Date1) || near(r.Date2))) return;

    const auto shifted = [](int x, std::int32_t offset) {
        return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{x} + offset, -2'000'000, 2'000'000));
    };
    const int x1 = shifted(g.DateToX(r.Date1), r.Offset1), x2 = shifted(g.DateToX(r.Date2), r.Offset2);
    int y1 = g.PriceToY(r.Price1), y2 = g.PriceToY(r.Price2);
    Canvas& c = p.Price;
    const int theme = Settings.ColorTheme;
    ToolPenScope pen(c);
    const int width = pen.SavedWidth();
    Settings.LineWidth = 1;

    if (kind == 15) {
        for (int radius = 5; radius >= 1; --radius) DrawCircle(c, x1, y1, radius, clBlue);
        y1 = g.PriceToY(g.LowAt(bar)) + 5;
    } else if (kind == 14) {
        for (int radius = 5; radius >= 1; --radius) DrawCircle(c, x1, y2, radius, clBlue);
        y2 = g.PriceToY(g.HighAt(bar)) - 5;
    }

    std::vector<QPoint> polygon;
    switch (kind) {
        case 8: DrawCircledArrow(c, x2, y2, 1, color); break;
        case 9: DrawCircledArrow(c, x1, y1, -1, color); break;
        case 14: {
            // The mark's price and its change are written together or not at all.
            std::vector<LabelText> texts{{x2 - 15, y2 - 55, 8, kMarkRed, FormatNumber("%.2f", r.Price2), "Arial"}};
            // No change can be told from a price of 0.
            if (r.Offset1 == 0 && r.Price2 != 0)
                texts.push_back({x2 - 15, y2 - 70, 8, kMarkRed,
                                 FormatNumber("%.2f", (g.LastClose() - r.Price2) * -1 / r.Price2 * 100) + "%",
                                 "Arial"});
            DrawLabels(c, texts);
        }
            [[fallthrough]];
        case 10:
            polygon = Points({{x2, y2},
                              {x2 + 8, y2 - 10},
                              {x2 + 4, y2 - 10},
                              {x2 + 4, y2 - 20},
                              {x2 - 4, y2 - 20},
                              {x2 - 4, y2 - 10},
                              {x2 - 8, y2 - 10}});
            break;
        case 15: {
            std::vector<LabelText> texts{{x1 - 15, y1 + 25, 8, kMarkGreen, FormatNumber("%.2f", r.Price1), "Arial"}};
            if (r.Price1 != 0)
                texts.push_back({x1 - 15, y1 + 40, 8, kMarkGreen,
                                 FormatNumber("%.2f", (g.LastClose() - r.Price1) / r.Price1 * 100) + "%", "Arial"});
            DrawLabels(c, texts);
        }
            [[fallthrough]];
        case 11:
            polygon = Points({{x1, y1},
                              {x1 + 8, y1 + 10},
                              {x1 + 4, y1 + 10},
                              {x1 + 4, y1 + 20},
                              {x1 - 4, y1 + 20},
                              {x1 - 4, y1 + 10},
                              {x1 - 8, y1 + 10}});
            break;
        case 16:
        case 17: {
            const int s = kind == 16 ? 1 : -1;
            polygon = Points({{x1, y1},
                              {x1 + s * 15, y1 - 15},
                              {x1 + s * 15, y1 - 6},
                              {x1 + s * 30, y1 - 6},
                              {x1 + s * 30, y1 + 6},
                              {x1 + s * 15, y1 + 6},
                              {x1 + s * 15, y1 + 15}});
            break;
        }
        case 18:
            DrawCircle(c, x1, y1, 60, color);
            DrawCircle(c, x1, y1, 59, color);
            if (width > 1) DrawCircle(c, x1, y1, 58, color);
            break;
        case 19: DrawBuyWithExits(g, c, Rnd(g.XToBarIndex(x1)), 1, 0); break;
        default: break;
    }
    if (!polygon.empty()) {
        if (theme == 0 && r.Color == clWhite)
            c.Brush.SetStyle(BrushStyle::Clear);
        else
            c.Brush.SetColor(color);
        TColor outline = color;
        if (kind == 16 || kind == 17) outline = theme == 3 ? clWhite : (theme == 0 && color == clBlack) ? clGray : clBlack;
        c.Pen.SetWidth(width);
        c.Pen.SetColor(outline);
        c.Polygon(polygon);
    }
    c.Brush.SetColor(ChartColors[1]);
}

// ---- line arrows (kinds 12, 13) ----

void DrawLineArrow(const Pass& p, const ChartToolRecord& r, TColor color) {
    TStockGraph& g = p.Graph;
    if (!(p.Request.FromDate <= r.Date1 && r.Date1 <= p.Request.RightBoundDate)) return;
    const int x = g.DateToX(r.Date1) + static_cast<int>(std::clamp(r.Offset1, -1'000'000, 1'000'000));
    const int y = g.PriceToY(r.Price1);
    const int dir = r.Kind == 12 ? 1 : -1;
    DrawLine(p.Price, x, y, x, y + dir * 25, color);
    DrawLine(p.Price, x, y, x + 5, y + dir * 8, color);
    DrawLine(p.Price, x, y, x - 5, y + dir * 8, color);
}

// The text moved whole by (dx, dy).
void MoveText(UserText& t, int dx, int dy) {
    const auto shift = [&](PaneRect& r) { r = PaneRect{r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy}; };
    shift(t.Box);
    shift(t.Frame);
    for (PaneRect& cell : t.Cells) shift(cell);
    for (UserText::Line& line : t.Lines) line.X += dx, line.Y += dy;
    t.X += dx, t.Y += dy;
    t.MovedX += dx, t.MovedY += dy;
}

// The text of a record at its point, moved the least way into the pane where its
// cell would cross the pane's edge; nothing Shown for a record that is no text, a
// point the pane does not show, or a text larger than the pane.
UserText TextAtItsPoint(const TStockGraph& g, Canvas& measure, const ChartToolRecord& r, const PaneRect& pane) {
    UserText t;
    const bool label = IsTextLabel(r) && (r.Kind == kToolLine || r.Kind == kToolExtendedLine);
    if (!label && r.Kind != kToolTextNote) return t;
    // A label from before the first loaded bar of an intraday chart has no place.
    const TDateTime firstBar = g.FirstDate();
    if (label && g.IsIntraday() == 1 && r.Kind == kToolLine &&
        ((r.Date1 > 0 && r.Date1 < firstBar) || (r.Date2 > 0 && r.Date2 < firstBar)))
        return t;
    // Only a text whose point the pane shows stands on it: one of a bar out of view
    // or of a price off the scale is not pulled to the pane's edge.
    if (!g.ShowsPoint(r.Date1, r.Price1)) return t;
    // A date of the first bar's period before the bar's own date stands at that bar.
    const int x = g.DateToX(std::max(r.Date1, g.FirstVisibleDate())), y = g.PriceToY(r.Price1);
    if (label) {
        t.Size = Settings.FontSize + 2;
        t.Lines.push_back({x, y, r.Tag.str()});
        t.Box = TextCellAt(measure, x, y, t.Size, r.Tag.str(), "ARIAL");
        t.Cells = {t.Box};
    } else {
        t = NoteAt(measure, NoteDisplayLines(DecodeNoteText(r)), x, y, r.Color != clBtnFace);
    }
    t.X = x, t.Y = y;
    // Larger than the pane: it cannot stand there whole.
    if (t.Box.Empty() || t.Box.Width() > pane.Width() || t.Box.Height() > pane.Height()) return UserText{};
    const PaneRect inside = KeepInside(t.Box, pane);
    MoveText(t, inside.Left - t.Box.Left, inside.Top - t.Box.Top);
    t.Shown = true;
    return t;
}

// What a text says: a label's caption, a note's text.
std::string TextOf(const ChartToolRecord& r) { return r.Kind == kToolTextNote ? DecodeNoteText(r) : r.Tag.str(); }

// The order the texts are laid out and written in: by date, then price, then text,
// then kind, then the rest of the record, so that two texts take the same places
// whatever their places in the file.
bool UserTextBefore(const ChartToolRecord& a, const ChartToolRecord& b) {
    if (a.Date1 != b.Date1) return a.Date1 < b.Date1;
    if (a.Price1 != b.Price1) return a.Price1 < b.Price1;
    if (const int c = TextOf(a).compare(TextOf(b)); c != 0) return c < 0;
    if (a.Kind != b.Kind) return a.Kind < b.Kind;
    return std::memcmp(&a, &b, sizeof a) < 0;
}

// The top of the box nearest its own within reach, up or down (down on a tie, as a
// text hangs below its point), at which it stands inside the pane apart from the
// texts written; its own top when it is free there. None when no such room lies
// that near.
std::optional<int> FreeTopWithin(const LabelSpace& written, const PaneRect& box, int reach, const PaneRect& pane,
                                 int blank) {
    const auto top = [&](int direction) -> std::optional<int> {
        const std::optional<int> y =
            written.FreeTop(box.Left, box.Width(), box.Height(), box.Top, direction, pane, kLeastLabelGap, {}, blank);
        if (y && std::abs(*y - box.Top) <= reach) return y;
        return std::nullopt;
    };
    const std::optional<int> down = top(1), up = top(-1);
    if (!down) return up;
    if (!up) return down;
    return *down - box.Top <= box.Top - *up ? down : up;
}

// The texts of the records, laid out together (see LayOutUserTexts).
std::vector<UserText> LayOutTexts(const TStockGraph& graph, Canvas& measure, std::span<const ChartToolRecord> records,
                                  const PaneRect& pane) {
    std::vector<UserText> texts(records.size());
    std::vector<int> blanks(records.size());
    std::vector<std::size_t> order;
    for (std::size_t n = 0; n < records.size(); ++n) {
        // A damaged record could put a number that is none into every sum.
        if (!IsFiniteRecord(records[n])) continue;
        UserText t = TextAtItsPoint(graph, measure, records[n], pane);
        if (!t.Shown) continue;
        blanks[n] = BlankWidth(measure, t.Size, "ARIAL");
        texts[n] = std::move(t);
        order.push_back(n);
    }
    const auto atItsPoint = [&](std::size_t n) { return texts[n].MovedX == 0 && texts[n].MovedY == 0; };
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (atItsPoint(a) != atItsPoint(b)) return atItsPoint(a);
        return UserTextBefore(records[a], records[b]);
    });
    LabelSpace written;
    int layer = 0;
    for (const std::size_t n : order) {
        UserText& t = texts[n];
        // A line up or down: the text's own height and the pixel that keeps two texts apart.
        const int reach = t.Box.Height() + kLeastLabelGap;
        const std::optional<int> top = FreeTopWithin(written, t.Box, reach, pane, blanks[n]);
        if (top) {
            MoveText(t, 0, *top - t.Box.Top);
        } else if (!atItsPoint(n)) {
            // Where the pane's edge put it and a line around, other texts stand.
            t = UserText{};
            continue;
        }
        // At its point over another where no room lies near: the user put it there.
        written.Reserve(t.Box, {}, blanks[n]);
        t.Layer = layer++;
    }
    return texts;
}

// The records and the held one after them.
std::vector<ChartToolRecord> WithHeld(std::span<const ChartToolRecord> records, const ChartToolRecord& held) {
    std::vector<ChartToolRecord> all(records.begin(), records.end());
    all.push_back(held);
    return all;
}

}  // namespace

std::vector<UserText> LayOutUserTexts(const TStockGraph& graph, Canvas& measure,
                                      std::span<const ChartToolRecord> records, const PaneRect& pane,
                                      const ChartToolRecord* held) {
    if (!held) return LayOutTexts(graph, measure, records, pane);
    std::vector<UserText> texts = LayOutTexts(graph, measure, WithHeld(records, *held), pane);
    texts.pop_back();
    return texts;
}

std::vector<UserText> ShownUserTexts(const TStockGraph& graph, std::span<const ChartToolRecord> records) {
    QImage image(1, 1, QImage::Format_RGB32);
    Canvas measure(image);
    return LayOutUserTexts(graph, measure, records, graph.PricePlot());
}

std::string LevelPriceText(double price) {
    const double a = std::fabs(price);
    return FormatNumber(a > 10000 ? "%.0f" : a >= 10 ? "%.2f" : "%.4f", price);
}

std::vector<std::string> NoteDisplayLines(std::string_view text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; lines.size() < kMaxNoteLines;) {
        const std::size_t cr = text.find('\r', start);
        if (cr == std::string_view::npos) break;
        std::string line(text.substr(start, cr - start));
        if (!line.empty() && std::string_view("!,-.:").find(line.back()) != std::string_view::npos)
            line = line.back() + line.substr(0, line.size() - 1);
        lines.push_back(std::move(line));
        start = cr + 1;
    }
    return lines;
}

void DrawCircledArrow(Canvas& c, int x, int y, int dir, TColor color) {
    DrawCircle(c, x, y, 21, clGray);
    DrawCircle(c, x, y, 20, color);
    const auto at = [&](int dx, int dy) { return QPoint(x + dx, y + dir * dy); };
    const auto edge = [&](QPoint a, QPoint b, TColor ink) { DrawLine(c, a.x(), a.y(), b.x(), b.y(), ink); };
    // Grey first, one pixel outside, then the coloured outline.
    edge(at(-6, 20), at(-6, 34), clGray);
    edge(at(6, 20), at(6, 34), clGray);
    edge(at(-16, 34), at(0, 51), clGray);
    edge(at(16, 34), at(0, 51), clGray);
    edge(at(-5, 20), at(-5, 35), color);
    edge(at(-5, 35), at(-15, 35), color);
    edge(at(-15, 35), at(0, 50), color);
    edge(at(0, 50), at(15, 35), color);
    edge(at(15, 35), at(5, 35), color);
    edge(at(5, 35), at(5, 20), color);
}

StoredTools ReadStoredTools(const StoredToolsRequest& request) {
    return {ReadToolFile(request.Security, request.PeriodLetter, static_cast<char>(request.Slot)), {}, request.Held};
}

bool PlaceUserTexts(TStockGraph& graph, Canvas& price, StoredTools& tools) {
    graph.Labels.BeginPass();
    const PaneRect pane = graph.PricePlot(price.Width());
    // The held text's place stays taken: the labels keep clear of it as they did.
    std::vector<ChartToolRecord> withHeld;
    if (tools.Held) withHeld = WithHeld(tools.Records, *tools.Held);
    const std::span<const ChartToolRecord> records = tools.Held ? std::span(withHeld) : std::span(tools.Records);
    std::vector<UserText> texts = LayOutTexts(graph, price, records, pane);
    std::vector<std::pair<const ChartToolRecord*, const UserText*>> places;
    for (std::size_t n = 0; n < records.size(); ++n)
        if (texts[n].Shown) places.push_back({&records[n], &texts[n]});
    // Those at their earlier places first: the places they take again are no label
    // of the picture that failed to make way for another text.
    std::stable_partition(places.begin(), places.end(), [&](const auto& p) {
        return graph.Labels.Again(p.second->Box, TextOf(*p.first));
    });
    bool clear = true;
    for (const auto& [r, t] : places)
        if (!graph.Labels.Reserve(t->Box, TextOf(*r), BlankWidth(price, t->Size, "ARIAL"))) clear = false;
    texts.resize(tools.Records.size());
    tools.Texts = std::move(texts);
    return clear;
}

std::array<double, 3> DrawStoredTools(TStockGraph& graph, Canvas& price, Canvas& oscillator,
                                      const StoredToolsRequest& request) {
    StoredTools tools = ReadStoredTools(request);
    return DrawStoredTools(graph, price, oscillator, request, tools);
}

std::array<double, 3> DrawStoredTools(TStockGraph& graph, Canvas& price, Canvas& oscillator,
                                      const StoredToolsRequest& request, StoredTools& tools) {
    std::array<double, 3> fib{};
    price.Brush.SetColor(ChartColors[1]);
    // The texts the user wrote stand first: moved inside the pane whole, their places
    // taken before the labels that keep clear of them.
    if (!tools.TextsPlaced()) PlaceUserTexts(graph, price, tools);
    // Every tool stays inside the price pane: its lines are cut at the pane's edges
    // and its labels take places among the chart's labels or are left out.
    const PaneRect pane = graph.PricePlot(price.Width());
    const PaneScope scope(price, graph.Labels, pane);
    const std::vector<ChartToolRecord>& records = tools.Records;
    const Pass pass{graph, price, oscillator, request, fib, pane};
    const TDateTime firstBar = graph.FirstDate();
    for (std::size_t n = 0; n < records.size(); ++n) {
        ChartToolRecord r = records[n];
        // A damaged record could put a number that is none into every sum below.
        if (!IsFiniteRecord(r)) continue;
        const TColor color = ToolColorForTheme(r.Color);
        // On an intraday chart a line from before the first loaded bar has no place.
        if (graph.IsIntraday() == 1 && r.Kind == kToolLine &&
            ((r.Date1 > 0 && r.Date1 < firstBar) || (r.Date2 > 0 && r.Date2 < firstBar)))
            r.Date1 = r.Date2 = r.Price1 = r.Price2 = 0;

        const int kind = r.Kind;
        if (kind == kToolLine || kind == kToolExtendedLine || (kind >= kToolFibRetracement && kind <= kToolFibZonesDays) ||
            kind == kToolDiagonalGrid)
            DrawLineFamily(pass, r, color);
        else if ((kind >= 8 && kind <= 11) || (kind >= 14 && kind <= 19))
            DrawMark(pass, r, color);
        else if (kind == 12 || kind == 13)
            DrawLineArrow(pass, r, color);
    }
    // The texts the user wrote, over the tools, in the order they were laid out: one
    // written over another lies over it, wherever their records stand in the file.
    std::vector<std::size_t> texts;
    for (std::size_t n = 0; n < records.size(); ++n)
        if (tools.Texts[n].Shown) texts.push_back(n);
    std::sort(texts.begin(), texts.end(),
              [&](std::size_t a, std::size_t b) { return tools.Texts[a].Layer < tools.Texts[b].Layer; });
    price.Brush.SetColor(ChartColors[1]);
    for (const std::size_t n : texts) {
        const TColor color = ToolColorForTheme(records[n].Color);
        DrawUserText(price, tools.Texts[n], records[n].Kind == kToolTextNote ? ChartColors[11] : color, color);
    }
    return fib;
}

std::string PercentRulerLabel(const TStockGraph& graph, const ChartToolRecord& record) {
    const RulerChange ruler = MeasureRuler(record.Price1, record.Price2, record.Text.raw() == "LEFT", graph.ScaleMode());
    const int bars = std::abs(graph.DayToBarIndex(record.Date2) - graph.DayToBarIndex(record.Date1)) + 1;
    return RulerLabel(ruler.Percent, bars);
}

void DrawMeasureBox(Canvas& canvas, const MeasureBox& box) {
    const auto [change, percent] = MeasureRuler(box.StartPrice, box.EndPrice, box.LeftFlag, box.ScaleMode);

    int x1 = box.X1, y1 = box.Y1, x2 = box.X2, y2 = box.Y2;
    if (box.Extend) {
        const int edge = Rnd(0.98 * box.ImageWidth);
        if (x2 != x1) y2 += Rnd(static_cast<double>(edge - x2) * (y2 - y1) / (x2 - x1));
        x2 = edge;
        DrawLine(canvas, x1, y1, x2, y2, clGray);
    }

    const std::string line1 = Fmt(percent) + "% :שינוי";
    std::string line2;
    switch (box.PriceUnit) {
        case 1:
        case 7: line2 = Fmt(change) + " :בנקודות"; break;
        case 2:
        case 5:
        case 6: line2 = Fmt(change) + " :באגורות"; break;
        case 3:
        case 9: line2 = Fmt(change) + " :בדולר"; break;
        case 4: line2 = Fmt(change) + " :בש\"ח"; break;
        default: break;
    }
    const std::int64_t bars = std::llabs(std::int64_t{box.EndBar} - box.StartBar) + 1;
    std::string line3, line4;
    if (box.Intraday) {
        line3 = IntToStr(bars) + " :יחידות מסחר";
    } else {
        line3 = IntToStr(SafeRound(std::fabs(box.EndDate - box.StartDate))) + " :סה\"כ ימים";
        static constexpr std::array<std::pair<const char*, const char*>, 5> kUnits{{{"DAYS", " :ימי מסחר"},
                                                                                    {"WEEKS", " :שבועות"},
                                                                                    {"MONTHS", " :חודשים"},
                                                                                    {"YEARS", " :שנים"},
                                                                                    {"QUATERS", " :רבעונים"}}};
        for (const auto& [period, unit] : kUnits)
            if (box.PeriodName == period) line4 = IntToStr(bars) + unit;
    }
    const TColor frame = change > 0 ? kMarkGreen : kMarkRed;
    const int height = box.ImageHeight;
    if (y1 < y2) {
        if (height - y2 < y1)
            DrawInfoBox(canvas, x1, y1, 10, frame, line1, line2, line3, line4, "UP", "ARIAL");
        else
            DrawInfoBox(canvas, x2, y2, 10, frame, line1, line2, line3, line4, "DOWN", "ARIAL");
    } else {
        if (height - y1 < y2)
            DrawInfoBox(canvas, x2, y2, 10, frame, line1, line2, line3, line4, "UP", "ARIAL");
        else
            DrawInfoBox(canvas, x1, y1, 10, frame, line1, line2, line3, line4, "DOWN", "ARIAL");
    }
    DrawTextAt(canvas, (x1 + x2) / 2, (y1 + y2) / 2, Settings.FontSize - 1, ChartColors[9], RulerLabel(percent, bars),
               "ARIAL");
}

std::uint8_t ClipSegmentX(int& X1, int& Y1, int& X2, int& Y2, int Bound) {
    if (X2 == X1) return 0;
    const double slope = static_cast<double>(Y2 - Y1) / (X2 - X1);
    std::uint8_t result = 0;
    if (Bound < X2) {
        Y2 -= Rnd((X2 - Bound) * slope);
        X2 = Bound;
        result = 2;
    }
    if (Bound < X1) {
        Y1 -= Rnd(slope * (X1 - Bound));
        X1 = Bound;
        result = 1;
    }
    return result;
}

}  // namespace kvt
