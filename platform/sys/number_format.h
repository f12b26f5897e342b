#pragma once
// The program's numeric rules, in one place: rounding is half to even,
// "%f" writes two decimals, the general form is the shortest text of at most 15
// significant digits, and a failed integer conversion raises the framework's error.
// The decimal point is "." whatever the locale.
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kvt {

// The framework's conversion error; one wrapper per handler shows its message.
class ConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Round half to even (the platform's default rounding, "rnd" in the design).
double RoundHalfEven(double x);

// rnd(x) as an integer; non-finite values give fallback, others are clamped to [lo, hi].
std::int64_t SafeRound(double x, std::int64_t lo = std::numeric_limits<std::int32_t>::min(),
                       std::int64_t hi = std::numeric_limits<std::int32_t>::max(),
                       std::int64_t fallback = 0);

// Truncation toward zero with the same guards.
std::int64_t SafeTrunc(double x, std::int64_t lo = std::numeric_limits<std::int32_t>::min(),
                       std::int64_t hi = std::numeric_limits<std::int32_t>::max(),
                       std::int64_t fallback = 0);

// "%.Nf": fixed notation with N decimals; a tie rounds away from zero.
std::string FormatFixed(double value, int decimals);

// A small Format for one number: "%f" (two decimals), "%.Nf", "%W.Nf", "%Wf",
// "%d", "%Wd", "%.0f"; any text around the specifier is kept ("%.2f%%" gives "1.50%").
std::string FormatNumber(std::string_view spec, double value);

// FloatToStr: the shortest text of at most 15 significant digits; scientific
// ("1E-5", "1.5E20") when the decimal exponent is above 15 or below -4.
std::string FloatToStr(double value);

// Integer text with an optional sign (leading blanks allowed, "$" or "0x" hex);
// raises ConvertError "'<text>' is not a valid integer value".
std::int32_t StrToInt(std::string_view text);
std::int64_t StrToInt64(std::string_view text);
// The same without the error: fallback when the text does not convert.
std::int32_t StrToIntDef(std::string_view text, std::int32_t fallback);
bool TryStrToInt(std::string_view text, std::int32_t& out);

// Floating text ("." decimal point, optional exponent, blanks around allowed);
// raises ConvertError "'<text>' is not a valid floating point value".
double StrToFloat(std::string_view text);
bool TryStrToFloat(std::string_view text, double& out);

// A figure the trader typed, read the one way every box and cell reads it: blanks
// around, an optional sign, digits with an optional "." part and exponent, and
// thousands commas taken as such ("1,500" is 1500, "36,940.00" is 36940). Commas
// group the whole part only, each after the first group of one to three digits and
// before three more ("1,250,000"); any other text ("abc", "12a3", "1,5", "1,5,,",
// "1,50", an empty text) names no number: nullopt.
std::optional<double> ReadTypedNumber(std::string_view text);
// The same for a whole number within the 32-bit range ("1,000", "1,000.00");
// a fraction or a figure out of range names no whole number.
std::optional<std::int32_t> ReadTypedInteger(std::string_view text);

// IntToStr.
std::string IntToStr(std::int64_t value);

}  // namespace kvt
