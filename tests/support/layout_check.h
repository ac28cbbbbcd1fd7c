#pragma once
// The layout check of a window: every label, push button, check box, option
// button, group caption, list entry and column heading shows its whole
// caption at its font, and every control of the program lies inside its
// parent. Windows are checked as they stand, shown at their own size (under
// the offscreen platform).
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace testsupport {

// A control's path for messages and exceptions: the object names from the
// window down, joined by "/" ("Audit_Main/Graph_Frame/XPButton1_1"); an
// unnamed widget shows its class name.
QString ControlPath(const QWidget& control);

// The faults of `window` and every control in it that is shown, one line
// each: "path: caption "..." needs 93 px, has 80" or "path: lies outside its
// parent (x,y w×h in w×h)". `excepted`, when given, passes over the controls
// for which it returns true (the intended exceptions).
QStringList LayoutFaults(const QWidget& window, const std::function<bool(const QWidget&)>& excepted = {});

}  // namespace testsupport
