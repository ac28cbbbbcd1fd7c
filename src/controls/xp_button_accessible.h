#pragma once
// What an XPButton tells assistive technology (screen readers, keyboard
// helpers, test drivers on the accessibility bus), which a button that paints
// itself does not get from the toolkit:
// - role push button;
// - name: the caption as drawn ("&" marks dropped, "&&" shown as "&"), unless
//   the button was given an accessible name of its own;
// - description: its tool tip; shortcut: Alt with its access key;
// - states: focusable, focused, unavailable while its window is disabled,
//   pressed while it is drawn pressed;
// - the press action, which clicks it as a left click of the mouse does
//   (XPButton::Press), after the action call has returned; while a modal
//   window other than the button's own is open it does nothing, as the
//   mouse's click is refused then;
// - ShowMenu, when the button's pop-up menu opens from the keyboard
//   (ui::SetMenuOpener): opens that menu, under the same conditions;
// - changes of caption, tool tip, enabled and pressed state are announced.
#include <QString>

namespace controls {

// Registers the interface for every XPButton; once, however often it is called.
void InstallXPButtonAccessibility();

// A caption as it is drawn: a single "&" marks the access key and is not shown,
// "&&" shows one "&"; a lone "&" at the end stays.
QString CaptionAsDrawn(const QString& caption);

}  // namespace controls
