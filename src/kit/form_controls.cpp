#include "kit/form_controls.h"

#include <QAction>
#include <QSignalBlocker>

#include <algorithm>

#include "platform/ui/accessible_actions.h"

namespace kit {

TabStrip::TabStrip(QWidget* parent) : QTabBar(parent) {
  setDrawBase(false);
  setExpanding(false);
  connect(this, &QTabBar::currentChanged, this, [this](int) {
    if (!adding_) emit Click();
  });
  // A click on the selected tab changes nothing, so currentChanged stays
  // silent; the strip still reports the click.
  connect(this, &QTabBar::tabBarClicked, this, [this](int index) {
    if (index >= 0 && index == currentIndex()) emit Click();
  });
}

void TabStrip::SetTabs(const QStringList& captions) {
  adding_ = true;
  while (count() > 0) removeTab(0);
  for (const QString& caption : captions) addTab(caption);
  setCurrentIndex(captions.isEmpty() ? -1 : 0);
  adding_ = false;
}

void TabStrip::keyPressEvent(QKeyEvent* event) {
  const bool before = keys_;
  keys_ = true;
  QTabBar::keyPressEvent(event);
  keys_ = before;
}

int TabStrip::SelectedTab() const { return currentIndex() + 1; }

QString TabStrip::SelectedCaption() const { return currentIndex() < 0 ? QString() : tabText(currentIndex()); }

void TabStrip::SelectTab(int number) {
  if (number < 1 || number > count()) return;
  setCurrentIndex(number - 1);
}

namespace {

// The menu or window that shows a menu item.
const QWidget* MenuHost(const QAction& item) {
  for (const QObject* o : item.associatedObjects())
    if (const auto* w = qobject_cast<const QWidget*>(o)) return w;
  for (const QObject* o = item.parent(); o != nullptr; o = o->parent())
    if (const auto* w = qobject_cast<const QWidget*>(o)) return w;
  return nullptr;
}

}  // namespace

QMetaObject::Connection OnMenuClick(QAction* item, std::function<void()> handler) {
  return QObject::connect(item, &QAction::triggered, item, [item, handler = std::move(handler)](bool) {
    if (item->isCheckable()) {
      // The action has just moved its own mark; put it back.
      QSignalBlocker block(item);
      item->setChecked(!item->isChecked());
    }
    // A modal window keeps the items of the windows it blocks from running,
    // also when assistive technology triggers them.
    if (const QWidget* host = MenuHost(*item); host != nullptr && ui::BlockedByModalWindow(*host)) return;
    handler();
  });
}

void SetMenuCaption(QAction* item, const QString& caption) {
  item->setSeparator(caption == QLatin1String("-"));
  item->setText(caption);
}

QWidget* TopMost(const std::vector<QWidget*>& widgets) {
  QWidget* top = nullptr;
  qsizetype topPos = -1;
  for (QWidget* w : widgets) {
    if (!w || !w->parentWidget()) continue;
    const qsizetype pos = w->parentWidget()->children().indexOf(w);
    if (pos > topPos) {
      topPos = pos;
      top = w;
    }
  }
  return top;
}

}  // namespace kit
