// The report window.
#include "platform/report/report_window.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/report/page_view_accessible.h"
#include "platform/report/printing.h"
#include "platform/ui/ui.h"

namespace report {

namespace {

constexpr int PageGap = 12;  // pixels around the page

}  // namespace

// ---- PageView ----------------------------------------------------------------

PageView::PageView(const Document& doc, QWidget* parent) : QWidget(parent), doc_(doc) {
  setObjectName(QStringLiteral("PageView"));
  InstallPageViewAccessibility();
  setAutoFillBackground(false);
}

void PageView::SetPage(int page, double scale) {
  page_ = page;
  scale_ = scale;
  const QSizeF size = doc_.pageSize() * scale;
  setFixedSize(static_cast<int>(std::ceil(size.width())) + 2 * PageGap, static_cast<int>(std::ceil(size.height())) + 2 * PageGap);
  update();
  AnnouncePageShown(this);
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
  ++painted_;
}

// ---- ReportWindow --------------------------------------------------------------

ReportWindow::ReportWindow(Document doc, QWidget* parent) : QWidget(parent, Qt::Window), doc_(std::move(doc)) {
  setObjectName(QStringLiteral("ReportWindow"));
  setWindowTitle(doc_.title);

  firstButton = new QPushButton(QStringLiteral("|<"), this);
  previousButton = new QPushButton(QStringLiteral("<"), this);
  nextButton = new QPushButton(QStringLiteral(">"), this);
  lastButton = new QPushButton(QStringLiteral(">|"), this);
  firstButton->setToolTip(QStringLiteral("First page"));
  previousButton->setToolTip(QStringLiteral("Previous page"));
  nextButton->setToolTip(QStringLiteral("Next page"));
  lastButton->setToolTip(QStringLiteral("Last page"));
  pageLabel = new QLabel(this);
  zoomBox = new QComboBox(this);
  zoomBox->addItems({QStringLiteral("75%"), QStringLiteral("100%"), QStringLiteral("125%"), QStringLiteral("Fit to width")});
  printButton = new QPushButton(QStringLiteral("Print..."), this);
  exportButton = new QPushButton(QStringLiteral("Export PDF..."), this);
  closeButton = new QPushButton(QStringLiteral("Close"), this);

  scrollArea = new QScrollArea(this);
  scrollArea->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  scrollArea->setBackgroundRole(QPalette::Dark);
  pageView = new PageView(doc_, scrollArea);
  scrollArea->setWidget(pageView);

  auto* bar = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{firstButton, previousButton, pageLabel, nextButton, lastButton}) bar->addWidget(w);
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

  resize(900, 700);
  zoomBox->setCurrentIndex(1);
  Refresh();
}

ReportWindow::~ReportWindow() = default;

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
    default: break;
  }
}

void ReportWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (fit_) Refresh();
}

void ReportWindow::Refresh() {
  const double dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
  const double perTwipAt100 = dpi / 1440.0;
  if (fit_) {
    const double available = scrollArea->viewport()->width() - 2 * PageGap;
    const double pageWidth = doc_.pageSize().width() * perTwipAt100;
    zoom_ = std::clamp(static_cast<int>(std::floor(available / pageWidth * 100)), 10, 400);
  }
  pageView->SetPage(page_, perTwipAt100 * zoom_ / 100.0);
  pageLabel->setText(QStringLiteral("Page %1 of %2").arg(PageCount() ? page_ + 1 : 0).arg(PageCount()));
  firstButton->setEnabled(page_ > 0);
  previousButton->setEnabled(page_ > 0);
  nextButton->setEnabled(page_ + 1 < PageCount());
  lastButton->setEnabled(page_ + 1 < PageCount());
  updating_ = true;
  zoomBox->setCurrentIndex(fit_ ? 3 : zoom_ == 75 ? 0 : zoom_ == 100 ? 1 : zoom_ == 125 ? 2 : -1);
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
  const bool ok = RenderDocument(doc_, *device);
  device.reset();
  ui::SetMousePointer(ui::Pointer::Default);
  if (!ok)
    ui::MsgBox(QStringLiteral("The report could not be printed."), ui::Buttons::OK, ui::Icon::Critical,
               QStringLiteral("CANNOT PRINT"));
  return ok;
}

bool ReportWindow::ExportPdf() {
  const QString path = ui::SaveFileDialog(QStringLiteral("Export PDF"), QString(), QStringLiteral("PDF files (*.pdf)|*.pdf"),
                                          doc_.title + QStringLiteral(".pdf"));
  if (path.isEmpty()) return false;
  if (WritePdf(doc_, path)) return true;
  ui::MsgBox(QStringLiteral("The file %1 cannot be written.").arg(path), ui::Buttons::OK, ui::Icon::Critical,
             QStringLiteral("CANNOT EXPORT"));
  return false;
}

}  // namespace report
