#include "kit/back_colour.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QRadioButton>
#include <QWidget>

#include "controls/xp_button.h"
#include "kit/page_layout.h"
#include "kit/see_through.h"
#include "platform/runtime/units.h"
#include "platform/ui/ui.h"
#include "program/main_state.h"

namespace kit {

namespace {

// A caption without a border of its own, or a group box.
bool StandsOnItsFrame(const QWidget& control) {
  if (const auto* label = qobject_cast<const QLabel*>(&control)) return label->frameShape() == QFrame::NoFrame;
  return qobject_cast<const QGroupBox*>(&control) != nullptr;
}

}  // namespace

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
    // A group box draws a panel of its own inside its frame: a caption or a
    // group box on it lets that panel show through rather than stand on a
    // strip of the back colour. An option button or a check box would fill
    // its rectangle in the button's grey: it lets whatever it lies on show
    // through.
    if ((qobject_cast<QGroupBox*>(control->parentWidget()) != nullptr && StandsOnItsFrame(*control)) ||
        qobject_cast<QCheckBox*>(control) != nullptr || qobject_cast<QRadioButton*>(control) != nullptr)
      LetFrameShowThrough(control);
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
