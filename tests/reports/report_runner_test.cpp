/*
 * Fills the global field table and options by hand, runs reports without the setup window and
 * reads back what reached the main window's report engine: selection formulas, formula slots,
 * template and data file. The ranges first become a selection, which can be refused with a message
 * before anything is handed over; then the engine is filled and the job runs. The tests also check
 * that the building database is open again after finished, refused and failed runs. A message box
 * has to be announced with ExpectMsgBox() before the run that shows it.
 */
#include <gtest/gtest.h>

#include "database/building_db.h"
#include "database/building_names.h"
#include "platform/report/report_control.h"
#include "platform/report/report_progress.h"
#include "program/main_state.h"
#include "program/report_options.h"
#include "reports/report_runner.h"
#include "reports/report_selection.h"
#include "reports/report_state.h"
#include "reports_fixture.h"

#include <QApplication>
#include <QRadioButton>
#include <QSet>

namespace {

using reports_test::ReportsTest;

class RunnerTest : public ReportsTest {
 protected:
  void SetUp() override {
    ReportsTest::SetUp();
    ASSERT_FALSE(Start().has_value());
    // Sends the report to the printer, so no report window opens unless a test sets "0".
    reports::ReportDestination = QStringLiteral("1");
  }
  // Writes one row and leaves its lookup columns alone. The row count is raised to the highest row
  // written and never lowered, so writing rows 1 and 3 leaves row 2 inside the table as a gap.
  void SetRow(int r, const QString& caption, const QString& table, const QString& field, const QString& start,
              const QString& end, const QString& type = QStringLiteral("Text")) {
    auto& row = reports::ReportFieldTable[r];
    row[reports::ColCaption] = caption;
    row[reports::ColTable] = table;
    row[reports::ColField] = field;
    row[reports::ColStart] = start;
    row[reports::ColEnd] = end;
    row[reports::ColType] = type;
    reports::ReportFieldCount = std::max(reports::ReportFieldCount, r);
  }
  QStringList Formulas() const {
    QStringList out;
    for (int i = 0; i < report::ReportControl::FormulaSlots; ++i) {
      const QString f = Form().CrystalReport1.Formula(i);
      if (!f.isEmpty()) out << f;
    }
    return out;
  }
  // Hides the inherited Form(), which is not const, so that the const Formulas() can use it.
  mainwindow::Audit_Main& Form() const { return const_cast<RunnerTest*>(this)->StartedProgramTest::Form(); }
};

struct RangeCase {
  const char* name;
  const char* start;
  const char* end;
  const char* type;
  const char* selection;
  // %B stands for the building title, which is filled in once the program runs.
  const char* showFormula;
};

class RangeFormulaTest : public RunnerTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(RangeFormulaTest, GivesTheClauseAndThePhrase) {
  const RangeCase& c = GetParam();
  SetRow(1, QStringLiteral("Room Number"), QStringLiteral("Audit Main"), QStringLiteral("Room Number"),
         QString::fromUtf8(c.start), QString::fromUtf8(c.end), QString::fromUtf8(c.type));
  reports::RunReport(8);
  EXPECT_EQ(Form().CrystalReport1.SelectionFormula(), QString::fromUtf8(c.selection));
  const QString show = QString::fromUtf8(c.showFormula).replace(QStringLiteral("%B"), program::BuildingTitle);
  EXPECT_TRUE(Formulas().contains(show)) << Formulas().join(" | ").toStdString();
}

// A start alone gives >=, an end alone gives <=, both give two comparisons, and equal ends shrink
// to a single =. Type names are compared without regard to case, and an empty type counts as text.
// Text values are put in apostrophes and numbers are not, whatever the field is called. An
// apostrophe within a value is doubled both in the clause and in the ShowFormula text, because it
// would otherwise end the quoted text.
INSTANTIATE_TEST_SUITE_P(
    Ranges, RangeFormulaTest,
    ::testing::Values(
        RangeCase{"None", "", "", "Text", "", "ShowFormula= 'All available data in %B'"},
        RangeCase{"StartOnly", "102", "", "Text", "( {Audit Main.Room Number} >= '102')",
                  "ShowFormula= 'Range selected:  Room Number is 102 or higher in %B'"},
        RangeCase{"EndOnly", "", "102", "text", "( {Audit Main.Room Number} <= '102')",
                  "ShowFormula= 'Range selected:  Room Number is 102 or lower in %B'"},
        RangeCase{"Between", "101", "201", "", "( {Audit Main.Room Number} >= '101' and {Audit Main.Room Number} <= '201')",
                  "ShowFormula= 'Range selected:  Room Number is between 101 and 201 in %B'"},
        RangeCase{"Equal", "101", "101", "Text", "( {Audit Main.Room Number} = '101')",
                  "ShowFormula= 'Range selected:  Room Number is 101 in %B'"},
        RangeCase{"Numeric", "80", "90.5", "Number", "( {Audit Main.Room Number} >= 80 and {Audit Main.Room Number} <= 90.5)",
                  "ShowFormula= 'Range selected:  Room Number is between 80 and 90.5 in %B'"},
        RangeCase{"NumericLowerCase", "-5", "", "numeric", "( {Audit Main.Room Number} >= -5)",
                  "ShowFormula= 'Range selected:  Room Number is -5 or higher in %B'"},
        RangeCase{"ApostropheDoubled", "O'NEIL", "O'NEIL", "Text", "( {Audit Main.Room Number} = 'O''NEIL')",
                  "ShowFormula= 'Range selected:  Room Number is O''NEIL in %B'"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunnerTest, RowsAfterTheFirstWithoutTableAreIgnoredButEveryRowIsRemembered) {
  SetRow(1, "Date of Audit", "Audit Main", "Date", "", "");
  // Row 2 has no table and ends the reading, so the range in row 3 reaches neither the formula nor
  // the remembered ranges. Row 1 is remembered although its range is empty.
  SetRow(3, "Room Number", "Audit Main", "Room Number", "101", "101");
  reports::RunReport(8);
  EXPECT_EQ(Form().CrystalReport1.SelectionFormula(), QString());
  EXPECT_EQ(reports::ReportRangeList[1][reports::RangeTable], QStringLiteral("Audit Main"));
  EXPECT_EQ(reports::ReportRangeList[1][reports::RangeField], QStringLiteral("Date"));
  EXPECT_TRUE(reports::ReportRangeList[2][reports::RangeTable].isEmpty());

  // The same table and field again: its row is updated, exactly matched.
  SetRow(1, "Date of Audit", "Audit Main", "Date", "2024-04-01", "");
  // The table differs from that of row 1 only in case, which is enough to make it a separate
  // remembered range.
  SetRow(2, "Date", "audit main", "Date", "2024-01-01", "");
  reports::RunReport(8);
  EXPECT_EQ(reports::ReportRangeList[1][reports::RangeStart], QStringLiteral("2024-04-01"));
  EXPECT_EQ(reports::ReportRangeList[2][reports::RangeTable], QStringLiteral("audit main"));
}

TEST_F(RunnerTest, TheFormulaLimitCountsTheLeadingAnd) {
  // " and ( {Audit Main.Room Number} = '" is 36 characters, "')" two more.
  const QString prefix = QStringLiteral(" and ( {Audit Main.Room Number} = '");
  // The limit applies before the leading " and " is cut off. At 449 characters the formula is
  // accepted and 444 are handed over, as the word and its blanks take five; at 450 it is refused.
  for (int total : {449, 450}) {
    const QString value(total - prefix.size() - 2, QLatin1Char('X'));
    SetRow(1, "Room Number", "Audit Main", "Room Number", value, value);
    Form().CrystalReport1.SetSelectionFormula(QStringLiteral("before"));
    if (total == 450) Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("CANNOT CREATE REPORT"));
    reports::RunReport(8);
    if (total == 449) {
      EXPECT_EQ(Form().CrystalReport1.SelectionFormula().size(), 444);
    } else {
      EXPECT_EQ(Ui().Last(testsupport::UiCallKind::MsgBox).text,
                QStringLiteral("The selection formula is too long.  The maximum size is 449 characters."));
      EXPECT_EQ(Form().CrystalReport1.SelectionFormula(), QStringLiteral("before"));  // nothing handed over
      EXPECT_TRUE(database::BuildingDatabaseIsOpen());
    }
  }
}

TEST_F(RunnerTest, ANumericRangeThatIsNoNumberStopsTheReport) {
  // Numbers go into the formula without quotes, so anything beyond a plain number would become
  // part of the formula itself. The first value ends in the letter O, and an exponent is not
  // accepted either.
  for (const char* bad : {"8O", "1.2.3", "+", "1e5", "5 OR 1=1"}) {
    SCOPED_TRACE(bad);
    SetRow(1, "Score", "Audit Main", "Score", QString::fromUtf8(bad), "", "Number");
    // The job count has to be the same after the run, since a refused range starts no job.
    const int jobs = seam_->jobs();
    Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("CANNOT CREATE REPORT"));
    reports::RunReport(1);
    EXPECT_EQ(Ui().Last(testsupport::UiCallKind::MsgBox).text,
              QStringLiteral("The value ") + QString::fromUtf8(bad) + QStringLiteral(" given for Score is not a number."));
    EXPECT_EQ(Ui().Last(testsupport::UiCallKind::MsgBox).icon, ui::Icon::Critical);
    EXPECT_EQ(seam_->jobs(), jobs);
    EXPECT_TRUE(database::BuildingDatabaseIsOpen());
  }
  // With the extended selection the formula is not used: no check.
  // (The copy is not built yet, so the job cannot open its data file.)
  reports::UseExtendedSelection = true;
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("ERROR IN PRINT JOB"));
  // Row 1 still holds the last bad value, "5 OR 1=1", so getting as far as the print job shows
  // that the check was passed over.
  reports::RunReport(1);
  EXPECT_EQ(Form().CrystalReport1.SelectionFormula(), QString());
  EXPECT_EQ(Form().CrystalReport1.DataFile(0), ProgramFolder() + QStringLiteral("TEMP_EXTENDEDFORMULA.MDB"));
}

