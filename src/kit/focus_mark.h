#pragma once
// A plain frame round the focused list or push button, so that the keyboard's
// place shows at a glance: a list shows only its selection, the drawn push
// button only a faint dotted rectangle inside its caption, and Qt's push
// button a line of one pixel.

class QWidget;

namespace kit {

// Installed once, at start: while a list, tree, push button (Qt's or one of
// the program's drawn ones) or a control asked for by MarkWhenFocused has the
// focus, a frame stands round it.
void MarkFocusedControls();

// Asks for the frame round `w` too while it has the focus: a control the
// program draws itself (the chart) that takes the focus.
void MarkWhenFocused(QWidget* w);

// Whether `w` is a control that the frame marks.
bool MarkedWhenFocused(const QWidget& w);

// Whether `w` is the frame itself (a child of the focused control's window,
// standing over the controls round the marked one).
bool IsFocusMark(const QWidget& w);

// The control that the frame shown in `window` marks, or null.
QWidget* FocusMarkOf(const QWidget& window);

}  // namespace kit
