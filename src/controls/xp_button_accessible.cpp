#include "controls/xp_button_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QKeySequence>

#include <functional>
#include <utility>

#include "controls/xp_button.h"
#include "platform/ui/accessible_actions.h"
#include "platform/ui/accessible_factory.h"

namespace controls {

namespace {

class XPButtonAccessible : public QAccessibleWidget {
 public:
  explicit XPButtonAccessible(XPButton* button) : QAccessibleWidget(button, QAccessible::PushButton) {}

  XPButton* Button() const { return static_cast<XPButton*>(widget()); }

  QString text(QAccessible::Text t) const override {
    switch (t) {
      case QAccessible::Name: {
        const QString own = widget()->accessibleName();
        return own.isEmpty() ? CaptionAsDrawn(Button()->Caption()) : own;
      }
      case QAccessible::Accelerator:
        return AccessKeyText();
      default:
        // The description is the tool tip, as for the toolkit's own buttons.
        return QAccessibleWidget::text(t);
    }
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.pressed = Button()->isEnabled() && Button()->LastState() == XPButton::StatePressed;
    // The button that Enter presses says so, as the toolkit's default button does.
    s.defaultButton = Button()->DisplayAsDefault();
    return s;
  }

  // Press, while the button takes input; then what every widget offers
  // (taking the focus).
  QStringList actionNames() const override {
    QStringList names;
    if (Button()->isEnabled()) {
      names << pressAction();
      if (ui::MenuOpener(Button())) names << showMenuAction();
    }
    names << QAccessibleWidget::actionNames();
    return names;
  }

  void doAction(const QString& actionName) override {
    // The click, or the button's pop-up menu, comes once the call has
    // returned and only where the mouse could click.
    XPButton* button = Button();
    if (actionName == pressAction()) {
      ui::RunAccessibleAction(button, [button] { button->Press(); });
    } else if (actionName == showMenuAction()) {
      ui::OpenMenuAccessibly(button);
    } else {
      QAccessibleWidget::doAction(actionName);
    }
  }

  QStringList keyBindingsForAction(const QString& actionName) const override {
    if (actionName == pressAction()) {
      const QString key = AccessKeyText();
      return key.isEmpty() ? QStringList() : QStringList{key};
    }
    return QAccessibleWidget::keyBindingsForAction(actionName);
  }

 private:
  QString AccessKeyText() const {
    const QChar key = Button()->AccessKey();
    if (key.isNull()) return {};
    return QKeySequence(QKeyCombination(Qt::AltModifier, static_cast<Qt::Key>(key.toUpper().unicode())))
        .toString(QKeySequence::NativeText);
  }
};

}  // namespace

void InstallXPButtonAccessibility() { ui::InstallAccessibleFactory<XPButton, XPButtonAccessible>(); }

QString CaptionAsDrawn(const QString& caption) {
  QString drawn;
  drawn.reserve(caption.size());
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] == QLatin1Char('&') && i + 1 < caption.size()) {
      // Drop the mark; "&&" keeps its second "&".
      ++i;
    }
    drawn.append(caption[i]);
  }
  return drawn;
}

}  // namespace controls
