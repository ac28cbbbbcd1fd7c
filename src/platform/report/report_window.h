#pragma once
// The report window: a laid-out report on screen, one page at a time, with
// page navigation, zoom, printing and PDF export. Modeless; it stays open after
// the job that opened it, and several may be open at once.
#include <QWidget>

#include "platform/report/document.h"

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace report {

class PageView;

class ReportWindow : public QWidget {
  Q_OBJECT

 public:
  explicit ReportWindow(Document doc, QWidget* parent = nullptr);
  ~ReportWindow() override;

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

  // "Print...": the report on the printer of the printer seam; a message when
  // there is none. True when it was printed.
  bool PrintReport();
  // "Export PDF...": asks for a file through the interaction seam and writes
  // the report there. True when a file was written.
  bool ExportPdf();

  // Controls, for the tests and the keyboard.
  QPushButton* firstButton = nullptr;
  QPushButton* previousButton = nullptr;
  QPushButton* nextButton = nullptr;
  QPushButton* lastButton = nullptr;
  QLabel* pageLabel = nullptr;
  QComboBox* zoomBox = nullptr;
  QPushButton* printButton = nullptr;
  QPushButton* exportButton = nullptr;
  QPushButton* closeButton = nullptr;
  QScrollArea* scrollArea = nullptr;
  PageView* pageView = nullptr;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Refresh();
  void ZoomChosen(int index);

  Document doc_;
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
  int paintedPages() const { return painted_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const Document& doc_;
  int page_ = 0;
  double scale_ = 1;
  int painted_ = 0;
};

}  // namespace report
