// "Change room number": the questions, the walk over every table, the
// progress window, and a walk that is undone whole when a row refuses the
// new number.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>

#include <functional>
#include <optional>
#include <ostream>
#include <vector>

#include "audits/audits_page.h"
#include "common/stat_form.h"
#include "database/building_db.h"
#include "fixtures/started_program.h"
#include "platform/dao/dao.h"
#include "program/main_state.h"
#include "scoring/room_number.h"
#include "scoring/scoring_fixture.h"
#include "scoring/stat_form_watcher.h"

namespace {

using namespace scoringtest;
using testsupport::UiCallKind;

// The input boxes must carry this title exactly. The confirmation has the same words with a
// question mark added, so the tests spell that one out.
const QString kTitle = QStringLiteral("CHANGE ROOM NUMBER");

// Builds a database file, starts the program on it and then calls the menu command directly. Reads
// go through the database the program itself has open, so StartOnRooms must come before Db() and
// the helpers built on it.
class RoomNumberTest : public fixtures::StartedProgramTest {
 protected:
  // Rooms "R101" (audits 1 and 2, audit 1 with one row in each detail table)
  // and "R102" (audit 3).
  void StartOnRooms(const std::function<void(dao::Database&)>& more = {}) {
    {
      // The inner block ends before the program starts, so the test's own handle on the file is
      // closed and released by then. NewSmallBuilding already brings the rooms "101" and "102",
      // which is why they turn up in the expected room lists.
      auto db = NewSmallBuilding(DataFolder() + "ZNT_SMALL.MDB");
      AddRow(*db, "Room Info", {{"Room Number", "R101"}, {"Room Name", "LOBBY"}, {"Room Type", "OFFICE"}});
      AddRow(*db, "Room Info", {{"Room Number", "R102"}, {"Room Name", "HALL"}, {"Room Type", "OFFICE"}});
      // Audits 1 and 2 share a room but not a date. That lets both move to one new number without
      // repeating an audit key, while audit 3 may share the date of audit 1 because its room
      // differs.
      AddAudit(*db, 1, "R101", "2024-01-10", "STD", 50.0);
      AddAudit(*db, 2, "R101", "2024-02-10", "STD", 60.0);
      AddAudit(*db, 3, "R102", "2024-01-10", "STD", 70.0);
      AddDetailRows(*db, 1);
      // Runs before the close, so that extra rows and tables are already in the file when the
      // program opens it.
      if (more) more(*db);
      db->Close();
    }
    WriteZntIni(DataFolder(), "ZNT_SMALL.MDB");
    ASSERT_FALSE(Start().has_value());
    // Forgets what the start itself recorded, so that index 0 in the call lists is the first box
    // of the command under test.
    Ui().ClearCalls();
  }
  void TearDown() override {
    // Holds for each test of this fixture, whichever way the command ended: a change that was
    // stored, undone or never begun must leave no open transaction and no progress window. Both
    // are checked before the base class takes the program down.
    EXPECT_EQ(dao::TransactionDepth(), 0);
    EXPECT_FALSE(StatFormLeft());
    fixtures::StartedProgramTest::TearDown();
  }
  dao::Database& Db() { return *database::BuildingDb; }

