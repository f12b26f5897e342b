#pragma once
// The scanner window's rules that need no widget: the scan date it opens on, the
// bond and fund ranges it offers, the colours and alignment of the result cells,
// the rows of the buy/sell areas scan, the chart presets a row opens with, and the
// CSV and HTML texts of the grid. The window reads its widgets into these, and the
// tests call them with plain values.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/event_records.h"
#include "database/master_table.h"
#include "platform/sys/date_time.h"
#include "platform/sys/tcolor.h"
#include "scanner/scan_criteria.h"
#include "scanner/scan_result_table.h"
#include "workspace/scanner_chart_presets.h"

namespace kvt {

// ---- Set-up ----

// The day the date picker opens on: today; yesterday before 08:00 or on a
// Saturday; Friday on a Sunday before 08:00 (the later rule wins).
TDateTime InitialScanDate(TDateTime now);

// The smallest and largest non-zero value of a field over a file's records; "0.00"
// and "100.00" when no record has one.
class ValueRange {
public:
    void add(double value);
    std::string minText() const;
    std::string maxText() const;

private:
    bool seen_ = false;
    double min_ = 0, max_ = 0;
};

// What the set-up takes from the latest bond file and the fund table: the distinct
// ratings in file order (empty ratings left out) and the edits' texts.
struct BondFundRanges {
    bool BondFileFound = false;
    std::vector<std::string> MaalotRatings, MidroogRatings;
    // edit name -> text ("cupon_Edit_Min" ...)
    std::vector<std::pair<std::string, std::string>> EditTexts;
};
// bondFile: the first existing of today's, yesterday's and the day before's ".bd"
// ("" when none); fundFile: the fund table ("" when missing).
BondFundRanges ReadBondFundRanges(const std::string& bondFile, const std::string& fundFile);
// The ".bd" file the set-up reads: today's, else of one or two days before; "".
std::string LatestBondFile(TDateTime today);

// True when an item equals the text; an empty text always counts as present.
bool ComboHasItem(const std::string& text, const std::vector<std::string>& items);

// ---- The status of the events database ----

struct EventsDbStatus {
    std::string Text;  // the file's date and time, or "לא מעודכן"
    TColor Color = clRed;
    TDateTime FileTime = 0;  // 0 when missing
};
// "<date>.t1" (".sc0" in intraday mode) of the date.
EventsDbStatus CheckEventsDatabase(TDateTime date, bool intraday);

// The stale-data offer: the set more than three hours old, Sunday to Friday. A set
// the server was asked for at checkedAt (0: never) and that came no fresher is as
// fresh as the server has it: the offer then waits until three hours after that.
inline constexpr TDateTime kEventsStaleSpan = 0.125;  // three hours
bool StaleDataOffer(TDateTime now, TDateTime eventsFileTime, TDateTime checkedAt = 0);

// ---- Result cells ----

struct ScanCellStyle {
    std::optional<TColor> Background;
    std::optional<TColor> Text;
    bool Bold = false;
};
// The colours of a cell in grid mode 0 (event rows) or 3 (buy/sell areas), from the
// texts of its row; the repeated-row flags come from the table's marks.
ScanCellStyle ResultsListGetCellColor(int mode, int col, int row, const std::vector<std::string>& rowTexts,
                                      bool sameAsAbove);
// Right-aligned, except column 9 of the rows below the headings.
bool ResultsCellLeftAligned(int col, int row);

// ---- Buy/sell areas ----

inline constexpr int kAreaColumns = 13;
// "%.0f" from 1000, "%.2f" from 10, "%.4f" below.
std::string AreaPriceText(double price);
// value in the format that price chose (the zone bounds take the current price's).
std::string AreaPriceText(double value, double price);
// 0 outside the zone, 1 in the buy zone of an up trend, 2 in the sell zone of a down trend.
int AreaZoneState(std::uint8_t trend, double price, double low, double high);
struct AreaFilter {
    std::array<bool, 3> Buy{};   // long, medium, short: show only in the buy zone
    std::array<bool, 3> Sell{};  // ... only in the sell zone
};
bool AreaRecordPasses(const BuySellAreaRecord& record, const AreaFilter& filter);
// The 13 texts of a row (column 0 empty).
std::array<std::string, kAreaColumns> AreaRowTexts(const BuySellAreaRecord& record, const SecurityRecord& security);
const std::array<std::string, kAreaColumns>& AreaHeadings();

// ---- Chart presets ----

// The period of a row's column 2 text ("DAYS" when none matches).
std::string PeriodOfChartText(const std::string& text);
// The presets of a double-click on an event-layout row: the row's texts, the
// clicked column, whether the scan's date is today, and the panel as the scan
// read it.
void EventRowPresets(ScannerChartPresetsRecord& presets, const std::vector<std::string>& rowTexts, int clickedCol,
                     bool scanOfToday, const ScanPanelValues& panel);
// The presets of a double-click on an areas row.
void AreaRowPresets(ScannerChartPresetsRecord& presets, const std::vector<std::string>& rowTexts, int clickedCol);

// ---- Sorting ----

// Orders the result rows (row 0 stays) by a column: by value when every non-empty
// text is a number (empty first), else by text; equal keys keep their order. The
// repeated-row marks are then worked out afresh.
void SortResultRows(ScanResultTable& table, int col, bool descending);

// ---- Exports ----

// One CSV line: every cell followed by ",", columns last to first when reversed;
// a cell holding ",", CR, LF or '"' is quoted with its quotes doubled.
std::string CsvLine(const std::vector<std::string>& cells, bool reversed);
// "List.Csv" names: ".csv" appended unless the name holds ".CSV" in any case.
std::string CsvFileName(const std::string& chosen);
// The grid as an HTML table, every text escaped; rows of visible columns only.
std::string GridHtmlTable(const std::vector<std::vector<std::string>>& rows, const std::vector<bool>& visible);
// The note of a ticked row with "ITUT": column 2, " - ", column 1, cut to 150
// characters.
std::string SignalNote(const std::string& chartText, const std::string& eventText);

}  // namespace kvt
