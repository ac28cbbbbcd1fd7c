/*
 * Exercises the corrective action export from the filter window to the finished .xlsx file. Most
 * tests add rooms, audits, prompts and comments to the building database, queue the answers to the
 * dialogs, run CreateCorrectiveAction_Excel and then read what reached the sheet. In those tests a
 * recording sheet takes the place of the real workbook and leaves its cells in a log shared with
 * the fixture. Answers must be queued before the export starts, because it runs through its
 * dialogs inside that one call. The later tests put the real writer back, unzip the workbook and
 * check its cells, file mode, links and leftover temporaries.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QProgressBar>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <zip.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <ctime>
#include <map>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "common/stat_form.h"
#include "database/building_db.h"
#include "database/records.h"
#include "graphs/corrective_action.h"
#include "graphs_fixture.h"
#include "platform/files/files.h"
#include "program/main_state.h"
#include "recording_sheet.h"
#include "reports/report_data_setup.h"
#include "reports/report_state.h"
#include "support/damaged_file.h"
#include "support/file_permissions.h"

namespace {

using graphstest::AddRecord;
using graphstest::SheetLog;
using graphstest::T;

// ---- Rows of the building, written through the shared cursors.

void AddRoom(const char* number, const char* name) {
  // No case depends on a room row being there: an audit whose room was never added is still
  // listed, with an empty name cell.
  database::RoomInfoRecord r;
  r.roomNumber = T(number);
  r.roomName = T(name);
  AddRecord(*database::TblRoomInfo, r);
}

// The scheme and auditor are the same for all audits, as no case varies them. A null comment
// leaves the field of the record untouched instead of storing an empty text. The time matters
// where two audits fall on one day, as in History.
void AddAudit(int id, const char* room, const char* date, double score, const char* time = "09:00 am",
              const char* comment = nullptr) {
  database::AuditMainRecord a;
  a.auditId = id;
  a.roomNumber = T(room);
  a.date = T(date);
  a.time = T(time);
  a.schemeNumber = T("STD");
  a.auditorId = T("JS1");
  a.score = score;
  if (comment) a.comment = T(comment);
  AddRecord(*database::TblAuditMain, a);
}

void AddPrompt(const char* code, const char* description) { graphstest::GraphsTest::Prompt(code, description, "S"); }

// A shorter name for the fixture's static function, so that the plain builder functions below,
// which are no members of a test, can call it.
constexpr auto AddScore = graphstest::GraphsTest::Score;

// The code is stored without a check that the comments table knows it; MissingCodes relies on this
// to link comments that do not exist.
void AddPromptComment(int audit, const char* prompt, const char* code) {
  database::AuditsPromptCommentRecord c;
  c.auditId = audit;
  c.prompt = T(prompt);
  c.promptComment = T(code);
  c.category = T("PRMPT");
  AddRecord(*database::TblAuditsPromptComment, c);
}

// The two descriptions differ on purpose: the code goes into dcDescription and the readable text
// into pcDescription. The expected rows show "Dirty" and not "C1", so a mix-up of the two fields
// would show at once.
void AddComment(const char* code, const char* text) {
  database::CommentsRecord c;
  c.commentCode = T(code);
  c.dcDescription = T(code);
  c.pcDescription = T(text);
  AddRecord(*database::TblComments, c);
}

// The prompts and comments most cases use.
void Catalogue() {
  // Scores may name a prompt that is not in this list, such as "00009" in MissingRoomAndPrompt.
  // "X1" and "X2" are likewise left out of the comments for MissingCodes.
  AddPrompt("00001", "Floor");
  AddPrompt("00002", "Walls");
  AddPrompt("00003", "Doors");
  AddPrompt("00004", "Bins");
  AddComment("C1", "Dirty");
  AddComment("C2", "Stained");
}

// What the user enters in the filter window.
struct Inputs {
  // The defaults describe a window in which nothing was typed or ticked, so a case sets just what
  // it is about. The pointers are not copied into strings; they must outlive the export, which
  // string literals do.
  const char* start = "";
  const char* end = "";
  const char* highest = "";
  const char* prompt = "";
  bool passing = false;
  bool roomScore = false;
  // Index k of both arrays belongs to one extra column: columns[k] ticks Check3[k] and headings[k]
  // is typed into CustomText[k]. A heading may be given for a column that is off.
  std::array<bool, 3> columns{false, false, false};
  std::array<const char*, 3> headings{"", "", ""};
};

// Fixture for the tests that run a whole export. It replaces the process-wide sheet maker and
// keeps the earlier one for TearDown, so a derived test may set yet another maker without
// restoring it.
class CorrectiveActionTest : public graphstest::GraphsTest {
 protected:
  void SetUp() override {
    graphstest::GraphsTest::SetUp();
    // Both comment tables are cleared so that the rows a test expects come from its own inserts
    // and not from comments already stored.
    Empty(*database::TblAuditsPromptComment);
    Empty(*database::TblComments);
    // The first value is the acceptable prompt score. A prompt at or above it passes: with "5" a
    // score of 3 is listed as failing, while 5 is left out unless passing prompts are asked for.
    Thresholds("5", "10");
    // These three names end up in the workbook: the database name as the sheet name, the customer
    // in A1 and the building in A2.
    program::CurrentDatabaseName = QStringLiteral("SAMPLE");
    program::CustomerName = QStringLiteral("Acme Facilities");
    program::BuildingName = QStringLiteral("Main Hall");
    // The export owns the sheet and destroys it before the test can look at it, so the cells are
    // kept in this shared log, which outlives the sheet.
    log_ = std::make_shared<SheetLog>();
    // SetSheetMaker hands back the maker it replaces. The lambda holds its own reference to the
    // log, so it stays valid however long the maker is installed.
    previous_ = graphs::SetSheetMaker([log = log_](const QString& path) {
      log->path = path;
      // Counts the workbooks begun. Tests of a cancelled dialog expect 0 here, which is stronger
      // than finding that nothing was saved.
      ++log->made;
      return std::make_unique<graphstest::RecordingSheet>(log);
    });
    path_ = DataFolder() + QStringLiteral("actions.xlsx");
  }
  void TearDown() override {
    // The earlier maker goes back before the base class tears down, so the recording one does not
    // reach the tests that follow.
    graphs::SetSheetMaker(std::move(previous_));
    graphstest::GraphsTest::TearDown();
  }

  // The filter window answers with `in` and "Update".
  void AnswerFilterWindow(const Inputs& in) {
    // This just registers the answer; the lambda runs later, when the export opens the window. It
    // therefore takes the inputs by copy, as the caller's object may be a temporary.
    Ui().OnModal(QStringLiteral("ReportDataSetup"), [in](QWidget& w) {
      auto& d = static_cast<reports::ReportDataSetup&>(w);
      d.PAD_Text1[0]->setText(T(in.start));
      d.PAD_Text1[1]->setText(T(in.end));
      d.PAD_Text1[2]->setText(T(in.highest));
      d.PAD_Text1[3]->setText(T(in.prompt));
      for (int k = 0; k < 3; ++k) {
        d.Check3[k]->setChecked(in.columns[k]);
        // setChecked does not emit clicked(), so the click handler is called by hand, as a real
        // click would. The heading is set after it, so the text of the case is what stands in the
        // box in the end.
        d.Check3_Click(k);
        d.CustomText[k]->setText(T(in.headings[k]));
      }
      d.Check1->setChecked(in.passing);
      d.Check2->setChecked(in.roomScore);
      d.Command1_Click();
      return 0;
    });
  }
  // A whole export to path_ that ends with its completion message.
  void Export(const Inputs& in) {
    // Works for a path_ with no file on it. With one there the export asks about overwriting
    // first, and this function queues no answer to that question; such tests queue their dialogs
    // themselves.
    AnswerFilterWindow(in);
    Ui().ExpectSaveFile(path_);
    Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("EXCEL FILE COMPLETE"));
    graphs::CreateCorrectiveAction_Excel();
  }
  // The column is the one that holds the comments: 3 in the plain layout and 4 when the room score
  // takes column C. Rows start at 7, below the headings on row 5 and the empty row 6.
  std::vector<std::string> Rows(int column = 3) const { return log_->Lines(7, column); }
  // The room numbers of column A from row 7 on, the blank rows left out.
  std::vector<std::string> ListedRooms() const {
    // Only the header row of an audit has a room number in column A, so this gives one entry for
    // each listed audit. A room with two listed audits appears twice, and the prompt and total
    // rows drop out.
    std::vector<std::string> listed;
    for (int row = 7; row <= log_->LastRow(); ++row) {
      const QString a = log_->Text(graphs::CellAddress(row, 1));
      if (!a.isEmpty()) listed.push_back(a.toStdString());
    }
    return listed;
  }
  std::vector<std::string> Messages() {
    std::vector<std::string> out;
    for (const auto& call : Ui().MessageBoxes()) out.push_back((call.title + ": " + call.text).toStdString());
    return out;
  }
  // ASSERT_TRUE needs a function that returns void. A failure leaves this helper but not the test
  // that called it. The file is closed at the end of the function, so its bytes are on disk when
  // the export looks at it.
  void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }
  // A missing file gives an empty array just as an empty file does. The tests compare with "old",
  // so a file that was deleted by mistake still makes them fail.
  static QByteArray ReadFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
  }

  std::shared_ptr<SheetLog> log_;
  graphs::SheetMaker previous_;
  QString path_;
};

// ---- Headings.

struct HeadingCase {
  const char* name;
  Inputs in;
  std::vector<const char*> row5;  // A5 onwards
};

// The parameter comes in through WithParamInterface because the fixture is already a gtest test
// class; TestWithParam would bring in a second Test base.
class HeadingTest : public CorrectiveActionTest, public ::testing::WithParamInterface<HeadingCase> {};

TEST_P(HeadingTest, TitleRowsAndHeadings) {
  // No audits are added here, so the sheet holds the titles, the headings and the two totals and
  // nothing else.
  const HeadingCase& c = GetParam();
  Export(c.in);
  EXPECT_EQ(log_->name, QStringLiteral("SAMPLE"));
  EXPECT_EQ(log_->Text("A1"), QStringLiteral("Acme Facilities"));
  EXPECT_EQ(log_->Text("A2"), QStringLiteral("Main Hall"));
  // HasText and Text are checked separately because they tell different things: A3 was written,
  // though with an empty text, which a check of Text alone could not tell from a cell never
  // touched.
  EXPECT_TRUE(log_->HasText("A3"));
  EXPECT_EQ(log_->Text("A3"), QString());
  EXPECT_EQ(log_->Formats("A3"), unsigned(graphs::kBold));
  for (int row = 1; row <= 5; ++row) EXPECT_TRUE(log_->size8Rows.count(row)) << row;
  EXPECT_FALSE(log_->size8Rows.count(6));
  const int n = static_cast<int>(c.row5.size());
  // The loop runs one column past the last heading. With seven headings, A to G must be grey with
  // their texts and H must have neither text nor format, so a surplus column is caught too.
  for (int col = 1; col <= n + 1; ++col) {
    const QString address = graphs::CellAddress(5, col);
    if (col <= n) {
      EXPECT_EQ(log_->Text(address), T(c.row5[col - 1])) << address.toStdString();
      EXPECT_EQ(log_->Formats(address), unsigned(graphs::kGreyFill)) << address.toStdString();
    } else {
      EXPECT_FALSE(log_->HasText(address)) << address.toStdString();
      EXPECT_EQ(log_->Formats(address), 0u) << address.toStdString();
    }
  }
  // Row 6 stays empty; with nothing listed the totals stand on rows 8 and 9.
  for (int col = 1; col <= 12; ++col) EXPECT_EQ(log_->Cell(graphs::CellAddress(6, col)), nullptr);
  // The score takes column C when it is on and moves the comments from column 3 to column 4. The
  // totals stand in the comment column, so they move with it.
  const int comment = c.in.roomScore ? 4 : 3;
  EXPECT_EQ(log_->Text(graphs::CellAddress(8, comment)), QStringLiteral("0 items in total"));
  EXPECT_EQ(log_->Text(graphs::CellAddress(9, comment)), QStringLiteral("0 recurring"));
  EXPECT_TRUE(log_->autoFit);
  EXPECT_TRUE(log_->landscape);
  EXPECT_TRUE(log_->gridlines);
  EXPECT_EQ(log_->saves, 1);
  EXPECT_EQ(log_->path, path_);
}

// The cases pass all three headings even where columns are off, which shows that a heading without
// its tick does not reach the sheet.
Inputs WithColumns(bool roomScore, std::array<bool, 3> columns, std::array<const char*, 3> headings) {
  Inputs in;
  in.roomScore = roomScore;
  in.columns = columns;
  in.headings = headings;
  return in;
}

// An extra heading gets five spaces behind it, so "Who" is expected as "Who     ". With columns
// one and three on, the second takes no room: "Who" stands in E and "When" in F. An empty heading
// leaves its column in place with the five spaces alone, so in the last case "Action to be Taken"
// stays in E behind the blank D.
INSTANTIATE_TEST_SUITE_P(
    Layouts, HeadingTest,
    ::testing::Values(
        HeadingCase{"NoScoreNoColumns",
                    WithColumns(false, {false, false, false}, {"Who", "What", "When"}),
                    {"Area", "Name", "Date / Prompt Comments", "Action to be Taken                         ",
                     "Owner     ", "Start Date     ", "Finish Date     "}},
        HeadingCase{"ScoreAndColumnsOneAndThree",
                    WithColumns(true, {true, false, true}, {"Who", "What", "When"}),
                    {"Area", "Name", "Score", "Date / Prompt Comments", "Who     ", "When     ",
                     "Action to be Taken                         ", "Owner     ", "Start Date     ",
                     "Finish Date     "}},
        HeadingCase{"Everything",
                    WithColumns(true, {true, true, true}, {"Who", "What", "When"}),
                    {"Area", "Name", "Score", "Date / Prompt Comments", "Who     ", "What     ", "When     ",
                     "Action to be Taken                         ", "Owner     ", "Start Date     ",
                     "Finish Date     "}},
        HeadingCase{"EmptyHeadingKeepsItsLetter",
                    WithColumns(false, {false, true, false}, {"Who", "", "When"}),
                    {"Area", "Name", "Date / Prompt Comments", "     ", "Action to be Taken                         ",
                     "Owner     ", "Start Date     ", "Finish Date     "}}),
    [](const auto& info) { return std::string(info.param.name); });

struct NameCase {
  const char* name;
  const char* database;
  const char* sheet;
};

// Needs no database or window, since WorksheetName turns one text into another.
class SheetNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(SheetNameTest, FollowsTheSheetNameRules) {
  EXPECT_EQ(graphs::WorksheetName(T(GetParam().database)), T(GetParam().sheet));
}

INSTANTIATE_TEST_SUITE_P(
    Names, SheetNameTest,
    ::testing::Values(NameCase{"Plain", "SAMPLE", "SAMPLE"}, NameCase{"Empty", "", "Sheet1"},
                      NameCase{"Forbidden", "A[b]:c*d?e/f\\g", "A_b__c_d_e_f_g"},
                      NameCase{"Long", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234"},
                      NameCase{"ForbiddenThenLong", "[1234567890123456789012345678901234]",
                               "_123456789012345678901234567890"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CorrectiveActionTest, AnEmptyDatabaseNameGivesSheet1) {
  // Shows that the export itself goes through WorksheetName, which the cases above call directly.
  program::CurrentDatabaseName.clear();
  Export(Inputs{});
  EXPECT_EQ(log_->name, QStringLiteral("Sheet1"));
}

// ---- Dialogs.

TEST_F(CorrectiveActionTest, TheFilterWindowOpensInSpreadsheetModeWithItsFourParameters) {
  std::vector<QString> captions;
  bool excel = false;
  // The lambda can take its locals by reference because the window opens within the export call
  // below, while they are still alive.
  Ui().OnModal(QStringLiteral("ReportDataSetup"), [&](QWidget& w) {
    auto& d = static_cast<reports::ReportDataSetup&>(w);
    // isVisibleTo tells whether the frame would show once its window does, so the answer does not
    // depend on the window being on the screen.
    excel = d.SetupFrame->isVisibleTo(&d);
    for (int k = 0; k < 4; ++k) captions.push_back(d.PAD_Frame4[k]->title());
    // Cancels the window, after which the export must stop before it asks for a file name.
    d.SkinButton1_Click();
    return 0;
  });
  graphs::CreateCorrectiveAction_Excel();
  EXPECT_TRUE(excel);
  EXPECT_EQ(captions, (std::vector<QString>{"Start Date", "End Date", "Highest Overall Score to show",
                                            "Show Only Prompts that Scored"}));
  EXPECT_EQ(reports::ReportParameterCount, 4);
  // The grid counts its rows from 1 while the text boxes count from 0: row 4 belongs to
  // PAD_Text1[3]. Column 2 names the table and column 3 the field; column 4 takes the value that
  // was entered.
  EXPECT_EQ(reports::ReportParameterGrid[4][2], QStringLiteral("Audits- Score"));
  EXPECT_EQ(reports::ReportParameterGrid[3][3], QStringLiteral("Score"));
  // Cancelled: no file dialog, no workbook, no message; the options were saved.
  EXPECT_TRUE(Ui().Calls(testsupport::UiCallKind::SaveFile).empty());
  EXPECT_EQ(log_->made, 0);
  EXPECT_TRUE(Ui().MessageBoxes().empty());
  EXPECT_TRUE(QFile::exists(ProgramFolder() + QStringLiteral("excelexport.ini")));
  // The mode flag is global, so it must be off again after a cancel too; otherwise the next use of
  // the window would still be in spreadsheet mode.
  EXPECT_FALSE(reports::ExcelExportMode);
}

TEST_F(CorrectiveActionTest, TheMenuItemStartsTheExport) {
  Ui().OnModal(QStringLiteral("ReportDataSetup"), [](QWidget& w) {
    static_cast<reports::ReportDataSetup&>(w).SkinButton1_Click();
    return 0;
  });
  // Goes through the menu action instead of calling the export, so this test fails if the item is
  // connected to something else.
  Form().EXCELEXPORT_MAIN[1]->trigger();
  EXPECT_EQ(Ui().ModalCount(QStringLiteral("ReportDataSetup")), 1);
  EXPECT_TRUE(Ui().Calls(testsupport::UiCallKind::SaveFile).empty());
}

TEST_F(CorrectiveActionTest, ACancelledFileDialogEndsWithoutAWorkbookOrMessage) {
  AnswerFilterWindow(Inputs{});
  // An empty name is what the file dialog gives back when the user cancels it.
  Ui().ExpectSaveFile(QString());
  graphs::CreateCorrectiveAction_Excel();
  const auto dialog = Ui().Last(testsupport::UiCallKind::SaveFile);
  EXPECT_EQ(dialog.title, QStringLiteral("Please select a file name and location"));
  EXPECT_EQ(dialog.filter, QStringLiteral("DA Vedir Excel File (*.xlsx)|*.xlsx|All Files (*.*)|*.*"));
  EXPECT_TRUE(dialog.fileName.isEmpty());
  EXPECT_EQ(log_->made, 0);
  EXPECT_TRUE(Ui().MessageBoxes().empty());
}

// The answers are queued in the order in which the export asks: a name that exists, No to the
// question, a free name, then the completion message.
TEST_F(CorrectiveActionTest, NoToOverwriteAsksForAnotherName) {
  const QString existing = DataFolder() + QStringLiteral("old.xlsx");
  WriteFile(existing, "old");
  AnswerFilterWindow(Inputs{});
  Ui().ExpectSaveFile(existing);
  Ui().ExpectMsgBox(ui::Answer::No, QStringLiteral("OVERWRITE FILE?"));
  Ui().ExpectSaveFile(path_);
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("EXCEL FILE COMPLETE"));
  graphs::CreateCorrectiveAction_Excel();
  const auto question = Ui().MessageBoxes().front();
  EXPECT_EQ(question.text, QStringLiteral("The file ") + existing + QStringLiteral(" already exists, would you like to overwrite it?"));
  EXPECT_EQ(question.icon, ui::Icon::Question);
  EXPECT_EQ(question.buttons, ui::Buttons::YesNo);
  // No is the default button, so pressing Enter without reading does not replace a file.
  EXPECT_EQ(question.defaultButton, ui::Answer::No);
  const auto dialogs = Ui().Calls(testsupport::UiCallKind::SaveFile);
  ASSERT_EQ(dialogs.size(), 2u);
  // The second dialog opens with an empty name and does not offer the refused one again.
  EXPECT_TRUE(dialogs[1].fileName.isEmpty());
  EXPECT_EQ(log_->path, path_);
  EXPECT_EQ(ReadFile(existing), QByteArray("old"));
  EXPECT_EQ(Ui().MessageBoxes().back().text, QStringLiteral("The file ") + path_ + QStringLiteral(" has been created."));
  EXPECT_EQ(Ui().MessageBoxes().back().icon, ui::Icon::Information);
}

TEST_F(CorrectiveActionTest, AFailedSaveAfterYesKeepsTheOldFile) {
  WriteFile(path_, "old");
  // The recording sheet now reports a failed save. It writes no file itself, so the "old" found
  // afterwards proves that the export did not delete or empty the file once the user said Yes.
  log_->saveResult = false;
  AnswerFilterWindow(Inputs{});
  Ui().ExpectSaveFile(path_);
  Ui().ExpectMsgBox(ui::Answer::Yes, QStringLiteral("OVERWRITE FILE?"));
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("CANNOT EXPORT"));
  graphs::CreateCorrectiveAction_Excel();
  EXPECT_EQ(ReadFile(path_), QByteArray("old"));
  const auto box = Ui().MessageBoxes().back();
  EXPECT_EQ(box.text, QStringLiteral("The file ") + path_ + QStringLiteral(" could not be saved."));
  EXPECT_EQ(box.icon, ui::Icon::Critical);
  // One save was tried and it failed; the export does not try again by itself.
  EXPECT_EQ(log_->saves, 1);
}

TEST_F(CorrectiveActionTest, AFolderThatCannotBeWrittenSaysSoAndTheProgramGoesOn) {
  // A null maker brings back the real workbook writer, which is needed here because the recording
  // sheet would not notice the folder's permissions.
  graphs::SetSheetMaker(nullptr);
  const QString folder = DataFolder() + QStringLiteral("locked/");
  ASSERT_TRUE(QDir().mkpath(folder));
  testsupport::PermissionsBind bind;
  ASSERT_TRUE(bind.ok()) << bind.error().toStdString();
  // Mode 0555 lets the folder be read and entered but no file be created in it. Write permission
  // is given back right after the export, so that the folder can be cleared away later.
  ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
  AnswerFilterWindow(Inputs{});
  Ui().ExpectSaveFile(folder + QStringLiteral("actions.xlsx"));
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("CANNOT EXPORT"));
  graphs::CreateCorrectiveAction_Excel();
  ::chmod(QFile::encodeName(folder).constData(), 0755);
  const auto box = Ui().MessageBoxes().back();
  EXPECT_EQ(box.text, QStringLiteral("Unable to create excel document.  Please make sure you have Microsoft Excel "
                                     "installed and that it is not running."));
  EXPECT_EQ(box.icon, ui::Icon::Critical);
  // The failure must end the export and not the program.
  EXPECT_FALSE(Ui().EndedWith().has_value());
  // Hidden files are listed as well, since the temporaries of the writer start with a dot and
  // would otherwise go unnoticed.
  EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(CorrectiveActionTest, MoreRowsThanASheetHoldsStopsWithoutSaving) {
  Catalogue();
  AddRoom("101", "Reception");
  for (int id = 1; id <= 3; ++id) {
    AddAudit(id, "101", "2009-01-12", 70, id == 1 ? "09:00 am" : id == 2 ? "10:00 am" : "11:00 am");
    AddScore(id, "00001", 3);
  }
  // An audit takes a header, one prompt row and a blank row. The first fills rows 7 to 9 and the
  // second 10 to 12; the third would need 13 to 15 and so crosses the limit of 14.
  log_->rowLimit = 14;  // room for two audits (three rows each) but not the third
  AnswerFilterWindow(Inputs{});
  Ui().ExpectSaveFile(path_);
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("CANNOT EXPORT"));
  graphs::CreateCorrectiveAction_Excel();
  const auto box = Ui().MessageBoxes().back();
  EXPECT_EQ(box.text, QStringLiteral("There are too many rows for one worksheet.  Please narrow the dates or scores and "
                                     "try again."));
  EXPECT_EQ(box.icon, ui::Icon::Exclamation);
  EXPECT_EQ(log_->saves, 0);
  // The export must stop before it writes beyond the limit, and not find out afterwards.
  EXPECT_LE(log_->LastRow(), 14);
}

// The walk lets the events run for its progress while its read hold is held:
// the main window takes no input meanwhile (the progress window stays), and
// it takes input again once the export is done.
TEST_F(CorrectiveActionTest, WhileTheRowsAreReadTheMainWindowTakesNoInput) {
  Catalogue();
  AddRoom("101", "Reception");
  AddAudit(1, "101", "2009-01-12", 70);
  AddScore(1, "00001", 3);
  // Either part being enabled counts as taking input, so the checks during the walk demand that
  // the menu bar and the central widget are both off.
  const auto takesInput = [this] { return Form().menuBar()->isEnabled() || Form().centralWidget()->isEnabled(); };
  int polls = 0;
  int pollsWithInput = 0;
  Ui().SetDoEventsHook([&] {
    // Events that run before or after the read hold are not counted, as the window may take input
    // then. A transaction depth above 0 marks the time in which the rows are read.
    if (dao::TransactionDepth() == 0) return;
    ++polls;
    if (takesInput()) ++pollsWithInput;
  });
  Export(Inputs{});
  // The hook refers to local variables of this test, so it is taken out before they go out of
  // scope.
  Ui().SetDoEventsHook({});
  // Without this check the test would also pass if no events ran during the walk at all.
  EXPECT_GT(polls, 0);
  EXPECT_EQ(pollsWithInput, 0);
  EXPECT_TRUE(takesInput());
}

// An export that cannot read the building says so and writes nothing; it
// never ends as a complete workbook without rows.
TEST_F(CorrectiveActionTest, AnExportThatCannotReadTheBuildingSaysSoAndWritesNothing) {
  Catalogue();
  AddRoom("101", "Reception");
  AddAudit(1, "101", "2009-01-12", 70);
  AddScore(1, "00001", 3);
  // Damage to the audits is met when the list is read and damage to the scores when the prompts
  // are; both must end in the same message.
  const char* const damaged[] = {"Audit Main", "Audits- Score"};
  const QString path = files::ResolvePath(SamplePath());
  const QString sound = path + QStringLiteral(".sound");
  // The database is closed before its file is copied, so that the copy is not taken from a file in
  // use.
  database::CloseBuildingDatabase();
  ASSERT_TRUE(QFile::copy(path, sound));
  for (const char* table : damaged) {
    SCOPED_TRACE(table);
    // QFile::copy refuses to overwrite, so the damaged file of the round before must go first.
    // Each round starts from the sound copy and has just one damaged table.
    files::DeleteFile(path);
    ASSERT_TRUE(QFile::copy(sound, path));
    // Zeroing the root page of one table still lets the database open, as the next assertion
    // demands. The failure therefore comes from reading the rows, which is the case wanted here.
    testsupport::ZeroTableRootPage(path, QString::fromLatin1(table));
    database::OpenBuildingDatabase();
    ASSERT_TRUE(database::BuildingDatabaseIsOpen());
    // Forgets the dialogs of the round before, so the last message box belongs to this one.
    Ui().ClearCalls();
    WriteFile(path_, "old");
    // The log lives through both rounds, so the number of saves is compared with its value before
    // the export and not with a fixed number.
    const int saves = log_->saves;
    AnswerFilterWindow(Inputs{});
    Ui().ExpectSaveFile(path_);
    Ui().ExpectMsgBox(ui::Answer::Yes, QStringLiteral("OVERWRITE FILE?"));
    Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("CANNOT EXPORT"));
    graphs::CreateCorrectiveAction_Excel();
    const auto box = Ui().MessageBoxes().back();
    // The start and the end of the message are checked apart, which leaves the wording between
    // them open.
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("The database ") + path + QStringLiteral(" cannot be read: ")))
        << box.text.toStdString();
    EXPECT_TRUE(box.text.endsWith(QStringLiteral(" is not a database or is damaged.  The file ") + path_ +
                                  QStringLiteral(" has not been written.")))
        << box.text.toStdString();
    EXPECT_EQ(box.icon, ui::Icon::Exclamation);
    EXPECT_EQ(log_->saves, saves);
    EXPECT_EQ(ReadFile(path_), QByteArray("old"));
    // The read hold must be released on the error path too, or it would stay open after the export
    // has given up.
    EXPECT_EQ(dao::TransactionDepth(), 0);
    database::CloseBuildingDatabase();
  }
  // The sound file is put back and opened again so that the teardown and later tests find a
  // readable database.
  files::DeleteFile(path);
  ASSERT_TRUE(QFile::copy(sound, path));
  database::OpenBuildingDatabase();
}

TEST_F(CorrectiveActionTest, TheProgressFollowsTheAuditsVisited) {
  Catalogue();
  AddRoom("101", "Reception");
  for (int id = 1; id <= 3; ++id) {
    AddAudit(id, "101", id == 1 ? "2009-01-10" : id == 2 ? "2009-01-11" : "2009-01-12", id == 2 ? 0 : 70);
    AddScore(id, "00001", 3);
  }
  std::vector<int> seen;
  // The progress form belongs to the export, so it is looked up among the top-level windows at
  // each poll. A value is noted when it differs from the last one, as several polls may see the
  // same step.
  Ui().SetDoEventsHook([&seen] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* form = qobject_cast<common::StatForm*>(w)) {
        const int value = form->ProgressBar1->value();
        if (seen.empty() || seen.back() != value) seen.push_back(value);
      }
    }
  });
  Export(Inputs{});
  // A poll may come before the first audit is done and see 0. Whether one does is no concern of
  // this test, so a leading 0 is dropped.
  Ui().SetDoEventsHook({});
  // One step for each audit, the one left out included.
  if (!seen.empty() && seen.front() == 0) seen.erase(seen.begin());
  // With three audits the steps are 1/3, 2/3 and 3/3 of 100, cut to whole numbers: 33, 66 and 100.
  // The second audit has score 0 and gets no rows, yet it moves the bar, so the bar still reaches
  // the end.
  EXPECT_EQ(seen, (std::vector<int>{33, 66, 100}));
  EXPECT_EQ(Ui().MousePointer(), ui::Pointer::Default);
}

// ---- The filter.

struct FilterValuesCase {
  const char* name;
  const char* highest;
  const char* prompt;
  double highestValue;
  std::int32_t promptValue;
};

class FilterValuesTest : public ::testing::TestWithParam<FilterValuesCase> {};

TEST_P(FilterValuesTest, ReadsTheBoxes) {
  const FilterValuesCase& c = GetParam();
  // The grid is filled directly, without the window. The leading space must come back unchanged,
  // which shows that the date texts are not trimmed.
  reports::ReportParameterGrid[1][4] = QStringLiteral(" 2009-01-05");
  reports::ReportParameterGrid[2][4] = QString();
  reports::ReportParameterGrid[3][4] = T(c.highest);
  reports::ReportParameterGrid[4][4] = T(c.prompt);
  const graphs::CorrectiveActionFilter f = graphs::ReadCorrectiveActionFilter();
  EXPECT_EQ(f.StartDate, QStringLiteral(" 2009-01-05"));
  EXPECT_TRUE(f.EndDate.isEmpty());
  EXPECT_DOUBLE_EQ(f.HighestScore, c.highestValue);
  EXPECT_EQ(f.PromptScore, c.promptValue);
}

// The leading number of a text counts and the rest is ignored: "80.5x" gives 80.5 and "abc" gives
// 0. The prompt score is rounded to a whole number with halves going to the even one, so 2.5 gives
// 2 and 3.5 gives 4. A value beyond 32 bits, such as 1e12, stops at the largest one. Negative
// numbers come through as they are.
INSTANTIATE_TEST_SUITE_P(
    Values, FilterValuesTest,
    ::testing::Values(FilterValuesCase{"Empty", "", "", 0, 0}, FilterValuesCase{"HalfToEvenDown", "80", "2.5", 80, 2},
                      FilterValuesCase{"HalfToEvenUp", "80.5x", "3.5", 80.5, 4},
                      FilterValuesCase{"Letters", "abc", "abc", 0, 0},
                      FilterValuesCase{"Negative", "-5", "-3", -5, -3},
                      FilterValuesCase{"Beyond16Bits", "", "70000", 0, 70000},
                      FilterValuesCase{"Beyond32Bits", "", "1e12", 0, std::numeric_limits<std::int32_t>::max()}),
    [](const auto& info) { return std::string(info.param.name); });

struct ListedCase {
  const char* name;
  Inputs in;
  std::vector<const char*> rooms;
};

class ListedTest : public CorrectiveActionTest, public ::testing::WithParamInterface<ListedCase> {};

// The five audits sit on and just beside the bounds used by the cases. Audit 105 has score 0 but a
// date inside the range of "DatesInclusive", so its absence there comes from the score alone.
TEST_P(ListedTest, ListsTheAuditsInsideTheBounds) {
  Catalogue();
  const char* rooms[] = {"101", "102", "103", "104", "105"};
  const char* dates[] = {"2009-01-04", "2009-01-05", "2009-01-31", "2009-02-01", "2009-01-20"};
  const double scores[] = {80, 80.01, 99, 50, 0};
  for (int i = 0; i < 5; ++i) {
    AddRoom(rooms[i], "Room");
    AddAudit(i + 1, rooms[i], dates[i], scores[i]);
    // Each audit gets one failing prompt, since an audit with nothing to list would be left out
    // whatever its date and score.
    AddScore(i + 1, "00001", 3);
  }
  Export(GetParam().in);
  std::vector<std::string> expected(GetParam().rooms.begin(), GetParam().rooms.end());
  EXPECT_EQ(ListedRooms(), expected);
}

Inputs Bounds(const char* start, const char* end, const char* highest) {
  Inputs in;
  in.start = start;
  in.end = end;
  in.highest = highest;
  return in;
}

// A ceiling of 80 lists the audit of exactly 80 and leaves out 80.01, so scores are compared
// before any rounding. A ceiling of 0, below 0 or not a number means that there is no ceiling, and
// gives the same rooms as an empty box.
INSTANTIATE_TEST_SUITE_P(
    Bounds, ListedTest,
    ::testing::Values(ListedCase{"NoBoundsScoreZeroNeverListed", Bounds("", "", ""), {"101", "102", "103", "104"}},
                      ListedCase{"DatesInclusive", Bounds("2009-01-05", "2009-01-31", ""), {"102", "103"}},
                      ListedCase{"Ceiling80Inclusive", Bounds("", "", "80"), {"101", "104"}},
                      ListedCase{"CeilingZero", Bounds("", "", "0"), {"101", "102", "103", "104"}},
                      ListedCase{"CeilingNegative", Bounds("", "", "-5"), {"101", "102", "103", "104"}},
                      ListedCase{"CeilingLetters", Bounds("", "", "abc"), {"101", "102", "103", "104"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The date bounds compare with the stored dates as texts, character by
// character and letter case included.
struct DateTextCase {
  const char* name;
  const char* start;
  const char* end;
  std::vector<const char*> rooms;
};

class ListedByTextTest : public CorrectiveActionTest, public ::testing::WithParamInterface<DateTextCase> {};

TEST_P(ListedByTextTest, ComparesTheDatesAsTexts) {
  Catalogue();
  const char* rooms[] = {"101", "102", "103"};
  // Two of the dates are no dates at all and differ just in letter case, which shows that the
  // bounds do not go through a date type.
  const char* dates[] = {"2009-01-05", "N/A", "n/a"};
  for (int i = 0; i < 3; ++i) {
    AddRoom(rooms[i], "Room");
    AddAudit(i + 1, rooms[i], dates[i], 80);
    AddScore(i + 1, "00001", 3);
  }
  Export(Bounds(GetParam().start, GetParam().end, ""));
  std::vector<std::string> expected(GetParam().rooms.begin(), GetParam().rooms.end());
  EXPECT_EQ(ListedRooms(), expected);
}

// In character order the digits come first, then "M" and "N", then "m" and "n". A start of "M"
// therefore admits both "N/A" and "n/a", while "m" admits only "n/a". A text that continues
// another sorts after it, so an end of "2009-01-05" plus one more letter still includes the plain
// date. A start of that letter alone lies beyond all three.
INSTANTIATE_TEST_SUITE_P(
    Texts, ListedByTextTest,
    ::testing::Values(DateTextCase{"StartCapital", "M", "", {"102", "103"}},
                      DateTextCase{"StartSmall", "m", "", {"103"}},
                      DateTextCase{"EndCapital", "", "M", {"101"}},
                      DateTextCase{"EndSmall", "", "m", {"101", "102"}},
                      DateTextCase{"EndBeyondAscii", "2009-01-05", "2009-01-05\u00e9", {"101"}},
                      DateTextCase{"StartBeyondAscii", "\u00e9", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CorrectiveActionTest, AnOptionsValueOfTwoCountsAsOn) {
  QFile ini(ProgramFolder() + QStringLiteral("excelexport.ini"));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  // Three headings come first, two of them empty, followed by five numbers. The first number
  // switches the first extra column and the last one the room score; both are 2 here, where a
  // plain tick would be 1.
  ini.write("Who\r\n\r\n\r\n 2\r\n 0\r\n 0\r\n 0\r\n 2\r\n");
  ini.close();
  const reports::ExcelExportOptions options = reports::ReadExcelExportOptions();
  const graphs::CorrectiveActionColumns columns(options);
  EXPECT_EQ(columns.score, 3);
  EXPECT_EQ(columns.comment, 4);
  EXPECT_EQ(columns.last, 9);
  // The sheet is a temporary that is gone after this statement; the checks below read the log it
  // wrote to.
  graphs::WriteCorrectiveActionHeadings(*std::make_unique<graphstest::RecordingSheet>(log_), options, "S", "", "");
  EXPECT_EQ(log_->Text("E5"), QStringLiteral("Who     "));
  EXPECT_EQ(log_->Formats("I5"), unsigned(graphs::kGreyFill));
  EXPECT_EQ(log_->Formats("J5"), 0u);
}

// ---- Rows.

struct RowsCase {
  const char* name;
  // A function and not a list of rows, because the parameters are made before any test runs and no
  // database is open then. The test calls it once the fixture is set up.
  void (*build)();
  Inputs in;
  const char* acceptable;
  std::vector<std::string> rows;  // from row 7, as SheetLog::Line gives them
};

class RowsTest : public CorrectiveActionTest, public ::testing::WithParamInterface<RowsCase> {};

TEST_P(RowsTest, WritesTheRows) {
  const RowsCase& c = GetParam();
  Catalogue();
  c.build();
  // Replaces the acceptable score that SetUp stored. It has to happen before the export, which
  // judges the prompts by it.
  Thresholds(c.acceptable, "10");
  Export(c.in);
  EXPECT_EQ(Rows(c.in.roomScore ? 4 : 3), c.rows);
}

// Acceptable score 5: two comments, none, passing, zero.
void AcceptableFive() {
  // Gives three items: two comments on the floor and one row for the walls, which have none. The
  // doors pass with exactly 5, and the bins are left out because their score is 0, although they
  // have a comment. The audit's own comment gets a row but is not counted.
  AddRoom("101", "Reception");
  AddAudit(1, "101", "2009-01-12", 76, "09:00 am", "CHECK WINDOWS");
  AddScore(1, "00001", 3);
  AddPromptComment(1, "00001", "C1");
  AddPromptComment(1, "00001", "C2");
  AddScore(1, "00002", 3);
  AddScore(1, "00003", 5);
  AddScore(1, "00004", 0);
  AddPromptComment(1, "00004", "C1");
}

// The prompt fails and has a comment, so nothing but the audit's score of 0 can keep it off the
// sheet. The case also asks for passing prompts and still expects no rows.
void ScoreZeroAudit() {
  AddRoom("101", "Reception");
  AddAudit(1, "101", "2009-01-12", 0, "09:00 am", "NOT DONE");
  AddScore(1, "00001", 3);
  AddPromptComment(1, "00001", "C1");
}

void MissingCodes() {
  // Neither code is in the catalogue. The two links give a single "(NO COMMENTS ASSIGNED)" row, as
  // if the prompt had no comments, and not one row for each.
  AddRoom("101", "Reception");
  AddAudit(1, "101", "2009-01-12", 76);
  AddScore(1, "00001", 3);
  AddPromptComment(1, "00001", "X1");
  AddPromptComment(1, "00001", "X2");
}

// Prompt scores 2 (with and without comments), 3 and 8.
void PromptScores() {
  // With the prompt filter at 3 only the doors remain. At an acceptable score of 5 they fail and
  // show "Stained"; at 3 they pass, and the row has the prompt name without its comment.
  AddRoom("101", "Reception");
  AddAudit(1, "101", "2009-01-12", 76);
  AddScore(1, "00001", 2);
  AddPromptComment(1, "00001", "C1");
  AddScore(1, "00002", 2);
  AddScore(1, "00003", 3);
  AddPromptComment(1, "00003", "C2");
  AddScore(1, "00004", 8);
}

void AllPassing() {
  // The audit's comment alone does not keep it on the sheet: with both prompts passing and passing
  // prompts not asked for, the header is left out as well.
  AddRoom("101", "Reception");
  AddAudit(1, "101", "2009-01-12", 96, "09:00 am", "GOOD");
  AddScore(1, "00001", 8);
  AddScore(1, "00002", 9);
}

// Two rooms: failing with and without comments, passing prompts.
void TwoRooms() {
  // The score 80.456 is expected as 80.46, so the second header also checks the rounding to two
  // decimals.
  AddRoom("101", "Reception");
  AddRoom("102", "Office");
  AddAudit(1, "101", "2009-01-12", 76.5);
  AddScore(1, "00001", 3);
  AddPromptComment(1, "00001", "C1");
  AddScore(1, "00002", 9);
  AddAudit(2, "102", "2009-01-13", 80.456);
  AddScore(2, "00003", 4);
}

// A room number with a leading zero, and dates that are no "YYYY-MM-DD" day.
void OtherDates() {
  // "2009-02-30" has the right shape but is no day of the calendar, so it must stay a text like
  // the other two and not roll over into March.
  AddRoom("0101", "Lobby");
  AddAudit(1, "0101", "N/A", 60);
  AddScore(1, "00001", 3);
  AddAudit(2, "0101", "2009-02-30", 61);
  AddScore(2, "00001", 3);
  AddAudit(3, "0101", "12/01/2009", 62);
  AddScore(3, "00001", 3);
}

void MissingRoomAndPrompt() {
  // Neither the room nor the prompt "00009" has a row of its own. The audit is listed all the
  // same, and its prompt row starts with an empty name: " - Dirty".
  AddAudit(1, "999", "2009-01-12", 60);
  AddScore(1, "00009", 3);
  AddPromptComment(1, "00009", "C1");
}

// Room 101: the listed audit of 2009-01-12 and its history before 2009-01-05.
void History() {
  // The earlier audits have score 0, so they are never listed themselves, not even without a start
  // date. They serve as history alone.
  AddRoom("101", "Reception");
  // Two audits on the earliest day, the later one first in the index.
  AddAudit(10, "101", "2008-11-03", 0, "02:15 pm");
  AddScore(10, "00001", 8);
  AddScore(10, "00002", 8);
  // As texts "02:15 pm" sorts before "09:30 am", so the earliest audit is found only if the times
  // are compared as times of day. Audit 11 then marks the floor and not the walls; audit 10, with
  // 8 for both, would mark nothing.
  AddAudit(11, "101", "2008-11-03", 0, "09:30 am");
  AddScore(11, "00001", 0);  // 0 counts as failed there
  AddScore(11, "00002", 9);
  AddAudit(12, "101", "2008-12-01", 0);
  AddScore(12, "00001", 8);
  AddScore(12, "00002", 2);  // failed, but not the earliest audit
  AddAudit(13, "101", "2009-01-12", 70);
  AddScore(13, "00001", 3);
  AddPromptComment(13, "00001", "C1");
  AddPromptComment(13, "00001", "C2");
  AddScore(13, "00002", 3);
  AddPromptComment(13, "00002", "C1");
}

// Room 101's previous audit has no id; room 102 has an audit 0 whose prompt
// failed.
void PreviousWithoutId() {
  AddRoom("101", "Reception");
  AddRoom("102", "Office");
  AddAudit(20, "101", "2008-11-03", 0);
  // If the missing id were read as 0, the scores of audit 0 in the other room would be taken for
  // this room's history and the floor would be marked. The case expects no mark.
  database::BuildingDb->Execute(QStringLiteral("UPDATE [Audit Main] SET [Audit_ID] = NULL WHERE [Audit_ID] = 20"));
  AddAudit(13, "101", "2009-01-12", 70);
  AddScore(13, "00001", 3);
  AddPromptComment(13, "00001", "C1");
  AddAudit(0, "102", "2009-01-20", 0);
  AddScore(0, "00001", 2);
}

Inputs Options(bool passing, bool roomScore = false, const char* prompt = "", const char* start = "") {
  Inputs in;
  in.passing = passing;
  in.roomScore = roomScore;
  in.prompt = prompt;
  in.start = start;
  return in;
}

// A cell in the form <value:format> is a number with its number format, and other cells are texts.
// Among the letters in brackets, r stands for red: failing rows get it when passing ones are
// listed too, and rows marked by the previous audit get it in either case. The totals count the
// prompt rows written, passing ones included, so TwoRooms gives 3 items with them and 2 without.
INSTANTIATE_TEST_SUITE_P(
    Rows, RowsTest,
    ::testing::Values(
        RowsCase{"AcceptableFive",
                 AcceptableFive,
                 Options(false),
                 "5",
                 {"101|Reception|<2009-01-12:yyyy-mm-dd> S", "||Floor - Dirty [is]", "||Floor - Stained [is]",
                  "||Walls - (NO COMMENTS ASSIGNED) [is]", "||CHECK WINDOWS [bs]", " S", "",
                  "||3 items in total [bs]", "||0 recurring [bsr]"}},
        RowsCase{"ScoreZeroAuditNeverListed",
                 ScoreZeroAudit,
                 Options(true),
                 "5",
                 {"", "||0 items in total [bs]", "||0 recurring [bsr]"}},
        RowsCase{"CommentCodesAllMissing",
                 MissingCodes,
                 Options(false),
                 "5",
                 {"101|Reception|<2009-01-12:yyyy-mm-dd> S", "||Floor - (NO COMMENTS ASSIGNED) [is]", " S", "",
                  "||1 items in total [bs]", "||0 recurring [bsr]"}},
        RowsCase{"PromptScoreThree",
                 PromptScores,
                 Options(false, false, "3"),
                 "5",
                 {"101|Reception|<2009-01-12:yyyy-mm-dd> S", "||Doors - Stained [is]", " S", "", "||1 items in total [bs]",
                  "||0 recurring [bsr]"}},
        RowsCase{"PromptScoreThreeListsPassingThree",
                 PromptScores,
                 Options(true, false, "3"),
                 "3",
                 {"101|Reception|<2009-01-12:yyyy-mm-dd> S", "||Doors [s]", " S", "", "||1 items in total [bs]",
                  "||0 recurring [bsr]"}},
        RowsCase{"AllPassingGivesNothing",
                 AllPassing,
                 Options(false),
                 "5",
                 {"", "||0 items in total [bs]", "||0 recurring [bsr]"}},
        RowsCase{"PassingRowsMakeFailingRowsRed",
                 TwoRooms,
                 Options(true, true),
                 "5",
                 {"101|Reception|<76.5:0.00>|<2009-01-12:yyyy-mm-dd> S", "|||Floor - Dirty [isr]", "|||Walls [s]", " S",
                  "102|Office|<80.46:0.00>|<2009-01-13:yyyy-mm-dd> S", "|||Doors - (NO COMMENTS ASSIGNED) [isr]", " S", "",
                  "|||3 items in total [bs]", "|||0 recurring [bsr]"}},
        RowsCase{"WithoutPassingRowsNothingIsRed",
                 TwoRooms,
                 Options(false, true),
                 "5",
                 {"101|Reception|<76.5:0.00>|<2009-01-12:yyyy-mm-dd> S", "|||Floor - Dirty [is]", " S", "102|Office|<80.46:0.00>|<2009-01-13:yyyy-mm-dd> S",
                  "|||Doors - (NO COMMENTS ASSIGNED) [is]", " S", "", "|||2 items in total [bs]",
                  "|||0 recurring [bsr]"}},
        RowsCase{"RoomNumbersAndOtherDatesStayTexts",
                 OtherDates,
                 Options(false, true),
                 "5",
                 {"0101|Lobby|<60:0.00>|N/A S", "|||Floor - (NO COMMENTS ASSIGNED) [is]", " S",
                  "0101|Lobby|<61:0.00>|2009-02-30 S", "|||Floor - (NO COMMENTS ASSIGNED) [is]", " S",
                  "0101|Lobby|<62:0.00>|12/01/2009 S", "|||Floor - (NO COMMENTS ASSIGNED) [is]", " S", "",
                  "|||3 items in total [bs]", "|||0 recurring [bsr]"}},
        RowsCase{"MissingRoomAndPromptGiveEmptyCells",
                 MissingRoomAndPrompt,
                 Options(false),
                 "5",
                 {"||<2009-01-12:yyyy-mm-dd> S", "|| - Dirty [is]", " S", "", "||1 items in total [bs]", "||0 recurring [bsr]"}},
        RowsCase{"EarliestAuditBeforeTheStartMarksComments",
                 History,
                 Options(false, false, "", "2009-01-05"),
                 "5",
                 {"101|Reception|<2009-01-12:yyyy-mm-dd> S", "||Floor - Dirty (failed previous audit) [isr]",
                  "||Floor - Stained (failed previous audit) [isr]", "||Walls - Dirty [is]", " S", "",
                  "||3 items in total [bs]", "||2 recurring [bsr]"}},
        RowsCase{"APreviousAuditWithoutIdMarksNothing",
                 PreviousWithoutId,
                 Options(false, false, "", "2009-01-05"),
                 "5",
                 {"101|Reception|<2009-01-12:yyyy-mm-dd> S", "||Floor - Dirty [is]", " S", "",
                  "||1 items in total [bs]", "||0 recurring [bsr]"}},
        RowsCase{"NoStartDateMarksNothing",
                 History,
                 Options(false),
                 "5",
                 {"101|Reception|<2009-01-12:yyyy-mm-dd> S", "||Floor - Dirty [is]", "||Floor - Stained [is]",
                  "||Walls - Dirty [is]", " S", "", "||3 items in total [bs]", "||0 recurring [bsr]"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A room with more listed audits than one statement reads rows for: every
// audit still gets its rows, and the previous audit marks them all.
TEST_F(CorrectiveActionTest, ARoomWithManyListedAuditsGetsTheRowsOfEach) {
  Catalogue();
  AddRoom("101", "Reception");
  AddAudit(1, "101", "2008-11-03", 0);
  // The prompt failed in the audit before the start date, so all the listed rows should carry the
  // mark and count as recurring.
  AddScore(1, "00001", 2);
  constexpr int listed = 450;
  const QDate first(2009, 1, 5);
  for (int i = 0; i < listed; ++i) {
    const int id = 100 + i;
    AddAudit(id, "101", first.addDays(i).toString(Qt::ISODate).toLatin1().constData(), 70);
    AddScore(id, "00001", 3);
    // The comments alternate between neighbouring audits, so rows that end up under the wrong
    // audit are noticed.
    AddPromptComment(id, "00001", i % 2 == 0 ? "C1" : "C2");
  }
  Thresholds("5", "10");
  Export(Options(false, false, "", "2009-01-05"));
  const std::vector<std::string> rows = Rows();
  // An audit takes three rows, and the end adds a blank row and two totals: 3 * 450 + 3 = 1353.
  // Audit i has its header at index 3i, its prompt at 3i + 1 and its blank row at 3i + 2.
  ASSERT_EQ(rows.size(), static_cast<size_t>(3 * listed + 3));
  for (int i = 0; i < listed; ++i) {
    const std::string date = first.addDays(i).toString(Qt::ISODate).toStdString();
    EXPECT_EQ(rows[static_cast<size_t>(3 * i)], "101|Reception|<" + date + ":yyyy-mm-dd> S");
    EXPECT_EQ(rows[static_cast<size_t>(3 * i + 1)],
              std::string(i % 2 == 0 ? "||Floor - Dirty" : "||Floor - Stained") + " (failed previous audit) [isr]");
  }
  EXPECT_EQ(rows[rows.size() - 2], "||450 items in total [bs]");
  EXPECT_EQ(rows.back(), "||450 recurring [bsr]");
}

// ---- A real workbook, read back.

QByteArray ZipEntry(const QString& path, const char* name) {
  // Reads one entry of the archive into memory. The result is empty if the archive does not open,
  // has no such entry or cannot be read, so callers check for an empty result before they trust a
  // negative finding.
  int error = 0;
  zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
  if (archive == nullptr) return {};
  QByteArray out;
  zip_stat_t st;
  if (zip_stat(archive, name, 0, &st) == 0) {
    if (zip_file_t* f = zip_fopen(archive, name, 0)) {
      // The buffer takes the uncompressed size from the entry's record, since zip_fread delivers
      // the data already unpacked.
      out.resize(static_cast<qsizetype>(st.size));
      const zip_int64_t n = zip_fread(f, out.data(), st.size);
      if (n < 0) out.clear();
      zip_fclose(f);
    }
  }
  zip_close(archive);
  return out;
}

TEST_F(CorrectiveActionTest, WritesARealWorkbook) {
  graphs::SetSheetMaker(nullptr);
  WriteFile(path_, "old");
  Catalogue();
  AddRoom("101", "Reception");
  // The comment looks like a formula but must be stored as a text; the sheet is checked below for
  // the text and for the absence of a formula element.
  AddAudit(1, "101", "2009-01-12", 76, "09:00 am", "=SUM(A1:A2)");
  AddScore(1, "00001", 3);
  AddPromptComment(1, "00001", "C1");
  // The colon is not allowed in a sheet name, so the workbook must carry "SAMPLE_2009".
  program::CurrentDatabaseName = QStringLiteral("SAMPLE:2009");
  Inputs in = Options(true);
  AnswerFilterWindow(in);
  Ui().ExpectSaveFile(path_);
  Ui().ExpectMsgBox(ui::Answer::Yes, QStringLiteral("OVERWRITE FILE?"));
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("EXCEL FILE COMPLETE"));
  graphs::CreateCorrectiveAction_Excel();

  const QByteArray book = ZipEntry(path_, "xl/workbook.xml");
  ASSERT_FALSE(book.isEmpty());
  EXPECT_TRUE(book.contains("name=\"SAMPLE_2009\""));
  const QByteArray sheet = ZipEntry(path_, "xl/worksheets/sheet1.xml");
  EXPECT_TRUE(sheet.contains("=SUM(A1:A2)"));
  EXPECT_FALSE(sheet.contains("<f>"));
  EXPECT_TRUE(sheet.contains("orientation=\"landscape\""));
  EXPECT_TRUE(sheet.contains("<printOptions gridLines=\"1\"/>"));
  // Column C is as wide as its longest text ("Date / Prompt Comments"), A as "Acme Facilities".
  EXPECT_TRUE(sheet.contains("<col min=\"1\" max=\"1\" width="));
  EXPECT_TRUE(sheet.contains("<col min=\"3\" max=\"3\" width="));
  const QByteArray styles = ZipEntry(path_, "xl/styles.xml");
  // Colours are stored as alpha, red, green and blue: this is the red of the failing row, present
  // because passing prompts are shown, and the next one is the grey of the headings.
  EXPECT_TRUE(styles.contains("FFFF0000"));
  EXPECT_TRUE(styles.contains("FFC0C0C0"));
  // No temporary file is left beside it.
  EXPECT_EQ(QDir(DataFolder()).entryList({QStringLiteral(".~*"), QStringLiteral("actions.xlsx.*")},
                                         QDir::Files | QDir::Hidden),
            QStringList());
}

// One cell of a worksheet as the file stores it: its type ("n" for a number,
// "inlineStr" for a text), its value and the number format of its style.
struct StoredCell {
  QString type;
  QString value;
  QString numberFormat;
};

// The cells of the first worksheet of an .xlsx file, by A1 address.
std::map<QString, StoredCell> StoredCells(const QString& path) {
  // The styles: the number format of each cell style. Format 0 is the
  // general one and 2 the built-in "0.00"; others are listed in the file.
  std::map<int, QString> codes{{0, QString()}, {2, QStringLiteral("0.00")}};
  // A cell refers to its style by position in the cellXfs list, so the formats are kept in the
  // order in which they are read.
  std::vector<QString> styleFormats;
  QXmlStreamReader styles(ZipEntry(path, "xl/styles.xml"));
  // The styles file also has xf elements in other lists, such as cellStyleXfs. Counting those
  // would shift the positions, so they are taken only between the start and the end of cellXfs.
  bool inCellStyles = false;
  while (!styles.atEnd()) {
    styles.readNext();
    if (styles.isStartElement() && styles.name() == QLatin1String("numFmt")) {
      // The number formats stand before the cell styles in the file, so the codes are known when
      // the styles are read.
      codes[styles.attributes().value("numFmtId").toInt()] = styles.attributes().value("formatCode").toString();
    } else if (styles.isStartElement() && styles.name() == QLatin1String("cellXfs")) {
      inCellStyles = true;
    } else if (styles.isEndElement() && styles.name() == QLatin1String("cellXfs")) {
      inCellStyles = false;
    } else if (inCellStyles && styles.isStartElement() && styles.name() == QLatin1String("xf")) {
      const int id = styles.attributes().value("numFmtId").toInt();
      // A format that is neither built in above nor listed comes out as "?" with its number, which
      // makes a failed comparison easy to read.
      styleFormats.push_back(codes.count(id) ? codes[id] : QStringLiteral("?%1").arg(id));
    }
  }
  std::map<QString, StoredCell> cells;
  QXmlStreamReader sheet(ZipEntry(path, "xl/worksheets/sheet1.xml"));
  QString address;
  while (!sheet.atEnd()) {
    sheet.readNext();
    if (sheet.isStartElement() && sheet.name() == QLatin1String("c")) {
      address = sheet.attributes().value("r").toString();
      StoredCell& cell = cells[address];
      // A cell without a type attribute holds a number, which is the default of the file format.
      cell.type = sheet.attributes().hasAttribute("t") ? sheet.attributes().value("t").toString() : QStringLiteral("n");
      // A missing style attribute converts to 0 and so picks the first style.
      const auto style = static_cast<size_t>(sheet.attributes().value("s").toInt());
      if (style < styleFormats.size()) cell.numberFormat = styleFormats[style];
    } else if (sheet.isStartElement() && (sheet.name() == QLatin1String("v") || sheet.name() == QLatin1String("t"))) {
      // The value is an element inside the cell, so it belongs to the address read last. Numbers
      // stand in v and inline texts in t.
      cells[address].value = sheet.readElementText();
    }
  }
  return cells;
}

TEST_F(CorrectiveActionTest, TheWorkbookStoresScoresAndDatesAsNumbersAndTheRestAsTexts) {
  graphs::SetSheetMaker(nullptr);
  Catalogue();
  AddRoom("0101", "Lobby");
  AddAudit(1, "0101", "2009-01-12", 76.456);
  AddScore(1, "00001", 3);
  AddAudit(2, "0101", "N/A", 80);
  AddScore(2, "00001", 3);
  Export(Options(false, true));

  const std::map<QString, StoredCell> cells = StoredCells(path_);
  ASSERT_FALSE(cells.empty());
  // An address that is not in the sheet gives the type "missing", so a comparison fails with a
  // clear text and no empty entry is added to the map.
  auto cell = [&cells](const char* address) {
    auto it = cells.find(QLatin1String(address));
    return it == cells.end() ? StoredCell{QStringLiteral("missing"), {}, {}} : it->second;
  };
  // The first header: the room number keeps its leading zero, the score is
  // the two-decimal number and the date the spreadsheet's day number of
  // 2009-01-12.
  EXPECT_EQ(cell("A7").type, QStringLiteral("inlineStr"));
  EXPECT_EQ(cell("A7").value, QStringLiteral("0101"));
  EXPECT_EQ(cell("B7").type, QStringLiteral("inlineStr"));
  EXPECT_EQ(cell("C7").type, QStringLiteral("n"));
  EXPECT_DOUBLE_EQ(cell("C7").value.toDouble(), 76.46);
  EXPECT_EQ(cell("C7").numberFormat, QStringLiteral("0.00"));
  EXPECT_EQ(cell("D7").type, QStringLiteral("n"));
  // The spreadsheet's day 39814 is 2009-01-01, and eleven days later gives 39825.
  EXPECT_EQ(cell("D7").value, QStringLiteral("39825"));
  EXPECT_EQ(cell("D7").numberFormat, QStringLiteral("yyyy-mm-dd"));
  // The second header: a date that is no day stays a text.
  EXPECT_EQ(cell("C10").type, QStringLiteral("n"));
  EXPECT_DOUBLE_EQ(cell("C10").value.toDouble(), 80);
  EXPECT_EQ(cell("C10").numberFormat, QStringLiteral("0.00"));
  EXPECT_EQ(cell("D10").type, QStringLiteral("inlineStr"));
  EXPECT_EQ(cell("D10").value, QStringLiteral("N/A"));
  // Every other cell is a text.
  for (const auto& [address, stored] : cells) {
    // C7, D7 and C10 are the only numbers expected: two scores and one date. A new number anywhere
    // else, such as a room number converted by mistake, fails the check below.
    if (address == QLatin1String("C7") || address == QLatin1String("D7") || address == QLatin1String("C10")) continue;
    if (stored.value.isEmpty()) continue;  // formatted empty cells
    EXPECT_EQ(stored.type, QStringLiteral("inlineStr")) << address.toStdString() << " " << stored.value.toStdString();
  }
  EXPECT_EQ(cell("D8").value, QStringLiteral("Floor - (NO COMMENTS ASSIGNED)"));
  // Each of the two audits takes three rows, from 7 to 12. Row 13 is blank, so the first total
  // stands on row 14.
  EXPECT_EQ(cell("D14").value, QStringLiteral("2 items in total"));
}

// ---- The workbook file: its mode, links and temporaries left behind.

mode_t ModeOf(const QString& path) {
  // lstat looks at the entry itself and does not follow a link. The mask drops the file type and
  // keeps the permission and special bits. A missing file gives 0.
  struct stat st;
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

// Saves a small workbook at `path`.
bool SaveWorkbook(const QString& path) {
  // Uses the real writer without the export around it. The result is false both when the file
  // cannot be started and when the save fails.
  std::unique_ptr<graphs::XlsxSheet> sheet = graphs::XlsxSheet::Start(path);
  if (!sheet) return false;
  sheet->SetText(1, 1, QStringLiteral("Acme Facilities"));
  return sheet->Save();
}

// Sets the umask for the lifetime of this object.
class ScopedUmask {
 public:
  // umask sets the new mask and returns the old one in a single call. The mask belongs to the
  // whole process, so it must be put back even when an assertion leaves the block early, which the
  // destructor sees to.
  explicit ScopedUmask(mode_t mask) : previous_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(previous_); }

 private:
  mode_t previous_;
};

TEST(WorkbookFile, ANewWorkbookGetsTheUsualModeAndAReplacedOneKeepsItsOwn) {
  struct Case {
    const char* name;
    mode_t existing;  // 0: no file there before
    mode_t mask;
    mode_t expected;
  };
  // A new file gets 0666 without the bits of the mask: 022 gives 0644 and 007 gives 0660. The
  // masks of the replaced files are chosen so that a fresh file would differ from the old mode:
  // 077 would give 0600 instead of 0644, and 022 would give 0644 instead of 0640.
  for (const Case c : {Case{"NewUnderUmask022", 0, 022, 0644}, Case{"NewUnderUmask007", 0, 007, 0660},
                       Case{"Replaced0644", 0644, 077, 0644}, Case{"Replaced0640", 0640, 022, 0640}}) {
    SCOPED_TRACE(c.name);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("actions.xlsx"));
    if (c.existing != 0) {
      QFile old(path);
      ASSERT_TRUE(old.open(QIODevice::WriteOnly));
      old.write("old");
      old.close();
      // The mode is set explicitly, because the one given at creation depends on the umask the
      // test happens to run under.
      ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.existing), 0);
    }
    {
      // The block ends the changed mask before the checks, so it applies to the save alone.
      ScopedUmask mask(c.mask);
      ASSERT_TRUE(SaveWorkbook(path));
    }
    EXPECT_EQ(ModeOf(path), c.expected);
    EXPECT_FALSE(ZipEntry(path, "xl/worksheets/sheet1.xml").isEmpty());
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("actions.xlsx")});
  }
}

// After the save the name must hold a regular file with the workbook, and the file the link
// pointed at must still have its old contents.
TEST(WorkbookFile, ALinkAtTheTargetIsReplacedNotWrittenThrough) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString victim = folder.filePath(QStringLiteral("victim.txt"));
  QFile file(victim);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("keep me");
  file.close();
  const QString path = folder.filePath(QStringLiteral("actions.xlsx"));
  ASSERT_EQ(::symlink(QFile::encodeName(victim).constData(), QFile::encodeName(path).constData()), 0);
  ASSERT_TRUE(SaveWorkbook(path));
  EXPECT_FALSE(QFileInfo(path).isSymLink());
  EXPECT_FALSE(ZipEntry(path, "xl/worksheets/sheet1.xml").isEmpty());
  QFile kept(victim);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), QByteArray("keep me"));
}

// The temporaries that writes of the workbook cut off left beside it go with
// the next write of the same file, whatever their age; one that a write going
// on holds under its lock, those of other files and names of another shape
// stay.
TEST(WorkbookFile, TheNextWriteRemovesLeftoverTemporariesOfTheSameFile) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  struct Leftover {
    const char* name;
    long long ageSeconds;
    bool held;  // under the flock of a write going on
    bool removed;
  };
  // A temporary's name is ".~", the file name, a dot and six characters. The entries with five and
  // seven characters test the length, "other.xlsx" the file name and the last one the prefix. The
  // one aged 60 seconds is expected to go too, as age does not decide.
  const std::vector<Leftover> leftovers{
      {".~actions.xlsx.a1B2c3", 11 * 60, false, true},  {".~actions.xlsx.Z9y8X7", 24 * 3600, false, true},
      {".~actions.xlsx.q1w2e3", 60, false, true},       {".~actions.xlsx.h1e2l3", 11 * 60, true, false},
      {".~other.xlsx.a1B2c3", 11 * 60, false, false},   {".~actions.xlsx.a1B2c", 11 * 60, false, false},
      {".~actions.xlsx.a1B2c3d", 11 * 60, false, false}, {"actions.xlsx.a1B2c3.keep", 11 * 60, false, false},
  };
  const time_t now = std::time(nullptr);
  std::vector<int> holds;
  for (const Leftover& l : leftovers) {
    const QString path = folder.filePath(QLatin1String(l.name));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("half a workbook");
    f.close();
    const struct timeval times[2] = {{now - l.ageSeconds, 0}, {now - l.ageSeconds, 0}};
    ASSERT_EQ(::utimes(QFile::encodeName(path).constData(), times), 0);
    if (l.held) {
      // A lock taken with flock belongs to the open file description, so this separate open
      // conflicts with the writer's own attempt even within one process. The descriptors stay open
      // until the save is done, because closing one would release its lock.
      const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(::flock(fd, LOCK_EX), 0);
      holds.push_back(fd);
    }
  }
  // An old link of a temporary's name is not ours: it stays, and so does the
  // file it points at.
  const QString pointed = folder.filePath(QStringLiteral("pointed.txt"));
  QFile p(pointed);
  ASSERT_TRUE(p.open(QIODevice::WriteOnly));
  p.close();
  // The name has the right shape and the file is not locked, so it is left alone only because it
  // is a link.
  const QByteArray link = QFile::encodeName(folder.filePath(QStringLiteral(".~actions.xlsx.l1n2k3")));
  ASSERT_EQ(::symlink(QFile::encodeName(pointed).constData(), link.constData()), 0);
  const struct timeval linkTimes[2] = {{now - 3600, 0}, {now - 3600, 0}};
  // lutimes sets the time of the link itself, where utimes would follow it and change the file
  // behind it.
  ASSERT_EQ(::lutimes(link.constData(), linkTimes), 0);

  ASSERT_TRUE(SaveWorkbook(folder.filePath(QStringLiteral("actions.xlsx"))));
  for (const int fd : holds) ::close(fd);

  QStringList expected{QStringLiteral("actions.xlsx"), QStringLiteral("pointed.txt"),
                       QStringLiteral(".~actions.xlsx.l1n2k3")};
  for (const Leftover& l : leftovers) {
    if (!l.removed) expected << QLatin1String(l.name);
  }
  // The names start with a dot, so hidden files must be listed. Both lists are sorted before the
  // comparison, as the order in the folder does not matter.
  QStringList present = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
  expected.sort();
  present.sort();
  EXPECT_EQ(present, expected);
}

}  // namespace
