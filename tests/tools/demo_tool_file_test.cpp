// The demo folder's drawing tools: one share's tool file with a record of every
// family, placed on its last bars, and the same bytes for the same options.
#include "tools/fixtures/demo_tool_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "tests/support/temp_folder.h"
#include "tools/fixtures/demo_folder.h"
#include "tools/fixtures/history_files.h"

namespace kvt::fixtures {
namespace {

TEST(DemoToolFile, TheShareCarriesEveryFamilyOnItsBars) {
    test::TempFolder a, b;
    DemoOptions options;
    options.Securities = 300;
    options.Years = 1;
    options.Threads = 2;
    ASSERT_TRUE(BuildDemoFolder(a.path(), options));
    ASSERT_TRUE(BuildDemoFolder(b.path(), options));
    const std::string bytes = a.read("NLINES/00604611.lin");
    EXPECT_EQ(bytes, b.read("NLINES/00604611.lin"));
    ASSERT_EQ(bytes.size() % kToolRecordSize, 0u);
    const std::size_t count = bytes.size() / kToolRecordSize;
    ASSERT_GE(count, 20u);

    std::set<int> kinds;
    double firstDate = 1e9, lastDate = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const char* record = bytes.data() + i * kToolRecordSize;
        kinds.insert(static_cast<unsigned char>(record[55]));
        double date1 = 0;
        std::memcpy(&date1, record, sizeof date1);
        if (date1 > 0) firstDate = std::min(firstDate, date1), lastDate = std::max(lastDate, date1);
    }
    for (const int kind : {0, 1, 8, 11, 14, 15, 16, 20, 21, 22, 25, 27, 28, 33, 100}) EXPECT_TRUE(kinds.count(kind)) << kind;
    // On the share's last half year of bars.
    EXPECT_LE(lastDate, DemoLastDay());
    EXPECT_GT(firstDate, DemoLastDay() - 200);
}

TEST(DemoToolFile, TooFewBarsGiveNoTools) {
    const std::vector<PriceBar> bars = MakeDailyBars(45000, 100, 10);
    EXPECT_TRUE(MakeDemoTools(bars).empty());
    EXPECT_FALSE(MakeDemoTools(MakeDailyBars(45000, 130, 10)).empty());
}

}  // namespace
}  // namespace kvt::fixtures
