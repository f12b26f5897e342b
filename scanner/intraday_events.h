#pragma once
// Today's intraday event files ("<date>.sc0" to ".sc4" under "Database/Blist/"): the
// records the data server computed for every security and bar length it follows,
// loaded into one table for a scan, and the look-ups of an event in a record's
// eight slots.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "database/event_records.h"
#include "platform/sys/date_time.h"

namespace kvt {

// All five files together never give more records than this.
inline constexpr std::int32_t kIntradayEventCapacity = 2500;

struct IntradayEventTable {
    std::vector<IntradayEventRecord> Records;
    // What the loading left out (a torn tail, records beyond the capacity).
    std::vector<std::string> LoadNotes;
    std::int32_t count() const { return static_cast<std::int32_t>(Records.size()); }
};

// DataFolder + "Database/Blist/<yyyymmdd>.sc<file>", file 0-4.
std::string IntradayEventFileName(TDateTime day, int file);

// Appends the whole records of one file until the table is full; a missing file adds
// nothing, a trailing part of a record is not a record.
void LoadIntradayEventFile(IntradayEventTable& table, const std::string& fileName);
// Empties the table, then loads ".sc0" to ".sc4" of the day in this order.
void LoadIntradayEventFiles(IntradayEventTable& table, TDateTime day);

// A slot value as the details text carries it: fixed notation, at most 15
// significant digits, no exponent and no trailing zeros, so that ParseNumber reads
// it back; "0" for a value that is not finite or is below 1e-20.
std::string FormatDetailsValue(double value);

// The first slot (in slot order) with the code and the letter: true, and the details
// "code|v1|v2|v3|v4"; else false and "".
bool MatchIntradayEvent(const IntradayEventRecord& record, std::int32_t code, char letter, std::string& details);
// The first slot whose code lies in [low, high] and whose letter is the letter: the
// code and its details; 0 and "" when none.
std::int32_t MatchIntradayEventRange(const IntradayEventRecord& record, std::int32_t low, std::int32_t high,
                                     char letter, std::string& details);

}  // namespace kvt
