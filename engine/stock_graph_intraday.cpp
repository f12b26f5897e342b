// Loading an intraday chart: the per-day bars of the intraday readers, newest day
// first, until enough trading days are collected; the options-position chart; and
// the live quote of the real-time window on the last bar.
#include <algorithm>
#include <array>
#include <exception>
#include <limits>
#include <memory>

#include "database/intraday_files.h"
#include "database/logs.h"
#include "database/real_time_quote.h"
#include "engine/stock_graph.h"
#include "platform/sys/number_format.h"

namespace kvt {

namespace {

// Subtypes whose intraday charts are drawn compact.
bool CompactSubtype(std::uint8_t subtype) { return subtype == 5 || subtype == 9 || subtype == 10 || subtype == 12; }

// Securities whose real-time price is quoted in hundredths of the chart's unit.
bool QuotedInHundredths(std::int32_t number) { return number == 576017 || number == 739037; }

}  // namespace

// The first row whose from is not above the minutes decides the days, so the rows must stay in
// descending order. Minutes are raised to at least 1, which guarantees that the last row matches.
// For example, 20 minutes falls to the 15 row: 20 days, or 15 for a strategy.
IntradayPlan PlanIntradayDays(std::int32_t minutes, bool compact, bool forStrategy, std::int32_t number) {
    struct Row {
        std::int32_t from;
        std::int32_t days;
        std::int32_t strategyDays;
    };
    static constexpr std::array<Row, 8> kRows{{
        {240, 180, 60},
        {120, 120, 60},
        {60, 60, 60},
        {30, 30, 30},
        {15, 20, 15},
        {10, 12, 10},
        {5, 10, 5},
        {1, 3, 2},
    }};
    IntradayPlan plan;
    plan.Minutes = std::max(1, minutes);
    for (const Row& row : kRows) {
        if (plan.Minutes >= row.from) {
            plan.Days = forStrategy ? row.strategyDays : row.days;
            break;
        }
    }
    if (compact) {
        // The days were looked up before this change, so a compact one-minute chart keeps the 3
        // days of the 1 row (2 for a strategy) but uses two-minute bars.
        if (plan.Minutes == 1) plan.Minutes = 2;
        // Days are dropped until round-the-clock bars would fit the chart, down to one day at the
        // least: 2 minutes over 3 days counts as 720 * 3 = 2160 bars.
        if (plan.Days > 2) {
            while (plan.Days > 1 && 1440.0 / plan.Minutes * plan.Days > kMaxChartBars) --plan.Days;
        }
    }
    // Comes after the compact limit and so overrides it; CollectIntraday still stops adding bars
    // at kMaxChartBars.
    if (!forStrategy && number == 999) plan.Days = 120;
    return plan;
}

// Adds up the quantities of legs with the same option number in the place of the first one and
// closes the gaps. Options 7, 9, 7 with quantities 2, 1, -3 become 7 with -1 and 9 with 1. A leg
// whose sum is 0 stays in the list.
void MergeStrategyLegs(StrategyChartRecord& strategy) {
    std::int32_t count = StrategyLegCount(strategy);
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t j = i + 1;
        while (j < count) {
            if (strategy.OptionNumbers[i] != strategy.OptionNumbers[j]) {
                ++j;
                continue;
            }
            // Summed in 64 bits and then clamped, so extreme quantities stop at the 32-bit limits
            // instead of overflowing.
            const std::int64_t sum = std::int64_t{strategy.Quantities[i]} + strategy.Quantities[j];
            strategy.Quantities[i] = static_cast<std::int32_t>(std::clamp<std::int64_t>(
                sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
            // The following legs move down one place, so j must not advance after a merge: it
            // already points at the next leg to compare.
            for (std::int32_t k = j; k + 1 < count; ++k) {
                strategy.OptionNumbers[k] = strategy.OptionNumbers[k + 1];
                strategy.Quantities[k] = strategy.Quantities[k + 1];
            }
            --count;
            strategy.OptionNumbers[count] = 0;
            strategy.Quantities[count] = 0;
        }
    }
    strategy.LegCount = count;
}

// Walks back one calendar day at a time from lastDay, gathers bars newest first, then stores them
// oldest first. It ends at plan.Days days with bars, or after 2 * plan.Days + 1 tries: a plan of 3
// days tries at most 7 dates.
void TStockGraph::CollectIntraday(const IntradayPlan& plan, TDateTime lastDay, const IntradayDayLoader& loadDay) {
    ClearBars();
    auto dayBars = std::make_unique<IntradayDayBars>();
    std::vector<SeriesBar> newestFirst;
    newestFirst.reserve(kMaxChartBars);
    std::int32_t daysFound = 0, daysTried = 0;
    double savedPreviousClose = 0;
    const int newestDay = DatePart(lastDay);
    do {
        *dayBars = IntradayDayBars{};
        loadDay(newestDay - daysTried, *dayBars);
        ++daysTried;
        const std::int32_t n = std::clamp(dayBars->Count, 0, kMaxIntradayDayBars);
        // In a do-while, continue goes to the loop condition, so an empty day still counts as
        // tried and the search ends even without data. The saved previous close is kept for the
        // next older day that has bars.
        if (n == 0) continue;
        ++daysFound;
        // The day's bars are numbered from 1 and read backwards; when the chart is full, it is the
        // oldest bars that are left out.
        for (std::int32_t j = n; j >= 1 && newestFirst.size() < static_cast<std::size_t>(kMaxChartBars); --j) {
            const auto s = static_cast<std::size_t>(j);
            SeriesBar bar{dayBars->Date[s], dayBars->Open[s], dayBars->Close[s],
                          dayBars->Low[s],  dayBars->High[s], dayBars->Volume[s]};
            // A day's last bar closes at the official close that the next day reports.
            if (j == n && savedPreviousClose != 0) bar.Close = savedPreviousClose;
            newestFirst.push_back(bar);
        }
        savedPreviousClose = dayBars->PreviousClose;
    } while (daysFound < plan.Days && 2 * plan.Days >= daysTried);

    Count = static_cast<std::int32_t>(newestFirst.size());
    FirstVisibleBar = 1;
    LastVisibleBar = Count;
    for (std::int32_t i = 1; i <= Count; ++i) {
        // Reverses the order: with 5 bars, bar 1 takes index 4, the oldest.
        const SeriesBar& bar = newestFirst[static_cast<std::size_t>(Count - i)];
        const std::size_t s = Slot(i);
        Dates[s] = bar.Date;
        Open[s] = bar.Open;
        Close[s] = bar.Close;
        Low[s] = bar.Low;
        High[s] = bar.High;
        Volume[s] = bar.Volume;
        // Ends on the last bar dated at or before FromDate, and stays 1 when there is none.
        if (!(bar.Date > FromDate)) FirstVisibleBar = i;
    }
}

void TStockGraph::LoadIntraday(const SecurityRecord& security, std::int32_t minutes, std::uint8_t compact,
                               TDateTime lastDay) {
    const IntradayPlan plan = PlanIntradayDays(minutes, compact != 0, false, security.Number);
    CollectIntraday(plan, lastDay, [&](TDateTime day, IntradayDayBars& bars) {
        LoadIntradayDay(security, plan.Minutes, day, bars);
    });

    const std::string source = security.SectorCode.str();
    if (source != kRtSourceTag) return;
    if (security.Subtype == kRtSharesSubtype || security.Subtype == kRtBondsSubtype) {
        // Dividends that cannot be read leave the bars unadjusted.
        RunOrLog("AdjustForDividends", [&] { AdjustForDividends(1); }, WriteGraphLog);
    }
    // A local copy, so the checks and the update below all work on the same quote.
    const RealTimeQuoteRecord quote = RealTimeQuote.get();
    if (quote.Valid == 0 || quote.Security.Number != security.Number || quote.Last == 0 || Count < 1) return;
    const std::size_t last = Slot(LastVisibleBar);
    // A quote older than the last bar must not overwrite it or move its time back.
    if (Dates[last] > quote.QuoteTime) return;
    const double price = QuotedInHundredths(security.Number) ? quote.Last / 100 : quote.Last;
    // The quote changes the last bar in place and adds no new one: the close is replaced, and the
    // high and low widen just enough to contain it.
    Close[last] = price;
    if (High[last] < price) High[last] = price;
    if (Low[last] > price) Low[last] = price;
    Dates[last] = quote.QuoteTime;
}

void TStockGraph::LoadStrategy(const StrategyChartRecord& strategy, std::int32_t minutes, std::uint8_t compact,
                               TDateTime lastDay) {
    // A position of one leg is that option's own chart, which the options window shows.
    if (StrategyLegCount(strategy) < 2) {
        ClearBars();
        return;
    }
    StrategyChartRecord merged = strategy;
    // Legs that cannot be merged leave the strategy as it was given.
    RunOrLog("MergeStrategyLegs", [&] { MergeStrategyLegs(merged); }, WriteGraphLog);
    // The legs were counted before merging, so two legs of one option still get a chart here. The
    // strategy flag picks the shorter strategyDays column.
    const IntradayPlan plan = PlanIntradayDays(minutes, compact != 0, true, 0);
    CollectIntraday(plan, lastDay, [&](TDateTime day, IntradayDayBars& bars) {
        BuildStrategySeries(merged, plan.Minutes, day, bars);
    });
}

// For both kinds of chart, Security.IndexCode supplies the bar length in minutes.
void TStockGraph::LoadIntradayChart(TDateTime lastDay) {
    if (Security.Number == kStrategyChartNumber)
        LoadStrategy(StrategyChart.get(), Security.IndexCode, 0, lastDay);
    else
        LoadIntraday(Security, Security.IndexCode, CompactSubtype(Security.Subtype) ? 1 : 0, lastDay);
}

}  // namespace kvt
