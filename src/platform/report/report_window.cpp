// The report window.
#include "platform/report/report_window.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QKeyEvent>
#include <QLabel>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "platform/report/page_view_accessible.h"
#include "platform/report/printing.h"
#include "platform/report/report_progress.h"
#include "platform/ui/ui.h"

namespace report {

namespace {

constexpr int PageGap = 12;  // pixels around the page
constexpr int OtherZoomItem = 4;  // the zoom box's item for a zoom its list lacks

// Makes the page box as wide as the longest text it shows: "Page N of N"
// for the report's count, each digit of N as wide as the font's widest
// digit. Its width is fixed, so that a window too narrow for every control's
// own width takes the room from the others rather than from the box, whose
// count would lose its last digits ("Page 1 of 205" for 2059 pages).
void FitPageBox(QSpinBox& box, int pages) {
  box.ensurePolished();
  const QFontMetrics metrics(box.font());
  QChar widest = QLatin1Char('0');
  for (char c = '1'; c <= '9'; ++c)
    if (metrics.horizontalAdvance(QLatin1Char(c)) > metrics.horizontalAdvance(widest)) widest = QLatin1Char(c);
  const int digits = static_cast<int>(QString::number(std::max(pages, 0)).size());
  const QString longest = box.prefix() + QString(digits, widest) + box.suffix();
  // The box's own hint holds its largest value with its prefix and suffix.
  const QString largest = box.prefix() + QString::number(box.maximum()) + box.suffix();
  const int more = std::max(0, metrics.horizontalAdvance(longest) - metrics.horizontalAdvance(largest));
  box.setFixedWidth(box.sizeHint().width() + more);
}

// A button of the bar may be made as narrow as its caption with its margins
// and a character's room (the style holds a button with a caption at least
// 80 px wide, which the bar cannot give every button on a screen of 800 x
// 600), never narrower than it is high. A caption wider than the style's
// 80 px (at a larger font) widens its button instead.
void LetButtonNarrow(QPushButton& button) {
  button.ensurePolished();
  const QFontMetrics metrics(button.font());
  const QStyle* style = button.style();
  const int caption = metrics.horizontalAdvance(button.text()) + style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &button) +
                      2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &button) + metrics.averageCharWidth();
  button.setMinimumWidth(std::max(caption, button.sizeHint().height()));
}

// The folder of the last PDF written in this run.
QString& LastFolder() {
  static QString folder;
  return folder;
}

}  // namespace

// ---- PageView ----------------------------------------------------------------

PageView::PageView(const Document& doc, QWidget* parent) : QWidget(parent), doc_(doc) {
  setObjectName(QStringLiteral("PageView"));
  InstallPageViewAccessibility();
  setAutoFillBackground(false);
}

void PageView::SetPage(int page, double scale) {
  const bool turned = page != page_;
  page_ = page;
  scale_ = scale;
  const QSizeF size = doc_.pageSize() * scale;
  setFixedSize(static_cast<int>(std::ceil(size.width())) + 2 * PageGap, static_cast<int>(std::ceil(size.height())) + 2 * PageGap);
  update();
  AnnouncePageShown(this, turned);
}

void PageView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(128, 128, 128));
  if (page_ < 0 || page_ >= doc_.pageCount()) return;
  const QSizeF size = doc_.pageSize() * scale_;
  const QRectF paper(PageGap, PageGap, size.width(), size.height());
  p.fillRect(paper, Qt::white);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.translate(paper.topLeft());
  p.scale(scale_, scale_);
  PaintPage(p, doc_, page_);
}

// ---- ReportWindow --------------------------------------------------------------

