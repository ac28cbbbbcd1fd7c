#include "kit/list_view.h"

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QHeaderView>
#include <QItemSelection>

#include "platform/ui/accessible_events.h"

namespace kit {

namespace {

// Announces `type` for the cell at `index` of `list`, as the toolkit's own
// list does: the event names the list and the cell's place among its
// children.
void AnnounceCell(QTreeView* list, QAccessible::Event type, const QModelIndex& index) {
  if (!index.isValid() || !ui::Announcing()) return;
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(list);
  QAccessibleTableInterface* table = face != nullptr ? face->tableInterface() : nullptr;
  QAccessibleInterface* cell = table != nullptr ? table->cellAt(index.row(), index.column()) : nullptr;
  const int child = cell != nullptr ? face->indexOfChild(cell) : -1;
  if (child < 0) return;
  QAccessibleEvent event(list, type);
  event.setChild(child);
  ui::Announce(event);
}

}  // namespace

// The toolkit's list repaints the rows left and reached and announces the
// focus on the new one; the base view does the rest. The repaint stays, the
// announcement waits for the focus.
void ListView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  if (selectionModel() == nullptr) return;
  viewport()->update();
  QAbstractItemView::currentChanged(current, previous);
  if (hasFocus()) AnnounceCell(this, QAccessible::Focus, current);
}

// As the toolkit's list: the first cell chosen and the first left, each
// announced, here only while the list is shown.
void ListView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
  QAbstractItemView::selectionChanged(selected, deselected);
  if (!isVisible()) return;
  AnnounceCell(this, QAccessible::SelectionAdd, selected.indexes().value(0));
  AnnounceCell(this, QAccessible::SelectionRemove, deselected.indexes().value(0));
}

}  // namespace kit
