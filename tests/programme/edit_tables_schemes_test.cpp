// The scheme editor on a copy of the sample building ("QUICK" with five
// buttons, "STD" with ten): loading, the five/ten button, the save with its
// slot rules and messages, New, the delete, stepping and lookups, the keys,
// the room type choice, the prompt list with its ticks, weights and sort, the
// rewrite of the room type's prompts, saves and deletes that fail half-way,
// and the window as laid out.
#include <gtest/gtest.h>

#include <QStyle>
#include <QTest>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

#include <array>
#include <memory>

#include "common/lookup_box.h"
#include "programme/edit_tables_schemes.h"
#include "programme/palm_map.h"
#include "programme/programme_fixture.h"
#include "programme/programme_state.h"
#include "support/layout_check.h"
#include "tables/editors.h"

namespace {

using programme::EditTables_Schemes;
using testsupport::UiCallKind;

// Exercises the audit scheme editor by calling its handlers, sending key events and answering its
// dialogs, then checks the window against the stored tables. A scheme is one row of Scheme Names,
// with ten score values and texts and a five or ten button setting, plus rows of Scheme Prompts
// that tie prompts and weights to a room type. Column, Ticked, SlotTexts and SlotValues read the
// window; SchemeRow, Rows and SchemeRowCount read the database. Ticks, weights and slots are held
// in the window until a save writes them, while the button count and the sort direction outlive a
// window.
class SchemesTest : public programmetest::ProgrammeTest {
 protected:
  std::unique_ptr<EditTables_Schemes> Open() {
    auto w = std::make_unique<EditTables_Schemes>();
    // Both handlers are called by hand because the window is not shown here. Load has to come
    // first, as it would when a form opens.
    w->Form_Load();
    w->Form_Activate();
    return w;
  }
  // A scheme's row: "description|values|texts|buttons", "" when it has none.
  static QString SchemeRow(const QString& number) {
    // Columns are found by name, so their order in the table does not matter. The column numbers
    // run from 0 to 9, while STD's default texts count from 1: "Score Text 0" holds "Score 1".
    const dao::QueryResult r = database::BuildingDb->OpenQuery(
        QStringLiteral("SELECT * FROM [Scheme Names] WHERE [Scheme Number] = ?"), {number});
    if (r.rows.empty()) return {};
    const auto& row = r.rows.at(0);
    QStringList values, texts;
    for (int i = 0; i < 10; ++i) {
      values << row.at(r.fieldNames.indexOf(QStringLiteral("Score%1").arg(i))).toString();
      texts << row.at(r.fieldNames.indexOf(QStringLiteral("Score Text %1").arg(i))).toString();
    }
    return row.at(r.fieldNames.indexOf("Description")).toString() + "|" + values.join(",") + "|" + texts.join(",") + "|" +
           row.at(r.fieldNames.indexOf("Show510Prompts")).toString();
  }
  // The scheme's rows of a room type as "prompt:weight", in the order added.
  static QStringList Rows(const QString& number, const QString& roomType) {
    // Ordering by rowid gives the order in which the save inserted the rows, which the test of the
    // sorted list relies on.
    const dao::QueryResult r = database::BuildingDb->OpenQuery(
        QStringLiteral("SELECT [Prompt],[Weight] FROM [Scheme Prompts] WHERE [Scheme Number] = ? AND [Room Type] = ? "
                       "ORDER BY rowid"),
        {number, roomType});
    QStringList out;
    for (const auto& row : r.rows) out << row.at(0).toString() + ":" + row.at(1).toString();
    return out;
  }
  // Counts over all room types together, unlike Rows, so that a delete can be shown to leave
  // nothing behind anywhere.
  static long long SchemeRowCount(const QString& number) {
    return database::BuildingDb
        ->OpenQuery(QStringLiteral("SELECT count(*) FROM [Scheme Prompts] WHERE [Scheme Number] = ?"), {number})
        .rows.at(0)
        .at(0)
        .toLong();
  }
  // Column 0 holds the prompt's code, 2 its weight and 3 the letter of its kind.
  static QStringList Column(const EditTables_Schemes& w, int column) {
    QStringList out;
    for (int i = 0; i < w.ListView1->topLevelItemCount(); ++i) out << w.ListView1->topLevelItem(i)->text(column);
    return out;
  }
  // The ticked codes, in list order.
  static QStringList Ticked(const EditTables_Schemes& w) {
    QStringList out;
    for (int i = 0; i < w.ListView1->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* row = w.ListView1->topLevelItem(i);
      if (row->checkState(0) == Qt::Checked) out << row->text(0);
    }
    return out;
  }
  // Adds a failure that names the code before returning null, so the log tells which row was
  // expected in the list.
  static QTreeWidgetItem* Row(const EditTables_Schemes& w, const QString& code) {
    for (int i = 0; i < w.ListView1->topLevelItemCount(); ++i) {
      if (w.ListView1->topLevelItem(i)->text(0) == code) return w.ListView1->topLevelItem(i);
    }
    ADD_FAILURE() << "no row " << code.toStdString();
    return nullptr;
  }
  // Sets the state directly, with no click or key behind it. The test that needs the status line's
  // count after this calls ListView1_LeftMouseUp itself.
  static void Tick(const EditTables_Schemes& w, const QString& code, bool on) {
    Row(w, code)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
  }
  // The selection is cleared first so that exactly one row is selected and the popup's handler has
  // no choice between rows.
  static void Select(const EditTables_Schemes& w, const QString& code) {
    w.ListView1->clearSelection();
    Row(w, code)->setSelected(true);
  }
  static QStringList SlotTexts(const EditTables_Schemes& w) {
    QStringList out;
    for (auto* b : w.Text2) out << b->text();
    return out;
  }
  // Text3 holds the values and Text2 the texts, both indexed by slot from 0 to 9 whether or not
  // the slot is enabled.
  static QStringList SlotValues(const EditTables_Schemes& w) {
    QStringList out;
    for (auto* b : w.Text3) out << b->text();
    return out;
  }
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
  // The handler answers the scheme lookup and the room type lookup alike, since both open the same
  // window. An empty answer returns 0 as a cancel.
  void AnswerLookup(const QString& answer) {
    Ui().OnModal("New_SelectionBox_Database", [answer](QWidget&) {
      common::LookupRequest[2] = answer;
      return answer.isEmpty() ? 0 : 1;
    });
  }
  static void EmptySchemes() {
    // Works through the program's own shared recordset. It returns to the first record before each
    // delete, so it does not depend on where the last delete left the position.
    dao::Recordset& schemes = *database::TblSchemeNames;
    while (schemes.RecordCount() > 0) {
      schemes.MoveFirst();
      schemes.Delete();
    }
  }
};

const QString kStdTexts = "Score 1,Score 2,Score 3,Score 4,Score 5,Score 6,Score 7,Score 8,Score 9,Score 10";

// ---- Loading

TEST_F(SchemesTest, OpensOnTheFirstSchemeAndTheFirstRoomType) {
  auto w = Open();
  EXPECT_EQ(w->windowTitle(), "Edit audit schemes");
  EXPECT_EQ(w->Text1[0]->text(), "QUICK");
  EXPECT_EQ(w->Text1[1]->text(), "QUICK CHECK");
  EXPECT_EQ(w->Text1[2]->text(), "CLASS");
  EXPECT_EQ(w->Label4->text(), "CLASSROOM");
  // The caption is the number itself, and ScoreChoiceCount is its program-wide copy.
  EXPECT_EQ(w->Command5->text(), "5");
  EXPECT_EQ(programme::ScoreChoiceCount, 5);
  // With five buttons only the even slots 0, 2, 4, 6 and 8 are in use. QUICK's odd slots hold 0
  // and "-", and their boxes are disabled.
  EXPECT_EQ(SlotValues(*w).join(","), "2,0,4,0,6,0,8,0,10,0");
  EXPECT_EQ(SlotTexts(*w).join(","), "Score 1,-,Score 3,-,Score 5,-,Score 7,-,Score 9,-");
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(w->Text2[i]->isEnabled(), i % 2 == 0) << i;
    EXPECT_EQ(w->Text3[i]->isEnabled(), i % 2 == 0) << i;
  }
  EXPECT_EQ(Column(*w, 0), QStringList({"00001", "00002", "00003", "00010", "00020", "00030"}));
  // The list shows every prompt and not just the scheme's. 00002 carries the weight 1 stored for
  // QUICK in CLASS, while the rows outside the scheme show 5.
  EXPECT_EQ(Column(*w, 2), QStringList({"5", "1", "5", "5", "5", "5"}));
  EXPECT_EQ(Column(*w, 3), QStringList({"S", "S", "S", "Q", "R", "P"}));
  EXPECT_EQ(Ticked(*w), QStringList({"00002"}));
  EXPECT_EQ(w->SkinLabel6->text(), "6 prompts total, 1 selected in CLASS");
  EXPECT_FALSE(w->Command3->isHidden());
  EXPECT_EQ(program::FormMessage, "");
}

