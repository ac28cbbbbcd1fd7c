#pragma once
// A window's controls and the program's back colour on them.
#include <QList>

class QWidget;

namespace kit {

// The controls of a window: its child widgets, nested ones included, in the
// order they were created. Windows of their own (dialogs parented to this
// one) are not its controls.
QList<QWidget*> ControlsOf(QWidget* window);

// Sets the back colour of every control of `window` (its child widgets, in
// creation order) to CommonBackColor, then repaints the window and lets
// pending events run once. Captions and group boxes that lie on a group box
// let its panel show through, and so do option buttons and check boxes
// whatever they lie on.
void ApplyFormBackColor(QWidget* window);

// ApplyFormBackColor, and the window itself in the back colour too: for a
// window whose labels lie straight on it (or on a frame without a panel of its
// own), which would otherwise each stand on a strip of the back colour on the
// window's grey. The window reads as one panel.
void ApplyPanelBackColor(QWidget* window);

}  // namespace kit
