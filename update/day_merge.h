#pragma once
// Turning the server's day files into history: every record of a day file becomes
// one daily bar in its security's history file. A bar of a day already stored is
// rewritten when its values changed, a newer bar is appended, a security without a
// file gets one, and a day that arrives late is inserted in date order.
//
// A merge that is killed half-way loses nothing: each bar is one whole 25-byte
// write at a record boundary (or a whole-file replacement through a temp file), the
// merge is idempotent, and the caller advances the group's status date only after
// the whole day merged, so the next update merges the day again.
//
// PurgeOldDayFiles keeps the dated folders (day, intraday, real-time and event
// files) from growing without bound.
#include <cstdint>
#include <string>

#include "database/price_codec.h"
#include "platform/sys/date_time.h"

namespace kvt {

// What one bar did to its history file.
enum class MergeOutcome {
    Skipped,      // no trade (close 0), or a group without history files
    Unchanged,    // the day is stored with the same values
    Overwritten,  // the day is stored with other values: its record was rewritten in place
    Appended,     // newer than the last record
    Created,      // the security had no history file (or an empty one)
    Inserted,     // older than the last record and missing: inserted in date order
    Failed,       // the file could not be opened, read or written
};

// Merges the day file (relative to DataFolder, "Database/Days/<yyyymmdd>.kv<g>")
// into the history files of group Group as the bars of Day. False when the file is
// missing or empty, when its header (number 0, the file's size at offset 12) does
// not match, or when the group has no history files: the day then counts as not
// merged and is fetched again by the next update. Every history file is written
// under HistoryWriteMutex.
bool MergeDayFile(const std::string& DayFileName, std::uint8_t Group, std::int32_t Day);

// Merges one bar into the history file of the security with that number in that
// group (DataFolder + "Database/Group<g>/<8-digit number>.kvt").
MergeOutcome MergeBarIntoHistory(const PriceBar& Bar, std::uint8_t Group, std::int32_t Number);

// Open, close, low, high and volume all equal; the day is not compared.
bool SameBarValues(const PriceBar& A, const PriceBar& B);

// Deletes the entries of Folder (ending with "/") whose name has a "." and whose
// part before the first "." is an eight-digit yyyymmdd date, starting with "2",
// earlier than Before. Names without a ".", other lengths and odd
// eight-character names ("2abcdefg.kv1") are left alone. Failures are swallowed.
// The number of entries deleted.
int PurgeOldDayFiles(const std::string& Folder, TDateTime Before);

// Blocks the calling thread for N ms (nothing for N <= 0).
void SleepMilliseconds(int N);

}  // namespace kvt
