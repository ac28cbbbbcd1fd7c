#include "mainwindow/list_headings.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace mainwindow {

void WidenToHeadings(QTreeWidget* list) {
  if (list == nullptr) return;
  QHeaderView* header = list->header();
  for (int column = 0; column < header->count(); ++column) {
    if (header->isSectionHidden(column) || header->sectionSize(column) == 0) continue;
    const int heading = header->sectionSizeHint(column);
    if (header->sectionSize(column) < heading) header->resizeSection(column, heading);
  }
}

}  // namespace mainwindow
