/*
 * Supplies the accessibility interfaces that Qt hands out for combo boxes, push buttons, tab
 * strips and menu items, once InstallControlAccessibility has registered them. Captions, states
 * and action names are read from the live widget or action at each request, so the interfaces hold
 * little beyond guarded pointers, a tab's position and the ids of registered tabs. Actions run the
 * other way: doAction matches the name, then passes a lambda to ui::RunAccessibleAction, and where
 * items, tabs or menus may have changed meanwhile the lambda checks again. Apart from that, an
 * application-wide event filter marks the combo box whose open list is receiving a mouse release,
 * and ChosenByMouse reads that mark.
 */
#include "kit/accessible_controls.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>

#include "controls/xp_button_accessible.h"
#include "kit/accessible_lists.h"
#include "platform/ui/accessible_actions.h"
#include "platform/ui/accessible_factory.h"
#include "platform/ui/childless_accessible.h"

namespace kit {

namespace {

// Shared by ChooseItemAction, which builds the action names, and ItemOf, which turns away names
// without it before comparing items.
const QString kChoosePrefix = QStringLiteral("Choose ");
// A dynamic property kept on the combo box itself: a flag in the interface would be lost when the
// interface is made again, and the signal would be connected twice.
const char kFollowsCurrentItem[] = "kit_FollowsCurrentItem";

// ---------------------------------------------------------------------------
// Combo boxes

// The item of `combo`'s list that is its current one is the list's selected
// item, also while the list is closed: a screen reader reads the box's value
// there, as the box's name is its caption.
void SelectCurrentItemInList(QComboBox* combo) {
  QItemSelectionModel* selection = combo->view() != nullptr ? combo->view()->selectionModel() : nullptr;
  if (selection == nullptr || combo->model() == nullptr) return;
  // Built with the box's own column and root, since a box may show another column than the first
  // or only a branch of its model. A current index of -1 gives an invalid index here.
  const QModelIndex item = combo->model()->index(combo->currentIndex(), combo->modelColumn(), combo->rootModelIndex());
  if (!item.isValid()) {
    // With no current item nothing may stay selected, or the former choice would still be read as
    // the value.
    selection->clearSelection();
  } else if (!selection->isSelected(item)) {
    // Selected only: the list's current item moving would be told as the
    // focus moving into the closed list.
    selection->select(item, QItemSelectionModel::ClearAndSelect);
  }
}

// Keeps the list's selection in step with the current item by three routes: the signal connected
// in the constructor, and a fresh look in child() and in state(). The item actions go by name,
// built by ChooseItemAction and resolved by ItemOf.
class ComboAccessible : public QAccessibleWidget {
 public:
  explicit ComboAccessible(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {
    // Once per box: its interface is made again after the toolkit drops it.
    if (!combo->property(kFollowsCurrentItem).toBool()) {
      combo->setProperty(kFollowsCurrentItem, true);
      // The lambda captures the box and not this interface, and the box is also the context
      // object, so the connection outlives the interface and ends with the box.
      QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [combo] { SelectCurrentItemInList(combo); });
    }
    // The signal tells only of later changes; this covers the choice the box already has.
    SelectCurrentItemInList(combo);
  }

  // The cast holds because the constructor takes nothing but a QComboBox.
  QComboBox* Combo() const { return static_cast<QComboBox*>(widget()); }

  // The list (shown when open) and, for an editable box, its text box.
  int childCount() const override { return Combo()->isEditable() && Combo()->lineEdit() ? 2 : 1; }
  // Child 0 is the list and child 1 the text box; childCount and indexOfChild must keep to the
  // same numbering.
  QAccessibleInterface* child(int index) const override {
    // The window may have changed the choice with the box's signals blocked.
    SelectCurrentItemInList(Combo());
    if (index == 0) return QAccessible::queryAccessibleInterface(Combo()->view());
    if (index == 1 && Combo()->isEditable()) return QAccessible::queryAccessibleInterface(Combo()->lineEdit());
    return nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (child == nullptr) return -1;
    if (child->object() == Combo()->view()) return 0;
    if (Combo()->isEditable() && child->object() == Combo()->lineEdit()) return 1;
    return -1;
  }
  // No child is offered for a point, so a hit on the box is answered by the box itself.
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

