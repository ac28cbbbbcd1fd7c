#pragma once
// The report runner: turns the report's ranges into the engine's selection
// formula and a readable description of it, remembers the ranges, chooses the
// template variant, hands the engine its settings and named formulas, closes
// the building database while the job reads it, runs the job to the report
// window or the printer and reopens the database.
#include <QDialog>
#include <QString>

#include <cstdint>

class QLabel;
class QRadioButton;

namespace report {
class ReportControl;
}

namespace reports {

// The copyright notice that every report prints.
inline constexpr char16_t kCopyrightNotice[] = u"\u00A9 2026 DA Vedir";

// Prints or previews report `number` from the report state: the phases
// below in turn, with the "preparing report" window, the building database
// closed while the job reads it and reopened after.
void RunReport(std::int16_t number);

// Formula and selection: the report state's ranges (ReportFieldTable) as the
// engine's selection formula and its readable description; each range is
// remembered (ReportRangeList) for the next report.
struct ReportSelection {
  QString formula;      // "( {Table.Field} >= 5) and ...", "" for no range
  QString description;  // "Range selected:  ... is ... or higher", "" for no range
  QString notANumber;   // the first value of a numeric range that is no number; null for none
  QString notANumberCaption;
  bool tooLong = false;  // longer than the engine's formula may be
};
ReportSelection ReportSelectionFromRanges();
// Why the report cannot be made from `selection` (the text of "CANNOT CREATE
// REPORT"), or "" when it can; the extended selection, which does not use
// the formula, always can.
QString SelectionRefusal(const ReportSelection& selection);

// Empties the engine's formula slots and its second text list.
void ClearReportFormulas(report::ReportControl& engine);
// Data: the engine's template (and its variant), destination, score filter,
// data file, selection formula and named formulas for report `number`, from
// `selection` and the report state; the title's apostrophes become blanks.
void SetReportData(report::ReportControl& engine, std::int16_t number, const ReportSelection& selection);
// Job: runs the engine's print job and sets its window's zoom from the
// report options; the pointer is the default one after it, and a failure is
// shown as "ERROR IN PRINT JOB". The engine's status, 0 when the job ran.
short RunReportJob(report::ReportControl& engine);

// Shows the system's default printer on a setup window's printer option:
// its name, enabled; or "No default printer selected." and disabled.
void ShowDefaultPrinter(QRadioButton* printerOption);

// A text between apostrophes in a formula: each apostrophe written twice.
QString FormulaText(const QString& text);

// Whether a range value of a numeric field is a number: the whole trimmed
// value an optional sign and digits with at most one decimal point.
bool IsFormulaNumber(const QString& value);

// The small "preparing report" window shown while the runner works.
class ReportPrep : public QDialog {
  Q_OBJECT

 public:
  explicit ReportPrep(QWidget* parent = nullptr);

  QLabel* Label3_0 = nullptr;  // "preparing report"
  QLabel* Image1 = nullptr;
  QLabel* Label3_1 = nullptr;  // "please wait"

 protected:
  bool event(QEvent* e) override;
};

}  // namespace reports
