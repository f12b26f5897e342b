#pragma once
// The chart colours of the five colour themes (0 white, 1 gray, 2 yellow, 3 black,
// 4 dark blue) and the program-wide colour arrays that the painters read. The main
// window applies a theme at start-up, from the settings window and from its four
// swatches; every theme sets all 28 values.
#include <array>
#include <cstdint>

#include "database/globals.h"
#include "platform/sys/tcolor.h"

namespace kvt {

// Numbered from 1 as the painters index them; slot 0 is unused.
// ChartColors[1] is the chart background.
inline std::array<TColor, 13> ChartColors{};
inline std::array<TColor, 7> IndicatorColors{};
inline std::array<TColor, 4> MarkerColors{};
// LineColors (6 + slot 0) lives in database/globals.h.
// The colour of new drawing tools.
inline TColor DrawingColor = clBlack;

struct ColorThemeColors {
    std::array<TColor, 12> chart;      // ChartColors[1..12]
    std::array<TColor, 6> indicator;   // IndicatorColors[1..6]
    std::array<TColor, 3> marker;      // MarkerColors[1..3]
    std::array<TColor, 6> line;        // LineColors[1..6]
    TColor drawing;
};

inline constexpr int kColorThemeCount = 5;

// The table of the five themes, index = the settings record's ColorTheme.
extern const std::array<ColorThemeColors, kColorThemeCount> kColorThemes;

// Sets every colour array and DrawingColor from theme 0-4; false (and nothing
// changed) for any other value.
bool SetThemeColors(int theme);

}  // namespace kvt
