#include "controls/xp_button_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QKeySequence>
#include <QPointer>
#include <QTimer>

#include "controls/xp_button.h"
#include "platform/ui/accessible_factory.h"

namespace controls {

namespace {

// Whether a modal window other than the button's own (or one of the windows
// it stands in) is open and keeps the mouse from the button's window: the
// press, a click, is then refused as the mouse's click is.
bool BlockedByModalWindow(const QWidget& button) {
  const QWidget* modal = QApplication::activeModalWidget();
  if (modal == nullptr) return false;
  // The modal window itself, and the windows that belong to it, take input.
  for (const QWidget* w = button.window(); w != nullptr; w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
    if (w == modal) return false;
  // A window-modal window blocks only the windows it belongs to.
  if (modal->windowModality() == Qt::WindowModal) {
    for (const QWidget* w = modal->parentWidget(); w != nullptr; w = w->parentWidget())
      if (w->window() == button.window()) return true;
    return false;
  }
  return true;
}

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
    if (Button()->isEnabled()) names << pressAction();
    names << QAccessibleWidget::actionNames();
    return names;
  }

  void doAction(const QString& actionName) override {
    if (actionName != pressAction()) {
      QAccessibleWidget::doAction(actionName);
      return;
    }
    // The click runs once the call has returned, as the toolkit's buttons do:
    // a handler that opens a modal window must not hold the caller (on the
    // accessibility bus, a remote process) until that window closes.
    QPointer<XPButton> button = Button();
    QTimer::singleShot(0, button, [button] {
      if (button && !BlockedByModalWindow(*button)) button->Press();
    });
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