  QString text(QAccessible::Text t) const override {
    switch (t) {
      case QAccessible::Name: {
        // Named by its caption, as every other control: its own name, else
        // the label it is tied to; the value is its own text. Only a combo
        // box that nothing names is known by its value.
        if (!Combo()->accessibleName().isEmpty()) return Combo()->accessibleName();
        const QString caption = Caption();
        if (!caption.isEmpty()) return caption;
        [[fallthrough]];
      }
      // Also reached from Name when neither an own name nor a caption exists. An editable box
      // gives the text as typed, which need not match an item.
      case QAccessible::Value:
        return Combo()->isEditable() && Combo()->lineEdit() ? Combo()->lineEdit()->text() : Combo()->currentText();
      default:
        return QAccessibleWidget::text(t);
    }
  }

  // The text of the first label the box is labelled by (its buddy label, or
  // the title of the frame it stands in), as the label reads.
  QString Caption() const {
    for (const auto& [label, relation] : relations(QAccessible::Label)) {
      if (label == nullptr) continue;
      // simplified() trims and joins runs of white space, so "Room\n  Type" reads "Room Type", and
      // a label of blanks only is passed over for the next one.
      const QString text = label->text(QAccessible::Name).simplified();
      if (!text.isEmpty()) return text;
    }
    return {};
  }

  QAccessible::State state() const override {
    // Repeated here because a client may ask for the state without ever asking for a child.
    SelectCurrentItemInList(Combo());
    QAccessible::State s = QAccessibleWidget::state();
    s.expandable = true;
    s.expanded = Combo()->view()->isVisible();
    s.editable = Combo()->isEditable();
    return s;
  }

  // An enabled box with the items "Lobby" and "Hall" gives Press, ShowMenu, "Choose Lobby" and
  // "Choose Hall", then the names of the base class. A disabled box gives the base class's names
  // alone.
  QStringList actionNames() const override {
    QStringList names;
    if (Combo()->isEnabled()) {
      names << pressAction() << showMenuAction();
      for (int i = 0; i < Combo()->count(); ++i) names << ChooseItemAction(*Combo(), i);
    }
    names << QAccessibleWidget::actionNames();
    return names;
  }

  QString localizedActionDescription(const QString& actionName) const override {
    const int item = ItemOf(actionName);
    if (item >= 0) return QStringLiteral("Makes \"%1\" the current item").arg(Combo()->itemText(item));
    return QAccessibleWidget::localizedActionDescription(actionName);
  }

  void doAction(const QString& actionName) override {
    QComboBox* combo = Combo();
    // Both names do the same: they close the list when it is open and open it when it is closed.
    if (actionName == pressAction() || actionName == showMenuAction()) {
      ui::RunAccessibleAction(combo, [combo] {
        if (combo->view()->isVisible()) {
          combo->hidePopup();
        } else {
          combo->showPopup();
        }
      });
      return;
    }
    const int item = ItemOf(actionName);
    // Names that belong to no item, such as the base class's own, are left to the base class.
    if (item < 0) {
      QAccessibleWidget::doAction(actionName);
      return;
    }
    // As the open list's choice: the item becomes current, then the box
    // says it was activated (also when it was current already).
    const QString chosen = combo->itemText(item);
    // The text is captured along with the index because the lambda may run after the items have
    // changed; an index that now carries another text must not be chosen.
    ui::RunAccessibleAction(combo, [combo, item, chosen] {
      if (item >= combo->count() || combo->itemText(item) != chosen) return;  // the items changed meanwhile
      combo->hidePopup();
      // setCurrentIndex raises currentIndexChanged only on a real change and never the activated
      // signals, which is why those two are emitted by hand, after the new item is in place for
      // their handlers to read.
      combo->setCurrentIndex(item);
      emit combo->activated(item);
      emit combo->textActivated(chosen);
    });
  }

