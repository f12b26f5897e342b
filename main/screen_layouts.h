#pragma once
// Screen layouts as the main window saves and reopens them: the record of a chart
// window from its caption, the name a layout is saved under, and the state that
// tells the open-chart hub where the next chart window goes.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "database/screen_layout_file.h"

namespace kvt {

// The record of the chart window being opened from a layout.
inline ScreenConfigRecord CurrentScreenConfig{};
// Where the next chart window goes: 0 cascade, 1 beside the browse panel, 2 at
// CurrentScreenConfig. The creation step resets it after each window.
inline std::uint8_t ChartPlacementMode = 0;

// The layout list's entry for "LastScr.kvt".
inline constexpr const char* kLastStateItem = "***מצב אחרון***";
// The layout list's text while nothing is chosen.
inline constexpr const char* kScreensComboText = "בחירת תצורת מסך";
// The question before each chart of a layout; the chart's name follows it.
inline constexpr const char* kLayoutChartQuestion = "במידת הצורך המתן/י לפתיחת הגרף הקודם והקש אישור לפתיחת ";
inline constexpr const char* kLayoutSavedMessage = "תצורת מסך נשמרה";
inline constexpr const char* kInvalidLayoutNameMessage = "שם קובץ לא חוקי";
// The file name the save dialog proposes below the data folder.
inline constexpr const char* kLayoutDialogName = "NLINES/Screens/שם התבנית";

// One layout record from a chart window's caption (which carries the security
// number between square brackets and, for an intraday chart, "Inday <minutes>m |")
// and its place and size.
ScreenConfigRecord LayoutRecordFromCaption(const std::string& caption, int left, int top, int width, int height);

// A record whose window lies inside a work area of width x height (the MDI area's
// visible part): moved back inside and, where it is larger, cut to the area. A
// layout neither stores a place outside the area nor restores one outside a
// smaller screen's area. An empty area leaves the record as it is.
ScreenConfigRecord FitLayoutRecord(const ScreenConfigRecord& record, int width, int height);

// A whole layout as it opens in a work area of width x height. A layout whose
// windows all lie inside opens exactly as saved. One that passes the area's right
// or bottom edge (the delivered split screens on a small screen, or a layout saved
// on a larger one) is scaled into it as a whole, along each axis it passes: every
// window keeps its share of the layout's span, so windows side by side stay side
// by side and none comes to lie on another. Only the records that name a security
// count for the span; each record is then fitted as by FitLayoutRecord.
std::vector<ScreenConfigRecord> FitLayoutRecords(const std::vector<ScreenConfigRecord>& records, int width,
                                                 int height);

// What the save dialog's path names: nothing (no "/Screens/" in it: nothing is
// saved and nothing said), a refused name (error holds the message), or the name
// of a layout in "NLINES/Screens/". The name is the text after the first
// "/Screens/" and must be a plain file name: no folders, no "..", no control
// characters, whatever folder the dialog was closed in.
struct LayoutNameChoice {
    bool named = false;
    std::string name;
    std::string error;
};
LayoutNameChoice LayoutNameFromChosenPath(const std::string& chosenPath);

// The security number of a record: nullopt for an empty number text (the record
// is skipped) and for one that is no whole number (only a damaged file holds one).
std::optional<std::int32_t> LayoutRecordNumber(const ScreenConfigRecord& record);

}  // namespace kvt
