#include "reports/report_runner.h"

#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <memory>

#include "database/building_db.h"
#include "mainwindow/audit_main.h"
#include "platform/report/printing.h"
#include "platform/ui/ui.h"
#include "program/main_state.h"
#include "program/report_options.h"
#include "reports/formulate.h"
#include "reports/report_catalogue.h"
#include "reports/report_state.h"

namespace reports {

namespace {

constexpr int kMaxFormulaLength = 449;

// The leading number of a text, 0 when it has none: blanks are ignored, then
// an optional sign and digits with at most one point.
double LeadingNumber(const QString& text) {
  QString s = text;
  s.remove(QRegularExpression(QStringLiteral("[ \\t\\n]")));
  static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)"));
  const auto m = re.match(s);
  return m.hasMatch() ? m.captured(0).toDouble() : 0.0;
}

QString NumberText(double value) { return QString::number(value, 'g', 15); }

// Remembers a field row's range: the first row of the list with the same
// table and field, else the first empty row; nothing when the list is full.
void RememberRange(const FieldRow& row) {
  for (int i = 1; i < RangeRows; ++i) {
    auto& kept = ReportRangeList[i];
    if (kept[RangeTable].isEmpty()) {
      kept = {row[ColTable], row[ColField], row[ColStart], row[ColEnd]};
      return;
    }
    if (kept[RangeTable] == row[ColTable] && kept[RangeField] == row[ColField]) {
      kept[RangeStart] = row[ColStart];
      kept[RangeEnd] = row[ColEnd];
      return;
    }
  }
}

class Formulas {
 public:
  explicit Formulas(report::ReportControl& engine) : engine_(engine) {}
  void Add(const QString& formula) {
    if (slot_ < report::ReportControl::FormulaSlots) engine_.SetFormula(slot_, formula);
    ++slot_;
  }
  void Skip() { ++slot_; }

 private:
  report::ReportControl& engine_;
  int slot_ = 0;
};

// The building a report's title line names: its title ("Building Name" and
// "Customer Name"), or, while both names are empty (a building just made from
// the template), the building's database name, so that the line never ends in
// " in " with nothing after it.
QString ReportBuildingTitle() {
  if (!program::BuildingTitle.trimmed().isEmpty()) return program::BuildingTitle;
  return program::CurrentDatabaseName;
}

}  // namespace

QString FormulaText(const QString& text) {
  QString out = text;
  out.replace(QLatin1Char('\''), QStringLiteral("''"));
  return out;
}

bool IsFormulaNumber(const QString& value) {
  static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
  return re.match(value.trimmed()).hasMatch();
}

ReportPrep::ReportPrep(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("ReportPrep"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  // Named by what it says, not by the program's file name.
  setWindowTitle(QStringLiteral("preparing report"));
  setModal(false);
  auto* layout = new QVBoxLayout(this);
  Label3_0 = new QLabel(QStringLiteral("preparing report"), this);
  Label3_0->setObjectName(QStringLiteral("Label3_0"));
  Label3_0->setAlignment(Qt::AlignCenter);
  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Label3_1 = new QLabel(QStringLiteral("please wait"), this);
  Label3_1->setObjectName(QStringLiteral("Label3_1"));
  Label3_1->setAlignment(Qt::AlignCenter);
  layout->addWidget(Label3_0);
  layout->addWidget(Image1);
  layout->addWidget(Label3_1);
  setFixedSize(sizeHint());
}

bool ReportPrep::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate) ui::SetMousePointer(ui::Pointer::Hourglass);
  return QDialog::event(e);
}

void ShowDefaultPrinter(QRadioButton* printerOption) {
  if (printerOption == nullptr) return;
  const QString name = report::CurrentPrinting().DefaultPrinterName();
  if (!name.isEmpty()) {
    printerOption->setText(name);
    printerOption->setEnabled(true);
  } else {
    printerOption->setText(QStringLiteral("No default printer selected."));
    printerOption->setEnabled(false);
  }
  printerOption->repaint();
}

