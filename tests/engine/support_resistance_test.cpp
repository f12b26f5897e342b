#include "engine/support_resistance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "database/globals.h"
#include "platform/sys/date_time.h"
#include "platform/sys/paths.h"
#include "tests/support/crlf_lines.h"
#include "tests/support/temp_folder.h"
#include "tools/fixtures/history_files.h"

namespace kvt {
namespace {

// A weekly series: every bar 100 +/- 1 unless changed.
std::unique_ptr<PriceSeries> Weeks(std::int32_t count) {
    auto s = std::make_unique<PriceSeries>();
    s->Count = count;
    for (std::int32_t i = 1; i <= count; ++i) {
        s->Date[static_cast<std::size_t>(i)] = 40000 + 7.0 * i;
        s->Open[static_cast<std::size_t>(i)] = 100;
        s->Close[static_cast<std::size_t>(i)] = 100;
        s->High[static_cast<std::size_t>(i)] = 101;
        s->Low[static_cast<std::size_t>(i)] = 99;
    }
    return s;
}

void SetBar(PriceSeries& s, std::int32_t bar, double low, double high, double close) {
    const auto b = static_cast<std::size_t>(bar);
    s.Low[b] = low;
    s.High[b] = high;
    s.Close[b] = close;
    s.Open[b] = close;
}

class SupportResistance : public testing::Test {
protected:
    std::vector<std::string> Levels(const PriceSeries& s, std::string_view mode = "") {
        double below = 0, above = 0;
        result = FindSupportResistance(s, file, mode, below, above);
        nearestBelow = below;
        nearestAbove = above;
        return test::CrLfLines(folder.read("LvlTmp.dat"));
    }

