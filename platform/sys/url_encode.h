#pragma once
// Query values appended to a request: the server reads Windows-1255 bytes, so the
// text is converted first; every byte but the unreserved ones (A-Z a-z 0-9 - . _ ~)
// is written as %XX.
#include <string>
#include <string_view>

namespace kvt {

std::string PercentEncodeQueryValue(std::string_view utf8);

}  // namespace kvt
