#pragma once
// Shared helpers of the push-button tests: a shown host window holding the
// button (so resizes reach it at once), and pixel reads as 0x00BBGGRR values.
#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>

#include "controls/xp_button.h"
#include "platform/runtime/units.h"

namespace xptest {

using controls::XPButton;
using runtime::Rgb;
using Colour = XPButton::Colour;

inline Colour PixelAt(const QImage& image, int x, int y) {
  return runtime::BgrFromColor(QColor(image.pixel(x, y)));
}

inline QString Hex(Colour colour) { return QStringLiteral("0x%1").arg(colour, 6, 16, QLatin1Char('0')); }

// A top-level window on the offscreen platform with one button placed in it.
struct Host {
  QWidget window;
  XPButton* button;

  explicit Host(int width = 20, int height = 12) {
    window.resize(200, 120);
    button = new XPButton(&window);
    button->setGeometry(0, 0, width, height);
    window.show();
  }
};

}  // namespace xptest