ReportWindow::ReportWindow(Document doc, QWidget* parent) : QWidget(parent, Qt::Window), doc_(std::move(doc)) {
  setObjectName(QStringLiteral("ReportWindow"));
  setWindowTitle(doc_.title);

  scrollArea = new QScrollArea(this);
  scrollArea->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  scrollArea->setBackgroundRole(QPalette::Dark);
  pageView = new PageView(doc_, scrollArea);
  scrollArea->setWidget(pageView);
  // The page is the window's first stop for the keyboard (and so for a
  // screen reader), made first; the keys that scroll it reach the scroll area.
  scrollArea->setFocusPolicy(Qt::NoFocus);
  pageView->setFocusPolicy(Qt::StrongFocus);

  firstButton = new QPushButton(QStringLiteral("|<"), this);
  previousButton = new QPushButton(QStringLiteral("<"), this);
  nextButton = new QPushButton(QStringLiteral(">"), this);
  lastButton = new QPushButton(QStringLiteral(">|"), this);
  firstButton->setToolTip(QStringLiteral("First page"));
  previousButton->setToolTip(QStringLiteral("Previous page"));
  nextButton->setToolTip(QStringLiteral("Next page"));
  lastButton->setToolTip(QStringLiteral("Last page"));
  pageBox = new QSpinBox(this);
  pageBox->setObjectName(QStringLiteral("PageBox"));
  pageBox->setPrefix(QStringLiteral("Page "));
  pageBox->setRange(doc_.pageCount() > 0 ? 1 : 0, std::max(doc_.pageCount(), 0));
  pageBox->setSuffix(QStringLiteral(" of %1").arg(doc_.pageCount()));
  pageBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
  pageBox->setAlignment(Qt::AlignCenter);
  // The page changes when the number is confirmed (Enter or leaving the box).
  pageBox->setKeyboardTracking(false);
  pageBox->setToolTip(QStringLiteral("Type a page number and press Enter"));
  zoomBox = new QComboBox(this);
  zoomBox->addItems({QStringLiteral("75%"), QStringLiteral("100%"), QStringLiteral("125%"), QStringLiteral("Fit to width")});
  pageBox->setAccessibleName(QStringLiteral("Page"));
  // The zoom box has no caption on screen: an unseen caption labels and
  // names it.
  auto* zoomCaption = new QLabel(QStringLiteral("Zoom"), this);
  zoomCaption->setObjectName(QStringLiteral("zoomBox_Caption"));
  zoomCaption->hide();
  zoomCaption->setBuddy(zoomBox);
  printButton = new QPushButton(QStringLiteral("Print..."), this);
  exportButton = new QPushButton(QStringLiteral("Export PDF..."), this);
  closeButton = new QPushButton(QStringLiteral("Close"), this);

  FitPageBox(*pageBox, doc_.pageCount());
  for (QPushButton* button : {firstButton, previousButton, nextButton, lastButton, printButton, exportButton, closeButton})
    LetButtonNarrow(*button);

  auto* bar = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{firstButton, previousButton, static_cast<QWidget*>(pageBox), nextButton, lastButton}) bar->addWidget(w);
  bar->addSpacing(16);
  bar->addWidget(zoomBox);
  bar->addStretch(1);
  bar->addWidget(printButton);
  bar->addWidget(exportButton);
  bar->addWidget(closeButton);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(bar);
  layout->addWidget(scrollArea, 1);

  connect(firstButton, &QPushButton::clicked, this, [this] { ShowPage(0); });
  connect(previousButton, &QPushButton::clicked, this, [this] { ShowPage(page_ - 1); });
  connect(nextButton, &QPushButton::clicked, this, [this] { ShowPage(page_ + 1); });
  connect(lastButton, &QPushButton::clicked, this, [this] { ShowPage(PageCount() - 1); });
  connect(zoomBox, &QComboBox::currentIndexChanged, this, &ReportWindow::ZoomChosen);
  connect(printButton, &QPushButton::clicked, this, [this] { PrintReport(); });
  connect(exportButton, &QPushButton::clicked, this, [this] { ExportPdf(); });
  connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
  connect(pageBox, &QSpinBox::valueChanged, this, &ReportWindow::PageTyped);

  // The page keys reach the window also where the page area would scroll.
  scrollArea->installEventFilter(this);
  scrollArea->viewport()->installEventFilter(this);
  pageView->installEventFilter(this);
  pageBox->installEventFilter(this);  // PageUp and PageDown turn one page, not ten

  resize(900, 700);
  zoomBox->setCurrentIndex(1);
  Refresh();
  pageView->setFocus();
}

ReportWindow::~ReportWindow() {
  // A long report holds hundreds of megabytes of pages; the allocator would
  // keep them for the process once they are freed, so they are handed back.
  std::vector<std::vector<PageItem>>().swap(doc_.pages);
  HandBackFreedMemory();
}

