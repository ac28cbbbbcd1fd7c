// The room editor on a copy of the sample building: showing and stepping,
// the keys of the room boxes, the save with its messages and normalisation,
// New, the delete with its questions and the audits it takes along (every
// detail row, in one transaction), the lookups, and refusals by the database.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>
#include <array>
#include <vector>
#include <memory>

#include "common/lookup_box.h"
#include "database/building_db.h"
#include "program/main_state.h"
#include "tables/edit_tables_rooms.h"
#include "tables/editor_parts.h"
#include "tables/editors.h"
#include "tables/tables_fixture.h"
#include "tables/tables_state.h"

namespace {

using tables::EditTables_Rooms;
using testsupport::UiCallKind;

// Fixture for the room editor. Boxes, SetBoxes and the kRoom constants share one order of eight
// values, so a shown room can be compared or filled in as a whole, while RoomRow and DetailRows
// look at what is stored. The room handed over at opening and the new-entry mode are kept outside
// the window, so a test can set them before Open and they outlast a window.
class RoomsTest : public tablestest::TablesTest {
 protected:
  // Runs Form_Load by hand and leaves the window hidden. The tests that hand over a room go on to
  // show the window or call Form_Activate before they read the boxes.
  std::unique_ptr<EditTables_Rooms> Open() {
    auto w = std::make_unique<EditTables_Rooms>();
    w->Form_Load();
    return w;
  }
  // The seven room boxes and the notes.
  static QStringList Boxes(const EditTables_Rooms& w) {
    QStringList out;
    // The boxes count from 1, the list from 0: box n is at place n - 1 and the notes are at place
    // 7.
    for (int n = 1; n <= 7; ++n) out << w.Text1[n]->text();
    out << w.Text2->StoredText();
    return out;
  }
  // value() gives empty text beyond the end of the list, so {"301", "NAME", "OFFICE"} fills three
  // boxes and empties the other four and the notes. The texts go in directly, past the key checks,
  // which lets tests use lower case and blanks around a value.
  static void SetBoxes(EditTables_Rooms& w, const QStringList& values) {
    for (int n = 1; n <= 7; ++n) w.Text1[n]->setText(values.value(n - 1));
    w.Text2->SetStoredText(values.value(7));
  }
  // A room's stored row, "<null>" for Null; empty when there is none.
  static QString RoomRow(const QString& room) {
    return Rows("SELECT [Room Number],[Room Name],[Room Type],[Sort Field 1],[Sort Field 2],[Sort Field 3],"
                "[Sort Field 4],[Notes] FROM [Room Info] WHERE [Room Number] = ?",
                {dao::Variant(room)})
        .value(0);
  }
  // Adds up the rows of one audit over the six detail tables, so 0 means that nothing of it is
  // left in them. The table name is put into the text because a name cannot be a bound parameter;
  // the id is bound. count(*) gives a row even for an empty table, so at(0) holds.
  static long long DetailRows(long long auditId) {
    long long n = 0;
    for (const char* t : {"Audits- Answer", "Audits- Paragraph", "Audits- Prompt Comment", "Audits- Reading",
                          "Audits- Score", "Audits- Item Comments"}) {
      n += Rows(QStringLiteral("SELECT count(*) FROM [%1] WHERE [Audit_ID] = ?").arg(t), {dao::Variant(auditId)})
               .at(0)
               .toLongLong();
    }
    return n;
  }
};

// In the order of Boxes: number, name, type, the four sort fields, notes. An empty string here
// stands for a box without text; where RoomRow gives "<null>" for the stored field, the box is
// empty too.
const QStringList kRoom101 = {"101", "RECEPTION", "OFFICE", "1", "E", "ADM", "Z1", "MAIN ENTRANCE"};
const QStringList kRoom102 = {"102", "RESTROOM EAST", "REST", "1", "E", "ADM", "", ""};
const QStringList kRoomB01 = {"B01", "STORE ROOM", "OFFICE", "", "", "", "", ""};

// ---- The window

TEST_F(RoomsTest, IsLaidOutWithItsNamesAndControlsInside) {
  auto w = Open();
  EXPECT_EQ(w->objectName(), "EditTables_Rooms");
  EXPECT_EQ(w->windowTitle(), "Edit rooms");
  QStringList menu;
  for (QAction* a : w->OPT->actions()) menu << a->text();
  EXPECT_EQ(menu, QStringList({"Ad&d new room", "De&lete room", "", "E&xit"}));
  EXPECT_EQ(w->Frame2->title(), "Room Number");
  EXPECT_EQ(w->Label3->text(), "Room Name");
  EXPECT_EQ(w->Frame3->title(), "Room Type");
  EXPECT_EQ(w->Frame1->title(), "Notes");
  // SortFrames counts from 0 and the object names from 4, so the four frames are Frame4 to Frame7.
  for (int n = 0; n < 4; ++n) EXPECT_EQ(w->SortFrames[n]->objectName(), QStringLiteral("Frame%1").arg(n + 4));
  EXPECT_EQ(w->Check2->text(), "Same name");
  EXPECT_FALSE(w->Check2->isChecked());
  w->show();
  const QImage shot = w->grab().toImage();
  ASSERT_FALSE(shot.isNull());
  EXPECT_EQ(shot.size(), w->size() * w->devicePixelRatio());
  QList<QWidget*> controls = {w->Frame2, w->Label3, w->Frame3, w->Frame1, w->Check2,
                              w->SkinButton1, w->SkinButton3, w->SkinButton2, w->SkinButton4};
  for (int n = 1; n <= 7; ++n) controls << w->Text1[n];
  for (QGroupBox* f : w->SortFrames) controls << f;
  for (QWidget* c : controls) {
    // mapTo turns a control's position into window coordinates, which is needed for the boxes that
    // sit inside a frame.
    const QRect r(c->mapTo(w.get(), QPoint(0, 0)), c->size());
    EXPECT_TRUE(w->rect().contains(r)) << c->objectName().toStdString();
    EXPECT_GE(r.top(), w->MenuBar->geometry().bottom()) << c->objectName().toStdString();
  }
  // "Cancel", "Update", "New", "Delete" from the top, right of the boxes.
  EXPECT_LT(w->SkinButton1->y(), w->SkinButton3->y());
  EXPECT_LT(w->SkinButton3->y(), w->SkinButton2->y());
  EXPECT_LT(w->SkinButton2->y(), w->SkinButton4->y());
  EXPECT_GT(w->SkinButton1->x(), w->Frame3->geometry().right());
  EXPECT_EQ(Boxes(*w), QStringList({"", "", "", "", "", "", "", ""}));
  EXPECT_EQ(w->focusWidget(), w->Text1[1]);
  w->hide();
}

struct OpeningCase {
  const char* name;
  // Put into program::RoomToEdit before the window opens; "" hands over no room.
  const char* roomToEdit;
  QStringList shown;
};

class RoomsOpening : public RoomsTest, public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(RoomsOpening, ShowsTheHandedRoomAndPutsTheFocusInTheRoomNumber) {
  program::RoomToEdit = GetParam().roomToEdit;
  auto w = Open();
  w->show();
  EXPECT_EQ(Boxes(*w), GetParam().shown);
  // The handed room is used up by the opening, so the next window does not start with it again.
  EXPECT_EQ(program::RoomToEdit, "");
  EXPECT_EQ(w->focusWidget(), w->Text1[1]);
  w->hide();
}

// A number that is not stored stays in its box with the other boxes empty, so the window is ready
// to take it as a new room.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoomsOpening,
    ::testing::Values(OpeningCase{"Empty", "", {"", "", "", "", "", "", "", ""}},
                      OpeningCase{"Stored", "101", kRoom101},
                      OpeningCase{"NotStored", "999", {"999", "", "", "", "", "", "", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoomsTest, TheMenuFunctionOpensTheRoomEditor) {
  program::RoomToEdit = "102";
  QStringList shown;
  Ui().OnModal(tables::RoomsEditorName, [&](QWidget& window) {
    auto& w = static_cast<EditTables_Rooms&>(window);
    // The handler runs in place of the modal loop, so it activates the form itself before it reads
    // the boxes.
    w.Form_Activate();
    shown = Boxes(w);
    return 0;
  });
  tables::ShowRoomsEditor();
  EXPECT_EQ(shown, kRoom102);
}

// ---- Stepping

struct RoomStep {
  const char* box;
  int button;  // 0 ">", 1 "<"
  const char* shown;
};

TEST_F(RoomsTest, StepsInRoomNumberOrderAndWrapsAtBothEnds) {
  auto w = Open();
  // The sample's rooms in order are 101, 102, 201, 202 and B01, as text, so the letter comes after
  // the digits. An empty box starts at either end, 999 is not stored and also leads to 101 or B01,
  // and " 101 " has to be trimmed to reach 102.
  const RoomStep steps[] = {{"", 0, "101"},    {"", 1, "B01"},   {"B01", 0, "101"}, {"101", 1, "B01"},
                            {"999", 0, "101"}, {"999", 1, "B01"}, {" 101 ", 0, "102"}, {"202", 1, "201"}};
  for (const RoomStep& s : steps) {
    w->Text1[1]->setText(s.box);
    w->Command13_Click(s.button);
    EXPECT_EQ(w->Text1[1]->text(), s.shown) << s.box << " " << s.button;
  }
  // A room is shown whole; a room without notes after one with notes shows
  // none.
  w->Text1[1]->setText("");
  w->Command13_Click(0);
  EXPECT_EQ(Boxes(*w), kRoom101);
  // Room 101 has notes and a fourth sort field and 102 has neither, so anything left over from 101
  // would show in this comparison.
  w->Command13_Click(0);
  EXPECT_EQ(Boxes(*w), kRoom102);
  w->Text1[1]->setText("202");
  w->Command13_Click(0);
  EXPECT_EQ(Boxes(*w), kRoomB01);
  EXPECT_EQ(w->focusWidget(), w->Text1[2]);
  // The last change of the pointer must be back to the default one, so stepping does not leave a
  // wait pointer behind.
  EXPECT_EQ(Ui().PointerChanges().back(), ui::Pointer::Default);
}

// A room that cannot be read (another program's exclusive lock) is told, its
// boxes hold nothing of the room shown before, and it takes no save until it
// has been read: the save would store another room's values over it.
TEST_F(RoomsTest, ARoomThatCannotBeReadTakesNoSaveUntilItIsShownAgain) {
  auto w = Open();
  w->Text1[1]->setText("");
  w->Command13_Click(0);
  ASSERT_EQ(Boxes(*w), kRoom101);
  // Taken before the lock, as the measure for both saves below: the refused one and the one after
  // a proper reading must each leave this row as it was.
  const QString stored102 = RoomRow("102");
  {
    tablestest::ExclusivelyHeld other(SamplePath());
    ASSERT_TRUE(other.held());
    w->Text1[1]->setText("102");
    Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT READ");
    // The read fails while room 101 is still in the boxes. Number 102 stays and the rest is
    // emptied, so no value of 101 stands under the number 102.
    w->GetThisRoomInfo("102");
  }
  EXPECT_EQ(Ui().Last(UiCallKind::MsgBox).text,
            "The database " + SamplePath() +
                " cannot be read: it is in use by another program; try again when it has finished.  The room 102 is "
                "not shown as stored, so it cannot be saved here; show it again when the database can be read.");
  EXPECT_EQ(Boxes(*w), QStringList({"102", "", "", "", "", "", "", ""}));
  // Fills in what the boxes would have held had 101's values stayed. The lock has ended by now, so
  // the refusal rests on 102 not having been read, not on the state of the database.
  SetBoxes(*w, {"102", "RECEPTION", "OFFICE", "1", "E", "ADM", "Z1", "MAIN ENTRANCE"});
  Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT READ");
  EXPECT_FALSE(w->SkinButton3_Click());
  EXPECT_EQ(RoomRow("102"), stored102);

  // Shown again, it is whole and its save stores it.
  w->GetThisRoomInfo("102");
  EXPECT_EQ(Boxes(*w), kRoom102);
  EXPECT_TRUE(w->SkinButton3_Click());
  EXPECT_EQ(RoomRow("102"), stored102);
}

TEST_F(RoomsTest, SteppingWithoutRoomsEmptiesOnlyTheRoomNumber) {
  OtherConnection("DELETE FROM \"Room Info\"");
  auto w = Open();
  for (int button : {0, 1}) {
    // The boxes are filled again for each button, so both directions are tried from the same
    // state. With no room to show, the number goes and the rest stays.
    SetBoxes(*w, {"101", "NAME", "OFFICE", "1", "", "", "", "NOTES"});
    w->Command13_Click(button);
    EXPECT_EQ(Boxes(*w), QStringList({"", "NAME", "OFFICE", "1", "", "", "", "NOTES"})) << button;
  }
}

// ---- Keys

TEST_F(RoomsTest, TheRoomBoxesTakeTheirKeys) {
  auto w = Open();
  // The number box keeps the dash and refuses blank, dot and slash: "b-1 0.1/x" becomes "B-101X".
  Type(w->Text1[1], "b-1 0.1/x");
  EXPECT_EQ(w->Text1[1]->text(), "B-101X");
  // The name box takes blanks, "#" and the comma but not the question mark, so the text ends in
  // the blank before it. The last line of the test checks that this question mark opened no
  // lookup.
  Type(w->Text1[2], "office #2, east ?");
  EXPECT_EQ(w->Text1[2]->text(), "OFFICE #2, EAST ");
  // The sort field stops at six characters, so the 7 is lost.
  Type(w->Text1[4], "1234567");
  EXPECT_EQ(w->Text1[4]->text(), "123456");
  Type(w->Text2, "note one");
  EXPECT_EQ(w->Text2->StoredText(), "NOTE ONE");
  EXPECT_EQ(Ui().ModalCount("New_SelectionBox_Database"), 0);
}

struct QuestionMarkCase {
  int box;
  const char* slot1;  // the lookup's table or query, "" for none
};

TEST_F(RoomsTest, AQuestionMarkInACodeBoxOpensItsLookup) {
  // Box 2, the room name, has no lookup, so its handler must not run and slot1 keeps "<not
  // shown>". The room number and the type ask with a query, while boxes 4 and 7 ask with the table
  // of their sort field, whose number is the box number less 3.
  const QuestionMarkCase cases[] = {
      {1, "SELECT DISTINCTROW [Room Number],[Room Name] FROM [Room Info] GROUP BY [Room Number],[Room Name]"},
      {2, ""},
      {3, "SELECT DISTINCTROW [Room Type],[Description] FROM [Room Types] GROUP BY [Room Type],[Description]"},
      {4, "Sort Field 1"},
      {7, "Sort Field 4"}};
  auto w = Open();
  for (const QuestionMarkCase& c : cases) {
    QString slot1 = "<not shown>";
    QString slot5;
    Ui().OnModal("New_SelectionBox_Database", [&](QWidget&) {
      slot1 = common::LookupRequest[1];
      slot5 = common::LookupRequest[5];
      common::LookupRequest[2].clear();
      return 0;
    });
    // "AB" must survive: the question mark is taken as a command and not inserted, and a lookup
    // closed without a choice leaves the box alone.
    w->Text1[c.box]->setText("AB");
    Type(w->Text1[c.box], "?");
    EXPECT_EQ(w->Text1[c.box]->text(), "AB") << c.box;
    EXPECT_EQ(slot1, *c.slot1 ? c.slot1 : "<not shown>") << c.box;
    if (c.box >= 4) {
      EXPECT_EQ(slot5, QString(c.slot1) + ":");
    }
  }
  EXPECT_EQ(program::FormMessage, "");
}

TEST_F(RoomsTest, LookupsFillTheirBoxAndTheRoomLookupShowsTheRoom) {
  auto w = Open();
  QString formMessage;
  QString start;
  // One handler answers three lookups. It tells them apart by the caption in slot 5: the room
  // lookup gets a stored number, the others a code that need not exist.
  Ui().OnModal("New_SelectionBox_Database", [&](QWidget&) {
    formMessage = program::FormMessage;
    start = common::LookupRequest[2];
    common::LookupRequest[2] = common::LookupRequest[5] == "Room Number:" ? "102" : "ZZ";
    program::FormMessage = "A DESCRIPTION";
    return 1;
  });
  w->Text1[1]->setText(" 10 ");
  w->Command2_Click();
  EXPECT_EQ(formMessage, "SQL_Defined");
  EXPECT_EQ(start, "10");
  // Room 102 is loaded whole after the choice, so "A DESCRIPTION" from the lookup appears nowhere.
  EXPECT_EQ(Boxes(*w), kRoom102);
  EXPECT_EQ(w->focusWidget(), w->Text1[2]);
  w->Command3_Click();
  EXPECT_EQ(w->Text1[3]->text(), "ZZ");
  formMessage = "<not set>";
  // The sort-field lookup sets no message of its own, so the value put here must reach the lookup
  // unchanged, whereas the room lookup set "SQL_Defined". Afterwards the message is cleared all
  // the same.
  program::FormMessage = "EDIT_ROOMS";
  w->SortFieldLookup_Click(3);
  EXPECT_EQ(formMessage, "EDIT_ROOMS");
  // Sort field n belongs to box n + 3, so lookup 3 fills box 6. Lookup 1 below leaves box 4 with
  // the "1" that came with room 102.
  EXPECT_EQ(w->Text1[6]->text(), "ZZ");
  EXPECT_EQ(program::FormMessage, "");
  // Closed without a choice: the box stays.
  Ui().OnModal("New_SelectionBox_Database", [](QWidget&) {
    common::LookupRequest[2].clear();
    return 0;
  });
  w->SortFieldLookup_Click(1);
  EXPECT_EQ(w->Text1[4]->text(), "1");
}

TEST_F(RoomsTest, EnterInTheRoomNumberShowsTheRoomOrKeepsTheBoxesForANewOne) {
  auto w = Open();
  SetBoxes(*w, {"  ", "KEPT", "REST", "", "", "", "", ""});
  // With a blank number Enter changes nothing, not even the blanks.
  Enter(w->Text1[1]);
  EXPECT_EQ(Boxes(*w), QStringList({"  ", "KEPT", "REST", "", "", "", "", ""}));
  w->Text1[1]->setText("101");
  Enter(w->Text1[1]);
  EXPECT_EQ(Boxes(*w), kRoom101);
  EXPECT_EQ(w->focusWidget(), w->Text1[2]);
  // A number not in the table keeps the other boxes; Update adds the room.
  w->Text1[1]->setText("301");
  Enter(w->Text1[1]);
  EXPECT_EQ(w->focusWidget(), w->Text1[2]);
  // The values of room 101 stay under the new number, so a room can be added as a copy of the one
  // shown. This differs from opening the window on an unknown number, which leaves the other boxes
  // empty.
  EXPECT_EQ(Boxes(*w), QStringList({"301", "RECEPTION", "OFFICE", "1", "E", "ADM", "Z1", "MAIN ENTRANCE"}));
  // Enter walks from box to box up to the last sort field, and Enter in that one saves instead of
  // moving on. The row read back is the new room 301.
  for (int n = 2; n <= 6; ++n) {
    Enter(w->Text1[n]);
    EXPECT_EQ(w->focusWidget(), w->Text1[n + 1]);
  }
  Enter(w->Text1[7]);  // saves
  EXPECT_EQ(RoomRow("301"), "301|RECEPTION|OFFICE|1|E|ADM|Z1|MAIN ENTRANCE");
}

TEST_F(RoomsTest, SameNameCopiesTheNumberWithoutLoadingTheRoom) {
  auto w = Open();
  w->Check2->setChecked(true);
  SetBoxes(*w, {"102", "TYPED", "OFFICE", "", "", "", "", ""});
  Enter(w->Text1[1]);
  // "TYPED" was replaced by the number, and the empty sort fields show that the stored room 102
  // was not loaded, although it exists. The focus skips the name, which is already filled in.
  EXPECT_EQ(Boxes(*w), QStringList({"102", "102", "OFFICE", "", "", "", "", ""}));
  EXPECT_EQ(w->focusWidget(), w->Text1[3]);
  EXPECT_TRUE(w->SkinButton3_Click());
  // Empty sort-field boxes keep the stored codes; the notes go.
  EXPECT_EQ(RoomRow("102"), "102|102|OFFICE|1|E|ADM|<null>|<null>");
}

// ---- Save

struct RefusedSaveCase {
  const char* name;
  // May be shorter than eight values; SetBoxes empties the boxes that are left out.
  QStringList boxes;
  const char* text;
  // The index in Text1 of the box that must get the focus, which is also the box the message is
  // about.
  int focus;
};

class RoomSaveRefused : public RoomsTest, public ::testing::WithParamInterface<RefusedSaveCase> {};

TEST_P(RoomSaveRefused, SaysWhatIsWrongAndSavesNothing) {
  const RefusedSaveCase& c = GetParam();
  auto w = Open();
  SetBoxes(*w, c.boxes);
  Ui().ExpectMsgBox(ui::Answer::OK, "INCOMPLETE DATA");
  EXPECT_FALSE(w->SkinButton3_Click());
  const auto box = Ui().Last(UiCallKind::MsgBox);
  EXPECT_EQ(box.text, c.text);
  EXPECT_EQ(box.icon, ui::Icon::Exclamation);
  EXPECT_EQ(box.buttons, ui::Buttons::OK);
  EXPECT_EQ(w->focusWidget(), w->Text1[c.focus]);
  EXPECT_EQ(Rows("SELECT count(*) FROM [Room Info]"), QStringList({"5"}));
  // UnknownType is tried on the stored room 101, where a save would change the row and not the
  // count, so the row is compared as well.
  EXPECT_EQ(RoomRow("101"), "101|RECEPTION|OFFICE|1|E|ADM|Z1|MAIN ENTRANCE");
}

// The checks run in the order number, name, type and stop at the first failure: NoNameNorType
// lacks two values but reports the name. For " xyz " the message shows XYZ, so the type is trimmed
// and upper-cased before it is looked for.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoomSaveRefused,
    ::testing::Values(
        RefusedSaveCase{"NoNumber", {"  ", "NAME", "OFFICE"}, "Please enter a Room Number.", 1},
        RefusedSaveCase{"NoNameNorType", {"301", " ", ""}, "Please enter a Room Name.", 2},
        RefusedSaveCase{"NoType", {"301", "NAME", " "}, "Please enter a Room Type.", 3},
        RefusedSaveCase{"UnknownType", {"101", "NAME", " xyz "},
                        "Room Type XYZ does not exist.  Please enter a valid Room Type.", 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoomsTest, ASaveNormalisesAndKeepsStoredCodesForEmptySortFieldBoxes) {
  auto w = Open();
  // Sort fields 1 and 3 are empty and keep their stored "1" and "ADM", field 2 changes from "E" to
  // "QQ", and "z1" is stored as "Z1". Type, name and notes are trimmed and upper-cased too.
  SetBoxes(*w, {" 101 ", "  front desk  ", "office", "", "qq", "", "z1", "  keys at the desk "});
  EXPECT_TRUE(w->SkinButton3_Click());
  // The missing sort-field code "QQ" is saved as typed, upper-cased.
  EXPECT_EQ(RoomRow("101"), "101|FRONT DESK|OFFICE|1|QQ|ADM|Z1|KEYS AT THE DESK");
  // Notes differ from sort fields here: emptying them clears the stored value to Null instead of
  // keeping it.
  w->Text2->SetStoredText("  ");
  EXPECT_TRUE(w->SkinButton3_Click());
  EXPECT_EQ(RoomRow("101"), "101|FRONT DESK|OFFICE|1|QQ|ADM|Z1|<null>");
  // The boxes keep what was saved while New has not been used.
  EXPECT_EQ(w->Text1[2]->text(), "  front desk  ");
  // The unknown sort code brought no message, unlike an unknown room type, which refuses the save.
  EXPECT_TRUE(Ui().MessageBoxes().empty());
}

TEST_F(RoomsTest, AfterNewEverySaveEmptiesTheBoxesAlsoAfterReopening) {
  {
    auto w = Open();
    SetBoxes(*w, kRoom101);
    // This window is closed after New. The mode lies outside it, so the save in the next window,
    // where New was not used, still empties the boxes.
    w->ADDRM->trigger();
    EXPECT_EQ(Boxes(*w), QStringList({"", "", "", "", "", "", "", ""}));
    EXPECT_EQ(w->focusWidget(), w->Text1[1]);
    EXPECT_EQ(tables::RoomsNewEntryMode, program::FlagOn);
  }
  auto w = Open();
  SetBoxes(*w, {"301", "NEW ROOM", "REST", "", "", "", "", ""});
  EXPECT_TRUE(w->SkinButton3_Click());
  EXPECT_EQ(Boxes(*w), QStringList({"", "", "", "", "", "", "", ""}));
  // Room 301 had no stored codes that empty sort-field boxes could keep, so those fields and the
  // notes are Null.
  EXPECT_EQ(RoomRow("301"), "301|NEW ROOM|REST|<null>|<null>|<null>|<null>|<null>");
}

TEST_F(RoomsTest, ALongerLoadedNameIsShownWholeAndSavedBackUnchanged) {
  const QString longName = "A ROOM NAME OF MORE THAN 24 CHARACTERS";
  OtherConnection("UPDATE \"Room Info\" SET \"Room Name\" = 'A ROOM NAME OF MORE THAN 24 CHARACTERS' "
                  "WHERE \"Room Number\" = '101'");
  auto w = Open();
  w->GetThisRoomInfo("101");
  // The name has 38 characters. A line edit with a maximum length would cut it in setText, so the
  // limit here has to act on typing alone; that is why the "Z" below is refused while the loaded
  // text stays whole.
  EXPECT_EQ(w->Text1[2]->text(), longName);
  Type(w->Text1[2], "Z");
  EXPECT_EQ(w->Text1[2]->text(), longName);
}

TEST_F(RoomsTest, ALookupCodeLongerThanItsFieldIsShownWholeAndRefusedByTheSave) {
  auto w = Open();
  w->GetThisRoomInfo("102");
  Ui().OnModal("New_SelectionBox_Database", [](QWidget&) {
    // Eight characters, more than the field takes. The lookup's answer goes into the box without a
    // length check, so the refusal comes from the database.
    common::LookupRequest[2] = "LONGCODE";
    return 1;
  });
  w->SortFieldLookup_Click(4);
  EXPECT_EQ(w->Text1[7]->text(), "LONGCODE");
  // With the mode on, a save that succeeds empties the boxes. Their contents below therefore show
  // that the refused save stopped before New.
  tables::RoomsNewEntryMode = program::FlagOn;
  Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT SAVE");
  EXPECT_FALSE(w->SkinButton3_Click());
  const auto box = Ui().Last(UiCallKind::MsgBox);
  EXPECT_TRUE(box.text.startsWith("The changes could not be saved: ")) << box.text.toStdString();
  // The reason given by the database is built into a sentence, which must end in one full stop and
  // not two.
  EXPECT_TRUE(box.text.endsWith(".") && !box.text.endsWith("..")) << box.text.toStdString();
  EXPECT_EQ(box.icon, ui::Icon::Exclamation);
  EXPECT_EQ(RoomRow("102"), "102|RESTROOM EAST|REST|1|E|ADM|<null>|<null>");
  EXPECT_EQ(Boxes(*w), QStringList({"102", "RESTROOM EAST", "REST", "1", "E", "ADM", "LONGCODE", ""}));
  EXPECT_FALSE(dao::InTransaction());
}

// ---- Delete

struct DeleteRoomCase {
  const char* name;
  const char* room;
  // The number of audits stored for the room, equal to the size of auditIds. It decides the
  // wording of the first question and whether a second one follows.
  int audits;
  const char* question;
  std::vector<long long> auditIds;
  const char* nextShown;  // "" when the boxes stay empty
};

class DeleteRoom : public RoomsTest, public ::testing::WithParamInterface<DeleteRoomCase> {};

TEST_P(DeleteRoom, AsksByItsAuditsAndDeletesThemWithEveryDetailRow) {
  const DeleteRoomCase& c = GetParam();
  // Item comments of every audit, which go with their audits.
  OtherConnection(
      "INSERT INTO \"Audits- Item Comments\" (\"Audit_ID\", \"Prompt\", \"Type\", \"Comment\") "
      "SELECT \"Audit_ID\", '00001', 'S', 'ITEM' FROM \"Audit Main\"");
  // Counts the detail rows of the audits that belong to other rooms, after the item comments were
  // added. For room 101, with audits 1 and 3, these are the rows of audits 2 and 4; the same sum
  // is taken after the delete and must not have changed.
  long long otherDetails = 0;
  for (long long id : {1, 2, 3, 4}) {
    if (std::find(c.auditIds.begin(), c.auditIds.end(), id) == c.auditIds.end()) otherDetails += DetailRows(id);
  }
  auto w = Open();
  // Lower case with blanks around it, such as " b01 ", must still find B01, and the messages must
  // show the number as stored.
  w->Text1[1]->setText(" " + QString(c.room).toLower() + " ");
  Ui().ExpectMsgBox(ui::Answer::Yes, "DELETE ROOM?");
  // The second question appears only when audits would be lost as well, so a room without audits
  // brings two boxes and not three.
  if (c.audits > 0) Ui().ExpectMsgBox(ui::Answer::Yes, "CONFIRM DELETE?");
  Ui().ExpectMsgBox(ui::Answer::OK, "DA Vedir");
  w->SkinButton4_Click();

  const auto boxes = Ui().MessageBoxes();
  ASSERT_EQ(boxes.size(), c.audits > 0 ? 3u : 2u);
  EXPECT_EQ(boxes[0].text, c.question);
  EXPECT_EQ(boxes[0].icon, ui::Icon::Question);
  EXPECT_EQ(boxes[0].buttons, ui::Buttons::YesNo);
  EXPECT_EQ(boxes[0].defaultButton, ui::Answer::No);
  if (c.audits > 0) {
    EXPECT_EQ(boxes[1].text, QStringLiteral("PLEASE CONFIRM: Delete room %1 and %2 audits?").arg(c.room).arg(c.audits));
    EXPECT_EQ(boxes[1].icon, ui::Icon::Question);
    EXPECT_EQ(boxes[1].buttons, ui::Buttons::YesNoCancel);
    EXPECT_EQ(boxes[1].defaultButton, ui::Answer::No);
  }
  EXPECT_EQ(boxes.back().text, QStringLiteral("Room %1 has been deleted with %2 audits.").arg(c.room).arg(c.audits));
  EXPECT_EQ(boxes.back().icon, ui::Icon::None);
  EXPECT_EQ(boxes.back().buttons, ui::Buttons::OK);
  // Titled with the program's title, not the executable's name.
  EXPECT_EQ(boxes.back().title, QStringLiteral("DA Vedir"));

  EXPECT_EQ(RoomRow(c.room), "");
  EXPECT_EQ(Rows("SELECT count(*) FROM [Audit Main] WHERE [Room Number] = ?", {dao::Variant(c.room)}),
            QStringList({"0"}));
  for (long long id : c.auditIds) EXPECT_EQ(DetailRows(id), 0) << id;
  long long otherAfter = 0;
  for (long long id : {1, 2, 3, 4}) {
    if (std::find(c.auditIds.begin(), c.auditIds.end(), id) == c.auditIds.end()) otherAfter += DetailRows(id);
  }
  EXPECT_EQ(otherAfter, otherDetails);
  // The sample has four audits. Together with the zero count for this room, the difference proves
  // that no other room's audit was removed.
  EXPECT_EQ(Rows("SELECT count(*) FROM [Audit Main]"), QStringList({QString::number(4 - c.audits)}));
  EXPECT_FALSE(dao::InTransaction());
  EXPECT_EQ(w->Text1[1]->text(), c.nextShown);
  // When a following room is shown, the focus goes to its name; when the boxes are empty, it goes
  // to the number.
  EXPECT_EQ(w->focusWidget(), w->Text1[*c.nextShown ? 2 : 1]);
  if (!*c.nextShown) {
    EXPECT_EQ(Boxes(*w), QStringList({"", "", "", "", "", "", "", ""}));
  }
}

// The cases take the three wordings: none, one audit, several. They also fix what is shown next:
// after 102 it is 201, and after B01, the last room, the boxes stay empty instead of wrapping
// round to 101 as stepping does.
INSTANTIATE_TEST_SUITE_P(
    Rooms, DeleteRoom,
    ::testing::Values(
        DeleteRoomCase{"NoAudits", "B01", 0,
                       "You will loose any audits saved for this room/building.  Delete room B01 anyway?", {}, ""},
        DeleteRoomCase{"OneAudit", "102", 1,
                       "This room has 1 audit saved.  If you delete this room you will also delete this audit.  "
                       "Delete room 102 anyway?",
                       {2}, "201"},
        DeleteRoomCase{"TwoAudits", "101", 2,
                       "This room has 2 audits saved.  If you delete this room you will also delete these audits.  "
                       "Delete room 101 anyway?",
                       {1, 3}, "102"}),
    [](const auto& info) { return std::string(info.param.name); });

struct DeclinedCase {
  const char* name;
  ui::Answer first;
  // False when the first answer already ends the delete; the second answer is then not used.
  bool asksAgain;
  ui::Answer second;
};

class DeleteRoomDeclined : public RoomsTest, public ::testing::WithParamInterface<DeclinedCase> {};

TEST_P(DeleteRoomDeclined, LeavesTheRoomAndItsAudits) {
  auto w = Open();
  // Room 102 has one audit, number 2, so a Yes to the first question leads to the second. There
  // both No and Cancel must stop the delete.
  w->Text1[1]->setText("102");
  Ui().ExpectMsgBox(GetParam().first, "DELETE ROOM?");
  if (GetParam().asksAgain) Ui().ExpectMsgBox(GetParam().second, "CONFIRM DELETE?");
  w->SkinButton4_Click();
  EXPECT_EQ(RoomRow("102"), "102|RESTROOM EAST|REST|1|E|ADM|<null>|<null>");
  EXPECT_EQ(Rows("SELECT count(*) FROM [Audit Main] WHERE [Room Number] = '102'"), QStringList({"1"}));
  EXPECT_GT(DetailRows(2), 0);
  EXPECT_EQ(w->Text1[1]->text(), "102");
}

INSTANTIATE_TEST_SUITE_P(Answers, DeleteRoomDeclined,
                         ::testing::Values(DeclinedCase{"NoFirst", ui::Answer::No, false, ui::Answer::No},
                                           DeclinedCase{"NoSecond", ui::Answer::Yes, true, ui::Answer::No},
                                           DeclinedCase{"CancelSecond", ui::Answer::Yes, true, ui::Answer::Cancel}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoomsTest, DeletingAMissingRoomSaysSo) {
  auto w = Open();
  for (const char* room : {"", "999"}) {
    w->Text1[1]->setText(room);
    // Moves the focus away first, so that finding it in the room number afterwards is the work of
    // the refusal.
    w->Text1[2]->setFocus();
    Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT DELETE");
    w->DELRM->trigger();
    const auto box = Ui().Last(UiCallKind::MsgBox);
    EXPECT_EQ(box.text, QStringLiteral("Room %1 does not exist.").arg(room));
    EXPECT_EQ(box.icon, ui::Icon::Exclamation);
    EXPECT_EQ(w->focusWidget(), w->Text1[1]);
  }
  // An empty number is treated like an unknown one, and the message then has two blanks where the
  // number would stand.
  EXPECT_EQ(Ui().MessageBoxes().front().text, "Room  does not exist.");
  EXPECT_EQ(Rows("SELECT count(*) FROM [Room Info]"), QStringList({"5"}));
}

TEST_F(RoomsTest, ADeleteThatFailsHalfWayDeletesNothing) {
  // Another program refuses the deletion of the second audit's scores.
  OtherConnection(
      "CREATE TRIGGER keep_scores BEFORE DELETE ON \"Audits- Score\" WHEN old.\"Audit_ID\" = 3 "
      "BEGIN SELECT RAISE(ABORT, 'scores are kept'); END");
  auto w = Open();
  w->GetThisRoomInfo("101");
  Ui().ExpectMsgBox(ui::Answer::Yes, "DELETE ROOM?");
  Ui().ExpectMsgBox(ui::Answer::Yes, "CONFIRM DELETE?");
  Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT DELETE");
  w->SkinButton4_Click();
  const auto box = Ui().Last(UiCallKind::MsgBox);
  EXPECT_TRUE(box.text.startsWith("Nothing has been deleted: ")) << box.text.toStdString();
  EXPECT_TRUE(box.text.contains("scores are kept")) << box.text.toStdString();
  EXPECT_EQ(box.icon, ui::Icon::Exclamation);
  EXPECT_EQ(RoomRow("101"), "101|RECEPTION|OFFICE|1|E|ADM|Z1|MAIN ENTRANCE");
  EXPECT_EQ(Rows("SELECT count(*) FROM [Audit Main] WHERE [Room Number] = '101'"), QStringList({"2"}));
  EXPECT_GT(DetailRows(1), 0);
  EXPECT_FALSE(dao::InTransaction());
  EXPECT_EQ(Boxes(*w), kRoom101);
}

// ---- Another PC holds the database

TEST_F(RoomsTest, ASaveAndADeleteRefusedByALockChangeNothing) {
  auto w = Open();
  // B01 has no audits, so the delete below asks one question and goes straight on to the write
  // that is refused.
  w->GetThisRoomInfo("B01");
  {
    tablestest::LockingPc other(SamplePath());
    ASSERT_TRUE(other.ok());
    w->Text1[2]->setText("RENAMED");
    // Makes the unchanged boxes further down meaningful: had New run after the failed save, they
    // would be empty.
    tables::RoomsNewEntryMode = program::FlagOn;
    Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT SAVE");
    EXPECT_FALSE(w->SkinButton3_Click());
    auto box = Ui().Last(UiCallKind::MsgBox);
    EXPECT_TRUE(box.text.startsWith("The changes could not be saved: ")) << box.text.toStdString();
    EXPECT_TRUE(box.text.contains("locked by another user")) << box.text.toStdString();
    EXPECT_EQ(box.icon, ui::Icon::Exclamation);
    EXPECT_EQ(Boxes(*w), QStringList({"B01", "RENAMED", "OFFICE", "", "", "", "", ""}));

    Ui().ExpectMsgBox(ui::Answer::Yes, "DELETE ROOM?");
    Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT DELETE");
    w->SkinButton4_Click();
    box = Ui().Last(UiCallKind::MsgBox);
    EXPECT_TRUE(box.text.startsWith("Nothing has been deleted: ")) << box.text.toStdString();
    EXPECT_TRUE(box.text.contains("locked by another user")) << box.text.toStdString();
    EXPECT_EQ(Boxes(*w), QStringList({"B01", "RENAMED", "OFFICE", "", "", "", "", ""}));
  }
  // Read after the inner scope has released the lock. Neither "RENAMED" nor the delete reached the
  // table.
  EXPECT_EQ(RoomRow("B01"), "B01|STORE ROOM|OFFICE|<null>|<null>|<null>|<null>|<null>");
  EXPECT_FALSE(dao::InTransaction());
}

}  // namespace
