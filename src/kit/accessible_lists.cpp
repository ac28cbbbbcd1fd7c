#include "kit/accessible_lists.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStringList>
#include <QTreeWidget>

#include <functional>
#include <utility>

#include "kit/list_keys.h"
#include "platform/ui/accessible_actions.h"
#include "platform/ui/accessible_events.h"
#include "platform/ui/childless_accessible.h"

namespace kit {

namespace {

// Whether a column is left out of what the list tells: hidden, or of no
// width (a column that only holds a value for the program); a list of one
// column shows that one only.
bool ColumnLeftOut(const QAbstractItemView& view, int column) {
  if (const auto* tree = qobject_cast<const QTreeView*>(&view))
    return tree->isColumnHidden(column) || tree->columnWidth(column) <= 0;
  return column != 0;
}

// The program's lists are flat: row `row` of the list is row `row` of the
// model's top level.
QModelIndex RowIndex(const QAbstractItemView& view, int row) {
  return view.model() != nullptr && row >= 0 ? view.model()->index(row, 0) : QModelIndex();
}

// What an empty cell says in a row's name.
const QString kBlankCell = QStringLiteral("blank");

// What a cell says: the text the program gave it to be heard by, else the
// text it shows.
QString CellText(const QModelIndex& cell) {
  const QString heard = cell.data(Qt::AccessibleTextRole).toString().trimmed();
  return heard.isEmpty() ? cell.data(Qt::DisplayRole).toString().trimmed() : heard;
}

// The texts of the row's shown columns in the order they stand, joined; an
// empty cell keeps its place as "blank", so that each value is heard in its
// own column.
QString RowText(const QAbstractItemView& view, const QModelIndex& row) {
  const auto* tree = qobject_cast<const QTreeView*>(&view);
  if (tree == nullptr) {
    const QString text = CellText(row.siblingAtColumn(0));
    return text.isEmpty() ? kBlankCell : text;
  }
  QStringList texts;
  const QHeaderView* header = tree->header();
  for (int visual = 0; visual < header->count(); ++visual) {
    const int column = header->logicalIndex(visual);
    if (ColumnLeftOut(view, column)) continue;
    const QString text = CellText(row.siblingAtColumn(column));
    texts << (text.isEmpty() ? kBlankCell : text);
  }
  return texts.join(QStringLiteral(", "));
}

// The first column that is shown, -1 when none is.
int FirstShownColumn(const QAbstractItemView& view) {
  const auto* tree = qobject_cast<const QTreeView*>(&view);
  if (tree == nullptr) return 0;
  const QHeaderView* header = tree->header();
  for (int visual = 0; visual < header->count(); ++visual)
    if (!ColumnLeftOut(view, header->logicalIndex(visual))) return header->logicalIndex(visual);
  return -1;
}

// One cell (or column heading) of a list: the toolkit's interface for it,
// with what the program adds. It stands for a place in the list (row and
// column) and holds the toolkit's interface for that place by its id, as the
// toolkit drops its cells when the rows change and makes them anew.
class CellAccessible : public ui::ChildlessAccessible,
                       public QAccessibleTableCellInterface,
                       public QAccessibleActionInterface {
 public:
  CellAccessible(QAbstractItemView* view, QAccessible::Id inner, int headingColumn)
      : view_(view), inner_(inner), headingColumn_(headingColumn) {}

  QAccessibleInterface* Inner() const { return QAccessible::accessibleInterface(inner_); }
  void SetInner(QAccessible::Id inner) { inner_ = inner; }

  bool isValid() const override {
    const QAccessibleInterface* inner = Inner();
    return !view_.isNull() && inner != nullptr && inner->isValid();
  }
  QWindow* window() const override { return isValid() ? Inner()->window() : nullptr; }
  QList<std::pair<QAccessibleInterface*, QAccessible::Relation>> relations(
      QAccessible::Relation match) const override {
    return isValid() ? Inner()->relations(match) : QList<std::pair<QAccessibleInterface*, QAccessible::Relation>>();
  }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(view_.data()); }