ReportSelection ReportSelectionFromRanges() {
  ReportSelection result;
  QString selection;
  QString description;
  for (int r = 1; r <= MaxFieldBlocks; ++r) {
    const FieldRow& row = ReportFieldTable[r];
    if (row[ColTable].trimmed().isEmpty()) break;
    RememberRange(row);
    const QString& s = row[ColStart];
    const QString& e = row[ColEnd];
    if (s.isEmpty() && e.isEmpty()) continue;
    const bool numeric = row[ColType].left(1).toLower() == QStringLiteral("n");
    auto value = [&](const QString& v) {
      if (!numeric) return QStringLiteral("'") + FormulaText(v) + QStringLiteral("'");
      if (!IsFormulaNumber(v) && result.notANumber.isNull()) {
        result.notANumber = v;
        result.notANumberCaption = row[ColCaption];
      }
      return v.trimmed();
    };
    const QString column = QStringLiteral("{") + row[ColTable] + QLatin1Char('.') + row[ColField] + QLatin1Char('}');
    const QString& caption = row[ColCaption];
    if (e.isEmpty()) {
      selection += QStringLiteral(" and ( ") + column + QStringLiteral(" >= ") + value(s) + QLatin1Char(')');
      description += QStringLiteral(" and ") + caption + QStringLiteral(" is ") + s + QStringLiteral(" or higher");
    } else if (s.isEmpty()) {
      selection += QStringLiteral(" and ( ") + column + QStringLiteral(" <= ") + value(e) + QLatin1Char(')');
      description += QStringLiteral(" and ") + caption + QStringLiteral(" is ") + e + QStringLiteral(" or lower");
    } else if (s != e) {
      selection += QStringLiteral(" and ( ") + column + QStringLiteral(" >= ") + value(s) + QStringLiteral(" and ") +
                   column + QStringLiteral(" <= ") + value(e) + QLatin1Char(')');
      description += QStringLiteral(" and ") + caption + QStringLiteral(" is between ") + s + QStringLiteral(" and ") + e;
    } else {
      selection += QStringLiteral(" and ( ") + column + QStringLiteral(" = ") + value(s) + QLatin1Char(')');
      description += QStringLiteral(" and ") + caption + QStringLiteral(" is ") + s;
    }
  }
  result.tooLong = selection.size() > kMaxFormulaLength;
  // Drop the leading " and ".
  if (!selection.isEmpty()) {
    result.formula = selection.mid(5);
    result.description = QStringLiteral("Range selected:  ") + description.mid(5);
  }
  return result;
}

QString SelectionRefusal(const ReportSelection& selection) {
  // The extended selection does not use the formula.
  if (UseExtendedSelection) return {};
  if (!selection.notANumber.isNull()) {
    return QStringLiteral("The value ") + selection.notANumber + QStringLiteral(" given for ") +
           selection.notANumberCaption + QStringLiteral(" is not a number.");
  }
  if (selection.tooLong)
    return QStringLiteral("The selection formula is too long.  The maximum size is 449 characters.");
  return {};
}

void ClearReportFormulas(report::ReportControl& engine) {
  for (int i = 0; i < report::ReportControl::FormulaSlots; ++i) engine.SetFormula(i, QString());
  for (int i = 0; i < report::ReportControl::SecondListSlots; ++i) engine.SetSecondListSlot(i, QString());
}

