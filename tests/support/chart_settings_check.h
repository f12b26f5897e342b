#pragma once
// What a chart's settings file holds after the chart closed, judged against the
// indicators the chart showed. A test program that includes it links kvt_chart.
#include <gtest/gtest.h>

#include <string>

#include "chart/chart_settings.h"
#include "chart/chart_settings_file.h"
#include "database/master_table.h"

namespace kvt::test {

// The configuration-1 settings file of the security, read over what the chart
// showed: every indicator value the file holds is that one.
inline void ExpectSettingsFileHolds(const SecurityRecord& security, const ChartIndicatorSet& shown) {
    const std::string file = ChartSettingsFileName(security, 0);
    SCOPED_TRACE(file);
    ChartSettings saved;
    saved.ChartIndicators = shown;
    ASSERT_TRUE(Load_Defs_Graph(saved, file, true, security.Number));
    EXPECT_TRUE(saved.ChartIndicators == shown);
    EXPECT_EQ(saved.ChartIndicators.Rsi, shown.Rsi);
    EXPECT_EQ(saved.ChartIndicators.Macd, shown.Macd);
    EXPECT_EQ(saved.ChartIndicators.Ma1, shown.Ma1);
    EXPECT_EQ(saved.ChartIndicators.Bol, shown.Bol);
}

// The periods a chart takes from the shipped general settings: RSI 14, MACD
// 12/26/9, Bollinger 20 x 2.
inline void ExpectShippedPeriods(const ChartIndicatorSet& ci) {
    EXPECT_EQ(ci.RsiDays, 14);
    EXPECT_EQ(ci.MacdShortDays, 12);
    EXPECT_EQ(ci.MacdLongDays, 26);
    EXPECT_EQ(ci.MacdMaDays, 9);
    EXPECT_EQ(ci.BolDays, 20);
    EXPECT_EQ(ci.BolDevi, 2.0);
}

}  // namespace kvt::test
