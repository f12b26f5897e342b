#pragma once
// One window of a saved layout, as the layout file holds it.
#include <string>

#include "database/screen_layout_file.h"

namespace kvt::test {

inline ScreenConfigRecord LayoutRecord(const std::string& number, int left, int top, int width, int height,
                                       int minutes = 0) {
    ScreenConfigRecord r{};
    r.NumberText.set(number);
    r.Left = left;
    r.Top = top;
    r.Width = width;
    r.Height = height;
    r.Minutes = minutes;
    return r;
}

}  // namespace kvt::test
