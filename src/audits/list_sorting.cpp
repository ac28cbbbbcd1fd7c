/*
 * Keeps a tree list in the order its caller's settings ask for, while the widget's own automatic
 * sorting stays off. A heading click changes the settings and sorts at once; rows added later are
 * sorted by those same settings.
 */
#include "audits/list_sorting.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace audits {

namespace {

void Sort(QTreeWidget& list, const ListSortSettings& settings) {
  if (!settings.on) return;
  list.sortItems(settings.column, settings.order);
}

}  // namespace

void SortListByColumn(QTreeWidget& list, ListSortSettings& settings, int column) {
  // Returning before the settings change means a bad column leaves the last column and direction
  // in force.
  if (column < 0 || column >= list.columnCount()) return;
  settings.column = column;
  settings.order = settings.order == Qt::DescendingOrder ? Qt::AscendingOrder : Qt::DescendingOrder;
  settings.on = true;
  // Rows keep their selection as they move; only the view has to follow.
  QTreeWidgetItem* selected = nullptr;
  const QList<QTreeWidgetItem*> chosen = list.selectedItems();
  if (!chosen.isEmpty()) selected = chosen.first();
  Sort(list, settings);
  if (selected != nullptr) list.scrollToItem(selected);
  list.viewport()->update();
}

void AddRowsSorted(QTreeWidget& list, const ListSortSettings& settings, const QList<QTreeWidgetItem*>& items) {
  list.addTopLevelItems(items);
  Sort(list, settings);
}

void SortOnHeadingClicks(QTreeWidget& list, ListSortSettings& settings) {
  // The list sorts itself only through SortListByColumn.
  list.setSortingEnabled(false);
  list.header()->setSectionsClickable(true);
  // The list is the connection's context, so the connection ends with it. The settings are
  // captured by reference and must outlive the list.
  QObject::connect(list.header(), &QHeaderView::sectionClicked, &list,
                   [&list, &settings](int column) { SortListByColumn(list, settings, column); });
}

}  // namespace audits
