/*
 * Pins down how numbers turn into text and text into numbers: rounding to integers, fixed and
 * general notation, strict conversions and the more lenient reading of typed figures. Most tests
 * run a table of inputs against literal results. Fixed notation is also compared with an
 * independent reference, built from the full decimal expansion, over fixed and generated values.
 * Rounding to an integer sends ties to the even neighbour, while fixed notation sends them away
 * from zero, so the two must not share a rule.
 */
#include "platform/sys/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace kvt {
namespace {

TEST(NumberFormat, RoundingIsHalfToEven) {
    const struct {
        double in;
        std::int64_t out;
    } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {2.4999, 2}, {2.5001, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(SafeRound(c.in), c.out);
    }
}

TEST(NumberFormat, SafeRoundClampsAndRejectsNonFinite) {
    // With no limits given, the result is held to the 32-bit range.
    EXPECT_EQ(SafeRound(1e20), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(SafeRound(-1e20), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(SafeRound(std::nan("")), 0);
    // Infinity isn't clamped to the upper limit of 100: a value that isn't finite gives the fourth
    // argument, which the NaN case above shows to be 0 when left out.
    EXPECT_EQ(SafeRound(INFINITY, 0, 100, -7), -7);
    EXPECT_EQ(SafeTrunc(-2.9), -2);
}

TEST(NumberFormat, FixedNotation) {
    const struct {
        const char* spec;
        double value;
        const char* out;
    } cases[] = {
        {"%f", 12.5, "12.50"},          // "%f" writes two decimals
        {"%.4f", 12.5, "12.5000"},
        {"%.0f", 12345.6, "12346"},
        {"%.2f", 0.125, "0.13"},        // an exact tie rounds away from zero
        {"%.2f", -0.125, "-0.13"},
        {"%.1f", 0.25, "0.3"},
        {"%.2f", 2.675, "2.67"},        // 2.675 is 2.67499999... in binary
        {"%.2f", -0.001, "0.00"},       // no negative zero
        {"%.2f", 999.999, "1000.00"},
        {"%5.0f", 42, "   42"},
        {"%d", 17.9, "17"},
        {"%.2f%%", 1.5, "1.50%"},
        {"x=%1.5f", 3.14159265, "x=3.14159"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spec);
        EXPECT_EQ(FormatNumber(c.spec, c.value), c.out);
    }
}

// Fixed notation is the exact decimal value of the double rounded half away from
// zero: checked against the full expansion (every double's expansion ends within
// 1,100 places) over prices, tiny and huge values and the exact ties.
TEST(NumberFormat, FixedNotationRoundsTheExactValue) {
    const auto reference = [](double value, int decimals) {
        std::vector<char> buf(1500);
        // The largest double has 309 digits before the point, so 309 + 1 + 1100 characters and the
        // terminator fit in 1500. The sign is left off here and put back at the end.
        std::snprintf(buf.data(), buf.size(), "%.1100f", std::fabs(value));
        std::string digits(buf.data());
        const std::size_t point = digits.find('.');
        // The point is taken out so that a carry can run from the decimals into the whole part.
        std::string all = digits.substr(0, point) + digits.substr(point + 1, static_cast<std::size_t>(decimals));
        // The first dropped digit decides alone, because a tie and anything above it both round up
        // in magnitude.
        if (digits[point + 1 + static_cast<std::size_t>(decimals)] >= '5') {
            int i = static_cast<int>(all.size()) - 1;
            for (; i >= 0 && all[static_cast<std::size_t>(i)] == '9'; --i) all[static_cast<std::size_t>(i)] = '0';
            // A carry out of the top digit makes the number longer. With 99.995 to one decimal,
            // "999" is kept and the next digit is 9, so the nines turn to "000", a 1 goes in
            // front, and "1000" becomes "100.0".
            if (i < 0) all.insert(all.begin(), '1');
            else ++all[static_cast<std::size_t>(i)];
        }
        std::string out = all.substr(0, all.size() - static_cast<std::size_t>(decimals));
        if (decimals > 0) out += "." + all.substr(all.size() - static_cast<std::size_t>(decimals));
        // The sign returns only if a digit other than zero is left, so -0.375 to no decimals is
        // "0", not "-0".
        if (value < 0 && out.find_first_not_of("0.") != std::string::npos) out.insert(out.begin(), '-');
        return out;
    };
    std::vector<double> values = {0.0, -0.0, 0.5, 1.5, 2.5, 0.125, -0.375, 0.005, 1.005, 2.675, 1e-300, 5e-324,
                                  -4.35, 99.995, 999999.995, 1e15 + 0.5, 9007199254740993.0, 1.7976931348623157e308};
    // A fixed seed gives the same values on every run, so a failure can be repeated. It must not
    // be zero, or the shifts and xors below would yield zero forever.
    std::uint64_t x = 88172645463325252ull;
    for (int i = 0; i < 1000; ++i) {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        // The top 53 bits over 2^53 give an exact double from 0 up to, but not including, 1.
        const double unit = static_cast<double>(x >> 11) / 9007199254740992.0;
        values.push_back((unit - 0.3) * 2000.0);                                   // prices and returns
        values.push_back(static_cast<double>(static_cast<std::int64_t>(unit * 1e6)) / 100.0);  // two decimals
        // A 24-bit integer divided by at most 2^11 is exact in binary, so a quotient ending in
        // .125 is a true tie at two decimals.
        values.push_back(std::ldexp(static_cast<double>(x >> 40), -static_cast<int>(x % 12)));  // ties
        values.push_back(std::ldexp(unit, static_cast<int>(x % 200) - 100));        // tiny and huge
    }
    for (const double v : values)
        for (const int d : {0, 1, 2, 3, 4, 6, 18}) {
            // Hexadecimal shows the exact double, which a rounded decimal in the message could
            // hide.
            SCOPED_TRACE(testing::Message() << std::hexfloat << v << " to " << d);
            ASSERT_EQ(FormatFixed(v, d), reference(v, d));
        }
}

TEST(NumberFormat, GeneralFormIsTheShortestOfFifteenDigits) {
    const struct {
        double value;
        const char* out;
    } cases[] = {
        {0, "0"},           {12.5, "12.5"},        {100, "100"},
        {0.1, "0.1"},       {0.0001, "0.0001"},    {0.00001, "1E-5"},
        {1.5e-7, "1.5E-7"}, {-2.25, "-2.25"},      {123456789012345.0, "123456789012345"},
        {1e15, "1E15"},     {1.0 / 3, "0.333333333333333"}, {0.1 + 0.2, "0.3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.out);
        // Fifteen significant digits hide the binary error of 0.1 + 0.2. The exponent form appears
        // at 1E15, which needs sixteen digits, and at 0.00001, while 0.0001 is still written out.
        EXPECT_EQ(FloatToStr(c.value), c.out);
    }
}

TEST(NumberFormat, IntegerConversion) {
    EXPECT_EQ(StrToInt("42"), 42);
    EXPECT_EQ(StrToInt(" -7"), -7);
    EXPECT_EQ(StrToInt("$FF"), 255);
    EXPECT_EQ(StrToIntDef("x", 9), 9);
    // A blank is accepted in front of the number but not after it, and 2147483648 is one more than
    // a 32-bit integer holds.
    for (const char* bad : {"", "12a", "1.5", "2147483648", " ", "7 "}) {
        SCOPED_TRACE(bad);
        try {
            StrToInt(bad);
            ADD_FAILURE() << "no error";
        } catch (const ConvertError& e) {
            EXPECT_EQ(std::string(e.what()), "'" + std::string(bad) + "' is not a valid integer value");
        }
    }
}

TEST(NumberFormat, FloatConversion) {
    double v = 0;
    // Here blanks are accepted at both ends, unlike in the integer conversion.
    EXPECT_TRUE(TryStrToFloat(" 1.25 ", v));
    EXPECT_DOUBLE_EQ(v, 1.25);
    EXPECT_TRUE(TryStrToFloat("-3e2", v));
    EXPECT_DOUBLE_EQ(v, -300);
    for (const char* bad : {"", "1,5", "inf", "nan", "0x10", "1.2.3"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(TryStrToFloat(bad, v));
    }
    EXPECT_THROW(StrToFloat("abc"), ConvertError);
}

// A typed figure: thousands commas taken as such, in groups of three after the
// first; any text that still names no number gives none.
TEST(NumberFormat, TypedFigures) {
    struct Case {
        const char* text;
        std::optional<double> number;
        std::optional<std::int32_t> whole;
    };
    // A figure can be a number without being a whole one: "12.5" has a fraction, and 2147483648 is
    // outside the 32-bit range. "7." and "2e3" do count as whole, and "$FF", which StrToInt
    // accepts, is refused.
    const std::vector<Case> cases = {
        {"1500", 1500, 1500},
        {"1,500", 1500, 1500},
        {"36,940", 36940, 36940},
        {"36,940.00", 36940, 36940},
        {"3,250", 3250, 3250},
        {"1,250,000", 1250000, 1250000},
        {" 2,950.5 ", 2950.5, std::nullopt},
        {"-1,500", -1500, -1500},
        {"+1,000", 1000, 1000},
        {"12.5", 12.5, std::nullopt},
        {".5", 0.5, std::nullopt},
        {"7.", 7, 7},
        {"0", 0, 0},
        {"1E-5", 1e-5, std::nullopt},
        {"2e3", 2000, 2000},
        {"2147483648", 2147483648.0, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"  ", std::nullopt, std::nullopt},
        {"abc", std::nullopt, std::nullopt},
        {"12a3", std::nullopt, std::nullopt},
        {"1,5,,", std::nullopt, std::nullopt},
        {"1,5", std::nullopt, std::nullopt},
        {"1,50", std::nullopt, std::nullopt},
        {"1,5000", std::nullopt, std::nullopt},
        {"1234,567", std::nullopt, std::nullopt},
        {",500", std::nullopt, std::nullopt},
        {"1,500,", std::nullopt, std::nullopt},
        {"1.500,00", std::nullopt, std::nullopt},
        {"1.2.3", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
        {"+-1", std::nullopt, std::nullopt},
        {"1e", std::nullopt, std::nullopt},
        {"1e400", std::nullopt, std::nullopt},
        {"inf", std::nullopt, std::nullopt},
        {"0x10", std::nullopt, std::nullopt},
        {"$FF", std::nullopt, std::nullopt},
        {"5%", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<double> number = ReadTypedNumber(c.text);
        // Ends the test on a mismatch, because the comparison below reads the expected number
        // whenever one was returned.
        ASSERT_EQ(number.has_value(), c.number.has_value());
        if (number) {
            EXPECT_DOUBLE_EQ(*number, *c.number);
        }
        EXPECT_EQ(ReadTypedInteger(c.text), c.whole);
    }
}

}  // namespace
}  // namespace kvt
