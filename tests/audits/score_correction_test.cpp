// The score correction of the Audit Detail page on the started program with
// the sample building: the score pop-up and its check marks, the stored score
// and prompt comments after each choice, the "Other" entry, a refused change,
// and the recalculation of the corrected audits that a tab click runs.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QTreeWidget>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "audits/audit_detail_page.h"
#include "audits/audits_page.h"
#include "audits/score_correction.h"
#include "audits/search_steps.h"
#include "database/building_db.h"
#include "database/records.h"
#include "fixtures/started_program.h"
#include "mainwindow/audit_main.h"
#include "mainwindow/setup_page.h"
#include "program/main_state.h"
#include "scoring/recalculate.h"
#include "support/announcements.h"
#include "support/locking_pc.h"

namespace {

using audits::AuditDetailPage;
using audits::AuditsPage;
using program::FlagOff;
using program::FlagOn;

// ---- Reading the entry and the check mark, apart from the page.

struct EntryCase {
  // Also becomes the last part of the test's name, so it must be unique within the suite and hold
  // just letters, digits or underscores.
  const char* name;
  const char* entry;
  // The rounded score as text, or nullopt where the entry must be refused.
  std::optional<std::string> score;
};

// GoogleTest prints a parameter through this operator, so a failing case is reported by its name
// instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const EntryCase& c) { return os << c.name; }

// Needs no started program, because ReadEnteredScore works on the text alone.
class EnteredScoreTest : public ::testing::TestWithParam<EntryCase> {};

TEST_P(EnteredScoreTest, ReadsTheEntry) {
  const EntryCase& c = GetParam();
  // The score comes back as text and is compared as text, so "+4" must lose its sign and "-0" must
  // become "0".
  const std::optional<QString> score = audits::ReadEnteredScore(QString::fromUtf8(c.entry));
  // Ends the test on a mismatch. Past this line both sides hold a value or neither does, which
  // makes the dereference of c.score below valid.
  ASSERT_EQ(score.has_value(), c.score.has_value());
  if (score) {
    EXPECT_EQ(score->toStdString(), *c.score);
  }
}

// Halves go to the even neighbour, so 7.5 gives 8 and 6.5 gives 6. The range is 0 to 99999, with
// 99999 accepted and 100000 refused. Blanks around the number are dropped, but a blank inside it,
// an exponent or a sign after the digits refuses the whole entry.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnteredScoreTest,
    ::testing::Values(EntryCase{"whole", "12", "12"}, EntryCase{"halfUpToEven", "7.5", "8"},
                      EntryCase{"halfDownToEven", "6.5", "6"}, EntryCase{"blanksAround", "  12 ", "12"},
                      EntryCase{"plusSign", "+4", "4"}, EntryCase{"zero", "0", "0"},
                      EntryCase{"minusZero", "-0", "0"}, EntryCase{"highest", "99999", "99999"},
                      EntryCase{"aboveHighest", "100000", std::nullopt},
                      EntryCase{"negative", "-1", std::nullopt}, EntryCase{"word", "ten", std::nullopt},
                      EntryCase{"trailingText", "12a", std::nullopt},
                      EntryCase{"twoPoints", "1.2.3", std::nullopt}, EntryCase{"onlyAPoint", ".", std::nullopt},
                      EntryCase{"blankInside", "1 2", std::nullopt},
                      EntryCase{"exponent", "1e3", std::nullopt}, EntryCase{"signLate", "1-", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CheckedScoreItemTest, MarksTheRoundedScoreFromZeroToNine) {
  const struct {
    const char* cell;
    int item;
  } cases[] = {{"0", 0}, {"6", 6}, {"6.5", 6}, {"7.5", 8}, {"9", 9}, {"9.5", -1}, {"12", -1}, {"", 0}};
  for (const auto& c : cases) EXPECT_EQ(audits::CheckedScoreItem(QString::fromUtf8(c.cell)), c.item) << c.cell;
}

// ---- On the page.

class ScoreCorrectionTest : public fixtures::StartedProgramTest {
 protected:
  // The default locale is replaced before the program starts, so number formats do not depend on
  // the PC's regional settings. The two flags are saved after the start, so TearDown puts back the
  // values the started program had. Administrator mode is then on for each test, since the pop-up
  // needs it.
  void SetUp() override {
    fixtures::StartedProgramTest::SetUp();
    savedLocale_ = QLocale();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ASSERT_FALSE(Start().has_value());
    savedAdmin_ = program::AdminMode;
    savedAppa_ = program::AppaScoring;
    program::AdminMode = FlagOn;
  }
  // Some tests end with the pop-up still open, so it is hidden while the form still exists. The
  // flags and the locale are global and would otherwise carry over into later tests in the same
  // process.
  void TearDown() override {
    Form().POPUPSC->hide();
    program::AdminMode = savedAdmin_;
    program::AppaScoring = savedAppa_;
    QLocale::setDefault(savedLocale_);
    fixtures::StartedProgramTest::TearDown();
  }
  AuditsPage& Page() { return *Form().Audits; }
  AuditDetailPage& Detail() { return *Form().AuditDetail; }

  // Lists the room's audits; the first is shown.
  void ShowRoom(const QString& room) {
    // Goes the way a user does: the room is typed and 13, the code of the Enter key, starts the
    // search. The key needs a variable of its own to be passed to the handler.
    Page().Text1->setText(room);
    int key = 13;
    Page().Text1_KeyPress(key);
  }
  // Looks a row up by the code in column 0; column 1 holds the prompt's name and column 3 its
  // score. The tests look the row up again for each check and do not keep the pointer, so a
  // refilled list cannot leave them with a deleted item. An unknown code records a failure and
  // gives null.
  QTreeWidgetItem* PromptRow(const QString& code) {
    QTreeWidget* list = Detail().ListView3;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      if (list->topLevelItem(i)->text(0) == code) return list->topLevelItem(i);
    }
    ADD_FAILURE() << "no prompt row " << code.toStdString();
    return nullptr;
  }
  // The row is made current first, because the click handler is called directly and no mouse event
  // moves the selection.
  void SelectPrompt(const QString& code) {
    QTreeWidgetItem* row = PromptRow(code);
    if (!row) return;
    Detail().ListView3->setCurrentItem(row);
    Detail().ListView3_Click();
  }
  // Calls the page's handler directly, so it acts on the current row; select a prompt before
  // calling it.
  void RightClick() { Detail().ListView3_MouseUp(Qt::RightButton, QPoint(10, 10)); }
  // Gives the score whose item is checked, or -1 for none. The loop goes on after the first hit so
  // that a second mark, left over from an earlier opening, is noticed.
  int CheckedItem() {
    int checked = -1;
    for (int i = 0; i <= 9; ++i) {
      if (Form().POPUPMENU_SCORE[i]->isChecked()) {
        EXPECT_EQ(checked, -1) << "two marks";
        checked = i;
      }
    }
    return checked;
  }
  // Reads the table and not the page, so a cell that changed without being saved shows up as a
  // difference. nullopt means that there is no row at all, which is how a score of 0 is kept.
  static std::optional<int> StoredScore(int audit, const char* prompt) {
    const auto rows = database::BuildingDb
                          ->OpenQuery(QStringLiteral("SELECT [Score] FROM [Audits- Score] WHERE [Audit_ID] = ? AND "
                                                     "[Prompt] = ?"),
                                      {dao::Variant(audit), dao::Variant(QString::fromUtf8(prompt))})
                          .rows;
    if (rows.empty()) return std::nullopt;
    return static_cast<int>(rows.front()[0].toLong());
  }
  // Gives each comment as "code/category", for example "C100/PRMPT". The ORDER BY fixes the
  // sequence, so the tests can compare whole vectors.
  static std::vector<std::string> StoredComments(int audit, const char* prompt) {
    std::vector<std::string> out;
    for (const auto& row : database::BuildingDb->OpenQuery(
             QStringLiteral("SELECT [Prompt Comment], [Category] FROM [Audits- Prompt Comment] WHERE [Audit_ID] = ? "
                            "AND [Prompt] = ? ORDER BY [Prompt Comment]"),
             {dao::Variant(audit), dao::Variant(QString::fromUtf8(prompt))})
                              .rows)
      out.push_back((row[0].toString() + "/" + row[1].toString()).toStdString());
    return out;
  }
  // Writes through the program's own shared recordset. The fields must be set between AddNew and
  // Update, because Update is what stores the new row.
  static void AddPromptComment(int audit, const char* prompt, const char* code, const char* category) {
    database::AuditsPromptCommentRecord c;
    c.auditId = audit;
    c.prompt = QString::fromUtf8(prompt);
    c.promptComment = QString::fromUtf8(code);
    c.category = QString::fromUtf8(category);
    dao::Recordset& rs = *database::TblAuditsPromptComment;
    rs.AddNew();
    c.Write(rs);
    rs.Update();
  }
  // The audit's total, which changes when the audit is rescored and not when a prompt's score is
  // corrected. The audit must exist, since the first row is read without a check.
  static double AuditScore(int audit) {
    return database::BuildingDb
        ->OpenQuery(QStringLiteral("SELECT [Score] FROM [Audit Main] WHERE [Audit_ID] = ?"), {dao::Variant(audit)})
        .rows.front()[0]
        .toDouble();
  }
  // Text9[1] on the setup page holds the acceptable score that decides whether a prompt passes;
  // Text9[3], used further down, holds the ceiling that the rescore divides by.
  void SetAcceptable(const char* score) { Form().Setup->Text9[1]->setText(QString::fromUtf8(score)); }

 private:
  QLocale savedLocale_;
  program::Flag savedAdmin_ = FlagOff;
  program::Flag savedAppa_ = FlagOff;
};

TEST_F(ScoreCorrectionTest, ARightClickOnAScorePromptMarksItsScore) {
  ShowRoom("101");
  SelectPrompt("00002");  // scored 6
  RightClick();
  EXPECT_EQ(CheckedItem(), 6);
  EXPECT_TRUE(Form().POPUPSC->isVisible());
  Form().POPUPSC->hide();

  // An unscored score prompt shows "0" and gets the mark on 0; 12 marks none.
  PromptRow("00002")->setText(3, "0");
  // Just the cell was changed, and the database still has 6. A mark on 0 therefore shows that the
  // pop-up follows the displayed text.
  RightClick();
  EXPECT_EQ(CheckedItem(), 0);
  Form().POPUPSC->hide();
  PromptRow("00002")->setText(3, "12");
  RightClick();
  EXPECT_EQ(CheckedItem(), -1);
}

TEST_F(ScoreCorrectionTest, NoPopupOutsideAdministratorModeForOtherButtonsOrOtherPromptTypes) {
  ShowRoom("101");
  SelectPrompt("00002");
  // The prompt is selected while administrator mode is on and stays selected, so the mode alone
  // accounts for the missing pop-up.
  program::AdminMode = FlagOff;
  RightClick();
  EXPECT_FALSE(Form().POPUPSC->isVisible());
  program::AdminMode = FlagOn;
  Detail().ListView3_MouseUp(Qt::LeftButton, QPoint(10, 10));
  EXPECT_FALSE(Form().POPUPSC->isVisible());

  // A paragraph prompt only takes over the code.
  Detail().ListView3->setCurrentItem(PromptRow("00030"));
  // ListView3_Click was not called for this row, so the mouse-up handler itself has to take over
  // the code.
  RightClick();
  EXPECT_EQ(Detail().SelectedPromptCode, "00030");
  EXPECT_FALSE(Form().POPUPSC->isVisible());
}

struct ChoiceCase {
  const char* name;
  // With APPA scoring the scale is turned round: a score above the acceptable one fails.
  bool appa;
  const char* acceptable;
  int item;
  // The score in the table afterwards, or nullopt when the row must be gone.
  std::optional<int> stored;
  // Concerns the PRMPT comment; the GEN comment has to survive in each case.
  bool commentsKept;
};

std::ostream& operator<<(std::ostream& os, const ChoiceCase& c) { return os << c.name; }

// The base fixture is already a GoogleTest fixture, so just the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ScoreChoiceTest : public ScoreCorrectionTest, public ::testing::WithParamInterface<ChoiceCase> {};

// Audit 1's prompt 00001 is scored 9; it gets a prompt comment and a general one.
TEST_P(ScoreChoiceTest, StoresTheScoreAndKeepsPromptCommentsOnlyOnAFailingScore) {
  const ChoiceCase& c = GetParam();
  // Two comments on the same prompt that differ in category, so the test can tell removing the
  // prompt's comments from removing all of them.
  AddPromptComment(1, "00001", "C100", "PRMPT");
  AddPromptComment(1, "00001", "N100", "GEN");
  program::AppaScoring = c.appa ? FlagOn : FlagOff;
  SetAcceptable(c.acceptable);
  ShowRoom("101");
  SelectPrompt("00001");
  // The handler takes the item's index, which for 0 to 9 is the score itself. It uses the selected
  // prompt and does not need the pop-up to be open.
  Detail().POPUPMENU_SCORE_Click(c.item);

  // For a score of 0 the cell still reads "0", although the next check expects no row in the
  // table.
  EXPECT_EQ(PromptRow("00001")->text(3), QString::number(c.item));
  EXPECT_EQ(StoredScore(1, "00001"), c.stored);
  const std::vector<std::string> kept{"C100/PRMPT", "N100/GEN"};
  EXPECT_EQ(StoredComments(1, "00001"), c.commentsKept ? kept : std::vector<std::string>{"N100/GEN"});
  EXPECT_EQ(Detail().ScoresEdited, FlagOn);
  EXPECT_EQ(Detail().ScoresEditedAudits, (std::vector<std::int32_t>{1}));
  // Another audit and another prompt are untouched.
  EXPECT_EQ(StoredScore(3, "00001"), 10);
  EXPECT_EQ(StoredComments(1, "00002"), (std::vector<std::string>{"C200/PRMPT", "C210/PRMPT"}));
}

// Acceptable is 7 in the plain cases: 6 fails and keeps the comment, while 7 and 8 pass and drop
// it. With APPA scoring and 3, 5 fails, while 3 and 2 pass. A score of 0 is a case of its own: it
// lies below 7, yet the row and the prompt comment both go.
INSTANTIATE_TEST_SUITE_P(Cases, ScoreChoiceTest,
                         ::testing::Values(ChoiceCase{"belowAcceptable", false, "7", 6, 6, true},
                                           ChoiceCase{"atAcceptable", false, "7", 7, 7, false},
                                           ChoiceCase{"aboveAcceptable", false, "7", 8, 8, false},
                                           ChoiceCase{"zeroLeavesNoRow", false, "7", 0, std::nullopt, false},
                                           ChoiceCase{"appaAboveAcceptableFails", true, "3", 5, 5, true},
                                           ChoiceCase{"appaBelowAcceptablePasses", true, "3", 2, 2, false},
                                           ChoiceCase{"appaAtAcceptablePasses", true, "3", 3, 3, false},
                                           ChoiceCase{"appaZero", true, "3", 0, std::nullopt, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScoreCorrectionTest, TheSameScoreWritesNothing) {
  ShowRoom("101");
  SelectPrompt("00002");  // scored 6, with two prompt comments
  SetAcceptable("7");
  // The cell already reads 6, so the choice must end before it marks the audit as edited.
  Detail().POPUPMENU_SCORE_Click(6);
  EXPECT_EQ(Detail().ScoresEdited, FlagOff);
  EXPECT_TRUE(Detail().ScoresEditedAudits.empty());
  EXPECT_EQ(StoredComments(1, "00002"), (std::vector<std::string>{"C200/PRMPT", "C210/PRMPT"}));

  // 0 on an unscored prompt: the cell already reads "0".
  dao::Recordset& scores = *database::TblAuditsScore;
  // Seek searches the current index, so the index is set first; its key is the audit followed by
  // the prompt. The check on NoMatch makes sure that Delete removes the row that was sought.
  scores.SetIndex("PrimaryKey");
  scores.Seek("=", {dao::Variant(1), dao::Variant("00002")});
  ASSERT_FALSE(scores.NoMatch());
  scores.Delete();
  // The row was deleted behind the page's back, so the cell is brought into line by hand.
  PromptRow("00002")->setText(3, "0");
  // A real change to 0 would remove the two PRMPT comments, so finding them afterwards shows that
  // nothing was written.
  Detail().POPUPMENU_SCORE_Click(0);
  EXPECT_EQ(Detail().ScoresEdited, FlagOff);
  EXPECT_EQ(StoredComments(1, "00002"), (std::vector<std::string>{"C200/PRMPT", "C210/PRMPT"}));
}

// A new score is told as the window's news (the focus is back on the prompt
// list by then, where a changed cell is not spoken); a choice that changes
// nothing tells nothing.
TEST_F(ScoreCorrectionTest, ANewScoreIsToldAndTheSameScoreIsNot) {
  ShowRoom("101");
  SelectPrompt("00001");  // scored 9
  const QString name = PromptRow("00001")->text(1);
  ASSERT_FALSE(name.isEmpty());
  // Created after the room and the prompt are shown, so that the news checked below comes from the
  // score choices.
  testsupport::Announcements heard;
  Detail().POPUPMENU_SCORE_Click(9);
  EXPECT_TRUE(heard.AllNews().isEmpty()) << heard.AllNews().join(" / ").toStdString();
  // Four choices are made in all, the same score, 6, a cancelled entry and 12, and two of them may
  // be told.
  Detail().POPUPMENU_SCORE_Click(6);
  Ui().ExpectInputBox("", "ENTER SCORE");
  Detail().POPUPMENU_SCORE_Click(11);  // cancelled
  Ui().ExpectInputBox("12", "ENTER SCORE");
  Detail().POPUPMENU_SCORE_Click(11);
  EXPECT_EQ(heard.AllNews(), QStringList({name + ": score 6", name + ": score 12"}));
  // Both lists being equal means that the news was raised on the page's own window and nowhere
  // else.
  EXPECT_EQ(heard.News(Detail().window()), heard.AllNews());
  EXPECT_EQ(StoredScore(1, "00001"), 12);
}

struct OtherCase {
  const char* name;
  std::vector<const char*> entries;  // the last one answers; "" cancels
  int invalid;                       // "INVALID SCORE" boxes expected
  std::optional<int> stored;         // audit 1's prompt 00002 afterwards (scored 6)
};

std::ostream& operator<<(std::ostream& os, const OtherCase& c) { return os << c.name; }

class OtherScoreTest : public ScoreCorrectionTest, public ::testing::WithParamInterface<OtherCase> {};

TEST_P(OtherScoreTest, AsksUntilAValidScoreOrCancel) {
  const OtherCase& c = GetParam();
  ShowRoom("101");
  SelectPrompt("00002");
  // Every entry but the last is refused.
  for (size_t i = 0; i < c.entries.size(); ++i) {
    // The expected dialogs are queued in the order in which they must appear: an input box, then a
    // message box if that entry is refused, then the next input box. For "-1", "ten", "3" that
    // makes three input boxes and two message boxes.
    Ui().ExpectInputBox(QString::fromUtf8(c.entries[i]), "ENTER SCORE");
    if (i + 1 < c.entries.size()) Ui().ExpectMsgBox(ui::Answer::OK, "INVALID SCORE");
  }
  // Item 11 is the "Other" entry, which asks for the score instead of standing for one.
  Detail().POPUPMENU_SCORE_Click(11);
  EXPECT_EQ(static_cast<int>(Ui().Calls(testsupport::UiCallKind::MsgBox).size()), c.invalid);
  for (const auto& box : Ui().Calls(testsupport::UiCallKind::MsgBox))
    EXPECT_EQ(box.text, "Invalid score.  Please enter a score between 0-99999.");
  for (const auto& box : Ui().Calls(testsupport::UiCallKind::InputBox)) {
    EXPECT_EQ(box.text, "Enter a score for this item.");
    // Each new question starts from "0" again, neither from the stored 6 nor from the refused
    // entry.
    EXPECT_EQ(box.defaultText, "0");
  }
  EXPECT_EQ(StoredScore(1, "00002"), c.stored);
  EXPECT_EQ(PromptRow("00002")->text(3), QString::number(c.stored.value_or(0)));
  // The prompt starts at 6, so a stored 6 means that the entry was cancelled and no audit may be
  // marked as edited.
  EXPECT_EQ(Detail().ScoresEdited, c.stored == 6 ? FlagOff : FlagOn);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OtherScoreTest,
    ::testing::Values(OtherCase{"twelve", {"12"}, 0, 12}, OtherCase{"halfRoundsToEven", {"7.5"}, 0, 8},
                      OtherCase{"cancel", {""}, 0, 6},
                      OtherCase{"tooHighThenCancel", {"100000", ""}, 1, 6},
                      OtherCase{"negativeThenAWordThenValid", {"-1", "ten", "3"}, 2, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScoreCorrectionTest, TwelveMarksNoItemNextTime) {
  ShowRoom("101");
  SelectPrompt("00002");
  Ui().ExpectInputBox("12", "ENTER SCORE");
  Detail().POPUPMENU_SCORE_Click(11);
  // The right click reads back the cell that the entry has just written. 12 is beyond the items 0
  // to 9, so no mark may remain, not even the one on the old 6.
  RightClick();
  EXPECT_EQ(CheckedItem(), -1);
}

TEST_F(ScoreCorrectionTest, AScoreTheFieldRefusesChangesNothingAndSaysSo) {
  ShowRoom("101");
  SelectPrompt("00002");
  SetAcceptable("7");
  // 40000 passes the entry check, which goes up to 99999, so it gets as far as the write and is
  // refused there. That is why the box expected next is CANNOT SAVE and not INVALID SCORE.
  Ui().ExpectInputBox("40000", "ENTER SCORE");
  Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT SAVE");
  Detail().POPUPMENU_SCORE_Click(11);
  const testsupport::UiCall box = Ui().Last(testsupport::UiCallKind::MsgBox);
  EXPECT_TRUE(box.text.startsWith("The changes could not be saved: ")) << box.text.toStdString();
  EXPECT_EQ(box.icon, ui::Icon::Exclamation);
  EXPECT_EQ(PromptRow("00002")->text(3), "6");
  EXPECT_EQ(StoredScore(1, "00002"), 6);
  // 40000 is above the acceptable 7 and would have dropped these comments. They must survive along
  // with the old score, so that a failed save leaves no half-made change.
  EXPECT_EQ(StoredComments(1, "00002"), (std::vector<std::string>{"C200/PRMPT", "C210/PRMPT"}));
  EXPECT_EQ(Detail().ScoresEdited, FlagOff);
  EXPECT_TRUE(Detail().ScoresEditedAudits.empty());
}

TEST_F(ScoreCorrectionTest, ACorrectionThatMeetsAnotherPcsLockChangesNothing) {
  ShowRoom("101");
  SelectPrompt("00002");
  SetAcceptable("7");
  {
    // The second connection lives in this inner block, so it is closed before the stored values
    // are read back below.
    testsupport::LockingPc other(SamplePath());
    ASSERT_TRUE(other.ok());
    Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT SAVE");
    // 9 would pass against 7 and remove the prompt comments, so a correction saved in part would
    // show up in the checks below.
    Detail().POPUPMENU_SCORE_Click(9);
  }
  EXPECT_EQ(PromptRow("00002")->text(3), "6");
  EXPECT_EQ(StoredScore(1, "00002"), 6);
  EXPECT_EQ(StoredComments(1, "00002"), (std::vector<std::string>{"C200/PRMPT", "C210/PRMPT"}));
  EXPECT_EQ(Detail().ScoresEdited, FlagOff);
  EXPECT_TRUE(Detail().ScoresEditedAudits.empty());
}

// ---- The recalculation of the corrected audits.

TEST_F(ScoreCorrectionTest, TwoCorrectionsAreRecalculatedOnceAtTheNextTabClickForTheCorrectedAudit) {
  ShowRoom("101");
  SelectPrompt("00001");
  Detail().POPUPMENU_SCORE_Click(3);
  SelectPrompt("00002");
  Detail().POPUPMENU_SCORE_Click(4);
  // Two prompts were corrected, but the audit is listed once and will be rescored once.
  EXPECT_EQ(Detail().ScoresEditedAudits, (std::vector<std::int32_t>{1}));
  // The prompt scores are stored by now, but the total still comes from the old 9 and 6: (9*2 +
  // 6*2 + 8*1) / 5 = 7.6, shown as 76.0. It waits for the tab click.
  EXPECT_DOUBLE_EQ(AuditScore(1), 76.0);

  // The list now shows another room: audit 1 is still the one rescored.
  ShowRoom("102");
  Form().SwitchMainTab();
  // (3*2 + 4*2 + 8*1) / 5 = 4.4
  EXPECT_DOUBLE_EQ(AuditScore(1), 44.0);
  // Audit 2 was not corrected, so the rescore must leave it alone.
  EXPECT_DOUBLE_EQ(AuditScore(2), 76.7);
  EXPECT_EQ(Detail().ScoresEdited, FlagOff);
  EXPECT_TRUE(Detail().ScoresEditedAudits.empty());
  // The rescore must not disturb the search on the audits page, which still describes room 102.
  EXPECT_EQ(Page().Label1->text(), audits::GetSearchDescription("102", QString(), QString()));
  EXPECT_EQ(Form().Audits->LastSearchMode, "ROOM");
}

// A rescore that fails (a ceiling of 0 to divide by) keeps the correction
// pending: every later tab click tries again and says so again, until one
// succeeds; the program's end tries once more and passes over its failure.
TEST_F(ScoreCorrectionTest, AFailedRescoreKeepsTheCorrectionPendingUntilOneSucceeds) {
  struct Step {
    // Text for Text9[3] on the setup page, set just before the step; "0" makes the rescore fail.
    const char* ceiling;
    bool tabClick;  // else the program's end
    bool fails;
    double score;   // audit 1's score afterwards
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  // Kept as a string for the whole test, because the steps below store bare pointers into it
  // through c_str(). It must not be changed or destroyed before the loop ends.
  const std::string goodCeiling = Form().Setup->Text9[3]->text().toStdString();
  const Case cases[] = {
      {"MendedBeforeTheThirdClick",
       {{"0", true, true, 76.0}, {"0", true, true, 76.0}, {goodCeiling.c_str(), true, false, 44.0}}},
      {"MendedBeforeTheEnd", {{"0", true, true, 76.0}, {goodCeiling.c_str(), false, false, 44.0}}},
      {"FailingAtTheEndToo", {{"0", true, true, 76.0}, {"0", false, true, 76.0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Form().Setup->Text9[3]->setText(QString::fromStdString(goodCeiling));
    ShowRoom("101");
    SelectPrompt("00001");
    // 3 and 4 replace 9 and 6, so a rescore that succeeds turns 76.0 into 44.0, while one that
    // fails leaves 76.0.
    Detail().POPUPMENU_SCORE_Click(3);
    SelectPrompt("00002");
    Detail().POPUPMENU_SCORE_Click(4);
    ASSERT_DOUBLE_EQ(AuditScore(1), 76.0);
    for (const Step& step : c.steps) {
      Form().Setup->Text9[3]->setText(QString::fromUtf8(step.ceiling));
      // The list of boxes grows from step to step. Without this count, a box from the previous
      // step could be taken for the one expected now.
      const size_t boxes = Ui().MessageBoxes().size();
      if (step.fails) Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT RECALCULATE");
      if (step.tabClick) {
        Form().SwitchMainTab();
      } else {
        // Does the pending work as the program's end does, without closing the form, so the loop
        // can go on.
        Form().ApplyPendingEdits();
      }
      const auto shown = Ui().MessageBoxes();
      const bool saidSo = shown.size() > boxes && shown.back().title == QStringLiteral("CANNOT RECALCULATE");
      EXPECT_EQ(saidSo, step.fails);
      EXPECT_DOUBLE_EQ(AuditScore(1), step.score);
      // Pending after a failed tab click; never after the end.
      const bool pending = step.fails && step.tabClick;
      // A failed tab click keeps both the flag and the audit, which the next click needs in order
      // to try again. The run at the end clears them even when it fails, and the total then stays
      // at 76.0.
      EXPECT_EQ(Detail().ScoresEdited, pending ? FlagOn : FlagOff);
      EXPECT_EQ(Detail().ScoresEditedAudits, pending ? std::vector<std::int32_t>{1} : std::vector<std::int32_t>{});
    }
    // Back to the stored scores for the next case.
    Form().Setup->Text9[3]->setText(QString::fromStdString(goodCeiling));
    SelectPrompt("00001");
    // 9 and 6 are the sample's scores. Choosing them marks audit 1 as edited again, also after the
    // case that failed at the end, so the call below has something to rescore and brings the total
    // back to 76.0.
    Detail().POPUPMENU_SCORE_Click(9);
    SelectPrompt("00002");
    Detail().POPUPMENU_SCORE_Click(6);
    Form().ApplyPendingEdits();
    ASSERT_DOUBLE_EQ(AuditScore(1), 76.0);
  }
}

TEST_F(ScoreCorrectionTest, RecalculateAllScoresFirstRescoresAPendingCorrection) {
  ShowRoom("101");
  SelectPrompt("00001");
  Detail().POPUPMENU_SCORE_Click(3);
  // The test means nothing without a pending correction, so it stops here if there is none.
  ASSERT_EQ(Detail().ScoresEdited, FlagOn);
  Ui().ExpectMsgBox(ui::Answer::Yes, "RECALCULATE ENTIRE DATABASE NOW?");
  // The corrected audit is rescored before the full run, which finds nothing.
  Ui().ExpectMsgBox(ui::Answer::OK, "NO CHANGES MADE");
  // Left to the full run, audit 1 would be found at 76.0 where 52.0 is due, which is a change, and
  // the run could not end with NO CHANGES MADE.
  scoring::ADMINRECALC_Click();
  // (3*2 + 6*2 + 8*1) / 5 = 5.2
  EXPECT_DOUBLE_EQ(AuditScore(1), 52.0);
  // The early rescore also clears the pending state, so a later tab click does not rescore the
  // audit again.
  EXPECT_EQ(Detail().ScoresEdited, FlagOff);
  EXPECT_TRUE(Detail().ScoresEditedAudits.empty());
}

}  // namespace
