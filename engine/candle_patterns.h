#pragma once
// Candlestick pattern recognition on the ten bars that end at one chart bar: 44
// patterns (23 bullish, 21 bearish) tested as one ordered table of 53 rows, the
// last matching row deciding. Reads the window only; keeps no state.
#include <cstdint>
#include <span>
#include <string>

#include "engine/candle_window.h"

namespace kvt {

struct CandlePattern {
    std::uint8_t Code = 0;       // 0 none; bullish 1-18 and 21-25, bearish 101-117 and 121-124
    std::string Name;
    std::uint8_t Direction = 0;  // 1 bullish, 2 bearish
    std::uint8_t FirstBar = 0;   // window bars 1-10
    std::uint8_t LastBar = 0;
    std::uint8_t Rating = 0;     // 1 low, 2 medium, 3 high
};

// Body(k) over the average body of window bars 1-10 is above 1.0 (false when that
// average is 0).
bool IsLongBody(const CandleWindow& w, int k);
// (|Hk - Lk| - Body(k)) / Body(k); the range less the body when the body is 0.
double ShadowRatio(const CandleWindow& w, int k);
// (x - Lk) / (Hk - Lk); 0 for a bar without a range.
double RangePosition(const CandleWindow& w, double x, int k);
// x / y lies strictly between 0.999 and 1.001; false when y is 0.
bool NearlyEqual(double x, double y);

// Which flag a row needs: none, WithLatestBarPatterns (A) or WithExtraSingles (B).
enum class CandleFlag : std::uint8_t { None, LatestBar, ExtraSingle };

struct CandleRule {
    std::uint8_t Code;
    const char* Name;
    std::uint8_t Direction;
    std::uint8_t FirstBar;
    std::uint8_t LastBar;
    std::uint8_t Rating;
    CandleFlag Flag;
    bool (*Holds)(const CandleWindow& w);
};

// The 53 rows in the order they are tested.
std::span<const CandleRule> CandleRules();

// The pattern of the window: Code 0 when the window is not valid, the open or close
// of bar 10 is 0, or no row holds; rows whose flag is off are skipped.
CandlePattern FindCandlePattern(const CandleWindow& window, std::uint8_t WithLatestBarPatterns,
                                std::uint8_t WithExtraSingles);

}  // namespace kvt
