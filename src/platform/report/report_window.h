#pragma once
// The report window: a laid-out report on screen, one page at a time, with
// page navigation, zoom, printing and PDF export. Modeless; it stays open after
// the job that opened it, and several may be open at once.
#include <QWidget>

#include "platform/report/document.h"

class QComboBox;
class QPushButton;
class QScrollArea;
class QSpinBox;

namespace report {

class PageView;

class ReportWindow : public QWidget {
  Q_OBJECT

 public:
  explicit ReportWindow(Document doc, QWidget* parent = nullptr);
  // Frees the report's pages and hands the freed memory back to the system.
  ~ReportWindow() override;

  // Sizes the window so that a page's whole width shows at `percent` (within
  // the screen's free area; when the screen is too narrow the zoom goes down
  // until the width shows), centres it over `over` (else over the screen) and
  // shows it.
  void OpenAt(int percent, QWidget* over);

  const Document& document() const { return doc_; }
  int PageCount() const { return doc_.pageCount(); }
  int CurrentPage() const { return page_; }  // counting from 0
  void ShowPage(int page);                    // kept within the pages

  // Zoom in percent of the page's real size (at least 10, at most 400).
  void SetZoom(int percent);
  int Zoom() const { return zoom_; }
  // The zoom at which the page fills the window's width.
  void FitToWidth();
  bool FitsToWidth() const { return fit_; }

  // "Print..." (Ctrl+P): the report on the printer of the printer seam, with a
  // progress window whose Cancel stops it; a message when there is no
  // printer. True when it was printed.
  bool PrintReport();
  // "Export PDF...": asks for a file through the interaction seam (named after
  // the report's title, in the folder last used for a PDF, else the window's
  // PDF folder when it exists, else the user's documents folder) and writes
  // the report there with a progress window; Cancel leaves no file. "REPORT
  // SAVED" says where it went. True when a file was written.
  bool ExportPdf();
  void SetPdfFolder(const QString& folder) { pdfFolder_ = folder; }

  // The name the save dialog suggests for a report titled `title`: the title
  // with each "/" made "-", and ".pdf".
  static QString SuggestedPdfName(const QString& title);
  // Forgets the folder last used for a PDF in this run, so that the next
  // export starts in the window's PDF folder or the documents folder.
  static void ForgetLastPdfFolder();

  // Controls, for the tests and the keyboard. Keys: PageUp and PageDown turn
  // the page, Home and End go to the first and last page, Ctrl+P prints and
  // Escape closes the window.
  QPushButton* firstButton = nullptr;
  QPushButton* previousButton = nullptr;
  QPushButton* nextButton = nullptr;
  QPushButton* lastButton = nullptr;
  QSpinBox* pageBox = nullptr;  // "Page n of m"; a number typed there goes to that page
  QComboBox* zoomBox = nullptr;
  QPushButton* printButton = nullptr;
  QPushButton* exportButton = nullptr;
  QPushButton* closeButton = nullptr;
  QScrollArea* scrollArea = nullptr;
  PageView* pageView = nullptr;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Refresh();
  void ZoomChosen(int index);
  void PageTyped(int number);
  bool HandleKey(QKeyEvent* event);
  double PixelsPerTwipAt100() const;

  Document doc_;
  QString pdfFolder_;
  int page_ = 0;
  int zoom_ = 100;
  bool fit_ = false;
  bool updating_ = false;
};

// The page on screen: paints only the page in view, at the window's zoom.
class PageView : public QWidget {
  Q_OBJECT

 public:
  PageView(const Document& doc, QWidget* parent);
  void SetPage(int page, double scale);  // scale: pixels per twip

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const Document& doc_;
  int page_ = 0;
  double scale_ = 1;
};

}  // namespace report
