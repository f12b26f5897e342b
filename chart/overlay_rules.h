#pragma once
// What the chart window's overlay menus decide without painting: which event of
// the security's server file the scanner marks show, and how the typed values of
// the Darvas and Arms items are taken. (The candlestick patterns' boxes and names:
// engine/candle_marks.h.)
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "database/events46.h"
#include "platform/sys/date_time.h"

namespace kvt {

// The event of a security in "Events46.kvt" that the scanner marks show on a daily
// chart: among its records with code 78, 178, 204, 205 or 211-219, a start day
// after the chart's start, an end day not after the chart's end and two prices,
// the one that starts first.
std::optional<Events46Record> ScannerMarkEvent(const std::vector<Events46Record>& records, TDateTime fromDate,
                                               TDateTime untilDate);

// The Darvas item's answers, read as every typed figure is: the range in percent (a
// whole number of 0 or more, else 0) and the candles (a whole number of 1 or more,
// else 3); nullopt for a text that names no whole number.
std::optional<std::int32_t> DarvasPercentOf(const std::string& typed);
std::optional<std::int32_t> DarvasCandlesOf(const std::string& typed);

}  // namespace kvt
