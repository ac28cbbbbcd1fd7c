// The report window and the printer seam.
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardPaths>

#include <cstdlib>
#include <memory>

#include "platform/report/report_progress.h"
#include "support/announcements.h"
#include "report_fixture.h"
#include "support/layout_check.h"

namespace report_test {
namespace {

using report::ReportControl;
using report::ReportWindow;

class WindowTest : public ReportTest {
 protected:
  // A window of the several-page listing.
  ReportWindow* OpenListing(ReportControl& c) {
    UseGeneratedBuilding(QStringLiteral("ZNT_MANY.MDB"), 6, 20, 1);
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
  w->SetZoom(100);
  EXPECT_EQ(w->Zoom(), 100);
  const QSize at100 = w->pageView->size();

  w->SetZoom(75);
  EXPECT_EQ(w->Zoom(), 75);
  EXPECT_EQ(w->zoomBox->currentText(), "75%");
  EXPECT_LT(w->pageView->width(), at100.width());
  w->SetZoom(125);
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
  EXPECT_EQ(w->pageBox->text(), QString("Page 1 of %1").arg(pages));
  EXPECT_FALSE(w->previousButton->isEnabled());
  w->nextButton->click();
  EXPECT_EQ(w->CurrentPage(), 1);
  EXPECT_EQ(w->pageBox->text(), QString("Page 2 of %1").arg(pages));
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

// The zoom box shows the zoom in use, also one its list lacks (as the window
// chooses to show a page's width on a small screen), and goes on working.
TEST_F(WindowTest, TheZoomBoxShowsTheZoomInUse) {
  ReportControl c;
  ReportWindow* w = OpenListing(c);
  ASSERT_NE(w, nullptr);
  struct Step {
    int zoom;  // 0: fit to width
    const char* shown;
  };
  const Step steps[] = {{87, "87%"}, {100, "100%"}, {64, "64%"}, {93, "93%"}, {0, "Fit to width"}, {125, "125%"}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.shown);
    if (step.zoom == 0)
      w->FitToWidth();
    else
      w->SetZoom(step.zoom);
    EXPECT_EQ(w->zoomBox->currentText(), QString::fromUtf8(step.shown));
    if (step.zoom != 0) {
      EXPECT_EQ(w->Zoom(), step.zoom);
    }
  }
  // A zoom of its own goes when a listed one is chosen, and choosing it
  // again keeps it.
  EXPECT_EQ(w->zoomBox->count(), 4);
  w->SetZoom(87);
  ASSERT_EQ(w->zoomBox->count(), 5);
  w->zoomBox->setCurrentIndex(0);
  EXPECT_EQ(w->Zoom(), 75);
  EXPECT_EQ(w->zoomBox->count(), 4);
  // The window opened on a screen too narrow for the page's width at 100%.
  w->OpenAt(400, nullptr);
  EXPECT_LT(w->Zoom(), 400);
  EXPECT_EQ(w->zoomBox->currentText(), QStringLiteral("%1%").arg(w->Zoom()));
  w->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(WindowTest, GrabShowsToolbarAboveThePaper) {
  ReportControl c;
  Prepare(c, Template("audits_by_room.rpt"), 0);
  ASSERT_EQ(c.PrintJob(), 0);
  ReportWindow* w = c.LastWindow();
  ASSERT_NE(w, nullptr);
  w->resize(900, 700);
  w->SetZoom(100);  // the rule below the heading a pixel thick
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
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("REPORT SAVED"));
  w->exportButton->click();
  EXPECT_TRUE(Lines(PdfText(exported)).contains("Average: 86.00"));
  const auto saved = Ui().Last(testsupport::UiCallKind::MsgBox);
  EXPECT_EQ(saved.text, "The report has been saved to " + exported + ".");
  EXPECT_EQ(saved.icon, ui::Icon::Information);
  EXPECT_EQ(saved.buttons, ui::Buttons::OK);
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
  const int firstZoom = first->Zoom();
  c.SetZoom(75);
  EXPECT_EQ(first->Zoom(), firstZoom);
  EXPECT_EQ(second->Zoom(), 75);
  EXPECT_TRUE(first->isVisible());  // several windows stay open

  c.SetDestination(1);
  ASSERT_EQ(c.PrintJob(), 0);
  EXPECT_EQ(c.LastWindow(), nullptr);
  c.SetZoom(125);
  c.SetSelectionFormula("{Audit Main.Nothing} = 1");
  EXPECT_NE(c.PrintJob(), 0);
  c.SetZoom(125);
  EXPECT_EQ(first->Zoom(), firstZoom);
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

void Press(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QCoreApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QCoreApplication::sendEvent(target, &release);
}

// Presses Cancel on the progress window shown, at the n-th step that takes its input.
void CancelAtStep(testsupport::ScriptedInteraction& ui, int n) {
  auto steps = std::make_shared<int>(0);
  ui.SetKeepPaintingHook([steps, n](bool modalInput) {
    if (!modalInput || ++*steps != n) return;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* progress = qobject_cast<report::ReportProgress*>(w); progress && progress->isVisible())
        progress->cancelButton->click();
  });
}

TEST_F(WindowTest, OpensCentredShowingAPageWholeWidth) {
  ReportControl c;
  ReportWindow* w = OpenListing(c);  // a landscape page
  ASSERT_NE(w, nullptr);
  auto wholeWidth = [&] {
    return w->pageView->width() <= w->scrollArea->viewport()->width() && w->scrollArea->horizontalScrollBar()->maximum() == 0;
  };
  EXPECT_TRUE(wholeWidth()) << w->pageView->width() << " in " << w->scrollArea->viewport()->width();
  // Centred over the screen here (no main window): across when it fits, else
  // from the screen's left edge.
  const QRect free = w->screen()->availableGeometry();
  const QRect frame = w->frameGeometry();
  if (frame.width() <= free.width()) {
    EXPECT_LE(std::abs(frame.center().x() - free.center().x()), 2);
  } else {
    EXPECT_EQ(frame.left(), free.left());
  }
  EXPECT_LE(std::abs(frame.center().y() - free.center().y()), 2);
  EXPECT_LE(frame.height(), free.height());
  // The runner's zoom: as large as still shows the whole width.
  c.SetZoom(125);
  EXPECT_TRUE(wholeWidth());
  EXPECT_LE(w->Zoom(), 125);
  c.SetZoom(10);
  EXPECT_EQ(w->Zoom(), 10);
  EXPECT_TRUE(wholeWidth());
  w->close();
}

TEST_F(WindowTest, KeysTurnPagesPrintAndClose) {
  ReportControl c;
  ReportWindow* w = OpenListing(c);
  ASSERT_NE(w, nullptr);
  const int last = w->PageCount() - 1;
  ASSERT_GE(last, 2);
  QWidget* area = w->scrollArea;
  Press(area, Qt::Key_PageDown);
  EXPECT_EQ(w->CurrentPage(), 1);
  Press(w->scrollArea->viewport(), Qt::Key_PageDown);
  EXPECT_EQ(w->CurrentPage(), 2);
  Press(area, Qt::Key_PageUp);
  EXPECT_EQ(w->CurrentPage(), 1);
  Press(area, Qt::Key_End);
  EXPECT_EQ(w->CurrentPage(), last);
  EXPECT_EQ(w->pageBox->text(), QString("Page %1 of %1").arg(last + 1));
  Press(w->nextButton, Qt::Key_Home);  // from any control
  EXPECT_EQ(w->CurrentPage(), 0);
  Press(w->pageBox, Qt::Key_PageDown);  // one page, also in the page box
  EXPECT_EQ(w->CurrentPage(), 1);

  // A number typed into the page box goes to that page.
  w->pageBox->setFocus();
  w->pageBox->selectAll();
  Press(w->pageBox, Qt::Key_3, Qt::NoModifier, "3");
  Press(w->pageBox, Qt::Key_Return);
  EXPECT_EQ(w->CurrentPage(), 2);
  EXPECT_EQ(w->pageBox->text(), QString("Page 3 of %1").arg(last + 1));

  EXPECT_EQ(seam_->jobs(), 0);
  Press(w->zoomBox, Qt::Key_P, Qt::ControlModifier);
  EXPECT_EQ(seam_->jobs(), 1);
  EXPECT_TRUE(w->isVisible());
  Press(area, Qt::Key_Escape);
  EXPECT_FALSE(w->isVisible());
}

TEST_F(WindowTest, CancelDuringThePdfExportLeavesNoFileAndTheOldOneAsItWas) {
  ReportControl c;
  ReportWindow* w = OpenListing(c);
  ASSERT_NE(w, nullptr);
  const QString folder = TempRoot() + "pdfs/";
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString target = folder + "listing.pdf";
  {
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the older file");
  }
  CancelAtStep(Ui(), 2);
  Ui().ExpectSaveFile(target, "Export PDF");
  EXPECT_FALSE(w->ExportPdf());
  EXPECT_GE(Ui().KeepPaintingWithInputCount(), 2);
  QFile old(target);
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), "the older file");
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"listing.pdf"});  // no partial file
  EXPECT_TRUE(Ui().MessageBoxes().empty());  // nothing saved, nothing failed
  EXPECT_EQ(w->findChild<report::ReportProgress*>(), nullptr);

  // Without Cancel the same export is written and said.
  Ui().SetKeepPaintingHook({});
  Ui().ExpectSaveFile(folder + "new.pdf", "Export PDF");
  Ui().ExpectMsgBox(ui::Answer::OK, "REPORT SAVED");
  EXPECT_TRUE(w->ExportPdf());
  EXPECT_EQ(PdfPages(folder + "new.pdf").size(), w->PageCount());
  w->close();
}