    test::TempFolder folder;
    test::DataFolderScope scope{folder.path()};
    const std::string file = folder.file("LvlTmp.dat");
    double result = 0, nearestBelow = 0, nearestAbove = 0;
};

TEST_F(SupportResistance, HalfAYearToAYearGivesAtMostTheTwoExtremes) {
    for (const std::int32_t count : {26, 40, 52}) {
        SCOPED_TRACE(count);
        auto s = Weeks(count);
        SetBar(*s, 10, 95.5, 100, 96);
        SetBar(*s, 20, 100, 107.25, 106);
        EXPECT_EQ(Levels(*s), (std::vector<std::string>{"107.25", "95.5"}));
        EXPECT_EQ(nearestAbove, 107.25);
        EXPECT_EQ(nearestBelow, 95.5);
    }
    // Extremes among the first or the last five bars are never levels.
    auto s = Weeks(40);
    SetBar(*s, 3, 95, 100, 96);
    SetBar(*s, 36, 100, 108, 106);
    EXPECT_TRUE(Levels(*s).empty());
}

TEST_F(SupportResistance, AnAllTimeHighOfTheLastFiveYearsIsWrittenTwice) {
    auto s = Weeks(300);
    SetBar(*s, 20, 90, 100, 91);    // the all-time low, before the last 260 weeks
    SetBar(*s, 250, 100, 120, 119);  // the all-time high, within them
    SetBar(*s, 200, 95, 100, 96);   // the low of the last 260 weeks
    const std::vector<std::string> lines = Levels(*s);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "120");
    EXPECT_EQ(lines[1], "90");
    EXPECT_EQ(lines[2], "120");
    EXPECT_EQ(lines[3], "95");
    EXPECT_EQ(lines.size(), 4u);
}

// A swing low two bars either side of bars lying entirely above it.
void SwingLow(PriceSeries& s, std::int32_t k, double low) {
    SetBar(s, k, low, low + 1, low + 0.5);
    SetBar(s, k - 2, low + 2, low + 3, low + 2.5);
    SetBar(s, k + 2, low + 2, low + 3, low + 2.5);
}

TEST_F(SupportResistance, APivotLowAtTheLowOfTheLastFiveYearsIsSkipped) {
    auto s = Weeks(300);
    SwingLow(*s, 280, 90);  // the lowest low of the last 260 weeks, and a pivot
    SwingLow(*s, 270, 95);  // another pivot low
    ASSERT_TRUE(IsPivotLow(*s, 280));
    ASSERT_TRUE(IsPivotLow(*s, 270));
    const std::vector<std::string> lines = Levels(*s);
    // Stage 1 and stage 2 write the low of 90; the year's pivots add only 95.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "90"), 2);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "95"), 1);
}

TEST_F(SupportResistance, UnderHalfAYearNoFile) {
    ASSERT_TRUE(fixtures::WriteHistory(folder.path(), 2, 604611, fixtures::MakeDailyBars(40000, 100, 10)));
    folder.write("LvlTmp.dat", "1\r\n");
    ComputeSupportResistance(604611, 2, file);
    EXPECT_FALSE(FileExists(file));
    // A longer history gets its levels (and a missing history none).
    ASSERT_TRUE(fixtures::WriteHistory(folder.path(), 2, 604612, fixtures::MakeDailyBars(40000, 400, 10)));
    ComputeSupportResistance(604612, 2, file);
    EXPECT_TRUE(FileExists(file));
    ComputeSupportResistance(604613, 2, file);
    EXPECT_FALSE(FileExists(file));
}

TEST_F(SupportResistance, LinesAreGeneralNumbersEndedByCrLf) {
    auto s = Weeks(40);
    SetBar(*s, 10, 0.00001, 100, 96);
    SetBar(*s, 20, 100, 1234567.125, 106);
    Levels(*s);
    EXPECT_EQ(folder.read("LvlTmp.dat"), "1234567.125\r\n1E-5\r\n");
}

TEST_F(SupportResistance, PivotsNeedSeparatedBarsOnBothSides) {
    auto s = Weeks(40);
    SwingLow(*s, 20, 90);
    EXPECT_TRUE(IsPivotLow(*s, 20));
    EXPECT_FALSE(IsPivotHigh(*s, 20));
    for (std::int32_t k = 21; k <= 25; ++k) SetBar(*s, k, 90.5, 91.5, 91);  // none after it lies above it now
    EXPECT_FALSE(IsPivotLow(*s, 20));
    auto h = Weeks(40);
    SetBar(*h, 30, 109, 110, 109.5);
    SetBar(*h, 28, 105, 106, 105.5);
    SetBar(*h, 33, 105, 106, 105.5);
    EXPECT_TRUE(IsPivotHigh(*h, 30));
    SetBar(*h, 25, 100, 111, 105);  // a higher high within reach
    EXPECT_FALSE(IsPivotHigh(*h, 30));
    // Never below bar 7, never at the bar before the last.
    auto e = Weeks(40);
    SwingLow(*e, 6, 90);
    EXPECT_FALSE(IsPivotLow(*e, 6));
    SetBar(*e, 39, 80, 81, 80.5);
    EXPECT_FALSE(IsPivotLow(*e, 39));
}

TEST_F(SupportResistance, BreakModesEndAtTheBrokenLevel) {
    auto s = Weeks(40);
    SetBar(*s, 20, 100, 105, 104);  // the resistance of 105
    SetBar(*s, 39, 100, 104, 103);
    SetBar(*s, 40, 104, 110, 108);  // the last bar closes above it, its middle too
    EXPECT_TRUE(IsLevelBreak(*s, 105, LevelSide::Resistance));
    EXPECT_FALSE(IsLevelBreak(*s, 105, LevelSide::Support));
    Levels(*s, "BREAKRES");
    EXPECT_EQ(result, 105);
    Levels(*s, "BREAKSUP");
    EXPECT_EQ(result, 0);
    Levels(*s);
    EXPECT_EQ(result, 0);
    // Without a bar before it on the other side there is no break.
    SetBar(*s, 39, 106, 107, 106);
    EXPECT_FALSE(IsLevelBreak(*s, 105, LevelSide::Resistance));
}

}  // namespace
}  // namespace kvt
