#pragma once
// The breadth series of the main indices ("Database/Group1/18000001.kvt" to
// "18000004.kvt", ordinary history files read with group 1) and their Arms value:
// (open / close) / (low / high) x 100 of a day's record.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "database/price_codec.h"
#include "platform/sys/date_time.h"

namespace kvt {

inline constexpr std::int32_t kFirstBreadthSeries = 18000001;
inline constexpr std::int32_t kLastBreadthSeries = 18000004;

// DataFolder + "Database/Group1/<number>.kvt".
std::string BreadthFileName(std::int32_t number);

// The file's newest 1349 records (all of them when it holds at most 1350), oldest
// first; empty when it is missing.
std::vector<PriceBar> ReadBreadthRecords(std::int32_t number);

// The Arms value of a record; 0 when its close, high or low is 0.
double ArmsValue(const PriceBar& record);

// The Arms value of the first record dated on or after the day (0 when none is).
double BreadthValueAt(std::span<const PriceBar> records, TDateTime day);

// The period-bar moving average of values (index 0 = visible position 1): 0 up to
// position period, the mean of the period values ending at each later position.
// Empty for a period below 1.
std::vector<double> ArmsAverages(std::span<const double> values, int period);

}  // namespace kvt
