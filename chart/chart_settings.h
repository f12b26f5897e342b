#pragma once
// The state of one chart window that its settings file holds: interval, chart type,
// scale, visible range, every indicator switch and period, the overlays and the
// in-chart alert definition. The chart window owns one ChartSettings; the settings
// file routines (chart/chart_settings_file.h) read and write it.
//
// The initial values are those of a new chart window before any file is read.
#include <cstdint>
#include <string>
#include <vector>

#include "chart/tech_tools_params.h"
#include "engine/indicator_settings.h"
#include "platform/sys/tcolor.h"

namespace kvt {

inline constexpr TColor kIchimokuYellow = MakeTColor(255, 255, 0);

// The in-chart alert definition. Levels are 0 when not set; directions and condition
// codes are kept as read (the alerts box gives their meanings).
struct ChartAlertSettings {
    double PriceLvl = 0;
    double PriceLvl2 = 0;
    double ChgLvl = 0;
    double VolLvl = 0;
    double RsiLvl = 0;
    double CciLvl = 0;
    double StocLvl = 0;
    std::int32_t PriceDir = 0;   // 0 above, 1 below
    std::int32_t PriceDir2 = 0;
    std::int32_t ChgDir = 0;
    std::int32_t VolDir = 0;
    std::int32_t RsiDir = 0;
    std::int32_t RezefDir = 0;   // 0 off, 1 rising, 2 falling
    std::int32_t VwapDir = 0;    // 0 off, 1 crossed upward, 2 broken downward
    std::int32_t CciDir = 0;     // 0 off, 1 above, 2 below
    std::int32_t StocDir = 0;
    std::int32_t BolDir = 0;
    std::int32_t MacdDir = 0;
    std::int32_t MaDir = 0;
    std::int32_t TwoMaDir = 0;
    std::int32_t ForceDir = 0;
    std::int32_t RsiP = 0;
    std::int32_t CciP = 0;
    std::int32_t StocP = 0;
    std::int32_t BolP1 = 0;
    double BolP2 = 0;
    std::int32_t MaP = 0;
    std::int32_t MaP1 = 0;       // short average of the two-average condition
    std::int32_t MaP2 = 0;       // long average
    std::int32_t ForceP = 0;
    std::int32_t TimeCheck = 0;  // 0 every update, 1 ten minutes, 2 hourly, 3 end of day
    // The MACD periods of the alert: kept by the window only, never stored.
    std::int32_t MacdP1 = 0;
    std::int32_t MacdP2 = 0;
    std::int32_t MacdP3 = 0;
    std::vector<std::string> Memo;  // the note, one entry a line

    bool operator==(const ChartAlertSettings&) const = default;
};

struct ChartSettings {
    std::string PeriodName;       // "DAYS", "WEEKS", "MONTHS", "QUATERS", "YEARS"; "" = "DAYS"
    std::string GraphKind;        // "BARS", "CLOSING", "CANDLES", "CANDLES4"; "" = "BARS"
    std::uint8_t GridLines = 0;
    std::uint8_t AutoExport = 0;  // export the chart data after every build
    std::uint8_t ShowVolumes = 0;
    std::uint8_t CancelExtremeVolumes = 0;
    std::uint8_t DividendAdjusted = 0;
    std::int32_t ScaleMode = 0;   // 0 regular, 1 percent, 2 logarithmic
    std::uint8_t ShowDividends = 0;  // dividend and split marks (its menu item's check mark)
    double FromDate = 0;
    std::string TimeFrameLabel;   // at most two characters; "" for a range chosen by hand
    std::uint8_t FutureArea = 0;
    std::uint8_t Cycles = 0;
    std::int32_t ScaleMinMargin = 0;  // percent below the lowest price
    std::int32_t ScaleMaxMargin = 0;  // percent above the highest price
    std::uint8_t AutoVolumeScale = 1;
    std::int32_t FixedMaxVolume = 0;
    std::uint8_t CursorOn = 0;
    double CursorDate = 0;
    std::int32_t ScaleSide = 1;       // 1 left, 2 right
    std::int32_t RelativeMode = 0;    // 0 nominal, 1 dollar, 2 CPI, 3 yields, above 3 a security
    double WidthRatio = 1.0;          // share of the image width used by the plot
    // Value range of the oscillator pane drawn last, kept for the next paint.
    double OsciMin = 0;
    double OsciMax = 0;

    ChartIndicatorSet ChartIndicators;
    ChartAlertSettings Alerts;

    // Window state beside the file: set by the alerts box's activate and reset, so
    // that the next save also writes the alert-level file; cleared by that write and
    // by every read of a settings file.
    std::uint8_t AlertLevelsChanged = 0;
};

}  // namespace kvt
