#pragma once
// Window managers differ in how far they follow a window's wish for no
// minimise or maximise button: openbox, for one, draws both on every dialog
// whatever the window asks. Minimised, a modal window vanishes and leaves the
// windows behind it blocked with nothing to answer; maximised, a window laid
// out at a fixed size stands in a screen of blank grey. The guard puts such a
// window back as it was.
#include <QObject>

class QWidget;

namespace ui {

// Whether the window manager may minimise `window`: not where it asked for no
// minimise button (a customised title bar without one), nor while it is modal.
bool MayBeMinimised(const QWidget& window);
// Whether it may be maximised or shown full screen: not where it asked for no
// maximise button, nor at a fixed size.
bool MayBeMaximised(const QWidget& window);

// Installed on the application, it watches every window's state: a window
// minimised or maximised against the rules above is shown in its normal state
// again, once the window manager's change has been delivered.
class WindowStateGuard : public QObject {
 public:
  explicit WindowStateGuard(QObject* parent = nullptr);
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace ui
