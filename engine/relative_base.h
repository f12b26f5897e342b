#pragma once
// The base series of a relative chart view: every bar is divided by the base's
// close of its day, so the chart shows the security against an index or another
// security.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sys/date_time.h"

namespace kvt {

// The two fixed bases, relative to the data folder (views 1 and 2).
inline constexpr const char* kRelativeBase1File = "Database/Group1/00001002.kvt";
inline constexpr const char* kRelativeBase2File = "Database/Group1/18000238.kvt";

// At most this many of the newest base records are read.
inline constexpr std::int64_t kMaxRelativeBaseRecords = 2500;

struct RelativeBase {
    std::vector<std::int32_t> Days;  // oldest first
    std::vector<double> Closes;
    bool Sorted = true;  // days ascending, as every history file holds them
    bool empty() const { return Days.empty(); }
};

// Reads the base from a history file (group 1), or, for a number above 0, from
// that security's history file. The first fixed base is kept in hundredths; a
// base whose file name holds "238" is scaled to end at 100. Empty when the file
// or the security is missing, or the base cannot be scaled.
RelativeBase LoadRelativeBase(const std::string& path, std::int32_t number);

// The divisor for a bar of that date, by view (1, 2 or a security number above 3):
// the base close of the first base day on or after the bar's day (the last when
// none is); view 1 takes the base day before, view 2 hundredths of the close, and a
// security base divides the bars before its history by 1. 0 for an empty base.
double RelativeBaseAt(const RelativeBase& base, std::int32_t mode, TDateTime date);

}  // namespace kvt
