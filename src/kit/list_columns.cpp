#include "kit/list_columns.h"

#include <QHeaderView>
#include <QTreeWidget>

#include <algorithm>

namespace kit {

void FitColumnsToWidth(QTreeWidget* list, int stretch) {
  QHeaderView* header = list->header();
  for (int column = 0; column < header->count(); ++column) {
    if (column == stretch || header->isSectionHidden(column) || header->sectionSize(column) == 0) continue;
    header->resizeSection(column, std::max(header->sectionSize(column), header->sectionSizeHint(column)));
  }
  header->setStretchLastSection(false);
  header->setSectionResizeMode(stretch, QHeaderView::Stretch);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

}  // namespace kit
