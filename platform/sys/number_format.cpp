/*
 * Converts between numbers and their texts, and rounds or truncates doubles into bounded integers.
 * FormatNumber reads a specifier and leaves the digits to FormatFixed or, after SafeTrunc, to
 * IntToStr. The strict integer readers share ParseInteger and differ in range and in how they
 * report failure; StrToFloat likewise rests on TryStrToFloat. ReadTypedNumber is the separate,
 * comma-aware reader for typed figures, and ReadTypedInteger narrows its result. No state is kept
 * between calls.
 */
#include "platform/sys/number_format.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace kvt {

// nearbyint follows the current floating-point rounding mode; the default one gives 2 for 2.5 and
// 4 for 3.5.
double RoundHalfEven(double x) { return std::nearbyint(x); }

std::int64_t SafeRound(double x, std::int64_t lo, std::int64_t hi, std::int64_t fallback) {
    if (!std::isfinite(x)) return fallback;
    const double r = std::nearbyint(x);
    // Clamping comes before the cast because converting a double outside the integer's range is
    // undefined. The largest 64-bit limit becomes 2^63 as a double, so ">=" is needed to keep that
    // value from reaching the cast.
    if (r <= static_cast<double>(lo)) return lo;
    if (r >= static_cast<double>(hi)) return hi;
    return static_cast<std::int64_t>(r);
}

std::int64_t SafeTrunc(double x, std::int64_t lo, std::int64_t hi, std::int64_t fallback) {
    if (!std::isfinite(x)) return fallback;
    // Drops the fraction, so -2.7 gives -2 where SafeRound gives -3.
    const double r = std::trunc(x);
    if (r <= static_cast<double>(lo)) return lo;
    if (r >= static_cast<double>(hi)) return hi;
    return static_cast<std::int64_t>(r);
}

std::string FormatFixed(double value, int decimals) {
    if (decimals < 0) decimals = 0;
    if (decimals > 18) decimals = 18;
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    // Away from a tie the correctly rounded form is the answer. A double lies exactly
    // halfway between two outputs when 2^(decimals+1) times it is an odd integer;
    // only then does the exact expansion below decide.
    const double magnitude = std::fabs(value);
    // For 0.125 with two decimals this is 0.125 * 8 = 1, an odd integer, hence a tie. For 1.005 it
    // is about 8.04: no tie, and since the stored double lies just below 1.005 the result is
    // "1.00".
    const double halves = std::ldexp(magnitude, decimals + 1);
    const bool tie = std::isfinite(halves) && std::floor(halves) == halves && std::fmod(halves, 2.0) == 1.0;
    if (!tie) {
        // Large enough for the longest case: 309 whole digits, the point and 18 decimals.
        char text[400];
        const auto [end, ec] = std::to_chars(text, text + sizeof text - 1, magnitude, std::chars_format::fixed, decimals);
        if (ec == std::errc()) {
            // A negative value that rounds to nothing loses its sign: -0.001 with two decimals
            // gives "0.00", not "-0.00".
            const bool zero = std::all_of(text, end, [](char c) { return c == '0' || c == '.'; });
            std::string out;
            out.reserve(static_cast<std::size_t>(end - text) + 1);
            if (value < 0 && !zero) out += '-';
            out.append(text, end);
            return out;
        }
    }
    // The (near-)exact decimal expansion; forty extra digits decide any tie.
    const int extra = 40;
    std::vector<char> buf(400 + decimals + extra);
    std::snprintf(buf.data(), buf.size(), "%.*f", decimals + extra, std::fabs(value));
    std::string digits(buf.data());
    const size_t point = digits.find('.');
    std::string intPart = digits.substr(0, point);
    std::string frac = digits.substr(point + 1, static_cast<size_t>(decimals));
    // The first dropped digit decides. 0.125 with two decimals keeps "0" and "12" and drops a 5,
    // so "012" becomes "013" and the result is "0.13".
    const bool roundUp = digits[point + 1 + static_cast<size_t>(decimals)] >= '5';
    std::string all = intPart + frac;
    if (roundUp) {
        // Carries leftwards through nines. 9.5 with no decimals starts as "9", turns into "0" and
        // runs off the front, so a "1" is inserted to give "10".
        int i = static_cast<int>(all.size()) - 1;
        while (i >= 0) {
            if (all[static_cast<size_t>(i)] == '9') {
                all[static_cast<size_t>(i)] = '0';
                --i;
            } else {
                ++all[static_cast<size_t>(i)];
                break;
            }
        }
        if (i < 0) all.insert(all.begin(), '1');
    }
    // Counted from the right, because a carry may have made the whole part one digit longer.
    const size_t intLen = all.size() - static_cast<size_t>(decimals);
    std::string out = all.substr(0, intLen);
    if (decimals > 0) out += "." + all.substr(intLen);
    bool zero = out.find_first_not_of("0.") == std::string::npos;
    if (value < 0 && !zero) out.insert(out.begin(), '-');
    return out;
}

