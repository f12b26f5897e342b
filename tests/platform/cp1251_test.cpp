/*
 * Compares the Cyrillic code page conversion with glibc's iconv one byte at a time, then checks
 * whole strings.
 */
#include "platform/sys/cp1251.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/platform/iconv_reference.h"

namespace kvt {
namespace {

TEST(Cp1251, MatchesGlibcForEveryDefinedByte) {
    // The counter is an int because an unsigned char would wrap at 255 and never end the loop.
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        bool defined = false;
        const std::string expected = test::IconvDecode("CP1251", static_cast<unsigned char>(b), defined);
        const std::string ours = Cp1251ToUtf8(std::string(1, static_cast<char>(b)));
        if (defined) {
            EXPECT_EQ(ours, expected);
        }
        // Every byte, defined or not, survives the trip through UTF-8.
        EXPECT_EQ(Utf8ToCp1251(ours), std::string(1, static_cast<char>(b)));
    }
}

TEST(Cp1251, RussianTextRoundTripsAndHebrewDoesNot) {
    const std::string russian = "Привет, мир!";
    const std::string bytes = Utf8ToCp1251(russian);
    // Twelve characters give one byte each, although the UTF-8 text takes 21.
    EXPECT_EQ(bytes.size(), 12u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xCF);
    EXPECT_EQ(Cp1251ToUtf8(bytes), russian);
    // One question mark per character, not per UTF-8 byte, of which there are four.
    EXPECT_EQ(Utf8ToCp1251("אב"), "??");
}

}  // namespace
}  // namespace kvt
