#pragma once
// The ten bars ending at one chart bar, as the candlestick recogniser reads them:
// bar 1 the oldest, bar 10 the bar being examined (slot 0 unused).
#include <array>
#include <cstdint>
#include <string>

namespace kvt {

struct CandleWindow {
    std::array<std::string, 11> DateText{};  // yyyymmdd
    std::array<double, 11> Open{};
    std::array<double, 11> Close{};
    std::array<double, 11> Low{};
    std::array<double, 11> High{};
    std::uint8_t Valid = 0;  // 1 when all ten bars have an open
};

}  // namespace kvt
