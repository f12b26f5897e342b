// GIF files of chart pictures: read back with giflib, an image of at most 256
// colours keeps every pixel, a richer one is reduced to 256; failures write nothing.
#include "platform/sys/gif_writer.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/sys/paths.h"
#include "tests/support/temp_folder.h"

namespace kvt {
namespace {

// What a GIF decodes to. The defaults are values the tests reject: no size, interlaced, minus one
// extensions. A file that cannot be decoded therefore fails the checks instead of passing as an
// empty picture.
struct Decoded {
    int Width = 0, Height = 0;
    int Colors = 0;
    bool Interlaced = true;
    int Extensions = -1;
    std::vector<std::uint32_t> Pixels;  // 0x00RRGGBB
};

// Input of the giflib read callback: the bytes, borrowed from the caller, and the offset of the
// next unread one. Both must outlive the decoding.
struct Reader {
    const std::string* Bytes;
    std::size_t At = 0;
};

int ReadBytes(GifFileType* gif, GifByteType* out, int length) {
    auto* r = static_cast<Reader*>(gif->UserData);
    // giflib may ask for more than is left. The clamp keeps the copy inside the string, and the
    // short count tells giflib that the data ended: with 3 bytes left, a request for 10 copies 3
    // and returns 3.
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(length), r->Bytes->size() - r->At);
    std::memcpy(out, r->Bytes->data() + r->At, n);
    r->At += n;
    return static_cast<int>(n);
}

Decoded Decode(const std::string& bytes) {
    Decoded d;
    Reader reader{&bytes};
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, ReadBytes, &error);
    if (!gif) return d;
    // Only a file with exactly one image is taken. Anything else keeps the rejecting defaults, yet
    // still reaches the close below.
    if (DGifSlurp(gif) == GIF_OK && gif->ImageCount == 1) {
        const SavedImage& image = gif->SavedImages[0];
        // An image's own colour table takes precedence over the table of the whole file, and
        // either may be absent.
        const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
        d.Width = gif->SWidth;
        d.Height = gif->SHeight;
        d.Colors = map ? map->ColorCount : 0;
        d.Interlaced = image.ImageDesc.Interlace;
        // giflib keeps extension blocks met before an image with that image and those after the
        // last image with the file, so both are counted.
        d.Extensions = image.ExtensionBlockCount + gif->ExtensionBlockCount;
        // The raster holds one table index per pixel and is walked by the screen size, so the
        // image has to cover the whole screen.
        for (int i = 0; i < d.Width * d.Height && map; ++i) {
            const GifColorType c = map->Colors[image.RasterBits[i]];
            d.Pixels.push_back(static_cast<std::uint32_t>(c.Red) << 16 | c.Green << 8 | c.Blue);
        }
    }
    DGifCloseFile(gif, &error);
    return d;
}

// A chart-like picture: a background, a grid and a few coloured lines.
std::vector<std::uint32_t> ChartPixels(int w, int h) {
    std::vector<std::uint32_t> p(static_cast<std::size_t>(w) * h, 0xFFFFFFFF);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint32_t& px = p[static_cast<std::size_t>(y) * w + x];
            // The order of these rules decides crossings: a line painted later covers the grid and
            // the lines before it.
            if (x % 50 == 0 || y % 40 == 0) px = 0xFFC0C0C0;
            if (y == (x * 3 / 5) % h) px = 0xFF0000FF;
            if (y == h - 1 - (x / 2) % h) px = 0xFFFF0000;
            // Dots whose green runs from 0 to 199, so at most 200 colours join white, grey, blue
            // and red. That makes 204 at most, within the 256 that a GIF can keep exactly.
            if ((x + y) % 97 == 0) px = 0xFF000000 | static_cast<std::uint32_t>((x * 7) % 200) << 8;
        }
    return p;
}

TEST(GifWriter, AnImageOfFewColoursComesBackPixelForPixel) {
    const int w = 640, h = 400;
    const std::vector<std::uint32_t> pixels = ChartPixels(w, h);
    const Result<std::string> gif = EncodeGif(PixelImage{w, h, pixels.data(), w});
    ASSERT_TRUE(gif) << gif.error();
    EXPECT_EQ(gif->substr(0, 3), "GIF");
    const Decoded d = Decode(*gif);
    ASSERT_EQ(d.Width, w);
    ASSERT_EQ(d.Height, h);
    EXPECT_FALSE(d.Interlaced);
    EXPECT_EQ(d.Extensions, 0);  // no transparency
    ASSERT_EQ(d.Pixels.size(), pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) ASSERT_EQ(d.Pixels[i], pixels[i] & 0xFFFFFF) << i;
}