 private:
  // Compares whole names rather than cutting off the prefix, so it cannot drift from
  // ChooseItemAction. With the items "Lobby" and "Hall", "Choose Hall" gives 1. Where items share
  // a text the lowest index is returned; -1 means no item.
  int ItemOf(const QString& actionName) const {
    if (!actionName.startsWith(kChoosePrefix)) return -1;
    for (int i = 0; i < Combo()->count(); ++i)
      if (ChooseItemAction(*Combo(), i) == actionName) return i;
    return -1;
  }
};

// ---------------------------------------------------------------------------
// Push buttons

class PushButtonAccessible : public QAccessibleWidget {
 public:
  // The role is settled once, when the interface is made, whereas state() and actionNames() look
  // for a menu at each call.
  explicit PushButtonAccessible(QPushButton* button)
      : QAccessibleWidget(button, button->menu() ? QAccessible::ButtonMenu : QAccessible::PushButton) {}

  QPushButton* Button() const { return static_cast<QPushButton*>(widget()); }

  QString text(QAccessible::Text t) const override {
    switch (t) {
      case QAccessible::Name: {
        if (!Button()->accessibleName().isEmpty()) return Button()->accessibleName();
        const QString drawn = controls::CaptionAsDrawn(Button()->text());
        // A button without a drawn caption, such as one that shows only an icon, goes by its tool
        // tip.
        return drawn.isEmpty() ? Button()->toolTip() : drawn;
      }
      case QAccessible::Accelerator: {
        // The key comes from the marked letter of the raw caption: "&Save" gives Alt+S, while
        // "Save" gives an empty sequence and so an empty text.
        const QKeySequence key = QKeySequence::mnemonic(Button()->text());
        return key.isEmpty() ? QString() : key.toString(QKeySequence::NativeText);
      }
      default:
        return QAccessibleWidget::text(t);
    }
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    // Pressed means held down at this moment; a checkable button that is switched on shows as
    // checked instead.
    s.pressed = Button()->isDown();
    s.checkable = Button()->isCheckable();
    s.checked = Button()->isChecked();
    s.defaultButton = Button()->isDefault();
    s.hasPopup = Button()->menu() != nullptr;
    return s;
  }

  QStringList actionNames() const override {
    QStringList names;
    if (Button()->isEnabled()) {
      // A button with a menu offers ShowMenu in place of Press, as clicking it opens the menu.
      names << (Button()->menu() ? showMenuAction() : pressAction());
      if (Button()->isCheckable()) names << toggleAction();
    }
    names << QAccessibleWidget::actionNames();
    return names;
  }

  void doAction(const QString& actionName) override {
    QPushButton* button = Button();
    if (actionName == pressAction() || actionName == showMenuAction() || actionName == toggleAction()) {
      // Which of the three names was used makes no difference: the menu decides. showMenu does not
      // return until the menu closes, so it must not run within the accessibility call. click()
      // also switches a checkable button, which is all that Toggle needs.
      ui::RunAccessibleAction(button, [button] {
        if (button->menu()) {
          button->showMenu();
        } else {
          button->click();
        }
      });
      return;
    }
    QAccessibleWidget::doAction(actionName);
  }

