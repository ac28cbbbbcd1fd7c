// The report window and the printer seam.
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

#include "report_fixture.h"
#include "support/large_building.h"

namespace report_test {
namespace {

using report::ReportControl;
using report::ReportWindow;

class WindowTest : public ReportTest {
 protected:
  // A window of the several-page listing.
  ReportWindow* OpenListing(ReportControl& c) {
    bench::LargeBuildingShape shape;
    shape.rooms = 6;
    shape.auditsPerRoom = 20;
    shape.scoresPerAudit = 1;
    shape.commentsPerAudit = 0;
    building_ = DataFolder() + "ZNT_MANY.MDB";
    bench::WriteLargeBuilding(building_, shape);
    Prepare(c, Template("audit_pages.rpt"), 0);
    EXPECT_EQ(c.PrintJob(), 0) << c.LastErrorText().toStdString();
    return c.LastWindow();
  }
};

TEST_F(WindowTest, ZoomAndPageNavigation) {
  ReportControl c;
  ReportWindow* w = OpenListing(c);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_FALSE(w->isModal());
  ASSERT_GE(w->PageCount(), 3);
  EXPECT_EQ(w->Zoom(), 100);
  const QSize at100 = w->pageView->size();

  c.SetZoom(75);
  EXPECT_EQ(w->Zoom(), 75);
  EXPECT_EQ(w->zoomBox->currentText(), "75%");
  EXPECT_LT(w->pageView->width(), at100.width());
  c.SetZoom(125);
  EXPECT_EQ(w->zoomBox->currentText(), "125%");
  const QSize at125 = w->pageView->size();
  // The page grows with the zoom (the gap around it stays).
  EXPECT_NEAR((at125.width() - 24) / double(at100.width() - 24), 1.25, 0.01);
  EXPECT_NEAR((at125.height() - 24) / double(at100.height() - 24), 1.25, 0.01);

  w->zoomBox->setCurrentIndex(3);  // fit to width
  EXPECT_TRUE(w->FitsToWidth());
  EXPECT_LE(w->pageView->width(), w->scrollArea->viewport()->width());
  EXPECT_GT(w->pageView->width(), w->scrollArea->viewport()->width() - 40);
  w->zoomBox->setCurrentIndex(1);
  EXPECT_EQ(w->Zoom(), 100);

  const int pages = w->PageCount();
  EXPECT_EQ(w->pageLabel->text(), QString("Page 1 of %1").arg(pages));
  EXPECT_FALSE(w->previousButton->isEnabled());
  w->nextButton->click();
  EXPECT_EQ(w->CurrentPage(), 1);
  EXPECT_EQ(w->pageLabel->text(), QString("Page 2 of %1").arg(pages));
  w->lastButton->click();
  EXPECT_EQ(w->CurrentPage(), pages - 1);
  EXPECT_FALSE(w->nextButton->isEnabled());
  w->previousButton->click();
  EXPECT_EQ(w->CurrentPage(), pages - 2);
  w->firstButton->click();
  EXPECT_EQ(w->CurrentPage(), 0);
  w->closeButton->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(c.LastWindow(), nullptr);  // closed windows are deleted
  c.SetZoom(75);                       // nothing to zoom: no effect, no failure
}

TEST_F(WindowTest, GrabShowsToolbarAboveThePaper) {
  ReportControl c;
  Prepare(c, Template("audits_by_room.rpt"), 0);
  ASSERT_EQ(c.PrintJob(), 0);
  ReportWindow* w = c.LastWindow();
  ASSERT_NE(w, nullptr);
  w->resize(900, 700);
  const QImage image = w->grab().toImage();
  ASSERT_EQ(image.size(), QSize(900, 700));
  // The toolbar stands above the page area, the buttons in one row.
  const QRect area(w->scrollArea->mapTo(w, QPoint(0, 0)), w->scrollArea->size());
  EXPECT_GT(area.top(), w->printButton->geometry().bottom());
  EXPECT_EQ(w->printButton->geometry().top(), w->closeButton->geometry().top());
  EXPECT_LT(w->nextButton->geometry().right(), w->zoomBox->geometry().left());
  EXPECT_GT(area.height(), 500);
  // Inside the area: the grey surround, then white paper from the gap on.
  const QPoint paper = w->pageView->mapTo(w, QPoint(12, 12));
  EXPECT_EQ(image.pixelColor(paper + QPoint(2, 2)), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(paper - QPoint(4, 4)), QColor(128, 128, 128));
  // Something is drawn on the paper: the page header's rule below the heading.
  int dark = 0;
  for (int y = paper.y(); y < std::min(image.height(), paper.y() + 200); ++y)
    for (int x = paper.x(); x < std::min(image.width(), paper.x() + 400); ++x)
      if (qGray(image.pixel(x, y)) < 100) ++dark;
  EXPECT_GT(dark, 50);
  w->close();
}

TEST_F(WindowTest, PrintAndExportFromTheWindow) {
  ReportControl c;
  Prepare(c, Template("audits_by_room.rpt"), 0);
  ASSERT_EQ(c.PrintJob(), 0);
  ReportWindow* w = c.LastWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(seam_->jobs(), 0);  // the window did not print

  const QString exported = TempRoot() + "export.pdf";
  Ui().ExpectSaveFile(exported, QStringLiteral("Export PDF"));
  w->exportButton->click();
  EXPECT_TRUE(Lines(PdfText(exported)).contains("Average: 86.00"));
  Ui().ExpectSaveFile("", QStringLiteral("Export PDF"));  // cancelled
  EXPECT_FALSE(w->ExportPdf());

  w->printButton->click();
  EXPECT_EQ(seam_->jobs(), 1);
  EXPECT_TRUE(Lines(PdfText(printed_)).contains("101 RECEPTION"));

  report::SetPrinting(std::make_unique<report::PdfPrinting>(printed_, ""));
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("CANNOT PRINT"));
  EXPECT_FALSE(w->PrintReport());
  EXPECT_EQ(Ui().Last(testsupport::UiCallKind::MsgBox).text, "There is no printer to print the report on.");
  w->close();
}

TEST_F(WindowTest, ZoomReachesOnlyTheWindowOfTheLastJob) {
  ReportControl c;
  Prepare(c, Template("audits_by_room.rpt"), 0);
  ASSERT_EQ(c.PrintJob(), 0);
  QPointer<ReportWindow> first = c.LastWindow();
  ASSERT_EQ(c.PrintJob(), 0);
  QPointer<ReportWindow> second = c.LastWindow();
  ASSERT_NE(first, second);
  c.SetZoom(75);
  EXPECT_EQ(first->Zoom(), 100);
  EXPECT_EQ(second->Zoom(), 75);
  EXPECT_TRUE(first->isVisible());  // several windows stay open

  c.SetDestination(1);
  ASSERT_EQ(c.PrintJob(), 0);
  EXPECT_EQ(c.LastWindow(), nullptr);
  c.SetZoom(125);
  c.SetSelectionFormula("{Audit Main.Nothing} = 1");
  EXPECT_NE(c.PrintJob(), 0);
  c.SetZoom(125);
  EXPECT_EQ(first->Zoom(), 100);
  EXPECT_EQ(second->Zoom(), 75);
  first->close();
  second->close();
}

TEST_F(WindowTest, DestinationOneWritesThroughThePrinterSeam) {
  ReportControl c;
  Prepare(c, Template("audits_by_room.rpt"), 1);
  ASSERT_FALSE(QFileInfo::exists(printed_));
  ASSERT_EQ(c.PrintJob(), 0);
  EXPECT_EQ(c.LastWindow(), nullptr);
  EXPECT_EQ(seam_->jobs(), 1);
  EXPECT_TRUE(Lines(PdfText(printed_)).contains("Page 1 of 1"));
}

TEST(PrinterSeamTest, NoDefaultPrinterGivesAnEmptyName) {
  // No print server answers here.
  qputenv("CUPS_SERVER", "/nonexistent/cups.sock");
  report::QtPrinting printing;
  EXPECT_EQ(printing.DefaultPrinterName(), "");
  EXPECT_EQ(printing.CurrentPrinterName(), "");
  EXPECT_EQ(printing.OpenJob("job", QPageLayout()), nullptr);
}

}  // namespace
}  // namespace report_test
