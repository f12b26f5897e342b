// Loading a chart series from the security's history file: the newest records,
// repaired, optionally divided by a base series, adjusted for dividends and built
// into daily, weekly, monthly, quarterly or yearly bars; and the two in-memory
// conversions of a loaded series (dividend adjustment, percent form).
#include <algorithm>
#include <cmath>
#include <exception>

#include "database/dividends.h"
#include "database/globals.h"
#include "database/logs.h"
#include "engine/relative_base.h"
#include "engine/stock_graph.h"
#include "platform/sys/number_format.h"
#include "platform/sys/record_file.h"

namespace kvt {

namespace {

// Records read from the end of the history file, by period: enough for 1350 bars.
std::int64_t RecordWindow(ChartPeriod period) {
    switch (period) {
    case ChartPeriod::Weeks: return 5000;
    case ChartPeriod::Months:
    case ChartPeriod::Quarters:
    case ChartPeriod::Years: return 22000;
    default: return 1345;
    }
}

bool HasDividendFile(std::uint8_t group) { return group == 2 || group == 3 || group == 5 || group == 9; }

// Marks on the ex-date bar are kept for these groups (shares and bonds of Tel Aviv).
bool MarksDividends(std::uint8_t group) { return group == 2 || group == 5; }

// An empty base (the chart shown as it is) when none is chosen or it cannot be read.
RelativeBase LoadBaseForMode(std::int32_t mode) {
    RelativeBase base;
    RunOrLog(
        "LoadRelativeBase",
        [&] {
            if (mode == 1) base = LoadRelativeBase(DataFolder + kRelativeBase1File, 0);
            if (mode == 2) base = LoadRelativeBase(DataFolder + kRelativeBase2File, 0);
            if (mode > 3) base = LoadRelativeBase("", mode);
        },
        WriteGraphLog);
    return base;
}

// The newest records of the file, decoded into bars (emptied first, its room kept);
// records that do not decode are left out.
void ReadNewestRecords(const std::string& path, std::uint8_t group, std::int64_t window, std::vector<PriceBar>& bars) {
    bars.clear();
    const std::int64_t size = CountRecords<PriceRecord>(path);
    if (size <= 0) return;
    const std::int64_t first = std::max<std::int64_t>(0, size - window);
    const auto records = ReadRecordRange<PriceRecord>(path, first, size - first);
    bars.reserve(records.size());
    for (const PriceRecord& record : records)
        if (auto bar = DecodePriceRecord(record, group)) bars.push_back(*bar);
}

// The load's working arrays, kept by each thread that loads charts: a weekly or
// monthly chart reads thousands of days, and arrays that size, made afresh for
// every load, cost more than the load's own work.
struct LoadBuffers {
    std::vector<PriceBar> Records;
    AggregatedBars Bars;
};

LoadBuffers& ThreadLoadBuffers() {
    thread_local LoadBuffers buffers;
    return buffers;
}

}  // namespace

void TStockGraph::ClearBars() {
    Volume.fill(0);
    Dates.fill(0);
    Open.fill(0);
    Close.fill(0);
    Low.fill(0);
    High.fill(0);
    PeriodMark.fill(0);
    Dividend.fill(0);
    SavedClose.fill(0);
    SavedLow.fill(0);
    SavedHigh.fill(0);
    SavedOpen.fill(0);
    Count = 0;
    FirstVisibleBar = 0;
    LastVisibleBar = 0;
}

void TStockGraph::LoadDaily() {
    ClearBars();
    RelativeDivisor = 0;
    const std::string path = GetHistoryFileName(Security);
    const RelativeBase base = LoadBaseForMode(RelativeMode);
    if (path.empty()) return;

    const ChartPeriod period = PeriodFromName(Period);
    LoadBuffers& buffers = ThreadLoadBuffers();
    std::vector<PriceBar>& records = buffers.Records;
    ReadNewestRecords(path, Security.Group, RecordWindow(period), records);
    if (records.empty()) return;

    if (HasDividendFile(Security.Group)) {
        for (const DividendRecord& dividend : LoadDividends(Security.Group, Security.Number)) {
            if (dividend.Factor == 0) continue;
            const double factor = dividend.Factor / kDividendFactorScale;
            for (PriceBar& r : records) {
                if (r.Date >= dividend.ExDate) continue;
                r.Open = r.Open * factor;
                r.Close = r.Close * factor;
                r.Low = r.Low * factor;
                r.High = r.High * factor;
            }
        }
    }

    const bool relative = RelativeMode != 0 && !base.empty();
    for (PriceBar& r : records) {
        if (relative) {
            const double divisor = RelativeBaseAt(base, RelativeMode, r.Date);
            // A base without a value for the day cannot be divided by: no chart.
            if (divisor == 0 || !std::isfinite(divisor)) {
                ClearBars();
                return;
            }
            RelativeDivisor = divisor;
            r.Open = r.Open / divisor;
            r.Close = r.Close / divisor;
            r.Low = r.Low / divisor;
            r.High = r.High / divisor;
        }
        double low = r.Low, high = r.High;
        RepairBadTicks(r.Close, low, high);
        r.Low = low;
        r.High = high;
    }

    AggregateOptions options;
    options.Period = period == ChartPeriod::Other ? ChartPeriod::Days : period;
    options.WeekStart = WeekStart;
    options.Group = Security.Group;
    options.IsMaof = Security.Symbol.str() == "MAOF";
    AggregatedBars& bars = buffers.Bars;
    AggregateBarsInto(records, options, bars);
    PlaceBars(bars, options.Period, records);
    if (period == ChartPeriod::Days && MarksDividends(Security.Group)) MarkDividends(CurrentDateTime.load());
}

void TStockGraph::PlaceBars(const AggregatedBars& bars, ChartPeriod period, const std::vector<PriceBar>& records) {
    const TDateTime now = CurrentDateTime.load();
    // The visible range: the bars being built when the first record on or after
    // each requested date was met. An until-date of 0 means "up to the last bar".
    const bool exact = Intraday == 1;
    std::int32_t first = 0, last = 0;
    for (std::size_t r = 0; r < records.size() && (first == 0 || last == 0); ++r) {
        const TDateTime d = records[r].Date;
        if (first == 0 && CompareDates(exact, FromDate, d) != 1) first = bars.SlotOfRecord[r];
        if (last == 0 && UntilDate != 0 && CompareDates(exact, UntilDate, d) != 1) last = bars.SlotOfRecord[r];
    }
    const std::int32_t total = bars.Count;
    if (total < 1) return;
    if (first == 0) first = 1;
    if (last == 0) last = total;
    if (DatePart(UntilDate) == DatePart(now)) last = total;

    // Sparse data can give more than 1350 periods: the newest 1350 are kept.
    const std::int32_t keep = std::min(total, kMaxChartBars);
    const std::int32_t dropped = total - keep;
    for (std::int32_t i = 1; i <= keep; ++i) {
        const SeriesBar& bar = bars.Bars[static_cast<std::size_t>(i + dropped)];
        const std::size_t s = Slot(i);
        Dates[s] = bar.Date;
        Open[s] = bar.Open;
        Close[s] = bar.Close;
        Low[s] = bar.Low;
        High[s] = bar.High;
        Volume[s] = bar.Volume;
    }
    Count = keep;
    LastVisibleBar = std::clamp(last - dropped, 1, keep);
    FirstVisibleBar = std::clamp(first - dropped, 1, LastVisibleBar);
    FromDate = Dates[Slot(FirstVisibleBar)];
    UntilDate = Dates[Slot(LastVisibleBar)];
    if (Count >= 2 && Close[Slot(Count)] == 0) Close[Slot(Count)] = Close[Slot(Count - 1)];
    if (period != ChartPeriod::Days && std::fabs(now - UntilDate) < 5) LastVisibleBar = Count;
}

void TStockGraph::MarkDividends(TDateTime today) {
    const int todayDay = DatePart(today);
    for (const DividendRecord& dividend : LoadDividends(Security.Group, Security.Number)) {
        for (std::int32_t i = 1; i <= Count; ++i)
            if (DatePart(Dates[Slot(i)]) == dividend.ExDate) Dividend[Slot(i)] = dividend.Factor;
        // Today's ex-date waits in the slot where the day's quote will be appended.
        if (dividend.ExDate == todayDay && Count < kMaxChartBars) Dividend[Slot(Count + 1)] = dividend.Factor;
    }
}

void TStockGraph::AdjustForDividends(std::uint8_t direction) {
    std::uint8_t group = Security.Group;
    std::int32_t number = Security.Number;
    if (group == 7) {
        // An intraday record carries its underlying security's number as its symbol.
        group = Security.Subtype == 105 ? 5 : 2;
        number = StrToIntDef(Security.Symbol.str(), 0);
    } else if (!HasDividendFile(group)) {
        return;
    }
    const bool marks = MarksDividends(Security.Group);
    for (const DividendRecord& dividend : LoadDividends(group, number)) {
        if (dividend.Factor == 0) continue;
        const double stored = dividend.Factor / kDividendFactorScale;
        const double factor = direction == 1 ? stored : 1 / stored;
        for (std::int32_t i = 1; i <= Count; ++i) {
            const std::size_t s = Slot(i);
            const int day = DatePart(Dates[s]);
            if (day < dividend.ExDate) {
                Close[s] *= factor;
                High[s] *= factor;
                Low[s] *= factor;
                Open[s] *= factor;
            } else if (marks && day == dividend.ExDate) {
                Dividend[s] = dividend.Factor;
            }
        }
    }
}

void TStockGraph::ConvertToPercent() {
    SavedClose = Close;
    SavedLow = Low;
    SavedHigh = High;
    SavedOpen = Open;
    const double base = Close[Slot(FirstVisibleBar)];
    if (base != 0) {
        const std::int32_t last = std::min(LastVisibleBar, kMaxChartBars);
        for (std::int32_t i = std::max(1, FirstVisibleBar); i <= last; ++i) {
            const std::size_t s = Slot(i);
            Close[s] = Close[s] / base * 100 - 100;
            Low[s] = Low[s] / base * 100 - 100;
            High[s] = High[s] / base * 100 - 100;
            Open[s] = Open[s] / base * 100 - 100;
        }
    }
    PercentApplied = 1;
}

void TStockGraph::RestorePrices() {
    Close = SavedClose;
    Low = SavedLow;
    High = SavedHigh;
    Open = SavedOpen;
    PercentApplied = 0;
}

}  // namespace kvt
