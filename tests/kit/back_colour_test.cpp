// The program's back colour on a window's controls.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include "controls/xp_button.h"
#include "kit/back_colour.h"
#include "platform/runtime/units.h"
#include "program/main_state.h"
#include "support/layout_check.h"
#include "support/znt_test.h"

namespace {

class BackColourTest : public testsupport::ZntTest {};

// The window holds a direct child of each kind, a grandchild inside a plain widget, and a dialog
// that it only owns, so one call shows how far the colour reaches.
TEST_F(BackColourTest, ApplyFormBackColorPaintsEveryControlButNotAWindowOfItsOwn) {
  // The three channels differ, so a swap of red and blue would give (0x60, 0x40, 0x20) and fail
  // the comparisons.
  program::CommonBackColor = runtime::Rgb(0x20, 0x40, 0x60);
  QWidget window;
  auto* label = new QLabel(QStringLiteral("x"), &window);
  auto* box = new QLineEdit(&window);
  auto* inner = new QWidget(&window);
  auto* nested = new QLabel(inner);
  auto* button = new controls::XPButton(&window);
  auto* dialog = new QDialog(&window);
  // Read before the call, because the dialog has to keep whatever colour it had, not a fixed one.
  const QColor dialogColour = dialog->palette().color(QPalette::Window);
  kit::ApplyFormBackColor(&window);
  const QColor expected(0x20, 0x40, 0x60);
  for (QWidget* w : {static_cast<QWidget*>(label), static_cast<QWidget*>(box), inner, static_cast<QWidget*>(nested)}) {
    EXPECT_EQ(w->palette().color(QPalette::Window), expected) << w->metaObject()->className();
    // Without this flag a plain child widget would hold the colour in its palette and not paint
    // it.
    EXPECT_TRUE(w->autoFillBackground());
  }
  // A line edit fills its text area from Base, so setting Window alone would leave the box in its
  // old colour.
  EXPECT_EQ(box->palette().color(QPalette::Base), expected);
  EXPECT_EQ(button->BackColor(), runtime::Rgb(0x20, 0x40, 0x60));
  EXPECT_EQ(dialog->palette().color(QPalette::Window), dialogColour);
  EXPECT_FALSE(dialog->autoFillBackground());
  kit::ApplyFormBackColor(nullptr);  // no window: nothing happens
}

TEST_F(BackColourTest, CaptionsOnAGroupBoxAndCheckBoxesAnywhereLetWhatTheyLieOnShowThrough) {
  program::CommonBackColor = runtime::Rgb(0xff, 0xff, 0xff);
  QWidget window;
  window.resize(300, 200);
  auto* outer = new QGroupBox(QStringLiteral("Outer"), &window);
  auto* caption = new QLabel(QStringLiteral("Start"), outer);
  caption->setGeometry(10, 30, 120, 24);
  auto* inner = new QGroupBox(QStringLiteral("Inner"), outer);
  inner->setGeometry(10, 60, 200, 80);
  auto* nested = new QLabel(QStringLiteral("End"), inner);
  nested->setGeometry(10, 30, 120, 24);
  auto* boxed = new QLabel(QStringLiteral("3"), outer);  // a value in a box of its own keeps its colour
  boxed->setFrameShape(QFrame::Box);
  boxed->setGeometry(150, 30, 60, 24);
  auto* option = new QCheckBox(QStringLiteral("Use"), &window);  // on the window, not on a group box
  option->setGeometry(10, 170, 120, 24);
  // The outer frame covers rows 10 to 159 of the window, so the check box at row 170 lies on the
  // window itself.
  outer->setGeometry(10, 10, 280, 150);
  kit::ApplyPanelBackColor(&window);  // the window in the back colour too
  window.show();
  QApplication::processEvents();
  // The label check passes over the boxed value by its address; the second check takes in the
  // whole window.
  const QStringList faults =
      testsupport::LabelBackgroundFaults(window, [boxed](const QWidget& w) { return &w == boxed; }) +
      testsupport::BackgroundFaults(window);
  EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
  // The boxed label was left out of the label check, so its own background role is tested here.
  EXPECT_EQ(boxed->backgroundRole(), QPalette::Window);
}

}  // namespace