  QString text(QAccessible::Text t) const override {
    if (!isValid()) return {};
    const QModelIndex cell = Cell();
    if (t == QAccessible::Name && cell.isValid() && cell.column() == FirstShownColumn(*view_))
      return RowText(*view_, cell);
    return Inner()->text(t);
  }
  void setText(QAccessible::Text t, const QString& text) override {
    if (isValid()) Inner()->setText(t, text);
  }
  QRect rect() const override { return isValid() ? Inner()->rect() : QRect(); }
  // The cell that speaks for a row with a check box is a check box: this
  // platform's bridge passes no "checkable" state, and a row that is not
  // ticked would otherwise be announced as a plain row.
  QAccessible::Role role() const override {
    if (!isValid()) return QAccessible::NoRole;
    const QModelIndex cell = Cell();
    if (cell.isValid() && cell.column() == FirstShownColumn(*view_) && RowHasCheckBox(*view_, cell))
      return QAccessible::CheckBox;
    return Inner()->role();
  }

  QAccessible::State state() const override {
    if (!isValid()) {
      QAccessible::State gone;
      gone.invalid = true;
      return gone;
    }
    QAccessible::State s = Inner()->state();
    const int column = Column();
    // A cell of a hidden list (another page's, one of a set of which one
    // shows) is hidden with it; the toolkit's cell looks only at its place.
    if (!view_->isVisible() || (column >= 0 && ColumnLeftOut(*view_, column))) s.invisible = true;
    const QModelIndex cell = Cell();
    if (RowHasCheckBox(*view_, cell)) {
      s.checkable = true;
      s.checked = cell.siblingAtColumn(0).data(Qt::CheckStateRole).toInt() == Qt::Checked;
    }
    return s;
  }

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    if (t == QAccessible::TableCellInterface)
      return InnerCell() != nullptr ? static_cast<QAccessibleTableCellInterface*>(this) : nullptr;
    return nullptr;
  }

  // --- the cell's place in the table: the toolkit's
  bool isSelected() const override { return InnerCell() && InnerCell()->isSelected(); }
  QList<QAccessibleInterface*> columnHeaderCells() const override {
    return InnerCell() ? InnerCell()->columnHeaderCells() : QList<QAccessibleInterface*>();
  }
  QList<QAccessibleInterface*> rowHeaderCells() const override {
    return InnerCell() ? InnerCell()->rowHeaderCells() : QList<QAccessibleInterface*>();
  }
  int columnIndex() const override { return InnerCell() ? InnerCell()->columnIndex() : -1; }
  int rowIndex() const override { return InnerCell() ? InnerCell()->rowIndex() : -1; }
  int columnExtent() const override { return InnerCell() ? InnerCell()->columnExtent() : 1; }
  int rowExtent() const override { return InnerCell() ? InnerCell()->rowExtent() : 1; }
  QAccessibleInterface* table() const override { return parent(); }

  // --- actions
  QStringList actionNames() const override {
    if (!isValid() || !view_->isEnabled()) return {};
    QStringList names;
    const QModelIndex cell = Cell();
    if (cell.isValid() && RowsOpen(view_.data())) names << pressAction();
    if (RowHasCheckBox(*view_, cell)) {
      names << toggleAction();
    } else if (QAccessibleActionInterface* inner = Inner()->actionInterface()) {
      names << inner->actionNames();
    }
    if (cell.isValid() && ui::MenuOpener(view_.data())) names << showMenuAction();
    return names;
  }

  QString localizedActionDescription(const QString& actionName) const override {
    if (actionName == toggleAction() && RowHasCheckBox(*view_, Cell()))
      return QStringLiteral("Ticks or clears the row's check box");
    if (actionName == showMenuAction()) return QStringLiteral("Opens the list's menu for the row");
    if (actionName == pressAction() && RowsOpen(view_.data())) return QStringLiteral("Opens the row, as Enter does");
    return QAccessibleActionInterface::localizedActionDescription(actionName);
  }

