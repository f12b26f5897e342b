#include "database/day_quotes.h"

#include <algorithm>
#include <memory>

#include "database/day_files.h"
#include "database/globals.h"
#include "database/intraday_files.h"
#include "database/master_table.h"
#include "database/quote_caches.h"
#include "database/quote_prices.h"
#include "database/real_time_quote.h"
#include "database/ticker_values.h"

namespace kvt {
namespace {

int HourOf(TDateTime value) {
    int h = 0, m = 0, s = 0, ms = 0;
    DecodeTime(value, h, m, s, ms);
    return h;
}

// These securities' intraday files are quoted in hundredths of their day-file unit.
bool IntradayInHundredths(std::int32_t number) {
    return number == 576017 || number == 601013 || number == 739037 || number == 1221 || number == 1224;
}

// The intraday source of a quote: the tag and the source subtype, or no tag.
bool MakeIntradayRecord(std::int32_t number, std::uint8_t group, std::uint8_t subtype, std::uint8_t classByte,
                        SecurityRecord& record) {
    record = SecurityRecord{};
    record.Group = group;
    record.Class = classByte;
    record.Number = number;
    switch (group) {
        case 1:
            record.Subtype = subtype;
            record.SectorCode.setRaw(kTickSourceTag);
            return true;
        case 2: record.Subtype = kRtSharesSubtype; break;
        case 3: record.Subtype = kRtForeignSubtype; break;
        case 4: record.Subtype = kRtIndexOptionsSubtype; break;
        case 5: record.Subtype = kRtBondsSubtype; break;
        default: return false;
    }
    record.SectorCode.setRaw(kRtSourceTag);
    return true;
}

// Today's data (the intraday summary or the real-time quote) count as a quote only
// with a close, and only when each of their prices is a price of the group or lacking.
bool SummarySound(const PriceBar& summary, std::uint8_t group) {
    return IsGroupPrice(summary.Close, group) && QuotePricesSound({summary.Open, summary.Low, summary.High}, group);
}

}  // namespace

DayQuoteBar GetDayQuote(std::int32_t number, std::uint8_t group, std::uint8_t subtype, std::uint8_t classByte,
                        TDateTime dayValue, bool useIntraday, RealTimeUse realTime) {
    const TDateTime now = CurrentDateTime.load();
    const int hour = HourOf(now);
    int day = DatePart(dayValue);

    const bool yieldMode = group == 5 && number > kBondYieldNumberOffset;
    if (yieldMode) number -= kBondYieldNumberOffset;
    // After 18:00 the Tel Aviv day files are final; the day's intraday files are not.
    if (hour >= 18 && (group == 1 || group == 2 || group == 5)) useIntraday = false;

    PriceBar summary{};
    if (useIntraday) {
        SecurityRecord record;
        if (MakeIntradayRecord(number, group, subtype, classByte, record)) {
            // Only the summary is wanted; the bars go to a buffer kept per thread.
            thread_local const std::unique_ptr<IntradayDayBars> bars = std::make_unique<IntradayDayBars>();
            summary = LoadIntradayDay(record, 5, DatePart(now), *bars);
            if (IntradayInHundredths(number)) {
                summary.Open *= 100;
                summary.Close *= 100;
                summary.Low *= 100;
                summary.High *= 100;
            }
        }
    }
    // The quote the real-time window fetched counts for 20 minutes, with or without
    // the intraday files, as the quote of its own day only: an earlier day's quote
    // (the previous close that GetLastQuote looks for) is never today's.
    if (realTime == RealTimeUse::Apply) {
        const RealTimeQuoteRecord rt = RealTimeQuote.get();
        if (rt.Security.Number == number && rt.QuoteTime != 0 && DatePart(rt.QuoteTime) == DatePart(now) &&
            now - rt.QuoteTime < 1.0 / 72.0 && day == DatePart(now)) {
            summary = PriceBar{};
            summary.Date = DatePart(rt.QuoteTime);
            summary.Open = rt.Open;
            summary.Close = rt.Last;
            summary.Low = rt.Low;
            summary.High = rt.High;
            summary.Volume = group == 2 || group == 3 || group == 5 || group == 9 ? rt.Volume : 0;
        }
    }

    if (summary.Date != 0 && !SummarySound(summary, group)) summary = PriceBar{};

    DayQuoteBar result{};
    DayQuote q;
    bool found = false;
    if (group == 3 || group == 9) {
        const auto cache = ForeignDayCacheSnapshot();
        if (const DayQuote* cached = cache->find(number)) {
            q = *cached;
            day = cache->Date;
            found = true;
        }
    } else if (group == 4) {
        const auto cache = OptionQuoteCacheSnapshot();
        if (cache->Date == DatePart(now)) {
            if (const DayQuote* cached = cache->find(number)) {
                q = *cached;
                day = cache->Date;
                found = true;
            }
        }
    }
    if (!found) {
        // Before 5:00 today's files are not out yet: yesterday's stand in.
        std::shared_ptr<const DayFileContents> file;
        if (hour <= 4 && group == 1 && subtype != 6) {
            file = ReadDayFile(DayFileName(day - 1, group));
            if (file) day -= 1;
        } else {
            file = ReadDayFile(DayFileName(day, group));
            if (!file && hour <= 4 && group >= 2 && group <= 9) {
                file = ReadDayFile(DayFileName(day - 1, group));
                if (file) day -= 1;
            }
        }
        if (file) {
            if (const DayRecord* record = file->find(number)) {
                q = DecodeDayRecord(*record, group);
                found = true;
            }
        }
    }
    // A record with a price that is none (a damaged file or cache entry) is no quote.
    if (found && !DayQuoteSound(q, group)) found = false;

    if (found) {
        if (group == 5 && q.LastField != 0) result.BondYield = q.LastField / 100.0;
        result.RecordFound = true;
        result.RecordDate = day;
        static_cast<PriceBar&>(result) = DayQuoteToBar(q, day);
        result.PreviousClose = q.PreviousClose;
        if (summary.Date != 0 && number != 759019) {
            if (summary.Date > day) {
                // The record is of an earlier day (the foreign day cache keeps the last
                // closed day until today's file comes): today's data make the whole
                // bar, and the record's close is the close before it.
                static_cast<PriceBar&>(result) = summary;
                result.PreviousClose = q.Close;
            } else {
                // A low or high today's data lack leaves the record's.
                result.Close = summary.Close;
                if (summary.Low != 0) result.Low = summary.Low;
                if (summary.High != 0) result.High = summary.High;
                if (result.Open == 0) result.Open = summary.Open;
                if (summary.Volume != 0) result.Volume = summary.Volume;
                result.Date = summary.Date;
            }
        }
        if (yieldMode) {
            result.Open = result.Low = result.High = 0;
            result.Volume = 0;
            result.Close = result.BondYield;
        }
        LastPreviousClose = result.PreviousClose;
    } else if (group == 3 && summary.Date != 0) {
        static_cast<PriceBar&>(result) = summary;
    }
    LastBondYield = result.BondYield;
    return result;
}

LastQuote GetLastQuote(std::int32_t number, std::uint8_t group, std::uint8_t subtype, std::uint8_t indexCode,
                       std::uint8_t classByte, bool useIntraday, bool followOtherListing) {
    LastQuote result;
    double previousClose = 0;
    LastPreviousClose = 0;
    int quoteLimit = 4, previousLimit = 7;
    if (group == 9 && indexCode == 100) quoteLimit = previousLimit = 1;
    const TDateTime now = CurrentDateTime.load();

    DayQuoteBar bar{};
    int i = 0;
    for (;; ++i) {
        bar = GetDayQuote(number, group, subtype, classByte, now - i, useIntraday);
        if (bar.RecordFound) previousClose = bar.PreviousClose;
        if ((bar.Date != 0 && bar.Close != 0) || i >= quoteLimit) break;
    }
    const bool haveBar = bar.Date != 0 && bar.Close != 0;

    const bool dayFileGroup = (group >= 2 && group <= 6) || group == 9;
    // Today's data over an earlier day's record: that record's close is the one before.
    const bool overEarlierDay = bar.RecordFound && bar.Date > bar.RecordDate;
    if ((dayFileGroup || overEarlierDay) && previousClose != 0) {
        // Without a close there is no quote: a change of -100% would be a false one.
        if (haveBar) {
            result.Last = bar.Close;
            result.Low = bar.Low;
            result.High = bar.High;
            result.Open = bar.Open;
            result.Volume = bar.Volume;
            result.PreviousClose = previousClose;
            result.ChangePercent = (result.Last - previousClose) / previousClose * 100.0;
        }
    } else if (bar.Date != 0) {
        // Group 1, or a day file without previous closes: the close of an earlier
        // day is the previous close.
        DayQuoteBar previous{};
        bool havePrevious = false;
        for (int j = i + 1; j <= previousLimit; ++j) {
            previous = GetDayQuote(number, group, subtype, classByte, now - j, false);
            if (previous.Date != 0 && previous.Close != 0) {
                havePrevious = true;
                break;
            }
        }
        result.Volume = bar.Volume;
        if (bar.Close != 0) {
            result.Last = bar.Close;
            result.Low = bar.Low;
            result.High = bar.High;
            result.Open = bar.Open;
            result.PreviousClose = havePrevious ? previous.Close : 0;
            if (havePrevious) result.ChangePercent = (result.Last - previous.Close) / previous.Close * 100.0;
        }
    }

    if (number == 1334 || number == 11111024 || number == 11111026 || number == 11111028) {
        const TickerValue ticker = TickerValueOf(number);
        if (ticker.Value != 0) {
            result.Last = ticker.Value;
            result.ChangePercent = ticker.Change;
        }
    } else if (number == 1221) {
        const double rate = DollarRate.load();
        if (rate != 0) result.Last = rate;
    }

    if (followOtherListing && group == 3 && result.Last == 0) {
        const SecurityRecord self = FindSecurity("", 0, number, "", 0);
        const std::string symbol = self.Symbol.str();
        if (!symbol.empty()) {
            const SecurityRecord other = FindSecurity("", 0, 0, symbol, 0);
            if (other.Number != number && other.Number > 0)
                return GetLastQuote(other.Number, other.Group, other.Subtype,
                                    static_cast<std::uint8_t>(other.IndexCode), other.Class, false, false);
        }
    }
    LastPreviousClose = result.PreviousClose;
    return result;
}

}  // namespace kvt
