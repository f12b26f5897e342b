// Query values on the way to the server.
#include <gtest/gtest.h>

#include "platform/sys/url_encode.h"

namespace kvt {
namespace {

TEST(UrlEncode, KeepsUnreservedAndEncodesTheRestAsWindows1255) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"AAPL", "AAPL"},
        {"BRK.B-1_x~", "BRK.B-1_x~"},
        {"A&B=C", "A%26B%3DC"},
        {"a b/?#%", "a%20b%2F%3F%23%25"},
        {"טבע", "%E8%E1%F2"},  // one byte per letter, as the server reads it
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(PercentEncodeQueryValue(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace kvt
