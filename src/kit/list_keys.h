#pragma once
// Lists that do from the keyboard (and through assistive technology) what
// they do from the mouse: a window's "click" handler of a list runs when the
// list's chosen row changes however it changed, its "double click" handler
// on Enter too, and a pop-up menu of the right button opens on the Menu key
// and Shift+F10 as well.
#include <QPoint>

#include <functional>

class QAbstractItemView;
class QModelIndex;
class QWidget;

namespace kit {

// Wires `list` to the window's handlers of its clicks.
// - `click` runs once whenever the list's chosen row (its selected row) moves
//   to another row, however it moved: a click, the arrow keys, type-ahead,
//   the accessibility interface, the window's own code. A mouse click runs it
//   once, after the click, also on the row that was chosen already (as a
//   click always did). Only the left button chooses: a row that the press of
//   another button selects (the row a right-button menu works on) runs no
//   `click`. Space on a row that carries a check box toggles it and
//   runs `click`, as a click on the box does. When the selection moves
//   without the current row (the accessibility interface selects a row), the
//   current row follows it in a list that selects one row.
// - `dblClick` (may be empty) runs on a double click on a row and on Enter on
//   the current row, which Enter first chooses as the double click's press
//   does; Enter on a list without a current row goes on to the window (its
//   default button).
// Wire a list once.
void WireListClicks(QAbstractItemView* list, std::function<void()> click, std::function<void()> dblClick = {});

// While one lives, the window's own changes of the list's chosen row run no
// `click` handler: for code that chooses a row and then does the handler's
// work itself, or that must not run it (a re-sort).
class QuietListClicks {
 public:
  explicit QuietListClicks(QAbstractItemView* list);
  ~QuietListClicks();
  QuietListClicks(const QuietListClicks&) = delete;
  QuietListClicks& operator=(const QuietListClicks&) = delete;

 private:
  QAbstractItemView* list_;
};

// The Menu key and Shift+F10 on `widget` (and the keyboard's context-menu
// request) run `open` with the place, on the screen, where the menu belongs:
// under the current row of a list (which they first choose, as the right
// button's press does), under any other control. The right button stays with
// the window's own mouse handlers. The same menu is the control's ShowMenu
// action for assistive technology (ui::SetMenuOpener). A pop-up menu opened
// this way has the focus on an item (its checked one, else its first), by
// which a screen reader announces it.
void OnMenuKey(QWidget* widget, std::function<void(const QPoint& globalPos)> open);

// Whether `row` of `list` carries a check box (in its first column).
bool RowHasCheckBox(const QAbstractItemView& list, const QModelIndex& row);

// Ticks or clears the check box of `row` as Space on it does: the row becomes
// the chosen one, its box changes and the list's click handler runs once.
// False (nothing done) when the row has no box or the list is disabled.
bool TickRow(QAbstractItemView* list, const QModelIndex& row);

// Whether the rows of `list` open: a double click on a row, and Enter on it,
// run a handler (WireListClicks).
bool RowsOpen(QAbstractItemView* list);

// Opens `row` of `list` as Enter on it does: the row becomes the current and
// chosen one (the click handler runs when that moves it), then the double
// click handler runs. False (nothing done) when the rows do not open or the
// list is disabled.
bool OpenRow(QAbstractItemView* list, const QModelIndex& row);

// The place on the screen where a menu opened from the keyboard stands for
// `widget` (see OnMenuKey).
QPoint MenuKeyPlace(QWidget* widget);

}  // namespace kit
