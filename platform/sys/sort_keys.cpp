/*
 * Reads a cell as a number once its commas and one percent sign are gone, and compares texts byte
 * by byte.
 */
#include "platform/sys/sort_keys.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/sys/number_format.h"

namespace kvt {

bool SortNumber(std::string_view text, double& out) {
    std::string t;
    t.reserve(text.size());
    for (char c : text)
        if (c != ',') t.push_back(c);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    // Dropped without scaling: "1,250%" gives 1250, not 12.5.
    if (!t.empty() && t.back() == '%') t.pop_back();
    // NaN is unordered against every number and would break a sort, so it is refused.
    return TryStrToFloat(t, out) && std::isfinite(out);
}

int CompareSortText(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        // Folding to upper case puts "_" (0x5F) after the letters.
        if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 'a' + 'A');
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace kvt
