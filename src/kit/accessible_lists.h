#pragma once
// What the program's lists (QTreeWidget) tell assistive technology. The
// toolkit's own interface for a list stays underneath (its table of cells,
// its header, its selection of rows); ours stands in front of it, forwards
// all of that and adds what the program's lists do from the keyboard:
// - the list and each of its cells offer ShowMenu when the list's pop-up
//   menu opens from the keyboard (ui::SetMenuOpener, kit::OnMenuKey); on a
//   cell it first makes the cell's row the chosen one, as the right button's
//   press does;
// - every cell of a row with a check box says it can be ticked (checkable,
//   checked), and its Toggle ticks or clears the box as Space does
//   (kit::TickRow); elsewhere Toggle selects, as the toolkit's does;
// - the cell of a row's first shown column is named by the row: the texts of
//   its shown columns joined, so that a row is announced with its columns;
// - a column hidden or of no width is invisible, with its heading.
// Every action runs after the call has returned and only where the mouse
// could act (ui::RunAccessibleAction).

namespace kit {

// Registers the interface for every QTreeWidget; once, however often it is called.
void InstallListAccessibility();

}  // namespace kit
