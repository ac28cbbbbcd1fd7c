#pragma once
// Width of a list column that also holds each row's check box.
#include <QStyle>
#include <QTreeWidget>

namespace kit {

// Gives `column` the width `widthPx` for its text plus the room of the row's
// check box, so that the box does not push the text into an ellipsis. Returns
// the room added, for the caller to take from a wider column.
inline int SetCheckColumnWidth(QTreeWidget* list, int column, int widthPx) {
  QStyle* style = list->style();
  const int box = style->pixelMetric(QStyle::PM_IndicatorWidth) + style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
  list->setColumnWidth(column, widthPx + box);
  return box;
}

}  // namespace kit
