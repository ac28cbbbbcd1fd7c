#pragma once
// The colour and weight of a list row on the audit pages, set on the row and
// on each of its cells: black, dark grey (128, 128, 128), or red (255, 0, 0)
// in bold.
#include <QColor>
#include <QFont>
#include <QTreeWidgetItem>

#include "audits/audit_list.h"

namespace audits {

inline QColor ColourOf(RowColour colour) {
  switch (colour) {
    case RowColour::DarkGrey: return QColor(128, 128, 128);
    case RowColour::Red: return QColor(255, 0, 0);
    case RowColour::Black: break;
  }
  return QColor(0, 0, 0);
}

inline void ColourRow(QTreeWidgetItem& item, RowColour colour) {
  const QColor c = ColourOf(colour);
  for (int column = 0; column < item.columnCount(); ++column) {
    item.setForeground(column, c);
    QFont f = item.font(column);
    f.setBold(colour == RowColour::Red);
    item.setFont(column, f);
  }
}

}  // namespace audits
