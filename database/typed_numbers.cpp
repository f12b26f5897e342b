/*
 * Reads typed text through the shared number readers and turns their empty result into a
 * ConvertError whose message is already worded in the current language.
 */
#include "database/typed_numbers.h"

#include <optional>

#include "database/globals.h"
#include "platform/sys/number_format.h"

namespace kvt {
namespace {

// Every code but 'E' gets the Hebrew text.
bool Hebrew() { return Settings.Language != 'E'; }

}  // namespace

std::string NotANumberText(std::string_view typed) {
    // Copied because + joins a std::string, not a string_view.
    const std::string text(typed);
    return Hebrew() ? "הערך '" + text + "' אינו מספר תקין" : "'" + text + "' is not a valid number";
}

std::string NotANumberKeptText(std::string_view typed) {
    const std::string text(typed);
    return Hebrew() ? "הערך '" + text + "' אינו מספר תקין, נשמר הערך הקודם"
                    : "'" + text + "' is not a valid number; the previous value is kept";
}

double TypedNumber(std::string_view text) {
    const std::optional<double> v = ReadTypedNumber(text);
    // Tests the optional, not the number, so a typed 0 is accepted.
    if (!v) throw ConvertError(NotANumberText(text));
    return *v;
}

std::int32_t TypedInteger(std::string_view text) {
    const std::optional<std::int32_t> v = ReadTypedInteger(text);
    if (!v) throw ConvertError(NotANumberText(text));
    return *v;
}

}  // namespace kvt