void SetReportData(report::ReportControl& engine, std::int16_t number, const ReportSelection& selection) {
  // The title's apostrophes become blanks.
  ReportTitle.replace(QLatin1Char('\''), QLatin1Char(' '));

  // The template and its variant.
  Formulas formulas(engine);
  const QString base = program::ProgramFolder + ReportBaseName(number);
  engine.SetTemplateFile(base + QStringLiteral(".rpt"));
  if (program::QuillEdition) {
    if (QFile::exists(base + QStringLiteral("_q.rpt"))) {
      engine.SetTemplateFile(base + QStringLiteral("_q.rpt"));
      if (number == 21) {
        if (ReportParameter4Value == 5) {
          formulas.Add(QStringLiteral("ShowActionType= 'Attention Required'"));
        } else if (ReportParameter4Value == 2) {
          formulas.Add(QStringLiteral("ShowActionType= 'Immediate Attention Required'"));
        } else {
          formulas.Skip();
        }
      }
    }
  } else if (program::CurrentReportOptions.hideConfidentialInformation) {
    if (QFile::exists(base + QStringLiteral("_c_bc.rpt"))) engine.SetTemplateFile(base + QStringLiteral("_c_bc.rpt"));
  } else if (program::AppaScoring) {
    if (QFile::exists(base + QStringLiteral("_appa.rpt"))) engine.SetTemplateFile(base + QStringLiteral("_appa.rpt"));
  }

  // The destination and the folder "Export PDF..." starts in (the data
  // folder, as the program's other save dialogs) are the settings the engine
  // takes besides the job's files and formulas.
  engine.SetDestination(ReportDestination.trimmed().toInt());
  engine.SetExportFolder(program::DataFolder);

  // The custom footer.
  if (!program::ReportCustomFooter.isEmpty()) {
    formulas.Add(QStringLiteral("aaFooter= '") + FormulaText(program::ReportCustomFooter.trimmed()) +
                 QStringLiteral("'"));
  }

  // The score filter, when the report reads "Audit Main".
  engine.SetSecondSelectionFormula(QString());
  if (program::IgnoreRoomsWithNoScore) {
    bool readsAuditMain = false;
    for (int r = 0; r < FieldRows && !readsAuditMain; ++r) {
      for (int c = 1; c < FieldColumns; ++c) {
        if (ReportFieldTable[r][c].trimmed().compare(QStringLiteral("audit main"), Qt::CaseInsensitive) == 0) {
          readsAuditMain = true;
          break;
        }
      }
    }
    if (readsAuditMain) engine.SetSecondSelectionFormula(QStringLiteral("{Audit Main.Score} > 0"));
  }

  // Data file and selection.
  const QString building = FormulaText(ReportBuildingTitle());
  if (UseExtendedSelection) {
    engine.SetDataFile(0, program::ProgramFolder + QStringLiteral("TEMP_EXTENDEDFORMULA.MDB"));
    engine.SetSelectionFormula(QString());
    // The name of the selection as the extended selection window shows it.
    const QString name = FormulateExists() ? FormulaText(FormulateWindow().Combo1->currentText().trimmed()) : QString();
    formulas.Add(QStringLiteral("ShowFormula= '") + name + QStringLiteral(" in ") + building + QStringLiteral("'"));
  } else {
    engine.SetDataFile(0, database::OpenDatabasePath);
    if (!selection.formula.isEmpty()) {
      engine.SetSelectionFormula(selection.formula);
      formulas.Add(QStringLiteral("ShowFormula= '") + FormulaText(selection.description) + QStringLiteral(" in ") +
                   building + QStringLiteral("'"));
    } else {
      engine.SetSelectionFormula(QString());
      formulas.Add(QStringLiteral("ShowFormula= 'All available data in ") + building + QStringLiteral("'"));
    }
  }

  // Reports 21 and 22: the quality mark and the high score.
  if (number == 21 || number == 22) {
    const double mark = LeadingNumber(ReportParameterGrid[3][4]);
    formulas.Add(QStringLiteral("SetHighQualMark=") + NumberText(mark > 0 ? mark : 1000));
    formulas.Add(QStringLiteral("SetHighScore=") + NumberText(LeadingNumber(ReportParameterGrid[4][4])));
  }

  // Title, copyright and sort-field name.
  if (!ReportTitle.trimmed().isEmpty()) formulas.Add(QStringLiteral("ShowTitle= '") + ReportTitle + QStringLiteral("'"));
  formulas.Add(QStringLiteral("ShowCopyright= ' ") + FormulaText(QString::fromUtf16(kCopyrightNotice)) +
               QStringLiteral("'"));
  if (!ReportSortFieldName.isEmpty()) {
    formulas.Add(QStringLiteral("ShowSortFieldName= ' ") + FormulaText(ReportSortFieldName) + QStringLiteral("'"));
  }
}

short RunReportJob(report::ReportControl& engine) {
  const short status = engine.PrintJob();
  short zoom = 100;
  const program::ReportOptions& options = program::CurrentReportOptions;
  if (options.zoom75) {
    zoom = 75;
  } else if (options.zoom100) {
    zoom = 100;
  } else if (options.zoom125) {
    zoom = 125;
  }
  engine.SetZoom(zoom);
  ui::SetMousePointer(ui::Pointer::Default);
  if (status != 0) {
    ui::MsgBox(engine.LastErrorText(), ui::Buttons::OK, ui::Icon::Critical, QStringLiteral("ERROR IN PRINT JOB"));
  }
  return status;
}

void RunReport(std::int16_t number) {
  auto* form = mainwindow::MainForm();
  if (form == nullptr) return;
  report::ReportControl& engine = form->CrystalReport1;

  // The wait window.
  ui::SetMousePointer(ui::Pointer::Hourglass);
  auto prep = std::make_unique<ReportPrep>(form);
  prep->show();
  prep->lower();
  prep->setFocus();
  prep->repaint();
  auto finish = [&] {
    // The wait window goes.
    ui::DoEvents();
    prep.reset();
    ui::SetMousePointer(ui::Pointer::Default);
  };

  // Formula and selection.
  ClearReportFormulas(engine);
  const ReportSelection selection = ReportSelectionFromRanges();
  if (const QString refusal = SelectionRefusal(selection); !refusal.isEmpty()) {
    ui::MsgBox(refusal, ui::Buttons::OK, ui::Icon::Critical, QStringLiteral("CANNOT CREATE REPORT"));
    finish();
    return;
  }

  // Data: the engine reads the database file while the program holds it
  // closed.
  database::CloseBuildingDatabase();
  SetReportData(engine, number, selection);

  // The job. The engine's progress window says what the job does from here:
  // the wait window does not stay behind it.
  ui::DoEvents();
  ui::SetMousePointer(ui::Pointer::Hourglass);
  prep->hide();
  RunReportJob(engine);

  // Reopen the building database.
  ReportSortFieldName.clear();
  ui::SetMousePointer(ui::Pointer::Hourglass);
  database::ReopenAfterOperation();

  finish();
}

}  // namespace reports
