// The report-engine control.
#include "platform/report/report_control.h"

#include <QPagedPaintDevice>

#include <stdexcept>

#include "platform/report/printing.h"
#include "platform/ui/ui.h"

namespace report {

namespace {

void CheckSlot(int slot, int count, const char* list) {
  if (slot < 0 || slot >= count)
    throw std::out_of_range(std::string("slot ") + std::to_string(slot) + " is outside the " + list);
}

}  // namespace

ReportControl::ReportControl() {
  for (int i = 0; i < FormulaSlots; ++i) formulas_ << QString();
  for (int i = 0; i < SecondListSlots; ++i) secondList_ << QString();
  for (int i = 0; i < DataFileSlots; ++i) dataFiles_ << QString();
}

ReportControl::~ReportControl() = default;

void ReportControl::SetFormula(int slot, const QString& formula) {
  CheckSlot(slot, FormulaSlots, "formula slots");
  formulas_[slot] = formula;
}

QString ReportControl::Formula(int slot) const {
  CheckSlot(slot, FormulaSlots, "formula slots");
  return formulas_[slot];
}

void ReportControl::SetSecondListSlot(int slot, const QString& text) {
  CheckSlot(slot, SecondListSlots, "second list");
  secondList_[slot] = text;
}

QString ReportControl::SecondListSlot(int slot) const {
  CheckSlot(slot, SecondListSlots, "second list");
  return secondList_[slot];
}

void ReportControl::SetDataFile(int slot, const QString& path) {
  CheckSlot(slot, DataFileSlots, "data files");
  dataFiles_[slot] = path;
}

QString ReportControl::DataFile(int slot) const {
  CheckSlot(slot, DataFileSlots, "data files");
  return dataFiles_[slot];
}

JobInput ReportControl::Job() const {
  JobInput job;
  job.templateFile = templateFile_;
  job.formulas = formulas_;
  job.selection = selection_;
  job.secondSelection = secondSelection_;
  job.dataFile = dataFiles_[0];
  return job;
}

short ReportControl::PrintJob() {
  lastWindow_.clear();
  lastError_.clear();
  try {
    const bool toPrinter = destination_ == 1;
    Document doc = BuildReport(Job(), ui::Now());
    if (toPrinter) {
      std::unique_ptr<QPagedPaintDevice> device = CurrentPrinting().OpenJob(doc.title, doc.layout);
      if (!device) throw JobError(JobNoPrinter, QStringLiteral("There is no printer to print the report on."));
      if (!RenderDocument(doc, *device)) throw JobError(JobOutputFailed, QStringLiteral("The report could not be printed."));
      return JobOk;
    }
    auto* window = new ReportWindow(std::move(doc));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    lastWindow_ = window;
    return JobOk;
  } catch (const JobError& e) {
    lastError_ = e.text();
    return e.status();
  }
}

void ReportControl::SetZoom(short percent) {
  if (lastWindow_) lastWindow_->SetZoom(percent);
}

short WriteJobPdf(const JobInput& job, const QString& path, const QDateTime& printed, QString* error) {
  try {
    const Document doc = BuildReport(job, printed);
    if (!WritePdf(doc, path)) throw JobError(JobOutputFailed, QStringLiteral("The file %1 cannot be written.").arg(path));
    return JobOk;
  } catch (const JobError& e) {
    if (error) *error = e.text();
    return e.status();
  }
}

}  // namespace report
