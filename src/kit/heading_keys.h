#pragma once
// Sorting a list by a column from the keyboard: in a list whose column
// headings take clicks, Ctrl with a digit from 1 to 9 clicks the heading of
// that column, counted from the left among the columns shown, so that the
// list sorts (or does whatever its window does on that heading's click)
// exactly as the mouse on the heading makes it.

class QTreeView;

namespace kit {

// Installed once, at start, for every list of the program.
void SortByHeadingKeys();

// The click of the `n`th shown heading of `list` (1 for the leftmost), as
// the left button's press and release on it. Whether there was such a heading
// to click: the headings shown, taking clicks, and `n` not beyond them.
bool ClickHeading(QTreeView& list, int n);

}  // namespace kit
