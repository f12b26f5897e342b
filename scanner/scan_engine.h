#pragma once
// The scan criteria engine: for one list (a group-list entry, "PORTFOLIOS" or a
// sector) it walks the loaded event table, keeps the records of the list, applies
// every filter of the panel (filters combine with AND) and lets the event
// criteria emit the rows of each record that passed (criteria combine with OR).
// Without any event criterion a record that passed gives one plain row.
#include <string_view>

#include "scanner/scan_context.h"

namespace kvt {

void Scan_The_List(ScanContext& context, std::string_view listName);

// The general filters of a record in the list (trends, price, changes, average
// volume, distance from the highs), filling the row values they compute.
bool GeneralFiltersHold(const ScanCriteria& criteria, const DayEventRecord& event, const DayStatsRecord& stats,
                        ScanRowValues& values);
// The sequence and strength filters, filling the row's sequence and strength cells.
bool SequenceAndStrengthHold(const ScanCriteria& criteria, const DayStatsRecord& stats, ScanRowValues& values);

}  // namespace kvt
