#pragma once
// A Pascal short string inside a packed record: one length byte and N bytes of
// Windows-1255. The bytes behind the text are undefined on disk; we write zeros.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/sys/cp1255.h"

namespace kvt {

template <std::size_t N>
struct ShortStr {
    static_assert(N >= 1 && N <= 255);
    std::uint8_t len;
    char data[N];

    // The stored length, clamped to the capacity (a damaged file may say more).
    std::size_t size() const { return std::min<std::size_t>(len, N); }
    bool empty() const { return size() == 0; }

    // Windows-1255 bytes as stored.
    std::string raw() const { return std::string(data, size()); }
    void setRaw(std::string_view bytes) {
        const std::size_t n = std::min(bytes.size(), N);
        std::memset(data, 0, N);
        std::memcpy(data, bytes.data(), n);
        len = static_cast<std::uint8_t>(n);
    }

    // UTF-8 text; setting cuts the Windows-1255 form at N bytes.
    std::string str() const { return Cp1255ToUtf8(std::string_view(data, size())); }
    void set(std::string_view utf8) { setRaw(Utf8ToCp1255(utf8)); }

    void clear() {
        len = 0;
        std::memset(data, 0, N);
    }
};

static_assert(sizeof(ShortStr<10>) == 11);

}  // namespace kvt
