// Presets of a chart opened from a scanner result, and the indicator periods every
// chart gets by default.
#include "chart/chart_presets.h"

#include <gtest/gtest.h>

#include <functional>

namespace kvt {
namespace {

constexpr TDateTime kNow = 45400.25;  // a day and a quarter: FromDate keeps the time

ChartSettings Apply(std::int32_t code, const std::string& period = "DAYS",
                    const std::function<void(ScannerChartPresetsRecord&)>& filters = nullptr,
                    bool intraday = false, std::int32_t minutes = 0) {
    ScannerChartPresetsRecord scan;
    scan.EventCode = code;
    scan.Period = period;
    if (filters) filters(scan);
    ChartSettings chart;
    chart.PeriodName = "DAYS";
    ApplyScannerPresets(scan, intraday, minutes, kNow, chart);
    return chart;
}

TEST(ChartPresets, MovingAverageCodesSetTheirPeriods) {
    const struct {
        std::int32_t code, days;
    } cases[] = {{223, 5},   {22310, 10}, {224, 13},  {22410, 20},  {225, 26},
                 {22510, 40}, {226, 50},   {227, 200}, {22710, 100}, {96, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const ChartSettings chart = Apply(c.code);
        EXPECT_EQ(chart.ChartIndicators.Ma1, 1);
        EXPECT_EQ(chart.ChartIndicators.Ma1Days, c.days);
        EXPECT_EQ(chart.ChartIndicators.Ma2, 0);
    }
}

TEST(ChartPresets, CodesSwitchTheirIndicators) {
    using Check = std::function<void(const ChartIndicatorSet&)>;
    const struct {
        const char* name;
        std::int32_t code;
        const char* period;
        Check check;
    } cases[] = {
        {"248: two averages and the slow stochastic", 248, "DAYS",
         [](const ChartIndicatorSet& i) {
             EXPECT_EQ(i.Ma1Days, 100);
             EXPECT_EQ(i.Ma2Days, 200);
             EXPECT_EQ(i.Ma2, 1);
             EXPECT_EQ(i.StocS, 1);
             EXPECT_EQ(i.StocDays, 14);
             EXPECT_EQ(i.StocDDays, 3);
         }},
        {"216: two exponential averages", 216, "DAYS",
         [](const ChartIndicatorSet& i) {
             EXPECT_EQ(i.Ema1 + i.Ema2, 2);
             EXPECT_EQ(i.Ema1Days, 13);
             EXPECT_EQ(i.Ema2Days, 26);
         }},
        {"75 daily: averages by the period, and CCI 5", 75, "DAYS",
         [](const ChartIndicatorSet& i) {
             EXPECT_EQ(i.Ma1Days, 20);
             EXPECT_EQ(i.Ma2Days, 40);
             EXPECT_EQ(i.Cci, 1);
             EXPECT_EQ(i.CciDays, 5);
         }},
        {"175 weekly", 175, "WEEKS",
         [](const ChartIndicatorSet& i) {
             EXPECT_EQ(i.Ma1Days, 10);
             EXPECT_EQ(i.Ma2Days, 20);
         }},
        {"75 monthly", 75, "MONTHS",
         [](const ChartIndicatorSet& i) {
             EXPECT_EQ(i.Ma1Days, 5);
             EXPECT_EQ(i.Ma2Days, 13);
         }},
        {"77: CCI 5 and then Ma1 20", 77, "DAYS",
         [](const ChartIndicatorSet& i) {
             EXPECT_EQ(i.CciDays, 5);
             EXPECT_EQ(i.Ma1Days, 20);
         }},
        {"95: Alligator, sequences, trend", 95, "DAYS",
         [](const ChartIndicatorSet& i) { EXPECT_EQ(i.Alligator + i.REZEF + i.TREND, 3); }},
        {"164: Ichimoku", 164, "DAYS",
         [](const ChartIndicatorSet& i) {
             EXPECT_EQ(i.Ichimoku, 1);
             EXPECT_EQ(i.IchimokuP1, 9);
             EXPECT_EQ(i.IchimokuP2, 26);
             EXPECT_EQ(i.IchimokuP3, 52);
         }},
        {"174: parabolic SAR", 174, "DAYS",
         [](const ChartIndicatorSet& i) {
             EXPECT_EQ(i.Psar, 1);
             EXPECT_DOUBLE_EQ(i.PsarInc, 0.02);
             EXPECT_DOUBLE_EQ(i.PsarMax, 0.2);
         }},
        {"99: Ma1 4 and average bands 3", 99, "DAYS",
         [](const ChartIndicatorSet& i) {
             EXPECT_EQ(i.Ma1Days, 4);
             EXPECT_EQ(i.MaBands, 1);
             EXPECT_EQ(i.MaBandsDays, 3);
         }},
        {"240: Bollinger 20 x 2", 240, "DAYS",
         [](const ChartIndicatorSet& i) {
             EXPECT_EQ(i.BolDays, 20);
             EXPECT_DOUBLE_EQ(i.BolDevi, 2.0);
         }},
        {"197: Bollinger 10 x 1", 197, "DAYS",
         [](const ChartIndicatorSet& i) {
             EXPECT_EQ(i.BolDays, 10);
             EXPECT_DOUBLE_EQ(i.BolDevi, 1.0);
         }},
        {"254: Force 13 as a histogram", 254, "DAYS",
         [](const ChartIndicatorSet& i) {
             EXPECT_EQ(i.ForceDays, 13);
             EXPECT_EQ(i.ForceType, 2);
         }},
        {"234: MACD 8/17/9 with its histogram", 234, "DAYS",
         [](const ChartIndicatorSet& i) {
             EXPECT_EQ(i.Macd + i.MacdHis, 2);
             EXPECT_EQ(i.MacdShortDays, 8);
             EXPECT_EQ(i.MacdLongDays, 17);
             EXPECT_EQ(i.MacdMaDays, 9);
         }},
        {"178: RSI 13 and MACD without histogram", 178, "DAYS",
         [](const ChartIndicatorSet& i) {
             EXPECT_EQ(i.RsiDays, 13);
             EXPECT_EQ(i.Macd, 1);
             EXPECT_EQ(i.MacdHis, 0);
         }},
        {"12: candlestick patterns", 12, "DAYS", [](const ChartIndicatorSet& i) { EXPECT_EQ(i.JCS, 1); }},
        {"1303: buy signals", 1303, "DAYS", [](const ChartIndicatorSet& i) { EXPECT_EQ(i.BUYSIGNALS, 1); }},
        {"1315: sell signals", 1315, "DAYS", [](const ChartIndicatorSet& i) { EXPECT_EQ(i.SELLSIGNALS, 1); }},
        {"1201: sequences and trend", 1201, "DAYS",
         [](const ChartIndicatorSet& i) { EXPECT_EQ(i.REZEF + i.TREND, 2); }},
        {"76 switches nothing on", 76, "DAYS",
         [](const ChartIndicatorSet& i) { EXPECT_EQ(i, ChartIndicatorSet{}); }},
        {"176 switches nothing on", 176, "DAYS",
         [](const ChartIndicatorSet& i) { EXPECT_EQ(i, ChartIndicatorSet{}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(Apply(c.code, c.period).ChartIndicators);
    }
}

TEST(ChartPresets, QuickFiltersSwitchTheirIndicators) {
    using Set = std::function<void(ScannerChartPresetsRecord&)>;
    using Check = std::function<void(const ChartIndicatorSet&)>;
    const struct {
        const char* name;
        Set filters;
        Check check;
    } cases[] = {
        {"RSI 26", [](auto& s) { s.RsiPeriod = 26; },
         [](const ChartIndicatorSet& i) {
             EXPECT_EQ(i.Rsi, 1);
             EXPECT_EQ(i.RsiDays, 26);
         }},
        {"smoothed RSI 13", [](auto& s) { s.SrsiPeriod = 13; },
         [](const ChartIndicatorSet& i) {
             EXPECT_EQ(i.RsiS, 1);
             EXPECT_EQ(i.RsiDays, 13);
         }},
        {"Bollinger 1", [](auto& s) { s.BollingerMode = 1; },
         [](const ChartIndicatorSet& i) { EXPECT_EQ(i.BolDays * 10 + i.BolDevi, 101.0); }},
        {"Bollinger 10", [](auto& s) { s.BollingerMode = 10; },
         [](const ChartIndicatorSet& i) { EXPECT_EQ(i.BolDays * 10 + i.BolDevi, 102.0); }},
        {"Bollinger 2", [](auto& s) { s.BollingerMode = 2; },
         [](const ChartIndicatorSet& i) { EXPECT_EQ(i.BolDays * 10 + i.BolDevi, 202.0); }},
        {"Bollinger 20", [](auto& s) { s.BollingerMode = 20; },
         [](const ChartIndicatorSet& i) { EXPECT_EQ(i.BolDays * 10 + i.BolDevi, 201.0); }},
        {"an unknown Bollinger choice", [](auto& s) { s.BollingerMode = 3; },
         [](const ChartIndicatorSet& i) { EXPECT_EQ(i.Bol, 0); }},
        {"Force 26", [](auto& s) { s.ForcePeriod = 26; },
         [](const ChartIndicatorSet& i) {
             EXPECT_EQ(i.ForceDays, 26);
             EXPECT_EQ(i.ForceType, 2);
         }},
        {"MACD 2", [](auto& s) { s.MacdMode = 2; },
         [](const ChartIndicatorSet& i) {
             EXPECT_EQ(i.MacdShortDays, 12);
             EXPECT_EQ(i.MacdLongDays, 26);
             EXPECT_EQ(i.MacdHis, 0);
         }},
        {"DMI", [](auto& s) { s.AdxDmiOn = 1; }, [](const ChartIndicatorSet& i) { EXPECT_EQ(i.DmiDays, 14); }},
        {"MFI", [](auto& s) { s.MfiOn = 1; }, [](const ChartIndicatorSet& i) { EXPECT_EQ(i.MfiDays, 14); }},
        {"slow stochastic 1", [](auto& s) { s.StochasticsMode = 1; },
         [](const ChartIndicatorSet& i) {
             EXPECT_EQ(i.StocDays, 5);
             EXPECT_EQ(i.StocDDays, 3);
         }},
        {"CCI 3", [](auto& s) { s.CciMode = 3; }, [](const ChartIndicatorSet& i) { EXPECT_EQ(i.CciDays, 26); }},
        {"sequences", [](auto& s) { s.SequencesOn = 1; }, [](const ChartIndicatorSet& i) { EXPECT_EQ(i.REZEF, 1); }},
        {"ATR 14", [](auto& s) { s.AtrPeriod = 14; },
         [](const ChartIndicatorSet& i) {
             EXPECT_EQ(i.Atr, 1);
             EXPECT_EQ(i.AtrDays, 14);
         }},
        {"Ichimoku", [](auto& s) { s.IchimokuOn = 1; }, [](const ChartIndicatorSet& i) { EXPECT_EQ(i.Ichimoku, 1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(Apply(0, "DAYS", c.filters).ChartIndicators);
    }
}

TEST(ChartPresets, LaterRowsOverwriteEarlierPeriods) {
    // The RSI filter's row comes before code 78's: the code's 13 wins.
    const ChartSettings chart = Apply(78, "DAYS", [](auto& s) { s.RsiPeriod = 26; });
    EXPECT_EQ(chart.ChartIndicators.RsiDays, 13);
    // Code 83 switches a trend overlay that the chart had off.
    ScannerChartPresetsRecord scan;
    scan.EventCode = 83;
    ChartSettings withTrend;
    withTrend.ChartIndicators.TREND = 1;
    ApplyScannerPresets(scan, false, 0, kNow, withTrend);
    EXPECT_EQ(withTrend.ChartIndicators.TREND, 0);
    EXPECT_EQ(withTrend.ChartIndicators.REZEF, 1);
}

TEST(ChartPresets, FromDateRules) {
    const struct {
        const char* name;
        std::int32_t code;
        const char* period;
        bool intraday;
        std::int32_t minutes;
        double daysBack;
        const char* graphKind;
    } cases[] = {
        {"days", 0, "DAYS", false, 0, 180, ""},
        {"weeks", 0, "WEEKS", false, 0, 1095, ""},
        {"months", 0, "MONTHS", false, 0, 1825, ""},
        {"years", 0, "YEARS", false, 0, 1825, ""},
        {"quarters", 0, "QUATERS", false, 0, 1825, ""},
        {"99 daily", 99, "DAYS", false, 0, 60, ""},
        {"99 weekly", 99, "WEEKS", false, 0, 180, ""},
        {"99 monthly", 99, "MONTHS", false, 0, 365, ""},
        {"candle patterns daily", 5, "DAYS", false, 0, 180, "CANDLES"},
        {"candle patterns weekly", 105, "WEEKS", false, 0, 180, "CANDLES"},
        {"candle patterns monthly", 25, "MONTHS", false, 0, 1825, "CANDLES"},
        {"above 300 daily", 400, "DAYS", false, 0, 180, "CANDLES"},
        {"above 300 weekly", 22310, "WEEKS", false, 0, 730, "CANDLES"},
        {"above 300 yearly", 1301, "YEARS", false, 0, 1825, "CANDLES"},
        {"300 itself", 300, "WEEKS", false, 0, 1095, ""},
        {"intraday 5 minutes, whatever the period", 99, "MONTHS", true, 5, 3, ""},
        {"intraday 15 minutes", 0, "DAYS", true, 15, 7, ""},
        {"intraday 60 minutes", 400, "WEEKS", true, 60, 10, "CANDLES"},
        {"intraday 480 minutes", 0, "DAYS", true, 480, 20, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ChartSettings chart = Apply(c.code, c.period, nullptr, c.intraday, c.minutes);
        EXPECT_DOUBLE_EQ(chart.FromDate, kNow - c.daysBack);
        EXPECT_EQ(chart.GraphKind, c.graphKind);
        EXPECT_EQ(chart.PeriodName, c.period);
    }
}

TEST(ChartPresets, NothingButPeriodAndRangeWithoutCodeOrFilters) {
    ChartSettings chart;
    chart.PeriodName = "WEEKS";
    chart.GraphKind = "BARS";
    chart.ChartIndicators.Ma1 = 1;
    chart.ChartIndicators.Ma1Days = 33;
    const ChartIndicatorSet before = chart.ChartIndicators;
    ScannerChartPresetsRecord scan;
    ApplyScannerPresets(scan, false, 0, kNow, chart);
    // The chart's own period stays when the scanner gives none.
    EXPECT_EQ(chart.PeriodName, "WEEKS");
    EXPECT_DOUBLE_EQ(chart.FromDate, kNow - 1095);
    EXPECT_EQ(chart.GraphKind, "BARS");
    EXPECT_EQ(chart.ChartIndicators, before);
}

TEST(ChartPresets, ApplyOnlyFromTheScannerWithoutATemplate) {
    EXPECT_TRUE(ScannerPresetsApply(1, ""));
    EXPECT_FALSE(ScannerPresetsApply(1, "Short term"));
    EXPECT_FALSE(ScannerPresetsApply(0, ""));
}

TEST(ChartPresets, EveryRowOfTheTableDoesSomething) {
    const auto& table = ChartPresetTable();
    ASSERT_FALSE(table.empty());
    for (const ChartPresetRow& row : table) {
        SCOPED_TRACE(row.effect);
        ASSERT_NE(row.apply, nullptr);
        // Code rows name codes; filter rows name none.
        EXPECT_EQ(row.trigger == PresetTrigger::EventCode, !row.codes.empty());
        for (const CodeRange& r : row.codes) EXPECT_LE(r.from, r.to);
        ChartSettings chart;
        chart.ChartIndicators.TREND = 1;  // so that switching it off counts too
        const ChartSettings before = chart;
        PresetContext context;
        context.period = "DAYS";
        context.now = kNow;
        context.filterValue = row.filterValue != 0 ? row.filterValue : 7;
        row.apply(chart, context);
        EXPECT_TRUE(!(chart.ChartIndicators == before.ChartIndicators) || chart.GraphKind != before.GraphKind ||
                    chart.FromDate != before.FromDate);
    }
}

TEST(ChartPresets, ParameterDefaults) {
    ChartIndicatorSet zero;
    ApplyParameterDefaults(zero);
    for (const ParameterDefault& d : ParameterDefaultTable()) {
        SCOPED_TRACE(d.name);
        EXPECT_EQ(zero.*(d.field), d.value);
        // A period the chart has stays.
        ChartIndicatorSet set;
        set.*(d.field) = 77;
        ApplyParameterDefaults(set);
        EXPECT_EQ(set.*(d.field), 77);
    }
    EXPECT_EQ(zero.DmiDays, 14);
    EXPECT_EQ(zero.ArmsDays, 4);
    EXPECT_EQ(zero.UltimateT3, 28);
    // The DMI period also below 3.
    ChartIndicatorSet dmi;
    dmi.DmiDays = 2;
    ApplyParameterDefaults(dmi);
    EXPECT_EQ(dmi.DmiDays, 14);
    dmi.DmiDays = 3;
    ApplyParameterDefaults(dmi);
    EXPECT_EQ(dmi.DmiDays, 3);
    // The RSI average follows the RSI period.
    ChartIndicatorSet rsi;
    rsi.RsiDays = 9;
    ApplyParameterDefaults(rsi);
    EXPECT_EQ(rsi.RsiMaParam, 9);
    rsi.RsiMaParam = 5;
    ApplyParameterDefaults(rsi);
    EXPECT_EQ(rsi.RsiMaParam, 5);
}

TEST(ChartPresets, ParameterDefaultValues) {
    struct Case {
        const char* name;
        std::int32_t value, below;
    };
    const Case cases[] = {
        {"DmiDays", 14, 3},        {"ForceDays", 5, 1},          {"VaDays", 13, 1},
        {"MfiDays", 14, 1},        {"CmfDays", 20, 1},           {"WrDays", 14, 1},
        {"AtrDays", 20, 1},        {"ObosDays", 14, 1},          {"AcdsDays", 5, 1},
        {"VolMaDays", 13, 1},      {"UltimateT1", 7, 1},         {"UltimateT2", 14, 1},
        {"UltimateT3", 28, 1},     {"DetrendedMa", 14, 1},       {"AcP1", 5, 1},
        {"AcP2", 34, 1},           {"AoP1", 5, 1},               {"AoP2", 34, 1},
        {"SafeZoneDays", 10, 1},   {"SafeZoneNumOfDnPn", 2, 1},  {"ChandelierDays", 10, 1},
        {"ChandelierNumOfAtr", 3, 1}, {"MaAutoBandsEma", 13, 1}, {"MaAutoBandsSpare", 50, 1},
        {"MaAutoBandsPerc", 90, 1}, {"ArmsDays", 4, 1},
    };
    const auto& table = ParameterDefaultTable();
    ASSERT_EQ(table.size(), std::size(cases));
    for (std::size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_STREQ(table[i].name, cases[i].name);
        EXPECT_EQ(table[i].value, cases[i].value);
        EXPECT_EQ(table[i].below, cases[i].below);
    }
}

TEST(ChartPresets, PushDefaultsFillOnlyZeroPeriods) {
    TechToolsBlock block;
    block.AlligatorP2A = 11;
    ApplyPushDefaults(block);
    EXPECT_EQ(block.IchimokuP1, 9);
    EXPECT_EQ(block.IchimokuP2, 26);
    EXPECT_EQ(block.IchimokuP3, 52);
    EXPECT_EQ(block.AlligatorP1A, 13);
    EXPECT_EQ(block.AlligatorP1B, 8);
    EXPECT_EQ(block.AlligatorP2A, 11);
    EXPECT_EQ(block.AlligatorP2B, 5);
    EXPECT_EQ(block.AlligatorP3A, 5);
    EXPECT_EQ(block.AlligatorP3B, 3);
}

}  // namespace
}  // namespace kvt
