#pragma once
// TColor values as the files hold them: $00BBGGRR, with system colours such as
// $8000000F (button face) mapped to fixed values. Converted only when painting.
#include <cstdint>

namespace kvt {

using TColor = std::int32_t;

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

constexpr TColor MakeTColor(int r, int g, int b) {
    return static_cast<TColor>((b & 0xFF) << 16 | (g & 0xFF) << 8 | (r & 0xFF));
}

Rgb TColorToRgb(TColor color);

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBtnFace = static_cast<TColor>(0x8000000F);

// The workstation's own colours that several windows share.
inline constexpr TColor clOrange = 0x0080FF;     // red 255, green 128
inline constexpr TColor clLightRed = 0x8080FF;   // red 255, green 128, blue 128
inline constexpr TColor clPaleGreen = 0xD9FFD9;  // a rising row: red 217, green 255, blue 217
inline constexpr TColor clPalePink = 0xDEE6FE;   // a falling row: red 254, green 230, blue 222
inline constexpr TColor clSlateBlue = 0x6F522D;  // the panels' splitters and key columns

}  // namespace kvt
