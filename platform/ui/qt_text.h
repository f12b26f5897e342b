#pragma once
// Our strings are UTF-8 everywhere; this is the one conversion to the toolkit's text.
#include <QString>

#include <string_view>

namespace kvt {

inline QString Q(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

}  // namespace kvt
