/*
 * Checks dates held as a double: whole days counted from 30 December 1899, with the time of day as
 * the fraction. The tests cover encoding and decoding, out-of-range values, formatting, conversion
 * to and from time_t, and the replaceable clock behind Now.
 */
#include "platform/sys/date_time.h"

#include <gtest/gtest.h>

#include <limits>

namespace kvt {
namespace {

TEST(DateTime, DayNumbersAndWeekdays) {
    const struct {
        int y, m, d;
        double value;
        int weekday;  // 1 = Sunday
    } cases[] = {
        {1899, 12, 30, 0, 7}, {1899, 12, 31, 1, 1}, {2004, 1, 24, 38010, 7}, {2000, 2, 29, 36585, 3},
        {2026, 12, 14, 46370, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.value);
        int y, m, d;
        // Adding 0.75, which is 18:00, shows that the time of day does not shift the date.
        DecodeDate(c.value + 0.75, y, m, d);
        EXPECT_EQ(y * 10000 + m * 100 + d, c.y * 10000 + c.m * 100 + c.d);
        EXPECT_EQ(DayOfWeek(c.value), c.weekday);
    }
    // 2003 has no 29 February; an impossible date gives 0, the same number as 30 December 1899.
    EXPECT_EQ(EncodeDate(2003, 2, 29), 0);
}

// DatePart rounds down and clamps to the int range, so half a day before the first calendar day is
// already the day before it. DecodeDate clamps further, to the years 1 to 9999. NaN and infinity
// count as day 0.
TEST(DateTime, ValuesBeyondTheCalendarStayInRange) {
    // A damaged file can hold any double as a date; nothing may overflow.
    constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
    EXPECT_EQ(EncodeDate(1, 1, 1), kFirstCalendarDay);
    EXPECT_EQ(EncodeDate(9999, 12, 31), kLastCalendarDay);
    const struct {
        double value;
        int datePart;
        int ymd;  // what DecodeDate gives
    } cases[] = {
        {1e300, kMax, 99991231},
        {-1e300, kMin, 10101},
        {static_cast<double>(kMax), kMax, 99991231},
        {static_cast<double>(kMin), kMin, 10101},
        {static_cast<double>(kMin) - 0.5, kMin, 10101},
        {kLastCalendarDay + 1.5, kLastCalendarDay + 1, 99991231},
        {kFirstCalendarDay - 0.5, kFirstCalendarDay - 1, 10101},
        {std::numeric_limits<double>::quiet_NaN(), 0, 18991230},
        {std::numeric_limits<double>::infinity(), 0, 18991230},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(DatePart(c.value), c.datePart);
        int y, m, d;
        DecodeDate(c.value, y, m, d);
        EXPECT_EQ(y * 10000 + m * 100 + d, c.ymd);
        const int weekday = DayOfWeek(c.value);
        EXPECT_GE(weekday, 1);
        EXPECT_LE(weekday, 7);
        EXPECT_EQ(FormatDateTime("yyyymmdd", c.value).size(), 8u);
    }
    // 2147483647 is 7 x 306783378 days after day 1, a Sunday; -2147483648 lies
    // 7 x 306783378 + 3 days before it, on a Thursday.
    EXPECT_EQ(DayOfWeek(kMax), 1);
    EXPECT_EQ(DayOfWeek(kMin), 5);
}

TEST(DateTime, FormatsWithTheRuntimeLetters) {
    const TDateTime v = EncodeDate(2004, 1, 24) + EncodeTime(18, 5, 9);
    EXPECT_EQ(FormatDateTime("dd/MM/yyyy", v), "24/01/2004");
    // The letters mm mean minutes after hh, but the month in "yyyymmdd".
    EXPECT_EQ(FormatDateTime("hh:mm:ss", v), "18:05:09");
    EXPECT_EQ(FormatDateTime("yyyymmdd", v), "20040124");
    EXPECT_EQ(FormatDateTime("d/m/yy", v), "24/1/04");
}

// A local wall-clock time and the moment it names convert into each other to the second.
TEST(DateTime, LocalTimesConvertBothWays) {
    // Both sides are compared as text to the second, since a day fraction seldom holds a second
    // exactly. The + 0.0 keeps the midnight element a double like its neighbours, as a braced list
    // needs one type.
    for (const TDateTime v : {EncodeDate(2026, 12, 10) + EncodeTime(23, 0, 0), EncodeDate(2024, 3, 5) + EncodeTime(8, 30, 15),
                              EncodeDate(2000, 2, 29) + 0.0, EncodeDate(2024, 7, 1) + EncodeTime(12, 0, 0)}) {
        SCOPED_TRACE(FormatDateTime("yyyy-mm-dd hh:nn:ss", v));
        EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss", LocalTimeToDateTime(DateTimeToLocalTime(v))),
                  FormatDateTime("yyyy-mm-dd hh:nn:ss", v));
    }
    for (const std::time_t t : {std::time_t{0}, std::time_t{1781000000}, std::time_t{951782400}})
        EXPECT_EQ(DateTimeToLocalTime(LocalTimeToDateTime(t)), t) << t;
}

TEST(DateTime, TheClockCanBeSet) {
    SetClock([] { return 38010.5; });
    EXPECT_EQ(Now(), 38010.5);
    // An empty function brings the real clock back; otherwise later tests would stay at noon on 24
    // January 2004. Day 46000 is 9 December 2025.
    SetClock({});
    EXPECT_GT(Now(), 46000);
}

}  // namespace
}  // namespace kvt