// A job is heard through each of its phases to the whole of it, for the
// window and for the printer, and a client that reads its news late (once the
// progress window has gone) hears them as told.
TEST_F(WindowTest, AJobIsHeardThroughEachPhaseToItsWhole) {
  UseGeneratedBuilding(QStringLiteral("ZNT_MANY.MDB"), 6, 20, 1);
  struct Case {
    int destination;
    QStringList phases;
  };
  for (const Case& job : {Case{0, {"Reading the report's data...", "Laying out the report..."}},
                          Case{1, {"Reading the report's data...", "Laying out the report...", "Printing..."}}}) {
    SCOPED_TRACE(job.destination);
    testsupport::Announcements announcements;
    ReportControl c;
    Prepare(c, Template("audit_pages.rpt"), job.destination);
    ASSERT_EQ(c.PrintJob(), 0) << c.LastErrorText().toStdString();
    const QStringList news = announcements.AllNews();
    QStringList told;
    for (const QString& phase : job.phases) {
      ASSERT_TRUE(news.contains(phase)) << phase.toStdString();
      QString last;
      for (const QString& n : news)
        if (n.startsWith(phase + QStringLiteral(": "))) last = n;
      told << last;
    }
    // The data is read without a known whole; the pages are laid out and
    // printed to theirs.
    EXPECT_EQ(told.mid(1), QStringList(job.phases.mid(1)).replaceInStrings(QRegularExpression("$"), ": 100%"));
    EXPECT_EQ(announcements.LateNews(), news);
    if (c.LastWindow() != nullptr) c.LastWindow()->close();
  }
}

