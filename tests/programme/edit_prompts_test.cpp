// The prompt editor on a copy of the sample building: the list, the code,
// name and type boxes with their keys, "New", the save and its messages, the
// type lookup, "Edit Action", the windows for one prompt, the delete with its
// cascade in one transaction, the column sort and the popup menu.
#include <gtest/gtest.h>

#include <QTest>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "common/lookup_box.h"
#include "programme/edit_prompts.h"
#include "programme/programme_fixture.h"
#include "programme/programme_state.h"
#include "programme/prompt_actions.h"
#include "tables/editors.h"

namespace {

using programme::EditPrompts;
using testsupport::UiCallKind;

// Type and Enter send key events, so the boxes apply their typing rules. setText goes around those
// rules, which lets a test put lower case, blanks or overlong text in front of the save.
class EditPromptsTest : public programmetest::ProgrammeTest {
 protected:
  // The editor is loaded but not shown; tests that need focus, shortcuts or a picture call show()
  // themselves.
  std::unique_ptr<EditPrompts> Open() {
    auto window = std::make_unique<EditPrompts>();
    window->Form_Load();
    return window;
  }
  // The texts come in the order the rows stand in the list, so comparing a column also checks the
  // sort.
  static QStringList Column(const EditPrompts& w, int column) {
    QStringList out;
    for (int i = 0; i < w.ListView1->topLevelItemCount(); ++i) out << w.ListView1->topLevelItem(i)->text(column);
    return out;
  }
  // The position counts from 1 and is 0 without a selection, the same counting as CurrentRowIndex.
  static int SelectedPosition(const EditPrompts& w) {
    const auto selected = w.ListView1->selectedItems();
    return selected.isEmpty() ? 0 : w.ListView1->indexOfTopLevelItem(selected.first()) + 1;
  }
  // The code in column 0 identifies a row wherever the sort has put it. A missing code is recorded
  // as a test failure and gives null.
  static QTreeWidgetItem* Row(const EditPrompts& w, const QString& code) {
    for (int i = 0; i < w.ListView1->topLevelItemCount(); ++i) {
      if (w.ListView1->topLevelItem(i)->text(0) == code) return w.ListView1->topLevelItem(i);
    }
    ADD_FAILURE() << "no row " << code.toStdString();
    return nullptr;
  }
  // Clicks a row as the user does: it becomes the selected row, then the click
  // handler runs.
  static void ClickRow(EditPrompts& w, const QString& code) {
    QTreeWidgetItem* row = Row(w, code);
    // Clearing first leaves one selected row, whatever selection the test had before.
    w.ListView1->clearSelection();
    row->setSelected(true);
    w.ListView1_ItemClick(row);
  }
  // Keys as the user types them into a box.
  static void Type(QWidget* box, const QString& text) {
    // Each character is its own press with key code 0, so the box can tell what was typed only
    // from the event's text.
    for (const QChar c : text) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(box, &press);
    }
  }
  // The text "\r" is character 13, the value that other tests hand straight to Text1_KeyPress.
  static void Enter(QWidget* box) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(box, &press);
  }
  // The order is code, name, type, type description, each exactly as shown, so blanks and lower
  // case count in a comparison.
  static QStringList Boxes(const EditPrompts& w) {
    return {w.Text1->text(), w.Text2->text(), w.Text3->text(), w.Label2->text()};
  }
};

// ---- Loading and the list

TEST_F(EditPromptsTest, LoadsThePromptsAndShowsTheFirstRow) {
  auto w = Open();
  EXPECT_EQ(w->windowTitle(), "Edit prompts");
  // The codes are padded to five digits, so their order as text is also their order as numbers.
  EXPECT_EQ(Column(*w, 0), QStringList({"00001", "00002", "00003", "00010", "00020", "00030"}));
  EXPECT_EQ(Column(*w, 1).at(3), "RESTROOM SUPPLIES");
  EXPECT_EQ(Column(*w, 2), QStringList({"S", "S", "S", "Q", "R", "P"}));
  EXPECT_EQ(w->SkinLabel6->text(), "6 prompts total.");
  EXPECT_EQ(SelectedPosition(*w), 1);
  EXPECT_EQ(Boxes(*w), QStringList({"00001", "DUSTING", "S", "SCORE"}));
  // The first row was read as if clicked: it is selected, its fields are in the boxes and its
  // position is kept for the next opening.
  EXPECT_EQ(programme::CurrentRowIndex, 1);
  EXPECT_FALSE(programme::NewPromptMode);
}

// ---- Prompts that cannot be read

// New on codes that cannot be read proposes none, where "00001" would be a
// code in use that the save stores the new prompt over.
TEST_F(EditPromptsTest, NewOnCodesThatCannotBeReadProposesNone) {
  // The editor is opened before the damage, so its list and boxes are filled and only "New" meets
  // the unreadable table.
  auto w = Open();
  const QString first = PromptRow("00001");
  WhileDamaged("table", "Prompts", [&] {
    // The answer is queued before the click, because the box comes up and must be answered while
    // the click handler is still running.
    Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT READ");
    w->SkinButton2_Click();
  });
  const QString text = Ui().Last(UiCallKind::MsgBox).text;
  EXPECT_TRUE(text.startsWith("The database " + SamplePath() + " cannot be read: ")) << text.toStdString();
  EXPECT_TRUE(text.endsWith(".  No code has been proposed for the new prompt.")) << text.toStdString();
  EXPECT_EQ(w->Text1->text(), "");
  w->Text2->setText("NEW PROMPT");
  w->Text3->setText("S");
  // The table is readable again here, so what stops the save is the empty code box. With "00001"
  // in it, this name would have gone over an existing prompt.
  Ui().ExpectMsgBox(ui::Answer::OK, "NO CODE");
  EXPECT_FALSE(w->SkinButton3_Click());
  EXPECT_EQ(PromptRow("00001"), first);
}

