/*
 * Checks the data behind the market status charts and their drawing: which day a chart shows, how
 * tick files and the option table become points, and how a layout maps those points to pixels. The
 * intraday and smile tests work through globals, namely the clock CurrentDateTime and the table
 * OptionTable with OptionCount. They set these up before the call and put them back afterwards, so
 * that later tests in the same process don't inherit them.
 */
#include "options/market_status.h"

#include <gtest/gtest.h>

#include <QImage>

#include "database/globals.h"
#include "options/option_table.h"
#include "options/status_chart_painter.h"
#include "platform/sys/date_time.h"
#include "platform/ui/canvas.h"
#include "tests/options/options_test_env.h"
#include "tests/support/temp_folder.h"
#include "tools/fixtures/quote_files.h"

namespace kvt {
namespace {

// Before 9:30 the day steps back by one, except that Sunday steps back three, from the 13th to
// Thursday the 10th. Saturday stays put even at 7:00.
TEST(MarketStatus, ChartDayBeforeTheOpening) {
    // Sunday 13 December 2026 ... Saturday 19 December.
    struct Case {
        int day, hour, minute;
        int shown;
    } cases[] = {
        {13, 9, 15, 10},  // Sunday before 9:30: Thursday
        {13, 9, 45, 13},
        {14, 9, 15, 13},  // Monday before 9:30: the day before
        {14, 9, 45, 14},
        {17, 8, 0, 16},   // Thursday
        {18, 9, 29, 17},  // Friday
        {19, 7, 0, 19},   // Saturday: the same day
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.day << " " << c.hour << ":" << c.minute);
        // A TDateTime holds the day in its whole part and the time in its fraction, so adding the
        // two gives one moment.
        const TDateTime now = EncodeDate(2026, 12, c.day) + EncodeTime(c.hour, c.minute, 0);
        EXPECT_EQ(MarketStatusDay(now), EncodeDate(2026, 12, c.shown));
    }
}

TEST(MarketStatus, IntradaySeriesFromTheTickFiles) {
    test::TempFolder folder;
    test::DataFolderScope scope(folder.path());
    const TDateTime saved = CurrentDateTime.load();
    const auto day = static_cast<std::int32_t>(EncodeDate(2026, 12, 10));
    CurrentDateTime = day + EncodeTime(17, 0, 0);
    std::vector<fixtures::Tick> ticks;
    // Closes follow minute % 7, so a shifted series shows up: 9:46 is minute 586 and gives 1805,
    // 9:50 is 590 and gives 1802.
    for (int m = 9 * 60 + 40; m <= 9 * 60 + 50; ++m) ticks.push_back({m, 1800.0 + m % 7, 0});
    ASSERT_TRUE(fixtures::WriteTickFile(folder.path(), day, kStatusImpliedIndexNumber, 1799, ticks));
    // The implied index starts at 9:46 even when earlier bars exist.
    const auto from = IntradayStatusPoints(kStatusImpliedIndexNumber, day, false, kImpliedIndexFirstMinute);
    // Minutes 586 to 590 remain. The assertion must stop the test here, since front() on an empty
    // vector is undefined.
    ASSERT_EQ(from.size(), 5u);
    EXPECT_EQ(from.front().X, 9 * 60 + 46);
    EXPECT_EQ(from.front().Label, "09:46");
    EXPECT_EQ(from.front().Y, 1800.0 + (9 * 60 + 46) % 7);
    // By ordinal.
    const auto all = IntradayStatusPoints(kStatusImpliedIndexNumber, day, true);
    ASSERT_EQ(all.size(), 11u);
    EXPECT_EQ(all[0].X, 1);
    EXPECT_EQ(all[10].X, 11);
    EXPECT_EQ(LastCloseText(all), "1802.00");
    // A missing file gives an empty series.
    EXPECT_TRUE(IntradayStatusPoints(kStatusVixNumber, day, true).empty());
    EXPECT_EQ(LastCloseText({}), "");
    CurrentDateTime = saved;
}

TEST(MarketStatus, SmileTakesPutsBelowAndCallsFromTheMoney) {
    test::ResetOptionGlobals();
    int i = 0;
    for (const int strike : {1750, 1760, 1800, 1840, 1850})
        for (const char* kind : {"C", "P"}) {
            // Entries start at index 1, so i ends as both the last index and the count.
            OptionEntry& e = OptionTable[static_cast<std::size_t>(++i)];
            e.MonthCode = "Dec";
            e.Kind = kind;
            e.Strike = strike;
            // Different call and put volatilities reveal which side a point was taken from.
            e.ImpliedVol = kind[0] == 'C' ? 0.20 : 0.22;
        }
    OptionTable[3].ImpliedVol = 0;  // 1760 without a call volatility: no point
    OptionCount = i;
    const auto points = SmilePoints("Dec", 1800);
    ASSERT_EQ(points.size(), 2u);  // 1760 has no pair; 1750 and 1850 are beyond 40
    // Strikes exactly 40 away still count, as 1840 shows.
    EXPECT_EQ(points[0].X, 1800);
    EXPECT_NEAR(points[0].Y, 20, 1e-9);  // the call at the money
    EXPECT_EQ(points[1].X, 1840);
    EXPECT_EQ(points[1].Label, "1840");
    EXPECT_TRUE(SmilePoints("Jan", 1800).empty());
    test::ResetOptionGlobals();
}

TEST(MarketStatus, PainterScalesAndDrawsItsSeries) {
    StatusChart chart;
    chart.Title = "Trin: 1.00";
    chart.Series.push_back({"a", clWhite, false, {{600, 1, "10:00"}, {700, 3, "11:40"}}});
    const StatusChartLayout l = MakeStatusChartLayout(chart, 360, 200);
    EXPECT_FALSE(l.Empty);
    EXPECT_EQ(l.X(600), l.Left);
    EXPECT_EQ(l.X(700), l.Right);
    // Pixel rows grow downwards, so the larger value has the smaller Y.
    EXPECT_LT(l.Y(3), l.Y(1));
    QImage image(360, 200, QImage::Format_RGB32);
    {
        // The inner block ends the canvas before the pixels are read.
        Canvas canvas(image);
        PaintStatusChart(canvas, 360, 200, chart);
    }
    int white = 0;
    // The mask drops the alpha byte, which would otherwise defeat the comparison with white.
    for (int y = l.Top; y < l.Bottom; ++y)
        for (int x = l.Left + 1; x < l.Right; ++x) white += (image.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
    EXPECT_GT(white, 100);
    // Bars stand on zero.
    StatusChart bars;
    bars.Series.push_back({"b", clWhite, true, {{1790, 50, "1790"}, {1800, 120, "1800"}}});
    const StatusChartLayout lb = MakeStatusChartLayout(bars, 360, 200);
    // The smallest value is 50, yet the scale must still reach down to zero.
    EXPECT_LE(lb.MinY, 0);
    EXPECT_TRUE(MakeStatusChartLayout(StatusChart{}, 360, 200).Empty);
}

}  // namespace
}  // namespace kvt
