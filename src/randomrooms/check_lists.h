#pragma once
// The check-box lists of the random room selection: code lists and the result
// list, with the check box in the first column.
#include <QString>
#include <QStringList>
#include <QTreeWidgetItem>

class QTreeWidget;
class QWidget;

namespace randomrooms {

inline bool IsChecked(const QTreeWidgetItem* item) { return item->checkState(0) == Qt::Checked; }

// A list of lines with check boxes: one line selected at a time, sorted only
// when a heading is clicked.
QTreeWidget* CheckList(QWidget* parent, const QString& name, const QStringList& columns);

}  // namespace randomrooms
