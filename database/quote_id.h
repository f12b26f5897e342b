#pragma once
// The number the quote and news requests carry in place of a security's number:
// number x QuoteIdMultiplier - the account's field code - QuoteIdAddend (both
// constants from Platform.ini). The server undoes it with the same constants.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kvt {

// The account's field code as a number: its 32-bit integer value, 0 when it is not one
// (the demo account's code is not numeric).
std::int64_t FieldCodeNumber(std::string_view fieldCode);

// The transformed number, computed in 64 bits.
std::int64_t QuoteRequestId(std::int32_t number, std::string_view fieldCode, std::int32_t multiplier,
                            std::int32_t addend);
// With the constants of PlatformIni.
std::int64_t QuoteRequestId(std::int32_t number, std::string_view fieldCode);

// The server's side: the security number behind a transformed number; nullopt when
// the text is not an integer or no whole 32-bit number gives it.
std::optional<std::int32_t> DecodeQuoteRequestId(std::string_view id, std::string_view fieldCode,
                                                 std::int32_t multiplier, std::int32_t addend);

}  // namespace kvt
