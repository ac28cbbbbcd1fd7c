#include "common/stat_form_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>

#include "common/stat_form.h"

namespace common {

namespace {

class StatFormAccessible : public QAccessibleWidget {
 public:
  explicit StatFormAccessible(StatForm* form) : QAccessibleWidget(form, QAccessible::Window) {}

  QString text(QAccessible::Text t) const override {
    const auto* form = static_cast<const StatForm*>(widget());
    switch (t) {
      case QAccessible::Name:
        return form->accessibleName().isEmpty() ? form->windowTitle() : form->accessibleName();
      case QAccessible::Description:
        if (!form->accessibleDescription().isEmpty()) return form->accessibleDescription();
        return form->Label1 ? form->Label1->text() : QString();
      default:
        return QAccessibleWidget::text(t);
    }
  }
};

QAccessibleInterface* Factory(const QString& className, QObject* object) {
  if (className != QLatin1String(StatForm::staticMetaObject.className())) return nullptr;
  auto* form = qobject_cast<StatForm*>(object);
  return form ? new StatFormAccessible(form) : nullptr;
}

}  // namespace

void InstallStatFormAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(Factory);
    return true;
  }();
  (void)installed;
}

}  // namespace common
