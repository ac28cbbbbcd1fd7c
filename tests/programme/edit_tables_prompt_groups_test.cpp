// The question-group editor on a copy of the sample building: the lookup and
// the loading of a group, Add and the list's row operations, the save of the
// header and its questions, the delete, the code and description boxes' keys,
// failures half-way rolled back and the window's layout.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <memory>

#include "common/lookup_box.h"
#include "platform/runtime/units.h"
#include "programme/add_prompt_help.h"
#include "programme/edit_tables_prompt_groups.h"
#include "programme/programme_fixture.h"
#include "programme/programme_state.h"
#include "tables/editors.h"

namespace {

using programme::EditTables_PromptGroups;
using programme::QuestionRow;
using testsupport::UiCallKind;

// Drives the question-group editor through its handlers and boxes, then compares what the window
// shows, what the database holds and which messages came up. Open builds a window and runs
// Form_Load by hand, AnswerLookup plays the modal lookup, and expected messages are queued with
// ExpectMsgBox before the click that raises them. Shown and Boxes read the window while
// GroupHeader and GroupQuestions query BuildingDb, so a test can tell an edit held in the list
// from one that was saved. Group RR with its two questions is the usual starting point, and the
// globals FormMessage and LookupRequest carry the lookup's request and answer.
class PromptGroupsTest : public programmetest::ProgrammeTest {
 protected:
  std::unique_ptr<EditTables_PromptGroups> Open() {
    auto w = std::make_unique<EditTables_PromptGroups>();
    w->Form_Load();
    return w;
  }

  // Answers the lookup box with `answer` ("" cancels) and notes what it was
  // asked.
  void AnswerLookup(const QString& answer) {
    // The handler stays in place until the next AnswerLookup, so one call can serve several
    // openings of the lookup. LookupRequest[2] works both ways: it brings in the code the box
    // starts from and takes back the chosen one, which is why asked_ is composed before the answer
    // overwrites it.
    Ui().OnModal("New_SelectionBox_Database", [this, answer](QWidget&) {
      asked_ = program::FormMessage + "/" + common::LookupRequest[2] + "/" + common::LookupRequest[5];
      common::LookupRequest[2] = answer;
      return answer.isEmpty() ? 0 : 1;
    });
  }

  // A group's header as "code|description", "" when it has none.
  static QString GroupHeader(const QString& code) {
    const dao::QueryResult r = database::BuildingDb->OpenQuery(
        QStringLiteral("SELECT [Group Code],[Description] FROM [Question Groups- Describe] WHERE [Group Code] = ?"),
        {code});
    // The null string returned here compares equal to "", so tests can check for a missing header
    // with a plain "".
    if (r.rows.empty()) return {};
    return r.rows.at(0).at(0).toString() + "|" + r.rows.at(0).at(1).toString();
  }
  // A group's questions in "Sequence Number" order as
  // "sequence|question|preferred|yes|no".
  static QStringList GroupQuestions(const QString& code) {
    // Reads the stored rows and not the window. A preferred answer of yes is stored as -1 and no
    // as 0, so the first RR question reads "1|SOAP DISPENSER FILLED?|-1|10|0".
    const dao::QueryResult r = database::BuildingDb->OpenQuery(
        QStringLiteral("SELECT [Sequence Number],[Question],[Preferred Answer],[Score_YES],[Score_NO] "
                       "FROM [Question Groups] WHERE [Group Code] = ? ORDER BY [Sequence Number]"),
        {code});
    QStringList out;
    for (const auto& row : r.rows) {
      QStringList parts;
      for (const dao::Variant& v : row) parts << v.toString();
      out << parts.join(QLatin1Char('|'));
    }
    return out;
  }
  // The list's rows as the window holds them, saved or not. They carry no sequence number, because
  // the position in the list stands for it until a save numbers the rows from 1.
  static QStringList Shown(EditTables_PromptGroups& w) {
    QStringList out;
    for (const QuestionRow& row : w.Questions().Rows()) {
      out << QStringList{row.question, row.preferredYes ? "Y" : "N", row.scoreYes.toString(), row.scoreNo.toString()}
                 .join(QLatin1Char('|'));
    }
    return out;
  }
  // The order is code, description, question, score for yes, score for no. The answer buttons are
  // left out, so tests that care about them check Option1 separately.
  static QStringList Boxes(EditTables_PromptGroups& w) {
    return {w.Text1[0]->text(), w.Text1[1]->text(), w.Text2->StoredText(), w.Text4->text(), w.Text5->text()};
  }
  // Each character goes out as a key press with key code 0 and only its text set, so the box has
  // to judge the character itself. sendEvent returns after the box has handled the press, which
  // lets the event live on the stack.
  static void Type(QWidget* box, const QString& text) {
    for (const QChar c : text) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(box, &press);
    }
  }
  static void Enter(QWidget* box) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(box, &press);
  }

  // RR as the sample building stores it, in the form GroupQuestions returns. Comparing with it
  // shows that nothing was written, or that a failed write was undone completely.
  const QStringList kRR = {"1|SOAP DISPENSER FILLED?|-1|10|0", "2|ANY LEAKS?|0|1|10"};
  // The last lookup's form message, starting code and caption joined by "/", for example
  // "SQL_Defined/rr/Group Code:".
  QString asked_;
};

