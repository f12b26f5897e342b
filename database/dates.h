#pragma once
// Dates travel in three forms: TDateTime values, eight-digit yyyymmdd texts (the
// names of dated files and server requests) and regional display texts. TDate holds
// one date in all three at once; the free routines convert, compare and answer
// calendar questions.
//
// The regional formats are fixed whatever the locale: short date "dd/MM/yyyy", long
// time "hh:mm:ss". DateOrder and DateSeparator (database/globals.h) are learned from
// them by DetectDateOrder; while they are still empty, "DM" and "/" are used.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/sys/date_time.h"

namespace kvt {

inline constexpr const char* kShortDateFormat = "dd/MM/yyyy";
inline constexpr const char* kLongTimeFormat = "hh:mm:ss";

class TDate {
public:
    // Stores the value; the texts come from its short-date text; day of week from the value.
    void SetDateTime(TDateTime value);
    // "19970931" and any text shorter than 8 characters are read as "19970930". The
    // value is the display text converted back; a text that is no possible date gives
    // the value 0 and day of week 0 (never an exception).
    void SetYmd(std::string_view ymd);
    // Nothing unless all three are non-empty. One-digit month and day get a leading
    // "0"; a year shorter than 4 characters gets "19" in front when it starts with
    // "6"-"9", else "20" ("97" -> 1997, "59" -> 2059). The value as in SetYmd.
    void SetParts(std::string_view year, std::string_view month, std::string_view day);
    // Splits the display text at DateSeparator into month, day and year (swapped to
    // day, month with DateOrder "DM"), padding one-digit parts and widening short years.
    void SplitDisplayText();

    TDateTime GetDateTime() const { return value_; }
    const std::string& GetYmd() const { return ymd_; }
    // The display text; with the time flag day + "/" + month + "," + hh + ":" + mm
    // (the day fraction rounded to the nearest minute, at most 23:59).
    std::string GetDisplayText(bool withTime = false) const;
    const std::string& GetYear() const { return year_; }
    const std::string& GetMonth() const { return month_; }
    const std::string& GetDay() const { return day_; }
    // 1 Sunday .. 7 Saturday; 0 when the date could not be converted.
    int GetDayOfWeek() const { return dayOfWeek_; }

private:
    void ComposeFromParts();

    TDateTime value_ = 0;
    std::string ymd_;
    std::string display_;
    std::string year_;
    std::string month_;
    std::string day_;
    int dayOfWeek_ = 0;
};

// yyyymmdd of the value.
std::string DateToYmd(TDateTime value);
// The value of a yyyymmdd text (through TDate::SetYmd); 0 when its year is "1899" or
// it is no possible date.
TDateTime YmdToDate(std::string_view ymd);
// The value of a "year-month-day" text (through TDate::SetParts); 0 when a field is
// missing or it is no possible date.
TDateTime DashedYmdToDate(std::string_view text);
// The regional date conversion of a typed date (day and month in DateOrder, then the
// year, split at DateSeparator, blanks around allowed); raises the framework's
// ConvertError "'<text>' is not a valid date" for a text that is no possible date.
TDateTime StrToDate(std::string_view text);
// A typed date "d.m.yyyy", "d-m-yyyy" or "d/m/yyyy" as the regional display text:
// "" for 5 characters or fewer or a field that is not an integer; the text unchanged
// when the day, month or year (1901-2998) is out of range.
std::string NormalizeDateText(std::string_view text);

// 1 when first is later, 2 when it is earlier, 0 when equal; without the exact flag
// two times of the same calendar day are equal.
int CompareDates(bool exact, TDateTime first, TDateTime second);
// True when the month numbers differ (the year is not compared).
bool MonthChanged(TDateTime first, TDateTime second);
// True when the months differ and first falls in January, April, July or October.
bool QuarterStarted(TDateTime first, TDateTime second);
// The day before the last given weekday (0 Sunday .. 6 Saturday) of the next
// occurrence of the month after CurrentDateTime (an option expiry), as a whole day;
// 0 for a month outside 1..12 or a weekday outside 0..6.
TDateTime DayBeforeLastWeekday(int month, int weekday);
// The day before the last given weekday (0 Sunday .. 6 Saturday) of the month of
// that year, as a whole day; 0 for a month outside 1..12 or a weekday outside 0..6.
TDateTime DayBeforeLastWeekdayOf(int year, int month, int weekday);
// "JAN".."DEC" in any letter case -> 1..12; anything else 0.
int MonthFromAbbrev(std::string_view text);
// Hour (0-23) and minute of CurrentDateTime.
int GetCurrentHour();
int GetCurrentMinute();

// Creation (birth time, or last write where the file system keeps none), last write
// and last access as local TDateTime values; false with all three 0 when the file
// cannot be opened for reading.
bool GetFileTimes(const std::string& fileName, TDateTime& created, TDateTime& lastWritten, TDateTime& lastAccessed);

// Sets DateOrder and DateSeparator from the short-date text of 24 January 2004.
void DetectDateOrder();
// The same from a given short-date text of 24 January 2004; a text with a month name,
// or one whose order cannot be told, is reported to the user, and an undetectable
// one falls back to "DM" and "/".
void DetectDateOrderFromText(std::string_view sample);

}  // namespace kvt
