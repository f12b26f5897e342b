#pragma once
// The table of the chart's indicators: one row per indicator with its name, the
// bar arrays it reads, its parameters with their chart defaults, its outputs, its
// lookback and the function that computes it over a run of bars. Where a chart
// indicator computes with a row (chart_indicators.h), the row's parameter names
// and defaults are that chart indicator's. Tests and benchmarks walk the table;
// the painters call the same math directly.
//
// A row computes as the chart does when the view starts at bar 1, so that visible
// positions and bars coincide; Windows says which of the two the chart's windows
// run over when the view starts later. Lookback is the first index at which every
// output holds its value; the first output starts exactly there (0 before it).
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/indicator_math.h"

namespace kvt::indicators {

enum class Windows : std::uint8_t { OverBars, OverVisiblePositions };

// The arrays a row reads.
enum InputMask : std::uint8_t { kCloseIn = 1, kHighLowIn = 2, kVolumeIn = 4, kDatesIn = 8 };

struct Parameter {
    std::string_view Name;
    double Default = 0;
};

using Parameters = std::span<const double>;

struct Indicator {
    std::string_view Name;
    std::uint8_t Inputs = kCloseIn;
    Windows Over = Windows::OverBars;
    std::vector<Parameter> Params;
    std::vector<std::string_view> Outputs;
    int (*Lookback)(Parameters params) = nullptr;
    // outputs: one span per output, each as long as the bars.
    void (*Compute)(const Bars& in, Parameters params, std::span<const Output> outputs) = nullptr;

    std::vector<double> Defaults() const;
};

std::span<const Indicator> IndicatorTable();
// The row of that name, or null.
const Indicator* FindIndicator(std::string_view name);

}  // namespace kvt::indicators
