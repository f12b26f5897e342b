#pragma once
// TColor ($00BBGGRR, or a system colour) to the toolkit's colour, for painting.
#include <QColor>

#include "platform/sys/tcolor.h"

namespace kvt {

inline QColor ToQColor(TColor color) {
    const Rgb rgb = TColorToRgb(color);
    return QColor(rgb.r, rgb.g, rgb.b);
}

inline TColor FromQColor(const QColor& color) { return MakeTColor(color.red(), color.green(), color.blue()); }

}  // namespace kvt
