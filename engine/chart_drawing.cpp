#include "engine/chart_drawing.h"

#include <QImage>

#include "database/color_themes.h"
#include "engine/canvas_primitives.h"
#include "engine/chart_indicators.h"
#include "engine/stock_graph.h"
#include "platform/ui/canvas.h"

namespace kvt {

namespace {

constexpr const char* kLegendFont = "Arial";
// A legend whose place in the row is taken looks for one up to this many rows lower.
constexpr int kLegendRowsDown = 2;

}  // namespace

ChartPass::ChartPass(TStockGraph& graph, Canvas& price, Canvas& scratch, const ChartDrawingRequest& request,
                     ChartDrawingResult& result)
    : Graph(graph),
      Price(price),
      Request(request),
      result_(result),
      oscillator_(&scratch),
      row_(graph.PlotLeft, request.FontSize),
      fontSize_(LegendFontSize(request.FontSize)),
      first_(LineColors[1]),
      lastClose_(graph.LastClose()) {}

void ChartPass::LayOutPanes() {
    oscillator_ = &Request.LayOutPanes();
    paneTop_ = 0;
    laidOut_ = true;
}

PainterTarget ChartPass::Target() const {
    // Before the layout only price lines draw; they get no band.
    return laidOut_ ? TargetAt(paneTop_, Request.PaneHeight - 5) : TargetAt(0, 0);
}

PainterTarget ChartPass::TargetAt(int top, int height) const {
    return PainterTarget{Price, *oscillator_, top, height, Request.CsvExport ? &result_.Csv : nullptr};
}

void ChartPass::NextPane() {
    paneTop_ += Request.PaneHeight + 1;
    const int w = oscillator_->Width();
    DrawLine(*oscillator_, 0, paneTop_ - 1, w, paneTop_ - 1, clGray);
    DrawLine(*oscillator_, 0, paneTop_ - 2, w, paneTop_ - 2, clGray);
}

std::string ChartPass::Num(double value) const { return FormatLegendValue(value, lastClose_); }

void ChartPass::Legend(const std::string& text, TColor color, int step) {
    LegendAt(Price, row_.X(), row_.Y(), color, text, false, fontSize_);
    row_.Advance(step);
}

void ChartPass::OscLegend(const std::string& text, TColor color) {
    LegendAt(*oscillator_, Graph.PlotLeft + 3, paneTop_, color, text, true, fontSize_);
}

void ChartPass::LegendAt(Canvas& canvas, int x, int y, TColor color, const std::string& text, bool oscillator,
                         int size) {
    canvas.Brush.SetStyle(BrushStyle::Clear);
    ChartLegend legend{x, y, text, oscillator, color};
    legend.Shown = DrawLabel(canvas, x, y, size, color, text, kLegendFont, kLegendRowsDown, &legend.Y);
    result_.Legends.push_back(std::move(legend));
}

ChartDrawingResult DrawChartIndicators(TStockGraph& graph, Canvas& price, ChartIndicatorSet& set,
                                       const ChartDrawingRequest& request) {
    ChartDrawingResult result;
    result.Scale = request.Scale;
    // The price lines drawn before the layout never touch the oscillator image.
    QImage scratchImage(1, 1, QImage::Format_RGB32);
    Canvas scratch(scratchImage);
    ChartPass pass(graph, price, scratch, request, result);
    // What the rows draw on the price image stays in the price pane, and their
    // legends take places there among the chart's labels.
    const PaneScope pane(price, graph.Labels, graph.PricePlot(price.Width()));
    const auto table = ChartIndicatorTable();
    for (const ChartIndicator& row : table)
        if (row.Stage == DrawStage::BeforePaneLayout && row.Drawn(set)) row.Draw(pass, set);
    pass.LayOutPanes();
    for (const ChartIndicator& row : table)
        if (row.Stage == DrawStage::AfterPaneLayout && row.Drawn(set)) row.Draw(pass, set);
    return result;
}

}  // namespace kvt
