#pragma once
// The chart series object: the bars of one chart (at most 1350), the visible range,
// the price and volume scales, the plot geometry and the display options. It loads
// its bars when it is built (daily history or intraday days), converts between
// dates, bars, prices and pixels, and is what every painter of a chart works on.
//
// Bar arrays are 1-based: bar 1 is the oldest, bar Count the newest, and slot 0 is
// a zero slot that reads of "the bar before bar 1" land on. GUI thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "database/dates.h"
#include "database/master_table.h"
#include "database/strategy_chart.h"
#include "engine/aggregation.h"
#include "engine/label_space.h"
#include "engine/price_chart_rules.h"
#include "engine/trend_power.h"
#include "platform/sys/result.h"
#include "platform/sys/date_time.h"
#include "platform/sys/tcolor.h"

namespace kvt {

struct PriceSeries;
struct IntradayDayBars;
struct CandleWindow;
class Canvas;

// Fills one day's intraday bars (oldest first, their count and the previous close
// that the day's file reports).
using IntradayDayLoader = std::function<void(TDateTime day, IntradayDayBars& bars)>;

// One slot per bar plus the zero slot.
inline constexpr std::size_t kBarSlots = static_cast<std::size_t>(kMaxChartBars) + 1;

template <class T>
using BarArray = std::array<T, kBarSlots>;

// The display options that the chart window sets before every repaint.
struct GraphDisplay {
    std::string PeriodName = "DAYS";
    std::uint8_t GridLines = 0;
    TDateTime FromDate = 0;
    TDateTime UntilDate = 0;
    std::uint8_t ScaleMode = 0;  // 0 regular, 1 percent, 2 logarithmic
    std::string GraphKind = "BARS";
    std::uint8_t ShowVolumes = 0;
    std::uint8_t ElderBars = 0;  // the constructor always starts with 0
    std::uint8_t GridCount = 9;
    std::uint8_t CancelExtremeVolumes = 0;
};

// What the constructor needs besides the security.
struct GraphCreateArgs {
    std::int32_t XMargin = 35;
    std::int32_t YMargin = 15;
    std::uint8_t ScaleSide = 0;  // 1: the price scale on the left
    std::int32_t RelativeMode = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    // The rows the bars keep however low the image (0: no such floor): the volume
    // band and then the date axis below the plot give way to them.
    std::int32_t LeastPricePane = 0;
    GraphDisplay Display;
};

// The plot margins that a font size forces (larger fonts need room for labels).
struct ChartMargins {
    std::int32_t Horizontal = 0;
    std::int32_t Vertical = 0;
};
ChartMargins MarginsForFont(std::int32_t xMargin, std::int32_t yMargin, std::uint8_t fontSize,
                            std::uint8_t settingsXMargin, std::uint8_t settingsYMargin);

// Days of intraday bars to collect and the bar length actually used.
struct IntradayPlan {
    std::int32_t Minutes = 1;
    std::int32_t Days = 0;
};
// The day-count table of the intraday loaders; forStrategy selects the options
// position's column; number 999 always collects 120 days on the ordinary loader.
IntradayPlan PlanIntradayDays(std::int32_t minutes, bool compact, bool forStrategy, std::int32_t number);

// Adds up the quantities of legs that hold the same option into the first of them.
void MergeStrategyLegs(StrategyChartRecord& strategy);

// The height of a chart image whose bars take at least pane rows with the volume
// band (when shown) and the date axis of verticalMargin rows below them.
std::int32_t ImageHeightForPricePane(std::int32_t pane, bool volumes, std::int32_t verticalMargin);
// Below this many rows a volume band shows nothing readable: a low chart leaves it out.
inline constexpr std::int32_t kLeastVolumeBand = 8;
// The rows below the bars of a chart without a volume band: the pane's frame line and
// the gap under it; on a low chart only the frame line.
inline constexpr std::int32_t kPriceFrameRows = 3;
inline constexpr std::int32_t kLowChartFrameRows = 1;

// The widths that a bar spacing allows.
struct BarWidths {
    std::int32_t CandleBody = 1;   // half-width of a candle body
    std::int32_t CandleLine = 1;
    std::int32_t BarTick = 1;
    std::int32_t ClosingLine = 1;
};
BarWidths ChooseBarWidths(double barSpacing, bool noAutoWidth);

// The texts of one bar for the chart window's status bar.
struct BarReadout {
    std::string DateText, CloseText, LowText, HighText, VolumeText, OpenText;
    std::string ChangeText, OpenCloseText, GapText, RangeText;
    // Asked for with the trend flag and a bar index: the bar's trend-power score and
    // pivot levels (left at 0 otherwise).
    std::int32_t TrendPower = 0;
    PivotLevelSet Pivots{};
};
// The format of a price in the readout, chosen by the digits before its point:
// "%1.4f" for one or two, "%f" for four, "%5.0f" for five to nine, else "%f".
std::string ReadoutPriceFormat(double close);

class TStockGraph {
public:
    // An empty series (Count 0) with the zeroed slots.
    TStockGraph();

