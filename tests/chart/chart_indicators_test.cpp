// The chart indicator table against the indicator set and the settings file:
// every switch of the set belongs to exactly one row, and every key a row names
// is the key under which the settings file stores that very field.
#include "engine/chart_indicators.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "chart/chart_settings_file.h"
#include "platform/sys/number_format.h"

namespace kvt {
namespace {

std::ptrdiff_t OffsetOf(const ChartIndicatorSet& set, const std::uint8_t* field) {
    return reinterpret_cast<const char*>(field) - reinterpret_cast<const char*>(&set);
}

// The settings file's lines by key.
std::map<std::string, std::string> FileValues(const ChartSettings& chart) {
    std::map<std::string, std::string> values;
    for (const std::string& line : ChartSettingsLines(chart, false, false, 0)) {
        const auto eq = line.find('=');
        values[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return values;
}

TEST(ChartIndicators, EverySwitchHasExactlyOneRow) {
    const ChartIndicatorSet set;
    // The block's switches stand first, from Ma1 to Jbb; the window adds Arms and
    // the Ichimoku line width.
    std::map<std::ptrdiff_t, int> rows;
    for (std::ptrdiff_t o = OffsetOf(set, &set.Ma1); o <= OffsetOf(set, &set.Jbb); ++o) rows[o] = 0;
    rows[OffsetOf(set, &set.Arms)] = 0;
    rows[OffsetOf(set, &set.IchimokuNarrow)] = 0;
    ASSERT_EQ(rows.size(), 54u);
    for (const ChartIndicator& row : ChartIndicatorTable())
        for (const IndicatorSwitch& s : row.Switches) {
            SCOPED_TRACE(std::string(row.Name) + " / " + s.Key);
            const auto it = rows.find(OffsetOf(set, &(set.*(s.Field))));
            ASSERT_NE(it, rows.end()) << "not a switch of an indicator";
            ++it->second;
        }
    for (const auto& [offset, count] : rows) EXPECT_EQ(count, 1) << "switch at byte " << offset;
}

TEST(ChartIndicators, EveryKeyStoresItsOwnField) {
    int keys = 0;
    for (const ChartIndicator& row : ChartIndicatorTable()) {
        for (const IndicatorSwitch& s : row.Switches) {
            SCOPED_TRACE(std::string(row.Name) + " / " + s.Key);
            ChartSettings chart;
            const auto off = FileValues(chart);
            ASSERT_EQ(off.count(s.Key), 1u) << "not in the settings file";
            EXPECT_EQ(off.at(s.Key), "0");
            chart.ChartIndicators.*(s.Field) = 1;
            EXPECT_EQ(FileValues(chart).at(s.Key), "1");
            ++keys;
        }
        for (const IndicatorParameter& p : row.Params) {
            if (!p.Key) continue;
            SCOPED_TRACE(std::string(row.Name) + " / " + p.Key);
            ChartSettings chart;
            std::string expected;
            if (const auto* whole = std::get_if<std::int32_t ChartIndicatorSet::*>(&p.Field)) {
                chart.ChartIndicators.*(*whole) = 9173;
                expected = "9173";
            } else {
                chart.ChartIndicators.*(std::get<double ChartIndicatorSet::*>(p.Field)) = 91.75;
                expected = FloatToStr(91.75);
            }
            const auto values = FileValues(chart);
            ASSERT_EQ(values.count(p.Key), 1u) << "not in the settings file";
            EXPECT_EQ(values.at(p.Key), expected);
            ++keys;
        }
    }
    EXPECT_GT(keys, 130);
}

}  // namespace
}  // namespace kvt
