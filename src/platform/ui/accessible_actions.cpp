#include "platform/ui/accessible_actions.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include <utility>

namespace ui {

namespace {

const char kMenuOpenerName[] = "ui_MenuOpener";

// Holds a widget's menu opener as a child of the widget, so that it goes
// with the widget.
class MenuOpenerHolder : public QObject {
 public:
  MenuOpenerHolder(QWidget* widget, std::function<void()> open) : QObject(widget), open_(std::move(open)) {
    setObjectName(QString::fromLatin1(kMenuOpenerName));
  }
  std::function<void()> open_;
};

MenuOpenerHolder* HolderOf(const QWidget* widget) {
  return widget->findChild<MenuOpenerHolder*>(QString::fromLatin1(kMenuOpenerName), Qt::FindDirectChildrenOnly);
}

}  // namespace

bool BlockedByModalWindow(const QWidget& widget) {
  const QWidget* modal = QApplication::activeModalWidget();
  if (modal == nullptr) return false;
  // The modal window itself, and the windows that belong to it, take input.
  for (const QWidget* w = widget.window(); w != nullptr; w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
    if (w == modal) return false;
  // A window-modal window blocks only the windows it belongs to.
  if (modal->windowModality() == Qt::WindowModal) {
    for (const QWidget* w = modal->parentWidget(); w != nullptr; w = w->parentWidget())
      if (w->window() == widget.window()) return true;
    return false;
  }
  return true;
}

bool RunAccessibleAction(QWidget* widget, std::function<void()> act) {
  if (widget == nullptr || !widget->isEnabled() || BlockedByModalWindow(*widget)) return false;
  QPointer<QWidget> guard = widget;
  QTimer::singleShot(0, widget, [guard, act = std::move(act)] {
    if (guard && guard->isEnabled() && !BlockedByModalWindow(*guard)) act();
  });
  return true;
}

void SetMenuOpener(QWidget* widget, std::function<void()> open) {
  delete HolderOf(widget);
  if (open) new MenuOpenerHolder(widget, std::move(open));
}

std::function<void()> MenuOpener(const QWidget* widget) {
  const MenuOpenerHolder* holder = HolderOf(widget);
  return holder ? holder->open_ : std::function<void()>();
}

bool OpenMenuAccessibly(QWidget* widget) {
  std::function<void()> open = MenuOpener(widget);
  return open && RunAccessibleAction(widget, std::move(open));
}

}  // namespace ui
