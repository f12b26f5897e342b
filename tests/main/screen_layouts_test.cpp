// Layout records from chart window captions.
#include <gtest/gtest.h>

#include <QRect>

#include "main/screen_layouts.h"
#include "tests/main/layout_record.h"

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

// A layout inside the area opens as saved; one that passes it is scaled into it as
// a whole, along the axis it passes: the two by two grid of the delivered split
// screens (2 x 501 by 2 x 281) in the work area of a 1366 x 768 screen.
TEST(ScreenLayouts, ALayoutPassingTheAreaIsScaledIntoItAsAWhole) {
    using test::LayoutRecord;
    const std::vector<ScreenConfigRecord> grid = {LayoutRecord("1", 0, 0, 500, 280), LayoutRecord("2", 501, 0, 500, 280),
                                                  LayoutRecord("3", 0, 281, 500, 280),
                                                  LayoutRecord("4", 501, 281, 500, 280)};
    const struct {
        const char* what;
        int width, height;
        std::vector<QRect> want;
    } cases[] = {
        {"inside: as saved", 1001, 561, {{0, 0, 500, 280}, {501, 0, 500, 280}, {0, 281, 500, 280}, {501, 281, 500, 280}}},
        {"too narrow", 785, 600, {{0, 0, 392, 280}, {393, 0, 392, 280}, {0, 281, 392, 280}, {393, 281, 392, 280}}},
        {"too narrow and too low", 785, 449,
         {{0, 0, 392, 224}, {393, 0, 392, 224}, {0, 225, 392, 224}, {393, 225, 392, 224}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<ScreenConfigRecord> fitted = FitLayoutRecords(grid, c.width, c.height);
        ASSERT_EQ(fitted.size(), grid.size());
        for (size_t i = 0; i < fitted.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(QRect(fitted[i].Left, fitted[i].Top, fitted[i].Width, fitted[i].Height), c.want[i]);
            EXPECT_EQ(fitted[i].NumberText.str(), grid[i].NumberText.str());
            EXPECT_TRUE(QRect(0, 0, c.width, c.height).contains(c.want[i]));
        }
    }
    // A record that names no security is skipped on load: it neither counts for the
    // span nor is scaled.
    const std::vector<ScreenConfigRecord> withEmpty = {LayoutRecord("1", 0, 0, 500, 280),
                                                       LayoutRecord("", 0, 0, 3000, 2000)};
    const std::vector<ScreenConfigRecord> fitted = FitLayoutRecords(withEmpty, 785, 449);
    EXPECT_EQ(+fitted[0].Width, 500);
    EXPECT_EQ(+fitted[1].Width, 785);
    // No area known: the layout as it is.
    EXPECT_EQ(+FitLayoutRecords(grid, 0, 0)[1].Left, 501);
}

}  // namespace
}  // namespace kvt
