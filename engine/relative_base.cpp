/*
 * Turns a price history file into parallel day and close arrays, then finds in them the divisor
 * for a chart bar's date. Loading settles the units and scaling and records whether the days are
 * in order; the lookup uses that flag to choose its search. A base that could not be loaded stays
 * empty and its divisor is 0, so a caller has to test for that before dividing.
 */
#include "engine/relative_base.h"

#include <algorithm>

#include "database/globals.h"
#include "database/master_table.h"
#include "database/price_codec.h"
#include "platform/sys/paths.h"
#include "platform/sys/record_file.h"

namespace kvt {

RelativeBase LoadRelativeBase(const std::string& path, std::int32_t number) {
    RelativeBase base;
    std::string file = path;
    std::uint8_t group = 1;
    if (number > 0) {
        const SecurityRecord security = FindSecurity("", 0, number, "", 0);
        const std::string relative = HistoryFileRelativePath(security.Group, number);
        if (security.Number == 0 || relative.empty()) return base;
        file = DataFolder + relative;
        group = security.Group;
    }
    const std::int64_t size = CountRecords<PriceRecord>(file);
    if (size <= 0) return base;
    // Reads only the tail of the file: with 3000 records, first is 500 and the 2500 records from
    // there on are decoded.
    const std::int64_t first = std::max<std::int64_t>(0, size - kMaxRelativeBaseRecords);
    const auto records = ReadRecordRange<PriceRecord>(file, first, size - first);
    // Compares the whole path, so only DataFolder followed by the constant counts as the base kept
    // in hundredths; its stored 12345 becomes 123.45.
    const bool hundredths = file == DataFolder + kRelativeBase1File;
    base.Days.reserve(records.size());
    base.Closes.reserve(records.size());
    for (const PriceRecord& record : records) {
        const auto bar = DecodePriceRecord(record, group);
        if (!bar) continue;
        base.Days.push_back(bar->Date);
        base.Closes.push_back(hundredths ? bar->Close / 100 : bar->Close);
    }
    base.Sorted = std::is_sorted(base.Days.begin(), base.Days.end());
    if (!base.empty() && BaseName(file).find("238") != std::string::npos && base.Closes.back() != 1) {
        const double last = base.Closes.back();
        if (last == 0) return RelativeBase{};  // cannot end at 100: no base at all
        // A last close of 250 gives the factor 0.4, so an earlier 500 becomes 200 and the last one
        // 100.
        for (double& close : base.Closes) close *= 100 / last;
    }
    return base;
}

double RelativeBaseAt(const RelativeBase& base, std::int32_t mode, TDateTime date) {
    const std::size_t n = base.Days.size();
    if (n == 0) return 0;
    const int day = DatePart(date);
    // Base days come oldest first, so the first day on or after the bar's day is a
    // binary search away; an out-of-order file falls back to the walk.
    std::size_t i;
    if (base.Sorted) {
        i = static_cast<std::size_t>(std::lower_bound(base.Days.begin(), base.Days.end(), day) - base.Days.begin());
    } else {
        i = 0;
        while (i < n && base.Days[i] < day) ++i;
    }
    // A date past the newest base day uses that day, which also makes last true below.
    if (i >= n) i = n - 1;  // 0-based from here
    const bool first = i == 0, last = i == n - 1;
    switch (mode) {
    case 1:
        // Neither end steps back. With base days 10, 11 and 12, a bar of day 11 gets the close of
        // day 10, while bars of days 10 and 12 get the close of their own day.
        if (first || last) return base.Closes[i];
        return base.Closes[i - 1];
    case 2:
        return base.Closes[i] / 100;
    default:
        return first ? 1 : base.Closes[i];
    }
}

}  // namespace kvt
