#pragma once
// The numbered buy and sell signals of the chart overlays and the exits of a buy:
// which rule fires on which bar, from the swing engine and three bar rules. Pure;
// the overlay painters only place the marks.
#include <cstdint>
#include <vector>

#include "database/price_series.h"
#include "engine/swing_trend.h"

namespace kvt {

// The mark letters, Windows-1255 bytes: buy signals, sell signals, closing signals.
inline constexpr std::uint8_t kBuyLetter = 247;    // "ק"
inline constexpr std::uint8_t kSellLetter = 238;   // "מ"
inline constexpr std::uint8_t kCloseLetter = 241;  // "ס"

enum class SignalSide : std::uint8_t { Buy, Sell };

struct SignalMark {
    std::int32_t Bar = 0;
    std::uint8_t Rule = 0;  // 1 swing turn, 2 close across its 5-bar average, 3 and 4 bars beyond the band
};

// The marks of bars from..Count in bar order, and on one bar in rule order.
// swings: SwingSnapshots(series). closeFilter: only bars whose close lies beyond
// the last swing trough (peak) with that trough not below the previous one (peak
// not above it); cciFilter: rules 1 and 2 need a 5-bar CCI below -100 (above 100)
// since the previous swing started. The letter picks the Bollinger band of rules 3
// and 4: 10 bars and 1 deviation for the side's own letter, 20 and 2 for the
// closing letter; with any other letter they never fire.
std::vector<SignalMark> FindSignalMarks(const PriceSeries& series, const std::vector<SwingSnapshot>& swings,
                                        std::int32_t from, SignalSide side, std::uint8_t closeFilter,
                                        std::uint8_t cciFilter, std::uint8_t letter);

// The marks after a buy at entryBar: kind 0 the "Stop" (a close below the entry
// bar's low before any up-swing), 1 to 4 the exits ("מ1" a down-swing after an
// up-swing, "מ2" the close below its 5-bar average, "מ4" a bar in its lower third
// above the upper band, "מ3" a falling bar above it). Each at most once, in bar
// order and, on one bar, in the order Stop, 1, 2, 4, 3; the walk ends after the
// third exit or at the last bar.
struct ExitMark {
    std::int32_t Bar = 0;
    std::uint8_t Kind = 0;
};
std::vector<ExitMark> FindExitMarks(const PriceSeries& series, const std::vector<SwingSnapshot>& swings,
                                    std::int32_t entryBar);

}  // namespace kvt
