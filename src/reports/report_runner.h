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

namespace reports {

// The copyright notice that every report prints.
inline constexpr char16_t kCopyrightNotice[] = u"\u00A9 2026 DA Vedir";

// Prints or previews report `number` from the report state.
void RunReport(std::int16_t number);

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
