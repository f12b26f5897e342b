#pragma once
// Screen layout files: the set of open chart windows with their places and sizes,
// one 29-byte record per chart window and no header. The main window writes
// "LastScr.kvt" when it closes and the user's layouts in "NLINES/Screens/"; the
// four split-screen layouts "MainScr1.kvt" to "MainScr4.kvt" come with the program.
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
static_assert(offsetof(ScreenConfigRecord, Top) == 13);
static_assert(offsetof(ScreenConfigRecord, Width) == 17);
static_assert(offsetof(ScreenConfigRecord, Height) == 21);
static_assert(offsetof(ScreenConfigRecord, Minutes) == 25);

inline constexpr const char* kLastScreenLayoutFile = "LastScr.kvt";
inline constexpr const char* kScreensFolder = "NLINES/Screens/";

// "MainScr<n>.kvt", the delivered split-screen layout n (1 to 4).
std::string DeliveredLayoutFile(int n);

// Writes a layout file afresh (temp file + rename, so a failure leaves the old one).
Status WriteScreenLayoutFile(const std::string& path, const std::vector<ScreenConfigRecord>& records);

// The whole records of a layout file in file order (none when it is missing).
std::vector<ScreenConfigRecord> ReadScreenLayoutFile(const std::string& path);

}  // namespace kvt
