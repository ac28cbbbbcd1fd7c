#pragma once
// The base of an accessibility interface that stands for part of a widget
// (a tab, a cell, a window's news): it has no object of its own and no
// children, so the tree ends at it.
#include <QAccessibleInterface>

namespace ui {

class ChildlessAccessible : public QAccessibleInterface {
 public:
  QObject* object() const override { return nullptr; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* focusChild() const override { return nullptr; }
};

}  // namespace ui
