#pragma once
// The UTF-8 primitives that the code page converter and the text helpers share.
#include <cstddef>
#include <string>
#include <string_view>

namespace kvt {

// Length of the well-formed UTF-8 sequence at text[i] (its code point in cp),
// 0 when the bytes there are not one.
std::size_t DecodeUtf8(std::string_view text, std::size_t i, char32_t& cp);
void AppendUtf8(std::string& out, char32_t cp);
inline std::string EncodeUtf8(char32_t cp) {
    std::string out;
    AppendUtf8(out, cp);
    return out;
}

}  // namespace kvt
