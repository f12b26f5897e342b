#pragma once
// A security's news list as the news server stores it, "Database/DataNews/<number or
// symbol>.kvt": one "|"-separated line an item (1 code, 2 date, 5 headline, 6 URL).
// The real-time window lists it and the chart marks its dates; both read it here,
// within the same bounds.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace kvt {

// A news row of four cells: 0 the headline, 1 the date, 2 the code, 3 the URL.
using NewsRow = std::array<std::string, 4>;

// A news list keeps at most this many rows, the first of its file: a busy day's
// headlines for the whole market stay well below it (a security's request asks for
// 30), and the grid fills at once.
inline constexpr std::size_t kNewsRowLimit = 1000;

// The longest line kept: a code, a date, a headline of at most 255 characters and an
// item's address fit many times over.
inline constexpr std::size_t kNewsLineBytes = 4096;

// The rows of a security-news file, at most kNewsRowLimit (the file is read no
// further), blank lines skipped and each line kept to kNewsLineBytes; nullopt when
// the file cannot be read.
std::optional<std::vector<NewsRow>> ReadSecurityNewsRows(const std::string& path);

}  // namespace kvt
