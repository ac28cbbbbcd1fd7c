#pragma once
// Column widths given in twips were chosen for the original's narrower font:
// at this platform's font some headings no longer fit them.
class QTreeWidget;

namespace mainwindow {

// Widens every seen column of `list` that is narrower than its heading to the
// heading's width; hidden and zero-width columns stay as they are.
void WidenToHeadings(QTreeWidget* list);

}  // namespace mainwindow
