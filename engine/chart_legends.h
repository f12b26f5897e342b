#pragma once
// The legends of a chart's drawing pass: what one legend is, where the legends
// of the price pane stand, their font size and the number format of the values
// they show. Plain values; the drawing pass writes legends with them and the
// chart window keeps the list of the last pass.
#include <string>

#include "platform/sys/tcolor.h"

namespace kvt {

// One legend written by the drawing pass.
struct ChartLegend {
    int X = 0;
    int Y = 0;
    std::string Text;
    bool OnOscillator = false;  // on the oscillator image, else the price image
    TColor Color = 0;
    // Written; a legend of the price image that finds no room among the chart's
    // labels is left out.
    bool Shown = true;
};

// The legend row of the price pane: the legends stand at y 2 (9 for fonts above 8
// points), from x = plot left + 3, each one step further right.
class PriceLegendRow {
public:
    PriceLegendRow(int plotLeft, int fontSize);
    // The default step d: 90 up to 8 points, 110 up to 12, 130 above.
    static int Step(int fontSize);
    static int Top(int fontSize);
    int X() const { return plotLeft_ + offset_ + 3; }
    int Y() const { return top_; }
    int D() const { return step_; }
    void Advance(int pixels) { offset_ += pixels; }

private:
    int plotLeft_;
    int top_;
    int step_;
    int offset_ = 0;
};

// The legend font: one point below the settings' font size.
int LegendFontSize(int fontSize);

// "%f" (two decimals); "%.4f" when the absolute last close is below 10; "%.0f"
// when it is above 10000.
std::string LegendNumberFormat(double lastClose);
std::string FormatLegendValue(double value, double lastClose);

}  // namespace kvt