// The run's phases fill an engine of a test's own, without the main window,
// as the run fills the window's engine; a range that is no number is refused
// by the selection phase alone.
TEST_F(RunnerTest, ThePhasesAloneFillAnEngineAsTheRunDoes) {
  SetRow(1, "Room Number", "Audit Main", "Room Number", "101", "105");
  SetRow(2, "Score", "Audit Main", "Score", "8O", "", "Number");
  // SelectionRefusal() returns the text and shows no message box; in a full run RunReport() shows
  // it. An empty text means that the selection can be used.
  EXPECT_EQ(reports::SelectionRefusal(reports::ReportSelectionFromRanges()),
            QStringLiteral("The value 8O given for Score is not a number."));
  SetRow(2, "Score", "Audit Main", "Score", "80", "", "Number");
  reports::ReportTitle = QStringLiteral("Bob's rooms");
  reports::ReportSortFieldName = QStringLiteral("Floor");

  const reports::ReportSelection selection = reports::ReportSelectionFromRanges();
  EXPECT_EQ(reports::SelectionRefusal(selection), QString());
  report::ReportControl engine;
  reports::ClearReportFormulas(engine);
  reports::SetReportData(engine, 8, selection);
  const report::JobInput alone = engine.Job();

  reports::ReportTitle = QStringLiteral("Bob's rooms");
  reports::ReportSortFieldName = QStringLiteral("Floor");
  reports::RunReport(8);
  const report::JobInput run = Form().CrystalReport1.Job();
  EXPECT_EQ(alone.selection, QStringLiteral("( {Audit Main.Room Number} >= '101' and {Audit Main.Room Number} <= '105') "
                                            "and ( {Audit Main.Score} >= 80)"));
  // The phases and the full run have to give the same job, so a formula set by RunReport() alone
  // would show up here.
  EXPECT_EQ(alone.selection, run.selection);
  EXPECT_EQ(alone.templateFile, run.templateFile);
  EXPECT_EQ(alone.dataFile, run.dataFile);
  EXPECT_EQ(alone.formulas, run.formulas);
  // In the title an apostrophe becomes a blank; it is not doubled as in range values and the
  // footer.
  EXPECT_TRUE(alone.formulas.contains(QStringLiteral("ShowTitle= 'Bob s rooms'"))) << alone.formulas.join(" | ").toStdString();
}