  // Press and ShowMenu share the caption's key, as a button offers just one of them; Toggle is
  // left to the base class.
  QStringList keyBindingsForAction(const QString& actionName) const override {
    if (actionName == pressAction() || actionName == showMenuAction()) {
      const QString key = text(QAccessible::Accelerator);
      return key.isEmpty() ? QStringList() : QStringList{key};
    }
    return QAccessibleWidget::keyBindingsForAction(actionName);
  }
};

// ---------------------------------------------------------------------------
// Tab strips

class TabBarAccessible;

// One tab of a tab strip.
class TabAccessible : public ui::ChildlessAccessible, public QAccessibleActionInterface {
 public:
  // Stands for a position in the strip, not for a certain tab: after tabs are moved or removed it
  // describes whichever tab is at that index then.
  TabAccessible(QTabBar* bar, int index) : bar_(bar), index_(index) {}

  // Guards the other methods that read the strip. With three tabs index 2 is valid; once one is
  // removed the count is 2 and the same interface reports itself invalid.
  bool isValid() const override { return !bar_.isNull() && index_ < bar_->count(); }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(bar_.data()); }
  QAccessible::Role role() const override { return QAccessible::PageTab; }

  QString text(QAccessible::Text t) const override {
    if (!isValid()) return {};
    switch (t) {
      case QAccessible::Name:
        return controls::CaptionAsDrawn(bar_->tabText(index_)).trimmed();
      case QAccessible::Description:
        return bar_->tabToolTip(index_);
      default:
        return {};
    }
  }
  void setText(QAccessible::Text, const QString&) override {}

  QRect rect() const override {
    if (!isValid()) return {};
    const QRect r = bar_->tabRect(index_);
    // tabRect is relative to the strip, while accessibility wants screen coordinates; only the
    // corner is mapped, the size stays.
    return QRect(bar_->mapToGlobal(r.topLeft()), r.size());
  }

  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) {
      s.invalid = true;
      return s;
    }
    s.selectable = true;
    s.focusable = true;
    s.selected = bar_->currentIndex() == index_;
    // The keyboard focus rests on the strip as a whole, so the current tab counts as focused while
    // the strip has it.
    s.focused = s.selected && bar_->hasFocus();
    s.disabled = !bar_->isEnabled() || !bar_->isTabEnabled(index_);
    s.invisible = !bar_->isVisible() || !bar_->isTabVisible(index_);
    return s;
  }

  void* interface_cast(QAccessible::InterfaceType t) override {
    // The cast is needed: with two base classes the action interface lies at another address than
    // the object, and a bare `this` turned into void* would point at the wrong part.
    return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }

  QStringList actionNames() const override {
    if (!isValid() || !bar_->isEnabled() || !bar_->isTabEnabled(index_)) return {};
    return {pressAction()};
  }
  void doAction(const QString& actionName) override {
    if (actionName != pressAction() || !isValid() || !bar_->isTabEnabled(index_)) return;
    // The action runs only while the strip lives (RunAccessibleAction guards it).
    QTabBar* bar = bar_.data();
    // Copied so that the lambda does not reach into this interface, which may be gone when it
    // runs. The count and the enabled state are checked again there for the same reason.
    const int index = index_;
    ui::RunAccessibleAction(bar, [bar, index] {
      if (index < bar->count() && bar->isTabEnabled(index)) bar->setCurrentIndex(index);
    });
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  QPointer<QTabBar> bar_;
  int index_;
};

// Makes tab interfaces on first request and keeps their ids by position, so that repeated requests
// for a tab give the same object, which indexOfChild relies on when it compares pointers.
class TabBarAccessible : public QAccessibleWidget {
 public:
  explicit TabBarAccessible(QTabBar* bar) : QAccessibleWidget(bar, QAccessible::PageTabList) {}
  ~TabBarAccessible() override {
    // Registration put the tabs into Qt's cache, so they are removed through it by id; deleting
    // the objects directly would leave the cache pointing at them.
    for (QAccessible::Id id : std::as_const(tabs_)) QAccessible::deleteAccessibleInterface(id);
  }

  QTabBar* Bar() const { return static_cast<QTabBar*>(widget()); }

