/*
 * Converts text in both directions from a single table of the upper 128 bytes; the reverse map is
 * derived from it, so the two directions cannot disagree. ASCII passes straight through and is in
 * neither table. A byte the code page leaves undefined travels as a private-use code point and
 * returns as the same byte.
 */
#include "platform/sys/cp1255.h"

#include "platform/sys/utf8.h"

#include <array>
#include <unordered_map>

namespace kvt {
namespace {

// Code points of the bytes 0x80..0xFF; 0 marks a byte the code page leaves undefined.
constexpr std::array<char16_t, 128> kHighHalf = {
    0x20AC, 0x0000, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0000, 0x2039, 0x0000, 0x0000, 0x0000, 0x0000,
    0x0000, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0000, 0x203A, 0x0000, 0x0000, 0x0000, 0x0000,
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x20AA, 0x00A5, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x00D7, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x00B9, 0x00F7, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,
    0x05B0, 0x05B1, 0x05B2, 0x05B3, 0x05B4, 0x05B5, 0x05B6, 0x05B7,
    0x05B8, 0x05B9, 0x0000, 0x05BB, 0x05BC, 0x05BD, 0x05BE, 0x05BF,
    0x05C0, 0x05C1, 0x05C2, 0x05C3, 0x05F0, 0x05F1, 0x05F2, 0x05F3,
    0x05F4, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,
    0x05D0, 0x05D1, 0x05D2, 0x05D3, 0x05D4, 0x05D5, 0x05D6, 0x05D7,
    0x05D8, 0x05D9, 0x05DA, 0x05DB, 0x05DC, 0x05DD, 0x05DE, 0x05DF,
    0x05E0, 0x05E1, 0x05E2, 0x05E3, 0x05E4, 0x05E5, 0x05E6, 0x05E7,
    0x05E8, 0x05E9, 0x05EA, 0x0000, 0x0000, 0x200E, 0x200F, 0x0000,
};

constexpr char32_t kUndefinedBase = 0xF700;  // + byte (0x80..0xFF)

// Built once, on the first conversion to Windows-1255; later calls only read it.
const std::unordered_map<char32_t, unsigned char>& ReverseTable() {
    static const auto table = [] {
        std::unordered_map<char32_t, unsigned char> map;
        for (int b = 0x80; b <= 0xFF; ++b) {
            const char16_t cp = kHighHalf[b - 0x80];
            // Undefined bytes are keyed by their private-use code point, so 0x81 is found under
            // U+F781. Keyed by the table's 0 they would overwrite one another and could not be
            // converted back.
            map[cp ? char32_t(cp) : kUndefinedBase + b] = static_cast<unsigned char>(b);
        }
        return map;
    }();
    return table;
}

}  // namespace

// Reports an undefined byte as 0; the private-use substitute is added only in Cp1255ToUtf8.
char32_t Cp1255CodePoint(unsigned char byte) {
    return byte < 0x80 ? char32_t(byte) : char32_t(kHighHalf[byte - 0x80]);
}

std::string Cp1255ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        // Plain char may be signed, and a high byte would then be negative and pass the ASCII test
        // below.
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out += c;
            continue;
        }
        const char32_t cp = Cp1255CodePoint(b);
        AppendUtf8(out, cp ? cp : kUndefinedBase + b);
    }
    return out;
}

std::string Utf8ToCp1255(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    const auto& reverse = ReverseTable();
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp;
        const size_t len = DecodeUtf8(utf8, i, cp);
        // A length of 0 means no valid sequence starts here. One byte is copied and decoding
        // resumes at the next, so the loop always advances and valid text after a stray byte is
        // still converted.
        if (len == 0) {
            out += utf8[i];
            ++i;
            continue;
        }
        i += len;
        // ASCII has to be handled before the lookup, because the reverse map starts at 0x80 and
        // would turn it into "?".
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (auto it = reverse.find(cp); it != reverse.end()) {
            out += static_cast<char>(it->second);
        } else {
            // One "?" replaces the whole character, however many UTF-8 bytes it had.
            out += '?';
        }
    }
    return out;
}

// Stops at the first sequence that does not decode; an empty text counts as valid.
bool IsValidUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        char32_t cp;
        const size_t len = DecodeUtf8(text, i, cp);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

}  // namespace kvt
