#include "kit/list_keys.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTimer>

#include <utility>

#include "kit/accessible_lists.h"
#include "platform/ui/accessible_actions.h"

namespace kit {

namespace {

const char kClicksName[] = "kit_ListClicks";

bool IsEnter(const QKeyEvent& key) {
  const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
  return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && mods == Qt::NoModifier;
}

bool IsSpace(const QKeyEvent& key) {
  return (key.key() == Qt::Key_Space || key.key() == Qt::Key_Select) && key.modifiers() == Qt::NoModifier;
}

// Changes the check box of `row` (it stands in column 0), as a click on it
// does; false when the row has none or it is disabled.
bool ToggleBox(QAbstractItemView& list, const QModelIndex& row) {
  if (!row.isValid()) return false;
  const QModelIndex box = row.siblingAtColumn(0);
  const Qt::ItemFlags flags = list.model()->flags(box);
  if (!(flags & Qt::ItemIsUserCheckable) || !(flags & Qt::ItemIsEnabled)) return false;
  const bool checked = box.data(Qt::CheckStateRole).toInt() == Qt::Checked;
  list.model()->setData(box, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
  return true;
}

bool IsTicked(const QModelIndex& row) {
  return row.isValid() && row.siblingAtColumn(0).data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

// The current row becomes the chosen one, as the press of a mouse button on
// it makes it.
void ChooseCurrentRow(QAbstractItemView& list) {
  const QModelIndex current = list.currentIndex();
  QItemSelectionModel* selection = list.selectionModel();
  if (!current.isValid() || selection == nullptr || selection->isSelected(current)) return;
  list.setCurrentIndex(current);
}

// Follows one list's chosen row and its clicks, double clicks, Enter and Space
// and runs the window's handlers.
class ListClicks : public QObject {
 public:
  ListClicks(QAbstractItemView* list, std::function<void()> click, std::function<void()> dblClick)
      : QObject(list), list_(list), viewport_(list->viewport()), click_(std::move(click)), dblClick_(std::move(dblClick)) {
    setObjectName(QString::fromLatin1(kClicksName));
    if (QItemSelectionModel* selection = list->selectionModel()) {
      connect(selection, &QItemSelectionModel::selectionChanged, this, [this] { ChosenMoved(); });
      connect(selection, &QItemSelectionModel::currentChanged, this, [this] { ChosenMoved(); });
      chosen_ = ChosenNow();
    }
    connect(list, &QAbstractItemView::clicked, this, [this] { Clicked(); });
    if (dblClick_) connect(list, &QAbstractItemView::doubleClicked, this, [this] { RunHandler(dblClick_); });
    list->installEventFilter(this);
    viewport_->installEventFilter(this);
  }

  int quiet = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The viewport the filter was installed on, compared as a pointer: the
    // list's own parts are gone while its last events arrive (as the list is
    // destroyed), and no call may reach it then.
    if (watched == viewport_) {
      switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
          // What the press chooses waits for the click, so that a click runs
          // the handler once, after what the click itself changed (a check box).
          // Only the left button chooses: the row that another button's press
          // selects is the one its menu works on, and runs no handler.
          mouseCycle_ = true;
          leftPress_ = static_cast<const QMouseEvent*>(event)->button() == Qt::LeftButton;
          pending_ = false;
          break;
        case QEvent::MouseButtonRelease:
          // A release off the pressed row, or of another button, raises no
          // click: a row chosen meanwhile is reported once the release is done.
          QTimer::singleShot(0, this, [this] { EndMouseCycle(); });
          break;
        default:
          break;
      }
      return false;
    }
    if (watched != list_) return false;
    if (event->type() == QEvent::FocusOut) EndMouseCycle();
    if (event->type() != QEvent::KeyPress) return false;
    EndMouseCycle();
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (IsEnter(key) && dblClick_ && list_->currentIndex().isValid()) {
      ChooseCurrentRow(*list_);
      RunHandler(dblClick_);
      return true;
    }
    if (IsSpace(key) && TickCurrent()) return true;
    return false;
  }

 private:
  // The chosen row: the current row when it is selected, else the first
  // selected row; column 0. Invalid when no row is selected.
  QModelIndex ChosenNow() const {
    QItemSelectionModel* selection = list_->selectionModel();
    if (selection == nullptr) return {};
    const QModelIndex current = list_->currentIndex();
    if (current.isValid() && selection->isSelected(current)) return current.siblingAtColumn(0);
    const QModelIndexList selected = selection->selectedIndexes();
    if (selected.isEmpty()) return {};
    QModelIndex first = selected.first();
    for (const QModelIndex& index : selected)
      if (index.row() < first.row()) first = index;
    return first.siblingAtColumn(0);
  }

  void ChosenMoved() {
    const QModelIndex now = ChosenNow();
    if (QModelIndex(chosen_) == now) return;
    chosen_ = now;
    if (!now.isValid()) return;
    // A row selected without moving the current row (through the
    // accessibility interface) becomes the current row too.
    if (list_->selectionMode() == QAbstractItemView::SingleSelection && list_->currentIndex().row() != now.row())
      list_->selectionModel()->setCurrentIndex(now, QItemSelectionModel::NoUpdate);
    if (quiet > 0 || running_) return;
    if (mouseCycle_) {
      pending_ = leftPress_;
      return;
    }
    RunHandler(click_);
  }

  void Clicked() {
    pending_ = false;
    RunHandler(click_);
  }

  void EndMouseCycle() {
    if (!mouseCycle_) return;
    mouseCycle_ = false;
    if (!pending_) return;
    pending_ = false;
    RunHandler(click_);
  }

  // Space on a row with a check box: the box changes, as a click on it does.
  bool ToggleCurrentCheck() { return list_->isEnabled() && ToggleBox(*list_, list_->currentIndex()); }

 public:
  // Whether a double click (and Enter) runs a handler.
  bool Opens() const { return static_cast<bool>(dblClick_); }
  // Enter on the current row.
  void OpenCurrent() {
    if (!dblClick_ || !list_->currentIndex().isValid()) return;
    ChooseCurrentRow(*list_);
    RunHandler(dblClick_);
  }

  // Space on the current row: its box changes and the click handler runs;
  // assistive technology hears the row's new state, none when the handler
  // refused the tick and turned the box back.
  bool TickCurrent() {
    const QPersistentModelIndex row = list_->currentIndex().siblingAtColumn(0);
    const bool before = IsTicked(row);
    if (!ToggleCurrentCheck()) return false;
    RunHandler(click_);
    if (row.isValid() && IsTicked(row) != before) AnnounceRowTicked(list_, row);
    return true;
  }

 private:

  // Runs a handler; what it changes in the list itself does not run it again.
  void RunHandler(const std::function<void()>& handler) {
    if (!handler || running_) return;
    running_ = true;
    struct Done {
      bool& flag;
      ~Done() { flag = false; }
    } done{running_};
    handler();
  }

  QAbstractItemView* list_;
  QWidget* viewport_;
  std::function<void()> click_;
  std::function<void()> dblClick_;
  QPersistentModelIndex chosen_;
  bool mouseCycle_ = false;
  bool leftPress_ = false;
  bool pending_ = false;
  bool running_ = false;
};

ListClicks* ClicksOf(QAbstractItemView* list) {
  return dynamic_cast<ListClicks*>(
      list->findChild<QObject*>(QString::fromLatin1(kClicksName), Qt::FindDirectChildrenOnly));
}

// Puts the focus on an item of `menu`, a pop-up menu that has just opened,
// if it has none: its checked item, else its first that can be chosen, as a
// menu bar's menu opened from the keyboard has its first. The item's focus is
// how a screen reader meets the menu and announces it; Enter then chooses it.
// An item that opens a submenu is left unfocused, not to open the submenu.
void FocusMenusItem(QMenu* menu) {
  if (menu == nullptr || !menu->isVisible() || menu->activeAction() != nullptr) return;
  QAction* item = nullptr;
  for (QAction* action : menu->actions()) {
    if (action->isSeparator() || !action->isVisible() || !action->isEnabled()) continue;
    if (item == nullptr) item = action;
    if (action->isChecked()) {
      item = action;
      break;
    }
  }
  if (item != nullptr && item->menu() == nullptr) menu->setActiveAction(item);
}

// While it lives, the first pop-up menu shown gets the focus on an item once
// it stands (FocusMenusItem). It watches the menu's showing itself, not a
// moment after the opener began: an opener may run the event queue before
// its menu opens.
class FirstMenuShown : public QObject {
 public:
  FirstMenuShown() { QCoreApplication::instance()->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show) return false;
    auto* menu = qobject_cast<QMenu*>(watched);
    if (menu == nullptr || !menu->isWindow()) return false;
    QCoreApplication::instance()->removeEventFilter(this);
    // The menu becomes the active pop-up once it is shown; it is focused
    // then, also within the run of a menu that waits for its choice.
    QPointer<QMenu> shown = menu;
    QTimer::singleShot(0, menu, [shown] { FocusMenusItem(shown.data()); });
    return false;
  }
};

// The Menu key, Shift+F10 and the keyboard's context-menu request on one control.
class MenuKeys : public QObject {
 public:
  MenuKeys(QWidget* widget, std::function<void(const QPoint&)> open)
      : QObject(widget), widget_(widget), open_(std::move(open)) {
    widget->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != widget_) return false;
    if (event->type() == QEvent::ContextMenu) {
      if (static_cast<QContextMenuEvent*>(event)->reason() != QContextMenuEvent::Keyboard) return false;
      // The window system turns the Menu key into this request and then
      // delivers the key itself: that key has been answered.
      swallowMenuKey_ = true;
      Open();
      return true;
    }
    if (event->type() != QEvent::KeyPress) return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
    const bool menuKey = key.key() == Qt::Key_Menu && mods == Qt::NoModifier;
    const bool shiftF10 = key.key() == Qt::Key_F10 && mods == Qt::ShiftModifier;
    if (!menuKey && !shiftF10) return false;
    if (menuKey && swallowMenuKey_) {
      swallowMenuKey_ = false;
      return true;
    }
    Open();
    return true;
  }