  void doAction(const QString& actionName) override {
    if (!isValid()) return;
    QAbstractItemView* view = view_.data();
    const QPersistentModelIndex row = Cell().siblingAtColumn(0);
    if (actionName == pressAction() && RowsOpen(view)) {
      ui::RunAccessibleAction(view, [view, row] {
        if (row.isValid()) OpenRow(view, row);
      });
    } else if (actionName == toggleAction() && RowHasCheckBox(*view, row)) {
      ui::RunAccessibleAction(view, [view, row] {
        if (row.isValid()) TickRow(view, row);
      });
    } else if (actionName == showMenuAction()) {
      std::function<void()> open = ui::MenuOpener(view);
      if (!open || !row.isValid()) return;
      // The row becomes the chosen one, as the right button's press makes it.
      ui::RunAccessibleAction(view, [view, row, open = std::move(open)] {
        if (!row.isValid()) return;
        view->setCurrentIndex(row);
        open();
      });
    } else if (actionName == toggleAction()) {
      // The row is chosen as under the mouse's click: it becomes the current
      // row (which a window's accept, Enter or handler works on), not only a
      // selected one; where several rows can be chosen its choice turns, as
      // under Ctrl and the click.
      ui::RunAccessibleAction(view, [view, row] {
        if (!row.isValid()) return;
        if (view->selectionMode() == QAbstractItemView::SingleSelection) {
          view->setCurrentIndex(row);
        } else {
          view->selectionModel()->setCurrentIndex(row, QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
        }
      });
    } else if (QAccessibleActionInterface* inner = Inner()->actionInterface()) {
      if (ui::BlockedByModalWindow(*view)) return;
      inner->doAction(actionName);
    }
  }

  QStringList keyBindingsForAction(const QString& actionName) const override {
    if (actionName == toggleAction() && RowHasCheckBox(*view_, Cell())) return {QStringLiteral("Space")};
    if (actionName == showMenuAction()) return {QStringLiteral("Menu"), QStringLiteral("Shift+F10")};
    if (actionName == pressAction() && RowsOpen(view_.data())) return {QStringLiteral("Return")};
    return {};
  }

 private:
  QAccessibleTableCellInterface* InnerCell() const {
    QAccessibleInterface* inner = isValid() ? Inner() : nullptr;
    return inner ? inner->tableCellInterface() : nullptr;
  }
  // The model's index of the cell; invalid for a heading.
  QModelIndex Cell() const {
    QAccessibleTableCellInterface* cell = InnerCell();
    if (cell == nullptr) return {};
    return RowIndex(*view_, cell->rowIndex()).siblingAtColumn(cell->columnIndex());
  }
  int Column() const {
    if (QAccessibleTableCellInterface* cell = InnerCell()) return cell->columnIndex();
    return headingColumn_;
  }

  QPointer<QAbstractItemView> view_;
  QAccessible::Id inner_;
  int headingColumn_;
};

// The list: the toolkit's interface for it, each of its cells ours.
class ListAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  ListAccessible(QAbstractItemView* view, QAccessible::Id inner) : QAccessibleWidget(view), inner_(inner) {}
  ~ListAccessible() override {
    for (QAccessible::Id id : std::as_const(cells_)) QAccessible::deleteAccessibleInterface(id);
    if (QAccessible::accessibleInterface(inner_) != nullptr) QAccessible::deleteAccessibleInterface(inner_);
  }

  QAbstractItemView* View() const { return static_cast<QAbstractItemView*>(widget()); }
  QAccessibleInterface* Inner() const { return QAccessible::accessibleInterface(inner_); }
  QAccessibleTableInterface* InnerTable() const {
    QAccessibleInterface* inner = Inner();
    return inner ? inner->tableInterface() : nullptr;
  }

