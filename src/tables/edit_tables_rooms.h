#pragma once
// EditTables_Rooms: the room editor. It shows, adds, changes and deletes the
// rooms of "Room Info" one at a time; deleting a room also deletes every audit
// of the room with all of the audit's detail rows, in one transaction.
//
// The main window hands it the Audits page's room number in RoomToEdit; the
// window empties it once it has shown that room. Box n shows the field at
// position n - 1 of "Room Info"; the notes are addressed by name. A room that
// could not be read is told, and is not saved until it has been read.
#include <QDialog>
#include <QString>

#include <array>
#include <optional>
#include <utility>

#include "kit/entry_box.h"
#include "platform/dao/dao.h"

class QAction;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QToolButton;

namespace kit {
class UpperCaseTextBox;
}  // namespace kit

namespace tables {

class EditTables_Rooms : public QDialog {
  Q_OBJECT

 public:
  // The window's height when it loads and its width, in twips.
  static constexpr int FormHeightTwips = 6945;
  static constexpr int FormWidthTwips = 6735;
  static constexpr int NotesLimit = 500;

  explicit EditTables_Rooms(QWidget* parent = nullptr);

  // ---- Procedures.
  // Empties the seven room boxes and the notes, focus to the room number.
  void Blank_Fields_Room_Info();
  // Shows the room of that number (sought as given); without such a room the
  // boxes keep what they show.
  void GetThisRoomInfo(const QString& room);

  // ---- Events.
  // Load: the common back colour and the building's sort-field names.
  void Form_Load();
  // Activation: takes over RoomToEdit, focus to the room number.
  void Form_Activate();
  // A key typed into room box `index` (1 to 7); 0 drops it.
  void Text1_KeyPress(int index, int& key);
  // ">" (index 0) and "<" (index 1).
  void Command13_Click(int index);
  void Command2_Click();  // the rooms lookup
  void Command3_Click();  // the room types lookup
  // The sort-field lookups: Command4 to Command7 for sort fields 1 to 4.
  void SortFieldLookup_Click(int sortField);
  void SkinButton1_Click();  // "Cancel", "E&xit"
  void SkinButton2_Click();  // "New", "Ad&d new room"
  // "Update" and Enter in Sort Field 4: true when the room was stored.
  bool SkinButton3_Click();
  void SkinButton4_Click();  // "Delete", "De&lete room"

  // ---- Controls.
  QGroupBox* Frame2 = nullptr;  // "Room Number"
  QLabel* Label3 = nullptr;     // "Room Name"
  QGroupBox* Frame3 = nullptr;  // "Room Type"
  std::array<QGroupBox*, 4> SortFrames{};  // Frame4 to Frame7, sort fields 1 to 4
  QGroupBox* Frame1 = nullptr;  // "Notes"
  // Text1[1] room number, [2] room name, [3] room type, [4] to [7] sort fields
  // 1 to 4; [0] is not used.
  std::array<kit::EntryBox*, 8> Text1{};
  kit::UpperCaseTextBox* Text2 = nullptr;  // the notes
  std::array<QPushButton*, 2> Command13{};  // 0 ">", 1 "<"
  QToolButton* Command2 = nullptr;
  QToolButton* Command3 = nullptr;
  std::array<QToolButton*, 4> SortLookups{};  // Command4 to Command7
  QCheckBox* Check2 = nullptr;  // "Same name"
  QPushButton* SkinButton1 = nullptr;  // "Cancel"
  QPushButton* SkinButton3 = nullptr;  // "Update"
  QPushButton* SkinButton2 = nullptr;  // "New"
  QPushButton* SkinButton4 = nullptr;  // "Delete"

  // ---- Menu.
  QMenuBar* MenuBar = nullptr;
  QMenu* OPT = nullptr;  // "&Options"
  QAction* ADDRM = nullptr;
  QAction* DELRM = nullptr;
  QAction* DUM1 = nullptr;
  QAction* EXT = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // Shows the lookup box for the request filled in, then puts a chosen code
  // into box `index`; true when a code was chosen.
  bool RunLookup(int index);
  // The lookup of code box `index` (1 room, 3 room type, 4 to 7 sort fields).
  void LookupFor(int index);
  // Says that the room shown could not be read, so it takes no save.
  void ReportUnread();

  bool activated_ = false;
  // The room (as sought) whose row could not be read, with the failure;
  // until a room is read, or a new one begun, nothing is saved.
  std::optional<std::pair<QString, dao::Error>> unread_;
};

// Shows the room editor modally; returns when it has been closed.
void ShowEditRooms();

}  // namespace tables
