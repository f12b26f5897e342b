/*
 * Hands Qt pictures on: to the GIF writer as 32-bit pixels, or to a canvas as a stretched draw.
 */
#include "engine/chart_image_export.h"

#include "platform/sys/gif_writer.h"
#include "platform/ui/canvas.h"

namespace kvt {

Status SaveBitmapAsGif(const QImage& bitmap, const std::string& gifFileName) {
    const QImage rgb = bitmap.format() == QImage::Format_RGB32 ? bitmap : bitmap.convertToFormat(QImage::Format_RGB32);
    PixelImage pixels;
    pixels.Width = rgb.width();
    pixels.Height = rgb.height();
    // The pointer borrows the memory of rgb, which must outlive the write.
    pixels.Pixels = rgb.isNull() ? nullptr : reinterpret_cast<const std::uint32_t*>(rgb.constBits());
    // Counted in pixels: 400 bytes make 100.
    pixels.Stride = rgb.bytesPerLine() / 4;
    return WriteGifFile(gifFileName, pixels);
}

void PrintBitmapStretched(Canvas& canvas, const CanvasRect& rect, const QImage& bitmap) {
    canvas.StretchDraw(rect.Left, rect.Top, rect.Right, rect.Bottom, bitmap);
}

}  // namespace kvt
