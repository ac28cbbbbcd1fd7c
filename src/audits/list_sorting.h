#pragma once
// Sorting the lists of the audit pages (the audit list, the prompt list and
// the question list) by a clicked column heading. Each list keeps three
// settings for the window's life: whether it is sorted at all, the column it
// sorts by and the direction. Cells compare as text without regard to case,
// so dates ("YYYY-MM-DD") come in date order while times and scores come in
// text order ("100.00" before "85.50").
#include <QList>
#include <Qt>

class QTreeWidget;
class QTreeWidgetItem;

namespace audits {

struct ListSortSettings {
  bool on = false;  // off: rows stand in the order they were added
  int column = 0;   // takes effect once sorting is on
  Qt::SortOrder order = Qt::AscendingOrder;
};

// A heading click: the list sorts by `column` in the other direction than
// before (whichever column was clicked, so the first click sorts descending)
// and stays sorted from then on. The row selected before stays selected and
// is scrolled into view.
void SortListByColumn(QTreeWidget& list, ListSortSettings& settings, int column);

// Adds `items` at the end of the list and, when the list is sorted, sorts it
// once: the same order as sorting at every insertion, without its cost.
void AddRowsSorted(QTreeWidget& list, const ListSortSettings& settings, const QList<QTreeWidgetItem*>& items);

// Makes the column headings of `list` clickable and runs SortListByColumn on
// each click.
void SortOnHeadingClicks(QTreeWidget& list, ListSortSettings& settings);

}  // namespace audits
