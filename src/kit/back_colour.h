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
// pending events run once.
void ApplyFormBackColor(QWidget* window);

}  // namespace kit
