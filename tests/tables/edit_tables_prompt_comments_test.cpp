// The comment editor on a copy of the sample building: the two lists, loading
// a comment by stepping and by the lookup, "All", New, the save that replaces
// every link in one transaction, the delete that leaves the links, the column
// sort, the keys, and refusals by the database.
#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include <array>
#include <memory>

#include "common/lookup_box.h"
#include "database/building_db.h"
#include "program/main_state.h"
#include "tables/edit_tables_prompt_comments.h"
#include "tables/editor_parts.h"
#include "tables/editors.h"
#include "tables/tables_fixture.h"
#include "tables/tables_state.h"

namespace {

using tables::EditTables_PromptComments;
using testsupport::UiCallKind;

// Fixture for the comment editor. The helpers read the widgets of an open window or, through Rows,
// the stored tables, so a test can compare what is on screen with what was written. Rows gives one
// string a record with the columns joined by "|". Changes made from outside the program go through
// OtherConnection, in SQL with quoted names. The new-entry mode and the sort toggle live in the
// tables namespace and not in the window, so they outlast it.
class PromptCommentsTest : public tablestest::TablesTest {
 protected:
  // The index settings come after the base SetUp and before Open, because Form_Load fills the
  // lists in whatever order the cursors have at that moment. A test that needs another order sets
  // the index again before it opens the window.
  void SetUp() override {
    tablestest::TablesTest::SetUp();
    // The lists follow the cursors' current index; these tests list in code
    // order.
    database::TblPrompts->SetIndex("PrimaryKey");
    database::TblCommentsCategoryDescribe->SetIndex("PrimaryKey");
  }
  // Calls Form_Load by hand and leaves the window hidden; tests that check layout or follow the
  // focus through Enter call show() themselves. The caller owns the window, so leaving a scope
  // closes it, which the reopening tests use.
  std::unique_ptr<EditTables_PromptComments> Open() {
    auto w = std::make_unique<EditTables_PromptComments>();
    w->Form_Load();
    return w;
  }
  // Reads the rows in their present display order, so the same helper checks both the contents of
  // a list and its sorting. A Null description comes out as empty text.
  static QStringList Column(const QTreeWidget* list, int column) {
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i) out << list->topLevelItem(i)->text(column);
    return out;
  }
  // The tick sits in column 0, beside the code that is returned. The result follows the display
  // order, so an expected list must be in the order the rows stand in.
  static QStringList Ticked(const QTreeWidget* list) {
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      if (list->topLevelItem(i)->checkState(0) == Qt::Checked) out << list->topLevelItem(i)->text(0);
    }
    return out;
  }
  // Sets the state of each row, not just the named ones: codes left out are unticked, and
  // Tick(list, {}) clears the list. A code that has no row is passed over silently.
  static void Tick(QTreeWidget* list, const QStringList& codes) {
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      QTreeWidgetItem* row = list->topLevelItem(i);
      row->setCheckState(0, codes.contains(row->text(0)) ? Qt::Checked : Qt::Unchecked);
    }
  }
  // The code and the first description are returned as they stand in the box, blanks included, so
  // a test can see whether a save rewrote them.
  static QStringList Boxes(const EditTables_PromptComments& w) {
    return {w.Text1_0->text(), w.Text1_1->text(), w.Text1_2->StoredText()};
  }
  // Puts the values in directly instead of through key presses. That allows content that typing
  // would refuse, such as a code with blanks around it, and it loads nothing and leaves the ticks
  // alone.
  static void SetBoxes(EditTables_PromptComments& w, const QString& code, const QString& dc, const QString& pc) {
    w.Text1_0->setText(code);
    w.Text1_1->setText(dc);
    w.Text1_2->SetStoredText(pc);
  }
  // value(0) turns an empty result into "", so comparing with "" is how a test states that the
  // comment has no stored row.
  static QString CommentRow(const QString& code) {
    return Rows("SELECT [Comment Code],[DC Description],[PC Description] FROM [Comments] WHERE [Comment Code] = ?",
                {dao::Variant(code)})
        .value(0);
  }
  // Reads the link table itself, so it also returns links to prompts that ListView1 does not show,
  // such as 00010 of comment C400. ORDER BY 1 makes the result independent of the order in which a
  // save wrote the rows.
  static QStringList PromptLinks(const QString& code) {
    return Rows("SELECT [Prompt] FROM [Comments- Prompts] WHERE [Comment Code] = ? ORDER BY 1", {dao::Variant(code)});
  }
  static QStringList CategoryLinks(const QString& code) {
    return Rows("SELECT [Category] FROM [Comments- Category] WHERE [Comment Code] = ? ORDER BY 1",
                {dao::Variant(code)});
  }
};

// ---- The window and its lists