    // Builds the series of the security and loads its bars. A security number of 0
    // gives an empty series. Lives on the heap: the object is about 125 KB.
    static std::unique_ptr<TStockGraph> Create(const SecurityRecord& security, const GraphCreateArgs& args);

    void SetDisplay(const GraphDisplay& display);
    // Reloads an intraday chart with another bar length.
    void SetIntradayMinutes(std::int32_t minutes);
    void ReleaseDates();

    // ---- loading ----
    void LoadDaily();
    void LoadIntraday(const SecurityRecord& security, std::int32_t minutes, std::uint8_t compact, TDateTime lastDay);
    void LoadStrategy(const StrategyChartRecord& strategy, std::int32_t minutes, std::uint8_t compact,
                      TDateTime lastDay);
    // Collects the days of the plan, newest first, from lastDay back (at most
    // 2 x days + 1 calendar days), keeping the newest 1350 bars. The loaders above
    // use it with the intraday readers.
    void CollectIntraday(const IntradayPlan& plan, TDateTime lastDay, const IntradayDayLoader& loadDay);
    // 1 applies the dividend factors of the security's group file to the loaded
    // bars, 0 removes them.
    void AdjustForDividends(std::uint8_t direction);
    void ConvertToPercent();
    void RestorePrices();

    // ---- accessors ----
    std::int32_t BarCount() const { return Count; }
    std::int32_t FirstVisible() const { return FirstVisibleBar; }
    std::int32_t LastVisible() const { return LastVisibleBar; }
    TDateTime FirstDate() const { return DateAt(1); }
    TDateTime EndDate() const { return Count == 0 ? 0 : DateAt(Count); }
    TDateTime FirstVisibleDate() const { return DateAt(FirstVisibleBar); }
    TDateTime LastVisibleDate() const { return DateAt(LastVisibleBar); }
    TDateTime LastBarDate() const { return DateAt(Count); }
    TDateTime PrevBarDate() const { return DateAt(Count - 1); }
    std::string LastBarDateText() const;
    void SetLastBarDate(TDateTime date);
    TDateTime NextEndDate() const;
    TDateTime PrevEndDate() const;
    double LastClose() const { return Close[Slot(Count)]; }
    double LastOpen() const { return Open[Slot(Count)]; }
    double LastHigh() const { return High[Slot(Count)]; }
    double LastLow() const { return Low[Slot(Count)]; }
    std::int64_t LastVolume() const { return Volume[Slot(Count)]; }
    double LastVisibleClose() const { return Close[Slot(LastVisibleBar)]; }
    double CloseAt(std::int32_t bar) const { return Close[Slot(bar)]; }
    double HighAt(std::int32_t bar) const { return High[Slot(bar)]; }
    double LowAt(std::int32_t bar) const { return Low[Slot(bar)]; }
    void SetLastClose(double price);
    void SetLastHigh(double price);
    void SetLastLow(double price);
    void SetLastOpen(double price);
    void SetLastVolume(std::int64_t volume);
    double ScaleMin() const { return PriceMin; }
    double ScaleMax() const { return PriceMax; }
    std::int64_t MaxVolume() const { return VolumeMax; }
    void SetScaleMin(double value);
    void SetScaleMax(double value);
    void SetMaxVolume(std::int64_t value) { VolumeMax = value; }
    std::uint8_t ScaleMode() const { return PriceScale; }
    std::uint8_t ScaleSide() const { return ScalePosition; }
    std::int32_t ChartHeight() const { return PlotHeight; }
    void SetImageWidth(std::int32_t width) { FullWidth = width; }
    // The image's height changed (a window's oscillator panes took room from the
    // price picture): the plot follows it as at construction, leastPricePane as
    // GraphCreateArgs::LeastPricePane.
    void SetImageHeight(std::int32_t height, std::int32_t leastPricePane);
    std::int32_t ImageWidth() const { return FullWidth; }
    std::int32_t CandleWidth() const { return CandleBodyWidth; }
    std::uint8_t SecurityGroup() const { return Security.Group; }
    void SetSecurityName(std::string_view name) { Security.Name.set(name); }
    std::uint8_t IsIntraday() const { return Intraday; }
    const std::string& PeriodName() const { return Period; }
    const std::string& GetPeriodName() const { return Period; }
    char PeriodLetter() const { return PeriodLetterOf(Period); }
    void SetShowDividends(std::uint8_t value) { ShowDividendMarks = value; }
    void SetCancelExtremeVolumes(std::uint8_t value) { CancelExtremeVolumes = value; }
    std::int32_t FirstVisibleX() const { return VisibleX[1]; }
    std::int32_t LastBarX() const { return XAtPosition(Count - FirstVisibleBar + 1); }
    std::int32_t BarX(std::int32_t bar) const;
    double ChangePercent(std::int32_t n) const;
    double VisibleChangePercent() const;
    void SetCursorDate(TDateTime date) { CursorIndex = DayToBarIndex(date); }
    std::int32_t CursorBar() const { return CursorIndex; }
    TDateTime CursorDate() const { return DateAt(CursorIndex); }
    void CursorNext();
    void CursorPrev();
    // The bar's date as a TDate (texts and day of week).
    TDate DateObject(std::int32_t bar) const;

