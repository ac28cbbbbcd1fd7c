/*
 * Builds the room dialog in code, moves one "Room Info" row at a time between its boxes and the
 * building database, and deletes a room with its audits. Keys reach Text1_KeyPress through the
 * event filter, and Enter leads from box to box until the last one saves. The arrows, the room
 * lookup and a delete put a room number into box 1, then GetThisRoomInfo fills the rest. Lookups
 * use the shared slots of common::LookupRequest, filled before the selection box opens and read
 * back after it closes. A failed read sets unread_, which blocks saving. The table cursors are
 * shared, so index and seek are set anew before a row is used.
 */
#include "tables/edit_tables_rooms.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include "audits/audit_detail_rows.h"
#include "common/building_reads.h"
#include "common/lookup_box.h"
#include "common/shared_helpers.h"
#include "database/building_db.h"
#include "database/one_transaction.h"
#include "kit/back_colour.h"
#include "kit/pass_over.h"
#include "kit/see_through.h"
#include "kit/show_loaded.h"
#include "kit/form_controls.h"
#include "platform/runtime/text.h"
#include "platform/ui/ui.h"
#include "program/frame.h"
#include "program/main_state.h"
#include "tables/editor_parts.h"
#include "tables/tables_state.h"

namespace tables {

using common::NormalizeKey;
using kit::PassOverFailure;

namespace {

// Typing limits of the room boxes 1 to 7.
constexpr std::array<int, 8> kLimits{0, 10, 24, 6, 6, 6, 6, 6};
// These numbers index Text1 and kLimits alike, and the loops up to kLastSortField turn them into
// field positions with n - 1: the room type, box 3, is field 2. Renumbering a box would send its
// value to another column.
constexpr int kRoomNumber = 1;
constexpr int kRoomName = 2;
constexpr int kRoomType = 3;
constexpr int kLastSortField = 7;

// The place set here suits the sort-field frames, which are 2400 wide: their box ends at 120 +
// 1455 = 1575 and the button runs from 1680 to 2055. The constructor places Command2 and Command3
// again, because the arrows take that spot in Frame2 and Frame3 is only 2040 wide.
QToolButton* LookupButton(QWidget* parent, const QString& name, const QStyle* style) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setIcon(style->standardIcon(QStyle::SP_FileDialogContentsView));
  kit::Place(b, 1680, 285, 375, 345);
  return b;
}

void IncompleteData(const QString& text) {
  ui::MsgBox(text, ui::Buttons::OK, ui::Icon::Exclamation, QStringLiteral("INCOMPLETE DATA"));
}

// The query of a lookup in its query mode, from the table and the two fields
// in slots 8, 9 and 10.
void FillQueryRequest(const QString& table, const QString& codeField, const QString& descriptionField,
                      const QString& start) {
  using common::LookupRequest;
  // Marks slot 1 as holding a query, where SortFieldLookup_Click puts a plain table name.
  // RunLookup clears the mark once the box has closed.
  program::FormMessage = QStringLiteral("SQL_Defined");
  LookupRequest[8] = table;
  LookupRequest[9] = codeField;
  LookupRequest[10] = descriptionField;
  // For the room types this gives SELECT DISTINCTROW [Room Type],[Description] FROM [Room Types]
  // GROUP BY [Room Type],[Description]. The brackets are needed because the names contain blanks.
  LookupRequest[1] = QStringLiteral("SELECT DISTINCTROW [") + LookupRequest[9] + QStringLiteral("],[") +
                     LookupRequest[10] + QStringLiteral("] FROM [") + LookupRequest[8] + QStringLiteral("] GROUP BY [") +
                     LookupRequest[9] + QStringLiteral("],[") + LookupRequest[10] + QStringLiteral("]");
  // Slot 2 works both ways: it takes the text to start from, and RunLookup reads the chosen code
  // from it.
  LookupRequest[2] = start;
  LookupRequest[5] = codeField + QStringLiteral(":");
}

}  // namespace

