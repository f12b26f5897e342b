#pragma once
// Helpers of the chart series tests: program-wide state restored after each test,
// securities and bars written briefly, and series filled in memory.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "database/color_themes.h"
#include "database/globals.h"
#include "database/master_table.h"
#include "database/price_codec.h"
#include "database/settings_record.h"
#include "engine/chart_flags.h"
#include "engine/stock_graph.h"
#include "platform/sys/date_time.h"

namespace kvt::test {

// Restores the settings, "now" and the chart flags that a test changes.
class EngineStateScope {
public:
    EngineStateScope() {
        Settings = DefaultSettings();
        Settings.FontSize = 8;
    }
    ~EngineStateScope() {
        Settings = settings_;
        CurrentDateTime = now_;
        ComparisonBuilding = comparisonBuilding_;
    }
    EngineStateScope(const EngineStateScope&) = delete;
    EngineStateScope& operator=(const EngineStateScope&) = delete;

private:
    SettingsRecord settings_ = Settings;
    TDateTime now_ = CurrentDateTime.load();
    std::uint8_t comparisonBuilding_ = ComparisonBuilding;
};

// Paints as a plain chart window does: theme 0's colours, no scan-result view, no
// site stamp, no comparison; what was set before comes back after.
class PaintingStateScope {
public:
    PaintingStateScope() {
        SetThemeColors(0);
        ScanResultsView = 0;
        SiteStamp = 0;
        ComparisonPainting = 0;
    }
    ~PaintingStateScope() {
        ChartColors = colors_;
        LineColors = lineColors_;
        ScanResultsView = scanResults_;
        SiteStamp = siteStamp_;
        ComparisonPainting = comparison_;
    }
    PaintingStateScope(const PaintingStateScope&) = delete;
    PaintingStateScope& operator=(const PaintingStateScope&) = delete;

private:
    std::array<TColor, 13> colors_ = ChartColors;
    std::array<TColor, 7> lineColors_ = LineColors;
    std::uint8_t scanResults_ = ScanResultsView;
    std::uint8_t siteStamp_ = SiteStamp;
    std::uint8_t comparison_ = ComparisonPainting;
};

inline SecurityRecord MakeSecurity(std::uint8_t group, std::int32_t number, std::uint8_t subtype = 0,
                                   const std::string& symbol = "", const std::string& source = "") {
    SecurityRecord s{};
    s.Group = group;
    s.Number = number;
    s.Subtype = subtype;
    s.Symbol.set(symbol);
    s.Name.set("Test " + std::to_string(number));
    s.SectorCode.set(source);
    return s;
}

inline PriceBar Bar(TDateTime day, double open, double close, double low, double high, std::int32_t volume = 100) {
    return PriceBar{static_cast<std::int32_t>(day), open, close, low, high, volume};
}

// Bars on every calendar day from firstDay, closes as given (open, low and high
// around the close), volume 100 + i; all of them visible.
inline std::unique_ptr<TStockGraph> MakeSeries(const std::vector<double>& closes, TDateTime firstDay,
                                               double daysApart = 1.0) {
    auto g = std::make_unique<TStockGraph>();
    g->Count = static_cast<std::int32_t>(closes.size());
    for (std::size_t k = 0; k < closes.size(); ++k) {
        const std::size_t i = k + 1;
        g->Dates[i] = firstDay + static_cast<double>(k) * daysApart;
        g->Close[i] = closes[k];
        g->Open[i] = closes[k];
        g->Low[i] = closes[k];
        g->High[i] = closes[k];
        g->Volume[i] = static_cast<std::int64_t>(100 + k);
    }
    g->FirstVisibleBar = g->Count > 0 ? 1 : 0;
    g->LastVisibleBar = g->Count;
    return g;
}

// The chart options of a chart window's daily chart over the whole history.
inline GraphCreateArgs ChartArgs(const std::string& period, TDateTime from = 0, TDateTime until = 0) {
    GraphCreateArgs args;
    args.Width = 1000;
    args.Height = 600;
    args.Display.PeriodName = period;
    args.Display.FromDate = from;
    args.Display.UntilDate = until;
    return args;
}

}  // namespace kvt::test
