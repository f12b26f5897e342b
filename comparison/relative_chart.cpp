/*
 * Draws the checked securities of a request as lines on one common scale, and does the date, click
 * and print arithmetic around that chart. The drawing takes two passes because the scale depends
 * on the loaded series together: the first gets copies from the cache, lays today's quote over
 * them and widens the bounds, the second paints from the highest slot down to slot 1. In between,
 * series that miss the chosen dates are dropped. The line width, the series colour and the two
 * comparison flags are globals, set around the work and put back afterwards.
 */
#include "comparison/relative_chart.h"

#include <algorithm>
#include <cmath>

#include "chart/mouse_tool_logic.h"
#include "database/color_themes.h"
#include "database/price_file_import.h"
#include "database/day_quotes.h"
#include "database/globals.h"
#include "database/settings_record.h"
#include "engine/canvas_primitives.h"
#include "engine/chart_flags.h"
#include "engine/tool_renderer.h"
#include "platform/sys/number_format.h"
#include "platform/ui/canvas.h"
#include "workspace/annotation_state.h"

namespace kvt {

namespace {

// Indexed by range item 0 to 10, so its order must follow the combo's items; the month and year
// items after the separator are computed from the calendar instead.
constexpr std::array<int, 11> kRangeDays{1, 7, 14, 30, 90, 180, 365, 730, 1095, 1825, 7300};

// The history files that the day files do not complete (they trade on days the
// exchange is closed) and that are filled before they are drawn.
constexpr std::array<std::int32_t, 4> kGapFilledNumbers{18000000, 18000238, 18000225, 18000232};

// Series, stored tools and click arithmetic share this one size; if they differed, marks would
// land beside the points they were placed on.
int Percent98(int size) { return static_cast<int>(SafeRound(0.98 * size)); }

}  // namespace

ChartRangeChoice ChartRangeFor(int index, TDateTime now, int barPeriod, TDateTime from, TDateTime until) {
    ChartRangeChoice choice;
    choice.BarPeriod = barPeriod;
    choice.From = from;
    choice.Until = until;
    // The separator and indices outside 0 to 13 hand the given dates back unchanged, with
    // DatesChanged false.
    if (index < 0 || index == kRangeSeparator || index > 13) {
        choice.DatesChanged = false;
        return choice;
    }
    choice.Until = now;
    int year = 0, month = 0, day = 0;
    DecodeDate(now, year, month, day);
    if (index <= 10) {
        // Only daily bars are switched; a weekly or monthly choice stays as it is.
        if ((index == 9 || index == 10) && barPeriod == 0) choice.BarPeriod = 1;
        choice.From = now - kRangeDays[static_cast<std::size_t>(index)];
    } else if (index == 12) {
        // The start is the last day of the previous month, so on 15 March the range begins at the
        // end of February and the month's change is measured from that close. The year item does
        // the same with 31 December.
        choice.From = EncodeDate(year, month, 1) - 1;
    } else {
        choice.From = EncodeDate(year, 1, 1) - 1;
    }
    return choice;
}

std::string ComparisonPeriodName(int barPeriod) {
    switch (barPeriod) {
        case 1: return "WEEKS";
        case 2: return "MONTHS";
        default: return "DAYS";
    }
}

// An index outside 0 to 2 is clamped first, so 5 gives the monthly tolerance of 30 days and -1 the
// daily one of 10.
int RangeToleranceDays(int barPeriod) { return (std::clamp(barPeriod, 0, 2) + 1) * 10; }

bool SeriesCoversRange(TDateTime firstVisible, TDateTime lastVisible, TDateTime from, TDateTime until,
                       int barPeriod) {
    const double tolerance = RangeToleranceDays(barPeriod);
    // Both ends must fit, and a distance equal to the tolerance still passes: with daily bars a
    // first date 10 days after the chosen start is accepted, 11 days is not.
    return std::fabs(firstVisible - from) <= tolerance && std::fabs(lastVisible - until) <= tolerance;
}

ClickedPoint ClickedChartPoint(int imageHeight, int clickX, int clickY, double scaleMin, double scaleMax,
                               int plotFirstX, int plotLastX, TDateTime from, TDateTime until) {
    ClickedPoint point;
    // The value scale spans 98% of the image height less 25 pixels. For a height of 500 that is
    // 465, so on a scale from 0 to 10 a click at y 93 gives 10 - 93 / 465 * 10 = 8. Clicks below
    // the plot extrapolate under the minimum.
    const int h = Percent98(imageHeight) - 25;
    point.Value = h > 0 ? scaleMax - static_cast<double>(clickY) / h * (scaleMax - scaleMin) : scaleMax;
    const int span = plotLastX - plotFirstX;
    // The date is linear between the first and last plotted x and extrapolates outside them;
    // without any width the start date is returned instead of dividing by zero.
    point.Date = span != 0 ? from + static_cast<double>(clickX - plotFirstX) / span * (until - from) : from;
    return point;
}

std::uint8_t ComparisonMarkRecordKind(std::uint8_t annotationKind) {
    // The chart's marks, less the sell-timing marks, which belong to a price chart.
    return annotationKind == kAnnotationSellTiming ? 0 : MarkKindOfAnnotation(annotationKind);
}

PrintPlacement ComparisonPrintPlacement(int pageWidth, int bitmapWidth, int bitmapHeight, int textHeight) {
    PrintPlacement p;
    p.Left = static_cast<int>(SafeRound(pageWidth * 0.12));
    p.Width = static_cast<int>(SafeRound(pageWidth * 0.76));
    p.Top = 5 * textHeight;
    // The product is formed in 64 bits because height times width can exceed an int on a printer
    // page. On a page 1000 wide, a bitmap of 800 by 400 gets width 760, scaled height 400 * 760 /
    // 800 = 380 and a final height of 532.
    const std::int64_t scaled =
        bitmapWidth > 0 ? static_cast<std::int64_t>(bitmapHeight) * p.Width / bitmapWidth : 0;
    p.Height = static_cast<int>(SafeRound(static_cast<double>(scaled) * 1.4));
    return p;
}

// ---- Series cache ----

std::unique_ptr<TStockGraph> ComparisonSeriesCache::Get(const SecurityRecord& security, const GraphCreateArgs& args,
                                                        const std::function<std::unique_ptr<TStockGraph>()>& make) {
    // The tuple's constructor binds references: the packed record's fields are copied first.
    const std::int32_t number = security.Number;
    const std::uint8_t group = security.Group;
    // The dates are compared as exact doubles, so a redraw finds its series only when it passes
    // the same From and Until. An argument that begins to vary between calls and changes the built
    // series must be added to the key.
    const Key key{number,                 group,                 args.Display.PeriodName,
                  args.Display.ScaleMode, args.Display.FromDate, args.Display.UntilDate,
                  args.Width,             args.Height};
    // Look and stamp are taken before the build. If the file changes while it is being read, the
    // entry carries the older stamp and the next call builds it again.
    const FileLook look = LookAtFiles();
    const FileStamp stamp = StampDataFile(GetHistoryFileName(security));
    auto it = entries_.find(key);
    if (it == entries_.end() || !it->second.Stamp.sameFile(stamp) || !it->second.Graph) {
        Entry entry;
        entry.Stamp = stamp;
        entry.Graph = make();
        // A failed build returns null and stores nothing.
        if (!entry.Graph) return nullptr;
        // A file changed a moment ago may change again under the same stamp: built
        // again next time.
        if (!StampsSettled(std::span(&stamp, 1), look)) {
            // The outdated entry goes too, and the new series is handed over without a copy since
            // the cache keeps none.
            if (it != entries_.end()) entries_.erase(it);
            return std::move(entry.Graph);
        }
        it = entries_.insert_or_assign(key, std::move(entry)).first;
    }
    it->second.Used = true;
    // The caller lays a quote over its series, converts it and sets its scale, so it gets a copy
    // and the kept one stays as it was built.
    return std::make_unique<TStockGraph>(*it->second.Graph);
}

// The Used flags are cleared as they are checked: an entry survives the sweep that ends its own
// drawing and falls at the next one unless Get marked it again.
void ComparisonSeriesCache::Sweep() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (!it->second.Used) {
            it = entries_.erase(it);
        } else {
            it->second.Used = false;
            ++it;
        }
    }
}