 public:
  void OpenFromKeyboard() { Open(); }

 private:
  void Open() {
    if (auto* list = qobject_cast<QAbstractItemView*>(widget_)) ChooseCurrentRow(*list);
    // The menu the opener shows has one of its items in focus.
    FirstMenuShown watch;
    open_(MenuKeyPlace(widget_));
  }

  QWidget* widget_;
  std::function<void(const QPoint&)> open_;
  bool swallowMenuKey_ = false;
};

}  // namespace

void WireListClicks(QAbstractItemView* list, std::function<void()> click, std::function<void()> dblClick) {
  new ListClicks(list, std::move(click), std::move(dblClick));
}

QuietListClicks::QuietListClicks(QAbstractItemView* list) : list_(list) {
  if (ListClicks* clicks = ClicksOf(list_)) ++clicks->quiet;
}

QuietListClicks::~QuietListClicks() {
  if (ListClicks* clicks = ClicksOf(list_)) --clicks->quiet;
}

void OnMenuKey(QWidget* widget, std::function<void(const QPoint& globalPos)> open) {
  auto* keys = new MenuKeys(widget, std::move(open));
  // Assistive technology opens the same menu through the ShowMenu action.
  QPointer<MenuKeys> guard = keys;
  ui::SetMenuOpener(widget, [guard] {
    if (guard) guard->OpenFromKeyboard();
  });
}