  bool isValid() const override { return QAccessibleWidget::isValid() && Inner() != nullptr; }
  QAccessible::Role role() const override { return Inner() ? Inner()->role() : QAccessible::List; }
  QAccessible::State state() const override { return Inner() ? Inner()->state() : QAccessibleWidget::state(); }
  QString text(QAccessible::Text t) const override {
    return Inner() ? Inner()->text(t) : QAccessibleWidget::text(t);
  }
  QRect rect() const override { return Inner() ? Inner()->rect() : QAccessibleWidget::rect(); }

  int childCount() const override { return Inner() ? Inner()->childCount() : 0; }
  QAccessibleInterface* child(int index) const override {
    QAccessibleInterface* inner = Inner();
    if (inner == nullptr) return nullptr;
    const auto* tree = qobject_cast<const QTreeView*>(View());
    const bool heading = tree != nullptr && !tree->header()->isHidden() && index >= 0 && index < tree->header()->count();
    return Wrap(inner->child(index), heading ? index : -1);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    QAccessibleInterface* inner = Inner();
    if (inner == nullptr || child == nullptr) return -1;
    for (auto it = cells_.constBegin(); it != cells_.constEnd(); ++it) {
      if (QAccessible::accessibleInterface(it.value()) != child) continue;
      const auto* ours = static_cast<const CellAccessible*>(child);
      return ours->Inner() ? inner->indexOfChild(ours->Inner()) : -1;
    }
    return inner->indexOfChild(child);
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    return Inner() ? Wrap(Inner()->childAt(x, y), -1) : nullptr;
  }
  QAccessibleInterface* focusChild() const override { return Inner() ? Wrap(Inner()->focusChild(), -1) : nullptr; }

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TableInterface) return InnerTable() ? static_cast<QAccessibleTableInterface*>(this) : nullptr;
    if (t == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    return Inner() ? Inner()->interface_cast(t) : nullptr;
  }

  // --- the list's menu
  QStringList actionNames() const override {
    QStringList names;
    if (View()->isEnabled() && ui::MenuOpener(View())) names << showMenuAction();
    names << QAccessibleWidget::actionNames();
    return names;
  }
  void doAction(const QString& actionName) override {
    if (actionName == showMenuAction()) {
      ui::OpenMenuAccessibly(View());
      return;
    }
    QAccessibleWidget::doAction(actionName);
  }

  // --- the table: the toolkit's, with our cells
  QAccessibleInterface* caption() const override { return InnerTable() ? InnerTable()->caption() : nullptr; }
  QAccessibleInterface* summary() const override { return InnerTable() ? InnerTable()->summary() : nullptr; }
  QList<QAccessibleInterface*> selectedCells() const override {
    QList<QAccessibleInterface*> cells;
    if (InnerTable())
      for (QAccessibleInterface* cell : InnerTable()->selectedCells()) cells << Wrap(cell, -1);
    return cells;
  }
  QAccessibleInterface* cellAt(int row, int column) const override {
    return InnerTable() ? Wrap(InnerTable()->cellAt(row, column), -1) : nullptr;
  }
  int columnCount() const override { return InnerTable() ? InnerTable()->columnCount() : 0; }
  int rowCount() const override { return InnerTable() ? InnerTable()->rowCount() : 0; }
  QString columnDescription(int column) const override {
    return InnerTable() ? InnerTable()->columnDescription(column) : QString();
  }
  QString rowDescription(int row) const override { return InnerTable() ? InnerTable()->rowDescription(row) : QString(); }
  bool isColumnSelected(int column) const override { return InnerTable() && InnerTable()->isColumnSelected(column); }
  bool isRowSelected(int row) const override { return InnerTable() && InnerTable()->isRowSelected(row); }
  int selectedCellCount() const override { return InnerTable() ? InnerTable()->selectedCellCount() : 0; }
  int selectedColumnCount() const override { return InnerTable() ? InnerTable()->selectedColumnCount() : 0; }
  int selectedRowCount() const override { return InnerTable() ? InnerTable()->selectedRowCount() : 0; }
  QList<int> selectedColumns() const override { return InnerTable() ? InnerTable()->selectedColumns() : QList<int>(); }
  QList<int> selectedRows() const override { return InnerTable() ? InnerTable()->selectedRows() : QList<int>(); }
  // Choosing rows and columns is refused where the mouse could not choose.
  bool selectColumn(int column) override { return Free() && InnerTable()->selectColumn(column); }
  bool selectRow(int row) override { return Free() && InnerTable()->selectRow(row); }
  bool unselectColumn(int column) override { return Free() && InnerTable()->unselectColumn(column); }
  bool unselectRow(int row) override { return Free() && InnerTable()->unselectRow(row); }

  void modelChange(QAccessibleTableModelChangeEvent* event) override {
    if (InnerTable()) InnerTable()->modelChange(event);
    // The toolkit drops cells whose rows went: ours for places it no longer
    // has go too.
    for (auto it = cells_.begin(); it != cells_.end();) {
      auto* ours = static_cast<CellAccessible*>(QAccessible::accessibleInterface(it.value()));
      if (ours == nullptr || ours->Inner() == nullptr) {
        if (ours != nullptr) QAccessible::deleteAccessibleInterface(it.value());
        it = cells_.erase(it);
      } else {
        ++it;
      }
    }
  }

 private:
  bool Free() const { return InnerTable() != nullptr && View()->isEnabled() && !ui::BlockedByModalWindow(*View()); }

  // Our interface for the place of one of the toolkit's cells, made once per
  // place; it takes the toolkit's newest interface for the place.
  QAccessibleInterface* Wrap(QAccessibleInterface* innerCell, int headingColumn) const {
    if (innerCell == nullptr) return nullptr;
    if (innerCell->object() != nullptr) return innerCell;  // a widget (the header's scroll bars), as it is
    std::pair<int, int> place{-1, headingColumn};
    if (QAccessibleTableCellInterface* cell = innerCell->tableCellInterface()) {
      place = {cell->rowIndex(), cell->columnIndex()};
    } else if (headingColumn < 0) {
      return innerCell;
    }
    const QAccessible::Id innerId = QAccessible::uniqueId(innerCell);
    if (const auto known = cells_.constFind(place); known != cells_.constEnd()) {
      if (auto* ours = static_cast<CellAccessible*>(QAccessible::accessibleInterface(known.value()))) {
        ours->SetInner(innerId);
        return ours;
      }
    }
    auto* ours = new CellAccessible(View(), innerId, headingColumn);
    cells_.insert(place, QAccessible::registerAccessibleInterface(ours));
    return ours;
  }

  QAccessible::Id inner_;
  // Ours by id, for each place (row, column; row -1 for a heading).
  mutable QHash<std::pair<int, int>, QAccessible::Id> cells_;
};

