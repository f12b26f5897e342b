#pragma once
// Bar runs for the indicator tests: arrays that own their values with the views
// the math reads, the series kinds every row is walked over (constant, one bar,
// zero prices, the 1350-bar demo series) and the same bars as a PriceSeries or a
// painted chart series.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "database/price_codec.h"
#include "database/price_series.h"
#include "engine/indicator_math.h"
#include "engine/stock_graph.h"
#include "platform/sys/date_time.h"
#include "tools/fixtures/demo_folder.h"

namespace kvt::test {

struct BarArrays {
    std::vector<double> Open, High, Low, Close, Dates;
    std::vector<std::int64_t> Volume;

    std::size_t size() const { return Close.size(); }
    indicators::Bars View() const { return {Open, High, Low, Close, Volume, Dates}; }
    void Add(TDateTime date, double open, double high, double low, double close, std::int64_t volume) {
        Dates.push_back(date);
        Open.push_back(open);
        High.push_back(high);
        Low.push_back(low);
        Close.push_back(close);
        Volume.push_back(volume);
    }
};

// Daily bars from 1 March 2024 whose high, low and close are the given values
// (open = close, volume 1000 unless given).
inline BarArrays MakeBars(const std::vector<double>& highs, const std::vector<double>& lows,
                          const std::vector<double>& closes, const std::vector<std::int64_t>& volumes = {}) {
    BarArrays bars;
    const TDateTime first = EncodeDate(2024, 3, 1);
    for (std::size_t i = 0; i < closes.size(); ++i)
        bars.Add(first + static_cast<double>(i), closes[i], highs[i], lows[i], closes[i],
                 i < volumes.size() ? volumes[i] : 1000);
    return bars;
}

// Bars whose high, low and close are all the close.
inline BarArrays FromCloses(const std::vector<double>& closes) { return MakeBars(closes, closes, closes); }

inline BarArrays ConstantBars(std::size_t count = 80, double price = 100) {
    return FromCloses(std::vector<double>(count, price));
}

inline BarArrays ZeroBars(std::size_t count = 80) {
    return MakeBars(std::vector<double>(count, 0), std::vector<double>(count, 0), std::vector<double>(count, 0),
                    std::vector<std::int64_t>(count, 0));
}

// The last bars of a demo share (a seeded random walk with volumes).
inline BarArrays DemoBars(std::size_t count = 1350) {
    BarArrays bars;
    for (const PriceBar& b : fixtures::DemoShareBars(count)) bars.Add(b.Date, b.Open, b.High, b.Low, b.Close, b.Volume);
    return bars;
}

// The bars as a PriceSeries (bars 1..Count).
inline std::unique_ptr<PriceSeries> ToSeries(const BarArrays& bars) {
    auto series = std::make_unique<PriceSeries>();
    series->Count = static_cast<std::int32_t>(bars.size());
    for (std::size_t i = 0; i < bars.size(); ++i) {
        series->Date[i + 1] = bars.Dates[i];
        series->Open[i + 1] = bars.Open[i];
        series->High[i + 1] = bars.High[i];
        series->Low[i + 1] = bars.Low[i];
        series->Close[i + 1] = bars.Close[i];
        series->Volume[i + 1] = static_cast<std::int32_t>(bars.Volume[i]);
    }
    return series;
}

// The bars as a chart series laid out on a plot of the given size, all visible
// unless from (first visible bar) is given; linear scale over the visible prices,
// volumes shown, no period marks.
inline std::unique_ptr<TStockGraph> ToGraph(const BarArrays& bars, int width = 800, int height = 400, int from = 1) {
    auto g = std::make_unique<TStockGraph>();
    g->Count = static_cast<std::int32_t>(bars.size());
    for (std::size_t i = 0; i < bars.size(); ++i) {
        g->Dates[i + 1] = bars.Dates[i];
        g->Open[i + 1] = bars.Open[i];
        g->High[i + 1] = bars.High[i];
        g->Low[i + 1] = bars.Low[i];
        g->Close[i + 1] = bars.Close[i];
        g->Volume[i + 1] = bars.Volume[i];
    }
    g->Security.Group = 2;
    g->Security.Number = 604611;
    g->Security.Name.set("Demo share");
    g->PlotWidth = width;
    g->PlotHeight = height;
    g->FullWidth = width + 60;
    g->ShowVolumes = 1;
    g->FirstVisibleBar = g->Count > 0 ? from : 0;
    g->LastVisibleBar = g->Count;
    g->LayoutBars();
    g->ComputeScaleRange(1, 0, 0);
    return g;
}

}  // namespace kvt::test
