#pragma once
// The registry of open intraday charts. The chart and options windows register each
// intraday chart they load and unregister it when it closes; the update worker reads
// the registry on its own thread to know whose intraday files to keep fetching, so
// every change is made under the registry's lock and the worker takes a copy.
#include <cstdint>
#include <vector>

#include "database/master_table.h"
#include "platform/sys/guarded.h"

namespace kvt {

inline constexpr std::size_t kMaxOpenCharts = 25;

struct OpenChartEntry {
    SecurityRecord Security{};
    std::int32_t References = 0;
};

// Entries in order of registration; at most kMaxOpenCharts.
using OpenChartsTable = std::vector<OpenChartEntry>;

inline Guarded<OpenChartsTable> OpenChartsList;

// Counts one more open chart of a group-7 record with a non-zero number: an entry
// with the same number gains a reference, a new one is appended while there is room.
void RegisterOpenChart(const SecurityRecord& security);
// Releases one reference of the first entry with the record's number (group 7,
// non-zero number, either source); the entry leaves the registry at 0.
void UnregisterOpenChart(const SecurityRecord& security);
// Empties the registry (the main window at start-up).
void EmptyOpenChartsList();
// A copy of the registry for a reader on another thread.
OpenChartsTable OpenChartsCopy();

}  // namespace kvt