// Set while the toolkit's own interface for a list is made, which our
// factory then leaves to the toolkit's.
bool makingTheToolkitsInterface = false;

QAccessibleInterface* ListFactory(const QString& className, QObject* object) {
  if (makingTheToolkitsInterface || (className != QLatin1String(QTreeWidget::staticMetaObject.className()) &&
                                     className != QLatin1String(QListWidget::staticMetaObject.className())))
    return nullptr;
  auto* view = qobject_cast<QAbstractItemView*>(object);
  if (view == nullptr) return nullptr;
  // The toolkit's interface is made by its own factory, the one after ours,
  // and kept by its id; ours then takes the list's place.
  makingTheToolkitsInterface = true;
  QAccessibleInterface* inner = QAccessible::queryAccessibleInterface(object);
  makingTheToolkitsInterface = false;
  if (inner == nullptr) return nullptr;
  return new ListAccessible(view, QAccessible::uniqueId(inner));
}

// Tells assistive technology of every tick a user gives a list's check box,
// in every list of the program, whichever way it was given:
// - Space (or Select) on a row that carries a check box ticks or clears it as
//   the Toggle action does (TickRow): the window's click handler runs and the
//   change is told; a list whose own handling of Space would skip the telling
//   (the toolkit's) never sees the key;
// - a click on a row's box is delivered to the list here, so that the row's
//   state after the list and the window's handler have answered the click is
//   compared with its state before: a change is told, a tick that the
//   handler refused and turned back is not.
class TickTeller : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) return SpaceOnList(watched, static_cast<QKeyEvent&>(*event));
    if (event->type() == QEvent::MouseButtonRelease && !delivering_) return ClickOnList(watched, event);
    return false;
  }

 private:
  static bool SpaceOnList(QObject* watched, const QKeyEvent& key) {
    if ((key.key() != Qt::Key_Space && key.key() != Qt::Key_Select) || key.modifiers() != Qt::NoModifier) return false;
    auto* list = qobject_cast<QAbstractItemView*>(watched);
    if (list == nullptr) return false;
    const QModelIndex row = list->currentIndex();
    if (!row.isValid() || !RowHasCheckBox(*list, row)) return false;
    TickRow(list, row);
    return true;
  }

  bool ClickOnList(QObject* watched, QEvent* event) {
    auto* viewport = qobject_cast<QWidget*>(watched);
    auto* list = viewport != nullptr ? qobject_cast<QAbstractItemView*>(viewport->parentWidget()) : nullptr;
    if (list == nullptr || list->viewport() != viewport) return false;
    const QPersistentModelIndex row =
        list->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()).siblingAtColumn(0);
    if (!row.isValid() || !RowHasCheckBox(*list, row)) return false;
    const QVariant before = row.data(Qt::CheckStateRole);
    const QPointer<QAbstractItemView> guard = list;
    delivering_ = true;
    QCoreApplication::sendEvent(viewport, event);
    delivering_ = false;
    if (guard && row.isValid() && row.data(Qt::CheckStateRole) != before) AnnounceRowTicked(guard.data(), row);
    return true;
  }

  bool delivering_ = false;
};

