/*
 * Gives the progress window its accessible name, description and busy state. Nothing is cached:
 * text and state are read from the form at each request, and AnnounceStatFormBusy only prompts
 * clients to ask again.
 */
#include "common/stat_form_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>

#include "common/stat_form.h"
#include "platform/ui/accessible_factory.h"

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
        // Label1 is null until the form's constructor has made it.
        return form->Label1 ? form->Label1->text() : QString();
      default:
        return QAccessibleWidget::text(t);
    }
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.busy = widget()->isVisible();
    return s;
  }
};

}  // namespace

void InstallStatFormAccessibility() { ui::InstallAccessibleFactory<StatForm, StatFormAccessible>(); }

void AnnounceStatFormBusy(StatForm* form) {
  // The flags name which states changed, not their new values; a client gets the present value
  // from state().
  QAccessible::State changed;
  changed.busy = true;
  QAccessibleStateChangeEvent event(form, changed);
  QAccessible::updateAccessibility(&event);
}

}  // namespace common
