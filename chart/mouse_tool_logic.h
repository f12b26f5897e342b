#pragma once
// Rules of the chart window's mouse tools that need no widget: the rate a line is
// stored with, the channel's third point, the zoom history and the zoom-in limit,
// the drag-scroll step, the texts of the read-outs and previews, the layout of a
// text box, the Fibonacci tag flags and the mark kind of an annotation.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/tool_hit_test.h"
#include "engine/tool_renderer.h"
#include "platform/sys/date_time.h"

namespace kvt {

// The mouse buttons of the chart images' handlers.
enum class MouseButton : std::uint8_t { Left, Right, Middle };

// A pixel point of the chart images.
struct PixelPoint {
    int x = 0;
    int y = 0;
    bool operator==(const PixelPoint&) const = default;
};

// A line's stored rate: the bars between its points per price unit, in daily bars
// (a weekly bar counts 4.7, a monthly, quarterly or yearly one 20.4); 0 when the
// two bars or the two prices are equal.
double InverseSlope(double bar1, double bar2, double price1, double price2, char periodLetter);

// The third point of a channel drawn from p1 to p2.
PixelPoint ChannelThirdPoint(PixelPoint p1, PixelPoint p2);

// The positions the start-date scroll bar moves for a drag of dx pixels: none for
// 0, 1 up to 150 pixels, 2 up to 255 and 3 beyond; a drag to the right goes back.
int DragScrollStep(int dx);

// The last ten visible ranges the zoom went in from, slots 1-10 (slot 0 unused),
// and how many are kept.
using ZoomRanges = std::array<DateRange, 11>;
// Pushes a range; the eleventh drops the oldest.
void PushZoomRange(ZoomRanges& history, std::uint8_t& depth, DateRange range);

// The range a zoom-in may show: at least a tenth of a day on an intraday chart, 20
// days on the others.
bool ZoomRangeAllowed(DateRange range, bool intraday);
// The range kept inside the loaded dates.
DateRange ClampToData(DateRange range, TDateTime firstDate, TDateTime endDate);

// The price label under the mouse: "%.0f" above 1000 (in absolute value), "%f" from
// 10, "%.4f" below; "" for exactly 0.
std::string PriceLabelText(double price);

// A price text of the status strip longer than 8 characters loses up to three last
// characters, but only of its decimals (the point goes with the last of them): the
// whole part stays as it is.
std::string CutReadoutPrice(std::string_view text);

// The measurement a percent ruler shows while it is drawn or moved: the change (in
// percent of the base, or in points on a percent scale) as "%f", "%, ", the bars
// spanned counted inclusively, ", " and the price difference as "%f". A ruler drawn
// leftwards measures from its later point.
std::string RulerMeasureText(double price1, double price2, double bar1, double bar2, bool left,
                             std::uint8_t scaleMode);

// The slope item of the line popup: " שיפוע : 1.00 נק ליחידת זמן ", or in English
// " Slope\Points per Unit : 1.00".
std::string SlopeCaption(double slope, bool english);

// The sizes of a text box at a font size of the settings (sizes other than 12 and
// 14 take those of 7 and 8).
struct TextBoxLayout {
    int Width = 0;       // the box's width inside its frame
    int LineHeight = 0;  // of the frame
    int CentreX = 0;     // where the lines are centred
    int TextSize = 0;    // points
    int CharWidth = 0;   // the width estimate of a character
    int TextStep = 0;    // between the lines
};
TextBoxLayout TextBoxGeometry(int fontSize, int longestLine, int x);

// The texts the Fibonacci grid shows for the level groups of a retracement tag:
// row 3 for flags 1-2 ("מורחב" for "11", else "בסיסי"), row 9 for flags 3-4
// ("מורחב", "בסיסי" for "10", "ללא" for "00"); a tag not beginning with "FIB"
// shows "בסיסי" and nothing.
struct FibGroupTexts {
    std::string Retracements;
    std::string Targets;
};
FibGroupTexts FibTagTexts(std::string_view tag);

// Flag 1-4 of a "FIB" tag switched between '1' and '0'; missing flags count as '0'.
// An empty tag stays empty (the store gives it the default); another tag is kept.
std::string ToggleFibFlag(std::string_view tag, int flag);
// Whether flag 1-4 of the tag is '1'.
bool FibFlagOn(std::string_view tag, int flag);

// The screen form of a stored tool as the mover and the line popup take it: a
// vertical line has no y's, a horizontal level no x's. A text the user wrote
// (shown: its text as the chart shows it) starts where it is written, which the
// pane's edge or the texts before it may have moved from its point: selected, it
// is drawn where it stands.
AbsLine ScreenLineOf(const TStockGraph& graph, const ChartToolRecord& record, DateRange range,
                     const UserText* shown = nullptr);
// The text of record number (from 1) of a tool file as the chart painted last
// shows it; nothing Shown for a record that is no text or has no place.
UserText ShownTextOf(const TStockGraph& graph, const std::vector<ChartToolRecord>& records, int number);

// The record kind of the mark an annotation of the palette places (8-11, 16-19), 0
// for the text box (and for kinds that place nothing).
std::uint8_t MarkKindOfAnnotation(std::uint8_t annotationKind);

}  // namespace kvt
