/*
 * Turns 32-bit pixels into the bytes of a one-image GIF and saves them. EncodeGif checks the
 * image, builds a palette and one palette index per pixel in an Indexed, then feeds them to
 * giflib, whose output AppendToString collects in a string. IndexExactly is tried first, and
 * Quantize runs only when that finds more than 256 colours. WriteGifFile starts writing only once
 * the whole encoding has succeeded.
 */
#include "platform/sys/gif_writer.h"

#include <gif_lib.h>

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/sys/save_file.h"

namespace kvt {
namespace {

constexpr int kMaxGifSide = 65535;
constexpr int kMaxColors = 256;

struct MapObjectFree {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};
using ColorMapPtr = std::unique_ptr<ColorMapObject, MapObjectFree>;

// Closes (and frees) a GIF handle that an error left open.
struct GifClose {
    void operator()(GifFileType* gif) const {
        int error = 0;
        EGifCloseFile(gif, &error);
    }
};
using GifPtr = std::unique_ptr<GifFileType, GifClose>;

std::string GifError(int code) {
    const char* text = GifErrorString(code);
    return text ? text : "error " + std::to_string(code);
}

// giflib calls this for each piece of output, and UserData is the string given to EGifOpen.
// Returning a count other than length would be taken as a write error.
int AppendToString(GifFileType* gif, const GifByteType* data, int length) {
    static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data),
                                                       static_cast<std::size_t>(length));
    return length;
}

// Drops the alpha byte, so pixels that differ only in alpha are one colour. The row is widened
// first so that the offset is not computed in int.
std::uint32_t RgbAt(const PixelImage& image, int x, int y) {
    return image.Pixels[static_cast<std::ptrdiff_t>(y) * image.Stride + x] & 0xFFFFFFu;
}

// The palette and the index of every pixel.
struct Indexed {
    std::vector<GifColorType> Palette;
    std::vector<GifByteType> Pixels;
};

// Every colour of the image in order of appearance, when there are at most 256.
bool IndexExactly(const PixelImage& image, Indexed& out) {
    std::unordered_map<std::uint32_t, GifByteType> index;
    out.Pixels.resize(static_cast<std::size_t>(image.Width) * static_cast<std::size_t>(image.Height));
    // Charts are runs of one colour: most pixels repeat the one before.
    std::uint32_t lastColor = 0x1000000;  // no colour
    GifByteType lastIndex = 0;
    std::size_t k = 0;
    for (int y = 0; y < image.Height; ++y) {
        for (int x = 0; x < image.Width; ++x, ++k) {
            const std::uint32_t rgb = RgbAt(image, x, y);
            if (rgb != lastColor) {
                auto it = index.find(rgb);
                if (it == index.end()) {
                    // The test comes before the cast: at most 256 colours are stored, so the
                    // highest index is 255 and fits a byte. The 257th colour gives up and leaves
                    // out partly filled, which Quantize then overwrites.
                    if (index.size() == kMaxColors) return false;
                    const auto i = static_cast<GifByteType>(index.size());
                    it = index.emplace(rgb, i).first;
                    out.Palette.push_back(GifColorType{static_cast<GifByteType>(rgb >> 16),
                                                       static_cast<GifByteType>(rgb >> 8),
                                                       static_cast<GifByteType>(rgb)});
                }
                lastColor = rgb;
                lastIndex = it->second;
            }
            out.Pixels[k] = lastIndex;
        }
    }
    return true;
}

// 256 colours chosen by median cut.
bool Quantize(const PixelImage& image, Indexed& out) {
    // giflib wants the three channels as separate planes of n bytes. The product is taken in
    // size_t because 65535 x 65535 does not fit a 32-bit int.
    const std::size_t n = static_cast<std::size_t>(image.Width) * static_cast<std::size_t>(image.Height);
    std::vector<GifByteType> r(n), g(n), b(n);
    std::size_t k = 0;
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x, ++k) {
            const std::uint32_t rgb = RgbAt(image, x, y);
            r[k] = static_cast<GifByteType>(rgb >> 16);
            g[k] = static_cast<GifByteType>(rgb >> 8);
            b[k] = static_cast<GifByteType>(rgb);
        }
    // colors goes in as the palette's capacity and comes back as the number of colours made, so
    // the palette needs room for all 256 before the call and is cut to size afterwards.
    int colors = kMaxColors;
    out.Palette.assign(kMaxColors, GifColorType{0, 0, 0});
    out.Pixels.resize(n);
    if (GifQuantizeBuffer(static_cast<unsigned>(image.Width), static_cast<unsigned>(image.Height), &colors, r.data(),
                          g.data(), b.data(), out.Pixels.data(), out.Palette.data()) != GIF_OK)
        return false;
    out.Palette.resize(static_cast<std::size_t>(std::max(colors, 1)));
    return true;
}

}  // namespace

Result<std::string> EncodeGif(const PixelImage& image) {
    const std::string size = std::to_string(image.Width) + "x" + std::to_string(image.Height);
    if (image.Width < 1 || image.Height < 1 || image.Width > kMaxGifSide || image.Height > kMaxGifSide ||
        !image.Pixels || image.Stride < image.Width)
        return Error{"cannot save an image of " + size + " pixels as GIF"};

    Indexed indexed;
    if (!IndexExactly(image, indexed) && !Quantize(image, indexed))
        return Error{"cannot reduce the image to 256 colours"};

    // A GIF palette holds a power of two of entries, at least two.
    int entries = 2;
    while (entries < static_cast<int>(indexed.Palette.size())) entries *= 2;
    // Five colours, for example, take entries through 2 and 4 to 8, and three black entries fill
    // the rest. No pixel index points at the padding, and giflib makes no map for a count that is
    // not a power of two.
    indexed.Palette.resize(static_cast<std::size_t>(entries), GifColorType{0, 0, 0});
    const ColorMapPtr map(GifMakeMapObject(entries, indexed.Palette.data()));
    if (!map) return Error{"cannot encode the GIF palette"};

    // Declared before gif so that it outlives it: on an early return GifClose closes the handle,
    // and closing may still write to this string.
    std::string bytes;
    int error = 0;
    GifPtr gif(EGifOpen(&bytes, AppendToString, &error));
    if (!gif) return Error{std::string("cannot start the GIF encoder: ") + GifError(error)};
    const auto failed = [&gif] {
        return Error{std::string("cannot encode the GIF: ") + GifError(gif->Error)};
    };
    if (EGifPutScreenDesc(gif.get(), image.Width, image.Height, 8, 0, map.get()) != GIF_OK) return failed();
    // The null local map makes the image use the global palette set with the screen descriptor.
    if (EGifPutImageDesc(gif.get(), 0, 0, image.Width, image.Height, false, nullptr) != GIF_OK) return failed();
    for (int y = 0; y < image.Height; ++y) {
        GifByteType* row = indexed.Pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.Width);
        if (EGifPutLine(gif.get(), row, image.Width) != GIF_OK) return failed();
    }
    // Closing writes the trailer and frees the handle whatever the outcome.
    if (EGifCloseFile(gif.release(), &error) != GIF_OK)
        return Error{std::string("cannot finish the GIF: ") + GifError(error)};
    return bytes;
}

Status WriteGifFile(const std::string& path, const PixelImage& image) {
    const Result<std::string> bytes = EncodeGif(image);
    if (!bytes) return Error{bytes.error()};
    return WriteFileAtomic(path, *bytes);
}

}  // namespace kvt
