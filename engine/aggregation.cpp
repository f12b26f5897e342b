#include "engine/aggregation.h"

#include <algorithm>

namespace kvt {

namespace {

// 2 December 1996: before it the "MAOF" history holds one record per week.
constexpr std::int32_t kMaofWeeklyUntil = 35401;

// Accumulators of the period being built. The low has an explicit "none yet"
// state, so that any positive price can be the low however high it is.
struct PeriodState {
    double open = 0;
    double high = -1e8;
    double low = 0;
    bool hasLow = false;
    std::int64_t volume = 0;
    std::int32_t days = 0;
    double prevClose = 0;
    TDateTime prevDate = 0;
    double firstDayOpen = 0;  // the open of the period's first record (its close when 0)

    void reset() {
        open = 0;
        high = -1e8;
        low = 0;
        hasLow = false;
        volume = 0;
        days = 0;
        firstDayOpen = 0;
    }
    void lowerLow(double price) {
        if (!hasLow || price < low) low = price;
        hasLow = true;
    }
    // Highest high, lowest non-zero low and close, summed volume.
    void join(double close, double low_, double high_, std::int32_t vol) {
        high = std::max({high, high_, close});
        if (close != 0) lowerLow(close);
        if (low_ != 0) lowerLow(low_);
        volume += vol;
    }
    double lowOrZero() const { return hasLow ? low : 0; }
};

class Aggregator {
public:
    Aggregator(std::span<const PriceBar> records, const AggregateOptions& options, AggregatedBars& out)
        : records_(records), options_(options), out_(out) {
        // No period makes more bars than records, plus the slot in progress.
        out_.Bars.assign(records.size() + 2, SeriesBar{});
        out_.SlotOfRecord.assign(records.size(), 0);
        out_.Count = 0;
    }

    void run() {
        if (records_.empty()) return;
        for (std::size_t r = 0; r < records_.size(); ++r) step(r);
        finish();
    }

private:
    SeriesBar& bar(std::int32_t slot) { return out_.Bars[static_cast<std::size_t>(slot)]; }

    void step(std::size_t r) {
        const PriceBar& rec = records_[r];
        const double o = rec.Open, c = rec.Close, l = rec.Low, h = rec.High;
        const TDateTime d = rec.Date;
        writeRecordIntoSlot(o, c, l, h, rec.Volume, d);
        out_.SlotOfRecord[r] = count_;
        switch (options_.Period) {
        case ChartPeriod::Weeks:
            weekStep(o, c, l, h, rec.Volume, d, r + 1 == records_.size());
            break;
        case ChartPeriod::Months:
        case ChartPeriod::Quarters:
        case ChartPeriod::Years:
            calendarStep(o, c, l, h, rec.Volume, d);
            break;
        default:  // days: a bar without a close is overwritten by the next record
            if (bar(count_).Close != 0) ++count_;
            break;
        }
    }

    // The record's own values go into the slot in progress, with the zero fills.
    void writeRecordIntoSlot(double o, double c, double l, double h, std::int32_t v, TDateTime d) {
        SeriesBar& b = bar(count_);
        const SeriesBar& prev = bar(count_ - 1);
        b.Close = (c != 0 || count_ == 1) ? c : prev.Close;
        b.High = h != 0 ? h : c;
        b.Low = l != 0 ? l : c;
        if (o != 0)
            b.Open = o;
        else if (count_ > 1)
            b.Open = prev.Close;
        if (options_.Group != 6) {
            if (b.High != 0 && b.Open != 0 && b.Open > b.High) b.Open = b.High;
            if (b.Low != 0 && b.Open != 0 && b.Open < b.Low) b.Open = b.Low;
        } else if (b.Open != 0) {
            // A fund's open is a real price: the range widens to take it.
            if (b.Open > b.High) b.High = b.Open;
            if (b.Open < b.Low) b.Low = b.Open;
        }
        b.Volume = v;
        b.Date = d;
    }

    // ---- weeks ----

    bool startsWeek(int dow) const {
        const std::uint8_t ws = options_.WeekStart;
        return (ws == 5 && dow == 1) || (ws == 6 && dow == 2) || (ws == 61 && dow == 1);
    }

    void weekStep(double o, double c, double l, double h, std::int32_t v, TDateTime d, bool lastRecord) {
        const int dow = DayOfWeek(d);
        const std::uint8_t ws = options_.WeekStart;
        // A new week closes the one still open (its last day was missing).
        if (period_.days > 0 && startsWeek(dow)) closeWeek(period_.prevClose, period_.prevDate);

        if (period_.days == 0) period_.firstDayOpen = options_.Group == 6 ? c : (o != 0 ? o : c);
        period_.join(c, l, h, v);
        period_.prevClose = c;
        period_.prevDate = d;
        if (c != 0) {
            if (period_.high / c > 50) period_.high = c;
            if (period_.hasLow && period_.low / c > 50) period_.low = c;
        }
        const bool lateFirstDay =
            period_.open == 0 && ((ws == 5 && dow >= 2 && dow <= 4) || (ws == 6 && dow == 3));
        if (startsWeek(dow) || lateFirstDay) period_.open = options_.Group == 6 ? c : o;
        ++period_.days;

        const bool weekEnds = dow == ws || (options_.IsMaof && d < kMaofWeeklyUntil) || lastRecord;
        if (weekEnds) closeWeek(c, d);
    }

