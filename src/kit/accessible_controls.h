#pragma once
// What the toolkit's own combo boxes, push buttons, tab strips and menu
// items tell assistive technology, in place of the toolkit's interfaces for
// them, so that everything a user does with them can be done through the
// accessibility tree and only where the mouse could do it:
// - a combo box offers one action per item, "Choose " and the item's text,
//   which makes that item the current one as choosing it from the open list
//   does (the combo box's activated signals follow); Press and ShowMenu open
//   and close the list; its name is its current text on this platform, its
//   caption comes as its label relation;
// - a push button is pressed by Press (ShowMenu opens its menu), after the
//   call has returned;
// - each tab of a tab strip is a page tab whose Press selects it;
// - an item of a menu or of the menu bar runs by Press after the call has
//   returned, once the open menus have closed as under the mouse's choice;
//   ShowMenu opens its submenu;
// - lists: see kit/accessible_lists.h.
// Every such action is refused on a window that a modal window blocks and
// while the control is disabled (ui::RunAccessibleAction).
#include <QString>

class QComboBox;

namespace kit {

// Registers the interfaces for every combo box, push button, tab strip, menu
// item and list; once, however often it is called.
void InstallControlAccessibility();

// The name of the action that chooses `item` (from 0) of `combo`.
QString ChooseItemAction(const QComboBox& combo, int item);

}  // namespace kit
