#pragma once
// The portfolio alerts apart from the grid: the seven views of the alerts panel,
// the test of one watch-list record against its levels, the cells of an alerts row
// and their look. Every watch-list record may carry an up level (Top_Limit) and a
// down level (Bot_Limit); the view compares the security's last quote with them.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "database/master_table.h"
#include "database/watch_list.h"
#include "main/browse_rows.h"

namespace kvt {

inline constexpr int kAlertColumns = 13;
enum AlertColumn : int {
    kAlertName = 0,
    kAlertLast = 1,
    kAlertChange = 2,
    kAlertOpen = 3,
    kAlertHigh = 4,
    kAlertLow = 5,
    kAlertDown = 6,
    kAlertUp = 7,
    kAlertStatusCol = 8,
    kAlertReset = 9,
    kAlertNumber = 10,
    kAlertList = 11,
    kAlertId = 12,
};

const std::array<const char*, kAlertColumns>& AlertTitles();

// The delivery statuses by AlertStatus 0-5 ("תוכנה בלבד" ... "מייל/סמס סוף יום").
const std::array<const char*, 6>& AlertStatusTexts();
// The index of a status text; 0 for any other text.
std::uint8_t AlertStatusOfText(const std::string& text);

// One view of the alerts panel and the state it selects.
struct AlertViewChoice {
    const char* Text;
    std::uint8_t ShowAll;
    std::uint8_t View;
    std::uint8_t Foreign;
    std::uint8_t Israeli;
};
// The seven views, in the order the group list offers them.
const std::array<AlertViewChoice, 7>& AlertViewChoices();
const AlertViewChoice* FindAlertView(const std::string& text);

// What a rebuild lists.
struct AlertScanOptions {
    std::uint8_t ShowAll = 0;
    std::uint8_t View = 3;
    std::uint8_t Foreign = 1;
    std::uint8_t Israeli = 1;
    std::string Filter;  // upper case; "" none
};
// The options of the program-wide alert-view state.
AlertScanOptions CurrentAlertScanOptions();

// The view test of a last price L, day high H and low Lo against the levels (0 is
// no level).
bool PassesAlertView(std::uint8_t view, double last, double high, double low, double down, double up);

// ScanPortfolioAlerts: the rows one watch list adds (records in file order), each
// through AddAlertRow. A record without a security, without levels (unless all are
// shown), outside the filter, missing from the master table, without a last price,
// outside the view or outside the chosen markets adds nothing. The last price of
// the dollar rates 1221 and 1224 is divided by 100 first. With keys, each row added
// adds its record, whole, and its position in records there too.
void ScanPortfolioAlerts(const std::vector<PortfolioRecord>& records, const std::string& ListName,
                         const AlertScanOptions& options, std::vector<std::vector<std::string>>& rows,
                         std::vector<ListRecordKey>* keys = nullptr);

// The record a watch-list row of the main window's grids names: the row's tag is
// the index of its record in keys, the grid's records as it was filled (-1 or
// beyond: none, a key without a record).
ListRecordKey GridRowRecordKey(const std::vector<ListRecordKey>& keys, std::int64_t tag);

// AddAlertRow's cells (the reset picture of column 9 is the grid's).
std::vector<std::string> AlertRowCells(const std::string& ListName, std::int32_t RecordId,
                                       std::uint8_t AlertStatus, const SecurityRecord& Security, double Change,
                                       double Open, double Low, double High, double Last, double Down, double Up);

// True when a row's last price has reached its up level or fallen to its down level
// (the cells that colour lime and red).
bool AlertRowFired(const std::vector<std::string>& row);

// AlertsListGetCellColor over a row's texts.
GridCellLook AlertCellLook(const std::vector<std::string>& row, int col, bool selectedRow);
// Columns 1-8 and 11, and cells that begin with a Hebrew letter, are right-aligned.
bool AlertCellRightAligned(int col, const std::string& text);

// Column widths of the alerts grid (0 hides a column).
std::array<int, kAlertColumns> AlertColumnWidths(int gridWidth, bool hloDown, bool levelsDown);

}  // namespace kvt