// Creates the controls first, then connects them, and installs the event filter last. The controls
// made with new get a Qt parent, so they are destroyed with the dialog and the raw member pointers
// need no delete.
EditTables_Rooms::EditTables_Rooms(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("EditTables_Rooms"));
  setWindowTitle(QStringLiteral("Edit rooms"));
  kit::SetFixedDialogFlags(this);

  const kit::EditorMenu menu = kit::BuildEditorMenu(this, QStringLiteral("Ad&d new room"), QStringLiteral("De&lete room"),
                                          {"ADDRM", "DELRM", "DUM1", "EXT"}, FormWidthTwips,
                                          kit::ClientHeightTwips(FormHeightTwips));
  MenuBar = menu.bar;
  OPT = menu.options;
  ADDRM = menu.addNew;
  DELRM = menu.remove;
  DUM1 = menu.separator;
  EXT = menu.exit;
  QWidget* client = menu.client;
  const int menuHeight = menu.menuHeight;

  auto frame = [client](const char* name, const QString& caption, int left, int top, int width, int height) {
    auto* f = new QGroupBox(caption, client);
    f->setObjectName(QString::fromLatin1(name));
    f->setFont(kit::BoldLabelFont());
    kit::Place(f, left, top, width, height);
    return f;
  };
  auto box = [](QWidget* parent, int index, int left, int top, int width) {
    auto* b = new kit::EntryBox(kLimits[index], true, false, parent);
    b->setObjectName(QStringLiteral("Text1_%1").arg(index));
    // eventFilter finds the box's number through this property. Without it the number would read
    // as 0 and the keys would bypass Text1_KeyPress.
    b->setProperty("Index", index);
    b->setFont(kit::BoxFont());
    kit::Place(b, left, top, width, 315);
    return b;
  };

  Frame2 = frame("Frame2", QStringLiteral("Room Number"), 120, 60, 3000, 735);
  Text1[kRoomNumber] = box(Frame2, kRoomNumber, 120, 300, 1455);
  Command13[1] = new QPushButton(QStringLiteral("<"), Frame2);
  Command13[1]->setObjectName(QStringLiteral("Command13_1"));
  kit::Place(Command13[1], 1635, 300, 375, 315);
  Command13[0] = new QPushButton(QStringLiteral(">"), Frame2);
  Command13[1]->setAccessibleDescription(QStringLiteral("previous room"));
  Command13[0]->setAccessibleDescription(QStringLiteral("next room"));
  Command13[0]->setObjectName(QStringLiteral("Command13_0"));
  kit::Place(Command13[0], 2040, 300, 375, 315);
  // Push buttons in a QDialog are auto-default unless told otherwise, so Enter could press an
  // arrow and replace the room shown.
  for (QPushButton* b : Command13) b->setAutoDefault(false);
  Command2 = LookupButton(Frame2, QStringLiteral("Command2"), style());
  Command2->setAccessibleDescription(QStringLiteral("look up a room"));
  kit::Place(Command2, 2475, 285, 375, 345);

  Label3 = new QLabel(QStringLiteral("Room Name"), client);
  Label3->setObjectName(QStringLiteral("Label3"));
  Label3->setFont(kit::BoldLabelFont());
  kit::Place(Label3, 120, 900, 2760, 255);
  Text1[kRoomName] = box(client, kRoomName, 120, 1140, 2760);

  Frame3 = frame("Frame3", QStringLiteral("Room Type"), 3000, 840, 2040, 735);
  Text1[kRoomType] = box(Frame3, kRoomType, 120, 300, 1455);
  Command3 = LookupButton(Frame3, QStringLiteral("Command3"), style());
  Command3->setAccessibleDescription(QStringLiteral("look up a room type"));
  // The room type's frame is narrower than the others: its button moves in
  // so that it lies inside the frame.
  kit::Place(Command3, 1605, 285, 375, 345);

  // Lays the sort fields out two by two and ties the numbering together. For n = 2 the frame is at
  // the lower left (120, 2520), is named Frame6, holds box 6 and button Command6, and stands for
  // sort field 3.
  for (int n = 0; n < 4; ++n) {
    const int left = n % 2 == 0 ? 120 : 2640;
    const int top = n < 2 ? 1680 : 2520;
    // The temporary byte array lives until the whole statement ends, and the lambda copies the
    // name into a QString, so the bare pointer is not used after its data is gone.
    SortFrames[n] = frame(QStringLiteral("Frame%1").arg(n + 4).toLatin1().constData(),
                          QStringLiteral("Sort Field %1").arg(n + 1), left, top, 2400, 735);
    Text1[4 + n] = box(SortFrames[n], 4 + n, 120, 300, 1455);
    SortLookups[n] = LookupButton(SortFrames[n], QStringLiteral("Command%1").arg(n + 4), style());
    SortLookups[n]->setAccessibleDescription(QStringLiteral("look up a value"));
  }

  Frame1 = frame("Frame1", QStringLiteral("Notes"), 120, 3360, 4920, 2760);
  Text2 = new kit::UpperCaseTextBox(NotesLimit, Frame1);
  Text2->setObjectName(QStringLiteral("Text2"));
  Text2->setFont(kit::BoxFont());
  kit::Place(Text2, 120, 300, 4680, 2340);

  SkinButton1 = kit::MakeSkinButton(client, "SkinButton1", "Cancel", 5160, 120);
  SkinButton3 = kit::MakeSkinButton(client, "SkinButton3", "Update", 5160, 600);
  SkinButton2 = kit::MakeSkinButton(client, "SkinButton2", "New", 5160, 1080);
  SkinButton4 = kit::MakeSkinButton(client, "SkinButton4", "Delete", 5160, 1560);

  Check2 = new QCheckBox(QStringLiteral("Same name"), client);
  Check2->setObjectName(QStringLiteral("Check2"));
  kit::LetFrameShowThrough(Check2);  // the frame shows through
  kit::Place(Check2, 5160, 5760, 1455, 255);

  // The menu's height is added outside kit::Px because it is in pixels already, while the two form
  // sizes are in twips.
  setFixedSize(kit::Px(FormWidthTwips), menuHeight + kit::Px(kit::ClientHeightTwips(FormHeightTwips)));

  connect(Command13[0], &QPushButton::clicked, this, [this] { Command13_Click(0); });
  connect(Command13[1], &QPushButton::clicked, this, [this] { Command13_Click(1); });
  connect(Command2, &QToolButton::clicked, this, [this] { Command2_Click(); });
  connect(Command3, &QToolButton::clicked, this, [this] { Command3_Click(); });
  // n is captured by value so that each button keeps its own sort field; a reference would outlive
  // the loop variable.
  for (int n = 0; n < 4; ++n) {
    connect(SortLookups[n], &QToolButton::clicked, this, [this, n] { SortFieldLookup_Click(n + 1); });
  }
  connect(SkinButton1, &QPushButton::clicked, this, [this] { SkinButton1_Click(); });
  connect(SkinButton2, &QPushButton::clicked, this, [this] { SkinButton2_Click(); });
  connect(SkinButton3, &QPushButton::clicked, this, [this] { SkinButton3_Click(); });
  connect(SkinButton4, &QPushButton::clicked, this, [this] { SkinButton4_Click(); });
  // The menu's add and exit items do what "New" and "Cancel" do.
  kit::OnMenuClick(ADDRM, [this] { SkinButton2_Click(); });
  kit::OnMenuClick(DELRM, [this] { SkinButton4_Click(); });
  kit::OnMenuClick(EXT, [this] { SkinButton1_Click(); });
  // Starts at 1 because Text1[0] stays null. The boxes must exist by now, since eventFilter
  // compares the sender with the entry in Text1.
  for (int n = 1; n <= kLastSortField; ++n) Text1[n]->installEventFilter(this);
}

