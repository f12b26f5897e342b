#pragma once
// The common half of the 8-bit code pages the program reads and writes
// (Windows-1255 for everything, Windows-1251 for the Russian note labels): the bytes
// 0x00-0x7F are ASCII, the bytes 0x80-0xFF map through a table of code points.
#include <array>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kvt {

// Code points of the bytes 0x80..0xFF; 0 marks a byte the code page leaves undefined.
using HighHalfTable = std::array<char16_t, 128>;

// Bytes that a code page leaves undefined decode to U+F700 + byte (U+F780..U+F7FF,
// private use), so that any record text survives a trip through UTF-8 unchanged.
inline constexpr char32_t kUndefinedByteBase = 0xF700;

class SingleByteCodec {
public:
    explicit SingleByteCodec(const HighHalfTable& table);

    char32_t CodePoint(unsigned char byte) const {
        return byte < 0x80 ? char32_t(byte) : char32_t(table_[byte - 0x80]);
    }
    std::string Decode(std::string_view bytes) const;
    // Characters without a byte become "?"; invalid UTF-8 bytes pass through as they are.
    std::string Encode(std::string_view utf8) const;

private:
    const HighHalfTable& table_;
    std::unordered_map<char32_t, unsigned char> reverse_;
};

}  // namespace kvt
