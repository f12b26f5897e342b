// Layout records from chart window captions.
#include <gtest/gtest.h>

#include "main/screen_layouts.h"

namespace kvt {
namespace {

TEST(ScreenLayouts, RecordFromCaption) {
    const struct {
        const char* caption;
        const char* number;
        int minutes;
    } cases[] = {
        {"טבע  TEVA [629014] יומי", "629014", 0},
        {"Inday 15m | TA35 [142]", "142", 15},
        {"Inday 5m | x [1] y", "1", 5},
        {"Name [123456789]", "12345678", 0},  // cut to eight characters
        {"Name [77", "77", 0},                // no closing bracket: to the end
        {"No number", "", 0},
        {"Inday xm | Bad [9]", "9", 0},       // minutes that are not a number: daily
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        const ScreenConfigRecord r = LayoutRecordFromCaption(c.caption, 1, 2, 3, 4);
        EXPECT_EQ(r.NumberText.str(), c.number);
        EXPECT_EQ(+r.Minutes, c.minutes);
        EXPECT_EQ(+r.Left, 1);
        EXPECT_EQ(+r.Height, 4);
    }
}

}  // namespace
}  // namespace kvt
