#include "kit/list_columns.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace kit {

void WidenToHeadings(QTreeWidget* list) {
  if (list == nullptr) return;
  QHeaderView* header = list->header();
  for (int column = 0; column < header->count(); ++column) {
    if (header->isSectionHidden(column) || header->sectionSize(column) == 0) continue;
    const int heading = header->sectionSizeHint(column);
    if (header->sectionSize(column) < heading) header->resizeSection(column, heading);
  }
}

void FitColumnsToWidth(QTreeWidget* list, int stretch) {
  // The stretched column's width is what the others leave, whatever it was.
  WidenToHeadings(list);
  QHeaderView* header = list->header();
  header->setStretchLastSection(false);
  header->setSectionResizeMode(stretch, QHeaderView::Stretch);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

}  // namespace kit
