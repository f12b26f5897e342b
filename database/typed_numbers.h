#pragma once
// What the trader is told when a figure he typed names no number, and the reading
// of a typed figure for the handlers that have no value of their own to keep (a
// calculator, a filter): there the text is refused through the handler's wrapper.
// The reading itself is ReadTypedNumber (platform/sys/number_format.h).
#include <cstdint>
#include <string>
#include <string_view>

namespace kvt {

// "'<text>' is not a valid number", in the program's language.
std::string NotANumberText(std::string_view typed);
// The same, said where the field keeps and shows its previous value.
std::string NotANumberKeptText(std::string_view typed);

// The typed figure; a text that names none raises ConvertError with NotANumberText.
double TypedNumber(std::string_view text);
std::int32_t TypedInteger(std::string_view text);

}  // namespace kvt
