#include "platform/sys/cp1255.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace kvt {
namespace {

// glibc's converter is the reference for every byte the code page defines.
std::string IconvDecode(unsigned char byte, bool& defined) {
    iconv_t cd = iconv_open("UTF-8", "CP1255");
    char in[1] = {static_cast<char>(byte)};
    char out[16] = {};
    char* inp = in;
    char* outp = out;
    size_t inLeft = 1, outLeft = sizeof out;
    const size_t rc = iconv(cd, &inp, &inLeft, &outp, &outLeft);
    // Flush: CP1255 holds back a base letter that a combining mark might follow.
    iconv(cd, nullptr, nullptr, &outp, &outLeft);
    iconv_close(cd);
    defined = rc != static_cast<size_t>(-1);
    return std::string(out, sizeof out - outLeft);
}

TEST(Cp1255, MatchesGlibcForEveryDefinedByte) {
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        bool defined = false;
        const std::string expected = IconvDecode(static_cast<unsigned char>(b), defined);
        const std::string ours = Cp1255ToUtf8(std::string(1, static_cast<char>(b)));
        if (defined) {
            EXPECT_EQ(ours, expected);
        } else {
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
    EXPECT_EQ(Utf8ToCp1255("a\xE4\xB8\xADz"), "a?z");  // a CJK letter
}

}  // namespace
}  // namespace kvt
