#pragma once
// A chart picture out of the program: saved as a GIF file, or drawn stretched into
// a rectangle of any canvas, a printer's included. The windows compose the picture,
// choose the file, open the print job and place the rectangle; these only convert
// and draw. GUI thread only.
#include <QImage>
#include <string>

#include "platform/sys/result.h"

namespace kvt {

class Canvas;

// Writes the picture as a GIF file (not interlaced, no transparency), through a
// temp file; an error, and no file, when it cannot be encoded or written.
Status SaveBitmapAsGif(const QImage& bitmap, const std::string& gifFileName);

// A rectangle of a canvas: left and top included, right and bottom not.
struct CanvasRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// The picture scaled into the rectangle, pixel for pixel without smoothing, so that
// a rectangle twice its size shows every pixel as two by two. No aspect correction.
void PrintBitmapStretched(Canvas& canvas, const CanvasRect& rect, const QImage& bitmap);

}  // namespace kvt
