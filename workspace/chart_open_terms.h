#pragma once
// What a chart window is built with, taken when the chart is asked for: the open
// mode (the general settings, the chart's own last settings or a template) and the
// template, the place a screen layout keeps for its window, and whether it shows a scan result
// with the scanner's presets. A chart whose data downloads first is built when the
// download ends, after the next question of a layout or the next double click in
// the scanner may have changed the program-wide values; the request carries its
// own copy into the window, so that the chart is built with what it was asked with.
#include <cstdint>
#include <string>

#include "database/screen_layout_file.h"
#include "database/settings_record.h"
#include "workspace/main_window_state.h"
#include "workspace/scanner_chart_presets.h"

namespace kvt {

struct ChartOpenTerms {
    // As Settings.OpenChartMode: 0 the general settings, 1 the chart's own last
    // settings, 2 the active template.
    std::uint8_t OpenChartMode = 1;
    // As ChartTemplateName: the template a chart opened in mode 2 takes.
    std::string TemplateName;
    // As ChartPlacementMode: 0 cascade, 1 beside the browse panel, 2 at ScreenConfig
    // (the layout's record, as CurrentScreenConfig).
    std::uint8_t PlacementMode = 0;
    ScreenConfigRecord ScreenConfig{};
    // As ChartFromScanner, and the scanner's hand-off of the row.
    std::uint8_t FromScanner = 0;
    ScannerChartPresetsRecord ScannerPresets{};
    // The browse panel's three charts of one security asked together (0: none):
    // one built after their arrangement was chosen is arranged with them.
    std::uint32_t ThreeChartsRound = 0;
};

// The open mode, the template and the scanner's hand-off as the program holds them
// now; no place.
inline ChartOpenTerms ProgramChartOpenTerms() {
    ChartOpenTerms terms;
    terms.OpenChartMode = Settings.OpenChartMode;
    terms.TemplateName = ChartTemplateName;
    terms.FromScanner = ChartFromScanner;
    terms.ScannerPresets = ScannerChartPresets;
    return terms;
}

}  // namespace kvt