// ---- Opening, the lookup and loading a group

TEST_F(PromptGroupsTest, OpensEmptyAndTheLookupLoadsTheGroupWithoutCheckBoxes) {
  auto w = Open();
  EXPECT_EQ(w->windowTitle(), "Edit prompt question groups");
  EXPECT_EQ(Boxes(*w), QStringList({"", "", "", "", ""}));
  EXPECT_EQ(w->Questions().Count(), 0);
  // The blanks are trimmed before the lookup is asked but the case is kept, so " rr " arrives
  // there as "rr".
  w->Text1[0]->setText(" rr ");
  // A leftover message is planted so that the later check for "" proves that the lookup's message
  // was cleared, and not just that it had been empty from the start.
  program::FormMessage = "PRIOR";
  AnswerLookup("RR");
  w->Command4_Click();
  EXPECT_EQ(asked_, "SQL_Defined/rr/Group Code:");
  EXPECT_EQ(program::FormMessage, "");
  EXPECT_EQ(Boxes(*w), QStringList({"RR", "RESTROOM BASICS", "", "", ""}));
  EXPECT_EQ(Shown(*w), QStringList({"SOAP DISPENSER FILLED?|Y|10|0", "ANY LEAKS?|N|1|10"}));
  // A list item that has no value for the check state role is drawn without a check box, so an
  // invalid variant is what is wanted here; an unticked box would return a valid one.
  EXPECT_FALSE(w->List1->item(0)->data(Qt::CheckStateRole).isValid());
  EXPECT_EQ(w->Questions().Current(), -1);
  EXPECT_EQ(w->focusWidget(), w->Text2);
  EXPECT_EQ(program::ListBusyFlag, "");
}

// The unsaved question and scores typed over RR must go as well as RR's own rows. If they stayed,
// a save under NEWGP would store parts of another group.
TEST_F(PromptGroupsTest, AnUnknownCodeFromTheLookupStaysInTheCodeBoxWithEverythingElseEmpty) {
  auto w = Open();
  AnswerLookup("RR");
  w->Command4_Click();
  w->Text2->SetStoredText("DRAFT");
  w->Text4->setText("4");
  w->Text5->setText("2");
  AnswerLookup("NEWGP");
  w->Command4_Click();
  EXPECT_EQ(Boxes(*w), QStringList({"NEWGP", "", "", "", ""}));
  EXPECT_EQ(w->Questions().Count(), 0);
  EXPECT_EQ(w->focusWidget(), w->Text1[0]);
}

TEST_F(PromptGroupsTest, ACancelledLookupChangesNothing) {
  auto w = Open();
  AnswerLookup("RR");
  w->Command4_Click();
  AnswerLookup("");
  w->Command4_Click();
  EXPECT_EQ(Boxes(*w), QStringList({"RR", "RESTROOM BASICS", "", "", ""}));
  EXPECT_EQ(w->Questions().Count(), 2);
}

