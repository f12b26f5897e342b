#pragma once
// How a record that passed every filter becomes result rows: the two matchers that
// look into the eight event slots of a DayEventRecord, the quick filters of the bar
// above the result grid, the three row emitters that find the security, decide
// whether it belongs to the list being scanned and hand the row to the result
// table, and the watch-list numbers that make up the list "PORTFOLIOS".
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "scanner/scan_context.h"

namespace kvt {

// True when a slot carries the code with the letter and chart letter (0 = any); a
// code above 300 (the engine's own events) always, and code 0 (the plain row) when
// no slot matches.
bool Has_Event(std::int32_t code, char letter, char period, const DayEventRecord& record);

// The code of the first slot with lowest <= code <= highest whose letter and chart
// letter match (0 = any); 0 when none.
std::int32_t Find_Event_In_Range(std::int32_t lowest, std::int32_t highest, char letter, const DayEventRecord& record,
                                 char period);

// ---- Quick filters ----

// "QuickFilter_Chart": a row of period 'D' needs item 0 or 1, 'W' 0 or 2, 'M' 0 or
// 3; a row without a period passes.
bool QuickChartPasses(int item, char period);
// "QuickFilter_Signal": item 1 needs letter B or U, item 2 S or D.
bool QuickSignalPasses(int item, char letter);
// "QuickFilter_Volume" on the three-month average volume: item 1 at most 100, item
// 2 at least 100, item 3 at least 1000.
bool QuickVolumePasses(int item, std::int32_t averageVolume3M);
// A candle combo's item (1-6) against the bar; items above lastItem pass.
bool QuickCandlePasses(int item, double open, double high, double low, double close, int lastItem = 6);

// ---- Row emitters ----
// Each emitter is two halves: the tests of the record alone (the quick filters, its
// event slots, its status), which hold for whatever list it is scanned in and so run
// once per record and scan, and the tests of the list (the security found with the
// list's group hint and its membership), which run per list.

// The quick filters that look at the record only, tested once for all its rows.
struct RecordQuickFilters {
    bool EventRows = false;   // volume and candles, items 1-6
    bool RangeRows = false;   // volume and candles, items 1-4, and the short-term box
    bool StatusRows = false;  // volume and candles, items 1-6, and the short-term box
};
RecordQuickFilters QuickFiltersOf(const ScanCriteria& criteria, const RecordScan& record);

// The record's half of Add_Event_Row, of Add_Range_Row (the code found, 0 for no
// row) and of Add_Status_Row (kind: 101, 102, 110, 201, 202 or 210, the items of
// "TradeStatusCombo"; false for no row).
bool EventRowHolds(const ScanCriteria& criteria, const RecordQuickFilters& quick, const DayEventRecord& event,
                   char letter, char period, std::int32_t code);
std::int32_t RangeRowCode(const ScanCriteria& criteria, const RecordQuickFilters& quick, const DayEventRecord& event,
                          char letter, char period, std::int32_t lowest, std::int32_t highest);
bool StatusRowHolds(const ScanCriteria& criteria, const RecordQuickFilters& quick, const DayStatsRecord& stats,
                    std::int32_t kind, RowMatch& row);

// The list's half for every row the record gives: the security is found and its
// membership decided once per emitter kind, and each member row handed over.
void EmitRows(ScanContext& context, std::string_view listName, RecordScan& record, std::span<const RowMatch> rows);

// Both halves at once: adds at most one row.
void Add_Event_Row(ScanContext& context, std::string_view listName, RecordScan& record, char letter, char period,
                   std::int32_t code);

// ---- The watch-list numbers ----

// Appends the security number of every record of the watch list (a missing or empty
// file adds nothing). At kMaxScanListCodes numbers it stops and logs one line.
void Load_List_Codes(ScanListCodes& codes, const std::string& listName);
bool Is_In_List_Codes(const ScanListCodes& codes, std::int32_t number);

}  // namespace kvt
