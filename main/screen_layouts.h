#pragma once
// Screen layouts: the set of open chart windows with their places and sizes, one
// 29-byte record per chart window, saved to "LastScr.kvt" when the program closes
// and under names of the user's in "NLINES/Screens/".
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sys/result.h"
#include "platform/sys/short_str.h"

namespace kvt {

#pragma pack(push, 1)
struct ScreenConfigRecord {
    ShortStr<8> NumberText;  // the security number as decimal text; empty: skipped on load
    std::int32_t Left;       // within the main window's client area
    std::int32_t Top;
    std::int32_t Width;
    std::int32_t Height;
    std::int32_t Minutes;    // intraday bar length; 0 or less for a daily chart
};
#pragma pack(pop)

static_assert(sizeof(ScreenConfigRecord) == 29);
static_assert(offsetof(ScreenConfigRecord, Left) == 9);
static_assert(offsetof(ScreenConfigRecord, Minutes) == 25);

// The record of the chart window being opened from a layout.
inline ScreenConfigRecord CurrentScreenConfig{};
// Where the next chart window goes: 0 cascade, 1 beside the browse panel, 2 at
// CurrentScreenConfig. The creation step resets it after each window.
inline std::uint8_t ChartPlacementMode = 0;

inline constexpr const char* kLastScreenLayoutFile = "LastScr.kvt";
inline constexpr const char* kScreensFolder = "NLINES/Screens/";
// The layout list's entry for "LastScr.kvt".
inline constexpr const char* kLastStateItem = "***מצב אחרון***";

// One layout record from a chart window's caption (which carries the security
// number between square brackets and, for an intraday chart, "Inday <minutes>m |")
// and its place and size.
ScreenConfigRecord LayoutRecordFromCaption(const std::string& caption, int left, int top, int width, int height);

// Writes a layout file afresh (temp file + rename, so a failure leaves the old one).
Status WriteScreenLayoutFile(const std::string& path, const std::vector<ScreenConfigRecord>& records);

}  // namespace kvt
