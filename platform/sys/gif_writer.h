#pragma once
// Chart images saved as GIF files (giflib): one image, not interlaced, no
// transparency. An image of at most 256 colours keeps them exactly; a richer one
// is reduced to 256 by median cut. The file is written through a temp file, so an
// existing GIF of that name is whole or untouched.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/sys/result.h"

namespace kvt {

// Pixels as 32-bit values 0xAARRGGBB (the layout of a Qt RGB32 image; alpha is
// ignored), row after row, Stride pixels apart.
struct PixelImage {
    int Width = 0;
    int Height = 0;
    const std::uint32_t* Pixels = nullptr;
    std::ptrdiff_t Stride = 0;
};

// The bytes of the GIF file; an error for an empty image or one wider or taller than
// a GIF can hold (65535), and when the encoder fails.
Result<std::string> EncodeGif(const PixelImage& image);

// Encodes and writes the file; nothing is written when encoding fails.
Status WriteGifFile(const std::string& path, const PixelImage& image);

}  // namespace kvt