TEST_F(PromptGroupsTest, AGapInTheSequenceNumbersKeepsEveryQuestion) {
  // Number 5 leaves 3 and 4 unused. A load that counted upwards and stopped at the first missing
  // number would drop this question, and since a save replaces the group by the list, it would
  // then be deleted. The save closes the gap, so 5 becomes 3.
  OtherConnection(
      "INSERT INTO \"Question Groups\" (\"Group Code\", \"Sequence Number\", \"Question\", \"Preferred Answer\", "
      "\"Score_YES\", \"Score_NO\") VALUES ('RR', 5, 'FLOOR DRY?', -1, 3, 0)");
  auto w = Open();
  AnswerLookup("RR");
  w->Command4_Click();
  EXPECT_EQ(w->Questions().Count(), 3);
  ASSERT_TRUE(w->SkinButton3_Click());
  EXPECT_EQ(GroupQuestions("RR"), QStringList({kRR[0], kRR[1], "3|FLOOR DRY?|-1|3|0"}));
}

// ---- Add and the row operations

TEST_F(PromptGroupsTest, AddAppendsWithoutStoringAndCancelLosesIt) {
  auto w = Open();
  AnswerLookup("RR");
  w->Command4_Click();
  // Add trims the question and reads the leading number of a score, so "5x" gives 5. A negative
  // score such as -3 is taken as it is.
  w->Text2->SetStoredText("  Hand dryer works?  ");
  w->Option1[1]->setChecked(true);
  w->Text4->setText("5x");
  w->Text5->setText("-3");
  w->Command1_Click();
  EXPECT_EQ(Shown(*w).at(2), "Hand dryer works?|N|5|-3");
  EXPECT_EQ(w->Questions().Current(), 2);
  // The question and both score boxes are emptied; the answer stays.
  EXPECT_EQ(Boxes(*w), QStringList({"RR", "RESTROOM BASICS", "", "", ""}));
  EXPECT_TRUE(w->Option1[1]->isChecked());
  // Add changes the list only. The stored rows are compared before and after the cancel, because a
  // write at either point would break the promise that leaving without a save loses the edits.
  EXPECT_EQ(GroupQuestions("RR"), kRR);
  w->SkinButton1_Click();
  EXPECT_EQ(w->result(), QDialog::Rejected);
  EXPECT_EQ(GroupQuestions("RR"), kRR);

  auto again = Open();
  // A question of blanks counts as empty. This window has no group loaded, so the refusal does not
  // depend on a code being present.
  again->Text2->SetStoredText(" ");
  Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT ADD QUESTION");
  again->Command1_Click();
  EXPECT_EQ(Ui().Last(UiCallKind::MsgBox).text, "Please type a question.");
  EXPECT_EQ(again->focusWidget(), again->Text2);
}

TEST_F(PromptGroupsTest, TheRowOperationsWorkAsInThePromptActions) {
  auto w = Open();
  AnswerLookup("RR");
  w->Command4_Click();
  // A loaded group has no current row, so moving and removing are both refused with a message
  // until a row is chosen.
  Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT MOVE");
  w->SkinButton5_Click();
  Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT REMOVE");
  w->SkinButton6_Click();
  // Setting the current row does not stand for the user's click here; the test calls List1_Click
  // itself to have the row's question and answer copied to the boxes.
  w->List1->setCurrentRow(1);
  w->List1_Click();
  EXPECT_EQ(w->Text2->StoredText(), "ANY LEAKS?");
  EXPECT_TRUE(w->Option1[1]->isChecked());
  // The moved row stays the current one: ANY LEAKS? goes from index 1 to 0, and the removal that
  // follows takes it and leaves SOAP DISPENSER FILLED?.
  w->SkinButton4_Click();
  EXPECT_EQ(Shown(*w), QStringList({"ANY LEAKS?|N|1|10", "SOAP DISPENSER FILLED?|Y|10|0"}));
  Ui().ExpectMsgBox(ui::Answer::Yes, "DELETE QUESTION?");
  w->SkinButton6_Click();
  EXPECT_EQ(Shown(*w), QStringList({"SOAP DISPENSER FILLED?|Y|10|0"}));
  EXPECT_EQ(GroupQuestions("RR"), kRR);
}

// ---- A group that cannot be read

struct UnreadGroupCase {
  const char* name;
  const char* type;  // what was damaged while the group loaded
  // A table's name, or table and index joined by a dot as in "Question Groups.GroupSequence".
  const char* object;
};

// Lets GoogleTest print a failing case by its name; without an operator it falls back to dumping
// the struct's bytes.
std::ostream& operator<<(std::ostream& os, const UnreadGroupCase& c) { return os << c.name; }

