/*
 * Loads the daily, weekly, monthly or intraday bars of a security into the 1-based parallel arrays
 * of a PriceSeries and answers simple questions about them. The history path reads the tail of the
 * file, decodes each record and either repairs it into one daily bar or gathers it in an
 * Accumulator that is closed into a slot at the end of a week or month. Dividends scale the daily
 * records before they are gathered, but finished daily bars only after the repairs.
 * AppendTodayQuote works on a series loaded with the same period text, and the intraday loader
 * collects days newest first and writes them out oldest first.
 */
#include "database/price_series.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "database/day_quotes.h"
#include "database/dates.h"
#include "database/dividends.h"
#include "database/globals.h"
#include "database/intraday_files.h"
#include "database/price_codec.h"
#include "platform/sys/record_file.h"

namespace kvt {
namespace {

// One slot fewer than the series holds, so a full daily load still leaves room for today's quote
// without shifting.
constexpr std::int64_t kDaysRecords = kMaxSeriesBars - 1;  // 1349
constexpr std::int64_t kWeeksRecords = 4499;
constexpr std::size_t kMaxAggregateDividends = 1000;
// 2 December 1996: until then the TA-35 history holds weekly values, one per record.
constexpr std::int32_t kWeeklyTa35Until = 35401;

enum class Period { Days, Weeks, Months, Unknown };

Period ParsePeriod(std::string_view text) {
    if (text == "DAYS") return Period::Days;
    if (text == "WEEKS") return Period::Weeks;
    if (text == "MONTHS") return Period::Months;
    return Period::Unknown;
}

// Bars of these numbers are stored as decoded: the zero and bad-tick repairs of daily prices would
// change their values.
bool IsBreadthSeries(std::int32_t number) { return number >= 18000001 && number <= 18000004; }

// 6: weeks run Monday to Friday; 61: weeks start on Sunday and have no fixed last
// day; 5: Sunday to Thursday.
int WeekCode(std::uint8_t group, std::int32_t number) {
    // Must be tested first: for group 1 these numbers also pass the "above 10000000" test below
    // and would get code 6.
    if ((number >= 11112028 && number <= 11112050) || (number >= 11102051 && number <= 11102076)) return 61;
    if (group == 0 || group == 3 || group == 9 || (group == 1 && number > 10000000)) return 6;
    return 5;
}

// Weekly and monthly volumes are summed in 64 bits; a sum beyond the 32-bit slot sticks at the
// limit instead of wrapping to a negative number.
std::int32_t ClampVolume(std::int64_t volume) {
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(volume, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// The bars of a week or month being built. "No low yet" is a state of its own, so
// that any positive price can become the low.
struct Accumulator {
    double high = 0;
    double low = 0;
    bool hasLow = false;
    std::int64_t volume = 0;
    double open = 0;
    int days = 0;
    double lastClose = 0;
    std::int32_t lastDate = 0;

    // Zero or negative prices count as missing and never become the low.
    void addLow(double price) {
        if (price <= 0) return;
        if (!hasLow || price < low) low = price;
        hasLow = true;
    }
    // The close takes part in both high and low, so a day with a missing or too narrow range still
    // covers its close: High 0 and Close 105 give a high of at least 105.
    void add(const PriceBar& r) {
        high = std::max({high, r.High, r.Close});
        addLow(r.Close);
        addLow(r.Low);
        volume += r.Volume;
        lastClose = r.Close;
        lastDate = r.Date;
    }
    // Also sets days and open back to 0, by which the loader recognises that the next record
    // begins a new bar.
    void reset() { *this = Accumulator{}; }
};

void WriteBar(PriceSeries& s, std::int32_t slot, double open, double close, double low, double high,
              std::int64_t volume, double date) {
    // Slots outside 1..1350 are dropped silently, which keeps slot 0 zero and the arrays within
    // bounds.
    if (slot < 1 || slot > kMaxSeriesBars) return;
    s.Open[slot] = open;
    s.Close[slot] = close;
    s.Low[slot] = low;
    s.High[slot] = high;
    s.Volume[slot] = ClampVolume(volume);
    s.Date[slot] = date;
}

void CloseWeek(PriceSeries& s, std::int32_t slot, Accumulator& a) {
    // A week without any close stands at the middle of its range.
    double close = a.lastClose;
    // A high of 110 and a low of 90 give 100; with no low the high stands for both ends.
    if (close == 0) close = (a.high + (a.hasLow ? a.low : a.high)) / 2;
    double low = a.hasLow ? std::min(a.low, close) : close;
    double high = a.high;
    if (high == 0) high = close;
    if (low == 0) low = close;
    WriteBar(s, slot, a.open, close, low, high, a.volume, a.lastDate);
    a.reset();
}

// Unlike a week, a month takes its last close as it is, without a mid-range substitute; only a
// missing low is replaced, by that close.
void CloseMonth(PriceSeries& s, std::int32_t slot, Accumulator& a) {
    WriteBar(s, slot, a.open, a.lastClose, a.hasLow ? a.low : a.lastClose, a.high, a.volume, a.lastDate);
    a.reset();
}

// Multipliers accumulate, one for each dividend that affects the bar's date: 0.98 and 0.95 turn a
// price of 100 into 93.1. The volume is left alone.
void ApplyDividends(PriceBar& bar, const std::vector<DividendRecord>& dividends) {
    for (const DividendRecord& d : dividends) {
        const double m = DividendMultiplier(d, bar.Date);
        if (m == 1.0) continue;
        bar.Open *= m;
        bar.Close *= m;
        bar.Low *= m;
        bar.High *= m;
    }
}

int MonthOf(std::int32_t day) {
    int y = 0, m = 0, d = 0;
    DecodeDate(day, y, m, d);
    return m;
}

}  // namespace

void LoadPriceSeries(std::int32_t number, std::uint8_t group, std::string_view periodText, PriceSeries& s) {
    // Cleared before any check, so every early return leaves an empty series with Count 0 and no
    // bars of an earlier load.
    s = PriceSeries{};
    const Period period = ParsePeriod(periodText);
    if (period == Period::Unknown) return;
    const int weekCode = WeekCode(group, number);
    const bool aggregate = period != Period::Days;

    std::vector<DividendRecord> dividends;
    if (aggregate && group != 1) dividends = LoadDividends(group, number, kMaxAggregateDividends);

    const std::string relative = HistoryFileRelativePath(group, number);
    if (relative.empty()) return;
    const std::string path = DataFolder + relative;
    const std::int64_t total = CountHistoryRecords(path);
    if (total <= 0) return;
    std::int64_t first = 0;
    // Only the tail of the file is read: with 5000 records a daily load starts at record 3651 and
    // takes 1349. Months keep first at 0 and read everything.
    if (period == Period::Days) first = std::max<std::int64_t>(0, total - kDaysRecords);
    if (period == Period::Weeks) first = std::max<std::int64_t>(0, total - kWeeksRecords);
    const auto records = ReadRecordRange<PriceRecord>(path, first, total - first);
    if (records.empty()) return;

    const bool breadth = IsBreadthSeries(number);
    std::int32_t i = 1;
    PriceBar decoded{};
    Accumulator acc;
    int previousMonth = 0;
    // Stopping at i = 1350 keeps the last slot free for a week or month that is still being
    // gathered.
    for (std::size_t k = 0; k < records.size() && i < kMaxSeriesBars; ++k) {
        // A record that does not decode repeats the one before it.
        if (const auto bar = DecodePriceRecord(records[k], group)) decoded = *bar;
        // Work on a copy: decoded must stay unadjusted, because a following record that fails to
        // decode uses it again and would otherwise be scaled for dividends twice.
        PriceBar r = decoded;
        const bool lastRecord = k + 1 == records.size();

        if (period == Period::Days) {
            double close = r.Close, high = r.High, low = r.Low, open = r.Open;
            if (breadth) {
                WriteBar(s, i, open, close, low, high, r.Volume, r.Date);
                ++i;
                continue;
            }
            // The close is filled first, since the ratio tests below divide by it or compare with
            // it.
            if (close == 0 && i > 1) close = s.Close[i - 1];
            if (high == 0) high = r.Close;
            // A high over 20 times the close is taken as a bad tick. It is repaired before the
            // open is limited: close 10, high 1000 and open 300 end with high and open both at 10.
            if (close != 0 && high / close > 20) high = close;
            if (low == 0) low = r.Close;
            if (group == 6 && open == 0 && i > 1) open = s.Close[i - 1];
            if (high != 0 && open > high) open = high;
            if (low != 0 && open < low) open = low;
            // The same limit downwards: close 10 and low 0.4 give 25, so the low becomes 10.
            if (low != 0 && close / low > 20) low = close;
            // While the close is 0, i stays put and the next record overwrites this slot. Once one
            // bar is kept, a missing close has been filled from the bar before, so later days are
            // not dropped.
            WriteBar(s, i, open, close, low, high, r.Volume, r.Date);
            // A leading run of days without a close is dropped.
            if (s.Close[i] != 0) ++i;
            continue;
        }

        // Each day is scaled by its own date before it is gathered, because a dividend can fall in
        // the middle of a week or month and affect only part of it.
        if (group != 1) ApplyDividends(r, dividends);

        if (period == Period::Weeks) {
            // Day numbers run from 1 for Sunday, so 2 is Monday, 5 Thursday and 6 Friday.
            const int dow = DayOfWeek(r.Date);
            const bool weekStart = (dow == 1 && (weekCode == 5 || weekCode == 61)) || (dow == 2 && weekCode == 6);
            // Closes a week whose usual last day had no record. When that day was present the week
            // is already closed and days is 0, so no empty bar arises. Weeks of code 61 have no
            // fixed end and rely on this line.
            if (weekStart && acc.days >= 1) CloseWeek(s, i++, acc);
            acc.add(r);
            if (acc.lastClose != 0) {
                // A high over three times the latest close is replaced by that close: 400 against
                // 100 becomes 100.
                if (acc.high / acc.lastClose > 3) acc.high = r.Close;
                if (acc.hasLow && acc.low / acc.lastClose > 3) acc.low = acc.lastClose;
            }
            // The week opens with its first day; a week whose first day had neither
            // open nor close takes the next day's.
            double dayOpen = group == 6 ? r.Close : r.Open;
            if (dayOpen == 0) dayOpen = group == 6 ? r.Open : r.Close;
            // Days on which a still missing open may be filled in: Monday to Wednesday for code 5,
            // Tuesday for code 6.
            const bool lateOpenDay = (weekCode == 5 && dow >= 2 && dow <= 4) || (weekCode == 6 && dow == 3);
            if (weekStart || acc.days == 0 || (acc.open == 0 && lateOpenDay)) acc.open = dayOpen;
            ++acc.days;
            const bool weekEnd = (weekCode == 5 && dow == 5) || (weekCode == 6 && dow == 6);
            // The last record closes the week in progress, which no later record would do.
            if (weekEnd || (number == 1334 && r.Date < kWeeklyTa35Until) || lastRecord) CloseWeek(s, i++, acc);
            continue;
        }

        // Months.
        const int month = MonthOf(r.Date);
        // Checked before the day is added, so the first day of a month falls into the new bar. The
        // open stays 0 until some day has an open or a close, so months before the first price
        // give no bar.
        if (previousMonth != 0 && month != previousMonth && acc.open != 0) CloseMonth(s, i++, acc);
        if (acc.open == 0) acc.open = r.Open != 0 ? r.Open : r.Close;
        acc.add(r);
        previousMonth = month;
    }

    // The loop closes a month only when the next one begins, so the last month is still open here.
    if (period == Period::Months) {
        // A month without any price would be a bar of zeros: it is not counted.
        if (acc.high != 0 && acc.hasLow && i <= kMaxSeriesBars) {
            CloseMonth(s, i, acc);
            s.Count = i;
        } else {
            s.Count = i - 1;
        }
        return;
    }
    // A last record that starts a new week closes two weeks in one pass, so i can go from 1349 to
    // 1351 and Count reaches 1350.
    s.Count = std::min(i - 1, kMaxSeriesBars);

    // Adjusted only now, because the repairs above compare and copy prices between neighbouring
    // bars and need them all on the unadjusted scale.
    if (period == Period::Days) {
        for (const DividendRecord& d : LoadDividends(group, number)) {
            for (std::int32_t b = 1; b <= s.Count; ++b) {
                const double m = DividendMultiplier(d, s.Date[b]);
                if (m == 1.0) continue;
                s.Open[b] *= m;
                s.Close[b] *= m;
                s.Low[b] *= m;
                s.High[b] *= m;
            }
        }
    }
}

// Built on the heap because a series takes about 65 KB (1351 slots of 48 bytes); the caller gets a
// copy.
PriceSeries LoadPriceSeries(std::int32_t number, std::uint8_t group, std::string_view period) {
    auto series = std::make_unique<PriceSeries>();
    LoadPriceSeries(number, group, period, *series);
    return *series;
}

// Needs ascending dates, as the loaders write them. Only whole days are compared, so in an
// intraday series the result is the first bar of that day.
std::int32_t FindBarByDate(const PriceSeries& s, TDateTime date) {
    if (s.Count <= 0) return 0;
    const int day = DatePart(date);
    std::int32_t result = s.Count;
    for (std::int32_t i = 1; i <= s.Count; ++i) {
        if (DatePart(s.Date[i]) >= day) {
            result = i;
            break;
        }
    }
    if (result == kMaxSeriesBars && s.Close[kMaxSeriesBars] == 0) result = 599;
    return result;
}

TDateTime GetLastBarDate(const PriceSeries& s) { return s.Count > 0 ? s.Date[s.Count] : 0; }

double GetLastClose(const PriceSeries& s) { return s.Count > 0 ? s.Close[s.Count] : 0; }

double GetChangePercent(const PriceSeries& s, std::int32_t n) {
    // With Count 10, n = 8 compares bar 10 with bar 2, while n = 9 already gives 0: the first bar
    // never serves as the base.
    if (n < 0 || n + 1 >= s.Count) return 0;
    const double base = s.Close[s.Count - n];
    if (base == 0) return 0;
    const double change = (s.Close[s.Count] - base) / base * 100.0;
    return std::fabs(change) < 0.001 ? 0 : change;
}

double GetAverageVolume(const PriceSeries& s, std::int32_t n) {
    if (n < 0 || n + 1 >= s.Count) return 0;
    if (s.Close[s.Count - n] == 0) return 0;
    std::int64_t sum = 0;
    // Both ends are included, hence the division by n + 1: with Count 10 and n = 4, bars 6 to 10
    // are summed and divided by 5.
    for (std::int32_t i = s.Count - n; i <= s.Count; ++i) sum += s.Volume[i];
    return static_cast<double>(sum) / (n + 1);
}

void AppendTodayQuote(PriceSeries& s, std::string_view periodText, std::int32_t number, std::uint8_t group,
                      std::uint8_t subtype) {
    const Period period = ParsePeriod(periodText);
    if (period == Period::Unknown) return;
    const DayQuoteBar q = GetDayQuote(number, group, subtype, 0, CurrentDateTime.load(), false, RealTimeUse::Skip);
    if (q.Date == 0 || q.Close == 0) return;
    const int lastDay = s.Count > 0 ? DatePart(s.Date[s.Count]) : 0;
    // A quote older than the last bar would break the date order and is ignored.
    if (q.Date < lastDay) return;

    // An empty series gets a new bar whatever the period; a quote of the same day as the last bar
    // is merged into it.
    bool newBar = s.Count == 0;
    if (!newBar && q.Date > lastDay) {
        const int dow = DayOfWeek(q.Date);
        switch (period) {
            case Period::Days:
                newBar = true;
                break;
            case Period::Weeks:
                // A later quote opens a new week only on the first day of the trading week, Sunday
                // (1) or Monday (2). That day is chosen here by group and subtype, not by
                // WeekCode, so a change to the week rules has to cover both places.
                newBar = (dow == 1 && (group == 2 || group == 4 || group == 5 || group == 6)) ||
                         (dow == 2 && (group == 3 || group == 9)) ||
                         (dow == 1 && group == 1 && subtype >= 1 && subtype <= 3) ||
                         (dow == 2 && group == 1 &&
                          ((subtype >= 4 && subtype <= 10) || subtype == 12 || subtype == 32));
                break;
            case Period::Months:
                newBar = MonthChanged(q.Date, s.Date[s.Count]);
                break;
            case Period::Unknown:
                break;
        }
    }
    if (newBar) {
        if (s.Count >= kMaxSeriesBars) {
            // Full: the oldest bar makes room.
            const auto shift = [](auto& a) { std::copy(a.begin() + 2, a.end(), a.begin() + 1); };
            // Slot 2 moves to 1 and so on up to 1350 to 1349; slot 0 is not touched. All seven
            // arrays must shift together to keep the bars aligned.
            shift(s.Volume);
            shift(s.XPosition);
            shift(s.Date);
            shift(s.Open);
            shift(s.Close);
            shift(s.Low);
            shift(s.High);
            s.Count = kMaxSeriesBars - 1;
        }
        ++s.Count;
        s.Open[s.Count] = q.Open;
        s.Low[s.Count] = q.Low;
        s.High[s.Count] = q.High;
        s.Volume[s.Count] = 0;
        s.XPosition[s.Count] = 0;
    } else {
        // A quote low of 0 means there is none and must not pull the bar's low down to it. Open
        // and volume of an existing bar stay as they were.
        if (q.Low > 0 && q.Low < s.Low[s.Count]) s.Low[s.Count] = q.Low;
        if (q.High > s.High[s.Count]) s.High[s.Count] = q.High;
    }
    // Set in both cases, so a weekly or monthly bar carries the date of its latest day.
    s.Date[s.Count] = q.Date;
    s.Close[s.Count] = q.Close;
}

void LoadIntradaySeries(const SecurityRecord& security, std::int32_t barMinutes, bool compact, TDateTime newestDay,
                        PriceSeries& s) {
    s = PriceSeries{};
    std::int32_t n = std::max<std::int32_t>(barMinutes, 1);
    // Longer bars cover more days; each test overrides the one before, so 5-minute bars get 5 days
    // and 30-minute bars 30.
    int days = 2;
    if (n > 4) days = 5;
    if (n > 9) days = 10;
    if (n > 14) days = 15;
    if (n > 29) days = 30;
    if (n > 59) days = 60;
    if (compact) {
        // Fewer days are taken until a full round of the clock fits: 5-minute bars make 288 a day,
        // so 5 days (1440) drop to 4 (1152).
        if (n == 1) n = 2;
        if (days > 2)
            while (days > 1 && static_cast<double>(kMinutesPerDay) / n * days > kMaxSeriesBars) --days;
    }

    // The days with bars, newest first.
    struct DayBars {
        std::vector<double> date, open, close, low, high;
        std::vector<std::int32_t> volume;
        double previousClose = 0;
    };
    std::vector<DayBars> found;
    auto bars = std::make_unique<IntradayDayBars>();
    const int newest = DatePart(newestDay);
    // Weekends and holidays have no bars, so up to twice as many calendar days are searched before
    // giving up with fewer days.
    for (int back = 0; back <= 2 * days && static_cast<int>(found.size()) < days; ++back) {
        LoadIntradayDay(security, n, newest - back, *bars);
        if (bars->Count <= 0) continue;
        std::int32_t from = 1;
        // Compact 2-minute charts show only the later half of the day before.
        if (compact && n == 2 && found.size() == 1) from = std::max<std::int32_t>(1, bars->Count / 2);
        DayBars day;
        day.previousClose = bars->PreviousClose;
        for (std::int32_t b = from; b <= bars->Count; ++b) {
            day.date.push_back(bars->Date[b]);
            day.open.push_back(bars->Open[b]);
            day.close.push_back(bars->Close[b]);
            day.low.push_back(bars->Low[b]);
            day.high.push_back(bars->High[b]);
            day.volume.push_back(bars->Volume[b]);
        }
        found.push_back(std::move(day));
    }
    // The last bar of a day closes at the next day's reported previous close.
    for (std::size_t k = 1; k < found.size(); ++k)
        if (found[k - 1].previousClose != 0 && !found[k].close.empty())
            found[k].close.back() = found[k - 1].previousClose;

    std::size_t total = 0;
    for (const DayBars& d : found) total += d.date.size();
    // The surplus is taken from the oldest bars: with 1500 bars the first 150 are passed over, and
    // i cannot exceed 1350.
    std::size_t skip = total > static_cast<std::size_t>(kMaxSeriesBars) ? total - kMaxSeriesBars : 0;
    std::int32_t i = 0;
    // found is newest first; walking it backwards puts the bars in ascending date order.
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
        for (std::size_t b = 0; b < it->date.size(); ++b) {
            if (skip > 0) {
                --skip;
                continue;
            }
            ++i;
            s.Date[i] = it->date[b];
            s.Open[i] = it->open[b];
            s.Close[i] = it->close[b];
            s.Low[i] = it->low[b];
            s.High[i] = it->high[b];
            s.Volume[i] = it->volume[b];
        }
    }
    s.Count = i;
}

PriceSeries LoadIntradaySeries(const SecurityRecord& security, std::int32_t barMinutes, bool compact,
                               TDateTime newestDay) {
    auto series = std::make_unique<PriceSeries>();
    LoadIntradaySeries(security, barMinutes, compact, newestDay, *series);
    return *series;
}

}  // namespace kvt
