#pragma once
// Charting a price file the database does not hold: a comma-separated text file of
// daily prices becomes the history file of the fixed user-chart security 1111111
// (group 1), and the trading days a history file lacks can be filled by carrying
// the previous day forward.
//
// Lines are split at LF with a CR before it dropped. Fields are read by their count:
// six fields are date, open, high, low, close, volume; seven are date, open, high,
// low, close, adjusted close, volume. An adjusted close that differs from the close
// scales open, high, low and close by adjusted close / close. The volume is stored
// in thousands (rounded half to even). Accepted dates: "d-Mon-y" with an English
// month abbreviation in its exact case, "y-m-d" with a month that starts with 0, 1
// or 2, and (one-record-per-line files only) the same with "/" where a numeric date
// is day/month/year; two-digit years follow TDate::SetParts. A line that gives no
// record is skipped and counted; the history file is replaced (temp file + rename)
// only when at least one record was taken, so a failed import leaves it as it was.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/price_codec.h"
#include "platform/sys/date_time.h"
#include "platform/sys/guarded.h"
#include "platform/sys/result.h"

namespace kvt {

// The security number and group of the imported chart.
inline constexpr std::int32_t kImportedChartNumber = 1111111;
inline constexpr std::uint8_t kImportedChartGroup = 1;

// The symbol of the chart imported from a price file while that chart is open: set
// when the imported chart opens, cleared when it closes and at start-up. Adding to
// a watch list does not look at it: the imported chart, which is no security of
// the master table, is refused by its number.
inline Guarded<std::string> ImportedSymbol;

// The first day a bar may carry, 1 January 1900; a line dated before it, or after
// today (the clock's), is a bad line.
inline constexpr std::int32_t kFirstImportedDay = 2;

// Records taken at most from a one-record-per-line file and from a line-feed file.
inline constexpr int kCsvLineRecordLimit = 7500;
inline constexpr int kCsvLfRecordLimit = 10000;
// The longest line kept: a date and six numbers fit many times over.
inline constexpr std::size_t kPriceFileLineBytes = 1024;

// "Database/Group1/01111111.kvt" below the data folder.
std::string UserChartFileName();

struct CsvImportResult {
    int records = 0;           // records written; 0: the target was left as it was
    int skippedLines = 0;      // lines that gave no record (headers and empty lines not counted)
    int firstSkippedLine = 0;  // its line number (from 1), 0 when none
    std::string error;         // why nothing was written: "" when records were
    explicit operator bool() const { return records > 0; }
};

// One line parsed into a bar (prices in currency units, volume in thousands);
// nullopt when the line gives no record (a date outside 1 January 1900 .. today
// included). slashDates lets "/" dates through.
std::optional<PriceBar> ParseCsvPriceLine(std::string_view line, bool slashDates);

// The date of a date field, 0 when it matches no accepted form.
TDateTime ParseCsvDate(std::string_view field, bool slashDates);

// A file of one record per line; its first line is a header and is skipped. At
// most kCsvLineRecordLimit records. newestFirst: the file lists the newest day
// first, so the records are written in reverse.
CsvImportResult ImportCsvPriceFile(const std::string& source, const std::string& target, std::uint8_t group,
                                   bool newestFirst);
// A file whose records are separated by line feeds; no line is skipped as a
// header except one whose date field is "Date". At most kCsvLfRecordLimit records.
CsvImportResult ImportLfCsvPriceFile(const std::string& source, const std::string& target, std::uint8_t group,
                                     bool newestFirst);

// Fills the missing trading days of a history file: between two records more than
// two days apart, and after the last record up to today (when the day after it is
// before today), every Sunday-to-Thursday day gets a copy of the record before it
// with that date. A gap longer than ten years is not filled (a log line says so),
// and the gaps between records fill together no more days than the calendar holds
// between the first and the last bar (records out of order would fill the same
// days again; the gap that passes that is left, with a log line), nor more records
// than the trading days from the first bar to today (a gap that would pass that is
// left, and the first such gap is logged). The filled
// records go to the file's name + ".1", which is then
// copied over the history file (temp file + rename) and stays on disk. Records are
// decoded and encoded with the group-1 scale; records kept are copied unchanged.
Status FillTradingDayGaps(const std::string& historyFile);
// The same with a given today (a whole day).
Status FillTradingDayGaps(const std::string& historyFile, std::int32_t today);

}  // namespace kvt
