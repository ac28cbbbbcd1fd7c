// The chart actions (export, print, full screen) and the charts as drawn: a
// grab of the page, and every trend entry in every style on the sample
// building.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QChart>
#include <QToolTip>
#include <QHelpEvent>
#include <QGraphicsSimpleTextItem>
#include <QChartView>
#include <QFontMetrics>
#include <QSet>
#include <QFile>
#include <QImage>
#include <QScreen>
#include <QSvgRenderer>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "graphs_fixture.h"
#include "support/layout_check.h"
#include "platform/report/printing.h"

namespace {

using graphstest::GraphsTest;

class ChartActionsTest : public GraphsTest {
 protected:
  void SetUp() override {
    GraphsTest::SetUp();
    Room("101", "OFFICE");
    Audit(1, "101", "2024-01-02", 80);
    Audit(2, "101", "2024-02-02", 60);
    Page().Combo2->setCurrentIndex(0);
    ASSERT_TRUE(Draw(0));
  }
  void TearDown() override {
    report::SetPrinting(nullptr);
    GraphsTest::TearDown();
  }
  static QByteArray Head(const QString& path, int bytes) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(bytes) : QByteArray();
  }
};

TEST_F(ChartActionsTest, ExportWritesTheFormatOfTheNamedFile) {
  const QString png = TempRoot() + "graph.png";
  const QString svg = TempRoot() + "graph.SVG";
  const QString pdf = TempRoot() + "graph.pdf";
  const QString bare = TempRoot() + "graph";
  for (const QString& path : {png, svg, pdf, bare}) {
    Ui().ExpectSaveFile(path, QStringLiteral("Export graph"));
    Page().XPButton1_Click(2);
  }
  const auto dialog = Ui().Last(testsupport::UiCallKind::SaveFile);
  EXPECT_EQ(dialog.filter, "PNG Image (*.png)|*.png|SVG Image (*.svg)|*.svg|PDF File (*.pdf)|*.pdf");
  QImage image;
  ASSERT_TRUE(image.load(png, "PNG"));
  EXPECT_GT(image.width(), 100);
  QSvgRenderer renderer(svg);
  EXPECT_TRUE(renderer.isValid());
  EXPECT_EQ(Head(pdf, 4), "%PDF");
  EXPECT_TRUE(image.load(bare, "PNG"));
  EXPECT_TRUE(Ui().MessageBoxes().empty());
}

TEST_F(ChartActionsTest, ExportCancelledWritesNothingAndAFailedOneSaysSo) {
  Ui().ExpectSaveFile(QString(), QStringLiteral("Export graph"));
  Page().XPButton1_Click(2);
  EXPECT_TRUE(Ui().MessageBoxes().empty());
  Ui().ExpectSaveFile(TempRoot() + "no such folder/graph.png", QStringLiteral("Export graph"));
  Ui().ExpectMsgBox();
  Page().XPButton1_Click(2);
  ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
  EXPECT_EQ(Ui().Last(testsupport::UiCallKind::MsgBox).title, "CANNOT EXPORT");
}

TEST_F(ChartActionsTest, PrintGoesToThePrinterAsAPdfFile) {
  const QString out = TempRoot() + "printed.pdf";
  auto printing = std::make_unique<report::PdfPrinting>(out, QStringLiteral("Office printer"));
  report::PdfPrinting* printer = printing.get();
  report::SetPrinting(std::move(printing));
  Page().XPButton1_Click(1);
  EXPECT_EQ(printer->jobs(), 1);
  EXPECT_EQ(Head(out, 4), "%PDF");
}

TEST_F(ChartActionsTest, PrintWithoutAPrinterSaysSoAndPrintsNothing) {
  const QString out = TempRoot() + "printed.pdf";
  report::SetPrinting(std::make_unique<report::PdfPrinting>(out, QString()));
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("CANNOT PRINT"));
  Page().XPButton1_Click(1);
  EXPECT_FALSE(QFile::exists(out));
  ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
  const auto box = Ui().Last(testsupport::UiCallKind::MsgBox);
  EXPECT_EQ(box.text, "There is no printer to print the graph on.");
  EXPECT_EQ(box.icon, ui::Icon::Critical);
  EXPECT_EQ(box.buttons, ui::Buttons::OK);
}