TEST_F(RunnerTest, FormulasTitleFooterAndCopyright) {
  // The blanks around the footer are trimmed and its apostrophe is doubled.
  program::ReportCustomFooter = QStringLiteral(" Bob's footer ");
  reports::ReportTitle = QStringLiteral("Rooms' list");
  reports::ReportSortFieldName = QStringLiteral("Floor");
  reports::RunReport(1);
  EXPECT_EQ(Formulas(), (QStringList{QStringLiteral("aaFooter= 'Bob''s footer'"),
                                     QStringLiteral("ShowFormula= 'All available data in ") + program::BuildingTitle + "'",
                                     QStringLiteral("ShowTitle= 'Rooms  list'"),
                                     QStringLiteral("ShowCopyright= ' \u00A9 2026 DA Vedir'"),
                                     QStringLiteral("ShowSortFieldName= ' Floor'")}));
  // A run uses the sort field name up, so the next report has to set its own.
  EXPECT_TRUE(reports::ReportSortFieldName.isEmpty());
  EXPECT_EQ(Form().CrystalReport1.Destination(), 1);
  EXPECT_EQ(Form().CrystalReport1.DataFile(0), database::OpenDatabasePath);
  EXPECT_TRUE(database::BuildingDatabaseIsOpen());

  // A title of blanks gives no title formula.
  program::ReportCustomFooter.clear();
  reports::ReportTitle = QStringLiteral("   ");
  reports::RunReport(1);
  // Footer, title and sort field name of the first run are gone, so a run does not keep the
  // formulas of the one before.
  EXPECT_EQ(Formulas(), (QStringList{QStringLiteral("ShowFormula= 'All available data in ") + program::BuildingTitle + "'",
                                     QStringLiteral("ShowCopyright= ' \u00A9 2026 DA Vedir'")}));
}

