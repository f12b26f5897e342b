#pragma once
// The state of the main window's left browse panel and of its alerts view that
// other windows read or reset: the update window's closing step switches the
// panel to the alerts view and clears the editing bytes, the chart chooser adds to
// the lists the panel shows. GUI thread only.
#include <cstdint>
#include <string>

namespace kvt {

// ---- Browse panel ----
// "GENERAL", "ISRSTOCKS", "ISRBONDS", "ISRFUNDS", "ISRFUNDSMDD", "USSTOCKS",
// "USETFS", "FOREX", "PORTFOLIOS", "ALERTS", or "" before the first choice.
inline std::string BrowseCategory;
// The last non-empty text of the group list (the watch list of PORTFOLIOS).
inline std::string BrowseListName;
// The security of the row last clicked or right-clicked in either grid.
inline std::int32_t SelectedSecurity = 0;
// A rebuild of the price grid runs.
inline std::uint8_t BrowseGridBusy = 0;
// The user types a level into the price grid: rebuilds are skipped meanwhile.
inline std::uint8_t BrowseGridEditing = 0;

// ---- Alerts view ----
// 1: also list records without levels.
inline std::uint8_t AlertShowAll = 0;
// 0 every record with a level; 1 fired on the last price; 2 touched by the day's
// high or low only; 3 fired on the last price or touched by the day's range.
inline std::uint8_t AlertView = 3;
inline std::uint8_t IncludeForeign = 1;  // groups 3 and 9
inline std::uint8_t IncludeIsraeli = 1;  // groups 2, 4, 5 and 6
// When not empty (upper case): only securities whose symbol or name equals it, or
// whose number's text occurs in it.
inline std::string AlertSecurityFilter;
inline std::int32_t AlertRowCount = 0;
// A row of the last rebuild has reached one of its levels.
inline std::uint8_t AlertFired = 0;
inline std::uint8_t AlertsCheckBusy = 0;
inline std::uint8_t AlertsGridEditing = 0;

// The alerts view the data update switches the panel to.
inline constexpr const char* kFiredAlertsView = "ריכוז כל ההתראות שנפרצו";

}  // namespace kvt
