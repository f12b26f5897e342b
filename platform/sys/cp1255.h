#pragma once
// Windows-1255 <-> UTF-8. Inside the program every string is UTF-8; these two
// functions run only where bytes meet a file, a record or the network.
#include <string>
#include <string_view>

namespace kvt {

// Bytes that Windows-1255 leaves undefined decode to U+F700 + byte (U+F780..U+F7FF,
// private use), so that any record text survives a trip through UTF-8 unchanged.
std::string Cp1255ToUtf8(std::string_view bytes);

// Characters that have no Windows-1255 byte become "?". Invalid UTF-8 bytes pass
// through as they are (they are most likely Windows-1255 already).
std::string Utf8ToCp1255(std::string_view utf8);

// The Unicode code point of one Windows-1255 byte (0 for an undefined byte).
char32_t Cp1255CodePoint(unsigned char byte);

// True when the text is well-formed UTF-8.
bool IsValidUtf8(std::string_view text);

}  // namespace kvt