    // Adds an empty last bar for a new real-time quote. A full series drops its
    // oldest bar first.
    void AppendBar();
    // Bar of a date (whole days / full date-times); beyond the last bar extrapolated
    // with the mean span of the visible bars, at most 1350.
    std::int32_t DayToBarIndex(TDateTime date) const;
    std::int32_t DateToBarIndex(TDateTime date) const;
    // Date of a bar index, extrapolated beyond the last bar.
    TDateTime BarIndexToDate(std::int32_t index) const;
    void CopyToSeries(PriceSeries& series) const;

    // ---- coordinates and scale ----
    // 0 means "unset": from 0 shows from bar 1, until 0 up to the last bar.
    void SetVisibleRange(TDateTime fromDate, TDateTime untilDate);
    void ComputeScaleRange(std::uint8_t withVolumes, double maxMargin, double minMargin);
    // With CancelExtremeVolumes on an intraday chart, bar i's volume is an outlier the
    // chart leaves out: the first or last visible bar, a day's edge bar, or ten times
    // a neighbour's volume.
    bool IsExtremeVolume(std::int32_t i, std::int32_t first, std::int32_t last) const;
    // 26 May 2010's daily volumes of a few securities stay out of the volume scale.
    bool IsExcludedVolumeBar(std::int32_t i) const;
    // The horizontal layout of the visible bars: LeftScaleRatio, PlotLeft, LabelX,
    // PlotRight, BarSpacing, VisibleX and CandleBodyWidth, as the painter sets them,
    // in an image of imageWidth (0: the width the graph was given), keeping
    // ScaleLabelWidth beside the plot.
    void LayoutBars(std::int32_t imageWidth = 0);
    // Height of the price pane: 80 % of the plot with the volume band, the plot less
    // three rows without it. On a low chart the band narrows for the pane to keep
    // LeastPricePane rows, and is left out when less than kLeastVolumeBand would stay;
    // then the rows under the pane give way too, down to its bottom line.
    double PricePaneHeight() const;
    // The volume band is drawn: asked for, and not left out on a low chart.
    bool VolumeBandShown() const;
    // The band's height (the highest volume reaches its top) and its middle row.
    double VolumeBandHeight() const;
    double VolumeBandMiddle() const;
    // The price pane's bottom line as painted: the grid bands added up, each sum
    // rounded, at most the row under the plot.
    std::int32_t PriceBottom() const;
    // The panes of the image as last laid out (imageWidth: the image's width, 0 for
    // the width the graph was given): the price plot right of the axis line and above
    // its bottom line, the column of the price labels beside it, and the date axis
    // below the volume band.
    PaneRect PricePlot(std::int32_t imageWidth = 0) const;
    // The volume band below the price pane's bottom line, across the plot.
    PaneRect VolumePlot(std::int32_t imageWidth = 0) const;
    // The widest price label the layout places beside the plot in an image of that
    // width (the bars keep half of it).
    std::int32_t ScaleLabelRoom(std::int32_t imageWidth) const;
    PaneRect PriceColumn(std::int32_t imageWidth = 0) const;
    PaneRect DateAxis(std::int32_t imageWidth, std::int32_t imageHeight) const;
    TDateTime XToDate(std::int32_t x) const;
    // The date of the bar in view nearest to x: the first bar's left of it, the last
    // one's right of it (a text the user places is dated at a bar).
    TDateTime NearestBarDate(std::int32_t x) const;
    // The point lies in the price pane as shown: its date from the first bar in view
    // (any date of that bar's period, which ends at the bar's own date) to the last,
    // its price on the scale.
    bool ShowsPoint(TDateTime date, double price) const;
    std::int32_t DateToX(TDateTime date) const;
    double XToBarIndex(double x) const;
    double YToPrice(std::int32_t y) const;
    std::int32_t PriceToY(double price) const;
    // Index 0 finds the bar from the date. A bar outside the visible range gives way
    // to the nearest visible one. With wantTrendPower and an index above 0 the
    // readout also carries the bar's trend power and pivot levels.
    BarReadout GetBarReadout(std::int32_t index, TDateTime date, std::uint8_t wantTrendPower = 0) const;