bool RowHasCheckBox(const QAbstractItemView& list, const QModelIndex& row) {
  if (!row.isValid() || list.model() == nullptr) return false;
  const QModelIndex box = row.siblingAtColumn(0);
  return (list.model()->flags(box) & Qt::ItemIsUserCheckable) && box.data(Qt::CheckStateRole).isValid();
}

bool TickRow(QAbstractItemView* list, const QModelIndex& row) {
  if (!list->isEnabled() || !RowHasCheckBox(*list, row)) return false;
  // The row becomes the chosen one as under the mouse's click on its box,
  // which runs the click handler once, after the box has changed.
  {
    QuietListClicks quiet(list);
    list->setCurrentIndex(row.siblingAtColumn(0));
  }
  if (ListClicks* clicks = ClicksOf(list)) return clicks->TickCurrent();
  if (!ToggleBox(*list, row)) return false;
  AnnounceRowTicked(list, row.siblingAtColumn(0));
  return true;
}

bool RowsOpen(QAbstractItemView* list) {
  const ListClicks* clicks = list != nullptr ? ClicksOf(list) : nullptr;
  return clicks != nullptr && clicks->Opens();
}

bool OpenRow(QAbstractItemView* list, const QModelIndex& row) {
  if (!list->isEnabled() || !row.isValid() || !RowsOpen(list)) return false;
  // The row is reached as the keyboard reaches it (which runs the click
  // handler when it moves), then opened as Enter opens it.
  const QModelIndex first = row.siblingAtColumn(0);
  if (list->currentIndex().row() != first.row()) list->setCurrentIndex(first);
  ClicksOf(list)->OpenCurrent();
  return true;
}

QPoint MenuKeyPlace(QWidget* widget) {
  if (auto* list = qobject_cast<QAbstractItemView*>(widget)) {
    const QRect row = list->visualRect(list->currentIndex());
    if (row.isValid()) return list->viewport()->mapToGlobal(QPoint(row.left() + row.height() / 2, row.bottom()));
    return list->viewport()->mapToGlobal(QPoint(0, 0));
  }
  return widget->mapToGlobal(QPoint(0, widget->height()));
}

}  // namespace kit
