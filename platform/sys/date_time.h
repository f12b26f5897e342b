#pragma once
// TDateTime values: days since 30 December 1899 as a double, the fraction being the
// time of day. The calendar arithmetic rests on std::chrono; the clock can be set
// by tests so that every rule that depends on "now" can be checked at 03:00 or 18:30.
#include <ctime>
#include <functional>
#include <string>
#include <string_view>

namespace kvt {

using TDateTime = double;

// Day number of 1 January 1970.
inline constexpr int kUnixEpochDay = 25569;
// Day numbers of 1 January 0001 and 31 December 9999, the ends of the calendar.
inline constexpr int kFirstCalendarDay = -693593;
inline constexpr int kLastCalendarDay = 2958465;

bool IsValidDate(int year, int month, int day);
// 0 for an impossible date.
TDateTime EncodeDate(int year, int month, int day);
bool TryEncodeDate(int year, int month, int day, TDateTime& out);
TDateTime EncodeTime(int hour, int minute, int second, int msec = 0);
// A day before 1 January 0001 or after 31 December 9999 gives that end day.
void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec);
// 1 = Sunday .. 7 = Saturday.
int DayOfWeek(TDateTime value);
int DaysInMonth(int year, int month);

// Whole days (the date part, toward minus infinity); 0 for a value that is not a
// number, the nearest end of int for one beyond it.
int DatePart(TDateTime value);

// A local wall-clock time as TDateTime.
TDateTime LocalTimeToDateTime(std::time_t seconds, long nanoseconds = 0);
// The other way: the moment a local wall-clock TDateTime names, to the second
// (a time that a daylight-saving change skips or repeats is taken as mktime takes it).
std::time_t DateTimeToLocalTime(TDateTime value);

// "Now" in local time, through the clock that tests may replace.
TDateTime Now();
using ClockFunction = std::function<TDateTime()>;
// Replaces the clock (an empty function restores the system clock).
void SetClock(ClockFunction clock);

// Formats with the runtime's date-time letters: d dd m mm (month; minutes right
// after h or hh) M MM yy yyyy h hh n nn s ss; other characters are copied.
std::string FormatDateTime(std::string_view format, TDateTime value);

}  // namespace kvt
