// The chart actions (export, print, full screen) and the charts as drawn: a
// grab of the page, and every trend entry in every style on the sample
// building.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QChart>
#include <QFontMetrics>
#include <QSet>
#include <QFile>
#include <QImage>
#include <QScreen>
#include <QSvgRenderer>

#include <memory>
#include <vector>

#include "graphs_fixture.h"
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

// ---- Category labels that stay readable with many points.

TEST(CategoryLabels, FewLabelsStandAsGivenManyTurnUprightShortenedAndThinned) {
  const QFont font(QStringLiteral("DejaVu Sans"), 8);
  const auto labels = [](int n, const QString& stem) {
    std::vector<QString> out;
    for (int i = 0; i < n; ++i) out.push_back(stem + QString::number(i));
    return out;
  };
  // Few short labels: as they are.
  graphs::CategoryLabels plan = graphs::ReadableCategoryLabels(labels(4, "Jan "), font, 460);
  EXPECT_EQ(plan.angle, 0);
  EXPECT_EQ(plan.texts, QStringList({"Jan 0", "Jan 1", "Jan 2", "Jan 3"}));

  // Many long ones: upright, each shortened, as many labelled as fit.
  plan = graphs::ReadableCategoryLabels(labels(12, "Facilities management "), font, 460);
  EXPECT_EQ(plan.angle, -90);
  EXPECT_EQ(plan.step, 1);
  ASSERT_EQ(plan.texts.size(), 12);
  QSet<QString> seen;
  for (QString text : plan.texts) {
    text.remove(QChar(0x200B)).remove(QChar(0x200C));
    EXPECT_LE(text.size(), graphs::MaxUprightLabel);
    EXPECT_LE(QFontMetrics(font).horizontalAdvance(text), QFontMetrics(font).averageCharWidth() * (graphs::MaxUprightLabel - 4));
    // Shortened in the middle: the numbers at their ends still tell them
    // apart to the eye.
    EXPECT_TRUE(text.startsWith("Faci")) << text.toStdString();
    EXPECT_TRUE(text.contains("...")) << text.toStdString();
    seen.insert(text);
  }
  EXPECT_EQ(seen.size(), 12);

  // More points than upright lines fit: every step-th labelled, all distinct.
  plan = graphs::ReadableCategoryLabels(labels(500, "R"), font, 460);
  EXPECT_EQ(plan.angle, -90);
  EXPECT_GT(plan.step, 1);
  // Each shown label's share of the room (counted for one more) holds a
  // line and the chart's padding of 4 pixels on either side.
  const int line = QFontMetrics(font).height() + 2 + 2 * 4;
  const int shown = (500 + plan.step - 1) / plan.step;
  EXPECT_LE((shown + 1) * line, 460);
  EXPECT_GT((500 + plan.step - 2) / (plan.step - 1) + 1, 460 / line);  // no smaller step fits
  EXPECT_EQ(QSet<QString>(plan.texts.begin(), plan.texts.end()).size(), 500);
  EXPECT_EQ(plan.texts[0], "R0");
  EXPECT_EQ(plan.texts[plan.step], "R" + QString::number(plan.step));
  EXPECT_TRUE(plan.texts[1].remove(QChar(0x200B)).remove(QChar(0x200C)).isEmpty());
}

TEST_F(GraphsTest, AGraphOfManyRoomTypesLabelsItsAxisReadably) {
  for (int i = 0; i < 60; ++i) {
    const QByteArray type = "RT" + QByteArray::number(i);
    const QByteArray room = QByteArray::number(1000 + i);
    Code(0, type.constData());
    Room(room.constData(), type.constData());
    Audit(i + 1, room.constData(), "2024-01-02", 50 + i % 40);
  }
  Page().Combo2->setCurrentIndex(0);
  ASSERT_TRUE(Draw(1));
  ASSERT_NE(Graph().DrawnChart(), nullptr);
  QChart* chart = Graph().DrawnChart();
  const auto axes = chart->axes(Qt::Horizontal);
  ASSERT_FALSE(axes.isEmpty());
  auto* axis = qobject_cast<QCategoryAxis*>(axes.first());
  ASSERT_NE(axis, nullptr);
  EXPECT_EQ(axis->labelsAngle(), -90);
  // Every room type has its bar; every few of them a label.
  const auto bars = chart->series();
  ASSERT_FALSE(bars.isEmpty());
  auto* series = qobject_cast<QBarSeries*>(bars.first());
  ASSERT_NE(series, nullptr);
  ASSERT_EQ(series->barSets().size(), 1);
  EXPECT_GE(series->barSets().first()->count(), 50);
  const QStringList labels = axis->categoriesLabels();
  EXPECT_GE(labels.size(), 10);
  for (const QString& label : labels) EXPECT_LE(label.size(), graphs::MaxUprightLabel);

  // Laid out at the page's size, the chart draws each of them whole: none is
  // cut to "...".
  Form().show();
  Page().grab();
  QApplication::processEvents();
  QStringList drawn;
  for (QGraphicsItem* item : chart->scene()->items()) {
    if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text != nullptr && text->isVisible())
      drawn << text->toPlainText();
  }
  for (const QString& label : labels) EXPECT_TRUE(drawn.contains(label)) << label.toStdString();
  EXPECT_FALSE(drawn.contains(QStringLiteral("..."))) << drawn.join(" | ").toStdString();
  Form().hide();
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

}  // namespace