TEST_F(WindowTest, CancelWhileTheJobRunsShowsAndPrintsNothing) {
  UseGeneratedBuilding(QStringLiteral("ZNT_MANY.MDB"), 6, 20, 1);
  for (int destination : {0, 1}) {
    SCOPED_TRACE(destination);
    ReportControl c;
    Prepare(c, Template("audit_pages.rpt"), destination);
    CancelAtStep(Ui(), 3);
    EXPECT_EQ(c.PrintJob(), 0);
    EXPECT_EQ(c.LastWindow(), nullptr);
    EXPECT_EQ(c.LastErrorText(), "");
    EXPECT_EQ(seam_->jobs(), 0);
    for (QWidget* w : QApplication::topLevelWidgets()) {
      EXPECT_EQ(qobject_cast<report::ReportProgress*>(w), nullptr);
      if (w->isVisible()) {
        EXPECT_EQ(qobject_cast<ReportWindow*>(w), nullptr);
      }
    }
  }
  EXPECT_TRUE(Ui().MessageBoxes().empty());
}

TEST_F(WindowTest, TheSaveDialogSuggestsTheTitleInThePdfFolderOrTheDocumentsFolderThenTheLastFolder) {
  ReportWindow::ForgetLastPdfFolder();
  ReportControl c;
  Prepare(c, Template("audits_by_room.rpt"), 0);
  c.SetFormula(0, "ShowTitle= 'Audits / rooms'");
  ASSERT_EQ(c.PrintJob(), 0);
  ReportWindow* w = c.LastWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), "Audits / rooms");

  Ui().ExpectSaveFile("", "Export PDF");
  EXPECT_FALSE(w->ExportPdf());
  const auto first = Ui().Last(testsupport::UiCallKind::SaveFile);
  EXPECT_EQ(first.fileName, "Audits - rooms.pdf");
  QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (documents.isEmpty() || !QDir(documents).exists()) documents = QDir::homePath();
  EXPECT_EQ(first.folder, documents + "/");

  // A PDF folder given to the window comes first while it exists.
  const QString data = TempRoot() + "data/";
  ASSERT_TRUE(QDir().mkpath(data));
  w->SetPdfFolder(TempRoot() + "data");
  Ui().ExpectSaveFile("", "Export PDF");
  EXPECT_FALSE(w->ExportPdf());
  EXPECT_EQ(Ui().Last(testsupport::UiCallKind::SaveFile).folder, data);
  w->SetPdfFolder(TempRoot() + "gone");
  Ui().ExpectSaveFile("", "Export PDF");
  EXPECT_FALSE(w->ExportPdf());
  EXPECT_EQ(Ui().Last(testsupport::UiCallKind::SaveFile).folder, documents + "/");

  const QString folder = TempRoot() + "reports/";
  ASSERT_TRUE(QDir().mkpath(folder));
  Ui().ExpectSaveFile(folder + "mine.pdf", "Export PDF");
  Ui().ExpectMsgBox(ui::Answer::OK, "REPORT SAVED");
  EXPECT_TRUE(w->ExportPdf());
  Ui().ExpectSaveFile("", "Export PDF");
  EXPECT_FALSE(w->ExportPdf());
  EXPECT_EQ(Ui().Last(testsupport::UiCallKind::SaveFile).folder, folder);
  ReportWindow::ForgetLastPdfFolder();
  w->close();
}

// The page box shows its whole text ("Page 2059 of 2059", not "Page 1 of
// 205") and every button its caption, as the window opens on the screen (800
// px wide here), at the narrowest the window can be made and when it is wide.
TEST_F(WindowTest, ThePageBoxAndTheButtonsShowTheirWholeTextsAtEveryWidth) {
  for (const int pages : {1, 9, 2059, 12345}) {
    SCOPED_TRACE(pages);
    report::Document doc;
    doc.title = QStringLiteral("Pages");
    doc.pages.resize(static_cast<size_t>(pages));
    ReportWindow w(std::move(doc));
    w.OpenAt(100, nullptr);
    QApplication::processEvents();
    ASSERT_LE(w.frameGeometry().width(), w.screen()->availableGeometry().width());
    const int opened = w.width();
    for (const int width : {opened, w.minimumSizeHint().width(), 1400}) {
      SCOPED_TRACE(width);
      w.resize(width, w.height());
      QApplication::processEvents();
      EXPECT_EQ(w.width(), width);
      const QStringList faults = testsupport::LayoutFaults(w);
      EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    }
    w.close();
  }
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
