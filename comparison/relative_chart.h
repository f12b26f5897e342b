#pragma once
// The relative performance chart of the comparison window: up to ten chart series
// built in comparison mode, each as the percent change from its first visible close,
// painted one over the other on one common scale in the slot colours; and the rules
// around it (time ranges, the range tolerance, mark and print geometry).
//
// Decoded series are kept per security, period and range while the history file
// stays the same, so a redraw that changes nothing but the checked slots, the marks
// or the tool set reads no file again. GUI thread only.
#include <QImage>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "comparison/comparison_slots.h"
#include "database/data_file_cache.h"
#include "engine/stock_graph.h"
#include "platform/sys/date_time.h"

namespace kvt {

// ---- Time ranges of GraphTimeRange_Combo ----
inline constexpr int kRangeSeparator = 11;
struct ChartRangeChoice {
    TDateTime From = 0;
    TDateTime Until = 0;
    bool DatesChanged = true;
    int BarPeriod = 0;  // GraphDWM_Combo index after the choice
};
// The dates of range item index at now (items 9 and 10 switch daily bars to weekly;
// the separator leaves the dates).
ChartRangeChoice ChartRangeFor(int index, TDateTime now, int barPeriod, TDateTime from, TDateTime until);
// "DAYS", "WEEKS" or "MONTHS" for GraphDWM_Combo index 0, 1, 2.
std::string ComparisonPeriodName(int barPeriod);
// A series whose first or last visible date lies further than this many days from the
// chosen dates is not drawn: 10 for daily, 20 for weekly, 30 for monthly bars.
int RangeToleranceDays(int barPeriod);
bool SeriesCoversRange(TDateTime firstVisible, TDateTime lastVisible, TDateTime from, TDateTime until,
                       int barPeriod);

// ---- Marks ----
struct ClickedPoint {
    double Value = 0;
    TDateTime Date = 0;
};
// The value and date under a click on the chart image.
ClickedPoint ClickedChartPoint(int imageHeight, int clickX, int clickY, double scaleMin, double scaleMax,
                               int plotFirstX, int plotLastX, TDateTime from, TDateTime until);
// Record kind of an annotation kind placed on the comparison chart (0: not placed).
std::uint8_t ComparisonMarkRecordKind(std::uint8_t annotationKind);

// ---- Printing ----
struct PrintPlacement {
    int Left = 0, Top = 0, Width = 0, Height = 0;
};
// The bitmap's rectangle on a page: left 12% and width 76% of the page, top 5 text
// heights, the height of the scaled bitmap stretched by 1.4.
PrintPlacement ComparisonPrintPlacement(int pageWidth, int bitmapWidth, int bitmapHeight, int textHeight);

// ---- The drawing ----
struct RelativeChartSlot {
    SecurityRecord Security{};
    bool Checked = true;
    std::uint8_t DownloadPending = 0;
};

struct RelativeChartRequest {
    std::array<RelativeChartSlot, kComparisonSlots + 1> Slots{};  // 1-based
    int BarPeriod = 0;  // 0 daily, 1 weekly, 2 monthly
    TDateTime From = 0;
    TDateTime Until = 0;
    bool BondYields = false;  // BondsTsoaCb
    char ToolSet = 'A';
    std::uint8_t ColorTheme = 0;
    TColor Slot5Color = clBlack;
    // Fetches a slot's data (the slot's pending byte is 1 and a server is used);
    // unset: nothing is fetched and the byte stays.
    std::function<void(const SecurityRecord&)> Download;
};

struct RelativeChartSlotResult {
    bool Loaded = false;
    bool Missing = false;  // checked, holds a security, not drawn: "נתון חסר"
    bool DownloadDone = false;
    double Change = 0;
    double LastClose = 0;
    std::string ChangeText;  // set for drawn slots and missing ones
    std::string PriceText;   // set for drawn slots only
};

struct RelativeChartResult {
    std::array<RelativeChartSlotResult, kComparisonSlots + 1> Slots{};
    double ScaleMin = 1000000;
    double ScaleMax = 0;
    int PlotFirstX = 0;
    int PlotLastX = 0;
    // The left edge of the plot of the series painted last; the scale's labels stand
    // left of it.
    int PlotLeft = 0;
    // The dates of the first security's first and last bars in view (its marks' range).
    TDateTime PlotFirstDate = 0;
    TDateTime PlotLastDate = 0;
    TColor Slot5Color = clBlack;
};

class ComparisonSeriesCache {
public:
    // A copy of the series of the key, built by make when none is kept or the file
    // changed.
    std::unique_ptr<TStockGraph> Get(const SecurityRecord& security, const GraphCreateArgs& args,
                                     const std::function<std::unique_ptr<TStockGraph>()>& make);
    // Drops the series not asked for since the last call (the previous drawing's).
    void Sweep();
    void Clear() { entries_.clear(); }
    std::size_t Size() const { return entries_.size(); }

private:
    using Key = std::tuple<std::int32_t, std::uint8_t, std::string, std::uint8_t, double, double, std::int32_t,
                           std::int32_t>;
    struct Entry {
        FileStamp Stamp;
        std::unique_ptr<TStockGraph> Graph;
        bool Used = false;
    };
    std::map<Key, Entry> entries_;
};

// Draws the whole chart on the image (filled with the chart background first).
RelativeChartResult DrawRelativeChart(QImage& image, const RelativeChartRequest& request,
                                      ComparisonSeriesCache& cache);

}  // namespace kvt
