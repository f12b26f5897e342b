#include "database/intraday_files.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "database/data_file_cache.h"
#include "database/dates.h"
#include "database/globals.h"
#include "database/rt_file_index.h"
#include "platform/sys/number_format.h"
#include "platform/sys/record_file.h"
#include "platform/sys/save_file.h"

namespace kvt {
namespace {

bool ValidMinute(std::int32_t minute) { return minute >= 0 && minute < kMinutesPerDay; }

std::int32_t ClampVolume(std::int64_t volume) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(volume, 0, std::numeric_limits<std::int32_t>::max()));
}

template <class R>
std::vector<R> RecordsOf(const std::string& bytes) {
    std::vector<R> records(bytes.size() / sizeof(R));
    if (!records.empty()) std::memcpy(records.data(), bytes.data(), records.size() * sizeof(R));
    return records;
}

// Builds bars of N minutes from records that arrive in time order. A bar closes at
// every minute that is a multiple of N, from the first data minute of the day (which
// closes a bar only when N is 1) up to the minute before the newest record; each
// minute is tested once, when the first record of a later minute arrives. A closing
// minute without records still closes a bar at the last price.
class MinuteBarBuilder {
public:
    MinuteBarBuilder(IntradayDayBars& bars, std::int32_t n, int day, bool seedShortGaps)
        : bars_(bars), n_(n), day_(day), seedShortGaps_(seedShortGaps) {}

    // A record of minute m is about to be added.
    void arrive(std::int32_t minute) {
        if (!started_) {
            started_ = true;
            firstMinute_ = currentMinute_ = minute;
            return;
        }
        if (minute <= currentMinute_) return;  // the same minute (or a late record): the bar in progress
        std::int32_t lastClosed = -1;
        for (std::int32_t t = currentMinute_; t < minute; ++t) {
            if (t == firstMinute_ && n_ != 1) continue;
            if (t % n_ != 0) continue;
            closeBar(t);
            lastClosed = t;
        }
        // A real-time bar that starts a few minutes after the previous one closed
        // opens at the price the market stood at, not at the next record's open.
        if (seedShortGaps_ && lastClosed >= 0 && minute - lastClosed > 1 && minute - lastClosed < n_) {
            setOpen(lastPrice_);
            addHigh(lastPrice_);
            addLow(lastPrice_);
        }
        currentMinute_ = minute;
    }

    void setOpen(double price) {
        if (hasOpen_) return;
        open_ = price;
        hasOpen_ = true;
    }
    void addHigh(double price) {
        if (!hasHigh_ || price > high_) high_ = price;
        hasHigh_ = true;
    }
    void addLow(double price) {
        if (!hasLow_ || price < low_) low_ = price;
        hasLow_ = true;
    }
    void addVolume(std::int64_t volume) { volume_ += std::max<std::int64_t>(volume, 0); }
    void setLast(double price) { lastPrice_ = price; }
    bool hasOpen() const { return hasOpen_; }

    // Closes the bar in progress at the minute of the last record.
    void finish() {
        if (started_) closeBar(currentMinute_);
    }
    bool started() const { return started_; }
    std::int32_t lastMinute() const { return currentMinute_; }

private:
    void closeBar(std::int32_t minute) {
        int slot = bars_.Count + 1;
        if (slot > kMaxIntradayDayBars) slot = kMaxIntradayDayBars;  // cannot happen: one bar per minute at most
        bars_.Count = slot;
        bars_.Date[slot] = day_ + static_cast<double>(minute) / kMinutesPerDay;
        bars_.Open[slot] = hasOpen_ ? open_ : lastPrice_;
        bars_.High[slot] = hasHigh_ ? high_ : lastPrice_;
        bars_.Low[slot] = hasLow_ ? low_ : lastPrice_;
        bars_.Close[slot] = lastPrice_;
        bars_.Volume[slot] = ClampVolume(volume_);
        hasOpen_ = hasHigh_ = hasLow_ = false;
        open_ = high_ = low_ = 0;
        volume_ = 0;
    }

