#include "platform/sys/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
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
    EXPECT_EQ(SafeRound(1e20), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(SafeRound(-1e20), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(SafeRound(std::nan("")), 0);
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
        std::snprintf(buf.data(), buf.size(), "%.1100f", std::fabs(value));
        std::string digits(buf.data());
        const std::size_t point = digits.find('.');
        std::string all = digits.substr(0, point) + digits.substr(point + 1, static_cast<std::size_t>(decimals));
        if (digits[point + 1 + static_cast<std::size_t>(decimals)] >= '5') {
            int i = static_cast<int>(all.size()) - 1;
            for (; i >= 0 && all[static_cast<std::size_t>(i)] == '9'; --i) all[static_cast<std::size_t>(i)] = '0';
            if (i < 0) all.insert(all.begin(), '1');
            else ++all[static_cast<std::size_t>(i)];
        }
        std::string out = all.substr(0, all.size() - static_cast<std::size_t>(decimals));
        if (decimals > 0) out += "." + all.substr(all.size() - static_cast<std::size_t>(decimals));
        if (value < 0 && out.find_first_not_of("0.") != std::string::npos) out.insert(out.begin(), '-');
        return out;
    };
    std::vector<double> values = {0.0, -0.0, 0.5, 1.5, 2.5, 0.125, -0.375, 0.005, 1.005, 2.675, 1e-300, 5e-324,
                                  -4.35, 99.995, 999999.995, 1e15 + 0.5, 9007199254740993.0, 1.7976931348623157e308};
    std::uint64_t x = 88172645463325252ull;
    for (int i = 0; i < 1000; ++i) {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        const double unit = static_cast<double>(x >> 11) / 9007199254740992.0;
        values.push_back((unit - 0.3) * 2000.0);                                   // prices and returns
        values.push_back(static_cast<double>(static_cast<std::int64_t>(unit * 1e6)) / 100.0);  // two decimals
        values.push_back(std::ldexp(static_cast<double>(x >> 40), -static_cast<int>(x % 12)));  // ties
        values.push_back(std::ldexp(unit, static_cast<int>(x % 200) - 100));        // tiny and huge
    }
    for (const double v : values)
        for (const int d : {0, 1, 2, 3, 4, 6, 18}) {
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
        EXPECT_EQ(FloatToStr(c.value), c.out);
    }
}

TEST(NumberFormat, IntegerConversion) {
    EXPECT_EQ(StrToInt("42"), 42);
    EXPECT_EQ(StrToInt(" -7"), -7);
    EXPECT_EQ(StrToInt("$FF"), 255);
    EXPECT_EQ(StrToIntDef("x", 9), 9);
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

}  // namespace
}  // namespace kvt
