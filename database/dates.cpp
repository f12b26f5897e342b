/*
 * Converts dates between numeric values, yyyymmdd texts and regional display texts, and builds the
 * calendar questions on those conversions. Inside TDate the display text is the pivot: a value is
 * formatted and then split into parts, while given parts are joined and then converted back to a
 * value. Both directions read the shared DateOrder and DateSeparator, so a text must be split
 * under the same settings that composed it. Detection replaces both settings together and belongs
 * before other date work.
 */
#include "database/dates.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <vector>

#include "database/globals.h"
#include "database/text_utils.h"
#include "database/ui_hooks.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"

namespace kvt {
namespace {

// Until DetectDateOrder has run, the order and separator of the fixed short-date
// format hold, so that a date routine used early still reads its own texts.
std::string_view Order() { return DateOrder.empty() ? std::string_view("DM") : std::string_view(DateOrder); }
// The view refers to the global's own text, so it must not be held across a new detection.
std::string_view Separator() {
    return DateSeparator.empty() ? std::string_view("/") : std::string_view(DateSeparator);
}

// Only a single character is padded: "5" gives "05", while "" and "12" come back unchanged.
std::string PadTwo(std::string_view part) {
    return CharacterCount(part) == 1 ? "0" + std::string(part) : std::string(part);
}

// Two-digit years of 60-99 are of the last century, all others of this one.
std::string WidenYear(std::string_view year) {
    if (CharacterCount(year) >= 4) return std::string(year);
    // The first character alone decides: "60" gives "1960" and "59" gives "2059".
    const bool lastCentury = !year.empty() && year[0] >= '6' && year[0] <= '9';
    return (lastCentury ? "19" : "20") + std::string(year);
}

bool ParseDigits(std::string_view text, int& out) {
    // Nine digits give at most 999999999, which still fits an int.
    if (text.empty() || text.size() > 9) return false;
    // from_chars would accept a leading minus, so every character is checked to be a digit first.
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), out);
    return res.ec == std::errc() && res.ptr == text.data() + text.size();
}

// The short-date conversion of a display text: three numbers split at the separator,
// day and month in DateOrder, then the year. nullopt when it is no possible date.
std::optional<TDateTime> ConvertDisplayText(std::string_view text) {
    const std::string_view sep = Separator();
    std::array<std::string_view, 3> fields;
    std::string_view rest = text;
    // Exactly two separators are consumed. A third one stays in the last field and makes
    // ParseDigits fail.
    for (std::size_t i = 0; i < 2; ++i) {
        const std::size_t p = rest.find(sep);
        if (p == std::string_view::npos) return std::nullopt;
        fields[i] = rest.substr(0, p);
        rest.remove_prefix(p + sep.size());
    }
    fields[2] = rest;
    int first, second, year;
    // The numbers start uninitialized and are read only after all three parses have succeeded.
    if (!ParseDigits(fields[0], first) || !ParseDigits(fields[1], second) || !ParseDigits(fields[2], year))
        return std::nullopt;
    const bool monthFirst = Order() == "MD";
    TDateTime value = 0;
    // The year goes in as written, without WidenYear, so ComposeFromParts must be given a year
    // that is already full.
    if (!TryEncodeDate(year, monthFirst ? first : second, monthFirst ? second : first, value)) return std::nullopt;
    return value;
}

// Gives the month as two digits taken from the formatted text, which is why callers can compare it
// with "01" or "10".
std::string MonthText(TDateTime value) {
    TDate date;
    date.SetDateTime(value);
    return date.GetMonth();
}

// Characters from..from+count-1 (1-based) of a split text, "" beyond its end.
std::string Chars(const std::vector<std::string_view>& chars, std::size_t from, std::size_t count) {
    std::string out;
    // The start must be at least 1, since 0 would wrap around in the unsigned subtraction.
    for (std::size_t i = from - 1; i < from - 1 + count && i < chars.size(); ++i) out += chars[i];
    return out;
}

}  // namespace

// ---- TDate ----

void TDate::SetDateTime(TDateTime value) {
    // The order matters: the split reads display_, and ymd_ needs the parts the split fills. For
    // 24 January 2004 the text "24/01/2004" yields "2004", "01" and "24", hence "20040124". The
    // value keeps its time of day, though the texts carry none.
    value_ = value;
    display_ = FormatDateTime(kShortDateFormat, value);
    SplitDisplayText();
    ymd_ = year_ + month_ + day_;
    dayOfWeek_ = DayOfWeek(value);
}