// Enter on a code that cannot be read shows none of the previous prompt's
// name and type under it, and the prompt takes no save until it is read.
TEST_F(EditPromptsTest, APromptThatCannotBeReadTakesNoSaveUntilItIsShownAgain) {
  auto w = Open();
  ASSERT_EQ(Boxes(*w), QStringList({"00001", "DUSTING", "S", "SCORE"}));
  // The row is noted while it can be read, to show later that neither the refused save nor the
  // good one changed it.
  const QString second = PromptRow("00002");
  WhileDamaged("table", "Prompts", [&] {
    // setText changes only the code; the name and type still belong to 00001 until the Enter below
    // looks the new code up.
    w->Text1->setText("00002");
    Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT READ");
    int key = 13;
    w->Text1_KeyPress(key);
  });
  EXPECT_TRUE(Ui().Last(UiCallKind::MsgBox).text.endsWith(
      ".  The prompt 00002 is not shown as stored, so it cannot be saved here; show it again when the database can "
      "be read."));
  EXPECT_EQ(Boxes(*w), QStringList({"00002", "", "", ""}));
  // Name and type are filled in so that the save cannot stop at a missing field; the refusal must
  // come from the failed read.
  w->Text2->setText("DUSTING");
  w->Text3->setText("S");
  Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT READ");
  EXPECT_FALSE(w->SkinButton3_Click());
  EXPECT_EQ(PromptRow("00002"), second);

  // A successful look-up of the same code lifts the block. The save then writes back what was just
  // shown, so the row stays the same.
  int key = 13;
  w->Text1_KeyPress(key);
  EXPECT_EQ(w->Text2->text(), second.section('|', 1, 1));
  EXPECT_TRUE(w->SkinButton3_Click());
  EXPECT_EQ(PromptRow("00002"), second);
}

TEST_F(EditPromptsTest, AnEmptyTableShowsNothingAndNewProposesTheFirstCode) {
  SetPrompts({});
  auto w = Open();
  EXPECT_EQ(w->ListView1->topLevelItemCount(), 0);
  EXPECT_EQ(w->SkinLabel6->text(), "0 prompts total.");
  EXPECT_EQ(Boxes(*w), QStringList({"", "", "", ""}));
  // Position 0 stands for no row, since the positions count from 1.
  EXPECT_EQ(programme::CurrentRowIndex, 0);
  w->SkinButton2_Click();
  EXPECT_EQ(w->Text1->text(), "00001");
  EXPECT_TRUE(programme::NewPromptMode);
}

TEST_F(EditPromptsTest, AReopenedEditorShowsTheRowLastReadOrTheLastRow) {
  {
    auto w = Open();
    ClickRow(*w, "00010");
    // 00010 is the fourth of the six prompts. The position is kept outside the window, so it is
    // still there when the next editor opens.
    EXPECT_EQ(programme::CurrentRowIndex, 4);
  }
  {
    auto w = Open();
    EXPECT_EQ(SelectedPosition(*w), 4);
    EXPECT_EQ(Boxes(*w), QStringList({"00010", "RESTROOM SUPPLIES", "Q", "QUESTION/ANSWER"}));
    // This leaves position 6 behind, which the last part of the test meets with a list of two
    // rows.
    ClickRow(*w, "00030");
  }
  // Fewer prompts than the position: the last row.
  SetPrompts({"00001", "00002"});
  auto w = Open();
  // Position 6 is beyond the two prompts now stored, so the editor falls back to the last row
  // instead of selecting none.
  EXPECT_EQ(SelectedPosition(*w), 2);
  EXPECT_EQ(w->Text1->text(), "00002");
}

// ---- "New"

struct NewCase {
  const char* name;
  QStringList stored;
  const char* proposed;
};

// The proposal is the number at the start of the highest code plus one, padded to five digits.
// Codes compare as text, so 12ABC is above 00001 and its leading 12 gives 00013, while ABC01 has
// no leading digits, counts as 0 and gives 00001. After 99999 no higher code fits five digits, so
// the lowest free one is taken: with 00001, 00002 and 00004 in use that is 00003.
class NewProposal : public EditPromptsTest, public ::testing::WithParamInterface<NewCase> {};

