// The report window's page view as assistive technology meets it: a document
// named by the report's title whose value is the page shown.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QPageLayout>
#include <QPageSize>

#include "platform/report/report_window.h"

namespace {

using report::Document;
using report::ReportWindow;

Document ThreePages() {
  Document doc;
  doc.title = QStringLiteral("Audit Rollup by Room");
  doc.layout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
  doc.pages.resize(3);
  return doc;
}

TEST(PageViewAccessible, IsADocumentNamedByTheTitleWithThePageAsItsValue) {
  ReportWindow window(ThreePages());
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(window.pageView);
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->role(), QAccessible::Document);
  EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Audit Rollup by Room"));
  EXPECT_EQ(face->text(QAccessible::Value), QStringLiteral("1"));
  EXPECT_EQ(face->text(QAccessible::Description), QStringLiteral("Page 1 of 3"));
  EXPECT_TRUE(face->state().readOnly);
  QAccessibleValueInterface* value = face->valueInterface();
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->currentValue().toInt(), 1);
  EXPECT_EQ(value->minimumValue().toInt(), 1);
  EXPECT_EQ(value->maximumValue().toInt(), 3);

  // In the window's tree, under the window.
  QAccessibleInterface* up = face;
  while (up && up->object() != &window) up = up->parent();
  EXPECT_NE(up, nullptr);
}

TEST(PageViewAccessible, FollowsThePageAndGoesToAPageSetAsItsValue) {
  ReportWindow window(ThreePages());
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(window.pageView);
  window.ShowPage(2);
  EXPECT_EQ(face->text(QAccessible::Value), QStringLiteral("3"));
  EXPECT_EQ(face->text(QAccessible::Description), QStringLiteral("Page 3 of 3"));
  // Setting the value goes to that page, within the report.
  face->valueInterface()->setCurrentValue(2);
  EXPECT_EQ(window.CurrentPage(), 1);
  face->valueInterface()->setCurrentValue(9);
  EXPECT_EQ(window.CurrentPage(), 2);
  EXPECT_EQ(face->text(QAccessible::Value), QStringLiteral("3"));
}

}  // namespace
