#pragma once
// The indicator-state filters of the page "סינון ע״פ כלים טכניים": fifteen
// indicators, each on the daily, weekly and monthly chart (45 filters), that test
// the states and values the server stored in a security's event and statistics
// records. One table names every filter's controls and says what it reads; the
// engine walks it, and a record passes when every ticked filter holds.
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "database/event_records.h"

namespace kvt {

enum class StateIndicator : std::uint8_t {
    MovingAverage,
    Rsi,
    Bollinger,
    Force,
    Macd,
    Dmi,
    Stochastic,
    Cci,
    StochRsi,
    Adx,
    Mfi,
    Atr1,
    Atr2,
    IchimokuCloud,
    IchimokuLines,
};

inline constexpr int kStateIndicators = 15;
inline constexpr int kStateFilterCount = kStateIndicators * 3;

// The controls of one filter ("" when it has none of that kind) and its defaults.
struct StateFilterControls {
    StateIndicator Indicator;
    int Period;  // 0 daily, 1 weekly, 2 monthly
    std::string Box;
    std::string ParamCombo;
    std::string OptionCombo;
    std::string Edit;
    int DefaultParam;
    int DefaultOption;
    const char* DefaultEdit;
    bool IntegerEdit;  // ADX and MFI levels are whole numbers; the ATR a decimal
};

// The 45 filters in the order they are tested: each indicator daily, weekly,
// monthly, the indicators in the order of the enum.
std::span<const StateFilterControls> StateFilterTable();

// The panel's choice for one filter.
struct StateFilterSetting {
    bool On = false;
    int Param = 0;   // item of the parameter combo (-1 none)
    int Option = 0;  // item of the option combo (-1 none)
    double Level = 0;  // the edit's value
};

using StateFilterSettings = std::array<StateFilterSetting, kStateFilterCount>;

// Whether the ticked filter holds for the record; a parameter or option item the
// filter does not know never holds.
bool StateFilterHolds(const StateFilterControls& filter, const StateFilterSetting& setting,
                      const DayEventRecord& event, const DayStatsRecord& stats);

// True when every ticked filter holds (none ticked: true).
bool StateFiltersHold(const StateFilterSettings& settings, const DayEventRecord& event, const DayStatsRecord& stats);

}  // namespace kvt