    // ---- analyses of the chart's own bars ----
    // The trend-power score (0-100) of the bar (0: the last visible bar) with its
    // pivot levels; below bar 20, and beyond the last bar, 0 and pivots untouched.
    std::int32_t ComputeTrendPower(std::int32_t bar, PivotLevelSet& pivots) const;
    // The tab-separated export of the bars, replacing the file (Windows-1255, CR LF):
    // an optional title line, then the intraday bars (all, or with lastDayOnly the
    // last bar's day) with their times, or the visible daily bars with their trend
    // power. withTime adds the time to the daily dates.
    Status ExportToText(const std::string& FileName, std::uint8_t WithTime, std::uint8_t TitleLine,
                        std::uint8_t LastDayOnly) const;
    // Appends the levels of a text file of prices (one per line; green supports at
    // or below the last close, red resistances above it; with OnlyCrossed only those
    // the last close crossed since the previous close) and then the support and
    // resistance of the security in today's scanner statistics, as computed levels
    // of the chart's tool file. A missing or empty file adds nothing at all. The
    // number of levels added.
    int LoadSupportResistance(const std::string& FileName, char PeriodChar, char ToolSlot,
                              std::uint8_t OnlyCrossed) const;
    // Appends grey computed levels at the chart's highest high and lowest low and at
    // the local lows and highs of its last 53 bars. The number of levels added.
    int AddAutoLevels(char PeriodChar, char ToolSlot) const;
    // No bar from b - 19 to b + 5 has a lower low (higher high); false below bar 20
    // and for the last five bars.
    bool IsLocalLow(std::int32_t b) const;
    bool IsLocalHigh(std::int32_t b) const;

    // ---- painting ----
    // Paints the price chart on a canvas already filled with the background and
    // leaves the layout and scale for the painters that follow; returns the close
    // of the last visible bar. dateLabels 1 draws the period lines and date labels;
    // the margins are the changes bar's; withVolumes 0 keeps the volume scale the
    // window set with SetMaxVolume.
    // Painting leaves the bars and the chosen kind as they were, so that painting
    // twice draws the same picture as painting once.
    // firstLabels takes its places in Labels before every label of the image: it is
    // called once the scale is set and the space is empty (the texts the user wrote
    // on the chart, which every label the chart makes keeps clear of).
    double Paint(Canvas& canvas, std::uint8_t dateLabels, double minMargin, double maxMargin,
                 std::uint8_t withVolumes, const std::function<void(Canvas&)>& firstLabels = {});
    // The kind Paint draws: GraphKind, "BARS" with Elder bars whatever the kind, and
    // then a closing line in place of bars when most visible bars are flat (low,
    // close and high equal).
    std::string DrawnKind() const;
    // In the candle kinds (without Elder bars), every bar from the second whose open
    // is missing takes the previous close, and an open outside its bar's range is
    // brought to the range's edge; the opens stay so for the painters, the cursor
    // texts and the indicators. Runs where the series is built and where its kind
    // is chosen (SetDisplay); on the prices kept aside while the percent form is
    // shown.
    void RepairCandleOpens();
    // The day-cursor mark at the cursor bar's close; date becomes that bar's date.
    // Nothing is drawn and date is left alone when the cursor bar is not visible.
    void DrawCursor(Canvas& canvas, TColor color, TDateTime& date);
    // The ten bars ending at bar (Valid 0 for a bar below 10).
    void FillCandleWindow(std::int32_t bar, CandleWindow& window) const;

