#pragma once
// A plain frame round the focused list or push button, so that the keyboard's
// place shows at a glance: a list shows only its selection, and the drawn push
// button only a faint dotted rectangle inside its caption.

class QWidget;

namespace kit {

// Installed once, at start: while a list, tree or one of the program's drawn
// push buttons has the focus, a frame stands round it.
void MarkFocusedControls();

// Whether `w` is a control that the frame marks.
bool MarkedWhenFocused(const QWidget& w);

}  // namespace kit