  // The room numbers of "Room Info" and of the audits, in key order.
  QStringList Rooms() { return Column("SELECT [Room Number] FROM [Room Info] ORDER BY [Room Number]"); }
  // Ordered by audit and not by room, so a position in the result stands for the same audit before
  // and after a rename.
  QStringList AuditRooms() { return Column("SELECT [Room Number] FROM [Audit Main] ORDER BY [Audit_ID]"); }
  QStringList Column(const char* sql) {
    QStringList out;
    for (const auto& row : Db().OpenQuery(QString::fromLatin1(sql)).rows) out << row.at(0).toString();
    return out;
  }
  // Whether the main window takes clicks or menu commands.
  bool TakesAnyInput() { return Form().centralWidget()->isEnabled() || Form().menuBar()->isEnabled(); }
};

// ---- The answers: upper-cased and trimmed, blanks only as Cancel.

struct AnswerCase {
  const char* name;
  // Both answers are given as typed. Trimmed and upper-cased they must come to R101 and R201,
  // whatever the case.
  const char* oldAnswer;
  const char* newAnswer;
};
// Lets a failure message show the name of the case in place of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const AnswerCase& c) { return os << c.name; }

class RoomNumberAnswers : public RoomNumberTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(RoomNumberAnswers, RenameTheRoomAndItsAuditsWhichKeepTheirDetailRows) {
  StartOnRooms([](dao::Database& db) {
    // Stored in lower case: not the old number (and first in key order).
    AddAudit(db, 4, "r101", "2023-03-10", "STD", 80.0);
  });
  // Blanks and lower case show that the box text is offered untouched as the first default, while
  // the second question already uses the cleaned form "R101".
  Form().Audits->Text1->setText(" r101 ");
  // The answers are queued in the order the boxes must come up, and before the click, since the
  // command runs through all its questions within that one call.
  Ui().ExpectInputBox(GetParam().oldAnswer, kTitle);
  Ui().ExpectInputBox(GetParam().newAnswer, kTitle);
  Ui().ExpectMsgBox(ui::Answer::Yes, "CHANGE ROOM NUMBER?");
  Ui().ExpectMsgBox(ui::Answer::OK, "COMPLETE");
  // Must exist before the click: the progress window opens and closes inside the call and is gone
  // by the time the checks run.
  StatFormWatcher watcher;

  scoring::ADMINCHANGEROOMNUMBER_Click();

  const auto inputs = Ui().Calls(UiCallKind::InputBox);
  ASSERT_EQ(inputs.size(), 2u);
  EXPECT_EQ(inputs[0].text, "Please enter the room number you would like to change.");
  EXPECT_EQ(inputs[0].defaultText, " r101 ");  // the room box as typed
  EXPECT_EQ(inputs[1].text, "Please enter the new room number you would like to change (R101) to.");
  EXPECT_EQ(inputs[1].defaultText, "R101");
  // Index 0 is the confirmation because input boxes are listed apart from message boxes. Both
  // numbers in its text are in their cleaned form.
  const auto question = Ui().MessageBoxes().at(0);
  EXPECT_EQ(question.text, "Would you like to change all occurrences of room number R101 with R201?");
  EXPECT_EQ(question.icon, ui::Icon::Question);
  EXPECT_EQ(question.buttons, ui::Buttons::YesNo);
  // No is the default, so an unthinking Enter does not start a change across the whole database.
  EXPECT_EQ(question.defaultButton, ui::Answer::No);
  const auto done = Ui().Last(UiCallKind::MsgBox);
  EXPECT_EQ(done.text, "The room number has been changed.");
  EXPECT_EQ(done.icon, ui::Icon::Information);