    IntradayDayBars& bars_;
    std::int32_t n_;
    int day_;
    bool seedShortGaps_;
    bool started_ = false;
    std::int32_t firstMinute_ = 0;
    std::int32_t currentMinute_ = 0;
    double lastPrice_ = 0;
    bool hasOpen_ = false, hasHigh_ = false, hasLow_ = false;
    double open_ = 0, high_ = 0, low_ = 0;
    std::int64_t volume_ = 0;
};

// Extremes and ends of a day's prices.
struct DaySummary {
    bool any = false;
    double open = 0, high = 0, low = 0, close = 0;
    void add(double first, double price) {
        if (!any) {
            open = first;
            high = low = price;
            any = true;
        }
        high = std::max(high, price);
        low = std::min(low, price);
    }
};

PriceBar MakeSummary(const DaySummary& s, int day, std::int32_t lastMinute) {
    PriceBar bar{};
    if (!s.any) return bar;
    bar.Date = day;
    bar.Open = s.open;
    bar.High = s.high;
    bar.Low = s.low;
    bar.Close = s.close;
    bar.Volume = 0;
    // A summary counts only while its data are fresh.
    const TDateTime lastData = day + static_cast<double>(lastMinute) / kMinutesPerDay;
    if (CurrentDateTime.load() - lastData > 1.0 / 48.0) bar.Date = 0;
    return bar;
}

PriceBar LoadTickDay(const SecurityRecord& security, std::int32_t n, int day, IntradayDayBars& bars) {
    const FileStamp stamp = StampDataFile(TickFileName(day, security.Number));
    if (stamp.Size <= static_cast<std::int64_t>(sizeof(TickRecord))) return {};
    const auto bytes = ReadWholeFile(stamp.Path);
    if (!bytes) return {};
    const auto records = RecordsOf<TickRecord>(*bytes);
    // The header names the file's size: a file cut short in transfer is not read.
    if (records.empty() || records[0].Minute != kTickHeaderMinute ||
        records[0].Price != static_cast<std::int64_t>(bytes->size()))
        return {};
    bars.PreviousClose = records[0].Volume / kIntradayPriceScale;

    MinuteBarBuilder builder(bars, n, day, false);
    DaySummary summary;
    for (std::size_t i = 1; i < records.size(); ++i) {
        const TickRecord& t = records[i];
        if (!ValidMinute(t.Minute)) continue;
        const double price = t.Price / kIntradayPriceScale;
        builder.arrive(t.Minute);
        builder.setOpen(price);
        builder.addHigh(price);
        builder.addLow(price);
        builder.addVolume(t.Volume);
        builder.setLast(price);
        summary.add(price, price);
        summary.close = price;
    }
    builder.finish();
    return MakeSummary(summary, day, builder.lastMinute());
}

PriceBar LoadRtDay(const SecurityRecord& security, std::int32_t n, int day, IntradayDayBars& bars) {
    // Only the security's own block of the day's file is read.
    RtBlockRef header;
    std::vector<RtRecord> records;
    if (!ReadRtBlockOf(RtFileName(day, security.Subtype), security.Number, header, records)) return {};
    bars.PreviousClose = header.PreviousClose / kIntradayPriceScale;

    const bool foreign = security.Subtype == kRtForeignSubtype;
    MinuteBarBuilder builder(bars, n, day, true);
    DaySummary summary;
    double lastPositive = 0;
    bool skipping = false;
    for (const RtRecord& r : records) {
        if (!ValidMinute(r.Minute)) continue;
        // The foreign feed marks a halted stretch by negative volumes; it ends with
        // the next record that has a positive one.
        if (foreign) {
            if (r.Volume < 0) skipping = true;
            if (skipping && r.Volume > 0) skipping = false;
            if (skipping) continue;
        }
        const double high = r.High / kIntradayPriceScale;
        const double low = r.Low / kIntradayPriceScale;
        double last = r.Last / kIntradayPriceScale;
        if (high > 0 && last > high) last = high;
        if (low > 0 && last < low) last = low;
        if (last <= 0) {
            if (lastPositive <= 0) continue;  // nothing to stand in for it yet
            last = lastPositive;
        }
        lastPositive = last;

        builder.arrive(r.Minute);
        const double open = r.Open > 0 ? r.Open / kIntradayPriceScale : last;
        builder.setOpen(open);
        builder.addHigh(last);
        if (high > 0) builder.addHigh(high);
        builder.addLow(last);
        if (low > 0) builder.addLow(low);
        builder.addVolume(r.Volume);
        builder.setLast(last);

        summary.add(open, last);
        if (high > 0) summary.high = std::max(summary.high, high);
        if (low > 0) summary.low = std::min(summary.low, low);
        summary.close = last;
    }
    builder.finish();
    return MakeSummary(summary, day, builder.lastMinute());
}