// Both steps are cosmetic, so a failure in either one is passed over and the editor still opens.
void EditTables_Rooms::Form_Load() {
  // The skin steps have no skin to apply here.
  PassOverFailure([&] { kit::ApplyFormBackColor(this); });
  // The building's names of the sort fields, from the Setup page.
  PassOverFailure([&] {
    // Without a current frame the captions given by the constructor, "Sort Field 1" to "Sort Field
    // 4", stay.
    if (program::CurrentFrame() == nullptr) return;
    for (int n = 0; n < 4; ++n) SortFrames[n]->setTitle(program::SortFieldName(n + 1));
  });
  ui::SetMousePointer(ui::Pointer::Default);
}

// Runs on the first show and again from RunLookup after each lookup, so it must do no harm when
// repeated.
void EditTables_Rooms::Form_Activate() {
  if (!program::RoomToEdit.isEmpty()) {
    Text1[kRoomNumber]->setText(program::RoomToEdit);
    GetThisRoomInfo(Text1[kRoomNumber]->text());
    // Emptied so that the run after a lookup does not load this room again over what has been
    // typed since.
    program::RoomToEdit.clear();
  }
  // Comes after the read on purpose: GetThisRoomInfo leaves the focus on the room name when a
  // number is present.
  Text1[kRoomNumber]->setFocus();
  repaint();
}

