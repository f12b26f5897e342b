#pragma once
// The drawing-tool files: one file of fixed 328-byte records per security, chart
// configuration and (optionally) chart period, holding every line, level, ruler,
// Fibonacci and Gann tool, cycle, time zone, grid, mark and text note the user drew
// on that chart. The store only reads and writes the files; the renderer
// (tool_renderer.h) and the hit test (tool_hit_test.h) read the same records.
//
// Every operation opens and closes the file within the call. A file is rewritten
// through a temp file of its own beside it and a rename, so a crash leaves it
// whole and two charts never share a scratch file; a file that a rewrite leaves
// without records is removed. Records are numbered from 1 in file order, as int.
// GUI thread only.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "database/master_table.h"
#include "platform/sys/date_time.h"
#include "platform/sys/result.h"
#include "platform/sys/short_str.h"
#include "platform/sys/tcolor.h"

namespace kvt {

#pragma pack(push, 1)
struct ChartToolRecord {
    TDateTime Date1;        // point 1 (day number; fraction = time on intraday charts); 0 none
    TDateTime Date2;        // point 2; 0 none
    std::int32_t Offset1;   // pixels added to point 1's x; a horizontal level's level kind
    std::int32_t Offset2;   // pixels added to point 2's x; 999 a ray to the right edge
    double Price1;          // 0 none
    double Price2;          // 0 none
    TColor Color;
    ShortStr<10> Tag;       // "", "P%", "LOCK", "FIB" + four flags, a label, a Gann scale
    std::uint8_t Kind;
    ShortStr<255> Text;     // a style word, "LEFT", a Gann square mode or a note's lines
    double Extra1;          // by kind: a line's rate, a third point's date or price, a note's bottom
    double Extra2;          // by kind: a third point's price or date, a note's right edge
};
#pragma pack(pop)

static_assert(sizeof(ChartToolRecord) == 328);
static_assert(offsetof(ChartToolRecord, Date2) == 8);
static_assert(offsetof(ChartToolRecord, Offset1) == 16);
static_assert(offsetof(ChartToolRecord, Offset2) == 20);
static_assert(offsetof(ChartToolRecord, Price1) == 24);
static_assert(offsetof(ChartToolRecord, Price2) == 32);
static_assert(offsetof(ChartToolRecord, Color) == 40);
static_assert(offsetof(ChartToolRecord, Tag) == 44);
static_assert(offsetof(ChartToolRecord, Kind) == 55);
static_assert(offsetof(ChartToolRecord, Text) == 56);
static_assert(offsetof(ChartToolRecord, Extra1) == 312);
static_assert(offsetof(ChartToolRecord, Extra2) == 320);

// Record kinds the tools write (the marks 8-19 are named where they are drawn).
inline constexpr std::uint8_t kToolLine = 0;          // also a level, a vertical line, a text label
inline constexpr std::uint8_t kToolExtendedLine = 1;  // a line marked as automatically extended
inline constexpr std::uint8_t kToolText = 7;          // written by no tool, never drawn
inline constexpr std::uint8_t kToolFibRetracement = 20;
inline constexpr std::uint8_t kToolFibFan = 21;
inline constexpr std::uint8_t kToolGannBox = 22;
inline constexpr std::uint8_t kToolGannSquareLow = 23;
inline constexpr std::uint8_t kToolGannSquareHigh = 24;
inline constexpr std::uint8_t kToolGannFanUp = 25;
inline constexpr std::uint8_t kToolGannFanDown = 26;
inline constexpr std::uint8_t kToolCycles = 27;
inline constexpr std::uint8_t kToolFibZonesBars = 28;
inline constexpr std::uint8_t kToolFibZonesDays = 29;
inline constexpr std::uint8_t kToolDiagonalGrid = 33;
inline constexpr std::uint8_t kToolTextNote = 100;

// Offset2 of a ray: the line runs on to the right edge of the chart.
inline constexpr std::int32_t kRayOffset = 999;

// ---- what a record is ----

// Both dates 0: a horizontal level (the offsets hold its level kind: 0 drawn by
// the user, 1 a pivot level, 2 an automatic support/resistance level).
bool IsHorizontalLevel(const ChartToolRecord& r);
// The tags of a plain line: "", "P%", "LOCK" or one beginning with "FIB"; any other
// tag of a kind 0 or 1 record is a text label drawn at point 1.
bool IsLineTag(const ChartToolRecord& r);
// A kind 0 or 1 record whose tag is neither "", "P%" nor "LOCK".
bool IsTextLabel(const ChartToolRecord& r);
// Every double of the record is a finite number (a damaged file may hold others).
bool IsFiniteRecord(const ChartToolRecord& r);
// The earlier point first: a line, ruler or retracement (kinds 0, 1, 20) with a
// line tag whose Date1 is after Date2 has its two points exchanged. Labelled lines
// keep their order, since the label is drawn at point 1.
void NormalizeTool(ChartToolRecord& r);

// A note's text is Windows-1251 while Settings.RussianLabels is 10.0 (its font is
// then Russian), else Windows-1255 as every other text.
std::string EncodeNoteText(std::string_view utf8);
std::string DecodeNoteText(const ChartToolRecord& r);

// ---- files ----

// DataFolder + the file of a security's tools: "NLINES/<number>_I.lin<slot>" for an
// intraday chart ("NLINES/<number>_<minutes>.lin<slot>" with separate intraday
// lines), else "NLINES/<8-digit number>[_<period letter>].lin<slot>" (the letter
// only with separate lines and a period other than days) or, for the imported
// chart 1111111, "NLINES/YAHOO/<symbol>.lin<slot>". slot is 0 for the chart's first
// configuration, '2'-'9' for the others and 'A'-'F' for the comparison window.
// "" when the symbol of the imported chart leaves no usable file name.
std::string ToolFileName(const SecurityRecord& Security, char PeriodLetter, char Slot);

// Creates the file empty (an existing one is emptied).
Status CreateToolFile(const SecurityRecord& Security, char PeriodLetter, char Slot);
bool ToolFileExists(const SecurityRecord& Security, char PeriodLetter, char Slot);
// Every whole record of the file in order (a torn tail is not a record).
std::vector<ChartToolRecord> ReadToolFile(const SecurityRecord& Security, char PeriodLetter, char Slot);

// The general append. A level is refused (false, nothing written) when a stored
// level has the same two prices and the same two level kinds. A retracement
// without a tag gets "FIB1111" or "FIB1000" by Settings.FibFullLevels; a "P%" ruler
// drawn leftwards (Date1 after Date2, or LeftFlag) gets Text "LEFT"; the record is
// normalised. Tag is cut to 10 and Text to 255 Windows-1255 bytes. Texts are UTF-8.
bool AppendTool(std::int32_t Offset1, std::int32_t Offset2, TColor Color, TDateTime Date1, TDateTime Date2,
                double Price1, double Price2, double Extra1, std::string_view Tag, std::string_view Text,
                const SecurityRecord& Security, std::uint8_t LeftFlag, std::uint8_t Kind, char PeriodLetter,
                char Slot, double Extra2);
// A text note (kind 100): point 1, the note's lines (each ended by a carriage
// return) and the box's bottom price and right date.
bool AppendTextNote(std::int32_t Offset1, TColor Color, std::string_view Text, TDateTime Date1, double Price1,
                    const SecurityRecord& Security, double Extra1, double Extra2, char PeriodLetter, char Slot);
// The record as given, with an empty Text and both extras 0, without the checks of
// AppendTool (buy and sell marks, the portfolio and comparison windows).
bool AppendTaggedTool(std::int32_t Offset1, std::int32_t Offset2, TColor Color, TDateTime Date1, TDateTime Date2,
                      double Price1, double Price2, const SecurityRecord& Security, std::uint8_t Kind,
                      char PeriodLetter, char Slot, std::string_view Tag);

// The record byte for byte, without any check or rewrite: a tool the chart window
// took out of the file to move it and puts back unchanged.
bool AppendToolRecord(const ChartToolRecord& Record, const SecurityRecord& Security, char PeriodLetter, char Slot);

// Record Number (from 1), normalised, into Record; false and Record unchanged when
// the file holds no such record.
bool ReadToolAt(int Number, const SecurityRecord& Security, char PeriodLetter, char Slot, ChartToolRecord& Record);
// Removes record Number and hands it back normalised; false and nothing changed
// when the file holds no such record.
bool RemoveToolAt(int Number, const SecurityRecord& Security, char PeriodLetter, char Slot,
                  ChartToolRecord& Record);

// What DeleteLevelsOrLines removes: every horizontal level, the pivot levels (level
// kind 1), the support/resistance levels (level kind 2), or the lines (every record
// that is neither a level nor a Fibonacci retracement or fan).
enum class Choice { AllLevels, PivotLevels, SrLevels, Lines };

// The filtered deletions rewrite the file without the records they name; nothing
// happens to a missing or empty file. An error when the rewrite fails (the file then
// keeps every record).
Status DeleteLevelsOrLines(const SecurityRecord& Security, char PeriodLetter, char Slot, Choice What);
// Every record whose two prices are 0: vertical lines and Fibonacci time zones.
Status DeleteVerticalLines(const SecurityRecord& Security, char PeriodLetter, char Slot);
// 1 Fibonacci retracements, fans and cycles; 2 Gann tools; 3 percent rulers; 4 texts;
// 5 Fibonacci fans; 6 Fibonacci time zones; 7 marks; 8 text labels; 9 cycles.
Status DeleteToolsByCategory(const SecurityRecord& Security, char PeriodLetter, char Slot, int Category);

// Rewrites in place every retracement whose offsets, dates and prices equal the
// given ones: Extra2 := NewExtra2 unless it is 0, Tag := NewTag (cut to 10) unless
// it is empty. The number of records changed.
int UpdateFibTool(std::int32_t Offset1, std::int32_t Offset2, const SecurityRecord& Security, TDateTime Date1,
                  TDateTime Date2, double Price1, double Price2, char PeriodLetter, char Slot, double NewExtra2,
                  std::string_view NewTag);

// Called by every rewrite after the kept records are in the temp file and before
// it replaces the tool file (tests stand in a crash there). Unset normally.
inline std::function<void(const std::string& tempPath)> ToolFileRewriteHook;

}  // namespace kvt
