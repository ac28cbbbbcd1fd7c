#include "graphs/chart_controls_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QLocale>
#include <QPointer>

#include <utility>

#include "platform/ui/accessible_factory.h"

#include "graphs/chart_controls.h"

namespace graphs {

namespace {

class ChartAccessible;

constexpr int kColumns = 2;

// One cell of the points' table; row -1 holds the column headers.
class ChartCell : public QAccessibleInterface, public QAccessibleTableCellInterface {
 public:
  ChartCell(ChartControl* chart, int row, int column) : chart_(chart), row_(row), column_(column) {}

  bool isValid() const override { return !chart_.isNull() && row_ < chart_->PointCount(); }
  QObject* object() const override { return nullptr; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(chart_.data()); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* focusChild() const override { return nullptr; }

  QString text(QAccessible::Text t) const override {
    if (t != QAccessible::Name || !isValid()) return {};
    if (row_ < 0) return Heading(chart_.data(), column_);
    const std::size_t point = static_cast<std::size_t>(row_);
    if (column_ == 0) return chart_->PointLabels()[point];
    return QLocale().toString(double(chart_->PointValues()[point]), 'g', 7);
  }
  void setText(QAccessible::Text, const QString&) override {}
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

  static QString Heading(const ChartControl* chart, int column) {
    if (column == 0) return QStringLiteral("Category");
    const auto* graph = qobject_cast<const GraphControl*>(chart);
    const QString axis = graph != nullptr ? graph->ValueAxisText() : QString();
    return axis.isEmpty() ? QStringLiteral("Value") : axis;
  }

 private:
  QPointer<ChartControl> chart_;
  int row_;
  int column_;
};

class ChartAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  explicit ChartAccessible(ChartControl* chart) : QAccessibleWidget(chart, QAccessible::Chart) {}
  ~ChartAccessible() override { DropCells(); }

  QString text(QAccessible::Text t) const override {
    const auto* chart = Chart();
    const QString own = t == QAccessible::Name ? widget()->accessibleName() : widget()->accessibleDescription();
    switch (t) {
      case QAccessible::Name:
        return own.isEmpty() ? chart->ChartTitle() : own;
      case QAccessible::Description:
        return own.isEmpty() ? chart->ChartSubtitle() : own;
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
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= childCount()) return nullptr;
    return Cell(index / kColumns - 1, index % kColumns);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (child == nullptr || child->parent() != this) return -1;
    const QAccessibleTableCellInterface* cell = const_cast<QAccessibleInterface*>(child)->tableCellInterface();
    return cell != nullptr ? (cell->rowIndex() + 1) * kColumns + cell->columnIndex() : -1;
  }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

  // ---- The table.
  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  QAccessibleInterface* cellAt(int row, int column) const override {
    if (row < 0 || row >= rowCount() || column < 0 || column >= kColumns) return nullptr;
    return Cell(row, column);
  }
  int columnCount() const override { return kColumns; }
  int rowCount() const override { return Chart()->PointCount(); }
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
  void modelChange(QAccessibleTableModelChangeEvent*) override { DropCells(); }

  // The interface of cell (row, column), row -1 for a header; made once and
  // kept until the points change.
  QAccessibleInterface* Cell(int row, int column) const {
    const int key = (row + 1) * kColumns + column;
    auto found = cells_.constFind(key);
    if (found != cells_.constEnd()) return QAccessible::accessibleInterface(found.value());
    auto* cell = new ChartCell(const_cast<ChartControl*>(Chart()), row, column);
    cells_.insert(key, QAccessible::registerAccessibleInterface(cell));
    return cell;
  }

 private:
  const ChartControl* Chart() const { return static_cast<const ChartControl*>(widget()); }
  void DropCells() {
    for (QAccessible::Id id : std::as_const(cells_)) QAccessible::deleteAccessibleInterface(id);
    cells_.clear();
  }

  mutable QHash<int, QAccessible::Id> cells_;
};

QList<QAccessibleInterface*> ChartCell::columnHeaderCells() const {
  if (row_ < 0 || chart_.isNull()) return {};
  auto* table = static_cast<ChartAccessible*>(QAccessible::queryAccessibleInterface(chart_.data()));
  return {table->Cell(-1, column_)};
}

}  // namespace

void InstallChartAccessibility() { ui::InstallAccessibleFactory<ChartControl, ChartAccessible>(); }

void AnnounceChartTitle(ChartControl* chart) {
  QAccessibleEvent event(chart, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&event);
}

void AnnounceChartPoints(ChartControl* chart) {
  QAccessibleTableModelChangeEvent event(chart, QAccessibleTableModelChangeEvent::ModelReset);
  QAccessible::updateAccessibility(&event);
}

}  // namespace graphs
