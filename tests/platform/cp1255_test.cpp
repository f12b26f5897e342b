/*
 * Compares the Hebrew code page conversion with glibc's iconv for each byte value, then checks a
 * phrase and a character outside the page.
 */
#include "platform/sys/cp1255.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/platform/iconv_reference.h"

namespace kvt {
namespace {

TEST(Cp1255, MatchesGlibcForEveryDefinedByte) {
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        bool defined = false;
        const std::string expected = test::IconvDecode("CP1255", static_cast<unsigned char>(b), defined);
        const std::string ours = Cp1255ToUtf8(std::string(1, static_cast<char>(b)));
        if (defined) {
            EXPECT_EQ(ours, expected);
        } else {
            // A code point of 0 marks a byte without a character, yet that byte must still convert
            // to some UTF-8 text that leads back to it.
            EXPECT_EQ(Cp1255CodePoint(static_cast<unsigned char>(b)), 0u);
        }
        // Every byte, defined or not, survives the trip through UTF-8.
        EXPECT_EQ(Utf8ToCp1255(ours), std::string(1, static_cast<char>(b)));
    }
}

TEST(Cp1255, HebrewTextRoundTrips) {
    const std::string hebrew = "מדדי ישראל";
    const std::string bytes = Utf8ToCp1255(hebrew);
    EXPECT_EQ(bytes.size(), 10u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xEE);  // mem
    EXPECT_EQ(Cp1255ToUtf8(bytes), hebrew);
}

TEST(Cp1255, UnmappableCharacterBecomesQuestionMark) {
    // The letter's three UTF-8 bytes yield a single question mark, and its neighbours are kept.
    EXPECT_EQ(Utf8ToCp1255("a\xE4\xB8\xADz"), "a?z");  // a CJK letter
}

}  // namespace
}  // namespace kvt
