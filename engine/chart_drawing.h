#pragma once
// The drawing pass of a chart's indicators: over a freshly painted series it walks
// the chart indicator table (chart_indicators.h) in its order, lets every row that
// is switched on paint and write its legends, and returns what the chart window
// needs as values: the legends, the oscillator scale for the next paint, the
// values a value export writes and the painters that failed. The chart window,
// the tests and the benchmarks call it alike.
//
// The price lines of the first rows are drawn before the oscillator panes are laid
// out (the layout may resize the oscillator image); the request's LayOutPanes does
// the layout and gives the canvas of the new oscillator image.
//
// GUI thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/chart_legends.h"
#include "engine/indicator_frame.h"
#include "engine/indicator_painters.h"
#include "engine/indicator_settings.h"
#include "platform/sys/run_noting.h"
#include "platform/sys/tcolor.h"

namespace kvt {

class Canvas;
class TStockGraph;

struct ChartDrawingRequest {
    // Lays out the oscillator panes for the switches and gives the canvas of the
    // oscillator image to draw the panes on.
    std::function<Canvas&()> LayOutPanes;
    int PaneHeight = 0;
    int FontSize = 8;             // the settings' font size
    int ColorTheme = 0;
    bool DoubleBollinger = false;  // a second Bollinger band at 1.5 times the deviation
    std::int32_t ArmsSeries = 0;   // the breadth series of the Arms pane; 0 when the chart has none
    BandScale Scale;               // the oscillator scale kept from the previous pass
    bool CsvExport = false;        // gather the values of a value export
};

// A painter that threw: the pass goes on without its values.
struct DrawingFailure {
    std::string Source;
    std::string What;
};

struct ChartDrawingResult {
    std::vector<ChartLegend> Legends;       // in the order written
    BandScale Scale;                        // the oscillator scale for the next paint
    std::vector<IndicatorCsvValues> Csv;          // in the order the painters ran; empty without CsvExport
    std::vector<DrawingFailure> Failures;   // in the order they happened
};

// Draws every indicator of set that is on. The periods of ATR, OBOS, DMI and CCI
// are raised to their floors in set when their pane is drawn.
ChartDrawingResult DrawChartIndicators(TStockGraph& graph, Canvas& price, ChartIndicatorSet& set,
                                       const ChartDrawingRequest& request);

// The state of one pass that the rows of the table draw with.
class ChartPass {
public:
    // scratch stands for the oscillator canvas until the panes are laid out.
    ChartPass(TStockGraph& graph, Canvas& price, Canvas& scratch, const ChartDrawingRequest& request,
              ChartDrawingResult& result);

    TStockGraph& Graph;
    Canvas& Price;
    const ChartDrawingRequest& Request;

    // The oscillator canvas: a scratch one until the panes are laid out.
    Canvas& Oscillator() const { return *oscillator_; }
    void LayOutPanes();
    // The painters' target: the band of the current pane.
    PainterTarget Target() const;
    PainterTarget TargetAt(int top, int height) const;
    int PaneTop() const { return paneTop_; }
    // The next pane starts below two gray separator lines.
    void NextPane();

    // The legend row of the price pane.
    PriceLegendRow& Row() { return row_; }
    int D() const { return row_.D(); }
    int FontSize() const { return fontSize_; }
    TColor First() const { return first_; }
    // A value in the legends' number format.
    std::string Num(double value) const;

    // A legend at the next place of the price row, which then moves by step.
    void Legend(const std::string& text, TColor color, int step);
    // A legend at the top of the current pane.
    void OscLegend(const std::string& text, TColor color);
    // A legend anywhere, in the legend font or in size.
    void LegendAt(Canvas& canvas, int x, int y, TColor color, const std::string& text, bool oscillator, int size);

    // Runs a painter; a failure is noted under source and the pass goes on with a
    // value-initialised result.
    template <class Fn>
    auto Run(const char* source, Fn&& fn) -> std::invoke_result_t<Fn> {
        return RunNoting(std::forward<Fn>(fn),
                         [&](const char* what) { result_.Failures.push_back({source, what}); });
    }

    BandScale& Scale() { return result_.Scale; }

private:
    ChartDrawingResult& result_;
    Canvas* oscillator_;
    int paneTop_ = 0;
    bool laidOut_ = false;
    PriceLegendRow row_;
    int fontSize_;
    TColor first_;
    double lastClose_;
};

}  // namespace kvt