TEST_F(PromptCommentsTest, ListsTheScorePromptsAndTheCategoriesWithNothingTicked) {
  // The added prompt has a lower-case type and no description. It must be listed beside the
  // prompts of type "S", with its type shown as stored and its Null description as empty text.
  OtherConnection("INSERT INTO \"Prompts\" (\"Prompt\", \"Description\", \"Type\") VALUES ('00004', NULL, 's')");
  auto w = Open();
  EXPECT_EQ(w->objectName(), "EditTables_PromptComments");
  EXPECT_EQ(w->windowTitle(), "Edit prompt comments");
  QStringList menu;
  // A separator is an action without text, so it appears as "" in the expected menu.
  for (QAction* a : w->OPT->actions()) menu << a->text();
  EXPECT_EQ(menu, QStringList({"&Add new prompt comment", "De&lete prompt comment", "", "E&xit"}));
  EXPECT_EQ(Column(w->ListView1, 0), QStringList({"00001", "00002", "00003", "00004"}));
  EXPECT_EQ(Column(w->ListView1, 1), QStringList({"DUSTING", "FLOORS", "TRASH REMOVAL", ""}));
  EXPECT_EQ(Column(w->ListView1, 2), QStringList({"S", "S", "S", "s"}));
  EXPECT_EQ(Column(w->ListView2, 0), QStringList({"GEN", "PRMPT"}));
  EXPECT_EQ(Column(w->ListView2, 1), QStringList({"GENERAL COMMENTS", "PROMPT COMMENTS"}));
  EXPECT_TRUE(Ticked(w->ListView1).isEmpty());
  EXPECT_TRUE(Ticked(w->ListView2).isEmpty());
  EXPECT_EQ(Boxes(*w), QStringList({"", "", ""}));
}

TEST_F(PromptCommentsTest, TheListsTakeTheOrderOfTheCursorsIndex) {
  // Undoes the index set in SetUp. With the primary key in force "AAA" would come before "GEN";
  // finding it last shows that the list follows the cursor and does no sorting of its own.
  database::TblCommentsCategoryDescribe->SetIndex("");
  OtherConnection("INSERT INTO \"Comments- Category- Describe\" (\"Category\", \"Description\") VALUES ('AAA', 'A')");
  auto w = Open();
  // Stored order: the template's category first, the added one last.
  EXPECT_EQ(Column(w->ListView2, 0).last(), "AAA");
}

TEST_F(PromptCommentsTest, IsLaidOutWithItsControlsInside) {
  auto w = Open();
  w->show();
  const QImage shot = w->grab().toImage();
  ASSERT_FALSE(shot.isNull());
  // grab() returns an image in device pixels while size() is in logical ones, so the ratio is
  // needed for the check to hold on a scaled screen.
  EXPECT_EQ(shot.size(), w->size() * w->devicePixelRatio());
  const QList<QWidget*> controls = {w->Frame1,    w->Text1_1,   w->Text1_2,     w->Label1,      w->Label2,
                                    w->Label3,    w->Label4,    w->ListView1,   w->ListView2,   w->Command1,
                                    w->Command2,  w->SkinButton1, w->SkinButton3, w->SkinButton2};
  for (QWidget* c : controls) {
    // mapTo gives the position within the window, whatever parent a control has; geometry() alone
    // would be relative to that parent and could not be compared with the window's rectangle.
    const QRect r(c->mapTo(w.get(), QPoint(0, 0)), c->size());
    EXPECT_TRUE(w->rect().contains(r)) << c->objectName().toStdString();
    EXPECT_GE(r.top(), w->MenuBar->geometry().bottom()) << c->objectName().toStdString();
  }
  // These four are checked against Frame1 because their geometry is relative to it. The casts give
  // the braced list one element type, which the loop needs to deduce it.
  for (QWidget* c : {static_cast<QWidget*>(w->Text1_0), static_cast<QWidget*>(w->Command13[0]),
                     static_cast<QWidget*>(w->Command13[1]), static_cast<QWidget*>(w->Command4)}) {
    EXPECT_TRUE(w->Frame1->rect().contains(c->geometry())) << c->objectName().toStdString();
  }
  EXPECT_LT(w->SkinButton1->y(), w->SkinButton3->y());
  EXPECT_LT(w->SkinButton3->y(), w->SkinButton2->y());
  EXPECT_EQ(w->Command1->text(), "All");
  EXPECT_EQ(w->focusWidget(), w->Text1_0);
  w->hide();
}

TEST_F(PromptCommentsTest, TheMenuFunctionOpensTheLoadedEditor) {
  // Starts at -1 so that a handler which did not run fails the test: no list can have that many
  // rows. The handler takes the place of the user in the modal window, and its return value is the
  // window's result.
  int prompts = -1;
  Ui().OnModal(tables::PromptCommentsEditorName, [&](QWidget& window) {
    prompts = static_cast<EditTables_PromptComments&>(window).ListView1->topLevelItemCount();
    return 0;
  });
  tables::ShowPromptCommentsEditor();
  EXPECT_EQ(prompts, 3);
}

// ---- Loading a comment

struct CommentStep {
  // The text put into the code box before the click; it may be empty, unknown or have blanks
  // around it.
  const char* box;
  int button;  // 0 ">", 1 "<"
  const char* code;
};

