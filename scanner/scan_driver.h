#pragma once
// One scan run of the daily, weekly and monthly scanner, without its window: reads
// the criteria panel once, gathers the US index members, loads for the chosen date
// the event files the ticked criteria need, runs the criteria engine once for every
// ticked group, once over the ticked watch lists or once for every ticked sector,
// and returns the result table with the column rules the grid applies. The
// window's parts of a run (the stale-data offer, the help line, hiding and showing
// the grid, the messages) stay with the window; the outcome says which message is
// due.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sys/date_time.h"
#include "scanner/scan_criteria.h"
#include "scanner/scan_result_table.h"
#include "scanner/scan_tables.h"

namespace kvt {

enum class ScanOutcome {
    Rows,          // the table holds rows
    Refused,       // an integer edit did not convert; nothing was loaded or scanned
    NoEvents,      // no event record was loaded for the date
    NothingFound,  // the scan ran and found nothing
};

inline constexpr const char* kNoEventsMessage = "יש לבצע עדכון למאגר האירועים והאיתותים בתחתית המסך";
inline constexpr const char* kNothingFoundMessage = "לא נמצאו ניירות בסריקה הנוכחית";

// A column width the grid applies: sized to its widest text plus 15 pixels, hidden,
// or a fixed number of pixels.
inline constexpr int kAutoColumnWidth = -1;

struct ScanRequest {
    ScanPanelValues Panel;
    TDateTime Date = 0;               // the date picker's day
    std::uint8_t ScanSectorMode = 0;  // 0 groups and watch lists; 2, 5, 6, 9 the sectors of that group
};

struct ScanRunResult {
    ScanOutcome Outcome = ScanOutcome::NothingFound;
    std::string Message;  // the box the window shows; empty with rows
    ScanResultTable Table;
    std::int32_t FoundCount = 0;
    // The grid's columns: those the criteria show, with rows or without (a refused
    // scan: those of no criterion), the others hidden.
    std::array<int, kScanColumns> ColumnWidths{};
    // Files the loaders could not take whole (a table full, a torn end, statistics
    // out of step with their events); also written to "Update.log" in one line.
    std::vector<std::string> FileNotes;
    // The sector mode after the run: a sector mode without a ticked sector is left,
    // and the window empties its sector list.
    std::uint8_t ScanSectorMode = 0;
    bool SectorListEmptied = false;
    // The display boxes the run ticked because a fundamentals box of theirs is ticked.
    bool FinUsTicked = false;
    bool FinIsrTicked = false;
};

ScanRunResult RunScan(const ScanRequest& request, ScanTables& tables);

// The grid's column widths for the criteria of a panel over the tables as they are
// (before a scan: none loaded), as a scan of them would set them; a panel whose
// numbers do not read gives the columns of no criterion.
std::array<int, kScanColumns> PanelColumnWidths(const ScanPanelValues& panel, const ScanTables& tables);

// The member-list files of the group-list entries 26-30, relative to the data folder.
inline constexpr const char* kUsIndexMemberFiles[5] = {"Database/Days/dow30.csv", "Database/Days/nas100.csv",
                                                       "Database/Days/sp400.csv", "Database/Days/sp500.csv",
                                                       "Database/Days/sp600.csv"};

}  // namespace kvt