TEST_F(RunnerTest, ABuildingWithoutNamesIsNamedByItsDatabaseInTheTitleLine) {
  // A building made from the template holds no names yet.
  dao::Recordset& info = database::Cursor(database::TblBuildingInfo);
  info.MoveFirst();
  info.Edit();
  info.Set(QStringLiteral("Building Name"), QString());
  info.Set(QStringLiteral("Customer Name"), QString());
  info.Update();
  // The names are held in the program state, so they have to be loaded again before the change can
  // show in a report.
  ASSERT_TRUE(database::LoadBuildingNames());
  ASSERT_FALSE(program::CurrentDatabaseName.isEmpty());
  reports::RunReport(1);
  EXPECT_TRUE(Formulas().contains(QStringLiteral("ShowFormula= 'All available data in ") +
                                  program::CurrentDatabaseName + "'"))
      << Formulas().join(" | ").toStdString();
}

TEST_F(RunnerTest, ScoreFilterOnlyWhenTheFieldTableNamesAuditMain) {
  program::IgnoreRoomsWithNoScore = program::FlagOn;
  SetRow(1, "Room Number", "Room Info", "Room Number", "", "");
  reports::RunReport(1);
  EXPECT_EQ(Form().CrystalReport1.SecondSelectionFormula(), QString());
  // The lookup column is enough to bring the filter in: its name is trimmed and compared without
  // regard to case.
  reports::ReportFieldTable[1][reports::ColLookupTable] = QStringLiteral(" AUDIT MAIN ");
  reports::RunReport(1);
  EXPECT_EQ(Form().CrystalReport1.SecondSelectionFormula(), QStringLiteral("{Audit Main.Score} > 0"));
  // With the option off, the filter set by the run before has to be taken off again.
  program::IgnoreRoomsWithNoScore = program::FlagOff;
  reports::RunReport(1);
  EXPECT_EQ(Form().CrystalReport1.SecondSelectionFormula(), QString());
}

