/*
 * Does the arithmetic and text formatting behind the mouse tools, apart from the window that calls
 * it. The functions keep no state of their own: the zoom history and its depth belong to the
 * caller and must be passed together. Screen positions of stored tools come from the engine's
 * ToolToAbsLine and ShownUserTexts, and are adjusted here for levels, vertical lines and texts.
 */
#include "chart/mouse_tool_logic.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/tool_store.h"
#include "platform/sys/number_format.h"

namespace kvt {

double InverseSlope(double bar1, double bar2, double price1, double price2, char periodLetter) {
    // Equal prices would divide by zero below; equal bars give 0 as well.
    if (bar1 == bar2 || price1 == price2) return 0;
    // Ten bars over a rise of 5 give 2; on a weekly chart that becomes 9.4.
    double rate = (bar2 - bar1) / (price2 - price1);
    if (periodLetter == 'W') rate *= 4.7;
    if (periodLetter == 'M' || periodLetter == 'Q' || periodLetter == 'Y') rate *= 20.4;
    return rate;
}

PixelPoint ChannelThirdPoint(PixelPoint p1, PixelPoint p2) {
    // Dividing the sum of the x's by 1.5 puts the point at four thirds of their mean, while y is
    // the plain mean: (100, 50) and (200, 70) give (200, 60).
    return {static_cast<int>(SafeRound((p1.x + p2.x) / 1.5)), static_cast<int>(SafeRound((p1.y + p2.y) / 2.0))};
}

int DragScrollStep(int dx) {
    const int size = std::abs(dx);
    const int step = size == 0 ? 0 : size <= 150 ? 1 : size <= 255 ? 2 : 3;
    return dx > 0 ? -step : step;
}

void PushZoomRange(ZoomRanges& history, std::uint8_t& depth, DateRange range) {
    if (depth >= 10) {
        // Slots 2-10 move down to 1-9, overwriting the oldest range in slot 1, and the new range
        // then goes into slot 10. The forward move is valid for this overlap because the target
        // starts before the source.
        std::move(history.begin() + 2, history.end(), history.begin() + 1);
        depth = 10;
    } else {
        ++depth;
    }
    history[depth] = range;
}

bool ZoomRangeAllowed(DateRange range, bool intraday) { return range.Until - range.From >= (intraday ? 0.1 : 20); }

DateRange ClampToData(DateRange range, TDateTime firstDate, TDateTime endDate) {
    if (range.From < firstDate) range.From = firstDate;
    if (range.Until > endDate) range.Until = endDate;
    return range;
}

std::string PriceLabelText(double price) {
    if (price == 0) return {};
    const double a = std::fabs(price);
    // Exactly 1000 still takes "%f", as only larger values lose their decimals.
    return FormatNumber(a > 1000 ? "%.0f" : a >= 10 ? "%f" : "%.4f", price);
}

std::string CutReadoutPrice(std::string_view text) {
    if (text.size() <= 8) return std::string(text);
    const std::size_t point = text.find('.');
    if (point == std::string_view::npos) return std::string(text);
    // "1234.5678" is cut to six characters, "1234.5". For "1234567.8" the point at 7 is the larger
    // bound, which leaves "1234567".
    return std::string(text.substr(0, std::max(text.size() - 3, point)));
}

// Leftwards from 110 to 100 the base is price2, giving 10 percent, yet the last figure remains
// price2 - price1, here -10. Bars 5 and 9 count as 5. A zero base gives 0 percent instead of a
// division by zero.
std::string RulerMeasureText(double price1, double price2, double bar1, double bar2, bool left,
                             std::uint8_t scaleMode) {
    double value = 0;
    if (scaleMode == 1)
        value = left ? price1 - price2 : price2 - price1;
    else if (left)
        value = price2 != 0 ? (price1 - price2) / price2 * 100 : 0;
    else
        value = price1 != 0 ? (price2 - price1) / price1 * 100 : 0;
    const std::int64_t bars = SafeRound(std::fabs(bar1 - bar2) + 1);
    return FormatNumber("%f", value) + "%, " + IntToStr(bars) + ", " + FormatNumber("%f", price2 - price1);
}

std::string SlopeCaption(double slope, bool english) {
    if (english) return " Slope\\Points per Unit : " + FormatNumber("%f", slope);
    return " שיפוע : " + FormatNumber("%f", slope) + " נק ליחידת זמן ";
}

// longestLine is a character count scaled by a width per font size. At size 12, ten characters at
// x 100 give a width of 100 and a centre at 145.
TextBoxLayout TextBoxGeometry(int fontSize, int longestLine, int x) {
    TextBoxLayout t;
    if (fontSize == 14) {
        t.Width = longestLine * 10 + 20;
        t.LineHeight = 24;
        t.CentreX = t.Width / 2 + x + 5;
        t.TextSize = 16;
        t.CharWidth = 10;
        t.TextStep = 24;
    } else if (fontSize == 12) {
        t.Width = longestLine * 8 + 20;
        t.LineHeight = 20;
        t.CentreX = t.Width / 2 + x - 5;
        t.TextSize = 13;
        t.CharWidth = 6;
        t.TextStep = 20;
    } else {
        t.Width = longestLine * 4 + 50;
        t.LineHeight = 15;
        t.CentreX = t.Width / 2 + x;
        t.TextSize = 8;
        t.CharWidth = 5;
        t.TextStep = 14;
    }
    return t;
}

namespace {

constexpr const char* kExtended = "מורחב";
constexpr const char* kBasic = "בסיסי";
constexpr const char* kNone = "ללא";

char FlagAt(std::string_view tag, int flag) {
    // Flag 1 stands at index 3, just after "FIB"; a flag beyond the tag's end reads as '0'.
    const std::size_t at = 2 + static_cast<std::size_t>(flag);
    return at < tag.size() ? tag[at] : '0';
}

}  // namespace

FibGroupTexts FibTagTexts(std::string_view tag) {
    if (!tag.starts_with("FIB")) return {kBasic, ""};
    FibGroupTexts t;
    t.Retracements = FlagAt(tag, 1) == '1' && FlagAt(tag, 2) == '1' ? kExtended : kBasic;
    const char f3 = FlagAt(tag, 3), f4 = FlagAt(tag, 4);
    // The fourth flag counts only when the third is set, so "01" shows the same text as "00".
    t.Targets = f3 == '1' && f4 == '1' ? kExtended : f3 == '1' ? kBasic : kNone;
    return t;
}

std::string ToggleFibFlag(std::string_view tag, int flag) {
    if (!tag.starts_with("FIB") || flag < 1 || flag > 4) return std::string(tag);
    // The result is exactly seven characters: longer tags are cut and shorter ones filled with
    // '0'. Switching flag 2 of "FIB1" gives "FIB1100".
    std::string out(tag.substr(0, 7));
    if (out.size() < 7) out.resize(7, '0');
    char& c = out[2 + static_cast<std::size_t>(flag)];
    c = c == '1' ? '0' : '1';
    return out;
}

bool FibFlagOn(std::string_view tag, int flag) { return tag.starts_with("FIB") && FlagAt(tag, flag) == '1'; }

AbsLine ScreenLineOf(const TStockGraph& graph, const ChartToolRecord& record, DateRange range,
                     const UserText* shown) {
    AbsLine line = ToolToAbsLine(graph, record, range);
    if (record.Price1 == 0 && record.Price2 == 0) line.Y1 = line.Y2 = 0;
    if (IsHorizontalLevel(record)) line.X1 = line.X2 = 0;
    // The shown position is applied last, so it overrides the zeroes set above; the start point is
    // moved along with it.
    if (shown && shown->Shown) {
        line.X1 = shown->X, line.Y1 = shown->Y;
        line.StartX = line.X1, line.StartY = line.Y1;
    }
    return line;
}

UserText ShownTextOf(const TStockGraph& graph, const std::vector<ChartToolRecord>& records, int number) {
    // Record numbers start at 1, so the range is checked before the index is lowered by one.
    if (number < 1 || static_cast<std::size_t>(number) > records.size()) return {};
    return ShownUserTexts(graph, records)[static_cast<std::size_t>(number) - 1];
}

std::uint8_t MarkKindOfAnnotation(std::uint8_t annotationKind) {
    // Kinds 1-4 are shifted by 7 and kinds 7-10 by 9; 5 and 6 fall to the default.
    switch (annotationKind) {
        case 1: return 8;
        case 2: return 9;
        case 3: return 10;
        case 4: return 11;
        case 7: return 16;
        case 8: return 17;
        case 9: return 18;
        case 10: return 19;
        default: return 0;
    }
}

}  // namespace kvt
