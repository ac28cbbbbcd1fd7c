#pragma once
// F10 opens the menu bar of the window that has the focus, so that every menu
// command is reached from the keyboard alone.

namespace kit {

// Installed once, at start: F10 (without modifiers) in a window with a menu
// bar opens the bar's first menu that can be used.
void OpenMenuBarsOnF10();

}  // namespace kit
