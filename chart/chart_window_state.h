#pragma once
// Program-wide values that the chart windows share among themselves or read from
// windows that set them before a chart opens. GUI thread only.
#include <cstdint>
#include <string>

#include "platform/sys/date_time.h"

namespace kvt {

// 0, or 1: every chart opens weekly over five years, 2: daily over one year.
inline std::uint8_t FixedChartPeriod = 0;

// The configuration character of the chart window that loaded last (0 for
// configuration 1, '2' to '9' for the others).
inline std::uint8_t CurrentConfigLetter = 0;

// The time of the last real-time refresh of a chart (0 none).
inline TDateTime LastRtRefreshTime = 0;

// The Fibonacci panel's mode, shared by every chart window: 'F' the Fibonacci
// calculator, 'C' the axes and data editor (0 until a panel is filled).
inline char FibPanelMode = 0;
// The panel's number format: "" after the panel was filled, chosen at its next
// calculation (or by the retracement tool's first click).
inline std::string FibNumberFormat;
// The risk/reward calculator's side, shared by every chart window: 1 long, 2 short.
inline std::uint8_t RiskRewardSide = 1;

}  // namespace kvt
