#pragma once
// The four split screens delivered with the program, "MainScr1.kvt" to
// "MainScr4.kvt": four daily charts each, two by two, of indices and currencies
// (Israel, Wall Street, Europe and Asia, forex).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "database/screen_layout_file.h"
#include "platform/sys/result.h"

namespace kvt {

// The securities of split screen n (1 to 4), in record order.
std::array<std::int32_t, 4> SplitScreenNumbers(int n);

// The records of split screen n: the four charts in a 2 x 2 grid.
std::vector<ScreenConfigRecord> SplitScreenRecords(int n);

// Writes folder + "MainScr1.kvt" ... "MainScr4.kvt" (folder ends with "/").
Status WriteSplitScreens(const std::string& folder);

}  // namespace kvt
