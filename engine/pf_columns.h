#pragma once
// Point & Figure columns: a series between two dates as columns of rising (X) and
// falling (O) boxes, with a box size that follows the price or is fixed and a
// reversal of a given number of boxes. Pure; the Point & Figure window draws them.
#include <array>
#include <cstdint>

#include "database/price_series.h"
#include "platform/sys/result.h"

namespace kvt {

struct PFColumn {
    double FirstDate = 0;  // the bar that started the column (the first column: the range's first bar)
    double LastDate = 0;   // the last bar that extended it
    double FirstBox = 0;
    double LastBox = 0;    // a multiple of the box size in force when it was set
    char Kind = 0;         // 'X' rising, 'O' falling
};

inline constexpr std::int32_t kMaxPFColumns = 1350;

struct PFColumnTable {
    std::array<PFColumn, kMaxPFColumns + 1> Columns{};  // 1..Count
    std::int32_t Count = 0;
    double LowestBox = 0;   // lowest and highest LastBox of all columns and of the starting level
    double HighestBox = 0;
};

// Box types of BuildPFColumns.
inline constexpr std::uint8_t kPFBoxByPrice = 1;
inline constexpr std::uint8_t kPFBoxPercent = 2;
inline constexpr std::uint8_t kPFBoxFixed = 3;

// The box size of type 1 (the price table; 200 from 100 000 on) or type 2 (a step
// near percent of the price); 0 for any other type.
double PFBoxSize(std::uint8_t type, double price, double percent);

// The columns of the bars from the first bar on or after fromDate to the bar of
// untilDate (the last bar when untilDate falls on its day). Refused, with the table
// left empty, when the box type is none of the three or the fixed box is not
// above 0.
Status BuildPFColumns(const PriceSeries& series, std::uint8_t boxType, std::int32_t reversal, double fromDate,
                      double untilDate, double percent, double fixedBox, PFColumnTable& table);

}  // namespace kvt