TEST_F(PromptCommentsTest, StepsInCodeOrderAndShowsTheCommentWithItsLinks) {
  auto w = Open();
  // The steps cover the wrap at both ends (">" from N100 gives C100, "<" from C100 gives N100), an
  // empty box, which starts at the first or the last comment, and the code ZZZ, which is not
  // stored and lies after them all. " C200 " must be trimmed before the search, or it would not
  // lead to C210.
  const CommentStep steps[] = {{"", 0, "C100"},    {"", 1, "N100"},    {"N100", 0, "C100"}, {"C100", 1, "N100"},
                               {"ZZZ", 0, "C100"}, {"ZZZ", 1, "N100"}, {"C100", 0, "C200"}, {" C200 ", 0, "C210"}};
  for (const CommentStep& s : steps) {
    w->Text1_0->setText(s.box);
    w->Command13_Click(s.button);
    EXPECT_EQ(w->Text1_0->text(), s.code) << s.box << " " << s.button;
  }
  // The last step ended on C210, so all three boxes and both lists must now belong to it, with
  // nothing left of the comments passed on the way.
  EXPECT_EQ(Boxes(*w), QStringList({"C210", "FLOOR STAINED", "STAINS WERE LEFT ON THE FLOOR"}));
  EXPECT_EQ(Ticked(w->ListView1), QStringList({"00002"}));
  EXPECT_EQ(Ticked(w->ListView2), QStringList({"PRMPT"}));
  // A link to a prompt that the list does not show ticks nothing.
  w->Text1_0->setText("C300");
  w->Command13_Click(0);
  EXPECT_EQ(Boxes(*w), QStringList({"C400", "SUPPLIES LOW", "DISPENSERS NEED REFILLING"}));
  EXPECT_TRUE(Ticked(w->ListView1).isEmpty());
  EXPECT_EQ(w->focusWidget(), w->Text1_1);
}

TEST_F(PromptCommentsTest, StepsOnOneCommentAndOnNone) {
  // With one comment left, both directions have to wrap round to that same comment.
  OtherConnection("DELETE FROM \"Comments\" WHERE \"Comment Code\" <> 'N100'");
  auto w = Open();
  for (int button : {0, 1}) {
    w->Command13_Click(button);
    EXPECT_EQ(Boxes(*w), QStringList({"N100", "WELL DONE", "THE ROOM WAS IN GOOD ORDER"}));
    EXPECT_EQ(Ticked(w->ListView2), QStringList({"GEN"}));
  }
  // The table is emptied while the window is open, so the next click has to read it afresh. With
  // nothing to step to, the code box and the ticks are cleared but the two descriptions stay,
  // unlike a step that finds a comment.
  OtherConnection("DELETE FROM \"Comments\"");
  w->Command13_Click(0);
  EXPECT_EQ(Boxes(*w), QStringList({"", "WELL DONE", "THE ROOM WAS IN GOOD ORDER"}));
  EXPECT_TRUE(Ticked(w->ListView1).isEmpty());
  EXPECT_TRUE(Ticked(w->ListView2).isEmpty());
}

TEST_F(PromptCommentsTest, AStoredCommentWithNullDescriptionsShowsEmptyBoxes) {
  OtherConnection("UPDATE \"Comments\" SET \"DC Description\" = NULL, \"PC Description\" = NULL "
                  "WHERE \"Comment Code\" = 'C100'");
  auto w = Open();
  // The boxes are filled with old text first. If loading skipped Null columns, "OLD" and "OLD TOO"
  // would remain and look like stored text of C100.
  SetBoxes(*w, "C100", "OLD", "OLD TOO");
  w->GetPRomptC();
  EXPECT_EQ(Boxes(*w), QStringList({"C100", "", ""}));
}

TEST_F(PromptCommentsTest, TheLookupAsksForTheCommentsAndLoadsTheChosenOne) {
  auto w = Open();
  w->Text1_0->setText(" C2 ");
  std::array<QString, 11> request;
  QString formMessage;
  // The handler plays the lookup window. It copies the request before it answers, since the answer
  // uses the same shared array: slot 2 carries the start value in and the chosen code out, and
  // FormMessage changes from the kind of lookup to the chosen description.
  Ui().OnModal("New_SelectionBox_Database", [&](QWidget&) {
    request = common::LookupRequest;
    formMessage = program::FormMessage;
    common::LookupRequest[2] = "C200";
    program::FormMessage = "FLOOR DIRTY";
    return 1;
  });
  w->Command4_Click();
  EXPECT_EQ(formMessage, "SQL_Defined");
  EXPECT_EQ(request[0], DataFolder() + "ZNT_SAMPLE.MDB");
  EXPECT_EQ(request[1],
            "SELECT DISTINCTROW [Comment Code],[DC Description] FROM [Comments] GROUP BY [Comment Code],[DC "
            "Description]");
  // The start value is trimmed: " C2 " in the box reaches the lookup as "C2".
  EXPECT_EQ(request[2], "C2");
  EXPECT_EQ(request[3], "Comment Code,DC Description");
  EXPECT_EQ(request[4], "5400");
  EXPECT_EQ(request[5], "Comment Code:");
  EXPECT_EQ(request[6], "10");
  EXPECT_EQ(request[8], "Comments");
  EXPECT_EQ(request[9], "Comment Code");
  EXPECT_EQ(request[10], "DC Description");
  // Runs the query from slot 1 to prove that it is valid and finds the six sample comments, which
  // comparing its text could not show.
  EXPECT_EQ(database::BuildingDb->OpenQuery(request[1]).count(), 6);
  EXPECT_EQ(program::FormMessage, "");
  // The lookup handed back just the code and "FLOOR DIRTY". The longer text and the tick on 00002
  // can come only from the tables, so the choice was followed by a full load.
  EXPECT_EQ(Boxes(*w), QStringList({"C200", "FLOOR DIRTY", "THE FLOOR WAS NOT SWEPT"}));
  EXPECT_EQ(Ticked(w->ListView1), QStringList({"00002"}));
}