TEST_F(SchemesTest, AnEmptyTableLeavesTheWindowBlankAndTheStepsFindNothing) {
  EmptySchemes();
  auto w = Open();
  EXPECT_EQ(w->Text1[0]->text(), "");
  EXPECT_EQ(w->Text1[2]->text(), "");
  EXPECT_EQ(w->ListView1->topLevelItemCount(), 0);
  EXPECT_TRUE(w->Command3->isHidden());
  // Both directions are tried, because wrapping to the first and to the last record are separate
  // ways to run into an empty table.
  w->Command13_Click(0);
  EXPECT_EQ(w->Text1[0]->text(), "");
  w->Command13_Click(1);
  EXPECT_EQ(w->Text1[0]->text(), "");
  EXPECT_EQ(w->Text1[1]->text(), "");
}

TEST_F(SchemesTest, NullFieldsLoadAsTenButtonsTheValueAsTextAndZero) {
  OtherConnection(
      "UPDATE [Scheme Names] SET [Show510Prompts] = NULL, [Score Text 3] = NULL, [Score5] = NULL "
      "WHERE [Scheme Number] = 'STD'");
  auto w = Open();
  w->GetScheme("STD");
  EXPECT_EQ(w->Command5->text(), "10");
  EXPECT_EQ(programme::ScoreChoiceCount, 10);
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(w->Text2[i]->isEnabled()) << i;
  // The text column numbered 3 belongs to the fourth slot, so the missing text is replaced by that
  // slot's default value, 4. The missing value in column 5 becomes 0 in the sixth slot.
  EXPECT_EQ(w->Text2[3]->text(), "4");
  EXPECT_EQ(w->Text3[5]->text(), "0");
  ASSERT_TRUE(w->SkinButton3_Click());
  // The save stores the replacements, so the nulls are gone afterwards: text "4", value 0 and ten
  // buttons.
  EXPECT_EQ(SchemeRow("STD"),
            "STANDARD|1,2,3,4,5,0,7,8,9,10|Score 1,Score 2,Score 3,4,Score 5,Score 6,Score 7,Score 8,Score 9,Score "
            "10|10");
}

// The five/ten button is heard by what it sets, its number apart: its
// caption alone ("5") said nothing of its purpose.
TEST_F(SchemesTest, TheButtonIsNamedByWhatItSetsAndDescribedByItsNumber) {
  auto w = Open();
  // Qt owns the interface and keeps it for the widget's lifetime, so it is not deleted here and
  // can be asked again after each click.
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w->Command5);
  ASSERT_NE(face, nullptr);
  for (const char* expected : {"5", "10", "5"}) {
    SCOPED_TRACE(expected);
    EXPECT_EQ(w->Command5->text(), expected);
    EXPECT_EQ(face->text(QAccessible::Name), "Palm score buttons");
    EXPECT_EQ(face->text(QAccessible::Description), expected);
    // The click comes after the checks, so the passes see 5, 10 and 5, and the third click leaves
    // the button on 10 for the check below.
    w->Command5_Click();
  }
  ASSERT_EQ(w->Command5->text(), "10");
  w->GetScheme("QUICK");
  EXPECT_EQ(face->text(QAccessible::Description), "5") << "a scheme loaded tells its own number";
}

TEST_F(SchemesTest, TheButtonTogglesWithoutWritingAndEnablesTheSlots) {
  auto w = Open();
  w->Command5_Click();
  EXPECT_EQ(w->Command5->text(), "10");
  EXPECT_EQ(programme::ScoreChoiceCount, 10);
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(w->Text3[i]->isEnabled()) << i;
  // Only the window and the global count have changed; the stored row still ends in 5 until a
  // save.
  EXPECT_TRUE(SchemeRow("QUICK").endsWith("|5"));
  w->Command5_Click();
  EXPECT_EQ(w->Command5->text(), "5");
  EXPECT_FALSE(w->Text2[9]->isEnabled());
  // The count outlives the window.
  w.reset();
  EXPECT_EQ(programme::ScoreChoiceCount, 5);
}

// ---- The save

struct ValueCase {
  const char* name;
  // What is put into the first value box, and below it the number expected in the database.
  const char* box;
  const char* saved;
};

class SlotValueSave : public SchemesTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(SlotValueSave, SavesTheLeadingNumberRoundedHalfToEven) {
  auto w = Open();
  w->GetScheme("STD");
  w->Text3[0]->setText(GetParam().box);
  ASSERT_TRUE(w->SkinButton3_Click());
  // The prefix includes the next two slots, so "12abc" must give "STANDARD|12,2,3," and a value
  // that spilled into its neighbours would be noticed.
  EXPECT_TRUE(SchemeRow("STD").startsWith(QString("STANDARD|") + GetParam().saved + ",2,3,"));
}

