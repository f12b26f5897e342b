#include "platform/sys/date_time.h"

#include <gtest/gtest.h>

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
        DecodeDate(c.value + 0.75, y, m, d);
        EXPECT_EQ(y * 10000 + m * 100 + d, c.y * 10000 + c.m * 100 + c.d);
        EXPECT_EQ(DayOfWeek(c.value), c.weekday);
    }
    EXPECT_EQ(EncodeDate(2003, 2, 29), 0);
}

TEST(DateTime, FormatsWithTheRuntimeLetters) {
    const TDateTime v = EncodeDate(2004, 1, 24) + EncodeTime(18, 5, 9);
    EXPECT_EQ(FormatDateTime("dd/MM/yyyy", v), "24/01/2004");
    EXPECT_EQ(FormatDateTime("hh:mm:ss", v), "18:05:09");
    EXPECT_EQ(FormatDateTime("yyyymmdd", v), "20040124");
    EXPECT_EQ(FormatDateTime("d/m/yy", v), "24/1/04");
}

TEST(DateTime, TheClockCanBeSet) {
    SetClock([] { return 38010.5; });
    EXPECT_EQ(Now(), 38010.5);
    SetClock({});
    EXPECT_GT(Now(), 46000);
}

}  // namespace
}  // namespace kvt