double ReportWindow::PixelsPerTwipAt100() const {
  const double dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
  return dpi / 1440.0;
}

void ReportWindow::OpenAt(int percent, QWidget* over) {
  percent = std::clamp(percent, 10, 400);
  QScreen* screen = over ? over->screen() : this->screen();
  const QRect free = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 1024);
  // What the window needs besides the page: frame, margins, the scroll bar.
  layout()->activate();
  const int pageWidth = static_cast<int>(std::ceil(doc_.pageSize().width() * PixelsPerTwipAt100() * percent / 100.0));
  const int extra = (width() - scrollArea->viewport()->width()) + scrollArea->verticalScrollBar()->sizeHint().width() +
                    (frameGeometry().width() - width());
  const int wanted = pageWidth + 2 * PageGap + extra;
  const int widest = free.width() * 95 / 100;
  const int width = std::max(std::min(wanted, widest), minimumSizeHint().width());
  const int height = std::max(std::min(free.height() * 90 / 100, 1000), minimumSizeHint().height());
  resize(width - (frameGeometry().width() - this->width()), height);
  if (wanted > widest) {
    // The screen is too narrow for the page at that zoom: the zoom that
    // shows its whole width.
    const int available = width - extra - 2 * PageGap;
    SetZoom(std::max(10, static_cast<int>(std::floor(available * 100.0 / (doc_.pageSize().width() * PixelsPerTwipAt100())))));
  } else {
    SetZoom(percent);
  }
  CentreOver(this, over);
  show();
  raise();
  activateWindow();
}

bool ReportWindow::HandleKey(QKeyEvent* event) {
  const int key = event->key();
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  if (mods == Qt::ControlModifier && key == Qt::Key_P) {
    PrintReport();
    return true;
  }
  if (mods != Qt::NoModifier) return false;
  switch (key) {
    case Qt::Key_PageDown: ShowPage(page_ + 1); return true;
    case Qt::Key_PageUp: ShowPage(page_ - 1); return true;
    case Qt::Key_Home: ShowPage(0); return true;
    case Qt::Key_End: ShowPage(PageCount() - 1); return true;
    case Qt::Key_Escape: close(); return true;
    default: return false;
  }
}

bool ReportWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && HandleKey(static_cast<QKeyEvent*>(event))) return true;
  return QWidget::eventFilter(watched, event);
}

void ReportWindow::keyPressEvent(QKeyEvent* event) {
  // Keys that the focused control did not take (a button, the page box's
  // Escape or Ctrl+P) come here.
  if (!HandleKey(event)) QWidget::keyPressEvent(event);
}

void ReportWindow::PageTyped(int number) {
  if (updating_) return;
  ShowPage(number - 1);
}

QString ReportWindow::SuggestedPdfName(const QString& title) {
  QString name = title.trimmed();
  name.replace(QLatin1Char('/'), QLatin1Char('-'));
  if (name.isEmpty()) name = QStringLiteral("Report");
  return name + QStringLiteral(".pdf");
}

void ReportWindow::ForgetLastPdfFolder() { LastFolder().clear(); }

void ReportWindow::ShowPage(int page) {
  page_ = std::clamp(page, 0, std::max(0, PageCount() - 1));
  Refresh();
}

void ReportWindow::SetZoom(int percent) {
  fit_ = false;
  zoom_ = std::clamp(percent, 10, 400);
  Refresh();
}

void ReportWindow::FitToWidth() {
  fit_ = true;
  Refresh();
}

void ReportWindow::ZoomChosen(int index) {
  if (updating_) return;
  switch (index) {
    case 0: SetZoom(75); break;
    case 1: SetZoom(100); break;
    case 2: SetZoom(125); break;
    case 3: FitToWidth(); break;
    case OtherZoomItem: SetZoom(zoomBox->itemData(index).toInt()); break;
    default: break;
  }
}

void ReportWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (fit_) Refresh();
}