TEST_F(PromptCommentsTest, ALookupClosedWithoutAChoiceEmptiesOnlyTheDescriptions) {
  auto w = Open();
  w->Text1_0->setText("C100");
  w->Command13_Click(0);  // C200 with its ticks
  // Closing without a choice is played by an emptied slot 2 together with the result 0.
  Ui().OnModal("New_SelectionBox_Database", [](QWidget&) {
    common::LookupRequest[2].clear();
    return 0;
  });
  w->Command4_Click();
  EXPECT_EQ(Boxes(*w), QStringList({"C200", "", ""}));
  EXPECT_EQ(Ticked(w->ListView1), QStringList({"00002"}));
  EXPECT_EQ(Ticked(w->ListView2), QStringList({"PRMPT"}));
  EXPECT_EQ(w->focusWidget(), w->Text1_0);
}

// ---- Keys, "All", New

TEST_F(PromptCommentsTest, KeysAreUpperCasedAndTheCodeBoxRefusesSigns) {
  auto w = Open();
  // The blank and the dot are refused and the letters raised, which leaves C10-X9; the box takes
  // five characters, so the 9 is dropped and "C10-X" remains.
  Type(w->Text1_0, "c 1.0-x9");
  EXPECT_EQ(w->Text1_0->text(), "C10-X");
  Type(w->Text1_1, "dusty desk");
  EXPECT_EQ(w->Text1_1->text(), "DUSTY DESK");
  Type(w->Text1_2, "wipe it");
  EXPECT_EQ(w->Text1_2->StoredText(), "WIPE IT");
}

TEST_F(PromptCommentsTest, EnterMovesOnWithoutLoadingAndASaveThenOverwritesTheStoredComment) {
  auto w = Open();
  w->show();
  // These ticks differ from the stored links of C100 (00001 and PRMPT). Their staying after Enter
  // shows that the stored comment was not loaded, and the save below then writes them in place of
  // the old links.
  Tick(w->ListView1, {"00003"});
  Tick(w->ListView2, {"GEN"});
  Enter(w->Text1_0);
  EXPECT_EQ(w->focusWidget(), w->Text1_0) << "an empty code goes nowhere";
  Type(w->Text1_0, "c100");
  Enter(w->Text1_0);
  EXPECT_EQ(w->focusWidget(), w->Text1_1);
  EXPECT_EQ(Boxes(*w), QStringList({"C100", "", ""}));
  EXPECT_EQ(Ticked(w->ListView1), QStringList({"00003"}));
  Type(w->Text1_1, "new text");
  Enter(w->Text1_1);
  EXPECT_EQ(w->focusWidget(), w->Text1_2);
  Type(w->Text1_2, "line one");
  // In the multi-line box Enter starts a new line instead of moving the focus. The break is stored
  // as carriage return and line feed, as the row read back below shows.
  Enter(w->Text1_2);
  Type(w->Text1_2, "line two");
  EXPECT_TRUE(w->SkinButton3_Click());
  EXPECT_EQ(CommentRow("C100"), "C100|NEW TEXT|LINE ONE\r\nLINE TWO");
  EXPECT_EQ(PromptLinks("C100"), QStringList({"00003"}));
  EXPECT_EQ(CategoryLinks("C100"), QStringList({"GEN"}));
  w->hide();
}

TEST_F(PromptCommentsTest, AllTicksEveryRowThenUnticksEveryRow) {
  auto w = Open();
  // "All" refuses to work without a code, so one is put in first; nothing is loaded by that.
  w->Text1_0->setText("C100");
  Tick(w->ListView1, {"00002"});
  // One row of three is already ticked. The click must tick the other two and leave 00002 as it
  // is, so it is no row-by-row reversal; the next click, with the whole list ticked, clears it.
  w->Command1_Click();
  EXPECT_EQ(Ticked(w->ListView1), QStringList({"00001", "00002", "00003"}));
  w->Command1_Click();
  EXPECT_TRUE(Ticked(w->ListView1).isEmpty());
  w->Command2_Click();
  EXPECT_EQ(Ticked(w->ListView2), QStringList({"GEN", "PRMPT"}));
  // An empty list stays empty.
  w->ListView2->clear();
  w->Command2_Click();
  EXPECT_EQ(w->ListView2->topLevelItemCount(), 0);
  EXPECT_TRUE(Ui().MessageBoxes().empty());
}

