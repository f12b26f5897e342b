#pragma once
// Presets of a chart opened from a scanner result, and the indicator periods every
// chart gets when its settings leave them 0. Both write a chart window's
// ChartSettings only; nothing here reads or writes a file or a widget.
//
// The presets are one table: each row is triggered by a set of event codes or by a
// quick-filter value and applies its switches and periods on top of the earlier
// rows (a later row overwrites a period set earlier). The chart window applies the
// table through ApplyScannerPresets; tests and documentation walk it.
#include <cstdint>
#include <string>
#include <vector>

#include "chart/chart_settings.h"
#include "workspace/scanner_chart_presets.h"
#include "platform/sys/date_time.h"

namespace kvt {

// What triggers a row: the event code, or one of the twelve quick filters.
enum class PresetTrigger : std::uint8_t {
    EventCode,
    RsiPeriod,
    SrsiPeriod,
    BollingerMode,
    ForcePeriod,
    MacdMode,
    AdxDmiOn,
    MfiOn,
    StochasticsMode,
    CciMode,
    SequencesOn,
    AtrPeriod,
    IchimokuOn,
};

struct CodeRange {
    std::int32_t from;
    std::int32_t to;  // inclusive
};

// What a row's effect sees besides the chart: the chart's period after the
// scanner's period was taken, the moment the chart opens, and the value of the
// quick filter that triggered the row (0 for code rows).
struct PresetContext {
    std::string period;  // "DAYS", "WEEKS", "MONTHS", "QUATERS" or "YEARS"
    TDateTime now = 0;
    std::int32_t filterValue = 0;
};

struct ChartPresetRow {
    PresetTrigger trigger;
    std::vector<CodeRange> codes;  // EventCode rows: the codes that trigger the row
    std::int32_t filterValue;      // filter rows: the value that triggers; 0 = any value but 0
    const char* effect;            // the row's effect in words
    void (*apply)(ChartSettings& chart, const PresetContext& context);
};

// The rows in the order they apply.
const std::vector<ChartPresetRow>& ChartPresetTable();

// Whether the row applies to the scanner's hand-off; filterValue gets the
// triggering quick filter's value (0 for a code row).
bool PresetRowMatches(const ChartPresetRow& row, const ScannerChartPresetsRecord& scan, std::int32_t& filterValue);

// Presets apply to a chart that loads only while it comes from the scanner and no
// chart template is active.
bool ScannerPresetsApply(std::uint8_t chartFromScanner, const std::string& chartTemplateName);

// The presets: a non-empty scanner period replaces PeriodName; FromDate by the
// period; every matching row of the table; and an intraday chart's FromDate by its
// bar length, last.
void ApplyScannerPresets(const ScannerChartPresetsRecord& scan, bool intradayChart, std::int32_t intradayMinutes,
                         TDateTime now, ChartSettings& chart);

// One default of an indicator period: the field becomes value while it is below
// `below` (1: while it is 0, or a negative value read from a file).
struct ParameterDefault {
    const char* name;
    std::int32_t ChartIndicatorSet::*field;
    std::int32_t value;
    std::int32_t below;
};

// The periods every chart gets when they are still 0 after the settings were read
// (the DMI period also when it is below 3). The RSI average period takes the RSI
// period instead (ApplyParameterDefaults does that after the table).
const std::vector<ParameterDefault>& ParameterDefaultTable();

// Applies the table, then the RSI average period (RsiDays while it is 0).
void ApplyParameterDefaults(ChartIndicatorSet& indicators);

// Zero Ichimoku periods become 9, 26, 52 and zero Alligator periods 13, 8, 8, 5,
// 5, 3: what a chart window gives the shared block when it pushes its values.
void ApplyPushDefaults(TechToolsBlock& block);

}  // namespace kvt
