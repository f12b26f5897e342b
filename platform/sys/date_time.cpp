/*
 * Converts TDateTime values to and from calendar parts, time_t and text. The date is the floor of
 * the value and the time is the distance above that floor, so days before the epoch still have
 * clock times that run forwards. Decoding accepts any double: DatePart limits it to int and
 * DecodeDate then limits it to the calendar. Now takes the replacement clock when one is set and
 * the system clock otherwise, with one mutex guarding the choice.
 */
#include "platform/sys/date_time.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <mutex>

namespace kvt {
namespace {

using namespace std::chrono;

// Guards gClock, which one thread may replace while another asks for the time.
std::mutex gClockMutex;
ClockFunction gClock;

TDateTime SystemNow() {
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    return LocalTimeToDateTime(ts.tv_sec, ts.tv_nsec);
}

}  // namespace

bool IsValidDate(int year, int month, int day) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
    return day <= DaysInMonth(year, month);
}

// Gives 0 for a month outside 1 to 12, so a day check against the result fails.
int DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    // 2024 and 2000 are leap years, 1900 is not.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

// On failure out keeps its old value; EncodeDate relies on this to return its initial 0.
bool TryEncodeDate(int year, int month, int day, TDateTime& out) {
    if (!IsValidDate(year, month, day)) return false;
    const sys_days d = std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} /
                       std::chrono::day{static_cast<unsigned>(day)};
    // chrono counts days from 1 January 1970, so the offset moves the origin: 1 January 2000 is
    // 10957 + 25569 = 36526.
    out = static_cast<double>(d.time_since_epoch().count() + kUnixEpochDay);
    return true;
}

TDateTime EncodeDate(int year, int month, int day) {
    TDateTime v = 0;
    TryEncodeDate(year, month, day, v);
    return v;
}

TDateTime EncodeTime(int hour, int minute, int second, int msec) {
    // 18:30 gives 66600000 / 86400000, about 0.7708. The parts are not range-checked, so hour 24
    // gives 1.0, a full day.
    return (hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + msec) / 86400000.0;
}

int DatePart(TDateTime value) {
    if (!std::isfinite(value)) return 0;
    // A damaged file can hold any double: one outside int takes the nearest end.
    const double whole = std::floor(value);
    // Converting a double that does not fit into int is undefined behaviour, so both ends are
    // tested before the cast.
    if (whole <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (whole >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(whole);
}

void DecodeDate(TDateTime value, int& year, int& month, int& day) {
    // Days outside the calendar decode as its first or last day.
    const std::int64_t whole = std::clamp<std::int64_t>(DatePart(value), kFirstCalendarDay, kLastCalendarDay);
    const sys_days d{days{whole - kUnixEpochDay}};
    const year_month_day ymd{d};
    year = static_cast<int>(ymd.year());
    month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    day = static_cast<int>(static_cast<unsigned>(ymd.day()));
}

void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec) {
    // Treated as 0, as in DatePart, so a value that is not finite decodes as midnight of 30
    // December 1899.
    if (!std::isfinite(value)) value = 0;
    // For -1.25 the floor is -2 and the fraction 0.75, so the time is 18:00 on day -2.
    double frac = std::fabs(value - std::floor(value));
    long long ms = std::llround(frac * 86400000.0);
    // Rounding can reach a full day just before midnight, which would read as hour 24. The time
    // stays at 23:59:59.999 because DecodeDate works separately and would not move on to the next
    // day.
    if (ms >= 86400000) ms = 86399999;
    hour = static_cast<int>(ms / 3600000);
    minute = static_cast<int>(ms / 60000 % 60);
    second = static_cast<int>(ms / 1000 % 60);
    msec = static_cast<int>(ms % 1000);
}

int DayOfWeek(TDateTime value) {
    // Day 1 (31 December 1899) was a Sunday.
    const std::int64_t d = DatePart(value);
    // The remainder of a negative number is negative in C++, hence the second step: day 0 gives
    // -1, then 6, and so 7, a Saturday. The 64-bit type keeps d - 1 from overflowing at the lowest
    // int.
    const std::int64_t r = ((d - 1) % 7 + 7) % 7;
    return static_cast<int>(r) + 1;
}

TDateTime LocalTimeToDateTime(std::time_t seconds, long nanoseconds) {
    tm local{};
    ::localtime_r(&seconds, &local);
    const TDateTime date = EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    // Whole milliseconds only; the rest of the nanoseconds is cut off, not rounded.
    return date + EncodeTime(local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(nanoseconds / 1000000));
}

std::time_t DateTimeToLocalTime(TDateTime value) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
    DecodeDate(value, year, month, day);
    DecodeTime(value, hour, minute, second, msec);
    tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // Lets mktime work out whether daylight saving applies at that moment. With 0 a summer time
    // would be read as standard time. The milliseconds are dropped, as tm has no field for them.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

TDateTime Now() {
    {
        std::lock_guard lock(gClockMutex);
        // The replacement clock runs with the mutex held, so it must not call Now or SetClock
        // itself: the mutex is not recursive.
        if (gClock) return gClock();
    }
    return SystemNow();
}

void SetClock(ClockFunction clock) {
    std::lock_guard lock(gClockMutex);
    gClock = std::move(clock);
}

std::string FormatDateTime(std::string_view format, TDateTime value) {
    int y, mo, d, h, mi, s, ms;
    DecodeDate(value, y, mo, d);
    DecodeTime(value, h, mi, s, ms);
    std::string out;
    // Set by an hour field and cleared by the next field. Copied characters leave it alone, so the
    // colon in "hh:mm" does not turn the minutes into a month.
    bool afterHour = false;
    char buf[16];
    for (size_t i = 0; i < format.size();) {
        const char c = format[i];
        // A run of one letter is a single field: "d" prints 5 and "dd" prints 05.
        size_t run = 1;
        while (i + run < format.size() && format[i + run] == c) ++run;
        auto two = [&](int v, bool pad) {
            std::snprintf(buf, sizeof buf, pad ? "%02d" : "%d", v);
            out += buf;
        };
        switch (c) {
            case 'd':
                two(d, run >= 2);
                afterHour = false;
                break;
            case 'm':
            case 'M':
                // In "dd/mm/yyyy hh:mm" the first "mm" is the month and the second the minutes. A
                // capital M is the month even after an hour.
                if (afterHour && c == 'm') {
                    two(mi, run >= 2);
                } else {
                    two(mo, run >= 2);
                }
                afterHour = false;
                break;
            case 'y':
                // Three or more letters print four digits; one or two print the last two, so 2005
                // becomes 05.
                if (run >= 3) {
                    std::snprintf(buf, sizeof buf, "%04d", y);
                } else {
                    std::snprintf(buf, sizeof buf, "%02d", y % 100);
                }
                out += buf;
                afterHour = false;
                break;
            case 'h':
            case 'H':
                two(h, run >= 2);
                afterHour = true;
                break;
            case 'n':
                two(mi, run >= 2);
                afterHour = false;
                break;
            case 's':
                two(s, run >= 2);
                afterHour = false;
                break;
            default:
                // There is no quoting: the field letters above are replaced wherever they stand,
                // and only other characters can serve as literal text.
                out.append(run, c);
                break;
        }
        i += run;
    }
    return out;
}

}  // namespace kvt