// Qt can send a show event more than once, for example when a window is hidden and shown again.
// The flag lets only the first one take over RoomToEdit.
void EditTables_Rooms::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!activated_) {
    activated_ = true;
    Form_Activate();
  }
}

void EditTables_Rooms::Blank_Fields_Room_Info() {
  for (int n = 1; n <= kLastSortField; ++n) Text1[n]->clear();
  Text2->clear();
  Text1[kRoomNumber]->setFocus();
}

void EditTables_Rooms::GetThisRoomInfo(const QString& room) {
  // Cleared before the attempt, so a number that is simply not in the table leaves no block behind
  // and can be saved as a new room.
  unread_.reset();
  try {
    dao::Recordset& rooms = database::Cursor(database::TblRoomInfo);
    rooms.SetIndex(QStringLiteral("PrimaryKey"));
    rooms.Seek(QStringLiteral("="), {dao::Variant(room)});
    if (!rooms.NoMatch()) {
      // The boxes are emptied only once the row is found. This has to come before the loop,
      // because null fields are skipped there and would otherwise keep the former room's value.
      Blank_Fields_Room_Info();
      for (int n = 1; n <= kLastSortField; ++n) {
        const dao::Variant value = rooms.Get(n - 1);
        if (!value.isNull()) Text1[n]->setText(value.toString());
      }
      const dao::Variant notes = rooms.Get("Notes");
      if (!notes.isNull()) Text2->SetStoredText(notes.toString());
    }
  } catch (const dao::Error& e) {
    // The boxes would hold another room's values, or part of this one's: a
    // save would store them over the room. All but its number are emptied,
    // and the room takes no save until it has been read.
    if (common::IsUnreadBuilding(e)) {
      for (int n = kRoomName; n <= kLastSortField; ++n) Text1[n]->clear();
      Text2->clear();
      // Must be set before ReportUnread, which takes both the room and the error text from it.
      unread_.emplace(NormalizeKey(room), e);
      ReportUnread();
    }
  }
  // With a number in place the name is the next thing to type; with none, the focus goes back to
  // the number.
  Text1[runtime::TrimBlanks(Text1[kRoomNumber]->text()).isEmpty() ? kRoomNumber : kRoomName]->setFocus();
}

// Needs unread_ to hold a value: GetThisRoomInfo fills it just before the call and
// SkinButton3_Click tests it first. A blank room number gives "The room is not shown..." instead
// of naming a room.
void EditTables_Rooms::ReportUnread() {
  common::ReportEditorCannotRead(unread_->second,
                                 (unread_->first.isEmpty() ? QStringLiteral("The room")
                                                           : QStringLiteral("The room ") + unread_->first) +
                                     QStringLiteral(" is not shown as stored, so it cannot be saved here; show it again "
                                                    "when the database can be read."));
}

