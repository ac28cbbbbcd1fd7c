#pragma once
// Option buttons and check boxes that let their frame show through.
#include <QPalette>
#include <QWidget>

namespace kit {

// Once a window is activated the program's back colour fills every control's
// rectangle, an option button's or a check box's in its own role (the
// button's grey), so that each stood on a rectangle inside its white frame.
// This one fills in a role of its own that is transparent (the back colour
// sets only the window and base roles), so the frame it lies on shows
// through, whatever that frame draws (a group box's panel included).
inline void LetFrameShowThrough(QWidget* control) {
  QPalette palette = control->palette();
  palette.setBrush(QPalette::AlternateBase, Qt::transparent);
  control->setPalette(palette);
  control->setBackgroundRole(QPalette::AlternateBase);
}

}  // namespace kit