void ReportWindow::Refresh() {
  const double perTwipAt100 = PixelsPerTwipAt100();
  if (fit_) {
    const double available = scrollArea->viewport()->width() - 2 * PageGap;
    const double pageWidth = doc_.pageSize().width() * perTwipAt100;
    zoom_ = std::clamp(static_cast<int>(std::floor(available / pageWidth * 100)), 10, 400);
  }
  pageView->SetPage(page_, perTwipAt100 * zoom_ / 100.0);
  firstButton->setEnabled(page_ > 0);
  previousButton->setEnabled(page_ > 0);
  nextButton->setEnabled(page_ + 1 < PageCount());
  lastButton->setEnabled(page_ + 1 < PageCount());
  updating_ = true;
  pageBox->setValue(PageCount() ? page_ + 1 : 0);
  int zoomItem = fit_ ? 3 : zoom_ == 75 ? 0 : zoom_ == 100 ? 1 : zoom_ == 125 ? 2 : -1;
  if (zoomItem < 0) {
    // A zoom the list lacks (the window chose it to show a page's width):
    // shown as an item of its own after the others.
    const QString text = QStringLiteral("%1%").arg(zoom_);
    if (zoomBox->count() > OtherZoomItem) {
      zoomBox->setItemText(OtherZoomItem, text);
      zoomBox->setItemData(OtherZoomItem, zoom_);
    } else {
      zoomBox->addItem(text, zoom_);
    }
    zoomItem = OtherZoomItem;
  } else if (zoomBox->count() > OtherZoomItem) {
    zoomBox->setCurrentIndex(zoomItem);
    zoomBox->removeItem(OtherZoomItem);
  }
  zoomBox->setCurrentIndex(zoomItem);
  updating_ = false;
}

bool ReportWindow::PrintReport() {
  std::unique_ptr<QPagedPaintDevice> device = CurrentPrinting().OpenJob(doc_.title, doc_.layout);
  if (!device) {
    ui::MsgBox(QStringLiteral("There is no printer to print the report on."), ui::Buttons::OK, ui::Icon::Critical,
               QStringLiteral("CANNOT PRINT"));
    return false;
  }
  ui::SetMousePointer(ui::Pointer::Hourglass);
  RenderResult result;
  {
    ReportProgress progress(QStringLiteral("Print"), this);
    progress.SetPhase(QStringLiteral("Printing..."));
    result = RenderDocument(doc_, *device, progress.Progress());
  }
  if (result == RenderResult::Cancelled)
    if (auto* printer = dynamic_cast<QPrinter*>(device.get())) printer->abort();
  device.reset();
  ui::SetMousePointer(ui::Pointer::Default);
  if (result == RenderResult::Failed)
    ui::MsgBox(QStringLiteral("The report could not be printed."), ui::Buttons::OK, ui::Icon::Critical,
               QStringLiteral("CANNOT PRINT"));
  return result == RenderResult::Done;
}

bool ReportWindow::ExportPdf() {
  QString folder = LastFolder();
  if (folder.isEmpty() && !pdfFolder_.isEmpty() && QDir(pdfFolder_).exists()) {
    folder = pdfFolder_;
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  }
  if (folder.isEmpty()) {
    folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  }
  const QString path = ui::SaveFileDialog(QStringLiteral("Export PDF"), folder, QStringLiteral("PDF files (*.pdf)|*.pdf"),
                                          SuggestedPdfName(doc_.title));
  if (path.isEmpty()) return false;
  LastFolder() = QFileInfo(path).absolutePath() + QLatin1Char('/');
  ui::SetMousePointer(ui::Pointer::Hourglass);
  QString error;
  RenderResult result;
  {
    ReportProgress progress(QStringLiteral("Export PDF"), this);
    progress.SetPhase(QStringLiteral("Writing the PDF file..."));
    result = WritePdf(doc_, path, progress.Progress(), &error);
  }
  ui::SetMousePointer(ui::Pointer::Default);
  switch (result) {
    case RenderResult::Done:
      ui::MsgBox(QStringLiteral("The report has been saved to ") + path + QStringLiteral("."), ui::Buttons::OK,
                 ui::Icon::Information, QStringLiteral("REPORT SAVED"));
      return true;
    case RenderResult::Cancelled: return false;
    case RenderResult::Failed: break;
  }
  ui::MsgBox(QStringLiteral("The file %1 cannot be written.").arg(path), ui::Buttons::OK, ui::Icon::Critical,
             QStringLiteral("CANNOT EXPORT"));
  return false;
}

}  // namespace report