TEST_P(NewProposal, ProposesTheNextCode) {
  SetPrompts(GetParam().stored);
  EditPrompts w;  // not loaded: "New" reads the table itself
  // The boxes start with junk so that the comparison shows "New" emptying the name, the type and
  // its description.
  w.Text1->setText("junk");
  w.Text2->setText("JUNK");
  w.Text3->setText("J");
  w.Label2->setText("JUNK");
  w.SkinButton2_Click();
  EXPECT_EQ(Boxes(w), QStringList({GetParam().proposed, "", "", ""}));
  EXPECT_TRUE(programme::NewPromptMode);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NewProposal,
    ::testing::Values(NewCase{"Empty", {}, "00001"}, NewCase{"AfterTheHighest", {"00001", "00002"}, "00003"},
                      NewCase{"AfterAGap", {"00001", "00040"}, "00041"},
                      NewCase{"HighestWithoutLeadingDigit", {"00001", "00002", "ABC01"}, "00001"},
                      NewCase{"HighestWithLeadingDigits", {"00001", "12ABC"}, "00013"},
                      NewCase{"PastTheLastCodeTakesTheLowestFree", {"00001", "00002", "00004", "99999"}, "00003"},
                      NewCase{"PastTheLastCodeFromTheStart", {"00002", "99999"}, "00001"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditPromptsTest, NewLeavesTheCodeEmptyWhenEveryCodeIsTaken) {
  SetPrompts({});
  // The recursive query counts from 1 to 99999 and stores each number padded to five digits, which
  // leaves neither a higher code nor a gap.
  OtherConnection(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 99999) "
      "INSERT INTO \"Prompts\" (\"Prompt\", \"Description\", \"Type\") SELECT printf('%05d', i), 'P', 'S' FROM n");
  // "New" reads the table itself, so the editor need not be loaded and no list of 99999 rows is
  // built.
  EditPrompts w;
  w.SkinButton2_Click();
  EXPECT_EQ(w.Text1->text(), "");
  // The mode is switched on even without a proposal; the save then stops at the empty code.
  EXPECT_TRUE(programme::NewPromptMode);
}

TEST_F(EditPromptsTest, AddNewPromptRunsNew) {
  auto w = Open();
  // Triggering the action, instead of calling the slot, also checks that the menu entry is
  // connected. The highest code is 00030, hence 00031.
  w->ADDPRMPT->trigger();
  EXPECT_EQ(Boxes(*w), QStringList({"00031", "", "", ""}));
  EXPECT_TRUE(programme::NewPromptMode);
}

// ---- The boxes and their keys

struct CodeEnterCase {
  const char* name;
  const char* typed;     // keys typed into the empty code box
  const char* code;      // the code box after Enter
  const char* nameBox;   // the name box after Enter ("KEPT" stands in it before)
  const char* typeBox;
};

// Typing drops what is not a digit and stops at five digits; Enter then pads with zeros and looks
// the code up. "2a-x0" becomes 20 and then 00020. "0000300" keeps its first five digits, 00003,
// and the last two are ignored. An empty box stays empty and is not padded to 00000.
class CodeEnter : public EditPromptsTest, public ::testing::WithParamInterface<CodeEnterCase> {};

TEST_P(CodeEnter, FormatsTheCodeAndLooksItUp) {
  const CodeEnterCase& c = GetParam();
  auto w = Open();
  w->Text1->clear();
  // These markers show whether the look-up wrote to the boxes: a stored code replaces name and
  // type, a missing one leaves them.
  w->Text2->setText("KEPT");
  w->Text3->setText("K");
  w->Label2->setText("LABEL");
  Type(w->Text1, QString::fromUtf8(c.typed));
  Enter(w->Text1);
  EXPECT_EQ(w->Text1->text(), c.code);
  EXPECT_EQ(w->Text2->text(), c.nameBox);
  EXPECT_EQ(w->Text3->text(), c.typeBox);
  // The type label, the list and the mode stay.
  EXPECT_EQ(w->Label2->text(), "LABEL");
  // Looking up a code does not move the selection, so the list can show another prompt than the
  // boxes.
  EXPECT_EQ(SelectedPosition(*w), 1);
  EXPECT_FALSE(programme::NewPromptMode);
}

INSTANTIATE_TEST_SUITE_P(Cases, CodeEnter,
                         ::testing::Values(CodeEnterCase{"Missing", "7", "00007", "KEPT", "K"},
                                           CodeEnterCase{"Stored", "10", "00010", "RESTROOM SUPPLIES", "Q"},
                                           CodeEnterCase{"LettersAreDropped", "2a-x0", "00020", "ROOM TEMPERATURE", "R"},
                                           CodeEnterCase{"FiveDigitsAtMost", "0000300", "00003", "TRASH REMOVAL", "S"},
                                           CodeEnterCase{"Empty", "", "", "KEPT", "K"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditPromptsTest, TheCodeBoxTakesPastedDigitsOnlyAndFormatsWhenLeft) {
  auto w = Open();
  w->Text1->clear();
  w->Text1->Paste("12a");
  EXPECT_EQ(w->Text1->text(), "") << "a paste holding a letter is refused";
  w->Text1->Paste("1234567");
  EXPECT_EQ(w->Text1->text(), "12345") << "a paste is cut to the box's five characters";
  // setText skips the padding, so the zeros can only come from leaving the box.
  w->Text1->setText("12");
  w->Text1_LostFocus();
  EXPECT_EQ(w->Text1->text(), "00012");
}

TEST_F(EditPromptsTest, NameAndTypeAreUpperCasedAndLimitedWhenTyped) {
  auto w = Open();
  w->Text2->clear();
  Type(w->Text2, "mop floors");
  EXPECT_EQ(w->Text2->text(), "MOP FLOORS");
  // "MOP FLOORS" has ten characters and the box takes twenty, so ten more fit: "AND WINDOW". The
  // paste is upper-cased as typing is.
  w->Text2->Paste("and windows too, please");
  EXPECT_EQ(w->Text2->text(), "MOP FLOORSAND WINDOW");
  // The paste key takes the clipboard through the same rules.
  QApplication::clipboard()->setText("wet floor sign");
  w->Text2->clear();
  // The press carries no text, so the box must recognise the paste by its key and modifier. It has
  // to be handled there, or the clipboard would go in without the upper-casing.
  QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QString());
  QApplication::sendEvent(w->Text2, &paste);
  EXPECT_EQ(w->Text2->text(), "WET FLOOR SIGN");
  w->Text3->clear();
  // The type box holds one letter, so the second key is ignored and does not replace the first.
  Type(w->Text3, "xy");
  EXPECT_EQ(w->Text3->text(), "X");
}

TEST_F(EditPromptsTest, ALongerLoadedNameIsShownWholeAndSavedBackUnchanged) {
  const QString longName = "A DESCRIPTION LONGER THAN TWENTY CHARACTERS";
  // The name is written through the table, past the box's limit. The index must be chosen before
  // Seek uses it, and Edit must open the found row before Set and Update.
  database::TblPrompts->SetIndex("PrimaryKey");
  database::TblPrompts->Seek("=", {dao::Variant("00001")});
  database::TblPrompts->Edit();
  database::TblPrompts->Set("Description", longName);
  database::TblPrompts->Update();
  auto w = Open();
  // The limit of twenty applies to keys and pastes only. If loading cut these 43 characters, the
  // save below would shorten the stored name.
  EXPECT_EQ(w->Text2->text(), longName);
  Type(w->Text2, "Z");
  EXPECT_EQ(w->Text2->text(), longName) << "typing cannot lengthen it";
  EXPECT_TRUE(w->SkinButton3_Click());
  EXPECT_EQ(PromptRow("00001"), "00001|" + longName + "|S|<null>");
}

// ---- The save

TEST_F(EditPromptsTest, EnterInTheTypeBoxSavesANewPromptAndProposesTheNext) {
  auto w = Open();
  w->SkinButton2_Click();
  ASSERT_EQ(w->Text1->text(), "00031");
  // The two trailing blanks are typed into the box and must be gone from the stored name.
  Type(w->Text2, "mopping  ");
  Enter(w->Text2);
  Type(w->Text3, "s");
  Enter(w->Text3);
  EXPECT_EQ(PromptRow("00031"), "00031|MOPPING|S|<null>");
  EXPECT_EQ(w->SkinLabel6->text(), "7 prompts total.");
  EXPECT_EQ(Column(*w, 0).last(), "00031");
  // The save refills the list and starts the next new prompt: the highest code is now 00031, so
  // 00032 is proposed and the other boxes are emptied.
  EXPECT_EQ(Boxes(*w), QStringList({"00032", "", "", ""}));
  EXPECT_TRUE(programme::NewPromptMode);
}

TEST_F(EditPromptsTest, InTheNewModeAnExistingCodeIsOverwritten) {
  auto w = Open();
  w->SkinButton2_Click();
  // The proposed 00031 is replaced by a code in use. The save then updates that row instead of
  // adding one, so the count stays at six.
  w->Text1->setText("00002");
  w->Text2->setText("waxed floors");
  w->Text3->setText("r");
  EXPECT_TRUE(w->SkinButton3_Click());
  EXPECT_EQ(PromptRow("00002"), "00002|WAXED FLOORS|R|<null>");
  EXPECT_EQ(CountAll("Prompts"), 6);
  // The next proposal follows the highest stored code, 00030, and not the code just saved.
  EXPECT_EQ(w->Text1->text(), "00031");
}

TEST_F(EditPromptsTest, InTheEditingModeTheBoxesKeepTheSavedPrompt) {
  auto w = Open();
  ClickRow(*w, "00003");
  // setText avoids the box's rules, so it is the save that must trim and upper-case the name.
  w->Text2->setText("  bins emptied ");
  w->Text3->setText("x");
  EXPECT_TRUE(w->SkinButton3_Click());
  // The type letter is not checked: a letter without a description is stored.
  EXPECT_EQ(PromptRow("00003"), "00003|BINS EMPTIED|X|<null>");
  // The boxes are not rewritten from the saved row: they keep the blanks and the lower case, and
  // the description still belongs to the former type S.
  EXPECT_EQ(Boxes(*w), QStringList({"00003", "  bins emptied ", "x", "SCORE"}));
  EXPECT_EQ(Column(*w, 1).at(2), "BINS EMPTIED");
  EXPECT_FALSE(programme::NewPromptMode);
}

struct MissingCase {
  const char* name;
  const char* code;
  const char* promptName;
  const char* type;
  const char* title;
  const char* text;
};

// Each case leaves one of code, name and type blank and fills the other two, so the message can
// only be about that one. Blanks alone count as missing.
class SaveRefused : public EditPromptsTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(SaveRefused, SaysWhatIsMissingAndWritesNothing) {
  const MissingCase& c = GetParam();
  auto w = Open();
  w->SkinButton2_Click();
  w->Text1->setText(c.code);
  w->Text2->setText(c.promptName);
  w->Text3->setText(c.type);
  Ui().ExpectMsgBox(ui::Answer::OK, c.title);
  EXPECT_FALSE(w->SkinButton3_Click());
  const auto box = Ui().Last(UiCallKind::MsgBox);
  EXPECT_EQ(box.text, c.text);
  EXPECT_EQ(box.icon, ui::Icon::Warning);
  EXPECT_EQ(box.buttons, ui::Buttons::OK);
  EXPECT_EQ(CountAll("Prompts"), 6);
  // After a successful save in this mode the box would hold the next proposal, so an unchanged
  // code shows that the save ended early.
  EXPECT_EQ(w->Text1->text(), c.code) << "no new prompt is started";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveRefused,
    ::testing::Values(MissingCase{"NoCode", "  ", "NAME", "S", "NO CODE", "Please enter a prompt code."},
                      MissingCase{"NoName", "00040", " ", "S", "NO NAME", "Please enter a prompt name."},
                      MissingCase{"NoType", "00040", "NAME", "", "NO TYPE", "Please enter a prompt type."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditPromptsTest, ASaveTheEngineRefusesSaysSoAndStartsNoNewPrompt) {
  // The trigger stops inserts and not updates, so it hits the new code 00031 and its text must
  // appear in the message.
  OtherConnection(
      "CREATE TRIGGER refuse_prompts BEFORE INSERT ON \"Prompts\" BEGIN SELECT RAISE(ABORT, 'no new prompts'); END");
  auto w = Open();
  w->SkinButton2_Click();
  w->Text2->setText("MOPPING");
  w->Text3->setText("S");
  Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT SAVE");
  EXPECT_FALSE(w->SkinButton3_Click());
  const auto box = Ui().Last(UiCallKind::MsgBox);
  EXPECT_TRUE(box.text.startsWith("The prompt 00031 could not be saved: ")) << box.text.toStdString();
  EXPECT_TRUE(box.text.contains("no new prompts")) << box.text.toStdString();
  EXPECT_TRUE(box.text.endsWith(".") && !box.text.endsWith("..")) << box.text.toStdString();
  EXPECT_EQ(box.icon, ui::Icon::Exclamation);
  EXPECT_EQ(PromptRow("00031"), "");
  // What was typed stays for another try. "New" had emptied the type description; by the time the
  // save is refused it shows the one for S.
  EXPECT_EQ(Boxes(*w), QStringList({"00031", "MOPPING", "S", "SCORE"}));
  EXPECT_EQ(w->SkinLabel6->text(), "6 prompts total.");
  // The last pointer set must be the default one, so that a failed save leaves no wait pointer
  // behind.
  EXPECT_EQ(Ui().PointerChanges().back(), ui::Pointer::Default);
}

// ---- The type lookup

TEST_F(EditPromptsTest, TheTypeLookupAsksForThePromptTypesAndTakesTheAnswer) {
  auto w = Open();
  // The request is copied while the lookup is open, because the answer goes back through the same
  // array and overwrites slot 2.
  std::array<QString, 11> request;
  QString formMessage;
  // The callback stands in for the user at the modal window and runs inside Command5_Click. Its
  // return value is the window's result: 1 here for a choice, 0 in the cancelled case.
  Ui().OnModal("New_SelectionBox_Database", [&](QWidget&) {
    request = common::LookupRequest;
    formMessage = program::FormMessage;
    // Slot 2 carries the current type in and the chosen one out. FormMessage likewise brings the
    // kind of request in and takes the description out.
    common::LookupRequest[2] = "R";
    program::FormMessage = "RECORD READING";
    return 1;
  });
  w->Command5_Click();
  EXPECT_EQ(formMessage, "SQL_Defined");
  EXPECT_EQ(request[0], DataFolder() + "ZNT_SAMPLE.MDB");
  EXPECT_EQ(request[1],
            "SELECT DISTINCTROW [Prompt Type],[Description] FROM [Prompt Types] GROUP BY [Prompt Type],[Description]");
  EXPECT_EQ(request[2], "S");
  EXPECT_EQ(request[3], "Prompt Type,Description");
  EXPECT_EQ(request[4], "5400");
  EXPECT_EQ(request[5], "Prompt Type:");
  EXPECT_EQ(request[6], "10");
  EXPECT_EQ(request[8], "Prompt Types");
  EXPECT_EQ(request[9], "Prompt Type");
  EXPECT_EQ(request[10], "Description");
  EXPECT_EQ(w->Text3->text(), "R");
  EXPECT_EQ(w->Label2->text(), "RECORD READING");
  // FormMessage is shared between windows, so it is emptied after use and no later window finds an
  // old text in it.
  EXPECT_EQ(program::FormMessage, "");
  // The query the box runs lists the four types.
  EXPECT_EQ(database::BuildingDb->OpenQuery(request[1]).count(), 4);
}

TEST_F(EditPromptsTest, ACancelledLookupChangesNothing) {
  auto w = Open();
  Ui().OnModal("New_SelectionBox_Database", [](QWidget&) {
    // The slot that held "S" comes back empty, and this must not be taken over as an empty type.
    common::LookupRequest[2].clear();
    return 0;
  });
  w->Command5_Click();
  EXPECT_EQ(Boxes(*w), QStringList({"00001", "DUSTING", "S", "SCORE"}));
  EXPECT_EQ(program::FormMessage, "");
}

TEST_F(EditPromptsTest, ALookupAnswerLongerThanTheBoxIsShownWholeAndRefusedByTheSave) {
  auto w = Open();
  Ui().OnModal("New_SelectionBox_Database", [](QWidget&) {
    // Two letters are more than typing allows, but the answer is set by code and is not cut.
    common::LookupRequest[2] = "QQ";
    return 1;
  });
  w->Command5_Click();
  EXPECT_EQ(w->Text3->text(), "QQ");
  // The save makes no length check of its own that names the type; the refusal comes as a failed
  // write, and the stored row keeps its S.
  Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT SAVE");
  EXPECT_FALSE(w->SkinButton3_Click());
  EXPECT_TRUE(Ui().Last(UiCallKind::MsgBox).text.startsWith("The prompt 00001 could not be saved: "));
  EXPECT_EQ(PromptRow("00001"), "00001|DUSTING|S|<null>");
}

// ---- "Edit Action" and the double click

TEST_F(EditPromptsTest, EditActionSavesANewQuestionPromptAndHandsItOver) {
  auto w = Open();
  w->SkinButton2_Click();
  w->Text2->setText("SUPPLIES CHECK");
  w->Text3->setText("Q");
  QString code;
  QString type;
  // The callback reads both messages while the actions window would be open, since they are
  // emptied as soon as it returns.
  Ui().OnModal(programme::PromptActionsName, [&](QWidget&) {
    code = program::FormMessage;
    type = program::FormMessage2;
    return 0;
  });
  // The order matters here. The save stores 00031 and at once proposes 00032 in the code box, yet
  // the actions must get 00031, the prompt just saved.
  w->SkinButton4_Click();
  EXPECT_EQ(PromptRow("00031"), "00031|SUPPLIES CHECK|Q|<null>");
  EXPECT_EQ(code, "00031");
  EXPECT_EQ(type, "Q");
  EXPECT_EQ(program::FormMessage, "");
  EXPECT_EQ(program::FormMessage2, "");
  EXPECT_EQ(w->Text1->text(), "00032");
}

TEST_F(EditPromptsTest, EditActionOpensTheActionsEvenAfterARefusedSave) {
  auto w = Open();
  const QString stored = PromptRow("00030");
  w->Text1->setText("00030");
  w->Text2->clear();
  w->Text3->setText("P");
  // The empty name stops the save, but 00030 already has a row, so its actions can still be
  // edited.
  Ui().ExpectMsgBox(ui::Answer::OK, "NO NAME");
  QString code;
  Ui().OnModal(programme::PromptActionsName, [&](QWidget&) {
    code = program::FormMessage;
    return 0;
  });
  w->SkinButton4_Click();
  EXPECT_EQ(code, "00030");
  // The emptied name box did not reach the table.
  EXPECT_EQ(PromptRow("00030"), stored);
}

TEST_F(EditPromptsTest, EditActionForAPromptThatWasNotStoredClosesTheActionsAtOnce) {
  auto w = Open();
  w->SkinButton2_Click();
  w->Text2->clear();
  w->Text3->setText("P");
  Ui().ExpectMsgBox(ui::Answer::OK, "NO NAME");
  // This callback is there in case the window opens; the count of 0 below shows that it was not
  // reached.
  Ui().OnModal(programme::PromptActionsName, [&](QWidget&) { return 0; });
  w->SkinButton4_Click();
  // 00031 was only proposed and has no row to which actions could belong.
  EXPECT_EQ(Ui().ModalCount(programme::PromptActionsName), 0);
  EXPECT_EQ(PromptRow("00031"), "");
  EXPECT_EQ(program::FormMessage, "");
}

TEST_F(EditPromptsTest, EditActionRefusesOtherTypes) {
  // The first row is shown, a prompt of type S, which has no actions to edit.
  auto w = Open();
  Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT MODIFY");
  w->SkinButton4_Click();
  const auto box = Ui().Last(UiCallKind::MsgBox);
  EXPECT_EQ(box.text,
            "You can only modify prompt actions for Question/Answer, Record Reading, and Paragraph prompt types.");
  EXPECT_EQ(box.icon, ui::Icon::Warning);
  EXPECT_EQ(Ui().ModalCount(programme::PromptActionsName), 0);
}

struct DoubleClickCase {
  const char* code;
  const char* type;
  bool opens;
};

// A double click on a type without actions does nothing, where "Edit Action" would answer with
// "CANNOT MODIFY". The case for S therefore expects no window and no message either.
class DoubleClick : public EditPromptsTest, public ::testing::WithParamInterface<DoubleClickCase> {};

TEST_P(DoubleClick, OpensTheActionsOfQuestionReadingAndParagraphPrompts) {
  auto w = Open();
  QString handed;
  Ui().OnModal(programme::PromptActionsName, [&](QWidget&) {
    handed = program::FormMessage + "/" + program::FormMessage2;
    return 0;
  });
  // A real double click starts with a click, so the row is read into the boxes before the handler
  // looks at the type.
  ClickRow(*w, GetParam().code);
  w->ListView1_DblClick();
  EXPECT_EQ(w->Text1->text(), GetParam().code);
  EXPECT_EQ(Ui().ModalCount(programme::PromptActionsName), GetParam().opens ? 1 : 0);
  if (GetParam().opens) {
    EXPECT_EQ(handed, QString(GetParam().code) + "/" + GetParam().type);
  }
  EXPECT_TRUE(Ui().MessageBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, DoubleClick,
                         ::testing::Values(DoubleClickCase{"00001", "S", false}, DoubleClickCase{"00010", "Q", true},
                                           DoubleClickCase{"00020", "R", true}, DoubleClickCase{"00030", "P", true}));

// ---- The windows for one prompt

struct OnePromptCase {
  const char* name;
  const char* window;
  // The case names the slot as a member pointer, so one test body serves both the button and the
  // popup entries.
  void (EditPrompts::*open)();
};

class OnePromptWindow : public EditPromptsTest, public ::testing::WithParamInterface<OnePromptCase> {};

TEST_P(OnePromptWindow, GetsTheCodeWithoutASave) {
  auto w = Open();
  // The blanks must be trimmed off before the code is handed over. 00077 has no row, which shows
  // that these windows open without a stored prompt and that nothing is saved for them.
  w->Text1->setText(" 00077 ");
  w->Text2->setText("NOT SAVED");
  QString during;
  Ui().OnModal(GetParam().window, [&](QWidget&) {
    during = programme::PromptToEdit;
    return 0;
  });
  ((*w).*(GetParam().open))();
  EXPECT_EQ(Ui().ModalCount(GetParam().window), 1);
  EXPECT_EQ(during, "00077");
  // The code is handed over for the duration of the window only; left behind, it could be taken
  // for the next window's prompt.
  EXPECT_EQ(programme::PromptToEdit, "");
  EXPECT_EQ(PromptRow("00077"), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OnePromptWindow,
    ::testing::Values(OnePromptCase{"Comment", "SelectCommentsAttach", &EditPrompts::SkinButton5_Click},
                      OnePromptCase{"PopupComments", "SelectCommentsAttach", &EditPrompts::OPT2Comments_Click},
                      OnePromptCase{"PopupHelp", "AddPromptHelp", &EditPrompts::OPT2Help_Click}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The delete

struct DeleteCase {
  const char* code;
  const char* nextCode;  // proposed afterwards
};

// The next code follows from what is left. Without 00002, 00010 or 00020 the highest is still
// 00030, which gives 00031; without 00030 it is 00020, which gives 00021.
class DeletePrompt : public EditPromptsTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeletePrompt, RemovesResultsAndSchemeEntriesAndKeepsTheRest) {
  const QString code = GetParam().code;
  // An item comment of the prompt, which the delete keeps.
  OtherConnection(
      "INSERT INTO \"Audits- Item Comments\" (\"Audit_ID\", \"Prompt\", \"Type\", \"Comment\") "
      "SELECT 1, \"Prompt\", 'S', 'KEEP ME' FROM \"Prompts\"");
  // The rows of these tables go with the prompt; its own row in "Prompts" is among them.
  const char* removed[] = {"Audits- Answer", "Audits- Prompt Comment", "Audits- Reading", "Audits- Score",
                           "Audits- Paragraph", "Scheme Prompts", "Prompts"};
  // These tables also hold rows under the prompt's code, but the delete must leave them alone.
  const char* kept[] = {"Audits- Item Comments", "Prompt Questions", "Prompt Readings", "Prompt Paragraphs",
                        "Comments- Prompts"};
  std::map<QString, long long> keptBefore;
  std::map<QString, long long> othersBefore;
  long long removedBefore = 0;
  for (const char* t : kept) keptBefore[t] = Count(t, code);
  for (const char* t : removed) {
    // The rows of other prompts are the total less this prompt's own. After the delete the whole
    // table must have exactly that count.
    othersBefore[t] = CountAll(t) - Count(t, code);
    removedBefore += Count(t, code);
  }
  // The prompt's own row counts as one, so more than 2 means at least two further rows in the
  // other tables; otherwise the zeros below would prove little.
  ASSERT_GT(removedBefore, 2) << "the prompt has results to remove";
  const long long audits = CountAll("Audit Main");

  auto w = Open();
  ClickRow(*w, code);
  // The delete asks twice with the same title, so two answers are queued; the texts are told apart
  // further down.
  Ui().ExpectMsgBox(ui::Answer::Yes, "DELETE PROMPT?");
  Ui().ExpectMsgBox(ui::Answer::Yes, "DELETE PROMPT?");
  w->DEL_PRMPT->trigger();

  const auto boxes = Ui().MessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Delete prompt " + code + "?");
  EXPECT_EQ(boxes[1].text,
            "This operation will delete all data associated with this prompt.  Are you sure you want to delete it?");
  for (const auto& box : boxes) {
    EXPECT_EQ(box.buttons, ui::Buttons::YesNo);
    EXPECT_EQ(box.icon, ui::Icon::Question);
    // No is the default button, so a hasty Enter at either question deletes nothing.
    EXPECT_EQ(box.defaultButton, ui::Answer::No);
  }
  for (const char* t : removed) {
    EXPECT_EQ(Count(t, code), 0) << t;
    EXPECT_EQ(CountAll(t), othersBefore[t]) << t << ": other prompts' rows stay";
  }
  for (const char* t : kept) EXPECT_EQ(Count(t, code), keptBefore[t]) << t;
  EXPECT_EQ(CountAll("Audit Main"), audits);
  // The transaction must be finished by now, or later writes would become part of it.
  EXPECT_FALSE(dao::InTransaction());
  // The list follows, and a new prompt is started.
  EXPECT_FALSE(Column(*w, 0).contains(code));
  EXPECT_EQ(w->SkinLabel6->text(), "5 prompts total.");
  EXPECT_TRUE(programme::NewPromptMode);
  EXPECT_EQ(Boxes(*w), QStringList({GetParam().nextCode, "", "", ""}));
}

INSTANTIATE_TEST_SUITE_P(Prompts, DeletePrompt,
                         ::testing::Values(DeleteCase{"00002", "00031"}, DeleteCase{"00010", "00031"},
                                           DeleteCase{"00020", "00031"}, DeleteCase{"00030", "00021"}));

struct AnswersCase {
  const char* name;
  ui::Answer first;
  bool asksTwice;
  // This answer is used only if asksTwice is set; a No to the first question ends the delete
  // without a second one.
  ui::Answer second;
};

class DeleteDeclined : public EditPromptsTest, public ::testing::WithParamInterface<AnswersCase> {};

TEST_P(DeleteDeclined, ChangesNothing) {
  auto w = Open();
  ClickRow(*w, "00002");
  Ui().ExpectMsgBox(GetParam().first, "DELETE PROMPT?");
  if (GetParam().asksTwice) Ui().ExpectMsgBox(GetParam().second, "DELETE PROMPT?");
  w->DEL_PRMPT_Click();
  // Results, scheme entries and the prompt row are checked separately, because a delete begun
  // before the second answer could already have removed some of them.
  EXPECT_EQ(Count("Audits- Score", "00002"), 4);
  EXPECT_EQ(Count("Scheme Prompts", "00002"), 5);
  EXPECT_EQ(PromptRow("00002"), "00002|FLOORS|S|<null>");
  EXPECT_FALSE(programme::NewPromptMode);
  EXPECT_EQ(w->Text1->text(), "00002");
}

INSTANTIATE_TEST_SUITE_P(Answers, DeleteDeclined,
                         ::testing::Values(AnswersCase{"NoFirst", ui::Answer::No, false, ui::Answer::No},
                                           AnswersCase{"NoSecond", ui::Answer::Yes, true, ui::Answer::No}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditPromptsTest, DeletingACodeWithoutARowSaysNothing) {
  auto w = Open();
  w->Text1->setText("00077");
  // No answer is queued: the missing row must be noticed before the first question.
  w->DEL_PRMPT_Click();
  EXPECT_TRUE(Ui().MessageBoxes().empty());
  EXPECT_EQ(CountAll("Prompts"), 6);
}

TEST_F(EditPromptsTest, ADeleteThatFailsHalfWayDeletesNothing) {
  auto w = Open();
  ClickRow(*w, "00002");
  // The totals are taken before the failure. They come out equal afterwards only if the deletes
  // already done were rolled back.
  const long long scores = CountAll("Audits- Score");
  const long long comments = CountAll("Audits- Prompt Comment");
  const long long schemes = CountAll("Scheme Prompts");
  // Another user drops the last result table after the editor opened.
  {
    // The table is dropped through a second connection, which is closed again so that it holds
    // nothing open when the delete starts.
    auto other = dao::OpenDatabase(SamplePath());
    other->DeleteTable("Audits- Paragraph");
    other->Close();
  }
  Ui().ExpectMsgBox(ui::Answer::Yes, "DELETE PROMPT?");
  Ui().ExpectMsgBox(ui::Answer::Yes, "DELETE PROMPT?");
  // Both questions are answered with Yes, so the third box is the report of the failure.
  Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT DELETE");
  w->DEL_PRMPT_Click();
  const auto box = Ui().Last(UiCallKind::MsgBox);
  EXPECT_TRUE(box.text.startsWith("The prompt 00002 could not be deleted: ")) << box.text.toStdString();
  EXPECT_TRUE(box.text.endsWith(".") && !box.text.endsWith("..")) << box.text.toStdString();
  EXPECT_EQ(box.icon, ui::Icon::Exclamation);
  EXPECT_EQ(box.buttons, ui::Buttons::OK);
  EXPECT_EQ(CountAll("Audits- Score"), scores);
  EXPECT_EQ(CountAll("Audits- Prompt Comment"), comments);
  EXPECT_EQ(CountAll("Scheme Prompts"), schemes);
  EXPECT_EQ(PromptRow("00002"), "00002|FLOORS|S|<null>");
  // The rollback must also end the transaction; one left open would swallow the next save.
  EXPECT_FALSE(dao::InTransaction());
  // The editor stays as it was.
  EXPECT_FALSE(programme::NewPromptMode);
  // The failure skips the refill and the start of a new prompt, so the user still sees the prompt
  // that was not deleted.
  EXPECT_EQ(Boxes(*w), QStringList({"00002", "FLOORS", "S", "SCORE"}));
  EXPECT_EQ(w->SkinLabel6->text(), "6 prompts total.");
}

// ---- Column sort and the popup

TEST_F(EditPromptsTest, ColumnClicksAlternateTheOrderWhicheverColumnIsClicked) {
  {
    auto w = Open();
    ClickRow(*w, "00020");
    // The direction belongs to the list and not to a column: the first click sorts ascending, the
    // second descending and the third ascending again, although each is on a different column.
    w->ListView1_ColumnClick(1);  // ascending by name
    EXPECT_EQ(Column(*w, 1), QStringList({"DUSTING", "FLOORS", "GENERAL REMARKS", "RESTROOM SUPPLIES",
                                          "ROOM TEMPERATURE", "TRASH REMOVAL"}));
    // The selection stays with the prompt and not with the position, which changes with each sort.
    EXPECT_EQ(w->ListView1->selectedItems().value(0)->text(0), "00020");
    w->ListView1_ColumnClick(0);  // descending by code
    EXPECT_EQ(Column(*w, 0), QStringList({"00030", "00020", "00010", "00003", "00002", "00001"}));
    EXPECT_EQ(w->ListView1->selectedItems().value(0)->text(0), "00020");
    w->ListView1_ColumnClick(2);  // ascending by type
    EXPECT_EQ(Column(*w, 2), QStringList({"P", "Q", "R", "S", "S", "S"}));
    // A refill keeps the list sorted.
    w->SkinButton2_Click();
    w->Text2->setText("AAA");
    // Type A comes before P, the lowest so far, so 00031 must stand first. In code order it would
    // be last, which tells the two sorts apart.
    w->Text3->setText("A");
    ASSERT_TRUE(w->SkinButton3_Click());
    EXPECT_EQ(Column(*w, 0).first(), "00031");
  }
  // A reopened editor lists in code order; the next click goes on alternating.
  auto w = Open();
  EXPECT_EQ(Column(*w, 0), QStringList({"00001", "00002", "00003", "00010", "00020", "00030", "00031"}));
  // Three clicks were made in the first window, so this fourth one sorts descending: the direction
  // outlives the window, while the sorted column does not.
  w->ListView1_ColumnClick(0);
  EXPECT_EQ(Column(*w, 0).first(), "00031");
}

TEST_F(EditPromptsTest, ColumnClickWithoutASelectedRowOnlySorts) {
  auto w = Open();
  w->ListView1->clearSelection();
  w->ListView1_ColumnClick(0);
  // The first click of a test sorts ascending, so the codes keep their order and no row becomes
  // selected.
  EXPECT_EQ(Column(*w, 0).first(), "00001");
  EXPECT_TRUE(w->ListView1->selectedItems().isEmpty());
}

TEST_F(EditPromptsTest, TheRightButtonReadsTheSelectedRowAndShowsThePopup) {
  auto w = Open();
  // Starting a new prompt empties the boxes and sets the mode, so that reading the row below has
  // something to undo.
  w->SkinButton2_Click();
  w->ListView1->clearSelection();
  // The row is selected without running its click handler; the boxes can be filled only by the
  // right button's own reading.
  Row(*w, "00010")->setSelected(true);
  w->ListView1_RightMouseUp(QPoint(10, 10));
  EXPECT_TRUE(w->OPT2->isVisible());
  w->OPT2->hide();
  EXPECT_FALSE(programme::NewPromptMode);
  EXPECT_EQ(Boxes(*w), QStringList({"00010", "RESTROOM SUPPLIES", "Q", "QUESTION/ANSWER"}));
  EXPECT_EQ(programme::CurrentRowIndex, 4);
  EXPECT_EQ(w->OPT2->actions().size(), 2);
  EXPECT_EQ(w->OPT2Comments->text(), "Attach prompt comments");
  EXPECT_EQ(w->OPT2Help->text(), "Add how to audit help");
}

TEST_F(EditPromptsTest, TheRightButtonOnAnEmptyListStillShowsThePopup) {
  SetPrompts({});
  auto w = Open();
  w->SkinButton2_Click();
  w->Text2->setText("TYPED");
  w->ListView1_RightMouseUp(QPoint(10, 10));
  EXPECT_TRUE(w->OPT2->isVisible());
  w->OPT2->hide();
  // With no row to read, the proposed code, the typed name and the mode all stay as they were.
  EXPECT_EQ(Boxes(*w), QStringList({"00001", "TYPED", "", ""}));
  EXPECT_TRUE(programme::NewPromptMode);
}

TEST_F(EditPromptsTest, TheMenuKeyAndShiftF10OpenThePopupForTheCurrentRow) {
  // The modifier picks the key: without one the Menu key is pressed, with Shift it is F10.
  for (const Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
    auto w = Open();
    w->show();
    w->SkinButton2_Click();
    // The focus on a row, not chosen yet: the key chooses it as the right button does.
    w->ListView1->clearSelection();
    // NoUpdate moves the current row without selecting it, which is the state after moving the
    // focus alone.
    w->ListView1->setCurrentItem(Row(*w, "00010"), 0, QItemSelectionModel::NoUpdate);
    QTest::keyClick(w->ListView1, mods == Qt::ShiftModifier ? Qt::Key_F10 : Qt::Key_Menu, mods);
    EXPECT_TRUE(w->OPT2->isVisible());
    w->OPT2->hide();
    EXPECT_EQ(Boxes(*w), QStringList({"00010", "RESTROOM SUPPLIES", "Q", "QUESTION/ANSWER"}));
  }
}

// The popup's opener runs the event queue before the menu opens (as the
// program's event pump does): the menu still opens with an item in focus, by
// which a screen reader announces it, whichever way it was opened.
TEST_F(EditPromptsTest, ThePopupOpensWithAnItemInFocusFromTheKeyboardAndAssistiveTechnology) {
  // The program's event pump is let through to Qt here, so events are handled between the key and
  // the opening of the menu.
  Ui().SetProcessQtEvents(true);
  const std::pair<const char*, std::function<void(EditPrompts&)>> ways[] = {
      {"Menu key", [](EditPrompts& w) { QTest::keyClick(w.ListView1, Qt::Key_Menu); }},
      {"Shift+F10", [](EditPrompts& w) { QTest::keyClick(w.ListView1, Qt::Key_F10, Qt::ShiftModifier); }},
      {"ShowMenu",
       [](EditPrompts& w) {
         // This asks the list for its menu through the accessibility interface, the way a screen
         // reader does, without a key or mouse event.
         QAccessible::queryAccessibleInterface(w.ListView1)->actionInterface()->doAction(
             QAccessibleActionInterface::showMenuAction());
       }},
  };
  for (const auto& [name, open] : ways) {
    SCOPED_TRACE(name);
    auto w = Open();
    w->show();
    w->ListView1->setFocus();
    open(*w);
    // The action runs once its call has returned, and the menu it opens
    // takes its focus after that.
    for (int round = 0; round < 2; ++round) QCoreApplication::processEvents();
    ASSERT_TRUE(w->OPT2->isVisible());
    // The first entry must be the active one; a visible menu without an active entry would give a
    // screen reader nothing to announce.
    EXPECT_EQ(w->OPT2->activeAction(), w->OPT2->actions().value(0));
    w->OPT2->hide();
  }
}

TEST_F(EditPromptsTest, CtrlAndADigitSortByThatColumnAsItsHeadingClickDoes) {
  auto w = Open();
  w->show();
  w->ListView1->setFocus();
  // Each heading click turns the direction: a key press does the third click.
  w->ListView1_ColumnClick(1);
  const QStringList byClick = Column(*w, 1);
  w->ListView1_ColumnClick(1);
  // The two directions must differ for this column, or the comparison after the key press could
  // not show a turn.
  ASSERT_NE(Column(*w, 1), byClick);
  // The digit counts columns from 1, so Ctrl+2 sorts column 1. As the third change of direction it
  // gives the order of the first click again.
  QTest::keyClick(w->ListView1, Qt::Key_2, Qt::ControlModifier);
  EXPECT_EQ(Column(*w, 1), byClick);
  EXPECT_TRUE(w->ListView1->header()->isSortIndicatorShown());
  EXPECT_EQ(w->ListView1->header()->sortIndicatorSection(), 1);
}

// ---- The window

TEST_F(EditPromptsTest, TheMainWindowsMenuOpensTheLoadedEditor) {
  // The start value -1 would remain if the window never opened, and so differs from an empty list.
  int rows = -1;
  QString menu;
  Ui().OnModal(tables::PromptsEditorName, [&](QWidget& window) {
    auto& editor = static_cast<EditPrompts&>(window);
    rows = editor.ListView1->topLevelItemCount();
    // A separator has an empty text and adds just its bar, which is why the expected menu holds
    // "||" before the exit entry.
    for (QAction* a : editor.OPT->actions()) menu += a->text() + "|";
    return 0;
  });
  // The rows are counted inside the callback, so the 6 shows that the editor was loaded before it
  // was opened.
  tables::ShowPromptsEditor();
  EXPECT_EQ(rows, 6);
  EXPECT_EQ(menu, "&Add new prompt|De&lete prompt||E&xit|");
}

TEST_F(EditPromptsTest, IsLaidOutWithItsControlsInside) {
  auto w = Open();
  w->show();
  const QImage shot = w->grab().toImage();
  ASSERT_FALSE(shot.isNull());
  // A grabbed picture is measured in device pixels, so the window's size is scaled before the
  // comparison.
  EXPECT_EQ(shot.size(), w->size() * w->devicePixelRatio());
  const QRect client = w->rect();
  const QList<QWidget*> controls = {w->SkinLabel1, w->ListView1,   w->SkinLabel6,  w->SkinLabel3,  w->Text1,
                                    w->SkinLabel4, w->Text2,       w->Frame1,      w->SkinButton1, w->SkinButton2,
                                    w->SkinButton3, w->SkinButton4, w->SkinButton5};
  for (QWidget* c : controls) {
    // The position is mapped to the window, because geometry() would be relative to whatever
    // widget holds the control.
    const QRect r(c->mapTo(w.get(), QPoint(0, 0)), c->size());
    EXPECT_TRUE(client.contains(r)) << c->objectName().toStdString();
    // The menu bar lies inside the window's own area, so being within that area is not enough; a
    // control must also start below the bar.
    EXPECT_GE(r.top(), w->MenuBar->geometry().bottom()) << c->objectName().toStdString();
  }
  const QList<QWidget*> inFrame = {w->Text3, w->Command5, w->Label2};
  for (QWidget* c : inFrame) {
    // These three are placed in the frame's coordinates, so they are held against the frame's
    // rectangle and not the window's.
    EXPECT_TRUE(w->Frame1->rect().contains(c->geometry())) << c->objectName().toStdString();
  }
  EXPECT_EQ(w->SkinButton4->text(), "Edit Action");
  EXPECT_EQ(w->Frame1->title(), "Prompt Type");
  // The list stands left of the boxes and the buttons.
  EXPECT_LT(w->ListView1->geometry().right(), w->Text1->geometry().left());
  w->hide();
}

}  // namespace
