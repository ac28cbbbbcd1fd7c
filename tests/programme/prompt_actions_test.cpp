// The prompt-actions window on a copy of the sample building: loading by type
// and the layouts, the question list (add, update, moves, removal, clicks
// while the list is busy), the group copy, the saves of questions, readings
// and headers with their refusals, failures half-way rolled back, the keys,
// the close for a prompt that does not exist and the hand-over from the prompt
// editor.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <memory>

#include "common/lookup_box.h"
#include "platform/runtime/units.h"
#include "programme/add_prompt_help.h"
#include "programme/edit_prompts.h"
#include "programme/programme_fixture.h"
#include "programme/programme_state.h"
#include "programme/prompt_actions.h"

namespace {

using programme::EditTables_PromptActions;
using programme::QuestionRow;
using testsupport::UiCallKind;

// Tests compare two views of the same prompt: the list the open window holds, through Shown, and
// what the database holds, through Stored, Reading and Header. Where the two differ after a click,
// the click changed only the window; where they agree after a save, the save reached the file.
class PromptActionsTest : public programmetest::ProgrammeTest {
 protected:
  // Hands the prompt code and its type over in the two program-wide strings, which must be set
  // before Form_Load because the load takes them from there. Form_Activate is not called and the
  // window is not shown, so a test that needs either does it itself. The caller owns the window.
  std::unique_ptr<EditTables_PromptActions> Open(const QString& code, const QString& type) {
    program::FormMessage = code;
    program::FormMessage2 = type;
    auto w = std::make_unique<EditTables_PromptActions>();
    w->Form_Load();
    return w;
  }

  // The stored questions of a prompt, in "Sequence Number" order, each as
  // "sequence|status|question|preferred|yes|no".
  static QStringList Stored(const QString& prompt) {
    // Sorting by the sequence number makes the result independent of the order in which a save
    // wrote the rows, so a list can be compared with it row by row.
    const dao::QueryResult r = database::BuildingDb->OpenQuery(
        QStringLiteral("SELECT [Sequence Number],[Status],[Question],[Preferred Answer],[Score_YES],[Score_NO] "
                       "FROM [Prompt Questions] WHERE [Prompt] = ? ORDER BY [Sequence Number]"),
        {prompt});
    QStringList out;
    for (const auto& row : r.rows) {
      QStringList parts;
      // A null gets a text of its own, otherwise a column left unset would pass for an empty
      // string.
      for (const dao::Variant& v : row) parts << (v.isNull() ? QStringLiteral("<null>") : v.toString());
      out << parts.join(QLatin1Char('|'));
    }
    return out;
  }

  // The window's list, each row as "question|asked|preferred|yes|no".
  static QStringList Shown(EditTables_PromptActions& w) {
    QStringList out;
    for (const QuestionRow& row : w.Questions().Rows()) {
      // "A" stands for a ticked question and "Y" for a preferred answer of yes, where Stored shows
      // -1 for both. The third sample question is thus "ANY LEAKS?|A|N|1|10" here and "3|-1|ANY
      // LEAKS?|0|1|10" there.
      out << QStringList{row.question, row.asked ? "A" : "-", row.preferredYes ? "Y" : "N", row.scoreYes.toString(),
                         row.scoreNo.toString()}
                 .join(QLatin1Char('|'));
    }
    return out;
  }

  // Clicks a row as the user does: it becomes current, then the click runs.
  static void ClickRow(EditTables_PromptActions& w, int row) {
    // The row has to be current before the handler runs, because List1_Click takes no row and
    // works on the current one.
    w.List1->setCurrentRow(row);
    w.List1_Click();
  }

  static void Type(QWidget* box, const QString& text) {
    for (const QChar c : text) {
      // The key code is 0 and only the text is filled in, so a box that filters its input has to
      // judge the character itself. sendEvent delivers at once, so the text can be checked right
      // after the call.
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(box, &press);
    }
  }
  static void Enter(QWidget* box) {
    // The event goes straight to the box, so the window need be neither shown nor active for its
    // Enter handling to run.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(box, &press);
  }

  // A reading row as "low|target|high", "" when there is none.
  static QString Reading(const QString& prompt) {
    const dao::QueryResult r = database::BuildingDb->OpenQuery(
        QStringLiteral("SELECT [Lowest Range],[Target Reading],[Highest Range] FROM [Prompt Readings] "
                       "WHERE [Prompt] = ?"),
        {prompt});
    if (r.rows.empty()) return {};
    // The numbers are compared as text in the form the variant gives them: a stored 0.5 reads
    // "0.5" and a stored 1e20 reads "1e+20".
    return r.rows.at(0).at(0).toString() + "|" + r.rows.at(0).at(1).toString() + "|" + r.rows.at(0).at(2).toString();
  }
  static QString Header(const QString& prompt) {
    const dao::QueryResult r = database::BuildingDb->OpenQuery(
        QStringLiteral("SELECT [Paragraph Header] FROM [Prompt Paragraphs] WHERE [Prompt] = ?"), {prompt});
    // A prompt without a row and a row with an empty header both give "", so an expected "" proves
    // only that no header text is stored.
    return r.rows.empty() ? QString() : r.rows.at(0).at(0).toString();
  }

