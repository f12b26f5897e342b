/*
 * Chooses one scanner event out of a list of records and turns typed Darvas settings into usable
 * numbers. Text that ReadTypedInteger gives no value for stays nullopt, which lets the caller tell
 * it from a number that was corrected.
 */
#include "chart/overlay_rules.h"

#include <algorithm>
#include <optional>

#include "platform/sys/number_format.h"

namespace kvt {
namespace {

bool IsScannerMarkCode(std::uint8_t code) {
    return code == 78 || code == 178 || code == 204 || code == 205 || (code >= 211 && code <= 219);
}

}  // namespace

std::optional<Events46Record> ScannerMarkEvent(const std::vector<Events46Record>& records, TDateTime fromDate,
                                               TDateTime untilDate) {
    std::optional<Events46Record> best;
    for (const Events46Record& r : records) {
        // Packed fields are read by value.
        const std::uint8_t code = r.EventCode;
        const std::int32_t start = r.StartDay, end = r.EndDay;
        const double price1 = r.Price1, price2 = r.Price2;
        // The start must lie strictly after fromDate, while an end equal to untilDate still
        // passes.
        if (!IsScannerMarkCode(code) || !(start > fromDate) || end > untilDate || price1 == 0 || price2 == 0) continue;
        // The strict comparison keeps the first of several records with the same start day. The
        // braces copy the packed field into a temporary.
        if (!best || start < std::int32_t{best->StartDay}) best = r;
    }
    return best;
}

std::optional<std::int32_t> DarvasPercentOf(const std::string& typed) {
    const std::optional<std::int32_t> value = ReadTypedInteger(typed);
    if (!value) return std::nullopt;
    return *value < 0 ? 0 : *value;
}

std::optional<std::int32_t> DarvasCandlesOf(const std::string& typed) {
    const std::optional<std::int32_t> value = ReadTypedInteger(typed);
    if (!value) return std::nullopt;
    // Values below 1 become 3, not the nearest valid number: 0 gives 3, while 1 stays 1.
    return *value < 1 ? 3 : *value;
}

}  // namespace kvt