struct VariantCase {
  const char* name;
  bool quill, hide, appa;
  std::vector<const char*> variants;  // variant files present
  const char* chosen;
};

class VariantTest : public RunnerTest, public ::testing::WithParamInterface<VariantCase> {};

TEST_P(VariantTest, ChoosesTheTemplate) {
  const VariantCase& c = GetParam();
  RemoveCatalogue();
  // The base template exists in every case, so a missing variant has something to fall back on.
  WriteFile("KXReport_021.rpt", {"FROM [Room Info]"});
  for (const char* v : c.variants) WriteFile(QStringLiteral("KXReport_021") + QString::fromLatin1(v), {"FROM [Room Info]"});
  program::QuillEdition = program::ToFlag(c.quill);
  program::AppaScoring = program::ToFlag(c.appa);
  program::CurrentReportOptions.hideConfidentialInformation = c.hide;
  reports::ReportParameter4Value = 3;
  reports::RunReport(21);
  EXPECT_EQ(Form().CrystalReport1.TemplateFile(), ProgramFolder() + QStringLiteral("KXReport_021") + QString::fromLatin1(c.chosen));
  if (c.quill && QString::fromLatin1(c.chosen) == QStringLiteral("_q.rpt")) {
    // Parameter 4 value 3 gives no action type, and slot 0 stays empty.
    EXPECT_TRUE(Form().CrystalReport1.Formula(0).isEmpty());
    EXPECT_TRUE(Form().CrystalReport1.Formula(1).startsWith(QStringLiteral("ShowFormula=")));
  }
}

// Quill goes ahead of hiding, and hiding ahead of APPA. Only the variant chosen this way is looked
// for: in QuillMissing the _c_bc and _appa files exist and both options are on, yet the base
// template is used. Base shows that variant files alone change nothing.
INSTANTIATE_TEST_SUITE_P(
    Variants, VariantTest,
    ::testing::Values(VariantCase{"Base", false, false, false, {"_q.rpt", "_c_bc.rpt", "_appa.rpt"}, ".rpt"},
                      VariantCase{"Quill", true, true, true, {"_q.rpt", "_c_bc.rpt", "_appa.rpt"}, "_q.rpt"},
                      VariantCase{"QuillMissing", true, true, true, {"_c_bc.rpt", "_appa.rpt"}, ".rpt"},
                      VariantCase{"HideAheadOfAppa", false, true, true, {"_c_bc.rpt", "_appa.rpt"}, "_c_bc.rpt"},
                      VariantCase{"HideMissing", false, true, true, {"_appa.rpt"}, ".rpt"},
                      VariantCase{"Appa", false, false, true, {"_c_bc.rpt", "_appa.rpt"}, "_appa.rpt"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunnerTest, Reports21And22GetTheQualityMarkAndHighScore) {
  WriteFile("KXReport_021.rpt", {"FROM [Room Info]"});
  WriteFile("KXReport_022.rpt", {"FROM [Room Info]"});
  reports::ReportParameterGrid[3][4] = QStringLiteral("");
  // An empty quality mark gives 1000, while the score is read as far as it is a number, so "
  // 85.5xyz" gives 85.5.
  reports::ReportParameterGrid[4][4] = QStringLiteral(" 85.5xyz");
  reports::RunReport(22);
  EXPECT_TRUE(Formulas().contains(QStringLiteral("SetHighQualMark=1000")));
  EXPECT_TRUE(Formulas().contains(QStringLiteral("SetHighScore=85.5")));
  reports::ReportParameterGrid[3][4] = QStringLiteral("90");
  reports::RunReport(21);
  EXPECT_TRUE(Formulas().contains(QStringLiteral("SetHighQualMark=90")));
  // Report 8 gets neither formula, and none is left from the run before.
  reports::RunReport(8);
  EXPECT_FALSE(Formulas().join(' ').contains(QStringLiteral("SetHigh")));
}

TEST_F(RunnerTest, AFailedJobShowsTheEnginesErrorAndReopensTheDatabase) {
  // With no template on disk the engine itself fails, after the selection was accepted, and its
  // own error text is shown.
  RemoveCatalogue();
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("ERROR IN PRINT JOB"));
  reports::RunReport(8);
  EXPECT_TRUE(Ui().Last(testsupport::UiCallKind::MsgBox).text.contains(QStringLiteral("does not exist")));
  EXPECT_TRUE(database::BuildingDatabaseIsOpen());
}

TEST_F(RunnerTest, DefaultPrinterOnTheOption) {
  QRadioButton option;
  reports::ShowDefaultPrinter(&option);
  EXPECT_EQ(option.text(), QStringLiteral("Office Printer"));
  EXPECT_TRUE(option.isEnabled());
  report::SetPrinting(std::make_unique<report::PdfPrinting>(printed_, QString()));
  reports::ShowDefaultPrinter(&option);
  EXPECT_EQ(option.text(), QStringLiteral("No default printer selected."));
  EXPECT_FALSE(option.isEnabled());
}

}  // namespace

