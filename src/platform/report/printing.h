#pragma once
// The printer seam: the default printer's name, the print-setup dialog and the
// paint device a job prints on. In the program it is a QPrinter; tests install
// a seam that writes every job to a PDF file. Reports and graphs print through
// it.
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QString>

#include <memory>

class QWidget;

namespace report {

class Printing {
 public:
  virtual ~Printing();
  // The system's default printer; "" when there is none.
  virtual QString DefaultPrinterName() = 0;
  // The print-setup dialog; the printer chosen there is the one that later jobs
  // print on. False when it was cancelled.
  virtual bool PrintSetup(QWidget* parent) = 0;
  // The printer that jobs print on: the one chosen in the print setup, else the
  // default printer; "" when there is none.
  virtual QString CurrentPrinterName() = 0;
  // A paint device for one job on that printer, with the given page size and
  // orientation (the page's full area is painted); null when there is no printer.
  // The job is sent when the device is destroyed.
  virtual std::unique_ptr<QPagedPaintDevice> OpenJob(const QString& jobName, const QPageLayout& layout) = 0;
};

// Installs a seam and returns the one installed before (null when the QPrinter
// one was in use and not made yet); installing null goes back to QPrinter.
std::unique_ptr<Printing> SetPrinting(std::unique_ptr<Printing> printing);
Printing& CurrentPrinting();

// The program's seam: Qt's printers.
class QtPrinting : public Printing {
 public:
  QString DefaultPrinterName() override;
  bool PrintSetup(QWidget* parent) override;
  QString CurrentPrinterName() override;
  std::unique_ptr<QPagedPaintDevice> OpenJob(const QString& jobName, const QPageLayout& layout) override;

 private:
  QString chosen_;
};

// Prints every job into one PDF file (a later job replaces an earlier one), on
// a printer of the given name; an empty name stands for a system without a
// printer.
class PdfPrinting : public Printing {
 public:
  PdfPrinting(const QString& path, const QString& printerName) : path_(path), name_(printerName) {}
  QString DefaultPrinterName() override { return name_; }
  bool PrintSetup(QWidget*) override { return !name_.isEmpty(); }
  QString CurrentPrinterName() override { return name_; }
  std::unique_ptr<QPagedPaintDevice> OpenJob(const QString& jobName, const QPageLayout& layout) override;
  int jobs() const { return jobs_; }
  const QString& path() const { return path_; }

 private:
  QString path_;
  QString name_;
  int jobs_ = 0;
};

}  // namespace report
