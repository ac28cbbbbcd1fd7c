// The report-engine control.
#include "platform/report/report_control.h"

#include <QPagedPaintDevice>
#include <QPrinter>

#include <stdexcept>

#include "platform/report/printing.h"
#include "platform/report/report_progress.h"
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

namespace {

// Hands the memory of a job back when it ends without a window (cancelled,
// failed or printed): its rows and pages are freed by then, as a closed
// report window's are.
class JobMemory {
 public:
  ~JobMemory() {
    if (!kept_) HandBackFreedMemory();
  }
  void KeptByTheWindow() { kept_ = true; }

 private:
  bool kept_ = false;
};

}  // namespace

short ReportControl::PrintJob() {
  lastWindow_.clear();
  lastError_.clear();
  QWidget* owner = OwnerWindow();
  owner_ = owner;
  JobMemory memory;
  try {
    const bool toPrinter = destination_ == 1;
    // The progress window stays while the data is read, the pages are laid
    // out and printed; its Cancel ends the job with nothing shown or printed.
    auto progress = std::make_unique<ReportProgress>(QStringLiteral("Report"), owner);
    progress->SetPhase(QStringLiteral("Reading the report's data..."));
    bool layingOut = false;
    Document doc = BuildReport(Job(), ui::Now(), [&](long long done, long long total) {
      if (total > 0 && !layingOut) {
        layingOut = true;
        progress->SetPhase(QStringLiteral("Laying out the report..."));
      }
      return progress->Step(done, total);
    });
    if (toPrinter) {
      std::unique_ptr<QPagedPaintDevice> device = CurrentPrinting().OpenJob(doc.title, doc.layout);
      if (!device) throw JobError(JobNoPrinter, QStringLiteral("There is no printer to print the report on."));
      progress->SetPhase(QStringLiteral("Printing..."));
      const RenderResult result = RenderDocument(doc, *device, progress->Progress());
      if (result == RenderResult::Cancelled) {
        if (auto* printer = dynamic_cast<QPrinter*>(device.get())) printer->abort();
        throw JobError(JobCancelled, CancelledText());
      }
      if (result != RenderResult::Done) throw JobError(JobOutputFailed, QStringLiteral("The report could not be printed."));
      return JobOk;
    }
    progress.reset();
    auto* window = new ReportWindow(std::move(doc));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->SetPdfFolder(exportFolder_);
    // Opened at full size; the runner's zoom follows.
    window->OpenAt(100, owner);
    lastWindow_ = window;
    memory.KeptByTheWindow();
    return JobOk;
  } catch (const JobError& e) {
    // Cancel is the user's own choice: nothing failed, nothing to report.
    if (e.status() == JobCancelled) return JobOk;
    lastError_ = e.text();
    return e.status();
  }
}

void ReportControl::SetZoom(short percent) {
  // The window shows a page's whole width at this zoom when the screen
  // allows it, else at the zoom that does.
  if (lastWindow_) lastWindow_->OpenAt(percent, owner_.data());
}

short WriteJobPdf(const JobInput& job, const QString& path, const QDateTime& printed, QString* error) {
  JobMemory memory;
  try {
    const Document doc = BuildReport(job, printed);
    if (WritePdf(doc, path) != RenderResult::Done)
      throw JobError(JobOutputFailed, QStringLiteral("The file %1 cannot be written.").arg(path));
    return JobOk;
  } catch (const JobError& e) {
    if (error) *error = e.text();
    return e.status();
  }
}

}  // namespace report