void TDate::SetYmd(std::string_view ymd) {
    std::string text(ymd);
    // The one impossible date known to be in the data, and texts too short to read.
    if (text == "19970931" || CharacterCount(text) < 8) text = "19970930";
    // The pieces are views into the local copy, which therefore has to outlive them. Characters
    // after the eighth are ignored.
    const auto chars = SplitCharacters(text);
    year_ = Chars(chars, 1, 4);
    month_ = Chars(chars, 5, 2);
    day_ = Chars(chars, 7, 2);
    ComposeFromParts();
}

void TDate::SetParts(std::string_view year, std::string_view month, std::string_view day) {
    // An early return leaves the object as it was; on a fresh TDate that means value 0, which
    // DashedYmdToDate relies on.
    if (year.empty() || month.empty() || day.empty()) return;
    year_ = WidenYear(year);
    month_ = PadTwo(month);
    day_ = PadTwo(day);
    ComposeFromParts();
}

void TDate::ComposeFromParts() {
    // The texts are set before the conversion and stay even if it fails: "20040231" keeps that
    // ymd_ but gets value 0.
    ymd_ = year_ + month_ + day_;
    const std::string sep(Separator());
    display_ = Order() == "MD" ? month_ + sep + day_ + sep + year_ : day_ + sep + month_ + sep + year_;
    // A text that is no date gives 0 rather than an exception; 0 is never a date of data.
    const auto value = ConvertDisplayText(display_);
    value_ = value.value_or(0.0);
    // Tests the optional, not the number, so that a failed conversion is told apart from a
    // converted value of 0.
    dayOfWeek_ = value ? DayOfWeek(*value) : 0;
}

void TDate::SplitDisplayText() {
    const auto chars = SplitCharacters(display_);
    const std::string_view sep = Separator();
    std::size_t pos = 0;
    auto take = [&]() {
        // One character when the separator follows it, else two.
        const bool one = pos + 1 < chars.size() && chars[pos + 1] == sep;
        // In "1/24/2004" the first call takes "1" and moves to position 2, the second takes "24"
        // and moves to 5, and the year is the remainder.
        const std::size_t len = one ? 1 : 2;
        std::string part;
        for (std::size_t i = pos; i < pos + len && i < chars.size(); ++i) part += chars[i];
        // The extra 1 steps over the separator, and the minimum keeps the position inside a text
        // that ends early.
        pos = std::min(chars.size(), pos + len + 1);
        return part;
    };
    // The first field is stored as the month for now; the swap at the end corrects this for
    // day-first texts.
    month_ = PadTwo(take());
    day_ = PadTwo(take());
    std::string year;
    for (std::size_t i = pos; i < chars.size(); ++i) year += chars[i];
    year_ = WidenYear(year);
    if (Order() == "DM") std::swap(month_, day_);
}

std::string TDate::GetDisplayText(bool withTime) const {
    if (!withTime) return display_;
    // Rounding down with floor keeps the fraction between 0 and 1 for negative values too. A value
    // that is not finite shows as 00:00.
    const double fraction = std::isfinite(value_) ? value_ - std::floor(value_) : 0.0;
    // Rounding may reach the next midnight; the day shown is still this one.
    const auto minutes = SafeRound(fraction * 1440.0, 0, 1439);
    // The limit of 1439 minutes keeps the text at five characters plus the terminator. A fraction
    // of 0.75 is 1080 minutes, shown as "18:00".
    char time[8];
    std::snprintf(time, sizeof time, "%02d:%02d", static_cast<int>(minutes / 60), static_cast<int>(minutes % 60));
    return day_ + "/" + month_ + "," + time;
}

// ---- routines ----

std::string DateToYmd(TDateTime value) {
    TDate date;
    date.SetDateTime(value);
    return date.GetYmd();
}

TDateTime YmdToDate(std::string_view ymd) {
    // Checked before SetYmd, which would read a short text such as "1899" as 30 September 1997.
    if (ymd.starts_with("1899")) return 0;
    TDate date;
    date.SetYmd(ymd);
    return date.GetDateTime();
}

