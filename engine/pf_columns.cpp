/*
 * Turns price bars into Point & Figure columns in one forward pass. PFBoxSize picks a box for a
 * close, and BuildPFColumns rounds highs down and lows up to whole boxes, so that a box counts
 * once the price has covered it. The running level, the last box reached, carries the state from
 * bar to bar: a move away from it extends the current column or opens the opposite one.
 */
#include "engine/pf_columns.h"

#include <algorithm>
#include <cmath>

namespace kvt {

namespace {

struct BoxStep {
    double Below;
    double Box;
};

// The bounds must ascend, because the scan stops at the first one above the price. A price equal
// to a bound takes the next row: 99.99 gives a box of 1, 100 gives 2.
constexpr BoxStep kPriceTable[] = {
    {0.25, 0.0625}, {1, 0.125},   {5, 0.25},    {20, 0.5},    {100, 1},     {200, 2},
    {500, 4},       {1000, 5},    {5000, 10},   {7500, 15},   {10000, 20},  {12500, 25},
    {15000, 30},    {20000, 40},  {25000, 50},  {50000, 100}, {100000, 200},
};

constexpr double kPercentSteps[] = {0.0625, 0.125, 0.25, 0.5, 1, 2, 3, 4, 5, 10, 20, 50, 100, 200, 300, 400, 500};

// Rounds toward zero, which is down for prices above 0: 11.4 with a box of 1 gives 11.
double Floor(double price, double box) { return std::trunc(price / box) * box; }
double Ceil(double price, double box) { return std::ceil(price / box) * box; }

}  // namespace

double PFBoxSize(std::uint8_t type, double price, double percent) {
    if (type == kPFBoxByPrice) {
        for (const BoxStep& step : kPriceTable)
            if (price < step.Below) return step.Box;
        return 200;
    }
    if (type == kPFBoxPercent) {
        const double v = price * percent / 100;
        // Starting from the smallest step keeps the box above 0 when the share is tiny. The scan
        // keeps the last step that fits: 1 percent of 150 is 1.5 and gives 1.
        double box = kPercentSteps[0];
        for (const double step : kPercentSteps)
            if (step <= v) box = step;
        return box;
    }
    return 0;
}

Status BuildPFColumns(const PriceSeries& series, std::uint8_t boxType, std::int32_t reversal, double fromDate,
                      double untilDate, double percent, double fixedBox, PFColumnTable& table) {
    table.Count = 0;
    table.LowestBox = table.HighestBox = 0;
    if (boxType != kPFBoxByPrice && boxType != kPFBoxPercent && boxType != kPFBoxFixed)
        return Error{"unknown box type"};
    // Written as a negation so that NaN is refused too; the box is a divisor below.
    if (boxType == kPFBoxFixed && !(fixedBox > 0)) return Error{"box size not above 0"};

    const std::int32_t count = std::clamp(series.Count, 0, kMaxSeriesBars);
    const auto at = [](const auto& a, std::int32_t k) { return a[static_cast<std::size_t>(k)]; };
    const auto boxFor = [&](double close) { return boxType == kPFBoxFixed ? fixedBox : PFBoxSize(boxType, close, percent); };

    const std::int32_t startBar = FindBarByDate(series, fromDate);
    std::int32_t endBar = FindBarByDate(series, untilDate);
    // Compares days without the time, so that a last bar stamped later in the day than untilDate
    // still belongs to the range.
    if (count > 0 && DatePart(untilDate) == DatePart(at(series.Date, count))) endBar = count;
    endBar = std::min(endBar, count);

    double box = boxFor(at(series.Close, startBar));
    double level = Floor(at(series.Close, startBar), box);
    table.LowestBox = table.HighestBox = level;
    const auto setLevel = [&](double value) {
        level = value;
        table.HighestBox = std::max(table.HighestBox, level);
        table.LowestBox = std::min(table.LowestBox, level);
    };
    // Returns null once the table is full. The level then stays on the last column, which can
    // still be extended by later bars.
    const auto open = [&](char kind, double firstDate, double firstBox) -> PFColumn* {
        if (table.Count >= kMaxPFColumns) return nullptr;
        PFColumn& c = table.Columns[static_cast<std::size_t>(++table.Count)];
        c = {firstDate, firstDate, firstBox, firstBox, kind};
        return &c;
    };

    for (std::int32_t k = startBar + 1; k <= endBar; ++k) {
        box = boxFor(at(series.Close, k));
        const double high = at(series.High, k), low = at(series.Low, k), date = at(series.Date, k);
        // Until a column exists the level stays at the start bar's box. The bar that opens the
        // first column falls through, so its own move extends that column at once.
        if (table.Count == 0) {
            const double close = at(series.Close, k), before = at(series.Close, k - 1);
            if (close > before && high - level >= box)
                open('X', at(series.Date, startBar), level);
            else if (close < before && level - low >= box)
                open('O', at(series.Date, startBar), level);
            if (table.Count == 0) continue;
        }
        PFColumn& column = table.Columns[static_cast<std::size_t>(table.Count)];
        // Both tests below measure from the level before this bar, so one bar can extend its
        // column and also reverse it.
        const double from = level;
        if (column.Kind == 'X') {
            const bool rises = high - from >= box;
            const bool reverses = from - low >= reversal * box;
            if (rises) {
                column.LastDate = date;
                column.LastBox = Floor(high, box);
                setLevel(column.LastBox);
            }
            // With box 1, reversal 3, level 10, high 11.4 and low 6.8, the X column first grows to
            // 11. The fall of 3.2 from 10 then opens an O column from 10 down to 7.
            if (reverses) {
                if (PFColumn* next = open('O', date, level - box)) {
                    next->LastBox = Ceil(low, box);
                    setLevel(next->LastBox);
                }
            }
        } else {
            const bool falls = from - low >= box;
            const bool reverses = high - from >= reversal * box;
            if (falls) {
                column.LastDate = date;
                column.LastBox = Ceil(low, box);
                setLevel(column.LastBox);
            }
            if (reverses) {
                if (PFColumn* next = open('X', date, level + box)) {
                    next->LastBox = Floor(high, box);
                    setLevel(next->LastBox);
                }
            }
        }
    }
    return Status::Ok();
}

}  // namespace kvt