// Handles the first "%" only. A text without one, a specifier cut short or a kind other than "f"
// and "d" is returned unchanged. "%6.2f" with 1.5 reads width 6 and precision 2 and gives two
// blanks and "1.50".
std::string FormatNumber(std::string_view spec, double value) {
    const size_t pct = spec.find('%');
    if (pct == std::string_view::npos) return std::string(spec);
    size_t i = pct + 1;
    int width = 0;
    int precision = -1;
    while (i < spec.size() && spec[i] >= '0' && spec[i] <= '9') width = width * 10 + (spec[i++] - '0');
    if (i < spec.size() && spec[i] == '.') {
        ++i;
        precision = 0;
        while (i < spec.size() && spec[i] >= '0' && spec[i] <= '9')
            precision = precision * 10 + (spec[i++] - '0');
    }
    if (i >= spec.size()) return std::string(spec);
    const char kind = spec[i];
    std::string body;
    if (kind == 'f') {
        body = FormatFixed(value, precision < 0 ? 2 : precision);
    } else if (kind == 'd') {
        // "d" cuts the fraction off, so 2.9 gives "2"; a non-finite value gives "0" through
        // SafeTrunc's fallback. A precision is read but has no effect here.
        body = IntToStr(SafeTrunc(value, std::numeric_limits<std::int64_t>::min() / 2,
                                  std::numeric_limits<std::int64_t>::max() / 2));
    } else {
        return std::string(spec);
    }
    // Pads on the left only; a body longer than the width is kept whole.
    if (static_cast<int>(body.size()) < width) body.insert(0, static_cast<size_t>(width) - body.size(), ' ');
    std::string tail(spec.substr(i + 1));
    // "%%" in the tail stands for one "%".
    std::string cleanTail;
    for (size_t k = 0; k < tail.size(); ++k) {
        cleanTail += tail[k];
        if (tail[k] == '%' && k + 1 < tail.size() && tail[k + 1] == '%') ++k;
    }
    return std::string(spec.substr(0, pct)) + body + cleanTail;
}

// Takes 15 rounded digits from scientific notation, strips their trailing zeros and places the
// point itself. 1234.5 gives the digits "12345" and exp10 3, so exponent is 4 and the result
// "1234.5".
std::string FloatToStr(double value) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    // Negative zero compares equal to 0 as well, so it is written without a sign.
    if (value == 0) return "0";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", value);  // 15 significant digits
    std::string s(buf);
    const bool negative = s[0] == '-';
    if (negative) s.erase(0, 1);
    const size_t e = s.find('e');
    std::string mant = s.substr(0, e);
    const int exp10 = std::atoi(s.c_str() + e + 1);
    mant.erase(1, 1);  // drop the point: 15 digits
    while (mant.size() > 1 && mant.back() == '0') mant.pop_back();
    // The decimal exponent of 0.d1d2... x 10^exponent.
    const int exponent = exp10 + 1;
    std::string out;
    // Plain notation covers exponents -3 to 15: 0.0001 has -3 and stays plain, 0.00001 has -4 and
    // becomes "1E-5". At the upper end 1E14 is written out and 1E15 is not.
    if (exponent > 15 || exponent < -3) {
        out = mant.substr(0, 1);
        if (mant.size() > 1) out += "." + mant.substr(1);
        out += "E" + std::to_string(exp10);
    } else if (exponent <= 0) {
        // 0.00012 has the digits "12" and exponent -3, so three zeros follow the point.
        out = "0." + std::string(static_cast<size_t>(-exponent), '0') + mant;
    } else if (static_cast<size_t>(exponent) >= mant.size()) {
        out = mant + std::string(static_cast<size_t>(exponent) - mant.size(), '0');
    } else {
        out = mant.substr(0, static_cast<size_t>(exponent)) + "." + mant.substr(static_cast<size_t>(exponent));
    }
    return negative ? "-" + out : out;
}

namespace {

// Reads blanks, a sign, a base prefix and digits, in that order, so "-$1F" is -31. The digits must
// reach the end of the text, which rules out trailing blanks. out is written only on success.
bool ParseInteger(std::string_view text, std::int64_t& out, std::int64_t lo, std::int64_t hi) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // Nothing is left after the sign or prefix, as in "-", "$" or "0x".
    if (i >= text.size()) return false;
    unsigned long long magnitude = 0;
    const auto res = std::from_chars(text.data() + i, text.data() + text.size(), magnitude, base);
    if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return false;
    // Keeps both the cast to a signed value and its negation free of overflow.
    if (magnitude > 0x7FFFFFFFFFFFFFFFull) return false;
    const std::int64_t v = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    if (v < lo || v > hi) return false;
    out = v;
    return true;
}