TEST_F(ChartActionsTest, FullScreenShowsTheChartThroughTheSeam) {
  bool maximised = false;
  // Without a window manager nothing maximises the window: it is given the
  // screen's room before it is shown, not left to its preferred size.
  bool sized = false;
  QSize size;
  Ui().OnModal(QStringLiteral("ChartFullScreen"), [&](QWidget& window) {
    maximised = window.windowState().testFlag(Qt::WindowMaximized);
    sized = window.testAttribute(Qt::WA_Resized);
    size = window.size();
    return 0;
  });
  Page().XPButton1_Click(0);
  EXPECT_TRUE(maximised);
  EXPECT_TRUE(sized);
  EXPECT_EQ(size, Form().screen()->availableGeometry().size());
  EXPECT_EQ(Ui().ModalCount(QStringLiteral("ChartFullScreen")), 1);
}

// A screen reader meets the full-screen chart as the page's: the same name
// and the same table of category and value.
TEST_F(ChartActionsTest, FullScreenReadsAsThePagesChart) {
  QAccessibleInterface* page = QAccessible::queryAccessibleInterface(&Graph());
  ASSERT_NE(page, nullptr);
  ASSERT_NE(page->tableInterface(), nullptr);
  ASSERT_GT(page->tableInterface()->rowCount(), 0);
  bool reached = false;
  Ui().OnModal(QStringLiteral("ChartFullScreen"), [&](QWidget& window) {
    auto* view = window.findChild<QChartView*>(QStringLiteral("FullScreenView"));
    if (view == nullptr) return 0;
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(view);
    if (face == nullptr) return 0;
    reached = true;
    EXPECT_EQ(face->role(), QAccessible::Chart);
    EXPECT_EQ(face->text(QAccessible::Name), page->text(QAccessible::Name));
    QAccessibleTableInterface* table = face->tableInterface();
    EXPECT_NE(table, nullptr);
    if (table == nullptr) return 0;
    QAccessibleTableInterface* shown = page->tableInterface();
    EXPECT_EQ(table->rowCount(), shown->rowCount());
    EXPECT_EQ(table->columnCount(), 2);
    for (int column = 0; column < 2; ++column) {
      EXPECT_EQ(table->columnDescription(column), shown->columnDescription(column));
      for (int row = 0; row < shown->rowCount(); ++row)
        EXPECT_EQ(table->cellAt(row, column)->text(QAccessible::Name),
                  shown->cellAt(row, column)->text(QAccessible::Name))
            << "row " << row << ", column " << column;
    }
    // The cells belong to the full-screen window's tree.
    EXPECT_EQ(table->cellAt(0, 0)->parent(), face);
    return 0;
  });
  Page().XPButton1_Click(0);
  EXPECT_TRUE(reached);
}

// A screen reader's user finds a way out of the full-screen window in its
// accessibility tree: a button that closes it when pressed.
TEST_F(ChartActionsTest, TheFullScreenWindowClosesThroughItsAccessibleButton) {
  bool closed = false;
  Ui().OnModal(QStringLiteral("ChartFullScreen"), [&](QWidget& window) {
    window.show();
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&window);
    QAccessibleInterface* button = nullptr;
    for (int i = 0; face != nullptr && i < face->childCount(); ++i) {
      QAccessibleInterface* child = face->child(i);
      if (child != nullptr && child->role() == QAccessible::PushButton &&
          child->text(QAccessible::Name) == QStringLiteral("Close"))
        button = child;
    }
    EXPECT_NE(button, nullptr) << "no Close button in the window's tree";
    if (button == nullptr || button->actionInterface() == nullptr) return 0;
    EXPECT_FALSE(button->state().invisible);
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCoreApplication::processEvents();
    closed = !window.isVisible();
    return 0;
  });
  Page().XPButton1_Click(0);
  EXPECT_TRUE(closed);
}

TEST_F(ChartActionsTest, AGrabShowsTheChartLaidOut) {
  Form().resize(Form().width(), Form().height());
  Form().show();
  QImage picture = Page().grab().toImage();
  const QRect chartArea = Graph().geometry();
  ASSERT_GT(chartArea.width(), 100);
  ASSERT_GT(chartArea.height(), 100);
  // The bars are drawn in green inside the chart's place.
  int green = 0;
  for (int y = chartArea.top(); y < chartArea.bottom(); y += 2)
    for (int x = chartArea.left(); x < chartArea.right(); x += 2) {
      const QColor c = picture.pixelColor(x, y);
      if (c.green() > 100 && c.red() < 60 && c.blue() < 60) ++green;
    }
  EXPECT_GT(green, 100);
  ASSERT_NE(Graph().DrawnChart(), nullptr);
  EXPECT_EQ(Graph().DrawnChart()->title(), "Audits by Audit Cycle");
  Form().hide();
}

