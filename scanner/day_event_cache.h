#pragma once
// The day's event tables that the program's scans share: the twelve files of a day
// (the event and statistics file of each group) are read and paired once into one
// immutable table, which every scan of the same files uses for as long as none of
// them changes (a download, an update), whichever scanner window runs it. A
// scanner window reads them ahead when it opens or its date changes, on a thread of
// its own, so that its first scan finds them ready; a scan that asks while they are
// being read waits for that read rather than reading them again.
#include <array>
#include <atomic>
#include <iterator>
#include <memory>
#include <string>

#include "platform/sys/date_time.h"
#include "scanner/scan_tables.h"

namespace kvt {

// The files of one day's event tables, by the groups of kEventFileGroups in order.
struct DayEventFiles {
    std::array<std::string, std::size(kEventFileGroups)> Events;
    std::array<std::string, std::size(kEventFileGroups)> Stats;
    bool operator==(const DayEventFiles&) const = default;
};

// The day's files under the data folder (read on the thread that sets it).
DayEventFiles DayEventFilesOf(TDateTime day);

// The tables of the files as they stand: those read before while no file has
// changed since, else read now and kept for the scans to come. A raised cancel
// flag stops a read, which then gives null. Safe on any thread.
std::shared_ptr<const DayEventTables> SharedDayEventTables(const DayEventFiles& files,
                                                           const std::atomic<bool>* cancel = nullptr);

// The same read for a scan to come: files changed a moment before are waited for
// first (until cancelled), so that the read is kept for that scan.
void ReadDayEventTablesAhead(const DayEventFiles& files, const std::atomic<bool>& cancel);

// Whether tables of these files are kept as they stand now (a scan would read none).
bool DayEventTablesReady(const DayEventFiles& files);

}  // namespace kvt
