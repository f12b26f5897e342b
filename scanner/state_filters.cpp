/*
 * Decides whether a security's stored event and statistics records satisfy the indicator filters
 * ticked in the panel. One compact row per indicator is expanded, on first use, into a table of
 * one entry per indicator and period. StateFiltersHold walks that table and the panel's settings
 * by the same index, so a reordering of one without the other would test the wrong filter. For
 * each ticked entry StateFilterHolds picks a stored state or value by parameter set and period and
 * compares it with the chosen option or level. A choice outside an indicator's range fails the
 * filter before an array is read.
 */
#include "scanner/state_filters.h"

#include <vector>

namespace kvt {
namespace {

// One row per indicator, from which BuildTable makes the daily, weekly and monthly entries. Just
// the edit defaults differ by period; the other fields are copied into all three.
struct IndicatorControls {
    StateIndicator Indicator;
    const char* Prefix;
    // The rows spell it "CB" or "Cb", and the control name is built from it with that letter case
    // kept.
    const char* BoxSuffix;
    // Param, Option and Edit say which controls the indicator has; a false one leaves that name
    // empty in the table.
    bool Param;
    bool Option;
    bool Edit;
    int DefaultParam;
    int DefaultOption;
    // Indexed by period: the Mfi level starts at 50 daily and at 10 weekly and monthly.
    const char* DefaultEdits[3];
    bool IntegerEdit;
};

// clang-format off
constexpr IndicatorControls kIndicators[kStateIndicators] = {
    {StateIndicator::MovingAverage, "MAFilter",          "CB", true,  true,  false, 1, 0, {"", "", ""}, false},
    {StateIndicator::Rsi,           "RsiFilter",         "CB", true,  true,  false, 0, 2, {"", "", ""}, false},
    {StateIndicator::Bollinger,     "BolFilter",         "Cb", true,  true,  false, 0, 0, {"", "", ""}, false},
    {StateIndicator::Force,         "ForceFilter",       "CB", true,  true,  false, 0, 0, {"", "", ""}, false},
    {StateIndicator::Macd,          "MacdFilter",        "Cb", true,  true,  false, 0, 0, {"", "", ""}, false},
    {StateIndicator::Dmi,           "DmiFilter",         "CB", false, true,  false, 0, 0, {"", "", ""}, false},
    {StateIndicator::Stochastic,    "StochasticsFilter", "Cb", true,  true,  false, 0, 0, {"", "", ""}, false},
    {StateIndicator::Cci,           "CCIFilter",         "CB", true,  true,  false, 0, 0, {"", "", ""}, false},
    {StateIndicator::StochRsi,      "SRsiFilter",        "Cb", true,  true,  false, 0, 2, {"", "", ""}, false},
    {StateIndicator::Adx,           "AdxFilter",         "Cb", true,  false, true,  0, 0, {"50", "50", "50"}, true},
    {StateIndicator::Mfi,           "MfiFilter",         "Cb", true,  false, true,  0, 0, {"50", "10", "10"}, true},
    {StateIndicator::Atr1,          "Atr1Filter",        "Cb", true,  true,  true,  0, 0, {"10", "10", "10"}, false},
    {StateIndicator::Atr2,          "Atr2Filter",        "Cb", true,  true,  true,  0, 0, {"10", "10", "10"}, false},
    {StateIndicator::IchimokuCloud, "Ichi1Filter",       "CB", false, true,  false, 0, 0, {"", "", ""}, false},
    {StateIndicator::IchimokuLines, "Ichi2Filter",       "CB", false, true,  false, 0, 0, {"", "", ""}, false},
};
// clang-format on

constexpr const char* kPeriodNames[3] = {"Daily", "Weekly", "Monthly"};

// The entry of indicator i and period p lands at index i * 3 + p, so the weekly Rsi filter is 1 *
// 3 + 1 = 4. StateFilterSettings has to be filled in this order.
std::vector<StateFilterControls> BuildTable() {
    std::vector<StateFilterControls> table;
    for (const IndicatorControls& k : kIndicators) {
        for (int period = 0; period < 3; ++period) {
            // For the weekly Rsi row the stem is "RsiFilter_Weekly_", which gives
            // "RsiFilter_Weekly_CB", "RsiFilter_Weekly_Param" and "RsiFilter_Weekly_Opt", and no
            // edit name.
            const std::string stem = std::string(k.Prefix) + "_" + kPeriodNames[period] + "_";
            table.push_back({k.Indicator, period, stem + k.BoxSuffix, k.Param ? stem + "Param" : "",
                             k.Option ? stem + "Opt" : "", k.Edit ? stem + "Edit" : "", k.DefaultParam,
                             k.DefaultOption, k.DefaultEdits[period], k.IntegerEdit});
        }
    }
    return table;
}

// The value levels of the RSI and stochastic-RSI options: 0-2 above 80, 70, 50;
// 3-5 above 0 and below 50, 30, 20.
bool RsiLevelHolds(int option, int value) {
    // The bounds are strict and the options overlap: 85 satisfies options 0, 1 and 2, while
    // exactly 50 satisfies neither 2 nor 3. A stored 0 fails the three low levels too.
    switch (option) {
        case 0: return value > 80;
        case 1: return value > 70;
        case 2: return value > 50;
        case 3: return value > 0 && value < 50;
        case 4: return value > 0 && value < 30;
        case 5: return value > 0 && value < 20;
        default: return false;
    }
}

bool OneOf(int value, std::initializer_list<int> values) {
    for (int v : values)
        if (v == value) return true;
    return false;
}

// A parameter item within [0, count): the index of its parameter set; -1 else.
int ParamSet(int param, int count) { return param >= 0 && param < count ? param : -1; }

}  // namespace

std::span<const StateFilterControls> StateFilterTable() {
    // Built once and not changed afterwards, so the spans handed out, and the references into
    // them, stay valid.
    static const std::vector<StateFilterControls> table = BuildTable();
    return table;
}

// The state arrays with parameter sets hold three periods per set, so set 1 weekly is element 1 *
// 3 + 1 = 4. ParamSet has to be tested first: its -1 would index before the start of the array.
bool StateFilterHolds(const StateFilterControls& filter, const StateFilterSetting& s, const DayEventRecord& event,
                      const DayStatsRecord& stats) {
    const int period = filter.Period;  // 0 D, 1 W, 2 M
    const int option = s.Option;
    switch (filter.Indicator) {
        case StateIndicator::MovingAverage: {
            const int set = ParamSet(s.Param, 4);
            if (set < 0) return false;
            const int state = event.MaStates[set * 3 + period];
            return option == 0 ? state == 1 : option == 1 ? state == 0 : false;
        }
        case StateIndicator::Rsi: {
            const int set = ParamSet(s.Param, 2);
            // The && matters: with a set of -1 the array is not read.
            return set >= 0 && RsiLevelHolds(option, event.RsiStates[set * 3 + period]);
        }
        case StateIndicator::StochRsi: {
            const int set = ParamSet(s.Param, 2);
            return set >= 0 && RsiLevelHolds(option, stats.StochRsiStates[set * 3 + period]);
        }
        case StateIndicator::Bollinger: {
            const int set = ParamSet(s.Param, 2);
            if (set < 0) return false;
            // The options nest by strength: a state of 5 satisfies options 0, 1 and 2, a state of
            // -3 satisfies 4 and 5, and 0 satisfies just option 3.
            const int state = event.BollingerStates[set * 3 + period];
            switch (option) {
                case 0: return state > 4;
                case 1: return state > 2;
                case 2: return state > 0;
                case 3: return state == 0;
                case 4: return state < 0;
                case 5: return state < -2;
                case 6: return state < -4;
                default: return false;
            }
        }
        case StateIndicator::Force: {
            const int set = ParamSet(s.Param, 3);
            if (set < 0) return false;
            const int state = event.ForceStates[set * 3 + period];
            return option == 0 ? state == 1 : option == 1 ? state == 0 : false;
        }
        case StateIndicator::Macd: {
            const int set = ParamSet(s.Param, 2);
            if (set < 0 || option < 0 || option > 3) return false;
            // The option item is the index into these states, so option 2 looks for 11; the range
            // test above guards this array as well as the parameter set.
            constexpr int kStates[4] = {21, 20, 11, 10};
            return event.MacdStates[set * 3 + period] == kStates[option];
        }
        case StateIndicator::Dmi: {
            // Without a parameter combo there is a single set, so the period alone is the index.
            const int state = event.DmiStates[period];
            return option == 0 ? OneOf(state, {20, 21, 22}) : option == 1 ? OneOf(state, {10, 11, 12}) : false;
        }
        case StateIndicator::Stochastic: {
            const int set = ParamSet(s.Param, 2);
            if (set < 0) return false;
            const int state = event.StochasticStates[set * 3 + period];
            return option == 0 ? state == 1 : option == 1 ? state == 2 : false;
        }
        case StateIndicator::Cci: {
            const int set = ParamSet(s.Param, 2);
            if (set < 0) return false;
            const int state = event.CciStates[set * 3 + period];
            // Several options accept the same state: 2 satisfies options 0, 1, 6 and 7. Of the
            // states 0 to 4, option 4 accepts all but 2 and option 7 all but 4.
            switch (option) {
                case 0: return state == 2;
                case 1: return OneOf(state, {1, 2});
                case 2: return OneOf(state, {3, 4});
                case 3: return state == 4;
                case 4: return OneOf(state, {0, 1, 3, 4});
                case 5: return OneOf(state, {0, 3, 4});
                case 6: return OneOf(state, {0, 1, 2});
                case 7: return OneOf(state, {0, 1, 2, 3});
                default: return false;
            }
        }
        case StateIndicator::Adx:
        case StateIndicator::Mfi: {
            // Here the parameter item is no parameter set, so the period alone selects the value.
            // A value equal to the level passes on neither side.
            const int value = filter.Indicator == StateIndicator::Adx ? stats.AdxValues[period] : stats.MfiValues[period];
            // The parameter combo chooses the side: "מעל", "מתחת".
            return s.Param == 0 ? value > s.Level : s.Param == 1 ? value < s.Level : false;
        }
        case StateIndicator::Atr1:
        case StateIndicator::Atr2: {
            const int set = ParamSet(s.Param, 2);
            if (set < 0) return false;
            // Atr1 and Atr2 read the same stored values. Ticked together with the same parameter
            // they can bound one value from both sides, for example above 2 and below 5.
            const double atr = stats.Atr[set * 3 + period];
            return option == 0 ? atr > s.Level : option == 1 ? atr < s.Level : false;
        }
        case StateIndicator::IchimokuCloud: {
            const int state = stats.Ichimoku1States[2 - period];  // stored monthly, weekly, daily
            // Option items and stored states are numbered differently: option 1 looks for state 3,
            // option 3 for state 2.
            constexpr int kStates[4] = {1, 3, 4, 2};
            return option >= 0 && option < 4 && state == kStates[option];
        }
        case StateIndicator::IchimokuLines: {
            // Same reversed period order as the cloud states: daily is element 2, monthly element
            // 0.
            const int state = stats.Ichimoku2States[2 - period];
            return option == 0 ? state == 1 : option == 1 ? state == 2 : false;
        }
    }
    return false;
}

bool StateFiltersHold(const StateFilterSettings& settings, const DayEventRecord& event, const DayStatsRecord& stats) {
    const auto table = StateFilterTable();
    int ticked = 0, satisfied = 0;
    for (int i = 0; i < kStateFilterCount; ++i) {
        // An unticked filter counts on neither side, so its parameter, option and level have no
        // effect.
        if (!settings[i].On) continue;
        ++ticked;
        if (StateFilterHolds(table[i], settings[i], event, stats)) ++satisfied;
    }
    // With nothing ticked both counts are 0 and the record passes.
    return satisfied == ticked;
}

}  // namespace kvt
