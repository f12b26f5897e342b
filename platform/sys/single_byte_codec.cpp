/*
 * Converts text between a single-byte code page and UTF-8. Bytes below 0x80 stand for themselves;
 * the upper half goes through the table when decoding and through its inverse, built once in the
 * constructor, when encoding.
 */
#include "platform/sys/single_byte_codec.h"

#include "platform/sys/utf8.h"

namespace kvt {

// A zero entry marks an undefined byte, which gets the code point kUndefinedByteBase + b, so it
// survives Decode followed by Encode.
SingleByteCodec::SingleByteCodec(const HighHalfTable& table) : table_(table) {
    for (int b = 0x80; b <= 0xFF; ++b) {
        const char16_t cp = table_[b - 0x80];
        reverse_[cp ? char32_t(cp) : kUndefinedByteBase + b] = static_cast<unsigned char>(b);
    }
}

std::string SingleByteCodec::Decode(std::string_view bytes) const {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out += c;
            continue;
        }
        const char32_t cp = CodePoint(b);
        AppendUtf8(out, cp ? cp : kUndefinedByteBase + b);
    }
    return out;
}

std::string SingleByteCodec::Encode(std::string_view utf8) const {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp;
        const size_t len = DecodeUtf8(utf8, i, cp);
        // Malformed input is copied one byte at a time and decoding resumes at the next byte.
        if (len == 0) {
            out += utf8[i];
            ++i;
            continue;
        }
        i += len;
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (auto it = reverse_.find(cp); it != reverse_.end()) {
            out += static_cast<char>(it->second);
        } else {
            out += '?';
        }
    }
    return out;
}

}  // namespace kvt
