// The four code-and-description editors (sort fields, room types, auditors,
// comment categories) on a copy of the sample building: each runs the same
// cases from its own row of the members' table (names, texts, stepping, keys,
// save, New, delete, lookup, refused changes), then the deletes that reach
// into other tables are tested member by member.
#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include <array>
#include <functional>
#include <memory>
#include <ostream>

#include "common/lookup_box.h"
#include "database/building_db.h"
#include "tables/edit_tables_auditors.h"
#include "tables/edit_tables_categories.h"
#include "tables/edit_tables_room_types.h"
#include "tables/edit_tables_sort_fields.h"
#include "tables/editors.h"
#include "tables/tables_fixture.h"
#include "tables/tables_state.h"

namespace {

using tables::CodeTableEditor;
using testsupport::UiCallKind;

// What one editor is expected to show and do. The shared cases read these values through M(), so
// another editor of this sort joins them with one more row. Rows are filled by position: a new
// field has to go into the same place in each of them.
struct Member {
  const char* name;
  const char* formMessage;  // put in FormMessage before the window is used
  // A factory, because the editors are different classes and each test needs a new window of its
  // own.
  std::function<std::unique_ptr<CodeTableEditor>()> make;
  void (*show)();
  // Points at the editor's live flag, so a test reads the value as it stands after the clicks.
  program::Flag* newEntryMode;
  const char* window;
  const char* caption;
  const char* frameName;
  const char* frameCaption;
  const char* label3;
  const char* addNew;
  const char* deleteCaption;
  const char* table;
  const char* codeField;
  const char* descriptionField;
  // The longest code the box takes from the keyboard and the table takes from a save. The tests
  // cut their expected text to it: at 5, typing "abcdefghijklmnop" leaves "ABCDE".
  int codeLength;
  int descriptionLength;
  const char* noCode;
  const char* noDescription;
  const char* deleteQuestion;  // followed by the code and "?"
  const char* deleteTitle;
  // Expected in slot 1 of the lookup request: a table name, or for room types a whole query.
  const char* lookupSlot1;
  const char* lookupCaption;
  const char* formMessageInLookup;
  const char* formMessageAfterLookup;
  // After a cancelled lookup the code stays in its box; where this is true, the description is
  // emptied all the same.
  bool cancelEmptiesDescription;
};

// GoogleTest prints a parameter through this in its messages; without it the struct would appear
// as raw bytes.
std::ostream& operator<<(std::ostream& os, const Member& m) { return os << m.name; }

// Wraps the construction in a function instead of doing it, because kMembers is built before main
// starts and a QWidget cannot exist before the QApplication.
template <class W>
std::function<std::unique_ptr<CodeTableEditor>()> Maker() {
  return [] { return std::make_unique<W>(); };
}

// Compared word for word with the request the editor makes, and then run, so that it is also known
// to be a query the database accepts.
const char* const kRoomTypesQuery =
    "SELECT DISTINCTROW [Room Type],[Description] FROM [Room Types] GROUP BY [Room Type],[Description]";

// The sort field editor is the one here that needs a form message: it names the table to edit,
// "Sort Field 2", whose code column is called "Sort Field". The names come first in each row and
// end up in the test names.
const Member kMembers[] = {
    {"SortFields", "Sort Field 2", Maker<tables::EditTables_SortFields>(), &tables::ShowSortFieldsEditor,
     &tables::SortFieldsNewEntryMode, "EditTables_SortFields", "Edit sort fields", "Frame4", "Sort Field 2",
     "Description", "&Add new sort field", "De&lete sort field", "Sort Field 2", "Sort Field", "Description", 6, 25,
     "Please enter a sort field code.", "Please enter a description.", "Delete Sort field ", "DELETE SORT FIELD?",
     "Sort Field 2", "Sort Field 2:", "Sort Field 2", "Sort Field 2", false},
    {"RoomTypes", "", Maker<tables::EditTables_RoomTypes>(), &tables::ShowRoomTypesEditor,
     &tables::RoomTypesNewEntryMode, "EditTables_RoomTypes", "Edit room types", "Frame2", "Room Type", "Description",
     "&Add new room type", "De&lete room type", "Room Types", "Room Type", "Description", 6, 20,
     "Please enter a room type code.", "Please enter a description.", "Delete room type ", "DELETE ROOM TYPE?",
     kRoomTypesQuery, "Room Type:", "SQL_Defined", "", true},
    {"Auditors", "", Maker<tables::EditTables_Auditors>(), &tables::ShowAuditorsEditor, &tables::AuditorsNewEntryMode,
     "EditTables_Auditors", "Edit auditors", "Frame2", "Auditor ID", "Name", "&Add new auditor", "De&lete auditor",
     "Auditors", "AuditorID", "Name", 9, 20, "Please enter an auditor id.", "Please enter a name.",
     "Delete Auditor ID ", "DELETE AUDITOR ID?", "Auditors", "Auditor ID:", "", "", false},
    {"Categories", "", Maker<tables::EditTables_Categories>(), &tables::ShowCategoriesEditor,
     &tables::CategoriesNewEntryMode, "EditTables_Categories", "Edit prompt comment categories", "Frame2", "Category",
     "Description", "&Add new category", "De&lete category", "Comments- Category- Describe", "Category", "Description",
     5, 20, "Please enter category code.", "Please enter a description.", "Delete Category ", "DELETE CATEGORY?",
     "Comments- Category- Describe", "Category:", "", "", false},
};

class CodeTableTest : public tablestest::TablesTest, public ::testing::WithParamInterface<Member> {
 protected:
  const Member& M() const { return GetParam(); }
  // Sets FormMessage before Form_Load, so the window loads with its table already named. The
  // window is not shown; tests that look at the focus or the layout show it themselves.
  std::unique_ptr<CodeTableEditor> Open() {
    program::FormMessage = QString::fromLatin1(M().formMessage);
    auto w = M().make();
    w->Form_Load();
    return w;
  }
  void SetTable(const QStringList& rows) { SetRows(M().table, M().codeField, M().descriptionField, rows); }
  // The table's rows as "code|description", in code order.
  QStringList TableRows() const {
    // The placeholder %1 is used twice, for the column and for the order. For auditors this gives
    // SELECT [AuditorID],[Name] FROM [Auditors] ORDER BY [AuditorID].
    return Rows(QStringLiteral("SELECT [%1],[%2] FROM [%3] ORDER BY [%1]")
                    .arg(M().codeField, M().descriptionField, M().table));
  }
  // The texts just as they stand, blanks included, so a test can tell a trimmed code from an
  // untrimmed one.
  static QStringList Boxes(const CodeTableEditor& w) { return {w.Text1[0]->text(), w.Text1[1]->text()}; }
  // Sets the texts without key presses, so a box can hold what typing would not let in, such as
  // blanks around a code.
  static void SetBoxes(CodeTableEditor& w, const QString& code, const QString& description) {
    w.Text1[0]->setText(code);
    w.Text1[1]->setText(description);
  }
};

// ---- The window

TEST_P(CodeTableTest, LoadsWithItsNamesAndTexts) {
  auto w = Open();
  EXPECT_EQ(w->objectName(), M().window);
  EXPECT_EQ(w->windowTitle(), M().caption);
  EXPECT_EQ(w->CodeFrame->objectName(), M().frameName);
  EXPECT_EQ(w->CodeFrame->title(), M().frameCaption);
  EXPECT_EQ(w->Label3->text(), M().label3);
  QStringList menu;
  for (QAction* a : w->OPT->actions()) menu << a->text();
  // The separator is an action too, with an empty text, which accounts for the third entry.
  EXPECT_EQ(menu, QStringList({M().addNew, M().deleteCaption, "", "E&xit"}));
  EXPECT_TRUE(w->OPT_DUM1->isSeparator());
  EXPECT_EQ(w->OPT->title(), "&Options");
  EXPECT_EQ(w->SkinButton1->text(), "Cancel");
  EXPECT_EQ(w->SkinButton3->text(), "Update");
  EXPECT_EQ(w->SkinButton2->text(), "New");
  EXPECT_EQ(w->Command13[0]->text(), ">");
  EXPECT_EQ(w->Command13[1]->text(), "<");
  EXPECT_EQ(Boxes(*w), QStringList({"", ""}));
}

TEST_P(CodeTableTest, TheMainWindowsMenuFunctionOpensTheWindowOnTheBuilding) {
  program::FormMessage = QString::fromLatin1(M().formMessage);
  SetTable({"A1|FIRST", "B2|SECOND"});
  QStringList shown;
  // The handler runs inside the show function, while the window is open, so what it saw has to be
  // carried out through `shown`. Stepping forward from an empty code box must bring the first row,
  // which proves that the window reads the building's table.
  Ui().OnModal(M().window, [&](QWidget& window) {
    // The cast holds because the handler is registered under this editor's own window name.
    auto& w = static_cast<CodeTableEditor&>(window);
    w.Command13_Click(0);
    shown = Boxes(w);
    return 0;
  });
  M().show();
  EXPECT_EQ(Ui().ModalCount(M().window), 1);
  EXPECT_EQ(shown, QStringList({"A1", "FIRST"}));
}

TEST_P(CodeTableTest, IsLaidOutWithItsControlsInside) {
  auto w = Open();
  w->show();
  const QImage shot = w->grab().toImage();
  ASSERT_FALSE(shot.isNull());
  // The picture is measured in device pixels and the window in logical ones, hence the ratio.
  EXPECT_EQ(shot.size(), w->size() * w->devicePixelRatio());
  const QList<QWidget*> controls = {w->Frame1, w->CodeFrame, w->Text1[0], w->Text1[1], w->Command13[0],
                                    w->Command13[1], w->Command4, w->Label3, w->SkinButton1, w->SkinButton2,
                                    w->SkinButton3};
  for (QWidget* c : controls) {
    // The controls sit at different depths, so their corners are first brought into the window's
    // coordinates.
    const QRect r(c->mapTo(w.get(), QPoint(0, 0)), c->size());
    EXPECT_TRUE(w->rect().contains(r)) << c->objectName().toStdString();
    EXPECT_GE(r.top(), w->MenuBar->geometry().bottom()) << c->objectName().toStdString();
  }
  // The casts give the list a single element type; pointers to different widget classes would not
  // make one. These controls are compared by geometry(), which is relative to the parent and so
  // suits the children of CodeFrame.
  for (QWidget* c : {static_cast<QWidget*>(w->Text1[0]), static_cast<QWidget*>(w->Command13[0]),
                     static_cast<QWidget*>(w->Command13[1]), static_cast<QWidget*>(w->Command4)}) {
    EXPECT_TRUE(w->CodeFrame->rect().contains(c->geometry())) << c->objectName().toStdString();
  }
  // The buttons stand right of the boxes, "Cancel" above "Update" above "New".
  EXPECT_LT(w->Text1[1]->mapTo(w.get(), QPoint(w->Text1[1]->width(), 0)).x(), w->SkinButton1->x());
  EXPECT_LT(w->SkinButton1->y(), w->SkinButton3->y());
  EXPECT_LT(w->SkinButton3->y(), w->SkinButton2->y());
  // Opening puts the focus in the code box.
  EXPECT_EQ(w->focusWidget(), w->Text1[0]);
  w->hide();
}

// ---- Stepping

struct Step {
  // One click, with the code box's text before it and both boxes' texts after it.
  const char* codeBox;  // put in the code box first
  int button;           // 0 ">", 1 "<"
  const char* code;     // shown afterwards
  const char* description;
};

TEST_P(CodeTableTest, StepsInCodeOrderAndWrapsAtBothEnds) {
  SetTable({"B2|SECOND", "A1|FIRST", "C3| THIRD "});
  auto w = Open();
  // The typed code is trimmed and then looked for exactly. "  B2 " steps on to C3, but a code that
  // is not in the table starts from an end: "ZZ" goes to the first row with ">" and to the last
  // with "<". B1 would sort just before B2 and still leads to A1. The blanks around THIRD show
  // that descriptions come up untrimmed.
  const Step steps[] = {
      {"", 0, "A1", "FIRST"},       {"A1", 0, "B2", "SECOND"},   {"B2", 0, "C3", " THIRD "},
      {"C3", 0, "A1", "FIRST"},     {"A1", 1, "C3", " THIRD "},  {"C3", 1, "B2", "SECOND"},
      {"", 1, "C3", " THIRD "},     {"ZZ", 0, "A1", "FIRST"},    {"ZZ", 1, "C3", " THIRD "},
      {"  B2 ", 0, "C3", " THIRD "}, {"B1", 0, "A1", "FIRST"},
  };
  for (const Step& s : steps) {
    // "TYPED" is in no row, so a description box that was left alone would be noticed.
    SetBoxes(*w, s.codeBox, "TYPED");
    w->Command13_Click(s.button);
    EXPECT_EQ(Boxes(*w), QStringList({s.code, s.description})) << s.codeBox << " " << s.button;
  }
  // The steps do change the pointer, and the last change must put it back.
  EXPECT_EQ(Ui().PointerChanges().back(), ui::Pointer::Default);
  EXPECT_TRUE(Ui().MessageBoxes().empty());
}

TEST_P(CodeTableTest, StepsOnATableOfOneRowAndOnAnEmptyTable) {
  SetTable({"ONLY|THE ONE"});
  auto w = Open();
  // The first click starts from an empty box and the others from the row itself; with one row,
  // both directions come back to it.
  for (int button : {0, 1, 0}) {
    w->Command13_Click(button);
    EXPECT_EQ(Boxes(*w), QStringList({"ONLY", "THE ONE"})) << button;
  }
  // Emptied while the window is open: the next click must read the table afresh and clear the
  // boxes instead of keeping X and Y.
  SetTable({});
  for (int button : {0, 1}) {
    SetBoxes(*w, "X", "Y");
    w->Command13_Click(button);
    EXPECT_EQ(Boxes(*w), QStringList({"", ""})) << button;
  }
}

// ---- Keys

TEST_P(CodeTableTest, TheCodeBoxTakesLettersDigitsAndHyphensUpperCased) {
  auto w = Open();
  // The question mark, blank, full stop and star are dropped and the letters raised, which leaves
  // the four characters AB-1. The shortest code field here holds 5, so nothing is cut off yet; the
  // longer text below tests the limit.
  Type(w->Text1[0], "a?b -1.*");
  EXPECT_EQ(w->Text1[0]->text(), QString("AB-1").left(M().codeLength));
  w->Text1[0]->clear();
  Type(w->Text1[0], "abcdefghijklmnop");
  EXPECT_EQ(w->Text1[0]->text(), QString("ABCDEFGHIJKLMNOP").left(M().codeLength));
  // The description box lets punctuation and blanks through. At a length of 20 it stops after
  // "MOP, BUCKET & SIGN -".
  Type(w->Text1[1], "mop, bucket & sign - every day of the week");
  EXPECT_EQ(w->Text1[1]->text(), QString("MOP, BUCKET & SIGN - EVERY DAY OF THE WEEK").left(M().descriptionLength));
}

// The description typed here differs from the stored FIRST, so a lookup on Enter would give itself
// away by replacing KEPT.
TEST_P(CodeTableTest, EnterInTheCodeBoxMovesOnWithoutLookingTheCodeUp) {
  SetTable({"A1|FIRST"});
  auto w = Open();
  w->show();
  // An empty code: nothing happens.
  SetBoxes(*w, "   ", "KEPT");
  w->Text1[0]->setFocus();
  Enter(w->Text1[0]);
  EXPECT_EQ(w->focusWidget(), w->Text1[0]);
  EXPECT_EQ(Boxes(*w), QStringList({"   ", "KEPT"}));
  // A stored code: the focus moves, the description box keeps its text.
  w->Text1[0]->setText("A1");
  Enter(w->Text1[0]);
  EXPECT_EQ(w->focusWidget(), w->Text1[1]);
  EXPECT_EQ(Boxes(*w), QStringList({"A1", "KEPT"}));
  EXPECT_EQ(TableRows(), QStringList({"A1|FIRST"}));
  // Enter in the description box saves.
  Enter(w->Text1[1]);
  EXPECT_EQ(TableRows(), QStringList({"A1|KEPT"}));
  w->hide();
}

// ---- Save and New

TEST_P(CodeTableTest, ASaveAddsOrChangesTheRowOfTheTrimmedCode) {
  SetTable({"A1|FIRST"});
  auto w = Open();
  // Both texts are stored trimmed, while the boxes keep their blanks.
  SetBoxes(*w, "  B2 ", "  SECOND ONE ");
  EXPECT_TRUE(w->SkinButton3_Click());
  EXPECT_EQ(TableRows(), QStringList({"A1|FIRST", "B2|SECOND ONE"}));
  // The boxes keep what was saved while New has not been used.
  EXPECT_EQ(Boxes(*w), QStringList({"  B2 ", "  SECOND ONE "}));
  SetBoxes(*w, "A1", "CHANGED");
  EXPECT_TRUE(w->SkinButton3_Click());
  EXPECT_EQ(TableRows(), QStringList({"A1|CHANGED", "B2|SECOND ONE"}));
  // A changed code adds a row and leaves the old one.
  SetBoxes(*w, "A9", "CHANGED");
  EXPECT_TRUE(w->SkinButton3_Click());
  EXPECT_EQ(TableRows(), QStringList({"A1|CHANGED", "A9|CHANGED", "B2|SECOND ONE"}));
  EXPECT_TRUE(Ui().MessageBoxes().empty());
  // A plain save leaves the mode off. It is New or a completed delete that turns it on, and from
  // then on a save empties the boxes.
  EXPECT_FALSE(*M().newEntryMode);
}

struct MissingCase {
  const char* name;
  const char* code;
  const char* description;
  bool codeMessage;  // else the description's message
};

TEST_P(CodeTableTest, ASaveWithoutCodeOrDescriptionSaysWhatIsMissing) {
  // With both missing, the code's message comes alone, so the code is checked first. Blanks count
  // as missing in either box.
  const MissingCase cases[] = {{"Both", "", "", true},
                               {"BlanksOnly", "   ", "A DESCRIPTION", true},
                               {"NoDescription", "A1", "   ", false}};
  auto w = Open();
  w->show();
  const QStringList before = TableRows();
  for (const MissingCase& c : cases) {
    SetBoxes(*w, c.code, c.description);
    // The focus is parked on a button first; otherwise it might already be in the box that the
    // refused save has to move it to.
    w->SkinButton2->setFocus();
    Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT SAVE");
    EXPECT_FALSE(w->SkinButton3_Click()) << c.name;
    const auto box = Ui().Last(UiCallKind::MsgBox);
    EXPECT_EQ(box.text, c.codeMessage ? M().noCode : M().noDescription) << c.name;
    EXPECT_EQ(box.icon, ui::Icon::Warning);
    EXPECT_EQ(box.buttons, ui::Buttons::OK);
    EXPECT_EQ(w->focusWidget(), w->Text1[c.codeMessage ? 0 : 1]) << c.name;
  }
  // One box for each of the three cases: a save reports one missing thing and stops.
  EXPECT_EQ(Ui().MessageBoxes().size(), 3u);
  EXPECT_EQ(TableRows(), before);
  w->hide();
}

TEST_P(CodeTableTest, AfterNewEverySaveEmptiesTheWindowAlsoAfterReopening) {
  SetTable({});
  {
    auto w = Open();
    SetBoxes(*w, "A1", "FIRST");
    w->OPT_ADDNEW->trigger();
    // New throws the typed entry away without saving it, as the empty table below confirms.
    EXPECT_EQ(Boxes(*w), QStringList({"", ""}));
    EXPECT_EQ(*M().newEntryMode, program::FlagOn);
    EXPECT_TRUE(TableRows().isEmpty());
    // This window is closed and then destroyed at the end of the block, but the flag lives outside
    // it. The second window saves without New having been used in it and must still empty its
    // boxes.
    w->SkinButton1_Click();
  }
  auto w = Open();
  SetBoxes(*w, "A1", "FIRST");
  EXPECT_TRUE(w->SkinButton3_Click());
  EXPECT_EQ(Boxes(*w), QStringList({"", ""}));
  EXPECT_EQ(TableRows(), QStringList({"A1|FIRST"}));
}

TEST_P(CodeTableTest, NewEntryModeBelongsToItsOwnWindow) {
  auto w = Open();
  w->SkinButton2_Click();
  // The last two flags belong to editors outside kMembers, so they are expected to be off in each
  // run.
  for (program::Flag* flag : {&tables::SortFieldsNewEntryMode, &tables::RoomTypesNewEntryMode,
                                 &tables::AuditorsNewEntryMode, &tables::CategoriesNewEntryMode,
                                 &tables::RoomsNewEntryMode, &tables::PromptCommentsNewEntryMode}) {
    EXPECT_EQ(*flag, flag == M().newEntryMode ? program::FlagOn : program::FlagOff);
  }
}

// ---- Delete

TEST_P(CodeTableTest, DeletesTheTrimmedCodeAfterAskingAndStartsANewEntry) {
  SetTable({"A1|FIRST", "B2|SECOND"});
  auto w = Open();
  SetBoxes(*w, "  A1  ", "FIRST");
  // Queued before the trigger, which runs the whole delete before it returns: a box with no entry
  // waiting would fail the test.
  Ui().ExpectMsgBox(ui::Answer::Yes, M().deleteTitle);
  w->OPT_DELETE->trigger();
  const auto box = Ui().Last(UiCallKind::MsgBox);
  // The question names the code without its blanks, so the user confirms exactly what is deleted.
  EXPECT_EQ(box.text, QString(M().deleteQuestion) + "A1?");
  EXPECT_EQ(box.icon, ui::Icon::Question);
  EXPECT_EQ(box.buttons, ui::Buttons::YesNo);
  EXPECT_EQ(box.defaultButton, ui::Answer::No);
  EXPECT_EQ(TableRows(), QStringList({"B2|SECOND"}));
  EXPECT_EQ(Boxes(*w), QStringList({"", ""}));
  EXPECT_EQ(*M().newEntryMode, program::FlagOn);
  // The delete must have ended its transaction, or the changes of later work would hang on it.
  EXPECT_FALSE(dao::InTransaction());
}

TEST_P(CodeTableTest, DeletingAMissingCodeOrAnsweringNoChangesNothing) {
  SetTable({"A1|FIRST"});
  auto w = Open();
  // Nothing is queued for these three codes, so even a question would fail the test: an unknown or
  // blank code has to end the delete silently.
  for (const char* code : {"ZZ", "", "   "}) {
    SetBoxes(*w, code, "X");
    w->OPT_DELETE_Click();
  }
  EXPECT_TRUE(Ui().MessageBoxes().empty());
  SetBoxes(*w, "A1", "FIRST");
  Ui().ExpectMsgBox(ui::Answer::No, M().deleteTitle);
  w->OPT_DELETE_Click();
  EXPECT_EQ(Ui().MessageBoxes().size(), 1u);
  EXPECT_EQ(TableRows(), QStringList({"A1|FIRST"}));
  EXPECT_EQ(Boxes(*w), QStringList({"A1", "FIRST"}));
  // Answering No must not start a new entry, so the boxes and the mode stay as they were.
  EXPECT_FALSE(*M().newEntryMode);
}

// ---- The lookup

TEST_P(CodeTableTest, TheLookupAsksForTheTableAndShowsTheChosenRow) {
  SetTable({"A1|FIRST", "B2|SECOND"});
  auto w = Open();
  SetBoxes(*w, " A1 ", "FIRST");
  std::array<QString, 11> request;
  QString formMessage;
  Ui().OnModal("New_SelectionBox_Database", [&](QWidget&) {
    // Copied before the answer is written, because slot 2 carries the typed code in and the chosen
    // code out.
    request = common::LookupRequest;
    formMessage = program::FormMessage;
    // Plays the user's choice: the code goes into slot 2, the description into FormMessage, and
    // the result 1 says that something was chosen.
    common::LookupRequest[2] = "B2";
    program::FormMessage = "SECOND";
    return 1;
  });
  w->show();
  w->Command4_Click();
  EXPECT_EQ(request[1], M().lookupSlot1);
  EXPECT_EQ(request[2], "A1");
  EXPECT_EQ(request[5], M().lookupCaption);
  EXPECT_EQ(formMessage, M().formMessageInLookup);
  if (QString(M().name) == "RoomTypes") {
    EXPECT_EQ(request[8], "Room Types");
    EXPECT_EQ(request[9], "Room Type");
    EXPECT_EQ(request[10], "Description");
    // Runs the query the editor asked for; it must give one row for each of the two room types
    // stored above.
    EXPECT_EQ(database::BuildingDb->OpenQuery(request[1]).count(), 2);
  } else {
    EXPECT_EQ(request[8], "");
  }
  // The choice passed through FormMessage, which has to hold its proper value again afterwards:
  // for sort fields this is the name of the table being edited.
  EXPECT_EQ(program::FormMessage, M().formMessageAfterLookup);
  EXPECT_EQ(Boxes(*w), QStringList({"B2", "SECOND"}));
  EXPECT_EQ(w->focusWidget(), w->Text1[1]);
  w->hide();
}

TEST_P(CodeTableTest, ALookupAnswerNotInTheTableComesWithAnEmptyDescription) {
  SetTable({"A1|FIRST"});
  auto w = Open();
  SetBoxes(*w, "A1", "FIRST");
  Ui().OnModal("New_SelectionBox_Database", [](QWidget&) {
    // FormMessage is left alone here, so for sort fields it still holds "Sort Field 2". Neither
    // that nor the old FIRST may turn up as the new code's description.
    common::LookupRequest[2] = "NEW1";
    return 1;
  });
  w->Command4_Click();
  EXPECT_EQ(Boxes(*w), QStringList({"NEW1", ""}));
}

TEST_P(CodeTableTest, ACancelledLookupKeepsTheBoxes) {
  auto w = Open();
  w->show();
  SetBoxes(*w, "A1", "TYPED");
  // Starts in the description box, so the check at the end shows that a cancel moves the focus
  // back to the code. A choice moves it to the description instead.
  w->Text1[1]->setFocus();
  Ui().OnModal("New_SelectionBox_Database", [](QWidget&) {
    // Slot 2 is emptied as well, yet the code box must keep A1: on a result of 0 the slot is not
    // taken over.
    common::LookupRequest[2].clear();
    return 0;
  });
  w->Command4_Click();
  EXPECT_EQ(Boxes(*w), QStringList({"A1", M().cancelEmptiesDescription ? "" : "TYPED"}));
  EXPECT_EQ(program::FormMessage, M().formMessageAfterLookup);
  EXPECT_EQ(w->focusWidget(), w->Text1[0]);
  w->hide();
}

TEST_P(CodeTableTest, ALookupCodeLongerThanTheFieldIsShownWholeAndRefusedByTheSave) {
  SetTable({"A1|FIRST"});
  // One character more than the field holds: "LONGCO" for the 5 of categories, "LONGCODE12" for
  // the 9 of auditors. Typing could not produce it, but a lookup can.
  const QString longCode = QString("LONGCODE1234").left(M().codeLength + 1);
  auto w = Open();
  Ui().OnModal("New_SelectionBox_Database", [&](QWidget&) {
    common::LookupRequest[2] = longCode;
    return 1;
  });
  w->Command4_Click();
  EXPECT_EQ(w->Text1[0]->text(), longCode);
  w->Text1[1]->setText("SOMETHING");
  w->SkinButton2_Click();  // the refused save must not empty the boxes
  // New has emptied the boxes, so they are filled again. With the mode on, a successful save would
  // clear them; that they stay full proves the refusal was noticed.
  SetBoxes(*w, longCode, "SOMETHING");
  Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT SAVE");
  EXPECT_FALSE(w->SkinButton3_Click());
  const auto box = Ui().Last(UiCallKind::MsgBox);
  EXPECT_TRUE(box.text.startsWith("The changes could not be saved: ")) << box.text.toStdString();
  // The reason is joined into a sentence of the editor's own, which must end in one full stop and
  // not two.
  EXPECT_TRUE(box.text.endsWith(".") && !box.text.endsWith("..")) << box.text.toStdString();
  EXPECT_EQ(box.icon, ui::Icon::Exclamation);
  EXPECT_EQ(Boxes(*w), QStringList({longCode, "SOMETHING"}));
  EXPECT_EQ(TableRows(), QStringList({"A1|FIRST"}));
  // The window goes on working.
  SetBoxes(*w, "B2", "SECOND");
  EXPECT_TRUE(w->SkinButton3_Click());
  EXPECT_EQ(TableRows(), QStringList({"A1|FIRST", "B2|SECOND"}));
}

// ---- Another PC holds the database

TEST_P(CodeTableTest, ASaveAndADeleteRefusedByALockChangeNothing) {
  SetTable({"A1|FIRST"});
  auto w = Open();
  {
    // Lives to the end of the inner block, so the table is read back after it has gone.
    tablestest::LockingPc other(SamplePath());
    ASSERT_TRUE(other.ok());
    SetBoxes(*w, "B2", "SECOND");
    Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT SAVE");
    EXPECT_FALSE(w->SkinButton3_Click());
    EXPECT_TRUE(Ui().Last(UiCallKind::MsgBox).text.startsWith("The changes could not be saved: "));
    EXPECT_TRUE(Ui().Last(UiCallKind::MsgBox).text.contains("locked by another user"));
    EXPECT_EQ(Boxes(*w), QStringList({"B2", "SECOND"}));

    SetBoxes(*w, "A1", "FIRST");
    Ui().ExpectMsgBox(ui::Answer::Yes, M().deleteTitle);
    // Two boxes in this order: the question comes first, and the lock is met once the user has
    // said Yes.
    Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT DELETE");
    w->OPT_DELETE_Click();
    const auto box = Ui().Last(UiCallKind::MsgBox);
    EXPECT_TRUE(box.text.startsWith("Nothing has been deleted: ")) << box.text.toStdString();
    EXPECT_TRUE(box.text.contains("locked by another user")) << box.text.toStdString();
    EXPECT_TRUE(box.text.endsWith(".") && !box.text.endsWith("..")) << box.text.toStdString();
    EXPECT_EQ(box.icon, ui::Icon::Exclamation);
    EXPECT_EQ(Boxes(*w), QStringList({"A1", "FIRST"}));
    // A refused delete keeps the entry on screen and does not switch to a new one.
    EXPECT_FALSE(*M().newEntryMode);
  }
  EXPECT_EQ(TableRows(), QStringList({"A1|FIRST"}));
  EXPECT_FALSE(dao::InTransaction());
}

// Each case runs once for each row, with the row's name at the end of the test's name. GoogleTest
// needs these names to be unique and without blanks, which is why they read SortFields and
// RoomTypes.
INSTANTIATE_TEST_SUITE_P(Members, CodeTableTest, ::testing::ValuesIn(kMembers),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The deletes that reach into other tables

class CodeTableDeleteTest : public tablestest::TablesTest {
 protected:
  // A null comes out as <null>, which keeps an emptied field apart from an empty text.
  QStringList RoomSortFields() const {
    return Rows(
        "SELECT [Room Number],[Sort Field 1],[Sort Field 2],[Sort Field 3],[Sort Field 4] FROM [Room Info] "
        "ORDER BY [Room Number]");
  }
};

TEST_F(CodeTableDeleteTest, ASortFieldCodeIsEmptiedInExactlyTheRoomsThatHeldIt) {
  // Room B01 gets the code in its other sort fields, which stay.
  OtherConnection(
      "UPDATE \"Room Info\" SET \"Sort Field 1\" = 'E', \"Sort Field 3\" = 'E', \"Sort Field 4\" = 'E' "
      "WHERE \"Room Number\" = 'B01'");
  program::FormMessage = "Sort Field 2";
  tables::EditTables_SortFields w;
  w.Form_Load();
  w.Text1[0]->setText("E");
  Ui().ExpectMsgBox(ui::Answer::Yes, "DELETE SORT FIELD?");
  w.OPT_DELETE_Click();
  // Sort Field 2 is null in 101, 102 and B01 once E is gone, while 201 and 202 keep W. B01 still
  // holds E in its other three fields, so the delete went by the column and not by the code alone.
  EXPECT_EQ(RoomSortFields(), QStringList({"101|1|<null>|ADM|Z1", "102|1|<null>|ADM|<null>", "201|2|W|SCI|<null>",
                                           "202|2|W|<null>|<null>", "B01|E|<null>|E|E"}));
  EXPECT_EQ(Rows("SELECT [Sort Field] FROM [Sort Field 2]"), QStringList({"W"}));
  EXPECT_EQ(Rows("SELECT count(*) FROM [Sort Field 1]"), QStringList({"2"}));
  EXPECT_EQ(program::FormMessage, "Sort Field 2");
}

TEST_F(CodeTableDeleteTest, TheSortFieldEditorWithoutATableNamedIsNotShown) {
  // The last two words come close to a real table name, so a check of the beginning would not do.
  // No handler is registered: a window that opened would fail the test at once.
  for (const char* word : {"", "EDIT_ROOMS", "Sort Field 5", "Sort Field"}) {
    program::FormMessage = word;
    tables::ShowSortFieldsEditor();
    EXPECT_EQ(program::FormMessage, word);
  }
  EXPECT_EQ(Ui().ModalCount("EditTables_SortFields"), 0);
}

// The answer to the second question and whether the type is then gone; the first question gets Yes
// in both runs.
struct RoomTypeAnswers {
  const char* name;
  ui::Answer second;
  bool deleted;
};

class RoomTypeInUse : public CodeTableDeleteTest, public ::testing::WithParamInterface<RoomTypeAnswers> {};

TEST_P(RoomTypeInUse, AsksAgainAndDeletesTheTypeWithItsSchemePromptsOnYes) {
  // Taken beforehand and compared at the end: the rooms and the prompts of other types must come
  // through unchanged whichever answer is given.
  const QStringList rooms = Rows("SELECT [Room Number],[Room Type] FROM [Room Info] ORDER BY [Room Number]");
  const QStringList otherSchemePrompts =
      Rows("SELECT [Scheme Number],[Room Type],[Prompt] FROM [Scheme Prompts] WHERE [Room Type] <> 'OFFICE' "
           "ORDER BY 1,2,3");
  // There must be prompts to delete, or finding none afterwards would prove nothing.
  ASSERT_EQ(Rows("SELECT count(*) FROM [Scheme Prompts] WHERE [Room Type] = 'OFFICE'"), QStringList({"6"}));
  tables::EditTables_RoomTypes w;
  w.Form_Load();
  w.Text1[0]->setText("OFFICE");
  Ui().ExpectMsgBox(ui::Answer::Yes, "DELETE ROOM TYPE?");
  // Both questions have the same title, so their order in the queue is what tells them apart.
  Ui().ExpectMsgBox(GetParam().second, "DELETE ROOM TYPE?");
  w.OPT_DELETE_Click();
  const auto boxes = Ui().MessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Delete room type OFFICE?");
  EXPECT_EQ(boxes[1].text, "One or more rooms are using room type OFFICE.  Are you sure you want to delete it?");
  EXPECT_EQ(boxes[1].icon, ui::Icon::Question);
  EXPECT_EQ(boxes[1].buttons, ui::Buttons::YesNo);
  EXPECT_EQ(boxes[1].defaultButton, ui::Answer::No);
  const bool deleted = GetParam().deleted;
  EXPECT_EQ(Rows("SELECT count(*) FROM [Room Types] WHERE [Room Type] = 'OFFICE'"),
            QStringList({deleted ? "0" : "1"}));
  EXPECT_EQ(Rows("SELECT count(*) FROM [Scheme Prompts] WHERE [Room Type] = 'OFFICE'"),
            QStringList({deleted ? "0" : "6"}));
  EXPECT_EQ(Rows("SELECT [Scheme Number],[Room Type],[Prompt] FROM [Scheme Prompts] WHERE [Room Type] <> 'OFFICE' "
                 "ORDER BY 1,2,3"),
            otherSchemePrompts);
  // The rooms keep their type code either way.
  EXPECT_EQ(Rows("SELECT [Room Number],[Room Type] FROM [Room Info] ORDER BY [Room Number]"), rooms);
  EXPECT_EQ(tables::RoomTypesNewEntryMode, deleted ? program::FlagOn : program::FlagOff);
}

INSTANTIATE_TEST_SUITE_P(Answers, RoomTypeInUse,
                         ::testing::Values(RoomTypeAnswers{"Yes", ui::Answer::Yes, true},
                                           RoomTypeAnswers{"No", ui::Answer::No, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Whether rooms use the type cannot be read: the type is not deleted without
// the question about its rooms, and the user is told why.
TEST_F(CodeTableDeleteTest, ARoomTypeWhoseRoomsCannotBeReadIsNotDeleted) {
  tables::EditTables_RoomTypes w;
  w.Form_Load();
  WhileDamaged("index", "Room Info.RoomType", [&] {
    w.Text1[0]->setText("OFFICE");
    // The usual question is asked before the rooms are read. The failed read then brings the
    // refusal in place of the second question.
    Ui().ExpectMsgBox(ui::Answer::Yes, "DELETE ROOM TYPE?");
    Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT DELETE");
    w.OPT_DELETE_Click();
    // Read in the damaged file, whose other tables read as before.
    EXPECT_EQ(Rows("SELECT count(*) FROM [Room Types] WHERE [Room Type] = 'OFFICE'"), QStringList({"1"}));
    EXPECT_EQ(Rows("SELECT count(*) FROM [Scheme Prompts] WHERE [Room Type] = 'OFFICE'"), QStringList({"6"}));
  });
  const QString text = Ui().Last(UiCallKind::MsgBox).text;
  EXPECT_TRUE(text.startsWith("The database " + SamplePath() + " cannot be read: ")) << text.toStdString();
  EXPECT_TRUE(text.endsWith(".  Room type OFFICE has not been deleted: whether rooms use it is not known."))
      << text.toStdString();
}

TEST_F(CodeTableDeleteTest, ARoomTypeNoRoomUsesIsDeletedAfterOneQuestion) {
  SetRows("Room Types", "Room Type", "Description", {"OFFICE|OFFICE", "SPARE|SPARE ROOM"});
  // Gives the unused type a scheme prompt, so the count of 0 at the end shows that it was deleted
  // along with its type.
  OtherConnection("INSERT INTO \"Scheme Prompts\" (\"Scheme Number\", \"Room Type\", \"Prompt\", \"Weight\") "
                  "VALUES ('STD', 'SPARE', '00001', 1)");
  tables::EditTables_RoomTypes w;
  w.Text1[0]->setText("SPARE");
  Ui().ExpectMsgBox(ui::Answer::Yes, "DELETE ROOM TYPE?");
  w.OPT_DELETE_Click();
  EXPECT_EQ(Ui().MessageBoxes().size(), 1u);
  EXPECT_EQ(Rows("SELECT [Room Type] FROM [Room Types]"), QStringList({"OFFICE"}));
  EXPECT_EQ(Rows("SELECT count(*) FROM [Scheme Prompts] WHERE [Room Type] = 'SPARE'"), QStringList({"0"}));
}

TEST_F(CodeTableDeleteTest, ACategoryIsDeletedWithItsCommentLinks) {
  // Adds a link for GEN, so that there is one to remove.
  OtherConnection("INSERT INTO \"Comments- Category\" (\"Category\", \"Comment Code\") VALUES ('GEN', 'C100')");
  // The comments themselves and the categories written in audits are compared afterwards: deleting
  // a category removes its links and not what they point to.
  const QStringList comments = Rows("SELECT [Comment Code] FROM [Comments] ORDER BY 1");
  const QStringList auditCategories = Rows("SELECT [Category] FROM [Audits- Prompt Comment] ORDER BY 1");
  tables::EditTables_Categories w;
  w.Text1[0]->setText("GEN");
  Ui().ExpectMsgBox(ui::Answer::Yes, "DELETE CATEGORY?");
  w.OPT_DELETE_Click();
  EXPECT_EQ(Rows("SELECT [Category] FROM [Comments- Category- Describe]"), QStringList({"PRMPT"}));
  EXPECT_EQ(Rows("SELECT count(*) FROM [Comments- Category] WHERE [Category] = 'GEN'"), QStringList({"0"}));
  EXPECT_EQ(Rows("SELECT count(*) FROM [Comments- Category] WHERE [Category] = 'PRMPT'"), QStringList({"5"}));
  EXPECT_EQ(Rows("SELECT [Comment Code] FROM [Comments] ORDER BY 1"), comments);
  EXPECT_EQ(Rows("SELECT [Category] FROM [Audits- Prompt Comment] ORDER BY 1"), auditCategories);
}

TEST_F(CodeTableDeleteTest, ThePromptCommentCategoryCannotBeDeletedButItsDescriptionSaves) {
  tables::EditTables_Categories w;
  // The refusal has to hold for other letter cases and for blanks around the code. The one box
  // queued for each is the warning, so asking the delete question first would fail the test.
  for (const char* code : {"PRMPT", "prmpt", "  PrMpT  "}) {
    w.Text1[0]->setText(code);
    Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT REMOVE");
    w.OPT_DELETE_Click();
    const auto box = Ui().Last(UiCallKind::MsgBox);
    EXPECT_EQ(box.text, "The [PRMPT] Prompt Comments category cannot be removed.");
    EXPECT_EQ(box.icon, ui::Icon::Warning);
    EXPECT_EQ(box.buttons, ui::Buttons::OK);
  }
  EXPECT_EQ(Ui().MessageBoxes().size(), 3u);
  EXPECT_EQ(Rows("SELECT count(*) FROM [Comments- Category] WHERE [Category] = 'PRMPT'"), QStringList({"5"}));
  // The category is protected from deletion alone; a save of the trimmed code still changes its
  // description.
  w.Text1[0]->setText(" PRMPT ");
  w.Text1[1]->setText("FAILING PROMPTS");
  EXPECT_TRUE(w.SkinButton3_Click());
  EXPECT_EQ(Rows("SELECT [Description] FROM [Comments- Category- Describe] WHERE [Category] = 'PRMPT'"),
            QStringList({"FAILING PROMPTS"}));
}

TEST_F(CodeTableDeleteTest, DeletingAnAuditorLeavesTheAuditsThatNameIt) {
  // The audits keep the id of an auditor who is no longer in the table, so they must read the same
  // before and after.
  const QStringList audits = Rows("SELECT [Audit_ID],[AuditorID] FROM [Audit Main] ORDER BY 1");
  tables::EditTables_Auditors w;
  w.Text1[0]->setText("JDOE");
  Ui().ExpectMsgBox(ui::Answer::Yes, "DELETE AUDITOR ID?");
  w.OPT_DELETE_Click();
  EXPECT_EQ(Rows("SELECT [AuditorID] FROM [Auditors]"), QStringList({"MROE"}));
  EXPECT_EQ(Rows("SELECT [Audit_ID],[AuditorID] FROM [Audit Main] ORDER BY 1"), audits);
}

TEST_F(CodeTableDeleteTest, TheAuditorsEditorWorksOnTheDatabaseThatIsOpen) {
  // The handheld send leaves another building's database open.
  database::CloseBuildingDatabase();
  fixtures::CopySampleBuilding(DataFolder() + "ZNT_OTHER.MDB");
  program::CurrentDatabaseFile = "ZNT_OTHER.MDB";
  database::OpenBuildingDatabase();
  // The name goes back to the sample while the other database stays open. Name and open database
  // now disagree, and the editor has to follow the open one.
  program::CurrentDatabaseFile = "ZNT_SAMPLE.MDB";
  Ui().OnModal("EditTables_Auditors", [](QWidget& window) {
    auto& w = static_cast<tables::EditTables_Auditors&>(window);
    w.Text1[0]->setText("NEWBIE");
    w.Text1[1]->setText("NEW AUDITOR");
    w.SkinButton3_Click();
    return 0;
  });
  tables::ShowAuditorsEditor();
  // Rows reads the open database, which has gained the new auditor; the sample, opened separately
  // below, must still have its two.
  EXPECT_EQ(Rows("SELECT [AuditorID] FROM [Auditors] ORDER BY 1"), QStringList({"JDOE", "MROE", "NEWBIE"}));
  database::CloseBuildingDatabase();
  auto sample = dao::OpenDatabase(SamplePath());
  EXPECT_EQ(sample->OpenQuery("SELECT count(*) FROM [Auditors]").rows.at(0).at(0).toLong(), 2);
  sample->Close();
  // Closes the circle for whatever runs after the test: the sample is the open database again, and
  // the name agrees with it.
  program::CurrentDatabaseFile = "ZNT_SAMPLE.MDB";
  database::OpenBuildingDatabase();
}

TEST_F(CodeTableDeleteTest, ACascadeThatFailsHalfWayDeletesNothing) {
  // Another program refuses the deletion of the room type's last scheme prompt.
  OtherConnection(
      "CREATE TRIGGER keep_prompts BEFORE DELETE ON \"Scheme Prompts\" WHEN old.\"Prompt\" = '00030' "
      "BEGIN SELECT RAISE(ABORT, 'scheme prompt is kept'); END");
  tables::EditTables_RoomTypes w;
  w.Text1[0]->setText("OFFICE");
  w.Text1[1]->setText("OFFICE");
  Ui().ExpectMsgBox(ui::Answer::Yes, "DELETE ROOM TYPE?");
  // Both questions are answered Yes, so the delete really starts; the trigger then stops it at
  // prompt 00030.
  Ui().ExpectMsgBox(ui::Answer::Yes, "DELETE ROOM TYPE?");
  Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT DELETE");
  w.OPT_DELETE_Click();
  const auto box = Ui().Last(UiCallKind::MsgBox);
  EXPECT_TRUE(box.text.startsWith("Nothing has been deleted: ")) << box.text.toStdString();
  EXPECT_TRUE(box.text.contains("scheme prompt is kept")) << box.text.toStdString();
  EXPECT_EQ(Rows("SELECT count(*) FROM [Room Types] WHERE [Room Type] = 'OFFICE'"), QStringList({"1"}));
  // Whatever had been deleted before the trigger fired must be back: all six prompts, together
  // with the room type.
  EXPECT_EQ(Rows("SELECT count(*) FROM [Scheme Prompts] WHERE [Room Type] = 'OFFICE'"), QStringList({"6"}));
  EXPECT_FALSE(dao::InTransaction());
  EXPECT_FALSE(tables::RoomTypesNewEntryMode);
  // The code stays in its box and the mode stays off, so the user can try the same delete again.
  EXPECT_EQ(w.Text1[0]->text(), "OFFICE");
}

}  // namespace
