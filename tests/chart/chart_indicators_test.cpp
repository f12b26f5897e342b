// The chart indicator table against the indicator set and the settings file:
// every switch of the set belongs to exactly one row, each occasion that turns
// switches off turns off the ones its rows mark, and every key a row names
// is the key under which the settings file stores that very field.
#include "engine/chart_indicators.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <initializer_list>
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

// Every switch of the set, the overlays' included, is a switch of exactly one row
// of the table or of the overlays, so that no switch escapes the occasions that
// turn switches off.
TEST(ChartIndicators, EverySwitchOfTheSetIsOneRowOfTheTableOrTheOverlays) {
    const ChartIndicatorSet set;
    std::map<std::ptrdiff_t, int> rows;
    for (std::ptrdiff_t o = OffsetOf(set, &set.Ma1); o <= OffsetOf(set, &set.Jbb); ++o) rows[o] = 0;
    rows[OffsetOf(set, &set.Arms)] = 0;
    rows[OffsetOf(set, &set.IchimokuNarrow)] = 0;
    for (std::ptrdiff_t o = OffsetOf(set, &set.JCS); o <= OffsetOf(set, &set.MINMAXAREAS); ++o) rows[o] = 0;
    ASSERT_EQ(rows.size(), 63u);
    const auto count = [&](const IndicatorSwitch& s) {
        SCOPED_TRACE(s.Key);
        const auto it = rows.find(OffsetOf(set, &(set.*(s.Field))));
        ASSERT_NE(it, rows.end()) << "not a switch of the set";
        ++it->second;
    };
    for (const ChartIndicator& row : ChartIndicatorTable())
        for (const IndicatorSwitch& s : row.Switches) count(s);
    for (const IndicatorSwitch& s : ChartOverlaySwitches()) count(s);
    for (const auto& [offset, n] : rows) EXPECT_EQ(n, 1) << "switch at byte " << offset;
}

// What each occasion turns off, written out: the tools erasure every technical
// tool but the Arms index and the automatic EMA bands; the general erasure those
// two and the overlays too; a chart on the general settings starts without the
// rarer tools and the Darvas boxes and support areas. The ATR options stay.
TEST(ChartIndicators, EachOccasionTurnsOffItsSwitchesAndNoOther) {
    using S = ChartIndicatorSet;
    using Field = std::uint8_t S::*;
    const std::vector<Field> tools = {
        &S::Ma1,        &S::Ma2,      &S::Ma3,       &S::Ema1,      &S::Ema2,         &S::Ema3,     &S::MaOnMa,
        &S::LeadMa,     &S::MaStd,    &S::Keltner,   &S::Jbb,       &S::PriceChannel, &S::Bol,      &S::BolO,
        &S::Rsi,        &S::RsiS,     &S::Macd,      &S::MacdHis,   &S::Roc,          &S::Stoc,     &S::StocS,
        &S::Obv,        &S::Elder,    &S::Force,     &S::Va,        &S::Mfi,          &S::Cmf,      &S::Wr,
        &S::Atr,        &S::Dmi,      &S::Cci,       &S::HighLowMa, &S::MaBands,      &S::MaEnv,    &S::Psar,
        &S::Acds,       &S::Vstop,    &S::Accel,     &S::VolMa,     &S::Ultimate,     &S::Detrended, &S::SafeZone,
        &S::Chandelier, &S::Ichimoku, &S::IchimokuNarrow, &S::Alligator, &S::Vwap,    &S::Ac,       &S::Ao,
        &S::Obos};
    std::vector<Field> general = tools;
    for (Field f : std::initializer_list<Field>{&S::Arms, &S::MaAutoBands, &S::DARVAS, &S::MINMAXAREAS, &S::JCS, &S::REZEF, &S::TREND,
                    &S::BUYSIGNALS, &S::SELLSIGNALS, &S::BUYSIGNALSCLOSE, &S::SELLSIGNALSCLOSE})
        general.push_back(f);
    const std::vector<Field> generalSettings = {
        &S::Jbb,         &S::PriceChannel, &S::Obv,      &S::MaOnMa,    &S::Keltner,        &S::Va,
        &S::Mfi,         &S::Wr,           &S::Cmf,      &S::Acds,      &S::Atr,            &S::HighLowMa,
        &S::MaBands,     &S::MaEnv,        &S::VolMa,    &S::Ultimate,  &S::Detrended,      &S::Ac,
        &S::Ao,          &S::SafeZone,     &S::Chandelier, &S::MaAutoBands, &S::Bol,        &S::BolO,
        &S::Vwap,        &S::Ichimoku,     &S::IchimokuNarrow, &S::Alligator, &S::Obos,     &S::Arms,
        &S::DARVAS,      &S::MINMAXAREAS};
    ASSERT_EQ(tools.size(), 50u);
    ASSERT_EQ(general.size(), 61u);
    ASSERT_EQ(generalSettings.size(), 32u);

    std::vector<Field> every;
    for (const ChartIndicator& row : ChartIndicatorTable())
        for (const IndicatorSwitch& s : row.Switches) every.push_back(s.Field);
    for (const IndicatorSwitch& s : ChartOverlaySwitches()) every.push_back(s.Field);

    const struct {
        const char* name;
        SwitchOff occasion;
        const std::vector<Field>& off;
    } cases[] = {{"tools erasure", kToolsErasure, tools},
                 {"general erasure", kGeneralErasure, general},
                 {"general settings", kGeneralSettings, generalSettings}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        S set;
        for (Field f : every) set.*f = 1;
        TurnSwitchesOff(set, c.occasion);
        for (Field f : every) {
            const bool expectedOff = std::find(c.off.begin(), c.off.end(), f) != c.off.end();
            EXPECT_EQ(set.*f, expectedOff ? 0 : 1) << "switch at byte " << OffsetOf(set, &(set.*f));
        }
    }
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
