/*
 * Sets the price legends' start, height and spacing from the font size, and their decimals from
 * the last close.
 */
#include "engine/chart_legends.h"

#include <cmath>

#include "platform/sys/number_format.h"

namespace kvt {

PriceLegendRow::PriceLegendRow(int plotLeft, int fontSize)
    : plotLeft_(plotLeft), top_(Top(fontSize)), step_(Step(fontSize)) {}

int PriceLegendRow::Step(int fontSize) {
    if (fontSize <= 8) return 90;
    if (fontSize <= 12) return 110;
    return 130;
}

int PriceLegendRow::Top(int fontSize) { return fontSize > 8 ? 9 : 2; }

int LegendFontSize(int fontSize) { return fontSize - 1; }

std::string LegendNumberFormat(double lastClose) {
    if (std::fabs(lastClose) < 10) return "%.4f";
    // The sign counts here, so -20000 goes on to "%f", as do exactly 10 and 10000.
    if (lastClose > 10000) return "%.0f";
    return "%f";
}

std::string FormatLegendValue(double value, double lastClose) {
    // The last close alone picks the format: 0.5 beside a close of 250 gets "%f".
    return FormatNumber(LegendNumberFormat(lastClose), value);
}

}  // namespace kvt
