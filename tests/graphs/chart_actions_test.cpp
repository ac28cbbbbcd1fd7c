// The chart actions (export, print, full screen) and the charts as drawn: a
// grab of the page, and every trend entry in every style on the sample
// building.
#include <gtest/gtest.h>

#include <QChart>
#include <QFile>
#include <QImage>
#include <QSvgRenderer>

#include <memory>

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

TEST_F(ChartActionsTest, PrintWithoutAPrinterPrintsNothing) {
  const QString out = TempRoot() + "printed.pdf";
  report::SetPrinting(std::make_unique<report::PdfPrinting>(out, QString()));
  Page().XPButton1_Click(1);
  EXPECT_FALSE(QFile::exists(out));
}

TEST_F(ChartActionsTest, FullScreenShowsTheChartThroughTheSeam) {
  bool maximised = false;
  Ui().OnModal(QStringLiteral("ChartFullScreen"), [&](QWidget& window) {
    maximised = window.windowState().testFlag(Qt::WindowMaximized);
    return 0;
  });
  Page().XPButton1_Click(0);
  EXPECT_TRUE(maximised);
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