// A half goes to the even neighbour, so 2.5 becomes 2 and 3.5 becomes 4. The last two cases are
// the ends of the signed 16-bit range and must still be accepted.
INSTANTIATE_TEST_SUITE_P(Cases, SlotValueSave,
                         ::testing::Values(ValueCase{"NumberThenLetters", "12abc", "12"},
                                           ValueCase{"Letters", "abc", "0"}, ValueCase{"HalfDown", "2.5", "2"},
                                           ValueCase{"HalfUp", "3.5", "4"}, ValueCase{"Negative", "-7", "-7"},
                                           ValueCase{"Lowest", "-32768", "-32768"},
                                           ValueCase{"Highest", "32767", "32767"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SchemesTest, AValueOutsideSixteenBitsIsRefusedAndNothingWritten) {
  // The first two lie one step outside the range. "1e9" checks that an exponent is read as part of
  // the number; cut off at the letter it would be 1 and pass.
  for (const char* value : {"32768", "-32769", "1e9"}) {
    auto w = Open();
    w->GetScheme("STD");
    const QString before = SchemeRow("STD");
    // A valid change beside the bad value shows that the check runs before anything is written,
    // because the description must stay as it was too.
    w->Text1[1]->setText("CHANGED");
    w->Text3[4]->setText(value);
    Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT SAVE");
    EXPECT_FALSE(w->SkinButton3_Click()) << value;
    const testsupport::UiCall call = Ui().Last(UiCallKind::MsgBox);
    EXPECT_EQ(call.text, "Please enter a score between -32768 and 32767.");
    EXPECT_EQ(call.icon, ui::Icon::Exclamation);
    EXPECT_EQ(w->focusWidget(), w->Text3[4]);
    EXPECT_EQ(SchemeRow("STD"), before);
  }
}

TEST_F(SchemesTest, TextsSaveUntrimmedAndABlankTextAsADash) {
  auto w = Open();
  w->GetScheme("STD");
  // The blanks around a text are kept, but a text of blanks only counts as empty and becomes a
  // dash. The description, in contrast, is trimmed.
  w->Text2[0]->setText("  good  ");
  w->Text2[1]->setText("   ");
  w->Text2[2]->setText("");
  w->Text1[1]->setText("  STANDARD TWO ");
  ASSERT_TRUE(w->SkinButton3_Click());
  EXPECT_EQ(SchemeRow("STD"),
            "STANDARD TWO|1,2,3,4,5,6,7,8,9,10|  good  ,-,-,Score 4,Score 5,Score 6,Score 7,Score 8,Score 9,Score "
            "10|10");
  // After a successful save the box shows the dash that was stored, so the window and the row
  // agree.
  EXPECT_EQ(w->Text2[1]->text(), "-");
  EXPECT_EQ(w->Text2[0]->text(), "  good  ");
}

TEST_F(SchemesTest, TheSaveRefusesAnEmptyNumberOrDescription) {
  struct Case {
    const char* number;
    const char* description;
    const char* text;
    int focus;  // index of Text1
  };
  // The bad field is blank in both cases and not empty, so the check has to trim. The number is
  // checked first, which is why the second case supplies one.
  for (const Case& c : {Case{" ", "X", "Please enter a scheme number.", 0},
                        Case{"NEW", "  ", "Please enter a scheme name.", 1}}) {
    auto w = Open();
    w->Text1[0]->setText(c.number);
    w->Text1[1]->setText(c.description);
    Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT SAVE");
    EXPECT_FALSE(w->SkinButton3_Click());
    EXPECT_EQ(Ui().Last(UiCallKind::MsgBox).text, c.text);
    EXPECT_EQ(Ui().Last(UiCallKind::MsgBox).icon, ui::Icon::Exclamation);
    EXPECT_EQ(w->focusWidget(), w->Text1[c.focus]);
  }
  EXPECT_EQ(CountAll("Scheme Names"), 2);
}

// A real message box closes and the window becomes active again: the focus
// stays in the name box that the save refused, where the next typing goes.
TEST_F(SchemesTest, TheFocusReturnsToTheRefusedNameBoxWhenTheRealBoxCloses) {
  auto w = Open();
  w->Text1[0]->setText("NEW");
  w->Text1[1]->setText("  ");
  // A scripted answer opens no window and so takes no focus away. The helper lets a real box open
  // and close, then reports where the focus ended and which title the box had.
  const auto [focus, title] = WithRealMessageBox(*w, [&] { EXPECT_FALSE(w->SkinButton3_Click()); });
  EXPECT_EQ(title, "CANNOT SAVE");
  EXPECT_EQ(focus, w->Text1[1]) << (focus ? focus->objectName().toStdString() + " " + focus->metaObject()->className() : "none");
  EXPECT_EQ(w->Text1[0]->text(), "NEW");
  EXPECT_EQ(CountAll("Scheme Names"), 2);
}

TEST_F(SchemesTest, ANewNumberKeepsTheSlotsOfTheSchemeBeforeAndTheSaveCopiesThem) {
  auto w = Open();
  w->GetScheme("STD");
  w->Text1[0]->clear();
  Type(w->Text1[0], "new1");
  EXPECT_EQ(w->Text1[0]->text(), "NEW1");
  // Enter looks the number up. As no scheme has it, the description, room type and list are
  // emptied, but the ten slots stay as STD left them.
  Enter(w->Text1[0]);
  EXPECT_EQ(w->Text1[1]->text(), "");
  EXPECT_EQ(w->Text1[2]->text(), "");
  EXPECT_EQ(w->ListView1->topLevelItemCount(), 0);
  EXPECT_EQ(w->focusWidget(), w->Text1[1]);
  EXPECT_EQ(SlotTexts(*w).join(","), kStdTexts);
  Type(w->Text1[1], "copied");
  EXPECT_EQ(w->Text1[1]->text(), "COPIED");
  // With no room type the save writes only the scheme's row.
  ASSERT_TRUE(w->SkinButton3_Click());
  // The values, texts and button setting all come from STD, so typing a new number over a loaded
  // scheme is a way of copying its slots.
  EXPECT_EQ(SchemeRow("NEW1"), "COPIED|1,2,3,4,5,6,7,8,9,10|" + kStdTexts + "|10");
  EXPECT_EQ(SchemeRowCount("NEW1"), 0);
  // The status line is still rewritten by the save; its empty end is the missing room type.
  EXPECT_EQ(w->SkinLabel6->text(), "0 prompts total, 0 selected in ");
}

TEST_F(SchemesTest, NewEmptiesTheBoxesAndKeepsTheSlotsButtonAndStatus) {
  auto w = Open();
  // Taken before the action so that the later comparison shows the status line left alone,
  // although the list it describes is emptied.
  const QString status = w->SkinLabel6->text();
  w->OPT_ADDNEW->trigger();
  EXPECT_EQ(w->Text1[0]->text(), "");
  EXPECT_EQ(w->Text1[1]->text(), "");
  EXPECT_EQ(w->Text1[2]->text(), "");
  EXPECT_EQ(w->Label4->text(), "");
  EXPECT_EQ(w->ListView1->topLevelItemCount(), 0);
  EXPECT_TRUE(w->Command3->isHidden());
  EXPECT_EQ(w->Command5->text(), "5");
  EXPECT_EQ(w->Text2[0]->text(), "Score 1");
  EXPECT_EQ(w->SkinLabel6->text(), status);
  EXPECT_EQ(w->focusWidget(), w->Text1[0]);
}

// ---- The keys

TEST_F(SchemesTest, CodeBoxesTakeOnlyCodeCharactersTypedOrPasted) {
  auto w = Open();
  // Index 0 is the scheme number and 2 the room type; both follow the same rule for codes.
  for (int index : {0, 2}) {
    kit::EntryBox* box = w->Text1[index];
    box->clear();
    // The blank and the underscore are dropped, while letters, digits and the hyphen stay, which
    // gives "AB1-".
    Type(box, "a b_1-");
    EXPECT_EQ(box->text(), "AB1-") << index;
    box->clear();
    box->Paste("ab-2");
    EXPECT_EQ(box->text(), "AB-2") << index;
    // One character that is not allowed refuses the whole paste, so the box keeps "AB-2" and does
    // not gain "XY".
    box->Paste("x y");
    EXPECT_EQ(box->text(), "AB-2") << index;
    // Length is treated differently from a bad character: the paste is cut to the box's eight
    // characters and not refused.
    box->Paste("toolongcode");
    EXPECT_EQ(box->text().size(), 8) << index;
  }
  // The description is upper-cased, the score texts keep their case.
  w->Text1[1]->clear();
  Type(w->Text1[1], "a b");
  EXPECT_EQ(w->Text1[1]->text(), "A B");
  w->Text2[0]->clear();
  Type(w->Text2[0], "Fair ok");
  EXPECT_EQ(w->Text2[0]->text(), "Fair ok");
}

TEST_F(SchemesTest, EnterInTheSlotsMovesToTheNextEnabledSlot) {
  auto w = Open();  // QUICK: five buttons
  w->Text2[0]->setFocus();
  Enter(w->Text2[0]);
  // The next slot, 1, is disabled with five buttons, so the focus stays where it is and does not
  // jump on to slot 2.
  EXPECT_EQ(w->focusWidget(), w->Text2[0]);
  w->Text3[8]->setFocus();
  Enter(w->Text3[8]);
  EXPECT_EQ(w->focusWidget(), w->Text3[8]);
  w->GetScheme("STD");
  w->Text2[9]->setFocus();
  Enter(w->Text2[9]);
  // With all ten enabled the last slot wraps to the first, and the focus stays within the column
  // of texts.
  EXPECT_EQ(w->focusWidget(), w->Text2[0]);
  w->Text3[3]->setFocus();
  Enter(w->Text3[3]);
  EXPECT_EQ(w->focusWidget(), w->Text3[4]);
}

TEST_F(SchemesTest, LeavingAnEmptySlotFillsItIn) {
  auto w = Open();
  w->Text2[2]->setText("  ");
  w->Text3[2]->setText("");
  // The handlers are called directly, since setText moves no focus. An empty or blank text turns
  // into "-" and an empty value into "0", the same fillings the save uses.
  w->Text2_LostFocus(2);
  w->Text3_LostFocus(2);
  EXPECT_EQ(w->Text2[2]->text(), "-");
  EXPECT_EQ(w->Text3[2]->text(), "0");
}

TEST_F(SchemesTest, EnterInTheDescriptionSavesAndMovesToTheNextRoomType) {
  auto w = Open();
  Tick(*w, "00001", true);
  w->Text1[1]->setText("QUICKER");
  // One key does two things, and their order matters: the save must run before the step, because
  // loading the next room type discards the unsaved tick on 00001.
  Enter(w->Text1[1]);
  EXPECT_EQ(SchemeRow("QUICK").section('|', 0, 0), "QUICKER");
  EXPECT_EQ(Rows("QUICK", "CLASS"), QStringList({"00001:5", "00002:1"}));
  EXPECT_EQ(w->Text1[2]->text(), "OFFICE");
  // These are the ticks stored for OFFICE. 00001, ticked for CLASS a moment ago, must not be
  // carried over.
  EXPECT_EQ(Ticked(*w), QStringList({"00002"}));
}

// ---- Delete

TEST_F(SchemesTest, TheDeleteRemovesTheSchemeWithItsPromptsAndKeepsTheAudits) {
  auto w = Open();
  w->GetScheme("STD");
  const long long audits = CountAll("Audit Main");
  // Guards the test itself: the later check for 0 would mean nothing if STD had no prompt rows to
  // begin with.
  ASSERT_EQ(SchemeRowCount("STD"), 12);
  Ui().ExpectMsgBox(ui::Answer::No, "DELETE SCHEME?");
  w->OPT_DELETE_Click();
  EXPECT_EQ(Ui().Last(UiCallKind::MsgBox).text, "Delete scheme STD?");
  EXPECT_EQ(Ui().Last(UiCallKind::MsgBox).buttons, ui::Buttons::YesNo);
  EXPECT_EQ(Ui().Last(UiCallKind::MsgBox).defaultButton, ui::Answer::No);
  EXPECT_EQ(Ui().Last(UiCallKind::MsgBox).icon, ui::Icon::Question);
  EXPECT_FALSE(SchemeRow("STD").isEmpty());
  Ui().ExpectMsgBox(ui::Answer::Yes, "DELETE SCHEME?");
  w->OPT_DELETE_Click();
  EXPECT_TRUE(SchemeRow("STD").isEmpty());
  EXPECT_EQ(SchemeRowCount("STD"), 0);
  EXPECT_EQ(SchemeRowCount("QUICK"), 3);
  // Audits already recorded are kept when their scheme goes, so their number must not change.
  EXPECT_EQ(CountAll("Audit Main"), audits);
  EXPECT_EQ(w->Text1[0]->text(), "");
  EXPECT_EQ(w->ListView1->topLevelItemCount(), 0);
}

TEST_F(SchemesTest, TheDeleteRefusesAnEmptyOrUnknownNumber) {
  auto w = Open();
  // Neither case queues an answer to the delete question, since the number is checked before the
  // user is asked.
  for (const auto& [number, text] : {std::pair{"", "Please enter a scheme number."},
                                     std::pair{"NOPE", "Scheme does not exist."}}) {
    w->Text1[0]->setText(number);
    Ui().ExpectMsgBox(ui::Answer::OK, "INVALID SCHEME");
    w->OPT_DELETE_Click();
    EXPECT_EQ(Ui().Last(UiCallKind::MsgBox).text, text);
    EXPECT_EQ(Ui().Last(UiCallKind::MsgBox).icon, ui::Icon::Exclamation);
    EXPECT_EQ(w->focusWidget(), w->Text1[0]);
  }
  EXPECT_EQ(CountAll("Scheme Names"), 2);
}

// ---- Failures half-way

TEST_F(SchemesTest, ASaveThatFailsHalfWayChangesNothing) {
  // The trigger lets the scheme's row and the prompts 00001 and 00002 through and aborts at 00003,
  // so the save has real work to undo.
  OtherConnection(
      "CREATE TRIGGER refuse AFTER INSERT ON [Scheme Prompts] WHEN NEW.[Prompt] = '00003' "
      "BEGIN SELECT RAISE(ABORT, 'refused by the test.'); END");
  auto w = Open();
  w->Text1[1]->setText("RENAMED");
  // A successful save would turn this blank into "-". That it is still blank at the end shows that
  // the boxes are not touched when the write fails.
  w->Text2[0]->setText(" ");
  Tick(*w, "00001", true);
  Tick(*w, "00003", true);
  const QString before = SchemeRow("QUICK");
  Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT SAVE");
  EXPECT_FALSE(w->SkinButton3_Click());
  EXPECT_TRUE(Ui().Last(UiCallKind::MsgBox).text.startsWith("The scheme QUICK could not be saved: "));
  EXPECT_TRUE(Ui().Last(UiCallKind::MsgBox).text.endsWith("."));
  // The trigger's text brings its own full stop, so a message that always added one would end in
  // two.
  EXPECT_FALSE(Ui().Last(UiCallKind::MsgBox).text.endsWith(".."));
  EXPECT_EQ(SchemeRow("QUICK"), before);
  EXPECT_EQ(Rows("QUICK", "CLASS"), QStringList({"00002:1"}));
  // The boxes and the list stay as they were.
  EXPECT_EQ(w->Text1[1]->text(), "RENAMED");
  EXPECT_EQ(w->Text2[0]->text(), " ");
  EXPECT_EQ(Ticked(*w), QStringList({"00001", "00002", "00003"}));
}

TEST_F(SchemesTest, ADeleteThatFailsHalfWayChangesNothing) {
  // Only the rows for REST are refused. STD has rows for other room types too, and any already
  // removed must come back with the scheme's own row.
  OtherConnection(
      "CREATE TRIGGER refuse BEFORE DELETE ON [Scheme Prompts] WHEN OLD.[Room Type] = 'REST' "
      "BEGIN SELECT RAISE(ABORT, 'refused by the test.'); END");
  auto w = Open();
  w->GetScheme("STD");
  Ui().ExpectMsgBox(ui::Answer::Yes, "DELETE SCHEME?");
  Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT DELETE");
  w->OPT_DELETE_Click();
  EXPECT_TRUE(Ui().Last(UiCallKind::MsgBox).text.startsWith("The scheme STD could not be deleted: "));
  EXPECT_FALSE(SchemeRow("STD").isEmpty());
  EXPECT_EQ(SchemeRowCount("STD"), 12);
  EXPECT_EQ(w->Text1[0]->text(), "STD");
  // The window is cleared only after a delete that worked, so the scheme is still there to try
  // again.
  EXPECT_EQ(w->ListView1->topLevelItemCount(), 6);
}

// ---- Stepping and lookups

TEST_F(SchemesTest, TheStepsWrapAndKeepTheRoomType) {
  auto w = Open();  // QUICK, CLASS
  // For schemes button 0 steps forward and 1 steps back. The room type buttons are numbered the
  // other way round.
  w->Command13_Click(0);
  EXPECT_EQ(w->Text1[0]->text(), "STD");
  EXPECT_EQ(w->Text1[2]->text(), "CLASS");
  EXPECT_EQ(Ticked(*w), QStringList({"00001", "00002", "00003", "00030"}));
  w->Command13_Click(0);  // from the last to the first
  EXPECT_EQ(w->Text1[0]->text(), "QUICK");
  w->Command13_Click(1);  // from the first to the last
  EXPECT_EQ(w->Text1[0]->text(), "STD");
  w->Text1[0]->setText("ZZZ");
  w->Command13_Click(1);  // an unknown number: the last
  EXPECT_EQ(w->Text1[0]->text(), "STD");
  w->Text1[0]->setText("ZZZ");
  w->Command13_Click(0);  // an unknown number: the first
  EXPECT_EQ(w->Text1[0]->text(), "QUICK");
}

TEST_F(SchemesTest, TheSchemeLookupAsksForTheSchemesAndLoadsWithoutRoomType) {
  auto w = Open();
  std::array<QString, 11> request;
  QString formMessage;
  Ui().OnModal("New_SelectionBox_Database", [&](QWidget&) {
    // Copied before the answer is put into LookupRequest[2], because the array is shared and the
    // request would be lost otherwise.
    request = common::LookupRequest;
    formMessage = program::FormMessage;
    common::LookupRequest[2] = "STD";
    return 1;
  });
  w->Command4_Click();
  EXPECT_EQ(formMessage, "SQL_Defined");
  EXPECT_EQ(request[0], DataFolder() + "ZNT_SAMPLE.MDB");
  EXPECT_EQ(request[1],
            "SELECT DISTINCTROW [Scheme Number],[Description] FROM [Scheme Names] GROUP BY "
            "[Scheme Number],[Description]");
  EXPECT_EQ(request[2], "QUICK");
  EXPECT_EQ(request[3], "Scheme Number,Description");
  EXPECT_EQ(request[4], "5400");
  EXPECT_EQ(request[5], "Scheme Number:");
  EXPECT_EQ(request[6], "10");
  EXPECT_EQ(request[8], "Scheme Names");
  EXPECT_EQ(request[9], "Scheme Number");
  EXPECT_EQ(request[10], "Description");
  EXPECT_EQ(w->Text1[0]->text(), "STD");
  EXPECT_EQ(w->Text1[1]->text(), "STANDARD");
  // Choosing a scheme empties the room type and the list, unlike the step buttons, which keep the
  // type. The focus goes to the room type box as the next thing to fill in.
  EXPECT_EQ(w->Text1[2]->text(), "");
  EXPECT_EQ(w->Label4->text(), "");
  EXPECT_EQ(w->ListView1->topLevelItemCount(), 0);
  EXPECT_EQ(w->focusWidget(), w->Text1[2]);
  EXPECT_EQ(program::FormMessage, "");
  // Runs the captured statement itself, which proves that it is valid for this database and
  // returns one row for each of the two schemes.
  EXPECT_EQ(database::BuildingDb->OpenQuery(request[1]).count(), 2);
}

TEST_F(SchemesTest, ACancelledLookupChangesNothing) {
  auto w = Open();
  AnswerLookup("");
  w->Command4_Click();
  // The same cancelling handler answers this second lookup, the one for room types.
  w->Command1_Click();
  EXPECT_EQ(w->Text1[0]->text(), "QUICK");
  EXPECT_EQ(w->Text1[2]->text(), "CLASS");
  EXPECT_EQ(w->ListView1->topLevelItemCount(), 6);
}

// ---- The room type

TEST_F(SchemesTest, TheRoomTypeStepsWrapAndAnUnknownTypeStays) {
  auto w = Open();  // CLASS
  struct Step {
    int button;
    const char* type;
    const char* label;
  };
  // Button 1 goes forward through CLASS, OFFICE and REST and button 0 goes back. The third and
  // fourth steps cross the ends in either direction.
  for (const Step& s : {Step{1, "OFFICE", "OFFICE"}, Step{1, "REST", "RESTROOM"}, Step{1, "CLASS", "CLASSROOM"},
                        Step{0, "REST", "RESTROOM"}, Step{0, "OFFICE", "OFFICE"}}) {
    w->Command2_Click(s.button);
    EXPECT_EQ(w->Text1[2]->text(), s.type);
    EXPECT_EQ(w->Label4->text(), s.label);
  }
  EXPECT_EQ(Ticked(*w), QStringList({"00002"}));
  // A type outside the table has no neighbour to step to, so the code stays and the label still
  // describes the last known type, OFFICE.
  w->Text1[2]->setText("GYM");
  w->Command2_Click(1);
  EXPECT_EQ(w->Text1[2]->text(), "GYM");
  EXPECT_EQ(w->Label4->text(), "OFFICE");
}

TEST_F(SchemesTest, TheRoomTypeLookupAndEnterLoadTheType) {
  auto w = Open();
  std::array<QString, 11> request;
  Ui().OnModal("New_SelectionBox_Database", [&](QWidget&) {
    request = common::LookupRequest;
    common::LookupRequest[2] = "REST";
    return 1;
  });
  w->Command1_Click();
  EXPECT_EQ(request[1],
            "SELECT DISTINCTROW [Room Type],[Description] FROM [Room Types] GROUP BY [Room Type],[Description]");
  EXPECT_EQ(request[2], "CLASS");
  EXPECT_EQ(request[5], "Room Type:");
  EXPECT_EQ(w->Text1[2]->text(), "REST");
  EXPECT_EQ(w->Label4->text(), "RESTROOM");
  EXPECT_EQ(Ticked(*w), QStringList({"00010"}));
  // A type that "Room Types" lacks: every prompt unticked, and the save writes it.
  w->Text1[2]->setText("GYM");
  // Enter loads a typed type without checking it against the table, so the list is filled but the
  // label keeps RESTROOM.
  Enter(w->Text1[2]);
  EXPECT_EQ(w->Label4->text(), "RESTROOM");
  EXPECT_EQ(w->ListView1->topLevelItemCount(), 6);
  EXPECT_TRUE(Ticked(*w).isEmpty());
  EXPECT_EQ(w->SkinLabel6->text(), "6 prompts total, 0 selected in GYM");
  Tick(*w, "00003", true);
  ASSERT_TRUE(w->SkinButton3_Click());
  // 00003 is written with the weight its row shows, 5, as nobody changed it.
  EXPECT_EQ(Rows("QUICK", "GYM"), QStringList({"00003:5"}));
}

TEST_F(SchemesTest, WithoutANumberAChosenRoomTypeIsEmptiedAgain) {
  auto w = Open();
  // SkinButton2 starts a new scheme and leaves the number empty. Prompts belong to a scheme and a
  // room type together, so a type alone has nothing to load and is taken out again.
  w->SkinButton2_Click();
  AnswerLookup("OFFICE");
  w->Command1_Click();
  EXPECT_EQ(w->Text1[2]->text(), "");
  EXPECT_EQ(w->focusWidget(), w->Text1[1]);
  w->Text1[2]->setText("REST");
  Enter(w->Text1[2]);
  EXPECT_EQ(w->Text1[2]->text(), "");
  EXPECT_EQ(w->ListView1->topLevelItemCount(), 0);
}

// ---- Ticks and the list

TEST_F(SchemesTest, ATickIsLostByMovingOnAndKeptBySaving) {
  auto w = Open();
  Tick(*w, "00001", true);
  // Stepping to the next type and back reloads CLASS from the database, which drops the tick that
  // was never saved.
  w->Command2_Click(1);
  w->Command2_Click(0);
  EXPECT_EQ(Ticked(*w), QStringList({"00002"}));
  Tick(*w, "00001", true);
  // Changes the weight in its list column as the popup would, so the save has to take it from the
  // row and not from the prompt's default.
  Row(*w, "00001")->setText(2, "7");
  ASSERT_TRUE(w->SkinButton3_Click());
  w->Command2_Click(1);
  w->Command2_Click(0);
  EXPECT_EQ(Ticked(*w), QStringList({"00001", "00002"}));
  EXPECT_EQ(Row(*w, "00001")->text(2), "7");
}

TEST_F(SchemesTest, ShowSelectedOnlyListsTheTickedRowsAndUntickingRemovesOnSave) {
  auto w = Open();
  w->GetScheme("STD");  // STD, CLASS: four rows
  w->Check1->setChecked(true);
  // setChecked alone is not a user's click here, so the handler is called to refill the list.
  w->Check1_Click();
  EXPECT_EQ(Column(*w, 0), QStringList({"00001", "00002", "00003", "00030"}));
  EXPECT_EQ(w->SkinLabel6->text(), "4 prompts total, 4 selected in CLASS");
  Tick(*w, "00003", false);
  w->ListView1_LeftMouseUp();
  // The unticked row stays in the list until it is filled again, hence still 4 in total but 3
  // selected.
  EXPECT_EQ(w->SkinLabel6->text(), "4 prompts total, 3 selected in CLASS");
  ASSERT_TRUE(w->SkinButton3_Click());
  // The save rewrites the type's rows from the ticked ones, so the unticked 00003 disappears from
  // the table while the others keep their weights.
  EXPECT_EQ(Rows("STD", "CLASS"), QStringList({"00001:1", "00002:2", "00030:1"}));
  // A room type without rows: an empty list.
  w->Text1[2]->setText("GYM");
  Enter(w->Text1[2]);
  EXPECT_EQ(w->ListView1->topLevelItemCount(), 0);
  EXPECT_EQ(w->SkinLabel6->text(), "0 prompts total, 0 selected in GYM");
  // Without a number the box does nothing.
  w->Text1[0]->clear();
  w->Check1->setChecked(false);
  w->Check1_Click();
  EXPECT_EQ(w->ListView1->topLevelItemCount(), 0);
}

TEST_F(SchemesTest, AllTicksOrUnticksEveryRow) {
  auto w = Open();
  // The first row decides for the whole list: not ticked means tick all, ticked means untick all.
  // A second click therefore reverses the first.
  w->Command3_Click();  // the first row is not ticked
  EXPECT_EQ(Ticked(*w).size(), 6);
  // This button does not recount, so the status line still gives the single prompt that was
  // selected before.
  EXPECT_EQ(w->SkinLabel6->text(), "6 prompts total, 1 selected in CLASS");
  w->Command3_Click();
  EXPECT_TRUE(Ticked(*w).isEmpty());
  EXPECT_EQ(Column(*w, 2), QStringList({"5", "1", "5", "5", "5", "5"}));
}

TEST_F(SchemesTest, RowsAreWrittenInTheSortedOrderWithFiveDigitCodes) {
  // The codes have mixed lengths and one has no digits, to show how the list sorts them and how
  // the save shapes them.
  SetPrompts({"00001", "7", "ABC", "00012"});
  auto w = Open();
  w->Command3_Click();
  Row(*w, "00001")->setText(2, "10");
  // As text "10" comes before "5" because "1" sorts before "5"; a numeric sort would put it last.
  w->ListView1_ColumnClick(2);  // weights as text, ascending: "10" first
  EXPECT_EQ(Column(*w, 2), QStringList({"10", "5", "5", "5"}));
  EXPECT_EQ(Column(*w, 0).at(0), "00001");
  // The direction flips with each click and not per column, so the first click on this column
  // already sorts downwards.
  w->ListView1_ColumnClick(0);  // descending
  EXPECT_EQ(Column(*w, 0), QStringList({"ABC", "7", "00012", "00001"}));
  ASSERT_TRUE(w->SkinButton3_Click());
  // The rows are inserted in list order, with codes brought to five digits: "7" becomes 00007, and
  // "ABC", which has no leading number, becomes 00000.
  EXPECT_EQ(Rows("QUICK", "CLASS"), QStringList({"00000:5", "00007:5", "00012:5", "00001:10"}));
}

TEST_F(SchemesTest, TheSortDirectionLastsForTheRun) {
  {
    // The block destroys this window before the next one is built, so the direction can only have
    // survived outside it.
    auto w = Open();
    w->ListView1_ColumnClick(0);  // ascending
  }
  auto w = Open();
  w->ListView1_ColumnClick(0);  // descending, though the window is new
  EXPECT_EQ(Column(*w, 0).first(), "00030");
  // Rows of later fills fall into the order.
  w->Command2_Click(1);
  EXPECT_EQ(Column(*w, 0).first(), "00030");
}

// ---- The weight popup

TEST_F(SchemesTest, TheRightButtonOffersWeightsOnlyForTickedScoreAndQuestionRows) {
  auto w = Open();
  // No selected row, and reading and paragraph rows: nothing.
  w->ListView1->clearSelection();
  w->ListView1_RightMouseUp(QPoint(10, 10));
  EXPECT_FALSE(w->IMPVAL->isVisible());
  for (const char* code : {"00020", "00030"}) {
    // Ticked on purpose, so that the missing popup is due to the kind of prompt and not to a row
    // outside the scheme.
    Tick(*w, code, true);
    Select(*w, code);
    w->ListView1_RightMouseUp(QPoint(10, 10));
    EXPECT_FALSE(w->IMPVAL->isVisible()) << code;
  }
  // An unticked question row.
  Select(*w, "00010");
  Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT MODIFY VALUE");
  w->ListView1_RightMouseUp(QPoint(10, 10));
  EXPECT_EQ(Ui().Last(UiCallKind::MsgBox).text, "This prompt is not selected as part of the scheme.");
  EXPECT_EQ(Ui().Last(UiCallKind::MsgBox).icon, ui::Icon::Exclamation);
  EXPECT_FALSE(w->IMPVAL->isVisible());
  // A ticked row: its weight is marked, and an item sets it.
  Select(*w, "00002");
  w->ListView1_RightMouseUp(QPoint(10, 10));
  EXPECT_TRUE(w->IMPVAL->isVisible());
  // The index of an item equals its weight from 1 to 9, so the row's weight of 1 marks item 1 and
  // no other.
  for (int i = 1; i <= 9; ++i) EXPECT_EQ(w->SelVal[i]->isChecked(), i == 1) << i;
  EXPECT_FALSE(w->SelVal[0]->isVisible());
  EXPECT_EQ(w->SelVal[11]->text(), "Other");
  w->IMPVAL->hide();
  // Choosing an item only changes the text in the row's weight column; the stored row still has
  // weight 1 at the end.
  w->SelVal_Click(7);
  EXPECT_EQ(Row(*w, "00002")->text(2), "7");
  // A weight of 12 marks no item.
  Row(*w, "00002")->setText(2, "12");
  w->ListView1_RightMouseUp(QPoint(10, 10));
  for (int i = 1; i <= 9; ++i) EXPECT_FALSE(w->SelVal[i]->isChecked()) << i;
  w->IMPVAL->hide();
  // Nothing is written before the save.
  EXPECT_EQ(Rows("QUICK", "CLASS"), QStringList({"00002:1"}));
}

TEST_F(SchemesTest, TheMenuKeyAndShiftF10OpenTheWeightPopupForTheCurrentRow) {
  // The first pass uses the menu key without a modifier and the second Shift+F10, the two usual
  // ways to ask for a context menu from the keyboard.
  for (const Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
    auto w = Open();
    w->show();
    Tick(*w, "00002", true);
    w->ListView1->clearSelection();
    // NoUpdate makes the row current without selecting it. With the selection cleared, the popup
    // has to work from the current row.
    w->ListView1->setCurrentItem(Row(*w, "00002"), 0, QItemSelectionModel::NoUpdate);
    QTest::keyClick(w->ListView1, mods == Qt::ShiftModifier ? Qt::Key_F10 : Qt::Key_Menu, mods);
    EXPECT_TRUE(w->IMPVAL->isVisible());
    EXPECT_TRUE(w->SelVal[1]->isChecked());
    w->IMPVAL->hide();
  }
}

TEST_F(SchemesTest, SpaceTickingAPromptCountsItAsAClickDoes) {
  auto w = Open();
  w->show();
  w->ListView1->setFocus();
  EXPECT_EQ(w->SkinLabel6->text(), "6 prompts total, 1 selected in CLASS");
  w->ListView1->setCurrentItem(Row(*w, "00001"));
  // A real key press goes through the list widget, which ticks the current row itself. The status
  // line must follow without the mouse handler being called.
  QTest::keyClick(w->ListView1, Qt::Key_Space);
  EXPECT_EQ(Ticked(*w), QStringList({"00001", "00002"}));
  EXPECT_EQ(w->SkinLabel6->text(), "6 prompts total, 2 selected in CLASS");
  QTest::keyClick(w->ListView1, Qt::Key_Space);
  EXPECT_EQ(w->SkinLabel6->text(), "6 prompts total, 1 selected in CLASS");
  // The mouse on the box counts as before.
  QTreeWidgetItem* row = Row(*w, "00003");
  const QRect cell = w->ListView1->visualItemRect(row);
  // Aims at the middle of the check box: half an indicator's width from the cell's left edge plus
  // a small margin. A click further right would land on the text and tick nothing.
  const QPoint box(cell.left() + w->ListView1->style()->pixelMetric(QStyle::PM_IndicatorWidth) / 2 + 4, cell.center().y());
  QTest::mouseClick(w->ListView1->viewport(), Qt::LeftButton, Qt::NoModifier, box);
  // Makes sure that the click hit the box before the count is judged, so a missed click is not
  // mistaken for a wrong count.
  ASSERT_EQ(row->checkState(0), Qt::Checked);
  EXPECT_EQ(w->SkinLabel6->text(), "6 prompts total, 2 selected in CLASS");
}

// One run through the input box for a weight of the user's own, with the messages it should cause.
// Every answer except the last is one that gets refused and asked again.
struct OtherCase {
  const char* name;
  std::vector<const char*> answers;  // the input box's answers, in turn
  int invalid99999;                  // messages of each kind shown
  int invalid32767;
  const char* weight;                // the row's weight afterwards (it was "1")
};

class OtherWeight : public SchemesTest, public ::testing::WithParamInterface<OtherCase> {};

TEST_P(OtherWeight, AsksForAWeight) {
  const OtherCase& c = GetParam();
  auto w = Open();
  Select(*w, "00002");
  for (const char* a : c.answers) {
    Ui().ExpectInputBox(a, "ENTER WEIGHT");
    // A refusal message is queued between two answers, in the order the dialogs appear. The last
    // answer is followed by no message, because it is accepted, ignored or a cancel.
    if (a != c.answers.back()) Ui().ExpectMsgBox(ui::Answer::OK, "INVALID WEIGHT");
  }
  w->SelVal_Click(11);
  EXPECT_EQ(Row(*w, "00002")->text(2), c.weight);
  const auto input = Ui().Last(UiCallKind::InputBox);
  EXPECT_EQ(input.text, "Enter a weight for this item.");
  EXPECT_EQ(input.defaultText, "0");
  // The two range messages are counted apart, since both come under the same title and only the
  // text tells which limit was hit.
  int big = 0, wide = 0;
  for (const auto& m : Ui().MessageBoxes()) {
    if (m.text == "Invalid weight.  Please enter a weight between 0-99999.") ++big;
    if (m.text == "Invalid weight.  Please enter a weight between 0-32767.") ++wide;
  }
  EXPECT_EQ(big, c.invalid99999);
  EXPECT_EQ(wide, c.invalid32767);
}

// 100000 breaks the first limit, while 40000 passes it and fails the second. Letters count as 0, a
// half is rounded to even so 2.5 gives 2, and -3 or a cancel leaves the weight at 1 without a
// message.
INSTANTIATE_TEST_SUITE_P(
    Cases, OtherWeight,
    ::testing::Values(OtherCase{"Twelve", {" 12 "}, 0, 0, "12"}, OtherCase{"Letters", {"abc"}, 0, 0, "0"},
                      OtherCase{"Negative", {"-3"}, 0, 0, "1"}, OtherCase{"Cancel", {""}, 0, 0, "1"},
                      OtherCase{"Half", {"2.5"}, 0, 0, "2"},
                      OtherCase{"TooBigThenGood", {"100000", "8"}, 1, 0, "8"},
                      OtherCase{"BeyondSixteenBitsThenCancel", {"40000", ""}, 0, 1, "1"},
                      OtherCase{"Highest", {"32767"}, 0, 0, "32767"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The preview and the window

TEST_F(SchemesTest, PalmMapSavesFirstAndHandsOverTheTextsAndCount) {
  auto w = Open();
  w->GetScheme("STD");
  // The save turns this blank into "-", and the preview hides the label of a slot whose text is a
  // dash. A hidden second label therefore shows that the save ran before the texts were handed
  // over.
  w->Text2[1]->setText(" ");
  QStringList shown;
  Ui().OnModal(programme::PalmMapWindowName, [&](QWidget& window) {
    auto& map = static_cast<programme::PalmMap&>(window);
    for (auto* l : map.Label1) shown << (l->isHidden() ? QString("<hidden>") : l->text());
    return 0;
  });
  w->SkinButton4_Click();
  EXPECT_EQ(shown.join(","), "Score 1,<hidden>,Score 3,Score 4,Score 5,Score 6,Score 7,Score 8,Score 9,Score 10");
  EXPECT_TRUE(SchemeRow("STD").contains("Score 1,-,Score 3"));
  // A refused save still shows the preview, with the texts as they stand.
  w->Text1[1]->clear();
  w->Text2[2]->setText(" ");
  shown.clear();
  Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT SAVE");
  w->SkinButton4_Click();
  EXPECT_EQ(shown.at(2), " ");
}

TEST_F(SchemesTest, TheMenuOpensTheLoadedEditor) {
  QString number;
  QString menu;
  Ui().OnModal(tables::SchemesEditorName, [&](QWidget& window) {
    // The cast holds because the handler is registered under this editor's window name. The values
    // are copied out here, since the window is gone once the call returns.
    auto& editor = static_cast<EditTables_Schemes&>(window);
    number = editor.Text1[0]->text();
    for (QAction* a : editor.OPT->actions()) menu += a->text() + "|";
    return 0;
  });
  tables::ShowSchemesEditor();
  EXPECT_EQ(number, "QUICK");
  EXPECT_EQ(menu, "&Add new scheme|De&lete scheme||E&xit|");
}

TEST_F(SchemesTest, IsLaidOutWithItsControlsInside) {
  // QUICK has only five enabled slots, but a disabled box still takes its place, so all ten are
  // checked below.
  auto w = Open();
  w->show();
  const QImage shot = w->grab().toImage();
  ASSERT_FALSE(shot.isNull());
  EXPECT_EQ(shot.size(), w->size() * w->devicePixelRatio());
  const QRect client = w->rect();
  QList<QWidget*> controls = {w->Frame4, w->Label1, w->Text1[1], w->Frame3, w->Label3, w->Check1,
                              w->Command3, w->ListView1, w->Frame2, w->SkinButton1, w->SkinButton3,
                              w->SkinButton4, w->SkinLabel6};
  for (QWidget* c : controls) {
    const QRect r(c->mapTo(w.get(), QPoint(0, 0)), c->size());
    EXPECT_TRUE(client.contains(r)) << c->objectName().toStdString();
    EXPECT_GE(r.top(), w->MenuBar->geometry().bottom()) << c->objectName().toStdString();
  }
  for (int i = 0; i < 10; ++i) {
    // The boxes are children of Frame2, so their geometry is already in its coordinates and is
    // compared with rect(), which starts at 0,0.
    EXPECT_TRUE(w->Frame2->rect().contains(w->Text2[i]->geometry())) << i;
    EXPECT_LT(w->Text3[i]->geometry().right(), w->Text2[i]->geometry().left()) << i;
    if (i > 0) {
      // Each text box must begin below the end of the one before it, which catches overlapping
      // slots that the check against the frame would let through.
      EXPECT_GT(w->Text2[i]->geometry().top(), w->Text2[i - 1]->geometry().bottom()) << i;
    }
  }
  EXPECT_LT(w->ListView1->geometry().right(), w->Frame2->geometry().left());
  // "Score / Text" ends before the five/ten button beside it (its box ran
  // 14 px under the button), and still shows its caption whole.
  EXPECT_LT(w->Label2->geometry().right(), w->Command5->geometry().left());
  // Returns a list of descriptions, one for each fault found, which are printed when the check
  // fails; an empty list means none was found in the frame.
  const QStringList faults = testsupport::LayoutFaults(*w->Frame2);
  EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
  w->hide();
}

}  // namespace
