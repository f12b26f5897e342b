// The RSI from plain sums, the smoothed (Wilder) RSI and the MACD with its signal
// and histogram, each in a band of the oscillator image, with their value export.
#include <algorithm>
#include <vector>

#include "database/color_themes.h"
#include "database/settings_record.h"
#include "engine/indicator_frame.h"
#include "engine/indicator_math.h"
#include "engine/indicator_painters.h"
#include "engine/stock_graph.h"
#include "platform/sys/number_format.h"

namespace kvt {

namespace ind = indicators;

namespace {

using Column = std::vector<double>;  // by visible position, slot 0 unused

// The average of values over the m positions ending at each position from..V
// (0 elsewhere), where values hold positions start..V.
Column PositionAverage(const Column& values, int start, int m, int from) {
    Column average(values.size());
    // An unusable window or start gives a column of zeros of full size, so callers can index it
    // without a check.
    if (m < 1 || start < 1 || start >= static_cast<int>(values.size())) return average;
    const ind::Values run = ind::Values(values).subspan(static_cast<std::size_t>(start));
    std::vector<double> sma(run.size());
    ind::Sma(run, m, sma);
    // The first full window ends at start + m - 1: with start 1 and m = 14 that is position 14.
    // Earlier slots stay 0 even if from is smaller. The index p - start leads back into the run,
    // whose element 0 is position start.
    for (int p = std::max(from, start + m - 1); p < static_cast<int>(values.size()); ++p)
        average[static_cast<std::size_t>(p)] = sma[static_cast<std::size_t>(p - start)];
    return average;
}

// What sets the two RSI routines apart: the math, where the values start (from
// the first position holding a value, or over the whole view), where the average
// and the line start, which segments the line joins, and the export's names.
struct RsiForm {
    // The only part of the calculation that differs between the two forms; it receives the closes
    // from bar 1 and fills one value for each bar.
    void (*Compute)(ind::Values close, int n, ind::Output out);
    bool Smoothed;
    const char* Suffix;
    const char* Header;
};

// Shared body of both RSI routines. It calculates by bar, moves the result to positions, averages
// it, settles the scale and then draws and exports. Returns the value at the last visible
// position, or 0 when the periods are unusable or the view ends before the start position.
double DrawRsiBand(TStockGraph& g, const PainterTarget& t, int days, int maDays, std::uint8_t autoScale,
                   BandScale& scale, const RsiForm& form) {
    PainterScope scope(t);
    // Without a period of its own the average uses that of the RSI.
    if (maDays == 0) maDays = days;
    const VisibleBars v = VisibleRangeOf(g);
    if (days <= 0 || maDays < 0 || v.Empty()) return 0;
    const ind::Bars bars = SeriesBars(g, 1, v.Last);
    std::vector<double> byBar(bars.size());
    form.Compute(bars.Close, days, byBar);
    // The plain RSI starts at the first visible bar when N bars lie before it, else
    // at position N; the smoothed one is 0 up to bar N and takes the whole view.
    const int s = form.Smoothed || v.First - 1 > days ? 1 : days;
    if (s > v.Count) return 0;
    const Column rsi = ByPosition(v, byBar, s);
    const int averageFrom = form.Smoothed ? maDays + 2 : s + maDays;
    const Column average = PositionAverage(rsi, s, maDays, averageFrom);

    // The limits start at opposite ends so that values pull them inwards: an RSI moving between 35
    // and 65 gives exactly that band. Without automatic scaling the measured range is replaced by
    // the full 0 to 100.
    RunningScale range{100, 0};
    for (int p = s; p <= v.Count; ++p) range.Take(rsi[static_cast<std::size_t>(p)]);
    if (!autoScale) range = {0, 100};
    scale = BandScale{range.Low, range.High};

    Canvas& osc = t.Oscillator;
    const BandMap map{t.PaneTop, InnerHeight(t.PaneHeight), range.Low, range.High};
    if (!map.Flat()) DrawOscillatorLevels(osc, g, map, 70, 30, 50, "70", "30", "50");
    DrawPeriodLines(osc, g, v, t.PaneTop, map.Height);
    // The average is plotted only with automatic scaling, but it goes into the export in both
    // cases.
    if (autoScale) {
        Trace line(osc, IndicatorColors[2]);
        // The trace visits positions from averageFrom on, but joins segments only past 2 * maDays;
        // for 14 days the first one ends at position 29.
        for (int p = averageFrom; p <= v.Count; ++p)
            line.To(PositionX(g, p), map.Y(average[static_cast<std::size_t>(p)]), p > 2 * maDays);
    }
    const int lineFrom = form.Smoothed ? 2 : s;
    {
        LineWidthScope wide(2);
        Trace line(osc, IndicatorColors[1]);
        // For the smoothed form, bar days + 1 holds the first value and the bars before it hold 0.
        // Joining only from the next bar on avoids a false climb from zero: with 14 days the first
        // segment ends at bar 16.
        for (int p = lineFrom; p <= v.Count; ++p)
            line.To(PositionX(g, p), map.Y(rsi[static_cast<std::size_t>(p)]), !form.Smoothed || v.Bar(p) > days + 1);
    }
    // The export is optional. Both columns are indexed by position, as the view and the position
    // limits passed with them require.
    if (t.Csv) t.Csv->push_back({form.Suffix, days, form.Header, v, lineFrom, v.Count, {rsi, average}});
    return rsi[static_cast<std::size_t>(v.Count)];
}

}  // namespace

double DrawRsi(TStockGraph& g, const PainterTarget& t, int days, int maDays, std::uint8_t autoScale,
               BandScale& scale) {
    return DrawRsiBand(g, t, days, maDays, autoScale, scale,
                       {ind::Rsi, false, "_Rsi", "Date,Time,Open,High,Low,Close,Volume,Rsi,RsiMa"});
}

double DrawSmoothedRsi(TStockGraph& g, const PainterTarget& t, int days, int maDays, std::uint8_t autoScale,
                       BandScale& scale) {
    return DrawRsiBand(g, t, days, maDays, autoScale, scale,
                       {ind::SmoothedRsi, true, "_SRsi", "Date,Time,Open,High,Low,Close,Volume,SRsi,SRsiMa"});
}

// Draws the lines, the histogram or both on one band. Returns 1 when the MACD is at or above its
// signal at the last visible position, else 0. That result is settled before any drawing, so a
// flat scale does not change it.
int DrawMacd(TStockGraph& g, const PainterTarget& t, int shortDays, int longDays, int signalDays,
             std::uint8_t lines, std::uint8_t histogram, std::uint8_t /*autoScale*/) {
    PainterScope scope(t);
    const VisibleBars v = VisibleRangeOf(g);
    if (shortDays <= 0 || longDays <= 0 || signalDays <= 0 || v.Empty()) return 0;
    const ind::Bars bars = SeriesBars(g, 1, v.Last);
    const std::size_t n = bars.size();
    std::vector<double> macd(n), signal(n), hist(n);
    ind::Macd(bars.Close, shortDays, longDays, signalDays, g.Close[static_cast<std::size_t>(v.First)], macd, signal,
              hist);
    // Goes from position to bar number and then to the zero-based element, as the arrays start at
    // bar 1 and not at the view.
    const auto at = [&](const std::vector<double>& line, int p) { return line[static_cast<std::size_t>(v.Bar(p) - 1)]; };
    const int result = at(macd, v.Count) >= at(signal, v.Count) ? 1 : 0;

    // The highs start at 0, so the upper limit never falls below zero even when all values are
    // negative.
    RunningScale m{1000, 0}, s{1000, 0}, h{1000, 0};
    for (int p = 1; p <= v.Count; ++p) {
        m.Take(at(macd, p));
        s.Take(at(signal, p));
        h.Take(at(hist, p));
    }
    const bool both = lines && histogram;
    double lo = h.Low, hi = h.High;
    // The limits follow what is shown: the lines alone, the histogram alone, or the widest of all
    // three.
    if (lines && !histogram) lo = std::min(m.Low, s.Low), hi = std::max(m.High, s.High);
    if (both) lo = std::min({m.Low, s.Low, h.Low}), hi = std::max({m.High, s.High, h.High});
    const double commonLow = lo, commonHigh = hi;
    // Moves both limits outwards by a twentieth whatever their sign: -2 and 3 become -2.1 and
    // 3.15.
    lo *= lo > 0 ? 0.95 : 1.05;
    hi *= hi > 0 ? 1.05 : 0.95;
    if (hi == lo) return result;
    // With both parts shown, the limits before widening are restored and given to the histogram as
    // well, so bars and lines are measured between the same two values.
    if (both) {
        lo = h.Low = commonLow;
        hi = h.High = commonHigh;
    }

    Canvas& osc = t.Oscillator;
    const int T = t.PaneTop, A = t.PaneHeight;
    const BandMap map{T, A, lo, hi};
    {
        PenStyleScope dashed(osc, 1);
        DrawLine(osc, g.PlotLeft, T, g.PlotRight, T, ChartColors[7]);
        DrawLine(osc, g.PlotLeft, T + A, g.PlotRight, T + A, ChartColors[7]);
        DrawLevelLabel(osc, g, g.LabelX, T, FormatNumber("%f", hi));
        DrawLevelLabel(osc, g, g.LabelX, T + A - 8, FormatNumber("%f", lo));
        // Without the lines the reference is the middle of the pane, where the histogram is 0
        // because MACD and signal are equal. With them it is the row of the value 0.
        if (!lines) {
            DrawLine(osc, g.PlotLeft, T + Rnd(A / 2.0), g.PlotRight, T + Rnd(A / 2.0), ChartColors[7]);
            DrawLevelLabel(osc, g, g.LabelX, T + Rnd(A / 2.0) - 10, "macd=sl");
        } else {
            DrawLine(osc, g.PlotLeft, map.Y(0), g.PlotRight, map.Y(0), clRed);
            DrawLevelLabel(osc, g, g.LabelX, map.Y(0) - 10, "macd=0");
        }
    }
    DrawPeriodLines(osc, g, v, T, A, 2);
    if (histogram) {
        TColor color = clRed;
        if (both) color = Settings.ColorTheme <= 2 ? clBlack : Settings.ColorTheme == 3 ? clSilver : clRed;
        // An offset from the top of the pane, not a pixel row, so T is added again when drawing.
        // It matches the reference line above: with A = 100 and no lines it is 50.
        const int base = lines ? map.Y(0) - T : Rnd(A / 2.0);
        const SplitBand bars{T, A, h.Low, h.High, base};
        LineWidthScope wide(2);
        for (int p = 3; p <= v.Count; ++p) {
            const double value = at(hist, p);
            if (value == 0) continue;
            const int x = PositionX(g, p);
            DrawLine(osc, x, T + base, x, bars.Y(value), color);
        }
    }
    if (lines) {
        {
            // Ends before the signal is drawn, which therefore stays thin and lies over the wider
            // MACD line.
            LineWidthScope wide(2);
            Trace line(osc, clRed);
            for (int p = 2; p <= v.Count; ++p) line.To(PositionX(g, p), map.Y(at(macd, p)), p > 2);
        }
        Trace line(osc, clGreen);
        for (int p = 2; p <= v.Count; ++p) line.To(PositionX(g, p), map.TruncY(at(signal, p)), p > 2);
    }
    // Exports from position 2, where the plotted lines begin as well, whether or not the lines are
    // switched on.
    if (t.Csv)
        t.Csv->push_back({"_MACD", shortDays, "Date,Time,Open,High,Low,Close,Volume,Macd,Sl", v, 2, v.Count,
                          {ByPosition(v, macd), ByPosition(v, signal)}});
    return result;
}

}  // namespace kvt
