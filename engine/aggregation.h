#pragma once
// Building chart bars from daily records: the daily bars with their zero fills,
// and the weekly, monthly, quarterly and yearly bars of a series. Pure functions on
// plain records; the chart series object reads the file and places the result.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "database/price_codec.h"
#include "platform/sys/date_time.h"

namespace kvt {

// A chart holds at most this many bars.
inline constexpr std::int32_t kMaxChartBars = 1350;

enum class ChartPeriod { Days, Weeks, Months, Quarters, Years, Other };

// "DAYS", "WEEKS", "MONTHS", "QUATERS", "YEARS" (exact texts); anything else Other.
ChartPeriod PeriodFromName(std::string_view name);
// 'D', 'W', 'M', 'Q', 'Y'; 0 for any other name.
char PeriodLetterOf(std::string_view name);

// The week rule of a security: 5 Sunday-to-Thursday weeks, 6 Monday-to-Friday
// weeks, 61 weeks that start on Sunday and have no fixed last day.
std::uint8_t WeekStartFor(std::uint8_t group, std::uint8_t subtype);

// A chart bar. Period volumes are sums of many days and need 64 bits.
struct SeriesBar {
    TDateTime Date = 0;
    double Open = 0;
    double Close = 0;
    double Low = 0;
    double High = 0;
    std::int64_t Volume = 0;
};

// Bad ticks of one record: a high above 50 times the close or below 1/30 of it,
// a low below 1/50 of the close or above 30 times it, become the close.
void RepairBadTicks(double close, double& low, double& high);

struct AggregateOptions {
    ChartPeriod Period = ChartPeriod::Days;
    std::uint8_t WeekStart = 5;
    std::uint8_t Group = 0;  // funds (6) take a week's open from its first close
    bool IsMaof = false;     // the "MAOF" index: every day before 2 December 1996 is a week
};

struct AggregatedBars {
    // Bars[1..Count]; Bars[0] is a zero slot. Never capped: a caller that keeps
    // 1350 bars takes the newest.
    std::vector<SeriesBar> Bars;
    std::int32_t Count = 0;
    // For each input record, the bar slot that was being built when the record was
    // met: the bar the record belongs to, or, for a record that starts a new month
    // or closes a week left open, the bar of the period it closes.
    std::vector<std::int32_t> SlotOfRecord;
};

// Builds the bars of the period from records in file order (repaired already).
// Days: a record with no close repeats the previous close; leading records without
// a close are dropped. Weeks, months, quarters, years: open of the first day,
// highest high, lowest low, last close, summed volume, dated on the last day.
AggregatedBars AggregateBars(std::span<const PriceBar> records, const AggregateOptions& options);
// The same into out, whose arrays keep their room from one call to the next (a
// chart that loads weeks or months of thousands of days allocates them once).
void AggregateBarsInto(std::span<const PriceBar> records, const AggregateOptions& options, AggregatedBars& out);

}  // namespace kvt
