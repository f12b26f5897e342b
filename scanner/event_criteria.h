#pragma once
// The event criteria: the check boxes and combos that ask for securities in which a
// technical event occurred. For a record that passed every filter each ticked
// criterion calls its row emitter once per period it covers; criteria combine with
// OR, so a record gives one row per matching criterion and period.
#include <span>

#include "scanner/scan_context.h"

namespace kvt {

// The rows the ticked criteria give for the record, in the order of the window's
// pages (signals, breakouts, candles and Bollinger, trade status, jumps and gaps,
// the short-term candidate), as far as the record alone decides them: the quick
// filters, its event slots and its states. Whether its security belongs to the list
// is left to EmitRows. Worked out the first time the record is asked for in a run,
// then kept for the other lists.
std::span<const RowMatch> RecordMatches(ScanContext& context, const RecordScan& record);

}  // namespace kvt
