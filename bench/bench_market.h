#pragma once
// The demo market a window benchmark works over: built into the benchmark's folder,
// made the program's data folder (lists in its Wlist/), master tables loaded.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "database/globals.h"
#include "database/master_table.h"
#include "tools/fixtures/demo_folder.h"

namespace kvt::bench {

// A folder that cannot be built ends the benchmark program (named by who).
inline void BuildBenchMarket(const std::string& folder, std::int32_t securities, std::int32_t historyDays,
                             const char* who) {
    fixtures::DemoOptions options;
    options.Securities = securities;
    options.HistoryDays = historyDays;
    if (!fixtures::BuildDemoFolder(folder, options)) {
        std::fprintf(stderr, "%s: cannot build the demo folder\n", who);
        std::exit(1);
    }
    DataFolder = folder;
    WlistFolder = folder + "Wlist/";
    LoadMasterTables();
}

}  // namespace kvt::bench
