/*
 * Exposes a chart to assistive technology as a two-column table of its points. Qt asks the
 * installed factories for an interface, and the one made for a chart control or a marked chart
 * view hands out cell objects on demand. Cells hold no text of their own: each query reads the
 * chart control again through a guarded pointer. The chart interface registers its cells with Qt,
 * keeps their ids, and deletes them on a table model change or on its own destruction. A view must
 * be marked with its chart before Qt first asks for its interface.
 */
#include "graphs/chart_controls_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QChartView>
#include <QHash>
#include <QLocale>
#include <QPointer>

#include <utility>

#include "platform/ui/accessible_factory.h"
#include "platform/ui/childless_accessible.h"

#include "graphs/chart_controls.h"

namespace graphs {

namespace {

class ChartAccessible;

// Also the divisor that turns a flat child index into a row and a column.
constexpr int kColumns = 2;

// One cell of the points' table; row -1 holds the column headers. The
// points are the chart control's; the table stands for `host`, the control
// itself or a view that shows its chart.
class ChartCell : public ui::ChildlessAccessible, public QAccessibleTableCellInterface {
 public:
  ChartCell(const ChartControl* chart, QWidget* host, int row, int column)
      : chart_(chart), host_(host), row_(row), column_(column) {}

  // Tested again on each query, because a cell can outlive its widgets or its point: once the
  // chart shrinks to 3 points, a cell of row 5 is invalid and its text is empty. That check also
  // guards the indexing in text().
  bool isValid() const override { return !chart_.isNull() && !host_.isNull() && row_ < chart_->PointCount(); }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(host_.data()); }

  QString text(QAccessible::Text t) const override {
    if (t != QAccessible::Name || !isValid()) return {};
    if (row_ < 0) return Heading(chart_.data(), column_);
    const std::size_t point = static_cast<std::size_t>(row_);
    if (column_ == 0) return chart_->PointLabels()[point];
    // Seven significant digits in the default locale's form: 1234.5678 reads as 1,234.568 in US
    // English.
    return QLocale().toString(double(chart_->PointValues()[point]), 'g', 7);
  }
  void setText(QAccessible::Text, const QString&) override {}
  // A point's cell has no place of its own on screen, so it reports the whole table's rectangle.
  QRect rect() const override {
    QAccessibleInterface* table = parent();
    return table != nullptr ? table->rect() : QRect();
  }
  QAccessible::Role role() const override { return row_ < 0 ? QAccessible::ColumnHeader : QAccessible::Cell; }
  QAccessible::State state() const override {
    QAccessible::State s;
    s.readOnly = true;
    s.invalid = !isValid();
    return s;
  }
  // Qt reaches the row and column only through this cast; without it indexOfChild() would answer
  // -1 for each cell.
  void* interface_cast(QAccessible::InterfaceType t) override {
    return t == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this) : nullptr;
  }

  bool isSelected() const override { return false; }
  QList<QAccessibleInterface*> columnHeaderCells() const override;
  QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
  int columnIndex() const override { return column_; }
  int rowIndex() const override { return row_; }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override { return parent(); }

  // Accepts a null chart: qobject_cast then gives null and the value column falls back to "Value".
  // Static, so that columnDescription() can use it without a cell.
  static QString Heading(const ChartControl* chart, int column) {
    if (column == 0) return QStringLiteral("Category");
    const auto* graph = qobject_cast<const GraphControl*>(chart);
    const QString axis = graph != nullptr ? graph->ValueAxisText() : QString();
    return axis.isEmpty() ? QStringLiteral("Value") : axis;
  }

 private:
  // Guarded pointers: they turn null when the control or the host is destroyed, which isValid()
  // relies on.
  QPointer<const ChartControl> chart_;
  QPointer<QWidget> host_;
  int row_;
  int column_;
};