std::string Ymd(TDateTime day) { return DateToYmd(DatePart(day)); }

// Only slots 1..Count are meaningful and every bar written fills its whole slot, so
// a reused result is emptied without clearing its 1440 slots (quotes ask for a
// day's summary thousands of times).
void ResetBars(IntradayDayBars& bars) {
    bars.Count = 0;
    bars.PreviousClose = 0;
}

}  // namespace

std::string RtFileKind(std::uint8_t subtype) {
    switch (subtype) {
        case kRtSharesSubtype: return "Tas_Kvi";
        case kRtBondsSubtype: return "Tab_Kvi";
        case kRtIndexOptionsSubtype: return "Maof_Kvi";
        case kRtDollarOptionsSubtype: return "Dol_Kvi";
        case kRtForeignSubtype: return "Hul_kvi1";
        case kRt999Subtype: return "999";
        default: return "";
    }
}

std::string TickFileName(TDateTime day, std::int32_t number) {
    return DataFolder + "Database/IndayV/" + Ymd(day) + "." + std::to_string(number);
}

std::string RtFileName(TDateTime day, std::uint8_t subtype) {
    const std::string kind = RtFileKind(subtype);
    if (kind.empty()) return "";
    return DataFolder + "Database/RtV/" + Ymd(day) + "." + kind;
}

PriceBar LoadIntradayDay(const SecurityRecord& security, std::int32_t barMinutes, TDateTime day,
                         IntradayDayBars& bars) {
    ResetBars(bars);
    const std::int32_t n = std::max<std::int32_t>(barMinutes, 1);
    const std::string tag = security.SectorCode.raw();
    if (tag == kTickSourceTag) return LoadTickDay(security, n, DatePart(day), bars);
    if (tag == kRtSourceTag) return LoadRtDay(security, n, DatePart(day), bars);
    return {};
}

// ---- Options positions ----

int StrategyLegCount(const StrategyChartRecord& strategy) {
    return std::clamp<std::int32_t>(strategy.LegCount, 0, kMaxStrategyLegs);
}

int FindStrategyLeg(const StrategyChartRecord& strategy, std::int32_t number) {
    const int legs = StrategyLegCount(strategy);
    for (int leg = 0; leg < legs; ++leg)
        if (strategy.OptionNumbers[leg] == number && strategy.LegRead[leg] == 0) return leg;
    return -1;
}

bool AllStrategyLegsRead(const StrategyChartRecord& strategy) {
    const int legs = StrategyLegCount(strategy);
    for (int leg = 0; leg < legs; ++leg)
        if (strategy.LegRead[leg] == 0) return false;
    return true;
}

namespace {

constexpr std::int32_t kStrategyFirstMinute = 570;  // 9:30

// The block of one leg of a position in the day's options file.
struct LegBlock {
    int leg = 0;
    double previousClose = 0;
    std::vector<RtRecord> records;
};

// One leg's or the position's values per minute of the day.
struct MinuteSeries {
    std::vector<double> open, close, low, high;
    std::vector<std::int64_t> volume;
    MinuteSeries()
        : open(kMinutesPerDay), close(kMinutesPerDay), low(kMinutesPerDay), high(kMinutesPerDay),
          volume(kMinutesPerDay) {}
};

}  // namespace