    // ---- state, read directly by the painters ----
    BarArray<std::int64_t> Volume{};
    BarArray<TDateTime> Dates{};
    BarArray<double> Open{}, Close{}, Low{}, High{};
    BarArray<std::uint8_t> PeriodMark{};
    BarArray<double> Dividend{};
    BarArray<double> SavedClose{}, SavedLow{}, SavedHigh{}, SavedOpen{};
    BarArray<std::int32_t> VisibleX{};  // by visible position 1..V

    std::int32_t Count = 0;
    std::int32_t FirstVisibleBar = 0;
    std::int32_t LastVisibleBar = 0;
    std::int32_t CursorIndex = 0;
    TDateTime FromDate = 0;
    TDateTime UntilDate = 0;

    double PriceMin = 0, PriceMax = 0;
    std::int64_t VolumeMin = 0, VolumeMax = 0;
    std::uint8_t PriceScale = 0;
    std::uint8_t ScalePosition = 0;
    double LeftScaleRatio = 0;
    std::int32_t PlotWidth = 0, PlotHeight = 0;
    std::int32_t VerticalMargin = 0;  // the image's rows below the plot
    std::int32_t FullWidth = 0;
    std::int32_t PlotLeft = 0, PlotRight = 0, LabelX = 0;
    std::int32_t VolumeBottom = 0;
    std::int32_t LeastPricePane = 0;
    // The widest price label (grid label or last-price box) of the last paint's
    // scale: the layout keeps that much beside the plot; and the form the labels
    // are written in, the fullest that has room there.
    std::int32_t ScaleLabelWidth = 0;
    ScaleLabelForm ScaleForm = ScaleLabelForm::Full;
    // The labels of the last painted image: Paint places its own, and every painter
    // after it on the same image (legends, candle names, tools, alerts) places its
    // labels apart from them.
    LabelSpace Labels;
    double BarSpacing = 0;
    std::int32_t CandleBodyWidth = 0;
    double VisibleChange = 0;

    SecurityRecord Security{};
    std::uint8_t Intraday = 0;
    std::string Period = "DAYS";
    std::uint8_t WeekStart = 5;
    std::string GraphKind = "BARS";
    std::uint8_t ShowVolumes = 0, ElderBars = 0, GridLines = 0, ShowDividendMarks = 0, CancelExtremeVolumes = 0;
    std::uint8_t GridCount = 9;
    std::int32_t RelativeMode = 0;
    double RelativeDivisor = 0;
    std::uint8_t PercentApplied = 0;
    std::uint8_t ComparisonMode = 0;
    std::uint8_t DatesOwned = 0;

private:
    // The slot of a bar index; indexes outside 1..1350 read the zero slot.
    static std::size_t Slot(std::int32_t bar) {
        return (bar >= 1 && bar <= kMaxChartBars) ? static_cast<std::size_t>(bar) : 0;
    }
    TDateTime DateAt(std::int32_t bar) const { return Dates[Slot(bar)]; }
    std::int32_t XAtPosition(std::int32_t position) const { return VisibleX[Slot(position)]; }
    // Mean calendar span of one visible bar; 0 when it cannot be told.
    double VisibleSpacing() const;
    std::int32_t IndexOfDate(TDateTime date, bool wholeDays) const;
    // The visible position nearest to x (ties to the right one).
    std::int32_t NearestPosition(double x) const;
    void ClearBars();
    void PlaceBars(const AggregatedBars& bars, ChartPeriod period, const std::vector<PriceBar>& records);
    void MarkDividends(TDateTime today);
    // The intraday load of the constructor and of SetIntradayMinutes.
    void LoadIntradayChart(TDateTime lastDay);
    // Paint's first steps: whether the volume pane shows (a constant or missing
    // volume hides it), then the horizontal layout and the frame lines of the panes.
    void DecideVolumePane();
    void PreparePlot(Canvas& canvas);
    // The site address and the security at the lower left of the price pane, where
    // the labels leave it room.
    void DrawSiteStamp(Canvas& canvas, LabelSpace& labels);
    // The width the price labels of the scale take beside the plot, in the form
    // chosen for them (ScaleForm).
    std::int32_t MeasureScaleLabels(Canvas& canvas);
    // The most grid lines the pane is drawn with: its rows.
    std::size_t GridRows() const;
};

}  // namespace kvt
