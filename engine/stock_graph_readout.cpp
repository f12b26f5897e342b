// The status-bar texts of one bar of a chart series.
#include <algorithm>
#include <cmath>

#include "database/text_utils.h"
#include "engine/stock_graph.h"
#include "platform/sys/number_format.h"

namespace kvt {

// Turns one bar of the series into the texts of a status-bar read-out. The bar is picked by index
// or by date and then held inside the visible range. Its change is measured against a reference
// bar, and the texts are filled in only when the date matches the bar or lies at or beyond an end
// of the visible range. The close picks one number format, which the four prices share.
std::string ReadoutPriceFormat(double close) {
    const std::string text = FloatToStr(close);
    const std::size_t dot = text.find('.');
    // Counted from 1, so it grows with the digits before the point: 12.5 gives 3 and four
    // decimals, 12345.5 gives 6 and none. Text without a point gives 0 and falls through to the
    // default.
    const std::size_t position = dot == std::string::npos ? 0 : dot + 1;
    if (position == 2 || position == 3) return "%1.4f";
    if (position == 5) return "%f";
    if (position >= 6 && position <= 10) return "%5.0f";
    return "%f";
}

namespace {

std::string PercentText(double value) { return FormatNumber("%f", value) + "%"; }

}  // namespace

BarReadout TStockGraph::GetBarReadout(std::int32_t index, TDateTime date, std::uint8_t wantTrendPower) const {
    BarReadout out;
    const std::int32_t count = std::min(Count, kMaxChartBars);
    if (count < 1) return out;

    std::int32_t bar = index;
    // Index 0 means search by date: the first bar on or after it, or the last visible bar when all
    // up to there are earlier.
    if (bar == 0) {
        const std::int32_t last = std::clamp(LastVisibleBar, 1, count);
        bar = last;
        for (std::int32_t i = 1; i <= last; ++i) {
            if (Dates[Slot(i)] >= date) {
                bar = i;
                break;
            }
        }
    }
    bar = std::clamp(bar, 1, count);
    // The read-out follows the visible range: a bar scrolled out of it gives way to
    // the nearest visible one.
    if (FirstVisibleBar >= 1 && FirstVisibleBar <= LastVisibleBar)
        bar = std::clamp(bar, FirstVisibleBar, std::min(LastVisibleBar, count));
    // Filled before the date test below, so it is returned even when the texts stay empty.
    if (wantTrendPower && index > 0) out.TrendPower = ComputeTrendPower(bar, out.Pivots);

    // Intraday bars compare with the close of the previous day, daily bars with the bar before.
    std::int32_t reference = bar > 1 ? bar - 1 : 1;
    // Walks back to the last bar of an earlier day, or stops at bar 1 when there is none.
    if (Intraday == 1) {
        const int day = DatePart(Dates[Slot(bar)]);
        reference = bar;
        while (reference > 1 && DatePart(Dates[Slot(reference)]) == day) --reference;
    }
    const double close = Close[Slot(bar)];
    const double referenceClose = Close[Slot(reference)];
    double change = 0;
    if (bar > 1 && referenceClose != 0)
        change = PriceScale == 1 ? close - referenceClose : (close - referenceClose) / referenceClose * 100;
    // Smaller moves count as unchanged, so 0.004 reads "0.0" without a sign.
    if (std::fabs(change) < 0.01) change = 0;

    const bool show = DatePart(Dates[Slot(bar)]) == DatePart(date) || date >= LastVisibleDate() ||
                      date <= FirstVisibleDate();
    if (!show) return out;

    // The close widens the range: a low of 10.2 with a close of 10 reads as 10.
    const double high = std::max(High[Slot(bar)], close);
    const double low = Low[Slot(bar)] > close ? close : Low[Slot(bar)];
    const double open = Open[Slot(bar)];
    const std::string format = ReadoutPriceFormat(close);
    auto price = [&](double value) { return FormatThousands(FormatNumber(format, value)); };

    out.DateText = DateObject(bar).GetDisplayText(Intraday == 1);
    out.CloseText = price(close);
    out.LowText = price(low);
    out.HighText = price(high);
    out.VolumeText = FormatThousands(IntToStr(Volume[Slot(bar)]));
    out.OpenText = price(open);
    if (change > 0)
        out.ChangeText = "+" + PercentText(change);
    else if (change < 0)
        out.ChangeText = PercentText(change);
    else
        out.ChangeText = "0.0";
    if (open != 0) out.OpenCloseText = PercentText((close - open) / open * 100);
    // The gap is taken from the bar just before, on intraday charts too, unlike the change.
    const double previousClose = bar > 1 ? Close[Slot(bar - 1)] : 0;
    if (open != 0 && previousClose != 0) out.GapText = PercentText((open - previousClose) / previousClose * 100);
    if (high != 0 && low != 0) out.RangeText = PercentText((high - low) / low * 100);
    return out;
}

}  // namespace kvt
