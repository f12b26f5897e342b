#pragma once
// What a quote may put into a bar as a price. A quote marks a price it lacks by 0;
// any other value is a price only when it is finite, above 0 and no larger than the
// largest price a history record of the security's group holds. A turnover that a
// broken reply put into a price field, a negative last or an overflowed field is no
// price of any security of the group: the group's own files could not store it, and
// a chart scaled to it shows nothing else. A real jump of a share, however far, stays
// within the bound.
#include <cstdint>
#include <initializer_list>

#include "database/day_files.h"

namespace kvt {

// The largest price a history record of the group holds (its prices are int32
// scaled by PriceScale): 2,147,483.647 for most groups (agorot in Tel Aviv),
// 21,474.83647 for the shares abroad (dollars).
double HighestGroupPrice(std::uint8_t group);

// A finite value above 0 and within HighestGroupPrice.
bool IsGroupPrice(double value, std::uint8_t group);

// Every one of the prices is a price of the group or 0 (lacking).
bool QuotePricesSound(std::initializer_list<double> prices, std::uint8_t group);

// A day's prices agree with each other: its low is no higher than its high, and its
// open and its last lie between them, each where the quote gives it (0 lacks). A
// reply whose fields moved by one place ("|" lost or added) holds its volume where
// the low stood or the low where the high stood, and so fails here even when every
// one of its fields is a price of the group.
bool QuotePricesAgree(double open, double last, double high, double low);

// A day quote's five prices (previous close, open, close, low, high) are sound.
bool DayQuoteSound(const DayQuote& quote, std::uint8_t group);

}  // namespace kvt
