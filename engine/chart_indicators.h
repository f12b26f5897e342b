#pragma once
// The chart's indicators as one table: one row per indicator of a chart window,
// with its switches, its parameters with their defaults, the settings-file keys of
// both, its pane, the computing row of the indicator registry it rests on, and its
// painter with its legends. The rows stand in the order the drawing pass draws
// them (chart_drawing.h): paint order and legend places follow it.
//
// Adding an indicator is a row here, its math and its painter.
#include <cstdint>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/indicator_settings.h"

namespace kvt {

class ChartPass;

// Where a row draws: on the price image, in a pane of the oscillator image, or both;
// PriceAndOptionalBand takes its pane only while its option switches are on too.
enum class IndicatorPane : std::uint8_t { Price, Band, PriceAndBand, PriceAndOptionalBand };

// The rows drawn before the oscillator panes are laid out, and the others.
enum class DrawStage : std::uint8_t { BeforePaneLayout, AfterPaneLayout };

// The occasions on which the chart window turns a switch off, as bits of
// IndicatorSwitch::SwitchedOffBy.
enum SwitchOff : std::uint8_t {
    kToolsErasure = 1,    // the erasure of the technical tools
    kGeneralErasure = 2,  // the erasure of lines and tools, which returns the plain view
    kGeneralSettings = 4, // a chart opened on the general settings starts without it
};

struct IndicatorSwitch {
    const char* Key;  // settings-file key
    std::uint8_t ChartIndicatorSet::*Field;
    bool Draws;  // the row draws when this switch is on; else an option of how it draws
    // The general defaults file sets this option whatever the chart shows.
    bool FromDefaultsFile = false;
    // The palette's reset leaves this option as it is (it says how the row draws
    // once turned on again); every other switch it turns off.
    bool KeptByPaletteReset = false;
    // Which SwitchOff occasions turn it off: both erasures unless the row says
    // otherwise.
    std::uint8_t SwitchedOffBy = kToolsErasure | kGeneralErasure;
};

// When the chart window takes a parameter over from the palette's values
// (PullTechToolsParams). The row's switches are always taken.
enum class PaletteTake : std::uint8_t {
    WhileOn,            // while a switch of the row that draws is on in the palette
    Always,             // whatever the switches
    WhileOnOrSwitched,  // while on, and when the palette turns the row on or off
};

// What the palette's reset to defaults does to a parameter.
enum class PaletteReset : std::uint8_t { ToDefault, ToValue, Kept };

using ParameterField = std::variant<std::int32_t ChartIndicatorSet::*, double ChartIndicatorSet::*>;

struct IndicatorParameter {
    const char* Name;  // as the indicator registry names it
    const char* Key;   // settings-file key; null for a value no file stores
    ParameterField Field;
    double Default;
    // The general defaults file sets this parameter, unless every row that marks it
    // so is drawn.
    bool FromDefaultsFile = false;
    PaletteTake Take = PaletteTake::WhileOn;
    PaletteReset Reset = PaletteReset::ToDefault;
    double ResetValue = 0;  // with PaletteReset::ToValue
};

struct ChartIndicator {
    const char* Name;
    std::vector<IndicatorSwitch> Switches;  // the first is the indicator's own
    std::vector<IndicatorParameter> Params;
    IndicatorPane Pane;
    DrawStage Stage;
    const char* Math;  // the indicator registry's row it computes with; "" when none
    // Paints the indicator and writes its legends.
    void (*Draw)(ChartPass& pass, ChartIndicatorSet& set);

    // Whether a switch that draws is on.
    bool Drawn(const ChartIndicatorSet& set) const;
    // The parameter of that name, or null.
    const IndicatorParameter* Param(std::string_view name) const;
    // Whether the row takes a pane of the oscillator image.
    bool TakesPane(const ChartIndicatorSet& set) const;
};

std::span<const ChartIndicator> ChartIndicatorTable();
// The overlay switches of a chart window (candle patterns, sequences, extreme
// points, signals, Darvas boxes, support and resistance areas): drawn by the chart
// window itself, no row of the table, but switched off on the same occasions.
std::span<const IndicatorSwitch> ChartOverlaySwitches();
// Turns off every switch of the table's rows and of the overlays that the occasion
// turns off (a SwitchOff bit).
void TurnSwitchesOff(ChartIndicatorSet& set, SwitchOff occasion);
// The row of that name, or null.
const ChartIndicator* FindChartIndicator(std::string_view name);
// The default of the parameter stored in that field (first row that has it); 0
// when no row has it.
double DefaultOf(const ParameterField& field);

// A field of the indicator set that the settings file stores under a row's key.
using IndicatorField = std::variant<std::monostate, std::uint8_t ChartIndicatorSet::*, std::int32_t ChartIndicatorSet::*,
                                    double ChartIndicatorSet::*>;
// The field a row stores under that settings-file key (first row that names it);
// empty when no row names it.
IndicatorField FieldOfKey(std::string_view key);
// Whether the general defaults file may set the value of that key on a chart
// with these switches: an option so marked always; a parameter so marked unless
// every row that marks it is drawn; anything else never.
bool DefaultsFileSets(std::string_view key, const ChartIndicatorSet& set);

// The palette holds the TechToolsBlock part of a chart's indicator set; these walk
// the rows over the fields it has.
//
// Copies into window every field of the palette's values that the rows take over
// (PaletteTake) and that differs; true when anything was copied, so the chart must
// be drawn again. A period of an indicator that is off stays out of the chart until
// the indicator is switched on.
bool PullTechToolsParams(const TechToolsBlock& palette, TechToolsBlock& window);
// Turns off every switch of the rows but the options the palette's reset keeps.
void TurnPaletteSwitchesOff(TechToolsBlock& block);
// Sets every parameter the palette's reset sets (PaletteReset).
void ResetPaletteParameters(TechToolsBlock& block);

}  // namespace kvt
