/*
 * Adapts the lookup box to Qt's accessibility tree. The installer ties the adapter to the window
 * class, and the adapter answers name and action requests from the live widget, keeping no state
 * of its own, so its answers follow the box's present caption and enabled state.
 */
#include "common/lookup_box_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>

#include "common/lookup_box.h"
#include "platform/ui/accessible_actions.h"
#include "platform/ui/accessible_factory.h"

namespace common {

namespace {

class LookupBoxAccessible : public QAccessibleWidget {
 public:
  explicit LookupBoxAccessible(New_SelectionBox_Database* box) : QAccessibleWidget(box, QAccessible::Dialog) {}

  New_SelectionBox_Database* Box() const { return static_cast<New_SelectionBox_Database*>(widget()); }

  QString text(QAccessible::Text t) const override {
    // A name set on the box itself wins over the caption.
    if (t == QAccessible::Name && Box()->accessibleName().isEmpty()) return Box()->windowTitle();
    return QAccessibleWidget::text(t);
  }

  QStringList actionNames() const override {
    QStringList names;
    if (Box()->isEnabled()) names << pressAction();
    names << QAccessibleWidget::actionNames();
    return names;
  }

  QString localizedActionDescription(const QString& actionName) const override {
    if (actionName == pressAction()) return QStringLiteral("Accepts the chosen row");
    return QAccessibleWidget::localizedActionDescription(actionName);
  }

  void doAction(const QString& actionName) override {
    if (actionName != pressAction()) {
      QAccessibleWidget::doAction(actionName);
      return;
    }
    New_SelectionBox_Database* box = Box();
    // The lambda runs after this call has returned, so it captures the box pointer and nothing of
    // the adapter.
    ui::RunAccessibleAction(box, [box] { box->AcceptChosen(); });
  }
};

}  // namespace

void InstallLookupBoxAccessibility() {
  ui::InstallAccessibleFactory<New_SelectionBox_Database, LookupBoxAccessible>();
}

}  // namespace common
