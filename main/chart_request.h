#pragma once
// The open-chart hub's decisions, apart from the windows: the record a chart
// request opens (intraday pseudo-records and the special numbers), whether the
// security's data is downloaded first, and where a new chart window goes.
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <cstdint>
#include <string>

#include "database/master_table.h"
#include "main/screen_layouts.h"
#include "workspace/chart_open_terms.h"

namespace kvt {

// Above this many MDI children a new chart is opened with a warning.
inline constexpr int kChartWindowWarnCount = 25;
inline constexpr const char* kManyWindowsWarning = "מומלץ שלא לפתוח חלונות גרפים חדשים מבלי לסגור ישנים";
inline constexpr const char* kNoIntradayChartsMessage = "לא קיימים גרפים תוך יומיים לנייר זה";
// A fixed pseudo-security: group 2, subtype 1, index code 99.
inline constexpr std::int32_t kFixedPseudoNumber = 999;
// The synthetic and implied series that only open as intraday charts.
inline constexpr std::int32_t kFirstSyntheticSeries = 60000010;
inline constexpr std::int32_t kLastSyntheticSeries = 60000013;

// The fixed name of a synthetic series ("" for any other number).
std::string SyntheticSeriesName(std::int32_t number);

// What a chart request resolves to: a record (number 0: nothing opens), or a
// message to show instead.
struct ChartRecordResult {
    SecurityRecord record{};
    std::string message;
};

// The record of the chart asked for by number and bar length (0 daily): the master
// table's entry, the fixed numbers (999, the synthetic series, the options
// position 60000101, the imported chart 1111111) and, for minutes above 0, the
// intraday pseudo-record. A number the table lacks gives number 0 and no message.
ChartRecordResult ResolveChartRecord(std::int32_t number, std::int32_t minutes);

// The master table's record of a number; for minutes above 0 also the synthetic
// series, which the table does not hold (group 1, subtype 1, their fixed names).
// Number 0 when there is none.
SecurityRecord FindChartSecurity(std::int32_t number, std::int32_t minutes);

// The intraday chart a screen layout reopens: the record of FindChartSecurity made
// intraday as the hub makes it, without asking whether intraday data exist.
// Number 0 when the number is in no table.
SecurityRecord LayoutIntradayRecord(std::int32_t number, std::int32_t minutes);

// The intraday pseudo-record (group 7) of a security: the source tag and subtype by
// the security's group, the number as its symbol (foreign shares keep theirs), the
// bar length as its index code and "Inday <minutes>m | <name>" as its name.
SecurityRecord MakeIntradayRecord(const SecurityRecord& security, std::int32_t number, std::int32_t minutes);

// Whether the active chart template's bar length replaces the one asked for: only
// while charts take a template (open-chart mode 2), the intraday-template option is
// on (exactly 10.0) and the request did not ask to keep its own bar length.
bool TemplateSetsBarLength(std::uint8_t openChartMode, bool explicitPeriodRequested, double mainConfIntraday);

// Whether the hub downloads the security's current data before the chart opens.
bool DownloadBeforeOpening(std::uint8_t updateServerMode, bool chartDownloadRunning, bool workOnline,
                           std::int32_t requestedNumber, const SecurityRecord& record);

// The cascade slot of a new window: the MDI child count (the new window included)
// mod 9, and 10 for 0.
int CascadeSlot(int childCount);

// Everything the placement of a new chart window depends on.
struct ChartPlacementInput {
    std::uint8_t mode = 0;  // ChartPlacementMode
    int slot = 1;           // CascadeSlot
    int chartWidth = 0;     // Settings.ChartWidth, ChartHeight
    int chartHeight = 0;
    int splitterWidth = 0;
    bool panelOpen = false;   // the browse panel is shown
    int panelWidth = 0;
    int panelHeight = 0;
    int panelBaseWidth = 0;   // PanelBaseWidth
    bool panelOscillatorMode = false;  // the browse panel opens charts "with an oscillator"
    ScreenConfigRecord stored{};        // CurrentScreenConfig
    // The visible part of the MDI area; 0 when not known (no cap).
    int viewportWidth = 0;
    int viewportHeight = 0;
};

// The place and size of a new chart window inside the MDI area. A cascaded window
// also stays inside the visible part of the area.
QRect ChartWindowRect(const ChartPlacementInput& in);

// The terms of a chart asked for now: the open mode and the scanner's hand-off as
// the program holds them, and the place that a layout or the browse panel set for
// the window asked for next. The place is that one request's: ChartPlacementMode
// goes back to cascading once taken.
ChartOpenTerms TakeChartOpenTerms();

// One chart request on its way: the record, the Point & Figure argument, the
// Point & Figure window that asked (when one did), which may close meanwhile, and
// the terms the chart is built with whenever it opens.
struct ChartRequest {
    SecurityRecord security{};
    std::uint8_t pointAndFigure = 0;
    bool fromPFWindow = false;
    QPointer<QWidget> pfWindow;
    ChartOpenTerms terms{};
};

}  // namespace kvt
