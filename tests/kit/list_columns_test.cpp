// A list whose last column wraps its texts: each row as tall as its text
// wrapped at the column's width, following the column as the list narrows and
// widens.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QStyle>
#include <QTreeWidget>

#include "kit/list_columns.h"

namespace {

const QString kLong = QStringLiteral(
    "No audits retrieved (3 audits of rooms the building lacks), 12 room changes saved, 4 audits already exist.");

// The height the text of `row`'s cell in `column` needs wrapped at the
// column's width less the cell's text margins.
int WrappedHeight(const QTreeWidget& list, int row, int column) {
  const int margin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
  const int width = list.header()->sectionSize(column) - 2 * margin;
  return list.fontMetrics()
      .boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap, list.topLevelItem(row)->text(column))
      .height();
}

TEST(WrapColumnTest, EachRowIsAsTallAsItsWrappedTextAtTheColumnsWidthNow) {
  QTreeWidget list;
  list.setColumnCount(2);
  list.setRootIsDecorated(false);
  list.setColumnWidth(0, 60);
  list.header()->setStretchLastSection(true);
  kit::WrapColumn(&list, 1);
  (new QTreeWidgetItem(&list))->setText(1, QStringLiteral("Palm program loaded"));
  auto* longRow = new QTreeWidgetItem(&list);
  longRow->setText(0, QStringLiteral("0000002"));
  longRow->setText(1, kLong);
  list.resize(600, 300);
  list.show();
  QApplication::processEvents();
  const int line = list.fontMetrics().height();
  for (const int width : {600, 260, 180, 600}) {
    list.resize(width, 300);
    QApplication::processEvents();
    for (int row = 0; row < 2; ++row) {
      const QRect cell = list.visualRect(list.model()->index(row, 1));
      const int needs = WrappedHeight(list, row, 1);
      EXPECT_GE(cell.height(), needs) << "width " << width << ", row " << row;
      // No taller than the text and the cell's own margins.
      EXPECT_LT(cell.height(), needs + line) << "width " << width << ", row " << row;
    }
  }
  // The counter stands on the first line of its tall row, beside the
  // activity's first line: the first row of ink in either cell is the same.
  list.clearSelection();
  list.setCurrentItem(nullptr);
  const QImage drawn = list.viewport()->grab().toImage();
  const auto firstInk = [&drawn](const QRect& cell) {
    for (int y = cell.top(); y <= cell.bottom(); ++y)
      for (int x = cell.left(); x <= cell.right(); ++x)
        if (qGray(drawn.pixel(x, y)) < 100) return y;
    return -1;
  };
  const QRect counter = list.visualRect(list.model()->index(1, 0));
  const QRect activity = list.visualRect(list.model()->index(1, 1));
  ASSERT_GE(activity.height(), 2 * line);
  ASSERT_GE(firstInk(activity), 0);
  EXPECT_NEAR(firstInk(counter), firstInk(activity), 1);
}

}  // namespace
