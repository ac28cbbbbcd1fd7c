#pragma once
// What the program's lists (QTreeWidget, QListWidget) tell assistive
// technology. The toolkit's own interface for a list stays underneath (its table of cells,
// its header, its selection of rows); ours stands in front of it, forwards
// all of that and adds what the program's lists do from the keyboard:
// - the list and each of its cells offer ShowMenu when the list's pop-up
//   menu opens from the keyboard (ui::SetMenuOpener, kit::OnMenuKey); on a
//   cell it first makes the cell's row the chosen one, as the right button's
//   press does;
// - where a row opens (its double click and Enter run a handler), each of
//   its cells offers Press, which opens it as Enter does (kit::OpenRow);
// - every cell of a row with a check box says it can be ticked (checkable,
//   checked), and its Toggle ticks or clears the box as Space does
//   (kit::TickRow); elsewhere Toggle selects, as the toolkit's does;
// - the cell of a row's first shown column is named by the row: the texts of
//   its shown columns joined, an empty one as "blank", so that a row is
//   announced with its columns, each value in its own place;
// - a column hidden or of no width is invisible, with its heading.
// Every action runs after the call has returned and only where the mouse
// could act (ui::RunAccessibleAction).

#include <QModelIndex>

class QAbstractItemView;

namespace kit {

// Registers the interface for every QTreeWidget and QListWidget, and the
// telling of every tick a user gives a list's check box by Space or a click;
// once, however often it is called.
void InstallListAccessibility();

// Tells assistive technology that the check box of `row` of `list` was ticked
// or cleared: a change of the checked state of the cell that speaks for the
// row, which a screen reader speaks on the row in focus.
void AnnounceRowTicked(QAbstractItemView* list, const QModelIndex& row);

// The row that the focus marks as it enters `list` (the toolkit marks the
// first row, which a screen reader then hears as the one at hand) is the
// chosen one too: when the focus enters a list in which no row is chosen, its
// current row, else its first that can be chosen, becomes the chosen row.
// For a list whose chosen row a button acts on (the file to import, the
// building to open), so that the row heard is the row acted on. A click that
// brings the focus chooses its own row.
void ChooseRowOnFocus(QAbstractItemView* list);

}  // namespace kit
