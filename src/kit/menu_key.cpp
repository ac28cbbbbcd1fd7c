/*
 * An event filter catches plain F10 presses, finds the menu bar of the window that holds the
 * pressed widget and activates an entry there. A press it has no use for goes on to the widget.
 */
#include "kit/menu_key.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QWidget>

#include "kit/application_filters.h"

namespace kit {

namespace {

QMenuBar* BarOf(QWidget* window) {
  if (auto* main = qobject_cast<QMainWindow*>(window)) {
    if (QMenuBar* bar = qobject_cast<QMenuBar*>(main->menuWidget())) return bar;
  }
  // Reached also by a main window whose menu widget is no QMenuBar; a bar nested deeper than the
  // window's direct children is not taken.
  return window->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
}

class MenuKey : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_F10 || key->modifiers() != Qt::NoModifier) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // Qt sends a key press to the QWindow first: that one passes here, and the key is handled when
    // it reaches a widget.
    if (widget == nullptr) return false;
    QMenuBar* bar = BarOf(widget->window());
    if (bar == nullptr || !bar->isVisible() || !bar->isEnabled()) return false;
    for (QAction* action : bar->actions()) {
      if (action->isVisible() && action->isEnabled() && !action->isSeparator()) {
        bar->setActiveAction(action);
        // Swallows the key, so the focused widget does not act on it too.
        return true;
      }
    }
    return false;
  }
};

}  // namespace

void OpenMenuBarsOnF10() { InstallApplicationFilterOnce<MenuKey>(); }

}  // namespace kit
