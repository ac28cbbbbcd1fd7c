/*
 * Converts lengths by one fixed factor and colours by moving their bytes.
 */
#include "platform/runtime/units.h"

#include <cmath>

namespace runtime {

int TwipsToPixels(int twips) {
  // Dividing as double keeps the fraction for lround: 23 twips give 2 pixels, not 1.
  return static_cast<int>(std::lround(static_cast<double>(twips) / TwipsPerPixel));
}

int PixelsToTwips(int pixels) { return pixels * TwipsPerPixel; }

QColor ColorFromBgr(std::uint32_t bgr) {
  return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                static_cast<int>((bgr >> 16) & 0xFF));
}

std::uint32_t BgrFromColor(const QColor& color) { return Rgb(color.red(), color.green(), color.blue()); }

}  // namespace runtime
