#pragma once
// How the program's grids order texts when they sort by a column: a column whose
// non-empty texts are all numbers sorts by value, any other by text.
#include <string_view>

namespace kvt {

// A cell's text as a number for sorting: blanks around, thousands commas and a
// trailing "%" are allowed.
bool SortNumber(std::string_view text, double& out);

// Byte order of UTF-8 (code point order) with ASCII letters folded.
int CompareSortText(std::string_view a, std::string_view b);

}  // namespace kvt
