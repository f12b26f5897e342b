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

// Where a row draws: on the price image, in a pane of the oscillator image, or both.
enum class IndicatorPane : std::uint8_t { Price, Band, PriceAndBand };

// The rows drawn before the oscillator panes are laid out, and the others.
enum class DrawStage : std::uint8_t { BeforePaneLayout, AfterPaneLayout };

struct IndicatorSwitch {
    const char* Key;  // settings-file key
    std::uint8_t ChartIndicatorSet::*Field;
    bool Draws;  // the row draws when this switch is on; else an option of how it draws
};

using ParameterField = std::variant<std::int32_t ChartIndicatorSet::*, double ChartIndicatorSet::*>;

struct IndicatorParameter {
    const char* Name;  // as the indicator registry names it
    const char* Key;   // settings-file key; null for a value no file stores
    ParameterField Field;
    double Default;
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
};

std::span<const ChartIndicator> ChartIndicatorTable();
// The row of that name, or null.
const ChartIndicator* FindChartIndicator(std::string_view name);
// The default of the parameter stored in that field (first row that has it); 0
// when no row has it.
double DefaultOf(const ParameterField& field);

}  // namespace kvt
