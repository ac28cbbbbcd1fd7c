/*
 * Writes report definition files, lets PrepareReportData() read them and checks what the setup
 * window is offered: the field rows, the heading and the remembered ranges. The rows stay in
 * global tables afterwards, but the report number lasts only while the report is prepared, so the
 * tests copy it inside the setup window's handler. The options come from
 * program::CurrentReportOptions and have to be set before the call, and after Start() where the
 * program is started.
 */
#include <gtest/gtest.h>

#include "program/frame.h"
#include "program/main_state.h"
#include "program/report_options.h"
#include "reports/report_data_setup.h"
#include "reports/report_selection.h"
#include "reports/report_state.h"
#include "reports_fixture.h"

namespace {

using reports_test::ReportsTest;

class PreparationTest : public ReportsTest {
 protected:
  void SetUp() override {
    ReportsTest::SetUp();
    ASSERT_FALSE(Start().has_value());
    // Start() sets the options itself, with the date field option on, so both are switched off
    // afterwards to give the tests a known state.
    program::CurrentReportOptions.retainSearchFormula = false;
    program::CurrentReportOptions.defaultToDateField = false;
    // The setup window is cancelled unless a test says otherwise.
    Ui().OnModal(QStringLiteral("ReportSetup"), [this](QWidget&) {
      seenNumber_ = reports::CurrentReportNumber;
      seenHeading_ = reports::ReportHeading;
      // An empty destination cancels the report; "1" sends it to the printer.
      reports::ReportDestination = destination_;
      return 0;
    });
  }
  void Prepare(int number, const QString& prefix = QStringLiteral("Audit Rollup by ")) {
    // The heading goes in as a prefix and the title is added to it: "Audit Rollup by " and "Room"
    // give "Audit Rollup by Room".
    reports::ReportHeading = prefix;
    reports::PrepareReportData(static_cast<std::int16_t>(number));
  }
  QString Caption(int r) const { return reports::ReportFieldTable[r][reports::ColCaption]; }
  QString Cell(int r, int c) const { return reports::ReportFieldTable[r][c]; }

