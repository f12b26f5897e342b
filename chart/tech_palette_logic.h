#pragma once
// What the technical-tools palette does to the parameter block, apart from its
// window: reading its edits in the status update, the auto-repeat of the average
// "+"/"-" buttons, the oscillator "+"/"-", and a typed period. The palette window and
// the tests share these. A period the user types must be a whole number of at
// least 1; anything else leaves the period as it was.
// GUI thread only.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "chart/tech_tools_params.h"

namespace kvt {

// The palette's controls as the status update reads them.
struct PaletteControls {
    std::array<bool, 5> MaBoxes{};  // Ma1CB, Ma2CB, Ma3CB, Ema1CB, Ema2CB
    std::string RsiMaLabel;
    std::array<std::string, 3> MacdEdits;  // short, long, signal
    std::string BolDaysEdit;
    std::string BolStiyaEdit;
    std::array<std::string, 3> IchimokuEdits;
    std::array<std::string, 3> AlligatorEdits;  // "period,shift"
};

// The text as a period: a whole number of at least 1, else nothing.
bool ReadTypedPeriod(std::string_view text, std::int32_t& period);

// The status update's reading of the controls: the average switches from the boxes,
// the RSI average, MACD (below 2 raised to 2), Bollinger (a width not above 0 is
// 1.0), Ichimoku and Alligator (0 takes the default) from the edits. toolCaption
// is updated as the boxed label shows it.
void ReadPaletteControls(const PaletteControls& controls, TechToolsBlock& block, std::string& toolCaption);

// The period field a repeat code ("MA1+", "EMA2-", ...) or a period target ("MA1",
// "RSI", "SSTOC", ...) names; nullptr for any other text.
std::int32_t* RepeatPeriod(TechToolsBlock& block, std::string_view code);
std::int32_t* TargetPeriod(TechToolsBlock& block, std::string_view target);

// Index 0-4 of the average box a code or target names (MA1..EMA2), -1 for others.
int AverageIndex(std::string_view codeOrTarget);

// One 25 ms tick of the repeat timer: the counter goes up by 1; on the 1st, 6th,
// 11th ... tick the period named by code steps ("+" up without bound, "-" down
// while above 1). True when the period stepped (the caller shows it and runs the
// status update).
bool RepeatTick(std::int32_t& counter, std::string_view code, TechToolsBlock& block);

// Oscillator "+" (step 1) and "-" (step -1): each of ROC, DMI, Elder, Force, MFI and
// CCI that is on goes up by 1, or down while above 1 (DMI while above 0).
void StepOscillators(TechToolsBlock& block, int step);

// A period typed for the target: true when it was set.
bool EnterTypedPeriod(std::string_view target, std::string_view text, TechToolsBlock& block);

}  // namespace kvt
