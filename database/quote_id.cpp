/*
 * Turns a security number into a request number and back. Both directions take the code from
 * FieldCodeNumber, so a code that is no 32-bit integer counts as 0 in each, and decoding gives
 * back the number only with the same code, multiplier and addend.
 */
#include "database/quote_id.h"

#include <limits>

#include "database/platform_ini.h"
#include "platform/sys/number_format.h"

namespace kvt {

std::int64_t FieldCodeNumber(std::string_view fieldCode) {
    std::int32_t value = 0;
    return TryStrToInt(fieldCode, value) ? value : 0;
}

std::int64_t QuoteRequestId(std::int32_t number, std::string_view fieldCode, std::int32_t multiplier,
                            std::int32_t addend) {
    // With number 5, multiplier 100, code 7 and addend 3 this gives 500 - 7 - 3 = 490.
    return static_cast<std::int64_t>(number) * multiplier - FieldCodeNumber(fieldCode) - addend;
}

std::int64_t QuoteRequestId(std::int32_t number, std::string_view fieldCode) {
    return QuoteRequestId(number, fieldCode, PlatformIni.QuoteIdMultiplier, PlatformIni.QuoteIdAddend);
}

std::optional<std::int32_t> DecodeQuoteRequestId(std::string_view id, std::string_view fieldCode,
                                                 std::int32_t multiplier, std::int32_t addend) {
    std::int64_t value = 0;
    try {
        value = StrToInt64(id);
    } catch (...) {
        return std::nullopt;
    }
    // The remainder below would divide by zero.
    if (multiplier == 0) return std::nullopt;
    const std::int64_t code = FieldCodeNumber(fieldCode);
    // Numbers beyond what the request can carry are no security.
    if (value > std::numeric_limits<std::int64_t>::max() / 4 || value < std::numeric_limits<std::int64_t>::min() / 4)
        return std::nullopt;
    const std::int64_t product = value + code + addend;
    // With the constants above, 490 gives 500 and so 5, while 491 gives 501, which no number
    // produces.
    if (product % multiplier != 0) return std::nullopt;
    const std::int64_t number = product / multiplier;
    if (number < std::numeric_limits<std::int32_t>::min() || number > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(number);
}

}  // namespace kvt
