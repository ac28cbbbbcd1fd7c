#include "kit/back_colour.h"

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QLineEdit>
#include <QPalette>
#include <QWidget>

#include "controls/xp_button.h"
#include "kit/page_layout.h"
#include "platform/runtime/units.h"
#include "platform/ui/ui.h"
#include "program/main_state.h"

namespace kit {

QList<QWidget*> ControlsOf(QWidget* window) {
  QList<QWidget*> out;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!w->isWindow()) out.push_back(w);
  }
  return out;
}

void ApplyFormBackColor(QWidget* window) {
  if (window == nullptr) return;
  const QColor color = runtime::ColorFromBgr(program::CommonBackColor);
  for (QWidget* control : ControlsOf(window)) {
    // The push buttons keep their back colour as a property of their own.
    if (auto* button = qobject_cast<controls::XPButton*>(control)) {
      button->SetBackColor(program::CommonBackColor);
      continue;
    }
    QPalette palette = control->palette();
    palette.setColor(QPalette::Window, color);
    // Text boxes and lists show their back colour in the base role.
    if (qobject_cast<QLineEdit*>(control) != nullptr || qobject_cast<QAbstractScrollArea*>(control) != nullptr ||
        qobject_cast<QComboBox*>(control) != nullptr) {
      palette.setColor(QPalette::Base, color);
    }
    control->setPalette(palette);
    control->setAutoFillBackground(true);
  }
  window->update();
  ui::DoEvents();
}

void ApplyPanelBackColor(QWidget* window) {
  if (window == nullptr) return;
  SetWhite(window);
  ApplyFormBackColor(window);
}

}  // namespace kit
