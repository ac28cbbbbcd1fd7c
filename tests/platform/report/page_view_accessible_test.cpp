// The report window's page view as assistive technology meets it: a document
// named by the report's title whose value is the page shown and whose text is
// the page's; the window around it.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QPageLayout>
#include <QPageSize>
#include <QScrollArea>
#include <QSpinBox>

#include "platform/report/report_window.h"
#include "support/announcements.h"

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

// The zoom box is set through the tree as through its list.
TEST(PageViewAccessible, TheZoomIsChosenThroughTheZoomBoxsAction) {
  ReportWindow window(ThreePages());
  QAccessibleInterface* zoom = QAccessible::queryAccessibleInterface(window.zoomBox);
  ASSERT_NE(zoom, nullptr);
  ASSERT_NE(zoom->actionInterface(), nullptr);
  const QString choose = QStringLiteral("Choose 125%");
  ASSERT_TRUE(zoom->actionInterface()->actionNames().contains(choose));
  zoom->actionInterface()->doAction(choose);
  QApplication::processEvents();
  EXPECT_EQ(window.Zoom(), 125);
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

report::PageItem Text(double left, double top, const char* text, double height = 240) {
  report::PageItem item;
  item.rect = QRectF(left, top, 2000, height);
  item.text = QString::fromUtf8(text);
  return item;
}

// A page whose texts were placed out of reading order, as bands place them:
// a heading, a row of three columns (one a little lower, as a field placed
// 50 twips down), a line, an empty text and a last row.
Document OnePageOfTexts() {
  Document doc = ThreePages();
  report::PageItem line;
  line.kind = report::PageItem::Kind::Line;
  line.rect = QRectF(720, 1500, 10800, 15);
  doc.pages[0] = {Text(3000, 1800, "Lobby"),   Text(720, 1000, "Prompt Scores", 300), line,
                  Text(720, 1800, "101"),      Text(6000, 1850, "76.00"),              Text(720, 2200, "   "),
                  Text(720, 2400, "102"),      Text(3000, 2400, "Kitchen")};
  doc.pages[1] = {Text(720, 1000, "Page two")};
  return doc;
}

TEST(PageViewAccessible, ReadsThePagesTextInReadingOrder) {
  ReportWindow window(OnePageOfTexts());
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(window.pageView);
  ASSERT_NE(face, nullptr);
  QAccessibleTextInterface* text = face->textInterface();
  ASSERT_NE(text, nullptr);
  const QString page1 = QStringLiteral("Prompt Scores\n101\tLobby\t76.00\n102\tKitchen");
  EXPECT_EQ(text->characterCount(), page1.size());
  EXPECT_EQ(text->text(0, text->characterCount()), page1);
  EXPECT_EQ(text->text(14, 17), QStringLiteral("101"));
  EXPECT_EQ(text->selectionCount(), 0);
  // The text follows the page shown.
  window.ShowPage(1);
  EXPECT_EQ(text->text(0, text->characterCount()), QStringLiteral("Page two"));
  window.ShowPage(2);
  EXPECT_EQ(text->characterCount(), 0);
}

// An empty field keeps its column: the texts after it do not move onto the
// column before.
TEST(PageViewAccessible, AnEmptyTextKeepsItsPlaceInTheLine) {
  Document doc = ThreePages();
  doc.pages[0] = {Text(720, 1000, "Room"), Text(3000, 1000, "Name"), Text(6000, 1000, "Score"),
                  Text(720, 1400, "101"),  Text(3000, 1400, ""),     Text(6000, 1400, "76.00"),
                  Text(720, 1800, "102"),  Text(3000, 1800, "Hall"), Text(6000, 1800, "  ")};
  ReportWindow window(std::move(doc));
  QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(window.pageView)->textInterface();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(0, text->characterCount()), QStringLiteral("Room\tName\tScore\n101\t\t76.00\n102\tHall\t"));
}

// A turn to another page is announced as a new value and a new "Page n of m";
// turned from outside the page (its buttons, the page box) it is also the
// window's news, which a screen reader speaks wherever the focus is. A new
// zoom shows the same page and is no turn.
TEST(PageViewAccessible, APageTurnIsAnnounced) {
  ReportWindow window(ThreePages());
  testsupport::Announcements seen;
  window.ShowPage(1);
  EXPECT_EQ(seen.Count(QAccessible::ValueChanged, window.pageView), 1);
  EXPECT_EQ(seen.Count(QAccessible::DescriptionChanged, window.pageView), 1);
  EXPECT_EQ(seen.News(&window), QStringList{QStringLiteral("Page 2 of 3")});
  seen.Clear();
  window.SetZoom(125);
  EXPECT_EQ(seen.Count(QAccessible::DescriptionChanged, window.pageView), 0);
  window.ShowPage(1);
  EXPECT_EQ(seen.Count(QAccessible::DescriptionChanged, window.pageView), 0) << "the page shown already";
  EXPECT_TRUE(seen.News(&window).isEmpty());
  window.ShowPage(0);
  EXPECT_EQ(seen.Count(QAccessible::DescriptionChanged, window.pageView), 1);
  EXPECT_EQ(seen.News(&window), QStringList{QStringLiteral("Page 1 of 3")});
}

// Turned on the page itself (its keys), the page's own new value and
// description are spoken, as it has the focus: no news besides.
TEST(PageViewAccessible, APageTurnedOnThePageIsNoNews) {
  ReportWindow window(ThreePages());
  window.show();
  QApplication::setActiveWindow(&window);
  window.pageView->setFocus();
  ASSERT_TRUE(window.pageView->hasFocus());
  testsupport::Announcements seen;
  window.ShowPage(2);
  EXPECT_EQ(seen.Count(QAccessible::DescriptionChanged, window.pageView), 1);
  EXPECT_TRUE(seen.News(&window).isEmpty());
}

TEST(PageViewAccessible, TheWindowIsAWindowWhoseFirstStopIsThePage) {
  ReportWindow window(OnePageOfTexts());
  window.show();
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&window);
  ASSERT_NE(face, nullptr);
  EXPECT_TRUE(face->role() == QAccessible::Window || face->role() == QAccessible::Dialog) << face->role();
  EXPECT_EQ(window.focusWidget(), window.pageView);
  // The page comes first in the order of the Tab key, then the controls.
  QWidget* first = window.nextInFocusChain();
  while (first != &window && !(first->isVisibleTo(&window) && (first->focusPolicy() & Qt::TabFocus)))
    first = first->nextInFocusChain();
  EXPECT_EQ(first, window.pageView) << first->metaObject()->className() << " " << first->objectName().toStdString();
  // The page box is announced by its own name.
  EXPECT_EQ(QAccessible::queryAccessibleInterface(window.pageBox)->text(QAccessible::Name), QStringLiteral("Page"));
}

}  // namespace
