#pragma once
// The scanner's hand-off to the next chart window it opens: the period, the code
// of the event or criterion that found the row, the twelve quick-filter values of
// the scan, and the arrow to mark. The scanner writes it on the GUI thread just
// before it opens the chart; the chart's request takes a copy of it with
// ChartFromScanner (ChartOpenTerms), which the chart window uses while its copy of
// the flag is 1, however late its data arrive.
#include <array>
#include <cstdint>
#include <string>

namespace kvt {

struct ScannerChartPresetsRecord {
    std::string Period;          // "DAYS", "WEEKS", "MONTHS" or "" (keep the chart's own)
    std::int32_t EventCode = 0;  // event or criterion code; 0 none
    // The arrow: 'U' buy, 'D' sell, 0 none; date 0 = the last bar; price 0 = the
    // bar's low (buy) or high (sell).
    std::uint8_t MarkerLetter = 0;
    double MarkerDate = 0;
    double MarkerPrice = 0;
    // The quick filters, in the scan's order.
    std::uint8_t RsiPeriod = 0;        // 0 none, else the period
    std::uint8_t SrsiPeriod = 0;       // smoothed RSI: 0 none, else the period
    std::uint8_t BollingerMode = 0;    // 0, 1, 2, 10, 20
    std::uint8_t ForcePeriod = 0;      // 0 none, else the period
    std::uint8_t MacdMode = 0;         // 0, 1, 2
    std::uint8_t AdxDmiOn = 0;         // 0, 1
    std::uint8_t MfiOn = 0;            // 0, 1
    std::uint8_t StochasticsMode = 0;  // 0, 1, 2
    std::uint8_t CciMode = 0;          // 0, 1, 2, 3
    std::uint8_t SequencesOn = 0;      // 0, 1
    std::uint8_t AtrPeriod = 0;        // 0 none, else the period
    std::uint8_t IchimokuOn = 0;       // 0, 1
    // The intraday scanner's values: [1] first time, [2] last time, [3] price 1,
    // [4] price 2 (slot 0 unused).
    std::array<double, 5> EventValues{};
};

inline ScannerChartPresetsRecord ScannerChartPresets;

}  // namespace kvt