class UnreadGroup : public PromptGroupsTest, public ::testing::WithParamInterface<UnreadGroupCase> {};

// The load says so, and no save replaces the group by what the window shows
// until the group has been read.
TEST_P(UnreadGroup, IsToldAndNotSavedUntilItIsReadAgain) {
  const UnreadGroupCase& c = GetParam();
  auto w = Open();
  AnswerLookup("RR");
  // The damage lasts only while the lambda runs. Everything after it works on a readable database,
  // so the refused save further down rests on the remembered failed load and not on a second read
  // error.
  WhileDamaged(c.type, c.object, [&] {
    Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT READ");
    w->Command4_Click();
  });
  const auto box = Ui().Last(UiCallKind::MsgBox);
  EXPECT_TRUE(box.text.startsWith("The database " + SamplePath() + " cannot be read: ")) << box.text.toStdString();
  EXPECT_TRUE(box.text.endsWith(".  The question group RR is not shown as stored, so it cannot be saved here; show it "
                                "again when the database can be read."))
      << box.text.toStdString();
  // The boxes and list are filled until they look like a complete group. Were the save let
  // through, RR's two stored questions would be replaced by this single one.
  w->Text1[1]->setText("RESTROOM BASICS");
  w->Text2->SetStoredText("Bin emptied?");
  w->Command1_Click();
  Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT READ");
  EXPECT_FALSE(w->SkinButton3_Click());
  EXPECT_EQ(GroupHeader("RR"), "RR|RESTROOM BASICS");
  EXPECT_EQ(GroupQuestions("RR"), kRR);

  // Read again, the group is whole and its save stores it.
  w->Command4_Click();
  // Loading again drops the added "Bin emptied?" row and lifts the refusal, so the save stores the
  // two questions just read.
  EXPECT_EQ(Shown(*w), QStringList({"SOAP DISPENSER FILLED?|Y|10|0", "ANY LEAKS?|N|1|10"}));
  ASSERT_TRUE(w->SkinButton3_Click());
  EXPECT_EQ(GroupQuestions("RR"), kRR);
}