TEST(GifWriter, StrideAndTheAlphaByteAreRespected) {
    // Two rows of three pixels inside rows of five; alpha bytes differ.
    const std::vector<std::uint32_t> pixels{0x00112233, 0xFF445566, 0x80112233, 0, 0,
                                            0x12445566, 0xFF778899, 0xFF112233, 0, 0};
    const Result<std::string> gif = EncodeGif(PixelImage{3, 2, pixels.data(), 5});
    ASSERT_TRUE(gif);
    const Decoded d = Decode(*gif);
    // Three colours remain once alpha is ignored, and a GIF table has a power of two entries,
    // hence 4. Counting the alpha variants apart would give six colours and a table of 8.
    EXPECT_EQ(d.Colors, 4);
    EXPECT_EQ(d.Pixels, (std::vector<std::uint32_t>{0x112233, 0x445566, 0x112233, 0x445566, 0x778899, 0x112233}));
}

TEST(GifWriter, ManyColoursAreReducedTo256) {
    const int w = 300, h = 200;
    // Red takes 255 values across and green 200 down, which makes 51000 colours. The pixel at x
    // 150, y 100, for example, is 0x7F7F40.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels[static_cast<std::size_t>(y) * w + x] =
                static_cast<std::uint32_t>(x * 255 / w) << 16 | static_cast<std::uint32_t>(y * 255 / h) << 8 | 0x40;
    const Result<std::string> gif = EncodeGif(PixelImage{w, h, pixels.data(), w});
    ASSERT_TRUE(gif);
    const Decoded d = Decode(*gif);
    ASSERT_EQ(d.Width, w);
    EXPECT_LE(d.Colors, 256);
    // Each pixel stays near its colour, and most of them very near.
    double sum = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // Both sides become int before the subtraction, because an unsigned difference would wrap
        // below zero. Blue is the same in every source pixel and is not compared.
        const int dr = static_cast<int>(d.Pixels[i] >> 16) - static_cast<int>(pixels[i] >> 16 & 0xFF);
        const int dg = static_cast<int>(d.Pixels[i] >> 8 & 0xFF) - static_cast<int>(pixels[i] >> 8 & 0xFF);
        ASSERT_LE(std::abs(dr) + std::abs(dg), 64) << i;
        sum += std::abs(dr) + std::abs(dg);
    }
    EXPECT_LT(sum / static_cast<double>(pixels.size()), 24);
}

TEST(GifWriter, AFailedEncodingWritesNoFile) {
    test::TempFolder folder;
    const std::uint32_t one = 0;
    // All 70000 pixels exist, so the width alone makes that case fail: GIF stores sizes in 16
    // bits, at most 65535.
    std::vector<std::uint32_t> wide(70000, 0);
    const struct {
        PixelImage image;
        const char* name;
    } cases[] = {
        {PixelImage{0, 0, nullptr, 0}, "empty.gif"},
        {PixelImage{1, 1, nullptr, 1}, "nopixels.gif"},
        {PixelImage{70000, 1, wide.data(), 70000}, "wide.gif"},
        {PixelImage{2, 1, &one, 1}, "stride.gif"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Status written = WriteGifFile(folder.file(c.name), c.image);
        EXPECT_FALSE(written);
        EXPECT_FALSE(written.error().empty());
        EXPECT_FALSE(FileExists(folder.file(c.name)));
    }
    // A leftover under another name would pass the check by name, so the folder as a whole is
    // looked at too.
    EXPECT_TRUE(ListFolder(folder.path()).empty());
    // A file that cannot be written is an error too; a good one replaces the old file.
    EXPECT_FALSE(WriteGifFile(folder.file("no/such/folder/x.gif"), PixelImage{1, 1, &one, 1}));
    folder.write("chart.gif", "old");
    ASSERT_TRUE(WriteGifFile(folder.file("chart.gif"), PixelImage{1, 1, &one, 1}));
    EXPECT_EQ(folder.read("chart.gif").substr(0, 3), "GIF");
}

}  // namespace
}  // namespace kvt