TEST_F(PromptCommentsTest, AllWithoutACodeAsksForAComment) {
  auto w = Open();
  // Blanks alone count as no code.
  w->Text1_0->setText("  ");
  Tick(w->ListView1, {"00001"});
  // Both buttons must refuse in the same way, so the loop runs over pointers to the two click
  // methods. The ticks compared after the loop show that neither list was touched.
  for (auto click : {&EditTables_PromptComments::Command1_Click, &EditTables_PromptComments::Command2_Click}) {
    Ui().ExpectMsgBox(ui::Answer::OK, "NO COMMENT SELECTED");
    ((*w).*click)();
    const auto box = Ui().Last(UiCallKind::MsgBox);
    EXPECT_EQ(box.text, "Please select a prompt comment.");
    EXPECT_EQ(box.icon, ui::Icon::Exclamation);
    EXPECT_EQ(w->focusWidget(), w->Text1_0);
  }
  EXPECT_EQ(Ticked(w->ListView1), QStringList({"00001"}));
  EXPECT_TRUE(Ticked(w->ListView2).isEmpty());
}

TEST_F(PromptCommentsTest, NewKeepsTheCategoryTicksOrTicksEveryCategory) {
  auto w = Open();
  w->Text1_0->setText("N100");
  w->GetPRomptC();
  // New clears the prompt ticks but keeps category ticks, here GEN from N100, so a run of comments
  // can be entered under one category. Only when no category is ticked does it tick them all, as
  // the second half shows. New is reached once by the menu action and once by the button.
  Tick(w->ListView1, {"00001"});
  w->OPT_ADDNEW->trigger();
  EXPECT_EQ(Boxes(*w), QStringList({"", "", ""}));
  EXPECT_TRUE(Ticked(w->ListView1).isEmpty());
  EXPECT_EQ(Ticked(w->ListView2), QStringList({"GEN"}));
  EXPECT_EQ(tables::PromptCommentsNewEntryMode, program::FlagOn);
  Tick(w->ListView2, {});
  w->SkinButton2_Click();
  EXPECT_EQ(Ticked(w->ListView2), QStringList({"GEN", "PRMPT"}));
  EXPECT_EQ(w->focusWidget(), w->Text1_0);
}

// ---- Save

TEST_F(PromptCommentsTest, ASaveCopiesTheDataCollectorTextAndReplacesTheLinks) {
  auto w = Open();
  // The blanks are there to be trimmed, and the third box counts as empty, so the save fills it
  // from the data collector text. The row stores "MOP MARKS" twice. On screen the third box
  // receives the copied text, while the first two keep what was typed, blanks included.
  SetBoxes(*w, " C500 ", "  MOP MARKS ", "  ");
  Tick(w->ListView1, {"00001", "00003"});
  Tick(w->ListView2, {"PRMPT"});
  EXPECT_TRUE(w->SkinButton3_Click());
  EXPECT_EQ(CommentRow("C500"), "C500|MOP MARKS|MOP MARKS");
  EXPECT_EQ(PromptLinks("C500"), QStringList({"00001", "00003"}));
  EXPECT_EQ(CategoryLinks("C500"), QStringList({"PRMPT"}));
  // Before New is used the saved comment stays on screen.
  EXPECT_EQ(Boxes(*w), QStringList({" C500 ", "  MOP MARKS ", "MOP MARKS"}));
  EXPECT_FALSE(tables::PromptCommentsNewEntryMode);
  // Other comments' links stay.
  EXPECT_EQ(PromptLinks("C200"), QStringList({"00002"}));
  EXPECT_EQ(CategoryLinks("N100"), QStringList({"GEN"}));
}

TEST_F(PromptCommentsTest, ASaveDropsTheLinkToAQuestionPrompt) {
  // Gives C400 a second link that no row can show: the category OLD has no line in ListView2, just
  // as prompt 00010 has none in ListView1. The save deletes the comment's links and writes the
  // ticked rows, so both vanish and PRMPT, which has a row, is written again.
  OtherConnection("INSERT INTO \"Comments- Category\" (\"Category\", \"Comment Code\") VALUES ('OLD', 'C400')");
  auto w = Open();
  w->Text1_0->setText("C400");
  w->GetPRomptC();
  EXPECT_EQ(PromptLinks("C400"), QStringList({"00010"}));
  EXPECT_TRUE(w->SkinButton3_Click());
  EXPECT_TRUE(PromptLinks("C400").isEmpty());
  EXPECT_EQ(CategoryLinks("C400"), QStringList({"PRMPT"}));
}

