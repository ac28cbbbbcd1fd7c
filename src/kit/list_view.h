#pragma once
// The program's list (what kit::NewListView makes): a QTreeWidget that tells
// assistive technology of its rows only where a user can be at them. The
// toolkit announces every change of the current row as the focus moving to
// it and every change of the selection, also of a list on a page not shown
// or of a list the focus is not in; a refill of the Audits list during a
// retrieve was so heard as the focus leaving the progress window. Here the
// current row is announced only while the list has the focus, and the
// selection only while the list is shown. The list's selection and current
// row are the toolkit's, unchanged.
//
// The class adds no signal and keeps QTreeWidget's class name, so that
// everything keyed on that name (the list's accessibility interface, see
// accessible_lists) takes it as any QTreeWidget.

#include <QTreeWidget>

namespace kit {

class ListView : public QTreeWidget {
 public:
  using QTreeWidget::QTreeWidget;

 protected:
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
};

}  // namespace kit
