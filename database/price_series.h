#pragma once
// A PriceSeries holds up to 1,350 bars of one security in parallel arrays, for the
// analysis routines that do not need a whole chart object: daily, weekly or monthly
// bars loaded from the history file with the bad-tick repairs and the dividend
// adjustment, or intraday bars from the per-day minute files. Series are large;
// pass them by reference.
#include <array>
#include <cstdint>
#include <string_view>

#include "database/master_table.h"
#include "platform/sys/date_time.h"

namespace kvt {

inline constexpr std::int32_t kMaxSeriesBars = 1350;

// Bars 1..Count, oldest first (slot 0 unused and zero).
struct PriceSeries {
    std::array<std::int32_t, kMaxSeriesBars + 1> Volume{};
    std::array<std::int32_t, kMaxSeriesBars + 1> XPosition{};  // filled only by the chart series object
    std::array<double, kMaxSeriesBars + 1> Date{};  // weeks and months: the last trading day in them
    std::array<double, kMaxSeriesBars + 1> Open{};
    std::array<double, kMaxSeriesBars + 1> Close{};
    std::array<double, kMaxSeriesBars + 1> Low{};
    std::array<double, kMaxSeriesBars + 1> High{};
    std::int32_t Count = 0;
};

// The security's bars for the period "DAYS" (the last 1349 trading days), "WEEKS"
// (weeks of the last 4499 days) or "MONTHS" (the whole file). Count 0 when the
// history file is missing or empty, or the period is another text.
void LoadPriceSeries(std::int32_t number, std::uint8_t group, std::string_view period, PriceSeries& series);
PriceSeries LoadPriceSeries(std::int32_t number, std::uint8_t group, std::string_view period);

// The first bar whose day is on or after the date's day; Count when none is. A
// result of 1350 whose close is 0 gives 599; an empty series gives 0.
std::int32_t FindBarByDate(const PriceSeries& series, TDateTime date);
// Date and close of the last bar; 0 for an empty series.
TDateTime GetLastBarDate(const PriceSeries& series);
double GetLastClose(const PriceSeries& series);
// Percent change of the last close against the close n bars earlier; 0 when the
// series is not longer than n + 1 bars, that close is 0, or the change is below 0.001.
double GetChangePercent(const PriceSeries& series, std::int32_t n);
// Average volume of the last n + 1 bars; 0 under the same conditions.
double GetAverageVolume(const PriceSeries& series, std::int32_t n);

// Adds today's quote (GetDayQuote for CurrentDateTime, without the intraday and
// real-time sources) as a new last bar or into the last bar. A full series drops its
// oldest bar to make room.
void AppendTodayQuote(PriceSeries& series, std::string_view period, std::int32_t number, std::uint8_t group,
                      std::uint8_t subtype);

// Intraday bars of barMinutes minutes over the last few days that have data, up to
// newestDay; the newest 1350 bars are kept.
void LoadIntradaySeries(const SecurityRecord& security, std::int32_t barMinutes, bool compact, TDateTime newestDay,
                        PriceSeries& series);
PriceSeries LoadIntradaySeries(const SecurityRecord& security, std::int32_t barMinutes, bool compact,
                               TDateTime newestDay);

}  // namespace kvt
