// The Graphs page's chart controls as assistive technology meets them: a
// chart named by the graph's title and described by its subtitle, reached as
// one focus stop, whose points read as a table of categories and values.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QLocale>
#include <QWidget>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "graphs/chart_controls.h"

namespace {

using graphs::ChartControl;

// Checks each chart control through Qt's accessibility interfaces rather than its own getters. The
// three test bodies run once per ChartCase registered at the foot, and hold the control as a
// ChartControl so that one body serves both kinds. Each builds the control on a bare QWidget,
// fills in its texts and points, redraws it, and only then asks QAccessible for the interface it
// examines.
struct ChartCase {
  const char* name;
  std::function<ChartControl*(QWidget*)> make;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ChartCase; otherwise a failure prints the parameter as raw bytes.
void PrintTo(const ChartCase& c, std::ostream* os) { *os << c.name; }

class ChartAccessibleTest : public ::testing::TestWithParam<ChartCase> {};

TEST_P(ChartAccessibleTest, IsAChartNamedByTheGraphsTitle) {
  QWidget page;
  // The page is the control's parent and deletes it on leaving scope, so the tests never delete it
  // themselves.
  ChartControl* chart = GetParam().make(&page);
  chart->SetPointCount(2);
  chart->SetPointLabel(0, QStringLiteral("Kitchen"));
  chart->SetPointValue(0, 0, 71);
  chart->SetChartSubtitle(QStringLiteral("01/01/2024 to 31/12/2024"));
  chart->SetChartTitle(QStringLiteral("Average score by room type"));

  chart->RunChartAction(graphs::kRedraw);
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(chart);
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->role(), QAccessible::Chart);
  EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Average score by room type"));
  EXPECT_EQ(face->text(QAccessible::Description), QStringLiteral("01/01/2024 to 31/12/2024"));
  QAccessibleInterface* parent = face->parent();
  ASSERT_NE(parent, nullptr);
  EXPECT_EQ(parent->object(), &page);
  // indexOfChild gives -1 for a stranger, so this checks the link downwards as the lines above
  // check it upwards.
  EXPECT_GE(parent->indexOfChild(face), 0);
}

TEST_P(ChartAccessibleTest, ItsPointsReadAsATableOfCategoriesAndValues) {
  QWidget page;
  ChartControl* chart = GetParam().make(&page);
  // The cast gives null for a control that is not a GraphControl, which then keeps the heading
  // "Value" expected below.
  if (auto* graph = qobject_cast<graphs::GraphControl*>(chart)) graph->SetAxisLabels(QString(), "Overall Score");
  chart->SetChartTitle(QStringLiteral("Audits by Room Type"));
  const struct {
    const char* label;
    float value;
  } points[] = {{"KITCHEN (56.67)", 56.67f}, {"OFFICE (90)", 90}, {"STAIRS (71.5)", 71.5f}};
  chart->SetPointCount(3);
  for (int i = 0; i < 3; ++i) {
    chart->SetPointLabel(i, QString::fromLatin1(points[i].label));
    chart->SetPointValue(0, i, points[i].value);
  }
  chart->RunChartAction(graphs::kRedraw);

  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(chart);
  ASSERT_NE(face, nullptr);
  QAccessibleTableInterface* table = face->tableInterface();
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->rowCount(), 3);
  ASSERT_EQ(table->columnCount(), 2);
  // The std::string makes this compare characters; two const char* would compare addresses.
  const QString valueHeading = GetParam().name == std::string("Graph") ? "Overall Score" : "Value";
  EXPECT_EQ(table->columnDescription(0), "Category");
  EXPECT_EQ(table->columnDescription(1), valueHeading);
  for (int row = 0; row < 3; ++row) {
    QAccessibleInterface* category = table->cellAt(row, 0);
    QAccessibleInterface* amount = table->cellAt(row, 1);
    ASSERT_NE(category, nullptr);
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(category->role(), QAccessible::Cell);
    EXPECT_EQ(category->text(QAccessible::Name), QString::fromLatin1(points[row].label));
    // Seven significant digits hide the float's rounding: 56.67f widens to about 56.669998 and
    // reads as 56.67, with the default locale's decimal sign.
    EXPECT_EQ(amount->text(QAccessible::Name), QLocale().toString(double(points[row].value), 'g', 7));
    QAccessibleTableCellInterface* cell = amount->tableCellInterface();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->rowIndex(), row);
    EXPECT_EQ(cell->columnIndex(), 1);
    // Asserted first because front() on an empty list is undefined.
    ASSERT_EQ(cell->columnHeaderCells().size(), 1);
    EXPECT_EQ(cell->columnHeaderCells().front()->text(QAccessible::Name), valueHeading);
    EXPECT_EQ(cell->columnHeaderCells().front()->role(), QAccessible::ColumnHeader);
    // Walking the tree reaches the same cells.
    EXPECT_EQ(amount->parent(), face);
    EXPECT_EQ(face->child(face->indexOfChild(amount)), amount);
  }
  // New points make a new table.
  chart->SetPointCount(1);
  chart->SetPointLabel(0, QStringLiteral("HALL (80)"));
  // The table pointer dates from before the change and no redraw has followed, so the interface
  // has to read the chart's present points. Row 1 held OFFICE a moment ago and must now give null,
  // not a stale cell.
  EXPECT_EQ(table->rowCount(), 1);
  EXPECT_EQ(table->cellAt(0, 0)->text(QAccessible::Name), "HALL (80)");
  EXPECT_EQ(table->cellAt(1, 0), nullptr);
}

TEST_P(ChartAccessibleTest, TheChartIsOneFocusStopCarryingItsName) {
  QWidget page;
  ChartControl* chart = GetParam().make(&page);
  chart->SetChartTitle(QStringLiteral("Audits by Audit Cycle"));
  chart->RunChartAction(graphs::kRedraw);
  // Every widget of the control that Tab stops at: the control alone.
  std::vector<QWidget*> stops;
  // The policy is a set of bits: StrongFocus contains TabFocus and counts, ClickFocus does not.
  if (chart->focusPolicy() & Qt::TabFocus) stops.push_back(chart);
  // findChildren searches all depths but leaves out the chart itself, hence the separate check
  // above. Tab passes over disabled widgets, so they are not counted.
  for (QWidget* inner : chart->findChildren<QWidget*>())
    if ((inner->focusPolicy() & Qt::TabFocus) && inner->isEnabled()) stops.push_back(inner);
  ASSERT_EQ(stops.size(), 1u);
  EXPECT_EQ(stops.front(), chart);
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(stops.front());
  ASSERT_NE(face, nullptr);
  EXPECT_TRUE(face->state().focusable);
  EXPECT_EQ(face->text(QAccessible::Name), "Audits by Audit Cycle");
}

// The names become test name suffixes, so they must be unique and alphanumeric. "Graph" is also
// compared in the table test, where renaming it would change the expected heading to "Value".
INSTANTIATE_TEST_SUITE_P(
    Controls, ChartAccessibleTest,
    ::testing::Values(ChartCase{"Graph", [](QWidget* p) -> ChartControl* { return new graphs::GraphControl(p); }},
                      ChartCase{"Pie", [](QWidget* p) -> ChartControl* { return new graphs::PieControl(p); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
