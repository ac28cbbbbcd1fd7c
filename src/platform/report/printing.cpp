// The printer seam and its two implementations.
#include "platform/report/printing.h"

#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/ui/ui.h"

namespace report {

Printing::~Printing() = default;

namespace {

// A local static is made at first use, so a seam can be installed whatever the order in which
// other statics are set up.
std::unique_ptr<Printing>& Installed() {
  static std::unique_ptr<Printing> installed;
  return installed;
}

}  // namespace

std::unique_ptr<Printing> SetPrinting(std::unique_ptr<Printing> printing) {
  // Moving out leaves the slot null. The caller now owns the previous seam, and references to it
  // from CurrentPrinting() last only as long as that object is kept.
  std::unique_ptr<Printing> previous = std::move(Installed());
  Installed() = std::move(printing);
  return previous;
}

Printing& CurrentPrinting() {
  if (!Installed()) Installed() = std::make_unique<QtPrinting>();
  return *Installed();
}

// ---- QtPrinting -------------------------------------------------------------

QString QtPrinting::DefaultPrinterName() {
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  return info.isNull() ? QString() : info.printerName();
}

bool QtPrinting::PrintSetup(QWidget* parent) {
  QPrinter printer;
  // The dialog starts at the printer that jobs would use now.
  const QString name = CurrentPrinterName();
  if (!name.isEmpty()) printer.setPrinterName(name);
  QPrintDialog dialog(&printer, parent);
  dialog.setObjectName(QStringLiteral("PrintSetup"));
  dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
  if (ui::ShowModal(&dialog) != QDialog::Accepted) return false;
  // Just the printer's name outlives the dialog; its other settings end with the local QPrinter.
  chosen_ = printer.printerName();
  return true;
}

QString QtPrinting::CurrentPrinterName() {
  // The chosen printer may have been removed since. The default then stands in, but chosen_ is
  // kept, so the choice counts again once the printer is back.
  if (!chosen_.isEmpty() && !QPrinterInfo::printerInfo(chosen_).isNull()) return chosen_;
  return DefaultPrinterName();
}

std::unique_ptr<QPagedPaintDevice> QtPrinting::OpenJob(const QString& jobName, const QPageLayout& layout) {
  const QString name = CurrentPrinterName();
  if (name.isEmpty()) return nullptr;
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setPrinterName(name);
  printer->setDocName(jobName);
  printer->setFullPage(true);
  QPageLayout full = layout;
  // Full-page mode with zero margins puts the origin at the paper's corner, so the document's own
  // margins are not added to the printer's.
  full.setMode(QPageLayout::FullPageMode);
  full.setMargins(QMarginsF());
  printer->setPageLayout(full);
  return printer;
}

// ---- PdfPrinting -------------------------------------------------------------

std::unique_ptr<QPagedPaintDevice> PdfPrinting::OpenJob(const QString& jobName, const QPageLayout& layout) {
  if (name_.isEmpty()) return nullptr;
  // Counts the jobs opened; a job refused for want of a printer name is not counted.
  ++jobs_;
  auto writer = std::make_unique<QPdfWriter>(path_);
  writer->setResolution(1200);
  writer->setTitle(jobName);
  QPageLayout full = layout;
  full.setMargins(QMarginsF());
  writer->setPageLayout(full);
  return writer;
}

}  // namespace report
