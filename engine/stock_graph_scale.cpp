// The coordinates of a chart series: the visible range, the price and volume
// scales, the horizontal layout of the bars and the conversions between pixels,
// dates, bar indexes and prices.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "database/settings_record.h"
#include "engine/chart_flags.h"
#include "engine/stock_graph.h"
#include "platform/sys/number_format.h"

namespace kvt {

namespace {

// Pixel values stay within this distance of the image, so that a far date or
// price never turns into an integer the painters' arithmetic overflows on.
constexpr std::int64_t kPixelLimit = 1'000'000;

std::int32_t ToPixel(double value) {
    return static_cast<std::int32_t>(SafeRound(value, -kPixelLimit, kPixelLimit, 0));
}

// 26 May 2010: the volumes of these securities on that day are left out of the
// volume scale (the painter marks them instead).
constexpr int kExcludedVolumeDay = 40324;
constexpr std::array<std::int32_t, 8> kExcludedVolumeNumbers{1, 1333, 1334, 1337, 604611, 629014, 662577, 695437};

// The first day of the period of the chart's bars (its day, week, month, quarter or
// year) that holds the date. A week starts on Sunday, or on Monday where the
// security's weeks run from Monday to Friday.
TDateTime PeriodStartOf(TDateTime date, ChartPeriod period, std::uint8_t weekStart) {
    if (!(date >= 1 && date <= kLastCalendarDay)) return date;
    const TDateTime day = std::floor(date);
    int year = 0, month = 0, dayOfMonth = 0;
    DecodeDate(day, year, month, dayOfMonth);
    switch (period) {
        case ChartPeriod::Weeks: {
            const int firstWeekday = weekStart == 6 ? 2 : 1;
            return day - (DayOfWeek(day) - firstWeekday + 7) % 7;
        }
        case ChartPeriod::Months: return EncodeDate(year, month, 1);
        case ChartPeriod::Quarters: return EncodeDate(year, (month - 1) / 3 * 3 + 1, 1);
        case ChartPeriod::Years: return EncodeDate(year, 1, 1);
        default: return day;
    }
}

// The most a left scale's column may take of an image: half of it, or the margin
// the plot leaves when that is wider (as much as a right scale has).
std::int32_t LeftColumnRoom(std::int32_t imageWidth, std::int32_t plotWidth) {
    return std::max(imageWidth / 2, imageWidth - plotWidth);
}

// A price on the logarithmic scale; a bound that is not positive counts as 0.
double LogBound(double bound) { return bound > 0 ? std::log10(bound) : 0; }

}  // namespace

BarWidths ChooseBarWidths(double s, bool noAutoWidth) {
    if (noAutoWidth) return BarWidths{s > 4 ? 2 : 1, 1, 1, 1};
    struct Row {
        double above;
        BarWidths widths;
    };
    static constexpr std::array<Row, 9> kRows{{
        {30, {11, 4, 7, 3}},
        {25, {9, 3, 7, 3}},
        {22, {9, 3, 5, 3}},
        {17, {5, 2, 5, 3}},
        {12, {3, 1, 3, 3}},
        {8, {3, 1, 2, 3}},
        {7, {2, 1, 2, 3}},
        {4, {2, 1, 1, 2}},
        {2, {1, 1, 1, 2}},
    }};
    for (const Row& row : kRows)
        if (s > row.above) return row.widths;
    return BarWidths{};
}

void TStockGraph::SetVisibleRange(TDateTime fromDate, TDateTime untilDate) {
    FirstVisibleBar = 0;
    LastVisibleBar = 0;
    const bool exact = Intraday == 1;
    const std::int32_t count = std::min(Count, kMaxChartBars);
    for (std::int32_t i = 1; i <= count && (FirstVisibleBar == 0 || LastVisibleBar == 0); ++i) {
        const TDateTime date = Dates[Slot(i)];
        if (FirstVisibleBar == 0 && CompareDates(exact, fromDate, date) != 1) FirstVisibleBar = i;
        if (LastVisibleBar == 0 && untilDate != 0 && CompareDates(exact, untilDate, date) != 1) LastVisibleBar = i;
    }
    if (FirstVisibleBar == 0) FirstVisibleBar = 1;
    if (LastVisibleBar == 0) LastVisibleBar = count;
    // A from-date after the until-date shows the until bar alone.
    if (FirstVisibleBar > LastVisibleBar) FirstVisibleBar = std::max(1, LastVisibleBar);
}

bool TStockGraph::IsExtremeVolume(std::int32_t i, std::int32_t first, std::int32_t last) const {
    if (CancelExtremeVolumes == 0 || Intraday == 0) return false;
    if (i == first || i == last) return true;
    const int day = DatePart(Dates[Slot(i)]);
    if (day != DatePart(Dates[Slot(i + 1)]) || day != DatePart(Dates[Slot(i - 1)])) return true;
    const std::int64_t v = Volume[Slot(i)];
    const std::int64_t before = Volume[Slot(i - 1)], after = Volume[Slot(i + 1)];
    return (before != 0 && v > 10 * before) || (after != 0 && v > 10 * after);
}

bool TStockGraph::IsExcludedVolumeBar(std::int32_t i) const {
    if (Intraday != 0 || Period != "DAYS") return false;
    const std::int32_t number = Security.Number;  // a copy: the record is packed
    return DatePart(Dates[Slot(i)]) == kExcludedVolumeDay &&
           std::find(kExcludedVolumeNumbers.begin(), kExcludedVolumeNumbers.end(), number) !=
               kExcludedVolumeNumbers.end();
}

void TStockGraph::ComputeScaleRange(std::uint8_t withVolumes, double maxMargin, double minMargin) {
    double low = 1e9, high = -1e7;
    if (withVolumes) {
        VolumeMin = 1000000;
        VolumeMax = 0;
    }
    const bool wicks = GraphKind == "BARS" || GraphKind == "CANDLES" || GraphKind == "CANDLES4";
    const std::int32_t first = std::max(1, FirstVisibleBar);
    const std::int32_t last = std::min({LastVisibleBar, Count, kMaxChartBars});
    auto skipVolume = [&](std::int32_t i) { return IsExcludedVolumeBar(i) || IsExtremeVolume(i, first, last); };

    for (std::int32_t i = first; i <= last; ++i) {
        const std::size_t s = Slot(i);
        if (Close[s] != 0 && Close[s] < low) low = Close[s];
        if (wicks && Low[s] != 0 && Low[s] < low) low = Low[s];
        if (Close[s] > high) high = Close[s];
        if (wicks && High[s] > high) high = High[s];
        if (withVolumes && !skipVolume(i)) VolumeMax = std::max(VolumeMax, Volume[s]);
    }
    if (withVolumes) VolumeMin = 0;
    if (low > high) {
        // Nothing visible has a price: an empty scale, which the painter leaves blank.
        PriceMin = PriceMax = 0;
        return;
    }

    // The comparison window passes -1 as both margins; they are always relative there.
    const bool absolute = Settings.ChangePercent == 1 && ComparisonMode != 1;
    const double u = maxMargin, d = minMargin;
    if (Intraday == 1) {
        high *= 1.002;
        low *= 0.998;
        if (!absolute) {
            if (u > 0) high *= 1 + u / 1000;
            if (d > 0) low *= 1 - d / 1000;
        } else if (u != 0) {
            high = u;
        }
    } else {
        if (PriceScale != 2) {
            const double pad = (high - low) * 0.01;
            high += pad;
            low -= pad;
        }
        if (!absolute) {
            if (u != 0) high *= 1 + u / 100;
            if (d != 0) low *= 1 - d / 100;
        } else if (u != 0) {
            high = u;
        }
    }
    if (absolute && d != 0) low = d;
    PriceMin = low;
    PriceMax = high;
}

void TStockGraph::LayoutBars(std::int32_t imageWidth) {
    if (imageWidth <= 0) imageWidth = FullWidth;
    // Where the run of bars ends when nothing needs more room beside it.
    double runEnd = 0;
    if (ScalePosition == 1) {
        LeftScaleRatio = LeftScaleWidth;
        PlotLeft = ToPixel(PlotWidth * LeftScaleRatio);
        runEnd = PlotLeft + PlotWidth * 0.95;
        LabelX = 3;
        PlotRight = PlotWidth + 100;
        // The labels stand beside the plot, not over it: on a narrow chart the plot
        // starts right of the widest of them and moves into the margin the image
        // keeps right of it (the bars keep half the image, or the plot's width when
        // the margin is wider; labels that would take more are left out instead).
        const std::int32_t wanted = LabelX + ScaleLabelWidth + 2;
        const std::int32_t image = imageWidth > 0 ? imageWidth : PlotWidth;
        if (ScaleLabelWidth > 0 && wanted > PlotLeft && wanted <= LeftColumnRoom(image, PlotWidth)) {
            const double shifted = runEnd + (wanted - PlotLeft);
            runEnd = std::min(shifted, std::max(runEnd, image - PlotWidth * 0.05));
            PlotLeft = wanted;
        }
    } else {
        LeftScaleRatio = 0;
        PlotLeft = 0;
        runEnd = PlotWidth * 0.95;
        LabelX = PlotWidth;
        PlotRight = PlotWidth;
        // Labels wider than the image leaves right of the plot narrow the plot (to no
        // less than half of it; wider labels are left out instead).
        if (ScaleLabelWidth > 0 && imageWidth > 0 && PlotWidth + ScaleLabelWidth > imageWidth &&
            imageWidth - ScaleLabelWidth >= PlotWidth / 2) {
            PlotRight = LabelX = imageWidth - ScaleLabelWidth;
            runEnd -= PlotWidth - PlotRight;
        }
    }
    VolumeBottom = PlotHeight;
    const std::int32_t visible = std::clamp(LastVisibleBar - FirstVisibleBar + 1, 0, kMaxChartBars);
    BarSpacing = std::max(0.0, runEnd - PlotLeft) / (visible + 1);
    double x = PlotLeft;
    for (std::int32_t k = 1; k <= visible; ++k) {
        x += BarSpacing;
        VisibleX[Slot(k)] = ToPixel(x);
    }
    CandleBodyWidth = ChooseBarWidths(BarSpacing, Settings.NoAutoWidth != 0).CandleBody;
}

std::int32_t TStockGraph::ScaleLabelRoom(std::int32_t imageWidth) const {
    if (imageWidth <= 0) return std::numeric_limits<std::int32_t>::max();
    if (ScalePosition == 1)
        return std::max(ToPixel(PlotWidth * LeftScaleWidth), LeftColumnRoom(imageWidth, PlotWidth)) - 5;
    return imageWidth - PlotWidth / 2;
}

double TStockGraph::PricePaneHeight() const {
    if (ShowVolumes == 1) {
        const double normal = PlotHeight * 0.8;
        if (normal >= LeastPricePane) return normal;
        // A low chart: the volume band gives way to the bars.
        if (VolumeBandShown()) return LeastPricePane;
    }
    const double normal = PlotHeight - static_cast<double>(kPriceFrameRows);
    if (normal >= LeastPricePane) return normal;
    return std::min<double>(LeastPricePane, PlotHeight - kLowChartFrameRows);
}

bool TStockGraph::VolumeBandShown() const {
    return ShowVolumes == 1 && (PlotHeight * 0.8 >= LeastPricePane || PlotHeight - LeastPricePane >= kLeastVolumeBand);
}

double TStockGraph::VolumeBandHeight() const {
    const double h = PricePaneHeight();
    return h == PlotHeight * 0.8 ? 0.2 * PlotHeight : PlotHeight - h;
}

double TStockGraph::VolumeBandMiddle() const {
    const double h = PricePaneHeight();
    return h == PlotHeight * 0.8 ? PlotHeight * 0.9 : (h + PlotHeight) / 2;
}

std::int32_t TStockGraph::PriceBottom() const {
    const double h = PricePaneHeight();
    const int bands = std::max<int>(1, GridCount);
    const double band = h / bands;
    double bottom = 0;
    for (int b = 0; b < bands; ++b) bottom = RoundHalfEven(bottom + band);
    // The sums drift a few rows past the pane; on a low chart they stop at the row
    // under the plot, above the date axis.
    return std::min(ToPixel(bottom), PlotHeight + 1);
}

namespace {

// The right end of the plot: the grid's end, within the image; with the scale on
// the right a pixel short of its labels, so that nothing in the plot touches them.
std::int32_t PlotEnd(std::int32_t plotRight, std::int32_t imageWidth, bool scaleOnRight) {
    return (imageWidth > 0 ? std::min(plotRight, imageWidth) : plotRight) - (scaleOnRight ? 1 : 0);
}

}  // namespace

PaneRect TStockGraph::PricePlot(std::int32_t imageWidth) const {
    const std::int32_t right = PlotEnd(PlotRight, imageWidth > 0 ? imageWidth : FullWidth, ScalePosition != 1);
    return {PlotLeft + 1, 0, right, PriceBottom()};
}

PaneRect TStockGraph::VolumePlot(std::int32_t imageWidth) const {
    const PaneRect plot = PricePlot(imageWidth);
    return {plot.Left, plot.Bottom + 1, plot.Right, VolumeBottom};
}

PaneRect TStockGraph::PriceColumn(std::int32_t imageWidth) const {
    const std::int32_t width = imageWidth > 0 ? imageWidth : FullWidth;
    if (ScalePosition == 1) return {0, 0, PlotLeft, PriceBottom()};
    return {PlotRight, 0, width > 0 ? width : PlotRight, PriceBottom()};
}

PaneRect TStockGraph::DateAxis(std::int32_t imageWidth, std::int32_t imageHeight) const {
    // Below the period lines and the volume band's two bottom lines.
    return {0, VolumeBottom + 2, imageWidth, imageHeight};
}

std::int32_t TStockGraph::NearestPosition(double x) const {
    const std::int32_t visible = std::clamp(LastVisibleBar - FirstVisibleBar + 1, 1, kMaxChartBars);
    std::int32_t k = visible;
    for (std::int32_t p = 1; p <= visible; ++p) {
        if (VisibleX[Slot(p)] >= x) {
            k = p;
            break;
        }
    }
    if (k > 1 && x - VisibleX[Slot(k - 1)] < VisibleX[Slot(k)] - x) --k;
    return k;
}

TDateTime TStockGraph::XToDate(std::int32_t xPixel) const {
    const std::int32_t visible = LastVisibleBar - FirstVisibleBar + 1;
    if (Count < 1 || visible < 1) return 0;
    const double x = xPixel;
    const double lastX = XAtPosition(visible), firstX = XAtPosition(1);
    const bool rightOf = lastX < 0.99 * x, leftOf = firstX > 1.01 * x;
    if (!rightOf && !leftOf) return DateAt(FirstVisibleBar + NearestPosition(x) - 1);
    const double pxStep = (lastX - firstX) / visible;
    const double dayStep = (DateAt(LastVisibleBar) - DateAt(FirstVisibleBar)) / visible;
    double n = 0;
    if (pxStep > 0) n = rightOf ? (x - lastX) / pxStep : (firstX - x) / pxStep;
    return rightOf ? DateAt(LastVisibleBar) + n * dayStep : DateAt(FirstVisibleBar) - n * dayStep;
}

TDateTime TStockGraph::NearestBarDate(std::int32_t x) const {
    if (Count < 1 || LastVisibleBar < FirstVisibleBar) return 0;
    return DateAt(FirstVisibleBar + NearestPosition(x) - 1);
}

bool TStockGraph::ShowsPoint(TDateTime date, double price) const {
    if (Count < 1 || LastVisibleBar < FirstVisibleBar) return false;
    // A bar of days, weeks or months is dated on the last day of its period and
    // stands for the dates after the bar before it, as DateToX places them. The first
    // bar in view does too, the bar before it out of view; the first bar of the
    // series stands for its whole period.
    const auto inFirstBar = [&] {
        if (date >= FirstVisibleDate()) return true;
        if (Intraday == 1) return false;
        if (FirstVisibleBar > 1) return date > DateAt(FirstVisibleBar - 1);
        return date >= PeriodStartOf(FirstVisibleDate(), PeriodFromName(Period), WeekStart);
    };
    return inFirstBar() && date <= LastVisibleDate() && PriceMin <= price && price <= PriceMax;
}

std::int32_t TStockGraph::DateToX(TDateTime date) const {
    const std::int32_t visible = LastVisibleBar - FirstVisibleBar + 1;
    if (!(date >= 1 && date <= 10000000) || Count < 1 || visible < 1) return 0;
    const TDateTime firstDate = DateAt(FirstVisibleBar), lastDate = DateAt(LastVisibleBar);
    if (date >= firstDate && date <= lastDate) {
        // The first bar on or after the date, by halving: the bars are in date order.
        const std::int32_t last = std::clamp(LastVisibleBar, 0, kMaxChartBars);
        const auto first = Dates.begin() + 1, end = first + last;
        const auto found = std::partition_point(first, end, [date](TDateTime d) { return d < date; });
        if (found == end) return XAtPosition(visible);
        const auto i = static_cast<std::int32_t>(found - Dates.begin());
        return XAtPosition(std::max(1, i - FirstVisibleBar + 1));
    }
    const double lastX = XAtPosition(visible), firstX = XAtPosition(1);
    const double pxStep = (lastX - firstX) / visible;
    const double dayStep = (lastDate - firstDate) / visible;
    const bool rightOf = date > lastDate;
    double n = 0;
    if (dayStep != 0) n = rightOf ? (date - lastDate) / dayStep : (firstDate - date) / dayStep;
    const double t = static_cast<double>(SafeRound(n * pxStep, -kPixelLimit, kPixelLimit, 0));
    return ToPixel(rightOf ? lastX + t : firstX - t);
}

double TStockGraph::XToBarIndex(double x) const {
    const std::int32_t visible = LastVisibleBar - FirstVisibleBar + 1;
    if (Count < 1 || visible < 1) return 0;
    const double lastX = XAtPosition(visible), firstX = XAtPosition(1);
    if (lastX < 0.99 * x) {
        const double pxStep = (lastX - firstX) / visible;
        return LastVisibleBar + (pxStep > 0 ? (x - lastX) / pxStep : 0);
    }
    return NearestPosition(x) + FirstVisibleBar - 1;
}

double TStockGraph::YToPrice(std::int32_t y) const {
    const double h = PricePaneHeight();
    if (h == 0) return 0;
    if (PriceScale == 2) {
        const double lo = LogBound(PriceMin), hi = LogBound(PriceMax);
        return std::pow(10.0, (h * lo - (hi - lo) * (y - h)) / h);
    }
    return (h * PriceMin - (PriceMax - PriceMin) * (y - h)) / h;
}

std::int32_t TStockGraph::PriceToY(double price) const {
    const double h = PricePaneHeight();
    if (PriceScale == 2) {
        const double lo = LogBound(PriceMin), hi = LogBound(PriceMax);
        if (hi == lo) return 0;
        // No logarithm exists for a price at or below 0: it sits on the pane's bottom.
        if (!(price > 0)) return ToPixel(h);
        return ToPixel(h - h * (std::log10(price) - lo) / (hi - lo));
    }
    if (PriceMax == PriceMin) return 0;
    return ToPixel(h - h * (price - PriceMin) / (PriceMax - PriceMin));
}

}  // namespace kvt
