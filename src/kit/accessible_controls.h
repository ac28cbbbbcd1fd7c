#pragma once
// What the toolkit's own combo boxes, push buttons, tab strips and menu
// items tell assistive technology, in place of the toolkit's interfaces for
// them, so that everything a user does with them can be done through the
// accessibility tree and only where the mouse could do it:
// - a combo box offers one action per item, "Choose " and the item's text,
//   which makes that item the current one as choosing it from the open list
//   does (the combo box's activated signals follow); Press and ShowMenu open
//   and close the list; its name is its caption (its own name, else the
//   label it is tied to, which also comes as its label relation) and its
//   value its current text;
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

// Whether the change of `combo`'s choice that is being handled now is a click
// on an item of its open list. A handler that moves the focus on after a
// choice (to the box the choice is for) does so only then: a choice made by
// the keys (the arrows on the closed box, the open list's Enter) or through
// the accessibility interface leaves the focus on the combo box, where the
// new choice is heard.
bool ChosenByMouse(const QComboBox* combo);

}  // namespace kit
