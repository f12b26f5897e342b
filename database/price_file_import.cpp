/*
 * Turns comma-separated daily price files into history files and fills the missing trading days of
 * a history file that exists. Both import entry points run the same line reader with different
 * settings: each line is classified, its bar collected, the order turned to oldest first, and the
 * whole list handed to WriteHistoryFile. That function takes HistoryWriteMutex itself and the gap
 * filler locks it from reading to copying back, so neither may be called by a thread that already
 * holds it. Failures come back in the result or Status.
 */
#include "database/price_file_import.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <mutex>

#include "database/dates.h"
#include "database/globals.h"
#include "database/logs.h"
#include "database/master_table.h"
#include "database/text_utils.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/sys/save_file.h"
#include "platform/sys/text_file.h"

namespace kvt {
namespace {

// Skipped lines named one by one in the log before a summary takes over.
constexpr int kLoggedSkippedLines = 20;

// ParseCsvDate matches these with letter case and takes the position plus one as the month number,
// so the order must stay.
constexpr std::array<std::string_view, 12> kMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The same calendar day ten years later (28 February for 29 February); the last
// day of the calendar beyond it.
std::int32_t TenYearsAfter(std::int32_t day) {
    int year = 0, month = 0, dayOfMonth = 0;
    DecodeDate(day, year, month, dayOfMonth);
    if (year + 10 > 9999) return kLastCalendarDay;
    return DatePart(EncodeDate(year + 10, month, std::min(dayOfMonth, DaysInMonth(year + 10, month))));
}

// The result is a view into the caller's characters, not a copy. The casts to unsigned char are
// needed because std::isspace is undefined for negative values.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

// Both length limits are inclusive. The lower one is what refuses empty text, since all_of is true
// for an empty range.
bool AllDigits(std::string_view text, std::size_t minLength, std::size_t maxLength) {
    if (text.size() < minLength || text.size() > maxLength) return false;
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// Empty parts are kept, so "a,,b" gives three parts and empty text gives one; ParseLine relies on
// this when it counts fields. The parts are views and live no longer than the text.
std::vector<std::string_view> Split(std::string_view text, char delimiter) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(delimiter, start);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

// Returns 0 for parts of the wrong shape, which ParseLine then refuses as a day before the first
// one allowed.
TDateTime DateOfParts(std::string_view year, std::string_view month, std::string_view day) {
    // Two- and four-digit years; one- or two-digit months and days.
    if (!(AllDigits(year, 2, 2) || AllDigits(year, 4, 4)) || !AllDigits(month, 1, 2) || !AllDigits(day, 1, 2))
        return 0;
    TDate date;
    date.SetParts(year, month, day);
    return date.GetDateTime();
}

// A price field: a number that has at least one digit; "null" (a day without
// trade in quote-site files) is none.
bool IsPriceText(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// Only Record carries a bar and only Skipped is counted and logged; headers and blank lines pass
// silently.
enum class LineKind { Record, Header, Blank, Skipped };

// The kind starts as Skipped, so an early return in ParseLine refuses the line without further
// work. The bar has meaning only when the kind is Record.
struct ParsedLine {
    LineKind kind = LineKind::Skipped;
    PriceBar bar{};
};

// A bar dated before 1 January 1900 or after today is a bad line.
ParsedLine ParseLine(std::string_view line, bool slashDates, std::int32_t today) {
    ParsedLine out;
    line = Trim(line);
    if (line.empty()) {
        out.kind = LineKind::Blank;
        return out;
    }
    if (line.find(',') == std::string_view::npos) return out;
    const auto fields = Split(line, ',');
    const std::string_view dateText = Trim(fields[0]);
    // A heading is recognised on any line, not just the first, which covers the import that does
    // not drop its first line.
    if (dateText == "Date") {
        out.kind = LineKind::Header;
        return out;
    }
    // Six fields are date, open, high, low, close, volume; with seven, an adjusted close stands
    // before the volume.
    if (fields.size() != 6 && fields.size() != 7) return out;
    const bool adjusted = fields.size() == 7;
    const std::string_view open = Trim(fields[1]), high = Trim(fields[2]), low = Trim(fields[3]),
                           close = Trim(fields[4]);
    const std::string_view adjClose = adjusted ? Trim(fields[5]) : std::string_view();
    const std::string_view volume = Trim(fields[adjusted ? 6 : 5]);
    if (!IsPriceText(open) || !IsPriceText(high) || !IsPriceText(low) || !IsPriceText(close)) return out;
    const TDateTime date = ParseCsvDate(dateText, slashDates);
    if (date < kFirstImportedDay || DatePart(date) > today) return out;

    PriceBar& bar = out.bar;
    bar.Date = DatePart(date);
    bar.Open = ParseNumber(open);
    bar.High = ParseNumber(high);
    bar.Low = ParseNumber(low);
    bar.Close = ParseNumber(close);
    // An adjusted close rescales the whole bar: with close 200 and adjusted close 100 the factor
    // is 0.5, so an open of 210 becomes 105. An adjusted close without a digit leaves the prices
    // as read, and a close of 0 is excluded because it is the divisor.
    if (adjusted && IsPriceText(adjClose) && adjClose != close && bar.Close != 0) {
        const double factor = ParseNumber(adjClose) / bar.Close;
        bar.Open *= factor;
        bar.High *= factor;
        bar.Low *= factor;
        bar.Close *= factor;
    }
    // Volume is kept in thousands, so 1234567 shares become 1235.
    bar.Volume = static_cast<std::int32_t>(SafeRound(ParseNumber(volume) / 1000.0));
    out.kind = LineKind::Record;
    return out;
}

// The target is not touched until the source has been read and has given at least one bar. The
// record count is set only after the write succeeded.
CsvImportResult ImportLines(const std::string& source, const std::string& target, std::uint8_t group,
                            bool newestFirst, bool headerLine, bool slashDates, int limit) {
    CsvImportResult result;
    if (!FileExists(source)) {
        result.error = "no such file";
        return result;
    }
    std::vector<PriceBar> bars;
    // Taken once, so that all lines are measured against the same day even when the import runs
    // past midnight.
    const std::int32_t today = DatePart(Now());
    int number = 0;  // the line's, from 1
    // Line by line, each kept to its limit, no further than the records taken.
    const bool read = ForEachRawLine(
        source, LineLimit{kPriceFileLineBytes},
        [&](std::string_view line) {
            ++number;
            if (headerLine && number == 1) return true;
            // Lines beyond the limit are not parsed. In a file with the newest first this drops
            // the oldest days, otherwise the newest.
            if (static_cast<int>(bars.size()) >= limit) return false;
            const ParsedLine parsed = ParseLine(line, slashDates, today);
            if (parsed.kind == LineKind::Record) {
                bars.push_back(parsed.bar);
            } else if (parsed.kind == LineKind::Skipped) {
                if (result.skippedLines == 0) result.firstSkippedLine = number;
                // Counting goes on after the log entries stop, so 25 bad lines give 20 entries and
                // a summary naming 25.
                if (result.skippedLines < kLoggedSkippedLines)
                    WriteUpdateLog("Price file import: line " + std::to_string(number) + " not read");
                ++result.skippedLines;
            }
            return true;
        },
        EmptyLines::Visit);
    if (!read) {
        result.error = "not readable";
        return result;
    }
    if (result.skippedLines > 0)
        WriteUpdateLog("Price file import: " + std::to_string(result.skippedLines) + " lines not read, the first line " +
                       std::to_string(result.firstSkippedLine));
    // Without this stop, a file with no usable line would replace the target by an empty history.
    if (bars.empty()) {
        result.error = "no record";
        return result;
    }
    // The bars are reversed, not sorted, so newestFirst must match the order of the source file.
    if (newestFirst) std::reverse(bars.begin(), bars.end());
    const Status written = WriteHistoryFile(target, bars, group);
    if (!written) {
        WriteUpdateLog("Price file import: " + written.error());
        result.error = written.error();
        return result;
    }
    result.records = static_cast<int>(bars.size());
    return result;
}

}  // namespace

std::string UserChartFileName() { return DataFolder + HistoryFileRelativePath(kImportedChartGroup, kImportedChartNumber); }

// Reads "5-Mar-2020", "2020-03-05" and, with slashDates, "5/3/2020" as the same day. Returns 0 for
// text of another form.
TDateTime ParseCsvDate(std::string_view field, bool slashDates) {
    field = Trim(field);
    char separator = 0;
    if (field.find('-') != std::string_view::npos)
        separator = '-';
    else if (slashDates && field.find('/') != std::string_view::npos)
        separator = '/';
    if (separator == 0) return 0;
    const auto parts = Split(field, separator);
    if (parts.size() != 3) return 0;
    // Day, month name, year.
    const auto name = std::find(kMonthNames.begin(), kMonthNames.end(), parts[1]);
    // Tested before the numeric forms and for either separator, so "5/Mar/2020" is read too when
    // slashes are allowed.
    if (name != kMonthNames.end()) {
        const std::string month = std::to_string(name - kMonthNames.begin() + 1);
        return DateOfParts(parts[2], month, parts[0]);
    }
    // Day / month / year, as the short date format reads it.
    if (separator == '/') return DateOfParts(parts[2], parts[1], parts[0]);
    // Year - month - day, the month written from "0", "1" or "2".
    if (parts[1].empty() || (parts[1][0] != '0' && parts[1][0] != '1' && parts[1][0] != '2')) return 0;
    // The year comes first even with two digits: "20-03-05" is day 5 of month 3, not day 20.
    return DateOfParts(parts[0], parts[1], parts[2]);
}

// Applies the import's rules to a single line; a header or blank line gives nullopt just as a bad
// one does.
std::optional<PriceBar> ParseCsvPriceLine(std::string_view line, bool slashDates) {
    const ParsedLine parsed = ParseLine(line, slashDates, DatePart(Now()));
    if (parsed.kind != LineKind::Record) return std::nullopt;
    return parsed.bar;
}

// The first line is dropped unread, whatever it holds.
CsvImportResult ImportCsvPriceFile(const std::string& source, const std::string& target, std::uint8_t group,
                                   bool newestFirst) {
    return ImportLines(source, target, group, newestFirst, true, true, kCsvLineRecordLimit);
}

// The first line is parsed like the others, and dates written with slashes are refused.
CsvImportResult ImportLfCsvPriceFile(const std::string& source, const std::string& target, std::uint8_t group,
                                     bool newestFirst) {
    return ImportLines(source, target, group, newestFirst, false, false, kCsvLfRecordLimit);
}

Status FillTradingDayGaps(const std::string& historyFile) {
    return FillTradingDayGaps(historyFile, DatePart(CurrentDateTime.load()));
}

Status FillTradingDayGaps(const std::string& historyFile, std::int32_t today) {
    // Held until the file is copied back; otherwise a bar appended after the read would be lost.
    std::lock_guard lock(HistoryWriteMutex());
    if (!FileExists(historyFile)) return Error{"no such file: " + historyFile};
    const std::vector<PriceRecord> records = ReadHistoryRecords(historyFile);
    // The days the calendar holds between the first and the last real bar: what the
    // gaps between records may fill together (only records out of order reach it).
    std::int64_t firstDay = INT32_MAX, lastDay = INT32_MIN;
    for (const PriceRecord& record : records)
        if (const auto bar = DecodePriceRecord(record, kImportedChartGroup)) {
            firstDay = std::min<std::int64_t>(firstDay, bar->Date);
            lastDay = std::max<std::int64_t>(lastDay, bar->Date);
        }
    // With days 100 and 110 at the ends, 9 days are left. Records dated 100, 110, 100, 110 use
    // them up in the first gap, and the second is refused. With no decodable bar the 64-bit
    // difference is negative and becomes 0.
    std::int64_t daysLeft = std::max<std::int64_t>(0, lastDay - firstDay - 1);
    std::vector<PriceRecord> filled;
    filled.reserve(records.size());
    // The last bar that decoded; fill reads it, so it must be set before fill is called.
    std::optional<PriceBar> previous;
    // Sunday to Thursday.
    const auto tradingDay = [](std::int32_t day) { return DayOfWeek(day) <= 5; };
    const auto tradingDays = [&tradingDay](std::int64_t from, std::int64_t until) {
        std::int64_t count = 0;
        for (std::int64_t day = from; day <= until; ++day)
            if (tradingDay(static_cast<std::int32_t>(day))) ++count;
        return count;
    };
    // All the gaps together fill no more records than the trading days from the
    // first bar to today: bars spread over centuries, each gap within the ten-year
    // rule, would otherwise fill millions.
    std::int64_t recordsLeft = firstDay < today ? tradingDays(firstDay + 1, today) : 0;
    bool overBudgetLogged = false;
    // Copies of the previous bar on the trading days from .. until (both included).
    const auto fill = [&](std::int32_t from, std::int32_t until) {
        if (until > TenYearsAfter(previous->Date)) {
            WriteUpdateLog("Gap fill: the gap after " + FormatDateTime(kShortDateFormat, previous->Date) +
                           " is longer than ten years; not filled");
            return;
        }
        // Counted beforehand so that a gap is filled completely or not at all. A refused gap uses
        // up nothing, and a shorter one later may still fit.
        const std::int64_t needed = tradingDays(from, until);
        if (needed > recordsLeft) {
            if (!overBudgetLogged)
                WriteUpdateLog("Gap fill: the gaps from " + FormatDateTime(kShortDateFormat, previous->Date) +
                               " on would fill more days than the trading days to today; not filled");
            overBudgetLogged = true;
            return;
        }
        recordsLeft -= needed;
        for (std::int32_t day = from; day <= until; ++day) {
            if (!tradingDay(day)) continue;
            PriceBar bar = *previous;
            bar.Date = day;
            filled.push_back(EncodePriceRecord(bar, kImportedChartGroup));
        }
    };
    for (const PriceRecord& record : records) {
        const auto bar = DecodePriceRecord(record, kImportedChartGroup);
        // Thursday to Sunday is a difference of 3 and enters here, but fill finds only Friday and
        // Saturday and adds nothing.
        if (bar && previous && bar->Date - previous->Date > 2) {
            const std::int64_t gap = static_cast<std::int64_t>(bar->Date) - previous->Date - 1;
            if (gap <= daysLeft) {
                daysLeft -= gap;
                fill(previous->Date + 1, bar->Date - 1);
            } else {
                WriteUpdateLog("Gap fill: records out of order; the gap after " +
                               FormatDateTime(kShortDateFormat, previous->Date) + " not filled");
            }
        }
        // Existing records are kept byte for byte, even those that do not decode; only filled days
        // are newly encoded.
        filled.push_back(record);
        if (bar) previous = bar;
    }
    // The days after the last bar are filled up to and including today, bounded by recordsLeft but
    // not by daysLeft. With a last bar on day 100, nothing happens on day 101.
    if (previous && previous->Date + 1 < today) fill(previous->Date + 1, today);

    const std::string copy = historyFile + ".1";
    // PriceRecord is packed to 25 bytes, so the vector's memory is already the file's format.
    const std::string_view bytes(reinterpret_cast<const char*>(filled.data()), filled.size() * sizeof(PriceRecord));
    // The complete result is written beside the history first; if that fails, the history file has
    // not been touched.
    if (Status s = WriteFileAtomic(copy, bytes); !s) return s;
    return CopyBinaryFile(copy, historyFile);
}

}  // namespace kvt