TEST_F(PromptCommentsTest, AfterNewEverySaveEmptiesTheWindowAlsoAfterReopening) {
  {
    // This window exists only to use New and is then destroyed. The mode it switched on must still
    // act on the next window, whose save empties the boxes but keeps the GEN tick, as New does.
    auto w = Open();
    w->SkinButton2_Click();
  }
  auto w = Open();
  SetBoxes(*w, "C600", "NEW ONE", "THE NEW ONE");
  Tick(w->ListView2, {"GEN"});
  EXPECT_TRUE(w->SkinButton3_Click());
  EXPECT_EQ(CommentRow("C600"), "C600|NEW ONE|THE NEW ONE");
  EXPECT_EQ(CategoryLinks("C600"), QStringList({"GEN"}));
  EXPECT_EQ(Boxes(*w), QStringList({"", "", ""}));
  EXPECT_EQ(Ticked(w->ListView2), QStringList({"GEN"}));
}

struct CommentMissingCase {
  // Becomes the last part of the test's name through the lambda given at the instantiation, so it
  // must be a plain identifier.
  const char* name;
  const char* code;
  const char* dc;
  const char* text;
  int focus;  // 0 code box, 1 data collector box
};

class CommentSaveRefused : public PromptCommentsTest, public ::testing::WithParamInterface<CommentMissingCase> {};

TEST_P(CommentSaveRefused, SaysWhatIsMissingAndWritesNothing) {
  const CommentMissingCase& c = GetParam();
  auto w = Open();
  SetBoxes(*w, c.code, c.dc, "");
  Tick(w->ListView1, {"00001"});
  Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT SAVE");
  EXPECT_FALSE(w->SkinButton3_Click());
  const auto box = Ui().Last(UiCallKind::MsgBox);
  EXPECT_EQ(box.text, c.text);
  EXPECT_EQ(box.icon, ui::Icon::Exclamation);
  EXPECT_EQ(w->focusWidget(), c.focus == 0 ? static_cast<QWidget*>(w->Text1_0) : static_cast<QWidget*>(w->Text1_1));
  // The sample holds six comments and five prompt links. The tick on 00001 would have added a link
  // had the save gone on after the message.
  EXPECT_EQ(Rows("SELECT count(*) FROM [Comments]"), QStringList({"6"}));
  EXPECT_EQ(Rows("SELECT count(*) FROM [Comments- Prompts]"), QStringList({"5"}));
  // The refusal comes before the step that copies the data collector text into an empty third box.
  EXPECT_EQ(w->Text1_2->StoredText(), "");
}

