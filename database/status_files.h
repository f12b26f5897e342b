#pragma once
// The status files of the data update: one 8-byte record per group holding the
// TDateTime of its last completed update. The update worker advances them after
// each day that merged; the update window reads them into its rows and the status
// dates; the demo builder writes them for a new folder.
#include <string>

#include "platform/sys/date_time.h"
#include "platform/sys/result.h"

namespace kvt {

// The status file of an update kind, relative to DataFolder: "Database/Group<g>/Group<g>.kvt"
// for the daily groups 1-6 and 9, "Database/IndayV/Telaviv.kvt" (10), "Usa.kvt" (11),
// "forex.kvt" (12), "galum.kvt" (14), "Shekel.kvt" (15) and "Database/RtV/RtV.kvt"
// (16); "" for any other kind.
std::string StatusFileName(int kind);
// The kinds that have a status file.
inline constexpr int kStatusFileKinds[] = {1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 14, 15, 16};

// Rewrites DataFolder + relativeName as one record holding the date (temp file +
// rename, so a crash leaves the old date or the new one).
Status Update_Status_File(const std::string& relativeName, TDateTime date);

// The date of DataFolder + relativeName; 0 when the file is missing or shorter than
// one record, or holds no finite date.
TDateTime ReadStatusFile(const std::string& relativeName);

}  // namespace kvt
