#include "kit/list_columns.h"

#include <QApplication>
#include <QHeaderView>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include <algorithm>

namespace kit {

namespace {

// Sizes the cells of one column for their text wrapped at the column's width
// (the view asks a delegate for a row's height without saying how wide its
// cells are), and sets every cell's text at the top of its row, so that the
// texts of a row taller than one line stand on its first line together.
class WrappingDelegate : public QStyledItemDelegate {
 public:
  WrappingDelegate(QTreeWidget* list, int column) : QStyledItemDelegate(list), list_(list), column_(column) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (index.column() != column_) return QStyledItemDelegate::sizeHint(option, index);
    QStyleOptionViewItem cell(option);
    initStyleOption(&cell, index);
    cell.features |= QStyleOptionViewItem::WrapText;
    cell.rect = QRect(0, 0, std::max(1, list_->header()->sectionSize(column_)), std::max(1, cell.rect.height()));
    const QWidget* widget = cell.widget;
    const QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    return style->sizeFromContents(QStyle::CT_ItemViewItem, &cell, QSize(), widget);
  }

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    option->displayAlignment = (option->displayAlignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
  }

 private:
  QTreeWidget* list_;
  int column_;
};

}  // namespace

void WidenToHeadings(QTreeWidget* list) {
  if (list == nullptr) return;
  QHeaderView* header = list->header();
  for (int column = 0; column < header->count(); ++column) {
    if (header->isSectionHidden(column) || header->sectionSize(column) == 0) continue;
    const int heading = header->sectionSizeHint(column);
    if (header->sectionSize(column) < heading) header->resizeSection(column, heading);
  }
}

void FitColumnsToWidth(QTreeWidget* list, int stretch) {
  // The stretched column's width is what the others leave, whatever it was.
  WidenToHeadings(list);
  QHeaderView* header = list->header();
  header->setStretchLastSection(false);
  header->setSectionResizeMode(stretch, QHeaderView::Stretch);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void WrapColumn(QTreeWidget* list, int column) {
  if (list == nullptr) return;
  list->setWordWrap(true);
  list->setUniformRowHeights(false);
  list->setItemDelegate(new WrappingDelegate(list, column));
  // The rows are laid out again once the resize is over: laid out inside it,
  // the stretched column could be resized again before it ends. It settles:
  // rows that need the scroll bar only grow taller when it narrows them.
  QObject::connect(list->header(), &QHeaderView::sectionResized, list, [list, column](int section, int from, int to) {
    if (section == column && from != to)
      QMetaObject::invokeMethod(list, &QAbstractItemView::doItemsLayout, Qt::QueuedConnection);
  });
}

}  // namespace kit
