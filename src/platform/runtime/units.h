#pragma once
// Screen units and colours of the original platform: sizes in twips and colours
// as 0x00BBGGRR values (red in the low byte).
#include <QColor>
#include <cstdint>

namespace runtime {

constexpr int TwipsPerPixel = 15;

// Twips to pixels, rounded to the nearest pixel.
int TwipsToPixels(int twips);
// Pixels to twips.
int PixelsToTwips(int pixels);

// A 0x00BBGGRR colour value as a Qt colour (the high byte is ignored).
QColor ColorFromBgr(std::uint32_t bgr);
// A Qt colour as a 0x00BBGGRR value.
std::uint32_t BgrFromColor(const QColor& color);
// Builds a 0x00BBGGRR value from its parts, as the original's RGB function did.
constexpr std::uint32_t Rgb(int r, int g, int b) {
  return (static_cast<std::uint32_t>(b & 0xFF) << 16) | (static_cast<std::uint32_t>(g & 0xFF) << 8) |
         static_cast<std::uint32_t>(r & 0xFF);
}

}  // namespace runtime
