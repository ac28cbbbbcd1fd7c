// The progress window "Processing, please wait...".
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>

#include "common/stat_form.h"
#include "support/znt_test.h"

namespace {

// Shows the progress window and checks its bar's range, its refusal to close and what it paints,
// comparing grabbed images at two values.
class StatFormTest : public testsupport::ZntTest {};

TEST_F(StatFormTest, ShowsWithoutBlockingAndIgnoresTheCloseButton) {
  common::StatForm form;
  EXPECT_EQ(form.windowTitle(), "Processing, please wait...");
  EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_EQ(form.ProgressBar1->minimum(), 0);
  EXPECT_EQ(form.ProgressBar1->maximum(), 100);
  EXPECT_EQ(form.ProgressBar1->value(), 0);

  form.Label1->setText("Working");
  form.ShowInFront();
  EXPECT_TRUE(form.isVisible());
  EXPECT_FALSE(form.isModal());
  // close() returns false when the close event is refused, so the window has to be still visible
  // afterwards.
  EXPECT_FALSE(form.close());
  EXPECT_TRUE(form.isVisible());
}

TEST_F(StatFormTest, TheBarIsDrawnAtItsValue) {
  common::StatForm form;
  form.Label1->setText("Changing the Room Number");
  form.ShowInFront();
  form.SetProgress(50);
  EXPECT_EQ(form.ProgressBar1->value(), 50);
  const QImage half = form.grab().toImage();
  form.SetProgress(100);
  const QImage full = form.grab().toImage();
  // grab() yields device pixels, hence the scaling by the pixel ratio.
  EXPECT_EQ(half.size(), form.size() * form.devicePixelRatio());
  // The right end of the bar is filled only at 100.
  const QRect bar = form.ProgressBar1->geometry();
  // An eighth of the width in from the right: for a bar 200 wide starting at 0, x is 199 - 25 =
  // 174, beyond the half filled at 50.
  const QPoint rightEnd(bar.right() - bar.width() / 8, bar.center().y());
  EXPECT_NE(half.pixel(rightEnd), full.pixel(rightEnd));
}

}  // namespace