  // R101 is gone and R201 sorts after R102, so the renamed room moves from third to last place in
  // the list.
  EXPECT_EQ(Rooms(), QStringList({"101", "102", "R102", "R201"}));
  // Audits 1 and 2 follow the room. Audit 4 keeps "r101", since stored values are compared with
  // regard to case even though the typed answer is upper-cased.
  EXPECT_EQ(AuditRooms(), QStringList({"R201", "R201", "R102", "r101"}));
  // Audit 1 had one row in each detail table. A count of 1 shows that renaming its parent row
  // neither dropped nor doubled them.
  for (const char* table : kDetailTables) EXPECT_EQ(RowsOf(Db(), table, 1), 1) << table;
  // One window serves the whole walk. It opens at 0 and is not opened again for each table.
  EXPECT_EQ(watcher.shown, 1);
  EXPECT_EQ(watcher.caption, "Processing, please wait...");
  EXPECT_EQ(watcher.label, "Changing the Room Number");
  EXPECT_EQ(watcher.valueAtShow, 0);
  EXPECT_EQ(Ui().MousePointer(), ui::Pointer::Default);
  // Nothing on the main window is refreshed.
  EXPECT_EQ(Form().Audits->Text1->text(), " r101 ");
}

// All three spellings reduce to the same pair of numbers, so a single set of expectations serves
// them.
INSTANTIATE_TEST_SUITE_P(Cases, RoomNumberAnswers,
                         ::testing::Values(AnswerCase{"as_stored", "R101", "R201"},
                                           AnswerCase{"lower_case", "r101", "r201"},
                                           AnswerCase{"blanks_around", "  R101 ", " r201  "}),
                         [](const auto& info) { return std::string(info.param.name); });

// Nothing is changed and nothing more is asked when an answer is empty once
// trimmed (Cancel gives the empty text too), or the confirmation is declined.
struct StopCase {
  const char* name;
  // Their number is also the number of times a question is put: one entry stops at the first
  // question, three mean the second question came twice.
  std::vector<QString> inputs;  // answers to the input boxes
  // Expected right after the second answer, so a case that sets it needs a third answer to end the
  // repeated question.
  const char* warning;          // the warning after the second answer, if any
  bool confirmationAsked;       // "CHANGE ROOM NUMBER?" asked and declined
};
std::ostream& operator<<(std::ostream& os, const StopCase& c) { return os << c.name; }

class RoomNumberStops : public RoomNumberTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(RoomNumberStops, WithNothingChanged) {
  const StopCase& c = GetParam();
  StartOnRooms();
  // Queues a warning between the second and third answers. For "same_number_then_cancel" the order
  // is: box "R101", box " r101", warning, box with the empty answer.
  for (size_t i = 0; i < c.inputs.size(); ++i) {
    Ui().ExpectInputBox(c.inputs[i], kTitle);
    if (i == 1 && c.warning) Ui().ExpectMsgBox(ui::Answer::OK, QString::fromLatin1(c.warning));
  }
  if (c.confirmationAsked) Ui().ExpectMsgBox(ui::Answer::No, "CHANGE ROOM NUMBER?");
  StatFormWatcher watcher;

  scoring::ADMINCHANGEROOMNUMBER_Click();

