#pragma once
// Registers, once per program, the accessibility interface that Qt builds for
// every widget of one of our own painted classes.
#include <QAccessible>
#include <QLatin1String>
#include <QObject>
#include <QString>

namespace ui {

// Interface is built from a Widget*. Qt asks the factory with each class name
// from the object's own up to QObject; the answer comes at Widget's own name,
// so subclasses share it.
template <class Widget, class Interface>
void InstallAccessibleFactory() {
  static const bool installed = [] {
    QAccessible::installFactory([](const QString& className, QObject* object) -> QAccessibleInterface* {
      if (className != QLatin1String(Widget::staticMetaObject.className())) return nullptr;
      auto* widget = qobject_cast<Widget*>(object);
      return widget ? new Interface(widget) : nullptr;
    });
    return true;
  }();
  (void)installed;
}

}  // namespace ui
