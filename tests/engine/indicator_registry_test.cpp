// Every row of the indicator table walked over the same series: a constant run, a
// single bar, zero prices and volumes, and 1350 demo bars. Outputs stay finite
// (and, under the sanitizers, nothing is read outside the arrays), values begin
// at the lookback, no value looks ahead, and unusable parameters give zeros or
// finite values without a hang.
#include "engine/indicator_registry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "tests/engine/indicator_test_support.h"

namespace kvt {
namespace {

using indicators::Indicator;
using indicators::IndicatorTable;
using test::BarArrays;

// The outputs of one row over a run of bars, each exactly as long as the run.
std::vector<std::vector<double>> Compute(const Indicator& row, const BarArrays& bars, const std::vector<double>& params) {
    std::vector<std::vector<double>> outputs(row.Outputs.size(), std::vector<double>(bars.size(), -7.5));
    std::vector<indicators::Output> spans(outputs.begin(), outputs.end());
    row.Compute(bars.View(), params, spans);
    return outputs;
}

BarArrays Prefix(const BarArrays& bars, std::size_t count) {
    BarArrays prefix;
    for (std::size_t i = 0; i < count; ++i)
        prefix.Add(bars.Dates[i], bars.Open[i], bars.High[i], bars.Low[i], bars.Close[i], bars.Volume[i]);
    return prefix;
}

const BarArrays& Demo() {
    static const BarArrays demo = test::DemoBars();
    return demo;
}

TEST(IndicatorRegistry, RowsAreCompleteAndNamedOnce) {
    std::set<std::string_view> names;
    ASSERT_GE(IndicatorTable().size(), 40u);
    for (const Indicator& row : IndicatorTable()) {
        SCOPED_TRACE(std::string(row.Name));
        EXPECT_TRUE(names.insert(row.Name).second);
        EXPECT_NE(row.Compute, nullptr);
        EXPECT_NE(row.Lookback, nullptr);
        EXPECT_FALSE(row.Outputs.empty());
        EXPECT_EQ(indicators::FindIndicator(row.Name), &row);
    }
    EXPECT_EQ(indicators::FindIndicator("no such row"), nullptr);
    EXPECT_EQ(Demo().size(), 1350u);
}

TEST(IndicatorRegistry, EveryRowStaysFiniteOnEverySeries) {
    const struct {
        const char* name;
        BarArrays bars;
    } series[] = {{"constant", test::ConstantBars()},
                  {"one bar", test::ConstantBars(1, 57.5)},
                  {"zero prices", test::ZeroBars()},
                  {"demo", Demo()}};
    for (const auto& s : series) {
        for (const Indicator& row : IndicatorTable()) {
            SCOPED_TRACE(std::string(s.name) + " / " + std::string(row.Name));
            const auto outputs = Compute(row, s.bars, row.Defaults());
            for (std::size_t k = 0; k < outputs.size(); ++k)
                for (std::size_t i = 0; i < outputs[k].size(); ++i)
                    ASSERT_TRUE(std::isfinite(outputs[k][i])) << row.Outputs[k] << " at " << i;
        }
    }
}

TEST(IndicatorRegistry, ValuesBeginAtTheLookback) {
    for (const Indicator& row : IndicatorTable()) {
        SCOPED_TRACE(std::string(row.Name));
        const std::vector<double> params = row.Defaults();
        const auto lookback = static_cast<std::size_t>(row.Lookback(params));
        ASSERT_LT(lookback, Demo().size());
        const std::vector<double> first = Compute(row, Demo(), params)[0];
        for (std::size_t i = 0; i < lookback; ++i) ASSERT_EQ(first[i], 0) << "before the lookback at " << i;
        EXPECT_NE(first[lookback], 0) << "at the lookback " << lookback;
        // Every output is written over the whole run (no slot keeps the filler).
        for (const auto& output : Compute(row, Demo(), params))
            for (const double v : output) ASSERT_NE(v, -7.5);
    }
}

TEST(IndicatorRegistry, NoValueLooksAhead) {
    for (const Indicator& row : IndicatorTable()) {
        // The width of the self-fitting bands is fitted to the whole run.
        if (row.Name == "AutoEmaBands") continue;
        SCOPED_TRACE(std::string(row.Name));
        const auto full = Compute(row, Demo(), row.Defaults());
        for (const std::size_t count : {std::size_t{1}, std::size_t{37}, std::size_t{400}}) {
            const auto part = Compute(row, Prefix(Demo(), count), row.Defaults());
            for (std::size_t k = 0; k < part.size(); ++k)
                for (std::size_t i = 0; i < count; ++i)
                    ASSERT_DOUBLE_EQ(part[k][i], full[k][i]) << row.Outputs[k] << " at " << i << " of " << count;
        }
    }
}

TEST(IndicatorRegistry, UnusableParametersGiveFiniteValues) {
    for (const double bad : {0.0, -1.0, -1e9, 1e9}) {
        for (const Indicator& row : IndicatorTable()) {
            SCOPED_TRACE(std::string(row.Name) + " with " + std::to_string(bad));
            const std::vector<double> params(row.Params.size(), bad);
            EXPECT_GE(row.Lookback(params), 0);
            for (const BarArrays& bars : {Demo(), test::ZeroBars()})
                for (const auto& output : Compute(row, bars, params))
                    for (const double v : output) ASSERT_TRUE(std::isfinite(v));
        }
    }
}

}  // namespace
}  // namespace kvt
