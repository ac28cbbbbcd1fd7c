/*
 * Works the report options as a user does, through the menus and windows of the started program,
 * and then checks the formulas, the data file and the printed text of the reports that follow.
 * SelectRoom101() and RunFromSetup() both register handlers for modal windows: the first only
 * prepares an answer, given when the selection window opens, while the second goes on to open its
 * window through PrepareReportData(). SelectRoom101() therefore has to be called before whatever
 * opens the selection window.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include "database/building_db.h"
#include "program/main_state.h"
#include "program/report_options.h"
#include "reports/formulate.h"
#include "reports/report_runner.h"
#include "reports/report_selection.h"
#include "reports/report_setup.h"
#include "reports/report_state.h"
#include "reports_fixture.h"

namespace {

using reports::Formulate;
using reports_test::ReportsTest;

class ReportOptionsTest : public ReportsTest {
 protected:
  void SetUp() override {
    ReportsTest::SetUp();
    ASSERT_FALSE(Start().has_value());
  }
  // Returns the filled slots in slot order. Empty slots are dropped, so a position in this list is
  // not a slot number.
  QStringList Formulas() {
    QStringList out;
    for (int i = 0; i < report::ReportControl::FormulaSlots; ++i) {
      const QString f = Form().CrystalReport1.Formula(i);
      if (!f.isEmpty()) out << f;
    }
    return out;
  }
  // Room 101 alone, chosen in the extended selection window as a user does.
  void SelectRoom101() {
    Ui().OnModal(QStringLiteral("Formulate"), [](QWidget& w) {
      auto& f = static_cast<Formulate&>(w);
      f.List1->setCurrentRow(reports::FieldRoomNumber);
      // setCurrentRow() makes no click, so the click handler is called by hand; the same goes for
      // the room list below.
      f.List1_Click();
      QTreeWidget* rooms = f.ListView1[reports::FieldRoomNumber];
      for (int i = 0; i < rooms->topLevelItemCount(); ++i) {
        if (rooms->topLevelItem(i)->text(0) != QStringLiteral("101")) continue;
        rooms->setCurrentItem(rooms->topLevelItem(i));
        f.ListView1_Click(reports::FieldRoomNumber);
        rooms->topLevelItem(i)->setCheckState(0, Qt::Checked);
      }
      // This button accepts the selection: UseExtendedSelection is on after it.
      f.SkinButton1->click();
      return 0;
    });
  }
  // Runs report `number` from its setup window: `inSetup` first, then "Run
  // Report" to the printer (a PDF file here).
  void RunFromSetup(int number, const std::function<void(reports::ReportSetup&)>& inSetup = {}) {
    Ui().OnModal(QStringLiteral("ReportSetup"), [&](QWidget& w) {
      auto& setup = static_cast<reports::ReportSetup&>(w);
      setup.show();
      if (inSetup) inSetup(setup);
      // Set after inSetup, so that a test's own steps cannot change where the report goes.
      setup.Option1[1]->setChecked(true);
      setup.Command1->click();
      return 0;
    });
    // PrepareReportData() adds the report title to this text, so a heading left from an earlier
    // run would become part of the next one.
    reports::ReportHeading.clear();
    reports::PrepareReportData(static_cast<std::int16_t>(number));
  }
};

TEST_F(ReportOptionsTest, TheExtendedSelectionNarrowsTheReportAndNamesItself) {
  SelectRoom101();
  RunFromSetup(8, [](reports::ReportSetup& setup) {
    // This button opens the selection window, and the handler from SelectRoom101() answers it
    // before click() returns. With the selection on, the range field is disabled.
    setup.SkinButton3->click();
    EXPECT_TRUE(reports::UseExtendedSelection);
    EXPECT_FALSE(setup.MainText1->isEnabled());
  });
  // With the extended selection the report reads a temporary copy in the program folder, not the
  // building database.
  EXPECT_EQ(Form().CrystalReport1.DataFile(0), ProgramFolder() + QStringLiteral("TEMP_EXTENDEDFORMULA.MDB"));
  EXPECT_TRUE(Formulas().contains(QStringLiteral("ShowFormula= 'MODIFIED DATA SETTINGS in ") + program::BuildingTitle +
                                  QLatin1Char('\'')))
      << Formulas().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(program::BuildingTitle, QStringLiteral("EAST WING NORTHFIELD COLLEGE"));
  const QString text = PrintedText();
  EXPECT_TRUE(text.contains(QStringLiteral("MODIFIED DATA SETTINGS in EAST WING NORTHFIELD COLLEGE"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("RECEPTION"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("RESTROOM EAST"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("LECTURE HALL"))) << text.toStdString();
  // The building is open again afterwards, not the copy.
  EXPECT_TRUE(database::BuildingDatabaseIsOpen());
  EXPECT_EQ(database::OpenDatabasePath, SamplePath());
}

struct RetainCase {
  const char* name;
  bool retain;
};

class RetainTest : public ReportOptionsTest, public ::testing::WithParamInterface<RetainCase> {};

TEST_P(RetainTest, KeepsOrEndsTheSelectionAndTheRangesAfterAReport) {
  const bool retain = GetParam().retain;
  program::CurrentReportOptions.retainSearchFormula = retain;
  SelectRoom101();
  RunFromSetup(8, [](reports::ReportSetup& setup) { setup.SkinButton3->click(); });
  EXPECT_EQ(reports::UseExtendedSelection, retain);
  // The selection window outlives its closing, so its checks and its combo box show whether the
  // selection itself was ended or only the flag.
  const Formulate& f = reports::FormulateWindow();
  QTreeWidget* rooms = f.ListView1[reports::FieldRoomNumber];
  int checked = 0;
  for (int i = 0; i < rooms->topLevelItemCount(); ++i) checked += rooms->topLevelItem(i)->checkState(0) == Qt::Checked;
  EXPECT_EQ(checked, retain ? 1 : 0);
  EXPECT_EQ(f.Check1->isChecked(), retain);
  EXPECT_EQ(f.Combo1->currentText().isEmpty(), !retain);

  // A range given in the next report, without the selection, is offered
  // again only with the option on.
  reports::ClearExtendedSelection();
  RunFromSetup(8, [](reports::ReportSetup& setup) {
    setup.MainText1->setText(QStringLiteral("102"));
    // setText() moves no focus, so the handler that takes the text over as the range is called
    // directly.
    setup.MainText1_LostFocus();
    setup.MainText2->setText(QStringLiteral("102"));
    setup.MainText2_LostFocus();
  });
  QString offered;
  // Reads the field before anything is typed, so this is what the window offers from the report
  // before.
  RunFromSetup(8, [&](reports::ReportSetup& setup) { offered = setup.MainText1->text(); });
  EXPECT_EQ(offered, retain ? QStringLiteral("102") : QString());
}

INSTANTIATE_TEST_SUITE_P(Options, RetainTest, ::testing::Values(RetainCase{"On", true}, RetainCase{"Off", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReportOptionsTest, SwitchingRetainOffEndsTheSelectionAndForgetsTheRanges) {
  // setChecked() only sets the mark; trigger() further down toggles it off and runs the menu
  // action that does the clearing.
  Form().KX_SET_1->setChecked(true);
  SelectRoom101();
  reports::ShowFormulate();
  ASSERT_TRUE(reports::UseExtendedSelection);
  // A remembered range is table, field, start and end. An empty table name means that the row
  // holds none, which is what is checked after the switch.
  reports::ReportRangeList[1] = {QStringLiteral("Audit Main"), QStringLiteral("Room Number"), QStringLiteral("101"),
                                 QStringLiteral("101")};
  Form().KX_SET_1->trigger();
  EXPECT_FALSE(Form().KX_SET_1->isChecked());
  EXPECT_FALSE(program::CurrentReportOptions.retainSearchFormula);
  EXPECT_FALSE(reports::UseExtendedSelection);
  EXPECT_TRUE(reports::ReportRangeList[1][reports::RangeTable].isEmpty());
  const Formulate& f = reports::FormulateWindow();
  EXPECT_TRUE(f.Combo1->currentText().isEmpty());
  EXPECT_FALSE(f.Check1->isChecked());
  // The field's list and its flag stay; only the checks go.
  EXPECT_EQ(f.ListView1[reports::FieldRoomNumber]->topLevelItemCount(), 5);
  EXPECT_EQ(f.ListView1[reports::FieldRoomNumber]->topLevelItem(0)->checkState(0), Qt::Unchecked);
  // The next report reads the building with no range.
  RunFromSetup(8);
  // The data file is the building itself, in contrast to the copy used with an extended selection.
  EXPECT_EQ(Form().CrystalReport1.DataFile(0), database::OpenDatabasePath);
  EXPECT_TRUE(Formulas().contains(QStringLiteral("ShowFormula= 'All available data in ") + program::BuildingTitle +
                                  QLatin1Char('\'')));
}

struct FooterCase {
  const char* name;
  const char* answer;  // Cancel answers ""
  const char* formula;  // "" when none is handed over
};

class FooterTest : public ReportOptionsTest, public ::testing::WithParamInterface<FooterCase> {};

TEST_P(FooterTest, TheAnswerBecomesTheReportsFooter) {
  const FooterCase& c = GetParam();
  // The old footer shows that cancelling empties the footer instead of keeping it.
  program::ReportCustomFooter = QStringLiteral("Old footer");
  Ui().ExpectInputBox(QString::fromUtf8(c.answer), QStringLiteral("DEFINE CUSTOM REPORT FOOTER"));
  Form().REPORT_CUSTOM_FOOTER->trigger();
  EXPECT_EQ(program::ReportCustomFooter, QString::fromUtf8(c.answer));
  reports::ReportDestination = QStringLiteral("1");
  reports::RunReport(12);
  QStringList footers;
  for (const QString& f : Formulas()) {
    if (f.startsWith(QStringLiteral("aaFooter="))) footers << f;
  }
  // An empty expected formula means that no footer formula may be present; otherwise there must be
  // exactly one.
  if (*c.formula) {
    EXPECT_EQ(footers, QStringList{QString::fromUtf8(c.formula)});
  } else {
    EXPECT_TRUE(footers.isEmpty()) << footers.join(QLatin1Char('|')).toStdString();
  }
}

// Blanks are stored as typed but trimmed in the formula, so three blanks still give a footer
// formula with an empty text. The empty answer of a cancelled box gives no formula at all.
INSTANTIATE_TEST_SUITE_P(Answers, FooterTest,
                         ::testing::Values(FooterCase{"Text", "Site office", "aaFooter= 'Site office'"},
                                           FooterCase{"Blanks", "   ", "aaFooter= ''"},
                                           FooterCase{"Cancelled", "", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReportOptionsTest, HideConfidentialInformationIsClearedByARestart) {
  Form().HIDEconfidential->trigger();
  ASSERT_TRUE(Form().HIDEconfidential->isChecked());
  Form().KX_SET_1->trigger();
  ASSERT_TRUE(Form().KX_SET_1->isChecked());
  // The window is shut down and destroyed before the program state is reset, so whatever is on
  // after the new start was saved and read back, not left in memory. The retain option comes back
  // this way; hiding confidential information does not.
  Shutdown();
  form_.reset();
  testsupport::ResetProgramState();
  ASSERT_FALSE(Start().has_value());
  EXPECT_FALSE(Form().HIDEconfidential->isChecked());
  EXPECT_TRUE(Form().KX_SET_1->isChecked());
  EXPECT_FALSE(program::CurrentReportOptions.hideConfidentialInformation);
  EXPECT_TRUE(program::CurrentReportOptions.retainSearchFormula);
}

}  // namespace