PriceBar BuildStrategySeries(StrategyChartRecord strategy, std::int32_t barMinutes, TDateTime dayValue,
                             IntradayDayBars& bars) {
    ResetBars(bars);
    const std::int32_t n = std::max<std::int32_t>(barMinutes, 1);
    const int day = DatePart(dayValue);
    const TDateTime now = CurrentDateTime.load();

    std::int32_t lastMinute = DayOfWeek(day) == 1 ? 1000 : 1060;
    if (day == DatePart(now)) {
        const auto current = static_cast<std::int32_t>(SafeRound((now - DatePart(now)) * kMinutesPerDay, 0, 1439));
        if (current < 1060) lastMinute = current;
    }
    strategy.LegCount = StrategyLegCount(strategy);
    strategy.LegRead.fill(0);

    std::uint8_t subtype = 0;
    if (strategy.OptionKind == kRtIndexOptionsSubtype) subtype = kRtIndexOptionsSubtype;
    if (strategy.OptionKind == kRtDollarOptionsSubtype) subtype = kRtDollarOptionsSubtype;
    if (subtype == 0 || strategy.LegCount == 0 || lastMinute <= kStrategyFirstMinute) return {};

    // The legs' blocks, in file order: each block goes to the first unread leg of
    // its number. Only those blocks of the day's file are read.
    std::vector<LegBlock> legBlocks;
    const bool read = ReadThroughRtIndex(RtFileName(day, subtype), [&](const RtFileIndex& index) {
        legBlocks.clear();
        strategy.LegRead.fill(0);
        for (const RtBlockRef& block : index.Blocks) {
            if (AllStrategyLegsRead(strategy)) break;
            const int leg = FindStrategyLeg(strategy, block.Number);
            if (leg < 0) continue;
            strategy.LegRead[leg] = 1;
            auto records = ReadRtBlock(index, block);
            if (!records) return false;
            legBlocks.push_back({leg, block.PreviousClose / kIntradayPriceScale, std::move(*records)});
        }
        return true;
    });
    if (!read) return {};

    MinuteSeries position;
    double previousValue = 0;
    bool anyLeg = false;
    for (const LegBlock& legBlock : legBlocks) {
        const int leg = legBlock.leg;
        const double legPrevious = legBlock.previousClose;

        MinuteSeries m;
        for (const RtRecord& r : legBlock.records) {
            if (!ValidMinute(r.Minute) || r.Last <= 0) continue;
            const int t = r.Minute;
            const double last = r.Last / kIntradayPriceScale;
            const double high = r.High / kIntradayPriceScale;
            const double low = r.Low / kIntradayPriceScale;
            if (m.close[t] == 0 && r.Open > 0) m.open[t] = r.Open / kIntradayPriceScale;
            m.close[t] = last;
            if (high > 0) m.high[t] = std::max(m.high[t], high);
            if (low > 0 && (m.low[t] == 0 || low < m.low[t])) m.low[t] = low;
            m.volume[t] += std::max(r.Volume, 0);
        }
        // A minute without a trade stands at the close before it; the session's first
        // minute without one at the previous close.
        for (std::int32_t t = kStrategyFirstMinute; t <= lastMinute; ++t) {
            if (m.close[t] == 0) m.close[t] = t == kStrategyFirstMinute ? legPrevious : m.close[t - 1];
            if (m.open[t] == 0) m.open[t] = m.close[t];
            if (m.high[t] == 0) m.high[t] = m.close[t];
            if (m.low[t] == 0) m.low[t] = m.close[t];
        }
        const double q = strategy.Quantities[leg];
        for (std::int32_t t = kStrategyFirstMinute; t <= lastMinute; ++t) {
            position.close[t] += q * m.close[t];
            position.open[t] += q * m.open[t];
            // A sold leg's worst minute for the position is its high, so the
            // position's high takes the leg's low.
            position.high[t] += q * (q > 0 ? m.high[t] : m.low[t]);
            position.low[t] += q * (q > 0 ? m.low[t] : m.high[t]);
            position.volume[t] += static_cast<std::int64_t>(std::llabs(strategy.Quantities[leg])) * m.volume[t];
        }
        previousValue += q * legPrevious;
        anyLeg = true;
    }
    bars.PreviousClose = previousValue;
    if (!anyLeg) return {};

    // N-minute bars: a bar holds the minutes before its closing minute.
    bool anyMinute = false, hasOpen = false, hasHigh = false, hasLow = false;
    double open = 0, high = 0, low = 0, close = 0;
    std::int64_t volume = 0;
    DaySummary summary;
    const auto closeBar = [&](std::int32_t minute) {
        int slot = std::min(bars.Count + 1, kMaxIntradayDayBars);
        bars.Count = slot;
        bars.Date[slot] = day + static_cast<double>(minute) / kMinutesPerDay;
        bars.Open[slot] = hasOpen ? open : close;
        bars.High[slot] = hasHigh ? high : close;
        bars.Low[slot] = hasLow ? low : close;
        bars.Close[slot] = close;
        bars.Volume[slot] = ClampVolume(volume);
        if (!summary.any) {
            summary.any = true;
            summary.open = bars.Open[slot];
            summary.high = bars.High[slot];
            summary.low = bars.Low[slot];
        }
        summary.high = std::max(summary.high, bars.High[slot]);
        summary.low = std::min(summary.low, bars.Low[slot]);
        summary.close = close;
        hasOpen = hasHigh = hasLow = false;
        volume = 0;
    };
    for (std::int32_t t = kStrategyFirstMinute; t < lastMinute; ++t) {
        if (position.close[t] == 0) continue;
        if (t % n == 0 && anyMinute) closeBar(t);
        close = position.close[t];
        const double h = std::max(close, position.high[t]);
        const double l = std::min(close, position.low[t]);
        if (!hasHigh || h > high) high = h;
        if (!hasLow || l < low) low = l;
        hasHigh = hasLow = true;
        if (!hasOpen) {
            open = position.open[t];
            hasOpen = true;
        }
        volume += position.volume[t];
        anyMinute = true;
    }
    if (!anyMinute) return {};
    closeBar(lastMinute);

    PriceBar result{};
    result.Date = day;
    result.Open = summary.open;
    result.High = summary.high;
    result.Low = summary.low;
    result.Close = summary.close;
    result.Volume = 0;
    return result;
}

// ---- What is offered ----

bool HasIntradayData(const SecurityRecord& security) {
    switch (security.Group) {
        case 1: {
            const int today = DatePart(CurrentDateTime.load());
            for (int back = 0; back <= 7; ++back)
                if (StampDataFile(TickFileName(today - back, security.Number)).exists()) return true;
            return false;
        }
        case 3:
            return security.Subtype == 23 || (security.Subtype >= 26 && security.Subtype <= 29);
        case 6: {
            const std::string name = security.Name.raw();
            return !name.empty() && name[0] == '*';
        }
        case 2:
        case 4:
        case 5:
        case 7:
            return true;
        default:
            return false;
    }
}

std::uint8_t GetIndexIntradaySource(std::int32_t number) {
    if (number == 198 || number == 199) number = 1334;
    const SecurityRecord security = FindSecurity("", 0, number, "", 0);
    if (security.Number == 0) return kRtSharesSubtype;
    const std::string symbol = security.Symbol.raw();
    if (security.Subtype == 3 || (security.Subtype >= 8 && security.Subtype <= 10) || symbol.rfind("TBND", 0) == 0)
        return kRtBondsSubtype;
    return kRtSharesSubtype;
}

}  // namespace kvt