// ---- Drawing ----

namespace {

// Graph is null when the slot had nothing to build. YieldVariant marks a series that keeps its own
// units, so the percent conversion is skipped.
struct LoadedSlot {
    std::unique_ptr<TStockGraph> Graph;
    bool YieldVariant = false;
};

// Lays today's quote over the series' last bar (or a new bar after it).
void MergeTodaysQuote(TStockGraph& graph, const SecurityRecord& security, std::int32_t number, TDateTime until) {
    const TDateTime now = CurrentDateTime.load();
    const DayQuoteBar quote = GetDayQuote(number, security.Group, security.Subtype, security.Class, now, false);
    // Without a quote, with a zero close, or when the quote's day lies after the chosen end, the
    // series stays as read.
    if (quote.Date == 0 || quote.Close == 0 || DatePart(quote.Date) > DatePart(until)) return;
    if (DatePart(quote.Date) > DatePart(graph.LastBarDate())) graph.AppendBar();
    graph.SetLastBarDate(now);
    graph.SetLastClose(quote.Close);
    // A zero in the quote means the figure is absent and the bar's own value stays. High and low
    // are then stretched to include the new close: with a bar high of 103, no quoted high and a
    // close of 105, the high becomes 105.
    if (quote.High != 0) graph.SetLastHigh(quote.High);
    if (graph.LastHigh() < graph.LastClose() || graph.LastHigh() == 0) graph.SetLastHigh(graph.LastClose());
    if (quote.Low != 0) graph.SetLastLow(quote.Low);
    if (graph.LastLow() > graph.LastClose() || graph.LastLow() == 0) graph.SetLastLow(graph.LastClose());
    if (quote.Open != 0) graph.SetLastOpen(quote.Open);
}

LoadedSlot LoadComparisonSeries(const QImage& image, const RelativeChartRequest& request, int slot,
                                RelativeChartSlotResult& out, double& low, double& high,
                                ComparisonSeriesCache& cache) {
    LoadedSlot loaded;
    const RelativeChartSlot& s = request.Slots[static_cast<std::size_t>(slot)];
    SecurityRecord security = s.Security;
    const std::int32_t number = security.Number;
    if (number == 0) return loaded;
    // The download and the gap filling below work on the history file, so both come before the
    // cache stamps it; later, the cache could return the series from before them.
    if (s.DownloadPending == 1 && Settings.UpdateServerMode != 0 && request.Download) {
        request.Download(security);
        out.DownloadDone = true;
    }
    if (security.Group == 1 &&
        std::find(kGapFilledNumbers.begin(), kGapFilledNumbers.end(), number) != kGapFilledNumbers.end())
        (void)FillTradingDayGaps(DataFolder + HistoryFileRelativePath(1, number));

    // Bonds and indices in their own units: no percent conversion. The chart series
    // has no yield history to read, so a bond keeps its price line, and today's quote
    // is its price as well (a yield laid on a price line would be a false last point).
    std::uint8_t scaleMode = 1;
    const std::int32_t quoteNumber = number;
    if (request.BondYields && (security.Group == 1 || security.Group == 5)) {
        scaleMode = 0;
        loaded.YieldVariant = true;
    }

    GraphCreateArgs args;
    args.XMargin = 10;
    args.YMargin = 15;
    args.ScaleSide = 1;
    args.RelativeMode = 0;
    args.Width = Percent98(image.width());
    args.Height = Percent98(image.height());
    args.Display.PeriodName = ComparisonPeriodName(request.BarPeriod);
    args.Display.FromDate = request.From;
    args.Display.UntilDate = request.Until;
    args.Display.GridLines = 1;
    args.Display.ScaleMode = scaleMode;
    args.Display.GraphKind = "CLOSING";
    args.Display.ShowVolumes = 0;
    args.Display.GridCount = 6;
    args.Display.CancelExtremeVolumes = 0;
    auto graph = cache.Get(security, args, [&] {
        // The flag stands only while Create runs; a series found in the cache is copied without
        // it.
        ComparisonBuilding = 'c';
        auto made = TStockGraph::Create(security, args);
        ComparisonBuilding = 0;
        return made;
    });
    if (!graph) return loaded;
    // The quote goes onto the copy, so each redraw starts from the file's bars and takes the
    // newest quote.
    MergeTodaysQuote(*graph, security, quoteNumber, request.Until);

    if (graph->BarCount() >= 1) {
        // Percent values are needed just to measure the range. Prices are restored before the last
        // close is read, because that figure becomes the slot's price text.
        if (!loaded.YieldVariant) graph->ConvertToPercent();
        graph->ComputeScaleRange(1, -1, -1);
        low = std::min(low, graph->ScaleMin());
        high = std::max(high, graph->ScaleMax());
        if (!loaded.YieldVariant) graph->RestorePrices();
        out.Change = graph->VisibleChangePercent();
        if (loaded.YieldVariant) out.Change = 0;
        out.LastClose = graph->LastVisibleClose();
        out.Loaded = true;
    }
    loaded.Graph = std::move(graph);
    return loaded;
}

void DrawComparisonSeries(QImage& image, Canvas& canvas, const RelativeChartRequest& request, int slot,
                          TStockGraph& graph, RelativeChartSlotResult& out, RelativeChartResult& result,
                          TColor color, std::uint8_t savedLineWidth) {
    // The common bounds replace the series' own before painting, otherwise the lines could not be
    // compared.
    graph.SetScaleMax(result.ScaleMax);
    graph.SetScaleMin(result.ScaleMin);
    ChartColors[2] = color;
    graph.Paint(canvas, slot == 1 ? 1 : 0, 0, 0, 1);
    // Each painted series overwrites the plot edges, so the values that remain are those of the
    // lowest drawn slot.
    result.PlotFirstX = graph.FirstVisibleX();
    result.PlotLastX = graph.LastBarX();
    result.PlotLeft = graph.PlotLeft;
    out.ChangeText = FormatFixed(out.Change, 2) + "%";
    out.PriceText = FormatFixed(out.LastClose, 2);
    const SecurityRecord& first = request.Slots[1].Security;
    // The match is by security number, not by slot: the first security's marks are drawn wherever
    // that security is painted.
    if (graph.Security.Number == first.Number) {
        result.PlotFirstDate = graph.FirstVisibleDate();
        result.PlotLastDate = graph.LastVisibleDate();
        // The series line is drawn at width 2, the marks at the width the settings held before.
        Settings.LineWidth = savedLineWidth;
        // There is no oscillator pane here; a one-pixel canvas and a height of 0 satisfy the call.
        QImage none(1, 1, QImage::Format_RGB32);
        Canvas oscillator(none);
        StoredToolsRequest tools;
        tools.Security = first;
        tools.FromDate = request.From;
        tools.RightBoundDate = request.Until;
        tools.WindowWidth = Percent98(image.width());
        tools.WindowHeight = Percent98(image.height());
        tools.OscillatorHeight = 0;
        tools.PeriodLetter = 'D';
        tools.Slot = static_cast<std::uint8_t>(request.ToolSet);
        DrawStoredTools(graph, canvas, oscillator, tools);
        // The chart's texts over the tools drawn after them.
        WriteLabelsOnTop(canvas, graph.Labels);
    }
}

}  // namespace