// ---- The texts under (or beside) the points.

// The label shapes the graphs make: a name, a blank and the value in
// parentheses; `key` is the part of point i's name that tells it apart.
struct LabelShape {
  const char* name;
  int points;
  std::function<QString(int)> label;
  std::function<QString(int)> key;
};

void PrintTo(const LabelShape& shape, std::ostream* os) { *os << shape.name; }

QString ScoreText(int i) { return QString::number(40 + (i * 37) % 60 + (i % 7) / 4.0 + 0.41); }

const LabelShape kLabelShapes[] = {
    // The trend by audit cycle: the number in the middle.
    {"Cycles21", 21, [](int i) { return QStringLiteral("Audit %1 (%2)").arg(i + 1).arg(ScoreText(i)); },
     [](int i) { return QString::number(i + 1); }},
    // Room types of a generated building: the number at the end of the code.
    {"RoomTypes60", 60, [](int i) { return QStringLiteral("TYPE%1 (%2)").arg(i).arg(ScoreText(i)); },
     [](int i) { return QString::number(i); }},
    // Prompts of a generated building, counted by the ten thousand.
    {"Prompts500", 500,
     [](int i) { return QStringLiteral("SCORE PROMPT %1 (%2)").arg(i + 1).arg(44243 - i * 7); },
     [](int i) { return QString::number(i + 1); }},
    // The ten prompts of a graph, numbered alike but for their last digit:
    // the number is kept whole.
    {"Prompts10", 10,
     [](int i) { return QStringLiteral("SCORE PROMPT %1 (%2)").arg(i + 27).arg(44243 - i * 300); },
     [](int i) { return QString::number(i + 27); }},
    // Prompt descriptions that differ in the middle.
    {"MiddleDiffers12", 12,
     [](int i) { return QStringLiteral("Floor %1 wash basins and taps clean (%2)").arg(i + 1).arg(120 - i); },
     [](int i) { return QString::number(i + 1); }},
};

struct LabelledPoint {
  int point;
  QString text;
};

// The texts each point's name becomes in `room` pixels.
class TellApartTest : public ::testing::TestWithParam<LabelShape> {};

