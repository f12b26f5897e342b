#pragma once
// The stored drawing tools on a painted chart: every record of the chart's tool
// file drawn onto the price image (vertical lines also onto the oscillator image),
// with lines, levels, vertical lines, labels, percent rulers, notes and marks drawn
// here and the Fibonacci, Gann, cycle, time-zone and grid records handed to their
// painters. Also the live measurement of a percent ruler being dragged and the
// clipping of a dragged segment. GUI thread only.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "database/master_table.h"
#include "engine/label_space.h"
#include "engine/tool_store.h"
#include "platform/sys/date_time.h"
#include "platform/sys/tcolor.h"

namespace kvt {

class Canvas;
class TStockGraph;

// What DrawStoredTools needs besides the series and the canvases.
struct StoredToolsRequest {
    SecurityRecord Security{};
    TDateTime FromDate = 0;
    TDateTime RightBoundDate = 0;
    int WindowWidth = 0;
    int WindowHeight = 0;
    int OscillatorHeight = 0;  // 0 when the oscillator image is hidden
    int WidthDifference = 0;   // price image width less the oscillator image width
    char PeriodLetter = 'D';
    std::uint8_t Slot = 0;  // configuration character; 0 for configuration 1
    // A tool the user has picked up and holds (out of its file until it is put down):
    // a text keeps its place among the texts, so that none other moves while it is
    // held; it is not drawn.
    std::optional<ChartToolRecord> Held;
};

// A text the user wrote on the chart as it is drawn: a text label (a line record
// with a caption, written at its point) or a note (kind 100: up to seven lines in a
// frame below its point). It stands on the chart exactly when its point (its date
// on the time axis, its price on the scale) lies in the price pane as shown, the
// first and the last bar in view included: written at its point, or a line above or
// below it to stand apart from a text written before it; where its cell would cross
// the pane's edge, moved in as little as shows it whole. It is not Shown when its
// point lies outside the pane (before the first bar's period, after the last bar in
// view, above or below the scale), when it is larger than the pane, or when the
// pane's edge moved it where no room is left for it.
struct UserText {
    struct Line {
        int X = 0, Y = 0;
        std::string Text;
    };
    bool Shown = false;
    int X = 0, Y = 0;            // the point it is written from: its own, or where it was moved
    int MovedX = 0, MovedY = 0;  // how far that lies from its own point
    PaneRect Box;                // what it covers: the text cells and the note's frame
    std::vector<PaneRect> Cells;  // its letters' cells (filled: nothing under them shows)
    std::vector<Line> Lines;
    int Size = 8;                // points, "ARIAL"
    bool Framed = false;         // a note's frame, unless its colour is the button face
    PaneRect Frame;              // the frame's pixels (right and bottom exclusive)
    int Layer = 0;               // its place in the order the texts are written: a later one over an earlier
};
// The texts the user wrote among the records as one painted image shows them, by
// record (nothing Shown for a record that is no text label or note), measured on
// the canvas. The texts are taken in an order of their own, by date, then price,
// then text, never by their places in the file (a record moved, or put back as it
// was, is appended at the file's end), and those the pane shows whole at their
// points come first. Each of those is written at its point, or where that meets a
// text written before it, at the nearest place a line up or down (its own height and
// the pixel that keeps two texts apart) that stands apart; where no room lies that
// near, at its point all the same, over the other: the user's own layout. A text
// whose cell would cross the pane's edge is moved in by the least that shows it
// whole; where that meets a text written before it, it takes the nearest free room
// a line up or down from there, or is left out. So no text is drawn further than a
// line from where its point (or the pane's edge) puts it. A held text (one the user
// picked up) is laid out at its place among them and not returned, so that no other
// text moves while it is held.
std::vector<UserText> LayOutUserTexts(const TStockGraph& graph, Canvas& measure,
                                      std::span<const ChartToolRecord> records, const PaneRect& pane,
                                      const ChartToolRecord* held = nullptr);
// The same on the chart painted last (its price plot), measured on a canvas of their own.
std::vector<UserText> ShownUserTexts(const TStockGraph& graph, std::span<const ChartToolRecord> records);

// The chart's tool file as one painted image draws it: its records, read once, and
// the texts the user wrote among them as laid out on the image (by record; nothing
// Shown for the other records), empty until they are placed.
struct StoredTools {
    std::vector<ChartToolRecord> Records;
    std::vector<UserText> Texts;
    std::optional<ChartToolRecord> Held;  // the request's held tool: laid out with the texts, not drawn
    bool TextsPlaced() const { return Texts.size() == Records.size(); }
};
// The records of the chart's tool file (none when there is none) and the request's
// held tool.
StoredTools ReadStoredTools(const StoredToolsRequest& request);
// Lays out the texts the user wrote among the records on the chart as it is painted
// and reserves their places in graph.Labels, in a pass of its own: every label
// placed after them keeps clear of them or is left out. An image places them once,
// before its own labels (TStockGraph::Paint's firstLabels). A held text's place is
// kept as well. False when a text lies over a label of an earlier pass other than
// its own earlier place: a picture whose labels did not make way for the text as it
// now stands.
bool PlaceUserTexts(TStockGraph& graph, Canvas& price, StoredTools& tools);

// Draws every record (nothing when there are none) and returns the prices of the
// last Fibonacci retracement drawn: its two points and its third point's price (the
// second point's when it has none); zeros when no retracement was drawn. A record
// holding a number that is not finite is skipped. Everything is cut at the price
// pane; the texts the user wrote are drawn as they were placed (placed here first
// when they are not yet), over the other tools and in the order they were laid
// out, and the tools' own labels take places among the chart's labels
// (graph.Labels), apart from the user's texts. Settings.LineWidth and the pen style
// are the same afterwards.
std::array<double, 3> DrawStoredTools(TStockGraph& graph, Canvas& price, Canvas& oscillator,
                                      const StoredToolsRequest& request, StoredTools& tools);
// The tool file read and drawn over a picture whose labels are placed: the user's
// texts take their places again first (a picture redrawn over its clean copy finds
// them where they were).
std::array<double, 3> DrawStoredTools(TStockGraph& graph, Canvas& price, Canvas& oscillator,
                                      const StoredToolsRequest& request);

// The price of a horizontal level as it is written beside it: "%.0f" above 10000
// (in absolute value), "%f" (two decimals) from 10, "%.4f" below.
std::string LevelPriceText(double price);

// The lines a text note shows: each piece of its text ended by a carriage return,
// at most seven (text after the last carriage return is not shown); a line ending
// in '!', ',', '-', '.' or ':' has that character moved to its front, where it ends
// a right-to-left line drawn left to right.
std::vector<std::string> NoteDisplayLines(std::string_view text);

// The circled arrow of the pointer marks: a circle of radius 20 around (x, y) and an
// arrow below it pointing down (dir 1) or, mirrored, above it pointing up (dir -1),
// each coloured edge doubled by a grey one a pixel outside.
void DrawCircledArrow(Canvas& canvas, int x, int y, int dir, TColor color);

// The label a percent ruler ("P%" line) carries at its middle: the change in percent
// (in points on a percent scale) and the bars it spans, "10.00%, 21". A ruler drawn
// leftwards (Text "LEFT") counts from its later point.
std::string PercentRulerLabel(const TStockGraph& graph, const ChartToolRecord& record);

// The live measurement of a percent ruler from its start to its end point.
struct MeasureBox {
    int ImageWidth = 0;
    int ImageHeight = 0;
    std::uint8_t ScaleMode = 0;  // 1 percent scale: the change is in points
    double StartPrice = 0, EndPrice = 0;
    std::uint8_t PriceUnit = 0;  // the security group: names the unit of the change
    TDateTime StartDate = 0, EndDate = 0;
    std::int32_t StartBar = 0, EndBar = 0;
    int X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    bool Intraday = false;
    std::string PeriodName;
    bool LeftFlag = false;  // drawn right to left: the change counts from the end
    bool Extend = false;    // the ruler runs on to 98 % of the width
};
void DrawMeasureBox(Canvas& canvas, const MeasureBox& box);

// Clips the segment at the vertical line x = Bound along itself: 0 nothing changed,
// 2 the second point moved, 1 the first one (too).
std::uint8_t ClipSegmentX(int& X1, int& Y1, int& X2, int& Y2, int Bound);

}  // namespace kvt
