/*
 * Holds a chart's bars and the stretch of them in view: it sets up a chart for a security, takes
 * updates to the newest bar and converts between dates, bar numbers and positions. Bars occupy
 * slots 1 to Count of parallel arrays, so whatever moves a bar has to move it in each of them.
 * Create fixes margins, display and modes before it loads the bars. A new bar is opened by
 * AppendBar with zero prices and volume, which the SetLast methods then fill.
 */
#include "engine/stock_graph.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "database/globals.h"
#include "database/logs.h"
#include "database/price_series.h"
#include "database/settings_record.h"
#include "engine/chart_flags.h"
#include "platform/sys/number_format.h"

namespace kvt {

// Applied in steps, the later ones overriding the earlier: font size 12 gives 80 and 25, and
// settings margins of 60 and 20 then make that 65 and 25. With settings of 70 and 30 it stays at
// 80 and 25.
ChartMargins MarginsForFont(std::int32_t xMargin, std::int32_t yMargin, std::uint8_t fontSize,
                            std::uint8_t settingsXMargin, std::uint8_t settingsYMargin) {
    ChartMargins m{xMargin, yMargin};
    if (fontSize == 12) m = {80, 25};
    if (fontSize == 14) m = {120, 35};
    // The settings' own margins decide here, not the ones reached above.
    if (fontSize > 8) {
        if (settingsYMargin < 25) m.Vertical = 25;
        if (settingsXMargin < 65) m.Horizontal = 65;
    }
    return m;
}

// The inverse of the plot layout: from the rows wanted for prices to the height of the image. With
// volumes the +3 rounds the division up, so a pane of 201 rows gives a plot of 252, whose 80 % is
// 201.6; rounding down to 251 would leave only 200.8.
std::int32_t ImageHeightForPricePane(std::int32_t pane, bool volumes, std::int32_t verticalMargin) {
    const std::int32_t rows = std::max(0, pane);
    // The plot whose 80 % (with the band) or whose rows less the frame hold the pane.
    const std::int32_t plot = volumes ? (rows * 5 + 3) / 4 : rows + kPriceFrameRows;
    return plot + std::max(0, verticalMargin);
}

TStockGraph::TStockGraph() { DatesOwned = 1; }

std::unique_ptr<TStockGraph> TStockGraph::Create(const SecurityRecord& security, const GraphCreateArgs& args) {
    auto graph = std::make_unique<TStockGraph>();
    TStockGraph& g = *graph;
    const ChartMargins margins =
        MarginsForFont(args.XMargin, args.YMargin, Settings.FontSize, Settings.XMargin, Settings.YMargin);
    // Works on a copy, so that switching ElderBars off does not reach the caller's arguments.
    GraphDisplay display = args.Display;
    display.ElderBars = 0;
    g.SetDisplay(display);
    g.WeekStart = WeekStartFor(security.Group, security.Subtype);
    g.PlotWidth = args.Width - margins.Horizontal;
    g.VerticalMargin = margins.Vertical;
    // Needs VerticalMargin, so it has to follow the line above.
    g.SetImageHeight(args.Height, args.LeastPricePane);
    g.ShowDividendMarks = 0;
    g.CursorIndex = 0;
    g.ComparisonMode = ComparisonBuilding == 'c' ? 1 : 0;
    // 3 is not one of the relative views, which are 1, 2 and security numbers above 3, so it means
    // no relative view.
    g.RelativeMode = args.RelativeMode == 3 ? 0 : args.RelativeMode;
    g.ScalePosition = args.ScaleSide;
    g.PercentApplied = 0;

    // The caller still gets an object, with its layout set but no bars loaded.
    if (security.Number == 0) return graph;
    g.Security = security;
    g.Intraday = security.Group == 7 ? 1 : 0;
    const TDateTime now = CurrentDateTime.load();
    if (g.Intraday) {
        g.LoadIntradayChart(now);
    } else {
        // A failing load leaves what was loaded so far; the window refuses a
        // chart of fewer than two bars.
        RunOrLog("LoadDaily", [&] { g.LoadDaily(); }, WriteGraphLog);
    }
    // SetDisplay made this call too, but before there were any bars to repair.
    g.RepairCandleOpens();
    return graph;
}

void TStockGraph::SetImageHeight(std::int32_t height, std::int32_t leastPricePane) {
    PlotHeight = height - VerticalMargin;
    // When the bars fall short of their rows even without the volume band (which
    // gives way first: PricePaneHeight), the date axis gives way as far as they need.
    LeastPricePane = std::max(0, leastPricePane);
    // The plot is only ever raised here, and at most to the full image height, where nothing is
    // left for the date axis.
    if (LeastPricePane > 0 && PlotHeight - kPriceFrameRows < LeastPricePane)
        PlotHeight = std::max(PlotHeight, std::min(height, LeastPricePane + kLowChartFrameRows));
}

void TStockGraph::SetDisplay(const GraphDisplay& display) {
    Period = display.PeriodName;
    GridLines = display.GridLines;
    FromDate = display.FromDate;
    UntilDate = display.UntilDate;
    PriceScale = display.ScaleMode;
    GraphKind = display.GraphKind;
    ShowVolumes = display.ShowVolumes;
    ElderBars = display.ElderBars;
    GridCount = display.GridCount;
    CancelExtremeVolumes = display.CancelExtremeVolumes;
    // The chart window chooses the kind before every repaint; bars loaded or
    // refreshed since are repaired here, before they are drawn.
    RepairCandleOpens();
}

void TStockGraph::SetIntradayMinutes(std::int32_t minutes) {
    // The loader is passed only the time, so the minutes have to be stored before it runs.
    Security.IndexCode = minutes;
    PercentApplied = 0;
    LoadIntradayChart(CurrentDateTime.load());
}

// The dates are plain values inside the object; releasing them only records that
// the owner is done with the series.
void TStockGraph::ReleaseDates() { DatesOwned = 0; }

TDate TStockGraph::DateObject(std::int32_t bar) const {
    TDate date;
    date.SetDateTime(DateAt(bar));
    return date;
}

std::string TStockGraph::LastBarDateText() const { return DateObject(Count).GetDisplayText(Intraday == 1); }

void TStockGraph::SetLastBarDate(TDateTime date) {
    if (Count < 1) return;
    Dates[Slot(Count)] = date;
    // Taken from the last visible bar, not from Count: when the view ends at an older bar, the end
    // date stays with the view.
    UntilDate = DateAt(LastVisibleBar);
}

TDateTime TStockGraph::NextEndDate() const {
    // Stops at the newest bar: with 100 bars, a view ending at 98 moves to the date of bar 99, and
    // one ending at 99 or 100 gets that of bar 100.
    return LastVisibleBar < Count - 1 ? DateAt(LastVisibleBar + 1) : DateAt(Count);
}

TDateTime TStockGraph::PrevEndDate() const {
    // Keeps at least two bars in view: starting at bar 10, an end of 13 moves to 12, while ends of
    // 12 and 11 both give bar 11.
    return FirstVisibleBar + 2 < LastVisibleBar ? DateAt(LastVisibleBar - 1) : DateAt(FirstVisibleBar + 1);
}

void TStockGraph::SetLastClose(double price) {
    if (Count < 1) return;
    const std::size_t last = Slot(Count);
    // In a relative view the bars are kept already divided by the base, so a live price has to be
    // divided as well: 50 with a divisor of 4 is stored as 12.5.
    Close[last] = (RelativeMode != 0 && RelativeDivisor != 0) ? price / RelativeDivisor : price;
    // A zero close takes over the close of the bar before, so that the line does not drop to zero.
    if (Close[last] == 0) Close[last] = Close[Slot(Count - 1)];
}

void TStockGraph::SetLastHigh(double price) {
    if (Count < 1) return;
    High[Slot(Count)] = (RelativeMode != 0 && RelativeDivisor != 0) ? price / RelativeDivisor : price;
}

void TStockGraph::SetLastLow(double price) {
    if (Count < 1) return;
    Low[Slot(Count)] = (RelativeMode != 0 && RelativeDivisor != 0) ? price / RelativeDivisor : price;
}

void TStockGraph::SetLastOpen(double price) {
    if (Count < 1) return;
    Open[Slot(Count)] = (RelativeMode != 0 && RelativeDivisor != 0) ? price / RelativeDivisor : price;
}

void TStockGraph::SetLastVolume(std::int64_t volume) {
    if (Count < 1) return;
    Volume[Slot(Count)] = volume;
}

// Outside comparison mode the next paint computes both bounds itself.
void TStockGraph::SetScaleMin(double value) {
    if (ComparisonMode == 1) PriceMin = value;
}

void TStockGraph::SetScaleMax(double value) {
    if (ComparisonMode == 1) PriceMax = value;
}

std::int32_t TStockGraph::BarX(std::int32_t bar) const {
    // Positions count from 1 at the first visible bar: with the view starting at 41, bar 45 is at
    // position 5. Bars left of the view give 0.
    return bar >= FirstVisibleBar ? XAtPosition(bar - FirstVisibleBar + 1) : 0;
}

double TStockGraph::ChangePercent(std::int32_t n) const {
    // For n = 5 at least seven bars are needed.
    if (n < 1 || n + 1 >= Count) return 0;
    const double base = Close[Slot(Count - n)];
    if (base == 0) return 0;
    const double change = (Close[Slot(Count)] - base) / base * 100;
    // Changes under a thousandth of a percent count as none, which also hides rounding residue and
    // its sign.
    return std::fabs(change) < 0.001 ? 0 : change;
}

double TStockGraph::VisibleChangePercent() const {
    const double base = Close[Slot(FirstVisibleBar)];
    if (base == 0) return 0;
    return (Close[Slot(LastVisibleBar)] - base) / base * 100;
}

void TStockGraph::CursorNext() {
    if (CursorIndex < LastVisibleBar) ++CursorIndex;
}

void TStockGraph::CursorPrev() {
    if (CursorIndex > FirstVisibleBar) --CursorIndex;
}

void TStockGraph::AppendBar() {
    if (Count >= kMaxChartBars) {
        // Full: the oldest bar gives way, so the newest bars all stay.
        auto shift = [](auto& a) { std::move(a.begin() + 2, a.end(), a.begin() + 1); };
        shift(Volume);
        shift(Dates);
        shift(Open);
        shift(Close);
        shift(Low);
        shift(High);
        shift(PeriodMark);
        shift(Dividend);
        shift(SavedClose);
        shift(SavedLow);
        shift(SavedHigh);
        shift(SavedOpen);
        Count = kMaxChartBars - 1;
        // The view and the cursor move down with the bars, so they stay on the same ones unless
        // theirs was the one dropped.
        FirstVisibleBar = std::max(1, FirstVisibleBar - 1);
        LastVisibleBar = std::max(1, LastVisibleBar - 1);
        CursorIndex = std::max(0, CursorIndex - 1);
        // The shift leaves the former newest bar's dividend in the last slot, and the new bar
        // would inherit it.
        Dividend[Slot(kMaxChartBars)] = 0;
    }
    // Must come before Count grows. A view that ends at the newest bar follows it, from 200 to 201
    // for instance, while one ending at 180 stays put.
    if (LastVisibleBar == Count) ++LastVisibleBar;
    ++Count;
    const std::size_t last = Slot(Count);
    // Zero until the SetLast calls supply values; the date is left to SetLastBarDate.
    Close[last] = 0;
    Open[last] = 0;
    High[last] = 0;
    Low[last] = 0;
    Volume[last] = 0;
}

double TStockGraph::VisibleSpacing() const {
    const std::int32_t visible = LastVisibleBar - FirstVisibleBar + 1;
    if (visible <= 0) return 0;
    // Days per visible bar, dividing by the bars rather than the gaps between them: ten bars
    // spanning 18 days give 1.8. The callers take 0 to mean that no spacing is known.
    const double spacing = (DateAt(LastVisibleBar) - DateAt(FirstVisibleBar)) / visible;
    return std::isfinite(spacing) ? spacing : 0;
}

std::int32_t TStockGraph::IndexOfDate(TDateTime date, bool wholeDays) const {
    const std::int32_t last = std::clamp(Count, 0, kMaxChartBars);
    // The bars are in date order, so the first one on or after the date is found by
    // halving: the painters ask for it for every tool and label they draw.
    const auto first = Dates.begin() + 1, end = first + last;
    auto found = end;
    if (wholeDays) {
        const int day = DatePart(date);
        // Compares whole days, so the time of day is ignored on both sides and the first bar of
        // that day is found.
        found = std::partition_point(first, end, [day](TDateTime d) { return DatePart(d) < day; });
    } else if (!std::isnan(date)) {
        // A NaN date is kept out because each comparison with it is false, which would make the
        // search settle on bar 1.
        found = std::partition_point(first, end, [date](TDateTime d) { return d < date; });
    }
    if (found != end) return static_cast<std::int32_t>(found - Dates.begin());
    // The date lies after the last bar, so its index is extrapolated: with bar 100 on day 1000 and
    // a spacing of 1.5, day 1006 becomes index 104.
    const double spacing = VisibleSpacing();
    if (spacing == 0) return std::min(Count + 1, kMaxChartBars);
    return static_cast<std::int32_t>(SafeRound((date - DateAt(Count)) / spacing + Count, 1, kMaxChartBars,
                                               kMaxChartBars));
}

std::int32_t TStockGraph::DayToBarIndex(TDateTime date) const { return IndexOfDate(date, true); }

std::int32_t TStockGraph::DateToBarIndex(TDateTime date) const { return IndexOfDate(date, false); }

TDateTime TStockGraph::BarIndexToDate(std::int32_t index) const {
    if (index < 1) return DateAt(1);
    if (index <= Count) return DateAt(index);
    // Reverses the extrapolation of IndexOfDate: index 104 in that example leads back to day 1006,
    // provided the view, and with it the spacing, has not changed.
    return DateAt(Count) + static_cast<double>(index - Count) * VisibleSpacing();
}

void TStockGraph::CopyToSeries(PriceSeries& series) const {
    // Limited by the smaller of the two capacities, so neither side is indexed beyond its arrays.
    const std::int32_t count = std::clamp(Count, 0, std::min(kMaxChartBars, kMaxSeriesBars));
    for (std::int32_t i = 1; i <= count; ++i) {
        const std::size_t s = Slot(i);
        // The shared record keeps 32-bit volumes; a period's sum beyond them saturates.
        series.Volume[s] = static_cast<std::int32_t>(std::clamp<std::int64_t>(
            Volume[s], std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
        series.Date[s] = Dates[s];
        series.Open[s] = Open[s];
        series.Close[s] = Close[s];
        series.Low[s] = Low[s];
        series.High[s] = High[s];
        series.XPosition[s] = VisibleX[s];
    }
    // Slots above this count keep what the series held before, so readers have to stop at Count.
    series.Count = count;
}

}  // namespace kvt
