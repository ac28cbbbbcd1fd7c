#pragma once
// Column widths of the windows' list views.
class QTreeWidget;

namespace kit {

// Widens every seen column of `list` that is narrower than its heading to the
// heading's width; hidden and zero-width columns stay as they are.
void WidenToHeadings(QTreeWidget* list);

// Makes the shown columns of `list` fill its visible width and no more: each
// is first widened to its heading, then column `stretch` takes what the others
// leave, with or without the vertical scroll bar, so the list never scrolls
// sideways (nor when a click reaches a cell at its right edge).
void FitColumnsToWidth(QTreeWidget* list, int stretch);

// Makes the rows of `list` wrap the texts of `column` at the column's width,
// each row as tall as its wrapped text, so that a long text is read whole in
// its row rather than cut at the column's edge; every cell's text stands at
// the top of its row. The rows follow the column as it widens or narrows (a
// stretched column, when the vertical scroll bar comes or goes).
void WrapColumn(QTreeWidget* list, int column);

}  // namespace kit