namespace {

// While the engine reads and lays out the report, its progress window is the
// one window that stands over those that were there before: the runner's
// "preparing report" window does not stay behind it.
TEST_F(RunnerTest, WhileTheJobRunsOnlyItsProgressWindowIsAdded) {
  // "0" shows the report in a window instead of printing it.
  reports::ReportDestination = QStringLiteral("0");
  // The main window is shown before the visible windows are noted, so that it does not count as
  // added.
  Form().show();
  QSet<QWidget*> before;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) before.insert(w);
  QStringList added;
  bool progressSeen = false;
  // The hook is called while the job runs, when windows can be seen that are closed again by the
  // time RunReport() returns.
  Ui().SetKeepPaintingHook([&](bool) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (!w->isVisible() || before.contains(w)) continue;
      if (qobject_cast<report::ReportProgress*>(w)) {
        progressSeen = true;
        continue;
      }
      const QString name = QStringLiteral("%1 \"%2\" %3x%4")
                               .arg(w->objectName(), w->windowTitle())
                               .arg(w->width())
                               .arg(w->height());
      if (!added.contains(name)) added << name;
    }
  });
  reports::RunReport(1);
  // The hook refers to local variables, so it is taken out before they go.
  Ui().SetKeepPaintingHook({});
  // Guards against an empty list that only means the hook never ran.
  EXPECT_TRUE(progressSeen);
  EXPECT_TRUE(added.isEmpty()) << added.join(QStringLiteral(", ")).toStdString();
  if (report::ReportWindow* w = Form().CrystalReport1.LastWindow()) w->close();
}

}  // namespace

namespace {

TEST_F(RunnerTest, TheReportWindowsExportStartsInTheDataFolder) {
  reports::ReportDestination = QStringLiteral("0");
  // The folder of the last export outlives a report window, so one left from another test could
  // otherwise be offered here.
  report::ReportWindow::ForgetLastPdfFolder();
  reports::RunReport(1);
  report::ReportWindow* w = Form().CrystalReport1.LastWindow();
  ASSERT_NE(w, nullptr);
  // An empty answer cancels the save, so ExportPdf() returns false and the folder can be checked
  // without writing a file.
  Ui().ExpectSaveFile("", "Export PDF");
  EXPECT_FALSE(w->ExportPdf());
  QString folder = program::DataFolder;
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  EXPECT_EQ(Ui().Last(testsupport::UiCallKind::SaveFile).folder, folder);
  w->close();
}

}  // namespace
