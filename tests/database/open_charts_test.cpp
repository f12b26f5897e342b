#include "database/open_charts.h"

#include <gtest/gtest.h>

#include <string_view>
#include <thread>

namespace kvt {
namespace {

SecurityRecord Chart(std::int32_t number, std::string_view tag, std::uint8_t group = 7) {
    SecurityRecord r{};
    r.Group = group;
    r.Number = number;
    r.SectorCode.setRaw(tag);
    return r;
}

class OpenCharts : public ::testing::Test {
protected:
    void SetUp() override { EmptyOpenChartsList(); }
    void TearDown() override { EmptyOpenChartsList(); }

    static std::int32_t References(std::int32_t number) {
        for (const OpenChartEntry& e : OpenChartsCopy())
            if (e.Security.Number == number) return e.References;
        return 0;
    }
};

TEST_F(OpenCharts, ChartsAreCountedByNumber) {
    RegisterOpenChart(Chart(99900001, "IndayV"));
    RegisterOpenChart(Chart(99900001, "IndayV"));
    UnregisterOpenChart(Chart(99900001, "IndayV"));
    EXPECT_EQ(References(99900001), 1);
    UnregisterOpenChart(Chart(99900001, "IndayV"));
    EXPECT_TRUE(OpenChartsCopy().empty());

    // A real-time chart leaves the registry when it closes too, so its files stop
    // downloading and it does not hold one of the 25 places.
    RegisterOpenChart(Chart(99900002, "RtV"));
    UnregisterOpenChart(Chart(99900002, "RtV"));
    EXPECT_TRUE(OpenChartsCopy().empty());

    // Only intraday records with a number take part.
    RegisterOpenChart(Chart(604611, "", 2));
    RegisterOpenChart(Chart(0, "IndayV"));
    EXPECT_TRUE(OpenChartsCopy().empty());
    UnregisterOpenChart(Chart(99900003, "IndayV"));  // never registered: nothing happens
    EXPECT_TRUE(OpenChartsCopy().empty());
}

TEST_F(OpenCharts, TheRegistryHoldsTwentyFiveChartsInOrder) {
    for (int i = 1; i <= 30; ++i) RegisterOpenChart(Chart(99900000 + i, "IndayV"));
    OpenChartsTable table = OpenChartsCopy();
    ASSERT_EQ(table.size(), kMaxOpenCharts);
    EXPECT_EQ(+table.front().Security.Number, 99900001);
    EXPECT_EQ(+table.back().Security.Number, 99900025);
    // A chart already held still gains a reference when the registry is full.
    RegisterOpenChart(Chart(99900025, "IndayV"));
    EXPECT_EQ(References(99900025), 2);
    UnregisterOpenChart(Chart(99900003, "IndayV"));
    table = OpenChartsCopy();
    ASSERT_EQ(table.size(), kMaxOpenCharts - 1);
    EXPECT_EQ(+table[2].Security.Number, 99900004);  // later entries move up
    RegisterOpenChart(Chart(99900026, "IndayV"));
    EXPECT_EQ(References(99900026), 1);
}

TEST_F(OpenCharts, TheWorkerReadsACopyWhileWindowsRegister) {
    std::thread windows([] {
        for (int round = 0; round < 2000; ++round) {
            RegisterOpenChart(Chart(99900000 + round % 30, "IndayV"));
            UnregisterOpenChart(Chart(99900000 + (round + 7) % 30, "RtV"));
        }
    });
    std::size_t largest = 0;
    for (int i = 0; i < 2000; ++i) {
        const OpenChartsTable copy = OpenChartsCopy();
        largest = std::max(largest, copy.size());
        for (const OpenChartEntry& e : copy) EXPECT_GT(e.References, 0);
    }
    windows.join();
    EXPECT_LE(largest, kMaxOpenCharts);
}

}  // namespace
}  // namespace kvt
