/*
 * Sweeps the data folder's own files, then four subtrees with their subfolders, and adds the
 * removals into one count for a single log line.
 */
#include "database/stale_temps.h"

#include "database/globals.h"
#include "database/logs.h"
#include "platform/sys/temp_files.h"

namespace kvt {

int RemoveStaleTempFiles() {
    // With DataFolder empty, the tree names below would be paths relative to the working
    // directory.
    if (DataFolder.empty()) return 0;
    int removed = RemoveStaleTemps(DataFolder, false);
    for (const char* tree : {"Database", "Wlist", "NLINES", "Csv"}) removed += RemoveStaleTemps(DataFolder + tree, true);
    if (removed > 0) WriteUpdateLog("Start: " + std::to_string(removed) + " temp files of an ended write removed");
    return removed;
}

}  // namespace kvt