  EXPECT_EQ(Rooms(), QStringList({"101", "102", "R101", "R102"}));
  EXPECT_EQ(AuditRooms(), QStringList({"R101", "R101", "R102"}));
  // The progress window belongs to the walk, so stopping at a question or at the confirmation must
  // not show it.
  EXPECT_EQ(watcher.shown, 0);
  // Each repetition of the second question offers the old number again.
  const auto inputs = Ui().Calls(UiCallKind::InputBox);
  // Starts at 1 because input 0 is the first question, whose default comes from the room box and
  // not from an earlier answer.
  for (size_t i = 1; i < inputs.size(); ++i) EXPECT_EQ(inputs[i].defaultText, "R101") << i;
}

// " r101" and "r102" are refused like their upper-case forms, which shows that an answer is
// cleaned before it is compared with the old number and looked up among the rooms.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoomNumberStops,
    ::testing::Values(StopCase{"cancel_first", {""}, nullptr, false},
                      StopCase{"blanks_first", {"   "}, nullptr, false},
                      StopCase{"cancel_second", {"R101", ""}, nullptr, false},
                      StopCase{"blanks_second", {"R101", "  "}, nullptr, false},
                      StopCase{"same_number_then_cancel", {"R101", " r101", ""}, "SAME ROOM NUMBER", false},
                      StopCase{"existing_room_then_cancel", {"R101", "r102", ""}, "ROOM NUMBER ALREADY EXISTS", false},
                      StopCase{"confirmation_declined", {"R101", "R201"}, nullptr, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Two different refusals follow each other before a number is accepted, so the second question has
// to loop and not merely be repeated once. The first question is not asked again.
TEST_F(RoomNumberTest, RefusedNumbersAreWarnedAboutAndTheQuestionAskedAgain) {
  StartOnRooms();
  Ui().ExpectInputBox("R101", kTitle);
  Ui().ExpectInputBox("R101", kTitle);
  Ui().ExpectMsgBox(ui::Answer::OK, "SAME ROOM NUMBER");
  Ui().ExpectInputBox("R102", kTitle);
  Ui().ExpectMsgBox(ui::Answer::OK, "ROOM NUMBER ALREADY EXISTS");
  Ui().ExpectInputBox("R300", kTitle);
  Ui().ExpectMsgBox(ui::Answer::Yes, "CHANGE ROOM NUMBER?");
  Ui().ExpectMsgBox(ui::Answer::OK, "COMPLETE");

  scoring::ADMINCHANGEROOMNUMBER_Click();

  // The two warnings are at 0 and 1, ahead of the confirmation and the final message, because
  // input boxes are not in this list.
  const auto boxes = Ui().MessageBoxes();
  EXPECT_EQ(boxes[0].text, "The current room number can not be the same as the new room number.");
  EXPECT_EQ(boxes[0].icon, ui::Icon::Exclamation);
  EXPECT_EQ(boxes[1].text, "The new room number already exists.");
  EXPECT_EQ(boxes[1].icon, ui::Icon::Exclamation);
  for (const auto& input : Ui().Calls(UiCallKind::InputBox)) EXPECT_EQ(input.title, kTitle);
  EXPECT_EQ(Rooms(), QStringList({"101", "102", "R102", "R300"}));
}

TEST_F(RoomNumberTest, AuditsAlreadyUnderTheNewNumberAreJoined) {
  // Audits under "R300", which no room has.
  StartOnRooms([](dao::Database& db) { AddAudit(db, 7, "R300", "2023-12-01", "STD", 40.0); });
  // R300 is accepted although an audit carries it: whether a number exists is judged by the rooms,
  // not by the audits.
  Ui().ExpectInputBox("R101", kTitle);
  Ui().ExpectInputBox("R300", kTitle);
  Ui().ExpectMsgBox(ui::Answer::Yes, "CHANGE ROOM NUMBER?");
  Ui().ExpectMsgBox(ui::Answer::OK, "COMPLETE");
  scoring::ADMINCHANGEROOMNUMBER_Click();
  // The last entry is audit 7, which already had the number. Its date differs from those of audits
  // 1 and 2, so the three keys stay distinct; a shared date is the refusal tested further down.
  EXPECT_EQ(AuditRooms(), QStringList({"R300", "R300", "R102", "R300"}));
}

// Tables of the database's own: one whose name holds "MSYS" anywhere is
// passed over; of two room-number fields only the first is rewritten.
TEST_F(RoomNumberTest, SystemTablesAreSkippedAndOnlyTheFirstRoomNumberFieldChanges) {
  StartOnRooms([](dao::Database& db) {
    // Makes text fields of 10 characters, enough for both the old and the new number.
    const auto textField = [](const char* name) {
      dao::FieldDef f;
      f.name = QString::fromLatin1(name);
      f.type = dao::FieldType::Text;
      f.size = 10;
      return f;
    };
    dao::TableDef moves;
    moves.name = "Room Moves";
    // "Note" holds the old number but its name has no "room number" in it, so it must stay. The
    // other two names match in any case and at any position; "Old room number" comes first and is
    // the one rewritten.
    moves.fields = {textField("Note"), textField("Old room number"), textField("ROOM NUMBER NEW")};
    db.CreateTable(moves);
    AddRow(db, "Room Moves", {{"Note", "R101"}, {"Old room number", "R101"}, {"ROOM NUMBER NEW", "R101"}});
    // The names put "MSYS" at the start, in the middle and at the end, in mixed and upper case.
    for (const char* name : {"MSysRooms", "Old MSYS Rooms", "Rooms MSys"}) {
      dao::TableDef sys;
      sys.name = QString::fromLatin1(name);
      sys.fields = {textField("Room Number")};
      db.CreateTable(sys);
      // The row would be rewritten if its table were walked, so an unchanged "R101" proves the
      // skip and not just the lack of a match.
      AddRow(db, name, {{"Room Number", "R101"}});
    }
  });
  Ui().ExpectInputBox("R101", kTitle);
  Ui().ExpectInputBox("R201", kTitle);
  Ui().ExpectMsgBox(ui::Answer::Yes, "CHANGE ROOM NUMBER?");
  Ui().ExpectMsgBox(ui::Answer::OK, "COMPLETE");

  scoring::ADMINCHANGEROOMNUMBER_Click();

  const auto moves = Db().OpenQuery("SELECT [Note], [Old room number], [ROOM NUMBER NEW] FROM [Room Moves]").rows;
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0][0].toString(), "R101");
  EXPECT_EQ(moves[0][1].toString(), "R201");
  EXPECT_EQ(moves[0][2].toString(), "R101");
  for (const char* name : {"MSysRooms", "Old MSYS Rooms", "Rooms MSys"}) {
    const auto rows = Db().OpenQuery(QStringLiteral("SELECT [Room Number] FROM [%1]").arg(name)).rows;
    EXPECT_EQ(rows.at(0).at(0).toString(), "R101") << name;
  }
}

// With 40 tables the bar stands at 2 after the first and at 100 after the
// last, and takes a value only when it changes; the main window takes no
// input while the walk runs.
TEST_F(RoomNumberTest, ProgressGoesByTablesAndTheWindowTakesNoInputMeanwhile) {
  StartOnRooms([](dao::Database& db) {
    // The template's own tables count towards the 40, so the loop goes by the total and not by a
    // fixed number of extras.
    for (int i = 1; db.TableNames().size() < 40; ++i) {
      dao::TableDef extra;
      extra.name = QStringLiteral("Extra %1").arg(i);
      dao::FieldDef f;
      f.name = "Room Number";
      f.size = 10;
      extra.fields = {f};
      db.CreateTable(extra);
    }
  });
  ASSERT_EQ(Db().TableNames().size(), 40);
  std::vector<bool> inputDuringWalk;
  std::vector<bool> progressShown;
  // The hook runs whenever the command lets events through, which makes it the place to look at
  // the windows while the walk is still going on.
  Ui().SetDoEventsHook([&] {
    inputDuringWalk.push_back(TakesAnyInput());
    bool visible = false;
    // The command gives out no pointer to its progress window, so it is looked for among the
    // top-level widgets.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<common::StatForm*>(w) && w->isVisible()) visible = true;
    progressShown.push_back(visible);
  });
  Ui().ExpectInputBox("R101", kTitle);
  Ui().ExpectInputBox("R201", kTitle);
  Ui().ExpectMsgBox(ui::Answer::Yes, "CHANGE ROOM NUMBER?");
  Ui().ExpectMsgBox(ui::Answer::OK, "COMPLETE");
  StatFormWatcher watcher;

  scoring::ADMINCHANGEROOMNUMBER_Click();
  // The hook holds references to locals of this test and must be dropped before they go out of
  // scope.
  Ui().SetDoEventsHook({});

  // Each table is worth 100 / 40 = 2.5, more than one whole step, so each of the 40 gives a new
  // value. The first 2.5 shows as 2.
  ASSERT_EQ(watcher.values.size(), 40u);
  EXPECT_EQ(watcher.values.front(), 2);
  EXPECT_EQ(watcher.values.back(), 100);
  for (size_t i = 1; i < watcher.values.size(); ++i) EXPECT_LT(watcher.values[i - 1], watcher.values[i]) << i;
  // Without this check the loop below would pass without testing anything if the hook had never
  // run.
  ASSERT_FALSE(inputDuringWalk.empty());
  for (size_t i = 0; i < inputDuringWalk.size(); ++i) {
    EXPECT_FALSE(inputDuringWalk[i]) << i;
    EXPECT_TRUE(progressShown[i]) << i;
  }
  // Input must come back once the walk is over.
  EXPECT_TRUE(TakesAnyInput());
}

// ---- A walk that changes nothing, or cannot store a row.

TEST_F(RoomNumberTest, AnUnknownOldNumberIsReported) {
  StartOnRooms();
  // R999 is not looked up when it is typed. The second question and the confirmation still come,
  // and the lack of a match is reported after the walk.
  Ui().ExpectInputBox("R999", kTitle);
  Ui().ExpectInputBox("R201", kTitle);
  Ui().ExpectMsgBox(ui::Answer::Yes, "CHANGE ROOM NUMBER?");
  Ui().ExpectMsgBox(ui::Answer::OK, "NO CHANGES MADE");
  scoring::ADMINCHANGEROOMNUMBER_Click();
  const auto message = Ui().Last(UiCallKind::MsgBox);
  EXPECT_EQ(message.text, "Room number R999 was not found.  Nothing has been changed.");
  EXPECT_EQ(message.icon, ui::Icon::Information);
  EXPECT_EQ(Rooms(), QStringList({"101", "102", "R101", "R102"}));
}

struct RefusalCase {
  const char* name;
  const char* newNumber;
  const char* table;   // the table whose row refused it
  const char* reason;  // a part of the engine's text
};
std::ostream& operator<<(std::ostream& os, const RefusalCase& c) { return os << c.name; }

class RoomNumberRefusals : public RoomNumberTest, public ::testing::WithParamInterface<RefusalCase> {};

// A refusal is met during the walk, after the confirmation. In "audit_key_exists" the room row has
// already been renamed when "Audit Main" refuses, so finding R101 among the rooms shows that
// earlier tables are undone as well.
TEST_P(RoomNumberRefusals, UndoTheWholeWalk) {
  const RefusalCase& c = GetParam();
  // An audit under "R300" (no room has it) on the date and time of audit 1.
  StartOnRooms([](dao::Database& db) { AddAudit(db, 8, "R300", "2024-01-10", "STD", 40.0); });
  Ui().ExpectInputBox("R101", kTitle);
  Ui().ExpectInputBox(c.newNumber, kTitle);
  Ui().ExpectMsgBox(ui::Answer::Yes, "CHANGE ROOM NUMBER?");
  Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT CHANGE ROOM NUMBER");

  scoring::ADMINCHANGEROOMNUMBER_Click();

  const auto message = Ui().Last(UiCallKind::MsgBox);
  // The message names the old number, the new one and the table that refused, followed by the
  // engine's own reason.
  const QString start = QStringLiteral("Room number R101 could not be changed to %1 in %2: ").arg(c.newNumber, c.table);
  EXPECT_TRUE(message.text.startsWith(start)) << message.text.toStdString();
  EXPECT_TRUE(message.text.contains(QString::fromLatin1(c.reason))) << message.text.toStdString();
  EXPECT_TRUE(message.text.endsWith(".  Nothing has been changed.")) << message.text.toStdString();
  // The engine's text may end in a full stop of its own, which must not be doubled by the one that
  // opens the closing sentence.
  EXPECT_FALSE(message.text.contains("..")) << message.text.toStdString();
  EXPECT_EQ(message.icon, ui::Icon::Exclamation);
  EXPECT_EQ(Rooms(), QStringList({"101", "102", "R101", "R102"}));
  // The last entry is audit 8, which had R300 from the start and must keep it.
  EXPECT_EQ(AuditRooms(), QStringList({"R101", "R101", "R102", "R300"}));
  // The pointer and the main window must be restored after a failure just as after a completed
  // walk.
  EXPECT_EQ(Ui().MousePointer(), ui::Pointer::Default);
  EXPECT_TRUE(TakesAnyInput());
}

// "R1234567890" is one letter and ten digits, 11 characters for a field of 10. R300 fits, but it
// would give audit 1 the key that audit 8 already has.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoomNumberRefusals,
    ::testing::Values(
        // "Room Info" comes before "Audit Main" in the template.
        RefusalCase{"eleven_characters", "R1234567890", "Room Info", "holds at most 10 characters; the text has 11"},
        RefusalCase{"audit_key_exists", "R300", "Audit Main", "would repeat a value in a primary key"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
