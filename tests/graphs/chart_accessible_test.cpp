// The Graphs page's chart controls as assistive technology meets them: a
// chart named by the graph's title and described by its subtitle.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QWidget>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "graphs/chart_controls.h"

namespace {

using graphs::ChartControl;

struct ChartCase {
  const char* name;
  std::function<ChartControl*(QWidget*)> make;
};

void PrintTo(const ChartCase& c, std::ostream* os) { *os << c.name; }

class ChartAccessibleTest : public ::testing::TestWithParam<ChartCase> {};

TEST_P(ChartAccessibleTest, IsAChartNamedByTheGraphsTitle) {
  QWidget page;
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
  EXPECT_GE(parent->indexOfChild(face), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Controls, ChartAccessibleTest,
    ::testing::Values(ChartCase{"Graph", [](QWidget* p) -> ChartControl* { return new graphs::GraphControl(p); }},
                      ChartCase{"Pie", [](QWidget* p) -> ChartControl* { return new graphs::PieControl(p); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