// NoCode lacks both the code and the description, which fixes the order of the checks: the code is
// reported first. In both cases a box with just blanks counts as empty.
INSTANTIATE_TEST_SUITE_P(Cases, CommentSaveRefused,
                         ::testing::Values(CommentMissingCase{"NoCode", " ", "", "Please enter a comment code.", 0},
                                           CommentMissingCase{"NoDescription", "C100", "  ",
                                                              "Please enter a PALM description.", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PromptCommentsTest, ASaveThatFailsHalfWayWritesNothing) {
  // Refuses new category links but lets the other tables be written, so what the save did to them
  // before the failure has to be taken back. It fires only if a category is ticked; loading C100
  // ticks PRMPT.
  OtherConnection(
      "CREATE TRIGGER refuse_links BEFORE INSERT ON \"Comments- Category\" "
      "BEGIN SELECT RAISE(ABORT, 'no new category links'); END");
  auto w = Open();
  w->Text1_0->setText("C100");
  w->GetPRomptC();
  w->Text1_1->setText("CHANGED");
  Tick(w->ListView1, {"00003"});
  // With the mode on, a successful save would empty the window. That the boxes keep their contents
  // further down therefore shows that New was skipped.
  tables::PromptCommentsNewEntryMode = program::FlagOn;
  Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT SAVE");
  EXPECT_FALSE(w->SkinButton3_Click());
  const auto box = Ui().Last(UiCallKind::MsgBox);
  EXPECT_TRUE(box.text.startsWith("The changes could not be saved: ")) << box.text.toStdString();
  EXPECT_TRUE(box.text.contains("no new category links")) << box.text.toStdString();
  EXPECT_EQ(CommentRow("C100"), "C100|DUSTY SURFACES|SURFACES WERE NOT DUSTED");
  EXPECT_EQ(PromptLinks("C100"), QStringList({"00001"}));
  EXPECT_EQ(CategoryLinks("C100"), QStringList({"PRMPT"}));
  EXPECT_FALSE(dao::InTransaction());
  // New does not run after a refused save.
  EXPECT_EQ(Boxes(*w), QStringList({"C100", "CHANGED", "SURFACES WERE NOT DUSTED"}));
  EXPECT_EQ(Ticked(w->ListView1), QStringList({"00003"}));
}

TEST_F(PromptCommentsTest, ALookupCodeLongerThanItsFieldIsRefusedByTheSave) {
  auto w = Open();
  Ui().OnModal("New_SelectionBox_Database", [](QWidget&) {
    // Six characters, one more than the code box takes from the keyboard. A code from the lookup
    // does not pass through the key check, so the length is left for the database to refuse.
    common::LookupRequest[2] = "C10000";
    return 1;
  });
  w->Command4_Click();
  EXPECT_EQ(w->Text1_0->text(), "C10000");
  w->Text1_1->setText("TOO LONG A CODE");
  Tick(w->ListView1, {"00001"});
  Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT SAVE");
  EXPECT_FALSE(w->SkinButton3_Click());
  EXPECT_TRUE(Ui().Last(UiCallKind::MsgBox).text.startsWith("The changes could not be saved: "));
  EXPECT_EQ(Rows("SELECT count(*) FROM [Comments]"), QStringList({"6"}));
  EXPECT_EQ(Rows("SELECT count(*) FROM [Comments- Prompts]"), QStringList({"5"}));
  // The third box was empty and now holds the description: the copy is made before the database is
  // written to, so it stays on screen even though the save failed.
  EXPECT_EQ(Boxes(*w), QStringList({"C10000", "TOO LONG A CODE", "TOO LONG A CODE"}));
}

// ---- Delete

TEST_F(PromptCommentsTest, ADeleteKeepsTheLinksWhichShowAgainWhenTheCodeComesBack) {
  auto w = Open();
  // The blanks must be gone both in the question and in the search for the row.
  w->Text1_0->setText(" C200 ");
  Ui().ExpectMsgBox(ui::Answer::Yes, "DELETE PROMPT COMMENT?");
  w->OPT_DELETE->trigger();
  const auto box = Ui().Last(UiCallKind::MsgBox);
  EXPECT_EQ(box.text, "Delete prompt comment C200?");
  EXPECT_EQ(box.icon, ui::Icon::Question);
  EXPECT_EQ(box.buttons, ui::Buttons::YesNo);
  EXPECT_EQ(box.defaultButton, ui::Answer::No);
  EXPECT_EQ(CommentRow("C200"), "");
  // The delete removes the row in Comments and leaves both link tables alone. Afterwards New runs,
  // so the boxes are empty and the new-entry mode is on.
  EXPECT_EQ(PromptLinks("C200"), QStringList({"00002"}));
  EXPECT_EQ(CategoryLinks("C200"), QStringList({"PRMPT"}));
  EXPECT_EQ(tables::PromptCommentsNewEntryMode, program::FlagOn);
  EXPECT_EQ(Boxes(*w), QStringList({"", "", ""}));
  // The code typed into the lookup box and confirmed.
  Ui().OnModal("New_SelectionBox_Database", [](QWidget&) {
    common::LookupRequest[2] = "C200";
    return 1;
  });
  w->Command4_Click();
  // C200 has no row any more, so the descriptions are empty, yet the ticks are read from the link
  // tables by code and come back.
  EXPECT_EQ(Boxes(*w), QStringList({"C200", "", ""}));
  EXPECT_EQ(Ticked(w->ListView1), QStringList({"00002"}));
  EXPECT_EQ(Ticked(w->ListView2), QStringList({"PRMPT"}));
}

TEST_F(PromptCommentsTest, DeletingAMissingCodeOrAnsweringNoChangesNothing) {
  auto w = Open();
  // A code that is not stored ends the delete before the question, so no message box may appear at
  // all.
  w->Text1_0->setText("ZZZ");
  w->OPT_DELETE_Click();
  EXPECT_TRUE(Ui().MessageBoxes().empty());
  w->Text1_0->setText("C100");
  Ui().ExpectMsgBox(ui::Answer::No, "DELETE PROMPT COMMENT?");
  w->OPT_DELETE_Click();
  EXPECT_EQ(CommentRow("C100"), "C100|DUSTY SURFACES|SURFACES WERE NOT DUSTED");
  EXPECT_EQ(w->Text1_0->text(), "C100");
  EXPECT_FALSE(tables::PromptCommentsNewEntryMode);
}

// ---- Sorting

TEST_F(PromptCommentsTest, ColumnClicksAlternateTheOrderAndKeepTheSelectedRow) {
  {
    auto w = Open();
    w->ListView1->topLevelItem(1)->setSelected(true);  // 00002 FLOORS
    // One toggle serves all columns. The first click sorts ascending, and the second sorts
    // descending though it is on another column.
    w->ListView1_ColumnClick(1);
    EXPECT_EQ(Column(w->ListView1, 1), QStringList({"DUSTING", "FLOORS", "TRASH REMOVAL"}));
    w->ListView1_ColumnClick(0);
    EXPECT_EQ(Column(w->ListView1, 0), QStringList({"00003", "00002", "00001"}));
    ASSERT_EQ(w->ListView1->selectedItems().size(), 1);
    EXPECT_EQ(w->ListView1->selectedItems().first()->text(0), "00002");
  }
  // The toggle outlives the window: the next click sorts ascending.
  auto w = Open();
  w->ListView1_ColumnClick(1);
  EXPECT_EQ(tables::PromptCommentsSortToggle, 1);
  // The click was on the descriptions, but the codes can be compared because both columns rise
  // together: 00001 DUSTING, 00002 FLOORS, 00003 TRASH REMOVAL.
  EXPECT_EQ(Column(w->ListView1, 0), QStringList({"00001", "00002", "00003"}));
}

// ---- Another PC holds the database

TEST_F(PromptCommentsTest, ASaveAndADeleteRefusedByALockChangeNothing) {
  auto w = Open();
  w->Text1_0->setText("C100");
  w->GetPRomptC();
  {
    // The comment is loaded before the lock begins, and the inner scope ends the lock before the
    // stored rows are compared.
    tablestest::LockingPc other(SamplePath());
    ASSERT_TRUE(other.ok());
    w->Text1_1->setText("CHANGED");
    Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT SAVE");
    EXPECT_FALSE(w->SkinButton3_Click());
    EXPECT_TRUE(Ui().Last(UiCallKind::MsgBox).text.contains("locked by another user"));
    // The question comes before the attempt to write, so the user answers Yes and is then told of
    // the refusal. The text "CHANGED" stays in the box and can be saved later.
    Ui().ExpectMsgBox(ui::Answer::Yes, "DELETE PROMPT COMMENT?");
    Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT DELETE");
    w->OPT_DELETE_Click();
    const auto box = Ui().Last(UiCallKind::MsgBox);
    EXPECT_TRUE(box.text.startsWith("Nothing has been deleted: ")) << box.text.toStdString();
    EXPECT_TRUE(box.text.contains("locked by another user")) << box.text.toStdString();
    EXPECT_EQ(Boxes(*w), QStringList({"C100", "CHANGED", "SURFACES WERE NOT DUSTED"}));
  }
  EXPECT_EQ(CommentRow("C100"), "C100|DUSTY SURFACES|SURFACES WERE NOT DUSTED");
  EXPECT_EQ(PromptLinks("C100"), QStringList({"00001"}));
  EXPECT_FALSE(dao::InTransaction());
}

// Another program's exclusive lock while the editor reads: the read is told,
// and no Update stores the boxes and ticks in place of what was not read,
// also once the lock has ended.
using tablestest::ExclusivelyHeld;
// Middle part of both messages below, between the path of the database and the sentence that says
// what cannot be updated. The two blanks at its end separate the sentences.
const QString kInUse = QStringLiteral(" cannot be read: it is in use by another program; try again when it has finished.  ");

TEST_F(PromptCommentsTest, ACommentThatCannotBeReadTakesNoUpdateUntilItIsShownAgain) {
  auto w = Open();
  w->Text1_0->setText("C100");
  {
    ExclusivelyHeld other(SamplePath());
    ASSERT_TRUE(other.held());
    Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT READ");
    w->GetPRomptC();
  }
  EXPECT_EQ(Ui().Last(UiCallKind::MsgBox).text,
            "The database " + SamplePath() + kInUse +
                "The comment C100 is not shown as stored, so it cannot be updated here; show it again when the "
                "database can be read.");
  // The button is switched off, and the click method is also called directly after the lock has
  // ended. It must still refuse: what counts is that C100 was not read, not whether the database
  // could be read now.
  EXPECT_FALSE(w->SkinButton3->isEnabled());
  w->Text1_1->setText("CHANGED");
  Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT READ");
  EXPECT_FALSE(w->SkinButton3_Click());
  EXPECT_EQ(CommentRow("C100"), "C100|DUSTY SURFACES|SURFACES WERE NOT DUSTED");
  EXPECT_EQ(PromptLinks("C100"), QStringList({"00001"}));

  // Read again, it is shown as stored and its Update stores it.
  w->GetPRomptC();
  EXPECT_TRUE(w->SkinButton3->isEnabled());
  EXPECT_EQ(Ticked(w->ListView1), QStringList({"00001"}));
  w->Text1_1->setText("CHANGED");
  EXPECT_TRUE(w->SkinButton3_Click());
  EXPECT_EQ(CommentRow("C100"), "C100|CHANGED|SURFACES WERE NOT DUSTED");
  EXPECT_EQ(PromptLinks("C100"), QStringList({"00001"}));
}

TEST_F(PromptCommentsTest, ListsThatCannotBeReadTakeNoUpdate) {
  // Declared outside the scope of the lock, because the window must outlive it: the lists fail to
  // load while it lasts, and the rest is tried after it has ended.
  std::unique_ptr<EditTables_PromptComments> w;
  {
    ExclusivelyHeld other(SamplePath());
    ASSERT_TRUE(other.held());
    Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT READ");
    w = Open();
  }
  EXPECT_EQ(Ui().Last(UiCallKind::MsgBox).text,
            "The database " + SamplePath() + kInUse +
                "The lists of prompts and categories are not complete, so no comment can be updated here; close "
                "this window and try again.");
  EXPECT_FALSE(w->SkinButton3->isEnabled());
  w->Text1_0->setText("C100");
  // Reading C100 succeeds now, but that must not switch the button on again. With rows absent from
  // the lists its links cannot be ticked, and a save, which replaces the links by the ticked rows,
  // would lose them.
  w->GetPRomptC();
  EXPECT_FALSE(w->SkinButton3->isEnabled());
  Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT READ");
  EXPECT_FALSE(w->SkinButton3_Click());
  EXPECT_EQ(PromptLinks("C100"), QStringList({"00001"}));
  EXPECT_FALSE(CategoryLinks("C100").isEmpty());
}

}  // namespace