  int seenNumber_ = -1;
  QString seenHeading_;
  QString destination_;
};

QStringList Block(const QString& caption, const QString& table, const QString& field, const QString& type = "Text",
                  const QString& lookupTable = {}, const QString& lookupField = {}) {
  // These are the lines in file order. The lookup field follows only when there is a lookup table,
  // so a block has five or six lines, and the fifth is written even when blank because the reader
  // counts it. A Score block of type Number gives Score, Number, Audit Main, Score and a blank
  // line.
  QStringList b{caption, type, table, field, lookupTable};
  if (!lookupTable.trimmed().isEmpty()) b << lookupField;
  return b;
}

struct DefinitionCase {
  const char* name;
  QStringList lines;  // after the header
  QStringList captions;
  QString eol;
};

class DefinitionTest : public PreparationTest, public ::testing::WithParamInterface<DefinitionCase> {};

TEST_P(DefinitionTest, ReadsTheFieldRows) {
  const DefinitionCase& c = GetParam();
  SetSortFieldName(2, QStringLiteral("Wing"));
  // The first three lines are the group, the kind and the title; field blocks start at the fourth.
  WriteFile("KXReport_050.cfg", QStringList{"Audit Listings", "Rollup", "Room"} + c.lines, c.eol);
  Prepare(50);
  EXPECT_EQ(seenNumber_, 50);
  EXPECT_EQ(seenHeading_, QStringLiteral("Audit Rollup by Room"));
  QStringList captions;
  for (int r = 1; r <= reports::ReportFieldCount; ++r) captions << Caption(r);
  EXPECT_EQ(captions, c.captions);
}

// Between blocks, blank lines and lines with an apostrophe in the first column are skipped. A
// blank ahead of the apostrophe makes the line a caption, which is then trimmed. Inside a block
// every line counts: in the last case the blank second line is the type and the blank fifth line
// says there is no lookup table, so Room Type begins a second block, which gives a row although
// the file ends there. The mark *SF2* becomes the sort field's name, while *XX* becomes an empty
// caption.
INSTANTIATE_TEST_SUITE_P(
    Definitions, DefinitionTest,
    ::testing::Values(
        DefinitionCase{"OnlyComments", {"' a comment", "", "   ", "'another"}, {}, "\n"},
        DefinitionCase{"CommentsBetweenBlocks",
                       QStringList{"' fields"} + Block("Room Number", "Audit Main", "Room Number", "Text", "Room Info", "Room Name") +
                           QStringList{"", "' next"} + Block("Score", "Audit Main", "Score", "Number"),
                       {"Room Number", "Score"},
                       "\r\n"},
        DefinitionCase{"BlankThenApostropheIsACaption", Block(" 'quoted", "Audit Main", "Date"), {"'quoted"}, "\n"},
        DefinitionCase{"SortFieldCaptions",
                       Block("*SF2*", "Room Info", "Sort Field 2") + Block("*XX*", "Room Info", "Sort Field 1"),
                       {"Wing", ""},
                       "\n"},
        DefinitionCase{"BlankLinesInsideABlockCount",
                       QStringList{"Auditor ID", "", "Audit Main", "AuditorID", "", "Room Type"},
                       {"Auditor ID", "Room Type"},
                       "\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreparationTest, RowsHoldTheirColumns) {
  // Each value of the block has a blank on both sides, so every column shows that its value is
  // trimmed.
  WriteFile("KXReport_050.cfg", QStringList{"audit listings", "summary", "Room"} +
                                    Block(" Auditor ID ", " Audit Main ", " AuditorID ", " Text ", " Auditors ", " Name "));
  Prepare(50);
  ASSERT_EQ(reports::ReportFieldCount, 1);
  EXPECT_EQ(Cell(1, reports::ColCaption), "Auditor ID");
  EXPECT_EQ(Cell(1, reports::ColTable), "Audit Main");
  EXPECT_EQ(Cell(1, reports::ColField), "AuditorID");
  EXPECT_EQ(Cell(1, reports::ColLookupTable), "Auditors");
  EXPECT_EQ(Cell(1, reports::ColLookupField), "Name");
  EXPECT_EQ(Cell(1, reports::ColType), "Text");
}

TEST_F(PreparationTest, LimitsOfFieldAndOptionalBlocks) {
  QStringList lines{"audit listings", "rollup", "Room"};
  // These are 27 blocks against a limit of 25: F26 and F27 are dropped and the rows before them
  // stay.
  for (int i = 1; i <= 27; ++i) lines += Block(QStringLiteral("F%1").arg(i), "Audit Main", QStringLiteral("F%1").arg(i));
  WriteFile("KXReport_050.cfg", lines);
  Prepare(50);
  EXPECT_EQ(reports::ReportFieldCount, 25);
  EXPECT_EQ(Caption(25), "F25");
  EXPECT_EQ(reports::ReportParameterCount, 0);
}

TEST_F(PreparationTest, OptionalDataMakesTheTitleTheHeadingAndItsCancelStopsTheReport) {
  // The exclamation mark makes the first block optional data, which goes to ReportParameterGrid
  // without the mark. The second block is an ordinary field.
  WriteFile("KXReport_050.cfg", QStringList{"audit listings", "detail", "Failed prompts"} +
                                    Block("!Low score", "Audit Main", "Score", "Number") +
                                    Block("Date of Audit", "Audit Main", "Date"));
  // Both are set beforehand to show the difference: the cancel keeps the extended selection, while
  // the spreadsheet mode is switched off.
  reports::UseExtendedSelection = true;
  reports::ExcelExportMode = true;
  // The optional data window is cancelled.
  Ui().OnModal(QStringLiteral("ReportDataSetup"), [](QWidget& w) {
    static_cast<reports::ReportDataSetup&>(w).SkinButton1_Click();
    return 0;
  });
  Prepare(50, "Audit Detail Listing by ");
  // With optional data the title replaces the heading prefix instead of following it.
  EXPECT_EQ(reports::ReportHeading, QStringLiteral("Failed prompts"));
  EXPECT_EQ(reports::ReportParameterCount, 1);
  EXPECT_EQ(reports::ReportParameterGrid[1][1], QStringLiteral("Low score"));
  EXPECT_EQ(reports::ReportParameterGrid[1][2], QStringLiteral("Audit Main"));
  EXPECT_EQ(reports::ReportParameterGrid[1][3], QStringLiteral("Score"));
  // The report menu opens the window outside spreadsheet mode; its cancel
  // stops the report: no setup window, and the extended selection stays as
  // it was.
  EXPECT_EQ(Ui().ModalCount(QStringLiteral("ReportDataSetup")), 1);
  EXPECT_FALSE(reports::ExcelExportMode);
  EXPECT_FALSE(QFile::exists(ProgramFolder() + QStringLiteral("excelexport.ini")));
  EXPECT_EQ(Ui().ModalCount(QStringLiteral("ReportSetup")), 0);
  EXPECT_TRUE(reports::UseExtendedSelection);
}

TEST_F(PreparationTest, SortFieldTitles) {
  SetSortFieldName(3, QStringLiteral("Department"));
  // A title that is nothing but the mark is replaced, and the name is also kept in
  // ReportSortFieldName.
  WriteFile("KXReport_005.cfg", {"audit listings", "rollup", "*SF3*"});
  Prepare(5);
  EXPECT_EQ(seenHeading_, QStringLiteral("Audit Rollup by Department"));
  EXPECT_EQ(reports::ReportSortFieldName, QStringLiteral("Department"));

  // Inside a longer title the mark stays in the heading, although the menu captions replace it
  // there. The name from the first report must not carry over.
  WriteFile("KXReport_006.cfg", {"audit listings", "rollup", "Rooms by *SF3*"});
  Prepare(6);
  EXPECT_EQ(seenHeading_, QStringLiteral("Audit Rollup by Rooms by *SF3*"));
  EXPECT_TRUE(reports::ReportSortFieldName.isEmpty());
}

TEST_F(PreparationTest, ACleanedTitleOfASortFieldReportIsItsKindAndTheName) {
  // With a destination set, the run goes on after the setup window and builds the title; that the
  // job then fails does not matter here.
  destination_ = QStringLiteral("1");
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("ERROR IN PRINT JOB"));  // the file has no template
  WriteFile("KXReport_053.cfg", {"audit listings", " Rollup ", "*SF1*"});
  Prepare(53);
  EXPECT_EQ(reports::ReportTitle, QStringLiteral("Rollup - Floor"));
  EXPECT_EQ(seenNumber_, 53);
  EXPECT_EQ(reports::CurrentReportNumber, 0);
}

TEST_F(PreparationTest, DefaultToDateFieldMovesTheLastDateRowFirst) {
  // Rows 2 and 4 both match the caption without regard to case. The last of them, row 4, goes to
  // the top, rows 1 to 3 each move down by one and row 5 stays.
  WriteFile("KXReport_050.cfg", QStringList{"audit listings", "rollup", "Room"} + Block("Room Number", "Audit Main", "Room Number") +
                                    Block("date of audit", "Audit Main", "Date") + Block("Score", "Audit Main", "Score") +
                                    Block("DATE OF AUDIT", "Other", "Date") + Block("Auditor ID", "Audit Main", "AuditorID"));
  program::CurrentReportOptions.defaultToDateField = true;
  Prepare(50);
  QStringList tables;
  for (int r = 1; r <= reports::ReportFieldCount; ++r) tables << Caption(r) + "/" + Cell(r, reports::ColTable);
  EXPECT_EQ(tables, (QStringList{"DATE OF AUDIT/Other", "Room Number/Audit Main", "date of audit/Audit Main",
                                 "Score/Audit Main", "Auditor ID/Audit Main"}));
  program::CurrentReportOptions.defaultToDateField = false;
  Prepare(50);
  EXPECT_EQ(Caption(1), "Room Number");
}

TEST_F(PreparationTest, RetainedRangesAreOfferedByTableAndField) {
  WriteFile("KXReport_050.cfg", QStringList{"audit listings", "rollup", "Room"} + Block("Room Number", "Audit Main", "Room Number") +
                                    Block("Any caption", "Audit Main", "Date"));
  // Ranges are found by table and field; neither the caption nor the position counts, so
  // remembered row 1 fills field row 2. Remembered row 2 differs from "Audit Main" in case and is
  // not offered.
  reports::ReportRangeList[1] = {"Audit Main", "Date", "2024-04-01", "2024-04-30"};
  reports::ReportRangeList[2] = {"audit main", "Room Number", "101", ""};
  program::CurrentReportOptions.retainSearchFormula = true;
  Prepare(50);
  EXPECT_EQ(Cell(2, reports::ColStart), "2024-04-01");
  EXPECT_EQ(Cell(2, reports::ColEnd), "2024-04-30");
  EXPECT_TRUE(Cell(1, reports::ColStart).isEmpty());  // exact comparison

  // With the option off, the preparation empties the remembered ranges as well as offering none.
  program::CurrentReportOptions.retainSearchFormula = false;
  reports::UseExtendedSelection = true;
  Prepare(50);
  EXPECT_TRUE(Cell(2, reports::ColStart).isEmpty());
  EXPECT_TRUE(reports::ReportRangeList[1][reports::RangeTable].isEmpty());
  EXPECT_FALSE(reports::UseExtendedSelection);  // cleared after a cancelled setup too
}

TEST_F(PreparationTest, AMissingDefinitionOffersNoFields) {
  Prepare(99);
  EXPECT_EQ(reports::ReportFieldCount, 0);
  // The handler recorded this text, so the setup window still opened, with the bare prefix as its
  // heading.
  EXPECT_EQ(seenHeading_, QStringLiteral("Audit Rollup by "));
}

TEST_F(PreparationTest, ClearReportRangesForgetsEveryRange) {
  // The count of 2 does not limit the clearing: rows 0 and 25 are emptied too. Start and end go,
  // while the table name stays.
  reports::ReportFieldCount = 2;
  reports::ReportFieldTable[0][reports::ColStart] = "A";
  reports::ReportFieldTable[25][reports::ColEnd] = "B";
  reports::ReportFieldTable[3][reports::ColTable] = "Audit Main";
  reports::ReportRangeList[200] = {"T", "F", "S", "E"};
  reports::ClearReportRanges();
  EXPECT_EQ(reports::ReportFieldCount, 0);
  EXPECT_TRUE(reports::ReportFieldTable[0][reports::ColStart].isEmpty());
  EXPECT_TRUE(reports::ReportFieldTable[25][reports::ColEnd].isEmpty());
  EXPECT_EQ(reports::ReportFieldTable[3][reports::ColTable], "Audit Main");
  EXPECT_TRUE(reports::ReportRangeList[200][reports::RangeTable].isEmpty());
}

// The report reads its options from program::CurrentReportOptions, the same
// with the main window built as without one (its menu's start-up marks are
// "Default to date field" on and "Retain search formula" off).
struct WindowCase {
  const char* name;
  bool window;
  bool retain, dateFirst;
};

// Based on ReportsTest and not on PreparationTest, whose SetUp() starts the program and with it
// the main window.
class OptionsWithOrWithoutWindow : public ReportsTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(OptionsWithOrWithoutWindow, PreparesTheFieldsAsTheOptionsSay) {
  const WindowCase& c = GetParam();
  if (c.window) {
    ASSERT_FALSE(Start().has_value());
  } else {
    // Without Start() the test itself has to say in which folder the definition file is found.
    program::ProgramFolder = ProgramFolder();
  }
  ASSERT_EQ(program::CurrentFrame() != nullptr, c.window);
  program::CurrentReportOptions.retainSearchFormula = c.retain;
  program::CurrentReportOptions.defaultToDateField = c.dateFirst;
  WriteFile("KXReport_050.cfg", QStringList{"audit listings", "rollup", "Room"} +
                                    Block("Room Number", "Audit Main", "Room Number") +
                                    Block("Date of Audit", "Audit Main", "Date"));
  reports::ReportRangeList[1] = {"Audit Main", "Date", "2024-04-01", "2024-04-30"};
  QStringList rows;
  Ui().OnModal(QStringLiteral("ReportSetup"), [&rows](QWidget&) {
    for (int r = 1; r <= reports::ReportFieldCount; ++r) {
      rows << reports::ReportFieldTable[r][reports::ColCaption] + "=" + reports::ReportFieldTable[r][reports::ColStart];
    }
    return 0;
  });
  reports::ReportHeading = QStringLiteral("Audit Rollup by ");
  reports::UseExtendedSelection = true;
  reports::PrepareReportData(50);

  // The range belongs to the date field, so retain changes only that row, and dateFirst changes
  // only the order. With both on, the rows are "Date of Audit=2024-04-01" and "Room Number=".
  const QString date = c.retain ? "Date of Audit=2024-04-01" : "Date of Audit=";
  EXPECT_EQ(rows, c.dateFirst ? QStringList({date, "Room Number="}) : QStringList({"Room Number=", date}));
  EXPECT_EQ(reports::ReportRangeList[1][reports::RangeTable].isEmpty(), !c.retain);
  EXPECT_EQ(reports::UseExtendedSelection, c.retain);
}

INSTANTIATE_TEST_SUITE_P(Options, OptionsWithOrWithoutWindow,
                         ::testing::Values(WindowCase{"WindowBothOn", true, true, true},
                                           WindowCase{"WindowBothOff", true, false, false},
                                           WindowCase{"NoWindowBothOn", false, true, true},
                                           WindowCase{"NoWindowDateFirstOnly", false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
