/*
 * Hands the list unchanged to the kit's function of the same name.
 */
#include "mainwindow/list_headings.h"

#include "kit/list_columns.h"

namespace mainwindow {

void WidenToHeadings(QTreeWidget* list) { kit::WidenToHeadings(list); }

}  // namespace mainwindow
