#pragma once
// The formula language of report jobs: named formulas ("ShowTitle= 'East
// wing'", "SetHighQualMark=80") and selection formulas ("( {Audit Main.Date}
// >= '2024-01-01' and {Audit Main.Date} <= '2024-03-31')").
//
// A selection formula is compiled to an SQL condition whose values are bound
// parameters: no value of a formula ever becomes SQL text, and a {Table.Field}
// reaches SQL only through a resolver that the caller gives, which accepts only
// the tables and fields that the report reads.
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/dao/dao.h"

namespace report {

// Status of a failed job (never 0) and the text the engine shows for it.
enum JobStatus : short {
  JobOk = 0,
  JobTemplateMissing = 1,
  JobTemplateUnreadable = 2,
  JobDataFile = 3,
  JobSelectionSyntax = 4,
  JobSelectionField = 5,
  JobNoPrinter = 6,
  JobOutputFailed = 7,
  JobCancelled = 8,  // the user pressed Cancel on the progress window
};

class JobError : public std::runtime_error {
 public:
  JobError(JobStatus status, const QString& text)
      : std::runtime_error(text.toStdString()), status_(status), text_(text) {}
  JobStatus status() const { return status_; }
  const QString& text() const { return text_; }

 private:
  JobStatus status_;
  QString text_;
};

// The value of a formula text after its "=": a text between apostrophes (an
// apostrophe inside written twice) or a number; blanks around it are ignored.
// Anything else is taken as the text it is, trimmed.
dao::Variant FormulaValue(const QString& text);

// The named formulas of a job, read from its slots: "Name=" and a value, one a
// slot. Empty slots are passed over; when two slots give one name, the first
// counts. Names compare without regard to case.
class NamedFormulas {
 public:
  NamedFormulas() = default;
  explicit NamedFormulas(const QStringList& slotTexts);
  bool Has(const QString& name) const;
  // The formula's value; a formula that no slot gives reads as the empty text.
  dao::Variant Value(const QString& name) const;

 private:
  std::map<QString, dao::Variant> values_;  // by lower-case name
};

// One comparison of a selection formula.
struct SelectionComparison {
  QString table;
  QString field;
  QString op;  // "=", ">=", "<=" or ">"
  dao::Variant value;
};

// A selection formula read into comparisons joined by "and" (nested groups
// keep their parentheses only as structure: every join is an "and").
struct SelectionFormula {
  std::vector<SelectionComparison> comparisons;  // empty for an empty formula
  bool empty() const { return comparisons.empty(); }
};

// Reads a selection formula. Throws JobError(JobSelectionSyntax, "The selection
// formula cannot be read at: " + the rest of the formula) at the first place
// that does not fit.
SelectionFormula ParseSelection(const QString& formula);

// Turns a {Table.Field} into the SQL name of that column, or throws JobError
// (JobSelectionField) when the report does not read it.
using ColumnResolver = std::function<QString(const QString& table, const QString& field)>;

// The SQL condition of a selection formula, each value appended to `params` as
// a bound parameter ("?" in the text); "" for an empty formula.
QString CompileSelection(const SelectionFormula& formula, const ColumnResolver& resolve, dao::Variants& params);

// The text "The selection formula names {T.F}, which this report does not read."
QString UnreadFieldText(const QString& table, const QString& field);

}  // namespace report
