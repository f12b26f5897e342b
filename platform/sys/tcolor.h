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
inline constexpr TColor clBtnFace = static_cast<TColor>(0x8000000F);

}  // namespace kvt
