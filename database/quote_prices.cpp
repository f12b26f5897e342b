/*
 * Tests quote prices in two independent ways: each price alone against its group's range, and a
 * day's prices against each other. A price of 0 counts as lacking and passes both.
 */
#include "database/quote_prices.h"

#include <cmath>
#include <limits>

#include "database/price_codec.h"

namespace kvt {

double HighestGroupPrice(std::uint8_t group) {
    return std::numeric_limits<std::int32_t>::max() / PriceScale(group);
}

bool IsGroupPrice(double value, std::uint8_t group) {
    return std::isfinite(value) && value > 0 && value <= HighestGroupPrice(group);
}

bool QuotePricesSound(std::initializer_list<double> prices, std::uint8_t group) {
    for (const double price : prices)
        if (price != 0 && !IsGroupPrice(price, group)) return false;
    return true;
}

bool QuotePricesAgree(double open, double last, double high, double low) {
    if (low != 0 && high != 0 && low > high) return false;
    for (const double price : {open, last}) {
        if (price == 0) continue;
        // Each bound is tested only when given: with low 10 and high 0, a last of 9 fails and one
        // of 500 passes.
        if ((low != 0 && price < low) || (high != 0 && price > high)) return false;
    }
    return true;
}

bool DayQuoteSound(const DayQuote& q, std::uint8_t group) {
    return QuotePricesSound({q.PreviousClose, q.Open, q.Close, q.Low, q.High}, group);
}

}  // namespace kvt
