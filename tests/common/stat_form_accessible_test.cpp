// The progress window as assistive technology meets it: a window named by its
// title whose description is its message, with the bar's value readable.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QProgressBar>

#include "common/stat_form.h"

namespace {

TEST(StatFormAccessible, ReadsTheTitleTheMessageAndTheBar) {
  common::StatForm form;
  form.Label1->setText(QStringLiteral("Backing up the building..."));
  form.SetProgress(40);
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&form);
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->role(), QAccessible::Window);
  EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Processing, please wait..."));
  EXPECT_EQ(face->text(QAccessible::Description), QStringLiteral("Backing up the building..."));
  // The message is read as it stands when asked.
  form.Label1->setText(QStringLiteral("Scoring the audits..."));
  EXPECT_EQ(face->text(QAccessible::Description), QStringLiteral("Scoring the audits..."));

  // The message line and the bar, as children of the window.
  bool message = false;
  bool bar = false;
  for (int i = 0; i < face->childCount(); ++i) {
    QAccessibleInterface* child = face->child(i);
    if (child->object() == form.Label1) {
      message = child->text(QAccessible::Name) == QStringLiteral("Scoring the audits...");
    }
    if (child->object() == form.ProgressBar1) {
      bar = child->role() == QAccessible::ProgressBar && child->valueInterface() &&
            child->valueInterface()->currentValue().toInt() == 40;
    }
  }
  EXPECT_TRUE(message);
  EXPECT_TRUE(bar);
}

// The work's start and end reach assistive technology: the window is busy
// while shown and no more once hidden. (The change of state that showing and
// hiding send travels only on a platform with an accessibility bridge, so it
// is tried in the running program.)
TEST(StatFormAccessible, IsBusyWhileShown) {
  common::StatForm form;
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&form);
  ASSERT_NE(face, nullptr);
  EXPECT_FALSE(face->state().busy);
  form.ShowInFront();
  EXPECT_TRUE(face->state().busy);
  form.hide();
  EXPECT_FALSE(face->state().busy);
}

}  // namespace
