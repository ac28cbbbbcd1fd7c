#pragma once
// The report-engine control that the report runner drives: it keeps its
// settings from one job to the next, runs a print job to a new report window
// or to the printer, sets the zoom of the window the last job opened, and
// gives the text of the last error. It knows no report of the catalogue: each
// job reads its template file (docs/report-templates.md).
#include <QPointer>
#include <QString>
#include <QStringList>

#include <vector>

#include "platform/report/engine.h"
#include "platform/report/report_window.h"

namespace report {

class ReportControl {
 public:
  static constexpr int FormulaSlots = 51;    // slots 0 to 50
  static constexpr int SecondListSlots = 4;  // slots 0 to 3
  static constexpr int DataFileSlots = 64;

  ReportControl();
  ~ReportControl();

  // ---- Settings. A slot outside its list throws std::out_of_range.
  void SetTemplateFile(const QString& path) { templateFile_ = path; }
  const QString& TemplateFile() const { return templateFile_; }
  void SetFormula(int slot, const QString& formula);
  QString Formula(int slot) const;
  void SetSecondListSlot(int slot, const QString& text);
  QString SecondListSlot(int slot) const;
  void SetSelectionFormula(const QString& formula) { selection_ = formula; }
  const QString& SelectionFormula() const { return selection_; }
  void SetSecondSelectionFormula(const QString& formula) { secondSelection_ = formula; }
  const QString& SecondSelectionFormula() const { return secondSelection_; }
  void SetDataFile(int slot, const QString& path);
  QString DataFile(int slot) const;
  // 0 a new report window, 1 the printer.
  void SetDestination(int destination) { destination_ = destination; }
  int Destination() const { return destination_; }
  // The folder the window's "Export PDF..." starts in until a PDF was saved
  // in this run (empty: the user's documents folder).
  void SetExportFolder(const QString& folder) { exportFolder_ = folder; }
  const QString& ExportFolder() const { return exportFolder_; }

  // The job that the settings describe.
  JobInput Job() const;

  // ---- Operations.
  // Runs the print job with a progress window whose Cancel stops it: 0 on
  // success and after Cancel (nothing shown or printed then), otherwise a
  // status from JobStatus with the text in LastErrorText(). The report window
  // opens centred over the active window, showing a page's whole width.
  short PrintJob();
  // Sets the zoom, in percent, of the report window that the last job opened
  // (lower when the screen cannot show a page's whole width at it; the window
  // is sized for it); nothing when that job printed or failed, or its window
  // is closed.
  void SetZoom(short percent);
  QString LastErrorText() const { return lastError_; }

  // The window the last job opened (null when it printed, failed or the window
  // was closed).
  ReportWindow* LastWindow() const { return lastWindow_.data(); }

 private:
  QString templateFile_;
  QStringList formulas_;
  QStringList secondList_;
  QString selection_;
  QString secondSelection_;
  QStringList dataFiles_;
  int destination_ = 0;
  QString exportFolder_;
  QString lastError_;
  QPointer<ReportWindow> lastWindow_;
  QPointer<QWidget> owner_;  // the window the last job's window opened over
};

// Runs a job into a PDF file: 0 on success, otherwise a status from JobStatus
// with the text in `error`. `printed` is the print date and time.
short WriteJobPdf(const JobInput& job, const QString& path, const QDateTime& printed, QString* error = nullptr);

}  // namespace report