// The filter of ChooseRowOnFocus: it acts before the list takes the focus,
// which then finds its current row set and leaves it.
class ChooseOnFocus : public QObject {
 public:
  explicit ChooseOnFocus(QAbstractItemView* list) : QObject(list), list_(list) { list->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != list_ || event->type() != QEvent::FocusIn) return false;
    if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason) return false;
    QItemSelectionModel* selection = list_->selectionModel();
    const QAbstractItemModel* model = list_->model();
    if (selection == nullptr || model == nullptr || selection->hasSelection()) return false;
    QModelIndex row = list_->currentIndex();
    for (int r = 0; !IsChoosable(row) && r < model->rowCount(); ++r) row = model->index(r, 0);
    if (!IsChoosable(row)) return false;
    selection->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    return false;
  }

 private:
  static bool IsChoosable(const QModelIndex& row) {
    const Qt::ItemFlags flags = row.isValid() ? row.flags() : Qt::NoItemFlags;
    return (flags & Qt::ItemIsEnabled) && (flags & Qt::ItemIsSelectable);
  }

  QAbstractItemView* list_;
};

}  // namespace

void ChooseRowOnFocus(QAbstractItemView* list) {
  if (list != nullptr) new ChooseOnFocus(list);
}

void AnnounceRowTicked(QAbstractItemView* list, const QModelIndex& row) {
  if (list == nullptr || !row.isValid()) return;
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(list);
  QAccessibleTableInterface* table = face != nullptr ? face->tableInterface() : nullptr;
  if (table == nullptr) return;
  const int column = FirstShownColumn(*list);
  QAccessibleInterface* cell = column >= 0 ? table->cellAt(row.row(), column) : nullptr;
  if (cell == nullptr) return;
  QAccessible::State changed;
  changed.checked = true;
  QAccessibleStateChangeEvent event(cell, changed);
  ui::Announce(event);
}

void InstallListAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(&ListFactory);
    if (QCoreApplication* app = QCoreApplication::instance()) {
      auto* teller = new TickTeller;
      teller->setParent(app);
      app->installEventFilter(teller);
    }
    return true;
  }();
  (void)installed;
}

}  // namespace kit
