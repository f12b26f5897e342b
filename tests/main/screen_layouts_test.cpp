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

// A place inside the work area stays; one outside is moved back in, and one larger
// than the area is cut to it.
TEST(ScreenLayouts, RecordsFittedIntoTheWorkArea) {
    const struct {
        const char* what;
        int left, top, width, height;
        int wantLeft, wantTop, wantWidth, wantHeight;
    } cases[] = {
        {"inside", 10, 20, 300, 200, 10, 20, 300, 200},
        {"above the top", 300, -67, 599, 409, 300, 0, 599, 409},
        {"past the bottom right", 900, 500, 300, 300, 700, 356, 300, 300},
        {"taller than the area", 0, 0, 900, 1390, 0, 0, 900, 656},
        {"wider and lower", 200, 300, 1890, 400, 0, 256, 1000, 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScreenConfigRecord r{};
        r.NumberText.set("1334");
        r.Left = c.left;
        r.Top = c.top;
        r.Width = c.width;
        r.Height = c.height;
        r.Minutes = 5;
        const ScreenConfigRecord fitted = FitLayoutRecord(r, 1000, 656);
        EXPECT_EQ(+fitted.Left, c.wantLeft);
        EXPECT_EQ(+fitted.Top, c.wantTop);
        EXPECT_EQ(+fitted.Width, c.wantWidth);
        EXPECT_EQ(+fitted.Height, c.wantHeight);
        EXPECT_EQ(fitted.NumberText.str(), "1334");
        EXPECT_EQ(+fitted.Minutes, 5);
    }
    // No area known: the record as it is.
    ScreenConfigRecord r{};
    r.Top = -5;
    EXPECT_EQ(+FitLayoutRecord(r, 0, 0).Top, -5);
}

}  // namespace
}  // namespace kvt