// Handles a key in a fixed order: the question mark, then the code filter, then upper case, then
// Enter. The room name is free text, so it skips the filter and has no lookup; a question mark
// typed there is just dropped.
void EditTables_Rooms::Text1_KeyPress(int index, int& key) {
  const bool codeBox = index != kRoomName;
  if (key == '?') {
    key = 0;
    if (codeBox) LookupFor(index);
    return;
  }
  if (codeBox) {
    // FilterCodeKey takes a 16-bit key by reference, so the value goes through a copy that is
    // written back once the key has been accepted.
    auto filtered = static_cast<std::int16_t>(key);
    if (common::FilterCodeKey(filtered) == program::FlagOff) {
      key = 0;
      return;
    }
    key = filtered;
  }
  key = kit::UpperKey(key);
  if (key != 13) return;
  // Enter is used up here in each case below, so it does not go on to the dialog and press a
  // default button.
  key = 0;
  if (index == kRoomNumber) {
    if (runtime::TrimBlanks(Text1[kRoomNumber]->text()).isEmpty()) return;
    // With "Same name" ticked, Enter on number 101 also writes 101 as the name and goes straight
    // to the room type. The stored room is not read in this case.
    if (Check2->isChecked()) {
      Text1[kRoomName]->setText(Text1[kRoomNumber]->text());
      Text1[kRoomType]->setFocus();
    } else {
      // An unknown number changes no box, so the details on show can serve as the start of a new
      // room.
      GetThisRoomInfo(Text1[kRoomNumber]->text());
      Text1[kRoomName]->setFocus();
    }
  } else if (index < kLastSortField) {
    Text1[index + 1]->setFocus();
  } else {
    SkinButton3_Click();
  }
}

void EditTables_Rooms::Command13_Click(int index) {
  const bool forward = index == 0;
  ui::SetMousePointer(ui::Pointer::Hourglass);
  // Stays empty when the table has no rows or the step fails, and the number box is then emptied.
  // The failure is passed over here because GetThisRoomInfo reads the same table next and reports
  // a database that cannot be read.
  QString room;
  PassOverFailure([&] {
    dao::Recordset& rooms = database::Cursor(database::TblRoomInfo);
    if (StepToNeighbour(rooms, runtime::TrimBlanks(Text1[kRoomNumber]->text()), forward))
      room = runtime::TrimBlanks(rooms.Get("Room Number").toString());
  });
  Text1[kRoomNumber]->setText(room);
  GetThisRoomInfo(Text1[kRoomNumber]->text());
  ui::SetMousePointer(ui::Pointer::Default);
}

// The caller must have filled LookupRequest. Form_Activate moves the focus to the room number, so
// after a lookup the user continues there, whichever box the lookup was for.
bool EditTables_Rooms::RunLookup(int index) {
  ui::SetMousePointer(ui::Pointer::Hourglass);
  common::ShowSelectionBox();
  ui::DoEvents();
  // The editor becomes the active window again as the box closes.
  Form_Activate();
  repaint();
  // Ends the query mode that FillQueryRequest may have set. SortFieldLookup_Click does not touch
  // FormMessage, so a leftover mark would reach its lookup too.
  program::FormMessage.clear();
  // An empty slot counts as nothing chosen, and the box keeps its text.
  const QString chosen = common::LookupRequest[2];
  if (chosen.isEmpty()) return false;
  // The answer is shown whole, whatever the box's typing limit.
  Text1[index]->setText(chosen);
  return true;
}

