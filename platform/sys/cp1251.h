#pragma once
// Windows-1251 <-> UTF-8: the code page of the chart's text notes while the
// settings' Russian labels are on (every other text is Windows-1255, cp1255.h).
#include <string>
#include <string_view>

namespace kvt {

// Undefined bytes decode to U+F700 + byte, as in Cp1255ToUtf8.
std::string Cp1251ToUtf8(std::string_view bytes);
// Characters that have no Windows-1251 byte become "?".
std::string Utf8ToCp1251(std::string_view utf8);

}  // namespace kvt
