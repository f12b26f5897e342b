#pragma once
// The last quote fetched by the real-time window or for a portfolio row. The GUI
// thread writes it when a quote download completes; GetDayQuote and the intraday
// loader read it, possibly on a worker, so it is read and written whole under a lock.
// Its prices are always its security's: a request that sets the security clears them,
// and a completion writes the security it asked for with the prices of its reply.
#include <cstdint>

#include "database/master_table.h"
#include "platform/sys/date_time.h"
#include "platform/sys/guarded.h"

namespace kvt {

struct RealTimeQuoteRecord {
    SecurityRecord Security{};  // the quoted security; its Number identifies the quote
    double Last = 0;
    double High = 0;
    double Low = 0;
    double Open = 0;
    std::int32_t Volume = 0;
    TDateTime QuoteTime = 0;  // 0: no quote yet
    std::uint8_t Valid = 0;
};

inline Guarded<RealTimeQuoteRecord> RealTimeQuote;

}  // namespace kvt
