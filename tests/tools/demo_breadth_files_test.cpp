/*
 * Checks the demo breadth series twice: as bars made in memory, then as files of a whole demo
 * folder. The first test makes bars from a plain list of days and checks the ratio that their four
 * prices encode. The second builds a folder, reads four group-1 histories back and compares their
 * newest bars with the last day's day file, so the history files and the day file have to agree.
 */
#include "tools/fixtures/demo_breadth_files.h"

#include <gtest/gtest.h>

#include "database/day_files.h"
#include "database/price_codec.h"
#include "platform/sys/date_time.h"
#include "platform/sys/paths.h"
#include "platform/sys/save_file.h"
#include "tests/support/temp_folder.h"
#include "tools/fixtures/demo_folder.h"
#include "tools/fixtures/history_files.h"
#include "tools/fixtures/quote_files.h"

namespace kvt::fixtures {
namespace {

TEST(DemoBreadth, EachDayHoldsAnArmsValue) {
    std::vector<std::int32_t> days;
    for (std::int32_t d = 45000; d < 45400; ++d) days.push_back(d);
    const std::vector<PriceBar> bars = MakeBreadthBars(days, 35, 3);
    ASSERT_EQ(MakeDemoBreadth(days, days, 3).size(), 4u);
    ASSERT_EQ(bars.size(), days.size());
    double sum = 0;
    for (const PriceBar& b : bars) {
        EXPECT_GE(+b.Open, 1);
        EXPECT_GE(+b.Close, 1);
        EXPECT_EQ(b.Open + b.Close, 35);
        EXPECT_GT(+b.Low, 0);
        EXPECT_GT(+b.High, 0);
        // Open to Close is divided by Low to High and scaled by 100: 20 and 15 with 4 and 3 give
        // 1.333 / 1.333 * 100 = 100, an even day. The checks above keep the divisors from being
        // zero.
        sum += b.Open / b.Close / (b.Low / b.High) * 100;
    }
    // Around an even market on average.
    EXPECT_GT(sum / static_cast<double>(bars.size()), 50);
    EXPECT_LT(sum / static_cast<double>(bars.size()), 200);
    // A second run with the same arguments has to repeat the first.
    EXPECT_EQ(+MakeBreadthBars(days, 35, 3).front().Low, +bars.front().Low);
}

TEST(DemoBreadth, TheDemoFolderHasTheFourSeriesOnItsDays) {
    test::TempFolder folder;
    DemoOptions options;
    options.Securities = 200;
    options.Years = 1;
    options.Threads = 2;
    ASSERT_TRUE(BuildDemoFolder(folder.path(), options));
    for (const std::int32_t number : {18000001, 18000002, 18000003, 18000004}) {
        SCOPED_TRACE(number);
        const std::vector<PriceBar> bars = ReadHistoryFile(HistoryPath(folder.path(), 1, number), 1);
        ASSERT_GT(bars.size(), 240u);
        EXPECT_EQ(+bars.back().Date, DemoLastDay());
        for (std::size_t i = 1; i < bars.size(); ++i) ASSERT_LT(bars[i - 1].Date, bars[i].Date);
    }
    // The last day's group-1 day file publishes their newest records.
    const std::string dayFile = DayFilePath(folder.path(), DemoLastDay(), 1);
    const auto contents = ParseDayFile(FileSize(dayFile), ReadWholeFile(dayFile).value_or(""));
    ASSERT_TRUE(contents->HeaderValid);
    for (const std::int32_t number : {18000001, 18000002, 18000003, 18000004}) {
        const DayRecord* record = contents->find(number);
        ASSERT_NE(record, nullptr) << number;
        const PriceBar newest = ReadHistoryFile(HistoryPath(folder.path(), 1, number), 1).back();
        EXPECT_DOUBLE_EQ(DecodeDayRecord(*record, 1).Low, +newest.Low);
    }
    // The Tel Aviv series trade Sunday to Thursday, the foreign ones Monday to Friday.
    for (const PriceBar& b : ReadHistoryFile(HistoryPath(folder.path(), 1, 18000001), 1)) EXPECT_LE(DayOfWeek(b.Date), 5);
    // DayOfWeek counts Sunday as 1, so at most 5 rules out Friday and Saturday above, and at least
    // 2 rules out Sunday here.
    for (const PriceBar& b : ReadHistoryFile(HistoryPath(folder.path(), 1, 18000003), 1)) EXPECT_GE(DayOfWeek(b.Date), 2);
}

}  // namespace
}  // namespace kvt::fixtures
