#pragma once
// The questions asked before a security is added to a list or opened as an
// intraday chart, shared by the chart chooser and the left browse panel.
#include <cstdint>
#include <optional>
#include <string>

#include "chart/list_dialogs.h"  // AskListToAddTo
#include "database/master_table.h"
#include "database/watch_list.h"

namespace kvt {

// The entry an add command writes: the security, the status (0 watch, 1 long), no
// alert status, today's date, no remarks and no levels.
PortfolioRecord NewWatchListEntry(const SecurityRecord& security, std::uint8_t status);

// "הזן/י מספר דקות לעמודה" (title "גרף תוך יומי", default "5"): the bar length, 5
// for an answer that is not a whole number; nullopt when the user cancels.
std::optional<std::int32_t> AskIntradayMinutes();

}  // namespace kvt
