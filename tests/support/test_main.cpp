// Test program entry: a QApplication on the offscreen platform, then GoogleTest.
#include <gtest/gtest.h>

#include <QApplication>

#include "kit/captions.h"
#include "kit/focus_mark.h"
#include "kit/menu_key.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  // Windows announce their boxes by their labels, as in the program.
  kit::TieCaptionsOfEveryWindow();
  kit::OpenMenuBarsOnF10();
  kit::MarkFocusedControls();
  return RUN_ALL_TESTS();
}