void EditTables_Rooms::LookupFor(int index) {
  if (index == kRoomNumber) {
    Command2_Click();
  } else if (index == kRoomType) {
    Command3_Click();
  } else if (index >= 4 && index <= kLastSortField) {
    // Box 5 belongs to sort field 2, hence the 3 taken off.
    SortFieldLookup_Click(index - 3);
  }
}

void EditTables_Rooms::Command2_Click() {
  FillQueryRequest(QStringLiteral("Room Info"), QStringLiteral("Room Number"), QStringLiteral("Room Name"),
                   runtime::TrimBlanks(Text1[kRoomNumber]->text()));
  // The room is read only after a choice; closing the lookup without one leaves the other boxes as
  // they were typed.
  if (RunLookup(kRoomNumber)) GetThisRoomInfo(Text1[kRoomNumber]->text());
}

void EditTables_Rooms::Command3_Click() {
  FillQueryRequest(QStringLiteral("Room Types"), QStringLiteral("Room Type"), QStringLiteral("Description"),
                   runtime::TrimBlanks(Text1[kRoomType]->text()));
  // Only the code goes into the box, so there is nothing to read afterwards and the result is not
  // needed.
  RunLookup(kRoomType);
}

// Names the table itself in slot 1 instead of a query. For sort field 2 that is "Sort Field 2",
// with the start text taken from box 5 and the answer put back there.
void EditTables_Rooms::SortFieldLookup_Click(int sortField) {
  const QString table = QStringLiteral("Sort Field %1").arg(sortField);
  common::LookupRequest[1] = table;
  common::LookupRequest[2] = runtime::TrimBlanks(Text1[3 + sortField]->text());
  common::LookupRequest[5] = table + QStringLiteral(":");
  RunLookup(3 + sortField);
}

// Closes without saving and without asking; what was typed is dropped.
void EditTables_Rooms::SkinButton1_Click() { reject(); }

void EditTables_Rooms::SkinButton2_Click() {
  // The flag outlasts this call: SkinButton3_Click sees it after a save and comes back here for
  // the next new room.
  RoomsNewEntryMode = program::FlagOn;
  // A new room shows nothing that was read.
  unread_.reset();
  Blank_Fields_Room_Info();
}

bool EditTables_Rooms::SkinButton3_Click() {
  // Tested before the boxes, since a failed read has emptied them and a request to enter the room
  // name would hide the real reason.
  if (unread_) {
    ReportUnread();
    return false;
  }
  // A room needs its number, name and type.
  const QString room = NormalizeKey(Text1[kRoomNumber]->text());
  const QString name = NormalizeKey(Text1[kRoomName]->text());
  const QString type = NormalizeKey(Text1[kRoomType]->text());
  // The entries are checked in box order, so the first empty one gets the message and the focus.
  // The references point to the three locals above, which outlive the array.
  const struct {
    const QString& value;
    int box;
    const char* text;
  } required[] = {{room, kRoomNumber, "Please enter a Room Number."},
                  {name, kRoomName, "Please enter a Room Name."},
                  {type, kRoomType, "Please enter a Room Type."}};
  for (const auto& r : required) {
    if (!r.value.isEmpty()) continue;
    IncompleteData(QString::fromLatin1(r.text));
    Text1[r.box]->setFocus();
    return false;
  }
  try {
    // The room type must exist.
    dao::Recordset& types = database::Cursor(database::TblRoomTypes);
    types.SetIndex(QStringLiteral("PrimaryKey"));
    types.Seek(QStringLiteral("="), {dao::Variant(type)});
    if (types.NoMatch()) {
      IncompleteData(QStringLiteral("Room Type ") + type + QStringLiteral(" does not exist.  Please enter a valid Room Type."));
      Text1[kRoomType]->setFocus();
      return false;
    }
    // The room's row, added or changed.
    dao::Recordset& rooms = database::Cursor(database::TblRoomInfo);
    rooms.SetIndex(QStringLiteral("PrimaryKey"));
    // The row is sought by the number now in the box. Changing 101 to 102 and saving therefore
    // stores room 102 and leaves room 101 as it was; it does not rename it.
    rooms.Seek(QStringLiteral("="), {dao::Variant(room)});
    kit::StoreRow(rooms, [&] {
      // An empty box writes nothing: the stored value (or the default) stays.
      for (int n = 1; n <= kLastSortField; ++n) {
        const QString value = NormalizeKey(Text1[n]->text());
        if (!value.isEmpty()) rooms.Set(n - 1, value);
      }
      const QString notes = NormalizeKey(Text2->StoredText());
      // Unlike the boxes, the notes are written even when empty, as null, so emptying them here
      // clears the stored text.
      rooms.Set(QStringLiteral("Notes"), notes.isEmpty() ? dao::Variant() : dao::Variant(notes));
    });
  } catch (const dao::Error& e) {
    // The boxes are left as typed, so the user can correct them and try again.
    kit::ReportRefusedSave(e);
    return false;
  }
  // After a new room's save the next new one is started.
  if (RoomsNewEntryMode == program::FlagOn) SkinButton2_Click();
  return true;
}