TDateTime DashedYmdToDate(std::string_view text) {
    TDate date;
    // SetParts pads and widens, so "97-5-3" is read as 3 May 1997.
    date.SetParts(ExtractField(text, '-', 1), ExtractField(text, '-', 2), ExtractField(text, '-', 3));
    return date.GetDateTime();
}

TDateTime StrToDate(std::string_view text) {
    // Only this view is trimmed; the error message quotes the text as it was typed.
    std::string_view trimmed = text;
    while (!trimmed.empty() && trimmed.front() == ' ') trimmed.remove_prefix(1);
    while (!trimmed.empty() && trimmed.back() == ' ') trimmed.remove_suffix(1);
    if (const auto value = ConvertDisplayText(trimmed)) return *value;
    throw ConvertError("'" + std::string(text) + "' is not a valid date");
}

std::string NormalizeDateText(std::string_view text) {
    if (CharacterCount(text) <= 5) return {};
    // Chosen by priority, not by position: a dot anywhere wins over a dash, and a dash over a
    // slash.
    const char32_t delimiter = text.find('.') != std::string_view::npos   ? U'.'
                               : text.find('-') != std::string_view::npos ? U'-'
                                                                          : U'/';
    std::int32_t day, month, year;
    // The typed order is day, month, year whatever DateOrder says; only the result follows the
    // regional order.
    if (!TryStrToInt(ExtractField(text, delimiter, 1), day) || !TryStrToInt(ExtractField(text, delimiter, 2), month) ||
        !TryStrToInt(ExtractField(text, delimiter, 3), year))
        return {};
    // Short years are not widened here: "1.2.04" has year 4, below 1901, and is returned
    // unchanged.
    if (month < 1 || month > 12 || day < 1 || day > 31 || year < 1901 || year > 2998) return std::string(text);
    TDate date;
    // The numbers, not the typed fields, so that " 5" or "007" read as 05 and 07.
    date.SetParts(IntToStr(year), IntToStr(month), IntToStr(day));
    return date.GetDisplayText();
}

// The result is a code, not a sign: 2 means earlier, so it cannot serve as a usual
// negative-or-positive comparison.
int CompareDates(bool exact, TDateTime first, TDateTime second) {
    if (!exact) {
        first = DatePart(first);
        second = DatePart(second);
    }
    if (first > second) return 1;
    if (first < second) return 2;
    return 0;
}

bool MonthChanged(TDateTime first, TDateTime second) { return MonthText(first) != MonthText(second); }

// Only the month of first is tested: April against March gives true, May against March gives
// false.
bool QuarterStarted(TDateTime first, TDateTime second) {
    const std::string month = MonthText(first);
    if (month == MonthText(second)) return false;
    return month == "01" || month == "04" || month == "07" || month == "10";
}

TDateTime DayBeforeLastWeekday(int month, int weekday) {
    if (month < 1 || month > 12 || weekday < 0 || weekday > 6) return 0;
    // The first day of the month's next occurrence after today.
    int y, m, d;
    // Tomorrow decides the year: on 31 January it is already February, so month 1 means next year,
    // while on 30 January it still means this year.
    DecodeDate(DatePart(CurrentDateTime.load()) + 1, y, m, d);
    return DayBeforeLastWeekdayOf(m <= month ? y : y + 1, month, weekday);
}

TDateTime DayBeforeLastWeekdayOf(int year, int month, int weekday) {
    // The loop below ends only because weekday + 1 lies within 1..7, the range of DayOfWeek.
    if (month < 1 || month > 12 || weekday < 0 || weekday > 6) return 0;
    TDateTime day = 0;
    if (!TryEncodeDate(year, month, DaysInMonth(year, month), day)) return 0;
    // Walks back at most six days from the month's end. 31 January 2004 is a Saturday, so for
    // weekday 5 the walk stops on Friday the 30th and the result is the 29th.
    int last = static_cast<int>(day);
    while (DayOfWeek(last) != weekday + 1) --last;
    return last - 1;
}

