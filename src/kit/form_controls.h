#pragma once
// Small pieces that the main window's controls are built from: numbered control
// arrays, the tab strip, and menu items that keep their check mark until their
// click handler changes it.
#include <QAction>
#include <QString>
#include <QTabBar>
#include <QWidget>

#include <functional>
#include <map>
#include <stdexcept>
#include <vector>

namespace kit {

// Controls that share one name and are told apart by a number ("Text9(3)").
// The numbers need not start at 0 nor follow each other.
template <class T>
class ControlArray {
 public:
  // Adds `item` under `index`; its objectName becomes `name` and its dynamic
  // property "Index" the number.
  void Add(const QString& name, int index, T* item) {
    item->setObjectName(name);
    item->setProperty("Index", index);
    items_[index] = item;
  }
  // The element numbered `index`; std::out_of_range when there is none.
  T* operator[](int index) const {
    auto it = items_.find(index);
    if (it == items_.end()) throw std::out_of_range("no control with that index");
    return it->second;
  }
  bool Has(int index) const { return items_.count(index) != 0; }
  int Count() const { return static_cast<int>(items_.size()); }
  int LBound() const { return items_.empty() ? 0 : items_.begin()->first; }
  int UBound() const { return items_.empty() ? -1 : items_.rbegin()->first; }
  // The elements in the order of their numbers.
  std::vector<T*> Items() const {
    std::vector<T*> out;
    for (const auto& [index, item] : items_) out.push_back(item);
    return out;
  }

 private:
  std::map<int, T*> items_;
};

// A strip of tabs. Its Click signal follows every change of the selected tab,
// by the user or by code, and a click on the tab that is already selected.
class TabStrip : public QTabBar {
  Q_OBJECT
 public:
  explicit TabStrip(QWidget* parent = nullptr);

  // Adds the tabs with their captions as stored (trailing blanks kept). Adding
  // raises no Click.
  void SetTabs(const QStringList& captions);
  // The number of the selected tab, counted from 1; 0 when none.
  int SelectedTab() const;
  QString SelectedCaption() const;
  // Selects the tab numbered `number` (from 1), as the user's click would
  // when it changes the selection.
  void SelectTab(int number);
  // Whether the Click now raised comes from a key pressed on the strip (its
  // arrows, Home, End), so that the focus stays on it for the next key.
  bool ChoosingByKeys() const { return keys_; }

 signals:
  void Click();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool adding_ = false;
  bool keys_ = false;
};

// Connects `handler` to a click on the menu item. A checkable item keeps its
// check mark through the click: only the handler moves it, as it sets it.
// While a modal window blocks the item's window the handler does not run
// (assistive technology can trigger an item there, the mouse cannot).
QMetaObject::Connection OnMenuClick(QAction* item, std::function<void()> handler);

// Sets a menu item's caption; the caption "-" turns the item into a
// separator line, any other caption turns it back into an item.
void SetMenuCaption(QAction* item, const QString& caption);

// Among `widgets`, which share one parent, the one stacked on top; null when
// the list is empty. Hidden widgets count like shown ones.
QWidget* TopMost(const std::vector<QWidget*>& widgets);

}  // namespace kit
