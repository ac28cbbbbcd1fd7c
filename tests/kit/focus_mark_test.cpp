// The frame that marks the focused list or drawn push button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusFrame>
#include <QLineEdit>
#include <QListWidget>

#include "controls/xp_button.h"
#include "kit/focus_mark.h"

namespace {

QFocusFrame* ShownMark(QWidget& window) {
  for (QFocusFrame* frame : window.findChildren<QFocusFrame*>()) {
    if (frame->isVisible()) return frame;
  }
  return nullptr;
}

TEST(FocusMark, AFrameStandsRoundTheFocusedListOrButtonOnly) {
  kit::MarkFocusedControls();
  QWidget window;
  window.resize(400, 300);
  auto* box = new QLineEdit(&window);
  box->setGeometry(10, 10, 100, 24);
  auto* list = new QListWidget(&window);
  list->setGeometry(10, 50, 200, 100);
  auto* button = new controls::XPButton(&window);
  button->setGeometry(10, 200, 80, 30);
  window.show();
  QApplication::setActiveWindow(&window);
  for (QWidget* w : {static_cast<QWidget*>(list), static_cast<QWidget*>(button)}) {
    w->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), w);
    QFocusFrame* mark = ShownMark(window);
    ASSERT_NE(mark, nullptr) << w->metaObject()->className();
    EXPECT_EQ(mark->widget(), w);
    // It lies round the control, outside its edge.
    const QRect round = mark->geometry();
    EXPECT_TRUE(round.contains(w->geometry())) << w->metaObject()->className();
    EXPECT_NE(round, w->geometry());
  }
  box->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(ShownMark(window), nullptr);
}

}  // namespace