  // The four questions of prompt 00010 as the sample building holds them, in the format of Stored.
  // The third prefers no and scores the other way round, and the fourth is not ticked, so a mix-up
  // of values between rows shows in a comparison.
  const QStringList kSample = {"1|-1|SOAP DISPENSER FILLED?|-1|10|0", "2|-1|PAPER TOWELS STOCKED?|-1|10|0",
                               "3|-1|ANY LEAKS?|0|1|10", "4|0|MIRROR CLEAN?|-1|10|0"};
};

// ---- Loading and the layout by type

struct LayoutCase {
  const char* type;
  const char* code;
  // The height before the 495 twips that the test takes off: for type "Q" 6705 - 495 = 6210 twips
  // are converted to pixels and compared with the window.
  int heightTwips;
  bool list;
  bool reading;
  bool header;
};

// Runs once for each type letter. In each case exactly one of list, reading and header is true, so
// the test also proves that the other two frames stay hidden.
class Layout : public PromptActionsTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(Layout, ShowsTheFramesOfTheTypeAndIsLaidOutInside) {
  const LayoutCase& c = GetParam();
  auto w = Open(c.code, c.type);
  EXPECT_EQ(w->windowTitle(), "Edit prompt actions");
  EXPECT_EQ(w->height(), runtime::TwipsToPixels(c.heightTwips - 495));
  // The window must be shown before the checks below, since isVisible is false for every child of
  // a hidden window.
  w->show();
  const QImage shot = w->grab().toImage();
  ASSERT_FALSE(shot.isNull());
  // The image is measured in device pixels and the window in logical ones, so on a scaled screen
  // the sizes agree only after multiplying by the ratio.
  EXPECT_EQ(shot.size(), w->size() * w->devicePixelRatio());
  EXPECT_EQ(w->Frame2->isVisible(), c.list);
  EXPECT_EQ(w->Frame1->isVisible(), c.reading);
  EXPECT_EQ(w->Frame5->isVisible(), c.header);
  EXPECT_FALSE(w->Command2->isVisible());
  const QRect client = w->rect();
  // The controls sit in frames and their own positions are relative to those, so each is mapped to
  // window coordinates before it is compared with the client area.
  auto inside = [&](QWidget* control) {
    return client.contains(QRect(control->mapTo(w.get(), QPoint(0, 0)), control->size()));
  };
  EXPECT_TRUE(inside(w->SkinButton1));
  EXPECT_TRUE(inside(w->SkinButton3));
  EXPECT_TRUE(inside(w->Label2));
  if (c.list) {
    EXPECT_TRUE(inside(w->Frame2));
    EXPECT_TRUE(inside(w->Frame3));
    EXPECT_EQ(w->List1->height(), runtime::TwipsToPixels(EditTables_PromptActions::ListHeightTwips));
    for (QWidget* b : {w->SkinButton2, w->SkinButton4, w->SkinButton5, w->SkinButton6}) {
      EXPECT_TRUE(inside(b)) << b->objectName().toStdString();
    }
    EXPECT_FALSE(w->Picture1->isVisible());
  } else {
    // The list buttons lie under the blank panel, the question frame below
    // the visible part.
    EXPECT_TRUE(w->Picture1->isVisible());
    for (QPushButton* b : {w->SkinButton2, w->SkinButton4, w->SkinButton5, w->SkinButton6}) {
      const QRect r(b->mapTo(w.get(), QPoint(0, 0)), b->size());
      // Either place keeps the button out of the user's sight: wholly under the panel or wholly
      // outside the client area. A button that sticks out from under the panel fails. The panel's
      // geometry is relative to its parent, so the comparison relies on the panel lying directly
      // on the window.
      EXPECT_TRUE(w->Picture1->geometry().contains(r) || !client.intersects(r)) << b->objectName().toStdString();
    }
    EXPECT_FALSE(client.intersects(QRect(w->Frame3->pos(), w->Frame3->size())));
    // Outside the list layout the case has either a reading or a header, so one choice finds the
    // frame that must be fully visible.
    EXPECT_TRUE(inside(c.reading ? static_cast<QWidget*>(w->Frame1) : static_cast<QWidget*>(w->Frame5)));
  }
  w->hide();
}

INSTANTIATE_TEST_SUITE_P(Types, Layout,
                         ::testing::Values(LayoutCase{"Q", "00010", 6705, true, false, false},
                                           LayoutCase{"R", "00020", 3675, false, true, false},
                                           LayoutCase{"P", "00030", 2190, false, false, true}),
                         [](const auto& info) { return std::string(info.param.type); });

TEST_F(PromptActionsTest, LoadsTheQuestionsReadingsAndHeader) {
  // Stands for a mark left behind by earlier work. The load has to clear it, because row clicks
  // are ignored for as long as it is set.
  program::ListBusyFlag = "NONO";
  auto q = Open("00010", "Q");
  EXPECT_EQ(program::ListBusyFlag, "");
  EXPECT_EQ(q->Label2->text(), "RESTROOM SUPPLIES");
  EXPECT_EQ(Shown(*q), QStringList({"SOAP DISPENSER FILLED?|A|Y|10|0", "PAPER TOWELS STOCKED?|A|Y|10|0",
                                    "ANY LEAKS?|A|N|1|10", "MIRROR CLEAN?|-|Y|10|0"}));
  // No row is current after a load, so the boxes show their starting state, with yes as the
  // preferred answer, and not the first question.
  EXPECT_EQ(q->Questions().Current(), -1);
  EXPECT_TRUE(q->Option1[0]->isChecked());

  auto r = Open("00020", "R");
  EXPECT_EQ(QStringList({r->Text1[0]->text(), r->Text1[1]->text(), r->Text1[2]->text()}),
            QStringList({"18", "21", "24"}));
  auto p = Open("00030", "P");
  EXPECT_EQ(p->Text3->text(), "REMARKS");
  // A prompt without a reading row shows empty boxes.
  SetPrompts({"00040"});
  // SetPrompts stores the type "S", yet the window opens as a reading window: the layout follows
  // the type handed over in FormMessage2.
  auto empty = Open("00040", "R");
  EXPECT_EQ(empty->Text1[0]->text(), "");
}

TEST_F(PromptActionsTest, AGapInTheSequenceNumbersKeepsEveryQuestionAndTheSaveNumbersThemAnew) {
  // Leaves the numbers 1, 2 and 4. A load that counted up from 1 until a number was missing would
  // lose the fourth question, and the save after it would then delete that question from the file.
  OtherConnection("DELETE FROM \"Prompt Questions\" WHERE \"Prompt\" = '00010' AND \"Sequence Number\" = 3");
  auto w = Open("00010", "Q");
  EXPECT_EQ(w->Questions().Count(), 3);
  ASSERT_TRUE(w->SkinButton3_Click());
  EXPECT_EQ(Stored("00010"), QStringList({"1|-1|SOAP DISPENSER FILLED?|-1|10|0", "2|-1|PAPER TOWELS STOCKED?|-1|10|0",
                                          "3|0|MIRROR CLEAN?|-1|10|0"}));
  // An Add behind a gap keeps the questions behind it too.
  OtherConnection("UPDATE \"Prompt Questions\" SET \"Sequence Number\" = 7 WHERE \"Sequence Number\" = 3");
  // A new window is needed, since the first one still holds the list it loaded before the numbers
  // changed. This one loads 1, 2 and 7, and the Add stores them as 1, 2 and 3 with the new
  // question as 4.
  auto again = Open("00010", "Q");
  again->Text2->SetStoredText("NEW QUESTION?");
  again->Command1_Click();
  EXPECT_EQ(Stored("00010").size(), 4);
  EXPECT_EQ(Stored("00010").at(2), "3|0|MIRROR CLEAN?|-1|10|0");
}

TEST_F(PromptActionsTest, SavingAnEmptyListDeletesEveryQuestion) {
  auto w = Open("00010", "Q");
  while (w->Questions().Count() > 0) {
    // Row 0 is chosen afresh in each round, so the loop does not depend on which row is current
    // after a removal. Every removal asks, so every round also needs its own answer. The loop ends
    // because each yes takes one row.
    w->Questions().SetCurrent(0);
    Ui().ExpectMsgBox(ui::Answer::Yes, "DELETE QUESTION?");
    w->SkinButton6_Click();
  }
  EXPECT_EQ(Stored("00010"), kSample);  // nothing stored before the save
  ASSERT_TRUE(w->SkinButton3_Click());
  EXPECT_TRUE(Stored("00010").isEmpty());
}

// ---- Add

struct AddCase {
  // The two scores are given as the text typed into the boxes, and the last field is the complete
  // fifth row expected in the database.
  const char* name;
  const char* yes;
  const char* no;
  bool preferredYes;
  const char* stored;
};

class AddScores : public PromptActionsTest, public ::testing::WithParamInterface<AddCase> {};

TEST_P(AddScores, StoresTheWholeListWithTheScoresRoundedDown) {
  const AddCase& c = GetParam();
  auto w = Open("00010", "Q");
  // The blanks around the question are trimmed before it is stored, while its small letters stay
  // as typed.
  w->Text2->SetStoredText("  Any graffiti?  ");
  w->Text3->setText("HEADER");
  // The first option button means yes and is stored as -1, the second means no and is stored as 0.
  w->Option1[c.preferredYes ? 0 : 1]->setChecked(true);
  w->Text4->setText(c.yes);
  w->Text5->setText(c.no);
  w->Command1_Click();
  // An Add writes the whole list and not just the new row, so the four sample questions must come
  // back unchanged in front of number 5.
  QStringList expected = kSample;
  expected << c.stored;
  EXPECT_EQ(Stored("00010"), expected);
  // The new row is current; the question and header boxes are emptied, the
  // answer and the scores stay for the next question.
  EXPECT_EQ(w->Questions().Current(), 4);
  EXPECT_EQ(w->Text2->StoredText(), "");
  EXPECT_EQ(w->Text3->text(), "");
  // The box keeps the text as typed and not the number taken from it: after "5x" the database
  // holds 5 and the box still reads "5x".
  EXPECT_EQ(w->Text4->text(), c.yes);
  EXPECT_EQ(w->Text5->text(), c.no);
  EXPECT_EQ(w->Option1[0]->isChecked(), c.preferredYes);
  EXPECT_EQ(program::ListBusyFlag, "");
  // The window's own focusWidget names the child that was last given the focus even while the
  // window is not shown, which the application-wide one would not do.
  EXPECT_EQ(w->focusWidget(), w->Text2);
}

// The number at the start of the text counts and the rest is dropped: "5x" gives 5 and "9." gives
// 9. Text without a leading number, and an empty box, give 0. Negative scores are kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddScores,
    ::testing::Values(AddCase{"Empty", "", "", true, "5|-1|Any graffiti?|-1|0|0"},
                      AddCase{"DigitThenLetter", "5x", "-3", false, "5|-1|Any graffiti?|0|5|-3"},
                      AddCase{"TwoLetters", "ab", "zz", true, "5|-1|Any graffiti?|-1|0|0"},
                      AddCase{"Fraction", "9.", "-9", true, "5|-1|Any graffiti?|-1|9|-9"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PromptActionsTest, AddRefusesAnEmptyQuestion) {
  auto w = Open("00010", "Q");
  // Blanks alone count as no question, because the text is trimmed before it is checked.
  w->Text2->SetStoredText("   ");
  Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT ADD QUESTION");
  w->Command1_Click();
  EXPECT_EQ(Ui().Last(UiCallKind::MsgBox).text, "Please type a question.");
  EXPECT_EQ(Ui().Last(UiCallKind::MsgBox).icon, ui::Icon::Exclamation);
  EXPECT_EQ(w->Questions().Count(), 4);
  EXPECT_EQ(w->focusWidget(), w->Text2);
}

TEST_F(PromptActionsTest, CancelKeepsWhatAnAddStoredAndLosesLaterMovesRemovalsAndTicks) {
  {
    // The block destroys the window before the database is read, so the result also covers
    // anything that closing it might have written.
    auto w = Open("00010", "Q");
    w->Questions().SetCurrent(1);
    w->SkinButton4_Click();  // moved up: stored by the Add below
    w->Text2->SetStoredText("ADDED?");
    w->Command1_Click();
    // Then a move, a tick and a removal, and "Cancel".
    w->Questions().SetCurrent(0);
    w->SkinButton5_Click();
    w->List1->item(3)->setCheckState(Qt::Checked);
    w->Questions().SetCurrent(4);
    Ui().ExpectMsgBox(ui::Answer::Yes, "DELETE QUESTION?");
    w->SkinButton6_Click();
    EXPECT_EQ(w->Questions().Count(), 4);
    w->SkinButton1_Click();
    EXPECT_EQ(w->result(), QDialog::Rejected);
  }
  EXPECT_EQ(Stored("00010"),
            QStringList({"1|-1|PAPER TOWELS STOCKED?|-1|10|0", "2|-1|SOAP DISPENSER FILLED?|-1|10|0",
                         "3|-1|ANY LEAKS?|0|1|10", "4|0|MIRROR CLEAN?|-1|10|0", "5|-1|ADDED?|-1|0|0"}));
}

// ---- The list's row operations

TEST_F(PromptActionsTest, MovesExchangeEveryValueAndStopAtTheEnds) {
  auto w = Open("00010", "Q");
  w->Questions().SetCurrent(0);
  w->SkinButton4_Click();  // first row: nothing
  w->Questions().SetCurrent(3);
  w->SkinButton5_Click();  // last row: nothing
  // A move at either end is silent. The message "CANNOT MOVE" belongs to the case without a
  // current row, which is tested separately.
  EXPECT_TRUE(Ui().MessageBoxes().empty());
  EXPECT_EQ(Shown(*w).at(0), "SOAP DISPENSER FILLED?|A|Y|10|0");
  w->SkinButton4_Click();  // the unticked last row moves up with all its values
  // The current row goes with the question, from 3 to 2, so further clicks on the same button keep
  // moving the same question.
  EXPECT_EQ(w->Questions().Current(), 2);
  EXPECT_EQ(Shown(*w), QStringList({"SOAP DISPENSER FILLED?|A|Y|10|0", "PAPER TOWELS STOCKED?|A|Y|10|0",
                                    "MIRROR CLEAN?|-|Y|10|0", "ANY LEAKS?|A|N|1|10"}));
  EXPECT_EQ(program::ListBusyFlag, "");
  // The boxes are not refilled by a move.
  EXPECT_EQ(w->Text2->StoredText(), "");
}

struct NoRowCase {
  const char* name;
  // A pointer to the click handler lets one test body serve all three buttons, whose refusals
  // differ only in title and text.
  void (EditTables_PromptActions::*click)();
  const char* title;
  const char* text;
};

class WithoutCurrentRow : public PromptActionsTest, public ::testing::WithParamInterface<NoRowCase> {};

TEST_P(WithoutCurrentRow, SaysSoAndChangesNothing) {
  // Nothing has to be deselected here, because a freshly loaded list has no current row.
  auto w = Open("00010", "Q");
  Ui().ExpectMsgBox(ui::Answer::OK, QString(GetParam().title));
  ((*w).*GetParam().click)();
  EXPECT_EQ(Ui().Last(UiCallKind::MsgBox).text, GetParam().text);
  EXPECT_EQ(Ui().Last(UiCallKind::MsgBox).icon, ui::Icon::Exclamation);
  EXPECT_EQ(w->Questions().Count(), 4);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, WithoutCurrentRow,
    ::testing::Values(NoRowCase{"MoveUp", &EditTables_PromptActions::SkinButton4_Click, "CANNOT MOVE",
                                "Please select a question to move."},
                      NoRowCase{"MoveDown", &EditTables_PromptActions::SkinButton5_Click, "CANNOT MOVE",
                                "Please select a question to move."},
                      NoRowCase{"Remove", &EditTables_PromptActions::SkinButton6_Click, "CANNOT REMOVE",
                                "Please select a question to remove."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PromptActionsTest, RemoveAsksFirstAndTakesTheRowWithItsValues) {
  auto w = Open("00010", "Q");
  w->Questions().SetCurrent(2);
  Ui().ExpectMsgBox(ui::Answer::No, "DELETE QUESTION?");
  w->SkinButton6_Click();
  const auto box = Ui().Last(UiCallKind::MsgBox);
  EXPECT_EQ(box.text, "Delete this question from the list?");
  EXPECT_EQ(box.icon, ui::Icon::Question);
  EXPECT_EQ(box.buttons, ui::Buttons::YesNo);
  // With no as the default, pressing Enter by habit leaves the question in the list.
  EXPECT_EQ(box.defaultButton, ui::Answer::No);
  EXPECT_EQ(w->Questions().Count(), 4);
  Ui().ExpectMsgBox(ui::Answer::Yes, "DELETE QUESTION?");
  w->SkinButton6_Click();
  EXPECT_EQ(Shown(*w), QStringList({"SOAP DISPENSER FILLED?|A|Y|10|0", "PAPER TOWELS STOCKED?|A|Y|10|0",
                                    "MIRROR CLEAN?|-|Y|10|0"}));
  // The removal has changed the window's list only; the row leaves the database with the next save
  // or Add.
  EXPECT_EQ(Stored("00010"), kSample);
}

TEST_F(PromptActionsTest, ARowClickFillsTheBoxesUnlessTheListIsBusy) {
  auto w = Open("00010", "Q");
  // Set by hand, as it would be while the list is being rebuilt. Clicks in that state must leave
  // the boxes alone, so the first click on row 2 changes nothing and the same click after the
  // clearing fills them.
  program::ListBusyFlag = "NONO";
  ClickRow(*w, 2);
  EXPECT_EQ(w->Text2->StoredText(), "");
  EXPECT_TRUE(w->Option1[0]->isChecked());
  program::ListBusyFlag.clear();
  ClickRow(*w, 2);
  EXPECT_EQ(w->Text2->StoredText(), "ANY LEAKS?");
  EXPECT_EQ(w->Text4->text(), "1");
  EXPECT_EQ(w->Text5->text(), "10");
  EXPECT_TRUE(w->Option1[1]->isChecked());
}

TEST_F(PromptActionsTest, AClickedRowThenNewThenSaveUpdatesThatRow) {
  auto w = Open("00010", "Q");
  ClickRow(*w, 1);
  // "New" empties the boxes and sets the mark but leaves row 1 current. The save therefore writes
  // the boxes into that row and adds none, so the count stays at four and only sequence 2 changes.
  w->SkinButton2_Click();
  EXPECT_EQ(programme::NewQuestionMark, program::FlagOn);
  EXPECT_EQ(w->Text2->StoredText(), "");
  w->Text2->SetStoredText("Towels within reach?");
  w->Option1[1]->setChecked(true);
  w->Text4->setText("7");
  w->Text5->setText("3");
  ASSERT_TRUE(w->SkinButton3_Click());
  QStringList expected = kSample;
  // The -1 after the sequence number is the row's own tick and is kept. The question, the
  // preferred answer and the two scores come from the boxes.
  expected[1] = "2|-1|Towels within reach?|0|7|3";
  EXPECT_EQ(Stored("00010"), expected);
  // The new-question mark ends the save with "New".
  EXPECT_EQ(w->Text2->StoredText(), "");
}

TEST_F(PromptActionsTest, UpdateWithoutACurrentRowChangesNoRowAndTheSaveGoesOn) {
  auto w = Open("00010", "Q");
  // A tick belongs to the list and not to the boxes, so it is saved even without a current row:
  // the status of the fourth question goes from 0 to -1. The text typed below has no row to go to
  // and is dropped.
  w->List1->item(3)->setCheckState(Qt::Checked);
  w->Text2->SetStoredText("NOT A ROW");
  ASSERT_TRUE(w->SkinButton3_Click());
  QStringList expected = kSample;
  expected[3] = "4|-1|MIRROR CLEAN?|-1|10|0";
  EXPECT_EQ(Stored("00010"), expected);
  EXPECT_EQ(w->Questions().Count(), 4);
}

// ---- The group copy

TEST_F(PromptActionsTest, TheGroupCopyReplacesTheListMarksEveryQuestionAskedAndStoresNothing) {
  auto w = Open("00010", "Q");
  w->Text2->SetStoredText("KEPT");
  QString during;
  Ui().OnModal("New_SelectionBox_Database", [&](QWidget&) {
    // The request is recorded while the lookup is open, because the window puts FormMessage back
    // afterwards. Slot 2 is still empty at this point, which gives the double slash in the
    // expected text.
    during = program::FormMessage + "/" + common::LookupRequest[1] + "/" + common::LookupRequest[2] + "/" +
             common::LookupRequest[3] + "/" + common::LookupRequest[5];
    // The lookup returns the chosen code in slot 2, and the 1 below ends the dialog as accepted.
    common::LookupRequest[2] = "RR";
    return 1;
  });
  w->Command3_Click();
  EXPECT_EQ(during,
            "SQL_Defined/SELECT DISTINCTROW [Group Code],[Description] FROM [Question Groups- Describe] GROUP BY "
            "[Group Code],[Description]//Group Code,Description/Group Code:");
  // FormMessage was lent to the lookup for the word "SQL_Defined" and must hold the prompt code
  // again afterwards.
  EXPECT_EQ(program::FormMessage, "00010");
  EXPECT_EQ(Shown(*w), QStringList({"SOAP DISPENSER FILLED?|A|Y|10|0", "ANY LEAKS?|A|N|1|10"}));
  EXPECT_EQ(w->Questions().Current(), -1);
  EXPECT_EQ(w->Text2->StoredText(), "KEPT");
  EXPECT_EQ(Stored("00010"), kSample);
  ASSERT_TRUE(w->SkinButton3_Click());
  // The save replaces all four stored questions by the two of group RR, numbered from 1. "Stores
  // nothing" in the test's name holds for the copy alone.
  EXPECT_EQ(Stored("00010"), QStringList({"1|-1|SOAP DISPENSER FILLED?|-1|10|0", "2|-1|ANY LEAKS?|0|1|10"}));
}

TEST_F(PromptActionsTest, ACancelledLookupLeavesTheListAndAnUnknownCodeEmptiesIt) {
  auto w = Open("00010", "Q");
  Ui().OnModal("New_SelectionBox_Database", [](QWidget&) {
    // An empty slot 2 with the result 0 is a cancelled lookup, and the list stays. Below, a code
    // that no group has comes back with the result 1: it counts as a choice, finds no questions
    // and so empties the list.
    common::LookupRequest[2].clear();
    return 0;
  });
  w->Command3_Click();
  EXPECT_EQ(w->Questions().Count(), 4);
  EXPECT_EQ(program::FormMessage, "00010");
  Ui().OnModal("New_SelectionBox_Database", [](QWidget&) {
    common::LookupRequest[2] = "NOSUCH";
    return 1;
  });
  w->Command3_Click();
  EXPECT_EQ(w->Questions().Count(), 0);
  EXPECT_EQ(w->focusWidget(), w->Text2);
  EXPECT_EQ(Stored("00010"), kSample);
}

// ---- Reads that fail

// What the window shows after a load that could not read is no copy of the
// prompt's actions: it is told, and no save replaces them by it.
struct UnreadLoadCase {
  const char* name;
  const char* type;    // what was damaged while the window loaded
  const char* object;
  const char* prompt;
  const char* promptType;
};

// Lets the test framework print a failing case by its name; without an operator it would print the
// bytes of the struct.
std::ostream& operator<<(std::ostream& os, const UnreadLoadCase& c) { return os << c.name; }

class UnreadLoad : public PromptActionsTest, public ::testing::WithParamInterface<UnreadLoadCase> {};

TEST_P(UnreadLoad, IsToldAndTheWindowStoresNothing) {
  const UnreadLoadCase& c = GetParam();
  // Taken before the damage, as the state that has to be found again after the refused Add and the
  // refused save.
  const QStringList questions = Stored("00010");
  const QString reading = Reading("00020");
  std::unique_ptr<EditTables_PromptActions> w;
  // The file is damaged only while the window loads and is whole again when this call returns. The
  // refusals further down therefore come from what the window remembers of its failed load, not
  // from a new read error.
  WhileDamaged(c.type, c.object, [&] {
    Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT READ");
    w = Open(c.prompt, c.promptType);
  });
  const auto box = Ui().Last(UiCallKind::MsgBox);
  EXPECT_TRUE(box.text.startsWith("The database " + SamplePath() + " cannot be read: ")) << box.text.toStdString();
  EXPECT_TRUE(box.text.endsWith(QStringLiteral(".  The actions of prompt ") + c.prompt +
                                " are not shown as stored and cannot be changed now; try again when the database "
                                "can be read."))
      << box.text.toStdString();
  EXPECT_EQ(box.icon, ui::Icon::Exclamation);
  // An Add and an Update store nothing.
  w->Text2->SetStoredText("NEW QUESTION?");
  // Valid numbers and a question are filled in, so that neither button can refuse because of an
  // empty box. Both buttons are tried for every type of prompt.
  for (int n = 0; n < 3; ++n) w->Text1[static_cast<size_t>(n)]->setText("5");
  Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT READ");
  w->Command1_Click();
  Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT READ");
  EXPECT_FALSE(w->SkinButton3_Click());
  EXPECT_EQ(Stored("00010"), questions);
  EXPECT_EQ(Reading("00020"), reading);
}

// The last case damages only the prompt's own table. The questions could still be read, but the
// window has to refuse all the same.
INSTANTIATE_TEST_SUITE_P(Damaged, UnreadLoad,
                         ::testing::Values(UnreadLoadCase{"questions", "index", "Prompt Questions.PromptSequence",
                                                          "00010", "Q"},
                                           UnreadLoadCase{"readings", "table", "Prompt Readings", "00020", "R"},
                                           UnreadLoadCase{"prompt", "table", "Prompts", "00010", "Q"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PromptActionsTest, AGroupThatCannotBeReadLeavesTheListAsItWas) {
  auto w = Open("00010", "Q");
  const QStringList shown = Shown(*w);
  // Set up before the damage, so the lookup itself succeeds and the failure falls on the reading
  // of the group's questions.
  Ui().OnModal("New_SelectionBox_Database", [](QWidget&) {
    common::LookupRequest[2] = "RR";
    return 1;
  });
  // The helper closes and reopens the database twice while this window stays open, so the window
  // also has to work on with the new connection.
  WhileDamaged("table", "Question Groups", [&] {
    Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT READ");
    w->Command3_Click();
  });
  const QString text = Ui().Last(UiCallKind::MsgBox).text;
  EXPECT_TRUE(text.endsWith(".  The questions of group RR have not been copied; the list stays as it was."))
      << text.toStdString();
  EXPECT_EQ(Shown(*w), shown);
  // Unlike a failed load, a failed copy does not block saving: the list is still the complete one
  // that was loaded from the prompt.
  ASSERT_TRUE(w->SkinButton3_Click());
  EXPECT_EQ(Stored("00010"), kSample);
}

// ---- The saves' refusals

TEST_F(PromptActionsTest, APromptCodeOfFiveZerosIsRefused) {
  // The prompt must exist, otherwise the load would ask for the window to be closed and the save
  // would never be tried. The refusal is then due to the code alone.
  OtherConnection("INSERT INTO \"Prompts\" (\"Prompt\", \"Description\", \"Type\") VALUES ('00000', 'ZERO', 'P')");
  auto w = Open("00000", "P");
  EXPECT_EQ(program::FormMessage, "00000");
  // With a header filled in, the missing text cannot be the reason for the refusal.
  w->Text3->setText("HEADER");
  Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT SAVE");
  EXPECT_FALSE(w->SkinButton3_Click());
  EXPECT_EQ(Ui().Last(UiCallKind::MsgBox).text, "Please select a prompt.");
  EXPECT_EQ(Ui().Last(UiCallKind::MsgBox).icon, ui::Icon::Exclamation);
  EXPECT_EQ(Header("00000"), "");
}

TEST_F(PromptActionsTest, AnEmptyHeaderIsRefused) {
  auto w = Open("00030", "P");
  w->Text3->setText("   ");
  Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT SAVE");
  EXPECT_FALSE(w->SkinButton3_Click());
  EXPECT_EQ(Ui().Last(UiCallKind::MsgBox).text, "Please enter a Paragraph Header.");
  EXPECT_EQ(Header("00030"), "REMARKS");
}

// The boxes are given in the order lowest, target, highest. After a refusal the stored text is the
// sample's own "18|21|24", which shows that no part of the row was written.
struct ReadingCase {
  const char* name;
  std::array<const char*, 3> boxes;
  const char* message;  // "" when stored
  int focus;            // the box that gets the focus after a refusal
  const char* stored;
};

class Readings : public PromptActionsTest, public ::testing::WithParamInterface<ReadingCase> {};

TEST_P(Readings, StoresNumbersAndRefusesTheRest) {
  const ReadingCase& c = GetParam();
  auto w = Open("00020", "R");
  for (int i = 0; i < 3; ++i) w->Text1[i]->setText(c.boxes[i]);
  const bool refused = *c.message != 0;
  if (refused) Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT SAVE");
  EXPECT_EQ(w->SkinButton3_Click(), !refused);
  if (refused) {
    EXPECT_EQ(Ui().Last(UiCallKind::MsgBox).text, c.message);
    EXPECT_EQ(Ui().Last(UiCallKind::MsgBox).icon, ui::Icon::Exclamation);
    EXPECT_EQ(w->focusWidget(), w->Text1[c.focus]);
    // The refused text stays exactly as typed, blanks included, so the user can correct it.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(w->Text1[i]->text(), c.boxes[i]);
  }
  EXPECT_EQ(Reading("00020"), c.stored);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Readings,
    ::testing::Values(ReadingCase{"AllEmpty", {"", "", ""}, "Please enter a value.", 0, "18|21|24"},
                      ReadingCase{"HighestEmpty", {"1", "2", " "}, "Please enter a value.", 2, "18|21|24"},
                      ReadingCase{"Numbers", {"5", " -2.5 ", ".5"}, "", 0, "5|-2.5|0.5"},
                      ReadingCase{"TrailingPoint", {"5.", "0.0", "10"}, "", 0, "5|0|10"},
                      ReadingCase{"Comma", {"1,5", "2", "3"}, "Please enter a number.", 0, "18|21|24"},
                      ReadingCase{"MinusAlone", {"1", "-", "3"}, "Please enter a number.", 1, "18|21|24"},
                      ReadingCase{"PointAlone", {"1", "2", "."}, "Please enter a number.", 2, "18|21|24"},
                      ReadingCase{"MinusBlankPoint", {"- .", "2", "3"}, "Please enter a number.", 0, "18|21|24"}),
    [](const auto& info) { return std::string(info.param.name); });

// A real message box closes and the window becomes active again: the focus
// stays in the box that the save refused, where the user corrects it.
TEST_F(PromptActionsTest, TheFocusReturnsToTheRefusedReadingBoxWhenTheRealBoxCloses) {
  for (const ReadingCase& c : {ReadingCase{"HighestEmpty", {"1", "2", " "}, "Please enter a value.", 2, ""},
                               ReadingCase{"MiddleNoNumber", {"1", "x", "3"}, "Please enter a number.", 1, ""}}) {
    SCOPED_TRACE(c.name);
    auto w = Open("00020", "R");
    for (int i = 0; i < 3; ++i) w->Text1[i]->setText(c.boxes[i]);
    // The helper shows and activates the window, so the focus can be read application-wide here,
    // after the box has gone and the window has become active again.
    const auto [focus, title] = WithRealMessageBox(*w, [&] { EXPECT_FALSE(w->SkinButton3_Click()); });
    EXPECT_EQ(title, "CANNOT SAVE");
    EXPECT_EQ(focus, w->Text1[c.focus]);
    // A window of the program closing in front of it still activates it.
    w->Text1[c.focus]->setFocus();
    QDialog other;
    other.show();
    other.activateWindow();
    QApplication::processEvents();
    other.hide();
    w->activateWindow();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), w->Text1[0]);
  }
}

TEST_F(PromptActionsTest, AReadingPromptWithoutARowGetsOne) {
  // The new prompt has no row in the readings table, so the save has to insert one where it
  // otherwise updates.
  SetPrompts({"00040"});
  auto w = Open("00040", "R");
  w->Text1[0]->setText("1");
  w->Text1[1]->setText("2");
  w->Text1[2]->setText("3");
  ASSERT_TRUE(w->SkinButton3_Click());
  EXPECT_EQ(Reading("00040"), "1|2|3");
}

TEST_F(PromptActionsTest, ALoadedReadingLeftAloneIsStoredBackAsItWas) {
  // Written past the window, because "1e+20" could not be entered there: the save takes digits, a
  // minus and a point, but no exponent.
  OtherConnection("UPDATE \"Prompt Readings\" SET \"Highest Range\" = 1e20 WHERE \"Prompt\" = '00020'");
  auto w = Open("00020", "R");
  EXPECT_EQ(w->Text1[2]->text(), "1e+20");
  // Changing another box makes the save write the row for real, so the 1e20 kept below was carried
  // through a save and not merely left untouched.
  w->Text1[0]->setText("17");
  ASSERT_TRUE(w->SkinButton3_Click());
  EXPECT_EQ(Reading("00020"), "17|21|1e+20");
  // Edited by the user, the same text is no number.
  w->Text1[2]->setText("1e+2");
  Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT SAVE");
  EXPECT_FALSE(w->SkinButton3_Click());
}

TEST_F(PromptActionsTest, AfterNewEveryLaterSaveEmptiesTheHeaderBoxForTheRestOfTheRun) {
  {
    auto w = Open("00010", "Q");
    // The mark set by "New" belongs to the programme and not to the window, so it outlives this
    // window and acts on the next one.
    w->SkinButton2_Click();
  }
  auto w = Open("00030", "P");
  w->Text3->setText("SITE NOTES");
  ASSERT_TRUE(w->SkinButton3_Click());
  EXPECT_EQ(Header("00030"), "SITE NOTES");
  // The header is stored first and the box emptied after it: with the mark set, the save ends with
  // the step of "New".
  EXPECT_EQ(w->Text3->text(), "");
  // Resetting the programme's state is what ends the effect.
  programme::ResetProgrammeState();
  EXPECT_EQ(programme::NewQuestionMark, program::FlagOff);
}

// ---- Failures half-way

TEST_F(PromptActionsTest, AQuestionSaveThatFailsHalfWayChangesNothing) {
  // The trigger refuses only the question that stands third of four, so the save can fail when
  // other rows have already been written, and everything it did has to be rolled back.
  OtherConnection(
      "CREATE TRIGGER refuse_leaks BEFORE INSERT ON \"Prompt Questions\" WHEN NEW.\"Question\" = 'ANY LEAKS?' "
      "BEGIN SELECT RAISE(ABORT, 'no leaks here'); END");
  auto w = Open("00010", "Q");
  ClickRow(*w, 0);
  // This edit is taken into row 0 by the save before it writes. After the failure the row must
  // show its old text again, while the box keeps the new one for another try.
  w->Text2->SetStoredText("CHANGED?");
  Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT SAVE");
  EXPECT_FALSE(w->SkinButton3_Click());
  const auto box = Ui().Last(UiCallKind::MsgBox);
  EXPECT_TRUE(box.text.startsWith("The questions of prompt 00010 could not be saved: ")) << box.text.toStdString();
  // The engine's message may bring a full stop of its own, which must not be doubled.
  EXPECT_TRUE(box.text.endsWith(".") && !box.text.endsWith("..")) << box.text.toStdString();
  EXPECT_EQ(box.icon, ui::Icon::Exclamation);
  EXPECT_EQ(Stored("00010"), kSample);
  // The list and the boxes are as they were before the save.
  EXPECT_EQ(Shown(*w).at(0), "SOAP DISPENSER FILLED?|A|Y|10|0");
  EXPECT_EQ(w->Questions().Current(), 0);
  EXPECT_EQ(w->Text2->StoredText(), "CHANGED?");

  // An Add that fails keeps neither the row nor the store, and keeps the box.
  w->Text2->SetStoredText("ANOTHER?");
  Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT SAVE");
  w->Command1_Click();
  // The Add had to put the new row into the list before storing it, so the failure must take it
  // out again: four rows and not five.
  EXPECT_EQ(w->Questions().Count(), 4);
  EXPECT_EQ(w->Text2->StoredText(), "ANOTHER?");
  EXPECT_EQ(Stored("00010"), kSample);
  // The busy mark must be cleared on the failing path too; left set, it would make the list ignore
  // every further click.
  EXPECT_EQ(program::ListBusyFlag, "");
}

struct RefusedRowCase {
  const char* name;
  const char* code;
  const char* type;
  // Both triggers carry the name "refuse", so one DROP statement serves either case.
  const char* trigger;
};

class RefusedRow : public PromptActionsTest, public ::testing::WithParamInterface<RefusedRowCase> {};

TEST_P(RefusedRow, SaysSoAndKeepsTheBoxes) {
  const RefusedRowCase& c = GetParam();
  OtherConnection(c.trigger);
  auto w = Open(c.code, c.type);
  if (QString(c.type) == "R") {
    // A valid number, so the refusal can only come from the trigger.
    w->Text1[1]->setText("22");
  } else {
    w->Text3->setText("NOTES");
  }
  Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT SAVE");
  EXPECT_FALSE(w->SkinButton3_Click());
  const auto box = Ui().Last(UiCallKind::MsgBox);
  // The engine's text without its closing full stop, then the sentence's own.
  EXPECT_TRUE(box.text.startsWith(QString("The prompt ") + c.code + " could not be saved: ")) << box.text.toStdString();
  EXPECT_TRUE(box.text.endsWith(": refused.")) << box.text.toStdString();
  EXPECT_EQ(box.icon, ui::Icon::Exclamation);
  if (QString(c.type) == "R") {
    EXPECT_EQ(w->Text1[1]->text(), "22");
    EXPECT_EQ(Reading(c.code), "18|21|24");
  } else {
    EXPECT_EQ(w->Text3->text(), "NOTES");
    EXPECT_EQ(Header(c.code), "REMARKS");
  }
  // The cursor is free again: a later save goes through.
  OtherConnection("DROP TRIGGER refuse");
  // The same window saves the same text again without being reloaded, so the failed save may leave
  // neither a lock nor a half-finished edit behind.
  EXPECT_TRUE(w->SkinButton3_Click());
}

INSTANTIATE_TEST_SUITE_P(
    Types, RefusedRow,
    ::testing::Values(RefusedRowCase{"Reading", "00020", "R",
                                     "CREATE TRIGGER refuse BEFORE UPDATE ON \"Prompt Readings\" "
                                     "BEGIN SELECT RAISE(ABORT, 'refused.'); END"},
                      RefusedRowCase{"Header", "00030", "P",
                                     "CREATE TRIGGER refuse BEFORE UPDATE ON \"Prompt Paragraphs\" "
                                     "BEGIN SELECT RAISE(ABORT, 'refused.'); END"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Keys

TEST_F(PromptActionsTest, ReadingBoxesDropCharactersAboveNineTypedOrPasted) {
  auto w = Open("00020", "R");
  w->Text1[0]->clear();
  // Characters with a code above that of "9" are dropped, here "a" and "Z". The comma, the minus,
  // the point and the blank lie below it and stay. The filter therefore lets through text that is
  // no number, and the save has to check again.
  Type(w->Text1[0], "1a2,-. Z");
  EXPECT_EQ(w->Text1[0]->text(), "12,-. ");
  w->Text1[1]->clear();
  w->Text1[1]->Paste("x-5y.5");
  EXPECT_EQ(w->Text1[1]->text(), "-5.5");
  // Enter moves on, from the highest back to the lowest, and does not save.
  Enter(w->Text1[2]);
  EXPECT_EQ(w->focusWidget(), w->Text1[0]);
  // The boxes now hold other text than the database, so unchanged stored values prove that Enter
  // did not save.
  EXPECT_EQ(Reading("00020"), "18|21|24");
}

TEST_F(PromptActionsTest, EnterAddsFromTheQuestionBoxAndSavesFromTheHeaderBox) {
  auto q = Open("00010", "Q");
  q->Text2->SetStoredText("Lights working?");
  // Enter in the question box does the work of the Add button: a fifth row is stored and the box
  // is emptied for the next question.
  Enter(q->Text2);
  EXPECT_EQ(Stored("00010").size(), 5);
  EXPECT_EQ(q->Text2->StoredText(), "");

  auto p = Open("00030", "P");
  p->Text3->setText("Observations");
  Enter(p->Text3);
  EXPECT_EQ(Header("00030"), "Observations");
}

// ---- Opening and closing

TEST_F(PromptActionsTest, APromptThatDoesNotExistClosesTheWindowWithFormMessageEmpty) {
  program::FormMessage = "00099";
  program::FormMessage2 = "Q";
  // Goes through the programme's own entry point, where load and activation follow each other. The
  // window must close before it is ever run as a dialog, hence no modal call, and the caller finds
  // FormMessage empty.
  programme::ShowPromptActions();
  EXPECT_EQ(Ui().ModalCount(programme::PromptActionsName), 0);
  EXPECT_EQ(program::FormMessage, "");
  EXPECT_EQ(Stored("00099"), QStringList());

  // Loading alone leaves the word for the activation.
  auto w = Open("00099", "Q");
  EXPECT_EQ(program::FormMessage, "**UNLOAD**");
  // The load only leaves the word; the activation reads it, closes the window and clears it, so
  // that it cannot reach the next window that reads FormMessage.
  w->Form_Activate();
  EXPECT_TRUE(w->Closed());
  EXPECT_EQ(program::FormMessage, "");
}

TEST_F(PromptActionsTest, ThePromptEditorsEditActionOpensTheWindowOnItsPrompt) {
  programme::EditPrompts editor;
  editor.Form_Load();
  editor.Text1->setText("00030");
  editor.Text2->setText("GENERAL REMARKS");
  editor.Text3->setText("P");
  QString shown;
  // The function runs in place of the user while the dialog is open, so the window's contents have
  // to be copied out here: the window belongs to the code that opened it.
  Ui().OnModal(programme::PromptActionsName, [&](QWidget& window) {
    auto& w = static_cast<EditTables_PromptActions&>(window);
    shown = w.Label2->text() + "/" + w.Text3->text();
    // Set while the window is open, to prove that the mark does not survive the return to the
    // editor.
    program::ListBusyFlag = "NONO";
    w.Text3->setText("FINDINGS");
    w.SkinButton3_Click();
    return 0;
  });
  editor.SkinButton4_Click();
  EXPECT_EQ(shown, "GENERAL REMARKS/REMARKS");
  EXPECT_EQ(Header("00030"), "FINDINGS");
  // Both hand-over strings must be empty when the editor gets control back, or a later window
  // could take them for its own request.
  EXPECT_EQ(program::FormMessage, "");
  EXPECT_EQ(program::FormMessage2, "");
  EXPECT_EQ(program::ListBusyFlag, "");
}

}  // namespace
