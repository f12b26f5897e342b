#pragma once
// The scanner's result table: the rows the scan writes, 94 text columns each, with
// the trend pictures of columns 4-6 and the check box of column 9, independent of
// any grid widget. Row 0 carries the headings. The window's grid shows a table as
// it stands.
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "database/event_lookups.h"
#include "database/event_records.h"
#include "database/master_table.h"
#include "scanner/scan_tables.h"

namespace kvt {

inline constexpr int kScanColumns = 94;

// The picture of a trend cell.
enum class TrendPicture : std::uint8_t { None, NoTrend, Rising, Falling };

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

// The bar columns of a row: the bars of the three charts and the average volumes.
struct ScanRowBars {
    std::array<double, 10> Bars{};                 // low, high, open monthly, weekly, daily; the close
    std::array<std::int32_t, 3> AverageVolumes{};  // 3, 6 and 12 months
};

// What a scan row's texts are made from: of the records the emitter handed over,
// what the row shows; the values the criteria computed, the display boxes and the
// event texts of the run. The rows one record gives in one list share one. A scan
// keeps thousands, in memory that a freshly started program must first be given,
// so a source holds no more than its rows show: the security where the master
// tables keep it, and the records of the column groups only when the row shows
// them.
struct ScanRowSource {
    // `security` is the records' security as a master-table snapshot keeps it (the
    // table the source goes to keeps the snapshot, see AddSource); null keeps a copy
    // of the records with the source.
    ScanRowSource(const ScanRowRecords& records, const SecurityRecord* security, const ScanRowValues& values,
                  const ScanRowDisplay& display, EventNames names);

    const SecurityRecord* Security;
    // The bond, fund, returns and US fundamentals records, when the row shows any
    // (all the records, when the source keeps its security).
    std::shared_ptr<const ScanRowRecords> Columns;
    std::unique_ptr<const ScanRowBars> Bars;  // with the bar columns only
    EventNames Names;
    ScanRowValues Values;
    std::int32_t Number;                 // the event record's
    std::array<TrendPicture, 3> Trends;  // daily, weekly, monthly
    ScanRowDisplay Display;
};

// The 94 texts of a row. A row the scan writes keeps only its source, its event
// letter, chart letter and code, and makes its texts the first time one is read
// (most rows of a large scan are first read by the grid that shows them); a row
// filled by hand holds its texts. The name (column 8) of a row marked as repeated
// carries a leading "*". Read by one thread at a time.
class ScanRowCells {
public:
    ScanRowCells() = default;
    ScanRowCells(std::shared_ptr<const ScanRowSource> source, char letter, char chart, std::int32_t code);
    explicit ScanRowCells(const std::array<std::string, kScanColumns>& texts);
    ScanRowCells(const ScanRowCells& other);
    ScanRowCells& operator=(const ScanRowCells& other);
    ScanRowCells(ScanRowCells&&) noexcept = default;
    ScanRowCells& operator=(ScanRowCells&&) noexcept = default;

    // A column's text; the first read (or change) makes every text of the row.
    const std::string& operator[](std::size_t column) const { return texts()[column]; }
    std::string& operator[](std::size_t column) { return made()[column]; }
    const std::array<std::string, kScanColumns>& texts() const { return made(); }
    // A column's text, made alone while the row's texts are not made.
    std::string text(std::size_t column) const;

    // Whether the row's name (column 8) or code (column 9) is not empty and equals
    // that of another row, stars aside.
    bool repeats(const ScanRowCells& other, std::size_t column) const;

    bool starred() const { return starred_; }
    // Adds or removes the leading "*" of the name.
    void setStarred(bool starred);

private:
    std::array<std::string, kScanColumns>& made() const;

    std::shared_ptr<const ScanRowSource> source_;
    std::int32_t code_ = 0;
    char letter_ = 0;
    char chart_ = 0;
    bool starred_ = false;
    mutable std::unique_ptr<std::array<std::string, kScanColumns>> texts_;
};

struct ScanResultRow {
    ScanRowCells Cells;
    std::array<TrendPicture, 3> Trends{};  // columns 4 (daily), 5 (weekly), 6 (monthly)
    bool HasCheckBox = false;              // column 9
    bool Checked = false;
    // Consecutive rows of one security: the name or code equals the row above's
    // (shown white on black), and the name carries a leading "*" (Cells.starred()).
    bool SameNameAsAbove = false;
    bool SameCodeAsAbove = false;
};

class ScanResultTable {
public:
    ScanResultTable();

    // Row 0 (the headings) and the rows written so far.
    std::deque<ScanResultRow> Rows;
    // The next free row (1: no result yet).
    std::int32_t ResultRowCounter = 1;
    // 0 while the table holds event rows, 3 while it holds buy/sell-area rows.
    std::uint8_t ResultsGridMode = 0;

    // Only the heading row remains; the event layout's 94 headings are set.
    void Reset();
    // Keeps a source for rows to share, beside the table's other sources, and what
    // its security lives in (the master-table snapshot of the run) for as long as
    // the source lives.
    std::shared_ptr<const ScanRowSource> AddSource(ScanRowSource source, std::shared_ptr<const void> keep = nullptr);
    std::int32_t resultCount() const { return ResultRowCounter - 1; }
    const std::string& cell(int column, int row) const { return Rows.at(row).Cells.texts().at(column); }

private:
    // The sources of the rows, in blocks that never move (a scan keeps thousands:
    // one allocation each would cost more than the rest of the row), with what
    // their securities live in. Rows that leave the table keep the blocks alive.
    struct SourceBlocks {
        std::vector<std::vector<ScanRowSource>> Blocks;
        std::vector<std::shared_ptr<const void>> Kept;
    };
    std::shared_ptr<SourceBlocks> sources_;
};

// The 94 headings of the event layout (column 0 and 58 empty).
const std::array<std::string, kScanColumns>& ScanColumnHeadings();

// Appends one row at ResultRowCounter (the table grows to ResultRowCounter + 1 rows),
// sets emitted to 1 and advances the counter.
void Add_ItemtoList(ScanResultTable& table, const ScanRowDisplay& display, const ScanRowRecords& records,
                    const std::string& eventLetter, char chartLetter, std::int32_t eventCode, std::uint8_t& emitted,
                    const ScanRowValues& values);
// The same row from a source that other rows may share.
void Add_ItemtoList(ScanResultTable& table, std::shared_ptr<const ScanRowSource> source, char eventLetter,
                    char chartLetter, std::int32_t eventCode, std::uint8_t& emitted);

// Marks consecutive rows of one security over the whole table: a row whose name
// (column 8) or code (column 9) equals the row above's gets that cell flagged, and
// both rows' names get a leading "*". Run after every scan and sort; running it
// again changes nothing.
void MarkRepeatedRows(ScanResultTable& table);

}  // namespace kvt
