/*
 * Undoes a minimise or maximise that a window's own flags, modality or fixed size rule out. The
 * filter collects the refused states of a top-level window and queues the correction on the event
 * loop; the event itself always travels on.
 */
#include "platform/ui/window_states.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace ui {

namespace {

// A missing button hint counts only beside Qt::CustomizeWindowHint; without that flag the window
// has made no choice about its buttons.
bool AskedForNo(const QWidget& window, Qt::WindowType button) {
  const Qt::WindowFlags flags = window.windowFlags();
  return flags.testFlag(Qt::CustomizeWindowHint) && !flags.testFlag(button);
}

}  // namespace

bool MayBeMinimised(const QWidget& window) {
  return !AskedForNo(window, Qt::WindowMinimizeButtonHint) && !window.isModal() &&
         window.windowModality() == Qt::NonModal;
}

bool MayBeMaximised(const QWidget& window) {
  return !AskedForNo(window, Qt::WindowMaximizeButtonHint) && window.minimumSize() != window.maximumSize();
}

WindowStateGuard::WindowStateGuard(QObject* parent) : QObject(parent) {}

bool WindowStateGuard::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::WindowStateChange || !watched->isWidgetType()) return false;
  auto* window = static_cast<QWidget*>(watched);
  if (!window->isWindow()) return false;
  Qt::WindowStates refused;
  if (!MayBeMinimised(*window)) refused |= Qt::WindowMinimized;
  if (!MayBeMaximised(*window)) refused |= Qt::WindowMaximized | Qt::WindowFullScreen;
  if ((window->windowState() & refused) == 0) return false;
  // Changed back after the window manager's own change has run its course.
  QTimer::singleShot(0, window, [guarded = QPointer<QWidget>(window), refused] {
    if (guarded == nullptr || (guarded->windowState() & refused) == 0) return;
    // Only refused bits are cleared, so a permitted maximised state outlives a refused minimise.
    // The state change this causes finds nothing refused, which ends the cycle.
    guarded->setWindowState(guarded->windowState() & ~refused);
    if (guarded->isVisible()) {
      guarded->raise();
      guarded->activateWindow();
    }
  });
  return false;
}

}  // namespace ui