TEST_P(TellApartTest, ShortenedNamesStayDifferentVisibleAndInTheirRoom) {
  const LabelShape& shape = GetParam();
  const QFont font(QStringLiteral("DejaVu Sans"), 8);
  const QFontMetricsF metrics(font);
  QStringList names;
  for (int i = 0; i < shape.points; ++i) names << graphs::LabelName(shape.label(i));
  for (const double room : {40.0, 60.0, 90.0}) {
    const QStringList texts = graphs::TellApart(names, font, room);
    ASSERT_EQ(texts.size(), names.size());
    QSet<QString> seen;
    for (int i = 0; i < texts.size(); ++i) {
      const QString& text = texts[i];
      EXPECT_LE(metrics.horizontalAdvance(text), room) << text.toStdString();
      for (const QChar c : text)
        EXPECT_TRUE(c.category() != QChar::Other_Format && c.category() != QChar::Other_Control) << text.toStdString();
      EXPECT_TRUE(text.contains(shape.key(i))) << room << " " << text.toStdString();
      EXPECT_FALSE(seen.contains(text)) << room << " " << text.toStdString();
      seen.insert(text);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, TellApartTest, ::testing::ValuesIn(kLabelShapes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CategoryLabels, AValueGoesBeforeTheNameIsShortened) {
  const QFont font(QStringLiteral("DejaVu Sans"), 8);
  const QFontMetricsF metrics(font);
  EXPECT_EQ(graphs::LabelName("Audit 3 (82.5)"), "Audit 3");
  EXPECT_EQ(graphs::LabelName("Floors clean"), "Floors clean");
  EXPECT_EQ(graphs::LabelName("Floors (and walls) clean"), "Floors (and walls) clean");
  const std::vector<QString> labels = {"CLASS (65.00)", "OFFICE (70.00)", "STAIRS (81.25)"};
  // Room for the whole labels: as they are, flat.
  graphs::CategoryLabels plan =
      graphs::PlanCategoryLabels(labels, font, metrics.horizontalAdvance("OFFICE (70.00)") + 10, 100,
                                 graphs::CategorySide::Bottom);
  EXPECT_EQ(plan.angle, 0);
  EXPECT_EQ(plan.texts, QStringList({"CLASS (65.00)", "OFFICE (70.00)", "STAIRS (81.25)"}));
  // Room for the names only: the values go, the names stay whole and flat.
  plan = graphs::PlanCategoryLabels(labels, font, metrics.horizontalAdvance("STAIRS") + 10, 100,
                                    graphs::CategorySide::Bottom);
  EXPECT_EQ(plan.angle, 0);
  EXPECT_EQ(plan.texts, QStringList({"CLASS", "OFFICE", "STAIRS"}));
  // Narrower still: upright, whole while they fit their length.
  plan = graphs::PlanCategoryLabels(labels, font, 20, 200, graphs::CategorySide::Bottom);
  EXPECT_EQ(plan.angle, -90);
  EXPECT_EQ(plan.step, 1);
  EXPECT_EQ(plan.texts, QStringList({"CLASS (65.00)", "OFFICE (70.00)", "STAIRS (81.25)"}));
  plan = graphs::PlanCategoryLabels(labels, font, 20, metrics.horizontalAdvance("OFFICE") + 1,
                                    graphs::CategorySide::Bottom);
  EXPECT_EQ(plan.texts, QStringList({"CLASS", "OFFICE", "STAIRS"}));
  // Beside horizontal bars the texts lie flat, one each line.
  plan = graphs::PlanCategoryLabels(labels, font, (metrics.height() + graphs::kCategoryLabelGap) / 2, 200,
                                    graphs::CategorySide::Left);
  EXPECT_EQ(plan.angle, 0);
  EXPECT_EQ(plan.step, 2);
  EXPECT_EQ(plan.texts, QStringList({"CLASS (65.00)", "", "STAIRS (81.25)"}));
}

// The texts the page's chart shows along its category axis, as laid out on
// the page: whatever draws them (the axis or the chart), the visible text
// items below the plot area (beside it for horizontal bars), in axis order,
// each with the point whose share of the axis holds its middle.
struct DrawnLabel {
  int point;
  QString text;
  QRectF place;  // scene coordinates
};

std::vector<DrawnLabel> DrawnLabels(QChart* chart, int points, bool sideways) {
  const QRectF plot = chart->mapRectToScene(chart->plotArea());
  const double share = (sideways ? plot.height() : plot.width()) / points;
  std::vector<DrawnLabel> drawn;
  for (QGraphicsItem* item : chart->scene()->items()) {
    if (!item->isVisible() || (item->parentItem() != nullptr && !item->parentItem()->isVisible())) continue;
    QString text;
    if (auto* rich = dynamic_cast<QGraphicsTextItem*>(item)) text = rich->toPlainText();
    if (auto* simple = dynamic_cast<QGraphicsSimpleTextItem*>(item)) text = simple->text();
    if (text.isEmpty()) continue;
    const QRectF place = item->sceneBoundingRect();
    const QPointF middle = place.center();
    if (sideways ? (place.right() > plot.left() + 1 || middle.y() < plot.top() || middle.y() > plot.bottom())
                 : (place.top() < plot.bottom() - 1 || middle.x() < plot.left() || middle.x() > plot.right()))
      continue;
    const double along = sideways ? plot.bottom() - middle.y() : middle.x() - plot.left();
    drawn.push_back({static_cast<int>(along / share), text, place});
  }
  std::sort(drawn.begin(), drawn.end(), [](const DrawnLabel& a, const DrawnLabel& b) { return a.point < b.point; });
  return drawn;
}

// Draws the graph's points in `style` and lays the page out as the program
// shows it; the chart as drawn.
QChart* ShowDrawn(graphs::GraphControl& graph, int style, QWidget& form, QWidget& page) {
  graph.SetPlotStyle(style);
  graph.SetChartVisible(true);
  graph.RunChartAction(graphs::kRedraw);
  form.show();
  page.grab();
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  return graph.DrawnChart();
}

struct AxisCase {
  LabelShape shape;
  int style;
};

void PrintTo(const AxisCase& c, std::ostream* os) { *os << c.shape.name << " style " << c.style; }

class ChartLabelsTest : public GraphsTest, public ::testing::WithParamInterface<AxisCase> {
 protected:
  // Draws the case's points on the page's graph control and lays the page
  // out as the program shows it.
  QChart* DrawOnThePage(const LabelShape& shape, int style) {
    graphs::GraphControl& graph = Graph();
    graph.SetPointCount(shape.points);
    for (int i = 0; i < shape.points; ++i) {
      graph.SetPointLabel(i, shape.label(i));
      graph.SetPointValue(0, i, float(50 + i % 40));
    }
    graph.SetAxisLabels(QString(), QStringLiteral("Overall Score"));
    graph.ShowReferenceLines(true);
    graph.SetReferenceLine(5, 75, QStringLiteral("75.00% Acceptable Score"));
    return ShowDrawn(graph, style, Form(), Page());
  }
};

TEST_P(ChartLabelsTest, EachPointsTextIsItsOwnVisibleAndFitsItsShare) {
  const LabelShape& shape = GetParam().shape;
  const bool sideways = GetParam().style == graphs::kStyleSideLine;
  QChart* chart = DrawOnThePage(shape, GetParam().style);
  ASSERT_NE(chart, nullptr);
  const QRectF plot = chart->mapRectToScene(chart->plotArea());
  const QRectF whole = chart->mapRectToScene(chart->rect());
  const double share = (sideways ? plot.height() : plot.width()) / shape.points;
  const std::vector<DrawnLabel> drawn = DrawnLabels(chart, shape.points, sideways);
  ASSERT_GE(drawn.size(), std::min<std::size_t>(shape.points, 8)) << shape.name;
  QSet<QString> seen;
  for (std::size_t k = 0; k < drawn.size(); ++k) {
    const DrawnLabel& label = drawn[k];
    const std::string said = label.text.toStdString();
    // Its own point's: the part of the name that tells it apart is there.
    EXPECT_TRUE(label.text.contains(shape.key(label.point))) << said << " under point " << label.point;
    EXPECT_FALSE(seen.contains(label.text)) << said;
    seen.insert(label.text);
    for (const QChar c : label.text)
      EXPECT_TRUE(c.category() != QChar::Other_Format && c.category() != QChar::Other_Control) << said;
    // Whole inside the chart, and within the shares of the points it stands
    // for: its own and the unlabelled ones up to the next text.
    EXPECT_TRUE(whole.contains(label.place)) << said;
    const int before = k > 0 ? drawn[k - 1].point : -1;
    const int after = k + 1 < drawn.size() ? drawn[k + 1].point : shape.points;
    // (A text at either end has one neighbour only.)
    const int points = before < 0 ? after - label.point
                       : k + 1 == drawn.size() ? label.point - before
                                               : std::min(label.point - before, after - label.point);
    EXPECT_LE(sideways ? label.place.height() : label.place.width(), share * points + 0.5) << said;
    if (k > 0) {
      const QRectF& last = drawn[k - 1].place;
      EXPECT_FALSE(last.intersects(label.place)) << said << " runs into " << drawn[k - 1].text.toStdString();
    }
  }
  Form().hide();
}

TEST_P(ChartLabelsTest, HoveringAPointShowsItsWholeLabelAndValue) {
  const LabelShape& shape = GetParam().shape;
  const bool sideways = GetParam().style == graphs::kStyleSideLine;
  QChart* chart = DrawOnThePage(shape, GetParam().style);
  ASSERT_NE(chart, nullptr);
  auto* view = Graph().findChild<QChartView*>();
  ASSERT_NE(view, nullptr);
  const QRectF plot = chart->plotArea();
  const double share = (sideways ? plot.height() : plot.width()) / shape.points;
  for (const int point : {0, shape.points / 2, shape.points - 1}) {
    const QPointF inChart = sideways ? QPointF(plot.left() + 2, plot.bottom() - (point + 0.5) * share)
                                     : QPointF(plot.left() + (point + 0.5) * share, plot.bottom() - 2);
    const QPoint at = view->mapFromScene(chart->mapToScene(inChart));
    QHelpEvent help(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &help);
    EXPECT_TRUE(QToolTip::isVisible()) << point;
    EXPECT_EQ(QToolTip::text(), shape.label(point) + "\nOverall Score: " + QString::number(50 + point % 40)) << point;
  }
  QToolTip::hideText();
  Form().hide();
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ChartLabelsTest,
    ::testing::Values(AxisCase{kLabelShapes[0], graphs::kStyleBar}, AxisCase{kLabelShapes[1], graphs::kStyleBar},
                      AxisCase{kLabelShapes[2], graphs::kStyleBar}, AxisCase{kLabelShapes[3], graphs::kStyleBar},
                      AxisCase{kLabelShapes[4], graphs::kStyleBar}, AxisCase{kLabelShapes[0], graphs::kStyleLine},
                      AxisCase{kLabelShapes[1], graphs::kStyleSideLine},
                      AxisCase{kLabelShapes[3], graphs::kStyleSideLine},
                      AxisCase{kLabelShapes[4], graphs::kStyleSideLine}),
    [](const auto& info) {
      return std::string(info.param.shape.name) + "Style" + std::to_string(info.param.style);
    });

// The few labels of the sample building stand whole, or at least with their
// names whole, as drawn on the page.
TEST_F(GraphsTest, FewLabelsShowTheirNamesWhole) {
  const std::vector<QString> labels = {"CLASS (65.00)", "CORRIDOR (72.50)", "OFFICE (81.25)", "RESTROOM (55.41)",
                                       "STAIRS (90.00)"};
  for (const int style : {int(graphs::kStyleBar), int(graphs::kStyleSideLine)}) {
    graphs::GraphControl& graph = Graph();
    graph.SetPointCount(int(labels.size()));
    for (std::size_t i = 0; i < labels.size(); ++i) {
      graph.SetPointLabel(int(i), labels[i]);
      graph.SetPointValue(0, int(i), 70);
    }
    const auto drawn =
        DrawnLabels(ShowDrawn(graph, style, Form(), Page()), int(labels.size()), style == graphs::kStyleSideLine);
    ASSERT_EQ(drawn.size(), labels.size()) << style;
    for (const DrawnLabel& label : drawn) {
      const QString& whole = labels[std::size_t(label.point)];
      EXPECT_TRUE(label.text == whole || label.text == graphs::LabelName(whole))
          << style << " " << label.text.toStdString();
    }
    Form().hide();
  }
}

// ---- The sample building, every entry in every style.

class SampleBuildingTest : public fixtures::StartedProgramTest {
 protected:
  void SetUp() override {
    fixtures::StartedProgramTest::SetUp();
    ASSERT_FALSE(Start().has_value());
  }
};

TEST_F(SampleBuildingTest, EveryTrendEntryDrawsInEveryStyle) {
  graphs::GraphsPage& page = *Form().Graphs;
  ASSERT_EQ(page.Combo1->count(), 7);
  for (int trend = 0; trend < page.Combo1->count(); ++trend) {
    for (int style = 0; style < 6; ++style) {
      page.Combo2->setCurrentIndex(style);
      page.Combo1->setCurrentIndex(trend);
      page.Command9_Click();
      const bool pie = style == 4;
      EXPECT_EQ(page.ShownChart, pie ? 2 : 1) << trend << " " << style;
      const graphs::ChartControl& shown =
          pie ? static_cast<graphs::ChartControl&>(*page.Pepcoa1) : static_cast<graphs::ChartControl&>(*page.Pegoa1);
      EXPECT_FALSE(shown.isHidden()) << trend << " " << style;
      EXPECT_GT(shown.PointCount(), 0) << trend << " " << style;
      ASSERT_NE(shown.DrawnChart(), nullptr);
      EXPECT_FALSE(shown.DrawnChart()->series().isEmpty()) << trend << " " << style;
    }
  }
  EXPECT_TRUE(Ui().MessageBoxes().empty()) << Ui().MessageBoxes().front().Describe().toStdString();
}

TEST_F(SampleBuildingTest, TheFocusedChartShowsItsFocusPlainlyInEachStyle) {
  Form().show();
  QApplication::setActiveWindow(&Form());
  Form().TabStrip1->SelectTab(4);
  graphs::GraphsPage& page = *Form().Graphs;
  for (const int style : {0, 4}) {  // the graph, the pie chart
    page.Combo2->setCurrentIndex(style);
    page.Command9_Click();
    graphs::ChartControl& shown =
        style == 4 ? static_cast<graphs::ChartControl&>(*page.Pepcoa1) : static_cast<graphs::ChartControl&>(*page.Pegoa1);
    const QStringList faults = testsupport::FocusMarkFaults(shown);
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
  }
}

}  // namespace