  int childCount() const override { return Bar()->count(); }
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= Bar()->count()) return nullptr;
    if (const auto known = tabs_.constFind(index); known != tabs_.constEnd())
      return QAccessible::accessibleInterface(known.value());
    auto* tab = new TabAccessible(Bar(), index);
    tabs_.insert(index, QAccessible::registerAccessibleInterface(tab));
    return tab;
  }
  // Finds only tabs that child() has already handed out; others give -1.
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (auto it = tabs_.constBegin(); it != tabs_.constEnd(); ++it)
      if (QAccessible::accessibleInterface(it.value()) == child) return it.key();
    return -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    // tabAt gives -1 for a point beside the tabs, which becomes null below.
    const int index = Bar()->tabAt(Bar()->mapFromGlobal(QPoint(x, y)));
    return index >= 0 ? child(index) : nullptr;
  }
  QAccessibleInterface* focusChild() const override {
    // Follows the same rule as the focused state of TabAccessible, so the two answers agree.
    return Bar()->hasFocus() && Bar()->currentIndex() >= 0 ? child(Bar()->currentIndex()) : nullptr;
  }

 private:
  // Mutable because child() is const yet fills it. An entry stays when its tab is removed and
  // serves again if the strip grows back to that position.
  mutable QHash<int, QAccessible::Id> tabs_;
};

// ---------------------------------------------------------------------------
// Menu items

// The menu or menu bar that shows `action`; null when none does.
QWidget* MenuOwner(const QAction& action) {
  // An action may also be attached to other widgets, for instance a window that listens for its
  // shortcut; those are skipped. With several menus the first one found is the owner.
  for (QObject* o : action.associatedObjects())
    if (qobject_cast<QMenu*>(o) != nullptr || qobject_cast<QMenuBar*>(o) != nullptr) return static_cast<QWidget*>(o);
  return nullptr;
}

// Closes every open pop-up menu, as the mouse's choice of an item closes its
// menu and the menus it was opened from before the item runs.
void ClosePopups() {
  while (QWidget* popup = QApplication::activePopupWidget()) {
    popup->close();
    // A pop-up that refuses to close would still be the active one, and the loop would never end.
    if (QApplication::activePopupWidget() == popup) break;
  }
}

