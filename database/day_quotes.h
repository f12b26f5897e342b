#pragma once
// Today's quote and the latest quote of any security: the day files combined with
// the quote caches, the intraday files and the last quote fetched by the real-time
// window. Every rule that depends on the time of day reads CurrentDateTime.
#include <cstdint>

#include "database/price_codec.h"
#include "platform/sys/date_time.h"

namespace kvt {

// Asking GetDayQuote for a bond's number plus this gives the bond's yield.
inline constexpr std::int32_t kBondYieldNumberOffset = 500000000;

// GetDayQuote's answer: a day bar (Date 0 when nothing was found) and the side
// results of the day file.
struct DayQuoteBar : PriceBar {
    double PreviousClose = 0;   // of the day record found; 0 when none
    double BondYield = 0;       // group 5: the record's yield; else 0
    bool RecordFound = false;   // a day record (file or cache) was found
    std::int32_t RecordDate = 0;  // the day of that record; 0 when none
};

// Whether GetDayQuote lays a fresh real-time quote over the day's quote.
enum class RealTimeUse { Apply, Skip };

// The security's quote of day D (a TDateTime; its day counts), with the intraday
// summary of today (use-intraday) and, when D is today, a real-time quote younger
// than 20 minutes laid over it, whatever use-intraday says. Only the series'
// today bar (AppendTodayQuote) skips the real-time quote. Laid over a record of
// the same day, today's data give the close and the low and high they have (and an
// open or volume the record lacks); over a record of an earlier day they give the
// whole bar, and that record's close is the previous close. Today's data without a
// close, and a record or today's data with a price that is no price of the group
// (quote_prices.h), count as absent: no bar gets any of their prices.
DayQuoteBar GetDayQuote(std::int32_t number, std::uint8_t group, std::uint8_t subtype, std::uint8_t classByte,
                        TDateTime day, bool useIntraday, RealTimeUse realTime = RealTimeUse::Apply);

// GetLastQuote's answer; all zero when nothing was found.
struct LastQuote {
    double PreviousClose = 0;
    double Low = 0;
    double High = 0;
    double Last = 0;
    double Open = 0;
    std::int32_t Volume = 0;
    double ChangePercent = 0;
};

// The newest valid quote, walking back over the days before CurrentDateTime, with
// its change against the previous close.
LastQuote GetLastQuote(std::int32_t number, std::uint8_t group, std::uint8_t subtype, std::uint8_t indexCode,
                       std::uint8_t classByte, bool useIntraday, bool followOtherListing);

// The previous close and bond yield of the last GetDayQuote / GetLastQuote made on
// this thread (each thread sees its own calls; the GUI thread's are the ones the
// older windows' handlers read after the call). New code reads the results instead.
inline thread_local double LastPreviousClose = 0;
inline thread_local double LastBondYield = 0;

}  // namespace kvt
