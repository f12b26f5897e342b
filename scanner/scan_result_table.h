#pragma once
// The scanner's result table: the rows the scan writes, 94 text columns each, with
// the trend pictures of columns 4-6 and the check box of column 9, independent of
// any grid widget. Row 0 carries the headings. The window's grid shows a table as
// it stands.
#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "database/event_records.h"
#include "database/master_table.h"
#include "scanner/scan_tables.h"

namespace kvt {

inline constexpr int kScanColumns = 94;

// The picture of a trend cell.
enum class TrendPicture : std::uint8_t { None, NoTrend, Rising, Falling };

struct ScanResultRow {
    std::array<std::string, kScanColumns> Cells{};
    std::array<TrendPicture, 3> Trends{};  // columns 4 (daily), 5 (weekly), 6 (monthly)
    bool HasCheckBox = false;              // column 9
    bool Checked = false;
    // Consecutive rows of one security: the name or code equals the row above's
    // (shown white on black), and the name carries a leading "*".
    bool SameNameAsAbove = false;
    bool SameCodeAsAbove = false;
    bool Starred = false;
};

// The values a row shows besides its records (filled as the criteria ran; 0 when
// not computed, strengths -1).
struct ScanRowValues {
    double Price = 0;
    double DayChange = 0;
    double ChangeFromOpen = 0;
    double HighLowRange = 0;
    std::int32_t AverageVolume = 0;
    std::int32_t DistanceFromHigh = 0;
    std::int32_t MarketCap = 0;  // millions
    std::int32_t Equity = 0;     // millions
    double PriceToBook = 0;
    double EquityToBalance = 0;
    double PriceToEarnings = 0;
    std::int32_t Dividend1Y = 0;
    std::int32_t Dividend5Y = 0;
    std::int32_t DaysSinceDividend = 0;
    std::uint8_t SequenceD = 0, SequenceW = 0, SequenceM = 0;  // direction x 10 + strength
    double Atr = 0;
    std::int32_t StrengthD = -1, StrengthW = -1, StrengthM = -1;
};

// The security's records as the emitter hands them over (key 0 when none).
struct ScanRowRecords {
    DayEventRecord Event{};
    DayStatsRecord Stats{};
    SecurityRecord Security{};
    BondRecord Bond{};
    FundRecord Fund{};
    ReturnsEntry Returns{};
    ForeignFundamentalsRecord Foreign{};
};

// The display check boxes that decide which column groups a row fills.
struct ScanRowDisplay {
    bool FinIsr = false;          // FinIsrCb
    bool FinUs = false;           // FinUsCB
    bool BondsColumns = false;    // BondsCB
    bool ReturnsColumns = false;  // TsoaCB
    bool BarColumns = false;      // HLOCB
};

class ScanResultTable {
public:
    ScanResultTable();

    // Row 0 (the headings) and the rows written so far.
    // A deque: a scan appends thousands of wide rows, which a vector would move
    // again at every growth.
    std::deque<ScanResultRow> Rows;
    // The next free row (1: no result yet).
    std::int32_t ResultRowCounter = 1;
    // 0 while the table holds event rows, 3 while it holds buy/sell-area rows.
    std::uint8_t ResultsGridMode = 0;

    // Only the heading row remains; the event layout's 94 headings are set.
    void Reset();
    std::int32_t resultCount() const { return ResultRowCounter - 1; }
    const std::string& cell(int column, int row) const { return Rows.at(row).Cells.at(column); }
};

// The 94 headings of the event layout (column 0 and 58 empty).
const std::array<std::string, kScanColumns>& ScanColumnHeadings();

// Appends one row at ResultRowCounter (the table grows to ResultRowCounter + 1 rows),
// sets emitted to 1 and advances the counter.
void Add_ItemtoList(ScanResultTable& table, const ScanRowDisplay& display, const ScanRowRecords& records,
                    const std::string& eventLetter, char chartLetter, std::int32_t eventCode, std::uint8_t& emitted,
                    const ScanRowValues& values);

// Marks consecutive rows of one security over the whole table: a row whose name
// (column 8) or code (column 9) equals the row above's gets that cell flagged, and
// both rows' names get a leading "*". Run after every scan and sort; running it
// again changes nothing.
void MarkRepeatedRows(ScanResultTable& table);

}  // namespace kvt