// One item of a menu or of the menu bar. The toolkit's own item runs its
// action within the action call, so that an item opening a modal window
// held the caller until that window closed; this one runs it afterwards.
class MenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  explicit MenuItemAccessible(QAction* action) : action_(action) {}

  // Looked up afresh at each call, since an action can be taken out of its menu or deleted while
  // the interface lives. Null covers both cases, and isValid rests on it.
  QWidget* Owner() const { return action_ ? MenuOwner(*action_) : nullptr; }

  bool isValid() const override { return Owner() != nullptr; }
  QObject* object() const override { return action_.data(); }
  QWindow* window() const override {
    QWidget* owner = Owner();
    return owner ? owner->window()->windowHandle() : nullptr;
  }
  QAccessibleInterface* parent() const override {
    QWidget* owner = Owner();
    return owner ? QAccessible::queryAccessibleInterface(owner) : nullptr;
  }
  // A submenu is the item's one child.
  int childCount() const override { return action_ && action_->menu() ? 1 : 0; }
  QAccessibleInterface* child(int index) const override {
    return index == 0 && childCount() == 1 ? QAccessible::queryAccessibleInterface(action_->menu()) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child != nullptr && childCount() == 1 && child->object() == action_->menu() ? 0 : -1;
  }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* focusChild() const override { return nullptr; }

  QAccessible::Role role() const override {
    return action_ && action_->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
  }

  QString text(QAccessible::Text t) const override {
    if (!isValid() || action_->isSeparator()) return {};
    switch (t) {
      case QAccessible::Name:
        return controls::CaptionAsDrawn(action_->text());
      case QAccessible::Accelerator: {
        // A shortcut comes before the caption's letter: "&Open" with Ctrl+O gives Ctrl+O, without
        // a shortcut Alt+O.
        const QKeySequence key =
            action_->shortcut().isEmpty() ? QKeySequence::mnemonic(action_->text()) : action_->shortcut();
        return key.toString(QKeySequence::NativeText);
      }
      case QAccessible::Description:
        // QAction falls back on its text when no tool tip is set, so a tool tip equal to the
        // caption is left out rather than read as a second copy of the name.
        return action_->toolTip() == controls::CaptionAsDrawn(action_->text()) ? QString() : action_->toolTip();
      default:
        return {};
    }
  }
  void setText(QAccessible::Text, const QString&) override {}

  QRect rect() const override {
    QWidget* owner = Owner();
    if (owner == nullptr) return {};
    // Owner() returns a menu or a menu bar and nothing else, so one of the two casts below fills
    // the rectangle, in the owner's coordinates.
    QRect r;
    if (auto* menu = qobject_cast<QMenu*>(owner)) r = menu->actionGeometry(action_.data());
    if (auto* bar = qobject_cast<QMenuBar*>(owner)) r = bar->actionGeometry(action_.data());
    return QRect(owner->mapToGlobal(r.topLeft()), r.size());
  }

  QAccessible::State state() const override {
    QAccessible::State s;
    QWidget* owner = Owner();
    if (owner == nullptr) {
      s.invalid = true;
      return s;
    }
    // Within a menu the highlighted item plays the part of the focus, so the owner's active action
    // decides which item is focused.
    QAction* active = nullptr;
    if (auto* menu = qobject_cast<QMenu*>(owner)) active = menu->activeAction();
    if (auto* bar = qobject_cast<QMenuBar*>(owner)) active = bar->activeAction();
    s.focusable = !action_->isSeparator();
    s.focused = active == action_;
    s.disabled = !action_->isEnabled();
    s.invisible = !action_->isVisible() || !owner->isVisible();
    s.checkable = action_->isCheckable();
    s.checked = action_->isChecked();
    s.hasPopup = action_->menu() != nullptr;
    return s;
  }

  void* interface_cast(QAccessible::InterfaceType t) override {
    return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }

  QStringList actionNames() const override {
    if (!isValid() || action_->isSeparator() || !action_->isEnabled()) return {};
    // An item offers either ShowMenu or Press, never both, and doAction keeps the same split:
    // Press on an item with a submenu does nothing.
    return {action_->menu() ? showMenuAction() : pressAction()};
  }

  void doAction(const QString& actionName) override {
    if (!isValid() || !action_->isEnabled()) return;
    QWidget* owner = Owner();
    // The lambdas hold guarded pointers and not this interface: the action can be deleted,
    // disabled or lose its menu before they run, and each of them checks for that first.
    QPointer<QAction> action = action_;
    if (actionName == pressAction() && !action_->menu()) {
      ui::RunAccessibleAction(owner, [action] {
        if (!action || !action->isEnabled()) return;
        ClosePopups();
        action->trigger();
      });
    } else if (actionName == showMenuAction() && action_->menu()) {
      // The submenu opens (or closes) as under the mouse's pointer.
      QPointer<QWidget> from = owner;
      ui::RunAccessibleAction(owner, [action, from] {
        if (!action || !from || !action->menu()) return;
        if (action->menu()->isVisible()) {
          action->menu()->hide();
        } else if (auto* bar = qobject_cast<QMenuBar*>(from.data())) {
          bar->setActiveAction(action);
        } else if (auto* menu = qobject_cast<QMenu*>(from.data())) {
          menu->setActiveAction(action);
        }
      });
    }
  }

  QStringList keyBindingsForAction(const QString& actionName) const override {
    // Keys are told only for an action on offer now, so a disabled item or a separator has none.
    if (actionNames().contains(actionName)) {
      const QString key = text(QAccessible::Accelerator);
      if (!key.isEmpty()) return {key};
    }
    return {};
  }

 private:
  QPointer<QAction> action_;
};

