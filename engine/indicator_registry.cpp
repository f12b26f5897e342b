/*
 * Keeps a table that ties an indicator's name to the inputs it reads, its parameters, its output
 * names and a function that fills those outputs from a run of bars. The table is built on the
 * first call of IndicatorTable and shared by later calls, and FindIndicator searches it by name. A
 * row's function expects its parameters in the order of the row, as Defaults returns them, and one
 * output for each name. The lambdas do little arithmetic of their own: they convert parameters,
 * choose where dependent runs start and pass each result to its output.
 */
#include "engine/indicator_registry.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/chart_indicators.h"

namespace kvt::indicators {

namespace {

using Outs = std::span<const Output>;

// Parameters arrive as doubles, and converting one that does not fit an int is undefined, so the
// value is limited first. 14.9 becomes 14, 5e9 becomes 1000000, and NaN or infinity becomes 0. The
// limit also keeps sums such as n + 2 * m within an int. k must be a valid index.
int I(Parameters p, std::size_t k) {
    const double v = p[k];
    return std::isfinite(v) ? static_cast<int>(std::clamp(v, -1e6, 1e6)) : 0;
}
// Keeps a count from going below zero: a period of 0 makes n - 1 negative, and converted to
// std::size_t it would become a huge start index.
int Positive(int v) { return std::max(v, 0); }

// The n-average of values from index start on, written from index start + from.
void AverageFrom(Values values, std::size_t start, int n, std::size_t from, Output out) {
    // Clearing comes first, so the early return and the stretch before the first average leave no
    // old values behind. It also means that out must not share storage with values, which are read
    // only afterwards.
    Clear(out);
    // The test on start also protects the subtraction below, which is unsigned and would wrap if
    // start were past the end.
    if (n < 1 || start >= values.size()) return;
    std::vector<double> average(values.size() - start);
    Sma(values.subspan(start), n, average);
    // The average is worked out in full and only its tail is copied. With start 13 and from 9 the
    // first element written is 22. If from is past the end, the loop does not run and the output
    // stays cleared.
    for (std::size_t j = from; j < average.size(); ++j) out[start + j] = average[j];
}

// The parameters of the chart indicator that computes with a row: their names and
// defaults.
std::vector<Parameter> Chart(std::string_view name) {
    // The order of the chart row becomes the index that the lambdas pass to I, so reordering
    // parameters there changes what a calculation reads. A name that is not found gives an empty
    // list, not an error, so the spelling has to match exactly.
    std::vector<Parameter> params;
    if (const ChartIndicator* row = FindChartIndicator(name))
        for (const IndicatorParameter& p : row->Params) params.push_back({p.Name, p.Default});
    return params;
}

std::vector<Indicator> MakeTable() {
    // Shared by the rows whose count is 0 whatever the parameters are.
    const auto none = [](Parameters) { return 0; };
    // The position of an output name is the index in o, which need not be the argument order of
    // the function called. MaOnMa lists Second before First and so passes o[1] ahead of o[0].
    // Reordering the names without the indexes would put results under the wrong name.
    return {
        // ---- moving averages ----
        {"SMA", kCloseIn, Windows::OverBars, Chart("MA1"), {"Average"},
         [](Parameters p) { return Positive(I(p, 0) - 1); },
         [](const Bars& in, Parameters p, Outs o) { Sma(in.Close, I(p, 0), o[0]); }},
        {"EMA", kCloseIn, Windows::OverBars, Chart("EMA1"), {"Average"}, none,
         [](const Bars& in, Parameters p, Outs o) { Ema(in.Close, I(p, 0), o[0]); }},
        {"VolumeSMA", kVolumeIn, Windows::OverBars, Chart("VOL MA"), {"Average"},
         [](Parameters p) { return Positive(I(p, 0) - 1); },
         [](const Bars& in, Parameters p, Outs o) { VolumeSma(in.Volume, I(p, 0), o[0]); }},
        {"HighLowMA", kCloseIn | kHighLowIn, Windows::OverBars, Chart("HIGH LOW MA"), {"Average"},
         [](Parameters p) { return Positive(I(p, 0) - 1); },
         [](const Bars& in, Parameters p, Outs o) { TypicalPriceSma(in, I(p, 0), o[0]); }},
        {"MaOnMa", kCloseIn, Windows::OverVisiblePositions, Chart("MAONMA"),
         {"Second", "First"}, [](Parameters p) { return Positive(std::max(I(p, 0), I(p, 1)) - 1); },
         [](const Bars& in, Parameters p, Outs o) { MaOnMa(in.Close, I(p, 0), I(p, 1), o[1], o[0]); }},
        {"LeadMA", kCloseIn, Windows::OverVisiblePositions, Chart("LEAD MA"), {"Lead"},
         [](Parameters p) { return Positive(I(p, 0) + I(p, 1)); },
         [](const Bars& in, Parameters p, Outs o) { LeadMa(in.Close, I(p, 0), I(p, 1), o[0]); }},
        {"VWAP", kCloseIn | kHighLowIn | kVolumeIn | kDatesIn, Windows::OverBars, {{"intraday", 0}},
         {"Vwap", "DayStart"}, none,
         [](const Bars& in, Parameters p, Outs o) { Vwap(in, I(p, 0) != 0, o[0], o[1]); }},

        // ---- bands and channels ----
        {"MaBands", kHighLowIn, Windows::OverVisiblePositions, Chart("MA BANDS"), {"Upper", "Lower"},
         [](Parameters p) { return Positive(I(p, 0) - 1); },
         [](const Bars& in, Parameters p, Outs o) { MaBands(in.High, in.Low, I(p, 0), o[0], o[1]); }},
        {"MaEnvelope", kCloseIn, Windows::OverBars, Chart("MA ENV"), {"Middle", "Upper", "Lower"},
         [](Parameters p) { return Positive(I(p, 0) - 1); },
         [](const Bars& in, Parameters p, Outs o) { MaEnvelope(in.Close, I(p, 0), p[1], o[0], o[1], o[2]); }},
        {"AutoEmaBands", kCloseIn | kHighLowIn, Windows::OverBars, {{"ema days", 20}, {"percent", 90}},
         {"Ema", "Upper", "Lower"}, none,
         [](const Bars& in, Parameters p, Outs o) {
             // The average has to be filled first, because both the width and the two bands are
             // derived from it.
             Ema(in.Close, I(p, 0), o[0]);
             Clear(o[1]);
             Clear(o[2]);
             // Without a valid period there is no average to build on, so the bands stay as
             // cleared above.
             if (I(p, 0) < 1) return;
             // One width serves the whole run and is measured on all its highs and lows, so a bar
             // added at the end can shift the bands at earlier bars too.
             const double w = AutoEmaWidth(in.High, in.Low, o[0], I(p, 1));
             for (std::size_t i = 0; i < in.size(); ++i) {
                 // The width is a fraction of the average: with w = 0.05 and an average of 200,
                 // the bands lie at 210 and 190.
                 o[1][i] = o[0][i] * (1 + w);
                 o[2][i] = o[0][i] * (1 - w);
             }
         }},
        {"Bollinger", kCloseIn, Windows::OverVisiblePositions, Chart("BOL"),
         {"Middle", "Upper", "Lower", "PercentB", "Width"}, [](Parameters p) { return Positive(I(p, 0) - 1); },
         [](const Bars& in, Parameters p, Outs o) { Bollinger(in.Close, I(p, 0), p[1], o[0], o[1], o[2], o[3], o[4]); }},
        {"AccelerationBands", kHighLowIn, Windows::OverVisiblePositions, Chart("ACCEL"),
         {"Upper", "Lower"}, [](Parameters p) { return Positive(I(p, 0) - 1); },
         [](const Bars& in, Parameters p, Outs o) { AccelerationBands(in.High, in.Low, I(p, 0), p[1], o[0], o[1]); }},
        {"Keltner", kCloseIn | kHighLowIn, Windows::OverVisiblePositions, Chart("KELTNER"), {"Centre", "Upper", "Lower"}, none,
         [](const Bars& in, Parameters p, Outs o) {
             // The periods go through I, but the third parameter is passed as it is, because a
             // factor such as 1.5 would be cut to 1. Other rows that pass p[1] directly keep its
             // fraction in the same way.
             Keltner(in, std::nullopt, I(p, 0), I(p, 1), p[2], o[0], o[1], o[2]);
         }},
        {"JBB", kCloseIn | kHighLowIn, Windows::OverVisiblePositions, Chart("JBB"),
         {"Middle", "Upper2", "Lower2", "Upper4", "Lower4"}, [](Parameters p) { return Positive(I(p, 0)); },
         [](const Bars& in, Parameters p, Outs o) { Jbb(in, std::nullopt, I(p, 0), o[0], o[1], o[2], o[3], o[4]); }},
        {"PriceChannel", kHighLowIn, Windows::OverVisiblePositions, Chart("PRICECHANNEL"),
         {"Upper", "Lower"}, [](Parameters p) { return Positive(std::max(I(p, 0), I(p, 1))); },
         [](const Bars& in, Parameters p, Outs o) { PriceChannel(in.High, in.Low, I(p, 0), I(p, 1), o[0], o[1]); }},
        {"MaStdDev", kCloseIn, Windows::OverVisiblePositions, Chart("MA STD"), {"Deviation", "Mean"},
         [](Parameters p) { return Positive(I(p, 0) - 1); },
         [](const Bars& in, Parameters p, Outs o) { StdDev(in.Close, I(p, 0), o[1], o[0]); }},

        // ---- RSI and MACD ----
        {"RSI", kCloseIn, Windows::OverBars, Chart("RSI"), {"Rsi", "Average"},
         [](Parameters p) { return Positive(I(p, 0) - 1); },
         [](const Bars& in, Parameters p, Outs o) {
             // From bar 1 the line starts at bar N and its average M bars later.
             const int n = I(p, 0), m = I(p, 1);
             // Has to run before AverageFrom, which reads this output as its input.
             Rsi(in.Close, n, o[0]);
             // With n = 14 and m = 9 the average is taken from index 13 on and first written at
             // index 22. That is bar 23, nine bars after the line starts at bar 14.
             AverageFrom(o[0], static_cast<std::size_t>(Positive(n - 1)), m, static_cast<std::size_t>(Positive(m)),
                         o[1]);
         }},
        {"SmoothedRSI", kCloseIn, Windows::OverBars, Chart("RSI S"), {"Rsi", "Average"},
         [](Parameters p) { return Positive(I(p, 0) - 1); },
         [](const Bars& in, Parameters p, Outs o) {
             const int m = I(p, 1);
             SmoothedRsi(in.Close, I(p, 0), o[0]);
             // Here the average runs over the line from index 0, with no offset for the first
             // period, and is written from index m + 1: for m = 9 the first value is at index 10.
             AverageFrom(o[0], 0, m, static_cast<std::size_t>(Positive(m + 1)), o[1]);
         }},
        {"MACD", kCloseIn, Windows::OverBars, Chart("MACD"),
         {"Macd", "Signal", "Histogram"}, [](Parameters) { return 1; },
         [](const Bars& in, Parameters p, Outs o) {
             // The averages are seeded with the first close. An empty run has no element 0 to
             // read, so it passes 0 instead.
             const double seed = in.size() > 0 ? in.Close[0] : 0;
             Macd(in.Close, I(p, 0), I(p, 1), I(p, 2), seed, o[0], o[1], o[2]);
         }},

        // ---- range and momentum ----
        {"Stochastic", kCloseIn | kHighLowIn, Windows::OverBars, Chart("STOC"),
         {"SlowD", "K", "SlowK", "FastD"}, [](Parameters p) { return Positive(I(p, 0) + 2 * I(p, 1)); },
         [](const Bars& in, Parameters p, Outs o) {
             const int n = I(p, 0);
             // K is filled over the whole run first, since the other three lines are smoothed from
             // it.
             StochasticK(in, n, o[1]);
             // Output 1 is left out because it already holds K. The others are cleared here so
             // that the return below, and the bars before start, leave them without old values.
             for (std::size_t k : {0u, 2u, 3u}) Clear(o[k]);
             // Index of the first bar with a full window: 13 for a period of 14.
             const std::size_t start = static_cast<std::size_t>(Positive(n - 1));
             if (n < 1 || start >= in.size()) return;
             const std::size_t rest = in.size() - start;
             // Input and outputs are cut at the same start, so their elements stay aligned by bar
             // and the smoothing does not take in the values of K before its window is full. With
             // 100 bars and a period of 14, each part has 87 elements.
             StochasticLines(o[1].subspan(start), I(p, 1), o[2].subspan(start, rest), o[3].subspan(start, rest),
                             o[0].subspan(start, rest));
         }},
        {"WilliamsR", kCloseIn | kHighLowIn, Windows::OverBars, Chart("WR"), {"R"},
         [](Parameters p) { return Positive(I(p, 0) - 1); },
         [](const Bars& in, Parameters p, Outs o) { WilliamsR(in, I(p, 0), o[0]); }},
        {"OBOS", kCloseIn | kHighLowIn, Windows::OverBars, Chart("OBOS"), {"Obos"},
         [](Parameters p) { return Positive(I(p, 0) - 1); },
         [](const Bars& in, Parameters p, Outs o) { StochasticK(in, I(p, 0), o[0]); }},
        {"CCI", kCloseIn | kHighLowIn, Windows::OverVisiblePositions, Chart("CCI"), {"Cci"},
         [](Parameters p) { return Positive(I(p, 0) - 1); },
         [](const Bars& in, Parameters p, Outs o) { Cci(in, I(p, 0), o[0]); }},
        {"ROC", kCloseIn, Windows::OverVisiblePositions, Chart("ROC"), {"Average", "Roc"},
         [](Parameters p) { return Positive(2 * I(p, 0) - 1); },
         [](const Bars& in, Parameters p, Outs o) { Roc(in.Close, I(p, 0), o[1], o[0]); }},
        {"Ultimate", kCloseIn | kHighLowIn, Windows::OverBars, Chart("ULTIMATE"), {"Ultimate"},
         [](Parameters p) { return Positive(std::max({I(p, 0), I(p, 1), I(p, 2)})); },
         [](const Bars& in, Parameters p, Outs o) { Ultimate(in, I(p, 0), I(p, 1), I(p, 2), o[0]); }},
        {"Detrended", kCloseIn, Windows::OverVisiblePositions, Chart("DETRENDED"), {"Dpo"},
         [](Parameters p) { return I(p, 0) < 1 ? 0 : I(p, 0) + DetrendedShift(I(p, 0)); },
         [](const Bars& in, Parameters p, Outs o) { Detrended(in.Close, I(p, 0), o[0]); }},

        // ---- trend and volatility ----
        {"DMI", kCloseIn | kHighLowIn, Windows::OverBars, Chart("DMI"), {"Adx", "PlusDi", "MinusDi"},
         [](Parameters p) { return Positive(I(p, 0)); },
         [](const Bars& in, Parameters p, Outs o) {
             const int n = I(p, 0);
             // The start index n - 1 is the one DrawDmi passes. The ADX is listed first among the
             // outputs but is the last argument, hence o[0] at the end.
             Dmi(in, n, static_cast<std::size_t>(Positive(n - 1)), o[1], o[2], o[0]);
         }},
        {"ATR", kCloseIn | kHighLowIn, Windows::OverBars, {{"days", 14}, {"true range", 1}, {"percent", 0}},
         {"Value", "Range", "Atr"}, none,
         [](const Bars& in, Parameters p, Outs o) {
             // The two switches are read as whole numbers and then compared with 0, so 1 turns one
             // on, while a fraction such as 0.5 is cut to 0 and counts as off.
             Atr(in, I(p, 0), I(p, 1) != 0, I(p, 2) != 0, o[0], o[1], o[2]);
         }},
        {"ElderRay", kCloseIn | kHighLowIn, Windows::OverBars, Chart("ELDER"), {"Bull", "Bear"}, none,
         [](const Bars& in, Parameters p, Outs o) { ElderRay(in, I(p, 0), o[0], o[1]); }},
        {"ForceIndex", kCloseIn | kVolumeIn, Windows::OverBars, {{"days", 14}}, {"Force"}, none,
         [](const Bars& in, Parameters p, Outs o) { ForceIndex(in, I(p, 0), o[0]); }},

        // ---- volume ----
        {"OBV", kCloseIn | kVolumeIn, Windows::OverVisiblePositions, {}, {"Obv"}, [](Parameters) { return 1; },
         [](const Bars& in, Parameters, Outs o) { Obv(in, o[0]); }},
        {"VolumeAccumulation", kCloseIn | kHighLowIn | kVolumeIn, Windows::OverVisiblePositions, Chart("VA"),
         {"Va"}, [](Parameters p) { return Positive(I(p, 0) - 1); },
         [](const Bars& in, Parameters p, Outs o) { VolumeAccumulation(in, I(p, 0), o[0]); }},
        {"CMF", kCloseIn | kHighLowIn | kVolumeIn, Windows::OverVisiblePositions, Chart("CMF"), {"Cmf"},
         [](Parameters p) { return Positive(I(p, 0)); },
         [](const Bars& in, Parameters p, Outs o) { Cmf(in, I(p, 0), o[0]); }},
        {"MFI", kCloseIn | kHighLowIn | kVolumeIn, Windows::OverVisiblePositions, Chart("MFI"),
         {"Average", "Mfi"}, [](Parameters p) { return I(p, 0) < 1 ? 0 : 3 * I(p, 0) - 1; },
         [](const Bars& in, Parameters p, Outs o) {
             // From bar 1 the money flow starts at position N.
             const int n = I(p, 0);
             // Both outputs are cleared before the test on the period, so a run too short for the
             // window returns cleared values, and so do the bars before start in a longer one.
             Clear(o[0]);
             Clear(o[1]);
             const std::size_t start = static_cast<std::size_t>(Positive(n - 1));
             if (n < 1 || start >= in.size()) return;
             const std::size_t rest = in.size() - start;
             // The shared start keeps the outputs aligned by bar. For n = 14 the run starts at
             // index 13, and the average, which needs two more windows, starts at index 13 + 28 =
             // 41. That is the row's count of 3 * n - 1, and it matches DrawMfi for a view from
             // bar 1.
             Mfi(in.subspan(start, rest), n, o[1].subspan(start, rest), o[0].subspan(start, rest));
         }},
        {"AccumulationDistribution", kCloseIn | kHighLowIn | kVolumeIn, Windows::OverBars, Chart("ACDS"),
         {"Average", "Ad", "Colour"}, [](Parameters p) { return Positive(I(p, 0)); },
         [](const Bars& in, Parameters p, Outs o) {
             const int n = I(p, 0);
             // The line itself is written first, because the average and the colour states are
             // both computed from it.
             AccumulationDistribution(in, o[1]);
             // The first average is kept back to index n: for n = 20 that is position 21, where
             // DrawAccumulationDistribution also starts its average in a view from bar 1.
             AverageFrom(o[1], 0, n, static_cast<std::size_t>(Positive(n)), o[0]);
             AdColourStates(o[1], n, o[2]);
         }},

        // ---- trailing stops ----
        {"PSAR", kCloseIn | kHighLowIn, Windows::OverBars, Chart("PSAR"), {"Sar", "Long"},
         none, [](const Bars& in, Parameters p, Outs o) { Psar(in, p[0], p[1], o[0], o[1]); }},
        {"VSTOP", kCloseIn | kHighLowIn, Windows::OverBars, Chart("VSTOP"), {"Stop", "Long"},
         [](Parameters) { return 1; },
         [](const Bars& in, Parameters p, Outs o) { Vstop(in, I(p, 0), p[1], o[0], o[1]); }},
        {"SafeZone", kHighLowIn, Windows::OverBars, Chart("SAFEZONE"), {"Short", "Long"},
         [](Parameters) { return 3; },
         [](const Bars& in, Parameters p, Outs o) { SafeZone(in, I(p, 0), I(p, 1), o[0], o[1]); }},
        {"Chandelier", kCloseIn | kHighLowIn, Windows::OverBars, Chart("CHANDELIER"),
         {"Stop", "Long", "Short", "Direction"}, [](Parameters) { return 1; },
         [](const Bars& in, Parameters p, Outs o) { Chandelier(in, I(p, 0), I(p, 1), o[0], o[1], o[2], o[3]); }},

        // ---- Ichimoku, Alligator, AO/AC ----
        {"Ichimoku", kHighLowIn, Windows::OverBars, Chart("ICHIMOKU"),
         {"SpanA", "SpanB", "Base", "Conversion"}, none,
         [](const Bars& in, Parameters p, Outs o) { Ichimoku(in, I(p, 0), I(p, 1), I(p, 2), o[3], o[2], o[1], o[0]); }},
        {"Alligator", kCloseIn | kHighLowIn, Windows::OverBars,
         {{"jaw days", 13}, {"teeth days", 8}, {"lips days", 5}}, {"Jaw", "Teeth", "Lips", "FractalUp", "FractalDown"},
         [](Parameters p) { return Positive(std::max({I(p, 0), I(p, 1), I(p, 2)}) - 1); },
         [](const Bars& in, Parameters p, Outs o) {
             SmoothedMedian(in, I(p, 0), o[0]);
             SmoothedMedian(in, I(p, 1), o[1]);
             SmoothedMedian(in, I(p, 2), o[2]);
             // The fractals depend only on highs and lows, so changing the three periods leaves
             // them as they are.
             Fractals(in.High, in.Low, o[3], o[4]);
         }},
        {"Gator", kCloseIn | kHighLowIn, Windows::OverBars, Chart("ALLIGATOR"),
         {"Upper", "Lower"},
         [](Parameters p) {
             // The six parameters form three pairs of a period and a shift, and the largest sum
             // decides. The pairs 13 and 8, 8 and 5, and 5 and 3 give 21, so the result is 20.
             return Positive(std::max({I(p, 0) + I(p, 1), I(p, 2) + I(p, 3), I(p, 4) + I(p, 5)}) - 1);
         },
         [](const Bars& in, Parameters p, Outs o) {
             // The three smoothed lines are only intermediate results and not outputs of this row,
             // so they live in local vectors that last for the call.
             std::vector<double> jaw(in.size()), teeth(in.size()), lips(in.size());
             SmoothedMedian(in, I(p, 0), jaw);
             SmoothedMedian(in, I(p, 2), teeth);
             SmoothedMedian(in, I(p, 4), lips);
             // The shifts are applied here and not in SmoothedMedian, so the lines above are still
             // aligned by bar when they are handed over.
             Gator(jaw, teeth, lips, I(p, 1), I(p, 3), I(p, 5), o[0], o[1]);
         }},
        {"AoAc", kHighLowIn, Windows::OverVisiblePositions, Chart("AO"), {"Ao", "Ac"},
         [](Parameters p) { return Positive(I(p, 0) - 1); },
         [](const Bars& in, Parameters p, Outs o) { AoAc(in, I(p, 0), I(p, 1), o[0], o[1]); }},
    };
}

}  // namespace

// The values keep the order of Params, so the result can be passed directly as the parameters of
// the row's functions.
std::vector<double> Indicator::Defaults() const {
    std::vector<double> values;
    for (const Parameter& p : Params) values.push_back(p.Default);
    return values;
}

std::span<const Indicator> IndicatorTable() {
    // Built once, on the first call, which C++ makes safe when threads arrive together. The chart
    // indicators are looked up at that moment, so they must be available by then. The vector is
    // not changed afterwards, so spans and row pointers stay valid until the program ends.
    static const std::vector<Indicator> table = MakeTable();
    return table;
}

// The comparison is exact, including upper and lower case: "MACD" is found and "macd" is not. An
// unknown name gives a null pointer, which callers have to test. A row found belongs to the shared
// table and must not be deleted.
const Indicator* FindIndicator(std::string_view name) {
    for (const Indicator& row : IndicatorTable())
        if (row.Name == name) return &row;
    return nullptr;
}

}  // namespace kvt::indicators