    void closeWeek(double close, TDateTime date) {
        if (close == 0) {
            // A week without any close is drawn at the middle of its range.
            const double low = period_.hasLow ? period_.low : period_.high;
            close = (period_.high + low) / 2;
        }
        if (period_.hasLow && period_.low > close) period_.low = close;
        double high = period_.high == 0 ? close : period_.high;
        double low = (!period_.hasLow || period_.low == 0) ? close : period_.low;
        SeriesBar& b = bar(count_);
        b.Open = period_.open;
        b.Close = close;
        b.High = high;
        b.Low = low;
        b.Date = date;
        b.Volume = period_.volume;
        // A week whose opening day was missing opens at the previous week's close,
        // the first week of the chart at the open of its first day.
        if (b.Open == 0) b.Open = count_ > 1 ? bar(count_ - 1).Close : period_.firstDayOpen;
        period_.reset();
        ++count_;
    }

    // ---- months, quarters, years ----

    bool periodChanged(int year, int month) const {
        switch (options_.Period) {
        case ChartPeriod::Months:
            return month != prevMonth_;
        case ChartPeriod::Quarters:
            return month != prevMonth_ && (month == 1 || month == 4 || month == 7 || month == 10);
        default:
            return year != prevYear_;
        }
    }

    void calendarStep(double o, double c, double l, double h, std::int32_t v, TDateTime d) {
        int year = 0, month = 0, day = 0;
        DecodeDate(d, year, month, day);
        if (periodChanged(year, month) && period_.open != 0) {
            ++count_;
            SeriesBar& done = bar(count_ - 1);
            done.Open = period_.open;
            done.Close = period_.prevClose;
            done.High = period_.high;
            done.Low = period_.lowOrZero();
            done.Date = period_.prevDate;
            done.Volume = period_.volume;
            period_.reset();
            bar(count_).Date = d;
        }
        if (period_.open == 0) period_.open = o != 0 ? o : c;
        period_.join(c, l, h, v);
        prevMonth_ = month;
        prevYear_ = year;
        period_.prevClose = c;
        period_.prevDate = d;
    }

    void finish() {
        switch (options_.Period) {
        case ChartPeriod::Months:
        case ChartPeriod::Quarters:
        case ChartPeriod::Years:
            // The period still open ends the chart, dated on the last record.
            if (period_.lowOrZero() != 0 && period_.high != 0 && period_.prevClose != 0) {
                SeriesBar& b = bar(count_);
                b.High = period_.high;
                b.Low = period_.low;
                b.Close = period_.prevClose;
                b.Open = period_.open;
                b.Volume = period_.volume;
                b.Date = period_.prevDate;
            }
            out_.Count = count_;
            break;
        default:
            out_.Count = count_ - 1;  // count_ is the next free slot
            break;
        }
    }

    std::span<const PriceBar> records_;
    AggregateOptions options_;
    AggregatedBars& out_;
    std::int32_t count_ = 1;
    PeriodState period_;
    int prevMonth_ = 0;  // 0: no record yet
    int prevYear_ = 0;
};

}  // namespace

ChartPeriod PeriodFromName(std::string_view name) {
    if (name == "DAYS") return ChartPeriod::Days;
    if (name == "WEEKS") return ChartPeriod::Weeks;
    if (name == "MONTHS") return ChartPeriod::Months;
    if (name == "QUATERS") return ChartPeriod::Quarters;
    if (name == "YEARS") return ChartPeriod::Years;
    return ChartPeriod::Other;
}

char PeriodLetterOf(std::string_view name) {
    switch (PeriodFromName(name)) {
    case ChartPeriod::Days: return 'D';
    case ChartPeriod::Weeks: return 'W';
    case ChartPeriod::Months: return 'M';
    case ChartPeriod::Quarters: return 'Q';
    case ChartPeriod::Years: return 'Y';
    default: return 0;
    }
}

std::uint8_t WeekStartFor(std::uint8_t group, std::uint8_t subtype) {
    if (group == 3 || group == 9) return 6;
    if (group == 1 && subtype >= 4 && subtype <= 12) return 6;
    if (group == 1 && subtype == 15) return 61;
    return 5;
}

void RepairBadTicks(double close, double& low, double& high) {
    if (close != 0 && high / close > 50) high = close;
    if (high != 0 && close / high > 30) high = close;
    if (low != 0 && close / low > 50) low = close;
    if (close != 0 && low / close > 30) low = close;
}

AggregatedBars AggregateBars(std::span<const PriceBar> records, const AggregateOptions& options) {
    AggregatedBars out;
    AggregateBarsInto(records, options, out);
    return out;
}

void AggregateBarsInto(std::span<const PriceBar> records, const AggregateOptions& options, AggregatedBars& out) {
    Aggregator(records, options, out).run();
}

}  // namespace kvt
