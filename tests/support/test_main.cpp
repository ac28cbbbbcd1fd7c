// Test program entry: a QApplication on the offscreen platform, its windows
// prepared as the program's (the pinned window font, under a private font set
// when one is named), then GoogleTest.
#include <gtest/gtest.h>

#include <QApplication>

#include "kit/program_windows.h"
#include "support/font_set.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  testsupport::UsePrivateFontSet();
  QApplication app(argc, argv);
  // The windows as the program prepares them: the pinned font, captions tied
  // to their boxes, F10 and the focus frame.
  kit::PrepareProgramWindows();
  return RUN_ALL_TESTS();
}