[[noreturn]] void ThrowInteger(std::string_view text) {
    throw ConvertError("'" + std::string(text) + "' is not a valid integer value");
}

}  // namespace

std::int32_t StrToInt(std::string_view text) {
    // Left unset when parsing fails; that is harmless because ThrowInteger does not return.
    std::int64_t v;
    if (!ParseInteger(text, v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()))
        ThrowInteger(text);
    return static_cast<std::int32_t>(v);
}

std::int64_t StrToInt64(std::string_view text) {
    std::int64_t v;
    if (!ParseInteger(text, v, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()))
        ThrowInteger(text);
    return v;
}

bool TryStrToInt(std::string_view text, std::int32_t& out) {
    std::int64_t v;
    if (!ParseInteger(text, v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()))
        return false;
    out = static_cast<std::int32_t>(v);
    return true;
}

std::int32_t StrToIntDef(std::string_view text, std::int32_t fallback) {
    std::int32_t v;
    return TryStrToInt(text, v) ? v : fallback;
}

bool TryStrToFloat(std::string_view text, double& out) {
    size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
    if (b == e) return false;
    std::string_view t = text.substr(b, e - b);
    // std::from_chars takes a leading minus but no plus.
    if (t.front() == '+') t.remove_prefix(1);
    if (t.empty()) return false;
    // Only plain decimal texts: no "inf", "nan" or hex floats.
    for (const char c : t)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return false;
    double v;
    const auto res = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
    // The end check turns away texts that merely begin with a number, such as "1.2.3" or "1-2";
    // the error code covers figures too large for a double, such as "1e400".
    if (res.ec != std::errc() || res.ptr != t.data() + t.size()) return false;
    out = v;
    return true;
}

double StrToFloat(std::string_view text) {
    double v;
    if (!TryStrToFloat(text, v)) throw ConvertError("'" + std::string(text) + "' is not a valid floating point value");
    return v;
}

// Checks the grammar by hand and copies the number into plain without commas or a leading plus,
// since std::from_chars knows no grouping. "-1,250.5" becomes "-1250.5".
std::optional<double> ReadTypedNumber(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
    const std::string_view t = text.substr(b, e - b);
    std::string plain;
    size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        if (t[i] == '-') plain += '-';
        ++i;
    }
    // The whole part: plain digits, or groups of three after a first group of one to three.
    size_t group = 0;
    bool grouped = false, digits = false;
    for (; i < t.size() && ((t[i] >= '0' && t[i] <= '9') || t[i] == ','); ++i) {
        if (t[i] == ',') {
            // Checks the group that this comma closes: one to three digits for the first, exactly
            // three for later ones. ",500", "1,,500" and "1234,567" all fail here.
            if (group == 0 || group > 3 || (grouped && group != 3)) return std::nullopt;
            grouped = true;
            group = 0;
            continue;
        }
        plain += t[i];
        ++group;
        digits = true;
    }
    // The last group has no comma after it, so it is checked separately; "1,50" ends with a group
    // of two and fails.
    if (grouped && group != 3) return std::nullopt;
    if (i < t.size() && t[i] == '.') {
        plain += t[i++];
        for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) {
            plain += t[i];
            digits = true;
        }
    }
    // Digits on either side of the point are enough: ".5" and "5." pass, while "." and "-" do not.
    if (!digits) return std::nullopt;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        plain += t[i++];
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) plain += t[i++];
        const size_t first = i;
        for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) plain += t[i];
        // An exponent mark needs at least one digit, so "1e" and "1e+" name no number.
        if (i == first) return std::nullopt;
    }
    if (i != t.size()) return std::nullopt;
    double v = 0;
    const auto res = std::from_chars(plain.data(), plain.data() + plain.size(), v, std::chars_format::general);
    if (res.ec != std::errc() || res.ptr != plain.data() + plain.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<std::int32_t> ReadTypedInteger(std::string_view text) {
    const std::optional<double> v = ReadTypedNumber(text);
    // The range test must precede the cast, which is undefined for a double that does not fit.
    if (!v || *v != std::trunc(*v) || *v < std::numeric_limits<std::int32_t>::min() ||
        *v > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(*v);
}

std::string IntToStr(std::int64_t value) { return std::to_string(value); }

}  // namespace kvt
