/*
 * Checks conversions between twips and pixels, 15 to 1, and between colours and integers with red
 * in the lowest byte.
 */
#include <gtest/gtest.h>

#include "platform/runtime/units.h"

TEST(Units, TwipsAndPixels) {
  // Rounds to the nearest pixel: 7/15 gives 0, 8/15 gives 1.
  const struct { int twips; int pixels; } cases[] = {{0, 0}, {15, 1}, {1605, 107}, {3370, 225}, {7, 0}, {8, 1}, {-15, -1}};
  for (const auto& c : cases) EXPECT_EQ(runtime::TwipsToPixels(c.twips), c.pixels) << c.twips;
  EXPECT_EQ(runtime::PixelsToTwips(107), 1605);
}

TEST(Units, BgrColoursRoundTrip) {
  const QColor red = runtime::ColorFromBgr(0x000000FF);
  EXPECT_EQ(red, QColor(255, 0, 0));
  EXPECT_EQ(runtime::ColorFromBgr(0x00FF0000), QColor(0, 0, 255));
  // The top byte, 0xFF, is ignored.
  EXPECT_EQ(runtime::ColorFromBgr(0xFF123456), QColor(0x56, 0x34, 0x12));
  EXPECT_EQ(runtime::BgrFromColor(QColor(0x56, 0x34, 0x12)), 0x00123456u);
  EXPECT_EQ(runtime::Rgb(1, 2, 3), 0x00030201u);
}
