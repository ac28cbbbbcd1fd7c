// Test program entry: a QApplication on the offscreen platform, drawing with
// the program's pinned window font (under a private font set when one is
// named), then GoogleTest.
#include <gtest/gtest.h>

#include <QApplication>

#include "kit/captions.h"
#include "kit/focus_mark.h"
#include "kit/menu_key.h"
#include "kit/window_font.h"
#include "support/font_set.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  testsupport::UsePrivateFontSet();
  QApplication app(argc, argv);
  kit::PinWindowFont();
  // Windows announce their boxes by their labels, as in the program.
  kit::TieCaptionsOfEveryWindow();
  kit::OpenMenuBarsOnF10();
  kit::MarkFocusedControls();
  return RUN_ALL_TESTS();
}
