#pragma once
// The values of the indices ticker bar: value and change in percent of the fixed
// indices and rates, read from the server's ticker file. The ticker refresh writes
// them on the GUI thread; quotes read them on any thread, so the block is guarded
// and the two single values are atomic.
#include <array>
#include <atomic>
#include <cstdint>

#include "platform/sys/guarded.h"

namespace kvt {

struct TickerValue {
    double Value = 0;
    double Change = 0;  // percent, or the premium of a futures line
};

// Lines 1..18 of the ticker file (slot 0 unused; lines 12 and 13 stay 0).
inline constexpr int kTickerLines = 18;
using TickerValueBlock = std::array<TickerValue, kTickerLines + 1>;

inline Guarded<TickerValueBlock> TickerValues;
inline std::atomic<double> TA35Value{0.0};
inline std::atomic<double> DollarRate{0.0};

// The ticker line that carries a security's value; 0 for a security the ticker
// does not show.
inline int TickerLineOf(std::int32_t number) {
    switch (number) {
        case 1334: return 1;
        case 1339: return 2;
        case 11111028: return 3;
        case 11111024: return 4;
        case 1221: return 7;
        case 11111000: return 8;
        case 11111006: return 9;
        case 11111002: return 10;
        case 11111008: return 11;
        case 11111026: return 15;
        case 11111030: return 16;
        default: return 0;
    }
}

// The ticker's value and change of a security; zeros when the ticker does not show it.
inline TickerValue TickerValueOf(std::int32_t number) {
    const int line = TickerLineOf(number);
    if (line == 0) return {};
    return TickerValues.with([line](const TickerValueBlock& block) { return block[line]; });
}

}  // namespace kvt