int MonthFromAbbrev(std::string_view text) {
    static constexpr std::array<std::string_view, 12> kMonths = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                                 "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    if (text.size() != 3) return 0;
    std::string upper(text);
    // Converts ASCII letters only, independent of the locale.
    for (auto& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (std::size_t i = 0; i < kMonths.size(); ++i)
        if (upper == kMonths[i]) return static_cast<int>(i) + 1;
    return 0;
}

int GetCurrentHour() {
    const std::string time = FormatDateTime(kLongTimeFormat, CurrentDateTime.load());
    return StrToIntDef(ExtractField(time, ':', 1), 0);
}

int GetCurrentMinute() {
    // The clock is loaded separately from GetCurrentHour, so a pair of calls can straddle a change
    // of hour.
    const std::string time = FormatDateTime(kLongTimeFormat, CurrentDateTime.load());
    return StrToIntDef(ExtractField(time, ':', 2), 0);
}

bool GetFileTimes(const std::string& fileName, TDateTime& created, TDateTime& lastWritten, TDateTime& lastAccessed) {
    // Cleared first, so that each failing return leaves zeros.
    created = lastWritten = lastAccessed = 0;
    const int fd = ::open(ResolvePath(fileName).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct statx st {};
    // Asks about the open descriptor through an empty path, so the times belong to the very file
    // that was opened even if its name is replaced meanwhile. Directories can be opened for
    // reading too and are refused here.
    const bool ok = ::statx(fd, "", AT_EMPTY_PATH, STATX_BTIME | STATX_MTIME | STATX_ATIME, &st) == 0 &&
                    !S_ISDIR(st.stx_mode);
    ::close(fd);
    if (!ok) return false;
    auto toDateTime = [](const statx_timestamp& t) { return LocalTimeToDateTime(t.tv_sec, t.tv_nsec); };
    lastWritten = toDateTime(st.stx_mtime);
    lastAccessed = toDateTime(st.stx_atime);
    // Not every file system keeps a birth time.
    created = (st.stx_mask & STATX_BTIME) ? toDateTime(st.stx_btime) : lastWritten;
    return true;
}

// Day 24 cannot be a month, so its place in the text reveals the order.
void DetectDateOrder() { DetectDateOrderFromText(FormatDateTime(kShortDateFormat, EncodeDate(2004, 1, 24))); }

void DetectDateOrderFromText(std::string_view sample) {
    // Emptied first, because the last step recognizes a failed detection by an empty setting.
    DateOrder.clear();
    DateSeparator.clear();
    const auto chars = SplitCharacters(sample);
    auto isOneOf = [&](std::initializer_list<std::string_view> texts) {
        for (const auto t : texts)
            if (sample == t) return true;
        return false;
    };
    // Later steps override earlier ones.
    if (isOneOf({"1/24/04", "1/24/2004", "01/24/04", "01/24/2004"})) {
        DateOrder = "MD";
        DateSeparator = "/";
    }
    if (isOneOf({"24/01/04", "24/01/2004", "24/1/04", "24/1/2004"})) {
        DateOrder = "DM";
        DateSeparator = "/";
    }
    // Accepts any one-character separator: "24.01.2004" and "24.1.2004" both give "." and "DM".
    if (Chars(chars, 1, 2) == "24" && (Chars(chars, 4, 2) == "01" || Chars(chars, 4, 1) == "1")) {
        DateSeparator = Chars(chars, 3, 1);
        DateOrder = "DM";
    }
    if (Chars(chars, 1, 2) == "01" && Chars(chars, 4, 2) == "24") {
        DateSeparator = Chars(chars, 3, 1);
        DateOrder = "MD";
    }
    // With a one-digit month the separator is the second character, as in "1-24-04".
    if (Chars(chars, 1, 1) == "1" && Chars(chars, 3, 2) == "24") {
        DateSeparator = Chars(chars, 2, 1);
        DateOrder = "MD";
    }
    // A month name is only reported and sets nothing: "24-Jan-2004" also reaches the fallback
    // below.
    if (sample.find("ינואר") != std::string_view::npos || sample.find("Jan") != std::string_view::npos)
        NotifyUser("מבנה תאריך כולל שם חודש");
    if (DateSeparator.empty() || DateOrder.empty()) {
        NotifyUser("בעייה במבנה תאריך");
        NotifyUser("יש לשנות את מבנה התאריך בלוח הבקרה / הגדרות אזוריות");
        NotifyUser("DD/MM/YY - מבנה התאריך הרצוי הינו");
        DateOrder = "DM";
        DateSeparator = "/";
    }
}

}  // namespace kvt