RelativeChartResult DrawRelativeChart(QImage& image, const RelativeChartRequest& request,
                                      ComparisonSeriesCache& cache) {
    RelativeChartResult result;
    ComparisonPainting = 1;
    Canvas canvas(image);
    FillBackground(canvas, 0, 0, image.width(), image.height());
    result.Slot5Color = SlotColor(5, request.ColorTheme, request.Slot5Color);

    // Starting high at 0 keeps the top of the scale from falling below 0: a single series between
    // -8 and -2 is drawn on a scale from -8 to 0. If nothing loads, the bounds stay at these
    // starting values.
    double low = 1000000, high = 0;
    std::array<LoadedSlot, kComparisonSlots + 1> loaded;
    for (int i = 1; i <= kComparisonSlots; ++i) {
        const auto s = static_cast<std::size_t>(i);
        if (!request.Slots[s].Checked) continue;
        loaded[s] = LoadComparisonSeries(image, request, i, result.Slots[s], low, high, cache);
    }
    // A loaded series that misses the chosen range is dropped, its bounds stay.
    for (int i = 1; i <= kComparisonSlots; ++i) {
        const auto s = static_cast<std::size_t>(i);
        if (!result.Slots[s].Loaded) continue;
        const TStockGraph& g = *loaded[s].Graph;
        if (!SeriesCoversRange(g.FirstVisibleDate(), g.LastVisibleDate(), request.From, request.Until,
                               request.BarPeriod))
            result.Slots[s].Loaded = false;
    }
    result.ScaleMin = low;
    result.ScaleMax = high;

    const std::uint8_t savedLineWidth = Settings.LineWidth;
    const TColor savedColor = ChartColors[2];
    Settings.LineWidth = 2;
    // Painting downwards puts slot 1 on top of the others.
    for (int i = kComparisonSlots; i >= 1; --i) {
        const auto s = static_cast<std::size_t>(i);
        const RelativeChartSlot& slot = request.Slots[s];
        if (!slot.Checked) continue;
        if (result.Slots[s].Loaded) {
            const TColor color = i == 5 ? result.Slot5Color : SlotColor(i, request.ColorTheme);
            DrawComparisonSeries(image, canvas, request, i, *loaded[s].Graph, result.Slots[s], result, color,
                                 savedLineWidth);
        } else if (slot.Security.Number != 0) {
            // An empty slot gets neither the flag nor the text, even when it is checked.
            result.Slots[s].Missing = true;
            result.Slots[s].ChangeText = "נתון חסר";
        }
        loaded[s].Graph.reset();
    }
    Settings.LineWidth = savedLineWidth;
    ChartColors[2] = savedColor;
    ComparisonPainting = 0;
    // The sweep must follow the loading of all slots. A series whose slot is now unchecked is
    // dropped here and built anew when it is checked again.
    cache.Sweep();
    return result;
}

}  // namespace kvt