// Works in three stages: check that the room exists and count its audits, ask, then delete.
// Nothing is changed before the last question has been answered with Yes.
void EditTables_Rooms::SkinButton4_Click() {
  // The room must exist.
  const QString room = NormalizeKey(Text1[kRoomNumber]->text());
  // Serves only the wording of the questions and whether to ask twice. The delete walks the audits
  // again and counts what it really removes.
  int audits = 0;
  try {
    dao::Recordset& rooms = database::Cursor(database::TblRoomInfo);
    rooms.SetIndex(QStringLiteral("PrimaryKey"));
    rooms.Seek(QStringLiteral("="), {dao::Variant(room)});
    if (rooms.NoMatch()) {
      ui::MsgBox(QStringLiteral("Room ") + room + QStringLiteral(" does not exist."), ui::Buttons::OK,
                 ui::Icon::Exclamation, QStringLiteral("CANNOT DELETE"));
      Text1[kRoomNumber]->setFocus();
      return;
    }
    // Count the room's audits.
    dao::Recordset& main = database::Cursor(database::TblAuditMain);
    main.SetIndex(QStringLiteral("Room"));
    main.Seek(QStringLiteral("="), {dao::Variant(room)});
    if (!main.NoMatch()) {
      // The "Room" index keeps a room's audits next to each other, so the first row of another
      // room ends the walk. The end of the table is tested first because there is no row to read
      // there.
      while (!main.IsEOF() && main.Get("Room Number").toString() == room) {
        ++audits;
        main.MoveNext();
      }
    }
  } catch (const dao::Error& e) {
    kit::ReportRefusedDelete(e);
    return;
  }
  // The question names the audits that go with the room.
  QString question;
  if (audits == 0) {
    question = QStringLiteral("You will loose any audits saved for this room/building.  Delete room ") + room +
               QStringLiteral(" anyway?");
  } else if (audits == 1) {
    question = QStringLiteral("This room has 1 audit saved.  If you delete this room you will also delete this "
                              "audit.  Delete room ") +
               room + QStringLiteral(" anyway?");
  } else {
    question = QStringLiteral("This room has ") + QString::number(audits) +
               QStringLiteral(" audits saved.  If you delete this room you will also delete these audits.  Delete "
                              "room ") +
               room + QStringLiteral(" anyway?");
  }
  // No is the preset answer, and anything other than Yes leaves everything in place.
  if (ui::MsgBox(question, ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("DELETE ROOM?"), ui::Answer::No) !=
      ui::Answer::Yes) {
    return;
  }
  // Audits to delete are confirmed once more.
  if (audits >= 1 &&
      ui::MsgBox(QStringLiteral("PLEASE CONFIRM: Delete room ") + room + QStringLiteral(" and ") +
                     QString::number(audits) + QStringLiteral(" audits?"),
                 ui::Buttons::YesNoCancel, ui::Icon::Question, QStringLiteral("CONFIRM DELETE?"),
                 ui::Answer::No) != ui::Answer::Yes) {
    return;
  }
  // The room and its audits go together: all of it or nothing.
  QString next;
  long long deleted = 0;
  try {
    database::RunInOneTransaction([&] {
      // Both results are reset inside the body, so they are right even if the body is run more
      // than once.
      next.clear();
      deleted = 0;
      dao::Recordset& rooms = database::Cursor(database::TblRoomInfo);
      rooms.SetIndex(QStringLiteral("PrimaryKey"));
      rooms.Seek(QStringLiteral("="), {dao::Variant(room)});
      // A room that has gone since the question was asked is no error; its audits are still
      // removed below.
      if (!rooms.NoMatch()) {
        rooms.Delete();
        // This failure costs only the choice of the next room to show. Let out of the inner block,
        // it would make the whole delete fail.
        try {
          // In DAO a deleted row stays current until the cursor moves, so the move is needed
          // before a number can be read. It leads to the next room in key order.
          rooms.MoveNext();
          if (rooms.HasCurrent()) next = runtime::TrimBlanks(rooms.Get("Room Number").toString());
        } catch (const dao::Error&) {
          // No next room to show.
        }
      }
      const audits::AuditDetailCursors details = audits::SharedAuditDetailCursors();
      dao::Recordset& main = database::Cursor(database::TblAuditMain);
      main.SetIndex(QStringLiteral("Room"));
      main.Seek(QStringLiteral("="), {dao::Variant(room)});
      // Leaves only the transaction's body: a room without audits is still deleted.
      if (main.NoMatch()) return;
      while (!main.IsEOF() && main.Get("Room Number").toString() == room) {
        // The detail rows go first, while the audit row is still there to give its Audit_ID.
        audits::DeleteAuditDetailRows(main.Get("Audit_ID").toLong(), details);
        main.Delete();
        ++deleted;
        // Steps off the deleted row; the loop's test could not read the room number from it.
        main.MoveNext();
      }
    });
  } catch (const dao::Error& e) {
    kit::ReportRefusedDelete(e);
    return;
  }
  ui::MsgBox(QStringLiteral("Room ") + room + QStringLiteral(" has been deleted with ") + QString::number(deleted) +
                 QStringLiteral(" audits."),
             ui::Buttons::OK, ui::Icon::None, QStringLiteral("DA Vedir"));  // the program's title
  // The next room is shown, when there is one.
  Blank_Fields_Room_Info();
  // Empty when the room deleted was the last in key order. The form then stays blank and does not
  // wrap to the first room as the arrows do.
  if (!next.isEmpty()) {
    Text1[kRoomNumber]->setText(next);
    GetThisRoomInfo(next);
  }
}

// Acts only on the seven room boxes, checked by number and by pointer; other objects go to the
// base class. Gaining focus selects the box's text, so typing replaces it, and the event still
// takes its normal course.
bool EditTables_Rooms::eventFilter(QObject* watched, QEvent* event) {
  auto* box = qobject_cast<kit::EntryBox*>(watched);
  const int index = box != nullptr ? box->property("Index").toInt() : 0;
  if (index < 1 || index > kLastSortField || Text1[index] != box) return QDialog::eventFilter(watched, event);
  if (event->type() == QEvent::FocusIn) {
    box->selectAll();
  } else if (event->type() == QEvent::KeyPress) {
    int key = kit::KeyCode(*static_cast<QKeyEvent*>(event));
    // A negative code means the key has no character to handle here, so the box deals with it
    // itself.
    if (key < 0) return QDialog::eventFilter(watched, event);
    Text1_KeyPress(index, key);
    // A key set to 0 has been used up or refused, and returning true keeps it from the box.
    if (key == 0) return true;
  }
  return QDialog::eventFilter(watched, event);
}

void ShowEditRooms() {
  kit::ShowLoaded<EditTables_Rooms>();
}

}  // namespace tables
