#pragma once
// The options window's record of a position shown as an intraday chart under the
// security number 60000101. The options window fills it on the GUI thread; the
// chart side reads a copy (BuildStrategySeries marks the legs it has read in its
// own copy, never in the shared record).
#include <array>
#include <cstdint>

#include "platform/sys/guarded.h"
#include "platform/sys/short_str.h"

namespace kvt {

inline constexpr std::int32_t kStrategyChartNumber = 60000101;
inline constexpr int kMaxStrategyLegs = 20;

struct StrategyChartRecord {
    std::array<std::int32_t, kMaxStrategyLegs> OptionNumbers{};
    std::array<std::int32_t, kMaxStrategyLegs> Quantities{};  // negative for sold legs
    std::array<std::uint8_t, kMaxStrategyLegs> LegRead{};     // set per leg while the legs are read
    std::int32_t LegCount = 0;    // a value outside 0..20 is taken as the nearest bound
    std::int32_t OptionKind = 0;  // 101 index options, 102 dollar options
    ShortStr<30> Name{};
};

inline Guarded<StrategyChartRecord> StrategyChart;

}  // namespace kvt
