/*
 * Reads the stored history of a breadth series and turns it into Arms values. ReadBreadthRecords
 * supplies the bars, ArmsValue turns one bar into a number, and BreadthValueAt and ArmsAverages
 * serve a single day and a smoothed line. The code keeps no state between calls.
 */
#include "engine/breadth.h"

#include <algorithm>

#include "database/globals.h"
#include "database/text_utils.h"
#include "platform/sys/record_file.h"

namespace kvt {

namespace {

constexpr std::int64_t kKeptRecords = 1349;
constexpr std::int64_t kWholeFileUpTo = 1350;

}  // namespace

std::string BreadthFileName(std::int32_t number) {
    return DataFolder + "Database/Group1/" + PadNumber8(number) + ".kvt";
}

std::vector<PriceBar> ReadBreadthRecords(std::int32_t number) {
    std::vector<PriceBar> bars;
    const std::string path = BreadthFileName(number);
    const std::int64_t count = CountRecords<PriceRecord>(path);
    if (count == 0) return bars;
    // 1350 records are read whole, while 1351 start at index 2 and give 1349. Records that fail to
    // decode are dropped, so the result can be shorter.
    const std::int64_t first = count <= kWholeFileUpTo ? 0 : count - kKeptRecords;
    for (const PriceRecord& record : ReadRecordRange<PriceRecord>(path, first, count - first))
        if (const auto bar = DecodePriceRecord(record, 1)) bars.push_back(*bar);
    return bars;
}

double ArmsValue(const PriceBar& r) {
    if (r.Close == 0 || r.High == 0 || r.Low == 0) return 0;
    // Open 10, close 8, low 8 and high 10 give 1.25 / 0.8 x 100 = 156.25.
    return r.Open / r.Close / (r.Low / r.High) * 100;
}

double BreadthValueAt(std::span<const PriceBar> records, TDateTime day) {
    const int wanted = DatePart(day);
    // Takes the first match, so the records must be in ascending date order.
    const auto found = std::find_if(records.begin(), records.end(), [wanted](const PriceBar& r) { return r.Date >= wanted; });
    return found == records.end() ? 0 : ArmsValue(*found);
}

std::vector<double> ArmsAverages(std::span<const double> values, int period) {
    std::vector<double> averages;
    if (period < 1) return averages;
    averages.assign(values.size(), 0);
    double sum = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        sum += values[i];
        // With period 2, values 1, 2, 3, 4 give 0, 0, 2.5, 3.5.
        if (i >= static_cast<std::size_t>(period)) sum -= values[i - static_cast<std::size_t>(period)];
        // Position p = i + 1 has an average from p = period + 1 on.
        if (i >= static_cast<std::size_t>(period)) averages[i] = sum / period;
    }
    return averages;
}

}  // namespace kvt
