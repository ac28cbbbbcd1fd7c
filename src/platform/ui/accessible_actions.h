#pragma once
// What the accessible actions of the program's controls share: an action
// that assistive technology asks for (a press, a choice, opening a menu) is
// refused on a window that a modal window blocks, as the mouse's click is
// refused there, and it runs once the action call has returned, so that a
// handler that opens a modal window does not hold the caller (on the
// accessibility bus, a remote process) until that window closes. Nothing is
// kept for later: an action refused now never runs.
//
// A control whose pop-up menu opens from the keyboard registers how it opens
// (SetMenuOpener); its accessible interface then offers the menu as its
// ShowMenu action.
#include <functional>

class QWidget;

namespace ui {

// Whether a modal window other than the widget's own (or one of the windows
// it stands in) is open and keeps the mouse from the widget's window. A
// window-modal window blocks only the windows it belongs to.
bool BlockedByModalWindow(const QWidget& widget);

// Runs `act` after the current call has returned, if `widget` still exists,
// takes input (is enabled) and no modal window blocks it by then. Returns
// false when the action is refused at once (the widget is disabled or
// blocked now).
bool RunAccessibleAction(QWidget* widget, std::function<void()> act);

// Registers `open` as the way the widget's pop-up menu opens without the
// mouse (it places the menu itself). An empty function removes it.
void SetMenuOpener(QWidget* widget, std::function<void()> open);

// The registered opener of the widget's menu, empty when it has none.
std::function<void()> MenuOpener(const QWidget* widget);
// Opens the widget's registered menu as an accessible action does (refused
// behind a modal window); false when it has none or the action is refused.
bool OpenMenuAccessibly(QWidget* widget);

}  // namespace ui