QAccessibleInterface* MenuItemFactory(const QString& className, QObject* object) {
  // Qt asks the factories with the object's class name and then with those of its base classes.
  // Answering to QAction alone still serves derived actions, once the search gets to that name.
  // Null passes the question on, also for an action that is in no menu.
  if (className != QLatin1String(QAction::staticMetaObject.className())) return nullptr;
  auto* action = qobject_cast<QAction*>(object);
  if (action == nullptr || MenuOwner(*action) == nullptr) return nullptr;
  return new MenuItemAccessible(action);
}

// The combo box whose open list is taking a mouse click now (ChosenByMouse).
// The click is delivered to the list here, so that what the list's own
// handling of it chooses is seen as chosen by the mouse, and nothing after.
class MouseChoice : public QObject {
 public:
  // One mark for the whole program, null except while a click is being delivered. As a QPointer it
  // also turns null if the box is deleted by what the click sets off.
  static QPointer<QComboBox>& Choosing() {
    static QPointer<QComboBox> choosing;
    return choosing;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The release sent again below passes through this filter too; delivering_ lets it through,
    // where otherwise the filter would catch its own event without end.
    if (event->type() != QEvent::MouseButtonRelease || delivering_) return false;
    auto* viewport = qobject_cast<QWidget*>(watched);
    auto* list = viewport != nullptr ? qobject_cast<QAbstractItemView*>(viewport->parentWidget()) : nullptr;
    // An item view takes its mouse events on its viewport, so other widgets placed in the list are
    // left alone.
    if (list == nullptr || list->viewport() != viewport) return false;
    QComboBox* combo = nullptr;
    // The open list sits inside a pop-up container belonging to the box, so the box is sought up
    // the chain of parents. The check after it makes sure that this is the box's own list and not
    // some other list inside it.
    for (QObject* o = list->parent(); o != nullptr && combo == nullptr; o = o->parent()) combo = qobject_cast<QComboBox*>(o);
    if (combo == nullptr || combo->view() != list) return false;
    // The mark is set before the delivery and cleared right after it, so handlers called from
    // within the click see it and later ones do not.
    Choosing() = combo;
    delivering_ = true;
    QCoreApplication::sendEvent(viewport, event);
    delivering_ = false;
    Choosing() = nullptr;
    // The list has had the event already; returning false would deliver it a second time.
    return true;
  }

 private:
  bool delivering_ = false;
};

}  // namespace

// The null test matters: outside a click the mark is null as well, and a null box would otherwise
// compare equal to it.
bool ChosenByMouse(const QComboBox* combo) { return combo != nullptr && MouseChoice::Choosing() == combo; }

QString ChooseItemAction(const QComboBox& combo, int item) { return kChoosePrefix + combo.itemText(item); }

void InstallControlAccessibility() {
  ui::InstallAccessibleFactory<QComboBox, ComboAccessible>();
  ui::InstallAccessibleFactory<QPushButton, PushButtonAccessible>();
  ui::InstallAccessibleFactory<QTabBar, TabBarAccessible>();
  // The static's initialiser runs on the first call only, which keeps the factory, and the filter
  // below, from being installed again.
  static const bool menuItems = [] {
    QAccessible::installFactory(&MenuItemFactory);
    return true;
  }();
  (void)menuItems;
  static const bool mouseChoice = [] {
    // The application object must exist by the first call: without it no filter is installed, and
    // as the static is set by then, later calls do not try again.
    if (QCoreApplication* app = QCoreApplication::instance()) {
      auto* watch = new MouseChoice;
      // The application owns the filter and deletes it at its own end.
      watch->setParent(app);
      app->installEventFilter(watch);
    }
    return true;
  }();
  (void)mouseChoice;
  InstallListAccessibility();
}

}  // namespace kit
