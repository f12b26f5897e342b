#pragma once
// Dividend files: one per group that pays dividends, appended to by the data update
// and the CSV import. A record tells that a security's prices before its ex-date are
// to be multiplied by factor / 100000 to compare with the prices after it.
//
//   group 2 "Database/Group2/Israel.div"   group 3 "Database/Group3/Hul.div"
//   group 5 "Database/Group5/Bonds.div"    group 9 "Database/Group9/sp500.div"
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/sys/date_time.h"

namespace kvt {

#pragma pack(push, 1)
struct DividendRecord {
    std::int32_t Number;
    std::int32_t ExDate;  // day number
    std::int32_t Factor;  // factor x 100000
};
#pragma pack(pop)

static_assert(sizeof(DividendRecord) == 12);
static_assert(offsetof(DividendRecord, ExDate) == 4);
static_assert(offsetof(DividendRecord, Factor) == 8);

inline constexpr double kDividendFactorScale = 100000.0;

// The group's dividend file relative to the data folder; "" for groups without one.
std::string DividendFileRelativePath(std::uint8_t group);
// DataFolder + the relative path; "" for groups without one.
std::string DividendFileName(std::uint8_t group);

// The security's records in file order, at most maxRecords of them; records with
// factor 0 (which would wipe the prices out) are left out. Empty when the group has
// no file or the file is missing. Files are parsed once per version and shared.
std::vector<DividendRecord> LoadDividends(std::uint8_t group, std::int32_t number,
                                          std::size_t maxRecords = std::numeric_limits<std::size_t>::max());

// The multiplier of a record for a bar of that date: factor / 100000 when the bar's
// date is after day 1 and its day is before the ex-date, else 1.
double DividendMultiplier(const DividendRecord& record, TDateTime barDate);

}  // namespace kvt
