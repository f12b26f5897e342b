#pragma once
// The event criteria: the check boxes and combos that ask for securities in which a
// technical event occurred. For a record that passed every filter each ticked
// criterion calls its row emitter once per period it covers; criteria combine with
// OR, so a record gives one row per matching criterion and period.
#include <string_view>

#include "scanner/scan_context.h"

namespace kvt {

// Runs every ticked criterion for the record, in the order of the window's pages:
// signals, breakouts, candles and Bollinger, trade status, jumps and gaps, the
// short-term candidate.
void RunEventCriteria(ScanContext& context, std::string_view listName, RecordScan& record);

}  // namespace kvt
