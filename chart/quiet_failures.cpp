/*
 * Writes a source's first failure to the graph log and drops its later ones.
 */
#include "chart/quiet_failures.h"

#include "database/logs.h"

namespace kvt {

void QuietFailures::Note(const std::string& source, const std::string& what) {
    if (!noted_.insert(source).second) return;
    WriteGraphLog(source + " failed: " + what);
}

}  // namespace kvt