// One case hits the table of descriptions and the other an index of the questions' table, so a
// failure in either half of a load has to be reported and to block the save.
INSTANTIATE_TEST_SUITE_P(Damaged, UnreadGroup,
                         ::testing::Values(UnreadGroupCase{"header", "table", "Question Groups- Describe"},
                                           UnreadGroupCase{"questions", "index", "Question Groups.GroupSequence"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The save

TEST_F(PromptGroupsTest, SavingAnEmptyListKeepsTheHeader) {
  auto w = Open();
  AnswerLookup("RR");
  w->Command4_Click();
  // Empties the list directly, without the removal question that SkinButton6 asks for a row. A
  // group without questions is valid and keeps its header row.
  w->Questions().SetRows({});
  ASSERT_TRUE(w->SkinButton3_Click());
  EXPECT_EQ(GroupHeader("RR"), "RR|RESTROOM BASICS");
  EXPECT_TRUE(GroupQuestions("RR").isEmpty());
}

TEST_F(PromptGroupsTest, SavingUnderATypedExistingCodeReplacesThatGroup) {
  auto w = Open();
  // The code is typed and not looked up, so RR's stored questions never reach the list. The save
  // therefore replaces both of them by the one added here.
  w->Text1[0]->setText("RR");
  w->Text1[1]->setText(" basic checks ");
  w->Text2->SetStoredText("Bin emptied?");
  w->Command1_Click();
  ASSERT_TRUE(w->SkinButton3_Click());
  EXPECT_EQ(GroupHeader("RR"), "RR|BASIC CHECKS");
  // The numbering starts at 1, empty score boxes are stored as 0, and -1 comes from the yes answer
  // that a fresh window has chosen.
  EXPECT_EQ(GroupQuestions("RR"), QStringList({"1|Bin emptied?|-1|0|0"}));
  // A new code adds a group.
  w->Text1[0]->setText("KITCH");
  // The list and the description stay after a save, so changing only the code and saving again
  // stores a copy under KITCH.
  ASSERT_TRUE(w->SkinButton3_Click());
  EXPECT_EQ(GroupHeader("KITCH"), "KITCH|BASIC CHECKS");
  EXPECT_EQ(GroupQuestions("KITCH"), QStringList({"1|Bin emptied?|-1|0|0"}));
}

TEST_F(PromptGroupsTest, AClickedRowThenNewThenSaveUpdatesThatRowAndClearsTheBoxes) {
  auto w = Open();
  AnswerLookup("RR");
  w->Command4_Click();
  w->List1->setCurrentRow(0);
  w->List1_Click();
  // SkinButton2 empties the question boxes and sets the mark, but row 0 is still the one the save
  // writes the boxes into. The emptied score for no becomes 0, and the second question is
  // untouched.
  w->SkinButton2_Click();
  EXPECT_EQ(programme::NewGroupQuestionMark, program::FlagOn);
  EXPECT_EQ(Boxes(*w), QStringList({"RR", "RESTROOM BASICS", "", "", ""}));
  w->Text2->SetStoredText("Soap refilled?");
  w->Text4->setText("8");
  ASSERT_TRUE(w->SkinButton3_Click());
  EXPECT_EQ(GroupQuestions("RR"), QStringList({"1|Soap refilled?|-1|8|0", kRR[1]}));
  EXPECT_EQ(w->Text2->StoredText(), "");
  EXPECT_EQ(w->Text4->text(), "");
}

struct RefusalCase {
  const char* name;
  const char* code;
  const char* description;
  const char* text;
  // Index into Text1 of the box that must get the focus: 0 for the code, 1 for the description.
  int focus;
};

class SaveRefusal : public PromptGroupsTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(SaveRefusal, SaysWhatIsMissing) {
  auto w = Open();
  w->Text1[0]->setText(GetParam().code);
  w->Text1[1]->setText(GetParam().description);
  Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT SAVE");
  EXPECT_FALSE(w->SkinButton3_Click());
  EXPECT_EQ(Ui().Last(UiCallKind::MsgBox).text, GetParam().text);
  EXPECT_EQ(Ui().Last(UiCallKind::MsgBox).icon, ui::Icon::Exclamation);
  EXPECT_EQ(w->focusWidget(), w->Text1[GetParam().focus]);
  // The missing description case uses the existing code RR, so a save that wrote before checking
  // would show up here as a changed header.
  EXPECT_EQ(GroupHeader("RR"), "RR|RESTROOM BASICS");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveRefusal,
    ::testing::Values(RefusalCase{"NoCode", "  ", "DESC", "Please enter a group code.", 0},
                      RefusalCase{"NoDescription", "RR", " ", "Please enter a group description.", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The delete

TEST_F(PromptGroupsTest, DeleteAsksThenRemovesTheGroupAndClearsTheWindow) {
  auto w = Open();
  AnswerLookup("RR");
  w->Command4_Click();
  Ui().ExpectMsgBox(ui::Answer::No, "DELETE GROUP?");
  w->OPT_DELETEGROUP_Click();
  const auto box = Ui().Last(UiCallKind::MsgBox);
  EXPECT_EQ(box.text, "Delete Question group RR?");
  EXPECT_EQ(box.icon, ui::Icon::None);
  EXPECT_EQ(box.defaultButton, ui::Answer::No);
  EXPECT_EQ(GroupHeader("RR"), "RR|RESTROOM BASICS");
  Ui().ExpectMsgBox(ui::Answer::Yes, "DELETE GROUP?");
  // The first delete calls the handler directly; this one goes through the menu action, which also
  // proves that the action is connected to it.
  w->OPT_DELETEGROUP->trigger();
  EXPECT_EQ(GroupHeader("RR"), "");
  EXPECT_TRUE(GroupQuestions("RR").isEmpty());
  EXPECT_EQ(Boxes(*w), QStringList({"", "", "", "", ""}));
  EXPECT_EQ(w->Questions().Count(), 0);
  EXPECT_EQ(w->focusWidget(), w->Text1[0]);
}

TEST_F(PromptGroupsTest, DeletingAGroupWithoutItsHeaderStillDeletesItsQuestions) {
  // Leaves questions without a header, a state in which a delete that first looked for the header
  // would find nothing to do. The code typed in lower case still has to match RR.
  OtherConnection("DELETE FROM \"Question Groups- Describe\" WHERE \"Group Code\" = 'RR'");
  auto w = Open();
  w->Text1[0]->setText("rr");
  Ui().ExpectMsgBox(ui::Answer::Yes, "DELETE GROUP?");
  w->OPT_DELETEGROUP_Click();
  EXPECT_TRUE(GroupQuestions("RR").isEmpty());
}

TEST_F(PromptGroupsTest, DeletingWithAnEmptyCodeIsRefusedAsASave) {
  auto w = Open();
  Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT SAVE");
  w->OPT_DELETEGROUP_Click();
  EXPECT_EQ(Ui().Last(UiCallKind::MsgBox).text, "Please enter a group code.");
  EXPECT_EQ(Ui().Last(UiCallKind::MsgBox).icon, ui::Icon::Exclamation);
  EXPECT_EQ(w->focusWidget(), w->Text1[0]);
}

TEST_F(PromptGroupsTest, AddNewGroupClearsEverythingButKeepsTheNewQuestionMark) {
  auto w = Open();
  AnswerLookup("RR");
  w->Command4_Click();
  w->Text4->setText("1");
  w->OPT_ADDNEWGROUP->trigger();
  EXPECT_EQ(Boxes(*w), QStringList({"", "", "", "", ""}));
  EXPECT_EQ(w->Questions().Count(), 0);
  // SkinButton2 turns this mark on for a new question; starting a new group must not do so.
  EXPECT_EQ(programme::NewGroupQuestionMark, program::FlagOff);
  EXPECT_EQ(GroupQuestions("RR"), kRR);
}

// ---- Failures half-way

struct FailureCase {
  const char* name;
  const char* trigger;
  // True runs the delete with its Yes answer first; false runs the save.
  bool del;
  const char* title;
  const char* start;
};

class FailureHalfWay : public PromptGroupsTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailureHalfWay, ChangesNothingAndSaysSo) {
  const FailureCase& c = GetParam();
  OtherConnection(c.trigger);
  auto w = Open();
  AnswerLookup("RR");
  w->Command4_Click();
  // The changed description and the third question give the save something to write at both ends.
  // In the save case the trigger refuses "Extra?", the third row, so the header and the earlier
  // questions must be put back.
  w->Text1[1]->setText("CHANGED");
  w->Text2->SetStoredText("Extra?");
  w->Command1_Click();
  if (c.del) {
    Ui().ExpectMsgBox(ui::Answer::Yes, "DELETE GROUP?");
    Ui().ExpectMsgBox(ui::Answer::OK, QString(c.title));
    w->OPT_DELETEGROUP_Click();
  } else {
    Ui().ExpectMsgBox(ui::Answer::OK, QString(c.title));
    EXPECT_FALSE(w->SkinButton3_Click());
  }
  const auto box = Ui().Last(UiCallKind::MsgBox);
  EXPECT_TRUE(box.text.startsWith(c.start)) << box.text.toStdString();
  // The database's error text is closed with exactly one full stop, whether or not it brings its
  // own.
  EXPECT_TRUE(box.text.endsWith(".") && !box.text.endsWith("..")) << box.text.toStdString();
  EXPECT_EQ(box.icon, ui::Icon::Exclamation);
  EXPECT_EQ(GroupHeader("RR"), "RR|RESTROOM BASICS");
  EXPECT_EQ(GroupQuestions("RR"), kRR);
  // The window keeps its boxes and list.
  EXPECT_EQ(w->Text1[0]->text(), "RR");
  EXPECT_EQ(w->Text1[1]->text(), "CHANGED");
  EXPECT_EQ(w->Questions().Count(), 3);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailureHalfWay,
    ::testing::Values(
        FailureCase{"SaveRefusedAtTheLastQuestion",
                    "CREATE TRIGGER refuse BEFORE INSERT ON \"Question Groups\" WHEN NEW.\"Question\" = 'Extra?' "
                    "BEGIN SELECT RAISE(ABORT, 'no extras'); END",
                    false, "CANNOT SAVE", "The question group RR could not be saved: "},
        FailureCase{"DeleteRefusedAtAQuestion",
                    "CREATE TRIGGER refuse BEFORE DELETE ON \"Question Groups\" WHEN OLD.\"Sequence Number\" = 2 "
                    "BEGIN SELECT RAISE(ABORT, 'kept'); END",
                    true, "CANNOT DELETE", "The question group RR could not be deleted: "}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Keys

TEST_F(PromptGroupsTest, TheCodeBoxTakesCodeKeysAndBothBoxesUpperCaseTypedAndPastedText) {
  auto w = Open();
  // The blank and "!" are dropped and letters are raised. The 9 is lost although digits are
  // allowed, because "AB-1Z" already fills the box with five characters.
  Type(w->Text1[0], "a b!-1z9");
  EXPECT_EQ(w->Text1[0]->text(), "AB-1Z");
  w->Text1[0]->clear();
  w->Text1[0]->Paste("x y");  // a blank: refused whole
  EXPECT_EQ(w->Text1[0]->text(), "");
  w->Text1[0]->Paste("kt-2");
  EXPECT_EQ(w->Text1[0]->text(), "KT-2");
  Enter(w->Text1[0]);
  EXPECT_EQ(w->focusWidget(), w->Text1[1]);
  EXPECT_EQ(GroupHeader("KT-2"), "");  // typing a code loads nothing

  Type(w->Text1[1], "kitchen ");
  w->Text1[1]->Paste("basics");
  EXPECT_EQ(w->Text1[1]->text(), "KITCHEN BASICS");
  Enter(w->Text1[1]);
  EXPECT_EQ(w->focusWidget(), w->Text2);
  w->Text2->SetStoredText("Fridge clean?");
  // Enter in the question box acts as Add, with the yes answer and zero scores where nothing was
  // typed.
  Enter(w->Text2);
  EXPECT_EQ(Shown(*w), QStringList({"Fridge clean?|Y|0|0"}));
  // Text set by the program keeps its case until the save upper-cases it.
  w->Text1[1]->setText("mixed Case");
  ASSERT_TRUE(w->SkinButton3_Click());
  EXPECT_EQ(GroupHeader("KT-2"), "KT-2|MIXED CASE");
  EXPECT_EQ(GroupQuestions("KT-2"), QStringList({"1|Fridge clean?|-1|0|0"}));
}

// ---- The window

TEST_F(PromptGroupsTest, IsLaidOutWithItsControlsInside) {
  auto w = Open();
  EXPECT_EQ(w->height(), runtime::TwipsToPixels(EditTables_PromptGroups::FormHeightTwips - 495));
  EXPECT_EQ(w->List1->height(), runtime::TwipsToPixels(EditTables_PromptGroups::ListHeightTwips));
  w->show();
  const QImage shot = w->grab().toImage();
  ASSERT_FALSE(shot.isNull());
  // The grabbed image is measured in device pixels and the window in logical ones, so the ratio
  // keeps the check true on scaled displays.
  EXPECT_EQ(shot.size(), w->size() * w->devicePixelRatio());
  const QRect client = w->rect();
  for (QWidget* c : std::initializer_list<QWidget*>{w->Frame4, w->Frame1, w->Frame2, w->Frame3, w->SkinButton1,
                                                    w->SkinButton2, w->SkinButton3, w->SkinButton4, w->SkinButton5,
                                                    w->SkinButton6}) {
    // Controls may sit inside frames, so their corners are mapped to window coordinates before
    // they are compared with the client area.
    const QRect r(c->mapTo(w.get(), QPoint(0, 0)), c->size());
    EXPECT_TRUE(client.contains(r)) << c->objectName().toStdString();
    EXPECT_GE(r.top(), w->MenuBar->geometry().bottom()) << c->objectName().toStdString();
  }
  // The window itself is shown at this point, so false means that the button is hidden and not
  // merely that its parent is.
  EXPECT_FALSE(w->Command2->isVisible());
  w->hide();
}

TEST_F(PromptGroupsTest, TheMenuItemOpensTheEditor) {
  QString menu;
  Ui().OnModal(tables::PromptGroupsEditorName, [&](QWidget& window) {
    auto& editor = static_cast<EditTables_PromptGroups&>(window);
    // The texts are copied while the modal window exists. A separator has an empty text, which
    // gives the "||" in the expected string.
    for (QAction* a : editor.OPT->actions()) menu += a->text() + "|";
    return 0;
  });
  tables::ShowPromptGroupsEditor();
  EXPECT_EQ(menu, "Ad&d new question group|De&lete group||E&xit|");
}

}  // namespace
