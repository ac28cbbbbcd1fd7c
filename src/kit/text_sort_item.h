#pragma once
// A list-view row that sorts by its text without regard to case, as every list
// control of the program does.
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include "platform/runtime/text.h"

namespace kit {

class TextSortItem : public QTreeWidgetItem {
 public:
  using QTreeWidgetItem::QTreeWidgetItem;
  bool operator<(const QTreeWidgetItem& other) const override {
    const int column = treeWidget() != nullptr ? treeWidget()->sortColumn() : 0;
    return runtime::CompareText(text(column), other.text(column)) < 0;
  }
};

}  // namespace kit