// The chart control, or a view that shows its chart (the full-screen
// window's): both read alike.
class ChartAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  explicit ChartAccessible(ChartControl* chart) : ChartAccessible(chart, chart) {}
  ChartAccessible(QWidget* host, const ChartControl* chart)
      : QAccessibleWidget(host, QAccessible::Chart), chart_(chart) {}
  // The cells are registered with Qt by id and are not freed with the hash, so they are deleted
  // here.
  ~ChartAccessible() override { DropCells(); }

  QString text(QAccessible::Text t) const override {
    const auto* chart = Chart();
    // An accessible name or description set on the widget itself wins over the chart's title or
    // subtitle.
    const QString own = t == QAccessible::Name ? widget()->accessibleName() : widget()->accessibleDescription();
    switch (t) {
      case QAccessible::Name:
        return own.isEmpty() && chart != nullptr ? chart->ChartTitle() : own;
      case QAccessible::Description:
        return own.isEmpty() && chart != nullptr ? chart->ChartSubtitle() : own;
      default:
        return QAccessibleWidget::text(t);
    }
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.readOnly = true;
    return s;
  }

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }

  // The headers first, then the cells row by row; the chart's painted view
  // holds nothing to read.
  int childCount() const override { return kColumns * (rowCount() + 1); }
  // Row -1 is the header row, so 3 points give 8 children: indexes 0 and 1 are the headers, and
  // index 5 is row 5 / 2 - 1 = 1, column 1.
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= childCount()) return nullptr;
    return Cell(index / kColumns - 1, index % kColumns);
  }
  // The inverse of child(): row 1, column 1 gives (1 + 1) * 2 + 1 = 5. The parent check turns away
  // interfaces that belong to another table.
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (child == nullptr || child->parent() != this) return -1;
    const QAccessibleTableCellInterface* cell = const_cast<QAccessibleInterface*>(child)->tableCellInterface();
    return cell != nullptr ? (cell->rowIndex() + 1) * kColumns + cell->columnIndex() : -1;
  }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

  // ---- The table.
  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  // Refuses row -1, which Cell() would accept; headers are reached through child() or
  // columnHeaderCells().
  QAccessibleInterface* cellAt(int row, int column) const override {
    if (row < 0 || row >= rowCount() || column < 0 || column >= kColumns) return nullptr;
    return Cell(row, column);
  }
  int columnCount() const override { return kColumns; }
  // Falls to 0 when the chart control is gone, which leaves just the two headers as children.
  int rowCount() const override { return Chart() != nullptr ? Chart()->PointCount() : 0; }
  QString columnDescription(int column) const override { return ChartCell::Heading(Chart(), column); }
  QString rowDescription(int) const override { return {}; }
  int selectedCellCount() const override { return 0; }
  QList<QAccessibleInterface*> selectedCells() const override { return {}; }
  int selectedColumnCount() const override { return 0; }
  int selectedRowCount() const override { return 0; }
  QList<int> selectedColumns() const override { return {}; }
  QList<int> selectedRows() const override { return {}; }
  bool isColumnSelected(int) const override { return false; }
  bool isRowSelected(int) const override { return false; }
  bool selectRow(int) override { return false; }
  bool selectColumn(int) override { return false; }
  bool unselectRow(int) override { return false; }
  bool unselectColumn(int) override { return false; }
  // Qt calls this when a table model change is announced for the widget; later requests make new
  // cells.
  void modelChange(QAccessibleTableModelChangeEvent*) override { DropCells(); }

  // The interface of cell (row, column), row -1 for a header; made once and
  // kept until the points change.
  QAccessibleInterface* Cell(int row, int column) const {
    // The same number as the child index, so the headers take keys 0 and 1 and the points' cells
    // follow without clashes.
    const int key = (row + 1) * kColumns + column;
    auto found = cells_.constFind(key);
    if (found != cells_.constEnd()) return QAccessible::accessibleInterface(found.value());
    auto* cell = new ChartCell(Chart(), widget(), row, column);
    // Registering hands the cell to Qt's cache, which owns it from here on; only the id is kept.
    cells_.insert(key, QAccessible::registerAccessibleInterface(cell));
    return cell;
  }

 private:
  const ChartControl* Chart() const { return chart_.data(); }
  void DropCells() {
    for (QAccessible::Id id : std::as_const(cells_)) QAccessible::deleteAccessibleInterface(id);
    cells_.clear();
  }

  QPointer<const ChartControl> chart_;
  // Mutable because the const queries of Qt's interfaces fill it through Cell().
  mutable QHash<int, QAccessible::Id> cells_;
};

// Defined after ChartAccessible because it calls Cell(). The cast relies on the host's registered
// interface being a ChartAccessible. A header has no header of its own, hence the empty list.
QList<QAccessibleInterface*> ChartCell::columnHeaderCells() const {
  if (row_ < 0 || host_.isNull()) return {};
  auto* table = static_cast<ChartAccessible*>(QAccessible::queryAccessibleInterface(host_.data()));
  return {table->Cell(-1, column_)};
}

// ShownChart declares no Q_OBJECT, so its meta-object is QObject's and this name is what singles
// it out among the view's children.
const char kShownChartName[] = "graphs_ShownChart";

// Which chart control a view shows, as a child of the view.
class ShownChart : public QObject {
 public:
  ShownChart(QWidget* view, const ChartControl* chart) : QObject(view), chart_(chart) {
    setObjectName(QString::fromLatin1(kShownChartName));
  }
  QPointer<const ChartControl> chart_;
};

// Qt asks with the object's class name and then those of its base classes, so a subclass of
// QChartView is answered when the search reaches QChartView. A null answer, as for a view without
// a marker or whose chart is gone, lets Qt go on to other factories.
QAccessibleInterface* ChartViewFactory(const QString& className, QObject* object) {
  if (className != QLatin1String(QChartView::staticMetaObject.className())) return nullptr;
  auto* view = qobject_cast<QChartView*>(object);
  if (view == nullptr) return nullptr;
  const auto* shown = view->findChild<ShownChart*>(QString::fromLatin1(kShownChartName), Qt::FindDirectChildrenOnly);
  return shown != nullptr && shown->chart_ != nullptr ? new ChartAccessible(view, shown->chart_.data()) : nullptr;
}

}  // namespace

void InstallChartAccessibility() {
  ui::InstallAccessibleFactory<ChartControl, ChartAccessible>();
  // The initializer of a local static runs once, so repeated calls add the view factory a single
  // time.
  static const bool installed = [] {
    QAccessible::installFactory(&ChartViewFactory);
    return true;
  }();
  (void)installed;
}

// Qt caches the interface it first makes for an object, so a view asked before it is marked would
// keep the plain one. The marker is a child of the view and is deleted with it.
void ReadAsChart(QChartView* view, const ChartControl* chart) {
  InstallChartAccessibility();
  new ShownChart(view, chart);
}

void AnnounceChartTitle(ChartControl* chart) {
  QAccessibleEvent event(chart, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&event);
}

// The reset also makes Qt call modelChange() on the control's table, which drops the cells made
// for the old points, so call this after the points are replaced.
void AnnounceChartPoints(ChartControl* chart) {
  QAccessibleTableModelChangeEvent event(chart, QAccessibleTableModelChangeEvent::ModelReset);
  QAccessible::updateAccessibility(&event);
}

}  // namespace graphs
