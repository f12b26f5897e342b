#pragma once
// The pictures of the main window's toolbar buttons, drawn by the program itself
// (the data folder carries no picture files for them).
#include <QImage>
#include <string_view>

namespace kvt {

// The glyph of the button with that component name, size x size pixels on a
// see-through background; an empty image for a name without a glyph.
QImage ToolbarGlyph(std::string_view buttonName, int size);

}  // namespace kvt
